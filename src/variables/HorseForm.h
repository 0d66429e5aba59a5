#pragma once

#include <QString>

class ClientDataSet;
class Tdm;

// The form figures of a horse before a race, from its past-race lines (`lopp`)
// newest first. Lines placed "K" or "P" are not counted at all.
struct Horsestatistik
{
    int banfhmedel = 0, banfhseger = 0, banfhplats = 0, banfhsegrar = 0; // lines on a normal track
    int distmedel = 0, distseger = 0, distplats = 0, distsegrar = 0;     // lines at the race's distance
    int disttid = 0;    // best time at the distance and start method; negative: estimated from the best time
    int platsp = 0, segerp = 0;
    int medelplac = 0;  // mean placing x 10 of the five newest lines
    int galopp = 0;     // breaks without a 1..3 placing among the 11 newest lines
    int autokort = 0;   // best auto-start time at distance K; negative: estimated; 999: no line at all
    int v75segrar = 0, v75starter = 0, v75proc = 0;
    int uppehall = 0;   // weeks since the newest line
    int raka = 0;       // straight wins from the newest line
    int menkert = 0;    // placing score
};

// The lines looked at lie before `datum` and after `datum` less `kuskdgr`
// days; while that gives two lines or fewer the window grows a year at a time,
// up to five years. `v41` is the start's stored best time (estimates of
// `disttid` and `autokort` start from it). An empty `distans` shows "Distans
// saknas" in the main window's status bar and gives all zeros. Throws DbError.
void gethorsestatistik2(Tdm &dm, int progid, int horseid, int v41, const QString &datum, const QString &distans,
                        const QString &startsatt, Horsestatistik &s);

// The same for the start row of `dsprog` (id, horseid, v41) and the race row of
// `dstvl` (datum, distans, startsatt), both positioned by the caller.
void gethorsestatistik2(Tdm &dm, const ClientDataSet &dsprog, const ClientDataSet &dstvl, Horsestatistik &s);
