/*
 * Shows a stored win estimate for one equation as a read-only table with a heading, and can
 * preview it as a report. The constructor builds an in-memory dataset, puts a model over it and
 * binds both grid and navigator to that data. A later call to visa fills the rows and remembers
 * the equation's id, which the print button then uses to open the report, so visa has to come
 * before printing. Database errors while loading or printing end in an error box.
 */
#include "TfrmWinEst.h"
#include "Verktygsknapp.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "EquationReportData.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "TqrWinest.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Creates a button owned by the toolbar. The object name is Latin-1 text and the icon comes from
// the toolbar's current style, so no image files are needed.
QToolButton *knapp(QToolBar *bar, const char *namn, const QString &tips, QStyle::StandardPixmap ikon)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(namn));
    b->setToolTip(tips);
    b->setIcon(bar->style()->standardIcon(ikon));
    bar->addWidget(b);
    return b;
}
} // namespace

TfrmWinEst::TfrmWinEst(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmWinEst"));
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolbtnEmpty = knapp(ToolBar1, "ToolbtnEmpty", QStringLiteral("Töm"), QStyle::SP_DialogResetButton);
    ToolBtnprint = knapp(ToolBar1, "ToolBtnprint", QStringLiteral("Utskrift"), QStyle::SP_FileIcon);
    ToolBtnHelp = knapp(ToolBar1, "ToolBtnHelp", QStringLiteral("Hjälp"), QStyle::SP_DialogHelpButton);
    // The window only shows a stored estimate: there is nothing to empty.
    visaVerktygsknapp(ToolbtnEmpty, false);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    dswinest = new ClientDataSet(dm.db(), this);
    dswinest->setObjectName(QStringLiteral("dswinest"));
    const QMetaType heltal(QMetaType::Int);
    // The field order matters: visa appends its values by position, so a field added or moved here
    // must be changed there too.
    dswinest->createDataSet({{QStringLiteral("mlrid"), heltal},
                             {QStringLiteral("rank"), heltal},
                             {QStringLiteral("ant"), heltal},
                             {QStringLiteral("vinnare"), heltal},
                             {QStringLiteral("procent"), QMetaType(QMetaType::Double)},
                             {QStringLiteral("odds"), heltal}});
    dsrcwinest = new DataSetModel(dswinest, this);
    dsrcwinest->setReadOnly(true);
    // The mlrid field is kept in each row but left out of the columns, since it is the same for
    // the whole table.
    dsrcwinest->setColumns({QStringLiteral("rank"), QStringLiteral("ant"), QStringLiteral("vinnare"),
                            QStringLiteral("procent"), QStringLiteral("odds")});
    dsrcwinest->setDisplayLabel(QStringLiteral("rank"), QStringLiteral("Rank"));
    dsrcwinest->setDisplayLabel(QStringLiteral("ant"), QStringLiteral("Antal"));
    dsrcwinest->setDisplayLabel(QStringLiteral("vinnare"), QStringLiteral("Vinnare"));
    dsrcwinest->setDisplayLabel(QStringLiteral("procent"), QStringLiteral("Procent"));
    dsrcwinest->setDisplayLabel(QStringLiteral("odds"), QStringLiteral("Odds"));
    dsrcwinest->setDecimals(QStringLiteral("procent"), 2);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcwinest);
    DBNavigator1 = new DBNavigator(this);
    DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
    // The navigator works on the same dataset as the grid's model and gets only the four movement
    // buttons, in keeping with the read-only model.
    DBNavigator1->setDataSet(dswinest);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(4, 0, 4, 4);
    lay->addWidget(ToolBar1);
    lay->addWidget(Label1);
    lay->addWidget(DBNavigator1);
    lay->addWidget(DBGrid1, 1);
    connect(ToolBtnprint, &QToolButton::clicked, this, &TfrmWinEst::ToolBtnprintClick);
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmWinEst::ToolBtnHelpClick);
    // Without an MDI area the window stays an ordinary widget under its parent.
    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 120, 220, 380, 420, QStringLiteral("Vinstchans per ranktal"));
    setWindowTitle(QStringLiteral("Vinstchans per ranktal"));
}

void TfrmWinEst::visa(int mlrid, const QString &ekvation)
{
    m_mlrid = mlrid;
    Label1->setText(ekvation);
    // The rows are fetched before the first append, so a DbError from winestrader leaves the
    // dataset without new rows.
    try {
        // Controls are switched off while rows are appended, and must be switched on again on both
        // the normal and the error path.
        dswinest->disableControls();
        for (const WinestRad &r : winestrader(m_dm, mlrid))
            dswinest->appendLoaded({mlrid, r.rank, r.ant, r.vinnare, r.procent, r.odds});
        dswinest->first();
        dswinest->enableControls();
        // Five short figures side by side: "Procent" and "Odds", the two that matter, in sight.
        DBGrid1->resizeColumnsToContents();
        vidgaRam(this, saknadBredd(DBGrid1));
    } catch (const DbError &e) {
        // The normal path's enableControls was skipped by the exception, so it is repeated here
        // before the message is shown.
        dswinest->enableControls();
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
}

void TfrmWinEst::ToolBtnprintClick()
{
    // The report is opened from the database with the remembered id, not copied from the grid. If
    // that fails, the method returns before any preview.
    TqrWinest qr(m_dm);
    try {
        qr.oppna(m_mlrid);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // The heading is taken from the label, so the report carries the same equation text that visa
    // was given.
    qr.QRLabel4 = Label1->text();
    qr.Preview(this);
}

void TfrmWinEst::ToolBtnHelpClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("vinstchans2.htm")));
}

void TfrmWinEst::closeEvent(QCloseEvent *e)
{
    sparaformpos(this);
    e->accept();
}
