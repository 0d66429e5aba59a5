/*
 * Counts how often each rank has won per field size, stores the result in vpla, and has the races
 * of a period rewritten from it. berakvpla rebuilds the table and must have committed before
 * skrivvinstchans is run, which uses the table as it then stands. Both drop the copy of vpla
 * cached in Tdm, so that the per-start update does not work from old figures. laddavpla and
 * vplastaplar turn one field size into chart bars.
 */
#include "Vinstchans.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "Db.h"
#include "Progress.h"
#include "RefusedRows.h"
#include "StatSql.h"
#include "Tdm.h"
#include "WinChance.h"

#include "ClientDataSet.h"

#include <QSqlQuery>

#include <cmath>

namespace {
// Legs of a pool bet: the win chance is measured where the bettors' rankings matter.
const QString Spelopp = QStringLiteral("(t.v75 > 0 OR t.v86 > 0 OR t.v5 > 0)");
} // namespace

Vinsttid laddavinsttid(const Db &db)
{
    Vinsttid v;
    QSqlQuery q = db.exec(QStringLiteral("SELECT datum1, datum2, antal FROM vinsttid WHERE id = 1"));
    if (q.next()) {
        v.datum1 = q.value(0).toString();
        v.datum2 = q.value(1).toString();
        v.antal = q.value(2).toInt();
    }
    return v;
}

QDate vplaslut(const QDate &tom, const QDate &idag)
{
    // With today the 10th, a period ending on the 3rd gives the 9th, while one ending on the 12th
    // is kept.
    const QDate igar = idag.addDays(-1);
    return tom < igar ? igar : tom;
}

int fyllantilopp(const Db &db, const QString &from)
{
    // A count already set is left alone, and EXISTS passes over races without starts, which would
    // only get 0 again and inflate the number returned.
    return db.execAffected(QStringLiteral("UPDATE tvl t SET t.antilopp = (SELECT COUNT(*) FROM prog p WHERE p.tvlid = t.id) "
                                          "WHERE t.datum >= ? AND t.antilopp = 0 "
                                          "AND EXISTS (SELECT 1 FROM prog p WHERE p.tvlid = t.id)"),
                           {from});
}

int berakvpla(Tdm &dm, const QString &from, const QString &tom)
{
    const Db &db = dm.db();
    // Must come before the counting: a race whose antilopp is still 0 falls outside BETWEEN 1 AND
    // 15, and its winner would be missed. It runs before the transaction opens, so it is not part
    // of the rebuild's unit.
    fyllantilopp(db, from);
    Transaction tx(db);
    const int antal = db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                               "WHERE t.datum >= ? AND p.plac <> '' AND ")
                                    + Spelopp,
                                {from})
                          .toInt();
    db.exec(QStringLiteral("DELETE FROM vpla"));
    // The winners per field size and rank within the 15 x 15 table; every
    // field size of the span seen gets its own ranks, a higher rank only when it won.
    db.exec(QStringLiteral("INSERT INTO vpla (id, `rank`, vinnare, proc, odds) "
                           "WITH RECURSIVE ")
                + StatSql::talserie(QStringLiteral("n"), 15)
                + QStringLiteral(", w AS (SELECT t.antilopp AS i, p.`rank` AS r, COUNT(*) AS c "
                                 "FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                 "WHERE t.datum >= ? AND p.plac = '1' AND ")
                + Spelopp
                + QStringLiteral(" AND t.antilopp BETWEEN 1 AND 15 AND p.`rank` BETWEEN 1 AND 15 "
                                 "GROUP BY t.antilopp, p.`rank`), "
                                 "s AS (SELECT i, SUM(c) AS tot FROM w GROUP BY i), "
                                 "f AS (SELECT n.k AS i FROM n WHERE n.k BETWEEN (SELECT MIN(i) FROM w) AND (SELECT MAX(i) FROM w)) "
                                 "SELECT f.i, r.k, COALESCE(w.c, 0), IF(w.c > 0, w.c * 100e0 / s.tot, 0), "
                                 "IF(w.c > 0, ")
                + StatSql::tiondelsodds(QStringLiteral("w.c"), QStringLiteral("s.tot"))
                + QStringLiteral(", 999) FROM f CROSS JOIN n r LEFT JOIN w ON w.i = f.i AND w.r = r.k "
                                 "LEFT JOIN s ON s.i = f.i WHERE w.c > 0 OR r.k <= f.i"),
            {from});
    db.exec(QStringLiteral("INSERT INTO vinsttid (id, datum1, datum2, antal) VALUES (1, ?, ?, ?) "
                           "ON DUPLICATE KEY UPDATE datum1 = VALUES(datum1), datum2 = VALUES(datum2), antal = VALUES(antal)"),
            {from, tom, antal});
    // Committed before the cached copy is dropped; in the other order a read in between could fill
    // the copy with the old rows again.
    tx.commit();
    // The per-start update reads its copy of the table anew.
    dm.stangvarcache(Tdm::VarCache::Vpla);
    return antal;
}

namespace {
Vinstchansskrivning skrivvinstchansEnhet(Tdm &dm, const QString &from, const QString &tom, Progress &progress)
{
    const DatabaseJob jobb(dm, QStringLiteral("vinstchansberäkningen"));
    const Db &db = dm.db();
    Vinstchansskrivning s;
    QList<int> lopp;
    {
        // The ids are collected first, which gives the progress bar its total and ends the query
        // before the writing starts.
        QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM tvl WHERE datum >= ? AND datum <= ? ORDER BY id"), {from, tom});
        while (q.next())
            lopp << q.value(0).toInt();
    }
    s.totalt = int(lopp.size());
    dm.stangvarcache(Tdm::VarCache::Vpla);
    ProgressScope scope(progress);
    progress.start(QString(), s.totalt);
    for (int id : std::as_const(lopp)) {
        {
            // A start the table refuses keeps its values, and is named once the race is written.
            RefusedRows avvisade(dm);
            // Declared after avvisade, so the collector outlives the transaction and its rows are
            // read once the race is committed.
            Transaction tx(db);
            updvinstchans(dm, id);
            tx.commit();
            for (const QString &a : std::as_const(avvisade.rows))
                s.avvisade << QStringLiteral("lopp-id %1: %2").arg(id).arg(a);
        }
        ++s.lopp;
        if (!progress.advance(1)) {
            // Escape during the last race is no interruption: with 5 of 5 written, nothing was
            // left out.
            s.avbruten = s.lopp < s.totalt;
            break;
        }
    }
    return s;
}
} // namespace

// Each attempt fills a new result, so counts and refused starts from a broken attempt are not
// added to the next. Races already committed are simply written again.
Vinstchansskrivning skrivvinstchans(Tdm &dm, const QString &from, const QString &tom, Progress &progress)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return skrivvinstchansEnhet(dm, from, tom, progress); });
}

QList<VplaRad> laddavpla(const Db &db, int antilopp)
{
    QList<VplaRad> r;
    // The id column of vpla holds the field size, so one id covers several rows, one per rank.
    QSqlQuery q = db.exec(QStringLiteral("SELECT `rank`, vinnare, proc, odds FROM vpla WHERE id = ? ORDER BY `rank`"), {antilopp});
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toInt()});
    return r;
}

QList<Stapel> vplastaplar(const QList<VplaRad> &rader)
{
    QList<Stapel> s;
    for (int i = 0; i < 15; ++i) {
        // The label is the stored rank, not the bar's position: with ranks 1 to 5 and a winner
        // ranked 8, the sixth bar is labelled 8. In the default rounding mode nearbyint takes
        // halves to the even number, so 12.5 becomes 12.
        if (i < rader.size())
            s.append({QString::number(rader.at(i).rank), int(std::nearbyint(rader.at(i).proc))});
        else
            s.append(Stapel{});
    }
    return s;
}

void oppnavpla(ClientDataSet &ds)
{
    ds.close();
    ds.setProviderName(QStringLiteral("providervpla"));
    ds.setIndexFieldNames(QStringLiteral("id;rank"));
    ds.open();
}
