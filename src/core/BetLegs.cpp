/*
 * Answers each question about a bet type by exact, case-sensitive comparison of its text and keeps
 * no state, so "v75" in lower case has 0 legs.
 */
#include "BetLegs.h"

int betLegs(const QString &typ)
{
    if (typ == u"V86")
        return 8;
    if (typ == u"V75" || typ == u"GS75")
        return 7;
    if (typ == u"V65" || typ == u"V64")
        return 6;
    if (typ == u"V5")
        return 5;
    if (typ == u"V4")
        return 4;
    return 0;
}

QString betLegColumn(const QString &typ)
{
    if (typ == u"V86")
        return QStringLiteral("v86");
    if (typ == u"V75" || typ == u"GS75")
        return QStringLiteral("v75");
    return QStringLiteral("v5");
}

QString betWinsColumn(const QString &typ)
{
    if (typ == u"V75" || typ == u"GS75")
        return QStringLiteral("v20");
    return QStringLiteral("v18");
}

QStringList betPoolTypes(const QString &typ)
{
    if (typ == u"V75" || typ == u"GS75")
        return {QStringLiteral("V75"), QStringLiteral("GS75")};
    // Unknown text comes back unchanged as a list of one, so the result is never empty.
    return {typ};
}
