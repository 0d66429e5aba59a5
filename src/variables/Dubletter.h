#pragma once

#include <QString>

class Tdm;

// Cleans the history behind the variables, in four passes, and returns the
// number of past-race lines deleted:
//  1. the past-race lines (`lopp`) dated `from` to `tom` ("yyyy-mm-dd"): a time
//     text loses its first comma; of two lines of one horse on the same day and
//     track, the first goes when its race is not in `tvl`, and the second when
//     both name the same existing race;
//  2. horses of one name that are the same horse (same year of birth and sex,
//     both known, and the same sire where both know it) become one: the one
//     with more starts stays and takes over the other's starts, notes and
//     past-race lines (a line of a race it already has is a duplicate and
//     goes, and is counted);
//  3. odds snapshots of the races from `from` on that repeat the turnover of
//     the snapshot before them in the same race (or are 0 at its start);
//  4. trainers of one name become the first of them: its starts and wins
//     take over the others', and horses and starts point at it.
// Each merge of pass 2 and pass 4 is one transaction. The time rewrites and
// deletions of pass 1 pass over the table's refusals, each named to the
// caller's RefusedRows (the line and the server's text), so that the caller
// can say which lines stay as they were; any other failure throws DbError and
// ends the run, keeping what was done before it.
int loppdubleter(Tdm &dm, const QString &from, const QString &tom);

// Recounts the horse's starts in V75 legs 2 to 7 of this calendar year up to
// yesterday, its wins among them and the win percentage (whole number, 0
// without starts) into `v75starter`, `v75segrar` and `v75proc`. An id that is
// not a whole number changes nothing. Throws DbError when the starts cannot be
// read or the row refuses the counts: the row keeps those it had.
void updv75segrar(Tdm &dm, const QString &horseid);
