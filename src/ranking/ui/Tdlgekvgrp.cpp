/*
 * Asks for two equation groups and ends as accepted only when EquationGroups::kontrollera has no
 * objection to the pair. The boxes are empty when the dialog is made; TfrmEkvgrp fills both with
 * the same rows, runs the dialog and afterwards reads the two texts to do the copying itself.
 */
#include "Tdlgekvgrp.h"
#include "EquationGroups.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "Webbplats.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

Tdlgekvgrp::Tdlgekvgrp(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , ComboBox1(new QComboBox)
    , ComboBox2(new QComboBox)
    , OKBtn(new QPushButton(QStringLiteral("OK")))
    , CancelBtn(new QPushButton(QStringLiteral("&Avsluta")))
    , HelpBtn(new QPushButton(QStringLiteral("&Hjälp")))
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgekvgrp"));
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    // A number may be typed as well as chosen.
    ComboBox1->setEditable(true);
    ComboBox2->setEditable(true);
    // Without this, Enter in an editable box would add the typed text to its list as a new row.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox2->setInsertPolicy(QComboBox::NoInsert);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    OKBtn->setDefault(true);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(QStringLiteral("Kopiera ekvationer i grupp")));
    lay->addWidget(ComboBox1);
    lay->addWidget(new QLabel(QStringLiteral("Till nya ekvationer i grupp")));
    lay->addWidget(ComboBox2);
    lay->addStretch();
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    knappar->addWidget(HelpBtn);
    lay->addLayout(knappar);

    connect(OKBtn, &QPushButton::clicked, this, &Tdlgekvgrp::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &Tdlgekvgrp::HelpBtnClick);
    laddaformpos(this, 80, 140, 292, 248, QStringLiteral("Kopiera ekvationer"));
}

void Tdlgekvgrp::OKBtnClick()
{
    // The texts are checked, not the row indexes, because a typed number need not match a row in
    // the list.
    const EquationGroups::Kontroll k =
        EquationGroups::kontrollera(m_dm, ComboBox1->currentText(), ComboBox2->currentText());
    // An empty fel means that the pair is accepted. Otherwise the dialog stays open with the
    // keyboard in the box at fault: falt 2 is the second box, any other value the first.
    if (!k.fel.isEmpty()) {
        ErrorBox::show(this, k.fel);
        (k.falt == 2 ? ComboBox2 : ComboBox1)->setFocus();
        return;
    }
    accept();
}

void Tdlgekvgrp::HelpBtnClick()
{
    Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("ekvationsgrupper")));
}

void Tdlgekvgrp::done(int r)
{
    // OK, Avsluta and closing the window all pass through here, so the position is saved whatever
    // the answer was.
    sparaformpos(this);
    QDialog::done(r);
}
