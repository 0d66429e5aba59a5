/*
 * Asks for one text and reports the choice through the dialog result: OK accepts and Avsluta
 * rejects. It neither searches nor checks the input, so an empty text is accepted like any other
 * and the opener decides what it means.
 */
#include "Tdlgsok.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdlgsok::Tdlgsok(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgsok"));
    setWindowTitle(QStringLiteral("Sök"));
    setModal(true);
    Label1 = new QLabel(QStringLiteral("Namn"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Label1->setBuddy(Edit1);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // A line edit passes Enter on to its dialog, so Enter in Edit1 presses this button and
    // accepts.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto *rad = new QHBoxLayout;
    rad->addWidget(Label1);
    rad->addWidget(Edit1, 1);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(rad);
    lay->addLayout(knappar);
    resize(300, 110);
}

#include "moc_Tdlgsok.cpp"
