/*
 * Orders single rows by odds, groups chosen rows into coupons and builds the texts for marks, file
 * name and rank interval. The functions keep no state between calls: each works on its arguments
 * and, where it has to cross off cells, on a local copy of the grid. The matrices are indexed with
 * the leg-2 post first, while DdCell names leg 1 first.
 */
#include "DailyDoubleRows.h"

#include <cmath>

namespace {
constexpr int Taken = 10000; // no own odds, or already out of the search
}

QList<DdCell> ddCandidateOrder(const DdMatrix &sharr, int ant1, int ant2,
                               const std::function<bool(const DdCell &)> &passes)
{
    // The post counts are clamped to the array size, since the loops below use them directly as
    // indexes.
    ant1 = qBound(0, ant1, DdMaxPost);
    ant2 = qBound(0, ant2, DdMaxPost);
    std::array<std::array<int, DdMaxPost + 1>, DdMaxPost + 1> greenarr{};
    for (int i = 1; i <= ant1; ++i)
        for (int j = 1; j <= ant2; ++j)
            greenarr[j][i] = sharr[j][i] == 0 ? Taken : int(std::nearbyint(sharr[j][i]));

    QList<DdCell> list;
    int lastOdds = 0;
    while (lastOdds < DdNoOdds) {
        bool found = false;
        while (!found) {
            int best = Taken;
            DdCell at;
            for (int i = 1; i <= ant1; ++i)
                for (int j = 1; j <= ant2; ++j)
                    if (greenarr[j][i] < best) {
                        best = greenarr[j][i];
                        at = {i, j};
                    }
            if (best >= Taken)
                return list;
            // The cell is crossed off before passes is asked, so a refused cell cannot come up
            // again and the search always ends. A refusal leaves lastOdds as it was and the inner
            // loop looks on.
            greenarr[at.avd2][at.avd1] = Taken;
            if (!passes || passes(at)) {
                list.append(at);
                lastOdds = best;
                found = true;
            }
        }
    }
    return list;
}

// Equal odds are green: own 45 against "45" passes, 46 does not. The ok flag keeps an empty
// operator cell from being taken as 0.
bool ddGreen(int ownOdds, const QString &operatorText)
{
    bool ok = false;
    const int op = operatorText.trimmed().toInt(&ok);
    return ok && ownOdds <= op;
}

// For rows 1-2, 1-3 and 4-2 both legs have a horse with two rows. The daily double takes leg-1
// post 1 with 2 and 3, then post 4 with 2. The lunch double takes leg-2 post 2 with 1 and 4, then
// post 3 with 1.
QList<DdCoupon> ddCoupons(const QList<DdCell> &chosen, int ant1, int ant2, bool lunch)
{
    ant1 = qBound(0, ant1, DdMaxPost);
    ant2 = qBound(0, ant2, DdMaxPost);
    std::array<std::array<bool, DdMaxPost + 1>, DdMaxPost + 1> kuparr{};
    for (const DdCell &c : chosen)
        if (c.avd1 >= 1 && c.avd1 <= ant1 && c.avd2 >= 1 && c.avd2 <= ant2)
            kuparr[c.avd2][c.avd1] = true;

    QList<DdCoupon> coupons;
    for (;;) {
        int best1 = 0, count1 = 0;
        for (int i = 1; i <= ant1; ++i) {
            int n = 0;
            for (int j = 1; j <= ant2; ++j)
                n += kuparr[j][i];
            if (n > count1) {
                count1 = n;
                best1 = i;
            }
        }
        int best2 = 0, count2 = 0;
        for (int j = 1; j <= ant2; ++j) {
            int n = 0;
            for (int i = 1; i <= ant1; ++i)
                n += kuparr[j][i];
            if (n > count2) {
                count2 = n;
                best2 = j;
            }
        }
        // Each pass clears at least one cell, as the horse taken has a row left, so the counts
        // reach 0 and the loop ends.
        if (count1 == 0 && count2 == 0)
            break;
        // The two comparisons differ only when the counts are equal.
        const bool takeLeg1 = lunch ? count1 > count2 : count2 <= count1;
        DdCoupon c;
        c.leg1 = takeLeg1;
        c.post = takeLeg1 ? best1 : best2;
        if (takeLeg1) {
            for (int j = 1; j <= ant2; ++j)
                if (kuparr[j][best1]) {
                    c.partners.append(j);
                    kuparr[j][best1] = false;
                }
        } else {
            for (int i = 1; i <= ant1; ++i)
                if (kuparr[best2][i]) {
                    c.partners.append(i);
                    kuparr[best2][i] = false;
                }
        }
        coupons.append(c);
    }
    return coupons;
}

QString ddMarks(const QList<int> &posts)
{
    // Post p is at index p - 1, so posts 1 and 4 give a text that begins "1001". A repeated post
    // changes nothing.
    QString marks(DdMaxPost, QLatin1Char('0'));
    for (int p : posts)
        if (p >= 1 && p <= DdMaxPost)
            marks[p - 1] = QLatin1Char('1');
    return marks;
}

QString ddBetFileName(const QString &typ, const QDate &raceDate, const QString &trackName, const QTime &savedAt)
{
    // A slash would make a folder of the name.
    QString bana = trackName;
    // The slash with blanks around it goes first; otherwise "A / B" would end up with three blanks
    // instead of one.
    bana.replace(QStringLiteral(" / "), QStringLiteral(" ")).replace(QLatin1Char('/'), QLatin1Char(' '));
    return typ + QStringLiteral(" - ") + raceDate.toString(QStringLiteral("yyyy.MM.dd")) + QStringLiteral(" - ") + bana
           + QStringLiteral(" (") + raceDate.toString(QStringLiteral("MMdd")) + QLatin1Char('-')
           + savedAt.toString(QStringLiteral("HHmmss")) + QStringLiteral(").xml");
}

DdRankInterval ddRankInterval(int index1, int index2)
{
    // An index of -1, a box with nothing selected, counts as empty. Equal indexes are a valid
    // interval of one number.
    if (index1 <= 0)
        return DdRankInterval::None;
    if (index2 <= 0 || index2 < index1)
        return DdRankInterval::Wrong;
    return DdRankInterval::Ok;
}

// A wrong interval is still written out with its numbers: indexes 5 and 2 show "6-3".
QString ddRankStatus(bool enbartGrona, int index1, int index2)
{
    QString s;
    if (ddRankInterval(index1, index2) == DdRankInterval::None)
        s = enbartGrona ? QStringLiteral("Inget Rankintervall ") : QStringLiteral("Inget rankintervall");
    else
        s = (enbartGrona ? QStringLiteral("Rankintervall ") : QStringLiteral("Rankinterval "))
            + QString::number(ddRankValue(index1)) + QLatin1Char('-') + QString::number(ddRankValue(index2));
    if (enbartGrona)
        s += QStringLiteral("  Enbart gröna");
    return s;
}
