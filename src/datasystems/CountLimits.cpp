/*
 * Turns what the user typed as limits into numbers the reduction can use, and back into text.
 * Count limits go in two steps: setabcdkontroll reads the box texts and marks the group limits and
 * the side limits as active or not, then putCountLimits copies each active set into the filters.
 * Own group limits are parsed and shown by a separate pair using the Swedish locale.
 */
#include "CountLimits.h"
#include "UnitLib.h"

#include <QLocale>

namespace ds {

namespace {

const char *const kBoxName[12] = {"A min", "A max", "B min", "B max", "C min", "C max",
                                  "D min", "D max", "Framspår min", "Framspår max", "Bakspår min", "Bakspår max"};

} // namespace

CountLimits setabcdkontroll(const QStringList &texts, int loppant)
{
    CountLimits c;
    std::array<int, 12> v{};
    for (int i = 0; i < 12; ++i) {
        // A list shorter than twelve gives empty texts for the boxes it lacks.
        const QString t = i < texts.size() ? texts.at(i).trimmed() : QString();
        const std::optional<int> tal = typatHeltal(t);
        const int n = tal.value_or(-1);
        if (!tal || n < 0 || n > kMaxLegs) {
            CountLimits fel;
            fel.fel = QStringLiteral("Gränsen %1 är \"%2\", inte ett heltal 0-8. Reduceringen görs inte.")
                          .arg(QString::fromUtf8(kBoxName[i]), t);
            return fel;
        }
        v[std::size_t(i)] = n;
    }
    for (int g = 0; g < 4; ++g) {
        // Minimum and maximum alternate in v, so group B (g = 1) takes v[2] and v[3].
        c.garmin[std::size_t(g)] = v[std::size_t(2 * g)];
        c.garmax[std::size_t(g)] = v[std::size_t(2 * g + 1)];
        // With 5 legs a maximum of 5 to 8 cannot exclude a row and counts as no limit, while 4
        // does. One limited group switches on the check for all four.
        c.abcdkontroll = c.abcdkontroll || c.garmin[std::size_t(g)] > 0 || c.garmax[std::size_t(g)] < loppant;
    }
    c.frontmin = v[8];
    c.frontmax = v[9];
    c.backmin = v[10];
    c.backmax = v[11];
    c.sparkontroll = c.frontmin > 0 || c.frontmax < loppant || c.backmin > 0 || c.backmax < loppant;
    return c;
}

void putCountLimits(const CountLimits &c, Filters &f)
{
    // A default Filters supplies the values that mean no limit.
    const Filters off;
    f.garmin = c.abcdkontroll ? c.garmin : off.garmin;
    f.garmax = c.abcdkontroll ? c.garmax : off.garmax;
    f.frontmin = c.sparkontroll ? c.frontmin : off.frontmin;
    f.frontmax = c.sparkontroll ? c.frontmax : off.frontmax;
    f.backmin = c.sparkontroll ? c.backmin : off.backmin;
    f.backmax = c.sparkontroll ? c.backmax : off.backmax;
}

OwnLimits skapagransegen(const std::array<QString, 4> &edits)
{
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    OwnLimits o;
    // D first, then C, B and A: of several unreadable edits the message names
    // D's. All four or none are taken.
    for (int g = 3; g >= 0; --g) {
        const QString t = edits[std::size_t(g)].trimmed();
        bool ok = false;
        const double v = sv.toDouble(t, &ok);
        if (!ok) {
            // Drops what was already read: if B fails, D and C are cleared too.
            o.grans = {};
            o.fel = QStringLiteral("Egen gräns för grupp %1: \"%2\" är inget tal. Skriv till exempel 2,5. "
                                   "Grupperna är oförändrade.")
                        .arg(QChar(u'A' + g))
                        .arg(t);
            return o;
        }
        o.grans[std::size_t(g)] = v;
    }
    return o;
}

QString gransText(double v) { return QLocale(QLocale::Swedish, QLocale::Sweden).toString(v, 'f', 1); }

} // namespace ds
