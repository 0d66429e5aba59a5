// The data-system engine at the sizes of its bet types: the enumeration with
// and without filters on one core and on all, the V86 frame of 15 horses in
// 8 legs counted, and the compression of kept rows next to the tests'
// step-by-step reference.

#include "Compression.h"
#include "DsFixture.h"
#include "DsReferens.h"
#include "Reduction.h"
#include "Villkor.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include <sys/resource.h>

namespace {

long peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

double seconds(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

std::string load()
{
    std::ifstream in("/proc/loadavg");
    std::string s;
    std::getline(in, s);
    return s;
}

// n horses in every leg; groups by position (A 0-2, B 3-6, C 7-10, D 11-14).
ds::Frame frame(int legs, int horses)
{
    ds::Frame f;
    f.legs = legs;
    f.radpris = 0.25;
    for (int l = 0; l < legs; ++l) {
        f.gard[l] = horses;
        for (int k = 0; k < horses; ++k) {
            ds::FrameHorse &h = f.horse[l][k];
            h.post = k + 1;
            h.streck = k + 1;
            h.group = k < 3 ? 1 : (k < 7 ? 2 : (k < 11 ? 3 : 4));
            h.spar = k < 7 ? 'F' : 'B';
            // Shares in whole percents (as the bet-share column holds them)
            // falling with the position; leg 1's factor a bet count.
            h.sh = std::round((horses - k) * 200.0 / (horses * (horses + 1))) / 100.0;
            h.kvar = l == 0 ? 100000.0 * h.sh : h.sh;
        }
        for (int s = 0; s < 15; ++s)
            f.rankorder[l][s] = f.systrank[l][s] = s + 1;
    }
    return f;
}

// Active but keeping all rows but one: the row loop runs in full.
ds::Filters nearlyNone(const ds::Frame &f)
{
    ds::Filters flt;
    int mx = 0;
    for (int l = 0; l < f.legs; ++l)
        mx += f.gard[l];
    flt.ranksummax = mx - 1;
    return flt;
}

// A rank-sum interval around the middle, one horse condition and group limits.
ds::Filters typical(const ds::Frame &f)
{
    ds::Filters flt;
    int mid = 0;
    for (int l = 0; l < f.legs; ++l)
        mid += f.gard[l] + 1;
    mid /= 2;
    flt.ranksummin = mid - 4;
    flt.ranksummax = mid + 4;
    ds::Condition c;
    c.min = 1;
    for (int p = 1; p <= std::min(8, f.gard[0]); ++p) {
        std::array<int, ds::kMaxLegs> r{};
        r[0] = p;
        c.rows.push_back(r);
    }
    flt.conditions.push_back(c);
    flt.garmax[3] = 2;
    flt.garmin[0] = 1;
    return flt;
}

// The typical filters with both bands: share sums and remaining-systems
// figures cut at a quarter and three quarters of their ranges.
ds::Filters withBands(const ds::Frame &f, ds::Filters flt)
{
    double smin = 0, smax = 0, kmin = 1, kmax = 1;
    for (int l = 0; l < f.legs; ++l) {
        smin += f.horse[l][f.gard[l] - 1].sh;
        smax += f.horse[l][0].sh;
        kmin *= f.horse[l][f.gard[l] - 1].kvar;
        kmax *= f.horse[l][0].kvar;
    }
    flt.slh2 = smin + (smax - smin) / 4;
    flt.slh1 = smin + (smax - smin) * 3 / 4;
    flt.radmin = std::exp(std::log(kmin) + (std::log(kmax) - std::log(kmin)) / 4);
    flt.radmax = std::exp(std::log(kmin) + (std::log(kmax) - std::log(kmin)) * 3 / 4);
    return flt;
}

// What a user typically adds in the window: two horse conditions (at least
// one of three favourites, at most one of two outsiders), a driver
// condition (a driver with a horse in four legs wins at most two), the two
// points rows "Poängintervall" proposes with narrowed bounds, on top of the
// typical filters, compiled from named horses as "Reducera" does.
ds::Filters withConditions(const ds::Frame &f)
{
    ds::Filters flt = typical(f);
    std::vector<ds::DagStart> dag;
    for (int l = 1; l <= f.legs; ++l)
        for (int p = 1; p <= 15; ++p) {
            ds::DagStart s;
            s.leg = l;
            s.post = p;
            s.horseid = 100 * l + p;
            s.kusknr = p == 4 && l <= 4 ? 77 : 1000 + 100 * l + p;
            dag.push_back(s);
        }
    ds::VillkorData v;
    auto named = [&](char typ, int min, int max, std::initializer_list<int> nrs) {
        ds::Villkor &h = ds::nyttHuvud(v, typ);
        h.min = min;
        h.max = max;
        for (int nr : nrs)
            ds::nyRad(h).nr = nr;
    };
    named(ds::kHast, 1, 0, {101, 201, 301});
    named(ds::kHast, 0, 1, {f.legs * 100 + 9, (f.legs - 1) * 100 + 8});
    named(ds::kKusk, 0, 2, {77});
    std::array<int, ds::kMaxLegs> pgard{};
    for (int l = 0; l < f.legs; ++l)
        pgard[l] = f.gard[l];
    std::array<bool, ds::kMaxLegs> tick{};
    const ds::PoengGrupper g = ds::forberedPoeng(v, pgard, f.legs, f.gard[0] > 4 ? f.gard[0] - 1 : 4, 1, tick);
    // Half the legs in each row, each row a third narrower than the widest.
    v.poeng.clear();
    ds::PoengRad a, b;
    a.subid = 1;
    b.subid = 2;
    int na = 0, nb = 0, ha = 0, hb = 0;
    for (int l = 0; l < f.legs; ++l) {
        (l % 2 ? b : a).avd[l] = true;
        (l % 2 ? nb : na) += 1;
        (l % 2 ? hb : ha) += f.gard[l];
    }
    a.pmin = na + (ha - na) / 6;
    a.pmax = ha - (ha - na) / 6;
    b.pmin = nb + (hb - nb) / 6;
    b.pmax = hb - (hb - nb) / 6;
    v.poeng = {a, b};
    (void)g;
    ds::kompilera(v, dag, f);
    ds::fyllFilter(v, flt);
    return flt;
}

// At most this many threads: the machine is shared.
constexpr int kThreads = 4;

// The count of every row visited (prune false), as the row loop's own speed,
// or the count that skips what cannot pass.
ds::ReductionResult enumerate(const char *what, const ds::Frame &f, const ds::Filters &flt, int threads,
                              bool prune = false)
{
    ds::ReductionOptions o;
    o.threads = threads;
    o.keepRows = false;
    o.prune = prune;
    const auto t0 = std::chrono::steady_clock::now();
    const ds::ReductionResult r = ds::reduce(f, flt, o);
    const double s = seconds(t0);
    const int cores = threads;
    std::printf("%-34s %14llu rows %2d threads %9.3f s %7.3f ns/row %7.3f ns/row/core kept %6.2f %%  peak %ld MB\n",
                what, static_cast<unsigned long long>(r.maxrader), cores, s, s * 1e9 / double(r.maxrader),
                s * 1e9 * cores / double(r.maxrader), 100.0 * double(r.kept) / double(r.maxrader), peakMegabytes());
    std::fflush(stdout);
    return r;
}

// The count the wizard repeats for every horse it tries, pruned beside the
// full enumeration: a V86 of 15 horses in every leg with the rank-sum
// maximum that keeps about 5 % of the rows, then the window's usual filters.
void pruning()
{
    std::printf("-- count only: pruned beside every row visited (%d threads at most)\n", kThreads);
    const ds::Frame f = frame(8, 15);
    ds::Filters flt;
    ds::ReductionOptions o;
    o.keepRows = false;
    o.threads = kThreads;
    // The rank-sum maximum whose share of the rows lies nearest 5 %.
    double best = 1;
    for (int mx = 8; mx <= 120; ++mx) {
        ds::Filters t;
        t.ranksummax = mx;
        const ds::ReductionResult r = ds::reduce(f, t, o);
        const double share = double(r.kept) / double(r.maxrader);
        if (std::fabs(share - 0.05) < std::fabs(best - 0.05)) {
            best = share;
            flt.ranksummax = mx;
        }
    }
    const struct { const char *name; ds::Filters flt; } cases[] = {
        {"rank sum <= max", flt},
        {"typical filters", typical(f)},
        {"typical + conditions + points", withConditions(f)},
        {"typical + both bands", withBands(f, typical(f))},
    };
    for (const auto &c : cases) {
        char label[80];
        std::snprintf(label, sizeof label, "V86 15^8 %s", c.name);
        if (c.flt.ranksummax > 0 && std::strcmp(c.name, "rank sum <= max") == 0)
            std::snprintf(label, sizeof label, "V86 15^8 rank sum <= %d", c.flt.ranksummax);
        double full[2] = {}, cut[2] = {};
        std::uint64_t keptFull = 0, keptCut = 0;
        int i = 0;
        for (int threads : {1, kThreads}) {
            auto t0 = std::chrono::steady_clock::now();
            keptFull = enumerate((std::string(label) + " all rows").c_str(), f, c.flt, threads, false).kept;
            full[i] = seconds(t0);
            // The pruned count is short: the best of three.
            cut[i] = 1e300;
            for (int run = 0; run < 3; ++run) {
                t0 = std::chrono::steady_clock::now();
                ds::ReductionOptions p;
                p.keepRows = false;
                p.threads = threads;
                keptCut = ds::reduce(f, c.flt, p).kept;
                cut[i] = std::min(cut[i], seconds(t0));
            }
            std::printf("%-34s pruned %2d threads %9.4f s  %6.1fx faster  %s\n", label, threads, cut[i],
                        full[i] / cut[i], keptCut == keptFull ? "same count" : "DIFFERENT COUNT");
            ++i;
        }
    }
}

void compression(const char *what, const ds::Frame &f, const std::vector<std::uint64_t> &rows, bool oracle)
{
    // The best of three runs in the thread's own processor time: the machine
    // is shared, and the compression runs on one thread.
    ds::CompressionResult got;
    double fast = 1e300;
    for (int run = 0; run < 3; ++run) {
        const double c0 = threadSeconds();
        got = ds::compress(f, rows);
        fast = std::min(fast, threadSeconds() - c0);
    }
    auto t0 = std::chrono::steady_clock::now();
    std::printf("%-26s %7zu rows: engine %9.4f s cpu %6.3f us/row  %7zu coupons  %d passes  %16s comparisons",
                what, rows.size(), fast, fast * 1e6 / double(std::max<std::size_t>(rows.size(), 1)), got.coupons.size(),
                got.passes, ds::formatGrouped(got.comparisons).c_str());
    if (oracle) {
        Tranksums items;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto t = std::make_unique<Tranksum>();
            std::array<int, ds::kMaxLegs> pos{};
            ds::rowPositions(f, rows[i], pos);
            t->id = static_cast<int>(rows[i]);
            t->kup = static_cast<int>(i) + 1;
            for (int l = 0; l < f.legs; ++l)
                t->avd(l + 1)[1] = f.horse[l][pos[l]].post;
            t->rsum = ds::rankSum(f, pos);
            t->radberak();
            items.Add(std::move(t));
        }
        t0 = std::chrono::steady_clock::now();
        const ref::Compressed want = ref::compress(f, items);
        const double slow = seconds(t0);
        bool same = want.coupons.size() == got.coupons.size() && want.comparisons == got.comparisons;
        for (std::size_t i = 0; same && i < want.coupons.size(); ++i)
            same = want.coupons[i] == got.coupons[i];
        std::printf("  reference %9.3f s  %7.0fx  %s", slow, slow / fast, same ? "same coupons" : "DIFFERENT");
    }
    std::printf("\n");
    std::fflush(stdout);
}

// Kept rows of three shapes at each size, each shape on frames of the same
// legs so that only the number of rows grows: the first rows of a V75 frame
// (long runs that merge into few coupons), every tenth row at random of a
// seven-leg frame of about ten times the rows (little to merge), and what a
// rank-sum maximum keeps of a V86 frame of 12 horses a leg (the window's
// usual case, the lowest rank sums).
void compressionSizes(std::size_t oracleMax, std::size_t only)
{
    std::printf("-- compression: cost per kept row as the rows grow\n");
    const ds::Frame v86 = frame(8, 12);
    for (std::size_t n : {std::size_t(10000), std::size_t(100000), std::size_t(1000000)}) {
        if (only != 0 && n != only)
            continue;
        {
            const ds::Frame f = frame(7, 10);
            std::vector<std::uint64_t> rows(n);
            for (std::size_t i = 0; i < n; ++i)
                rows[i] = i;
            compression("contiguous", f, rows, n <= oracleMax);
        }
        {
            ds::Frame g = frame(7, 10);
            const std::array<int, 7> gard = n == 10000 ? std::array<int, 7>{6, 6, 6, 6, 5, 4, 4}
                                          : n == 100000 ? std::array<int, 7>{8, 8, 8, 8, 7, 7, 6}
                                                        : std::array<int, 7>{10, 10, 10, 10, 10, 10, 10};
            for (int l = 0; l < 7; ++l)
                g.gard[l] = gard[l];
            std::mt19937_64 rng(n);
            std::vector<std::uint64_t> s;
            for (std::uint64_t r = 0; r < g.rows(); ++r)
                if (rng() % 10 == 0)
                    s.push_back(r);
            compression("scattered (1 in 10)", g, s, s.size() <= oracleMax);
        }
        {
            ds::Filters flt;
            ds::ReductionOptions o;
            o.threads = kThreads;
            o.keepRows = false;
            for (flt.ranksummax = v86.legs; ds::reduce(v86, flt, o).kept < n; ++flt.ranksummax) {
            }
            o.keepRows = true;
            const ds::ReductionResult r = ds::reduce(v86, flt, o);
            char what[64];
            std::snprintf(what, sizeof what, "rank sum <= %d of 12^8", flt.ranksummax);
            compression(what, v86, r.rows, r.rows.size() <= oracleMax);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // --oracle-max N: the reference runs up to N kept rows (default 11000).
    std::size_t oracleMax = 11000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--oracle-max") == 0)
            oracleMax = std::strtoull(argv[i + 1], nullptr, 10);
    // --bands: only the enumeration with both bands.
    bool bandsOnly = false;
    for (int i = 1; i < argc; ++i)
        bandsOnly |= std::strcmp(argv[i], "--bands") == 0;
    std::printf("load at start: %s\n", load().c_str());
    // --compression [N]: only the compression at 10^4, 10^5 and 10^6 kept rows (or N of them);
    // --pruning: only the pruned counts beside the full ones.
    for (int i = 1; i < argc; ++i) {
        const bool c = std::strcmp(argv[i], "--compression") == 0, p = std::strcmp(argv[i], "--pruning") == 0;
        if (c)
            compressionSizes(oracleMax, i + 1 < argc ? std::strtoull(argv[i + 1], nullptr, 10) : 0);
        if (p)
            pruning();
        if (c || p) {
            std::printf("load at end: %s\n", load().c_str());
            return 0;
        }
    }
    const struct { const char *name; int legs, horses; } bandSizes[] = {
        {"10^6 (6 legs x 10)", 6, 10}, {"10^7 (7 legs x 10)", 7, 10}, {"10^8 (8 legs x 10)", 8, 10}, {"V86 15^8", 8, 15}};
    if (bandsOnly) {
        for (const auto &s : bandSizes) {
            const ds::Frame f = frame(s.legs, s.horses);
            enumerate(s.name, f, typical(f), 1);
            enumerate(s.name, f, withBands(f, typical(f)), 1);
            enumerate(s.name, f, withBands(f, {}), 1);
        }
        std::printf("peak memory: %ld MB\n", peakMegabytes());
        return 0;
    }
    std::printf("-- enumeration, no filter active (count only: the rows are the product, nothing enumerated)\n");
    enumerate("V86 15^8 no filter", frame(8, 15), {}, kThreads);
    std::printf("-- enumeration, one bound keeping all rows but one (the full row loop)\n");
    const struct { const char *name; int legs, horses; } sizes[] = {
        {"10^4 (4 legs x 10)", 4, 10}, {"10^5 (5 legs x 10)", 5, 10}, {"10^6 (6 legs x 10)", 6, 10},
        {"10^7 (7 legs x 10)", 7, 10}, {"10^8 (8 legs x 10)", 8, 10}, {"V86 15^8", 8, 15}};
    for (const auto &s : sizes) {
        const ds::Frame f = frame(s.legs, s.horses);
        if (s.horses < 15 || true)
            enumerate(s.name, f, nearlyNone(f), 1);
        enumerate(s.name, f, nearlyNone(f), kThreads);
    }
    std::printf("-- enumeration with typical filters (rank-sum interval, one horse condition, group limits)\n");
    for (const auto &s : sizes) {
        const ds::Frame f = frame(s.legs, s.horses);
        enumerate(s.name, f, typical(f), 1);
        enumerate(s.name, f, typical(f), kThreads);
    }
    std::printf("-- enumeration with both bands alone (share sum and remaining systems)\n");
    for (const auto &s : sizes) {
        const ds::Frame f = frame(s.legs, s.horses);
        enumerate(s.name, f, withBands(f, {}), 1);
        enumerate(s.name, f, withBands(f, {}), kThreads);
    }
    std::printf("-- enumeration with typical filters and both bands\n");
    for (const auto &s : sizes) {
        const ds::Frame f = frame(s.legs, s.horses);
        enumerate(s.name, f, withBands(f, typical(f)), 1);
        enumerate(s.name, f, withBands(f, typical(f)), kThreads);
    }
    std::printf("-- enumeration with typical filters plus horse and driver conditions and two points rows\n");
    {
        const ds::Frame f = frame(4, 10);
        const ds::Filters flt = withConditions(f);
        const bool same = ds::reduce(f, flt).rows == ref::reduce(f, flt).rows;
        std::printf("10^4 against the reference: %s\n", same ? "same rows" : "DIFFERENT");
    }
    for (const auto &s : sizes) {
        const ds::Frame f = frame(s.legs, s.horses);
        enumerate(s.name, f, withConditions(f), 1);
        enumerate(s.name, f, withConditions(f), kThreads);
    }
    std::printf("peak memory after counting: %ld MB\n", peakMegabytes());
    std::printf("-- keeping the rows: V75 10^7 with typical filters, %d threads\n", kThreads);
    {
        const ds::Frame f = frame(7, 10);
        ds::ReductionOptions o;
        o.threads = kThreads;
        const auto t0 = std::chrono::steady_clock::now();
        const ds::ReductionResult r = ds::reduce(f, typical(f), o);
        std::printf("kept %llu of %llu in %.3f s, peak %ld MB\n", static_cast<unsigned long long>(r.kept),
                    static_cast<unsigned long long>(r.maxrader), seconds(t0), peakMegabytes());
    }
    std::printf("-- compression\n");
    for (std::size_t n : {std::size_t(1000), std::size_t(10000), std::size_t(100000)}) {
        // Contiguous: the first n rows of a V75 frame of 10 horses a leg.
        const ds::Frame f = frame(7, 10);
        std::vector<std::uint64_t> rows(n);
        for (std::size_t i = 0; i < n; ++i)
            rows[i] = i;
        compression("contiguous", f, rows, n <= oracleMax);
        // Scattered: every row of a V64-sized frame kept with chance 1 in 10.
        int legs = n == 1000 ? 4 : (n == 10000 ? 5 : 6);
        const ds::Frame g = frame(legs, 10);
        std::mt19937_64 rng(n);
        std::vector<std::uint64_t> s;
        for (std::uint64_t r = 0; r < g.rows(); ++r)
            if (rng() % 10 == 0)
                s.push_back(r);
        compression("scattered (1 in 10)", g, s, s.size() <= oracleMax);
    }
    std::printf("load at end: %s\n", load().c_str());
    return 0;
}
