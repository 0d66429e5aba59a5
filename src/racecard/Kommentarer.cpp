/*
 * Builds readable sentences from stored rule hits. traffar reads the hits with their templates,
 * subject and placing, and the three list functions choose a template for each hit and let mening
 * fill in its markers. The two window lists go through fonstermening, which may count the value
 * again, while the printed list uses the value as stored. The headings at the end are separate
 * from this: they are read from and written to the table `kommentar`.
 */
#include "Kommentarer.h"

#include "Db.h"
#include "StartLookups.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>
#include <QVariant>

namespace Kommentarer {

namespace {

void ersattForsta(QString &text, const QString &vad, const QString &med)
{
    // Only the first occurrence is replaced, and a text without the marker is left as it is.
    const qsizetype i = text.indexOf(vad);
    if (i >= 0)
        text.replace(i, vad.size(), med);
}

} // namespace

QString mening(const QString &mall, const QString &spar, const QString &varde, const QString &subjekt)
{
    QString text = mall;
    ersattForsta(text, QStringLiteral("#"), spar);
    // "@@" has to go before "@", or the search for the single sign would hit the first half of the
    // double one. With value 4 and subject Alfa, "@ har @@ raka" becomes "@ har 4 raka" and then
    // "Alfa har 4 raka".
    ersattForsta(text, QStringLiteral("@@"), varde);
    if (text.contains(QLatin1Char('@')))
        ersattForsta(text, QStringLiteral("@"), subjekt);
    else
        text = subjekt + QLatin1Char(' ') + text;
    return text;
}

QList<Traff> traffar(Tdm &dm, int first, int last, bool avenUtanStart)
{
    // Both joins change together: an inner join to `horse` after a left join to `prog` would again
    // drop the hits without a start.
    const QString join = avenUtanStart ? QStringLiteral("LEFT JOIN") : QStringLiteral("JOIN");
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT ks.tvlid, ks.spar, ks.kommid, ks.typ, ks.varde, p.horseid, p.kusk, h.namn, "
                       "kr.kommentar1, kr.kommentar2, p.plac, p.id FROM kommstat ks "
                       "JOIN kommreg kr ON kr.nr = ks.kommid ")
            + join + QStringLiteral(" prog p ON p.tvlid = ks.tvlid AND p.spar = ks.spar ") + join
            + QStringLiteral(" horse h ON h.id = p.horseid WHERE ks.tvlid BETWEEN ? AND ? ORDER BY ks.tvlid, ks.spar, ks.id"),
        {first, last});
    QList<Traff> lista;
    // The drivers' names are looked up once the hits are read, so no query stays open under the look-ups.
    QList<std::pair<qsizetype, int>> kuskar;
    while (q.next()) {
        Traff t;
        t.tvlid = q.value(0).toInt();
        t.spar = q.value(1).toInt();
        t.kommid = q.value(2).toInt();
        t.typ = q.value(3).toInt();
        t.varde = q.value(4).toInt();
        t.horseid = q.value(5).toInt();
        // After a left join, a null start id or horse name is how a missing row shows.
        t.medStart = !q.value(11).isNull() && !q.value(7).isNull();
        QString namn = q.value(7).toString();
        // The hit has not been appended yet, so the list's present size is the index it will get.
        // A start without a driver number keeps the horse as subject.
        if ((t.kommid == 10 || t.kommid == 11) && !q.value(6).isNull())
            kuskar << std::pair{lista.size(), q.value(6).toInt()};
        t.subjekt = namnversaler(namn);
        t.kommentar1 = q.value(8).toString();
        t.kommentar2 = q.value(9).toString();
        t.plac = q.value(10).toString().trimmed();
        lista << t;
    }
    for (const auto &[i, kusk] : std::as_const(kuskar))
        lista[i].subjekt = namnversaler(vandnamn(dm.getkusknamn(kusk)));
    return lista;
}

QString fonstermening(Tdm &dm, const Traff &t, const QString &mall, const QString &datum, const QString &femEtt)
{
    QString varde = QString::number(t.varde);
    QString m = mall;
    // The stored value is replaced by a fresh count as of `datum`, and the special sentence is
    // chosen on that count. It therefore depends on the horse's stored races when the window is
    // opened.
    if (t.kommid == 5) {
        varde = getrakasegrar(dm, QString::number(t.horseid), datum);
        if (varde == QLatin1String("1"))
            m = femEtt;
    }
    // A stored 125 is shown as "1,25".
    if (t.kommid == 19 && !varde.isEmpty())
        varde.insert(1, QLatin1Char(','));
    return mening(m, QString::number(t.spar), varde, t.subjekt);
}

namespace {

QString placmarke(const QString &plac)
{
    return plac == QLatin1String("1") ? QStringLiteral("* 1 *") : plac;
}

} // namespace

QList<Rad> kommavd(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, int &first, int &last)
{
    dm.getfirstlasttvlidtyp(datum, bana, typ, first, last);
    const QList<Traff> alla = traffar(dm, first, last, false);
    QList<Rad> rader;
    int senaste = -1;
    for (const Traff &t : alla) {
        // The hits come ordered by race, so comparing with the last race taken is enough to keep
        // one per race. A hit of typ 0 is skipped before `senaste` is set and does not use up its
        // race's place.
        if (t.typ < 1 || t.tvlid == senaste)
            continue;
        senaste = t.tvlid;
        const QString mall = t.typ == 1 ? t.kommentar1 : t.kommentar2;
        // The number is the distance from the first race id: with first = 501, race 503 is shown
        // as "3".
        rader << Rad{QString::number(t.tvlid - first + 1),
                     fonstermening(dm, t, mall, datum, QStringLiteral("@ kommer från seger.")), placmarke(t.plac)};
    }
    // The separator is added even when no hit follows it or none came before it.
    rader << Rad{QStringLiteral(" "), QStringLiteral("Övriga kommentarer"), QString()};
    for (const Traff &t : alla)
        if (t.typ == 0)
            rader << Rad{QString::number(t.tvlid - first + 1),
                         fonstermening(dm, t, t.kommentar1, datum, QStringLiteral("@ kommer från vinst.")),
                         placmarke(t.plac)};
    return rader;
}

QList<Rad> visakomm(Tdm &dm, const QString &datum, const QString &bana, int &first, int &last)
{
    dm.getfirstlasttvlid(datum, bana, first, last);
    QList<Rad> rader;
    for (const Traff &t : traffar(dm, first, last, false)) {
        const QString mall = t.typ == 0 ? t.kommentar1 : t.kommentar2;
        rader << Rad{QString::number(t.tvlid - first + 1),
                     fonstermening(dm, t, mall, datum, QStringLiteral("@ kommer från vinst.")), QString()};
    }
    return rader;
}

QList<Rad> rapport(Tdm &dm, int first, int last)
{
    QList<Rad> rader;
    for (const Traff &t : traffar(dm, first, last, true)) {
        // The printed list keeps the stored value, also for rule 5.
        QString mall = t.typ == 2 ? t.kommentar2 : t.kommentar1;
        // The stored value decides here, with no new count, so this list can differ from the
        // windows for the same hit.
        if (t.kommid == 5 && t.varde == 1)
            mall = QStringLiteral("@ kommer från vinst.");
        QString varde = QString::number(t.varde);
        if (t.kommid == 19)
            varde.insert(1, QLatin1Char(','));
        // With an empty subject the marker simply disappears: "@ kommer från vinst." prints as "
        // kommer från vinst.".
        rader << Rad{QString::number(t.tvlid - first + 1),
                     mening(mall, QString::number(t.spar), varde, t.medStart ? t.subjekt : QString()), QString()};
    }
    return rader;
}

QString rubrik(Tdm &dm, int tvlid, bool &finns)
{
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT anm FROM kommentar WHERE tvlid = ? ORDER BY id LIMIT 1"), {tvlid});
    // `finns` lets the caller tell a stored but empty heading from a race without a row, as both
    // return an empty text.
    finns = q.next();
    return finns ? q.value(0).toString() : QString();
}

void sparaRubrik(Tdm &dm, int tvlid, const QString &anm)
{
    const Db &db = dm.db();
    QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM kommentar WHERE tvlid = ? ORDER BY id LIMIT 1"), {tvlid});
    // The lookup uses the same order as rubrik, so the row changed is the one rubrik shows.
    // Further rows of the race are left alone, and the text is cut to 60 characters.
    if (q.next()) {
        db.exec(QStringLiteral("UPDATE kommentar SET anm = ? WHERE id = ?"), {anm.left(60), q.value(0).toInt()});
        return;
    }
    db.exec(QStringLiteral("INSERT INTO kommentar (id, tvlid, anm) VALUES (?, ?, ?)"),
            {dm.getlastkommentarid() + 1, tvlid, anm.left(60)});
}

} // namespace Kommentarer
