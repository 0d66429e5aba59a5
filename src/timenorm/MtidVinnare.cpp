/*
 * Lowers `besta` in `mtid` for races with a narrow winner and carries the effect into the horses'
 * next starts. The winners are read into a list first; each then gets its own retried unit, where
 * the runner-up, the next start and the `mtid` row are looked up in turn and a failed test ends
 * the unit without a write. The search for a fitting `besta` goes through the database, so each
 * trial value is written before `maskintid` is asked again. An error that ends a unit is thrown on
 * with the race where the run stopped.
 */
#include "MtidVinnare.h"
#include "KmTimeForm.h"
#include "DatabaseJob.h"

#include "Db.h"
#include "DbError.h"
#include "KmTid.h"
#include "Lasttid.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnitErrors.h"
#include "UnitLib.h"
#include "UnitRetry.h"

#include <QSqlQuery>

#include <stdexcept>

namespace {
// Throws instead of returning 0 for an empty or non-numeric text, since a 0 would pass as a very
// fast time in the comparisons. The exception is not a DbError, so the handler in `mtidvinnare`
// does not catch it.
int heltal(const QString &digits)
{
    bool ok = false;
    const int v = digits.toInt(&ok);
    if (!ok)
        throw std::invalid_argument("time is not a whole number");
    return v;
}

struct Nasta
{
    bool finns = false;
    QString datum, bana, lopp;
    int id = 0, tvlid = 0;
    double v21 = 0;
};

// The date comparison is strict, so another start on the same day does not count as the next one.
// `t.id` settles the choice when the horse has two starts on the later date.
Nasta nastaStart(Tdm &dm, int horseid, const QString &datum)
{
    Nasta n;
    QSqlQuery &q = dm.db().execKept(
        QStringLiteral("SELECT t.datum, t.bana, t.lopp, p.id, p.tvlid, p.v21 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                       "WHERE p.horseid = ? AND t.datum > ? ORDER BY t.datum, t.id LIMIT 1"),
        {horseid, datum});
    if (q.next()) {
        n.finns = true;
        n.datum = sqlDateText(q.value(0));
        n.bana = q.value(1).toString();
        n.lopp = q.value(2).toString();
        n.id = q.value(3).toInt();
        n.tvlid = q.value(4).toInt();
        n.v21 = q.value(5).toDouble();
    }
    return n;
}

// `n` must hold a found start, as its date, track and race go straight into the call. Only the
// third time is used.
QString maskintid(Tdm &dm, int horseid, const Nasta &n)
{
    QString t1, t2, t3, t4, senplac;
    int sentvlid = 0;
    lasttid2(dm, horseid, n.datum, n.bana, n.lopp, QString(), QStringLiteral("M"), 0, t1, t2, t3, t4, senplac, sentvlid);
    return t3;
}
} // namespace

int mtidvinnare(Tdm &dm, const MtidVinnareVal &val, Progress &progress, const MtidVinnareHandelser &h)
{
    const DatabaseJob jobb(dm, QStringLiteral("beräkningen av maskintid för vinnare"));
    auto visa = [&](int p, const QString &t) {
        if (h.panel)
            h.panel(p, t);
    };
    QString marg = val.overlagsen.trimmed();
    marg.replace(u',', u'.');
    // Times are compared as whole tenths, so the margin is scaled to match: "0,5" becomes 0.5 and
    // then 5. An empty or unreadable margin gives 0.
    const double grans = marg.toDouble() * 10;

    QString where;
    QVariantList params;
    if (!val.bana.trimmed().isEmpty()) {
        where = QStringLiteral("t.datum = ? AND t.bana = ?");
        params << val.datum1 << val.bana.trimmed();
        if (!val.lopp.trimmed().isEmpty()) {
            where += QStringLiteral(" AND t.lopp = ?");
            params << val.lopp.trimmed();
        }
    } else {
        where = QStringLiteral("t.datum >= ? AND t.datum <= ?");
        params << val.datum1 << val.datum2;
    }
    const QString from = QStringLiteral(" FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE p.plac = '1' AND ") + where;
    const int antal = dm.db().scalar(QStringLiteral("SELECT COUNT(*)") + from, params).toInt();
    // The winners are read whole before the first is worked on: a connection
    // lost and opened again under a race's statements takes every open query
    // of the old one with it.
    struct Vinnare
    {
        QString datum, bana, lopp, tid;
        int tvlid = 0, horseid = 0;
        double v21 = 0;
        QVariant v43;
    };
    QList<Vinnare> vinnare;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT t.datum, t.bana, t.lopp, p.tvlid, p.horseid, p.v21, p.tid, p.v43")
                                       + from + QStringLiteral(" ORDER BY t.datum"),
                                   params);
        // The count caps the loop, so the list cannot outgrow the total given to the progress if
        // rows arrive between the two queries. Values follow the struct's field order, not the
        // select's.
        for (int rad = 0; rad < antal && q.next(); ++rad)
            vinnare << Vinnare{sqlDateText(q.value(0)), q.value(1).toString(), q.value(2).toString(), q.value(6).toString(),
                               q.value(3).toInt(), q.value(4).toInt(), q.value(5).toDouble(), q.value(7)};
    }
    ProgressScope scope(progress);
    progress.start(QString(), antal);
    const Db &db = dm.db();
    int traffar = 0;
    for (const Vinnare &v : std::as_const(vinnare)) {
        progress.advance();
        const QString &datum = v.datum;
        const QString &bana = v.bana;
        const QString &lopp = v.lopp;
        const int tvlid = v.tvlid;
        const int horseid = v.horseid;
        const double vinnarV21 = v.v21;
        const QVariant &vinnarV43 = v.v43;
        visa(0, datum + u' ' + bana + u' ' + lopp);

        const QString wd = siffrorkomma(kmTimeStoredForm(v.tid));
        if (wd.isEmpty())
            continue;
        const int w = heltal(wd);
        // A race is a unit of work: its reference time and the machine times
        // worked out from it are written whole or not at all, and a race the
        // server ended (a deadlock, a lock wait, a lost connection) is worked
        // on again from the rows as the server holds them.
        bool traff = false;
        try {
            UnitRetry::run(
                db,
                [&] {
                    // Cleared at the start of each attempt, since a rerun may find that the race
                    // no longer qualifies.
                    traff = false;
                    // Sorting by `plac` takes the second-placed horse, or a third-placed one when
                    // no row is placed second.
                    QSqlQuery &tvaa = db.execKept(
                        QStringLiteral("SELECT tid, v43 FROM prog WHERE tvlid = ? AND plac IN ('2', '3') ORDER BY plac LIMIT 1"),
                        {tvlid});
                    if (!tvaa.next())
                        return;
                    const QString sd = siffrorkomma(kmTimeStoredForm(tvaa.value(0).toString()));
                    const QString tvaaV43 = tvaa.value(1).toString();
                    // The texts are copied out first, because a finished query has no current row
                    // to read from.
                    tvaa.finish();
                    if (sd.isEmpty())
                        return;
                    const int s = heltal(sd);
                    // With winner 152, runner-up 156 and a limit of 5 the difference 4 passes; a
                    // difference of 5 does not.
                    if (!(s - w < grans) || tvaaV43 != vinnarV43.toString())
                        return;
                    const Nasta nasta = nastaStart(dm, horseid, datum);
                    if (!nasta.finns || !(nasta.v21 > 0) || !(vinnarV21 > 0) || !(nasta.v21 > vinnarV21))
                        return;
                    traff = true;
                    visa(0, QStringLiteral(" ant ") + QString::number(traffar + 1) + u' ' + datum + u' ' + bana + u' ' + lopp);

                    // Among several rows for one race, one with `senaste` above 0 comes first,
                    // then the lowest id. No row at all leaves `b` at 0 and the unit ends there.
                    const QVariant mtidId = db.scalar(
                        QStringLiteral("SELECT id FROM mtid WHERE datum = ? AND bana = ? AND lopp = ? ORDER BY senaste > 0 DESC, id LIMIT 1"),
                        {datum, bana, lopp});
                    double b = mtidId.isValid() && !mtidId.isNull()
                                   ? db.scalar(QStringLiteral("SELECT besta FROM mtid WHERE id = ?"), {mtidId}).toDouble()
                                   : 0.0;
                    if (!(b > 0))
                        return;
                    double m = nasta.v21;
                    // Each turn writes the lower `besta` before asking for the machine time again,
                    // so that the computation can work from it. With the winner at 120, a start at
                    // 123 and answers of 122 and then 120, two turns are made, as 120 < 120 ends
                    // the loop. The test on `b` stops it when the time does not come down far
                    // enough.
                    while (b > 0 && vinnarV21 < m) {
                        b -= 0.1;
                        db.exec(QStringLiteral("UPDATE mtid SET besta = ? WHERE id = ?"), {b, mtidId});
                        m = heltal(maskintid(dm, horseid, nasta).trimmed());
                    }
                    QList<int> hastar;
                    {
                        QSqlQuery hq = db.exec(QStringLiteral("SELECT horseid FROM prog WHERE tvlid = ?"), {tvlid});
                        while (hq.next())
                            hastar << hq.value(0).toInt();
                    }
                    for (int hast : hastar) {
                        const Nasta n = nastaStart(dm, hast, datum);
                        if (!n.finns)
                            continue;
                        const QString tid3 = maskintid(dm, hast, n);
                        // Compared as text with both ends excluded: "101" passes, while "100",
                        // "999" and an empty text do not.
                        if (tid3 > u"100" && tid3 < u"999") {
                            db.exec(QStringLiteral("UPDATE prog SET v21 = ? WHERE id = ?"), {tid3.trimmed(), n.id});
                            if (h.mtidrank) {
                                try {
                                    h.mtidrank(n.tvlid);
                                } catch (const DbError &e) {
                                    // The server ended the race's unit: nothing more is written in it.
                                    if (UnitErrors::endsUnit(e))
                                        throw;
                                    // The ranking is redone by the next update; the correction stands.
                                    if (h.ejRankat)
                                        h.ejRankat(n.tvlid, e.text());
                                }
                            }
                        }
                    }
                });
        } catch (const DbError &e) {
            // A row the table refused ends the run with its reason; a race the
            // server would not let be written says where the run stopped.
            if (!UnitErrors::endsUnit(e))
                throw;
            throw DbError(e.text()
                              + QStringLiteral("\n\nBeräkningen av maskintid för vinnare stannade vid %1 %2 lopp %3, som inte "
                                               "kunde sparas. Loppen före är rättade. Starta igen från %1.")
                                    .arg(datum, bana, lopp),
                          e.code());
        }
        // Counted only once the unit has gone through, so an attempt that was run again does not
        // add to the total.
        if (traff)
            ++traffar;
    }
    return traffar;
}
