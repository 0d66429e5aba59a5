#pragma once

#include "PayoutBands.h"
#include "Ramrader.h"

#include <QString>

#include <optional>

// What the frame windows show of their rows: the payout of the frame's
// extremes and of a wanted band, and the remaining systems of a row, figured
// from the pool. Texts are Swedish, thousands grouped with spaces.
namespace ramrader {

// "##0.00", "### ### ##0", "### ### ##0.00"
QString text2(double v);
QString heltal(double v);
QString kronor(double v);

// The reduced figure of a band: the rows counted, two spaces and the share of
// the frame's rows left out ("##0.0" and "%"); only the count for a frame
// without rows, whose share is not defined.
QString reduceratText(qint64 antal, qint64 rader);

// ---- "Utdelningsram": payout = a * e^(r * S) of the row's share sum S ----

struct Utdelningar
{
    QString storstS, storstUtd; // the largest share sum and its payout
    QString minstS, minstUtd;   // the smallest and its payout
};
// Without a model row for the bet type the payouts stay empty.
Utdelningar utdelningar(const std::optional<ds::PayoutModel> &m, double minst, double storst);

// The share-sum limit of a wanted payout, "#0.00" in the window; nullopt
// when the model never reaches it.
std::optional<double> sharegrans(const ds::PayoutModel &m, double utdelning);

// ---- "Kvarvarande system": rows played that hold the same row ----

// Which command asks: the computation pays V65 from 0.429 of the turnover,
// the bands and the jackpot search from 0.39.
enum class Kvarkommando { Berakning, Band, Jackpot };
double vinstandel(Kvarkommando k, const QString &typ);

// The turnover the pool is figured on: the day's own once it exceeds the
// average of earlier days or the day's payouts are stored, else the average.
qint64 omsattning(const ds::Turnovers &t, bool resultatfinns);

struct Kvarvarande
{
    qint64 beroms = 0;         // the top-tier pool, whole kr
    QString mest, mestUtd;     // the most remaining systems and that row's payout
    QString minst, minstUtd;   // the fewest, and its payout (never above the pool)
};
// A frame whose rows hold no remaining systems (a starter without bet share
// or bet count) has no payout: its payout fields stay empty.
Kvarvarande kvarvarande(double mink, double maxk, qint64 T, double vinstandel);

// The jackpot rows: rows fewer than one played row is expected to hold.
struct Jackpot
{
    qint64 antal = 0;
    double storsta = 0; // the largest figure among them
};
Jackpot jackpot(const std::vector<double> &k);
// The largest figure as shown: "### ### ##0.00", with "1,00" capped to "0,99",
// since a row held by one played row is no jackpot.
QString jackpotText(double storsta);

// The mean payout per bar of the remaining-systems chart: the bars up to the
// highest one whose rows pay above 0 (bar 0 at least), each the mean payout
// of its rows, rounded to whole kr; a bar without rows shows 0.
struct Medelstapel
{
    QString etikett;
    double varde = 0;
};
std::vector<Medelstapel> medelutdelning(const std::vector<double> &k, double mink, double maxk, qint64 beroms);

} // namespace ramrader
