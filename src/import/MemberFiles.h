#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class HttpClient;

// The maker's member area: the web host and the member account. The host and
// the user name are per-user settings (pelmoran.ini, section "medlem"); the
// password lives only in the protected credential store.
struct MemberAccount
{
    QString webbvard;  // host name, optionally with ":port"; plain HTTP
    QString anvandare; // empty: no account is offered
    QString losenord;
};

// Reads the settings and the stored password (empty when none is stored).
MemberAccount loadMemberAccount();
// Writes host and user name to the settings and the password to the protected
// store; false when the store refused it (nothing else is then kept either).
bool saveMemberAccount(const MemberAccount &account);
// The credential-store key of one member login.
QString memberPasswordKey(const QString &webbvard, const QString &anvandare);

// A member file's text. The maker writes every member file in Windows-1252,
// so that is how each byte is read, whatever the bytes look like.
QString decodeMemberText(const QByteArray &bytes);

// Fetching member files by name from "medlem/" on the web host.
class MemberFiles
{
public:
    virtual ~MemberFiles() = default;
    // The answer text of one GET; throws HttpError on a transfer error (no
    // connection, time-out, an HTTP error status).
    virtual QString download(const QString &fileName) = 0;
    // The host's name, as the messages show it.
    virtual QString host() const = 0;
};

// Member files over HTTP: the account is offered to the web host only, and
// only when the server asks for it; redirects are not followed.
class MemberArea : public MemberFiles
{
public:
    // Uses its own libcurl client when `http` is null.
    explicit MemberArea(const MemberAccount &account, HttpClient *http = nullptr);
    ~MemberArea() override;

    QString download(const QString &fileName) override;
    QString host() const override { return m_account.webbvard; }

private:
    MemberAccount m_account;
    std::unique_ptr<HttpClient> m_own;
    HttpClient *m_http;
};
