/*
 * Builds the form that asks for a period and for which comments to make, all or only the new ones.
 * The constructor does all the work. It creates the fields, places them and ties the buttons to
 * accept and reject. No comment is created here: the opener runs the dialog and, after OK, reads
 * the public date fields and radio buttons itself.
 */
#include "Tdlgautomatkomm.h"

#include "Clock.h"
#include "Webbplats.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tdlgautomatkomm::Tdlgautomatkomm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgautomatkomm"));
    setWindowTitle(QStringLiteral("Skapa kommentarer"));
    auto *period = new QGroupBox(QStringLiteral("Tidsperiod"), this);
    // The day is read once and given to both fields, so the form starts on a period of one day,
    // today, even if midnight passes while it is built.
    const QDate idag = Clock::instance().today();
    DateFrom = new QDateEdit(idag, period);
    DateFrom->setObjectName(QStringLiteral("DateFrom"));
    DateTom = new QDateEdit(idag, period);
    DateTom->setObjectName(QStringLiteral("DateTom"));
    for (QDateEdit *d : {DateFrom, DateTom}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    auto *pl = new QFormLayout(period);
    pl->addRow(QStringLiteral("From"), DateFrom);
    pl->addRow(QStringLiteral("Tom"), DateTom);
    // The box is the parent of both radio buttons, and Qt lets only one button under the same
    // parent be checked. Moving one to another parent would break the either-or choice.
    auto *urval = new QGroupBox(QStringLiteral("Urval"), this);
    RBAlla = new QRadioButton(QStringLiteral("Alla"), urval);
    RBAlla->setObjectName(QStringLiteral("RBAlla"));
    RBAlla->setChecked(true);
    RBNya = new QRadioButton(QStringLiteral("Enbart Nya"), urval);
    RBNya->setObjectName(QStringLiteral("RBNya"));
    auto *ul = new QVBoxLayout(urval);
    ul->addWidget(RBAlla);
    ul->addWidget(RBNya);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("OKBtn"));
    auto *avbryt = new QPushButton(QStringLiteral("&Avbryt"), this);
    avbryt->setObjectName(QStringLiteral("BitBtnAvbryt"));
    auto *hjalp = new QPushButton(QStringLiteral("Hjälp"), this);
    hjalp->setObjectName(QStringLiteral("BitBtnHelp"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(avbryt, &QPushButton::clicked, this, &QDialog::reject);
    // Help leaves the dialog open, since it calls neither accept nor reject.
    connect(hjalp, &QPushButton::clicked, this,
            [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("skapakommentarer2.htm"))); });
    auto *grupper = new QHBoxLayout;
    grupper->addWidget(period);
    grupper->addWidget(urval);
    auto *k = new QHBoxLayout;
    k->addWidget(ok);
    k->addWidget(avbryt);
    k->addStretch();
    k->addWidget(hjalp);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grupper);
    lay->addLayout(k);
}
