/*
 * Works as one pass of early returns: look for a password in plvdb.txt, read the host settings
 * that form its keyring key, ask the user, move it, and show a warning only if the move fell
 * short. Nothing is remembered between calls, so after a no the question comes back at the next
 * start while the password is still in the file.
 */
#include "Losenordsflytt.h"

#include "ConfigFiles.h"
#include "CredentialStore.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>

#include <stdexcept>

void erbjudLosenordsflytt(QWidget *parent, const QString &programDir)
{
    const QDir dir(programDir);
    const QString dbFil = dir.filePath(QStringLiteral("plvdb.txt"));
    if (!ConfigFiles::plainTextPassword(dbFil))
        return;
    ConfigFiles::HostSettings hs;
    try {
        // Read before asking, because host, user and port make up the key the password is stored
        // under.
        hs = ConfigFiles::readHostFile(dir.filePath(QStringLiteral("plvhost.txt")));
    } catch (const std::exception &) {
        // The connection set-up reports an unreadable plvhost.txt itself.
        return;
    }

    QMessageBox fraga(QMessageBox::Question, QStringLiteral("Databaslösenord"),
                      QStringLiteral("Databasens lösenord står i klartext i %1, som alla som kan logga in på datorn "
                                     "kan läsa.\n\nVill du flytta lösenordet till nyckelringen och ta bort det ur "
                                     "filen?")
                          .arg(QDir::toNativeSeparators(dbFil)),
                      QMessageBox::NoButton, parent);
    fraga.setObjectName(QStringLiteral("LosenordsflyttFraga"));
    QPushButton *flytta = fraga.addButton(QStringLiteral("Flytta till nyckelringen"), QMessageBox::AcceptRole);
    fraga.addButton(QStringLiteral("Inte nu"), QMessageBox::RejectRole);
    fraga.setDefaultButton(flytta);
    fraga.exec();
    // Closing the box or pressing Escape also counts as no, since only the move button itself
    // passes.
    if (fraga.clickedButton() != flytta)
        return;

    // The key must be built from the same three values as in dbinit.cpp, which looks the password
    // up there when plvdb.txt has none.
    const ConfigFiles::PasswordMove r = ConfigFiles::movePasswordToStore(
        dbFil, CredentialStore::instance(), CredentialStore::databaseKey(hs.host, hs.user, hs.port));
    QString text;
    switch (r.result) {
    case ConfigFiles::PasswordMove::Nothing:
    case ConfigFiles::PasswordMove::Moved:
        return;
    case ConfigFiles::PasswordMove::StoreFailed:
        // Asked straight after the move, as the failure is kept in the shared store object.
        text = CredentialStore::instance().lastFailure() == CredentialStore::Failure::Denied
            ? QStringLiteral("Nyckelringen tog inte emot lösenordet.")
            : QStringLiteral("Ingen nyckelring körs (Secret Service eller KWallet), så lösenordet kunde inte flyttas.");
        text += QStringLiteral(" Filen är oförändrad.");
        break;
    case ConfigFiles::PasswordMove::FileFailed:
        text = QStringLiteral("Lösenordet finns nu i nyckelringen, men %1 kunde inte skrivas om och innehåller det "
                              "fortfarande.")
                   .arg(QDir::toNativeSeparators(dbFil));
        break;
    }
    if (!r.reason.isEmpty())
        text += QStringLiteral("\n\n") + r.reason;
    QMessageBox::warning(parent, QStringLiteral("Databaslösenord"), text);
}
