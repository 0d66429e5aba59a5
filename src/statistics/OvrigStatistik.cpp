/*
 * Builds lookup tables of starts, wins and win percent from `prog`, and reads them back for
 * display. berakframspar writes its categories with zeros and lets one UPDATE fill in the counts,
 * matched on the category's number. beraklopvariabel serves three tables with the same code: a row
 * of lopvariabel() names the table, columns and limits, the server counts per value, and
 * lopvariabelrader turns the counts into percents before the table is replaced. What the data
 * module holds of these tables is renewed or dropped after the commit, so that it picks up the new
 * rows.
 */
#include "OvrigStatistik.h"

#include "BulkRows.h"
#include "Db.h"
#include "Tdm.h"

#include <QSqlQuery>

// The ids are shared with the SQL in berakframspar, which works out the same number as four times
// the bet type's place, from 0, plus 1 to 4. V64 is third, so its volt back category is 8 + 3 =
// 11. A change to the order of either loop needs the same change there.
QList<FramsparRad> framsparkategorier()
{
    QList<FramsparRad> r;
    int id = 0;
    for (const char *typ : {"V75", "V65", "V64", "V5", "V4", "V86"})
        for (const char *s : {"AB", "AF", "VB", "VF"}) {
            FramsparRad f;
            f.id = ++id;
            f.typ = QString::fromLatin1(typ);
            f.startsatt = QString(QLatin1Char(s[0]));
            f.spar = QString(QLatin1Char(s[1]));
            r << f;
        }
    return r;
}

// An auto start from post 10 on a V64 day gets k = 8 + 1 = 9. The race's highest post is taken by
// a window in the inner query, over all its starts, before the outer WHERE drops auto races that
// end below post 9. A race counts once for each matching `tvldag` row of its date and track.
void berakframspar(Tdm &dm, const QString &from)
{
    const Db &db = dm.db();
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM framspar"));
    BulkRows rader(QStringLiteral("framspar"), {QStringLiteral("id"), QStringLiteral("typ"), QStringLiteral("startsatt"),
                                               QStringLiteral("spar"), QStringLiteral("starter"), QStringLiteral("segrar"),
                                               QStringLiteral("procent")});
    // The UPDATE below touches just the categories that have starts, so these zeros are what the
    // others keep.
    for (const FramsparRad &f : framsparkategorier())
        rader.add({f.id, f.typ, f.startsatt, f.spar, 0, 0, 0.0});
    rader.insert(db);
    // Each start's category on the server: the bet type's four, auto start
    // back from post 9, volt start back with a handicap or from post 8.
    db.exec(QStringLiteral(
                "UPDATE framspar f JOIN ("
                "SELECT k, COUNT(*) AS starter, SUM(plac = '1') AS segrar FROM ("
                "SELECT CASE td.typ WHEN 'V75' THEN 0 WHEN 'V65' THEN 4 WHEN 'V64' THEN 8 WHEN 'V5' THEN 12 "
                "WHEN 'V4' THEN 16 WHEN 'V86' THEN 20 END "
                "+ IF(t.startsatt = 'A', IF(p.spar > 8, 1, 2), IF(COALESCE(p.v43, 0) <> 0 OR p.spar > 7, 3, 4)) AS k, "
                "p.plac, t.startsatt, MAX(p.spar) OVER (PARTITION BY t.id) AS hogsta "
                "FROM tvldag td JOIN tvl t ON t.datum = td.datum AND t.bana = td.bana JOIN prog p ON p.tvlid = t.id "
                "WHERE td.datum >= ? AND td.typ IN ('V75', 'V65', 'V64', 'V5', 'V4', 'V86')) s "
                "WHERE COALESCE(s.startsatt, '') <> 'A' OR s.hogsta >= 9 GROUP BY k) c ON c.k = f.id "
                "SET f.starter = c.starter, f.segrar = c.segrar, f.procent = c.segrar * 100e0 / c.starter"),
            {from});
    tx.commit();
    dm.skapabakframarr();
}

const LopvariabelDef &lopvariabel(Lopvariabel v)
{
    // Indexed by the enum's value, so the rows must stand in the order of Lopvariabel.
    static const LopvariabelDef d[] = {
        {"uppehall", "v46", "proc", 21, true, false},
        {"galopp", "v7", "procent", 10, false, true},
        {"raka", "v29", "proc", 10, true, false},
    };
    return d[int(v)];
}

QList<LopvariabelRad> lopvariabelrader(Lopvariabel v, const QList<std::pair<int, int>> &startsegrar)
{
    const LopvariabelDef &d = lopvariabel(v);
    QList<LopvariabelRad> r;
    int forra = 0;
    for (int i = 0; i <= d.sista; ++i) {
        const auto [n, w] = startsegrar.value(i);
        // Hundredths of a percent, cut and not rounded: 3 wins in 40 starts give 30000 / 40 = 750,
        // that is 7.50 %. The product is taken in 64 bits because it can pass the int range.
        int p = n > 0 ? int(qint64(w) * 10000 / n) : forra;
        // forra is the percent already held down, so the limit carries on: 900, 1200, 1000 become
        // 900, 900, 900.
        if (d.fallande && i > 0 && p > forra)
            p = forra;
        r.append({i, n, w, p});
        forra = p;
    }
    return r;
}

QList<LopvariabelRad> beraklopvariabel(Tdm &dm, Lopvariabel v, const QString &from)
{
    const LopvariabelDef &d = lopvariabel(v);
    const Db &db = dm.db();
    const int tvlid = dm.gettvlidfromdatum(from);
    const QString var = QString::fromLatin1(d.variabel);
    // The values counted: whole values 0 .. the last one, which gathers those above it where it says so.
    const QString varde = d.sistaOchOver ? QStringLiteral("LEAST(%1, %2)").arg(var).arg(d.sista) : var;
    QList<std::pair<int, int>> antal(d.sista + 1, {0, 0});
    // Negative, fractional and NULL values fail the WHERE. With LEAST, a value of 30 in `uppehall`
    // lands on 21; in `galopp`, which goes without it, 12 is above 10 and is left out.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 AS ant, SUM(plac IS NOT NULL), SUM(plac = '1') FROM prog "
                                         "WHERE tvlid >= ? AND %2 >= 0 AND %2 = FLOOR(%2) AND %1 <= ? GROUP BY ant")
                              .arg(varde, var),
                          {tvlid, d.sista});
    while (q.next()) {
        const int i = q.value(0).toInt();
        if (i >= 0 && i <= d.sista)
            antal[i] = {q.value(1).toInt(), q.value(2).toInt()};
    }
    const QList<LopvariabelRad> rader = lopvariabelrader(v, antal);
    BulkRows b(QString::fromLatin1(d.tabell), {QStringLiteral("ant"), QStringLiteral("starter"), QStringLiteral("segrar"),
                                               QString::fromLatin1(d.procent)});
    for (const LopvariabelRad &r : rader)
        b.add({r.ant, r.starter, r.segrar, r.proc});
    // The rows are ready before the transaction opens, so it spans just the swap of old rows for
    // new.
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(d.tabell));
    b.insert(db);
    tx.commit();
    // The per-start update reads its copy of the table anew.
    if (v == Lopvariabel::Uppehall)
        dm.stangvarcache(Tdm::VarCache::Uppehall);
    else if (v == Lopvariabel::Galopp)
        dm.stangvarcache(Tdm::VarCache::Galopp);
    return rader;
}

QList<FramsparRad> laddaframspar(const Db &db)
{
    QList<FramsparRad> r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, typ, startsatt, spar, starter, segrar, procent FROM framspar ORDER BY id"));
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toInt(),
                  q.value(5).toInt(), q.value(6).toDouble()});
    return r;
}

QList<LopvariabelRad> laddalopvariabel(const Db &db, Lopvariabel v)
{
    const LopvariabelDef &d = lopvariabel(v);
    QList<LopvariabelRad> r;
    // Table and column names cannot be bound as parameters; they are put into the text from the
    // constant definitions.
    QSqlQuery q = db.exec(QStringLiteral("SELECT ant, starter, segrar, %1 FROM %2 ORDER BY ant")
                              .arg(QString::fromLatin1(d.procent), QString::fromLatin1(d.tabell)));
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
    return r;
}
