#pragma once

#include <QString>
#include <QVariant>

class Tdm;

// Compares a start's new machine time `mtid` with the mean of the machine times
// (`v21`) stored on the horse's latest three starts up to race `tvlid`, that race
// included: `mtmedel` the mean, `mtform` "2" when the new time is below it
// (faster), "1" when equal, "0" when above. Both are whole numbers, halves to the
// even neighbour. An empty `mtid` leaves the outputs untouched; a horse without
// any stored start has the mean 0.
//
// `egenV21`, when given, is the machine time the horse's start of race `tvlid`
// is about to be stored with: it counts in the mean in place of the one stored
// now. The start update passes the time it writes, so that the mean does not
// depend on whether the start was updated before.
void mtidmedel_form(Tdm &dm, const QString &horseid, const QString &tvlid, const QString &mtid, QString &mtmedel,
                    QString &mtform, const QVariant &egenV21 = QVariant());
