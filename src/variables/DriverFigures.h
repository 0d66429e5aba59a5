#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVector>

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

// The finished starts of every driver in the races from id `franTvlid` to id
// `tillTvlid`, read in one statement for a run over many race days instead of
// loading the driver-start set again at every day. While it lives it is the
// data module's `kuskhistorik`, and the driver figures count the rows of the
// window set last with `fonster`: the same rows the driver-start set of that
// day would hold for the day's drivers. Throws DbError.
class KuskHistorik
{
public:
    KuskHistorik(Tdm &dm, int franTvlid, int tillTvlid);
    ~KuskHistorik();
    KuskHistorik(const KuskHistorik &) = delete;
    KuskHistorik &operator=(const KuskHistorik &) = delete;

    // The day's window: races from id `forsta` up to, not including, `fore`.
    void fonster(int forsta, int fore);
    void figurer(int kusknr, const QString &bana, int &kuskp, int &kusks, int &kuskbanp, int &kuskbans, int &kuskv75p,
                 int &kuskv75s) const;

private:
    struct Start
    {
        int tvlid = 0;
        bool seger = false;
        bool v75 = false;
        QString bana;
    };
    Tdm &m_dm;
    QHash<int, QVector<Start>> m_kuskar; // by driver, each in race-id order
    int m_forsta = 0;
    int m_fore = 0;
};
