/*
 * Fills in missing starter counts with one server-side statement; a race without starts stays at
 * 0.
 */
#include "FieldSizes.h"

#include "Db.h"
#include "Tdm.h"

void fixahastarperlopp(Tdm &dm, const QString &datum)
{
    dm.db().exec(QStringLiteral("UPDATE tvl SET antilopp = (SELECT COUNT(*) FROM prog WHERE prog.tvlid = tvl.id) "
                                "WHERE datum >= ? AND antilopp = 0"),
                 {datum});
}
