#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

class Db;
class Progress;

// The rank-sum estimate: over the race days of a period, what the all-correct
// row of a bet type paid against the day's rank sum (the sum over the legs of
// the winners' bet-share ranks, 1 = the most-bet horse). A straight line
// through log10(payout) = a + b * rank sum gives payout = A * R^rank sum,
// stored per bet type in `rshuv` (period), `rsreg` (terms) and `rssum` (the
// days used) for the data-system windows to read.
namespace Ranksumma {

// Heads in the order of the window's bet types: V75 1, V65 2, V64 3, V5 4, V4 5, V86 6.
constexpr int Huvuden = 6;
// "V75" .. "V86"; empty outside 1..6.
QString huvudTyp(int huvud);
// Legs of a head: V75 7, V65 6, V64 6, V5 5, V4 4, V86 8; 0 outside 1..6.
int huvudLopp(int huvud);
// The head of a bet type as the data-system windows find it: GS75 uses V75; 0 for a type without one.
int huvudFor(const QString &typ);

// Where a first fit of a head starts when the head has no stored period: the
// window opened with a chosen head, and a change of bet type in the window.
QDate standardStart(int huvud, const QDate &idag);
QDate standardStartByte(int huvud, const QDate &idag);

// One race day of the period with a positive all-correct payout and winners with bet-share ranks.
struct Dag
{
    int tvldagid = 0;
    QString datum; // "yyyy-mm-dd"
    QString bana;
    int ranksumma = 0;       // sum of the leg winners' bet-share ranks
    qint64 utdelning = 0;    // all-correct payout, whole kronor
    int vinnareMedAndel = 0; // leg winners that have a bet share
    bool anvands = false;    // a winner with a bet share in every leg, and no leg with two
};

// The candidate days of the head from `fran` to `till` (both included, "yyyy-mm-dd"), by rising
// rank sum, then date and track. Throws DbError.
std::vector<Dag> lasDagar(const Db &db, int huvud, const QString &fran, const QString &till);

struct Anpassning
{
    double fvarde = 0;     // 0 when the fit cannot be made
    double startvarde = 0; // mean log10 payout
    double bvarde = 0;     // slope b of log10 payout on the rank sum
    double bmv = 0;        // mean rank sum
    double varians = 0;    // standard error of b
    double tvarde = 0;     // t value of b
    double a = 0;          // A of payout = A * R^rank sum
    double r = 0;          // R
    std::vector<Dag> dagar;         // the days used, by rising rank sum
    std::vector<double> skattning;  // A * R^rank sum per day used
    int ant() const { return int(dagar.size()); }
    bool ok() const { return fvarde != 0; }
};

// Fits the line over the days marked used. `progress` advances per day loaded.
Anpassning anpassa(const std::vector<Dag> &dagar, Progress *progress = nullptr);

struct Period
{
    QString datum1, datum2;
};
// The stored period of a head, when it has one. Throws DbError.
std::optional<Period> lasPeriod(const Db &db, int huvud);

// Stores a fit of the head in one transaction: the terms (`rsreg`), the period
// (`rshuv`) and the days (`rssum`, the head's old rows replaced). Either all of
// it is written or, on a failure, nothing: the DbError is thrown.
void spara(const Db &db, int huvud, const Anpassning &f, const QString &datum1, const QString &datum2);

// The whole run of the window's "Beräkna": the days of the period, the fit,
// and, when the fit has an F value, its store. A fit without one stores nothing.
// Throws DbError (nothing stored then either).
Anpassning berakna(const Db &db, int huvud, const QString &fran, const QString &till, Progress *progress = nullptr);

struct Rad
{
    int nr = 0;
    double variabel = 0;  // rank sum
    double skattning = 0; // estimated payout
    double utdelning = 0; // actual payout
};
// The head's stored days in `nr` order. Throws DbError.
std::vector<Rad> lasRader(const Db &db, int huvud);

// How often each rank sum occurs among the rows (in row order, a new group at
// each change of the whole-number rank sum). At most `tak` groups; rows past
// the last group are left out.
constexpr int FordelningTak = 101;
std::vector<std::pair<int, int>> fordelning(const std::vector<Rad> &rader, int tak = FordelningTak);

// Numbers as the window shows them: groups of three digits apart by a blank,
// a decimal comma, `decimaler` decimals ("# ### ##0.000" is 3).
QString grupperat(double v, int decimaler);

} // namespace Ranksumma
