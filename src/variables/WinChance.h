#pragma once

#include <QString>

class ClientDataSet;
class Tdm;

// Probability-like variables of a ranked race: win chance and own odds from
// the win-chance table, win chance II from the ranking values, the P2 class
// and its win percentage, the SH values, and the race day's summed bet share
// of its winners. Race ids come as the callers hold them.

// v85 (win percentage, rounded) and v65 (own odds) from the `vpla` row of the
// race's number of starts and the start's rank; `antilopp` of the race is set
// to that number first (its error propagates). Starts without a row keep their
// values; only starts whose values change are written, and a refused start
// update is passed over.
void updvinstchans(Tdm &dm, int tvlid);
// The same for a race whose starts (all `prog` columns) and race row the caller
// has loaded, from the loaded rows instead of reading them again.
void updvinstchans(Tdm &dm, const ClientDataSet &dsprog, const ClientDataSet &dstvl);

// v92: each ranked start's share of the race's inverse ranking values,
// 100 * (1/pvalue) / sum of 1/pvalue, rounded halves to even. A start without a
// positive ranking value has no share and gets 0; a race without any ranked
// start is left as it is. Errors propagate.
void updvinstchansII(Tdm &dm, int tvlid);

// pvalue2 (1..16) of every start through the stored procedure skapa_pvalue2; the
// table's refusal is passed over and named to the run's RefusedRows, and an
// error that ends the unit of work (a deadlock, a lost connection) is thrown.
// A race whose stored classes are those the procedure would give is not handed to it.
void skapawinp2(Tdm &dm, const QString &tvlid);
// The same for a race whose starts the caller has loaded (all `prog` columns):
// the classes are worked out from the loaded rows, and the procedure is called
// unless they surely stand. Where they are sure, the loaded rows take them, and
// while the race's writes are kept (Tdm::raceWrites) the changed ones are kept
// there instead of calling the procedure. Returns whether the loaded classes may differ from the stored ones
// (the caller reads them again).
bool skapawinp2(Tdm &dm, ClientDataSet &dsprog, int tvlid);

// v90: the rounded `procent` of the `winp2` row of bet type `typ` and the
// start's pvalue2; a start without a row keeps its value. Only changed values are written.
void updv90(Tdm &dm, const QString &typ, const QString &tvlid);
// The same from the loaded starts, when nothing has written their P2 classes since they were read.
void updv90(Tdm &dm, const QString &typ, const ClientDataSet &dsprog);

// The race's sums of v86 and of v87 (0 when empty).
void gettvlsum8687(Tdm &dm, const QString &tvlid, int &sum1, int &sum2);

// v86 = rank * 1000 / (pvalue * v65) and v87 = 1000 * ranktid / (tidsrank * v65),
// then each scaled so that the race's values sum to 100. A start whose divisor
// is 0 gets 0, and a race whose sum is 0 is not scaled. Refused writes are
// passed over and named to the run's RefusedRows; an error that ends the unit
// of work is thrown.
// The result is worked out from one read first: a race whose values would stay
// as they are is not written.
void skapaSHRank(Tdm &dm, const QString &tvlid);
// The same for a race whose starts the caller has loaded (all `prog` columns):
// whether they stand is worked out from the loaded rows, without reading them again.
void skapaSHRank(Tdm &dm, ClientDataSet &dsprog, int tvlid);

// `sh` of race day `id`: the summed bet share (v40 / 100) of the winners of the
// day's legs of its bet type; left as it is while no winner is known, and not
// written when it holds that value already.
void skapavinstsannolikhet(Tdm &dm, int id, const QString &datum, const QString &bana, const QString &typ);
// The same in two halves, for a caller that sends the read with others: the
// read of the winners' bet shares (`varden` its values) and the write from its
// rows. With `medCommit` the write waits for the caller's commit where writes
// wait (Db::write): its refusal then fails the caller's unit of work, which
// the caller runs again with its writes at once; otherwise a refusal is
// passed over and named, as above.
QString vinstsannolikhetLasning(const QString &datum, const QString &bana, const QString &typ, QVariantList &varden);
void skapavinstsannolikhet(Tdm &dm, int id, const QList<QVariantList> &vinnare, bool medCommit = false);
