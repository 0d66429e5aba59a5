/*
 * Reads the starts of both races into one list and answers look-ups by leg and post. load fills
 * the list leg by leg in post order, and find searches it from the front, both while loading and
 * afterwards. That load order is also what decides between equal starts when they are later
 * sorted.
 */
#include "DailyDoubleStarters.h"

#include "Tdm.h"

DailyDoubleStarters DailyDoubleStarters::load(const Tdm &tdm, int tvlid1, int tvlid2)
{
    DailyDoubleStarters s;
    const int ids[2] = {tvlid1, tvlid2};
    for (int leg = 1; leg <= 2; ++leg) {
        if (ids[leg - 1] == 0)
            continue;
        // The left join keeps a start without a horse row, with an empty name. Sorting by post and
        // then id makes the lowest id the row kept when a post occurs twice.
        QSqlQuery q = tdm.db().exec(QStringLiteral("SELECT p.spar, h.namn, p.pvalue, p.v39, p.v86, p.v87, p.v65, p.v90, p.v85 FROM prog p "
                                                         "LEFT JOIN horse h ON h.id = p.horseid WHERE p.tvlid = ? "
                                                         "ORDER BY p.spar, p.id"),
                                    {ids[leg - 1]});
        while (q.next()) {
            DdRunner d;
            d.leg = leg;
            d.spar = q.value(0).toInt();
            if (s.find(leg, d.spar))
                continue; // a post is one start; the first row of it counts, as the look-ups take it
            d.horse = q.value(1).toString();
            d.pvalue = q.value(2).toDouble();
            // pvalue becomes 0 for NULL, so this text is what separates a missing value from a
            // real 0.
            d.pvText = q.value(2).isNull() ? QString() : QString::number(q.value(2).toDouble());
            d.streck = q.value(3).toString();
            d.v86 = q.value(4).toDouble();
            d.v87 = q.value(5).toDouble();
            d.v65 = q.value(6).toDouble();
            d.v90 = q.value(7).toDouble();
            d.v85 = q.value(8).toDouble();
            s.starts.append(d);
        }
    }
    return s;
}

// The pointer leads into starts and holds only as long as that list is neither changed nor
// destroyed.
const DdRunner *DailyDoubleStarters::find(int leg, int spar) const
{
    for (const DdRunner &d : starts)
        if (d.leg == leg && d.spar == spar)
            return &d;
    return nullptr;
}

int DailyDoubleStarters::v39(int leg, int spar) const
{
    const DdRunner *d = find(leg, spar);
    // The rank is stored as text, and one that is not a whole number gives 0, just like a missing
    // start.
    return d ? d->streck.toInt() : 0;
}
