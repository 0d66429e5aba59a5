/*
 * Shows the Kelly settings held by Tdm in edit fields and writes back what the user changed. The
 * constructor fills the fields and keeps in m_visad what they mean when read back. On OK, accept
 * collects the texts through falt, has KellyLager::kontrollera check them and hands both the new
 * and the opening settings to KellyLager::sparaInstallning. The dialog closes as accepted only
 * when the check and the write have both succeeded.
 */
#include "Tdlgbank.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "KellyLager.h"
#include "SvenskaTal.h"
#include "Talfel.h"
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
    // Every digit, with the decimal comma the OK reads: six significant
    // digits ("1e+06" for a bank of a million) would not read back.
    EditBank = edit(QStringLiteral("EditBank"), SvenskaTal::exakt(dm.bank));
    EditSafety = edit(QStringLiteral("EditSafety"), SvenskaTal::exakt(dm.safety));
    EditMininsats = edit(QStringLiteral("EditMininsats"), QString::number(dm.mininsats));
    EditFaktor = edit(QStringLiteral("EditFaktor"), SvenskaTal::exakt(dm.plvfaktor));
    EditGrans = edit(QStringLiteral("EditGrans"), SvenskaTal::exakt(dm.kellygrans));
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
    // The baseline comes from reading the fields' own texts back, so a value that changes a little
    // in its written form does not count as edited when the user has left it alone. If a stored
    // value does not pass the check, the baseline stays the settings read from Tdm.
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
        // The order must match the field index that kontrollera returns: 0 is the bank, 2 the
        // smallest stake, 6 the upper odds limit. A negative index means that every field passed.
        QLineEdit *falt[] = {EditBank, EditSafety, EditMininsats, EditFaktor, EditGrans, EditOddslow, EditOddshigh};
        QLineEdit *e = falt[felfalt];
        // A number below zero is named as such: it is written in digits.
        const std::optional<double> v = typatTal(e->text());
        // v is empty when the text is not a number, which gives the digits message. The test for a
        // leading minus catches "-0", which is not less than zero as a number. Fields 0 and 2 are
        // amounts of money and get their own wording.
        ErrorBox::show(this, v && (*v < 0 || e->text().trimmed().startsWith(u'-'))
                                 ? (felfalt == 0 || felfalt == 2 ? negativtbelopp(e->text()) : negativttal(e->text()))
                                 : QStringLiteral("Enbart siffror kan användas"));
        e->setFocus();
        e->selectAll();
        return;
    }
    try {
        // A failed write leaves the dialog open with the user's texts in place, because the return
        // in the handler skips QDialog::accept.
        KellyLager::sparaInstallning(m_dm, inst, m_visad);
    } catch (const DbError &e) {
        ErrorBox::show(this, QStringLiteral("Errormessage: ") + e.text());
        return;
    }
    QDialog::accept();
}
