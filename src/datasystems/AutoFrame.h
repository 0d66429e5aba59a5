#pragma once

#include "DsTypes.h"
#include "Groups.h"
#include "RankData.h"
#include "Reduction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Progress;

namespace ds {

// What the wizard hands the automatic frame.
struct WizardSettings
{
    int loppant = 0;
    double radpris = 1.0;
    double prize = 0;                                // the stake in kr
    int maxhastar = 15;                              // most horses per leg; 15 = no limit
    std::array<int, kMaxLegs> spikar{};              // banker post per leg, 0 = none
    std::array<std::array<int, 3>, kMaxLegs> sparlopp{}; // own picks per leg, first 0 = none
    Limits grans{};                                  // group limits A..D of the ranking value
    int progrank = 0;                                // rank-sum value: 0 bet-share rank, 1 rank
    // A reduction that keeps no row: false ends the walk there (the wizard,
    // which then has nothing to show); true takes it as a cost of 0 like any
    // other, so the walk goes on to the next horse, which may open rows within
    // the stake (the evaluation over past days plays such a day).
    bool walkPastNoRows = false;
};

// One reduction of the frame as it stands: the kept rows (count only are
// enough) or the status that stopped it. The window's own reduction, with
// its conditions, is the step it hands in.
using ReduceStep = std::function<ReductionResult(const Frame &)>;

enum class AutoFrameEnd {
    Walked,          // every starter was looked at
    AboveStake,      // a horse pushed the reduced cost above the stake and left again
    Unchanged,       // a horse left the reduced cost as it was and stayed
    NoRowsKept,      // a reduction kept no row: the frame stays as built
    Cancelled,       // the user stopped the run
    LegWithoutStarts,// a leg has no starter: no frame is built
    PostNotStarting, // a banker or own pick is not among the leg's starters: no frame is built
    StakeTooSmall,   // the stake does not pay one row: a leg stayed empty
};

struct AutoFrameResult
{
    AutoFrameEnd end = AutoFrameEnd::Walked;
    Frame frame;                // positions in the order the horses joined
    std::uint64_t totrader = 0; // rows of the frame built
    std::uint64_t kept = 0;     // rows the last reduction kept (0 when none ran)
    double kostnad = 0;         // the last reduced cost
    int reductions = 0;
    int leg = 0;                // the leg a stop names (1..), 0 otherwise
    int post = 0;               // the post a stop names, 0 otherwise
};

// Builds the frame horse by horse in ascending ranking value over all legs
// together (the order of `rank.starts`): a leg's banker, or its own picks,
// when the leg's first starter comes; other starters while the leg has room
// (`maxhastar`). Once the full frame costs more than the stake, each new
// horse reduces it with `step`: a reduced cost above the stake takes the
// horse out again and ends the walk, an unchanged one ends it with the horse
// kept. `kostnad` hears each reduced cost above 0; `progress` (may be null)
// counts the starters and stops the run on Escape.
AutoFrameResult autoFrame(const RankData &rank, const WizardSettings &s, const ReduceStep &step,
                          const std::function<void(double)> &kostnad = {}, Progress *progress = nullptr);

// The frame grid of the walked frame (groups A..D by the limits, horses in
// ranking order) and its horses per group and leg.
struct AutoFrameGrid
{
    std::vector<GridRow> rows;
    std::array<int, kMaxLegs> arra{}, arrb{}, arrc{}, arrd{};
};
AutoFrameGrid autoFrameGrid(const RankData &rank, const Frame &walked, const Limits &grans);

// The message of an end that stops the wizard; empty for the ends after
// which the frame is shown and reduced.
std::string autoFrameText(const AutoFrameResult &r);

} // namespace ds
