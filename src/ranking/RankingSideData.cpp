/*
 * Reads and rewrites what surrounds a ranking: a horse's notes, the automatic comments of a race
 * day, driver figures, prizes and two web links. Most functions stand alone, run one query and
 * return plain values. The comment builder is the exception: it reads the day's rule hits, turns
 * each into a text through kommentartext and stores the texts in one transaction. The link
 * builders touch no database and return an empty QUrl for a base address they do not accept.
 */
#include "RankingSideData.h"
#include "DbError.h"
#include "StartLookups.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

namespace RankingSideData {

namespace {

// Takes trailing characters with a code below 26 off, at most hogst of them. With hogst 4, a text
// followed by six line feeds keeps two.
QString utanKontrolltecken(QString s, int hogst)
{
    int borttagna = 0;
    while (!s.isEmpty() && s.back().unicode() < 26 && borttagna < hogst) {
        s.chop(1);
        ++borttagna;
    }
    return s;
}

// Replaces just the first occurrence, so a second "#" or "@" in a template stays as written. A
// text without vad is left unchanged.
void ersattForsta(QString &text, const QString &vad, const QString &med)
{
    const qsizetype i = text.indexOf(vad);
    if (i >= 0)
        text.replace(i, vad.size(), med);
}

} // namespace

// ---------------- notes ----------------

QString rensadNotering(const QString &anm)
{
    return utanKontrolltecken(anm, 4);
}

QList<Notering> noteringar(Tdm &dm, int horseid)
{
    QList<Notering> lista;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, tvlid, anm FROM notering WHERE horseid = ? ORDER BY id"), {horseid});
    while (q.next())
        lista << Notering{q.value(0).toInt(), q.value(1).toInt(), rensadNotering(q.value(2).toString())};
    return lista;
}

// ---------------- automatic comments ----------------

QString kommentartext(int kommid, int typ, const QString &kommentar1, const QString &kommentar2, const QString &namn,
                      const QString &varde, const QString &spar)
{
    QString text = typ == 1 ? kommentar1 : kommentar2;
    QString v = varde;
    if (kommid == 5 && v == QLatin1String("1"))
        text = QStringLiteral("@ kommer från seger.");
    // The comma goes in at index 1: "125" becomes "1,25", and a single digit "7" becomes "7,". The
    // test for empty keeps an empty value from turning into a padded text.
    if (kommid == 19 && !v.isEmpty())
        v.insert(1, QLatin1Char(','));
    // "@@" must go before the single "@" is looked for; otherwise the name would take the first
    // half of the value's mark.
    ersattForsta(text, QStringLiteral("@@"), v);
    ersattForsta(text, QStringLiteral("#"), spar);
    // A template without a place for the name gets the name and a space in front.
    if (text.contains(QLatin1Char('@')))
        ersattForsta(text, QStringLiteral("@"), namn);
    else
        text = namn + QLatin1Char(' ') + text;
    // Every trailing control character goes, not only four as in a note.
    text = utanKontrolltecken(text, int(text.size()));
    // The cut comes last, so the limit of 60 covers the inserted name and value too.
    return text.left(60);
}

int skapakommentarer(Tdm &dm, const QString &datum, int first, int last)
{
    const Db &db = dm.db();
    // The day's comments are replaced whole or stay as they were.
    Transaction tx(db);
    // Deleting inside the transaction lets the old comments come back if a later insert throws
    // before the commit.
    db.exec(QStringLiteral("DELETE FROM kommentar WHERE tvlid BETWEEN ? AND ?"), {first, last});
    int id = dm.getlastkommentarid();

    struct Traff
    {
        int tvlid, spar, kommid, horseid, kusk, varde, typ;
        QString horse, kommentar1, kommentar2;
    };
    // The hits are read to the end before the loop starts, so this query is finished when the loop
    // runs its own lookups and inserts.
    QList<Traff> traffar;
    {
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT ks.tvlid, ks.spar, ks.kommid, p.horseid, p.kusk, h.namn, kr.kommentar1, kr.kommentar2, "
                           "ks.varde, ks.typ FROM kommstat ks JOIN kommreg kr ON kr.nr = ks.kommid "
                           "JOIN prog p ON p.tvlid = ks.tvlid AND p.spar = ks.spar LEFT JOIN horse h ON h.id = p.horseid "
                           "WHERE ks.tvlid BETWEEN ? AND ? AND ks.typ >= 1 ORDER BY ks.tvlid, ks.spar, ks.id"),
            {first, last});
        // The numbers are listed before the texts to match the field order of Traff, which is why
        // columns 8 and 9 come ahead of 5 to 7.
        while (q.next())
            traffar << Traff{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),      q.value(3).toInt(),
                             q.value(4).toInt(), q.value(8).toInt(), q.value(9).toInt(),      q.value(5).toString(),
                             q.value(6).toString(), q.value(7).toString()};
    }

    int lagrade = 0;
    // Declared outside the loop because the post outlives its hit: a later hit of another rule
    // puts it where its template has "#". It is empty until the first such hit, so the order of
    // the query matters.
    QString spar; // the post of the last rule 10 or 11 hit
    for (const Traff &t : std::as_const(traffar)) {
        QString namn = t.horse;
        if (t.kommid == 10 || t.kommid == 11) {
            namn = vandnamn(dm.getkusknamn(t.kusk));
            spar = QString::number(t.spar);
        }
        namn = namnversaler(namn);
        QString varde = QString::number(t.varde);
        // Rule 5 ignores the value stored with the hit and counts the straight wins up to the day
        // instead, so the test for "0" below sees that count.
        if (t.kommid == 5)
            varde = getrakasegrar(dm, QString::number(t.horseid), datum);
        const QString text = kommentartext(t.kommid, t.typ, t.kommentar1, t.kommentar2, namn, varde, spar);
        if (dm.kommexists(QString::number(t.tvlid), QString::number(t.spar), text))
            continue;
        if (varde == QLatin1String("0"))
            continue;
        // Raised only for a hit that is stored, so skipped hits leave no gaps in the numbers.
        ++id;
        db.exec(QStringLiteral("INSERT INTO kommentar (id, tvlid, spar, anm) VALUES (?, ?, ?, ?)"), {id, t.tvlid, t.spar, text});
        ++lagrade;
    }
    tx.commit();
    return lagrade;
}

// ---------------- driver card ----------------

Kuskfakta kuskfakta(Tdm &dm, int tvlid, int spar)
{
    Kuskfakta k;
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT kusk, v15, v16, v17, v18, v19, v20 FROM prog WHERE tvlid = ? AND spar = ? LIMIT 1"),
        {tvlid, spar});
    if (q.next()) {
        k.kusk = q.value(0).toInt();
        k.v15 = q.value(1).toInt();
        k.v16 = q.value(2).toInt();
        k.v17 = q.value(3).toInt();
        k.v18 = q.value(4).toInt();
        k.v19 = q.value(5).toInt();
        k.v20 = q.value(6).toInt();
    }
    return k;
}

// ---------------- prizes ----------------

int pristyp(const QString &typ)
{
    if (typ == QLatin1String("V75") || typ == QLatin1String("GS75"))
        return 1;
    if (typ == QLatin1String("V65"))
        return 2;
    if (typ == QLatin1String("V64"))
        return 3;
    if (typ == QLatin1String("V5"))
        return 4;
    if (typ == QLatin1String("V4"))
        return 5;
    if (typ == QLatin1String("V86"))
        return 6;
    return 0;
}

QList<Pris> prislista(Tdm &dm, int tvlid, const QString &typ)
{
    QList<Pris> lista;
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT pris1, pris2, pris3, pris4, pris5, pris6, pris7, pris8 FROM pris WHERE tvlid = ? AND typ = ?"),
        {tvlid, pristyp(typ)});
    // No row for the race and bet type gives an empty list, as does a row where no prize is above
    // 0.
    if (!q.next())
        return lista;
    // The placing is the column's number, not the position in the list: pris1 = 500, pris2 = 0 and
    // pris3 = 20 give placings 1 and 3. A null column reads as 0 and is left out.
    for (int n = 1; n <= 8; ++n) {
        const int p = q.value(n - 1).toInt();
        if (p > 0)
            lista << Pris{n, p};
    }
    return lista;
}

// ---------------- addresses ----------------

bool webbadress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString s = url.scheme().toLower();
    return s == QLatin1String("http") || s == QLatin1String("https");
}

QUrl kusklank(const QUrl &bas, const QString &licens)
{
    const QString l = licens.trimmed();
    if (!webbadress(bas) || l.isEmpty())
        return {};
    QUrl u(bas);
    QString path = u.path();
    // Trailing slashes go first so that the joined path has exactly one: "/a//" becomes
    // "/a/LicensDetaljServlet".
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    u.setPath(path + QStringLiteral("/LicensDetaljServlet"));
    // Every character of the licence that is not plain is encoded, "&", "=",
    // "+" and "#" among them, so the licence stays one value of the query.
    const QString kodad = QString::fromLatin1(QUrl::toPercentEncoding(l));
    // The query replaces any that the base had. StrictMode makes QUrl take the text as already
    // encoded, so the licence's percent codes keep their meaning.
    u.setQuery(QStringLiteral("view=kusk&licensid=") + kodad + QStringLiteral("&organisation=STC"), QUrl::StrictMode);
    u.setFragment(QString());
    return webbadress(u) ? u : QUrl();
}

QUrl textTvLank(const QUrl &bas)
{
    if (!webbadress(bas))
        return {};
    QUrl u(bas);
    QString path = u.path();
    // Both "/text" and "/text/" end as "/text/574". A query or fragment in the base is kept,
    // unlike in kusklank.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    u.setPath(path + QStringLiteral("574"));
    return u;
}

} // namespace RankingSideData
