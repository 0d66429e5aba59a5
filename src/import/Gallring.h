#pragma once

#include "CountedWord.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Progress;
class Tdm;

// Pruning of old data: whole race days of a period (chosen by bet type or
// by track) with everything kept per race, and the odds snapshots of a
// period thinned out to a number per race. Each race day is pruned in one
// transaction, and the counts are reported.
namespace Gallring {

// The bet types the window offers, in the order its question names them.
const QStringList &spelformer();

// "1 tävlingsdag", "3 tävlingsdagar".
inline const CountedWord tavlingsdagar{QStringLiteral("tävlingsdag"), QStringLiteral("tävlingsdagar")};

struct Urval
{
    QDate from;
    QDate tom;
    QString bana;       // empty: by bet type
    QStringList typer;  // ticked bet types (of spelformer())
};

// Why the choice cannot be pruned ("Välj tävlingar som ska gallras",
// "Tidsperiod högst 1 dag om bana är vald"); empty when it can.
QString kontrollera(const Urval &u);

struct Omfang
{
    int dagar = 0;
    int lopp = 0;
    int starter = 0;
};

// What the choice would delete. Throws DbError.
Omfang omfang(Tdm &dm, const Urval &u);

// The race days the database holds. Throws DbError.
int antalDagar(Tdm &dm);

// The question asked before anything is deleted, naming what will go.
QString fraga(const Urval &u, const Omfang &o);

// Deleted rows per table, in the order they went.
using Antal = QList<QPair<QString, int>>;

struct Resultat
{
    Antal antal;      // deleted rows per table over the days pruned, in the order they go
    int dagar = 0;    // race days pruned
    QStringList fel;  // "yyyy-mm-dd bana typ: the database's text" for each day that stayed whole
    bool avbruten = false; // the user pressed Escape; the days after stay whole
};

// Deletes the chosen race days, each in a transaction of its own: the day
// row with, when no other race day of its date and track remains, the
// races of that date and track and their starts, odds snapshots, comments,
// per-race sums and equation terms, and every other row that names one of
// those races or the day by its id (scratchings, bet-stop rankings, driver
// changes, prizes, comment statistics, equation winners, odds alarms, the
// day's daily-double odds): the ids are given again by the next import. A
// race day that fails is rolled back and named, and the run goes on; Escape
// stops between two days. The data module's copies are read again after.
// Payouts, past races, notes, stored systems and the registers stay. Throws
// DbError only when the days cannot be read.
Resultat gallra(Tdm &dm, const Urval &u, Progress *progress = nullptr);

// Thins the odds snapshots of the races of race days from `from` to `tom`:
// each race keeps its `behall` snapshots of the largest turnover and every
// snapshot that equals the smallest of those. One transaction. Returns the
// number deleted. Throws DbError.
int gallraOdds(Tdm &dm, const QDate &from, const QDate &tom, int behall);

// The counts as the closing summary says them.
QString rapport(const Antal &a);

} // namespace Gallring
