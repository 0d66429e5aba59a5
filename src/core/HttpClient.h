#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>

// An account offered to one host only, and only when that host asks for it.
struct HttpAccount
{
    QString host;
    QString user;
    QString password;
};

struct HttpRequest
{
    QString url;
    QByteArray userAgent = "Mozilla/3.0 (compatible; Indy Library)";
    QByteArray accept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
    QByteArray contentType; // empty: no Content-Type header
    bool followRedirects = false;
    std::optional<HttpAccount> account;
    int timeoutSeconds = 60;
    // The largest answer taken, in bytes; 0: no limit. A larger answer stops the
    // transfer (HttpError::TooLarge) before more than this is held in memory.
    qint64 maxBytes = 0;
    // Set from another thread to stop the transfer under way (HttpError::Cancelled);
    // none: the transfer runs to its end or its time-out.
    std::shared_ptr<const std::atomic<bool>> cancel;
};

struct HttpResponse
{
    int status = 0;
    QByteArray body;
    // Where a redirect (a status of 300 to 399 not followed) points; empty otherwise.
    QString location;
};

// Raised for a transfer that failed: no connection, a time-out, or an HTTP error status.
// The text is the transfer library's own (or "HTTP/1.1 <code> <reason>"); the kind
// lets a caller say in words what is wrong without reading that text.
class HttpError : public std::runtime_error
{
public:
    enum Kind {
        Transfer,     // any other failure of the transfer
        BadAddress,   // the address cannot be used (no host, a scheme other than http/https)
        HostNotFound, // the host name does not resolve
        NoConnection, // nothing answers on the host's port
        Timeout,
        Certificate,  // the server's certificate is not trusted or does not name the host
        SecureChannel, // no TLS session could be set up
        TooLarge,     // the answer exceeds HttpRequest::maxBytes
        Status,       // the server answered with a status of 400 or above
        Cancelled,    // the caller stopped the transfer (HttpRequest::cancel)
    };

    explicit HttpError(const QString &text, Kind kind = Transfer, int status = 0)
        : std::runtime_error(text.toStdString()), m_text(text), m_kind(kind), m_status(status)
    {
    }
    const QString &text() const { return m_text; }
    Kind kind() const { return m_kind; }
    // The HTTP status for Status, else 0.
    int status() const { return m_status; }

private:
    QString m_text;
    Kind m_kind;
    int m_status;
};

class HttpClient
{
public:
    virtual ~HttpClient() = default;
    // The whole answer; throws HttpError on a transfer error or a status of 400 and above.
    virtual HttpResponse get(const HttpRequest &request) = 0;
};

// HTTP over libcurl, with a cookie store that lives as long as the client.
// Certificates are always verified, peer and host name alike.
class CurlHttpClient : public HttpClient
{
public:
    // `caFile`: a PEM file of the certificate authorities to trust in place of the
    // system's store (a company's own authority); empty: the system's store.
    explicit CurlHttpClient(const QString &caFile = QString());
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient &) = delete;
    CurlHttpClient &operator=(const CurlHttpClient &) = delete;

    HttpResponse get(const HttpRequest &request) override;

private:
    void *m_curl;
    QByteArray m_caFile;
};
