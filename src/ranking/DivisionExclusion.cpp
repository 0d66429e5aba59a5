#include "DivisionExclusion.h"

#include "Db.h"
#include "UnitLib.h"

namespace DivisionExclusion {

QStringList letters(const QString &text)
{
    QStringList ut;
    for (const QChar c : versaler(text))
        if (c != QLatin1Char(',') && c != QLatin1Char('_') && !c.isSpace() && !ut.contains(QString(c)))
            ut << QString(c);
    return ut;
}

QString condition(const QString &column, qsizetype count)
{
    // Without the COALESCE a NULL division makes NOT IN unknown, and the race
    // would be dropped as if it were of a division left out.
    return QStringLiteral("COALESCE(%1, '') NOT IN (%2)").arg(column, Db::placeholders(count));
}

} // namespace DivisionExclusion
