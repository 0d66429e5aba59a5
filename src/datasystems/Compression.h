#pragma once

#include "DsTypes.h"

#include <cstdint>
#include <vector>

class Progress;

namespace ds {

struct CompressionResult
{
    Status status = Status::Ok;
    std::vector<Coupon> coupons;     // in writing order
    std::uint64_t comparisons = 0;   // as the pairwise scan would count them
    int passes = 0;
};

// Merges the kept rows (row numbers in enumeration order) greedily in list
// order into coupons, pass by pass, and writes each coupon with two
// reserves per leg from the frame's rank order.
CompressionResult compress(const Frame &f, const std::vector<std::uint64_t> &rows, Progress *progress = nullptr);

// Fills in the coupon's reserves: the first two starters of the order that are
// not on the coupon in that leg.
void setReserves(Coupon &c, int legs, const std::array<std::array<int, kMaxHorses>, kMaxLegs> &order);

// "# ### ### ##0"
std::string formatGrouped(std::uint64_t v);

} // namespace ds
