/*
 * Lays out a modal dialog that asks for a period and a number, and changes no data itself. OK and
 * Avsluta end it as accepted or rejected; after an accepted one the caller reads the two date
 * fields and behall().
 */
#include "Tdlggallraodds.h"

#include "Clock.h"
#include "Webbplats.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tdlggallraodds::Tdlggallraodds(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlggallraodds"));
    setWindowTitle(QStringLiteral("Gallra Odds"));
    setModal(true);
    // The clock is read once for both fields, so the period offered runs from 30 days back up to
    // today: on 31 March it starts on 1 March.
    const QDate idag = Clock::instance().today();
    const auto datum = [this](const char *namn, const QDate &d) {
        auto *e = new QDateEdit(d, this);
        e->setObjectName(QString::fromLatin1(namn));
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setCalendarPopup(true);
        return e;
    };
    DateTimePicker1 = datum("DateTimePicker1", idag.addDays(-30));
    DateTimePicker2 = datum("DateTimePicker2", idag);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    for (int n = 2; n <= 20; ++n)
        ComboBox1->addItem(QString::number(n));
    for (int n : {25, 30, 40})
        ComboBox1->addItem(QString::number(n));
    // The box is not editable, so this picks the entry with that text; it has to be among those
    // added above, or the first entry, 2, stays chosen.
    ComboBox1->setCurrentText(QStringLiteral("20"));
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("From"), DateTimePicker1);
    form->addRow(QStringLiteral("Tom"), DateTimePicker2);
    form->addRow(QStringLiteral("Behåll antal odds"), ComboBox1);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn})
        knappar->addWidget(b);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(knappar);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { Webbplats::oppna(Webbplats::hjalpsida(QStringLiteral("gallraodds.htm"))); });
}

// The constructor fills the box with whole numbers and the user cannot type in it, so the text
// converts and the result lies between 2 and 40.
int Tdlggallraodds::behall() const { return ComboBox1->currentText().toInt(); }
