#pragma once

#include "Spelram.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class Random;
class Slumptabell;

// A random system: every start of the race day weighs as much as the winners
// of past legs that fell into its class, and horses are drawn one at a time
// in proportion to those weights, first one per leg (the banker or the first
// chosen horse where the user fixed one), then the other chosen horses, then
// for "Skrällar" up to three outsiders, then more horses while the system's
// price stays below the limit. Legs are counted from 1, posts 1..15.

struct SlumpStart
{
    int spar = 0;
    QString namn;
    double pvalue = 0; // ranking value
    int rank = 0;
    int v25 = 0; // odds, tenths
    int v39 = 0; // bet-share rank
    int v28 = 0; // place odds, tenths
    bool vinnare = false; // placing "1"
};

// The legs of a loaded race day as the drawing sees them.
struct SlumpDag
{
    QString typ;
    int legs = 0;
    std::array<std::vector<SlumpStart>, 9> starter; // [leg]
    const SlumpStart *start(int leg, int spar) const;
};

// The drawing criterion of "Slumpspel Inställningar": 1 prognosis value,
// 2 rank, 3 odds, 4 bet share, 5 upsets, 6 place odds. "7" and anything
// unknown draw by prognosis value.
int slumpkriterium(const QString &slumptyp);
QString slumptypText(int kriterium); // " Slumptyp Prognosvärde", ...

struct SlumpVikter
{
    std::array<std::array<double, 16>, 9> area{}; // [leg][post]; 0 where there is no start
    double tot = 0;
};

// The weight of every start: its class's count in the table, 1.0 for a class
// nobody fell into, squared with "Favoritspel".
SlumpVikter slumpvikter(const SlumpDag &dag, const Slumptabell &tabell, int kriterium, bool favoritspel);

// The user's bankers and chosen horses ("Val av spikar/sparlopp").
struct SlumpVal
{
    std::array<int, 9> spikar{};                  // banker per leg, 0 none
    std::array<std::array<int, 3>, 9> sparlopp{}; // chosen horses per leg, first 0 none
    int sparloppant() const;
    bool fast(int leg) const; // a banker or chosen horses
};

struct SlumpSystem
{
    QString typ;
    int legs = 0;
    std::array<std::vector<int>, 9> hastar; // [leg] in the order drawn (the grid's rows)
    std::array<int, 9> miss{};               // 1 where the leg's winner is drawn
    int ratt = 0;                            // legs whose winner is drawn
    int drag = 0;                            // draws made
    QString fel;                             // why the drawing stopped early; empty when complete

    bool finns(int leg, int spar) const;
    int gard(int leg) const { return int(hastar[std::size_t(leg)].size()); }
    qint64 rader() const;
    double pris() const;
    Spelram ram(int tvldag) const;
};

// Draws one system. Phases 3 and 4 stop at 1000 draws each and never take a
// horse that would bring the price to `grans` or above; a limit of 0 or
// less leaves one horse per leg plus the chosen horses. Stops with `fel` set
// when a leg has no start to draw, or a banker or chosen horse has no start.
SlumpSystem slumpa(const SlumpDag &dag, const SlumpVikter &vikter, const SlumpVal &val, int kriterium,
                   double grans, Random &random);

// One weighted draw: the (leg, post) whose share of the running sum holds
// x = unit() * tot; only entries with a weight above 0 can come out.
struct SlumpDrag
{
    int leg = 0, spar = 0;
};
SlumpDrag slumpdrag(const SlumpVikter &v, int legs, Random &random);

// The payout of the drawn system from the race day's payout row.
qint64 slumpVinst(const SlumpSystem &s, const Ramutfall &utfall);
// Status panel 3 after a drawing with n correct legs.
QString slumpStatus(const QString &typ, int n, qint64 vinst);
// The cell the drawing writes: the post padded to 4 characters, then the name.
QString slumpCell(int spar, const QString &namn);

// ---- counting the grid of "Slumpspel" ----
// The grid's horse cells per leg, rows 1..15 at indexes 0..14; a cell's post
// is its first two characters, trimmed.
using SlumpCeller = std::array<QStringList, 9>;

// `countrader`: gard[k] = the leg's cells that are not blank, the rows their
// product over the bet type's legs.
qint64 countrader(const SlumpCeller &celler, int antlopp, std::array<int, 9> &gard);
// `countgarderade`: legs whose cells hold more than one post.
int countgarderade(const SlumpCeller &celler, int antlopp, std::array<int, 9> &gard);

struct SlumpRakning
{
    qint64 rader = 0;
    double pris = 0;
    int ratt = 0;
    qint64 vinst = 0;
    QString panel1, panel2, panel3; // panel3 empty: left as it was
};
// `raknapris` after a drawing: " Rader " and the rows, the price as a bare number.
SlumpRakning raknapris(const SlumpCeller &celler, const QString &typ);
// `raknaratt` after a frame or names are fetched: rows, price and, with a
// payout row, the legs whose winner is in the grid and what the grid paid.
// A leg's horses are its filled cells, wherever they stand.
SlumpRakning raknaratt(const SlumpCeller &celler, const QString &typ, const Ramutfall &utfall);
