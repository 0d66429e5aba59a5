#include "RowTables.h"

#include "Reduction.h"

#include <algorithm>
#include <limits>

namespace ds {

namespace {

// Adding or multiplying non-negative doubles never lowers a rounded result
// when an operand grows, so the row of every leg's largest (smallest) value,
// folded in leg order, is exactly the largest (smallest) row value.
template <class Op>
void extremes(const Frame &f, double start, bool shares, Op op, double &hi, double &lo)
{
    hi = lo = start;
    for (int l = 0; l < f.legs; ++l) {
        double mx = 0, mn = 0;
        for (int k = 0; k < f.gard[l]; ++k) {
            const double v = shares ? f.horse[l][k].sh : f.horse[l][k].kvar;
            mx = k == 0 ? v : std::max(mx, v);
            mn = k == 0 ? v : std::min(mn, v);
        }
        hi = op(hi, mx);
        lo = op(lo, mn);
    }
}

} // namespace

TableRange shareSumRange(const Frame &f)
{
    TableRange t;
    t.rows = f.rows();
    t.max = 0;
    t.min = 100;
    if (t.rows == 0)
        return t;
    double hi = 0, lo = 0;
    extremes(f, 0.0, true, [](double a, double x) { return a + x; }, hi, lo);
    t.max = std::max(0.0, hi);
    t.min = std::min(100.0, lo);
    return t;
}

TableRange kvarRange(const Frame &f)
{
    TableRange t;
    t.rows = f.rows();
    t.max = 0;
    t.min = 1000000.0;
    if (t.rows == 0)
        return t;
    double hi = 0, lo = 0;
    extremes(f, 1.0, false, [](double a, double x) { return a * x; }, hi, lo);
    t.max = std::max(0.0, hi);
    t.min = std::min(1000000.0, lo);
    return t;
}

std::uint64_t countShareSum(const Frame &f, double lo, double hi)
{
    if (f.rows() == 0 || hi < lo)
        return 0;
    Filters flt;
    // The engine reads 0 as no bound: an upper bound of 0 becomes the
    // smallest positive double, which keeps exactly the rows summing to 0.
    flt.slh1 = hi > 0 ? hi : std::numeric_limits<double>::denorm_min();
    flt.slh2 = lo > 0 ? lo : 0;
    ReductionOptions o;
    o.keepRows = false;
    return reduce(f, flt, o).kept;
}

} // namespace ds
