#pragma once

#include <QString>

// Pieces of statement text the statistics share.
namespace StatSql {

// Odds in tenths for a share `del` / `av` (wins of starts): 10 * av / del
// rounded to a whole number with a half going to the even neighbour, worked
// out in whole numbers on the server so that 25 % gives exactly 40. The
// arguments are column expressions; `del` must be above 0.
QString tiondelsodds(const QString &del, const QString &av);

// The numbers 1 .. n as a recursive common table expression named `namn`
// with the column `k`, for a WITH clause.
QString talserie(const QString &namn, int n);

} // namespace StatSql
