/*
 * Shows the ranking and odds of a bet in a read-only grid with one column per leg, and opens horse
 * cards from it. The constructor builds the widgets and a default card opener; the day, bet and
 * race fields must be set before visa(), which fills the labels and the grid from them. The
 * computed cells stay in m_grid at the same row and column as the table items, and a double click
 * reads race and start number from there, not from the shown text.
 */
#include "TfrmSpelRankOdds.h"
#include "GridTabbing.h"
#include "WindowOpeners.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "MdiBarn.h"
#include "Tdm.h"

#include <QBrush>
#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// The parent owns the label; the object name lets it be found through Qt's object tree.
QLabel *etikett(QWidget *parent, const char *namn)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(namn));
    return l;
}
} // namespace

TfrmSpelRankOdds::TfrmSpelRankOdds(QMdiArea *mdi, Tdm &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("frmSpelRankOdds"));
    setWindowTitle(QStringLiteral("Spelförslag ranking och odds"));
    // Closing destroys the window, so a pointer kept to it is dead afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    Label1 = etikett(this, "Label1");
    Label2 = etikett(this, "Label2");
    Label3 = etikett(this, "Label3");
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Datum"), this));
    head->addWidget(Label1);
    head->addSpacing(20);
    head->addWidget(new QLabel(QStringLiteral("Typ"), this));
    head->addWidget(Label2);
    head->addSpacing(20);
    head->addWidget(new QLabel(QStringLiteral("Bana"), this));
    head->addWidget(Label3);
    head->addStretch(1);

    // The table has its full size from the start; visa() only hides the columns a bet does not
    // use.
    StringGrid1 = new QTableWidget(kRankOddsRader, kRankOddsKolumner, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(108);
    StringGrid1->verticalHeader()->setDefaultSectionSize(18);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(head);
    lay->addWidget(StringGrid1, 1);

    enterSomDubbelklick(StringGrid1);
    // The clicked row and column are dropped on purpose: the handler works on the whole selection.
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { StringGrid1DblClick(); });
    // The program's horse card, for the horse with that start number in the race.
    hastkort = [this](int tvlid, int spar, const QString &d, const QString &bankod) {
        // Zeros stand for nothing found, so a start number without a horse in the race gives id 0
        // and opens no card.
        int horseid = 0, tillagg = 0, verklspar = 0;
        try {
            m_dm.gethorseandsparfromprog(tvlid, spar, horseid, tillagg, verklspar);
        } catch (const DbError &e) {
            ErrorBox::show(this, e.text());
            return;
        }
        if (horseid <= 0)
            return;
        WindowOpeners::Hastkort v;
        v.horseid = horseid;
        v.datum = d;
        v.bana = bankod;
        WindowOpeners::hastkort(v);
    };

    if (mdi)
        laggTillMdi(mdi, this);
    laddaformpos(this, 40, 40, 895, 650, windowTitle());
}

// May be run again after the fields change: labels, column visibility and every table item are set
// anew.
void TfrmSpelRankOdds::visa()
{
    Label1->setText(datum);
    Label2->setText(typ);
    Label3->setText(bannamn);
    try {
        // The bands are read once per run.
        if (m_dm.ub4 == 0)
            m_dm.colorinit();
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
    }
    m_grid = rankOddsVisa(dsprog, first, rubriker);
    // Every leg of the bet type has its column, the eighth of a V86 day too.
    const int avdelningar = rankOddsAvdelningar(typ);
    // Columns are hidden, not removed, so that table and m_grid keep the same indexes. With 5
    // legs, columns 0 to 4 show and the rest are hidden; each column is set either way, so a
    // longer bet later brings them back.
    for (int c = 0; c < kRankOddsKolumner; ++c)
        StringGrid1->setColumnHidden(c, c >= avdelningar);
    QFont fet = StringGrid1->font();
    fet.setBold(true);
    for (int r = 0; r < kRankOddsRader; ++r)
        for (int c = 0; c < kRankOddsKolumner; ++c) {
            const RankOddsCell &cell = m_grid[std::size_t(r)][std::size_t(c)];
            auto *it = new QTableWidgetItem(cell.text);
            it->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
            if (r == 0)
                it->setFont(fet);
            quint8 rr = 0, gg = 0, bb = 0;
            // The winner is looked up per column, as each leg has its own. A cell gets the
            // winner's colour, the colour of the band its pvalue falls in, or keeps the plain
            // background.
            switch (rankOddsFarg(cell, winnerNo[std::size_t(c)])) {
            case RankOddsFarg::Vinnare:
                m_dm.getWinnerColor(rr, gg, bb);
                it->setBackground(QColor(rr, gg, bb));
                break;
            case RankOddsFarg::Band:
                m_dm.getbrushcolor(cell.pvalue, rr, gg, bb);
                it->setBackground(QColor(rr, gg, bb));
                break;
            case RankOddsFarg::Ingen:
                break;
            }
            // The table takes ownership of the item and deletes the one it replaces.
            StringGrid1->setItem(r, c, it);
        }
}

// One double click can open several cards, one for each horse cell in the selected ranges. Nothing
// happens when no card opener is set.
void TfrmSpelRankOdds::StringGrid1DblClick()
{
    if (!hastkort)
        return;
    // Each horse row inside the selection; the figure rows are passed over.
    for (const QTableWidgetSelectionRange &s : StringGrid1->selectedRanges())
        for (int r = s.topRow(); r <= s.bottomRow(); ++r)
            for (int c = s.leftColumn(); c <= s.rightColumn(); ++c) {
                // Row 0 holds the headings. The other limits keep the indexes inside m_grid.
                if (r < 1 || r >= kRankOddsRader || c < 0 || c >= kRankOddsKolumner)
                    continue;
                const RankOddsCell &cell = m_grid[std::size_t(r)][std::size_t(c)];
                if (cell.hast)
                    hastkort(cell.tvlid, cell.spar, datum, bankod);
            }
}

void TfrmSpelRankOdds::closeEvent(QCloseEvent *e)
{
    // The position is saved while the window still exists; accepting the event lets Qt delete it.
    sparaformpos(this);
    e->accept();
}
