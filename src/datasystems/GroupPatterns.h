#pragma once

#include "DsTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ds {

struct GroupLimits
{
    std::array<int, 4> garmin{0, 0, 0, 0};
    std::array<int, 4> garmax{8, 8, 8, 8};
};

// Pattern i spells i in base 4 with the digits A..D, leg 1 the most significant.
std::string groupPattern(int i, int legs);

struct PatternSystem
{
    Status status = Status::Ok;
    std::vector<Coupon> coupons;
    std::uint64_t totrader = 0;
    std::uint64_t maxrader = 0;  // as given, or totrader when given 0
    std::string reduction;       // whole-number "NN%", empty when maxrader stays 0
};

// One coupon per pattern whose groups exist in their legs and whose count of
// legs per group lies within the limits; each coupon takes, in every leg, all
// the frame's horses of the pattern's group there, with reserves from the
// leg's ranking order.
PatternSystem patternSystem(const Frame &f, const GroupLimits &limits, std::uint64_t maxrader);

} // namespace ds
