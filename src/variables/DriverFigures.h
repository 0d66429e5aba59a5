#pragma once

#include <QList>
#include <QString>

class Tdm;

// The driver figures of a start (v15..v20), counted in memory over the driver
// starts that a loader put into the data module's driver-start set
// `dskuskstat` (fields tvlid, spar, kusk, plac, v75, bana) once per race day.

// Loads `dskuskstat` with the finished starts of `kuskar` in the races from id
// `forstatvlid` up to, not including, `fortvlid` (the race day's first race).
// An empty list of drivers leaves the set closed. Throws DbError.
void laddakuskstat(Tdm &dm, int forstatvlid, int fortvlid, const QList<int> &kuskar);

// Six figures of driver `kusknr` at track `bana`: wins and win percentage
// overall, at the track and in V75 races. A percentage is divided by 5 while
// its count of starts is below 10. A closed set gives six zeros. `tvlid`,
// `tranarnr` and `datum` take no part: the window lies in the loaded set.
void getKuskStatistik3(Tdm &dm, int tvlid, int kusknr, int tranarnr, const QString &datum, const QString &bana, int &kuskp,
                       int &kusks, int &kuskbanp, int &kuskbans, int &kuskv75p, int &kuskv75s);
