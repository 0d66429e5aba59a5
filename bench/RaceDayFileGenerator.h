#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A season of race-day files as the member folder serves them: per race day
// its D record, per race its T and E records, per starter its P, H, I, M, R, A
// records and the horse's past races (L, up to `pastLines` of them), and the
// day's drivers (K). A horse's start joins its past races for its next day.
// The same size and seed give the same files.
class RaceDayFileGenerator
{
public:
    struct Size
    {
        int days = 900;
        int horses = 0;    // 0: about twelve new horses a race day
        int pastLines = 8; // past races of a horse before the season, and at most sent with a start
        unsigned seed = 20250607;
    };
    struct File
    {
        QString entry; // the week list's entry: date, track, name, bet type
        QString name;  // the file's name in the member folder
        QByteArray bytes;
    };
    struct Season
    {
        QList<File> files;
        qint64 starts = 0;
        qint64 lines = 0;
        qint64 bytes = 0;
        QStringList entries() const;
    };
    static Season generate(const Size &size);
};
