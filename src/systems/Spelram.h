#pragma once

#include "SystemExpansion.h"

#include <QString>

#include <array>
#include <vector>

// A frame: the horses a bettor plays in each leg of one race day's pool bet,
// best first. The windows build it, store it and hand it to each other as
// this, and every count of rows, price, correct legs and payout is made here.
// Legs are counted from 1.

// The race day's result as far as the frame needs it.
struct Ramutfall
{
    bool finns = false;           // the day has a payout row
    std::array<int, 9> vinnare{}; // winner of legs 1..8; 0 = none yet
    std::array<int, 9> ratt{};    // [4..8] payout per row with that many correct; 0 = none
};

struct Ramrakning
{
    qint64 rader = 0;
    double pris = 0; // kr
    bool utfall = false;
    int ratt = 0; // legs whose winner is in the frame
    qint64 r8 = 0, r7 = 0, r6 = 0, r5 = 0, r4 = 0; // rows with that many correct
    qint64 vinst = 0; // kr
};

class Spelram
{
public:
    static constexpr int maxHastar = 15;

    Spelram() = default;
    Spelram(const QString &typ, int tvldag) : typ(typ), tvldag(tvldag) {}

    QString typ;      // bet type, upper case
    int tvldag = 0;   // the race day the frame belongs to
    int id = 0;       // ramh.id once stored; 0 = not stored
    int nr = 0;       // frame number within the day; 0 = not stored
    int systemnr = 0; // reduced-system template of the frame; 0 = none

    // Legs of the bet type (0 for an unknown type).
    int legs() const;
    const std::vector<int> &hastar(int leg) const;
    int antal(int leg) const { return int(hastar(leg).size()); }
    bool finns(int leg, int spar) const;
    bool full(int leg) const { return antal(leg) >= maxHastar; }
    bool tomt() const;

    enum class Tillagg { Ok, Full, Finns, Ogiltig };
    // Adds a horse at the end of the leg. A full leg, a horse already there, a
    // leg outside the bet type and a start number below 1 are refused.
    Tillagg lagg(int leg, int spar);
    // Removes the leg's last horse; false when the leg has none.
    bool taBortSista(int leg);
    // Replaces the leg's horses: start numbers below 1 and repeats are left
    // out, the rest keep their order; at most 15 are kept.
    void satt(int leg, const std::vector<int> &spar);
    void tomLeg(int leg);
    void tom();
    // Same horses in the same order in every leg.
    bool sammaHastar(const Spelram &o) const;

    // Legs with exactly one horse, and legs with more than one.
    int spikar() const;
    int garderade() const;
    // Product of the horses per leg over the bet type's legs (0 while a leg is empty).
    qint64 rader() const;
    // rader() times the bet type's row price.
    double pris() const;
    // Rows, price and, with a result, correct legs, winning rows per tier and payout.
    Ramrakning rakna(const Ramutfall &utfall) const;

    // What the coupon expansion reads of a frame (no winners, payouts or reserves).
    Systemram systemram() const;

private:
    std::array<std::vector<int>, 9> m_hastar;
};
