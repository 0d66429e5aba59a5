#include "MemberFiles.h"

#include "CredentialStore.h"
#include "HttpClient.h"

#include <QSettings>
#include <QUrl>

namespace {
QSettings installningar()
{
    // ~/.config/Pelmoran/pelmoran.ini (XDG_CONFIG_HOME is honoured).
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pelmoran"), QStringLiteral("pelmoran"));
}

// "http://host/" as typed becomes "host": the scheme is always plain HTTP.
QString rensaWebbvard(QString v)
{
    v = v.trimmed();
    if (v.startsWith(QLatin1String("http://"), Qt::CaseInsensitive))
        v.remove(0, 7);
    while (v.endsWith(u'/'))
        v.chop(1);
    return v;
}

const QString NyckelWebbvard = QStringLiteral("medlem/webbvard");
const QString NyckelAnvandare = QStringLiteral("medlem/anvandare");
} // namespace

QString memberPasswordKey(const QString &webbvard, const QString &anvandare)
{
    return QStringLiteral("medlem/%1@%2").arg(anvandare, webbvard);
}

MemberAccount loadMemberAccount()
{
    MemberAccount a;
    QSettings s = installningar();
    a.webbvard = rensaWebbvard(s.value(NyckelWebbvard).toString());
    a.anvandare = s.value(NyckelAnvandare).toString().trimmed();
    if (!a.webbvard.isEmpty() && !a.anvandare.isEmpty())
        a.losenord = CredentialStore::instance().read(memberPasswordKey(a.webbvard, a.anvandare)).value_or(QString());
    return a;
}

bool saveMemberAccount(const MemberAccount &account)
{
    const QString host = rensaWebbvard(account.webbvard);
    const QString user = account.anvandare.trimmed();
    if (!host.isEmpty() && !user.isEmpty()) {
        if (!CredentialStore::instance().write(memberPasswordKey(host, user), account.losenord))
            return false;
    }
    QSettings s = installningar();
    s.setValue(NyckelWebbvard, host);
    s.setValue(NyckelAnvandare, user);
    s.sync();
    return s.status() == QSettings::NoError;
}

QString decodeMemberText(const QByteArray &bytes)
{
    // Windows-1252 differs from Latin-1 only in 0x80..0x9F, where it has the
    // typographic quotes, dashes and the euro sign; the five codes it leaves
    // unused keep their C1 values, as Windows itself maps them.
    static const char16_t c1[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    };
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        *out++ = (u >= 0x80 && u < 0xA0) ? QChar(c1[u - 0x80]) : QChar(u);
    }
    return text;
}

MemberArea::MemberArea(const MemberAccount &account, HttpClient *http)
    : m_account(account)
    , m_http(http)
{
    if (!m_http) {
        m_own = std::make_unique<CurlHttpClient>();
        m_http = m_own.get();
    }
}

MemberArea::~MemberArea() = default;

QString MemberArea::download(const QString &fileName)
{
    HttpRequest r;
    // The name is built from the week list's text: encoded, it stays one file
    // name below "medlem/" whatever it holds.
    r.url = QStringLiteral("http://") + m_account.webbvard + QStringLiteral("/medlem/")
        + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
    r.followRedirects = false;
    if (!m_account.anvandare.isEmpty()) {
        // The account is bound to the configured host: curl offers it only to that host.
        const QString host = QUrl(QStringLiteral("http://") + m_account.webbvard).host();
        r.account = HttpAccount{host, m_account.anvandare, m_account.losenord};
    }
    return decodeMemberText(m_http->get(r).body);
}
