#pragma once

#include "DdMatris.h"

#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// One race day as the daily-double window sets it up: the race numbers of
// both doubles' legs, the race ids and post counts of the double shown, and
// its winners.
struct DdDag
{
    int tvldagid = 0;
    QString datum, bana, typ;
    // Race numbers (tvl.lopp) of the legs; 0 when the day has none.
    int dd1 = 0, dd2 = 0, ld1 = 0, ld2 = 0;

    bool harDD() const { return dd1 > 0; }
    bool harLD() const { return ld1 > 0; }
};

// The day at (datum, bana); tvldagid 0 when there is none.
DdDag lasddag(const Tdm &dm, const QString &datum, const QString &bana);
// The day the window sets up at opening and on the lunch-double switch: a V86
// day on a single track moves to the date's combined two-track V86 day when
// there is one.
DdDag ddinitdag(const Tdm &dm, const QString &datum, const QString &bana);

// The legs of one double of a day.
struct DdBen
{
    int lopp1 = 0, lopp2 = 0;     // race numbers
    int tvlid1 = 0, tvlid2 = 0;   // race ids; 0 when the race is not found
    int ant1 = 0, ant2 = 0;       // posts = the highest start number of the race
    int win1 = 0, win2 = 0;       // winning posts; 0 when none is known
};
// `lunch`: the lunch double's legs, else the daily double's.
DdBen lasddben(const Tdm &dm, const DdDag &dag, bool lunch);
// The winning post of a race (the start placed "1"); 0 when none.
int ddvinnare(const Tdm &dm, int tvlid);

// The starts of one leg's race with the figures the window reads.
QList<DdStart> ddstarter(const Tdm &dm, int tvlid);
// Per post 1..15 the figure of the method; 0 where no start runs.
DdArr ddfigurer(const QList<DdStart> &starter, int metod);

// The operator odds stored for a race day (`skapaaisdd`): the head chosen
// and the grid texts of its rows.
struct DdOperatorOdds
{
    bool finns = false; // a head was found
    int typ = 1;        // the double of the head read (the window switches to it)
    QString tid, oms;
    int ant1 = 0, ant2 = 0;
    // celler[r][c]: leg-1 post r, leg-2 post c, 1..15; empty where the row is
    // missing (the window then keeps that grid row).
    QList<QStringList> celler;
    QList<bool> radfinns;
};
// With two heads the one of `ddtyp` is read; with one head that one, whatever its type.
DdOperatorOdds lasddais(const Tdm &dm, int tvldagid, int ddtyp);
// A stored odds value as the grid shows it: 10000 or more is "9999".
QString ddgridodds(const QVariant &v);

// The odds-rank dialog's leg data: per post the own win odds by method
// ("" when the method gives none) and the operator's win odds.
struct DdOddsRankRad
{
    int spar = 0;
    QString egna;
    QString atg;
};
QList<DdOddsRankRad> ddoddsrank(const QList<DdStart> &starter, int metod);
