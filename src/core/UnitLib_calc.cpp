#include "UnitLib.h"
#include "KmTimeForm.h"

#include "BetLegs.h"

#include <algorithm>
#include <cmath>

namespace {

int element(std::span<const int> values, int i) { return std::size_t(i) < values.size() ? values[i] : 0; }

bool isBlank(const QString &s)
{
    return std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() <= 32; });
}

// Optional sign and ASCII digits only.
bool parseUnits(const QString &s, int &value)
{
    qsizetype i = (s.startsWith(u'+') || s.startsWith(u'-')) ? 1 : 0;
    if (i == s.size())
        return false;
    for (; i < s.size(); ++i)
        if (s.at(i) < u'0' || s.at(i) > u'9')
            return false;
    bool ok = false;
    value = s.toInt(&ok);
    return ok;
}

} // namespace

void beraknavinstrader(const QString &typ, int ratt, std::span<const int> antal,
                       std::span<const int> vinnare, qint64 &ratt8, qint64 &ratt7,
                       qint64 &ratt6, qint64 &ratt5, qint64 &ratt4)
{
    ratt8 = ratt7 = ratt6 = ratt5 = ratt4 = 0;
    const int legs = betLegs(typ);
    if (legs == 0)
        return;
    if (legs == 5) {
        if (ratt == 5)
            ratt5 = 1;
        return;
    }
    if (legs == 4) {
        if (ratt == 4)
            ratt4 = 1;
        return;
    }

    qint64 *tier[9] = {nullptr, nullptr, nullptr, nullptr, &ratt4, &ratt5, &ratt6, &ratt7, &ratt8};

    qint64 sum = 0;
    qint64 missedProduct = 1;
    // With the legs flagged inconsistently with `ratt`, the first missed leg
    // stands for "the" missed leg, and no missed leg gives no rows.
    qint64 missedLeg = 0;
    bool anyMissed = false;
    qint64 pairs = 0;
    for (int i = 0; i < legs; ++i) {
        const qint64 n = element(antal, i);
        sum += n;
        if (element(vinnare, i) == 0) {
            missedProduct *= n;
            if (!anyMissed)
                missedLeg = n;
            anyMissed = true;
        }
        for (int j = i + 1; j < legs; ++j)
            pairs += (n - 1) * (qint64(element(antal, j)) - 1);
    }

    if (ratt == legs) {
        *tier[legs] = 1;
        *tier[legs - 1] = sum - legs;
        *tier[legs - 2] = pairs;
    } else if (ratt == legs - 1) {
        *tier[legs - 1] = missedLeg;
        *tier[legs - 2] = missedLeg * (sum - missedLeg - (legs - 1));
    } else if (ratt == legs - 2) {
        *tier[legs - 2] = missedProduct;
    }
}

double systempris(const QString &typ, std::span<const int> antal)
{
    // A text that is no bet type is priced over seven legs.
    const int legs = betLegs(typ) > 0 ? betLegs(typ) : 7;

    qint64 rows = 1;
    for (int i = 0; i < legs; ++i)
        rows *= element(antal, i);

    double radpris = 1.0;
    if (typ == u"V86")
        radpris = 0.25;
    else if (typ == u"V75")
        radpris = 0.5;
    else if (typ == u"V4")
        radpris = 2.0;
    return double(rows) * radpris;
}

double getinlavg(double pris)
{
    if (pris <= 50)
        return 2.0;
    if (pris < 100)
        return 3.5;
    // Bands of 50 kr from 100 kr on. The jump from 11.0 to 13.5 is the
    // operator's own tariff, not a slip: keep it.
    static constexpr double avgift[] = {5.0, 6.5, 8.0, 9.5, 11.0, 13.5, 15.0, 16.5, 18.0, 19.5, 21.0, 22.5};
    double grans = 150;
    for (double a : avgift) {
        if (pris < grans)
            return a;
        grans += 50;
    }
    return 24.0;
}

QString tillaggstid(const QString &tid, const QString &handicap, const QString &distans)
{
    if (isBlank(tid))
        return {};
    QString nyckel = kmTimeStoredForm(tid);
    nyckel.truncate(3);
    if (!numerisk(nyckel))
        return {};
    int t = texttillheltal(nyckel);
    if (t < 100)
        return {};

    if (QStringView(handicap).compare(u"0") > 0) {
        // Metres behind spread over the race distance in km.
        double f = 1.0;
        if (distans == u"K")
            f = 1 / 1.64;
        else if (distans == u"M")
            f = 1 / 2.14;
        else if (distans == u"L")
            f = 1 / 2.64;
        else if (distans == u"S")
            f = 1 / 3.14;
        // Callers pass "0" to "4"; anything else leaves the time unusable
        // rather than aborting a whole update run.
        int u = 0;
        if (!parseUnits(handicap, u))
            return {};
        // Halves go to the even neighbour, as the stored times were made.
        t += int(std::nearbyint(20 * u * f * (t + 600) / 1000));
    }
    return QString::number(t);
}

double potens(double x, double a, double r) { return a * std::pow(r, x); }
