/*
 * Loads a race day's odds snapshots and scratched starts, and turns them into chart points,
 * rounded limits and status text. fetchodds fills the list that oddshistorik later filters by
 * race, and lasStrukna supplies what struknaText formats.
 */
#include "Toddsoas.h"

#include "Db.h"
#include "Tdm.h"

#include <QSqlQuery>

#include <cmath>

// Appends to the list without clearing it, so a second call on the same object adds to what is
// there.
void Toddsoas::fetchodds(const Tdm &dm, const QString &datum, const QString &bana)
{
    // The day's races by date and track rather than by the id span of its
    // first and last race: another track's races of the day may lie between.
    QString sql = QStringLiteral("SELECT o.tvlid, o.kr, o.tid");
    for (int i = 1; i <= Toddsoa::Spar; ++i)
        sql += QStringLiteral(", o.n%1").arg(i);
    sql += QStringLiteral(" FROM odds o JOIN tvl t ON t.id = o.tvlid WHERE t.datum = ? AND t.bana = ? ORDER BY o.tvlid, o.id");
    QSqlQuery q = dm.db().exec(sql, {datum, bana});
    while (q.next()) {
        Toddsoa *o = Add();
        o->tvlid = q.value(0).toInt();
        o->kr = q.value(1).toInt();
        o->tid = q.value(2).toString().left(5);
        // Three columns come before the odds, so n1 is column 3.
        for (int i = 1; i <= Toddsoa::Spar; ++i)
            o->n[std::size_t(i)] = qint16(q.value(2 + i).toInt());
    }
}

QList<Oddspunkt> oddshistorik(const Toddsoas &odds, int tvlid, int spar, int maxPunkter)
{
    QList<Oddspunkt> p;
    for (int i = 0; i < odds.Count(); ++i) {
        const Toddsoa &o = *odds.GetObject(i);
        if (o.tvlid == tvlid)
            p.append({o.tid, o.odds(spar)});
    }
    // With 12 points and a maximum of 10 the first two go; a negative maximum keeps all.
    if (maxPunkter >= 0 && p.size() > maxPunkter)
        p.remove(0, p.size() - maxPunkter);
    return p;
}

// nearbyint follows the current rounding mode; under the default one 2.5 gives 2 and 3.5 gives 4.
int avrundaJamn(double v)
{
    return int(std::nearbyint(v));
}

// Whole-number arithmetic keeps the halves exact: 25 percent of 1010 is 252.5 and gives 252, of
// 1030 is 257.5 and gives 258.
qint64 omsattningsgrans(int startproc, qint64 maxkr)
{
    const qint64 p = qint64(startproc) * maxkr;
    qint64 q = p / 100;
    const qint64 r = p % 100;
    if (r > 50 || (r == 50 && (q % 2) != 0))
        ++q;
    else if (r < -50 || (r == -50 && (q % 2) != 0))
        --q;
    return q;
}

// The LEFT JOIN keeps a scratched start whose horse is not found, with an empty name.
QList<Struken> lasStrukna(const Tdm &dm, const QString &datum, const QString &bana)
{
    QList<Struken> l;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT s.tvlid, s.spar, h.namn FROM struken s JOIN tvl t ON t.id = s.tvlid "
                                              "LEFT JOIN horse h ON h.id = s.horseid WHERE t.datum = ? AND t.bana = ? "
                                              "ORDER BY s.tvlid, s.spar"),
                               {datum, bana});
    while (q.next())
        l.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
    return l;
}

// Only a single scratched start is shown with its name; several are listed by number, in the
// list's order.
QString struknaText(const QList<Struken> &strukna, int tvlid)
{
    QList<const Struken *> lopp;
    for (const Struken &s : strukna)
        if (s.tvlid == tvlid)
            lopp << &s;
    if (lopp.isEmpty())
        return QString();
    if (lopp.size() == 1)
        return QStringLiteral(" Struken nr %1  %2").arg(lopp.first()->spar).arg(lopp.first()->namn);
    QStringList nr;
    for (const Struken *s : std::as_const(lopp))
        nr << QString::number(s->spar);
    return QStringLiteral(" Strukna ") + nr.join(QStringLiteral(", "));
}
