/*
 * Defines the driver register and its search, recounts the driver statistics, and completes a
 * driver's licence data from web pages. The look-up is a small state machine: the constructor of
 * Licensuppslag names a page in hamta, the caller hands its text to svar or reports to
 * misslyckades, and the step in m_steg decides who reads it. The search page leads on to detalj,
 * which may ask for the detail page that hemmabana reads. Each step stores its own findings, so
 * later steps build on the members the earlier ones filled.
 */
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

// Makes a LIKE pattern matching texts that begin with the given one, wildcards taken literally:
// "a_b" becomes "a\_b%".
QString likePrefix(const QString &text)
{
    QString s = text;
    // Backslashes go first; done later, this would double the ones added for % and _.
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
    // Only one leading sign is taken. ">= 5" leaves "= 5", which fails as a number and is
    // reported.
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
    // where and values are set only here, after the number has parsed, so a failed call leaves
    // them as they were.
    values = {n};
    return true;
}

// Takes the first blank-separated word off the front of rest and returns it: "Lundgren Erik Olof"
// gives "Lundgren" and leaves "Erik Olof". With a single word, rest ends up empty.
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
    // Cleared first, so that an empty search and a rejected number both leave no restriction
    // behind.
    values.clear();
    // The boxes are tested from the last to the first and the first hit returns, which is how the
    // last filled box decides alone.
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
    // The count comes from the caller's own search; a name of six characters or fewer is taken as
    // a fragment and not registered.
    if (antalFunna > 0 || namn.size() <= 6)
        return 0;
    // Picking the free number and using it belong to one transaction.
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
    // The empty choice is added only when the sorted list does not already start with one.
    if (l.isEmpty() || !l.first().isEmpty())
        l.prepend(QString());
    // NULL and '' are distinct to the query but both read as empty text, so two empty entries can
    // arrive.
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
    // The join below touches only drivers with starts in the period. Without this reset the others
    // would keep the figures of an earlier count.
    db.exec(QStringLiteral("UPDATE kusk SET starter = 0, segrar = 0, proc = 0, v75starter = 0, v75segrar = 0, v75proc = 0"));
    // A comparison yields 1 or 0, so each SUM counts the rows that meet it. DIV drops the
    // fraction: 7 wins in 30 starts give 700 DIV 30 = 23. A driver in the subquery has at least
    // one start, but perhaps no V75 start, hence the IF around the last division.
    db.exec(QStringLiteral(
                "UPDATE kusk k JOIN (SELECT kusk, COUNT(*) AS starter, SUM(plac = '1') AS segrar, "
                "  SUM(COALESCE(avdv75, 0) > 0) AS v75starter, SUM(COALESCE(avdv75, 0) > 0 AND plac = '1') AS v75segrar "
                "  FROM prog WHERE tvlid >= ? AND plac <> '' GROUP BY kusk) s ON s.kusk = k.nr "
                "SET k.starter = s.starter, k.segrar = s.segrar, k.proc = s.segrar * 100 DIV s.starter, "
                "  k.v75starter = s.v75starter, k.v75segrar = s.v75segrar, "
                "  k.v75proc = IF(s.v75starter > 0, s.v75segrar * 100 DIV s.v75starter, 0)"),
            {tvlid});
    // The zeros and the new counts are committed together, so the reset is not stored on its own.
    t.commit();
    return datum;
}

int starterFran(Tdm &dm, int dgr, QString &datum)
{
    // datum is an output and is set before the query that uses it.
    datum = dm.getdatumfromtvlid(dm.gettvlidminus(dgr));
    // The result is the highest prog id dated before datum, thus a boundary and not a start inside
    // the period; 0 when nothing is older.
    return dm.db()
        .scalar(QStringLiteral("SELECT COALESCE(MAX(p.id), 0) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum < ?"),
                {datum})
        .toInt();
}

Namn soknamn(const QString &namn)
{
    // The whole name is escaped before it is split, so both parts are ready for sokAdress;
    // kodAvNamn has to undo it.
    QString rest = urlkoda(namn.trimmed());
    Namn n;
    n.efternamn = sistaOrd(rest);
    // The prefix was taken as the first word, so the next word is fetched too: "von Platen
    // Carl-Johan" gives "von Platen" and "Carl-Johan". The test is case-sensitive.
    if (n.efternamn == u"von" || n.efternamn == u"Di")
        n.efternamn += QLatin1Char(' ') + sistaOrd(rest);
    n.fornamn = rest.trimmed();
    return n;
}

QString kortnamn(const QString &namn)
{
    QString rest = namn.trimmed();
    // The short name drops the prefix, whereas soknamn keeps it for the search.
    if (rest.startsWith(QStringLiteral("von ")) || rest.startsWith(QStringLiteral("Di ")))
        rest = rest.mid(rest.indexOf(QLatin1Char(' ')) + 1);
    const QString efter = namnversaler(sistaOrd(rest));
    const QString forn = rest.trimmed();
    if (forn.isEmpty())
        return efter;
    // The hyphen is tried before the blank, so "Carl-Johan Erik" becomes "C-J" and the name after
    // the blank is left out.
    const int bindestreck = forn.indexOf(QLatin1Char('-'));
    if (bindestreck >= 0)
        return efter + QLatin1Char(' ') + initial(forn.left(bindestreck)) + QLatin1Char('-') + initial(forn.mid(bindestreck + 1));
    const int blank = forn.indexOf(QLatin1Char(' '));
    // Two initials at most: "Lundgren Erik Olof Nils" gives "Lundgren E O".
    if (blank >= 0)
        return efter + QLatin1Char(' ') + initial(forn.left(blank)) + QLatin1Char(' ') + initial(forn.mid(blank + 1));
    return efter + QLatin1Char(' ') + initial(forn);
}

QString kodAvNamn(const Namn &n)
{
    // The escapes are removed before cutting, since left(3) could otherwise split one in the
    // middle. "von Platen" and "Carl-Johan" give "Pla Ca".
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
    // Set as soon as the word is found, so the caller can have licenssida true with licens and
    // atgkod still empty.
    t.licenssida = true;
    const int lika = html.indexOf(QLatin1Char('='), i);
    if (lika < 0)
        return t;
    const int och = html.indexOf(QLatin1Char('&'), lika);
    // The number runs from "=" to the next "&", or to the end of the text when there is none.
    t.licens = html.mid(lika + 1, och < 0 ? -1 : och - lika - 1).trimmed();
    // The driver code is the text from the fourth tag on up to the next "<".
    const QString efter = hoppataggar(html.mid(lika + 1), 4);
    QString kod = efter.left(efter.indexOf(QLatin1Char('<')));
    // Removes the first "&nbsp;", six characters long. When there is none, the call replaces zero
    // characters at the end and changes nothing.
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
    // Skips the tag after the label and reads up to the next one; an empty result means no track
    // was found.
    const QString efter = hoppataggar(html.mid(i), 1);
    return efter.left(efter.indexOf(QLatin1Char('<'))).trimmed();
}

QUrl licensBas()
{
    QSettings s(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Pelmoran/Pelmoran.ini"),
                QSettings::IniFormat);
    const QString v = s.value(QStringLiteral("Licenssidor")).toString();
    // Only an empty setting falls back to the default. A value that is no web address is kept here
    // and stopped in licenssidaBegaran.
    return QUrl(v.isEmpty() ? QStringLiteral("https://www.travsport.se/") : v);
}

QUrl sokAdress(const QUrl &bas, const Namn &n)
{
    // The servlet name is resolved relative to the base, so the base path should end in a slash:
    // "/a/" leads to "/a/SokLicensServlet", but "/a" to "/SokLicensServlet".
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
    // Unlike the names in sokAdress, licens has not been escaped, so the query is built through
    // QUrlQuery.
    QUrlQuery q;
    q.addQueryItem(QStringLiteral("view"), QStringLiteral("kusk"));
    q.addQueryItem(QStringLiteral("licensid"), licens);
    q.addQueryItem(QStringLiteral("organisation"), QStringLiteral("STC"));
    u.setQuery(q);
    return u;
}

HttpRequest licenssidaBegaran(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host is tested on its own because a relative address is a valid QUrl.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        throw std::runtime_error(("Sidans adress är inte en webbadress: " + url.toString()).toStdString());
    HttpRequest r;
    r.url = url.toString(QUrl::FullyEncoded);
    r.maxBytes = MaxLicenssida;
    return r;
}

QString licenssidaFel(const HttpError &e)
{
    const QString vad = e.kind() == HttpError::TooLarge  ? QStringLiteral("Licenssidan är för stor.")
        : e.kind() == HttpError::Certificate ? QStringLiteral("Licenssidans server har ett certifikat som inte godtas.")
                                             : QStringLiteral("Licenssidan kunde inte hämtas.");
    return vad + QStringLiteral("\n\n") + e.text();
}

QString licenssidaSvar(const HttpResponse &svar)
{
    // Refused before decoding, so that the text of a redirect answer is not searched for a
    // licence.
    if (svar.status >= 300)
        throw std::runtime_error("Licenssidan kunde inte hämtas: servern hänvisar till en annan adress.");
    return Windows1252::decodeUtf8OrWindows1252(svar.body);
}

QString hamtaSida(HttpClient &http, const QUrl &url)
{
    // Built outside the try: its std::runtime_error already carries the user's message and passes
    // on unchanged. Only HttpError needs rewording into that type.
    const HttpRequest r = licenssidaBegaran(url);
    HttpResponse svar;
    try {
        svar = http.get(r);
    } catch (const HttpError &e) {
        throw std::runtime_error(licenssidaFel(e).toStdString());
    }
    return licenssidaSvar(svar);
}

Licensuppslag::Licensuppslag(Tdm &dm, int nr, const QUrl &bas)
    : m_dm(dm)
    , m_nr(nr)
    , m_bas(bas)
{
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT licens, kortnamn, namn, hembana, atgkod FROM kusk WHERE nr = ?"), {nr});
    if (!q.next()) {
        // Returning with hamta empty means klar() is true at once, and the caller finds the reason
        // in u.fel. The other early returns here work the same way.
        u.fel = QStringLiteral("Namn saknas");
        return;
    }
    m_licens = q.value(0).isNull() ? QString() : q.value(0).toString();
    m_kort = q.value(1).toString().trimmed();
    m_lagradKod = q.value(4).toString();
    m_hembana = q.value(3).toString();
    const QString kod = dm.getatgkod(nr);
    const bool kand = !m_licens.isEmpty() && m_licens != u"0";
    // Both start from the stored values because hemmabana writes them even when the search step is
    // skipped.
    m_nyttKort = m_kort;
    m_nyKod = kod;
    // With licence number, code and short name in place there is nothing to search for. m_namn is
    // still empty on this path, which hemmabana relies on to leave the stored name alone.
    if (kand && !kod.isEmpty() && !m_kort.isEmpty()) {
        detalj();
        return;
    }
    m_namn = q.value(2).toString().trimmed();
    if (m_namn.isEmpty()) {
        u.fel = QStringLiteral("Namn saknas");
        return;
    }
    m_namn = namnversaler(m_namn);
    // A name with a digit or a comma stops the look-up before any page is asked for.
    for (const QChar c : std::as_const(m_namn))
        if (c.isDigit() || c == QLatin1Char(',')) {
            u.fel = QStringLiteral("Felaktigt namn");
            return;
        }
    m_n = soknamn(m_namn);
    m_nyttKort = kortnamn(m_namn);
    // m_steg and hamta are set as a pair: one says who reads the answer, the other what to fetch.
    m_steg = Steg::Sok;
    hamta = sokAdress(bas, m_n);
}

void Licensuppslag::svar(const QString &sida)
{
    // The step is copied and the state cleared before the handler runs, because the handler may
    // itself set the next step and address. Clearing afterwards would erase them and end the
    // look-up early.
    const Steg steg = m_steg;
    m_steg = Steg::Klar;
    hamta = QUrl();
    if (steg == Steg::Sok)
        sokSidan(sida);
    else if (steg == Steg::Detalj)
        hemmabana(sida);
}

void Licensuppslag::misslyckades(const QString &fel)
{
    // The message is chosen while m_steg still names the failed step. A failed search only sets
    // status, since the look-up can go on with a stored licence number; a failed detail page is an
    // error.
    if (m_steg == Steg::Sok)
        u.status = QStringLiteral(" Kan ej hämta kusk ") + m_namn;
    else if (m_steg == Steg::Detalj)
        u.fel = fel;
    // The empty text lets the handlers run their no-page case: sokSidan stores what the name alone
    // gives, and hemmabana finds no track and stores nothing.
    svar(QString());
}

void Licensuppslag::sokSidan(const QString &sida)
{
    const Db &db = m_dm.db();
    if (sida.isEmpty()) {
        // Without a page only the names can be stored, and only when the short name has changed.
        if (m_nyttKort != m_kort)
            db.exec(QStringLiteral("UPDATE kusk SET namn = ?, kortnamn = ? WHERE nr = ?"), {m_namn, m_nyttKort, m_nr});
    } else if (sida.contains(QStringLiteral("licensid"))) {
        const Traff t = lasLicenssok(sida);
        // The page's code goes first; one made from the name fills in when the page gives none.
        m_nyKod = t.atgkod.isEmpty() ? kodAvNamn(m_n) : t.atgkod;
        if (!t.licens.isEmpty()) {
            m_licens = t.licens;
            // An empty code must not overwrite the stored one, so the UPDATE falls back to
            // m_lagradKod.
            const bool kodNy = !m_nyKod.isEmpty() && m_nyKod != m_lagradKod;
            db.exec(QStringLiteral("UPDATE kusk SET namn = ?, licens = ?, atgkod = ?, kortnamn = ? WHERE nr = ?"),
                    {m_namn, m_licens.toLongLong(), kodNy ? m_nyKod : m_lagradKod, m_nyttKort, m_nr});
        }
    } else {
        m_nyKod = kodAvNamn(m_n);
        // No licence was found, so there is something to store only if the short name is missing,
        // or if the stored code is empty and one could be made.
        const bool inget = (m_nyKod.isEmpty() && !m_kort.isEmpty()) || (!m_lagradKod.isEmpty() && !m_kort.isEmpty());
        if (!inget)
            db.exec(QStringLiteral("UPDATE kusk SET namn = ?, atgkod = ?, kortnamn = ? WHERE nr = ?"),
                    {m_namn, m_lagradKod.isEmpty() ? m_nyKod : m_lagradKod, m_nyttKort, m_nr});
    }
    // Run after each outcome above: a licence number stored earlier still leads to the detail
    // page, and without one detalj reports the error.
    detalj();
}

void Licensuppslag::detalj()
{
    // A stored 0 counts as no licence number.
    if (m_licens.isEmpty() || m_licens == u"0") {
        u.fel = QStringLiteral("KuskLicens saknas");
        return;
    }
    // Set even when the page is not read here, since the caller opens this address.
    u.detalj = detaljAdress(m_bas, m_licens);
    // Only a driver without a home track needs the detail page read here.
    if (m_hembana.isEmpty()) {
        m_steg = Steg::Detalj;
        hamta = u.detalj;
    }
}

void Licensuppslag::hemmabana(const QString &sida)
{
    const QString bana = lasHemmabana(sida);
    if (bana.isEmpty())
        return;
    // The page gives the track's name but the register holds its code; a track without a code
    // stores nothing.
    const QString bankod = m_dm.getbankod(bana);
    // An empty code or name becomes NULL through NULLIF, and COALESCE then keeps the column's
    // present value.
    if (!bankod.isEmpty())
        m_dm.db().exec(QStringLiteral("UPDATE kusk SET hembana = ?, kortnamn = ?, atgkod = COALESCE(NULLIF(?, ''), atgkod), "
                                      "namn = COALESCE(NULLIF(?, ''), namn) WHERE nr = ?"),
                       {bankod, m_nyttKort, m_nyKod, m_namn, m_nr});
}

Uppslag licensuppslag(Tdm &dm, HttpClient &http, int nr, const QUrl &bas)
{
    Licensuppslag l(dm, nr, bas);
    // Both svar and misslyckades clear hamta before going on, so the loop ends after two pages at
    // most: search, then detail.
    while (!l.klar()) {
        QString sida;
        try {
            // Only the fetch is inside the try. A DbError from svar must reach the caller and not
            // be taken for a page that failed.
            sida = hamtaSida(http, l.hamta);
        } catch (const std::exception &e) {
            l.misslyckades(QString::fromUtf8(e.what()));
            continue;
        }
        l.svar(sida);
    }
    return l.u;
}

} // namespace DriverRegister
