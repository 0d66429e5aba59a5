// Grading of a reduced data system: a V75 frame of 7 horses a leg (823 543
// rows) reduced by a rank-sum band and compressed into coupons, graded against
// a full correct row, against a day in progress with three legs run, and
// with no leg run (every row listed), next to a count of every single row.

#include "Compression.h"
#include "Grading.h"
#include "Reduction.h"

#include <chrono>
#include <cstdio>

#include <sys/resource.h>

namespace {

double seconds(std::chrono::steady_clock::time_point a)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
}

long peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Every single row of the coupons counted against the correct row, one by one.
std::array<std::uint64_t, 9> plainCount(const std::vector<ds::Coupon> &coupons, int legs, const std::vector<int> &w)
{
    std::array<std::uint64_t, 9> n{};
    for (const ds::Coupon &c : coupons) {
        std::array<int, ds::kMaxLegs> pos{};
        for (;;) {
            int r = 0;
            for (int l = 0; l < int(w.size()); ++l)
                r += c.post[std::size_t(l)][std::size_t(pos[std::size_t(l)])] == w[std::size_t(l)] ? 1 : 0;
            ++n[std::size_t(r)];
            int l = legs - 1;
            while (l >= 0 && ++pos[std::size_t(l)] == c.count[std::size_t(l)])
                pos[std::size_t(l--)] = 0;
            if (l < 0)
                break;
        }
    }
    return n;
}

} // namespace

int main()
{
    ds::Frame f;
    f.legs = 7;
    f.radpris = 0.5;
    for (int l = 0; l < 7; ++l) {
        f.gard[std::size_t(l)] = 7;
        for (int k = 0; k < 7; ++k) {
            ds::FrameHorse &h = f.horse[std::size_t(l)][std::size_t(k)];
            h.post = k + 1;
            h.streck = k + 1;
            h.group = k < 2 ? 1 : (k < 4 ? 2 : (k < 6 ? 3 : 4));
            h.spar = k < 4 ? 'F' : 'B';
        }
        for (int s = 0; s < 15; ++s)
            f.rankorder[std::size_t(l)][std::size_t(s)] = f.systrank[std::size_t(l)][std::size_t(s)] = s + 1;
    }
    ds::Filters flt;
    flt.ranksummin = 20;
    flt.ranksummax = 30;
    auto t0 = std::chrono::steady_clock::now();
    const ds::ReductionResult red = ds::reduce(f, flt);
    const ds::CompressionResult comp = ds::compress(f, red.rows);
    std::printf("system: %llu of %llu rows kept, %zu coupons (%.2f s to reduce and compress)\n",
                static_cast<unsigned long long>(red.kept), static_cast<unsigned long long>(red.maxrader),
                comp.coupons.size(), seconds(t0));

    const struct { const char *name; std::vector<int> correct; } runs[] = {
        {"full correct row", {2, 3, 1, 4, 2, 5, 3}},
        {"three legs run", {2, 3, 1}},
        {"no leg run (every row listed)", {}},
    };
    for (const auto &r : runs) {
        ds::GradingInput in;
        in.typ = "V75";
        in.legs = 7;
        in.correct = r.correct;
        in.payouts = {{7, 100000}, {6, 1000}, {5, 100}};
        t0 = std::chrono::steady_clock::now();
        const ds::GradingResult g = ds::grade(comp.coupons, in);
        const double tg = seconds(t0);
        t0 = std::chrono::steady_clock::now();
        const std::array<std::uint64_t, 9> plain = plainCount(comp.coupons, 7, r.correct);
        const double tp = seconds(t0);
        bool same = true;
        for (int n = 0; n <= 7; ++n)
            same = same && plain[std::size_t(n)] == g.count[std::size_t(n)];
        std::printf("%-32s grading %8.4f s (%zu rows listed, %.0f rows/s), row by row %8.4f s: %s\n", r.name, tg,
                    g.rows.size(), tg > 0 ? double(g.singleRows) / tg : 0.0, tp, same ? "equal" : "DIFFERENT");
        if (!same)
            return 1;
    }
    std::printf("peak memory %ld MB\n", peakMegabytes());
    return 0;
}
