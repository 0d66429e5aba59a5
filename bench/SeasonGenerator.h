#pragma once

#include <QtGlobal>

class Db;

// A generated racing season written straight into a database with multi-row
// INSERTs: race days (`tvldag`), races (`tvl`) with start method, distance,
// class and track condition, starts (`prog`) with result time texts, placings,
// handicaps and posts, horses, each horse's past-race lines (`lopp`: about
// eight from before the season, then one per start of the season, some on
// foreign tracks that have no race row), and the 32 factors of `omr`.
// The same seed gives the same season.
class SeasonGenerator
{
public:
    struct Size
    {
        int days = 900;        // race days; about 11 races of about 11 starters each
        int horses = 12000;
        int pastLines = 8;     // lines per horse from before the season
        quint32 seed = 20240101;
        // Share of the horses whose register row has no home track, as a race-day
        // file's H record may leave it; drawn apart from the rest, so the season
        // is otherwise the same.
        double withoutHomeTrack = 0;
        // The last race days of the season still to be run: their starts have no
        // placing or time and the horses no past-race line of them.
        int unrunDays = 0;
        // When above 0, a race day's races from this number on are outside the
        // pool bets (no leg numbers at all), as the day's last races often are:
        // the update run makes their class "U".
        int firstOutsidePools = 0;
    };
    struct Counts
    {
        qint64 tvldag = 0, tvl = 0, prog = 0, horse = 0, lopp = 0;
    };

    // Throws DbError.
    static Counts generate(const Db &db, const Size &size);
};
