#include "WinChance.h"

#include "ClientDataSet.h"
#include "Tdm.h"

#include <QSqlQuery>

#include <cmath>

namespace {

int raceId(const QString &tvlid)
{
    return tvlid.trimmed().toInt();
}

bool tyst(Tdm &dm, const QString &sql, const QVariantList &values)
{
    try {
        dm.db().exec(sql, values);
        return true;
    } catch (const DbError &) {
        return false;
    }
}

} // namespace

void updvinstchans(Tdm &dm, int tvlid)
{
    Transaction tx(dm.db());
    const int n = dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM prog WHERE tvlid = ?"), {tvlid}).toInt();
    ClientDataSet &vpla = dm.dsvpla();
    struct Start
    {
        QVariant rank;
        QVariant spar;
    };
    QList<Start> starter;
    QVariant antilopp;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT t.antilopp, p.rank, p.spar FROM tvl t, prog p WHERE p.tvlid = t.id AND t.id = ?"),
                                   {tvlid});
        while (q.next()) {
            if (starter.isEmpty())
                antilopp = q.value(0);
            starter.append({q.value(1), q.value(2)});
        }
    }
    if (!starter.isEmpty() && antilopp.toInt() != n)
        dm.db().exec(QStringLiteral("UPDATE tvl SET antilopp = ? WHERE id = ?"), {n, tvlid});
    for (const Start &s : starter) {
        if (s.rank.isNull() || !vpla.findKey({n, s.rank}))
            continue;
        const int v85 = int(std::nearbyint(vpla.fieldByName(QStringLiteral("proc")).toDouble()));
        tyst(dm, QStringLiteral("UPDATE prog SET v85 = ?, v65 = ? WHERE tvlid = ? AND spar = ?"),
             {v85, vpla.fieldByName(QStringLiteral("odds")), tvlid, s.spar});
    }
    tx.commit();
}

void updvinstchansII(Tdm &dm, int tvlid)
{
    Transaction tx(dm.db());
    QList<std::pair<double, QVariant>> starter;
    double summa = 0;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT pvalue, spar FROM prog WHERE tvlid = ?"), {tvlid});
        while (q.next()) {
            const double pvalue = q.value(0).toDouble();
            starter.append({pvalue, q.value(1)});
            if (pvalue > 0)
                summa += 1.0 / pvalue;
        }
    }
    if (summa > 0) {
        for (const auto &[pvalue, spar] : starter) {
            const int v92 = pvalue > 0 ? int(std::nearbyint((1.0 / pvalue) * 100.0 / summa)) : 0;
            dm.db().exec(QStringLiteral("UPDATE prog SET v92 = ? WHERE tvlid = ? AND spar = ?"), {v92, tvlid, spar});
        }
    }
    tx.commit();
}

void skapawinp2(Tdm &dm, const QString &tvlid)
{
    // A CALL cannot be prepared over this driver: the id goes in through a session variable.
    try {
        dm.db().exec(QStringLiteral("SET @pel_tvlid = ?"), {raceId(tvlid)});
        dm.db().execDirect(QStringLiteral("CALL skapa_pvalue2(@pel_tvlid)"));
    } catch (const DbError &) {
    }
}

void updv90(Tdm &dm, const QString &typ, const QString &tvlid)
{
    Transaction tx(dm.db());
    ClientDataSet &winp2 = dm.dswinp2();
    QList<std::pair<int, QVariant>> starter;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, pvalue2 FROM prog WHERE tvlid = ?"), {raceId(tvlid)});
        while (q.next())
            starter.append({q.value(0).toInt(), q.value(1)});
    }
    for (const auto &[id, pvalue2] : starter) {
        if (pvalue2.isNull() || !winp2.findKey({typ, int(pvalue2.toDouble())}))
            continue;
        const int v90 = int(std::nearbyint(winp2.fieldByName(QStringLiteral("procent")).toDouble()));
        tyst(dm, QStringLiteral("UPDATE prog SET v90 = ? WHERE id = ?"), {v90, id});
    }
    tx.commit();
}

void gettvlsum8687(Tdm &dm, const QString &tvlid, int &sum1, int &sum2)
{
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT SUM(v86), SUM(v87) FROM prog WHERE tvlid = ?"), {raceId(tvlid)});
    sum1 = sum2 = 0;
    if (q.next()) {
        sum1 = q.value(0).toInt();
        sum2 = q.value(1).toInt();
    }
}

void skapaSHRank(Tdm &dm, const QString &tvlid)
{
    const int id = raceId(tvlid);
    Transaction tx(dm.db());
    // A start without own odds or ranking value has nothing to divide by: it gets 0
    // instead of failing the statement for the whole race.
    tyst(dm,
         QStringLiteral("UPDATE prog SET v86 = CASE WHEN pvalue * v65 = 0 THEN 0 ELSE `rank` * 1000 / (pvalue * v65) END, "
                        "v87 = CASE WHEN tidsrank * v65 = 0 THEN 0 ELSE 1000 * ranktid / (tidsrank * v65) END WHERE tvlid = ?"),
         {id});
    int s1 = 0;
    int s2 = 0;
    try {
        gettvlsum8687(dm, tvlid, s1, s2);
    } catch (const DbError &) {
    }
    if (s1 != 0 && s2 != 0)
        tyst(dm, QStringLiteral("UPDATE prog SET v86 = v86 * 100 / ?, v87 = v87 * 100 / ? WHERE tvlid = ?"), {s1, s2, id});
    else if (s1 != 0)
        tyst(dm, QStringLiteral("UPDATE prog SET v86 = v86 * 100 / ? WHERE tvlid = ?"), {s1, id});
    else if (s2 != 0)
        tyst(dm, QStringLiteral("UPDATE prog SET v87 = v87 * 100 / ? WHERE tvlid = ?"), {s2, id});
    tx.commit();
}

void skapavinstsannolikhet(Tdm &dm, int id, const QString &datum, const QString &bana, const QString &typ)
{
    QString ben;
    if (typ == QLatin1String("V86"))
        ben = QStringLiteral(" AND p.plac = '1' AND t.v86 > 0");
    else if (typ == QLatin1String("V75") || typ == QLatin1String("GS75"))
        ben = QStringLiteral(" AND p.plac = '1' AND t.v75 > 0");
    else
        ben = QStringLiteral(" AND p.plac = '1' AND t.v5 > 0");
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT p.v40 / 100 FROM prog p, tvl t WHERE p.tvlid = t.id AND t.datum = ? AND t.bana = ?") + ben,
                               {datum, bana});
    double sh = 0;
    while (q.next())
        sh += q.value(0).toDouble();
    if (sh > 0)
        tyst(dm, QStringLiteral("UPDATE tvldag SET sh = ? WHERE id = ?"), {sh, id});
}
