/*
 * Sorts horses into groups A to D by ranking value and builds the grid whose rows are a group
 * letter plus a position. getgrp and rowKey decide the cell, and both grid builders collect rows
 * in a map so that they come out in key order. buildGroupGridImpl needs its starts sorted by
 * ranking value, while skapasystram sorts the dialog's horses itself. horsesOfGrid goes the other
 * way, from grid to horses, and movedValue supplies the new value when a horse changes group.
 */
#include "Groups.h"

#include <algorithm>
#include <map>

namespace ds {

// The limits are tried from A upwards and the first that holds wins, so they must not fall from A
// to D. With limits 1, 2, 3, 4 the value 2 gives group 2 and the value 9 gives 4.
int getgrp(const Limits &grans, double tal)
{
    for (int i = 0; i < 4; ++i)
        if (tal <= grans[i])
            return i + 1;
    return 4;
}

// One character per position keeps the keys two long, so plain text order is also position order:
// group 2, position 11 is "BB", after "B9".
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
    // The step is measured from colour band 1 but added to the kept A limit. With both at 1 and a
    // largest value of 4 the step is 1 and the limits become 1, 2, 3, 4.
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
        // In ascending value order a group's starts form one unbroken run, so the counters restart
        // once per group. Unsorted input could return to an earlier letter, count from 1 again and
        // overwrite filled cells.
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
    // The letters compare in group order, so a smaller letter is a better group. A move down lands
    // on the new band's lower limit instead.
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

std::vector<HorseABC> horsesOfGrid(const std::vector<GridRow> &grid, int legs)
{
    std::vector<HorseABC> out;
    for (const GridRow &row : grid)
        for (int l = 0; l < legs && l < kMaxLegs; ++l)
            if (row.post[std::size_t(l)] != 0)
                out.push_back({row.key.empty() ? 'D' : row.key[0], l + 1, row.post[std::size_t(l)],
                               row.p[std::size_t(l)], row.s[std::size_t(l)], row.r[std::size_t(l)]});
    return out;
}

std::vector<GridRow> skapasystram(std::vector<HorseABC> horses, const Limits &grans)
{
    // The sort is stable, so horses with equal letter and value keep the order they came in and
    // get their positions in that order.
    std::stable_sort(horses.begin(), horses.end(), [](const HorseABC &a, const HorseABC &b) {
        return a.typ != b.typ ? a.typ < b.typ : a.pvalue < b.pvalue;
    });
    // Counters per group and leg never go back: a horse whose value puts it
    // in another group than its letter still takes a free position there.
    std::array<std::array<int, kMaxLegs>, 4> counter{};
    std::map<std::string, GridRow> rows;
    for (const HorseABC &h : horses) {
        if (h.avd < 1 || h.avd > kMaxLegs)
            continue;
        const std::size_t l = std::size_t(h.avd - 1);
        const int g = getgrp(grans, h.pvalue);
        int &pos = counter[std::size_t(g - 1)][l];
        // Tested before the increment, so position kMaxHorses is still used and later horses of
        // that group and leg are left out.
        if (pos >= kMaxHorses)
            continue;
        const std::string key = rowKey(g, ++pos);
        auto [it, ny] = rows.try_emplace(key);
        GridRow &r = it->second;
        if (ny) {
            r.key = key;
            r.ranktal = h.pvalue;
        }
        r.post[l] = h.spar;
        r.p[l] = h.pvalue;
        r.s[l] = h.s;
        r.r[l] = h.r;
    }
    std::vector<GridRow> out;
    for (auto &[k, r] : rows)
        out.push_back(r);
    return out;
}

} // namespace ds
