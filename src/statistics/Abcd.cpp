/*
 * Counts on the database server how starts and winners fall in four ranking bands and keeps the
 * result in the abcd table, one set of rows per grouping. berakabcd assembles conditions, a group
 * key and band sums as SQL text, then replaces the grouping's rows and works out the percentages
 * in one transaction. laddaabcd reads the rows back, and sparaberoende sets the variable that
 * decides which ranking column the next count uses.
 */
#include "Abcd.h"

#include "Db.h"
#include "DbError.h"
#include "Tdm.h"

#include <QSqlQuery>

int berakabcd(Tdm &dm, const AbcdVal &val)
{
    const Db &db = dm.db();
    const bool plac = dm.beroende == 1;
    const QString varde = plac ? QStringLiteral("p.pvalue") : QStringLiteral("p.tidsrank");
    const QString rank = plac ? QStringLiteral("p.`rank`") : QStringLiteral("p.ranktid");
    QStringList villkor{QStringLiteral("p.plac <> ''"), QStringLiteral("t.division <> ''"), QStringLiteral("t.startsatt <> ''"),
                        QStringLiteral("t.distans <> ''")};
    QVariantList v;
    // Joined by OR in one condition: as two separate ones a race would have to be a leg of both
    // bets to count.
    if (val.v75 && (val.v65 || val.v5))
        villkor << QStringLiteral("((t.v75 >= 1 AND t.v75 <= 7) OR (t.v5 >= 1 AND t.v5 <= 6))");
    else {
        if (val.v75)
            villkor << QStringLiteral("t.v75 >= 1 AND t.v75 <= 7");
        if (val.v65 || val.v5)
            villkor << QStringLiteral("t.v5 >= 1 AND t.v5 <= 6");
    }
    if (!val.utanDatum) {
        villkor << QStringLiteral("t.datum >= ?") << QStringLiteral("t.datum <= ?");
        v << val.from << val.tom;
    }
    // V65 or V5 alone: only the race days of that type (with both, none is).
    if ((val.v65 || val.v5) && !val.v75 && !val.alla) {
        // If a date and track has several tvldag rows, the one with the lowest id decides the
        // type.
        villkor << QStringLiteral("(SELECT d.typ FROM tvldag d WHERE d.datum = t.datum AND d.bana = t.bana ORDER BY d.id LIMIT 1) = ?");
        v << (val.v65 && val.v5 ? QStringLiteral("V65 och V5") : val.v65 ? QStringLiteral("V65") : QStringLiteral("V5"));
    }
    QString nyckel;
    if (val.typ == u'D')
        nyckel = QStringLiteral("t.division");
    else if (val.typ == u'A')
        nyckel = (val.v75 || val.alla) ? QStringLiteral("CAST(t.v75 AS CHAR)") : QStringLiteral("CAST(t.v5 AS CHAR)");
    else {
        // Padding makes at(0) to at(3) valid for a short mask. "XZX" becomes "XZXZ" and gives the
        // first letters of startsatt and division with a fixed Z in the other two places. The
        // fourth place brings in the whole of bana unless it is Z.
        const QString m = val.modell.leftJustified(4, u'Z');
        auto del = [&](int i, const QString &kolumn) {
            return m.at(i) == u'X' ? QStringLiteral("LEFT(%1, 1)").arg(kolumn) : QStringLiteral("'Z'");
        };
        nyckel = QStringLiteral("CONCAT(%1, %2, %3, %4)")
                     .arg(del(0, QStringLiteral("t.startsatt")), del(1, QStringLiteral("t.distans")), del(2, QStringLiteral("t.division")),
                          m.at(3) == u'Z' ? QStringLiteral("'Z'") : QStringLiteral("t.bana"));
    }
    const double lb[4] = {dm.lb1, dm.lb2, dm.lb3, dm.lb4};
    const double ub[4] = {dm.ub1, dm.ub2, dm.ub3, dm.ub4};
    QStringList klasser;
    QVariantList kv;
    // Each band gives two columns, starts and winners, and so binds its limits twice. The lower
    // limit is included and the upper is not: with 10 to 20, a value of 10 counts and 20 does not,
    // so a limit shared by two bands is counted once.
    for (int k = 0; k < 4; ++k) {
        klasser << QStringLiteral("SUM(%1 >= ? AND %1 < ?), SUM(%1 >= ? AND %1 < ? AND p.plac = '1')").arg(varde);
        kv << lb[k] << ub[k] << lb[k] << ub[k];
    }
    const QString typ(val.typ);
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM abcd WHERE typ = ?"), {typ});
    // Read after the grouping's old rows are gone, so that a rerun numbers its rows as before.
    const int bas = dm.getlastabcdid();
    // Groups are numbered in the order of their lowest prog id: with `bas` 40, three groups get
    // 41, 42 and 43.
    const QString urval =
        QStringLiteral("SELECT ? + ROW_NUMBER() OVER (ORDER BY MIN(p.id)), 1, ?, LEFT(%1, 5) AS k, %2, "
                       "SUM(IF(p.plac = '1', %3, 0)), SUM(IF(p.plac = '1', ROUND(%4), 0)), "
                       "SUM(p.plac = '1' AND p.`rank` = 1), SUM(p.plac = '1' AND p.`rank` = 2), SUM(p.plac = '1' AND p.`rank` = 3), "
                       "SUM(p.plac = '1' AND p.`rank` = 4), SUM(p.plac = '1' AND p.`rank` = 5), SUM(p.plac = '1' AND p.`rank` > 5) "
                       "FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE %5 GROUP BY k")
            .arg(nyckel, klasser.join(QStringLiteral(", ")), rank, varde, villkor.join(QStringLiteral(" AND ")));
    // The values must follow the order of the question marks in the text: id base and type, then
    // the band limits of the select list, then the conditions of the WHERE.
    QVariantList alla{bas, typ};
    alla << kv << v;
    const int n = db.execAffected(
        QStringLiteral("INSERT INTO abcd (id, bongid, typ, modell, startera, segrara, starterb, segrarb, starterc, segrarc, "
                       "starterd, segrard, rank, ranktal, rank1, rank2, rank3, rank4, rank5, rankovriga) ")
            + urval,
        alla);
    // Shares of the group's winners within the four bands, 0 when there are none. DIV drops the
    // fraction, so the shares need not reach 100: 3, 2, 1 and 1 winners give 42, 28, 14 and 14.
    db.exec(QStringLiteral("UPDATE abcd SET proca = IF(segrara + segrarb + segrarc + segrard > 0, "
                           "segrara * 100 DIV (segrara + segrarb + segrarc + segrard), 0), "
                           "procb = IF(segrara + segrarb + segrarc + segrard > 0, segrarb * 100 DIV (segrara + segrarb + segrarc + segrard), 0), "
                           "procc = IF(segrara + segrarb + segrarc + segrard > 0, segrarc * 100 DIV (segrara + segrarb + segrarc + segrard), 0), "
                           "procd = IF(segrara + segrarb + segrarc + segrard > 0, segrard * 100 DIV (segrara + segrarb + segrarc + segrard), 0) "
                           "WHERE typ = ?"),
            {typ});
    tx.commit();
    return n;
}

QList<AbcdRad> laddaabcd(const Db &db, QChar typ)
{
    QList<AbcdRad> r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, modell, startera, segrara, proca, starterb, segrarb, procb, starterc, segrarc, procc, "
                                         "starterd, segrard, procd, rank, ranktal, rank1, rank2, rank3, rank4, rank5, rankovriga "
                                         "FROM abcd WHERE typ = ? ORDER BY typ, modell"),
                          {QString(typ)});
    while (q.next()) {
        AbcdRad a;
        a.id = q.value(0).toInt();
        a.modell = q.value(1).toString();
        // The pointers stand in the order of the SELECT from its third column on, so a change to
        // either list must be made in both. A NULL is read as 0.
        int *f[] = {&a.startera, &a.segrara, &a.proca, &a.starterb, &a.segrarb, &a.procb, &a.starterc, &a.segrarc, &a.procc,
                    &a.starterd, &a.segrard, &a.procd, &a.rank, &a.ranktal, &a.rank1, &a.rank2, &a.rank3, &a.rank4, &a.rank5,
                    &a.rankovriga};
        for (int i = 0; i < 20; ++i)
            *f[i] = q.value(2 + i).toInt();
        r << a;
    }
    return r;
}

void sparaberoende(Tdm &dm, int beroende)
{
    // Set before the statement that may throw, so the next count uses the new value either way.
    dm.beroende = beroende;
    dm.db().exec(QStringLiteral("UPDATE installning SET beroende = ? WHERE id = 1"), {beroende});
}
