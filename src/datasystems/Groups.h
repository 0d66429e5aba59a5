#pragma once

#include "DsTypes.h"

#include <array>
#include <string>
#include <vector>

namespace ds {

// Upper limits of the ranking colour bands 1..4 and the lower limits of 2..4.
struct ColourBands
{
    double ub1 = 0, ub2 = 0, ub3 = 0, ub4 = 0;
    double lb2 = 0, lb3 = 0, lb4 = 0;
};

using Limits = std::array<double, 4>; // upper ranking-value limits of A, B, C, D

// Group 1..4 of a ranking value; a value equal to a limit belongs to the
// lower-numbered group, a value above the D limit is still D.
int getgrp(const Limits &grans, double tal);

// Row key of the group grid: the letter and the position 1..9, then A..F for 10..15.
std::string rowKey(int group, int position);

Limits limitsByColour(const ColourBands &b);
// Even split: D at the frame's largest ranking value (0 when none is positive),
// A kept, B and C a third of the way from colour band 1's upper limit each.
Limits limitsEven(const Limits &current, const ColourBands &b, double largest);

// A start of the race day, as the group grid reads it.
struct GroupStart
{
    int leg = 0;      // 0-based
    int post = 0;
    double pvalue = 0;
    int v39 = 0;
    int rank = 0;
};

struct GridRow
{
    std::string key;
    std::array<int, kMaxLegs> post{};   // 0 = empty cell
    std::array<double, kMaxLegs> p{};
    std::array<int, kMaxLegs> s{};   // bet-share rank
    std::array<int, kMaxLegs> r{};   // rank in the race
    double ranktal = 0;
};

// The group grid of the frame: the starts in ranking-value order, those in
// the frame (`inFrame(leg, post)`), each placed at its group's next position
// in its leg. Rows come in key order.
template <class InFrame>
std::vector<GridRow> buildGroupGrid(const std::vector<GroupStart> &startsByPvalue, InFrame inFrame, const Limits &grans);

// Largest ranking value of the frame's starts, from 0.
template <class InFrame>
double largestInFrame(const std::vector<GroupStart> &starts, InFrame inFrame)
{
    double m = 0;
    for (const GroupStart &s : starts)
        if (inFrame(s.leg, s.post) && s.pvalue > m)
            m = s.pvalue;
    return m;
}

// The ranking value a horse gets when the user moves it from group `from` to
// `to` (letters 'A'..'D') in the horse dialog.
double movedValue(char from, char to, double value, const ColourBands &b);

// A horse of the dialog "Hästar i systemet": its group letter, leg (from 1),
// post and ranking value, with the bet-share rank and rank it carries.
struct HorseABC
{
    char typ = 'A';
    int avd = 0;
    int spar = 0;
    double pvalue = 0;
    int s = 0, r = 0;
};

// The horses of the group grid, row by row and leg by leg within a row.
std::vector<HorseABC> horsesOfGrid(const std::vector<GridRow> &grid, int legs);

// The group grid rebuilt from the dialog's horses: visited by group letter,
// then ranking value, each takes the group of its value under `grans` and the
// next position of that group in its leg. A row keeps the ranking value of
// the horse that opened it.
std::vector<GridRow> skapasystram(std::vector<HorseABC> horses, const Limits &grans);

// --- implementation of the template ---
std::vector<GridRow> buildGroupGridImpl(const std::vector<GroupStart> &kept, const Limits &grans);

template <class InFrame>
std::vector<GridRow> buildGroupGrid(const std::vector<GroupStart> &startsByPvalue, InFrame inFrame, const Limits &grans)
{
    std::vector<GroupStart> kept;
    for (const GroupStart &s : startsByPvalue)
        if (inFrame(s.leg, s.post))
            kept.push_back(s);
    return buildGroupGridImpl(kept, grans);
}

} // namespace ds
