#pragma once

#include <QString>

class Tdm;

// The last, best and machine time of a coming start, drawn from the horse's
// past-race lines (`lopp`) dated before `lastdate`:
// - `tid1` the normal time of the newest usable line, `tid2` the smallest normal
//   time among the newest `bestatidantal` usable lines, `tid3` the machine time
//   of the newest usable line that gives one; all three as time texts;
// - `tid4` "0" when the last time equals the best time, else "1";
// - `senplac` the placing in the newest line that names a stored race (the
//   unplaced value when not 1 to 9), `sentvlid` that race's id (0 when none).
// `bana` and `lopp` name the coming race; a race at a track outside the second
// track set records the machine time the horse carries into it in `utlmtid`.
// Machine times much worse than the previous one are replaced by it (setting
// `mtidfors`) and, while `mtidfil` is 1, logged in `mtidchg`. An empty `dist`
// leaves the three times empty. `tillagg` is not used.
void lasttid2(Tdm &dm, int horseid, const QString &lastdate, const QString &bana, const QString &lopp,
              const QString &tillagg, const QString &dist, int tvlid, QString &tid1, QString &tid2, QString &tid3,
              QString &tid4, QString &senplac, int &sentvlid);
