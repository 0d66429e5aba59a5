/*
 * Turns a frame into coupons by running through the group patterns as base-4 numbers, two bits per
 * leg. A pattern is dropped when a leg has no horse of the wanted group or when the legs per group
 * break the limits; what is left becomes a coupon. Totals, reduction and status are worked out
 * after the loop.
 */
#include "GroupPatterns.h"

#include "Compression.h"

namespace ds {

// The digits are peeled off from the last leg backwards: with 3 legs, i = 6 is 012 in base 4 and
// gives "ABC".
std::string groupPattern(int i, int legs)
{
    std::string s(static_cast<std::size_t>(legs), 'A');
    for (int l = legs - 1; l >= 0; --l) {
        s[static_cast<std::size_t>(l)] = static_cast<char>('A' + (i & 3));
        i >>= 2;
    }
    return s;
}

PatternSystem patternSystem(const Frame &f, const GroupLimits &lim, std::uint64_t maxrader)
{
    PatternSystem res;
    const int L = f.legs;
    std::array<std::array<bool, 4>, kMaxLegs> has{};
    for (int l = 0; l < L; ++l)
        for (int k = 0; k < f.gard[l]; ++k)
            has[l][f.horse[l][k].group - 1] = true;
    const int patterns = 1 << (2 * L);
    for (int i = 0; i < patterns; ++i) {
        std::array<int, 4> legsOf{};
        bool ok = true;
        for (int l = 0; l < L && ok; ++l) {
            // The shift reads the same digit as groupPattern, so coupon and pattern text agree on
            // which leg is which.
            const int g = (i >> (2 * (L - 1 - l))) & 3;
            ok = has[l][g];
            ++legsOf[g];
        }
        if (!ok)
            continue;
        // A minimum of 0 or less with a maximum of at least L cannot fail, so such a group is not
        // tested.
        for (int g = 0; g < 4 && ok; ++g)
            if (lim.garmin[g] > 0 || lim.garmax[g] < L)
                ok = legsOf[g] >= lim.garmin[g] && legsOf[g] <= lim.garmax[g];
        if (!ok)
            continue;
        Coupon c;
        c.kup = static_cast<int>(res.coupons.size()) + 1;
        c.rows = 1;
        for (int l = 0; l < L; ++l) {
            const int g = (i >> (2 * (L - 1 - l))) & 3;
            for (int k = 0; k < f.gard[l]; ++k)
                if (f.horse[l][k].group == g + 1)
                    c.post[l][c.count[l]++] = f.horse[l][k].post;
            c.rows *= static_cast<std::uint64_t>(c.count[l]);
        }
        setReserves(c, L, f.systrank);
        c.kr = static_cast<double>(c.rows) * f.radpris;
        res.totrader += c.rows;
        res.coupons.push_back(c);
    }
    res.maxrader = maxrader == 0 ? res.totrader : maxrader;
    // The division drops decimals before the subtraction: 1 row of 3 gives 100 - 33, "67%".
    if (res.maxrader > 0)
        res.reduction = std::to_string(100 - res.totrader * 100 / res.maxrader) + "%";
    if (res.coupons.empty())
        res.status = f.rows() == 0 ? Status::EmptyFrame : Status::NoRowsKept;
    return res;
}

} // namespace ds
