/*
 * Reads the race day's starts in ranking-value order and lays those that belong to the frame out
 * in a group grid. The frame is passed to the templates in Groups.h as a test on leg and post,
 * which is how regroup and largestOfFrame share one membership rule. regroup depends on the order
 * that readGroupStarts delivers.
 */
#include "GroupSplit.h"

#include "Db.h"
#include "RankData.h"

#include <QSqlQuery>
#include <QVariant>

namespace ds {

std::vector<GroupStart> readGroupStarts(const Db &db, const QString &datum, const QString &bana, const QString &typ,
                                        int beroende)
{
    const QString col = betLegColumn(typ); // a fixed name
    const QString rank = beroende == 2 ? QStringLiteral("p.ranktid") : QStringLiteral("p.`rank`");
    // The leg range in the query keeps the 0-based leg within 0 to kMaxLegs - 1, since the grid
    // later uses it as an array index without a test. The sort stays on pvalue even when the time
    // rank is read.
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.%1, p.spar, p.pvalue, p.v39, %2 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                         "WHERE t.datum = ? AND t.bana = ? AND t.%1 BETWEEN 1 AND ? "
                                         "ORDER BY p.pvalue, t.%1, p.spar")
                              .arg(col, rank),
                          {datum, bana, kMaxLegs});
    std::vector<GroupStart> v;
    while (q.next())
        v.push_back({q.value(0).toInt() - 1, q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toInt(),
                     q.value(4).toInt()});
    return v;
}

namespace {
// A leg outside the frame's bet type is simply not in the frame, which also keeps the index into
// gard valid.
bool inFrame(const Frame &f, int leg, int post)
{
    if (leg < 0 || leg >= f.legs)
        return false;
    for (int k = 0; k < f.gard[std::size_t(leg)]; ++k)
        if (f.horse[std::size_t(leg)][std::size_t(k)].post == post)
            return true;
    return false;
}
} // namespace

Regrouped regroup(const std::vector<GroupStart> &startsByPvalue, const Frame &frame, const Limits &grans)
{
    Regrouped r;
    r.rows = buildGroupGrid(startsByPvalue, [&frame](int leg, int post) { return inFrame(frame, leg, post); }, grans);
    // The counts are taken from the finished grid, not from the starts, so they match the cells
    // that are shown. The group is the first letter of the row key.
    for (const GridRow &row : r.rows) {
        const char g = row.key.empty() ? 'D' : row.key[0];
        for (int l = 0; l < kMaxLegs; ++l) {
            if (row.post[std::size_t(l)] == 0)
                continue;
            ++r.gard[std::size_t(l)];
            auto &arr = g == 'A' ? r.arra : g == 'B' ? r.arrb : g == 'C' ? r.arrc : r.arrd;
            ++arr[std::size_t(l)];
        }
    }
    return r;
}

double largestOfFrame(const std::vector<GroupStart> &startsByPvalue, const Frame &frame)
{
    return largestInFrame(startsByPvalue, [&frame](int leg, int post) { return inFrame(frame, leg, post); });
}

} // namespace ds
