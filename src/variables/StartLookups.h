#pragma once

#include <QString>
#include <QVariant>

class Tdm;

// Look-ups of the start update: register figures of the horse, post-position
// figures, the win percentages that go with a number of breaks, straight wins
// or weeks of layoff, the sex-and-age figure, the travel class to the home
// track and the prize figures of the horse's latest starts. Register, post and
// count tables are searched in the data module's in-memory copies; the rest
// cost one query each. Database errors propagate (DbError).

// What `horseuppgifter` gives. The twelve win figures are set to 0 first; a
// missing horse leaves them at 0 and the last five as they were.
struct Horseuppgifter
{
    int hproc = 0, hsegrar = 0;   // sire
    int mproc = 0, msegrar = 0;   // dam sire
    int tproc = 0, tsegrar = 0;   // trainer
    int aproc = 0, asegrar = 0;   // owner
    int bproc = 0, bsegrar = 0;   // home track
    int platsp = 0, segerp = 0;   // placed and won shares of this and last year's starts
    int intakt = 0, intakt2 = 0, perstart = 0;
    int agarnr = 0, tranarnr = 0;
};

// A horse without a home track gets one first (updhorsehembana, with `bana`).
void horseuppgifter(Tdm &dm, int id, const QString &bana, Horseuppgifter &u);

// `proc` and `segrar` of the post-position row of the five keys ("_" for all
// tracks); both untouched when there is none.
void sparstat(Tdm &dm, const QString &bana, const QString &startsatt, const QString &distans, int tillagg, int spar, int &proc,
              int &segrar);
// The same per class.
void sparklasstat(Tdm &dm, const QString &klass, const QString &startsatt, const QString &distans, int tillagg, int spar,
                  int &proc, int &segrar);

// The sex-and-age figures of the horse at its age in the year of the race
// date `datum` ("yyyy-mm-dd"); 0 and 0 when the horse or the row is missing.
void getkonalder(Tdm &dm, int horseid, const QString &datum, int &konalder, int &konaldersegrar);

// The travel class between `bana` and the horse's home track; "100" without a home track.
QString getresvag(Tdm &dm, int horseid, const QString &bana);

// The race's first prize; -1 when it is not above 0 or the race is missing.
int getforstapris(Tdm &dm, int tvlid);

// From the horse's start rows up to race `tvlid` (at most 5, newest first, the
// start itself included): `prismedel` the mean of v57, `psnitt` the mean of
// v67, `poeng` the oldest row's v57 div 100 plus a bonus for its placing.
// Without rows `poeng` is 0 and the others stay as they were. `egenV57`, when
// given, is the v57 the start `id` is about to be stored with: it counts in
// place of the one stored now, so that the figures do not depend on whether the
// start was updated before.
void prismedelcount(Tdm &dm, int id, int horseid, int tvlid, int &prismedel, int &poeng, int &psnitt,
                    const QVariant &egenV57 = QVariant());

// Win percentages in hundredths from the count tables: straight wins (10 and
// more read row 10), breaks, weeks of layoff (21 and more read row 21); 0 when
// there is no row.
int getrakaproc(Tdm &dm, int antraka);
int getgalopp(Tdm &dm, int ant);
int getdelay(Tdm &dm, int uppehall);

// The horse's straight wins before `datum`: past lines placed exactly "1" from
// the newest on, up to the first other line.
QString getrakasegrar(Tdm &dm, const QString &horseid, const QString &datum);
