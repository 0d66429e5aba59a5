#pragma once

#include "DsTypes.h"

#include <cstdint>
#include <string>

// The per-row figures of the payout and remaining-systems bands as the two
// band dialogs show them. The reduction streams the same figures through its
// row loop (Reduction.cpp); nothing here stores a value per frame row.
namespace ds {

struct TableRange
{
    std::uint64_t rows = 0; // entries filled (shant / kvant): the frame's rows
    double max = 0;
    double min = 0;
};

// Largest and smallest share sum of the frame's rows, the largest starting
// from 0 and the smallest from 100: a frame without rows gives 0 and 100.
TableRange shareSumRange(const Frame &f);

// Largest and smallest remaining-systems figure (maxk from 0, mink from
// 1000000): a frame without rows gives 0 and 1000000.
TableRange kvarRange(const Frame &f);

// Rows whose share sum lies within lo..hi, both bounds always applied (a
// bound of 0 here means a sum of 0, not "no bound").
std::uint64_t countShareSum(const Frame &f, double lo, double hi);

} // namespace ds
