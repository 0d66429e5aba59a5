#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class Progress;
class Tdm;

// The categories of `omrspar` in the order their rows are written: start method,
// then track condition ("N" slightly heavy, "T" heavy), break ("G") and, in volt
// starts, the handicap group ("1" 20 m, "2" 40 m, "3" 60 m and more).
const QStringList &omrsparkategorier();

// What the rebuild shows in the conversion window's seven status panels.
using OmrSparPanel = std::function<void(int panel, const QString &text)>;

struct OmrSparResultat
{
    int hastar = 0;          // horses with a reference time
    qint64 startrader = 0;   // start rows read
    int rader = 0;           // rows written to omrspar
};

// Rebuilds `omrspar` from every horse's starts in races of a class other than
// "K": per category, distance class and actual post, the mean over horses of
// (the horse's mean time there / its mean time from post 1 in plain auto starts
// over the medium distance), the mean time of the counted starts and, for the
// plain categories, the win percentage. Writes all 1440 cells, or none when no
// horse has a reference time. The table is replaced in one transaction, so a
// failure leaves the old table as it was. A time text written with its minute
// ("1.152a") is stored back without it ("152a") in `prog`. The progress counts
// horses; the run cannot be interrupted. Throws DbError.
OmrSparResultat diffar2(Tdm &dm, Progress &progress, const OmrSparPanel &panel = {});
