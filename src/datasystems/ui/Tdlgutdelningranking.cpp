/*
 * Shows rank sums with their estimated and actual payouts in a read-only grid of three columns.
 * The constructor builds an empty grid, and visa fills it from the rows it is given, in their
 * order; it can be called again to show another set. Both buttons only close the dialog, with
 * accept or reject.
 */
#include "Tdlgutdelningranking.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

Tdlgutdelningranking::Tdlgutdelningranking(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgutdelningranking"));
    setWindowTitle(QStringLiteral("Ranksumma - Utdelning"));
    DBGrid1 = new QTableWidget(0, 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Ranksumma"), QStringLiteral("Skattning"), QStringLiteral("Utdelning")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->setVisible(false);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch(1);
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(knappar);
    resize(380, 420);
}

// The row count is set first because setItem needs existing cells. The grid owns its items and
// deletes the old ones as they are replaced, and surplus rows disappear when the new set is
// shorter.
void Tdlgutdelningranking::visa(const std::vector<Ranksumma::Rad> &rader)
{
    DBGrid1->setRowCount(int(rader.size()));
    for (int i = 0; i < int(rader.size()); ++i) {
        const Ranksumma::Rad &r = rader[std::size_t(i)];
        auto cell = [&](int c, const QString &t) {
            auto *it = new QTableWidgetItem(t);
            it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, it);
        };
        cell(0, QString::number(r.variabel));
        // Rounded to whole units with halves away from zero, so 1234.5 is shown as 1235.
        cell(1, QString::number(static_cast<long long>(std::llround(r.skattning))));
        // Format 'f' with no decimals keeps large payouts in plain digits; the default format
        // would turn 1234567 into 1.23457e+06.
        cell(2, QString::number(r.utdelning, 'f', 0));
    }
    if (!rader.empty())
        DBGrid1->selectRow(0);
}
