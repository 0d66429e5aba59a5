/*
 * Shows the guarantee rows of one template in a grid and lets the navigator add, change and remove
 * them. The constructor ties one data set to both the grid and the navigator, then has
 * TemplateStore open it for the template number; a database error is reported and the window
 * stays. A new record passes through nyRad, which fills the two key fields.
 */
#include "TfrmGaranti.h"
#include "Verktygsknapp.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Tdm.h"
#include "TemplateStore.h"
#include "Webbplats.h"

#include <QToolButton>
#include <QVBoxLayout>

TfrmGaranti::TfrmGaranti(QMdiArea *mdi, Tdm &dm, int nr, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , systemnr(nr)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmGaranti"));
    setAttribute(Qt::WA_DeleteOnClose);
    dsGaranti = new ClientDataSet(dm.db(), this);
    dsGaranti->setObjectName(QStringLiteral("dsGaranti"));
    dsrcGaranti = new DataSetModel(dsGaranti, this);
    dsrcGaranti->setColumns({QStringLiteral("rad"), QStringLiteral("beskr")});
    dsrcGaranti->setDisplayLabel(QStringLiteral("rad"), QStringLiteral("Rad"));
    dsrcGaranti->setDisplayLabel(QStringLiteral("beskr"), QStringLiteral("Garanti"));
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcGaranti);
    panel2Layout()->addWidget(DBGrid1, 1);
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    visaVerktygsknapp(ToolBtnBlixt, false);
    DBNavigator1->setDataSet(dsGaranti);
    // Connected before the rows are opened, so no insert through the navigator can miss its keys.
    connect(dsGaranti, &ClientDataSet::newRecord, this, &TfrmGaranti::nyRad);
    connect(ToolBtnHelp, &QToolButton::clicked, this,
        [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("garanti.htm"))); });
    try {
        TemplateStore::oppnaGaranti(*dsGaranti, systemnr);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    resize(400, 350);
    laddaformpos(this, 50, 100, 350, 300, QStringLiteral("Garanti - System %1").arg(systemnr));
    setWindowTitle(QStringLiteral("Garanti - System %1").arg(systemnr));
}

void TfrmGaranti::nyRad()
{
    // The new id is one above the highest found in the database or in this grid: 41 there and 43
    // here give 44.
    int hogsta = 0;
    try {
        hogsta = m_dm.getlastgarantiid();
    } catch (const DbError &) { }
    // Rows added in this window and not yet read back count too.
    for (int r = 0; r < dsGaranti->recordCount(); ++r)
        hogsta = std::max(hogsta, dsGaranti->value(r, QStringLiteral("id")).toInt());
    // Neither field is a grid column, so the user cannot type them; they must be set here, or the
    // row would lack its id and its template.
    dsGaranti->setFieldValue(QStringLiteral("id"), hogsta + 1);
    dsGaranti->setFieldValue(QStringLiteral("systemnr"), systemnr);
}
