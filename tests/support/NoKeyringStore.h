#pragma once

#include "CredentialStore.h"

// A desktop without a keyring service: every read and write fails the way the
// keychain library reports it there.
class NoKeyringStore : public CredentialStore
{
public:
    std::optional<QString> read(const QString &) override
    {
        setFailure(Failure::NoKeyring, QStringLiteral("Unknown error"));
        return std::nullopt;
    }
    bool write(const QString &, const QString &) override
    {
        setFailure(Failure::NoKeyring, QStringLiteral("Unknown error"));
        return false;
    }
    bool remove(const QString &) override { return false; }
};
