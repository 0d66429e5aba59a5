#pragma once

#include "HttpClient.h"

#include <QByteArray>
#include <QString>

// One message handed to the mail server the user set, for one recipient.
// The channel is always encrypted with a checked certificate: STARTTLS on
// the submission port, or TLS from the start on port 465.
struct SmtpRequest
{
    QString host; // the user's mail host, "host" or "host:port"
    QString user;
    QString password;
    QString from;
    QString to;
    QByteArray message; // the whole message, headers and body, lines ended by CR LF
    // A certificate file to trust besides the system's (a company's own authority); empty: the system's only.
    QString caFile;
    int timeoutSeconds = 60;
};

// Failures come as HttpError: NoConnection, HostNotFound, Timeout,
// Certificate, SecureChannel, BadAddress for a host that cannot be used or a
// sender or recipient that is not printable ASCII without spaces and brackets
// (nothing is sent then), and
// Status with the server's reply code (535 for an account it does not take,
// 550 for a recipient it refuses).
class SmtpClient
{
public:
    virtual ~SmtpClient() = default;
    virtual void send(const SmtpRequest &request) = 0;
};

class CurlSmtpClient : public SmtpClient
{
public:
    CurlSmtpClient();
    ~CurlSmtpClient() override;
    CurlSmtpClient(const CurlSmtpClient &) = delete;
    CurlSmtpClient &operator=(const CurlSmtpClient &) = delete;

    void send(const SmtpRequest &request) override;

    // The address libcurl is given for a mail host: "smtps://h:465" for port
    // 465, else "smtp://h:port" with 587 as the port when none is given.
    // Empty when the host is empty or holds anything but a name and a port.
    static QString url(const QString &host);

private:
    void *m_curl;
};
