#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class Db;

// "Spelförslag ranking och odds": the starters of a race day's legs side by
// side, each as a pair of rows (the horse, then its figures), best ranking
// value at the top of its leg.

// A starter as the view reads it.
struct RankOddsStart
{
    int tvlid = 0;
    int spar = 0;
    QString hast;
    double pvalue = 0;
    int v25 = 0; // odds in tenths, as stored
    int v39 = 0; // bet-share rank
    int v21 = 0; // machine time
};

// The starters of the races first .. last by ranking value, best first (race
// and post settle equal values). Throws DbError.
std::vector<RankOddsStart> rankOddsStarter(const Db &db, int first, int last);

constexpr int kRankOddsKolumner = 8; // room for every leg of the longest bet type
constexpr int kRankOddsRader = 31; // the headings, then 15 pairs

struct RankOddsCell
{
    QString text;
    bool hast = false; // a horse row: coloured by its start
    int tvlid = 0;
    int spar = 0;
    double pvalue = 0;
};

using RankOddsGrid = std::array<std::array<RankOddsCell, kRankOddsKolumner>, kRankOddsRader>;

// The grid of the view: row 0 the headings, then per leg column (race id −
// first) the starters in the order given, each taking the next free pair.
// Starters of a race beyond the eighth leg, or beyond the fifteenth pair,
// have no place and are left out.
RankOddsGrid rankOddsVisa(const std::vector<RankOddsStart> &starter, int first, const QStringList &rubriker);

// The leg columns the view shows for a bet type: V86 8, V75 and GS75 7, V65
// and V64 6, V5 5, V4 4; every column for a type outside the table.
int rankOddsAvdelningar(const QString &typ);

// The figures row of a starter: "R:3,5 O:45 S:2 T:1234".
QString rankOddsSiffror(const RankOddsStart &s);

// How a horse cell is painted: the winner's colour when its post won the
// leg, otherwise the band of its ranking value.
enum class RankOddsFarg { Ingen, Vinnare, Band };
RankOddsFarg rankOddsFarg(const RankOddsCell &c, int winnerNo);

