/*
 * Edits the number of days the start list reaches back, with loading, checking and saving left to
 * SettingsEdits. The constructor fills in the saved number and the date it gives; OKBtnClick
 * checks the typed text, saves it and closes the dialog only when both steps succeed.
 */
#include "Tdlgstartdatum.h"

#include "Clock.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "SettingsEdits.h"
#include "Tdm.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Tdlgstartdatum::Tdlgstartdatum(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgstartdatum"));
    setWindowTitle(QStringLiteral("Startdatum"));
    setModal(true);
    EditDagar = new QLineEdit(this);
    EditDagar->setObjectName(QStringLiteral("EditDagar"));
    EditDagar->setFixedWidth(60);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The date is a result and not an input: only the number of days is saved.
    DateTimePicker1->setReadOnly(true);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Antal dagar"), EditDagar);
    form->addRow(QStringLiteral("ger startdatum"), DateTimePicker1);
    auto *knappar = new QHBoxLayout;
    knappar->addStretch();
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    auto *lay = new QVBoxLayout(this);
    auto *text = new QLabel(QStringLiteral("Ange antal dagar före dagens datum som ska visas i Startlistan"), this);
    text->setWordWrap(true);
    lay->addWidget(text);
    lay->addLayout(form);
    lay->addLayout(knappar);

    const QString dagar = SettingsEdits::lasStartdagar(m_dm);
    EditDagar->setText(dagar);
    // With 7 saved and today at 2024-03-10 the field shows 2024-03-03. A text that is no number
    // becomes 0 in toInt and gives today.
    DateTimePicker1->setDate(Clock::instance().today().addDays(-dagar.toInt()));

    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgstartdatum::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

bool Tdlgstartdatum::OKBtnClick()
{
    // The check comes before the save, so a refused text never reaches sparaStartdagar, and the
    // focus returns to the field to be corrected.
    if (const auto fel = SettingsEdits::kontrolleraStartdagar(EditDagar->text())) {
        ErrorBox::show(this, fel->text);
        EditDagar->setFocus();
        return false;
    }
    try {
        SettingsEdits::sparaStartdagar(m_dm, EditDagar->text());
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Startdatum kunde inte sparas:\n") + e.text());
        // The dialog stays open with the typed number still in place, so the user can try again or
        // leave.
        return false;
    }
    accept();
    return true;
}
