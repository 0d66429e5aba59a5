#include "TdlgLosenord.h"
#include "CredentialStore.h"
#include "ErrorBox.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TdlgLosenord::TdlgLosenord(const QString &host, const QString &user, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_user(user)
    , m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("dlgLosenord"));
    setWindowTitle(QStringLiteral("Databaslösenord"));
    m_password->setObjectName(QStringLiteral("Edit1"));
    m_password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Server:"), new QLabel(host.isEmpty() ? QStringLiteral("localhost") : host, this));
    form->addRow(QStringLiteral("Användare:"), new QLabel(user, this));
    form->addRow(QStringLiteral("Lösenord:"), m_password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TdlgLosenord::accept()
{
    const QString key = CredentialStore::databaseKey(m_host, m_user);
    CredentialStore &store = CredentialStore::instance();
    if (!store.write(key, m_password->text())) {
        QString text = QStringLiteral("Lösenordet kunde inte sparas i nyckelringen. ") + store.writeFailureText();
        if (!store.lastErrorText().isEmpty())
            text += QStringLiteral("\n\n") + store.lastErrorText();
        ErrorBox::show(this, text);
        return;
    }
    m_password->clear();
    QDialog::accept();
}

#include "moc_TdlgLosenord.cpp"
