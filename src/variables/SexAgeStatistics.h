#pragma once

#include <QString>

class Progress;
struct Resultatgrans;
class Tdm;

// The sex and age register (`age`), the stallion-and-gelding count of each
// race (`tvl.konhv`) and the home track of a horse. Throw DbError.

// Walks the sex and age statistic (statistic 2, threshold 20) over the starts
// of races with at least one stallion or gelding, as the register walks do:
// figures first into v13/v14, then the start is counted. A start has a sex and
// age class when the horse's sex (trimmed, upper case) is not empty and its age
// in the year of the race is 2 to 15. One transaction.
//
// A failure of any kind stops the walk with nothing of it kept and the
// statistic unstamped; it is told through the data module's error box as
// "Errormessage: " + the message + " " + the server's error number (0 when
// the error did not come from the server). Returns whether the walk went through.
// `grans`, when given, gets the day stamped and the race whose missing result
// held it there.
bool konalderberak(Tdm &dm, Progress &progress, Resultatgrans *grans = nullptr);

// Gives every race whose konhv is still empty its number of stallions and geldings.
void updkonhv(Tdm &dm, Progress &progress);

// The number of starts of race `tvlid` whose horse is a stallion ("H") or a gelding ("V").
int kollaantalhingstvallack(Tdm &dm, const QString &tvlid);

// Computes, stores and returns the home track of a horse: the track of most of
// its past races in the last 365 days (between equals the one raced at last),
// else `aktbana`.
QString updhorsehembana(Tdm &dm, const QString &horseid, const QString &aktbana);
