#include "MemberAccountDialog.h"

#include "ErrorBox.h"
#include "MemberFiles.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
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
    EditAnvandare = new QLineEdit(konto.anvandare, this);
    EditAnvandare->setObjectName(QStringLiteral("EditAnvandare"));
    EditLosenord = new QLineEdit(konto.losenord, this);
    EditLosenord->setObjectName(QStringLiteral("EditLosenord"));
    EditLosenord->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Webbvärd:"), EditWebbvard);
    form->addRow(QStringLiteral("Användare:"), EditAnvandare);
    form->addRow(QStringLiteral("Lösenord:"), EditLosenord);

    auto *knappar = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    knappar->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Avbryt"));
    connect(knappar, &QDialogButtonBox::accepted, this, &MemberAccountDialog::accept);
    connect(knappar, &QDialogButtonBox::rejected, this, &MemberAccountDialog::reject);

    auto *lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(knappar);
}

void MemberAccountDialog::accept()
{
    if (!saveMemberAccount({EditWebbvard->text(), EditAnvandare->text(), EditLosenord->text()})) {
        ErrorBox::show(this, QStringLiteral("Medlemskontot kunde inte sparas"));
        return;
    }
    QDialog::accept();
}
