/*
 * Shows the table berakdatum in a grid inside the TfrmMall2 window. One dataset feeds both the
 * grid's model and the navigator, so they share the same current row. After a post, efterPost
 * looks at that row and, when it has a race id but no date, sets the id to 0 with a second post.
 */
#include "TfrmBerakDatum.h"
#include "Verktygsknapp.h"

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TfrmBerakDatum::TfrmBerakDatum(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmBerakDatum"));
    setWindowTitle(QStringLiteral("Beräkningsdatum"));
    dsBerak = new ClientDataSet(dm.db(), this);
    dsBerak->setObjectName(QStringLiteral("dsBerak"));
    dsBerak->setProviderName(QStringLiteral("ProviderBerakdatum"));
    // tvlid has no column in the grid but must be selected, because efterPost reads and writes it.
    dsBerak->setCommandText(QStringLiteral("SELECT id, tabell, datum, bana, tvlid FROM berakdatum ORDER BY id"));
    dsrcBerak = new DataSetModel(dsBerak, this);
    dsrcBerak->setColumns({QStringLiteral("id"), QStringLiteral("tabell"), QStringLiteral("datum"), QStringLiteral("bana")});
    dsrcBerak->setDisplayLabel(QStringLiteral("id"), QStringLiteral("Id"));
    dsrcBerak->setDisplayLabel(QStringLiteral("tabell"), QStringLiteral("Tabell"));
    dsrcBerak->setDisplayLabel(QStringLiteral("datum"), QStringLiteral("Datum"));
    dsrcBerak->setDisplayLabel(QStringLiteral("bana"), QStringLiteral("Bana"));
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcBerak);
    panel2Layout()->addWidget(DBGrid1, 1);
    DBNavigator1->setDataSet(dsBerak);
    // The table is edited in the grid: the template's run buttons have nothing to do here.
    for (QToolButton *b : {ToolBtnEmpty, ToolBtnSearch, ToolBtnBlixt})
        visaVerktygsknapp(b, false);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("berakningsdatum3.htm"))); });
    connect(dsBerak, &ClientDataSet::afterPost, this, &TfrmBerakDatum::efterPost);
    laddaformpos(this, 20, 100, 400, 400, windowTitle());
    try {
        // A failed open is shown here and not thrown on, so the window is still constructed.
        dsBerak->open();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
}

void TfrmBerakDatum::efterPost()
{
    // The post below brings afterPost back into this method; m_rattar makes that inner call return
    // at once. An empty dataset has no row to look at.
    if (m_rattar || dsBerak->isEmpty())
        return;
    // A row is left alone if it has a date or if its tvlid is already 0 or less. An empty datum
    // with tvlid 812 goes on and gets 0, and a datum of blanks only counts as empty.
    if (!dsBerak->asString(QStringLiteral("datum")).trimmed().isEmpty() || dsBerak->asInteger(QStringLiteral("tvlid")) <= 0)
        return;
    m_rattar = true;
    try {
        dsBerak->edit();
        dsBerak->setFieldValue(QStringLiteral("tvlid"), 0);
        dsBerak->post();
    } catch (const DbError &e) {
        ErrorBox::show(this, e.text());
    }
    // Reached after a DbError too, since the catch does not return; a flag left set would stop the
    // correction of later rows.
    m_rattar = false;
}
