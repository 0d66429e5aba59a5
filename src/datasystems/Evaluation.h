#pragma once

#include "DsTypes.h"
#include "Groups.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class Db;
class Progress;
class Tdm;

// "Utvärdering Ranksumma": the window's reduction conditions back-tested on
// every race day of one bet type in a period. Each day gets an automatic
// frame within the stake (the wizard's walk, reduced by the conditions as it
// grows), its kept rows graded against the day's payout row, and one row of
// table `ek`, written in a transaction of its own.
namespace ds {

struct EvalSettings
{
    QString typ;
    QString datum1, datum2; // "yyyy-mm-dd", both included
    double prize = 0;       // the most a day's system may cost
    int maxhastar = 15;     // most horses per leg; 15 = no limit
    int spikant = 0;        // bankers per day, 0..3
    int spiktyp = 0;        // 1 Ranktal, 2 Odds, 3 Streck
    Filters filters;        // the window's conditions, rank-sum bounds included
    Limits grans{};         // group limits of the ranking value
    int progrank = 0;
    int beroende = 1;
};

// The settings row of a bet type in `utvardering` (id = the window's type number).
struct EvalRow
{
    QString datum1;
    int ranksummin = 0, ranksummax = 0;
    QString insats;
    int maxhastar = 0, spikant = 0, spiktyp = 0;
};
std::optional<EvalRow> readEvalRow(const Db &db, int id);
void saveEvalRow(const Db &db, int id, const EvalRow &r);

struct EkRad
{
    QString datum, bana;
    double insats = 0, ackinsats = 0;
    int ratt = 0;
    std::array<std::int64_t, 9> antal{}; // [4..8] graded rows with that many right that pay
    std::int64_t vinst = 0, resultat = 0;
    int utdelning = 0;
    int spikwinner = 0;
    int rs = 0;
    int ramratt = 0;
};

// The kept rows of a day graded against its winners: correct legs over the
// legs the bet type grades (1..7, all eight for V86), the paying tiers of the
// type, the winnings, and the most winning bankers on one row.
struct DagBetyg
{
    std::uint64_t kept = 0;
    int ratt = 0;
    std::array<std::int64_t, 9> antal{};
    std::int64_t vinst = 0;
    int spikwinner = 0;
};
DagBetyg betygsatt(const Frame &f, const std::vector<std::uint64_t> &rows, const std::array<int, 9> &vinnare,
                   const std::array<int, kMaxLegs> &spikar, const std::string &typ, const std::array<int, 9> &ratt);
// The top-tier payout per row of the type.
int topputdelning(const std::string &typ, const std::array<int, 9> &ratt);

struct EvalSummering
{
    int dagar = 0;
    std::int64_t utdelning = 0, spikwinner = 0, vinst = 0, ranksumma = 0;
    double insats = 0;
    std::array<std::int64_t, 9> antal{};
    int rsmin = 999, rsmax = 0, rsminAlla = 999, rsmaxAlla = 0;
    double insatsmin = 9999.0, insatsmax = 0;
    int utanResultat = 0; // days of the period without a payout row: not evaluated
};

struct EvalResult
{
    std::vector<EkRad> rader;
    EvalSummering summa;
    bool avbruten = false;
};

// The run: deletes every row of `ek`, then evaluates the days of the type
// in the period by date. Throws DbError.
EvalResult utvardera(Tdm &dm, const EvalSettings &s, Progress *progress = nullptr);

// The summary labels of the report.
QString intervallText(const EvalSettings &s);
QString spikText(const EvalSettings &s, const EvalSummering &sum);
QString antalRattText(const EvalSummering &sum);

} // namespace ds
