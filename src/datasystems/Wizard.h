#pragma once

#include "DsTypes.h"

#include <QString>

#include <array>

class Db;

// What the wizard "Skapa Ram & System" accepts and reads, without its widgets.
namespace ds {

// The first check of OK that fails, with the field that gets the focus.
struct VizardFel
{
    enum Falt { Ingen, Insats, Spiktyp };
    QString text;
    Falt falt = Ingen;
};
// `antalSpikar` the item of "Antal spikar" (0 the empty item), `spiktyp` that
// of "Spiktyp " (0 empty), `egnaspikar` whether the bankers were picked by hand.
VizardFel vizardFel(const QString &insats, int antalSpikar, int spiktyp, bool egnaspikar);

// The stake typed, read as every field reads a number ("1 000", "12,5"), 0
// or more. False for anything else.
bool insatsTal(const QString &text, double &kr);

// The banker choices of "Spiktyp ".
enum Spiktyp { IngenSpik = 0, SpikRanktal = 1, SpikOdds = 2, SpikStreck = 3, SpikEgna = 4 };

// The automatic bankers of a race day, per leg (index 0 = leg 1; 0 = none):
// "Ranktal" the legs whose second-ranked starter has the highest ranking
// value, each with its first-ranked starter; "Odds" the starters of lowest
// odds; "Streck" those of highest bet share. Two chosen in one leg leave that
// leg the later one. Starters without odds are never chosen by odds.
// Throws DbError.
std::array<int, kMaxLegs> valjSpikar(const Db &db, const QString &datum, const QString &bana, const QString &typ,
                                     int spiktyp, int antal);

// The wizard's and the evaluation's settings of a bet type (table `utvardering`).
struct Utvardering
{
    bool finns = false;
    int ranksummin = 0, ranksummax = 0;
    QString insats;
    int maxhastar = 0, spikant = 0, spiktyp = 0;
};
Utvardering lasUtvardering(const Db &db, int typint);

// A race day by its id; false when there is none.
struct Tavlingsdag
{
    QString datum, bana, typ;
};
bool tavlingsdag(const Db &db, int id, Tavlingsdag &out);

// Bankers and legs of own picks as typed in "Val av spikar/sparlopp", per leg
// 1..8 its three fields (index 0 unused).
struct EgnaVal
{
    std::array<int, kMaxLegs> spikar{};                  // leg 1 at index 0
    std::array<std::array<int, 3>, kMaxLegs> sparlopp{};
    int spikant = 0;
    int sparloppant = 0;
    bool egnaspikar = false;
    bool egnasparlopp = false;
    QString fel; // the conversion message of a field that is no number
};
// First and second field filled: a leg of own picks (the third too when
// filled); only the first filled, with digits and commas: the leg's banker.
EgnaVal settspikar(const std::array<std::array<QString, 3>, 9> &falt);

} // namespace ds
