#pragma once

#include "BetLegs.h"

#include "DsTypes.h"
#include "Groups.h"

#include <QString>

#include <array>
#include <vector>

class Db;

namespace ds {

// One start of the race day in the data system's rank data.
struct RankStart
{
    int id = 0;         // load order from 1
    int leg = 0;        // leg within the bet type, from 1
    int post = 0;
    double ranktal = 0; // ranking value, or time rank under the time model
    int streck = 0;     // bet-share rank
    double sh = 0;      // bet share as a fraction
    QString bf;         // "F", "B", or empty when the bet type has no front/back category
    qint64 v76 = 0;     // bet count
    QString horse, kusk;
    double pvalue = 0;  // as loaded: ranking value or time rank
    int rank = 0;       // rank, or rank by time under the time model
};

struct RankData
{
    std::vector<RankStart> starts; // best ranktal first
    // Posts of all starters per leg by ranking value (pvalue), best first.
    std::array<std::array<int, kMaxHorses>, kMaxLegs> systrank{};
};

// True while the front/back post statistics (`framspar`) have never been
// computed: front/back limits then have no letters to test. Throws DbError.
bool framsparSaknas(const Db &db);

// Reads the starts of one race day and bet type. Under `beroende` 2 the
// ranking value is the time rank and the rank the rank by time.
RankData readRankData(const Db &db, const QString &datum, const QString &bana, const QString &typ, int beroende);

// The engine's frame from the group grid and the rank data: positions in
// grid order, the rank-sum value by bet-share rank (progrank 0) or rank (1),
// front/back, share and remaining-systems factor (leg 1 the bet count, later
// legs the share) from the start with that leg and post.
Frame buildFrame(const std::vector<GridRow> &grid, const RankData &rank, const QString &typ, int progrank);

} // namespace ds
