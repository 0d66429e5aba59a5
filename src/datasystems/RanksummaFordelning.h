#pragma once

#include "DsTypes.h"

#include <cstdint>
#include <map>
#include <vector>

// How the rows of the frame, or of the reduced system, spread over their
// rank sums. The counts come from each leg's rank figures convolved leg by
// leg, so a frame of billions of rows costs no more than a small one.
namespace ds {

struct Fordelning
{
    // Per counted rank sum: all rows, and those inside the chosen interval.
    std::map<int, std::uint64_t> totalt, valt;
    std::uint64_t rader = 0; // rows counted
    int minsta() const { return totalt.empty() ? 0 : totalt.begin()->first; }
    int storsta() const { return totalt.empty() ? -1 : totalt.rbegin()->first; }
    // The bars from the smallest to the largest counted sum, gaps as 0.
    std::vector<int> summor() const;
    std::uint64_t antal(int summa, bool urval = false) const;
};

// "Graf Ranksummor i ramen": every row of the frame by its rank sum; sums not
// above the number of legs are left out; `valt` holds the rows inside
// ranksummin..ranksummax (nothing when no interval is chosen).
Fordelning ramFordelning(const Frame &f, int ranksummin, int ranksummax);

// "Graf Ranksummor i reducerat system": the single rows of the coupons by
// rank sum (each post's figure from the frame; a post outside the frame
// counts 0), those outside the interval left out: an open bound (0) limits
// nothing.
Fordelning systemFordelning(const std::vector<Coupon> &coupons, const Frame &f, int ranksummin, int ranksummax);

} // namespace ds
