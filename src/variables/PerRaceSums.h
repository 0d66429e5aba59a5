#pragma once

#include <QHash>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

class ClientDataSet;
class Progress;
class Tdm;

// The per-race totals of the start variables: `tvlsum` holds, per variable N,
// the sum of |vN| over the race's starts and `tvlkva` the sum of squares. The
// program places these on the data module; they take it as their first
// argument. Neither catches database errors: the caller decides what a failed
// race means for its run.

// Recomputes both rows of race `tvlid` from the starts stored in `prog` and
// writes only the columns that changed (a row that is missing is inserted).
// `tvlid` 0 does nothing.
void summorkvadrater3(Tdm &dm, int tvlid);
// The same from the race's starts loaded with every column of `prog` (the
// values the race's kept writes hold stand for the loaded ones); the caller
// keeps the loaded rows as the table holds them.
void summorkvadrater3(Tdm &dm, int tvlid, const ClientDataSet &dsprog);
// The same for many races (a race day's), from the stored starts: one read of
// their starts, one of each table's rows, and the missing rows in one
// statement per table. With the data module's copies of the sums open each
// race goes as above.
void summorkvadrater3(Tdm &dm, const QList<int> &tvlids);
// The same from the starts the caller holds: `starter` has every start of
// each race as the table holds it (a race missing there has none), vN of a
// start at `variabler` [n - 1] (-1: empty), so nothing is read of them.
// Where each race goes as on its own, the stored starts are read as above.
void summorkvadrater3(Tdm &dm, const QList<int> &tvlids, const QHash<int, QList<QVariantList>> &starter,
                      const QList<int> &variabler);

// Brings column sN of both rows of each of the races `tvlids` to what the
// race's starts hold now in vN, for a variable written after the race's sums
// (the driver ranks, written at the end of the race day): one read for all of
// them, one statement per table for the races whose value changed, and the
// data module's copies follow. A race without a row is left as it is.
void summorkolumn(Tdm &dm, int n, const QList<int> &tvlids);
// The same in two halves, for a caller that sends the read with others: the
// read (`varden` its values; empty when there is nothing to read) and the
// writes from its rows.
QString summorkolumnLasning(int n, const QList<int> &tvlids, QVariantList &varden);
void summorkolumn(Tdm &dm, int n, const QList<QVariantList> &lopp);

// The same from start rows the caller already holds (the race's `prog` rows,
// all columns), taken from the first row while `tvlid` is that of the race.
// Every variable is squared here, with halves rounded to the even neighbour.
void summorkvadrater(Tdm &dm, int tvlid, const QList<QSqlRecord> &dsprog);

// The sums window's default period: from the stored date of the sums
// statistic less seven days (or the first race day), to the last race day.
struct Summorperiod
{
    QString from;
    QString tom;
};
Summorperiod summorperiod(Tdm &dm);

struct Summorresultat
{
    int tavlingsdagar = 0;
    int lopp = 0;
    bool avbruten = false;
};

// Recomputes the totals of every race of the race days from `from` to `tom`
// ("yyyy-mm-dd") with summorkvadrater, one race per transaction, and stamps
// the sums statistic as computed. The progress counts race days; its text is
// the race being computed. Throws DbError; races done before stay written.
Summorresultat allasummor(Tdm &dm, const QString &from, const QString &tom, Progress &progress);
