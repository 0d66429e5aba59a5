/*
 * Counts, prices and lists the single rows of a coupon system by how many legs they have right.
 * Reserves are meant to be in place before grading starts. Each coupon's counts then come from a
 * polynomial over its legs, without visiting rows, and its row tree is walked only when it holds
 * something to list. Counts and amounts therefore stay complete when the list stops at its limit.
 * Row ids run on from coupon to coupon, so the order of the coupons decides them.
 */
#include "Grading.h"

#include "Progress.h"

#include <algorithm>
#include <functional>

namespace ds {

// An unknown type gives no tiers, and a full grading then lists and prices nothing.
std::vector<int> tiersFor(const std::string &typ)
{
    if (typ == "V86")
        return {8, 7, 6};
    if (typ == "V75" || typ == "GS75")
        return {7, 6, 5};
    if (typ == "V65")
        return {6, 5};
    if (typ == "V64")
        return {6, 5, 4};
    if (typ == "V5")
        return {5};
    if (typ == "V4")
        return {4};
    return {};
}

std::vector<PayoutRow> payoutTable(const std::string &typ, const std::array<int, 9> &ratt)
{
    std::vector<PayoutRow> t;
    const auto add = [&](int n) {
        // A tier that pays nothing gets no row at all; grade later reads a missing row as 0 kr.
        if (ratt[std::size_t(n)] > 0)
            t.push_back({n, ratt[std::size_t(n)]});
    };
    if (typ == "V86")
        add(8);
    add(7);
    add(6);
    add(5);
    if (typ != "V75" && typ != "V65" && typ != "GS75")
        add(4);
    return t;
}

std::vector<Scratched> scratchedInFrame(const std::vector<Scratched> &scratched, const Frame &frame)
{
    std::vector<Scratched> out;
    for (const Scratched &s : scratched) {
        if (s.leg < 1 || s.leg > frame.legs)
            continue;
        const auto l = std::size_t(s.leg - 1);
        for (int i = 0; i < frame.gard[l]; ++i)
            if (frame.horse[l][std::size_t(i)].post == s.post) {
                // Leaving at the first match enters a scratched horse once, whatever else the leg
                // holds.
                out.push_back(s);
                break;
            }
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Scratched &a, const Scratched &b) { return a.leg != b.leg ? a.leg < b.leg : a.post < b.post; });
    return out;
}

std::vector<Coupon> withReserves(std::vector<Coupon> coupons, int legs, const std::vector<Scratched> &scratched,
                                 const std::vector<int> &winners)
{
    std::vector<Scratched> order = scratched;
    // The sort is what makes "first" and "second" scratched horse mean lowest start number, and it
    // keeps a leg's entries together, which the single `reservLeg` below relies on.
    std::stable_sort(order.begin(), order.end(),
                     [](const Scratched &a, const Scratched &b) { return a.leg != b.leg ? a.leg < b.leg : a.post < b.post; });
    enum class Reserv { None, First, Second };
    for (Coupon &c : coupons) {
        // The leg where the coupon last turned to its first reserve, and how
        // far down its reserves that leg has gone.
        int reservLeg = 0;
        Reserv state = Reserv::None;
        for (const Scratched &s : order) {
            if (s.leg < 1 || s.leg > legs || s.leg > kMaxLegs)
                continue;
            const auto l = std::size_t(s.leg - 1);
            // An unknown winner is 0, and a reserve that reaches the comparison is never 0, so
            // nothing is replaced in such a leg.
            const int vinnare = l < winners.size() ? winners[l] : 0;
            for (int i = 0; i < c.count[l]; ++i) {
                int &post = c.post[l][std::size_t(i)];
                if (post != s.post)
                    continue;
                if (reservLeg != s.leg) {
                    if (c.r1[l] == 0)
                        continue;
                    if (c.r1[l] == vinnare)
                        post = c.r1[l];
                    // The first reserve counts as used even when it did not win and the horse was
                    // left standing. With 4 and 9 scratched on the coupon, R1 = 2, R2 = 11 and
                    // winner 11, the 4 stays and the 9 becomes 11.
                    reservLeg = s.leg;
                    state = Reserv::First;
                } else {
                    if (c.r2[l] == 0 || state != Reserv::First)
                        continue;
                    if (c.r2[l] == vinnare)
                        post = c.r2[l];
                    // From here a third scratched horse in the leg fails the test for First and is
                    // passed over.
                    state = Reserv::Second;
                }
            }
        }
    }
    return coupons;
}

namespace {

// Walks a coupon's single rows in id order that have at least `least` legs
// right, skipping every branch that cannot get there.
struct RowWalk
{
    const Coupon &c;
    int legs;
    std::array<int, kMaxLegs> winPos{};    // position of the leg's winner on the coupon, -1 none
    std::array<int, kMaxLegs + 1> rest{};  // legs from l on whose winner is on the coupon
    int least;
    std::uint64_t base;
    std::array<int, kMaxLegs> pos{};
    std::vector<WinningRow> *out;
    std::uint64_t *listed;
    std::uint64_t maxListed;
    bool *truncated;
    const std::function<void(WinningRow &)> *price;

    void walk(int l, int right, std::uint64_t index)
    {
        // `rest` is the most that the remaining legs can add, so a branch that falls short even
        // with all of them right is dropped whole. It must be filled in before the walk starts.
        if (right + rest[std::size_t(l)] < least)
            return;
        if (l == legs) {
            // The counter is shared by all coupons. Past the limit the walk goes on but adds
            // nothing, and only marks the list as cut.
            if (*listed >= maxListed) {
                *truncated = true;
                return;
            }
            WinningRow r;
            r.id = base + index;
            for (int j = 0; j < legs; ++j)
                r.post[std::size_t(j)] = c.post[std::size_t(j)][std::size_t(pos[std::size_t(j)])];
            r.antratt = right;
            r.kup = c.kup;
            (*price)(r);
            out->push_back(r);
            ++*listed;
            return;
        }
        const auto ls = std::size_t(l);
        const auto n = std::uint64_t(c.count[ls]);
        for (int i = 0; i < c.count[ls]; ++i) {
            pos[ls] = i;
            // The index is a number with the leg's horse count as base. With 2 and 3 horses,
            // positions 1 and 2 give 1 * 3 + 2 = 5, the last of the six rows 0..5. Skipped
            // branches leave gaps but do not shift the ids of other rows.
            walk(l + 1, right + (i == winPos[ls] ? 1 : 0), index * n + std::uint64_t(i));
        }
    }
};

} // namespace

GradingResult grade(const std::vector<Coupon> &coupons, const GradingInput &in, Progress *progress)
{
    GradingResult res;
    const int legs = std::clamp(in.legs, 0, kMaxLegs);
    // Extra winners beyond the legs are ignored, so k never exceeds `legs`.
    const int k = std::min(int(in.correct.size()), legs);
    res.k = k;
    res.full = legs > 0 && k >= legs;

    const std::vector<int> tiers = tiersFor(in.typ);
    // Payout per row with n right; -1 where the table has no row for n.
    std::array<int, kMaxLegs + 1> payout{};
    payout.fill(-1);
    for (const PayoutRow &p : in.payouts)
        if (p.antratt >= 0 && p.antratt <= kMaxLegs)
            payout[std::size_t(p.antratt)] = p.kr;
    const bool amounts = !in.payouts.empty();

    // Which rows are listed: a full grading lists its tiers, a day in
    // progress the rows with every run leg right or all but one.
    std::array<bool, kMaxLegs + 1> listed{};
    if (res.full) {
        for (int t : tiers)
            if (t >= 0 && t <= kMaxLegs)
                listed[std::size_t(t)] = true;
    } else {
        // With no leg run k is 0 and every row qualifies. With one leg run only the rows that have
        // it right do, since "all but one" would again be every row.
        listed[std::size_t(k)] = true;
        if (k > 1)
            listed[std::size_t(k - 1)] = true;
    }
    // Stays above any possible count when nothing is listed, which leaves the pricing loop below
    // empty.
    int least = kMaxLegs + 1;
    for (int n = 0; n <= kMaxLegs; ++n)
        if (listed[std::size_t(n)]) {
            least = n;
            break;
        }

    // The amount a listed row carries: the three best tiers of the bet type
    // pay per row; a day in progress pays nothing yet.
    const std::function<void(WinningRow &)> price = [&](WinningRow &r) {
        // Turns legs right into a tier number from the top: of 7 legs, 7 right is tier 1 and 5
        // right is tier 3, while 4 right gives 4 and carries no amount.
        const int t = legs - r.antratt + 1;
        if (res.full && amounts && t >= 1 && t <= 3) {
            r.hasKr = true;
            r.kr = std::max(0, payout[std::size_t(r.antratt)]);
        }
    };

    if (progress)
        progress->start(QStringLiteral(" Rättar systemet"), int(coupons.size()));
    std::uint64_t base = 0;
    std::uint64_t listedCount = 0;
    for (const Coupon &c : coupons) {
        if (progress && !progress->advance()) {
            progress->finish();
            // A fresh result is returned so that no partial counts leave with the cancelled flag.
            GradingResult stopped;
            stopped.cancelled = true;
            return stopped;
        }
        // Rows by legs right: the product over the legs of (wrong + right * x).
        std::array<std::uint64_t, kMaxLegs + 1> poly{};
        poly[0] = 1;
        // `base` is copied here, before this coupon's rows are added to it, so it is the id of the
        // coupon's first row.
        RowWalk w{c, legs, {}, {}, least, base, {}, &res.rows, &listedCount, in.maxListed, &res.truncated, &price};
        std::uint64_t rows = 1;
        int right = 0;
        for (int l = 0; l < legs; ++l) {
            const auto ls = std::size_t(l);
            const int n = std::clamp(c.count[ls], 0, kMaxHorses);
            w.winPos[ls] = -1;
            // A leg not yet run keeps position -1 and counts as wrong for each of its horses.
            if (l < k)
                for (int i = 0; i < n; ++i)
                    if (c.post[ls][std::size_t(i)] == in.correct[ls]) {
                        w.winPos[ls] = i;
                        break;
                    }
            const std::uint64_t m = w.winPos[ls] >= 0 ? 1 : 0;
            // Runs downwards because poly[j] needs the old poly[j - 1]. Two legs with 2 and 3
            // horses, both holding the winner, give (1 + x)(2 + x): 2 rows with none right, 3 with
            // one and 1 with both, together the 6 rows.
            for (int j = l + 1; j >= 0; --j)
                poly[std::size_t(j)] = poly[std::size_t(j)] * (std::uint64_t(n) - m) + (j > 0 ? poly[std::size_t(j - 1)] * m : 0);
            rows *= std::uint64_t(n);
            right += int(m);
        }
        if (legs == 0)
            rows = 0;
        // A leg without horses leaves no single row, so the coupon adds nothing to the counts, the
        // ids or the per-coupon list.
        if (rows == 0)
            continue;
        res.singleRows += rows;
        // Some row combines all the winners on the coupon, so the number of legs holding a winner
        // is its best result.
        res.maxratt = std::max(res.maxratt, right);
        for (int j = 0; j <= legs; ++j)
            res.count[std::size_t(j)] += poly[std::size_t(j)];

        std::int64_t kupkr = 0;
        bool kupListed = false;
        for (int j = least; j <= legs; ++j) {
            if (!listed[std::size_t(j)] || poly[std::size_t(j)] == 0)
                continue;
            kupListed = true;
            WinningRow probe;
            probe.antratt = j;
            // One probe row prices the whole tier, as the price depends only on the number right.
            // 3 rows at 50 kr add 150.
            price(probe);
            kupkr += std::int64_t(poly[std::size_t(j)]) * probe.kr;
        }
        if (kupListed) {
            res.perCoupon.emplace_back(c.kup, kupkr);
            w.rest[std::size_t(legs)] = 0;
            // Built from the last leg back: winners in legs 1 and 3 of 3 give 2, 1, 1, 0.
            for (int l = legs - 1; l >= 0; --l)
                w.rest[std::size_t(l)] = w.rest[std::size_t(l + 1)] + (w.winPos[std::size_t(l)] >= 0 ? 1 : 0);
            const std::size_t from = res.rows.size();
            w.walk(0, 0, 0);
            // The coupon's sum goes only on the rows this walk just added, from `from` on.
            for (std::size_t i = from; i < res.rows.size(); ++i)
                res.rows[i].sumkr = kupkr;
        }
        // Added for coupons without a listed row too, so an id is the position in the whole
        // system.
        base += rows;
    }
    if (progress)
        progress->finish();

    if (!res.full) {
        // The line for all run legs right is written even when its count is 0; the one below it
        // needs at least one row.
        res.lines.push_back({std::to_string(res.count[std::size_t(k)]) + " x " + std::to_string(k) + " rätt", false, 0});
        if (k > 1 && res.count[std::size_t(k - 1)] > 0) {
            res.lines.push_back(
                {std::to_string(res.count[std::size_t(k - 1)]) + " x " + std::to_string(k - 1) + " rätt", false, 0});
            res.vinstrader = true;
        }
    } else {
        for (int n = kMaxLegs; n >= 4; --n) {
            if (!listed[std::size_t(n)] || res.count[std::size_t(n)] == 0)
                continue;
            ResultLine line{std::to_string(res.count[std::size_t(n)]) + " x " + std::to_string(n) + " rätt", false, 0};
            if (amounts) {
                line.hasKr = true;
                // Widened to 64 bits before multiplying, as the count times the payout can outgrow
                // an int.
                line.kr = std::int64_t(res.count[std::size_t(n)]) * std::max(0, payout[std::size_t(n)]);
                res.totalt += line.kr;
            }
            res.lines.push_back(line);
        }
        if (res.totalt > 0) {
            res.vinstrader = true;
            res.utskrift = true;
            res.lines.push_back({"Totalt", true, res.totalt});
        } else {
            res.status = " Max antal rätt = " + std::to_string(res.maxratt) + ". Ingen vinst.";
        }
    }
    sortByRatt(res.rows);
    return res;
}

// Ids are unique within a grading, so the last comparison settles every tie there.
void sortByRatt(std::vector<WinningRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const WinningRow &a, const WinningRow &b) {
        if (a.antratt != b.antratt)
            return a.antratt > b.antratt;
        if (a.kup != b.kup)
            return a.kup < b.kup;
        return a.id < b.id;
    });
}

// Rows of one coupon share `sumkr`, and the coupon number parts coupons with equal winnings, so
// each coupon's rows stay together.
void sortByVinst(std::vector<WinningRow> &rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const WinningRow &a, const WinningRow &b) {
        if (a.sumkr != b.sumkr)
            return a.sumkr > b.sumkr;
        if (a.kup != b.kup)
            return a.kup < b.kup;
        if (a.antratt != b.antratt)
            return a.antratt > b.antratt;
        return a.id < b.id;
    });
}

} // namespace ds
