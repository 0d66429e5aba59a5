#pragma once

#include "MemberFiles.h"

#include <QByteArray>
#include <QString>

#include <memory>

class FtpClient;

// The maker's FTP host, as the user wrote it ("host" or "host:port"): a
// per-user setting beside the member area's (section "medlem"). The account
// is the member account: its user name from the settings, its password from
// the protected credential store.
QString loadFtpHost();
// An empty text when saved, otherwise the reason.
QString saveFtpHost(const QString &host);

// The FTP host of the setting as "host" or "host:port", checked as the web
// address is: nothing but a host name (or address) and a port; no user, path,
// query or fragment, which would steer the transfer to another file. An empty
// text, with `why` set, when the setting cannot be used.
QString ftpHostOf(const QString &setting, QString *why = nullptr);

// Member files over FTP from the folder "medlem".
class FtpFiles
{
public:
    virtual ~FtpFiles() = default;
    // The file's bytes; throws HttpError with a text for the user.
    virtual QByteArray download(const QString &fileName) = 0;
    virtual QString host() const = 0;
};

class FtpArea : public FtpFiles
{
public:
    // Uses its own libcurl client when `ftp` is null.
    FtpArea(const QString &host, const MemberAccount &account, FtpClient *ftp = nullptr);
    ~FtpArea() override;

    QByteArray download(const QString &fileName) override;
    QString host() const override { return m_host; }

private:
    QString m_host;
    MemberAccount m_account;
    std::unique_ptr<FtpClient> m_own;
    FtpClient *m_ftp;
};

// What the user reads when the FTP transfer failed.
QString ftpErrorText(const HttpError &e, const QString &host, const QString &fileName);
