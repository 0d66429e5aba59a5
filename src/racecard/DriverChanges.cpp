/*
 * Lists a race day's driver changes by taking the day's range of tvl ids, reading kuskbyte within
 * it and looking up horse and driver names row by row.
 */
#include "DriverChanges.h"
#include "Tdm.h"

#include <QSqlQuery>

QList<Kuskbyte> initierakbyte(Tdm &dm, const QString &datum, const QString &bana)
{
    int first = 0, last = 0;
    dm.getfirstlasttvlid(datum, bana, first, last);
    QList<Kuskbyte> l;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT tvlid, spar, kusk, atgkod FROM kuskbyte WHERE tvlid BETWEEN ? AND ? "
                                              "ORDER BY tvlid, spar"),
                               {first, last});
    QList<QVariantList> rader;
    while (q.next())
        rader << QVariantList{q.value(0), q.value(1), q.value(2), q.value(3)};
    for (const QVariantList &r : rader) {
        Kuskbyte k;
        // With 1200 as the day's first id, tvlid 1203 becomes race 4.
        k.lopp = r[0].toInt() - first + 1;
        k.spar = r[1].toInt();
        k.hast = dm.gethorsenamebytvlidspar(r[0].toString(), r[1].toString());
        k.kusk1 = dm.getkusknamn(r[2].toInt());
        k.kusk2 = r[3].toString();
        l << k;
    }
    return l;
}
