/*
 * Reads the starts of a race day into plain structs for the condition code and finds horse ids and
 * driver numbers by name. The starts come from one joined query, while the two name lookups share
 * a helper and differ only in the SQL they hand it. The functions only read from the database.
 */
#include "VillkorDag.h"

#include "Db.h"
#include "RankData.h"

#include <QSqlQuery>
#include <QVariant>

namespace ds {

std::vector<DagStart> readDagStarter(const Db &db, const QString &datum, const QString &bana, const QString &typ)
{
    const QString col = betLegColumn(typ); // from a fixed list
    const bool stora = typ == u"V86" || typ == u"V75" || typ == u"GS75";
    const QString varde = stora ? QStringLiteral("p.v20") : QStringLiteral("p.v18");
    // Column names go in as text because placeholders bind values only; date and track are bound.
    // The outer joins keep a start whose horse or driver has no register row, with an empty name.
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.%1, p.spar, p.horseid, h.namn, p.kusk, k.namn, %2 "
                                         "FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                         "LEFT JOIN horse h ON h.id = p.horseid LEFT JOIN kusk k ON k.nr = p.kusk "
                                         "WHERE t.datum = ? AND t.bana = ? AND t.%1 >= 1 "
                                         "ORDER BY t.%1, p.spar")
                              .arg(col, varde),
                          {datum, bana});
    std::vector<DagStart> out;
    while (q.next()) {
        DagStart s;
        s.leg = q.value(0).toInt();
        s.post = q.value(1).toInt();
        s.horseid = q.value(2).toInt();
        s.hast = q.value(3).toString();
        s.kusknr = q.value(4).toInt();
        s.kusk = q.value(5).toString();
        s.kuskvarde = q.value(6).toInt();
        out.push_back(s);
    }
    return out;
}

namespace {
// Case aside but otherwise exact, as the registers compare names.
int idForNamn(const Db &db, const char *sql, const QString &namn)
{
    const QString n = namn.trimmed();
    if (n.isEmpty())
        return 0;
    // The name is bound twice: once for the column's own collation, once lower-cased for an exact
    // comparison, which refuses a match that differs in an accent.
    QSqlQuery q = db.exec(QString::fromLatin1(sql), {n, n});
    return q.next() ? q.value(0).toInt() : 0;
}
} // namespace

int hastIdForNamn(const Db &db, const QString &namn)
{
    return idForNamn(db, "SELECT id FROM horse WHERE namn = ? AND LOWER(namn) COLLATE utf8mb4_bin = LOWER(?) "
                         "ORDER BY id LIMIT 1", namn);
}

int kuskNrForNamn(const Db &db, const QString &namn)
{
    return idForNamn(db, "SELECT nr FROM kusk WHERE namn = ? AND LOWER(namn) COLLATE utf8mb4_bin = LOWER(?) "
                         "ORDER BY nr LIMIT 1", namn);
}

} // namespace ds
