#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Progress;
class Tdm;

// Ranking every race of the race days of a period, as the window "Ranking av
// tävlingar" runs it after equations, the group or the dependent variable changed.

// The bet types a period run can choose, in the order the run lists them.
const QStringList &rankingtyper();

struct PeriodRankingResultat
{
    int dagar = 0; // race days of the chosen types in the period
    int lopp = 0;  // races ranked and stored
    // Races no equation fits (not even the total equation), or that the
    // placing settings keep from being ranked: left as they were.
    int utanEkvation = 0;
    bool avbruten = false;
    // The races left as they were: "yyyy-mm-dd BANA lopp N: reason", in the
    // order met, the reason being the race's first error.
    QStringList ejRankade;
    // Rows the table refused that a ranked race's steps passed over:
    // "yyyy-mm-dd BANA lopp N: table id M: reason". The race was stored
    // without them.
    QStringList avvisade;
    // Why the run stopped before its end (the connection could not be opened
    // again); empty when it did not.
    QString stoppad;
};

// What the run tells its window: the race day's date (panel 0), the running
// count of races (panel 1) and the opening of the sums (panel 2).
using PeriodStatus = std::function<void(int panel, const QString &text)>;
// A race that could not be ranked: its line as in `ejRankade`. The run goes
// on with the next race.
using PeriodFel = std::function<void(const QString &text)>;

// Ranks, under the data module's `beroende`, every race of each date from
// `from` to `tom` ("yyyy-mm-dd") on which a race day of one of `typer` is run:
// each race once, in race-id order, with its own race day's bet type, and gives
// it its own odds (rankaLopp: one unit of work per race). The progress counts
// the race days of the chosen types; Escape stops after the race under way.
// A race the server ends (deadlock, lock wait, lost connection) is rolled
// back, its loaded rows read again, and run again a few times before it
// counts as not ranked; a race refused by the table is run once more with its
// writes at once. Throws DbError only for the reading of the race days and the sums.
PeriodRankingResultat rankaperiod(Tdm &dm, const QString &from, const QString &tom, const QStringList &typer,
                                  Progress &progress, const PeriodStatus &status, const PeriodFel &fel);
