/*
 * Shows a list of chosen single rows in a window with its own in-memory dataset. The caller hands
 * the list to visa, which refills the dataset; GreenModel reads it for the grid, colours each row
 * by its pvalue and leaves only the streck field editable. Edits therefore land in this window's
 * dataset and not in the caller's list. The window stores its position and deletes itself when
 * closed, so a caller that keeps a pointer must notice its end, for instance through a QPointer.
 */
#include "TfrmGreen.h"

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DataSetModel.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QCloseEvent>
#include <QColor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Every cell of a row on the band of the row's ranking value; only the
// bet-share ranks can be edited.
class GreenModel : public DataSetModel
{
public:
    GreenModel(ClientDataSet *ds, const Tdm &dm, QObject *parent) : DataSetModel(ds, parent), m_dm(dm) {}

    QVariant data(const QModelIndex &index, int role) const override
    {
        // The colour depends on the row alone, so every column of it gets the same one. A pvalue
        // that is empty reads as 0 and takes the band of 0.
        if (role == Qt::BackgroundRole && index.isValid()) {
            quint8 r = 0, g = 0, b = 0;
            m_dm.getrgb(dataSet()->value(index.row(), QStringLiteral("pvalue")).toDouble(), r, g, b);
            return QColor(r, g, b);
        }
        return DataSetModel::data(index, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = DataSetModel::flags(index);
        // Columns are a subset of the fields, so the test goes by field index: streck is field 9
        // but the eighth column listed, number 7 from zero.
        if (fieldOfColumn(index.column()) != dataSet()->fieldIndex(QStringLiteral("streck")))
            f &= ~Qt::ItemIsEditable;
        return f;
    }

private:
    // Only a reference is held, so the Tdm must outlive the model.
    const Tdm &m_dm;
};
} // namespace

TfrmGreen::TfrmGreen(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmGreen"));
    setAttribute(Qt::WA_DeleteOnClose);
    if (mdi)
        laggTillMdi(mdi, this);
    dsddgreen = new ClientDataSet(dm.db(), this);
    dsddgreen->setObjectName(QStringLiteral("dsddgreen"));
    const QMetaType heltal(QMetaType::Int), text(QMetaType::QString), tal(QMetaType::Double);
    // visa appends its values by position, so a change in this field order must be made there too.
    dsddgreen->createDataSet({{QStringLiteral("id"), heltal},
                              {QStringLiteral("avd1"), heltal},
                              {QStringLiteral("horse1"), text, 22},
                              {QStringLiteral("avd2"), heltal},
                              {QStringLiteral("horse2"), text, 22},
                              {QStringLiteral("pvalue"), tal},
                              {QStringLiteral("odds"), heltal},
                              {QStringLiteral("ddodds"), heltal},
                              {QStringLiteral("vald"), QMetaType(QMetaType::Short)},
                              {QStringLiteral("streck"), text, 5}});
    dsrcgreen = new GreenModel(dsddgreen, dm, this);
    // The fields ddodds and vald are left out here: the dataset carries them, the grid does not
    // show them.
    dsrcgreen->setColumns({QStringLiteral("id"), QStringLiteral("avd1"), QStringLiteral("horse1"), QStringLiteral("avd2"),
                           QStringLiteral("horse2"), QStringLiteral("pvalue"), QStringLiteral("odds"),
                           QStringLiteral("streck")});
    dsrcgreen->setDisplayLabel(QStringLiteral("pvalue"), QStringLiteral("Ranktal"));
    dsrcgreen->setDisplayLabel(QStringLiteral("odds"), QStringLiteral("Odds"));
    dsrcgreen->setDisplayLabel(QStringLiteral("streck"), QStringLiteral("Streck"));
    dsrcgreen->setDecimals(QStringLiteral("pvalue"), 2);
    auto *verktyg = new QToolBar(this);
    ToolButton3 = new QToolButton(this);
    ToolButton3->setObjectName(QStringLiteral("ToolButton3"));
    ToolButton3->setText(QStringLiteral("Hjälp"));
    verktyg->addWidget(ToolButton3);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcgreen);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(verktyg);
    lay->addWidget(DBGrid1, 1);
    connect(ToolButton3, &QToolButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("enkelrader.htm"))); });
    laddaformpos(this, 20, 50, 401, 317, QStringLiteral("Enkelrader "));
}

void TfrmGreen::visa(const QList<DdSingleRow> &rader)
{
    const QList<DataSetField> falt = dsddgreen->fields(); // a copy: the dataset empties its own list first
    dsddgreen->createDataSet(falt);
    // The empty QVariant fills the place of vald, which DdSingleRow does not supply here.
    for (const DdSingleRow &r : rader)
        dsddgreen->appendLoaded({r.id, r.avd1, r.horse1, r.avd2, r.horse2, r.pvalue, r.odds, r.ddodds, QVariant(),
                                 r.streck});
    dsddgreen->first();
}

void TfrmGreen::closeEvent(QCloseEvent *e)
{
    // The position is saved before the base class handles the close, while the window still has
    // its geometry.
    sparaformpos(this);
    QWidget::closeEvent(e);
}
