/*
 * Performs HTTP GET requests through one libcurl handle, kept for the client's lifetime so that
 * cookies from one answer go with later requests. Because the handle also keeps its options, each
 * request sets both sides of every choice, such as login or no login, and removes pointers to its
 * own local data afterwards. During the transfer one callback gathers the body under the size
 * limit and another watches the cancel flag. A status below 400 is returned to the caller, while
 * 400 and above, like a failed transfer, ends in an HttpError.
 */
#include "HttpClient.h"

#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace {
// Shared by get() and collect() for one transfer; tooLarge lets get() tell a stop for size from
// other write errors.
struct Sink
{
    QByteArray *body;
    qint64 maxBytes;
    bool tooLarge = false;
};

// The limit is tested before the chunk is appended, so the body never grows past it: with a limit
// of 1000 and 900 bytes held, a chunk of 200 is refused whole and the body stays at 900.
size_t collect(char *data, size_t size, size_t n, void *target)
{
    auto *sink = static_cast<Sink *>(target);
    const size_t bytes = size * n;
    if (sink->maxBytes > 0 && sink->body->size() + qint64(bytes) > sink->maxBytes) {
        // Returning less than was offered makes libcurl stop the transfer here.
        sink->tooLarge = true;
        return 0;
    }
    sink->body->append(data, qsizetype(bytes));
    return bytes;
}

// Asked often during a transfer, also while nothing arrives: a non-zero
// answer makes libcurl stop the transfer with CURLE_ABORTED_BY_CALLBACK.
int stopped(void *flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // The flag is atomic, so another thread may set it while the transfer runs. A null flag means
    // the request cannot be cancelled.
    const auto *cancel = static_cast<const std::atomic<bool> *>(flag);
    return cancel && cancel->load() ? 1 : 0;
}

// Failures to verify the certificate are kept apart from a failed TLS handshake, and a code
// without a kind of its own counts as Transfer. get() deals with cancelling before it asks here,
// to give it a text of its own.
HttpError::Kind kindOf(CURLcode rc)
{
    switch (rc) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpError::BadAddress;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return HttpError::HostNotFound;
    case CURLE_COULDNT_CONNECT:
        return HttpError::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return HttpError::Certificate;
    case CURLE_SSL_CONNECT_ERROR:
        return HttpError::SecureChannel;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::TooLarge;
    case CURLE_ABORTED_BY_CALLBACK:
        return HttpError::Cancelled;
    default:
        return HttpError::Transfer;
    }
}

// Gives a fixed reason for the common codes, not the server's own wording. For other codes it is
// empty, and the error text then ends after the number.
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

CurlHttpClient::CurlHttpClient(const QString &caFile)
    : m_caFile(caFile.toLocal8Bit())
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
    // With following on, an eleventh redirect fails the transfer. With it off, the 3xx answer
    // itself is returned and the caller finds the target in res.location.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
    // Credentials never follow a redirect to another host.
    curl_easy_setopt(c, CURLOPT_UNRESTRICTED_AUTH, 0L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    // Verification is never switched off; a private authority is trusted by naming its file.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!m_caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, m_caFile.constData());
    Sink sink{&res.body, request.maxBytes};
    // An announced length over the limit is refused before any of the body is read.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes > 0 ? request.maxBytes : 0));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
    // Null asks for no compression and decodes none, so the body and the byte limit both deal with
    // the bytes as the server sent them.
    curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, nullptr);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, stopped);
    // The cast is only there because libcurl takes a plain void pointer; stopped() reads the flag
    // and never writes it.
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool> *>(request.cancel.get()));
    // libcurl calls the progress function only while NOPROGRESS is 0, so without this a cancel
    // flag would never be looked at.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, request.cancel ? 0L : 1L);

    // libcurl keeps a pointer to this list and does not copy it, so the list must live until the
    // transfer is done and is freed after that.
    curl_slist *headers = nullptr;
    headers = curl_slist_append(headers, ("Accept: " + request.accept).constData());
    if (!request.contentType.isEmpty())
        headers = curl_slist_append(headers, ("Content-Type: " + request.contentType).constData());
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);

    QByteArray user, password;
    // The account is offered only when the URL's host is the account's host, apart from upper and
    // lower case. A subdomain of that host does not match and gets no login.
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
        // Cleared explicitly, since the handle would otherwise still hold the authentication
        // choice of an earlier request.
        curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_NONE));
        curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
        curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    }

    const CURLcode rc = curl_easy_perform(c);
    curl_slist_free_all(headers);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    password.fill('\0');

    if (sink.tooLarge) {
        res.body.clear();
        throw HttpError(QStringLiteral("Answer larger than %1 bytes").arg(request.maxBytes), HttpError::TooLarge);
    }
    if (rc != CURLE_OK) {
        res.body.clear();
        if (rc == CURLE_ABORTED_BY_CALLBACK)
            throw HttpError(QStringLiteral("Transfer cancelled"), HttpError::Cancelled);
        // The error buffer holds the more detailed text; when libcurl left it empty, the general
        // text for the code is used.
        throw HttpError(QString::fromUtf8(err[0] ? err : curl_easy_strerror(rc)), kindOf(rc));
    }
    long code = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    res.status = int(code);
    // libcurl gives the redirect target as an absolute URL, even when the server sent a relative
    // one. The string belongs to the handle, so it is copied. A 3xx answer without a target leaves
    // location empty.
    if (code >= 300 && code < 400) {
        char *location = nullptr;
        if (curl_easy_getinfo(c, CURLINFO_REDIRECT_URL, &location) == CURLE_OK && location)
            res.location = QString::fromUtf8(location);
    }
    // libcurl counts a 404 as a completed transfer, so error statuses are caught here. The
    // exception carries the number and a text such as "HTTP/1.1 404 Not Found"; the body of the
    // answer is dropped.
    if (code >= 400) {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(code);
        const QByteArray reason = statusText(code);
        if (!reason.isEmpty())
            text += ' ' + reason;
        throw HttpError(QString::fromLatin1(text), HttpError::Status, int(code));
    }
    return res;
}
