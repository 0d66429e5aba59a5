#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

class Db;

// The frames of the rank-sum analyses: for one race day, the starters taken
// in ranking order under conditions until the frame's price reaches a limit,
// and what the frame, or the rows of it within a rank-sum interval, paid.

constexpr int RsMaxHastar = 15; // horses a leg records at most

// One start of the day's legs, in ranking order.
struct RsStart
{
    int ben = 0; // leg 1 .. legs (others are passed over)
    bool vinnare = false;
    int spar = 0;
    double v17 = 0, v18 = 0, v19 = 0, v20 = 0; // the driver's win percent, wins, V75 percent, V75 wins
};

struct RsVillkor
{
    double prisgrans = 0; // "Pris <": a strict bound
    int maxhastar = 0;    // "Rankmax": 0 = no limit
    int spik = 0, spik2 = 0; // banker legs, 0 = none
    std::optional<double> segrar, procent, v75segrar, v75procent;
};

struct RsRam
{
    int antlopp = 0;
    std::array<int, 9> gard{};    // horses per leg, [1..8]
    std::array<int, 9> vinnare{}; // 1 when the leg's winner is in the frame
    std::array<std::array<int, RsMaxHastar + 1>, 9> rankarr{}; // the post of the k-th horse taken per leg
    int ranksumma = 0;
    double gpris = 0;
    qint64 maxrader = 0;
    int ram() const; // legs holding their winner
};

// The frame the price buys. A horse that brings the cost to the limit or
// above is taken out again; starts running out keep every horse taken.
RsRam beraknaram(const QList<RsStart> &starter, int antlopp, double radpris, const RsVillkor &v);

// The day's starts of races first .. last in ranking order (equal pvalue by start id).
QList<RsStart> ramstarter(const Db &db, int first, int last);
// The banker legs: the legs whose second-ranked starter has the highest
// pvalue, weakest first, as many as asked (1 or 2).
std::pair<int, int> spikben(const Db &db, int first, int last, int antal);

// Payouts for 8, 7, 6, 5 and 4 correct.
using RsUtdelning = std::array<double, 5>;

// What the whole frame paid: its winning rows at the day's payouts, rounded.
qint64 raknaratt(const QString &typ, const RsRam &ram, const RsUtdelning &ut);

// The rows of the frame whose rank sum (sum over the legs of the horse's place
// 1 .. gard within its leg) lies in t1 .. t2: their number, what they paid
// (hits counted against the winning posts; 4 or more correct pays), and the
// most correct legs of any of them.
struct RsIntervall
{
    qint64 rader = 0;
    double vinst = 0;
    int maxratt = 0;
};
RsIntervall rattrader(const RsRam &ram, int t1, int t2, const std::array<int, 9> &vinnarspar, const RsUtdelning &ut);
