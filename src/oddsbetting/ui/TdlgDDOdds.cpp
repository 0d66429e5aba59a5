/*
 * Lets the user pick one of the saved daily-double odds from a grid. OK, a double click and Enter
 * in the grid all end in accept; the caller then asks vald for the line. The grid is filled once,
 * in the order of `rader`, and vald depends on row numbers and list positions staying the same.
 */
#include "TdlgDDOdds.h"

#include "KellyUi.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TdlgDDOdds::TdlgDDOdds(const QList<DdLagrad::Rad> &r, QWidget *parent)
    : QDialog(parent)
    , rader(r)
{
    setObjectName(QStringLiteral("dlgDDOdds"));
    setWindowTitle(QStringLiteral("Sparade DDOdds"));
    DBGrid1 = KellyUi::grid(this, QStringLiteral("DBGrid1"),
                            {QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("DDTyp"), QStringLiteral("Tid"),
                             QStringLiteral("Tvldagid")});
    QList<QStringList> t;
    for (const DdLagrad::Rad &x : rader)
        t << QStringList{x.datum, x.bana, x.ddldnamn, x.tid, QString::number(x.tvldagid)};
    KellyUi::fyll(DBGrid1, t);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *knappar = new QHBoxLayout;
    knappar->addStretch(1);
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(knappar);
    resize(420, 360);
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this](int, int) { accept(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

const DdLagrad::Rad *TdlgDDOdds::vald() const
{
    // The pointer goes into the dialog's own list, so it must be used or copied before the dialog
    // is destroyed or `rader` is changed.
    const int r = DBGrid1->currentRow();
    return r >= 0 && r < rader.size() ? &rader.at(r) : nullptr;
}

bool TdlgDDOdds::eventFilter(QObject *o, QEvent *e)
{
    if (o == DBGrid1 && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            accept();
            // Enter, on the main keys or the number pad, is used up here and doesn't reach the
            // table.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
