/*
 * Asks for a number of days and closes with OK only when the number passes a check. OKBtnClick
 * picks the check from begransa, and an empty error text means that the number is good. Any other
 * outcome keeps the dialog open with the message shown. The number is not stored apart from the
 * field, so dagar() reads Edit1 each time.
 */
#include "Tdlgberakdgr.h"
#include "UnitLib.h"
#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "HorseCard.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tdlgberakdgr::Tdlgberakdgr(Tdm &dm, QWidget *parent)
    : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("dlgberakdgr"));
    setWindowTitle(QStringLiteral("Dialog"));
    setModal(true);
    Label1 = new QLabel(QStringLiteral("Antal dagar för beräkning"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("av kuskstatistik"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // 185 is only the starting text, which the opener can replace before the dialog is shown.
    Edit1 = new QLineEdit(QStringLiteral("185"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto *g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0);
    g->addWidget(Edit1, 0, 1);
    g->addWidget(Label2, 1, 0);
    auto *k = new QHBoxLayout;
    k->addStretch();
    k->addWidget(OKBtn);
    k->addWidget(CancelBtn);
    k->addWidget(HelpBtn);
    g->addLayout(k, 2, 0, 1, 2);
    move(200, 190);
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgberakdgr::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Gives 0 when typatHeltal finds no number in the text, so a caller sees no difference between
// that and a typed 0.
int Tdlgberakdgr::dagar() const { return typatHeltal(Edit1->text()).value_or(0); }

void Tdlgberakdgr::OKBtnClick()
{
    QString text = Edit1->text();
    QString fel;
    // A database error while checking becomes the error text, so it is shown like a bad number and
    // does not leave the slot as an exception.
    try {
        fel = begransa ? berakdgrFel(m_dm, text, Clock::instance().today()) : siffrorFel(text);
    } catch (const DbError &e) {
        fel = e.text();
    }
    if (fel.isEmpty()) {
        accept();
        return;
    }
    // The check worked on the local string, so any change it made to it reaches the field here.
    Edit1->setText(text);
    ErrorBox::show(this, fel);
    Edit1->setFocus();
}

#include "moc_Tdlgberakdgr.cpp"
