/*
 * Pricing takes two steps: rowsPrice multiplies the rows by the bet type's row price, and
 * couponPrice turns that amount into whole kronor.
 */
#include "BetTypes.h"

#include <cmath>

double getradpris(const QString &typ)
{
    if (typ == u"V86")
        return 0.25;
    if (typ == u"V75")
        return 0.5;
    if (typ == u"V65" || typ == u"V64" || typ == u"GS75" || typ == u"V5")
        return 1.0;
    if (typ == u"V4")
        return 2.0;
    return 0;
}

int betLowestPaying(const QString &typ)
{
    if (typ == u"V86")
        return 6;
    if (typ == u"V75" || typ == u"GS75" || typ == u"V5")
        return 5;
    if (typ == u"V65" || typ == u"V64" || typ == u"V4")
        return 4;
    return 0;
}

double rowsPrice(const QString &typ, qint64 rows) { return double(rows) * getradpris(typ); }

qint64 couponPrice(double unrounded)
{
    if (unrounded <= 0)
        return 0;
    // A single V75 row (0.5 kr) and up to three V86 rows cost one krona.
    if (unrounded < 1)
        return 1;
    // Halves go to the even neighbour in the default rounding mode: 5 V75 rows cost 2.5 and give
    // 2, 7 rows cost 3.5 and give 4.
    return qint64(std::nearbyint(unrounded));
}
