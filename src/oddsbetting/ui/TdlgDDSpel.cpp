/*
 * Shows the chosen horses of the two daily-double legs in an editable grid and colours each cell
 * by its percentage or as the winner. initspeldlg stores the winners and percentages and fills the
 * cells, then farga paints them; each later edit by the user calls farga again through
 * itemChanged. After the dialog is accepted the caller can read the columns with kolumn. Row 0
 * holds the headings, so rows and the percentage arrays are both indexed from 1 to 15.
 */
#include "TdlgDDSpel.h"

#include "DailyDoubleChoices.h"
#include "Tdm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TdlgDDSpel::TdlgDDSpel(const Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgDDSpel"));
    setWindowTitle(QStringLiteral("Mitt Dagens Dubbel spel"));
    StringGrid1 = new QTableWidget(16, 2, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->setColumnWidth(0, 125);
    StringGrid1->setColumnWidth(1, 125);
    QStringList rader{QString()};
    for (int r = 1; r <= 15; ++r)
        rader << QString::number(r);
    StringGrid1->setVerticalHeaderLabels(rader);
    // Each cell gets an item at once, since the other methods use item(r, c) without a null check.
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 2; ++c)
            StringGrid1->setItem(r, c, new QTableWidgetItem);
    // With only the enabled flag left, the headings can be neither selected nor edited.
    for (int c = 0; c < 2; ++c)
        StringGrid1->item(0, c)->setFlags(Qt::ItemIsEnabled);
    StringGrid1->item(0, 0)->setText(QStringLiteral("DD-1"));
    StringGrid1->item(0, 1)->setText(QStringLiteral("DD-2"));
    BitBtnOK = new QPushButton(QStringLiteral("&Inför i DD bilden"), this);
    BitBtnOK->setObjectName(QStringLiteral("BitBtnOK"));
    BitBtnStang = new QPushButton(QStringLiteral("&Stäng"), this);
    BitBtnStang->setObjectName(QStringLiteral("BitBtnStang"));
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(BitBtnOK);
    knappar->addWidget(BitBtnStang);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(StringGrid1, 1);
    lay->addLayout(knappar);
    connect(BitBtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtnStang, &QPushButton::clicked, this, &QDialog::reject);
    // Connected last, so filling the grid above doesn't set off any colouring.
    connect(StringGrid1, &QTableWidget::itemChanged, this, [this] { farga(); });
    resize(300, 300);
}

int TdlgDDSpel::getdlgheight(int ant)
{
    // Up to 8 posts fit in the base height; each one above adds 25, up to 15 posts. So 8 gives
    // 300, 10 gives 350, and 15 or more gives 475.
    return ant <= 8 ? 300 : 300 + 25 * (std::min(ant, 15) - 8);
}

void TdlgDDSpel::initspeldlg(const DailyDoubleChoices &choices, bool lunch, int dd1win, int dd2win)
{
    m_dd1win = dd1win;
    m_dd2win = dd2win;
    // Without the blocker each setText would run farga while the columns and percentages are only
    // half filled.
    const QSignalBlocker tyst(StringGrid1);
    const QString typ = lunch ? QStringLiteral("LD") : QStringLiteral("DD");
    StringGrid1->item(0, 0)->setText(typ + QStringLiteral("-1"));
    StringGrid1->item(0, 1)->setText(typ + QStringLiteral("-2"));
    for (int leg = 1; leg <= 2; ++leg) {
        const QStringList col = choices.speldialogkolumn(leg);
        const QList<double> pv = choices.speldialogpv(leg);
        double *arr = leg == 1 ? dd1pv : dd2pv;
        for (int r = 1; r <= 15; ++r) {
            // value gives an empty text or 0 past the end of a short list, so cells and
            // percentages from an earlier call are overwritten on all 15 rows.
            StringGrid1->item(r, leg - 1)->setText(col.value(r - 1));
            arr[r] = pv.value(r - 1);
        }
    }
    farga();
}

QStringList TdlgDDSpel::kolumn(int leg) const
{
    QStringList col;
    for (int r = 1; r <= 15; ++r)
        col << StringGrid1->item(r, leg - 1)->text();
    return col;
}

void TdlgDDSpel::farga()
{
    // setBackground also sends itemChanged, which would call farga again without end.
    const QSignalBlocker tyst(StringGrid1);
    quint8 r = 0, g = 0, b = 0;
    Tdm::getwhitecolor(r, g, b);
    for (int c = 0; c < 2; ++c)
        StringGrid1->item(0, c)->setBackground(QColor(r, g, b));
    for (int row = 1; row <= 15; ++row)
        for (int c = 0; c < 2; ++c) {
            QTableWidgetItem *it = StringGrid1->item(row, c);
            if (it->text().trimmed().isEmpty()) {
                // An empty brush takes the cell back to the grid's normal background, for instance
                // when the user has deleted its text.
                it->setBackground(QBrush());
                continue;
            }
            // The post number is read from the first two characters: "7  Namn" gives 7 and "12
            // Namn" gives 12. Text that isn't a number gives 0, which is kept from matching a
            // winner of 0, the value before one is set.
            const int post = it->text().left(2).trimmed().toInt();
            if (post == (c == 0 ? m_dd1win : m_dd2win) && post != 0)
                m_dm.getWinnerColor(r, g, b);
            else
                m_dm.getbrushcolor(c == 0 ? dd1pv[row] : dd2pv[row], r, g, b);
            it->setBackground(QColor(r, g, b));
        }
}
