#pragma once

class ClientDataSet;
class Progress;
class QString;
struct Resultatgrans;
class Tdm;

// The register statistics walked forward over the starts: every start first
// receives its register's figures as they stood before its race, and only
// then, when it has a result, is counted into the register. A walk continues
// after the date its statistic was last computed up to (berakdatum) and counts
// the results up to the day before today, or before the first race whose
// result is still to come (resultatKlartTill); the stamp it leaves is that day, and the next walk (or
// the total statistics run) takes the days after it, so that a result that
// arrives late is counted then and no day is counted twice. A walk whose date
// is empty empties its register first and takes every start. `grans`, when
// given, gets the day stamped and the race whose missing result held it there.
//
// Each walk is one transaction: a failure leaves the register and the starts
// as they were, and the statistic unstamped. Throws DbError.

// The damped win percentage of a register row: wins * 100 div starts, and that
// div 10 again while the row has fewer starts than the statistic's threshold.
int dampadproc(int segrar, int starter, int troskel);

// Counts one finished start into the current row of a register copy: starts
// + 1, wins + 1 for a win, the percentage by the rule above. The field names
// are the register's counters (starter/segrar/proc, or the dam-sire ones).
void raknastart(ClientDataSet &ds, const char *starter, const char *segrar, const char *proc, bool vinst, int troskel);

// Whether a start's placing text makes it a start with a result, and a win.
bool harresultat(const QString &plac);
bool arvinst(const QString &plac);

// Sires and dam sires (`hingst`, statistic 4): v4/v3 and v24/v23.
void arvberak(Tdm &dm, Progress &progress, Resultatgrans *grans = nullptr);
// Trainers of the horses (`tranare`, statistic 9): v45/v44.
void tranarberak2(Tdm &dm, Progress &progress, Resultatgrans *grans = nullptr);
// Owners of the starts (`agare`): always from scratch over the last 1825 days;
// stamps statistic 1 in every case. v2/v1.
void agarberak3(Tdm &dm, Progress &progress, Resultatgrans *grans = nullptr);
// Home tracks of the horses (`ban`, statistic 3), over the starts with a
// result: v6/v5, threshold 20; a track code not yet registered gets a row.
void banberak(Tdm &dm, Progress &progress, Resultatgrans *grans = nullptr);
