#pragma once

#include <QString>

#include <functional>

class Progress;
class Tdm;

// Whether a start's recomputed times may be written: the last, best and
// machine time texts each compare as text at or above "100" (so "99" passes
// and "0", "1" and an empty text do not).
bool mtidSkrivs(const QString &tid1, const QString &tid2, const QString &tid3);

// The time computation a recomputation runs per start (lasttid2's signature
// without the placing outputs). Tests put their own in its place.
using MtidTider = std::function<void(int horseid, const QString &datum, const QString &bana, const QString &lopp,
                                     const QString &tillagg, const QString &dist, int tvlid, QString &tid1,
                                     QString &tid2, QString &tid3, QString &tid4)>;
MtidTider lasttid2Tider(Tdm &dm);

struct MtidberakHandelser
{
    std::function<void(int, const QString &)> panel;                 // status panel, text
    std::function<void(const QString &, const QString &)> stampla;   // statistic 10 computed (datum, bana)
    std::function<void(const QString &)> meddela;                    // information box
};

struct MtidberakResultat
{
    int arbetade = 0;   // starts worked on
    int skrivna = 0;    // starts written
    bool avbruten = false;
};

// Recomputes the last, best and machine time and the record flag (`v42`,
// `v41`, `v21`, `v30`) of every start of the period from the horse's past
// races, writing only columns whose text changed. `datum` and `bana` are the
// race day being worked on, kept by the window between runs. The progress is
// asked before and after each start's computation whether the user pressed
// Escape; a stop keeps what was written. Throws DbError.
MtidberakResultat mtidberak(Tdm &dm, const QString &from, const QString &tom, Progress &progress, QString &datum,
                            QString &bana, const MtidberakHandelser &h, const MtidTider &tider);

class ClientDataSet;
// Opens the machine-time window's dataset over `mtid`: the races from today
// less the setting `kuskdgr` days on, in date, track and race order, every
// posted change written back at once. Throws DbError.
void oppnamtid(Tdm &dm, ClientDataSet &ds);
