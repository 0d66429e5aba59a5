/*
 * Collects the search terms for a driver in four text fields and a list of home tracks. The list
 * is read from the database while the dialog is built, and the database is not used after that. No
 * search is done here: OK only accepts, and the opener reads the public fields.
 */
#include "Tdlgkusk.h"
#include "DbError.h"
#include "DriverRegister.h"
#include "ErrorBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

Tdlgkusk::Tdlgkusk(Tdm &dm, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgkusk"));
    setWindowTitle(QStringLiteral("Sök kusk"));
    setModal(true);
    auto edit = [this](const char *namn) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(namn));
        return e;
    };
    EditNamn = edit("EditNamn");
    EditAtgkod = edit("EditAtgkod");
    EditNr = edit("EditNr");
    EditLicens = edit("EditLicens");
    ComboHembana = new QComboBox(this);
    ComboHembana->setObjectName(QStringLiteral("ComboHembana"));
    // If the tracks can't be read, the error is shown and the dialog is still built with an empty
    // list, so the four text fields stay usable. The box gets the parent as its owner, since this
    // dialog is not on the screen yet.
    try {
        // Qt makes the first item current when an empty list is filled, so a user who never
        // touches the list leaves that first entry chosen.
        ComboHembana->addItems(DriverRegister::hembanor(dm));
    } catch (const DbError &e) {
        ErrorBox::show(parent, e.text());
    }
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    HelpBtn = new QPushButton(QStringLiteral("&Hjälp"), this);
    HelpBtn->setObjectName(QStringLiteral("HelpBtn"));
    auto *f = new QFormLayout;
    f->addRow(QStringLiteral("Namn"), EditNamn);
    f->addRow(QStringLiteral("ATG-kod"), EditAtgkod);
    f->addRow(QStringLiteral("Nr"), EditNr);
    f->addRow(QStringLiteral("Licens"), EditLicens);
    f->addRow(QStringLiteral("Hemmabana"), ComboHembana);
    auto *k = new QHBoxLayout;
    k->addStretch();
    k->addWidget(OKBtn);
    k->addWidget(CancelBtn);
    k->addWidget(HelpBtn);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(f);
    lay->addLayout(k);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

#include "moc_Tdlgkusk.cpp"
