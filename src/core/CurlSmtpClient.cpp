/*
 * Sends one mail message to one recipient through a libcurl handle that is reused between
 * messages. The host and both envelope addresses are checked before the handle is touched, so a
 * bad one is reported without any connection being made. The port decides how encryption starts,
 * the message is then fed to libcurl piece by piece, and a failure becomes an HttpError that
 * carries the server's reply code where there is one.
 */
#include "SmtpClient.h"

#include <QRegularExpression>

#include <curl/curl.h>
#include <cstring>
#include <mutex>

namespace {
struct Source
{
    const QByteArray *data;
    qsizetype pos = 0;
};

// Hands out the message in pieces of at most the buffer's size, with pos remembering how far it
// has come. A message of 2500 bytes and a buffer of 1000 gives 1000, 1000, 500 and then 0, which
// tells libcurl that the message has ended.
size_t supply(char *buffer, size_t size, size_t n, void *source)
{
    auto *s = static_cast<Source *>(source);
    const size_t room = size * n;
    const size_t left = size_t(s->data->size() - s->pos);
    const size_t take = std::min(room, left);
    std::memcpy(buffer, s->data->constData() + s->pos, take);
    s->pos += qsizetype(take);
    return take;
}

// An envelope address goes into the server's command line as it stands: a
// line break would start a command of its own (a second RCPT TO), a bracket
// or space would end the address early. Only printable ASCII without those
// is handed on; a caller sends a domain with other letters in its ASCII form.
bool kuvertAdress(const QString &a)
{
    // An empty address is refused too, so a message cannot go out with an empty sender.
    if (a.isEmpty() || !a.contains(u'@'))
        return false;
    for (QChar c : a)
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F || c == u'<' || c == u'>' || c == u'"' || c == u'\\')
            return false;
    return true;
}
} // namespace

CurlSmtpClient::CurlSmtpClient()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    m_curl = curl_easy_init();
}

CurlSmtpClient::~CurlSmtpClient() { curl_easy_cleanup(static_cast<CURL *>(m_curl)); }

// Turns the user's host text into the URL for libcurl, or an empty string when the text cannot be
// used, which send() reports as BadAddress. An IPv6 address must stand in square brackets, so that
// its colons are not taken for the port's.
QString CurlSmtpClient::url(const QString &host)
{
    // A name or an address and perhaps a port: nothing that could turn into
    // another scheme, a path or a second host.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(?::([0-9]{1,5}))?$"));
    const QRegularExpressionMatch m = form.match(host.trimmed());
    if (!m.hasMatch())
        return {};
    // Without a port, 587 is used. The pattern lets through up to five digits, so 0 and 70000
    // match it and are refused by the range test below.
    const int port = m.captured(2).isEmpty() ? 587 : m.captured(2).toInt();
    if (port <= 0 || port > 65535)
        return {};
    // On port 465 the connection is encrypted from its first byte (smtps). On other ports it
    // starts in clear and must be upgraded with STARTTLS, which send() demands.
    return QStringLiteral("%1://%2:%3").arg(port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp"), m.captured(1)).arg(port);
}

void CurlSmtpClient::send(const SmtpRequest &request)
{
    const QString adress = url(request.host);
    if (adress.isEmpty())
        throw HttpError(QStringLiteral("Mail host cannot be used: ") + request.host, HttpError::BadAddress);
    // Line breaks in a refused address become spaces in the error text, which keeps the message on
    // one line.
    for (const QString &a : {request.from, request.to})
        if (!kuvertAdress(a))
            throw HttpError(QStringLiteral("Mail address cannot be used: ") + QString(a).replace(u'\r', u' ').replace(u'\n', u' '),
                            HttpError::BadAddress);
    CURL *c = static_cast<CURL *>(m_curl);
    char err[CURL_ERROR_SIZE] = {};
    const QByteArray u = adress.toUtf8();
    const QByteArray user = request.user.toUtf8();
    QByteArray password = request.password.toUtf8();
    // The brackets of the SMTP envelope are added here; kuvertAdress() has made sure that the
    // address holds none of its own.
    const QByteArray from = QByteArray("<") + request.from.toUtf8() + '>';
    const QByteArray to = QByteArray("<") + request.to.toUtf8() + '>';
    const QByteArray ca = request.caFile.toLocal8Bit();
    // libcurl does not copy the list, so it is freed only after the transfer. It is made after the
    // checks that throw, which would otherwise leave it unfreed.
    curl_slist *rcpt = curl_slist_append(nullptr, to.constData());

    // Drops every option of the previous message but keeps open connections. That is why the CA
    // file and the login below need to be set only when there are any: nothing from an earlier
    // message remains.
    curl_easy_reset(c);
    curl_easy_setopt(c, CURLOPT_URL, u.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // STARTTLS is required, never optional: no password crosses in clear.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!ca.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, ca.constData());
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    // Points at the caller's message without copying it; both it and source must stay in place
    // until the transfer returns.
    Source source{&request.message};
    curl_easy_setopt(c, CURLOPT_READFUNCTION, supply);
    curl_easy_setopt(c, CURLOPT_READDATA, &source);
    // Makes the transfer an upload, which for SMTP means sending a mail with the data from
    // supply().
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);

    const CURLcode rc = curl_easy_perform(c);
    // The last reply code from the server; it stays 0 when no reply came.
    long svar = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &svar);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_USERNAME, nullptr);
    curl_easy_setopt(c, CURLOPT_PASSWORD, nullptr);
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_slist_free_all(rcpt);
    password.fill('\0');
    if (rc == CURLE_OK)
        return;
    const QString text = QString::fromUtf8(err[0] ? err : curl_easy_strerror(rc));
    switch (rc) {
    case CURLE_LOGIN_DENIED:
        // Falls back to 535, the SMTP code for failed authentication, when the server's reply gave
        // no number.
        throw HttpError(text, HttpError::Status, svar ? int(svar) : 535);
    case CURLE_COULDNT_RESOLVE_HOST:
        throw HttpError(text, HttpError::HostNotFound);
    case CURLE_COULDNT_CONNECT:
        throw HttpError(text, HttpError::NoConnection);
    case CURLE_OPERATION_TIMEDOUT:
        throw HttpError(text, HttpError::Timeout);
    case CURLE_PEER_FAILED_VERIFICATION:
        throw HttpError(text, HttpError::Certificate);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED:
        throw HttpError(text, HttpError::SecureChannel);
    default:
        // A reply of 400 or more means the server itself refused, so 550 for an unknown recipient
        // becomes Status with 550. If the connection broke after a positive reply such as 250, the
        // error is Transfer with code 0.
        throw HttpError(text, svar >= 400 ? HttpError::Status : HttpError::Transfer, svar >= 400 ? int(svar) : 0);
    }
}
