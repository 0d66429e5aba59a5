/*
 * Fetches one file over FTP into memory through a libcurl handle that lives as long as the client.
 * The options of a request are set on the handle, the body grows chunk by chunk under the size
 * limit, and the outcome is either the whole body or an HttpError; a partial body is never
 * returned. Since the handle outlives each call, the login and the pointer to the local error
 * buffer are taken off it before the outcome is judged.
 */
#include "FtpClient.h"

#include <curl/curl.h>
#include <mutex>

namespace {
struct Sink
{
    QByteArray *body;
    qint64 maxBytes;
    bool tooLarge = false;
};

// A chunk is taken whole or not at all. With a limit of 100 and 90 bytes held, 10 more are
// accepted and 11 are refused; returning 0 then makes libcurl stop the transfer. A limit of 0 or
// less means no limit.
size_t collect(char *data, size_t size, size_t n, void *target)
{
    auto *sink = static_cast<Sink *>(target);
    const size_t bytes = size * n;
    if (sink->maxBytes > 0 && sink->body->size() + qint64(bytes) > sink->maxBytes) {
        sink->tooLarge = true;
        return 0;
    }
    sink->body->append(data, qsizetype(bytes));
    return bytes;
}
} // namespace

CurlFtpClient::CurlFtpClient()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
}

CurlFtpClient::~CurlFtpClient()
{
    curl_easy_cleanup(static_cast<CURL *>(m_curl));
}

QByteArray CurlFtpClient::retrieve(const FtpRequest &request)
{
    CURL *c = static_cast<CURL *>(m_curl);
    QByteArray body;
    char err[CURL_ERROR_SIZE] = {};
    const QByteArray url = request.url.toUtf8();
    const QByteArray user = request.user.toUtf8();
    QByteArray password = request.password.toUtf8();

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    // Without a user both options are null, and libcurl logs in as anonymous unless the URL itself
    // names a user.
    curl_easy_setopt(c, CURLOPT_USERNAME, user.isEmpty() ? nullptr : user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, user.isEmpty() ? nullptr : password.constData());
    Sink sink{&body, request.maxBytes};
    // This refuses a file whose announced size is over the limit; collect() holds the limit when
    // the server announces no size.
    curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxBytes > 0 ? request.maxBytes : 0));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);

    const CURLcode rc = curl_easy_perform(c);
    // The length the server announced for the file, and what came.
    curl_off_t vantat = -1, fick = 0;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &vantat);
    curl_easy_getinfo(c, CURLINFO_SIZE_DOWNLOAD_T, &fick);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    password.fill('\0');

    // Tested before rc, because a stop made by collect() comes back as a plain write error, which
    // the switch below would report as Transfer.
    if (sink.tooLarge)
        throw HttpError(QStringLiteral("File larger than %1 bytes").arg(request.maxBytes), HttpError::TooLarge);
    if (rc == CURLE_OK)
        return body;
    const QString text = QString::fromUtf8(err[0] ? err : curl_easy_strerror(rc));
    switch (rc) {
    case CURLE_LOGIN_DENIED:
        // The kinds that carry a status get the usual FTP reply codes, fixed here and not read
        // from the server: 530 for a refused login, 550 for a file that is missing or may not be
        // read.
        throw HttpError(text, HttpError::Status, 530);
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
        throw HttpError(text, HttpError::Status, 550);
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        throw HttpError(text, HttpError::BadAddress);
    case CURLE_COULDNT_RESOLVE_HOST:
        throw HttpError(text, HttpError::HostNotFound);
    case CURLE_COULDNT_CONNECT:
        throw HttpError(text, HttpError::NoConnection);
    case CURLE_OPERATION_TIMEDOUT:
        throw HttpError(text, HttpError::Timeout);
    case CURLE_FILESIZE_EXCEEDED:
        throw HttpError(text, HttpError::TooLarge);
    case CURLE_PARTIAL_FILE:
        // The server closed the transfer before the length it announced.
        throw HttpError(vantat >= 0 ? QStringLiteral("Överföringen bröts: %1 av filens %2 byte kom fram.").arg(fick).arg(vantat)
                                    : QStringLiteral("Överföringen bröts innan hela filen kom fram."),
                        HttpError::Transfer);
    default:
        throw HttpError(text, HttpError::Transfer);
    }
}
