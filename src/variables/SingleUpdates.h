#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Progress;
class Tdm;

// The single updates of the update window: each runs one figure over the races
// (or race days) of a period, "yyyy-mm-dd" to "yyyy-mm-dd" inclusive, and steps
// the progress once per race (or day). None stops on Escape.
//
// A race or race day is one unit of work: when its work fails it is rolled
// back, the database's message is kept and the run goes on with the next one.
// A failing selection of the period itself throws DbError; what was written
// before stays.

// Writes the text of one panel (0, 1, 2) of the window's status bar.
using Statustext = std::function<void(int panel, const QString &text)>;

struct Enskildresultat
{
    int behandlade = 0;   // races (or race days) whose work went through
    int misslyckade = 0;  // races (or race days) rolled back after an error
    QStringList fel;      // the database's messages, for one box at the end
    // Rows the table refused that a written unit's steps passed over:
    // "unit: table id N: the server's text".
    QStringList avvisade;
    bool avbruten = false; // stopped (Escape) after the last unit it finished
};

struct Antalstreckresultat : Enskildresultat
{
    int dagar = 0;  // race days whose winners' bet share was computed
    QString tom;    // the to-date for the window's picker: never later than yesterday
};

// Bet-count percent v77 of every race of the period that is a leg of some bet
// (v5, v75 or v86 above 0), then the winners' bet share `sh` of every race day
// of the period as given; days without results keep theirs. The progress counts
// the races, then the days.
Antalstreckresultat uppdateraantalstreckprocent(Tdm &dm, const QString &from, const QString &tom, Progress &progress);

// Earnings rank v91 of every race of the period, in date and track order.
// Panel 0 shows the race's date, panel 1 its track and race number.
Enskildresultat uppdateraintaktrank(Tdm &dm, const QString &from, const QString &tom, Progress &progress,
                                    const Statustext &status);

// Points view of every race of the period (only at track `bana` when it is not
// blank) held at a track of the difficulty-grade set, in race-id order:
//   v94 the start's opponents' mean points v93 (whole-number division), left
//       as it is in a race of a single start, which has no opponents;
//   v96 the start's place by that mean, lowest first (equal means by post);
//   v95 the summed mean opponents' v67 of the horse's five latest earlier
//       starts at tracks with codes shorter than three characters, divided by
//       the number of starts of this race; an earlier race without opponents
//       (antilopp 1 or less) adds nothing.
// Only starts with points are written, and only the columns that change; a
// refused start is passed over with its message kept. `antilopp` of the race
// is corrected to its number of starts. Panel 1 counts the races handled,
// panel 0 shows "Klart!" at the end.
Enskildresultat uppdaterapoangsnitt(Tdm &dm, const QString &from, const QString &tom, const QString &bana,
                                    Progress &progress, const Statustext &status);
