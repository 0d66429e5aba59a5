/*
 * Lists winning rows in a read-only grid and sends the same rows to a print preview. The
 * constructor fills the grid once and keeps its own copy of the rows, the number of legs and the
 * title. Button1Click builds the report from those copies, not from the grid, and passes it to the
 * replaceable forhandsgranska function.
 */
#include "Tdlgvinstrader.h"

#include "TQRvinstrader.h"
#include "report/ReportOutput.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// loppant may be at most 8, the number of leg columns made, and the post of each row must hold at
// least that many entries. The rows are copied, so the caller's vector need not outlive the call.
Tdlgvinstrader::Tdlgvinstrader(const std::vector<ds::WinningRow> &rader, int loppant, const QString &rubrik,
                               QWidget *parent)
    : QDialog(parent)
    , m_rader(rader)
    , m_loppant(loppant)
    , m_rubrik(rubrik)
{
    setObjectName(QStringLiteral("dlgvinstrader"));
    setWindowTitle(QStringLiteral("Vinstrader"));
    DBGrid1 = new QTableWidget(int(rader.size()), 3 + 8, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    QStringList rub{QStringLiteral("Rätt"), QStringLiteral("Vinst"), QStringLiteral("Kup")};
    for (int l = 1; l <= 8; ++l)
        rub << QStringLiteral("Avd%1").arg(l);
    DBGrid1->setHorizontalHeaderLabels(rub);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(46);
    for (int l = 1; l <= 8; ++l)
        DBGrid1->setColumnHidden(2 + l, l > loppant);
    for (int i = 0; i < int(rader.size()); ++i) {
        const ds::WinningRow &r = rader[std::size_t(i)];
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(r.antratt)));
        // A row without a known payout gets an empty cell, which keeps it apart from a payout of
        // 0.
        DBGrid1->setItem(i, 1, new QTableWidgetItem(r.hasKr ? QString::number(r.kr) : QString()));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(QString::number(r.kup)));
        for (int l = 0; l < loppant; ++l)
            DBGrid1->setItem(i, 3 + l, new QTableWidgetItem(QString::number(r.post[std::size_t(l)])));
    }
    if (!rader.empty())
        DBGrid1->setCurrentCell(0, 0);

    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    Button1 = new QPushButton(QStringLiteral("&Utskrift"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *knappar = new QHBoxLayout;
    knappar->addStretch(1);
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(Button1);
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(DBGrid1, 1);
    lay->addLayout(knappar);
    resize(640, 420);

    forhandsgranska = [this](const BandedReport &r) { ReportOutput::preview(r, this); };
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Button1, &QPushButton::clicked, this, &Tdlgvinstrader::Button1Click);
}

void Tdlgvinstrader::Button1Click()
{
    // The report object is a local, so it lives only until the preview function returns.
    const TQRvinstrader qr(m_rubrik, m_loppant, m_rader);
    forhandsgranska(qr.rapport());
}
