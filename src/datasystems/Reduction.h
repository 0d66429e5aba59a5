#pragma once

#include "DsTypes.h"

#include <cstdint>
#include <vector>

class Progress;

namespace ds {

struct ReductionOptions
{
    int threads = 0;                      // 0 = every core
    bool keepRows = true;                 // false: count only
    // A count skips the subtrees whose partial rows already break a bound;
    // false visits every row (what the pruned count is measured against).
    bool prune = true;
    std::uint64_t maxKept = UINT64_MAX;   // more kept rows than this stop the run
    Progress *progress = nullptr;         // asked a few times a second, never per row
};

struct ReductionResult
{
    Status status = Status::Ok;
    std::uint64_t maxrader = 0;  // rows of the whole frame
    std::uint64_t kept = 0;
    std::uint64_t rejected = 0;
    std::vector<std::uint64_t> rows; // kept row numbers in enumeration order (keepRows)
    std::string reduction;           // "#0.00", empty for a frame without rows
};

// Enumerates every row of the frame (leg 0 outermost, positions in frame
// order) and keeps the rows that pass the filters. The result is the same for
// any number of threads.
ReductionResult reduce(const Frame &f, const Filters &filters, const ReductionOptions &options = {});

// Rank sum of a row given by its positions.
int rankSum(const Frame &f, const std::array<int, kMaxLegs> &pos);

} // namespace ds
