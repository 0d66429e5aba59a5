#include "Groups.h"

#include <algorithm>
#include <map>

namespace ds {

int getgrp(const Limits &grans, double tal)
{
    for (int i = 0; i < 4; ++i)
        if (tal <= grans[i])
            return i + 1;
    return 4;
}

std::string rowKey(int group, int position)
{
    std::string k(1, static_cast<char>('A' + group - 1));
    k += position <= 9 ? static_cast<char>('0' + position) : static_cast<char>('A' + position - 10);
    return k;
}

Limits limitsByColour(const ColourBands &b) { return {b.ub1, b.ub2, b.ub3, b.ub4}; }

Limits limitsEven(const Limits &current, const ColourBands &b, double largest)
{
    Limits g = current;
    g[3] = largest > 0 ? largest : 0;
    const double step = (g[3] - b.ub1) / 3;
    g[1] = g[0] + step;
    g[2] = g[1] + step;
    return g;
}

std::vector<GridRow> buildGroupGridImpl(const std::vector<GroupStart> &kept, const Limits &grans)
{
    // Keys sort as the grid's index does: digits before capital letters.
    std::map<std::string, GridRow> rows;
    std::array<int, kMaxLegs> counter{};
    char previous = 0;
    for (const GroupStart &s : kept) {
        const int g = getgrp(grans, s.pvalue);
        const char letter = static_cast<char>('A' + g - 1);
        if (letter != previous)
            counter.fill(0);
        previous = letter;
        const int position = ++counter[s.leg];
        GridRow &r = rows[rowKey(g, position)];
        r.key = rowKey(g, position);
        r.post[s.leg] = s.post;
        r.p[s.leg] = s.pvalue;
        r.s[s.leg] = s.v39;
        r.r[s.leg] = s.rank;
        r.ranktal = std::max(r.ranktal, s.pvalue);
    }
    std::vector<GridRow> out;
    for (auto &[k, r] : rows)
        out.push_back(r);
    return out;
}

double movedValue(char from, char to, double value, const ColourBands &b)
{
    if (to < from) {
        // Up into a better group: just inside that group's upper limit. B
        // uses the same tenth as C, so a narrow band 2 still holds the horse.
        switch (to) {
        case 'A': return b.ub1 - 0.05;
        case 'B': return b.ub2 - 0.1;
        case 'C': return b.ub3 - 0.1;
        default: return value;
        }
    }
    switch (to) {
    case 'B': return b.lb2;
    case 'C': return b.lb3;
    case 'D': return b.lb4;
    default: return value;
    }
}

} // namespace ds
