/*
 * Builds a betting frame by taking starters in the order of `rank.starts` and stopping when the
 * reduced cost settles or passes the stake. `autoFrame` first checks that the legs, bankers and
 * own picks can be filled, then walks the starters, calling the caller's `step` whenever the
 * unreduced frame costs too much. `autoFrameGrid` takes the frame that walk produced and sets it
 * out by group, and `autoFrameText` turns the walk's end into a message. Legs count from 1 in the
 * rank data and in the result, but from 0 in the frame's arrays.
 */
#include "AutoFrame.h"

#include "Progress.h"

#include <algorithm>
#include <optional>

namespace ds {

namespace {

// Returns a pointer into `rank.starts`, valid only as long as that list is unchanged; null when
// the leg has no such post.
const RankStart *startOf(const RankData &rank, int leg, int post)
{
    for (const RankStart &s : rank.starts)
        if (s.leg == leg && s.post == post)
            return &s;
    return nullptr;
}

// A frame horse carries what the reduction reads, the same way the frame
// grid's horses do: the rank-sum value by "Ranksumma enligt", the group by
// the limits, front/back, share and remaining-systems factor.
FrameHorse horseOf(const RankStart &s, const WizardSettings &w)
{
    FrameHorse h;
    h.post = s.post;
    h.streck = w.progrank == 1 ? s.rank : s.streck;
    h.group = getgrp(w.grans, s.ranktal);
    h.spar = s.bf.isEmpty() ? 0 : s.bf.at(0).toLatin1();
    h.sh = s.sh;
    h.kvar = s.leg == 1 ? static_cast<double>(s.v76) : s.sh;
    return h;
}

} // namespace

AutoFrameResult autoFrame(const RankData &rank, const WizardSettings &w, const ReduceStep &step,
                          const std::function<void(double)> &kostnad, Progress *progress)
{
    AutoFrameResult r;
    Frame &f = r.frame;
    // Bounds every later index by leg, since the per-leg arrays hold kMaxLegs entries.
    f.legs = std::min(w.loppant, kMaxLegs);
    f.radpris = w.radpris;
    f.systrank = rank.systrank;
    std::array<int, kMaxLegs> n{};
    for (const RankStart &s : rank.starts)
        if (s.leg >= 1 && s.leg <= kMaxLegs && n[s.leg - 1] < kMaxHorses)
            f.rankorder[s.leg - 1][n[s.leg - 1]++] = s.post;

    // A leg without starters would never get a horse: the frame would have
    // no rows, its cost would never reach the stake, and every starter of
    // the other legs would join. Bankers and own picks must be starters.
    for (int l = 0; l < f.legs; ++l) {
        if (n[l] == 0) {
            r.end = AutoFrameEnd::LegWithoutStarts;
            r.leg = l + 1;
            return r;
        }
        // A banker takes precedence: own picks are looked at only when the leg has none. Zeros
        // mean no post and are skipped below.
        std::array<int, 4> named{w.spikar[l], 0, 0, 0};
        if (w.spikar[l] <= 0 && w.sparlopp[l][0] > 0)
            named = {w.sparlopp[l][0], w.sparlopp[l][1], w.sparlopp[l][2], 0};
        // The walk dereferences `startOf` for these posts without a null test, so this check must
        // come before it.
        for (int p : named)
            if (p > 0 && !startOf(rank, l + 1, p)) {
                r.end = AutoFrameEnd::PostNotStarting;
                r.leg = l + 1;
                r.post = p;
                return r;
            }
    }

    if (progress)
        progress->start(QStringLiteral(" Bygger ramen"), static_cast<int>(rank.starts.size()));
    std::optional<std::uint64_t> previousKept;
    for (const RankStart &s : rank.starts) {
        if (progress && !progress->advance(1)) {
            r.end = AutoFrameEnd::Cancelled;
            break;
        }
        const int l = s.leg - 1;
        if (l < 0 || l >= f.legs)
            continue;
        int &g = f.gard[l];
        // The leg's first starter only triggers the banker and is not itself added. No cost is
        // tested here; that waits for the next ordinary starter.
        if (g == 0 && w.spikar[l] > 0) {
            f.horse[l][g++] = horseOf(*startOf(rank, s.leg, w.spikar[l]), w);
            continue;
        }
        if (g == 0 && w.sparlopp[l][0] > 0) {
            for (int p : w.sparlopp[l])
                if (p > 0)
                    f.horse[l][g++] = horseOf(*startOf(rank, s.leg, p), w);
            continue;
        }
        // With `maxhastar` 3 and three horses in the leg, 3 + 1 > 3 skips the starter. The last
        // test guards the array even when 15 lifts the limit.
        if ((w.maxhastar != 15 && g + 1 > w.maxhastar) || w.spikar[l] > 0 || w.sparlopp[l][0] > 0 || g >= kMaxHorses)
            continue;
        f.horse[l][g++] = horseOf(s, w);
        const std::uint64_t rows = f.rows();
        // A cost equal to the stake still fits: 120 rows at 0.5 cost 60, so a stake of 60 needs no
        // reduction while 50 does. `kept` and `kostnad` are left untouched on this path.
        if (static_cast<double>(rows) * w.radpris <= w.prize)
            continue;
        const ReductionResult red = step(f);
        ++r.reductions;
        if (red.status == Status::Cancelled) {
            r.end = AutoFrameEnd::Cancelled;
            break;
        }
        // When the walk may pass this point, 0 kept rows cost 0 and fit the stake; a second 0 in a
        // row then ends it as Unchanged.
        if (red.kept == 0 && !w.walkPastNoRows) {
            r.end = AutoFrameEnd::NoRowsKept;
            r.kept = 0;
            break;
        }
        const double reduced = static_cast<double>(red.kept) * w.radpris;
        if (reduced > w.prize) {
            // `kept` and `kostnad` still hold the previous reduction's values, which match the
            // frame without this horse, or 0 if this was the first.
            f.horse[l][--g] = FrameHorse{};
            r.end = AutoFrameEnd::AboveStake;
            break;
        }
        r.kept = red.kept;
        // Set before the comparison because an unchanged cost keeps the horse. The optional leaves
        // the first reduction with nothing to compare against, even when it keeps 0 rows.
        r.kostnad = reduced;
        // Equal kept rows at one row price are equal costs, compared exactly.
        if (previousKept && red.kept == *previousKept) {
            r.end = AutoFrameEnd::Unchanged;
            break;
        }
        previousKept = red.kept;
        if (kostnad && reduced > 0)
            kostnad(reduced);
    }
    // The loop is left only by `break` or by running out, so a started progress is finished on
    // cancellation too.
    if (progress)
        progress->finish();
    r.totrader = f.rows();
    // Replaces the walk's own end. With two legs, a price of 10 and a stake of 5, the second leg's
    // first horse makes one row; if it is kept, 10 > 5 removes the horse and leaves that leg
    // empty.
    if (r.end != AutoFrameEnd::Cancelled && r.end != AutoFrameEnd::NoRowsKept)
        for (int l = 0; l < f.legs; ++l)
            if (f.gard[l] == 0) {
                r.end = AutoFrameEnd::StakeTooSmall;
                r.leg = l + 1;
                break;
            }
    return r;
}

AutoFrameGrid autoFrameGrid(const RankData &rank, const Frame &walked, const Limits &grans)
{
    AutoFrameGrid out;
    std::vector<GroupStart> starts;
    starts.reserve(rank.starts.size());
    for (const RankStart &s : rank.starts)
        starts.push_back({s.leg - 1, s.post, s.ranktal, s.streck, s.rank});
    // Also rejects legs outside the walked frame, which keeps the per-leg counting below within
    // its arrays.
    const auto inFrame = [&](int leg, int post) {
        if (leg < 0 || leg >= walked.legs)
            return false;
        for (int k = 0; k < walked.gard[leg]; ++k)
            if (walked.horse[leg][k].post == post)
                return true;
        return false;
    };
    out.rows = buildGroupGrid(starts, inFrame, grans);
    for (const GroupStart &s : starts)
        if (inFrame(s.leg, s.post)) {
            std::array<int, kMaxLegs> *count[] = {&out.arra, &out.arrb, &out.arrc, &out.arrd};
            // `getgrp` numbers the groups from 1, so 1 lands in `arra` and 4 in `arrd`.
            ++(*count[getgrp(grans, s.pvalue) - 1])[s.leg];
        }
    return out;
}

std::string autoFrameText(const AutoFrameResult &r)
{
    switch (r.end) {
    case AutoFrameEnd::Walked:
    case AutoFrameEnd::AboveStake:
    case AutoFrameEnd::Unchanged:
        return {};
    case AutoFrameEnd::NoRowsKept:
        return statusText(Status::NoRowsKept);
    case AutoFrameEnd::Cancelled:
        return "Ramen byggdes inte färdigt: körningen avbröts.";
    case AutoFrameEnd::LegWithoutStarts:
        return "Avdelning " + std::to_string(r.leg) + " saknar starthästar. Ramen kan inte byggas.";
    case AutoFrameEnd::PostNotStarting:
        return "Nummer " + std::to_string(r.post) + " startar inte i avdelning " + std::to_string(r.leg)
            + ". Ramen kan inte byggas.";
    case AutoFrameEnd::StakeTooSmall:
        return "Insatsen räcker inte till en rad. Ramen saknar hästar i avdelning " + std::to_string(r.leg) + ".";
    }
    // Reached only by a value outside the enumerators; having no `default` lets the compiler warn
    // when a new end lacks a case.
    return {};
}

} // namespace ds
