/*
 * Lists the drivers of a race day and, for one chosen driver, the starts in the bet type's legs,
 * both read straight from the database. The bet type picks the leg column and the highest leg
 * number, and both queries limit the legs the same way, so they agree on which races count. The
 * remaining functions turn a driver or a start into list text and the basis for a row colour.
 */
#include "HastarPerKusk.h"

#include "BetLegs.h"
#include "Db.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// A day of a type without legs of its own is counted over eight legs.
int legsOf(const QString &typ)
{
    const int n = betLegs(typ);
    return n > 0 ? n : 8;
}
} // namespace

std::vector<KuskPaDagen> kuskarPaDagen(const Db &db, const QString &datum, const QString &bana, const QString &typ)
{
    // Column names come from these fixed lists only.
    const QString figur = betWinsColumn(typ);
    const QString avd = betLegColumn(typ);
    // A driver has one row per start, so MAX folds the figure into one per driver. Equal figures
    // are ordered by driver number, which keeps the places stable. Because the order is
    // descending, the cut at 81 drops the lowest figures.
    QSqlQuery q = db.exec(QStringLiteral("SELECT k.nr, k.namn, MAX(p.%1) AS f FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                         "JOIN kusk k ON k.nr = p.kusk "
                                         "WHERE t.datum = ? AND t.bana = ? AND t.%2 BETWEEN 1 AND ? "
                                         "GROUP BY k.nr, k.namn ORDER BY f DESC, k.nr")
                              .arg(figur, avd),
                          {datum, bana, legsOf(typ)});
    std::vector<KuskPaDagen> v;
    while (q.next() && v.size() < 81)
        v.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    return v;
}

QString kuskText(const KuskPaDagen &k, int plats)
{
    return k.namn + QStringLiteral("   Rank ") + QString::number(plats) + QStringLiteral("   Segrar ") +
           QString::number(k.segrar);
}

std::vector<KuskStart> kuskensStarter(const Db &db, int kusk, const QString &typ, int first, int last)
{
    const QString avd = betLegColumn(typ);
    // The left join keeps a start whose horse is not found; its name is then empty. The values
    // below are read by position, so the column order here must match them.
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.%1, p.spar, h.namn, p.v25, p.v40, p.pvalue, p.`rank`, p.v68, p.v21, "
                                         "p.plac, p.tidsrank "
                                         "FROM prog p JOIN tvl t ON t.id = p.tvlid LEFT JOIN horse h ON h.id = p.horseid "
                                         "WHERE p.kusk = ? AND p.tvlid BETWEEN ? AND ? AND t.%1 BETWEEN 1 AND ? "
                                         "ORDER BY t.%1, p.spar")
                              .arg(avd),
                          {kusk, first, last, legsOf(typ)});
    std::vector<KuskStart> v;
    while (q.next()) {
        KuskStart s;
        s.avd = q.value(0).toInt();
        s.spar = q.value(1).toInt();
        s.hast = q.value(2).toString().left(20);
        s.kusk = kusk;
        s.odds = q.value(3).toInt();
        s.streck = q.value(4).toInt();
        s.ranktal = q.value(5).toDouble();
        s.rank = q.value(6).toInt();
        s.mtidrank = q.value(7).toInt();
        s.mtid = q.value(8).toInt();
        // Trimmed because kuskRadFarg compares the whole text with "1"; a padded placing would not
        // count as a win.
        s.plac = q.value(9).toString().trimmed();
        s.tidsrank = q.value(10).toDouble();
        v.push_back(s);
    }
    return v;
}

KuskRadFarg kuskRadFarg(const KuskStart &s, int beroende)
{
    return {s.plac == u"1", beroende == 1 ? s.ranktal : s.tidsrank};
}
