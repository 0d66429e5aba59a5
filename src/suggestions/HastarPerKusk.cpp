#include "HastarPerKusk.h"

#include "Db.h"

#include <QSqlQuery>
#include <QVariant>

std::vector<KuskPaDagen> kuskarPaDagen(const Db &db, const QString &typ, int first, int last)
{
    // The figure column comes from this fixed pair only.
    const QString figur = typ == QLatin1String("V75") ? QStringLiteral("v20") : QStringLiteral("v18");
    QSqlQuery q = db.exec(QStringLiteral("SELECT k.nr, k.namn, MAX(p.%1) AS f FROM prog p JOIN kusk k ON k.nr = p.kusk "
                                         "WHERE p.tvlid BETWEEN ? AND ? GROUP BY k.nr, k.namn ORDER BY f DESC, k.nr")
                              .arg(figur),
                          {first, last});
    std::vector<KuskPaDagen> v;
    while (q.next() && v.size() < 81)
        v.push_back({q.value(0).toInt(), q.value(1).toString()});
    return v;
}

std::vector<KuskStart> kuskensStarter(const Db &db, int kusk, int first, int last)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT p.tvlid, p.spar, h.namn, p.v25, p.v40, p.pvalue, p.rank, p.v68, p.v21 "
                                         "FROM prog p LEFT JOIN horse h ON h.id = p.horseid "
                                         "WHERE p.kusk = ? AND p.tvlid BETWEEN ? AND ? ORDER BY p.tvlid, p.spar"),
                          {kusk, first, last});
    std::vector<KuskStart> v;
    while (q.next()) {
        KuskStart s;
        s.avd = q.value(0).toInt() - first + 1;
        s.spar = q.value(1).toInt();
        s.hast = q.value(2).toString().left(20);
        s.kusk = kusk;
        s.odds = q.value(3).toInt();
        s.streck = q.value(4).toInt();
        s.ranktal = q.value(5).toDouble();
        s.rank = q.value(6).toInt();
        s.mtidrank = q.value(7).toInt();
        s.mtid = q.value(8).toInt();
        v.push_back(s);
    }
    return v;
}
