/*
 * Keeps the FTP host setting in a per-user ini file, checks it, and fetches member files from that
 * host. Saving only trims the text; download runs the check through ftpHostOf, so an unusable
 * setting surfaces there as a BadAddress error. The checked host and the account then go to the
 * FtpClient as one request, and a failed transfer is reworded by ftpErrorText.
 */
#include "OddsFtp.h"

#include "FtpClient.h"
#include "SettingsSave.h"

#include <QSettings>
#include <QUrl>

namespace {
// QSettings cannot be copied: this works because the returned temporary is built in the caller's
// place. A named local would not compile.
QSettings installningar()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pelmoran"), QStringLiteral("pelmoran"));
}
const QString NyckelFtp = QStringLiteral("medlem/ftpvard");
} // namespace

QString loadFtpHost()
{
    return installningar().value(NyckelFtp).toString().trimmed();
}

QString saveFtpHost(const QString &host)
{
    return saveSettings(installningar().fileName(), {{NyckelFtp, host.trimmed()}});
}

QString ftpHostOf(const QString &setting, QString *why)
{
    const QString v = setting.trimmed();
    const auto fel = [&] {
        if (why)
            *why = v.isEmpty() ? QStringLiteral("FTP-värden saknas. Ange den under FTP-värd.")
                               : QStringLiteral("\"%1\" är ingen giltig FTP-värd (värd eller värd:port). Ange den under FTP-värd.")
                                     .arg(v);
        return QString();
    };
    // Only the characters of a host name, an address and a port get as far as the parser.
    for (const QChar c : v)
        if (!(c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u':' || c == u'[' || c == u']'))
            return fel();
    // The scheme goes in front before parsing, or "vard:2121" would be read as a scheme and a
    // path.
    const QUrl url(QStringLiteral("ftp://") + v, QUrl::StrictMode);
    if (v.isEmpty() || !url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || !url.path().isEmpty()
        || url.hasQuery() || url.hasFragment())
        return fel();
    const QString host = url.host(QUrl::FullyEncoded);
    // QUrl gives an IPv6 host without its brackets; they go back on so that its colons stay apart
    // from the port's: "[::1]:2121" gives "::1", then "[::1]:2121".
    const QString namn = host.contains(u':') ? u'[' + host + u']' : host;
    return url.port() < 0 ? namn : QStringLiteral("%1:%2").arg(namn).arg(url.port());
}

FtpArea::FtpArea(const QString &host, const MemberAccount &account, FtpClient *ftp)
    : m_host(host.trimmed())
    , m_account(account)
    , m_ftp(ftp)
{
    // A client passed in stays the caller's and must outlive this object.
    if (!m_ftp) {
        m_own = std::make_unique<CurlFtpClient>();
        m_ftp = m_own.get();
    }
}

// Defined here because the header only declares FtpClient, and unique_ptr needs the complete type
// to delete it.
FtpArea::~FtpArea() = default;

QByteArray FtpArea::download(const QString &fileName)
{
    // Only a plain host and port: nothing in the setting may steer the transfer elsewhere.
    QString varfor;
    const QString vard = ftpHostOf(m_host, &varfor);
    if (vard.isEmpty())
        throw HttpError(varfor, HttpError::BadAddress);
    FtpRequest r;
    // Percent-encoding keeps the whole name in the path: "a#b.txt" becomes "a%23b.txt" instead of
    // starting a fragment.
    r.url = QStringLiteral("ftp://") + vard + QStringLiteral("/medlem/")
        + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
    r.user = m_account.anvandare;
    r.password = m_account.losenord;
    r.maxBytes = MaxMemberFileBytes;
    try {
        return m_ftp->retrieve(r);
    } catch (const HttpError &e) {
        // Kind and status are kept because laddaodds tells a missing file by status 550.
        throw HttpError(ftpErrorText(e, m_host, fileName), e.kind(), e.status());
    }
}

QString ftpErrorText(const HttpError &e, const QString &host, const QString &fileName)
{
    QString vad;
    if (e.kind() == HttpError::Status && e.status() == 530)
        vad = QStringLiteral("Medlemskontot godtogs inte av FTP-värden %1. Kontrollera användare och lösenord under "
                             "Medlemskonto.").arg(host);
    else if (e.kind() == HttpError::Status && e.status() == 550)
        vad = QStringLiteral("Filen %1 finns inte på FTP-värden %2.").arg(fileName, host);
    else if (e.kind() == HttpError::BadAddress)
        return e.text();
    else if (e.kind() == HttpError::HostNotFound)
        vad = QStringLiteral("FTP-värden %1 hittades inte. Kontrollera FTP-värd och datorns förbindelse med Internet.").arg(host);
    else if (e.kind() == HttpError::NoConnection)
        vad = QStringLiteral("Ingen kontakt med FTP-värden %1.").arg(host);
    else if (e.kind() == HttpError::Timeout)
        vad = QStringLiteral("FTP-värden %1 svarade inte i tid. Försök igen senare.").arg(host);
    else
        vad = QStringLiteral("%1 kunde inte hämtas från FTP-värden %2.").arg(fileName, host);
    // The client's own text follows after a blank line, when there is one.
    return e.text().isEmpty() ? vad : vad + QStringLiteral("\n\n") + e.text();
}
