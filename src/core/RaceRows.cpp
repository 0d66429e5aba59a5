/*
 * Two fixed lists of table and column names, each built on the first call and then handed out by
 * const reference, so callers share one copy and can't change it.
 */
#include "RaceRows.h"

// The column differs between entries: tvlsum and tvlkva carry the race's id in `id`, the others in
// `tvlid`, so a statement must take the column from the entry.
const QList<RaceTable> &raceTables()
{
    // The starts first, as the user sees them go; the order is that of the pruning's summary.
    static const QList<RaceTable> t{
        {QStringLiteral("prog"), QStringLiteral("tvlid")},      {QStringLiteral("odds"), QStringLiteral("tvlid")},
        {QStringLiteral("kommentar"), QStringLiteral("tvlid")}, {QStringLiteral("tvlsum"), QStringLiteral("id")},
        {QStringLiteral("tvlkva"), QStringLiteral("id")},       {QStringLiteral("tvlmlr"), QStringLiteral("tvlid")},
        {QStringLiteral("struken"), QStringLiteral("tvlid")},   {QStringLiteral("stoppspel"), QStringLiteral("tvlid")},
        {QStringLiteral("kuskbyte"), QStringLiteral("tvlid")},  {QStringLiteral("pris"), QStringLiteral("tvlid")},
        {QStringLiteral("kommstat"), QStringLiteral("tvlid")},  {QStringLiteral("vinnare"), QStringLiteral("tvlid")},
        {QStringLiteral("oddslarm"), QStringLiteral("tvlid")},
    };
    return t;
}

const QList<RaceTable> &raceDayTables()
{
    // These rows are matched by a race day's id; a race's id used here could hit another day's
    // odds.
    static const QList<RaceTable> t{
        {QStringLiteral("ddais"), QStringLiteral("tvldagid")},
        {QStringLiteral("ddaishuv"), QStringLiteral("tvldagid")},
        {QStringLiteral("ddodds"), QStringLiteral("tvldagid")},
        {QStringLiteral("ddoddshuv"), QStringLiteral("tvldagid")},
    };
    return t;
}
