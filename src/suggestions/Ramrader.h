#pragma once

#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class Db;

// What the two frame windows of Spelförslag ("Utdelningsram" and
// "Kvarvarande system") share: the day's starters per leg, the row counts of
// a ticked frame, one number per single row of it, the frame a stake buys,
// and the bands and bins counted over the rows. The windows only tick, show
// and hand over.
namespace ramrader {

// Leg arrays are indexed by leg, 1..8; index 0 is unused.
using PerAvd = std::array<int, 9>;

struct Starter
{
    int avd = 0;
    int spar = 0;
    QString namn;
    double pvalue = 0; // the ranking value the lists are ordered by: lower is better
    int v40 = 0;       // bet share in percent
    double sh = 0;     // the bet share as a fraction
    qint64 v76 = 0;    // played rows holding the starter
    qint64 s76 = 0;    // the race's played rows
};

// The starters of the day's legs of the bet type, in ascending ranking value
// over all legs (`beroende` 1 ranks by placing value, otherwise by time).
// `medSummor`: only starters of races with a sum row, with their bet counts.
// The leg is the race's own leg number of the bet type. Throws DbError.
QList<Starter> lasStarter(const Db &db, const QString &datum, const QString &bana, const QString &typ, int beroende,
                          bool medSummor);

// All single rows the window's lists hold: a stopped leg counts only its
// ticked starters, an open leg every starter of its list.
qint64 totrader(const PerAvd &listlangd, const PerAvd &bockade, const std::array<bool, 9> &stopp, int antlopp);
// Rows of the ticked frame: the product of the ticked counts of legs 1..antlopp.
qint64 ramensRader(const PerAvd &bockade, int antlopp);

// The legs a computation needs ticked, in the order they are checked: 1 to 4
// for every bet type, 5 unless V4, 6 for V65, V64, V75, GS75 and V86, 7 for
// V75, GS75 and V86, 8 for V86. The first of them without a tick, or 0.
int forstaTommaAvd(const QString &typ, const PerAvd &bockade);

// Frames above this many rows are not enumerated: every row keeps a number
// in memory, and a fully open V86 would need gigabytes.
constexpr qint64 kMaxRader = 20000000;

enum class Radtal {
    Summa,   // the row's share sum: the payout window
    Produkt, // the row's remaining systems: the remaining-systems window
};

struct Uppraknat
{
    std::vector<double> tal; // one number per row, leg 1 outermost and the last leg innermost
    double minst = 0;
    double storst = 0;
};

// Every single row of the frame: `faktorer[l]` holds the factors of leg l+1's
// ticked starters in list order. A row's number joins its factors in leg
// order. `minstStart` is above any possible number. `steg` is told the row
// counter at every multiple of 1000 (0 included). Fewer than 4 or more than
// 8 legs enumerate nothing.
Uppraknat raknaUpp(const std::vector<std::vector<double>> &faktorer, Radtal satt, double minstStart,
                   const std::function<void(qint64)> &steg = {});

// Rows whose number lies within [lo, hi]; the bounds are taken with the
// data-system window's slack, so the rows counted here are those it keeps.
qint64 antalInom(const std::vector<double> &tal, double lo, double hi, Radtal satt);
constexpr double kOgransad = std::numeric_limits<double>::infinity();

// The frame a stake buys: the starters are walked in ascending ranking value
// over all legs, each open leg taking its next best starter, until the next
// one would make the frame cost more than the stake.
struct Insatsram
{
    int stoppUtanHast = 0; // a stopped leg without a ticked starter: nothing built
    PerAvd antal{};        // open legs: tick positions 1..antal; stopped legs: their ticked count
    qint64 rader = 0;
    double kostnad = 0;
};
Insatsram insatsram(const QList<Starter> &iRankordning, const std::array<bool, 9> &stopp, const PerAvd &bockade,
                    int antlopp, double radpris, qint64 insats);

// The 30 bars of the distribution chart over [minst, storst): a row goes into
// the first bar whose half-open range holds its number, so a row at the
// largest number, and every row outside, falls into none.
struct Stapel
{
    double nedre = 0;
    qint64 rader = 0;
    double summa = 0; // sum of varde(number) over the bar's rows
};
constexpr int kStaplar = 30;
std::array<Stapel, kStaplar> staplar(const std::vector<double> &tal, double minst, double storst,
                                     const std::function<double(double)> &varde = {});

} // namespace ramrader
