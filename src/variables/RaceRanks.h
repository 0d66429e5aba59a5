#pragma once

#include <QHash>
#include <QList>
#include <QVariant>

#include <utility>
#include <QString>

class ClientDataSet;
class Tdm;

// Ranks derived from the other starts of a race (or of a race day) once their
// own variables are in place. Each writes one column of `prog` per start, only
// where the start holds another value; a refused update of one start is
// passed over and the others are still written. A failing select throws
// DbError. Race ids come as text, as the callers hold them.

// v68: the race's machine times (v21) lowest first; equal times share the place
// of the first of them (150, 152, 152, 160 give 1, 2, 2, 4).
void skapamtidrank(Tdm &dm, const QString &tvlid);
// v84: the same over the post-adjusted best times (v81).
void skapaspartidrank(Tdm &dm, const QString &tvlid);
// The same two for a race whose starts the caller has loaded (all `prog`
// columns): from the loaded rows, where the race's kept writes (RaceWrites)
// stand for what they change, instead of reading the race again.
void skapamtidrank(Tdm &dm, const ClientDataSet &dsprog);
void skapaspartidrank(Tdm &dm, const ClientDataSet &dsprog);
// v91: earnings (v12) highest first, one place per start.
void skapaintaktrank(Tdm &dm, const QString &tvlid);
// The same for a race whose starts the caller has loaded, as skapamtidrank above.
void skapaintaktrank(Tdm &dm, const ClientDataSet &dsprog);
// The earnings ranks skapaintaktrank would write for the race whose starts
// the caller has loaded, without writing them: the new place by start id, for
// the starts whose place changes.
QHash<int, int> nyaIntaktranker(Tdm &dm, const ClientDataSet &dsprog);
// v94: win chance II (v92) highest first, one place per start.
void skapapoengrank(Tdm &dm, const QString &tvlid);
// v72 of every start of races tvlid1..tvlid2: the driver's place among the
// drivers of the range by wins, V75 wins (v20) on "V75" and "GS75" days, else
// all wins (v18); most first, equal figures share a place.
// Races of the range in `utom` (that failed in a run and were left as they
// were) are neither ranked nor counted.
void skapakuskrank(Tdm &dm, const QString &typ, int tvlid1, int tvlid2, const QList<int> &utom = {});
// The same in two halves, for a caller that sends the read with others: the
// read of the range's starts (`varden` its values) and the writes from its
// rows (id, kusk, figure, v72).
QString kuskrankLasning(const QString &typ, int tvlid1, int tvlid2, const QList<int> &utom, QVariantList &varden);
void skapakuskrank(Tdm &dm, const QList<QVariantList> &starter);
// The places skapakuskrank gives: each driver's place among the starts' pairs
// of driver number and figure (either may be null), by driver number.
QHash<int, int> kuskplatser(const QList<std::pair<QVariant, QVariant>> &starter);
// The same by holding each pair against every pair kept before it: the plain
// form, which kuskplatser always equals.
QHash<int, int> kuskplatserParvis(const QList<std::pair<QVariant, QVariant>> &starter);
// v77: the start's bet count v76 as a whole percentage of the race's s76 in
// `tvlsum`, for starts with a bet count above 0.
void skapaantalstreckprocent(Tdm &dm, const QString &tvlid);
// The same for a race whose starts the caller has loaded (all `prog` columns),
// before its sums are written: s76 is the sum of the loaded starts' bet counts,
// which the sums then hold. So the sums can take in the percentages they give,
// instead of holding those of the update before.
void skapaantalstreckprocent(Tdm &dm, const ClientDataSet &dsprog);
