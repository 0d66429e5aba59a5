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

// ---- fresh values ----

// Every frame horse's ranking value, bet-share rank and rank from the race
// data as it stands; a horse the data lacks gets 0 in all three.
void freshValues(std::vector<GridRow> &grid, const RankData &rank, int loppant);

// Stores the "Ranksumma enligt" choice (0 bet-share ranks, 1 ranks).
void sparaProgrank(const Db &db, int progrank);

} // namespace ds
