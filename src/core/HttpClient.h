#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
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
};

struct HttpResponse
{
    int status = 0;
    QByteArray body;
};

// Raised for a transfer that failed: no connection, a time-out, or an HTTP error status.
class HttpError : public std::runtime_error
{
public:
    explicit HttpError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

class HttpClient
{
public:
    virtual ~HttpClient() = default;
    // The whole answer; throws HttpError on a transfer error or a status of 400 and above.
    virtual HttpResponse get(const HttpRequest &request) = 0;
};

// HTTP over libcurl, with a cookie store that lives as long as the client.
class CurlHttpClient : public HttpClient
{
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient &) = delete;
    CurlHttpClient &operator=(const CurlHttpClient &) = delete;

    HttpResponse get(const HttpRequest &request) override;

private:
    void *m_curl;
};
