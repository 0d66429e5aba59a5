/*
 * Asks for the password of one database user and hands it to CredentialStore under a key made of
 * host, user and port. All the work happens in accept: it stores the password, warns if it could
 * be held in memory only, empties the field and closes. The dialog offers no way to read the
 * password, so a caller has to fetch it from the store.
 */
#include "TdlgLosenord.h"
#include "CredentialStore.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

TdlgLosenord::TdlgLosenord(const QString &host, const QString &user, QWidget *parent, int port)
    : QDialog(parent)
    , m_host(host)
    , m_user(user)
    , m_port(port)
    , m_password(new QLineEdit(this))
{
    setObjectName(QStringLiteral("dlgLosenord"));
    setWindowTitle(QStringLiteral("Databaslösenord"));
    m_password->setObjectName(QStringLiteral("Edit1"));
    m_password->setEchoMode(QLineEdit::Password);
    auto *form = new QFormLayout(this);
    // Only the label says localhost; m_host stays empty and goes into the key that way.
    QString server = host.isEmpty() ? QStringLiteral("localhost") : host;
    // Port 0 means none was given and is left out. A host holding a colon, as an IPv6 one does,
    // gets brackets to keep the port apart; "localhost" with port 5432 gives "localhost:5432".
    if (port > 0)
        server = (server.contains(QLatin1Char(':')) ? QStringLiteral("[%1]:%2") : QStringLiteral("%1:%2")).arg(server).arg(port);
    form->addRow(QStringLiteral("Server:"), new QLabel(server, this));
    form->addRow(QStringLiteral("Användare:"), new QLabel(user, this));
    form->addRow(QStringLiteral("Lösenord:"), m_password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept is virtual, so this reaches the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TdlgLosenord::accept()
{
    const QString key = CredentialStore::databaseKey(m_host, m_user, m_port);
    if (!CredentialStore::keep(key, m_password->text())) {
        const CredentialStore &store = CredentialStore::instance();
        QString text = store.writeFailureText()
            + QStringLiteral(" Det hålls i minnet tills programmet avslutas och skrivs aldrig till en fil; "
                             "ange det igen nästa gång, eller starta en nyckelring.");
        if (!store.lastErrorText().isEmpty())
            text += QStringLiteral("\n\n") + store.lastErrorText();
        // Not an error: the password works for this run; the user learns why it will not be remembered.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Databaslösenord"), text, QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("LosenordIMinnet"));
        box.exec();
    }
    // Emptied whichever way the password was kept, so the field does not hold it after the dialog
    // closes.
    m_password->clear();
    QDialog::accept();
}

#include "moc_TdlgLosenord.cpp"
