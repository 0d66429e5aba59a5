#pragma once

#include "DdMatris.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <array>
#include <functional>

// Single rows and coupons of a daily or lunch double, as plain values: the
// window keeps the lists, these functions only order and group them.

constexpr int DdMaxPost = DdPoster;
// The highest own odds a cell holds; more means "no odds" to the players.
constexpr int DdNoOdds = DdIngaOdds;

// [leg-2 post][leg-1 post], posts 1..15; odds in tenths, 0 = none.
using DdMatrix = DdMatris;

// One combination: a leg-1 post with a leg-2 post.
struct DdCell
{
    int avd1 = 0;
    int avd2 = 0;
    friend bool operator==(const DdCell &, const DdCell &) = default;
};

// The candidate single rows in the order skapagreenarr lists them: lowest own
// odds first, on equal odds the lower leg-1 post, then the lower leg-2 post.
// A cell with own odds exactly 0 never comes; `passes` is asked once per cell
// in that order (green test, rank interval) and a cell it refuses is skipped.
// The first listed cell whose own odds are 9999 or more ends the list.
QList<DdCell> ddCandidateOrder(const DdMatrix &sharr, int ant1, int ant2,
                               const std::function<bool(const DdCell &)> &passes);

// The green test on the two grid texts: the own odds are not above the
// operator's. An operator cell without a whole number is not green.
bool ddGreen(int ownOdds, const QString &operatorText);

// One coupon of skapakuponger: one horse in one leg against its partners
// in the other leg, partners in ascending post order.
struct DdCoupon
{
    bool leg1 = true; // the single horse runs in leg 1
    int post = 0;
    QList<int> partners;

    QList<int> posts1() const { return leg1 ? QList<int>{post} : partners; }
    QList<int> posts2() const { return leg1 ? partners : QList<int>{post}; }
    friend bool operator==(const DdCoupon &, const DdCoupon &) = default;
};

// Covers the chosen single rows greedily with 1 x k coupons: each pass takes
// the horse with the most uncovered rows (lowest post on a tie in its leg);
// between the best of each leg the daily double takes leg 1 and the lunch
// double leg 2 unless the other leg's count is strictly higher. The same row
// chosen twice counts once; rows outside the posts of the legs are ignored.
QList<DdCoupon> ddCoupons(const QList<DdCell> &chosen, int ant1, int ant2, bool lunch);

// The marks text of one leg: character p is "1" when post p is played;
// posts outside 1..15 leave it as it is.
QString ddMarks(const QList<int> &posts);

// "DD - 2019.08.11 - Solvalla (0811-140509).xml": the bet file's name from
// the type ("DD" or "LD"), the race date, the track name and the time of saving.
QString ddBetFileName(const QString &typ, const QDate &raceDate, const QString &trackName, const QTime &savedAt);

// The rank interval of the two "Rankintervall" boxes, by their item indexes
// (0 the empty item, then "2" .. "30"): none when the first box is empty,
// wrong when the second is empty or below the first.
enum class DdRankInterval { None, Ok, Wrong };
DdRankInterval ddRankInterval(int index1, int index2);
// The number an item index stands for (index 1 is "2").
inline int ddRankValue(int index) { return index + 1; }
// Status panel 1 after a single-row box was switched on.
QString ddRankStatus(bool enbartGrona, int index1, int index2);
