/*
 * Builds the grid of a handed-over frame and sums up a finished system; the two functions are
 * independent. handOverGrid places the cells in the order given, without sorting, so the caller's
 * order decides both the positions and which horse opens a row.
 */
#include "Handover.h"

#include <map>

namespace ds {

HandOverGrid handOverGrid(const std::vector<HandOverCell> &cells, const Limits &grans)
{
    HandOverGrid out;
    std::array<std::array<int, kMaxLegs>, 4> count{};
    std::map<std::string, GridRow> rows; // digits sort before capitals, as the grid's index
    for (const HandOverCell &c : cells) {
        if (c.leg < 1 || c.leg > kMaxLegs || c.post <= 0)
            continue;
        const int l = c.leg - 1;
        // Counted before the position limit is tested, as is the group count below, so a horse
        // that gets no cell is still in both totals and the four groups add up to gard.
        ++out.gard[l];
        const int g = getgrp(grans, c.pvalue);
        const int position = ++count[g - 1][l];
        if (position > kMaxHorses)
            continue;
        const std::string key = rowKey(g, position);
        auto [it, inserted] = rows.try_emplace(key);
        GridRow &r = it->second;
        if (inserted) {
            r.key = key;
            r.ranktal = c.pvalue;
        }
        r.post[l] = c.post;
        r.p[l] = c.pvalue;
        r.s[l] = c.streck;
        r.r[l] = c.rank;
    }
    out.arra = count[0];
    out.arrb = count[1];
    out.arrc = count[2];
    out.arrd = count[3];
    for (auto &[k, r] : rows)
        out.rows.push_back(r);
    return out;
}

Summering summering(const std::vector<Coupon> &coupons, std::uint64_t maxrader)
{
    Summering s;
    s.kuponger = coupons.size();
    for (const Coupon &c : coupons) {
        s.rader += c.rows;
        s.kr += c.kr;
    }
    // The reduction is figured on the summed rows, so it has to follow the loop.
    s.reduction = reductionText(s.rader, maxrader);
    return s;
}

} // namespace ds
