#pragma once

#include "DsTypes.h"
#include "Groups.h"
#include "RankData.h"

#include <QString>
#include <QStringList>

#include <array>
#include <string>
#include <vector>

class Db;

// Checks of a data system against single horses and rows: the single-row
// check over the coupons, the bet-share favourites on the coupons, the
// points intervals proposed from the frame, and the frame's values
// refreshed from the race data.
namespace ds {

// ---- the single-row check ----

// "2x7, 11x6. 7:an på kupong 3." or "4 rätt på kupong 12.": how many coupons
// hold the picked row (one post per leg, reserves not counted) in each
// paying number of legs, by the bet type's tiers.
QString kontrollEnkelrad(const std::vector<Coupon> &coupons, const std::array<int, kMaxLegs> &picks,
                         const QString &typ);

// ---- the bet-share favourites ----

// The post of each leg's bet-share favourite (`v39` 1), 0 where the leg has
// none; a leg with two takes the lower post.
std::array<int, kMaxLegs> readFavourites(const Db &db, const QString &datum, const QString &bana, const QString &typ);

struct FavouritesCheck
{
    QString caption;   // "Favorit som saknas", or "Streckfavoriter" when every one is in
    QStringList lines; // the memo's lines after its first, empty one
};
FavouritesCheck favouritesCheck(const std::vector<Coupon> &coupons, const std::array<int, kMaxLegs> &favourites,
                                int legs);

// ---- the points intervals proposed from the frame ----

struct PointsRowProposal
{
    int subid = 0;
    std::array<bool, kMaxLegs> leg{}; // "X" legs
    int pmin = 0, pmax = 0;
};

struct PointsProposal
{
    std::array<int, kMaxLegs> pgard{};          // horses per leg
    std::array<int, kMaxLegs> poengintervall{}; // 1 for a leg with one horse
    int poengpmax = 0;                          // largest rank value of the frame
    int orgkortmin = 0, orgkortmax = 0;         // group 1: legs of 2..sparlopp horses
    int orglongmin = 0, orglongmax = 0;         // group 2: the other legs of several horses
    std::vector<PointsRowProposal> rows;
};

// From the frame grid: rank values by bet-share rank (progrank 0) or rank (1).
PointsProposal proposePoints(const std::vector<GridRow> &grid, int loppant, int sparlopp, int progrank);

// ---- fresh values ----

// Every frame horse's ranking value, bet-share rank and rank from the race
// data as it stands; a horse the data lacks gets 0 in all three.
void freshValues(std::vector<GridRow> &grid, const RankData &rank, int loppant);

// Stores the "Ranksumma enligt" choice (0 bet-share ranks, 1 ranks).
void sparaProgrank(const Db &db, int progrank);

} // namespace ds
