#include "Tdlgbank.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "KellyLager.h"
#include "Tdm.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

Tdlgbank::Tdlgbank(Tdm &dm, QWidget *parent)
    : QDialog(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("dlgbank"));
    setWindowTitle(QStringLiteral("Bank"));
    const auto edit = [this](const QString &namn, const QString &text) {
        auto *e = new QLineEdit(text, this);
        e->setObjectName(namn);
        return e;
    };
    EditBank = edit(QStringLiteral("EditBank"), QString::number(dm.bank));
    EditSafety = edit(QStringLiteral("EditSafety"), QString::number(dm.safety).replace(u'.', u','));
    EditMininsats = edit(QStringLiteral("EditMininsats"), QString::number(dm.mininsats));
    EditFaktor = edit(QStringLiteral("EditFaktor"), QString::number(dm.plvfaktor).replace(u'.', u','));
    EditGrans = edit(QStringLiteral("EditGrans"), QString::number(dm.kellygrans).replace(u'.', u','));
    CheckBoxFavorit = new QCheckBox(QStringLiteral("Spela favoriten"), this);
    CheckBoxFavorit->setObjectName(QStringLiteral("CheckBoxFavorit"));
    CheckBoxFavorit->setChecked(dm.favoritspel == 1);
    EditOddslow = edit(QStringLiteral("EditOddslow"), dm.oddslow);
    EditOddshigh = edit(QStringLiteral("EditOddshigh"), dm.oddshigh);
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Avsluta"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Bank"), EditBank);
    form->addRow(QStringLiteral("Säkerhetsmarginal"), EditSafety);
    form->addRow(QStringLiteral("Minsta insats"), EditMininsats);
    form->addRow(QStringLiteral("Kelly faktor"), EditFaktor);
    form->addRow(QStringLiteral("Gränsvärde"), EditGrans);
    form->addRow(QStringLiteral("Favorit"), CheckBoxFavorit);
    form->addRow(QStringLiteral("Undre Oddsgräns"), EditOddslow);
    form->addRow(QStringLiteral("Övre Oddsgräns"), EditOddshigh);
    auto *knappar = new QHBoxLayout;
    knappar->addWidget(OKBtn);
    knappar->addWidget(CancelBtn);
    form->addRow(knappar);
    // What the fields say as opened: a field the user leaves is not written.
    m_visad = KellyLager::installning(dm);
    Kelly::Installning lasta;
    if (KellyLager::kontrollera(falt(), lasta) < 0)
        m_visad = lasta;
    connect(OKBtn, &QPushButton::clicked, this, &Tdlgbank::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &Tdlgbank::reject);
}

KellyLager::Bankfalt Tdlgbank::falt() const
{
    return {EditBank->text(),  EditSafety->text(), EditMininsats->text(), EditFaktor->text(),
            EditGrans->text(), EditOddslow->text(), EditOddshigh->text(), CheckBoxFavorit->isChecked()};
}

void Tdlgbank::accept()
{
    const KellyLager::Bankfalt f = falt();
    Kelly::Installning inst;
    const int felfalt = KellyLager::kontrollera(f, inst);
    if (felfalt >= 0) {
        QLineEdit *falt[] = {EditBank, EditSafety, EditMininsats, EditFaktor, EditGrans, EditOddslow, EditOddshigh};
        ErrorBox::show(this, QStringLiteral("Enbart siffror kan användas"));
        falt[felfalt]->setFocus();
        return;
    }
    try {
        KellyLager::sparaInstallning(m_dm, inst, m_visad);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    QDialog::accept();
}
