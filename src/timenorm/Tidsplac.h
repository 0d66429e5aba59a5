#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class ClientDataSet;
class Tdm;

// The time placing of the starts of a finished race: the time model's
// equations explain it instead of the placing. Every start with a placing
// gets its km time after handicap (`stid`), its tenths behind the best of the
// race (`diff`) and `tidsplac`, 1 for the best time up to `oplaceradtid` for a
// start without a usable time, linear in between.

// One start as the time placing reads it.
struct Tidsplacstart
{
    int id = 0;
    QString plac; // empty: not placed, left alone
    QString tid;  // km-time text of the result
    int v43 = 0;  // handicap in metres
};

// What a placed start gets.
struct Tidsplacering
{
    int id = 0;
    QString stid;
    int diff = 0;
    double tidsplac = 0;
};

// The time placings of one race's starts, given in the order of their
// placings compared as text ("0" before "1", "10" between "1" and "2"), as
// the rule that a start with a handicap is never given a better time than
// the one placed just before it reads them. Starts without a placing give
// nothing. `distans` is the race's distance letter.
QList<Tidsplacering> tidsplaceringar(const QList<Tidsplacstart> &starts, const QString &distans, int tidstillagg,
                                     int oplaceradtid);

// Computes and writes the time placings of race `tvlid` (as text) with the
// data module's `tidstillagg` and `oplaceradtid`; a start whose stored values
// are already right is not written. A refused update of one start is passed
// over and the others are still written; returns how many were refused. The
// program places this on the data module; it takes it as its first argument.
// Throws DbError when the starts cannot be read.
int setallstid(Tdm &dm, const QString &tvlid, const QString &distans);

// The same for a race whose starts the caller has loaded (all `prog` columns):
// computed from the loaded rows instead of reading them again, and the loaded
// rows take the new values as they are written.
int setallstid(Tdm &dm, ClientDataSet &dsprog, const QString &distans);
