#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class HttpClient;
class HttpError;

// The maker's member area: the web host and the member account. The host and
// the user name are per-user settings (pelmoran.ini, section "medlem"); the
// password lives only in the protected credential store, or, when no keyring
// runs, in this program's memory until it closes.
struct MemberAccount
{
    // The web address as the user wrote it: "host", "host:port" or with its
    // scheme, "https://…" or "http://…". Without a scheme it is https.
    QString webbvard;
    QString anvandare; // empty: no account is offered
    QString losenord;
};

// The folder address of the member files ("…/medlem/" is added to it), or an
// invalid QUrl with `why` set when the address cannot be used.
QUrl memberBaseUrl(const QString &webbvard, QString *why = nullptr);

// Reads the settings and the password (empty when none is kept).
MemberAccount loadMemberAccount();

struct MemberAccountSaved
{
    bool settings = false;      // host and user name written to the settings file
    QString settingsError;      // why they were not
    bool passwordStored = false; // the password is in the protected store
    // When it is not: the password is kept in memory until the program closes,
    // and this says why ("no keyring runs" and the keyring's own text).
    QString passwordMessage;
};
// Writes host and user name to the settings and the password to the protected
// store. The settings are written whatever the store does; a password the store
// does not take is kept in memory only, never in a file. An empty password
// removes the one kept for that login and is no failure.
MemberAccountSaved saveMemberAccount(const MemberAccount &account);
// The settings file that holds host and user name.
QString memberSettingsPath();
// The credential-store key of one member login.
QString memberPasswordKey(const QString &webbvard, const QString &anvandare);

// The largest member file taken; a race day is far below it.
constexpr qint64 MaxMemberFileBytes = 20 * 1024 * 1024;

// What the user reads when a member file could not be fetched: what is wrong
// and what to do, then the transfer's own text. `url`, when given, is the
// address asked for: a file that is not there names it.
QString memberErrorText(const HttpError &e, const QString &host, const QString &fileName, bool hasAccount,
                        const QString &url = QString());

// Whether the member address names the member folder itself ("…/medlem"),
// whose files would be asked for at "…/medlem/medlem/": the address wanted
// is the site's own.
bool memberAddressIsFolder(const QUrl &base);

// A member file's text, in the encoding it is in: valid UTF-8 is UTF-8 (a
// file saved by a newer editor), any other Windows-1252, as the maker writes
// them. A UTF-8 file with a byte that is not UTF-8 is neither: its stray
// bytes read as U+FFFD, which memberTextFault names and the readers refuse.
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

// Member files over HTTPS (or HTTP when the address says so): the account is
// offered to the web host only, and only when the server asks for it;
// redirects are not followed, and an answer that redirects is an error, never
// an (empty) member file; answers above MaxMemberFileBytes are refused.
// Errors carry memberErrorText.
class MemberArea : public MemberFiles
{
public:
    // Uses its own libcurl client when `http` is null.
    explicit MemberArea(const MemberAccount &account, HttpClient *http = nullptr);
    ~MemberArea() override;

    QString download(const QString &fileName) override;
    // The host (and port, when one is given) without the scheme.
    QString host() const override;

private:
    MemberAccount m_account;
    QString m_why; // before m_base: its initialiser writes here
    QUrl m_base;
    std::unique_ptr<HttpClient> m_own;
    HttpClient *m_http;
};
