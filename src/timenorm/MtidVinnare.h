#pragma once

#include <QString>

#include <functional>

class Progress;
class Tdm;

struct MtidVinnareVal
{
    QString datum1, datum2; // the single date (or the start of the period), the end of the period
    QString bana, lopp;     // a track (then only `datum1`) and optionally one race
    QString overlagsen;     // the winning margin in seconds, decimal comma
};

struct MtidVinnareHandelser
{
    std::function<void(int, const QString &)> panel;
    // Ranks the machine times of a race again; its failure is not the run's,
    // but is told to `ejRankat` with the server's reason.
    std::function<void(int tvlid)> mtidrank;
    std::function<void(int tvlid, const QString &fel)> ejRankat;
};

// Corrects the best-time reference (`besta` of `mtid`) of races whose winner
// won by less than the margin over a runner-up with the same handicap and then
// ran its next race slower by machine time, lowering it a tenth at a time
// until the winner's machine time at that next start is no longer above its
// own; then recomputes `v21` at the next start of every horse of such a race.
// A horse's next start is its earliest start in a later race. Returns the
// number of races corrected. Throws DbError, and std::invalid_argument when a
// time's digits do not read as a whole number.
int mtidvinnare(Tdm &dm, const MtidVinnareVal &val, Progress &progress, const MtidVinnareHandelser &h);
