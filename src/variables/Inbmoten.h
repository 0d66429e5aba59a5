#pragma once

#include <QString>

class Tdm;

// Head-to-head meetings of the horses of race `tvlid`, run on `datum`
// ("yyyy-mm-dd"): the earlier races of the 365 days before it (both ends
// left out) in which two or more of them started. Each start of the race gets
// in `v8` the meetings its horse lost and in `v9` those it won; a start
// without a known horse (id 0) gets 0 and 0. With `utskr` the starts of those
// earlier races by the other horses are also stored in the report table
// `inbmoten`, once per race and start number, rows of earlier runs included.
// An invalid `datum` throws std::invalid_argument; a failing read, report
// insert or start update throws DbError (a report or a start's counts left
// short would be shown as the race's).
void inbmoten(Tdm &dm, int tvlid, const QString &datum, bool utskr);

// The highest id of `inbmoten`, 0 when the table is empty; the caller adds one.
int getlastinbmotenid(Tdm &dm);
