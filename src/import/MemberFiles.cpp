#include "MemberFiles.h"

#include "CredentialStore.h"
#include "HttpClient.h"

#include <QSettings>
#include <QStringDecoder>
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
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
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
