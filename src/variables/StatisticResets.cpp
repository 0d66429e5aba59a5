/*
 * Sets the counters of one register to zero in all its rows, with one fixed UPDATE per register.
 * Every reset goes through the same helper, which runs the statement and then closes the register
 * copy named by the caller.
 */
#include "StatisticResets.h"

#include "Tdm.h"

namespace {

// The statement runs first: if it throws, the copy stays open. VarCache::Count stands for "no copy
// to close".
void tom(Tdm &dm, const char *sql, Tdm::VarCache cache)
{
    dm.db().exec(QString::fromLatin1(sql));
    if (cache != Tdm::VarCache::Count)
        dm.stangvarcache(cache);
}

} // namespace

void tomstatistikhingst(Tdm &dm)
{
    // Both counter sets are emptied together, because the total statistics count a start under its
    // hingstid in one and its morfarid in the other.
    tom(dm, "UPDATE hingst SET starter = 0, segrar = 0, proc = 0, mstarter = 0, msegrar = 0, mproc = 0", Tdm::VarCache::Hingst);
}

void tomstatistiktranare(Tdm &dm)
{
    tom(dm, "UPDATE tranare SET starter = 0, segrar = 0, proc = 0", Tdm::VarCache::Tranare);
}

void tomstatistikagare(Tdm &dm)
{
    tom(dm, "UPDATE agare SET starter = 0, segrar = 0, proc = 0", Tdm::VarCache::Agare);
}

void tomstatistikban(Tdm &dm)
{
    tom(dm, "UPDATE ban SET starter = 0, segrar = 0, proc = 0", Tdm::VarCache::Ban);
}

void tomstatistikspar(Tdm &dm)
{
    tom(dm, "UPDATE spar SET starter = 0, segrar = 0, proc = 0", Tdm::VarCache::Spar);
}

void tomstatistiksparklass(Tdm &dm)
{
    tom(dm, "UPDATE sparklass SET starter = 0, segrar = 0, proc = 0", Tdm::VarCache::Klasspar);
}

void tomstatistikkonalder(Tdm &dm)
{
    tom(dm, "UPDATE age SET starter = 0, segrar = 0, proc = 0", Tdm::VarCache::Age);
}

void tomstatistikkusk(Tdm &dm)
{
    tom(dm, "UPDATE kusk SET starter = 0, segrar = 0, proc = 0", Tdm::VarCache::Count);
}

void tomstatistikkuskban(Tdm &dm)
{
    tom(dm, "UPDATE kuskban SET starter = 0, segrar = 0, proc = 0", Tdm::VarCache::Count);
}

void tomstatistikhorse(Tdm &dm)
{
    // The horse copy holds these columns too.
    tom(dm, "UPDATE horse SET v75starter = 0, v75segrar = 0, v75proc = 0", Tdm::VarCache::Horse);
}
