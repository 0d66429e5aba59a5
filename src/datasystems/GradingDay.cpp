/*
 * Gathers what grading needs from one race day in two independent steps. readGradingDay takes the
 * payout row from the day's Tutds and then queries the scratched starters, so a day without a
 * payout row still returns its scratched list. winnerRanks shares no state with it: the caller
 * passes the winners in leg order.
 */
#include "GradingDay.h"

#include "Db.h"
#include "RankData.h"
#include "Tdm.h"
#include "Tutd.h"

#include <QSqlQuery>

namespace ds {

GradingDay readGradingDay(Tdm &dm, const QString &datum, const QString &bana, const QString &typ)
{
    GradingDay day;
    Tutds utds;
    utds.fetchtutds(dm, datum, datum, legsFor(typ.toStdString()));
    for (int i = 0; i < utds.Count(); ++i) {
        const Tutd *u = utds.GetObject(i);
        if (QString(u->bana) != bana)
            continue;
        day.finns = true;
        day.utdid = u->id;
        // The index is the number of right legs, so 0 to 3 are filled with zeros and ratt4 lands
        // in ratt[4].
        day.ratt = {0, 0, 0, 0, u->ratt4, u->ratt5, u->ratt6, u->ratt7, u->ratt8};
        // A negative winner would be stored as 0, the value for none.
        for (int leg = 1; leg <= 8; ++leg)
            day.vinnare[std::size_t(leg)] = std::max(0, u->vinnare[leg]);
        break;
    }

    const QString col = betLegColumn(typ); // from a fixed list
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT t.%1, s.spar FROM struken s JOIN tvl t ON t.id = s.tvlid "
                                              "WHERE t.datum = ? AND t.bana = ? AND t.%1 > 0 ORDER BY t.%1, s.spar")
                                   .arg(col),
                               {datum, bana});
    while (q.next())
        day.scratched.push_back({q.value(0).toInt(), q.value(1).toInt()});
    return day;
}

std::vector<int> winnerRanks(const Tdm &dm, const QString &datum, const QString &bana, const QString &typ,
                             const std::vector<int> &winners, int progrank)
{
    std::vector<int> r;
    r.reserve(winners.size());
    for (std::size_t i = 0; i < winners.size(); ++i)
        r.push_back(dm.getstreckrank(datum, bana, typ, int(i) + 1, winners[i], progrank));
    return r;
}

} // namespace ds
