/*
 * Works out figures from a frame and a row number. The frame's row count bounds the numbering,
 * decoding a number gives one position per leg, and the share sum and remaining-systems figure are
 * folded over the horses at those positions. The rest compares coupons and builds display text. No
 * state is kept between calls.
 */
#include "DsTypes.h"

#include <cstdio>

namespace ds {

std::uint64_t Frame::rows() const
{
    if (legs <= 0)
        return 0;
    std::uint64_t r = 1;
    for (int l = 0; l < legs; ++l)
        r *= static_cast<std::uint64_t>(gard[l]);
    return r;
}

std::string statusText(Status s)
{
    switch (s) {
    case Status::Ok:
        return {};
    case Status::EmptyFrame:
        return "Ramen saknar hästar i någon avdelning.";
    case Status::NoRowsKept:
        return "Reduceringen tar bort alla rader. Sänk kraven.";
    case Status::TooManyRows:
        return "För många rader kvar efter reduceringen. Skärp kraven.";
    case Status::Cancelled:
        return "Reduceringen avbröts.";
    }
    return {};
}

std::string format2(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string reductionText(std::uint64_t kept, std::uint64_t rows)
{
    if (rows == 0)
        return {};
    // kept <= rows <= 15^8, so the product stays far inside a double's exact range.
    return format2(100.0 - static_cast<double>(kept) * 100.0 / static_cast<double>(rows));
}

bool operator==(const Coupon &a, const Coupon &b)
{
    return a.kup == b.kup && a.firstRow == b.firstRow && a.count == b.count && a.post == b.post && a.r1 == b.r1
        && a.r2 == b.r2 && a.rows == b.rows && a.kr == b.kr && a.rsum == b.rsum && a.modell == b.modell;
}

// Peels the legs off from the last one, which varies fastest. With 2 and 3 horses, row 4 gives 4 %
// 3 = 1 in leg 1, then 4 / 3 = 1 in leg 0. Every leg in use must hold a horse, since its count is
// the divisor.
void rowPositions(const Frame &f, std::uint64_t row, std::array<int, kMaxLegs> &pos)
{
    pos.fill(0);
    for (int l = f.legs - 1; l >= 0; --l) {
        const auto g = static_cast<std::uint64_t>(f.gard[l]);
        pos[l] = static_cast<int>(row % g);
        row /= g;
    }
}

double shareSum(const Frame &f, const std::array<int, kMaxLegs> &pos)
{
    double s = 0;
    for (int l = 0; l < f.legs; ++l)
        s += f.horse[l][pos[l]].sh;
    return s;
}

double kvarFigure(const Frame &f, const std::array<int, kMaxLegs> &pos)
{
    double k = 1;
    for (int l = 0; l < f.legs; ++l)
        k *= f.horse[l][pos[l]].kvar;
    return k;
}

} // namespace ds
