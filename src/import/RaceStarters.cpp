/*
 * Reads the numbers and horse names of starters, scratched ones included, out of the database.
 * Both public functions run one query that joins `prog` and `struken` rows with UNION ALL, and
 * pass its result to `starter`, which turns rows into `PageStarter` values. They differ in
 * selecting one race or a bet type's legs.
 */
#include "RaceStarters.h"

#include "Db.h"
#include "BetLegs.h"
#include "Tdm.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
QList<PageStarter> starter(QSqlQuery q)
{
    QList<PageStarter> r;
    // A start without a `horse` row has a NULL name from the LEFT JOIN, which becomes an empty
    // string here.
    while (q.next())
        r << PageStarter{q.value(0).toInt(), q.value(1).toString(), QString()};
    return r;
}
} // namespace

QList<PageStarter> loppetsStarter(Tdm &dm, const QString &datum, const QString &bana, int lopp)
{
    // The placeholders are positional, so the three values are bound once for each half of the
    // UNION.
    return starter(dm.db().exec(QStringLiteral("SELECT p.spar, h.namn FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                               "LEFT JOIN horse h ON h.id = p.horseid WHERE t.datum = ? AND t.bana = ? AND t.lopp = ? "
                                               "UNION ALL "
                                               "SELECT s.spar, h.namn FROM tvl t JOIN struken s ON s.tvlid = t.id "
                                               "LEFT JOIN horse h ON h.id = s.horseid WHERE t.datum = ? AND t.bana = ? AND t.lopp = ?"),
                                {datum, bana, lopp, datum, bana, lopp}));
}

QList<PageStarter> avdelningarnasStarter(Tdm &dm, const QString &datum, const QString &bana, const QString &typ)
{
    // The leg column comes from the fixed list of bet types, never from the page.
    const QString avd = QStringLiteral("t.") + betLegColumn(typ);
    // Leg 3, number 7 gives 307; numbers must stay below 100 to keep legs apart. BETWEEN drops
    // races outside the game, NULL legs too.
    return starter(dm.db().exec(QStringLiteral("SELECT %1 * 100 + p.spar, h.namn FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                               "LEFT JOIN horse h ON h.id = p.horseid "
                                               "WHERE t.datum = ? AND t.bana = ? AND %1 BETWEEN 1 AND 8 "
                                               "UNION ALL "
                                               "SELECT %1 * 100 + s.spar, h.namn FROM tvl t JOIN struken s ON s.tvlid = t.id "
                                               "LEFT JOIN horse h ON h.id = s.horseid "
                                               "WHERE t.datum = ? AND t.bana = ? AND %1 BETWEEN 1 AND 8")
                                    .arg(avd),
                                {datum, bana, datum, bana}));
}
