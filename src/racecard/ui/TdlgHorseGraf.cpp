/*
 * Asks for a chart type and a period and hands the choice back through its widgets. It draws
 * nothing itself: "Visa Graf" accepts and "Stäng" rejects, and the caller then reads slag() and
 * the two date fields. The child widgets belong to the dialog or its group box and are freed with
 * it.
 */
#include "TdlgHorseGraf.h"
#include "Clock.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TdlgHorseGraf::TdlgHorseGraf(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgHorseGraf"));
    setWindowTitle(QStringLiteral("Statistik för häst"));
    setModal(true);
    auto *val = new QGroupBox(this);
    // The buttons share the group box as parent, and Qt makes radio buttons with the same parent
    // exclusive. That is why no button group is needed and why checking one clears the others.
    auto radio = [val](const char *namn, const QString &text) {
        auto *r = new QRadioButton(text, val);
        r->setObjectName(QString::fromLatin1(namn));
        return r;
    };
    RBTider = radio("RBTider", QStringLiteral("Tider"));
    RBPlaceringar = radio("RBPlaceringar", QStringLiteral("Placeringar"));
    RBOdds = radio("RBOdds", QStringLiteral("Odds"));
    RBMaskintid = radio("RBMaskintid", QStringLiteral("Maskintid"));
    // One button is checked from the start, so accepting at once still gives a definite chart
    // type.
    RBMaskintid->setChecked(true);
    auto *vl = new QVBoxLayout(val);
    for (QRadioButton *r : {RBTider, RBPlaceringar, RBOdds, RBMaskintid})
        vl->addWidget(r);
    // Today is read once, so both dates rest on the same day even if midnight passes while the
    // dialog is built. The period starts 730 days back, which is a day short of two calendar years
    // when a leap day lies between: 2026-01-15 gives 2024-01-16.
    const QDate idag = Clock::instance().today();
    DateTimePicker1 = new QDateEdit(idag.addDays(-730), this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2 = new QDateEdit(idag, this);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    for (QDateEdit *e : {DateTimePicker1, DateTimePicker2}) {
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
    }
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("From"), DateTimePicker1);
    f->addRow(QStringLiteral("Tom"), DateTimePicker2);
    OKBtn = new QPushButton(QStringLiteral("&Visa Graf"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Stäng"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto *k = new QHBoxLayout;
    k->addWidget(OKBtn);
    k->addWidget(CancelBtn);
    k->addWidget(HelpBtn);
    auto *lay = new QVBoxLayout(this);
    auto *rad = new QHBoxLayout;
    rad->addWidget(val);
    rad->addLayout(f);
    lay->addLayout(rad);
    lay->addLayout(k);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Tests three of the buttons and lets Maskintid stand for the rest, which matches the default set
// in the constructor. A new chart type needs a button, a place in the layout and a test here.
HorseChart::Slag TdlgHorseGraf::slag() const
{
    if (RBTider->isChecked())
        return HorseChart::Tider;
    if (RBPlaceringar->isChecked())
        return HorseChart::Placeringar;
    if (RBOdds->isChecked())
        return HorseChart::Odds;
    return HorseChart::Maskintid;
}

#include "moc_TdlgHorseGraf.cpp"
