/*
 * Shows the stored member account for editing and saves it when the user confirms. While the
 * address is typed, a label shows the folder that memberBaseUrl makes of it, and accept puts the
 * address through the same function, so the preview and the check agree. The dialog closes as
 * accepted only after the settings are saved; a password that could not be stored gives a warning
 * but does not stop it.
 */
#include "MemberAccountDialog.h"

#include "ErrorBox.h"
#include "MemberFiles.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

MemberAccountDialog::MemberAccountDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MemberAccountDialog"));
    setWindowTitle(QStringLiteral("Medlemskonto"));
    const MemberAccount konto = loadMemberAccount();

    EditWebbvard = new QLineEdit(konto.webbvard, this);
    EditWebbvard->setObjectName(QStringLiteral("EditWebbvard"));
    EditWebbvard->setPlaceholderText(QStringLiteral("https://…"));
    EditAnvandare = new QLineEdit(konto.anvandare, this);
    EditAnvandare->setObjectName(QStringLiteral("EditAnvandare"));
    EditLosenord = new QLineEdit(konto.losenord, this);
    EditLosenord->setObjectName(QStringLiteral("EditLosenord"));
    EditLosenord->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    // A whole member address shows without scrolling.
    EditWebbvard->setMinimumWidth(EditWebbvard->fontMetrics().horizontalAdvance(
                                      QStringLiteral("https://medlem.travdata.example/medlem/"))
                                  + 16);
    form->addRow(QStringLiteral("Webbadress:"), EditWebbvard);
    form->addRow(QStringLiteral("Användare:"), EditAnvandare);
    form->addRow(QStringLiteral("Lösenord:"), EditLosenord);

    // The folder the address leads to, as the user types it: an address of
    // the member folder itself shows as ".../medlem/medlem/" at once.
    LabelMapp = new QLabel(this);
    LabelMapp->setObjectName(QStringLiteral("LabelMapp"));
    LabelMapp->setWordWrap(true);
    // The label repeats what the user types, and plain text keeps any markup in it from being
    // rendered.
    LabelMapp->setTextFormat(Qt::PlainText);
    const auto visaMapp = [this] {
        const QUrl bas = memberBaseUrl(EditWebbvard->text());
        if (!bas.isValid()) {
            // A half-typed or empty address clears the label, so no folder from an earlier text
            // stays in view.
            LabelMapp->clear();
            return;
        }
        QString t = QStringLiteral("Medlemsfilerna hämtas från %1medlem/").arg(bas.toString());
        if (memberAddressIsFolder(bas))
            t += QStringLiteral("\nAdressen slutar på /medlem: ange webbplatsens egen adress, utan /medlem.");
        LabelMapp->setText(t);
    };
    connect(EditWebbvard, &QLineEdit::textChanged, this, visaMapp);
    // The field got its text before the signal was connected, so the stored address needs this
    // first call to show its folder.
    visaMapp();

    auto *knappar = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knappar->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
    // Ok leads to the override below, which can return without closing the dialog.
    connect(knappar, &QDialogButtonBox::accepted, this, &MemberAccountDialog::accept);
    connect(knappar, &QDialogButtonBox::rejected, this, &MemberAccountDialog::reject);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(LabelMapp);
    lay->addWidget(knappar);
}

void MemberAccountDialog::accept()
{
    QString varfor;
    // An empty address skips the check and can be saved; only a filled-in one must give a valid
    // base URL. The reason for a refusal comes back in `varfor`.
    if (!EditWebbvard->text().trimmed().isEmpty() && !memberBaseUrl(EditWebbvard->text(), &varfor).isValid()) {
        ErrorBox::show(this, varfor);
        return;
    }
    const MemberAccountSaved r = saveMemberAccount({EditWebbvard->text(), EditAnvandare->text(), EditLosenord->text()});
    // Returning here leaves the dialog open with the typed values, so the user can try again or
    // cancel.
    if (!r.settings) {
        ErrorBox::show(this, QStringLiteral("Webbadress och användare kunde inte sparas i ") + memberSettingsPath()
                                 + QStringLiteral(":\n") + r.settingsError);
        return;
    }
    if (!r.passwordStored) {
        // Not an error: the account works for this run; the user learns why it will not be remembered.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Medlemskonto"), r.passwordMessage, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("LosenordIMinnet"));
        box.exec();
    }
    // The base class does the closing. It is reached after the password warning too, since address
    // and user are saved by then.
    QDialog::accept();
}
