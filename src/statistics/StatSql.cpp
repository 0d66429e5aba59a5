#include "StatSql.h"

namespace StatSql {

QString tiondelsodds(const QString &del, const QString &av)
{
    // q + (2r > d) + (2r = d and q odd), with q, r the quotient and rest of 10 * av / d.
    const QString n = QStringLiteral("(10 * (%1))").arg(av);
    const QString d = QStringLiteral("(%1)").arg(del);
    return QStringLiteral("(%1 DIV %2 + CASE WHEN 2 * (%1 MOD %2) > %2 THEN 1 "
                          "WHEN 2 * (%1 MOD %2) = %2 THEN (%1 DIV %2) MOD 2 ELSE 0 END)")
        .arg(n, d);
}

QString talserie(const QString &namn, int n)
{
    return QStringLiteral("%1(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM %1 WHERE k < %2)").arg(namn).arg(n);
}

} // namespace StatSql
