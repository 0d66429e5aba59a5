/*
 * Turns the stored rows of a head into selectable rank-sum bounds, and works out the span of rank
 * sums on a coupon. Val::av builds the list of numbers, postFor and tal translate between numbers
 * and list items, and efterDialog makes the final bounds from the choice, using visade to find the
 * last row shown. In all of these a bound of 0 means none.
 */
#include "RanksummaVal.h"

#include <cmath>

namespace Ranksumma {

Val Val::av(std::vector<Rad> rader)
{
    Val v;
    v.rader = std::move(rader);
    if (v.rader.empty())
        return v;
    // Takes the ends of the list as smallest and largest, so the rows must come in rising order,
    // as lasRader returns a stored fit.
    v.min = int(std::lround(v.rader.front().variabel));
    v.max = int(std::lround(v.rader.back().variabel));
    for (int n = v.min; n <= v.max; ++n)
        v.varden.push_back(n);
    return v;
}

QStringList Val::poster() const
{
    QStringList p{QString()};
    for (int n : varden)
        p << QString::number(n);
    return p;
}

// With the numbers 12 to 15, 14 gives item 3 and 20 gives item 4. A bound of 0 would give item 1,
// so "no bound" must be set as item 0 by the caller.
int Val::postFor(int n) const
{
    for (std::size_t i = 0; i < varden.size(); ++i)
        if (varden[i] >= n)
            return int(i) + 1;
    return int(varden.size());
}

int Val::tal(int post) const { return post >= 1 && post <= int(varden.size()) ? varden[std::size_t(post - 1)] : 0; }

std::vector<int> Val::visade(int lag, int hog) const
{
    std::vector<int> ut;
    for (std::size_t i = 0; i < rader.size(); ++i) {
        const double r = rader[i].variabel;
        if (lag > 0 && r < lag)
            continue;
        if (hog > 0 && r > hog)
            continue;
        ut.push_back(int(i));
    }
    return ut;
}

Granser efterDialog(const Val &v, bool ok, int lag, int hog, Granser forut)
{
    Granser g = forut;
    if (ok) {
        g.ranksummin = lag > 0 ? lag : 0;
        g.ranksummax = hog > 0 ? hog : 0;
    }
    // Looks at the lists alone, so two empty lists clear the earlier bounds even when `ok` is
    // false.
    if (lag <= 0 && hog <= 0)
        g = {};
    // With rows at 12, 14 and 19 and a lower bound of 13, the upper bound becomes 19. When no row
    // is shown it stays open.
    if (g.ranksummin > 0 && g.ranksummax == 0) {
        const std::vector<int> rad = v.visade(lag, hog);
        if (!rad.empty())
            g.ranksummax = int(std::lround(v.rader[std::size_t(rad.back())].variabel));
    }
    return g;
}

QString heltal(double skattning) { return QString::number(static_cast<long long>(std::nearbyint(skattning))); }

QString KupongSumma::panel0() const
{
    if (lag == hog)
        return QStringLiteral(" Ranksumma %1").arg(lag);
    return QStringLiteral(" Ranksumma %1 - %2").arg(lag).arg(hog);
}

QString KupongSumma::panel1() const { return u' ' + avdelningar.join(u'-'); }

KupongSumma kupongSumma(const ds::Coupon &c, int loppant, const ds::RankData &rank, bool streck)
{
    // The day's value per leg and post, looked up once per coupon.
    int varde[ds::kMaxLegs][ds::kMaxHorses + 6] = {};
    // The table is indexed directly by post, hence the range test before writing. A post without a
    // start keeps the value 0.
    for (const ds::RankStart &s : rank.starts)
        if (s.leg >= 1 && s.leg <= ds::kMaxLegs && s.post >= 1 && s.post <= ds::kMaxHorses + 5)
            varde[s.leg - 1][s.post] = streck ? s.streck : s.rank;
    KupongSumma k;
    for (int l = 0; l < loppant && l < ds::kMaxLegs; ++l) {
        const int n = c.count[std::size_t(l)];
        // Ends at the first leg without horses, so later legs add nothing to the sums or the
        // texts.
        if (n <= 0)
            break;
        QStringList delar;
        int lag = 0, hog = 0;
        for (int i = 0; i < n; ++i) {
            const int post = c.post[std::size_t(l)][std::size_t(i)];
            const int v = post >= 1 && post <= ds::kMaxHorses + 5 ? varde[l][post] : 0;
            delar << QString::number(v);
            // The first horse always sets both ends; otherwise the starting 0 would remain as the
            // low value.
            if (i == 0 || v < lag)
                lag = v;
            if (i == 0 || v > hog)
                hog = v;
        }
        k.avdelningar << delar.join(u'x');
        // Legs combine freely, so the extremes are the sums of each leg's extremes: 2 and 1x4x6
        // give 2 + 1 = 3 and 2 + 6 = 8.
        k.lag += lag;
        k.hog += hog;
    }
    return k;
}

} // namespace Ranksumma
