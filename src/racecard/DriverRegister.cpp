#include "DriverRegister.h"
#include "Windows1252.h"
#include "HttpClient.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSettings>
#include <QStandardPaths>
#include <QUrlQuery>

#include <stdexcept>

namespace DriverRegister {
namespace {
constexpr qint64 MaxLicenssida = 2 * 1024 * 1024;

QString likePrefix(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('%'), QLatin1String("\\%"));
    s.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return s + QLatin1Char('%');
}

// "= 12", "> 500", "<20": the comparison and its number.
bool jamforelse(const QString &falt, const QString &text, QString &where, QVariantList &values, QString &fel)
{
    QString t = text.trimmed();
    QString op = QStringLiteral("=");
    if (t.startsWith(QLatin1Char('>')) || t.startsWith(QLatin1Char('<'))) {
        op = t.left(1);
        t = t.mid(1).trimmed();
    } else if (t.contains(QLatin1Char('>')) || t.contains(QLatin1Char('<'))) {
        fel = QStringLiteral("Felaktigt värde: ") + text;
        return false;
    }
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok) {
        fel = QStringLiteral("Felaktigt värde: ") + text;
        return false;
    }
    where = falt + QLatin1Char(' ') + op + QStringLiteral(" ?");
    values = {n};
    return true;
}

QString sistaOrd(QString &rest)
{
    rest = rest.trimmed();
    const int b = rest.indexOf(QLatin1Char(' '));
    const QString ord = b < 0 ? rest : rest.left(b);
    rest = b < 0 ? QString() : rest.mid(b + 1).trimmed();
    return ord;
}

QString initial(const QString &s)
{
    return s.trimmed().left(1).toUpper();
}
} // namespace

RegisterDef kuskRegister()
{
    using Col = RegisterDef::Column;
    using Ord = RegisterDef::Order;
    RegisterDef s;
    s.table = QStringLiteral("kusk");
    s.key = QStringLiteral("nr");
    s.columns = {Col{QStringLiteral("nr"), QStringLiteral("Nr")},
                 Col{QStringLiteral("namn"), QStringLiteral("Namn")},
                 Col{QStringLiteral("atgkod"), QStringLiteral("Atgkod")},
                 Col{QStringLiteral("segrar"), QStringLiteral("Segrar")},
                 Col{QStringLiteral("starter"), QStringLiteral("Starter")},
                 Col{QStringLiteral("proc"), QStringLiteral("%")},
                 Col{QStringLiteral("v75segrar"), QStringLiteral("V75segrar")},
                 Col{QStringLiteral("v75starter"), QStringLiteral("V75starter")},
                 Col{QStringLiteral("v75proc"), QStringLiteral("V75 %")},
                 Col{QStringLiteral("licens"), QStringLiteral("Licens")},
                 Col{QStringLiteral("kortnamn"), QStringLiteral("Kortnamn")},
                 Col{QStringLiteral("hembana"), QStringLiteral("Hemmabana")}};
    s.orders = {Ord{QStringLiteral("Namn"), QStringLiteral("namn")}, Ord{QStringLiteral("Seger%"), QStringLiteral("proc DESC")},
                Ord{QStringLiteral("V75%"), QStringLiteral("v75proc DESC")},
                Ord{QStringLiteral("Segrar"), QStringLiteral("segrar DESC")}};
    s.newKey = RegisterDef::NewKey::Typed;
    return s;
}

bool restriktion(const Sok &s, QString &where, QVariantList &values, QString &fel)
{
    where.clear();
    values.clear();
    if (!s.hembana.isEmpty()) {
        where = QStringLiteral("hembana = ?");
        values = {s.hembana};
        return true;
    }
    if (!s.licens.trimmed().isEmpty())
        return jamforelse(QStringLiteral("licens"), s.licens, where, values, fel);
    if (!s.nr.trimmed().isEmpty())
        return jamforelse(QStringLiteral("nr"), s.nr, where, values, fel);
    if (!s.atgkod.isEmpty()) {
        where = QStringLiteral("atgkod LIKE ?");
        values = {likePrefix(s.atgkod)};
        return true;
    }
    if (!s.namn.isEmpty()) {
        where = QStringLiteral("namn LIKE ?");
        values = {likePrefix(s.namn)};
    }
    return true;
}

int registreraOmSaknas(Tdm &dm, const QString &namn, int antalFunna)
{
    if (antalFunna > 0 || namn.size() <= 6)
        return 0;
    Transaction t(dm.db());
    const int nr = dm.getfirstfreekusknr();
    dm.db().exec(QStringLiteral("INSERT INTO kusk (nr, namn) VALUES (?, ?)"), {nr, namn});
    t.commit();
    return nr;
}

QStringList hembanor(Tdm &dm)
{
    QStringList l;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT DISTINCT hembana FROM kusk ORDER BY hembana"));
    while (q.next())
        l << q.value(0).toString();
    if (l.isEmpty() || !l.first().isEmpty())
        l.prepend(QString());
    l.removeDuplicates();
    return l;
}

QString kuskstatistik2(Tdm &dm, int dgr, const std::function<void(const QString &)> &status)
{
    const Db &db = dm.db();
    const int tvlid = dm.gettvlidminus(dgr);
    const QString datum = dm.getdatumfromtvlid(tvlid);
    if (status)
        status(QStringLiteral(" Beräknar statistik from ") + datum);
    Transaction t(db);
    if (status)
        status(QStringLiteral(" Sparar i databasen"));
    db.exec(QStringLiteral("UPDATE kusk SET starter = 0, segrar = 0, proc = 0, v75starter = 0, v75segrar = 0, v75proc = 0"));
    db.exec(QStringLiteral(
                "UPDATE kusk k JOIN (SELECT kusk, COUNT(*) AS starter, SUM(plac = '1') AS segrar, "
                "  SUM(COALESCE(avdv75, 0) > 0) AS v75starter, SUM(COALESCE(avdv75, 0) > 0 AND plac = '1') AS v75segrar "
                "  FROM prog WHERE tvlid >= ? AND plac <> '' GROUP BY kusk) s ON s.kusk = k.nr "
                "SET k.starter = s.starter, k.segrar = s.segrar, k.proc = s.segrar * 100 DIV s.starter, "
                "  k.v75starter = s.v75starter, k.v75segrar = s.v75segrar, "
                "  k.v75proc = IF(s.v75starter > 0, s.v75segrar * 100 DIV s.v75starter, 0)"),
            {tvlid});
    t.commit();
    return datum;
}

int starterFran(Tdm &dm, int dgr, QString &datum)
{
    datum = dm.getdatumfromtvlid(dm.gettvlidminus(dgr));
    return dm.db()
        .scalar(QStringLiteral("SELECT COALESCE(MAX(p.id), 0) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum < ?"),
                {datum})
        .toInt();
}

Namn soknamn(const QString &namn)
{
    QString rest = urlkoda(namn.trimmed());
    Namn n;
    n.efternamn = sistaOrd(rest);
    if (n.efternamn == u"von" || n.efternamn == u"Di")
        n.efternamn += QLatin1Char(' ') + sistaOrd(rest);
    n.fornamn = rest.trimmed();
    return n;
}

QString kortnamn(const QString &namn)
{
    QString rest = namn.trimmed();
    if (rest.startsWith(QStringLiteral("von ")) || rest.startsWith(QStringLiteral("Di ")))
        rest = rest.mid(rest.indexOf(QLatin1Char(' ')) + 1);
    const QString efter = namnversaler(sistaOrd(rest));
    const QString forn = rest.trimmed();
    if (forn.isEmpty())
        return efter;
    const int bindestreck = forn.indexOf(QLatin1Char('-'));
    if (bindestreck >= 0)
        return efter + QLatin1Char(' ') + initial(forn.left(bindestreck)) + QLatin1Char('-') + initial(forn.mid(bindestreck + 1));
    const int blank = forn.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        return efter + QLatin1Char(' ') + initial(forn.left(blank)) + QLatin1Char(' ') + initial(forn.mid(blank + 1));
    return efter + QLatin1Char(' ') + initial(forn);
}

QString kodAvNamn(const Namn &n)
{
    QString efter = urlavkoda(n.efternamn);
    for (const char *pre : {"von ", "Di "})
        if (efter.startsWith(QLatin1String(pre)))
            efter = efter.mid(int(qstrlen(pre)));
    const QString forn = urlavkoda(n.fornamn);
    if (efter.isEmpty())
        return {};
    return efter.left(3) + QLatin1Char(' ') + forn.left(2);
}

Traff lasLicenssok(const QString &html)
{
    Traff t;
    const int i = html.indexOf(QStringLiteral("licensid"));
    if (i < 0)
        return t;
    t.licenssida = true;
    const int lika = html.indexOf(QLatin1Char('='), i);
    if (lika < 0)
        return t;
    const int och = html.indexOf(QLatin1Char('&'), lika);
    t.licens = html.mid(lika + 1, och < 0 ? -1 : och - lika - 1).trimmed();
    const QString efter = hoppataggar(html.mid(lika + 1), 4);
    QString kod = efter.left(efter.indexOf(QLatin1Char('<')));
    kod.replace(kod.indexOf(QStringLiteral("&nbsp;")) >= 0 ? kod.indexOf(QStringLiteral("&nbsp;")) : kod.size(),
                kod.contains(QStringLiteral("&nbsp;")) ? 6 : 0, QString());
    t.atgkod = kod.trimmed();
    return t;
}

QString lasHemmabana(const QString &html)
{
    const int i = html.indexOf(QStringLiteral("Hemmabana:"));
    if (i < 0)
        return {};
    const QString efter = hoppataggar(html.mid(i), 1);
    return efter.left(efter.indexOf(QLatin1Char('<'))).trimmed();
}

QUrl licensBas()
{
    QSettings s(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Pelmoran/Pelmoran.ini"),
                QSettings::IniFormat);
    const QString v = s.value(QStringLiteral("Licenssidor")).toString();
    return QUrl(v.isEmpty() ? QStringLiteral("https://www.travsport.se/") : v);
}

QUrl sokAdress(const QUrl &bas, const Namn &n)
{
    QUrl u = bas.resolved(QUrl(QStringLiteral("SokLicensServlet")));
    // The names are escaped already (urlkoda), as the page expects them.
    u.setQuery(QStringLiteral("action=search&efternamn=") + n.efternamn + QStringLiteral("&fornamn=") + n.fornamn
                   + QStringLiteral("&forkortning=&x=0&y=0"),
               QUrl::TolerantMode);
    return u;
}

QUrl detaljAdress(const QUrl &bas, const QString &licens)
{
    QUrl u = bas.resolved(QUrl(QStringLiteral("LicensDetaljServlet")));
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("view"), QStringLiteral("kusk"));
    q.addQueryItem(QStringLiteral("licensid"), licens);
    q.addQueryItem(QStringLiteral("organisation"), QStringLiteral("STC"));
    u.setQuery(q);
    return u;
}

QString hamtaSida(HttpClient &http, const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw std::runtime_error(("Sidans adress är inte en webbadress: " + url.toString()).toStdString());
    HttpRequest r;
    r.url = url.toString(QUrl::FullyEncoded);
    r.maxBytes = MaxLicenssida;
    HttpResponse svar;
    try {
        svar = http.get(r);
    } catch (const HttpError &e) {
        const QString vad = e.kind() == HttpError::TooLarge  ? QStringLiteral("Licenssidan är för stor.")
            : e.kind() == HttpError::Certificate ? QStringLiteral("Licenssidans server har ett certifikat som inte godtas.")
                                                 : QStringLiteral("Licenssidan kunde inte hämtas.");
        throw std::runtime_error((vad + QStringLiteral("\n\n") + e.text()).toStdString());
    }
    if (svar.status >= 300)
        throw std::runtime_error("Licenssidan kunde inte hämtas: servern hänvisar till en annan adress.");
    return Windows1252::decodeUtf8OrWindows1252(svar.body);
}

Uppslag licensuppslag(Tdm &dm, HttpClient &http, int nr, const QUrl &bas)
{
    Uppslag u;
    const Db &db = dm.db();
    QSqlQuery q = db.exec(QStringLiteral("SELECT licens, kortnamn, namn, hembana, atgkod FROM kusk WHERE nr = ?"), {nr});
    if (!q.next()) {
        u.fel = QStringLiteral("Namn saknas");
        return u;
    }
    QString licens = q.value(0).isNull() ? QString() : q.value(0).toString();
    const QString kort = q.value(1).toString().trimmed();
    const QString lagradKod = q.value(4).toString();
    const QString hembana = q.value(3).toString();
    const QString kod = dm.getatgkod(nr);
    const bool kand = !licens.isEmpty() && licens != u"0";
    QString namn;
    QString nyttKort = kort;
    QString nyKod = kod;
    if (!(kand && !kod.isEmpty() && !kort.isEmpty())) {
        namn = q.value(2).toString().trimmed();
        if (namn.isEmpty()) {
            u.fel = QStringLiteral("Namn saknas");
            return u;
        }
        namn = namnversaler(namn);
        for (const QChar c : namn)
            if (c.isDigit() || c == QLatin1Char(',')) {
                u.fel = QStringLiteral("Felaktigt namn");
                return u;
            }
        const Namn n = soknamn(namn);
        nyttKort = kortnamn(namn);
        QString sida;
        try {
            sida = hamtaSida(http, sokAdress(bas, n));
        } catch (const std::exception &) {
            u.status = QStringLiteral(" Kan ej hämta kusk ") + namn;
        }
        if (sida.isEmpty()) {
            if (nyttKort != kort)
                db.exec(QStringLiteral("UPDATE kusk SET namn = ?, kortnamn = ? WHERE nr = ?"), {namn, nyttKort, nr});
        } else if (sida.contains(QStringLiteral("licensid"))) {
            const Traff t = lasLicenssok(sida);
            nyKod = t.atgkod.isEmpty() ? kodAvNamn(n) : t.atgkod;
            if (!t.licens.isEmpty()) {
                licens = t.licens;
                const bool kodNy = !nyKod.isEmpty() && nyKod != lagradKod;
                db.exec(QStringLiteral("UPDATE kusk SET namn = ?, licens = ?, atgkod = ?, kortnamn = ? WHERE nr = ?"),
                        {namn, licens.toLongLong(), kodNy ? nyKod : lagradKod, nyttKort, nr});
            }
        } else {
            nyKod = kodAvNamn(n);
            const bool inget = (nyKod.isEmpty() && !kort.isEmpty()) || (!lagradKod.isEmpty() && !kort.isEmpty());
            if (!inget)
                db.exec(QStringLiteral("UPDATE kusk SET namn = ?, atgkod = ?, kortnamn = ? WHERE nr = ?"),
                        {namn, lagradKod.isEmpty() ? nyKod : lagradKod, nyttKort, nr});
        }
    }
    if (licens.isEmpty() || licens == u"0") {
        u.fel = QStringLiteral("KuskLicens saknas");
        return u;
    }
    u.detalj = detaljAdress(bas, licens);
    if (hembana.isEmpty()) {
        QString sida;
        try {
            sida = hamtaSida(http, u.detalj);
        } catch (const std::exception &e) {
            u.fel = QString::fromUtf8(e.what());
        }
        const QString bana = lasHemmabana(sida);
        if (!bana.isEmpty()) {
            const QString bankod = dm.getbankod(bana);
            if (!bankod.isEmpty())
                db.exec(QStringLiteral("UPDATE kusk SET hembana = ?, kortnamn = ?, atgkod = COALESCE(NULLIF(?, ''), atgkod), "
                                       "namn = COALESCE(NULLIF(?, ''), namn) WHERE nr = ?"),
                        {bankod, nyttKort, nyKod, namn, nr});
        }
    }
    return u;
}

} // namespace DriverRegister
