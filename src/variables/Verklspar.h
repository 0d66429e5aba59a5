#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class ClientDataSet;
class Tdm;

// One start of a race as the actual-post computation reads it, in start-number order.
struct ActualPostStart
{
    int id = 0;
    int spar = 0;
    QVariant v43;       // handicap in metres; NULL counts as 0
    QVariant verklspar; // as stored; NULL when never computed
    QVariant v32;       // as stored; NULL when never computed
};

// What a start gets: its place in the formation (`verklspar`) and the number
// of horses that start ahead of it (`v32`).
struct ActualPost
{
    int id = 0;
    int verklspar = 0;
    int v32 = 0;
    bool changesVerklspar = false; // the stored actual post differs
    bool changesV32 = false;       // the stored number ahead differs
};

// The actual posts of a race's starts (start-number order) for start method
// `startsatt`. Starts with a handicap other than 0, 20, ... 120 m are left out
// and move nobody; so are, in an auto start, start numbers above 15, and every
// start when the start method is empty.
QList<ActualPost> actualPosts(const QList<ActualPostStart> &starts, const QString &startsatt);

// Computes `verklspar` and `v32` of every start of race `tvlid` and writes
// those that differ from what is stored, so that a race computed before is
// not written again. A start whose update fails is passed over. The program
// places this on the data module; it takes it as its first argument.
void verklspar(Tdm &dm, int tvlid, const QString &startsatt);

// The same for a race whose starts the caller has loaded (all `prog` columns,
// ordered by post): computed from the loaded rows instead of reading them
// again, and the loaded rows take the new values as they are written.
void verklspar(Tdm &dm, ClientDataSet &dsprog, const QString &startsatt);
