/*
 * Loads a race day with its races, and describes the odds table as an editable register narrowed
 * to one race. The two meet in the race id: a Lopp's id from lasDag is the kind of value
 * oddsRegister takes as tvlid.
 */
#include "OddsSnapshots.h"
#include "Tdm.h"
#include "TrackRegister.h"

#include <QSqlQuery>

namespace OddsSnapshots {

Dag lasDag(Tdm &dm, int dagid)
{
    const Db &db = dm.db();
    Dag d;
    QSqlQuery q = db.exec(QStringLiteral("SELECT DATE_FORMAT(datum, '%Y-%m-%d'), bana FROM tvldag WHERE id = ?"), {dagid});
    if (!q.next())
        return d;
    // Set only once the row is found, so a missing day keeps id 0 while a day without races has
    // its id and an empty list.
    d.id = dagid;
    d.datum = q.value(0).toString();
    d.bana = q.value(1).toString();
    d.bannamn = bannamnellerkod(dm, d.bana);
    QSqlQuery l = db.exec(QStringLiteral("SELECT id, lopp, startsatt, distans, division, banforh, v5, v75, forstapris FROM tvl "
                                         "WHERE datum = ? AND bana = ? ORDER BY lopp, id"),
                          {d.datum, d.bana});
    while (l.next()) {
        Lopp r;
        r.id = l.value(0).toInt();
        r.lopp = l.value(1).toString();
        r.startsatt = l.value(2).toString();
        r.distans = l.value(3).toString();
        r.division = l.value(4).toString();
        r.banforh = l.value(5).toString();
        r.v5 = l.value(6).toString();
        r.v75 = l.value(7).toString();
        r.forstapris = l.value(8).toString();
        d.lopp << r;
    }
    return d;
}

RegisterDef oddsRegister(int tvlid)
{
    using Col = RegisterDef::Column;
    RegisterDef s;
    s.table = QStringLiteral("odds");
    s.key = QStringLiteral("id");
    s.columns = {Col{QStringLiteral("kr"), QStringLiteral("Kr")}, Col{QStringLiteral("tid"), QStringLiteral("Tid")}};
    // The column names are built from the number: n = 7 gives field n7 under the heading 7.
    for (int n = 1; n <= 20; ++n)
        s.columns << Col{QStringLiteral("n%1").arg(n), QString::number(n)};
    s.orders = {RegisterDef::Order{QStringLiteral("Kr"), QStringLiteral("kr")}};
    s.where = QStringLiteral("tvlid = ?");
    s.whereValues = {tvlid};
    s.newKey = RegisterDef::NewKey::Next;
    // Matches the filter above; without this value a new row would not belong to the race shown.
    s.newRowValues = {{QStringLiteral("tvlid"), tvlid}};
    return s;
}

} // namespace OddsSnapshots
