#include "OddsFtp.h"

#include "FtpClient.h"

#include <QSettings>
#include <QUrl>

namespace {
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

bool saveFtpHost(const QString &host)
{
    QSettings s = installningar();
    s.setValue(NyckelFtp, host.trimmed());
    s.sync();
    return s.status() == QSettings::NoError;
}

FtpArea::FtpArea(const QString &host, const MemberAccount &account, FtpClient *ftp)
    : m_host(host.trimmed())
    , m_account(account)
    , m_ftp(ftp)
{
    if (!m_ftp) {
        m_own = std::make_unique<CurlFtpClient>();
        m_ftp = m_own.get();
    }
}

FtpArea::~FtpArea() = default;

QByteArray FtpArea::download(const QString &fileName)
{
    // Only a plain host and port: nothing in the setting may steer the transfer elsewhere.
    const QUrl url(QStringLiteral("ftp://") + m_host, QUrl::StrictMode);
    if (m_host.isEmpty() || !url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.path().size() > 0
        || m_host.contains(u'/'))
        throw HttpError(QStringLiteral("FTP-värden saknas eller är ingen giltig värd (\"%1\"). Ange den under FTP-värd.")
                            .arg(m_host),
                        HttpError::BadAddress);
    FtpRequest r;
    r.url = QStringLiteral("ftp://") + m_host + QStringLiteral("/medlem/")
        + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
    r.user = m_account.anvandare;
    r.password = m_account.losenord;
    r.maxBytes = MaxMemberFileBytes;
    try {
        return m_ftp->retrieve(r);
    } catch (const HttpError &e) {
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
    return e.text().isEmpty() ? vad : vad + QStringLiteral("\n\n") + e.text();
}
