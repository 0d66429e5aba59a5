/*
 * Turns the starts of one bet type into win percent and odds per `pvalue2` rank. berakwinp2
 * computes the ranks in one INSERT ... SELECT and stores the period in the same transaction, so
 * the dates laddawinp2huv reads belong to the rows oppnawinp2 opens. The data module's copy of the
 * table is dropped after the commit.
 */
#include "P2Odds.h"

#include "ClientDataSet.h"
#include "Db.h"
#include "DbError.h"
#include "StatSql.h"
#include "Tdm.h"

#include <QSqlQuery>

const QStringList &p2typer()
{
    static const QStringList t{QStringLiteral("V86"), QStringLiteral("V75"), QStringLiteral("V64"),
                               QStringLiteral("V65"), QStringLiteral("V5"),  QStringLiteral("V4")};
    return t;
}

P2Period laddawinp2huv(const Db &db, const QString &typ)
{
    P2Period p;
    QSqlQuery q = db.exec(QStringLiteral("SELECT datum1, datum2 FROM winp2huv WHERE typ = ?"), {typ});
    if (q.next()) {
        p.finns = true;
        p.datum1 = q.value(0).toString();
        p.datum2 = q.value(1).toString();
    }
    return p;
}

void berakwinp2(Tdm &dm, const QString &typ, const QString &from, const QString &tom)
{
    // Checked before the transaction opens, so an unknown type leaves the tables untouched.
    if (!p2typer().contains(typ))
        throw DbError(QStringLiteral("Okänd spelform: ") + typ);
    const Db &db = dm.db();
    // The rank numbers are left-joined to the counts, which is what gives a rank without starts
    // its row. Leading zeros are trimmed from plac, so '01' is a win like '1'. 25 wins in 200
    // starts give 12.5 %. MAX(odds) OVER () passes over NULL odds, and the COALESCE to 0 around it
    // covers a period where no rank has a win; the odds are then 999 throughout.
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM winp2 WHERE typ = ?"), {typ});
    // A placing that is not a number counts as a start that did not win; the
    // race's class 16 (and a start without class) is in no rank.
    db.exec(QStringLiteral("INSERT INTO winp2 (typ, `rank`, ant, vinnare, procent, odds) "
                           "WITH RECURSIVE ")
                + StatSql::talserie(QStringLiteral("n"), 15)
                + QStringLiteral(", a AS (SELECT p.pvalue2 AS r, COUNT(*) AS ant, "
                                 "SUM(TRIM(LEADING '0' FROM p.plac) = '1') AS vinnare "
                                 "FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                 "JOIN tvldag td ON td.datum = t.datum AND td.bana = t.bana "
                                 "WHERE td.typ = ? AND t.datum >= ? AND t.datum <= ? AND p.plac <> '' "
                                 "AND p.pvalue2 BETWEEN 1 AND 15 GROUP BY p.pvalue2), "
                                 "b AS (SELECT n.k AS r, COALESCE(a.ant, 0) AS ant, COALESCE(a.vinnare, 0) AS vinnare, "
                                 "IF(a.ant > 0 AND a.vinnare > 0, ")
                + StatSql::tiondelsodds(QStringLiteral("a.vinnare"), QStringLiteral("a.ant"))
                + QStringLiteral(", NULL) AS odds FROM n LEFT JOIN a ON a.r = n.k) "
                                 "SELECT ?, r, ant, vinnare, IF(odds IS NULL, 0, vinnare * 100e0 / ant), "
                                 "COALESCE(odds, GREATEST(999, COALESCE(MAX(odds) OVER (), 0))) FROM b"),
            {typ, from, tom, typ});
    // The upsert relies on a unique key over typ to keep one period per type.
    db.exec(QStringLiteral("INSERT INTO winp2huv (typ, datum1, datum2) VALUES (?, ?, ?) "
                           "ON DUPLICATE KEY UPDATE datum1 = VALUES(datum1), datum2 = VALUES(datum2)"),
            {typ, from, tom});
    tx.commit();
    // The per-start update reads its copy of the table anew.
    dm.stangvarcache(Tdm::VarCache::Winp2);
}

void oppnawinp2(ClientDataSet &ds, const QString &typ)
{
    ds.close();
    ds.setProviderName(QStringLiteral("ProviderWinp2"));
    ds.setCommandText(QStringLiteral("SELECT * FROM winp2 WHERE typ = ?"));
    ds.setParams({typ});
    // The SELECT has no ORDER BY; the rank order comes from this index.
    ds.setIndexFieldNames(QStringLiteral("typ;rank"));
    ds.open();
}
