#pragma once

#include <QString>
#include <QMap>
#include <optional>

// Secrets (the database password, member and mail accounts) live here and
// nowhere else: never in a plain file, a log or SQL text.
class CredentialStore
{
public:
    virtual ~CredentialStore() = default;
    // nullopt when nothing is stored or the store cannot be reached.
    virtual std::optional<QString> read(const QString &key) = 0;
    virtual bool write(const QString &key, const QString &secret) = 0;
    virtual bool remove(const QString &key) = 0;

    static CredentialStore &instance();
    static void setInstance(CredentialStore *store);

    // Key of the password of one database login.
    static QString databaseKey(const QString &host, const QString &user);
};

// The desktop's protected per-user store (Secret Service or KWallet).
class KeychainStore : public CredentialStore
{
public:
    std::optional<QString> read(const QString &key) override;
    bool write(const QString &key, const QString &secret) override;
    bool remove(const QString &key) override;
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
        return true;
    }
    bool remove(const QString &key) override { return m_values.remove(key) > 0; }

private:
    QMap<QString, QString> m_values;
};
