#pragma once

#include "HttpClient.h"

#include <QByteArray>
#include <QString>

// One file fetched over FTP with an account.
struct FtpRequest
{
    QString url; // "ftp://host[:port]/folder/file"
    QString user;
    QString password;
    int timeoutSeconds = 60;
    // The largest file taken, in bytes; 0: no limit.
    qint64 maxBytes = 0;
};

// Failures come as HttpError with the same kinds as HTTP; the server's
// refusals as HttpError::Status with the FTP reply code: 530 for an account
// it does not take, 550 for a file it does not have.
class FtpClient
{
public:
    virtual ~FtpClient() = default;
    virtual QByteArray retrieve(const FtpRequest &request) = 0;
};

// FTP over libcurl (passive mode).
class CurlFtpClient : public FtpClient
{
public:
    CurlFtpClient();
    ~CurlFtpClient() override;
    CurlFtpClient(const CurlFtpClient &) = delete;
    CurlFtpClient &operator=(const CurlFtpClient &) = delete;

    QByteArray retrieve(const FtpRequest &request) override;

private:
    void *m_curl;
};
