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
bool runJob(QKeychain::Job &job)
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
    return done && job.error() == QKeychain::NoError;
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

QString CredentialStore::databaseKey(const QString &host, const QString &user)
{
    return QStringLiteral("mysql/%1@%2").arg(user, host.isEmpty() ? QStringLiteral("localhost") : host);
}

std::optional<QString> KeychainStore::read(const QString &key)
{
    if (!QCoreApplication::instance())
        return std::nullopt;
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    if (!runJob(job))
        return std::nullopt;
    return job.textData();
}

bool KeychainStore::write(const QString &key, const QString &secret)
{
    if (!QCoreApplication::instance())
        return false;
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job);
}

bool KeychainStore::remove(const QString &key)
{
    if (!QCoreApplication::instance())
        return false;
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    return runJob(job);
}
