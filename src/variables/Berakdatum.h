#pragma once

#include <QString>

class Tdm;

// The computed-up-to dates of the walk-forward statistics (`berakdatum`, one
// row per statistic number).

// The stored date and track code of statistic `id`; both empty when the row is missing.
void getberak(Tdm &dm, int id, QString &datum, QString &bana);

// Stamps statistic `id` as computed up to the day before today. `datum` and
// `bana` are what the caller counted last; they are not stored.
void updberakdatum(Tdm &dm, int id, const QString &datum, const QString &bana);

// How far a walk that takes the races after `fran` (all races when empty) may
// count results: the day before today, or, when an earlier day after `fran`
// has a race whose result is still to come, the day before that day. A race
// has its result when one of its starts has a placing (a disqualified or
// unplaced start has its letter or 0). A race waits for nothing when it has no
// start left in the field (its starts scratched: removed, or recorded in
// `struken`), or when its date has had its results (a payout row of the date
// and a placing in another of its races): the result import then gave it none,
// as for a race that was not run. A walk counts the results up to this day and
// stamps it, so that a result that arrives late is counted by a later walk, once.
// `vantar`, when given, gets the first race waiting for its result as
// "yyyy-mm-dd BANA lopp N", or is emptied when none holds the count back.
QString resultatKlartTill(Tdm &dm, const QString &fran, QString *vantar = nullptr);

// How far a walk counted the results, and the race whose missing result held
// it there.
struct Resultatgrans
{
    QString raknatTom; // the day stamped; empty when nothing was stamped
    QString vantarPa;  // the race waiting for its result (resultatKlartTill); empty when none
};

// The closing words of a run whose count a missing result held back:
// "resultaten är räknade t.o.m. 2025-06-01, eftersom 2025-06-02 S lopp 1
// saknar resultat"; empty when nothing held it back or nothing was stamped.
QString vantarText(const Resultatgrans &g);

// Stamps statistic `id` as computed up to `tom` ("yyyy-mm-dd").
void stamplaberak(Tdm &dm, int id, const QString &tom);
