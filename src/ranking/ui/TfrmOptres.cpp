/*
 * Shows the stored test results of one equation as a read-only grid with a choice of seven sort
 * orders. The database is read once per oppna, into m_rader; sortera only reorders that list and
 * has fyll copy it into the in-memory set dsoptres. The grid's model asks the window about each
 * row by position when it paints, so m_rader and dsoptres must hold the same rows in the same
 * order. fyll keeps that true by sorting the list first and then loading the set from it.
 */
#include "TfrmOptres.h"
#include "Verktygsknapp.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "Webbplats.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGridLayout>
#include <QRadioButton>
#include <QToolButton>

// Light red, colour value 12762366 of the program's grids.
const QColor TfrmOptres::Feltecken(254, 188, 194);

namespace {

// The grid's model with the rows of wrong sign coloured whole.
class OptresModell : public DataSetModel
{
public:
    // The model keeps only a pointer to the window and asks it at each paint, so a new sort order
    // needs no update here.
    OptresModell(ClientDataSet *ds, const TfrmOptres *w, QObject *parent)
        : DataSetModel(ds, parent)
        , m_w(w)
    {
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // index.row() is the position in the grid, which is also the position in m_rader. The test
        // does not look at the column, so the colour covers the whole row.
        if (role == Qt::BackgroundRole && m_w->feltecken(index.row()))
            return TfrmOptres::Feltecken;
        // Column 3 is "sign", counted from 0 in the column list set in the constructor: variabel
        // 0, proc 1, fvarde 2, sign 3. Moving a column there means changing this number. The font
        // is the default one made bold and 3 points larger, so 9 becomes 12.
        if (role == Qt::FontRole && index.column() == 3) {
            QFont f;
            f.setBold(true);
            f.setPointSize(f.pointSize() + 3);
            return f;
        }
        return DataSetModel::data(index, role);
    }

private:
    const TfrmOptres *m_w;
};

} // namespace

TfrmOptres::TfrmOptres(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : TfrmMall2(mdi, parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmOptres"));
    auto *grupp = new QGroupBox(QStringLiteral("Sortering"), this);
    grupp->setObjectName(QStringLiteral("RadioGroup1"));
    auto *rad = new QGridLayout(grupp);
    auto *knappar = new QButtonGroup(this);
    // A caption's place in this list is the sort number that reaches sortera through the button
    // id. "Snittodds" is number 4, for example. The order must therefore agree with the numbers
    // OptimeringListor::sortera takes.
    const char *val[] = {"F-värde", "Snittrank", "Snittranktal", "% Vinnare", "Snittodds", "% på plats",
                         "Snittodds plats "};
    for (int i = 0; i < 7; ++i) {
        Sortering[i] = new QRadioButton(QString::fromUtf8(val[i]), grupp);
        Sortering[i]->setObjectName(QStringLiteral("Sortering%1").arg(i));
        knappar->addButton(Sortering[i], i);
        // Four buttons to a row: numbers 0 to 3 land in row 0, and number 6 lands in row 6 / 4 =
        // 1, column 6 % 4 = 2.
        rad->addWidget(Sortering[i], i / 4, i % 4);
    }
    // Matches the starting value 0 of m_val. Checking a button from code does not send idClicked,
    // so nothing is sorted before there are rows.
    Sortering[0]->setChecked(true);
    connect(knappar, &QButtonGroup::idClicked, this, &TfrmOptres::sortera);

    dsoptres = new ClientDataSet(dm.db(), this);
    dsoptres->setObjectName(QStringLiteral("dsoptres"));
    const QMetaType heltal(QMetaType::Int), text(QMetaType::QString), flyt(QMetaType::Double);
    // Kept as a member because fyll creates the set again from the same definition at every
    // refill. appendLoaded in fyll gives its values by position, so a field added or moved here
    // must be added or moved there too. antlopp is a field without a grid column; oppna shows the
    // number of races in the status bar instead.
    m_falt = {{QStringLiteral("variabel"), text, 22},
                             {QStringLiteral("proc"), text, 1},
                             {QStringLiteral("fvarde"), flyt},
                             {QStringLiteral("sign"), text, 1},
                             {QStringLiteral("rank"), flyt},
                             {QStringLiteral("ranktal"), flyt},
                             {QStringLiteral("vinnare"), flyt},
                             {QStringLiteral("antvinnare"), heltal},
                             {QStringLiteral("snittodds"), flyt},
                             {QStringLiteral("platsproc"), flyt},
                             {QStringLiteral("antplats"), heltal},
                             {QStringLiteral("platsodds"), flyt},
                             {QStringLiteral("antlopp"), heltal}};
    dsoptres->createDataSet(m_falt);
    dsrcoptres = new OptresModell(dsoptres, this, this);
    dsrcoptres->setReadOnly(true);
    const QStringList kolumner{"variabel", "proc", "fvarde", "sign", "rank", "ranktal", "vinnare", "antvinnare",
                               "snittodds", "platsproc", "antplats", "platsodds"};
    dsrcoptres->setColumns(kolumner);
    const QStringList rubriker{"Variabel", "%", "F-värde", "Tkn", "Snittrank", "Snitt ranktal", "% Vinnare",
                               "Ant. vinnare", "Snittodds", "% på plats", "Ant på plats", "Snittodds"};
    // Captions are paired with columns by position, so the two lists must stay equally long and in
    // the same order.
    for (int i = 0; i < kolumner.size(); ++i)
        dsrcoptres->setDisplayLabel(kolumner[i], rubriker[i]);
    for (const char *f : {"fvarde", "vinnare", "snittodds", "platsproc", "platsodds"})
        dsrcoptres->setDecimals(QString::fromLatin1(f), 2);
    dsrcoptres->setDecimals(QStringLiteral("rank"), 4);
    dsrcoptres->setDecimals(QStringLiteral("ranktal"), 4);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSetModel(dsrcoptres);
    panel2Layout()->addWidget(grupp);
    panel2Layout()->addWidget(DBGrid1, 1);
    DBNavigator1->setDataSet(dsoptres);
    DBNavigator1->setVisibleButtons({DBNavigator::First, DBNavigator::Prior, DBNavigator::Next, DBNavigator::Last});
    connect(ToolBtnHelp, &QToolButton::clicked, this, &TfrmOptres::ToolBtnHelpClick);
    visaVerktygsknapp(ToolBtnEmpty, false);
    visaVerktygsknapp(ToolBtnSearch, false);
    visaVerktygsknapp(ToolBtnBlixt, false);
    laddaformpos(this, 20, 90, 550, 480, QStringLiteral("Optimeringsresultat"));
}

void TfrmOptres::oppna(int mlrid)
{
    try {
        // A failed read returns before fyll, so the grid and the status bar keep what they showed
        // before.
        m_rader = OptimeringListor::optresrader(m_dm, mlrid);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    // fyll sorts m_rader by the current choice, so the row read for the status text below is the
    // first in sorted order. With no rows, or a null count, the text ends after " Antal lopp ".
    fyll();
    StatusBar1->setText(1, QStringLiteral(" Antal lopp ")
                               + (m_rader.isEmpty() || m_rader.first().antlopp.isNull() ? QString()
                                                                                  : m_rader.first().antlopp.toString()));
}

void TfrmOptres::sortera(int val)
{
    // The choice is remembered so that a later oppna, for another equation, lists its rows in the
    // same order.
    m_val = val;
    fyll();
}

void TfrmOptres::fyll()
{
    // The list itself is sorted, not just the set, because feltecken looks rows up in m_rader by
    // their grid position. Sorting only the set would colour the wrong rows.
    OptimeringListor::sortera(m_rader, m_val);
    // The controls are held off while the set is created again and filled, so the grid does not
    // follow each appended row.
    dsoptres->disableControls();
    dsoptres->createDataSet(m_falt);
    for (const OptimeringListor::Optres &r : m_rader)
        dsoptres->appendLoaded({r.variabel, r.proc, r.fvarde, r.sign, r.rank, r.ranktal, r.vinnare, r.antvinnare,
                                r.snittodds, r.platsproc, r.antplats, r.platsodds, r.antlopp});
    dsoptres->first();
    dsoptres->enableControls();
}

// A position outside the list, such as -1 or one past the last row, counts as not wrong, so the
// model can ask about any index without checking first.
bool TfrmOptres::feltecken(int rad) const { return rad >= 0 && rad < m_rader.size() && m_rader[rad].feltecken(); }

void TfrmOptres::ToolBtnHelpClick() { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("optimeringsresultat.htm"))); }
