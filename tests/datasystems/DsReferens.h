/*
 * Gives the expected answers for the engine by slow, direct enumeration. reduce walks the rows of
 * a frame, tests each against the filters and can fill a list with one item per kept row; compress
 * then merges those items pairwise into coupons, changing the list as it goes, so it needs a
 * freshly filled one. skapasystem is a separate path that turns group patterns into coupons
 * without using that list. The row number ties the first path together: its tables are filled in
 * the same walking order, so one index reads the same row in each.
 */
#pragma once

// The reference of the data-system engine: the enumeration, the row test,
// the compression and the group patterns done step by step the slow way,
// on the window's own structures (row tables, condition array, single-row
// items). The engine is accepted where it gives what this gives.

#include "DsTypes.h"
#include "Tranksum.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ref {

using namespace ds;

struct Reduced
{
    std::uint64_t maxrader = 0, kept = 0, rejected = 0;
    std::vector<std::uint64_t> rows; // item ids in list order
    std::string reduction;
};

// A row table of the window: one value per frame row in enumeration order,
// `maxrader` + 1 entries, the spare last one 0.
struct RowTable
{
    std::vector<double> table;
    std::uint64_t maxrader = 0;
    std::uint64_t counter = 0;   // shant / kvant
    double maxk = 0, mink = 0;   // remaining-systems tables only
};

// skapashv86 .. skapashv4 (sum) and skapakvarv86 .. skapakvarv4 (product),
// nested loops with the leg's entry at the row's position, 1-based as the window.
inline RowTable skapaRowTable(const Frame &f, bool product)
{
    RowTable t;
    const int L = f.legs;
    int gard[9] = {};
    double val[9][16] = {};
    for (int l = 1; l <= L; ++l) {
        gard[l] = f.gard[l - 1];
        for (int k = 1; k <= gard[l]; ++k)
            val[l][k] = product ? f.horse[l - 1][k - 1].kvar : f.horse[l - 1][k - 1].sh;
    }
    if (product) {
        t.mink = 1000000.0;
        t.maxk = 0;
    }
    std::uint64_t maxrader = 1;
    for (int l = 1; l <= L; ++l)
        maxrader *= static_cast<std::uint64_t>(gard[l] > 0 ? gard[l] : 0);
    t.maxrader = maxrader;
    t.table.assign(maxrader + 1, 0.0);
    if (gard[1] <= 0)
        return t;
    int k[9] = {};
    // Leg 1 is the outermost loop and the last leg moves fastest. With 2 and 3 horses, row 4
    // counted from 0 is the second horse in both legs. The walks in reduce keep this order, and
    // indexing across the tables depends on it.
    auto walk = [&](auto &&self, int leg) -> void {
        if (leg > L) {
            double v = product ? 1.0 : 0.0;
            for (int l = 1; l <= L; ++l)
                v = product ? v * val[l][k[l]] : v + val[l][k[l]];
            t.table[t.counter] = v;
            if (product) {
                if (v > t.maxk)
                    t.maxk = v;
                if (v < t.mink)
                    t.mink = v;
            }
            ++t.counter;
            return;
        }
        for (k[leg] = 1; k[leg] <= gard[leg]; ++k[leg])
            self(self, leg + 1);
    };
    walk(walk, 1);
    return t;
}
inline RowTable skapash(const Frame &f) { return skapaRowTable(f, false); }
inline RowTable skapakvar(const Frame &f) { return skapaRowTable(f, true); }

inline Reduced reduce(const Frame &f, const Filters &flt, Tranksums *items = nullptr)
{
    Reduced out;
    const int L = f.legs;
    // Per-leg tables, 1-based as the window holds them.
    int gard[9] = {}, spelrank[9][16] = {}, streckrank[9][16] = {};
    char abcdrank[9][16] = {}, sparrank[9][16] = {};
    for (int l = 1; l <= L; ++l) {
        gard[l] = f.gard[l - 1];
        for (int k = 1; k <= gard[l]; ++k) {
            const FrameHorse &h = f.horse[l - 1][k - 1];
            spelrank[l][k] = h.post;
            streckrank[l][k] = h.streck;
            abcdrank[l][k] = static_cast<char>('A' + h.group - 1);
            sparrank[l][k] = h.spar;
        }
    }
    std::uint64_t maxrader = 1;
    for (int l = 1; l <= L; ++l)
        maxrader *= static_cast<std::uint64_t>(gard[l]);
    out.maxrader = maxrader;

    // The condition array: one row per condition row, 12 elements.
    int villkorid = 0;
    const int villkorantal = static_cast<int>(flt.conditions.size());
    std::vector<std::array<int, 12>> villkorarr;
    for (const Condition &c : flt.conditions) {
        ++villkorid;
        for (const auto &r : c.rows) {
            std::array<int, 12> a{};
            a[0] = villkorid;
            a[1] = static_cast<int>(villkorarr.size()) + 1;
            a[2] = c.min;
            // A max of 0 is read as the number of legs: min 2, max 0 on five legs becomes 2 to 5.
            // It is still a real limit, since hits add up over all rows of the condition and can
            // pass the leg count.
            a[3] = c.max == 0 ? L : c.max;
            for (int l = 0; l < 8; ++l)
                a[4 + l] = r[l];
            villkorarr.push_back(a);
        }
    }
    const int villkorrader = static_cast<int>(villkorarr.size());
    villkorarr.push_back({});

    // The rank-sum table, one entry per row plus one spare.
    std::vector<std::array<int, 9>> streck2(maxrader + 1);
    {
        std::uint64_t n = 0;
        int k[9] = {};
        auto walk = [&](auto &&self, int leg) -> void {
            if (leg > L) {
                int s = 0;
                for (int l = 1; l <= L; ++l) {
                    // Entries 1 to L keep the legs' own values and entry 0 their sum; the rank-sum
                    // test reads the sum, the points rows pick single legs.
                    streck2[n][l] = streckrank[l][k[l]];
                    s += streck2[n][l];
                }
                streck2[n][0] = s;
                ++n;
                return;
            }
            for (k[leg] = 1; k[leg] <= gard[leg]; ++k[leg])
                self(self, leg + 1);
        };
        walk(walk, 1);
    }

    // The payout table always, the remaining-systems table only with a bound.
    const std::vector<double> slh = skapash(f).table;
    // With both bounds at 0 the table stays empty, so totk may only be indexed when kvarOn is set.
    const bool kvarOn = flt.radmin > 0 || flt.radmax > 0;
    const std::vector<double> totk = kvarOn ? skapakvar(f).table : std::vector<double>();

    bool abcdkontroll = false;
    for (int g = 0; g < 4; ++g)
        abcdkontroll |= flt.garmin[g] > 0 || flt.garmax[g] < L;
    const bool sparkontroll = flt.frontmin > 0 || flt.frontmax < L || flt.backmin > 0 || flt.backmax < L;

    std::uint64_t n = 0, kept = 0, rejected = 0;
    int k[9] = {};
    auto test = [&]() {
        bool flag = true;
        if (villkorantal > 0) {
            int current = 0, hits = 0, vmin = 0, vmax = 0, passed = 0;
            bool walked = false;
            const auto close = [&] {
                if (vmin >= 0) {
                    // Hits are summed over the condition's rows before the range is tested. With
                    // min 1, max 1 and rows naming post 3 on leg 1 and post 5 on leg 2, the frame
                    // row 3-6 has one hit and passes, while 3-5 has two and fails.
                    const bool ok = vmax < 1 ? hits >= vmin : (vmin <= hits && hits <= vmax);
                    if (ok)
                        ++passed;
                    else
                        flag = false;
                }
            };
            for (int i = 0; i < villkorrader; ++i) {
                walked = true;
                // Rows of one condition lie together, so a new number means the previous condition
                // is complete. current starts at 0 and the numbers at 1, so the first row always
                // lands here with nothing to close.
                if (villkorarr[i][0] != current) {
                    if (i > 0)
                        close();
                    current = villkorarr[i][0];
                    hits = 0;
                    vmin = villkorarr[i][2];
                    vmax = villkorarr[i][3];
                }
                if (flag)
                    for (int l = 1; l <= L; ++l)
                        if (villkorarr[i][3 + l] > 0 && villkorarr[i][3 + l] == spelrank[l][k[l]])
                            ++hits;
            }
            // The last condition has no following number change to close it, so it is closed here.
            if (walked)
                close();
            // A condition without rows is counted in villkorantal but never closed, so passed
            // falls short and every row is rejected.
            if (passed < villkorantal)
                flag = false;
        }
        if (flag && kvarOn) {
            // The slack lets a product that differs from the bound only by rounding count as
            // equal. It scales with the bound here, while the share sums below use a fixed amount.
            if (flt.radmin > 0 && totk[n] < flt.radmin * (1 - kKvarSlack))
                flag = false;
            if (flt.radmax > 0 && totk[n] > flt.radmax * (1 + kKvarSlack))
                flag = false;
        }
        if (flag && (flt.slh1 > 0 || flt.slh2 > 0)) {
            if (flt.slh1 > 0 && slh[n] > flt.slh1 + kShareSlack)
                flag = false;
            if (flt.slh2 > 0 && slh[n] < flt.slh2 - kShareSlack)
                flag = false;
        }
        if (flag && (flt.ranksummin > 0 || flt.ranksummax > 0)) {
            const int r = streck2[n][0];
            if (flt.ranksummin > 0 && flt.ranksummax > 0)
                flag = !(r < flt.ranksummin || r > flt.ranksummax);
            else if (flt.ranksummin > 0)
                flag = !(r < flt.ranksummin);
            else
                flag = !(r > flt.ranksummax);
        }
        if (flag)
            for (const PointsRow &p : flt.points) {
                // Sums the values of the marked legs, leaving out those with a nonzero
                // poengintervall. Values 4, 7 and 2 with legs 1 and 3 marked give 6. A pmax of 0
                // is a true limit here, not a bound switched off.
                int s = 0;
                for (int l = 1; l <= L; ++l)
                    if (flt.poengintervall[l - 1] == 0 && p.leg[l - 1])
                        s += streck2[n][l];
                if (s < p.pmin || s > p.pmax) {
                    flag = false;
                    break;
                }
            }
        if (flag && abcdkontroll)
            for (int g = 0; g < 4 && flag; ++g)
                if (flt.garmin[g] > 0 || flt.garmax[g] < L) {
                    int c = 0;
                    for (int l = 1; l <= L; ++l)
                        c += abcdrank[l][k[l]] == 'A' + g;
                    if (c < flt.garmin[g] || c > flt.garmax[g])
                        flag = false;
                }
        if (flag && sparkontroll) {
            // A horse whose side is neither 'B' nor 'F' counts for neither, so the two counts need
            // not add up to the number of legs.
            if (!(flt.backmin == 0 && flt.backmax >= L)) {
                int c = 0;
                for (int l = 1; l <= L; ++l)
                    c += sparrank[l][k[l]] == 'B';
                if (c < flt.backmin || c > flt.backmax)
                    flag = false;
            }
            if (flag && !(flt.frontmin == 0 && flt.frontmax >= L)) {
                int c = 0;
                for (int l = 1; l <= L; ++l)
                    c += sparrank[l][k[l]] == 'F';
                if (c < flt.frontmin || c > flt.frontmax)
                    flag = false;
            }
        }
        if (flag) {
            ++kept;
            out.rows.push_back(n);
            if (items) {
                auto owned = std::make_unique<Tranksum>();
                Tranksum *t = owned.get();
                t->id = static_cast<int>(n);
                // kup runs over the kept rows from 1, while id is the row's number in the whole
                // frame, counted from 0 with the rejected rows included.
                t->kup = static_cast<int>(kept);
                t->raderad = 0;
                for (int l = 1; l <= L; ++l)
                    t->avd(l)[1] = spelrank[l][k[l]];
                t->rsum = streck2[n][0];
                t->radberak();
                items->Add(std::move(owned));
            }
        } else {
            ++rejected;
        }
        ++n;
    };
    auto walk = [&](auto &&self, int leg) -> void {
        if (leg > L) {
            test();
            return;
        }
        for (k[leg] = 1; k[leg] <= gard[leg]; ++k[leg])
            self(self, leg + 1);
    };
    if (maxrader > 0)
        walk(walk, 1);
    out.kept = kept;
    out.rejected = rejected;
    // Keeping 3 of 12 rows gives 75. A frame without rows gets an empty text, which avoids
    // dividing by 0.
    out.reduction = maxrader > 0 ? format2(100.0 - double(kept) * 100.0 / double(maxrader)) : std::string();
    return out;
}

struct Compressed
{
    std::vector<Coupon> coupons;
    std::uint64_t comparisons = 0;
    int passes = 0;
};

// The pairwise passes over the single-row items, as the window runs them.
inline Compressed compress(const Frame &f, Tranksums &m)
{
    Compressed out;
    const int L = f.legs;
    const int N = m.Count();
    // kuprank holds the last accepted state of the item, kuprank1 the trial union and kuprank2 the
    // partner.
    int kuprank[9][16], kuprank1[9][16], kuprank2[9][16];
    const auto rowsOf = [&](int (*k)[16]) {
        std::uint64_t r = 1;
        for (int l = 1; l <= L; ++l) {
            int c = 0;
            for (int p = 1; p <= 15; ++p)
                c += k[l][p] != 0;
            r *= static_cast<std::uint64_t>(c);
        }
        return r;
    };
    const auto copyFrom = [&](int (*k)[16], const Tranksum *t) {
        for (int l = 1; l <= 8; ++l)
            for (int p = 1; p <= 15; ++p)
                k[l][p] = l <= L ? t->avd(l)[p] : 0;
    };
    int count = N;
    bool previousNothing = false;
    for (int j = 1; j <= L - 1; ++j) {
        out.passes = j;
        // Coupons are written in pass L - 1 at the latest, or earlier in the pass after one that
        // merged nothing. On six legs, if pass 2 merges nothing, pass 3 writes and the loop ends.
        const bool writing = j == L - 1 || previousNothing;
        int n = 0;
        for (int i = 0; i < N; ++i) {
            Tranksum *t = m.GetObject(i);
            if (t->raderad != 0)
                continue;
            t->radberak();
            copyFrom(kuprank, t);
            copyFrom(kuprank1, t);
            for (int ci = i + 1; ci < N; ++ci) {
                Tranksum *c = m.getkupong(ci + 1);
                ++out.comparisons;
                if (c->raderad != 0)
                    continue;
                c->radberak();
                copyFrom(kuprank2, c);
                const std::uint64_t rt = rowsOf(kuprank1), rc = rowsOf(kuprank2);
                for (int l = 1; l <= L; ++l) {
                    int nt = 0;
                    while (nt < 15 && kuprank1[l][nt + 1] != 0)
                        ++nt;
                    for (int p = 1; p <= 15 && kuprank2[l][p] != 0; ++p) {
                        bool there = false;
                        for (int q = 1; q <= nt; ++q)
                            there |= kuprank1[l][q] == kuprank2[l][p];
                        // New posts go after those already there, so each leg stays filled from
                        // position 1 without a gap, which the counting of nt relies on.
                        if (!there)
                            kuprank1[l][++nt] = kuprank2[l][p];
                    }
                }
                // Merges only when the union brings in no extra row. 1-2 and 1-3 have 1 + 1 rows
                // and a union of 2, so they merge; 1-2 and 3-4 would make 4 rows and are refused.
                // Items from reduce start as different rows and so share none, which means the
                // union can't be smaller than the sum and the test holds only at equality.
                if (rt + rc >= rowsOf(kuprank1)) {
                    std::memcpy(kuprank, kuprank1, sizeof kuprank);
                    for (int l = 1; l <= L; ++l)
                        for (int p = 1; p <= 15; ++p)
                            t->avd(l)[p] = kuprank1[l][p];
                    t->radberak();
                    c->raderad = 1;
                } else {
                    // Undoes the trial, so the next partner is tried against the last accepted
                    // union.
                    std::memcpy(kuprank1, kuprank, sizeof kuprank);
                }
            }
            // An item takes in only items after it, so once its inner loop has ended in the
            // writing pass its coupon is final.
            if (writing) {
                t->radberak();
                Coupon cp;
                cp.kup = ++n;
                cp.firstRow = static_cast<std::uint64_t>(t->id);
                cp.rows = static_cast<std::uint64_t>(t->rader);
                cp.kr = double(t->rader) * f.radpris;
                cp.rsum = t->rsum;
                for (int l = 1; l <= L; ++l) {
                    cp.count[l - 1] = t->gard[l];
                    for (int p = 1; p <= t->gard[l]; ++p)
                        cp.post[l - 1][p - 1] = t->avd(l)[p];
                    // Reserves: the leg's starters in rank order, those not on the coupon.
                    if (t->gard[l] > 0) {
                        int found = 0;
                        // Takes the first two starters not on the coupon: the order 5, 2, 7, 1
                        // with 5 and 7 marked gives reserves 2 and 1.
                        for (int r = 0; r < 15 && found < 2; ++r) {
                            const int post = f.rankorder[l - 1][r];
                            if (post == 0)
                                continue;
                            bool on = false;
                            for (int p = 1; p <= t->gard[l]; ++p)
                                on |= t->avd(l)[p] == post;
                            if (!on)
                                (found++ == 0 ? cp.r1 : cp.r2)[l - 1] = post;
                        }
                    }
                }
                out.coupons.push_back(cp);
            }
        }
        const int live = m.getkupongantal();
        if (writing)
            break;
        previousNothing = live == count;
        count = live;
    }
    return out;
}

// The group patterns built letter by letter as the pattern builder does.
inline std::vector<std::string> skapagrund(int legs)
{
    const int startvalue = 1 << (2 * legs);
    std::vector<std::string> grund(static_cast<std::size_t>(startvalue));
    int gdiv = startvalue / 4, counter = 0;
    char letter = 'A';
    // Each round adds one letter to every pattern, in runs of gdiv. For 2 legs the first runs are
    // 4 long and the next 1, giving AA, AB, AC, AD, BA and so on. A round ends after a full run of
    // D, so the next one starts at A with counter 0.
    while (gdiv > 0) {
        for (int i = 0; i < startvalue; ++i) {
            grund[static_cast<std::size_t>(i)] += letter;
            if (counter + 1 == gdiv) {
                letter = letter == 'D' ? 'A' : static_cast<char>(letter + 1);
                counter = 0;
            } else {
                ++counter;
            }
        }
        gdiv /= 4;
    }
    return grund;
}

struct Patterns
{
    std::vector<Coupon> coupons;
    std::uint64_t totrader = 0, maxrader = 0;
    std::string reduction;
};

// `grp` is the window's group of the horse last placed by the frame view:
// the pattern test applies the D minimum only when it is above 3.
inline Patterns skapasystem(const Frame &f, const std::array<int, 4> &garmin, const std::array<int, 4> &garmax,
                            std::uint64_t maxrader, int grp)
{
    Patterns out;
    const int L = f.legs;
    // The frame grid: rows by key, one post per leg.
    struct Row { std::string typ; int avd[8] = {}; };
    std::vector<Row> grid;
    for (int g = 1; g <= 4; ++g)
        for (int pos = 1; pos <= 15; ++pos) {
            Row r;
            // Positions above 9 use letters, so group 2 has keys B1 to B9 and then BA to BF.
            // Digits sort before letters, which keeps the grid in ascending key order for the
            // search below.
            r.typ = std::string(1, char('A' + g - 1)) + (pos <= 9 ? char('0' + pos) : char('A' + pos - 10));
            bool any = false;
            for (int l = 0; l < L; ++l) {
                int c = 0;
                for (int k = 0; k < f.gard[l]; ++k)
                    if (f.horse[l][k].group == g && ++c == pos) {
                        r.avd[l] = f.horse[l][k].post;
                        any = true;
                    }
            }
            if (any)
                grid.push_back(r);
        }
    const auto systarrkollok = [&](int leg, char x) {
        for (int k = 0; k < f.gard[leg]; ++k)
            if (f.horse[leg][k].group == x - 'A' + 1)
                return true;
        return false;
    };
    const std::vector<std::string> grund = skapagrund(L);
    int n = 0;
    for (const std::string &pat : grund) {
        bool ok = true;
        // A pattern asking for a group the leg lacks is dropped, so each leg of a coupon has at
        // least one horse and its row count can't become 0.
        for (int l = 0; l < L; ++l)
            ok = ok && systarrkollok(l, pat[static_cast<std::size_t>(l)]);
        if (!ok)
            continue;
        for (int g = 0; g < 4 && ok; ++g) {
            int c = 0;
            for (char x : pat)
                c += x == 'A' + g;
            if (g < 3) {
                if (garmin[g] > 0 || garmax[g] < L)
                    ok = !(c < garmin[g] || c > garmax[g]);
            } else {
                // With a D minimum of 1, a pattern without D is dropped when grp is 4 but kept
                // when grp is 2. The maximum applies whatever grp is.
                if ((garmin[3] > 0 && grp > 3) || garmax[3] < L)
                    ok = !((garmin[3] > 0 && grp > 3 && c < garmin[3]) || c > garmax[3]);
            }
        }
        if (!ok)
            continue;
        Coupon cp;
        cp.kup = ++n;
        cp.rows = 1;
        for (int l = 0; l < L; ++l) {
            const char x = pat[static_cast<std::size_t>(l)];
            std::size_t r = 0;
            while (r < grid.size() && grid[r].typ < std::string(1, x))
                ++r;
            // Looking for the letter anywhere in the key works because the loop stops at the first
            // key without it: for B that is C1, before a key such as CB is reached.
            for (; r < grid.size() && grid[r].typ.find(x) != std::string::npos; ++r)
                if (grid[r].avd[l] != 0)
                    cp.post[l][cp.count[l]++] = grid[r].avd[l];
            int found = 0;
            for (int s = 0; s < 15 && found < 2; ++s) {
                const int post = f.systrank[l][s];
                if (post == 0)
                    continue;
                bool on = false;
                for (int p = 0; p < cp.count[l]; ++p)
                    on |= cp.post[l][p] == post;
                if (!on)
                    (found++ == 0 ? cp.r1 : cp.r2)[l] = post;
            }
            cp.rows *= static_cast<std::uint64_t>(cp.count[l]);
        }
        cp.kr = double(cp.rows) * f.radpris;
        out.totrader += cp.rows;
        out.coupons.push_back(cp);
    }
    // A maxrader of 0 makes the patterns' own total the base, so the reduction is then 0%.
    out.maxrader = maxrader == 0 ? out.totrader : maxrader;
    // Whole-number division: 100 of 150 rows gives 66 and so 34%, without the decimals of a
    // floating-point figure.
    if (out.maxrader > 0)
        out.reduction = std::to_string(100 - out.totrader * 100 / out.maxrader) + "%";
    return out;
}

} // namespace ref
