#pragma once

#include <QString>
#include <QStringList>

class Db;
class Tdm;

// "P2 Odds": how often the starts of each coarse rank `pvalue2` 1 .. 15 won on
// the race days of one bet type, as `winp2` (starts, wins, percent and odds
// per type and rank) with the period in `winp2huv`. The per-start update
// gives each start the rounded percent of its type and class as v90.

// The bet types the window offers, in its order.
const QStringList &p2typer();

struct P2Period
{
    bool finns = false;
    QString datum1, datum2; // "yyyy-mm-dd"
};
P2Period laddawinp2huv(const Db &db, const QString &typ);

// Rebuilds the 15 rows of `typ` from every placed start of every race held on
// a race day of that type from `from` to `tom` ("yyyy-mm-dd"), in one
// transaction with the period. A rank without starts or wins gets percent 0
// and the type's highest odds when those are above 999, else 999. Rows of
// other types stay. `typ` must be one of p2typer(). Throws DbError.
void berakwinp2(Tdm &dm, const QString &typ, const QString &from, const QString &tom);

class ClientDataSet;
// The type's rows in rank order (empty when `typ` has none), for the grid.
void oppnawinp2(ClientDataSet &ds, const QString &typ);
