/*
 * Builds race-day file names from the date and the track code, which passes through a fixed
 * replacement table first.
 */
#include "FileNames.h"

#include "UnitLib.h"

#include <utility>

namespace {
const std::pair<const char16_t *, const char16_t *> filbanor[] = {
    {u"Å", u"a"},   {u"ÅM", u"am"}, {u"RÄ", u"ra"},   {u"ÅR", u"aj"},   {u"Ö", u"o"},     {u"ÅL", u"al"},
    {u"ÖS", u"os"}, {u"S/Å", u"s_a"}, {u"SÄ", u"sa"}, {u"S/J", u"s_j"}, {u"SÖ", u"so"},   {u"S/B", u"s_b"},
    {u"ÅO", u"ao"}, {u"E/Å", u"e_a"}, {u"Å_Ö", u"a_o"}, {u"Ö/Å", u"o_a"},
};
} // namespace

QString fileTrackCode(const QString &bana)
{
    QString kod = bana;
    for (const auto &[fran, till] : filbanor) {
        // The whole code must match exactly: "ÅR" gives "aj", but "år" misses the table and goes
        // on with its Swedish letter.
        if (bana == QStringView(fran)) {
            kod = QString::fromUtf16(till);
            break;
        }
    }
    return gemener(kod);
}

QString raceDayFileName(const QString &datum, const QString &bana)
{
    return kortdatum(datum) + fileTrackCode(bana) + QStringLiteral(".txt");
}
