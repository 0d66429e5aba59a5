#pragma once

#include <QString>

class Progress;
struct Resultatgrans;
class Tdm;

// How often a horse wins from a post position, walked forward over the starts
// as the register walks are (RegisterWalks.h): a start first receives the row's
// figures, and only then, when it has a result, is counted into the row.
// Rows are keyed by start method, distance letter, handicap in metres and
// actual post, in `spar` per race track and over all tracks ("_"), and in
// `sparklass` per race class. Threshold 10. Throw DbError.

// Whether a start is counted in the post-position registers: actual post 1 to
// `hogstaSpar`, a start method beginning with "A" or "V", a distance letter
// beginning with "K", "L", "M" or "S", and a handicap of 0, 20, 40, 80 or 100 m.
bool sparstatgiltig(const QString &startsatt, const QString &distans, int tillagg, int spar, int hogstaSpar);

// Posts over all tracks into v36/v35 and, for starts with a result, per race
// track into v38/v37 (not for a combined day whose code is longer than two
// characters). Continues after the date of statistic 8 and counts the results
// up to the day before the first race whose result is still to come, which it stamps (as the
// register walks do, RegisterWalks.h). An auto start with a
// handicap has its handicap set to 0 and is counted under the one it had; the
// rows of auto starts with a handicap are deleted at the end. One transaction.
// `grans`, when given, gets the day stamped and the race whose missing result
// held it there.
void sparberak(Tdm &dm, Progress &progress, Resultatgrans *grans = nullptr);

// Posts per race class into v79/v78, over every start with a result, always
// counted again from zero; stamps nothing. One transaction.
void sparklassberak(Tdm &dm, Progress &progress);
