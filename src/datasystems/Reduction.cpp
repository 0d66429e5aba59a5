#include "Reduction.h"

#include "Progress.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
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
};

struct Packed
{
    int words = 0;
    bool impossible = false;
    std::vector<std::uint64_t> start;                                   // per word
    std::vector<std::uint64_t> tops, expected;                          // per word
    std::vector<std::array<std::array<std::uint64_t, kMaxHorses>, kMaxLegs>> horse; // per word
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

// The payout and remaining-systems bands read one double per row each: the
// share sum and the remaining-systems figure. They are folded leg by leg in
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
void runChunk(const Frame &f, const Packed &p, const Bands &bands, const Plan &plan, std::uint64_t o0,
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
        if (!keep) {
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
    const std::vector<Quantity> qs = quantities(f, filters, impossible);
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
    const Bands bands = bandsOf(f, filters);

    if (p.words == 0 && !bands.any() && (!opt.keepRows || res.maxrader > opt.maxKept)) {
        // No filter is active: every row passes.
        res.kept = res.maxrader;
    } else {
        buildInner(f, p, plan);
        // Chunks of about a million rows, handed out in order; each keeps its own rows.
        const std::uint64_t per = std::max<std::uint64_t>(1, (std::uint64_t(1) << 20) / plan.innerSize);
        const std::uint64_t chunks = (plan.outerSize + per - 1) / per;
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
                const std::uint64_t o0 = c * per, o1 = std::min(plan.outerSize, o0 + per);
                const auto run = [&]<bool B>() {
                    switch (p.words) {
                    case 0: runChunk<0, B>(f, p, bands, plan, o0, o1, opt.keepRows, out[c], stop); break;
                    case 1: runChunk<1, B>(f, p, bands, plan, o0, o1, opt.keepRows, out[c], stop); break;
                    case 2: runChunk<2, B>(f, p, bands, plan, o0, o1, opt.keepRows, out[c], stop); break;
                    default: runChunk<-1, B>(f, p, bands, plan, o0, o1, opt.keepRows, out[c], stop); break;
                    }
                };
                if (bands.any())
                    run.template operator()<true>();
                else
                    run.template operator()<false>();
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
    if (p.words == 0 && !bands.any() && opt.keepRows && res.maxrader > opt.maxKept) {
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
