#include "Spelsida.h"
#include "Windows1252.h"

#include "HttpClient.h"
#include "SafeSave.h"

#include <QDir>
#include <QUrlQuery>

#include <stdexcept>

QUrl spelsidaAdress(const QUrl &sida, const QString &datum, const QString &bana, const QString &bannamn,
                    const QString &typ)
{
    const QString scheme = sida.scheme().toLower();
    if (!sida.isValid() || sida.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return {};
    QUrlQuery q;
    // Every value is encoded: a track name with "&" or "=" stays one value.
    auto satt = [&q](const char *nyckel, const QString &varde) {
        q.addQueryItem(QString::fromLatin1(nyckel), QString::fromUtf8(QUrl::toPercentEncoding(varde)));
    };
    satt("datum", datum);
    satt("bana", bana);
    satt("bannamn", bannamn);
    satt("typ", typ);
    q.addQueryItem(QStringLiteral("kr"), QStringLiteral("500"));
    q.addQueryItem(QStringLiteral("rnk"), QStringLiteral("Odds"));
    const QString t = typ.toUpper();
    const int legs = t == u"V86" ? 8 : (t == u"V75" || t == u"GS75") ? 7 : (t == u"V65" || t == u"V64") ? 6 : t == u"V5" ? 5 : 4;
    for (int l = 1; l <= legs; ++l) {
        q.addQueryItem(QStringLiteral("mx%1").arg(l), QStringLiteral("15"));
        q.addQueryItem(QStringLiteral("sx%1").arg(l), QStringLiteral("0"));
    }
    QUrl u = sida;
    u.setQuery(q.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return u;
}

namespace {
// Removes the text up to and including the next ">".
void hoppaTagg(QString &s, int antal = 1)
{
    for (int i = 0; i < antal; ++i) {
        const qsizetype p = s.indexOf(QLatin1Char('>'));
        s = p < 0 ? QString() : s.mid(p + 1);
    }
}
} // namespace

std::vector<SpelsidaHast> lasSpelsida(const QString &sida, int antlopp)
{
    std::vector<SpelsidaHast> ut;
    QString s = sida;
    s.remove(QLatin1Char('\r'));
    s.remove(QLatin1Char('\n'));
    const qsizetype ny = s.indexOf(QLatin1String("Ny ranking"));
    if (ny < 0)
        return ut;
    const qsizetype tr = s.indexOf(QLatin1String("</tr>"), ny);
    if (tr < 0)
        return ut;
    s = s.mid(tr + 5);
    hoppaTagg(s, 2);
    for (int rad = 1; rad <= 15 && !s.isEmpty(); ++rad) {
        for (int leg = 1; leg <= antlopp; ++leg) {
            const qsizetype lt = s.indexOf(QLatin1Char('<'));
            const QString cell = (lt < 0 ? s : s.left(lt)).trimmed();
            if (leg == 1 && cell.isEmpty())
                return ut;
            if (cell != u"&nbsp;") {
                const qsizetype blank = cell.indexOf(QLatin1Char(' '));
                bool ok = false;
                const int spar = blank > 0 ? cell.left(blank).toInt(&ok) : 0;
                QString namn = blank > 0 ? cell.mid(blank + 1) : QString();
                const qsizetype nb = namn.indexOf(QLatin1String("&nbsp;"));
                if (nb >= 0)
                    namn.remove(nb, 6);
                namn.replace(QLatin1String("&amp;"), QLatin1String("&"));
                namn = namn.trimmed();
                // A cell without a post number among 1..15 or without a name adds nothing.
                if (ok && spar >= 1 && spar <= 15 && !namn.isEmpty())
                    ut.push_back({leg, spar, namn});
            }
            hoppaTagg(s, 2);
        }
        hoppaTagg(s, 2);
    }
    return ut;
}

HttpRequest spelsidaBegaran(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw std::runtime_error(("Sidans adress är inte en webbadress: " + url.toString()).toStdString());
    HttpRequest r;
    r.url = url.toString(QUrl::FullyEncoded);
    r.maxBytes = 5 * 1024 * 1024;
    return r;
}

QString spelsidaFel(const HttpError &e) { return QStringLiteral("Spelförslagssidan kunde inte hämtas.\n\n") + e.text(); }

QString spelsidaSvar(const HttpResponse &svar)
{
    if (svar.status >= 300 && svar.status < 400)
        throw std::runtime_error(
            ("Spelförslagssidan kunde inte hämtas: servern hänvisar till en annan adress (" + svar.location + ").")
                .toStdString());
    // The maker's pages are UTF-8; older ones Windows-1252.
    return Windows1252::decodeUtf8OrWindows1252(svar.body);
}

QString hamtaSpelsida(HttpClient &http, const QUrl &url)
{
    const HttpRequest r = spelsidaBegaran(url);
    HttpResponse svar;
    try {
        svar = http.get(r);
    } catch (const HttpError &e) {
        throw std::runtime_error(spelsidaFel(e).toStdString());
    }
    return spelsidaSvar(svar);
}

void sparaSpelsida(const QString &mapp, const QString &sida)
{
    if (!QDir().mkpath(mapp))
        throw std::runtime_error(("Kan inte skapa katalog" + mapp).toStdString());
    SafeSave::saveBytesOrThrow(QDir(mapp).filePath(QStringLiteral("plvsqlspel.html")), sida.toUtf8());
}
