/*
 * Builds a dialog of plain text labels for one driver's figures and fills them on request. The
 * constructor creates and lays out the labels but leaves the value labels blank. The opener then
 * sets the public fields and calls initialize, which copies them into the labels. Just the code
 * and the name are looked up through Tdm; wins and percentages are shown as they were handed over,
 * with no calculation here.
 */
#include "Tdlgvisakusk.h"

#include "Tdm.h"
#include "Webbplats.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tdlgvisakusk::Tdlgvisakusk(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgvisakusk"));
    setWindowTitle(QStringLiteral("Visa kusk"));
    // The labels start as children of the dialog; the layouts below move those of the yearly
    // figures into the group box. Either way Qt's object tree frees them.
    auto varde = [this](const char *namn) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(namn));
        l->setMinimumWidth(60);
        return l;
    };
    LabelNr = varde("LabelNr");
    LabelAtgkod = varde("LabelAtgkod");
    LabelNamn = varde("LabelNamn");
    LabelSegrar = varde("LabelSegrar");
    LabelProc = varde("LabelProc");
    LabelV75Segrar = varde("LabelV75Segrar");
    LabelV75Proc = varde("LabelV75Proc");
    LabelBana = varde("LabelBana");
    LabelBanSegrar = varde("LabelBanSegrar");
    LabelBanProc = varde("LabelBanProc");
    QFont fet = LabelBana->font();
    fet.setBold(true);
    LabelBana->setFont(fet);

    auto *id = new QGridLayout;
    id->addWidget(new QLabel(QStringLiteral("Nr"), this), 0, 0);
    id->addWidget(LabelNr, 0, 1);
    id->addWidget(new QLabel(QStringLiteral("Atg-kod"), this), 1, 0);
    id->addWidget(LabelAtgkod, 1, 1);
    id->addWidget(new QLabel(QStringLiteral("Namn"), this), 2, 0);
    id->addWidget(LabelNamn, 2, 1);
    auto *ar = new QGroupBox(QStringLiteral("Senaste året"), this);
    auto *g = new QGridLayout(ar);
    g->addWidget(new QLabel(QStringLiteral("Segrar"), ar), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("%"), ar), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Totalt"), ar), 1, 0);
    g->addWidget(LabelSegrar, 1, 1);
    g->addWidget(LabelProc, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("V75"), ar), 2, 0);
    g->addWidget(LabelV75Segrar, 2, 1);
    g->addWidget(LabelV75Proc, 2, 2);
    // This row's heading is itself a value, the text in bana, so it is a named bold label instead
    // of a fixed one like Totalt and V75.
    g->addWidget(LabelBana, 3, 0);
    g->addWidget(LabelBanSegrar, 3, 1);
    g->addWidget(LabelBanProc, 3, 2);
    auto *knappar = new QDialogButtonBox(this);
    QPushButton *ok = knappar->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    QPushButton *hjalp = knappar->addButton(QStringLiteral("&Hjälp"), QDialogButtonBox::HelpRole);
    hjalp->setObjectName(QStringLiteral("BitBtnHelp"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(hjalp, &QPushButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("2545.htm"))); });
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(id);
    lay->addWidget(ar);
    lay->addWidget(knappar);
}

// Set kusknr first, since both lookups use it. The labels do not follow later changes to the
// fields, so another driver needs another call. If a lookup throws, the labels after it keep their
// former text.
void Tdlgvisakusk::initialize()
{
    LabelNr->setText(QString::number(kusknr));
    LabelAtgkod->setText(m_dm.getatgkod(kusknr));
    LabelNamn->setText(m_dm.getkusknamn(kusknr));
    LabelSegrar->setText(QString::number(segrar));
    LabelProc->setText(QString::number(proc));
    LabelV75Segrar->setText(QString::number(v75segrar));
    LabelV75Proc->setText(QString::number(v75proc));
    LabelBana->setText(bana);
    LabelBanSegrar->setText(QString::number(bansegrar));
    LabelBanProc->setText(QString::number(banproc));
}
