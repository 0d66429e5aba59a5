/*
 * Asks which races the rank list takes in and how the starts are sorted. The constructor makes one
 * radio button per sort order and keeps them in the list Sortering. After OK the opener reads the
 * choice through baraAvd() and sortering(), which look at the buttons directly.
 */
#include "Tdlgv75v5.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

Tdlgv75v5::Tdlgv75v5(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgv75v5"));
    setWindowTitle(QStringLiteral("Dialog"));
    auto *urval = new QGroupBox(QStringLiteral("Urval"), this);
    RBAvd = new QRadioButton(QStringLiteral("V75/V65/V5/V4/V86"), urval);
    RBAvd->setObjectName(QStringLiteral("RBAvd"));
    RBAlla = new QRadioButton(QStringLiteral("Alla lopp"), urval);
    RBAlla->setObjectName(QStringLiteral("RBAlla"));
    RBAvd->setChecked(true);
    auto *ul = new QVBoxLayout(urval);
    ul->addWidget(RBAvd);
    ul->addWidget(RBAlla);
    auto *sort = new QGroupBox(QStringLiteral("Sortering"), this);
    auto *sl = new QVBoxLayout(sort);
    // The order here must follow the enum's values from 0 upwards without gaps, because
    // sortering() turns a button's place in the list back into the enum. A new order needs its
    // place in both.
    for (auto s : {Inbmotesutskrift::Sortering::Spar, Inbmotesutskrift::Sortering::Rank, Inbmotesutskrift::Sortering::Streck,
                   Inbmotesutskrift::Sortering::Odds, Inbmotesutskrift::Sortering::PlvOdds, Inbmotesutskrift::Sortering::MTid}) {
        auto *r = new QRadioButton(Inbmotesutskrift::sorteringstext(s), sort);
        r->setObjectName(QStringLiteral("RBSort%1").arg(int(s)));
        sl->addWidget(r);
        Sortering << r;
    }
    // One button is checked from the start. The two group boxes keep their choices apart, since
    // radio buttons exclude each other only under the same parent.
    Sortering.first()->setChecked(true);
    auto *ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setObjectName(QStringLiteral("BitBtnOK"));
    auto *avsluta = new QPushButton(QStringLiteral("&Avsluta"), this);
    avsluta->setObjectName(QStringLiteral("BitBtnAvsluta"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(avsluta, &QPushButton::clicked, this, &QDialog::reject);
    auto *grupper = new QHBoxLayout;
    grupper->addWidget(urval);
    grupper->addWidget(sort);
    auto *k = new QHBoxLayout;
    k->addStretch();
    k->addWidget(ok);
    k->addWidget(avsluta);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(grupper);
    lay->addLayout(k);
}

bool Tdlgv75v5::baraAvd() const
{
    return RBAvd->isChecked();
}

Inbmotesutskrift::Sortering Tdlgv75v5::sortering() const
{
    // The third button has index 2, so it gives the enum value 2. Spar is the answer if no button
    // is checked.
    for (int i = 0; i < Sortering.size(); ++i)
        if (Sortering.at(i)->isChecked())
            return Inbmotesutskrift::Sortering(i);
    return Inbmotesutskrift::Sortering::Spar;
}
