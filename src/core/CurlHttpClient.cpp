#include "HttpClient.h"

#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace {
size_t collect(char *data, size_t size, size_t n, void *target)
{
    static_cast<QByteArray *>(target)->append(data, qsizetype(size * n));
    return size * n;
}

QByteArray statusText(long code)
{
    switch (code) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return {};
    }
}
} // namespace

CurlHttpClient::CurlHttpClient()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
    // An empty cookie file switches the in-memory cookie store on for this handle.
    curl_easy_setopt(static_cast<CURL *>(m_curl), CURLOPT_COOKIEFILE, "");
}

CurlHttpClient::~CurlHttpClient()
{
    curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

HttpResponse CurlHttpClient::get(const HttpRequest &request)
{
    CURL *c = static_cast<CURL *>(m_curl);
    HttpResponse res;
    char err[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.constData());
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Credentials never follow a redirect to another host.
    curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &res.body);
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, nullptr);

    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, ("Accept: " + request.accept).constData());
    if (!request.contentType.isEmpty())
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    QByteArray user, password;
    const bool offerAccount = request.account
        && QUrl(request.url).host().compare(request.account->host, Qt::CaseInsensitive) == 0;
    if (offerAccount) {
        user = request.account->user.toUtf8();
        password = request.account->password.toUtf8();
        // Probe first: Basic is sent only after the server has asked for it.
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_ONLY));
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    } else {
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_NONE));
        curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    }

    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    password.fill('\0');

    if (rc != CURLE_OK)
        throw HttpError(QString::fromUtf8(err[0] ? err : curl_easy_strerror(rc)));
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    res.status = int(code);
    if (code >= 400) {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(code);
        const QByteArray reason = statusText(code);
        if (!reason.isEmpty())
            text += ' ' + reason;
        throw HttpError(QString::fromLatin1(text));
    }
    return res;
}
