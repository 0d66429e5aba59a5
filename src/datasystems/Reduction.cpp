#include "Reduction.h"

#include "Progress.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

namespace ds {

int rankSum(const Frame &f, const std::array<int, kMaxLegs> &pos)
{
    int s = 0;
    for (int l = 0; l < f.legs; ++l)
        s += f.horse[l][pos[l]].streck;
    return s;
}

namespace {

// Every filter of a row is a sum over the legs of a per-horse value that
// must lie within bounds: the rank sum, the hits of each condition, each
// points sum, the horses of each group, the front and the back posts. The
// sums are packed side by side into 64-bit words, one bit field per bound,
// each with a spare top bit. A field checking "sum <= hi" starts at
// 2^(w-1) - 1 - hi and must keep its top bit clear; one checking
// "sum >= lo" starts at 2^(w-1) - lo and must have it set. A row then passes
// when (start + sum of its horses' packed values) & tops == expected, word by
// word, with no carry ever crossing a field.
struct Quantity
{
    std::array<std::array<int, kMaxHorses>, kMaxLegs> value{};
    long long lo = 0, hi = 0; // inclusive bounds; hi < 0 after shifting = never passes
    bool hasLo = false, hasHi = false;
    bool loose = false;       // only drops rows surely outside (the remaining-systems logs)
};

struct Packed
{
    int words = 0;
    bool impossible = false;
    std::vector<std::uint64_t> start;                                   // per word
    std::vector<std::uint64_t> tops, expected;                          // per word
    std::vector<std::array<std::array<std::uint64_t, kMaxHorses>, kMaxLegs>> horse; // per word
    // The quantities that can fail a row, each leg's values shifted to start
    // at 0 and the bounds clamped to the sums' range: what the count's
    // pruning reasons about.
    std::vector<Quantity> active;
};

Packed pack(const Frame &f, std::vector<Quantity> qs)
{
    Packed p;
    struct Field { int q; bool upper; int width; };
    std::vector<Field> fields;
    for (int qi = 0; qi < static_cast<int>(qs.size()); ++qi) {
        Quantity &q = qs[qi];
        long long shift = 0, maxX = 0;
        for (int l = 0; l < f.legs; ++l) {
            int mn = q.value[l][0], mx = q.value[l][0];
            for (int k = 0; k < f.gard[l]; ++k) {
                mn = std::min(mn, q.value[l][k]);
                mx = std::max(mx, q.value[l][k]);
            }
            for (int k = 0; k < f.gard[l]; ++k)
                q.value[l][k] -= mn;
            shift += mn;
            maxX += mx - mn;
        }
        long long lo = q.hasLo ? q.lo - shift : 0;
        long long hi = q.hasHi ? q.hi - shift : maxX;
        if (lo < 0)
            lo = 0;
        if (hi > maxX)
            hi = maxX;
        if (lo > hi) {
            p.impossible = true;
            return p;
        }
        q.lo = lo;
        q.hi = hi;
        const int width = static_cast<int>(std::bit_width(static_cast<unsigned long long>(maxX))) + 1;
        if (lo > 0 || hi < maxX)
            p.active.push_back(q);
        if (lo > 0)
            fields.push_back({qi, false, width});
        if (hi < maxX)
            fields.push_back({qi, true, width});
    }
    // Fields in order, a new word when the next one does not fit.
    std::vector<std::pair<int, int>> place; // word, bit offset
    int word = 0, bit = 0;
    for (const Field &fl : fields) {
        if (bit + fl.width > 64) {
            ++word;
            bit = 0;
        }
        place.emplace_back(word, bit);
        bit += fl.width;
    }
    p.words = fields.empty() ? 0 : word + 1;
    p.start.assign(p.words, 0);
    p.tops.assign(p.words, 0);
    p.expected.assign(p.words, 0);
    p.horse.assign(p.words, {});
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const Field &fl = fields[i];
        const Quantity &q = qs[fl.q];
        const auto [w, off] = place[i];
        const std::uint64_t top = std::uint64_t(1) << (off + fl.width - 1);
        const std::uint64_t half = std::uint64_t(1) << (fl.width - 1);
        p.tops[w] |= top;
        if (fl.upper) {
            p.start[w] += (half - 1 - static_cast<std::uint64_t>(q.hi)) << off;
        } else {
            p.start[w] += (half - static_cast<std::uint64_t>(q.lo)) << off;
            p.expected[w] |= top;
        }
        for (int l = 0; l < f.legs; ++l)
            for (int k = 0; k < f.gard[l]; ++k)
                p.horse[w][l][k] += static_cast<std::uint64_t>(q.value[l][k]) << off;
    }
    return p;
}

std::vector<Quantity> quantities(const Frame &f, const Filters &flt, bool &impossible)
{
    std::vector<Quantity> qs;
    const int L = f.legs;
    for (const Condition &c : flt.conditions) {
        // A head without rows, or with a negative minimum, is never counted as passed.
        if (c.rows.empty() || c.min < 0) {
            impossible = true;
            return qs;
        }
        Quantity q;
        for (int l = 0; l < L; ++l)
            for (int k = 0; k < f.gard[l]; ++k)
                for (const auto &r : c.rows)
                    if (r[l] > 0 && r[l] == f.horse[l][k].post)
                        ++q.value[l][k];
        const int max = c.max == 0 ? L : c.max;
        q.hasLo = true;
        q.lo = c.min;
        q.hasHi = max >= 1;
        q.hi = max;
        qs.push_back(q);
    }
    if (flt.ranksummin > 0 || flt.ranksummax > 0) {
        Quantity q;
        for (int l = 0; l < L; ++l)
            for (int k = 0; k < f.gard[l]; ++k)
                q.value[l][k] = f.horse[l][k].streck;
        q.hasLo = flt.ranksummin > 0;
        q.lo = flt.ranksummin;
        q.hasHi = flt.ranksummax > 0;
        q.hi = flt.ranksummax;
        qs.push_back(q);
    }
    for (const PointsRow &pr : flt.points) {
        Quantity q;
        for (int l = 0; l < L; ++l)
            if (pr.leg[l] && flt.poengintervall[l] == 0)
                for (int k = 0; k < f.gard[l]; ++k)
                    q.value[l][k] = f.horse[l][k].streck;
        q.hasLo = q.hasHi = true;
        q.lo = pr.pmin;
        q.hi = pr.pmax;
        qs.push_back(q);
    }
    for (int g = 0; g < 4; ++g) {
        if (!(flt.garmin[g] > 0 || flt.garmax[g] < L))
            continue;
        Quantity q;
        for (int l = 0; l < L; ++l)
            for (int k = 0; k < f.gard[l]; ++k)
                q.value[l][k] = f.horse[l][k].group == g + 1 ? 1 : 0;
        q.hasLo = q.hasHi = true;
        q.lo = flt.garmin[g];
        q.hi = flt.garmax[g];
        qs.push_back(q);
    }
    const auto side = [&](char letter, int mn, int mx) {
        if (mn == 0 && mx >= L)
            return;
        Quantity q;
        for (int l = 0; l < L; ++l)
            for (int k = 0; k < f.gard[l]; ++k)
                q.value[l][k] = f.horse[l][k].spar == letter ? 1 : 0;
        q.hasLo = q.hasHi = true;
        q.lo = mn;
        q.hi = mx;
        qs.push_back(q);
    };
    side('B', flt.backmin, flt.backmax);
    side('F', flt.frontmin, flt.frontmax);
    return qs;
}

// The payout and remaining-systems bands in floating point, for the frames
// the packed sums cannot take them (shares not in whole percents, a share
// bound on a hundredth, a factor below zero, a figure beyond the doubles'
// range): one double per row each, the share sum and the remaining-systems
// figure. They are folded leg by leg in
// leg order, like the packed sums but in floating point, so they cannot be
// split into an outer and an inner part and added: per outer combination the
// outer legs' partial value is carried through the inner legs into a buffer of
// one inner block (at most 4096 rows), which the row loop reads beside the
// packed sums. Nothing is kept per frame row.
struct Bands
{
    bool share = false, kvar = false;
    // A row fails when its value is above hi or below lo (an off bound is infinite).
    double shHi = 0, shLo = 0, kHi = 0, kLo = 0;
    std::array<std::array<double, kMaxHorses>, kMaxLegs> sh{}, kv{};
    bool any() const { return share || kvar; }
};

Bands bandsOf(const Frame &f, const Filters &flt)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    Bands b;
    b.share = flt.slh1 > 0 || flt.slh2 > 0;
    b.kvar = flt.radmin > 0 || flt.radmax > 0;
    b.shHi = flt.slh1 > 0 ? flt.slh1 + kShareSlack : inf;
    b.shLo = flt.slh2 > 0 ? flt.slh2 - kShareSlack : -inf;
    b.kHi = flt.radmax > 0 ? flt.radmax * (1 + kKvarSlack) : inf;
    b.kLo = flt.radmin > 0 ? flt.radmin * (1 - kKvarSlack) : -inf;
    for (int l = 0; l < f.legs; ++l)
        for (int k = 0; k < f.gard[l]; ++k) {
            b.sh[l][k] = f.horse[l][k].sh;
            b.kv[l][k] = f.horse[l][k].kvar;
        }
    return b;
}

// out[0..inner) := the value `prefix` folded through the legs from `first`
// on, in enumeration order. Expanded in place from the back, so a slot is
// read before anything is written over it.
template <class Op>
void expand(const Frame &f, int first, int end, double prefix,
            const std::array<std::array<double, kMaxHorses>, kMaxLegs> &v, double *out, Op op)
{
    std::size_t n = 1;
    out[0] = prefix;
    for (int l = first; l < end; ++l) {
        const std::size_t g = static_cast<std::size_t>(f.gard[l]);
        const double *x = v[l].data();
        for (std::size_t i = n; i-- > 0;) {
            const double a = out[i];
            for (std::size_t k = g; k-- > 0;)
                out[i * g + k] = op(a, x[k]);
        }
        n *= g;
    }
}


// Shares are whole percents (the bet-share column divided by 100), so the
// share sum of a row is its percent sum over 100, and the band becomes an
// integer bound on the percent sum packed beside the other sums. The double
// sum the program compares differs from the exact one by far less than
// 1e-12, so the integer test gives the same answer unless the bound itself
// lies within that of a hundredth; then, or when a share is not a whole
// percent, the band stays in floating point.
bool shareAsPercents(const Frame &f, const Filters &flt, Quantity &q)
{
    if (!(flt.slh1 > 0 || flt.slh2 > 0))
        return false;
    double sabs = 0;
    for (int l = 0; l < f.legs; ++l) {
        double mx = 0;
        for (int k = 0; k < f.gard[l]; ++k) {
            const double sh = f.horse[l][k].sh;
            if (!(std::fabs(sh) < 1e5))
                return false;
            const long long pc = std::llround(sh * 100);
            if (static_cast<double>(pc) / 100.0 != sh)
                return false;
            q.value[l][k] = static_cast<int>(pc);
            mx = std::max(mx, std::fabs(sh));
        }
        sabs += mx;
    }
    // Whether the exact percent sum P passes "P / 100 <= t" (upper) or
    // "P / 100 >= t" (lower), as a bound on P; false when t is too near a hundredth.
    const auto bound = [&](double t, bool upper, long long &out) {
        if (!(std::fabs(t) < 1e6))
            return false;
        const long long n = std::llround(t * 100);
        const double h = static_cast<double>(n) / 100.0;
        if (std::fabs(t - h) <= 1e-12 * std::max({1.0, sabs, std::fabs(t)}))
            return false;
        out = upper ? (h < t ? n : n - 1) : (h > t ? n : n + 1);
        return true;
    };
    if (flt.slh1 > 0) {
        if (!bound(flt.slh1 + kShareSlack, true, q.hi))
            return false;
        q.hasHi = true;
    }
    if (flt.slh2 > 0) {
        if (!bound(flt.slh2 - kShareSlack, false, q.lo))
            return false;
        q.hasLo = true;
    }
    return true;
}

// The remaining-systems figure as a sum of quantised logarithms: each factor
// k gets q = floor(log(k) * S) (S a power of two), so a row's log figure lies
// within [Q / S, (Q + legs) / S] up to rounding far below 1e-9. Bounds on Q
// that only drop rows certainly outside the band go into the packed sums; a
// row that passes them and lies within a few steps of a bound is decided by
// the figure itself, folded exactly as the program folds it. A factor 0 gets
// a q so low that its rows surely fail a lower bound and surely pass an upper
// one, as the zero figure does.
struct KvarLog
{
    bool on = false;
    bool hasHi = false, hasLo = false;
    long long sureHi = 0, sureLo = 0; // Q <= sureHi surely passes the upper bound, Q >= sureLo the lower
    long long looseHi = 0, looseLo = 0; // Q > looseHi surely fails the upper bound, Q < looseLo the lower
    double kHi = 0, kLo = 0;          // the program's own comparison values
    std::array<std::array<long long, kMaxHorses>, kMaxLegs> q{};
    std::vector<long long> innerQ, innerSorted; // per inner-block entry, and sorted
    // Whether a block whose outer legs sum to qo holds a row needing the figure itself.
    bool blockNear(long long qo) const
    {
        const auto any = [&](long long a, long long b) {
            const auto it = std::lower_bound(innerSorted.begin(), innerSorted.end(), a - qo);
            return it != innerSorted.end() && *it <= b - qo;
        };
        return (hasHi && any(sureHi + 1, looseHi)) || (hasLo && any(looseLo, sureLo - 1));
    }
    bool near(long long Q) const { return (hasHi && Q > sureHi) || (hasLo && Q < sureLo); }
};

bool kvarAsLogs(const Frame &f, const Filters &flt, KvarLog &kl, Quantity &qty)
{
    if (!(flt.radmin > 0 || flt.radmax > 0))
        return false;
    const int L = f.legs;
    std::array<std::array<double, kMaxHorses>, kMaxLegs> lg{};
    std::array<double, kMaxLegs> mn{}, mx{};
    double range = 0, reach = 0;
    for (int l = 0; l < L; ++l) {
        bool seen = false;
        for (int k = 0; k < f.gard[l]; ++k) {
            const double x = f.horse[l][k].kvar;
            if (!(x >= 0) || !std::isfinite(x))
                return false;
            if (x == 0)
                continue;
            lg[l][k] = std::log(x);
            mn[l] = seen ? std::min(mn[l], lg[l][k]) : lg[l][k];
            mx[l] = seen ? std::max(mx[l], lg[l][k]) : lg[l][k];
            seen = true;
        }
        range += mx[l] - mn[l];
        reach += std::max(std::fabs(mn[l]), std::fabs(mx[l]));
    }
    // Every partial product stays a normal double.
    if (!(reach < 700))
        return false;
    int e = 30;
    while (e > 8 && range * std::ldexp(1.0, e) > std::ldexp(1.0, 21))
        --e;
    const double S = std::ldexp(1.0, e);
    long long qmax = 0, base = 0;
    for (int l = 0; l < L; ++l) {
        const long long b = static_cast<long long>(std::floor(mn[l] * S));
        base += b;
        long long m = 0;
        for (int k = 0; k < f.gard[l]; ++k)
            if (f.horse[l][k].kvar != 0) {
                kl.q[l][k] = static_cast<long long>(std::floor(lg[l][k] * S)) - b;
                m = std::max(m, kl.q[l][k]);
            }
        qmax += m;
    }
    const long long C = 4 * (L + 4);
    const auto clampQ = [&](long long v) { return std::clamp(v, -C, qmax + C); };
    constexpr double E = 1e-9;
    const auto scaled = [&](double t) {
        return static_cast<long long>(std::floor(std::clamp(t, -2000.0, 2000.0) * S)) - base;
    };
    constexpr double inf = std::numeric_limits<double>::infinity();
    kl.kHi = flt.radmax > 0 ? flt.radmax * (1 + kKvarSlack) : inf;
    kl.kLo = flt.radmin > 0 ? flt.radmin * (1 - kKvarSlack) : -inf;
    if (flt.radmax > 0) {
        const double lh = std::log(kl.kHi);
        kl.hasHi = qty.hasHi = true;
        kl.sureHi = clampQ(scaled(lh - E) - L - 1);
        kl.looseHi = qty.hi = clampQ(scaled(lh + E) + 1);
    }
    if (flt.radmin > 0) {
        const double ll = std::log(kl.kLo);
        kl.hasLo = qty.hasLo = true;
        kl.sureLo = clampQ(scaled(ll + E) + 2);
        kl.looseLo = qty.lo = clampQ(scaled(ll - E) - L - 1);
    }
    const long long zero = -(qmax + C + 2);
    for (int l = 0; l < L; ++l)
        for (int k = 0; k < f.gard[l]; ++k) {
            if (f.horse[l][k].kvar == 0)
                kl.q[l][k] = zero;
            qty.value[l][k] = static_cast<int>(kl.q[l][k]);
        }
    kl.on = true;
    return true;
}

// The exact figure of one row, for a row the log bounds cannot decide: the
// product of its legs' figures, multiplied in leg order so that the row gets
// the same verdict as in the row-by-row reference, whatever the plan.
bool kvarPasses(const Frame &f, const KvarLog &kl, const std::array<int, kMaxLegs> &pos)
{
    double v = 1;
    for (int l = 0; l < f.legs; ++l)
        v *= f.horse[l][pos[l]].kvar;
    return !(v > kl.kHi) && !(v < kl.kLo);
}

struct Plan
{
    int outerLegs = 0;
    std::uint64_t innerSize = 1, outerSize = 1;
    int W = 0;
    std::vector<std::uint64_t> inner; // innerSize x W, entry-major
};

// Packed sums of every combination of the inner legs, in enumeration order.
void buildInner(const Frame &f, const Packed &p, Plan &plan)
{
    const int W = p.words;
    plan.inner.assign(plan.innerSize * static_cast<std::uint64_t>(W), 0);
    if (W == 0)
        return;
    std::array<int, kMaxLegs> pos{};
    for (std::uint64_t j = 0; j < plan.innerSize; ++j) {
        for (int w = 0; w < W; ++w) {
            std::uint64_t s = 0;
            for (int l = plan.outerLegs; l < f.legs; ++l)
                s += p.horse[w][l][pos[l]];
            plan.inner[j * W + w] = s;
        }
        for (int l = f.legs - 1; l >= plan.outerLegs; --l) {
            if (++pos[l] < f.gard[l])
                break;
            pos[l] = 0;
        }
    }
}

struct Chunk
{
    std::uint64_t kept = 0;
    std::vector<std::uint64_t> rows;
};

template <int WC, bool BANDS>
void runChunk(const Frame &f, const Packed &p, const Bands &bands, const KvarLog &kl, const Plan &plan, std::uint64_t o0,
              std::uint64_t o1, bool keep, Chunk &out, const std::atomic<bool> &stop)
{
    const int W = WC > 0 ? WC : p.words;
    const std::uint64_t n = plan.innerSize;
    const std::uint64_t *in = plan.inner.data();
    std::array<int, kMaxLegs> pos{};
    {
        std::uint64_t r = o0;
        for (int l = plan.outerLegs - 1; l >= 0; --l) {
            pos[l] = static_cast<int>(r % static_cast<std::uint64_t>(f.gard[l]));
            r /= static_cast<std::uint64_t>(f.gard[l]);
        }
    }
    std::vector<std::uint64_t> baseV(std::max(W, 1)), topsV(std::max(W, 1)), expdV(std::max(W, 1));
    std::uint64_t *base = baseV.data(), *tops = topsV.data(), *expd = expdV.data();
    for (int w = 0; w < W; ++w) {
        tops[w] = p.tops[w];
        expd[w] = p.expected[w];
    }
    // The bands' values of one inner block up to its last leg, and whether
    // each row of the block passes them.
    const int last = f.legs - 1;
    const std::uint64_t g = static_cast<std::uint64_t>(f.gard[last]);
    const std::uint64_t m = n / g;
    std::vector<double> shBuf(BANDS ? m : 0), kBuf(BANDS ? m : 0);
    std::vector<unsigned char> bandOk(BANDS ? n : 0);
    // The last leg padded to 16 lanes, so the fused loop below has a fixed
    // length the compiler turns into vector code.
    alignas(64) std::array<double, 16> xs{}, ys{};
    for (std::uint64_t k = 0; k < g; ++k) {
        xs[k] = bands.share ? bands.sh[last][k] : 0;
        ys[k] = bands.kvar ? bands.kv[last][k] : 0;
    }
    const unsigned char *ok1 = bandOk.data();
    for (std::uint64_t o = o0; o < o1; ++o) {
        if (stop.load(std::memory_order_relaxed))
            return;
        for (int w = 0; w < W; ++w) {
            std::uint64_t s = p.start[w];
            for (int l = 0; l < plan.outerLegs; ++l)
                s += p.horse[w][l][pos[l]];
            base[w] = s;
        }
        if constexpr (BANDS) {
            // An off band folds zeros and meets infinite bounds: every row passes it.
            double s = 0, k = 1;
            for (int l = 0; l < plan.outerLegs; ++l) {
                s += bands.share ? bands.sh[l][pos[l]] : 0;
                k *= bands.kvar ? bands.kv[l][pos[l]] : 0;
            }
            if (bands.share)
                expand(f, plan.outerLegs, last, s, bands.sh, shBuf.data(), [](double a, double x) { return a + x; });
            else
                std::fill(shBuf.begin(), shBuf.end(), 0.0);
            if (bands.kvar)
                expand(f, plan.outerLegs, last, k, bands.kv, kBuf.data(), [](double a, double x) { return a * x; });
            else
                std::fill(kBuf.begin(), kBuf.end(), 0.0);
            const double shHi = bands.shHi, shLo = bands.shLo, kHi = bands.kHi, kLo = bands.kLo;
            const double *sv = shBuf.data(), *kv = kBuf.data();
            unsigned char *ok = bandOk.data();
            // The last leg folded in and tested in one pass.
            for (std::uint64_t i = 0; i < m; ++i) {
                const double a = sv[i], b = kv[i];
                alignas(16) unsigned char lane[16];
                for (int q = 0; q < 16; ++q) {
                    const double v = a + xs[q], w = b * ys[q];
                    lane[q] = static_cast<unsigned char>(!(v > shHi) & !(v < shLo) & !(w > kHi) & !(w < kLo));
                }
                std::memcpy(ok + i * g, lane, g);
            }
        }
        const std::uint64_t row0 = o * n;
        long long qo = 0;
        if (kl.on)
            for (int l = 0; l < plan.outerLegs; ++l)
                qo += kl.q[l][pos[l]];
        if (kl.on && kl.blockNear(qo)) {
            // Some row of this block lies near a remaining-systems bound.
            std::array<int, kMaxLegs> rp = pos;
            std::uint64_t c = 0;
            for (std::uint64_t j = 0; j < n; ++j) {
                bool ok = !BANDS || ok1[j];
                for (int w = 0; w < W; ++w)
                    ok &= ((base[w] + in[j * W + w]) & tops[w]) == expd[w];
                if (ok && kl.near(qo + kl.innerQ[j])) {
                    std::uint64_t r = j;
                    for (int l = f.legs - 1; l >= plan.outerLegs; --l) {
                        rp[l] = static_cast<int>(r % static_cast<std::uint64_t>(f.gard[l]));
                        r /= static_cast<std::uint64_t>(f.gard[l]);
                    }
                    ok = kvarPasses(f, kl, rp);
                }
                if (ok) {
                    ++c;
                    if (keep)
                        out.rows.push_back(row0 + j);
                }
            }
            out.kept = keep ? out.rows.size() : out.kept + c;
        } else if (!keep) {
            std::uint64_t c = 0;
            if constexpr (BANDS && WC == 0) {
                for (std::uint64_t j = 0; j < n; ++j)
                    c += ok1[j];
            } else if constexpr (BANDS && WC == 1) {
                const std::uint64_t b = base[0], t = tops[0], e = expd[0];
                for (std::uint64_t j = 0; j < n; ++j)
                    c += (((b + in[j]) & t) == e) & ok1[j];
            } else if constexpr (WC == 1) {
                const std::uint64_t b = base[0], t = tops[0], e = expd[0];
                for (std::uint64_t j = 0; j < n; ++j)
                    c += ((b + in[j]) & t) == e;
            } else if constexpr (!BANDS && WC == 2) {
                // The bands in the packed sums usually make a second word.
                const std::uint64_t b0 = base[0], t0 = tops[0], e0 = expd[0];
                const std::uint64_t b1 = base[1], t1 = tops[1], e1 = expd[1];
                for (std::uint64_t j = 0; j < n; ++j)
                    c += ((((b0 + in[2 * j]) & t0) ^ e0) | (((b1 + in[2 * j + 1]) & t1) ^ e1)) == 0;
            } else {
                for (std::uint64_t j = 0; j < n; ++j) {
                    bool ok = !BANDS || ok1[j];
                    for (int w = 0; w < W; ++w)
                        ok &= ((base[w] + in[j * W + w]) & tops[w]) == expd[w];
                    c += ok;
                }
            }
            out.kept += c;
        } else {
            for (std::uint64_t j = 0; j < n; ++j) {
                bool ok = !BANDS || ok1[j];
                for (int w = 0; w < W; ++w)
                    ok &= ((base[w] + in[j * W + w]) & tops[w]) == expd[w];
                if (ok)
                    out.rows.push_back(row0 + j);
            }
            out.kept = out.rows.size();
        }
        for (int l = plan.outerLegs - 1; l >= 0; --l) {
            if (++pos[l] < f.gard[l])
                break;
            pos[l] = 0;
        }
    }
}

// Counting without visiting every row. Every quantity is a sum over the
// legs of values that are 0 or more (each leg's smallest value is shifted to
// 0), so a partial row whose legs so far already sum above a quantity's
// upper bound fails whatever the later legs hold, and one that cannot reach
// its lower bound even with every later leg's largest value fails as well:
// such a subtree is skipped. A subtree in which every quantity surely lies
// within its bounds passes whole. At an inner block where a single quantity
// is still open, its count comes from the block's distribution of that
// quantity's sums; otherwise the block's rows are tested one by one as the
// plain enumeration does. Rows outside the packed sums' reach (the bands in
// floating point, rows near a remaining-systems bound) only ever fail, so
// with them only the skipping is used.
struct Pruner
{
    struct Q
    {
        std::array<std::array<int, kMaxHorses>, kMaxLegs> v{};
        long long lo = 0, hi = 0;
        std::array<long long, kMaxLegs + 1> restMax{}; // the largest sum of the legs from d on
        std::vector<std::uint64_t> cum;                // inner-block rows whose sum is at most x
        // The inner block's packed sums ordered by this quantity's sum: the
        // rows of one window of it lie side by side.
        std::vector<std::uint64_t> sorted;
    };
    std::vector<Q> qs;
    const Packed *packed = nullptr;
    bool sure = false;
    int outerLegs = 0, chunkLegs = 0;
    std::uint64_t chunks = 1;
    std::array<std::uint64_t, kMaxLegs + 1> rowsFrom{}; // rows of the subtree below depth d
};

Pruner pruner(const Frame &f, const Packed &p, const Plan &plan, bool sure)
{
    Pruner pr;
    const int L = f.legs;
    pr.sure = sure;
    pr.packed = &p;
    pr.outerLegs = plan.outerLegs;
    pr.rowsFrom[L] = 1;
    for (int l = L - 1; l >= 0; --l)
        pr.rowsFrom[l] = pr.rowsFrom[l + 1] * static_cast<std::uint64_t>(f.gard[l]);
    for (const Quantity &q : p.active) {
        Pruner::Q x;
        x.v = q.value;
        x.lo = q.lo;
        x.hi = q.hi;
        for (int l = L - 1; l >= 0; --l) {
            int mx = 0;
            for (int k = 0; k < f.gard[l]; ++k)
                mx = std::max(mx, q.value[l][k]);
            x.restMax[l] = x.restMax[l + 1] + mx;
        }
        const long long width = x.restMax[plan.outerLegs];
        std::array<int, kMaxLegs> pos{};
        if (width <= 65536) {
            x.cum.assign(static_cast<std::size_t>(width) + 1, 0);
            for (std::uint64_t j = 0; j < plan.innerSize; ++j) {
                long long sum = 0;
                for (int l = plan.outerLegs; l < L; ++l)
                    sum += q.value[l][pos[l]];
                ++x.cum[static_cast<std::size_t>(sum)];
                for (int l = L - 1; l >= plan.outerLegs; --l) {
                    if (++pos[l] < f.gard[l])
                        break;
                    pos[l] = 0;
                }
            }
            for (std::size_t i = 1; i < x.cum.size(); ++i)
                x.cum[i] += x.cum[i - 1];
            if (sure && p.words > 0) {
                const std::size_t W = static_cast<std::size_t>(p.words);
                x.sorted.resize(plan.innerSize * W);
                std::vector<std::uint64_t> at(x.cum.size());
                for (std::size_t i = 1; i < at.size(); ++i)
                    at[i] = x.cum[i - 1];
                pos.fill(0);
                for (std::uint64_t j = 0; j < plan.innerSize; ++j) {
                    long long sum = 0;
                    for (int l = plan.outerLegs; l < L; ++l)
                        sum += q.value[l][pos[l]];
                    const std::uint64_t to = at[static_cast<std::size_t>(sum)]++;
                    for (std::size_t w = 0; w < W; ++w)
                        x.sorted[to * W + w] = plan.inner[j * W + w];
                    for (int l = L - 1; l >= plan.outerLegs; --l) {
                        if (++pos[l] < f.gard[l])
                            break;
                        pos[l] = 0;
                    }
                }
            }
        }
        pr.qs.push_back(std::move(x));
    }
    // Enough chunks of leading legs for the threads to share.
    while (pr.chunkLegs < plan.outerLegs && pr.chunks < 256)
        pr.chunks *= static_cast<std::uint64_t>(f.gard[pr.chunkLegs++]);
    return pr;
}

// One chunk of the pruned count: the subtree of one combination of the
// leading legs. Blocks that must be tested row by row are handed to
// `enumerate` as runs of consecutive outer indexes.
template <class Enumerate>
std::uint64_t countChunk(const Frame &f, const Pruner &pr, std::uint64_t chunk, Enumerate enumerate)
{
    const int nq = static_cast<int>(pr.qs.size());
    const int D = pr.outerLegs;
    std::vector<long long> sums(static_cast<std::size_t>(D + 1) * std::max(nq, 1), 0);
    std::array<int, kMaxLegs> pos{};
    {
        std::uint64_t r = chunk;
        for (int l = pr.chunkLegs - 1; l >= 0; --l) {
            pos[l] = static_cast<int>(r % static_cast<std::uint64_t>(f.gard[l]));
            r /= static_cast<std::uint64_t>(f.gard[l]);
        }
        long long *s = &sums[static_cast<std::size_t>(pr.chunkLegs) * nq];
        for (int q = 0; q < nq; ++q)
            for (int l = 0; l < pr.chunkLegs; ++l)
                s[q] += pr.qs[q].v[l][pos[l]];
    }
    std::uint64_t count = 0, runFrom = 0, runTo = 0;
    const auto flush = [&] {
        if (runTo > runFrom)
            count += enumerate(runFrom, runTo);
        runFrom = runTo = 0;
    };
    const auto visit = [&](auto &&self, int d, std::uint64_t o) -> void {
        const long long *s = &sums[static_cast<std::size_t>(d) * nq];
        int open = 0, last = -1;
        for (int q = 0; q < nq; ++q) {
            const Pruner::Q &x = pr.qs[q];
            const long long most = s[q] + x.restMax[d];
            if (s[q] > x.hi || most < x.lo)
                return;
            if (s[q] < x.lo || most > x.hi) {
                ++open;
                last = q;
            }
        }
        if (open == 0 && pr.sure) {
            count += pr.rowsFrom[d];
            return;
        }
        if (d == D) {
            if (open == 1 && pr.sure && !pr.qs[last].cum.empty()) {
                const Pruner::Q &x = pr.qs[last];
                const long long top = std::min<long long>(x.hi - s[last], static_cast<long long>(x.cum.size()) - 1);
                const long long bottom = x.lo - s[last] - 1;
                count += x.cum[static_cast<std::size_t>(top)] - (bottom >= 0 ? x.cum[static_cast<std::size_t>(bottom)] : 0);
                return;
            }
            // Several bounds open: only the rows within the window of the
            // narrowest one can pass, and they lie side by side in its order.
            const Packed &p = *pr.packed;
            int narrow = -1;
            std::uint64_t from = 0, to = 0;
            if (pr.sure)
                for (int q = 0; q < nq; ++q) {
                    const Pruner::Q &x = pr.qs[q];
                    if (x.sorted.empty() || (s[q] >= x.lo && s[q] + x.restMax[d] <= x.hi))
                        continue;
                    const long long top = std::min<long long>(x.hi - s[q], static_cast<long long>(x.cum.size()) - 1);
                    const long long bottom = x.lo - s[q] - 1;
                    const std::uint64_t a = bottom >= 0 ? x.cum[static_cast<std::size_t>(bottom)] : 0;
                    const std::uint64_t b = x.cum[static_cast<std::size_t>(top)];
                    if (narrow < 0 || b - a < to - from) {
                        narrow = q;
                        from = a;
                        to = b;
                    }
                }
            if (narrow >= 0) {
                const int W = p.words;
                std::array<std::uint64_t, 8> base{};
                if (W <= 8) {
                    for (int w = 0; w < W; ++w) {
                        std::uint64_t b = p.start[w];
                        for (int l = 0; l < D; ++l)
                            b += p.horse[w][l][pos[l]];
                        base[w] = b;
                    }
                    const std::uint64_t *in = pr.qs[narrow].sorted.data();
                    std::uint64_t c = 0;
                    for (std::uint64_t j = from; j < to; ++j) {
                        bool ok = true;
                        for (int w = 0; w < W; ++w)
                            ok &= ((base[w] + in[j * W + w]) & p.tops[w]) == p.expected[w];
                        c += ok;
                    }
                    count += c;
                    return;
                }
            }
            if (runTo != o)
                flush();
            if (runTo == runFrom)
                runFrom = o;
            runTo = o + 1;
            return;
        }
        long long *t = &sums[static_cast<std::size_t>(d + 1) * nq];
        for (int k = 0; k < f.gard[d]; ++k) {
            for (int q = 0; q < nq; ++q)
                t[q] = s[q] + pr.qs[q].v[d][k];
            pos[d] = k;
            self(self, d + 1, o * static_cast<std::uint64_t>(f.gard[d]) + static_cast<std::uint64_t>(k));
        }
    };
    visit(visit, pr.chunkLegs, chunk);
    flush();
    return count;
}

} // namespace

ReductionResult reduce(const Frame &f, const Filters &filters, const ReductionOptions &opt)
{
    ReductionResult res;
    res.maxrader = f.rows();
    if (res.maxrader == 0) {
        res.status = Status::EmptyFrame;
        return res;
    }
    bool impossible = false;
    std::vector<Quantity> qs = quantities(f, filters, impossible);
    Bands bands = bandsOf(f, filters);
    KvarLog kl;
    if (!impossible) {
        Quantity q;
        if (shareAsPercents(f, filters, q)) {
            qs.push_back(q);
            bands.share = false;
            bands.shHi = std::numeric_limits<double>::infinity();
            bands.shLo = -bands.shHi;
        }
        Quantity k;
        if (kvarAsLogs(f, filters, kl, k)) {
            k.loose = true;
            qs.push_back(k);
            bands.kvar = false;
            bands.kHi = std::numeric_limits<double>::infinity();
            bands.kLo = -bands.kHi;
        }
    }
    Packed p;
    if (!impossible)
        p = pack(f, qs);
    if (impossible || p.impossible) {
        res.rejected = res.maxrader;
        res.status = Status::NoRowsKept;
        res.reduction = reductionText(0, res.maxrader);
        return res;
    }

    Plan plan;
    plan.outerLegs = f.legs;
    while (plan.outerLegs > 1 && plan.innerSize * static_cast<std::uint64_t>(f.gard[plan.outerLegs - 1]) <= 4096) {
        --plan.outerLegs;
        plan.innerSize *= static_cast<std::uint64_t>(f.gard[plan.outerLegs]);
    }
    plan.outerSize = res.maxrader / plan.innerSize;
    plan.W = p.words;

    if (p.words == 0 && !bands.any() && !kl.on && (!opt.keepRows || res.maxrader > opt.maxKept)) {
        // No filter is active: every row passes.
        res.kept = res.maxrader;
    } else {
        buildInner(f, p, plan);
        if (kl.on) {
            // The inner legs' part of each row's quantised log figure, in enumeration order.
            kl.innerQ.assign(plan.innerSize, 0);
            std::array<int, kMaxLegs> pos{};
            for (std::uint64_t j = 0; j < plan.innerSize; ++j) {
                long long s = 0;
                for (int l = plan.outerLegs; l < f.legs; ++l)
                    s += kl.q[l][pos[l]];
                kl.innerQ[j] = s;
                for (int l = f.legs - 1; l >= plan.outerLegs; --l) {
                    if (++pos[l] < f.gard[l])
                        break;
                    pos[l] = 0;
                }
            }
            kl.innerSorted = kl.innerQ;
            std::sort(kl.innerSorted.begin(), kl.innerSorted.end());
        }
        // A count alone skips the subtrees that cannot hold a passing row;
        // its chunks are then the combinations of the leading legs.
        const bool pruned = !opt.keepRows && opt.prune && !p.active.empty();
        Pruner pr;
        if (pruned)
            pr = pruner(f, p, plan, !bands.any() && !kl.on);
        // Chunks of about a million rows, handed out in order; each keeps its own rows.
        const std::uint64_t per = std::max<std::uint64_t>(1, (std::uint64_t(1) << 20) / plan.innerSize);
        const std::uint64_t chunks = pruned ? pr.chunks : (plan.outerSize + per - 1) / per;
        std::vector<Chunk> out(chunks);
        std::atomic<std::uint64_t> next{0}, done{0}, kept{0};
        std::atomic<bool> stop{false}, tooMany{false};
        std::mutex mutex;
        std::condition_variable wake;
        int threads = opt.threads > 0 ? opt.threads : static_cast<int>(std::thread::hardware_concurrency());
        threads = static_cast<int>(std::clamp<std::uint64_t>(static_cast<std::uint64_t>(std::max(threads, 1)), 1, chunks));
        const auto worker = [&] {
            for (;;) {
                const std::uint64_t c = next.fetch_add(1);
                if (c >= chunks || stop.load())
                    return;
                const auto run = [&]<bool B>(std::uint64_t o0, std::uint64_t o1, Chunk &into) {
                    switch (p.words) {
                    case 0: runChunk<0, B>(f, p, bands, kl, plan, o0, o1, opt.keepRows, into, stop); break;
                    case 1: runChunk<1, B>(f, p, bands, kl, plan, o0, o1, opt.keepRows, into, stop); break;
                    case 2: runChunk<2, B>(f, p, bands, kl, plan, o0, o1, opt.keepRows, into, stop); break;
                    default: runChunk<-1, B>(f, p, bands, kl, plan, o0, o1, opt.keepRows, into, stop); break;
                    }
                };
                const auto enumerate = [&](std::uint64_t o0, std::uint64_t o1, Chunk &into) {
                    if (bands.any())
                        run.template operator()<true>(o0, o1, into);
                    else
                        run.template operator()<false>(o0, o1, into);
                };
                if (pruned) {
                    out[c].kept = countChunk(f, pr, c, [&](std::uint64_t o0, std::uint64_t o1) {
                        Chunk part;
                        enumerate(o0, o1, part);
                        return part.kept;
                    });
                } else {
                    enumerate(c * per, std::min(plan.outerSize, c * per + per), out[c]);
                }
                if (opt.keepRows && kept.fetch_add(out[c].kept) + out[c].kept > opt.maxKept) {
                    tooMany = true;
                    stop = true;
                }
                if (done.fetch_add(1) + 1 == chunks || stop.load()) {
                    std::lock_guard<std::mutex> lock(mutex);
                    wake.notify_all();
                }
            }
        };
        if (opt.progress)
            opt.progress->start(QStringLiteral(" Reducerar systemet"), static_cast<int>(std::min<std::uint64_t>(chunks, INT32_MAX)));
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t)
            pool.emplace_back(worker);
        std::uint64_t shown = 0;
        bool cancelled = false;
        while (done.load() < chunks && !stop.load()) {
            {
                // Woken at the end; otherwise the progress is asked ten times a second.
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait_for(lock, std::chrono::milliseconds(100),
                              [&] { return done.load() >= chunks || stop.load(); });
            }
            const std::uint64_t d = done.load();
            if (opt.progress && !opt.progress->advance(static_cast<int>(d - shown))) {
                cancelled = true;
                stop = true;
            }
            shown = d;
        }
        for (auto &t : pool)
            t.join();
        if (opt.progress)
            opt.progress->finish();
        if (tooMany) {
            res.status = Status::TooManyRows;
            return res;
        }
        if (cancelled) {
            res.status = Status::Cancelled;
            return res;
        }
        std::uint64_t total = 0;
        for (const Chunk &c : out)
            total += c.kept;
        res.kept = total;
        if (opt.keepRows) {
            res.rows.reserve(total);
            for (Chunk &c : out) {
                res.rows.insert(res.rows.end(), c.rows.begin(), c.rows.end());
                std::vector<std::uint64_t>().swap(c.rows);
            }
        }
    }
    if (p.words == 0 && !bands.any() && !kl.on && opt.keepRows && res.maxrader > opt.maxKept) {
        res.status = Status::TooManyRows;
        res.kept = 0;
        return res;
    }
    res.rejected = res.maxrader - res.kept;
    res.reduction = reductionText(res.kept, res.maxrader);
    if (res.kept == 0)
        res.status = Status::NoRowsKept;
    return res;
}

} // namespace ds
