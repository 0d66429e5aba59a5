#include "MemberFiles.h"
#include "Utf8Granskning.h"
#include "Windows1252.h"

#include "CredentialStore.h"
#include "SettingsSave.h"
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

// The address as written, without blanks around it or slashes after it.
QString rensaWebbvard(QString v)
{
    v = v.trimmed();
    while (v.endsWith(u'/'))
        v.chop(1);
    return v;
}

// Passwords the keyring did not take: held for this run of the program only.
MemoryCredentialStore &minnesLosenord()
{
    static MemoryCredentialStore store;
    return store;
}

const QString NyckelWebbvard = QStringLiteral("medlem/webbvard");
const QString NyckelAnvandare = QStringLiteral("medlem/anvandare");
// Named with the window it is in: the odds and results windows that fail on it have no such button.
const QString AngeKonto = QStringLiteral("Ange webbadress och konto under Medlemskonto (Import → Nya tävlingar).");
} // namespace

QUrl memberBaseUrl(const QString &webbvard, QString *why)
{
    const auto fel = [why](const QString &text) {
        if (why)
            *why = text;
        return QUrl();
    };
    QString v = rensaWebbvard(webbvard);
    if (v.isEmpty())
        return fel(QStringLiteral("Webbadressen till medlemsområdet saknas."));
    const qsizetype sep = v.indexOf(QLatin1String("://"));
    QString scheme = QStringLiteral("https");
    if (sep < 0) {
        v.prepend(QLatin1String("https://"));
    } else {
        scheme = v.left(sep).toLower();
        if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
            return fel(QStringLiteral("Webbadressen \"%1\" börjar varken med https:// eller http://.").arg(v));
    }
    QUrl url(v, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return fel(QStringLiteral("\"%1\" är ingen giltig webbadress.").arg(rensaWebbvard(webbvard)));
    if (!url.userInfo().isEmpty())
        // An account written into the address would go with every request, to whoever answers.
        return fel(QStringLiteral("Webbadressen får inte innehålla användare eller lösenord; de har egna fält."));
    if (url.hasQuery() || url.hasFragment())
        return fel(QStringLiteral("\"%1\" är ingen giltig webbadress.").arg(rensaWebbvard(webbvard)));
    url.setScheme(scheme);
    QString path = url.path();
    if (!path.endsWith(u'/'))
        path += u'/';
    url.setPath(path);
    return url;
}

QString memberSettingsPath()
{
    return installningar().fileName();
}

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
    if (!a.webbvard.isEmpty() && !a.anvandare.isEmpty()) {
        const QString key = memberPasswordKey(a.webbvard, a.anvandare);
        std::optional<QString> p = minnesLosenord().read(key);
        if (!p)
            p = CredentialStore::instance().read(key);
        a.losenord = p.value_or(QString());
    }
    return a;
}

MemberAccountSaved saveMemberAccount(const MemberAccount &account)
{
    MemberAccountSaved r;
    const QString host = rensaWebbvard(account.webbvard);
    const QString user = account.anvandare.trimmed();
    r.settingsError = saveSettings(installningar().fileName(), {{NyckelWebbvard, host}, {NyckelAnvandare, user}});
    r.settings = r.settingsError.isEmpty();
    if (host.isEmpty() || user.isEmpty()) {
        // No login to keep a password for.
        r.passwordStored = true;
        return r;
    }
    const QString key = memberPasswordKey(host, user);
    CredentialStore &store = CredentialStore::instance();
    if (account.losenord.isEmpty()) {
        // No password typed: none is kept, and there is nothing to warn about.
        minnesLosenord().remove(key);
        store.remove(key);
        r.passwordStored = true;
        return r;
    }
    if (store.write(key, account.losenord)) {
        minnesLosenord().remove(key);
        r.passwordStored = true;
        return r;
    }
    minnesLosenord().write(key, account.losenord);
    r.passwordMessage = store.writeFailureText()
        + QStringLiteral(" Det hålls i minnet tills programmet avslutas och skrivs aldrig till en fil; "
                         "ange det igen nästa gång, eller starta en nyckelring.");
    if (!store.lastErrorText().isEmpty())
        r.passwordMessage += QStringLiteral("\n\n") + store.lastErrorText();
    return r;
}

bool memberAddressIsFolder(const QUrl &base)
{
    return base.isValid() && base.path().endsWith(QStringLiteral("/medlem/"), Qt::CaseInsensitive);
}

QString memberErrorText(const HttpError &e, const QString &host, const QString &fileName, bool hasAccount,
                        const QString &url)
{
    QString vad;
    switch (e.kind()) {
    case HttpError::BadAddress:
        vad = QStringLiteral("Webbadressen till medlemsområdet går inte att använda. ") + AngeKonto;
        break;
    case HttpError::HostNotFound:
        vad = QStringLiteral("Webbvärden %1 hittades inte. Kontrollera webbadressen under Medlemskonto "
                             "och datorns förbindelse med Internet.").arg(host);
        break;
    case HttpError::NoConnection:
        vad = QStringLiteral("Ingen kontakt med %1 över Internet. Kontrollera webbadressen under Medlemskonto "
                             "och datorns förbindelse med Internet.").arg(host);
        break;
    case HttpError::Timeout:
        vad = QStringLiteral("%1 svarade inte i tid. Försök igen senare.").arg(host);
        break;
    case HttpError::Certificate:
        vad = QStringLiteral("Certifikatet från %1 godtogs inte, så ingen säker förbindelse upprättades och "
                             "inget hämtades. Kontrollera webbadressen under Medlemskonto.").arg(host);
        break;
    case HttpError::SecureChannel:
        vad = QStringLiteral("Ingen säker förbindelse med %1 kunde upprättas. Kontrollera webbadressen under "
                             "Medlemskonto (https:// eller http://).").arg(host);
        break;
    case HttpError::TooLarge:
        vad = QStringLiteral("Svaret på %1 från %2 är större än %3 MB och kan inte vara en medlemsfil; det lästes inte.")
                  .arg(fileName, host)
                  .arg(MaxMemberFileBytes / (1024 * 1024));
        break;
    case HttpError::Status:
        if (e.status() == 401)
            vad = hasAccount ? QStringLiteral("Medlemskontot godtogs inte av %1. Kontrollera användare och lösenord "
                                              "under Medlemskonto.").arg(host)
                             : QStringLiteral("%1 begär ett medlemskonto. ").arg(host) + AngeKonto;
        else if (e.status() == 403)
            vad = QStringLiteral("Medlemskontot ger inte tillgång till %1 på %2. Kontrollera kontot under Medlemskonto.")
                      .arg(fileName, host);
        else if (e.status() >= 300 && e.status() < 400)
            vad = QStringLiteral("%1 skickade vidare begäran om %2 till en annan adress. Medlemsfiler hämtas bara från "
                                 "webbadressen under Medlemskonto och medlemskontot lämnas aldrig till någon annan server; "
                                 "kontrollera webbadressen.")
                      .arg(host, fileName);
        else if (e.status() == 404) {
            vad = QStringLiteral("Filen %1 finns inte på %2.").arg(fileName, host);
            // Which address was asked for, so that a wrong folder in the member address shows.
            if (!url.isEmpty())
                vad += QStringLiteral(" Adressen som frågades var %1.").arg(url);
            const QUrl base(url.isEmpty() ? QString() : url.left(url.lastIndexOf(QStringLiteral("/medlem/")) + 1));
            if (memberAddressIsFolder(base))
                vad += QStringLiteral(" Webbadressen under Medlemskonto slutar på /medlem: ange webbplatsens egen adress, "
                                      "utan /medlem, för medlemsfilerna hämtas från dess mapp medlem/.");
            else
                vad += QStringLiteral(" Kontrollera webbadressen under Medlemskonto: den ska vara webbplatsens egen "
                                      "adress, och medlemsfilerna hämtas från dess mapp medlem/.");
        } else
            vad = QStringLiteral("%1 kunde inte lämna ut %2. Försök igen senare.").arg(host, fileName);
        break;
    case HttpError::Transfer:
        vad = QStringLiteral("%1 kunde inte hämtas från %2.").arg(fileName, host);
        break;
    }
    return e.text().isEmpty() ? vad : vad + QStringLiteral("\n\n") + e.text();
}

QString decodeMemberText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString t = utf8(bytes);
    // Valid UTF-8 is UTF-8: an editor that saved the file so must not turn
    // "Örnfjäll" into "Ã–rnfjÃ¤ll" in the database.
    if (!utf8.hasError())
        return t;
    // UTF-8 with a stray byte is neither code page: read as UTF-8, the
    // stray byte stays U+FFFD, and the readers refuse the file for it.
    if (granskaUtf8(bytes).utf8)
        return t;
    return Windows1252::decode(bytes);
}

MemberArea::MemberArea(const MemberAccount &account, HttpClient *http)
    : m_account(account)
    , m_why()
    , m_base(memberBaseUrl(account.webbvard, &m_why))
    , m_http(http)
{
    if (!m_http) {
        m_own = std::make_unique<CurlHttpClient>();
        m_http = m_own.get();
    }
}

MemberArea::~MemberArea() = default;

QString MemberArea::host() const
{
    if (!m_base.isValid())
        return QString();
    return m_base.port() < 0 ? m_base.host() : QStringLiteral("%1:%2").arg(m_base.host()).arg(m_base.port());
}

QString MemberArea::download(const QString &fileName)
{
    if (!m_base.isValid())
        // Nothing is sent anywhere without a usable address.
        throw HttpError(m_why + u' ' + AngeKonto, HttpError::BadAddress);
    HttpRequest r;
    // The name is built from the week list's text: encoded, it stays one file
    // name below "medlem/" whatever it holds.
    r.url = m_base.toString(QUrl::FullyEncoded) + QStringLiteral("medlem/")
        + QString::fromLatin1(QUrl::toPercentEncoding(fileName));
    r.followRedirects = false;
    r.maxBytes = MaxMemberFileBytes;
    if (!m_account.anvandare.isEmpty())
        // The account is bound to the configured host: curl offers it only to that host.
        r.account = HttpAccount{m_base.host(), m_account.anvandare, m_account.losenord};
    HttpResponse svar;
    try {
        svar = m_http->get(r);
    } catch (const HttpError &e) {
        throw HttpError(memberErrorText(e, host(), fileName, !m_account.anvandare.isEmpty(), r.url), e.kind(), e.status());
    }
    // A redirect is never followed: the account belongs to the configured host
    // alone, and the answer to it is no member file.
    if (svar.status >= 300 && svar.status < 400) {
        const HttpError e(QStringLiteral("HTTP/1.1 %1, Location: %2").arg(svar.status).arg(svar.location), HttpError::Status,
                          svar.status);
        throw HttpError(memberErrorText(e, host(), fileName, !m_account.anvandare.isEmpty()), e.kind(), e.status());
    }
    return decodeMemberText(svar.body);
}
