#pragma once

#include "DsTypes.h"

#include <QString>

#include <array>
#include <vector>

// The conditions and points intervals of a data system as the window holds
// them. The shapes follow the stored tables one to one, so a save writes
// them field by field and a load fills them back the same way:
//
//   systvillkor  one row per VillkorRad: systemid, huvid = Villkor::id,
//                subid, typ, nr, namn, min/max of the head, avd1..avd8
//   poengint     one row per PoengRad: id, subid, avd1..avd8 ("X" or
//                empty), pmin, pmax
//   system.poengint  the eight poengintervall flags as digits ("01000000")
//   systgar      cboxnr 1..12 with the limit boxes' item index
//
// Nothing here reads the database or touches a widget.
namespace ds {

// The kinds of condition in the order the reduction takes them.
constexpr char kHast = 'H';
constexpr char kKusk = 'K';

// One named horse (or driver) of a condition. `avd` is what the condition
// holds for the horse in each leg: its post when the horse starts in that
// leg among the system's horses, else 0. It is refreshed from the frame at
// every reduction; between reductions it is the last compiled state, and it
// is what storage keeps.
struct VillkorRad
{
    int subid = 0;                  // number within the head, from 1
    int nr = 0;                     // horse id (horse.id) or driver number (kusk.nr)
    QString namn;                   // horse name (20) or driver name (30)
    std::array<int, kMaxLegs> avd{}; // post per leg 1..8, 0 = none

    bool operator==(const VillkorRad &) const = default;
};

// A condition head with its rows: of the legs the row's horses (drivers)
// win, at least `min` and at most `max`. A head posted with max 0 gets the
// number of legs.
struct Villkor
{
    char typ = kHast;   // 'H' horse, 'K' driver; any other kind loads as a horse condition
    int id = 0;         // "Villkor nr", numbered within its kind
    int min = 1;
    int max = 0;
    std::vector<VillkorRad> rader; // in subid order

    bool operator==(const Villkor &) const = default;
};

// A points interval: the sum of the rank-sum values of the marked legs'
// horses within pmin..pmax. Row 1 is group 1 (legs with few horses), row 2
// group 2.
struct PoengRad
{
    int id = 0;                        // the data system's id
    int subid = 0;                     // from 1
    std::array<bool, kMaxLegs> avd{};  // leg 1..8 marked ("X")
    int pmin = 0;
    int pmax = 0;

    bool operator==(const PoengRad &) const = default;
};

// Everything of the window's conditions that is saved with the system.
struct VillkorData
{
    std::vector<Villkor> villkor;              // horse and driver heads, each kind in id order
    std::vector<PoengRad> poeng;               // in subid order
    std::array<int, kMaxLegs> poengintervall{}; // 1 = the leg takes part in no points interval

    bool operator==(const VillkorData &) const = default;
};

// The item index of the twelve limit boxes, cboxnr 1..12 at index 0..11:
// group A..D minimum and maximum, front minimum and maximum, back minimum
// and maximum. The index equals the number shown.
using SystGar = std::array<int, 12>;

} // namespace ds
