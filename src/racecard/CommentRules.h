#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class Progress;
class Random;
class Tdm;

// The program's own comments on a race day: twenty fixed rules, each tied to
// one start variable or to a comparison within each race, pick the day's
// stand-out starts and store every hit as a `kommstat` row. What a rule looks
// for is fixed here; its name and texts are the `kommreg` rows the user edits.
//
// A hit's `typ`: 1 the rule's best start of the day, and its race's comment;
// 2 the best start of a race further down the rule's order, when the day's
// best sat in a race already commented; 0 the rule's best start of the day,
// kept for the statistics only. A race gets at most one comment a run.

struct KommentarDag
{
    int kommenterade = 0; // races that got a comment (a hit of typ 1 or 2)
    int traffar = 0;      // kommstat rows stored
};

// Runs the rules for the race day `datum` ("yyyy-mm-dd") at track `bana` and
// replaces that day's hits, in one transaction. `maxlopp` bounds the races that
// get a comment (callers pass the day's number of races). `typ` is the day's
// bet type, which the rules do not use. The rule order is shuffled by two
// swaps drawn from `slump`. Throws DbError; the day's earlier hits then stand.
KommentarDag automatkommentar(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, int maxlopp,
                              Random &slump);

struct Kommentarperiod
{
    int dagar = 0;             // race days run
    int redan = 0;             // race days passed over because they already had comments
    int kommenterade = 0;      // races commented over the period
    int antalKommentarer = 0;  // kommstat rows in the table afterwards
    bool avbruten = false;
    QStringList fel;           // race days that could not be stored, with the reason
};

// "Beräkna ny kommentarstatistik": every race day with races from `from` to
// `tom`, one after the other, each in its own transaction. The progress counts
// race days; Escape stops after the day in hand. A day that fails is rolled
// back, named in `fel`, and the run goes on. With `enbartNya` ("Enbart Nya")
// a race day that already has comments keeps them and is passed over.
// `kommenterade`, when given, hears the races commented so far after each day.
Kommentarperiod kommentarperiod(Tdm &dm, const QString &from, const QString &tom, Progress &progress, Random &slump,
                                bool enbartNya = false, const std::function<void(int)> &kommenterade = {});
