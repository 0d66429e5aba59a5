#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// The daily (or lunch) double's own odds against the pool operator's: two
// legs of at most 15 posts, odds in tenths (35 = odds 3.5). Matrices are
// indexed [leg-2 post][leg-1 post], as the grids show them: column = leg-2
// post, row = leg-1 post; index 0 is unused.
constexpr int DdPoster = 15;
// A combination without odds, in the grids and in the own matrix.
constexpr int DdIngaOdds = 9999;

using DdArr = std::array<int, DdPoster + 1>;
using DdMatris = std::array<std::array<double, DdPoster + 1>, DdPoster + 1>;

// "Rankmetod": which figure of a start feeds the own odds.
enum class Rankmetod { SHRank = 0, SHRankTid = 1, PlvOdds = 2, Pvalue = 3, Vinst = 4, P2Odds = 5 };
// The caption of a method, as the radio group and the odds-rank dialog show it.
QString rankmetodnamn(int metod);

// The figures of one start that the window reads.
struct DdStart
{
    int spar = 0;
    double v65 = 0; // own odds, tenths
    double v86 = 0; // win share, placing model, percent
    double v87 = 0; // win share, time model, percent
    double v85 = 0; // win chance by rank, percent
    double v90 = 0; // win percent of the P2 rank
    QString v25;    // the operator's win odds, tenths, as stored (empty: none)
};

// The figure of the method (a figure of 0 or less counts as 1).
int ddfigur(const DdStart &s, int metod);

// Rounds to the nearest whole number, a half to the even neighbour.
double avrundajamn(double x);

// Own odds of one combination from the leg-1 figure a and the leg-2 figure b
// (both above 0): the product of two odds for "PlvOdds", else the inverse of
// the product of two win percentages; capped to 0..9999.
double egnaodds(int a, int b, int metod);

// The own odds matrix (`initddarr`): `sharr` is cleared and filled for every
// leg-1 post 1..ant1 and leg-2 post 1..ant2 with both figures above 0.
void initddarr(const DdArr &dd1arr, const DdArr &dd2arr, int ant1, int ant2, int metod, DdMatris &sharr);

// The own grid's cell text: " -" when either post has no start, else the
// whole number.
QString egencelltext(const DdArr &dd1arr, const DdArr &dd2arr, const DdMatris &sharr, int c, int r);

// The green count: `prissatta` combinations with own odds, of which `grona`
// have operator odds at least their own.
struct DdGrona
{
    int grona = 0;
    int prissatta = 0;
    // " Gröna 5   25,00%"; the share is left out when nothing is priced.
    QString statustext() const;
};
// `operatorcell(c, r)` gives the operator grid's text of leg-2 post c, leg-1 post r.
DdGrona greencount(const DdMatris &sharr, int ant1, int ant2, const std::function<QString(int c, int r)> &operatorcell);

// Odds text of a win percentage: "9999" for 0, else round(10 / (tal / 100)).
QString oddsberak(int tal);

// Left-panel width from the leg-2 post count and window height from the leg-1
// post count; 0 outside 1..15 (the window keeps its size then).
int getsgwidth(int ant);
int getfrmddheight(int ant);

// The colours of the daily-double grids and dialogs.
enum class DdFarg { Ingen, Gron, Rod, Bla, Gul, Vit };

// An own-odds cell: the winning combination blue; red when the operator pays
// less than the own odds, green otherwise; no colour of its own (Ingen) for an
// empty cell, a post without a start, or an operator cell without a whole number.
DdFarg egencellfarg(const QString &egentext, double sharr, const QString &operatortext, int c, int r, int dd1win,
                    int dd2win);

// A data cell of the odds-rank dialog (columns 1..4; 1 and 3 leg 1, 2 and 4
// leg 2): winners blue; otherwise red when both the cell and its partner in
// the same row (1 with 3, 2 with 4) hold a number and the partner's is lower;
// green in every other case.
DdFarg oddsrankfarg(int kol, int rad, const QString &text, const QString &partnertext, int dd1win, int dd2win);

// The printout of the operator odds: per leg-1 post r (1..rader) the row
// "rad", n1..n15, where n<c> is the operator cell when it holds a number
// above 0 (digits and commas) and empty otherwise.
QList<QStringList> ddoddsutskrift(int rader, int kolumner, const std::function<QString(int c, int r)> &operatorcell);
