#pragma once

#include <QString>
#include <QMap>
#include <optional>

// Secrets (the database password, member and mail accounts) live here and
// nowhere else: never in a plain file, a log or SQL text.
class CredentialStore
{
public:
    // Why the last read, write or remove failed.
    enum class Failure {
        None,
        NoKeyring, // no keyring service runs or answers (a plain desktop, a remote session)
        Denied,    // the keyring refused (locked, or the user said no)
    };

    virtual ~CredentialStore() = default;
    // nullopt when nothing is stored or the store cannot be reached.
    virtual std::optional<QString> read(const QString &key) = 0;
    virtual bool write(const QString &key, const QString &secret) = 0;
    virtual bool remove(const QString &key) = 0;

    Failure lastFailure() const { return m_failure; }
    // The keyring's own text of the last failure; empty after a success and
    // when the keyring gave only its catch-all text.
    const QString &lastErrorText() const { return m_errorText; }
    // Why a password could not be saved, in the user's words.
    QString writeFailureText() const;

    static CredentialStore &instance();
    static void setInstance(CredentialStore *store);

    // Passwords the protected store did not take (no keyring runs): held in
    // memory for this run of the program only, never written anywhere.
    static class MemoryCredentialStore &heldInMemory();
    // The password kept under `key`: the one held in memory for this run, else
    // the protected store's; nullopt when neither has one.
    static std::optional<QString> readKept(const QString &key);
    // Puts `secret` into the protected store; when the store does not take it,
    // holds it in memory until the program closes. Returns whether the store took it.
    static bool keep(const QString &key, const QString &secret);

    // Key of the password of one database login; a port of 0 is the default port.
    static QString databaseKey(const QString &host, const QString &user, int port = 0);

protected:
    void setFailure(Failure failure, const QString &text = QString())
    {
        m_failure = failure;
        // The keychain's catch-all "Unknown error" says no more than the
        // failure's own Swedish words, and would stand in English beside them.
        m_errorText = text == QLatin1String("Unknown error") ? QString() : text;
    }

private:
    Failure m_failure = Failure::None;
    QString m_errorText;
};

namespace QKeychain {
class Job;
}

// The desktop's protected per-user store (Secret Service or KWallet). It never
// falls back to a plain file when no keyring answers.
class KeychainStore : public CredentialStore
{
public:
    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &secret) override;
    bool remove(const QString &key) override;

private:
    bool run(QKeychain::Job &job);
};

class MemoryCredentialStore : public CredentialStore
{
public:
    std::optional<QString> read(const QString &key) override
    {
        auto it = m_values.constFind(key);
        if (it == m_values.constEnd())
            return std::nullopt;
        return *it;
    }
    bool write(const QString &key, const QString &secret) override
    {
        m_values[key] = secret;
        setFailure(Failure::None);
        return true;
    }
    bool remove(const QString &key) override { return m_values.remove(key) > 0; }

private:
    QMap<QString, QString> m_values;
};
