#include "CredentialStore.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace {
const QString kService = QStringLiteral("Pelmoran");

KeychainStore g_keychain;
CredentialStore *g_store = nullptr;

// Runs a keychain job to its end; the desktop store answers through the event loop.
// Sets the store's failure from the job's error.
bool runJob(CredentialStore::Failure &failure, QString &text, QKeychain::Job &job)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    bool done = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&done] { done = true; });
    job.start();
    if (!done)
        loop.exec();
    if (!done) {
        failure = CredentialStore::Failure::NoKeyring;
        text = QStringLiteral("Nyckelringen svarade inte inom 10 sekunder");
        return false;
    }
    switch (job.error()) {
    case QKeychain::NoError:
        failure = CredentialStore::Failure::None;
        text.clear();
        return true;
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        failure = CredentialStore::Failure::Denied;
        break;
    case QKeychain::EntryNotFound:
        // Nothing stored is no failure of the store.
        failure = CredentialStore::Failure::None;
        break;
    default:
        // Without a Secret Service or KWallet on the session bus (or without a
        // session bus) the keychain reports "Unknown error": no keyring to talk to.
        failure = CredentialStore::Failure::NoKeyring;
        break;
    }
    text = job.errorString();
    return false;
}
} // namespace

CredentialStore &CredentialStore::instance()
{
    return g_store ? *g_store : g_keychain;
}

void CredentialStore::setInstance(CredentialStore *store)
{
    g_store = store;
}

QString CredentialStore::writeFailureText() const
{
    return m_failure == Failure::Denied
        ? QStringLiteral("Nyckelringen nekade att spara lösenordet.")
        : QStringLiteral("Ingen nyckelring körs (Secret Service eller KWallet), så lösenordet kan inte sparas.");
}

QString CredentialStore::databaseKey(const QString &host, const QString &user, int port)
{
    // Without a port the key stays what it was before ports could be named, so stored passwords are found.
    QString key = QStringLiteral("mysql/%1@%2").arg(user, host.isEmpty() ? QStringLiteral("localhost") : host);
    if (port > 0)
        key += QStringLiteral(":%1").arg(port);
    return key;
}

MemoryCredentialStore &CredentialStore::heldInMemory()
{
    static MemoryCredentialStore store;
    return store;
}

std::optional<QString> CredentialStore::readKept(const QString &key)
{
    if (std::optional<QString> held = heldInMemory().read(key))
        return held;
    return instance().read(key);
}

bool CredentialStore::keep(const QString &key, const QString &secret)
{
    if (instance().write(key, secret)) {
        heldInMemory().remove(key);
        return true;
    }
    heldInMemory().write(key, secret);
    return false;
}

bool KeychainStore::run(QKeychain::Job &job)
{
    if (!QCoreApplication::instance()) {
        setFailure(Failure::NoKeyring, QStringLiteral("Programmet har ingen händelseslinga för nyckelringen"));
        return false;
    }
    Failure failure = Failure::None;
    QString text;
    const bool ok = runJob(failure, text, job);
    setFailure(failure, text);
    return ok;
}

std::optional<QString> KeychainStore::read(const QString &key)
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!run(job))
        return std::nullopt;
    return job.textData();
}

bool KeychainStore::write(const QString &key, const QString &secret)
{
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    return run(job);
}

bool KeychainStore::remove(const QString &key)
{
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    return run(job);
}
