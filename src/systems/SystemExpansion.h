#pragma once

#include "Tbong.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

// The expansion of a frame with a reduced system into coupons, as plain data:
// no SQL here. Tfrmsystem2 reads the frame and the template from the database
// and hands them over. Legs are counted from 1; element 0 is not a leg.

// A saved frame with what the expansion needs of its race day.
struct Systemram
{
    QString typ; // bet type of the race day
    // Start numbers of legs 1..8 in frame order (best first), at most 15 a leg;
    // the position in this list, from 1, is the frame position.
    std::array<std::vector<int>, 9> hastar;
    std::array<int, 9> vinnare{}; // winner of each leg; 0 = no result
    std::array<int, 9> ratt{};    // [4..8]: payout per row with that many correct
    // Start numbers of each leg's race in ranking order, scratched starts left
    // out: where the reserves come from.
    std::array<std::vector<int>, 9> reservordning;
    // Group sizes A..F ([g][0..5]) and leg ([g][6]) of guarded index g = 1..8,
    // from settings saved with the frame by older data (table ginst).
    bool ginstlage = false;
    std::array<std::array<int, 7>, 9> ginst{};
};

// One coupon pattern of a template: per template column 1..7 the group
// letters it plays, and the letters as a set (bit 0 = A .. bit 5 = F).
struct Kupmonster
{
    int kupnr = 0;
    std::array<QString, 8> gard;
    std::array<quint8, 8> mask{};
};

// The set of group letters A..F anywhere in a column text; other characters
// (lower case, line ends) play nothing.
quint8 bokstavsmask(const QString &gard);
// A pattern with the texts of columns 1, 2, ... and their letter sets.
Kupmonster kupmonster(int kupnr, const QStringList &gard);

struct Systemmall
{
    int nr = 0;
    int garderade = 0;
    int osym = 0;
    std::array<int, 6> ant{}; // group sizes A..F
    std::vector<Kupmonster> kuponger; // in kupnr order
};

// Totals of one expansion. tot8 sums the rows with 8 correct as well.
struct Systemsummor
{
    qint64 pris = 0;
    qint64 vinst = 0;
    qint64 tot8 = 0, tot7 = 0, tot6 = 0, tot5 = 0, tot4 = 0;
    double avgift = 0; // hand-in fees, unrounded
    qint64 totavg = 0; // avgift rounded, halves to even
    int kuponger = 0;  // coupons that cost anything
    bool operator==(const Systemsummor &) const = default;
};

enum class Benslag : quint8 { Ingen, M, E, G };

// How the template meets the frame: per leg its kind, the template column it
// reads and the group sizes that divide its horses.
struct Benplan
{
    Benslag slag = Benslag::Ingen;
    int kolumn = 0; // 1..7; 0 = none
    std::array<int, 6> ant{};
};

struct Systemplan
{
    int legs = 0;
    bool giltig = false; // false: the template has more guarded legs than the bet type has legs
    std::array<Benplan, 9> ben{};
};

Systemplan planera(const Systemram &ram, const Systemmall &mall);

// Every coupon of the template that costs anything, in kupnr order, with its
// horses, reserves, price and winnings. Coupon and leg ids run on from
// `lastbongid` and `lastbongloppid`, which are left at the last id given.
// Null when the plan is not valid (summor then all 0).
std::unique_ptr<Tbongs> expandera(const Systemram &ram, const Systemmall &mall, int &lastbongid, int &lastbongloppid,
                                  Systemsummor &summor);

// The same totals as expandera without building a coupon: each guarded leg's
// horses and hit are worked out once per set of letters, so a coupon costs a
// few multiplications. What the system choice uses to price a whole library.
Systemsummor prissatt(const Systemram &ram, const Systemmall &mall);
