/*
 * Lists a race day's driver changes by fetching the day's race id range, reading kuskbyte across
 * it and looking up horse and driver names row by row.
 */
#include "Kuskbyten.h"

#include "Db.h"
#include "Tdm.h"

#include <QSqlQuery>
#include <QVariant>

QList<Kuskbyte> kuskbyten(Tdm &dm, const QString &datum, const QString &bana)
{
    int first = 0, last = 0;
    dm.getfirstlasttvlid(datum, bana, first, last);
    QList<Kuskbyte> ut;
    if (first <= 0)
        return ut;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT tvlid, spar, kusk, atgkod FROM kuskbyte WHERE tvlid BETWEEN ? AND ? "
                                              "ORDER BY tvlid, spar"),
                               {first, last});
    while (q.next()) {
        Kuskbyte k;
        // Counts on the day's race ids running without gaps: with first 501, tvlid 503 becomes
        // race 3.
        k.lopp = q.value(0).toInt() - first + 1;
        k.spar = q.value(1).toInt();
        k.hast = dm.gethorsenamebytvlidspar(q.value(0).toString(), q.value(1).toString()).left(20);
        k.kusk1 = dm.getkusknamn(q.value(2).toInt()).left(30);
        k.kusk2 = q.value(3).toString().left(30);
        ut << k;
    }
    return ut;
}
