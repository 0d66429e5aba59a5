#pragma once

#include "ResultFiles.h"

#include <QString>
#include <QStringList>

class Tdm;

// The payout rows `utd`: one per race day with a pool, under the race day's id.

// The U record of a day's result file: updates the row of (date, track), or
// creates it when the race day exists. Returns whether a row was written.
// Throws DbError.
bool utdelningDag(Tdm &dm, const ResultPayout &u);

// The U record of a month's result file: only payouts that differ are
// written, and "0" never replaces a stored payout. Returns whether a row was
// written. Throws DbError.
bool utdelningManad(Tdm &dm, const ResultPayout &u);

struct LegWinners
{
    int rows = 0;          // payout rows read
    int changed = 0;       // rows written
    // One text per leg won by more than one start: the row keeps the lowest
    // post, and the user is told which leg holds a dead heat.
    QStringList dodaLopp;
};

// Fills the winner columns (post, rank, ranking value, odds, bet share, place
// odds) of every payout row dated `fromDatum` or later (every row when it is
// empty) from the winners of its legs; a leg without a winner keeps its
// columns. Only rows whose columns change are written. Throws DbError.
LegWinners uppdaterautd(Tdm &dm, const QString &fromDatum);
