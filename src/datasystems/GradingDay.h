#pragma once

#include "Grading.h"

#include <QString>

#include <array>
#include <vector>

class Tdm;

// What the grading of a data system reads of its race day: the payout row,
// the scratched starters of the bet type's legs, and the ranks of the
// winners. Every reader throws DbError.
namespace ds {

struct GradingDay
{
    bool finns = false;         // the day has a payout row
    int utdid = 0;              // its id
    std::array<int, 9> ratt{};  // [4..8] payout per row with that many right
    std::array<int, 9> vinnare{}; // [1..8] winner of the leg, 0 = none
    std::vector<Scratched> scratched; // by leg and start number
};

// The first payout row of the date and track (lowest id) and the scratched
// starters of the bet type's legs.
GradingDay readGradingDay(Tdm &dm, const QString &datum, const QString &bana, const QString &typ);

// The rank of each winner (winners[i] of leg i + 1): the bet-share rank
// (progrank 0) or the ranking's rank (1); 0 for a start not found.
std::vector<int> winnerRanks(const Tdm &dm, const QString &datum, const QString &bana, const QString &typ,
                             const std::vector<int> &winners, int progrank);

} // namespace ds
