#pragma once

#include "DsTypes.h"
#include "Groups.h"
#include "StartValues.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ds {

// A horse of the frame handed over, as the bet-suggestion window has it.
struct HandOverCell
{
    int leg = 0;        // 1..8
    int post = 0;
    double pvalue = 0;  // 0 when the ranking list has no such starter
    int streck = 0;     // bet-share rank, or the rank when the horse has none
    int rank = 0;
};

struct HandOverGrid
{
    std::vector<GridRow> rows;                  // key order
    std::array<int, kMaxLegs> arra{}, arrb{}, arrc{}, arrd{};
    std::array<int, kMaxLegs> gard{};           // horses per leg
};

// The frame grid of a handed-over frame. The cells come as the grid is
// walked: row by row from the top, leg by leg within a row; a horse takes
// the next position of its group in its leg, and a row's ranking value is
// that of the first horse that opened it.
HandOverGrid handOverGrid(const std::vector<HandOverCell> &cells, const Limits &grans);

// Frames above this many rows are handed over only when the user says so.
constexpr std::uint64_t kHandOverAsk = 1000000;

// The totals of a reduced system.
struct Summering
{
    std::uint64_t kuponger = 0;
    std::uint64_t rader = 0;
    double kr = 0;
    std::string reduction; // "#0.00", empty when the frame has no rows
};
Summering summering(const std::vector<Coupon> &coupons, std::uint64_t maxrader);

} // namespace ds
