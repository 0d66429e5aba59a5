#include "RaceRanks.h"

#include "Tdm.h"

#include <QSqlQuery>

#include <cmath>

namespace {

int raceId(const QString &tvlid)
{
    return tvlid.trimmed().toInt();
}

// One start's column, when it holds another value; a refused row is left as it was.
void skriv(Tdm &dm, const QString &sql, const QVariantList &values)
{
    try {
        dm.db().exec(sql, values);
    } catch (const DbError &) {
    }
}

struct Rad
{
    int id;
    QVariant varde;
    QVariant nu;
};

QList<Rad> rader(Tdm &dm, const QString &sql, int tvlid)
{
    QList<Rad> out;
    QSqlQuery q = dm.db().exec(sql, {tvlid});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1), q.value(2)});
    return out;
}

void delad(Tdm &dm, const QString &tvlid, const char *las, const char *skrivs)
{
    const int id = raceId(tvlid);
    Transaction tx(dm.db());
    // Equal values sort next to each other; among them the order does not change a place.
    const QList<Rad> r = rader(dm,
                               QStringLiteral("SELECT id, %1, %2 FROM prog WHERE tvlid = ? ORDER BY %1, id")
                                   .arg(QLatin1String(las), QLatin1String(skrivs)),
                               id);
    int plats = 0;
    for (int n = 1; n <= r.size(); ++n) {
        const Rad &rad = r.at(n - 1);
        if (n == 1 || rad.varde.toInt() != r.at(n - 2).varde.toInt())
            plats = n;
        if (rad.nu.isNull() || rad.nu.toLongLong() != plats)
            skriv(dm, QStringLiteral("UPDATE prog SET %1 = ? WHERE id = ?").arg(QLatin1String(skrivs)), {plats, rad.id});
    }
    tx.commit();
}

void numrerad(Tdm &dm, const QString &tvlid, const char *las, const char *skrivs)
{
    const int id = raceId(tvlid);
    Transaction tx(dm.db());
    const QList<Rad> r = rader(dm,
                               QStringLiteral("SELECT id, %1, %2 FROM prog WHERE tvlid = ? ORDER BY %1 DESC, id")
                                   .arg(QLatin1String(las), QLatin1String(skrivs)),
                               id);
    for (int i = 1; i <= r.size(); ++i) {
        const Rad &rad = r.at(i - 1);
        if (rad.nu.isNull() || rad.nu.toLongLong() != i)
            skriv(dm, QStringLiteral("UPDATE prog SET %1 = ? WHERE id = ?").arg(QLatin1String(skrivs)), {i, rad.id});
    }
    tx.commit();
}

} // namespace

void skapamtidrank(Tdm &dm, const QString &tvlid)
{
    delad(dm, tvlid, "v21", "v68");
}

void skapaspartidrank(Tdm &dm, const QString &tvlid)
{
    delad(dm, tvlid, "v81", "v84");
}

void skapaintaktrank(Tdm &dm, const QString &tvlid)
{
    numrerad(dm, tvlid, "v12", "v91");
}

void skapapoengrank(Tdm &dm, const QString &tvlid)
{
    numrerad(dm, tvlid, "v92", "v94");
}

void skapakuskrank(Tdm &dm, const QString &typ, int tvlid1, int tvlid2)
{
    const bool v75 = typ == QLatin1String("V75") || typ == QLatin1String("GS75");
    const QString sql = v75 ? QStringLiteral("SELECT DISTINCT kusk, v20 FROM prog WHERE tvlid >= ? AND tvlid <= ? ORDER BY v20 DESC, kusk")
                            : QStringLiteral("SELECT DISTINCT kusk, v18 FROM prog WHERE tvlid >= ? AND tvlid <= ? ORDER BY v18 DESC, kusk");
    Transaction tx(dm.db());
    QList<std::pair<QVariant, int>> kuskar;
    {
        QSqlQuery q = dm.db().exec(sql, {tvlid1, tvlid2});
        while (q.next())
            kuskar.append({q.value(0), q.value(1).toInt()});
    }
    int lagsta = 9999;
    int plats = 0;
    for (int n = 1; n <= kuskar.size(); ++n) {
        const int figur = kuskar.at(n - 1).second;
        if (figur < lagsta) {
            plats = n;
            lagsta = figur;
        }
        skriv(dm,
              QStringLiteral("UPDATE prog SET v72 = ? WHERE kusk = ? AND tvlid >= ? AND tvlid <= ? AND NOT (v72 <=> ?)"),
              {plats, kuskar.at(n - 1).first, tvlid1, tvlid2, plats});
    }
    tx.commit();
}

void skapaantalstreckprocent(Tdm &dm, const QString &tvlid)
{
    Transaction tx(dm.db());
    QList<std::pair<int, int>> nya;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT p.id, p.v76, s.s76, p.v77 FROM prog p, tvlsum s "
                                                  "WHERE p.tvlid = s.id AND p.v76 > 0 AND p.tvlid = ?"),
                                   {raceId(tvlid)});
        while (q.next()) {
            const double s76 = q.value(2).toDouble();
            if (s76 <= 0)
                continue;
            const int v77 = int(std::round(q.value(1).toDouble() * 100.0 / s76));
            if (q.value(3).isNull() || q.value(3).toLongLong() != v77)
                nya.append({q.value(0).toInt(), v77});
        }
    }
    for (const auto &[id, v77] : nya)
        skriv(dm, QStringLiteral("UPDATE prog SET v77 = ? WHERE id = ?"), {v77, id});
    tx.commit();
}
