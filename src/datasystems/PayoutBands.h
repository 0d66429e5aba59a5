#pragma once

#include "DsTypes.h"

#include <QDate>
#include <QString>

#include <optional>
#include <string>

class Db;

// The wanted-payout bands: a payout the user wants to play for, turned into a
// bound of the row's share sum (through the bet type's payout model
// payout = a * e^(r * S)) or of its remaining-systems figure (top-tier share
// of the pool * turnover / payout).
namespace ds {

// The message when the race day's bet shares (or bet counts) are not loaded.
inline const char *const kOddsSaknas = "Odds/Streck saknas för tävlingen. Läs in odds.";

// Whether the frame lacks what the bands are figured from: a leg whose frame
// horses all have bet share 0, or (for the remaining-systems band) a first
// leg whose horses all have bet count 0.
bool bandDataMissing(const Frame &f, bool kvar);

struct PayoutModel
{
    double a = 0;
    double r = 0;
    // The search needs the payout to rise as the share sum falls.
    bool usable() const { return a > 0 && r < 0; }
    // What a row of share sum S pays for all correct: a * e^(r * S). The
    // bet-suggestion windows and the data-system window both figure payouts
    // here, and shareBound() is its inverse.
    double payout(double s) const;
};

// Key of the bet type's payout model in `shhuv`: V86 1, V75 and GS75 2,
// V65 3, V64 4, V5 5, any other 6.
int shhuvId(const std::string &typ);

// The model row of a bet type; nullopt when the table has none.
std::optional<PayoutModel> readPayoutModel(const Db &db, int id);

// The share-sum bound for a wanted payout: going down from 6.00 in steps of
// 0.01, the first S whose payout reaches P; a bound below 0 is 0. nullopt
// when no S from 6.00 down reaches P and the model's payout does not rise as
// S falls (r >= 0 or a <= 0): searching on would never end.
std::optional<double> shareBound(const PayoutModel &m, double payout);

// Share of the pool paid to all correct, for the remaining-systems band:
// V86, V75, GS75 and V64 0.26, V65 0.39, V5 and V4 0.70; 0 for another type.
double vinstandel(const std::string &typ);

struct Turnovers
{
    qint64 avgoms = 0; // average turnover of earlier days of the bet type
    qint64 aktoms = 0; // the day's own turnover, 0 when not known
    // The pool the band is figured on: the larger of the two.
    qint64 used() const { return aktoms > avgoms ? aktoms : avgoms; }
};

// Average over the bet type's days before `today` with a turnover (V75: only
// Saturdays when the day is a Saturday, else only other weekdays), and the
// day's own turnover.
Turnovers readTurnovers(const Db &db, const QString &datum, const QString &bana, const QString &typ,
                        const QDate &today);

// Remaining systems for a wanted payout: vinstandel * T / P (0 for P <= 0).
double kvarForPayout(double vinstandel, double turnover, double payout);

// Swedish number texts of the dialogs: "##0.00" ("0,00"), "#0.00", and
// "### ### ##0", "### ### ##0.0" and "### ### ##0.00" with spaces between thousands.
QString format00(double v);
QString formatGrouped0(double v);
QString formatGrouped1(double v);
QString formatGrouped2(double v);

} // namespace ds
