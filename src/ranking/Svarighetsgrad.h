#pragma once

#include "SingleUpdates.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class Progress;
class Tdm;

// The difficulty grade `grad` of race days. A day's psum is the summed ranking
// values (pvalue) of the starts ranked second in its legs, less the number of
// legs. Finished days of the same bet type, each with its psum over the starts
// placed second and the payout for all legs right, make the scale: a psum at or
// below the scale's minimum grades 100, one at its maximum 0.
//
// Bet types with a calibration rule: V75, V86, V65, V64, V5 and V4; any other
// type has no grade. A V5 day is measured against the 1000 newest V5 days
// before it, every other type against all its days with payouts, earlier or later.

// The scale from finished days, each a pair (psum, payout for all legs right).
// Only rows with psum > 0 and payout > 0 count. `min` is the smallest psum,
// `max` the largest whose payout on the fitted line of payout on psum is not
// below 0. Not `giltig` when the line cannot be fitted (fewer than three rows,
// or a psum that never varies) or the scale is empty (max not above min).
struct Gradskala
{
    bool giltig = false;
    double min = 10000;
    double max = 0;
};
Gradskala gradskala(const QList<std::pair<double, double>> &dagar);

// 100 - (psum - min) * 100 / (max - min), a psum below min counting as min;
// rounded to three decimals. Below 0 for a day plainer than the scale's maximum.
double svarighetsgrad(double psum, const Gradskala &skala);

struct Gradresultat
{
    int graderade = 0;     // days whose grade was written (or stood already)
    int overhoppade = 0;   // days without a grade: no rule, no scale, or no ranked leg
    int misslyckade = 0;   // days rolled back after an error
    QStringList fel;       // the database's messages, for one box at the end
    bool avbruten = false; // stopped (Escape) after the last day it finished
};

// Grades every race day of the period, from "yyyy-mm-dd" to "yyyy-mm-dd", but
// the "TRI" days, in date and track order. Panel 0 shows " Antal: " and the
// number of days, panel 1 the count handled, panel 2 the next day (yymmdd,
// track, bet type), and panel 0 " KLART! " at the end. A day is one unit of
// work; a calibration set that cannot be read leaves the days of its type
// ungraded. A failing selection of the days throws DbError.
Gradresultat uppdaterasvarighetsgrad(Tdm &dm, const QString &from, const QString &tom, Progress &progress,
                                     const Statustext &status);
