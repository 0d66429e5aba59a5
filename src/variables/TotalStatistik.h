#pragma once

#include <QString>
#include <QStringList>

class Progress;
class Tdm;

// Where the total statistics run writes its three status texts: panel 0 the
// number of race days, panel 1 what it opens and the race it works on, panel 2
// the races done and the outcome.
class StatusPanels
{
public:
    virtual ~StatusPanels() = default;
    virtual void setPanelText(int panel, const QString &text) = 0;
};

struct Totalstatistikresultat
{
    int tavlingsdagar = 0; // race days walked
    int lopp = 0;          // races done, those that failed included
    bool avbruten = false; // stopped by the user
    int fel = 0;           // dates whose walk failed for good: 0, or 1 when the run stopped at one
    QString forstaFel;     // the database's text of the first of them
    QString raknatTom;     // the date the statistics are computed up to now; empty when nothing was stamped
    QString vantarPa;      // the first race before today without its result, which holds the count back; empty when none
    // Rows the table refused that a counted race's steps passed over (its
    // starts' actual posts): "yyyy-mm-dd track lopp N: table id M: reason".
    QStringList avvisade;
    // The race (or race day) whose failure stopped the run, and why:
    // "yyyy-mm-dd track lopp N: reason". Its date and the later ones were
    // not counted; the next run starts with them. Empty when none failed.
    QString stoppadVid;
    int nyaForbindelser = 0; // times the connection was lost and opened again
};

// Brings every walk-forward statistic up to date in one pass: race day by race
// day in date order, race by race and start by start, each start gets the
// figures of owner, sire and dam sire, trainer, home track, sex and age and
// post position (all tracks and race track) as they stood before its race,
// and its last, best and machine time; a statistic takes part on the days
// after its computed-up-to date (berakdatum). Results are counted up to the
// day before the first race whose result is still to come (resultatKlartTill), as
// the register walks count them. Each race gets its per-race sums.
//
// History loaded with its results may come here before any update run: a race
// whose starts have no actual post yet gets them first (verklspar), and a horse
// without a home track gets the one the start update would store
// (updhorsehembana with the race's track), so that their starts get their post
// and home-track figures before the stamp puts their race days behind it.
//
// One transaction per date: its races' start updates, register counts and
// sums and the stamp that covers them are committed together. Each race
// counts on from what the races before it counted, so a race that fails
// takes its date with it: after a deadlock, a lock waited for in vain or a
// lost connection (opened again) the date is walked again, a few times; a
// date that stays failed stops the run there (`stoppadVid`), stamped up to
// the day before it. A commit whose answer was lost is looked up on the
// server before the date is walked again. No other job that writes derived
// data runs meanwhile (DatabaseJob). A statistic whose date is empty is
// counted from zero.
//
// The run stops when `progress` says so, at the end of the date it works on
// (a date is never left half counted; on race days after the last counted
// one, after the current race). At the end every statistic is stamped with the
// last day whose results are counted in full: that day, or after a stop the
// day before the date not walked, and never earlier than its stored date.
//
// Throws DbError when the preparation or the final stamp fails; the races
// done before stay written.
Totalstatistikresultat totalstatistik(Tdm &dm, Progress &progress, StatusPanels &status);
