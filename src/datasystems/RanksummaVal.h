#pragma once

#include "DsTypes.h"
#include "RankData.h"
#include "Ranksumma.h"

#include <QString>
#include <QStringList>

#include <vector>

// The data system's rank-sum bounds chosen over the stored estimates of the
// bet type, and the rank sums a coupon's rows can have.
namespace Ranksumma {

// The choices of both bound lists: an empty first item (no bound), then every
// whole rank sum from the first row's to the last row's. Empty rows give only
// the empty item.
struct Val
{
    std::vector<Rad> rader; // the head's rows, rising rank sum
    int min = 0, max = 0;   // rank sums of the first and the last row
    std::vector<int> varden; // item 1.. of the lists; item 0 is the empty one

    static Val av(std::vector<Rad> rader);
    QStringList poster() const;
    // The item of the first number at least `n` (from item 1); the last item
    // when every number is smaller, so that a stored bound above today's table
    // keeps the nearest bound there is; 0 when there are no numbers.
    int postFor(int n) const;
    // The number of an item; 0 for the empty item.
    int tal(int post) const;
    // The rows shown for the chosen bounds (0 = none), as row indexes.
    std::vector<int> visade(int lag, int hog) const;
};

// After the dialog: both bounds off when both lists are empty; with only a
// lower bound, the upper one becomes the rank sum of the last row shown.
struct Granser
{
    int ranksummin = 0, ranksummax = 0;
    int antal() const { return (ranksummin > 0 ? 1 : 0) + (ranksummax > 0 ? 1 : 0); }
};
Granser efterDialog(const Val &v, bool ok, int lag, int hog, Granser forut);

// "Avstår från vinster med": an estimate shown rounded to whole kronor, halves to even.
QString heltal(double skattning);

// What the window shows of a coupon: the low and high rank sums over its rows
// and each leg's values (one horse: its value; more: the values in the
// coupon's order joined by "x").
struct KupongSumma
{
    int lag = 0, hog = 0;
    QStringList avdelningar;
    QString panel0() const; // " Ranksumma 3 - 8", or " Ranksumma 5" when equal
    QString panel1() const; // " 2-1x4x6"
};
// The value of a post is its rank, or its bet-share rank when `streck` is set,
// from the rank data of the day (leg from 1).
KupongSumma kupongSumma(const ds::Coupon &c, int loppant, const ds::RankData &rank, bool streck);

} // namespace Ranksumma
