#pragma once

#include "Groups.h"

#include <QString>

#include <vector>

class Db;

namespace ds {

// The starts of the race day in the bet type's legs by ranking value (pvalue,
// also under the time model), as the group grid is filled from them; the
// rank is the time rank under `beroende` 2. Throws DbError.
std::vector<GroupStart> readGroupStarts(const Db &db, const QString &datum, const QString &bana, const QString &typ,
                                        int beroende);

// How the group limits are set ("Gruppfördelning").
enum class Split { Farg = 0, Jamn = 1, Egen = 2 };

// The group grid of the frame's posts (`post[leg][0..gard-1]`) regrouped
// under `grans`, with the horses per leg and per group counted again.
struct Regrouped
{
    std::vector<GridRow> rows;
    std::array<int, kMaxLegs> gard{}, arra{}, arrb{}, arrc{}, arrd{};
};
Regrouped regroup(const std::vector<GroupStart> &startsByPvalue, const Frame &frame, const Limits &grans);

// The largest ranking value among the frame's starts, from 0.
double largestOfFrame(const std::vector<GroupStart> &startsByPvalue, const Frame &frame);

} // namespace ds
