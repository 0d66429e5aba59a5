#pragma once

#include <QList>
#include <QString>

// The tables whose rows belong to one race, each with the column that names
// the race by its id. A race that is deleted takes these rows with it: the
// next race stored takes the freed id (highest + 1), and would otherwise take
// over the gone race's starts, scratchings, bet-stop ranking, prizes, sums
// and the rest. The race's own row (`tvl`) is not among them.
//
// Notes (`notering`) are the user's own text about a horse and stay; past
// races (`lopp`) name a race by date, track and number, not by its id.
struct RaceTable
{
    QString table;
    QString column;
};
const QList<RaceTable> &raceTables();

// The tables whose rows belong to one race day by its id (`tvldagid`): the
// daily-double odds fetched and saved for it. Stored data systems and
// frames name a day too but are the user's own work, and stay.
const QList<RaceTable> &raceDayTables();
