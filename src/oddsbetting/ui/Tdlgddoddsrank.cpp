/*
 * Shows the win odds of both legs of a double in a table of 15 posts, the own odds in columns 1
 * and 2 and the operator's in columns 3 and 4. The caller runs fyll before showing the dialog; it
 * writes the texts and stores the winners. The colours are not stored: at each paint the delegate
 * asks farg, which compares a cell with the same horse's other odds and with the winners.
 */
#include "Tdlgddoddsrank.h"

#include "Tdm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
class Delegate : public QStyledItemDelegate
{
public:
    explicit Delegate(Tdlgddoddsrank *d) : QStyledItemDelegate(d), m_d(d) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Row 0 holds the headings and column 0 the post numbers, so both keep the table's normal
        // background.
        if (index.row() < 1 || index.column() < 1)
            return;
        quint8 r = 0, g = 0, b = 0;
        switch (m_d->farg(index.column(), index.row())) {
        case DdFarg::Bla: Tdm::getbluecolor(r, g, b); break;
        case DdFarg::Rod: Tdm::getredcolor(r, g, b); break;
        default: Tdm::getgreencolor(r, g, b); break;
        }
        option->backgroundBrush = QColor(r, g, b);
    }

private:
    Tdlgddoddsrank *m_d;
};
} // namespace

Tdlgddoddsrank::Tdlgddoddsrank(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgddoddsrank"));
    setWindowTitle(QStringLiteral("Dagens Dubbel Odds"));
    setFixedSize(326, 447);
    auto *ram = new QFrame(this);
    ram->setFrameShape(QFrame::StyledPanel);
    Label1 = new QLabel(QStringLiteral("Pelmoran Rank"), ram);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("SHRank"), ram);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label3 = new QLabel(QStringLiteral("ATG Odds"), ram);
    Label3->setObjectName(QStringLiteral("Label3"));
    auto *rl = new QHBoxLayout(ram);
    rl->addWidget(Label1);
    rl->addWidget(Label2);
    rl->addWidget(Label3);
    StringGrid1 = new QTableWidget(16, 5, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setDefaultSectionSize(55);
    StringGrid1->verticalHeader()->setDefaultSectionSize(22);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A view does not take ownership of its delegate. As a child of the dialog it is deleted along
    // with it, so its back pointer m_d does not outlive the dialog in use.
    StringGrid1->setItemDelegate(new Delegate(this));
    // fyll writes through item() without a null test, so each cell must have its item before the
    // first fill.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 5; ++c)
            StringGrid1->setItem(r, c, new QTableWidgetItem);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(ram);
    lay->addWidget(StringGrid1, 1);
    lay->addLayout(knappar);
}

// The column comes first here, while QTableWidget::item takes the row first.
QString Tdlgddoddsrank::cell(int kol, int rad) const
{
    const QTableWidgetItem *it = StringGrid1->item(rad, kol);
    return it ? it->text() : QString();
}

DdFarg Tdlgddoddsrank::farg(int kol, int rad) const
{
    // The same horse's odds from the other source stand two columns away: column 1 pairs with 3
    // and column 2 with 4, so column 4 gives partner 2.
    const int partner = kol <= 2 ? kol + 2 : kol - 2;
    return oddsrankfarg(kol, rad, cell(kol, rad), cell(partner, rad), dd1win, dd2win);
}

void Tdlgddoddsrank::fyll(int metod, bool lunch, int poster, int win1, int win2, const QList<DdOddsRankRad> &ben1,
                          const QList<DdOddsRankRad> &ben2)
{
    dd1win = qint16(win1);
    dd2win = qint16(win2);
    if (metod >= 0 && metod <= 2)
        Label2->setText(rankmetodnamn(metod));
    const QString a = lunch ? QStringLiteral("LD-1") : QStringLiteral("DD-1");
    const QString b = lunch ? QStringLiteral("LD-2") : QStringLiteral("DD-2");
    StringGrid1->item(0, 1)->setText(a);
    StringGrid1->item(0, 2)->setText(b);
    StringGrid1->item(0, 3)->setText(a);
    StringGrid1->item(0, 4)->setText(b);
    for (int r = 1; r <= qMin(poster, 15); ++r)
        StringGrid1->item(r, 0)->setText(QString::number(r));
    // Only methods 0 to 2 have own win odds to write; for the others just the operator's column is
    // filled.
    const bool egna = metod >= 0 && metod <= 2;
    auto skriv = [&](const QList<DdOddsRankRad> &ben, int egenkol, int atgkol) {
        for (const DdOddsRankRad &s : ben) {
            // The post number is used directly as the row, so numbers outside 1 to 15 would miss
            // the table or hit the heading row.
            if (s.spar < 1 || s.spar > 15)
                continue;
            if (egna)
                StringGrid1->item(s.spar, egenkol)->setText(s.egna);
            StringGrid1->item(s.spar, atgkol)->setText(s.atg);
        }
    };
    skriv(ben1, 1, 3);
    skriv(ben2, 2, 4);
    setWindowTitle(lunch ? QStringLiteral("LunchDubbel Odds") : QStringLiteral("DagensDubbel Odds"));
    // New winners can change the colours even where no text has changed, so the whole table is
    // repainted.
    StringGrid1->viewport()->update();
}
