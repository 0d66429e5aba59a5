/*
 * Reads a day's starters in ranking order and does the arithmetic on frames built from them:
 * counting rows, enumerating them, and finding the frame a stake buys. Enumeration gives one
 * number per row together with the smallest and largest, and the interval count and the chart bars
 * then work on such a list of numbers. Only the reading touches the database; the rest depends on
 * its arguments alone and shares no state. Leg arrays start at 1, but the factor lists for
 * enumeration start at 0.
 */
#include "Ramrader.h"

#include "BetTypes.h"
#include "Db.h"
#include "DsTypes.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace ramrader {

QList<Starter> lasStarter(const Db &db, const QString &datum, const QString &bana, const QString &typ, int beroende,
                          bool medSummor)
{
    // Both names come from fixed lists, never from outside text.
    const QString avd = QStringLiteral("t.") + betLegColumn(typ);
    const QString rank = beroende == 1 ? QStringLiteral("p.pvalue") : QStringLiteral("p.tidsrank");
    const QString summor = medSummor ? QStringLiteral(", s.s76 FROM prog p JOIN tvlsum s ON s.id = p.tvlid")
                                     : QStringLiteral(", 0 FROM prog p");
    // The ranking order matters to insatsram, which takes starters in the order given. Without
    // sums a constant 0 fills the last column, so the value positions below hold in both cases.
    // With sums, the inner join drops races that have no sum row.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, p.spar, h.namn, %2, p.v40, p.v76%3 "
                                         "JOIN tvl t ON t.id = p.tvlid JOIN horse h ON h.id = p.horseid "
                                         "WHERE t.datum = ? AND t.bana = ? AND %1 > 0 ORDER BY %2, %1, p.spar")
                              .arg(avd, rank, summor),
                          {datum, bana});
    QList<Starter> l;
    while (q.next()) {
        Starter s;
        s.avd = q.value(0).toInt();
        s.spar = q.value(1).toInt();
        s.namn = q.value(2).toString();
        s.pvalue = q.value(3).toDouble();
        s.v40 = q.value(4).toInt();
        s.sh = s.v40 / 100.0;
        s.v76 = q.value(5).toLongLong();
        s.s76 = q.value(6).toLongLong();
        l << s;
    }
    return l;
}

qint64 totrader(const PerAvd &listlangd, const PerAvd &bockade, const std::array<bool, 9> &stopp, int antlopp)
{
    qint64 t = 1;
    for (int l = 1; l <= std::min(antlopp, 8); ++l)
        t *= stopp[std::size_t(l)] ? bockade[std::size_t(l)] : listlangd[std::size_t(l)];
    // Without legs the product would still be its starting value 1, so 0 is returned instead.
    return antlopp > 0 ? t : 0;
}

qint64 ramensRader(const PerAvd &bockade, int antlopp)
{
    qint64 t = 1;
    for (int l = 1; l <= std::min(antlopp, 8); ++l)
        t *= bockade[std::size_t(l)];
    return antlopp > 0 ? t : 0;
}

int forstaTommaAvd(const QString &typ, const PerAvd &bockade)
{
    std::vector<int> legs{1, 2, 3, 4};
    if (typ != u"V4")
        legs.push_back(5);
    const bool sex = typ == u"V65" || typ == u"V64" || typ == u"V75" || typ == u"GS75" || typ == u"V86";
    if (sex)
        legs.push_back(6);
    if (typ == u"V75" || typ == u"GS75" || typ == u"V86")
        legs.push_back(7);
    if (typ == u"V86")
        legs.push_back(8);
    for (int l : legs)
        if (bockade[std::size_t(l)] == 0)
            return l;
    return 0;
}

namespace {

// The walk keeps one partial number per leg, so a row costs one operation on
// the innermost leg instead of one per leg; the partials are joined in leg
// order, as a row's number is defined.
template <Radtal S>
void walk(const std::vector<std::vector<double>> &f, Uppraknat &u, const std::function<void(qint64)> &steg)
{
    const int legs = int(f.size());
    const int last = legs - 1;
    // partial[l] holds legs 0..l joined. When an outer leg moves on, only the partials from that
    // leg inwards are recomputed.
    std::array<double, 9> partial{};
    std::array<std::size_t, 9> pos{};
    double *out = u.tal.data();
    qint64 n = 0;
    double mn = u.minst, mx = u.storst;
    auto join = [](double a, double x) { return S == Radtal::Summa ? a + x : a * x; };
    int l = 0;
    pos[0] = 0;
    while (true) {
        if (l < last) {
            const double before = l == 0 ? (S == Radtal::Summa ? 0.0 : 1.0) : partial[std::size_t(l - 1)];
            partial[std::size_t(l)] = join(before, f[std::size_t(l)][pos[std::size_t(l)]]);
            ++l;
            pos[std::size_t(l)] = 0;
            continue;
        }
        // Needs at least two legs, and each leg needs a factor; raknaUpp has checked both before
        // it calls.
        const double before = partial[std::size_t(last - 1)];
        const std::vector<double> &inner = f[std::size_t(last)];
        const qint64 block = qint64(inner.size());
        // Rounds n up to the next multiple. With n = 1500 and a block of 600 the loop starts at
        // 2000, which is below 2100, so 2000 is reported once. A block can pass several multiples
        // or none.
        if (steg) {
            // The counter's multiples of 1000 that this block passes.
            for (qint64 m = (n + 999) / 1000 * 1000; m < n + block; m += 1000)
                steg(m);
        }
        for (qint64 k = 0; k < block; ++k) {
            const double v = join(before, inner[std::size_t(k)]);
            if (v > mx)
                mx = v;
            if (v < mn)
                mn = v;
            out[n + k] = v;
        }
        n += block;
        // Next combination of the outer legs.
        --l;
        // Works like an odometer: the innermost outer leg steps first, and a leg that runs out
        // hands over to the one outside it. The legs inside are set back to 0 on the way down
        // again. When leg 0 runs out, l becomes -1 and the walk ends.
        while (l >= 0 && ++pos[std::size_t(l)] >= f[std::size_t(l)].size())
            --l;
        if (l < 0)
            break;
    }
    u.minst = mn;
    u.storst = mx;
}

} // namespace

Uppraknat raknaUpp(const std::vector<std::vector<double>> &faktorer, Radtal satt, double minstStart,
                   const std::function<void(qint64)> &steg)
{
    Uppraknat u;
    u.minst = minstStart;
    u.storst = 0;
    const int legs = int(faktorer.size());
    if (legs < 4 || legs > 8)
        return u;
    qint64 rader = 1;
    for (const auto &f : faktorer) {
        rader *= qint64(f.size());
        // Checked after every factor, so the product is stopped at the limit before it can grow
        // towards overflow. An empty leg or too large a frame returns no numbers, with `minst`
        // still at its start value.
        if (rader == 0 || rader > kMaxRader)
            return u;
    }
    // The walk writes by index through a raw pointer, so the full size must be in place first.
    u.tal.resize(std::size_t(rader));
    if (satt == Radtal::Summa)
        walk<Radtal::Summa>(faktorer, u, steg);
    else
        walk<Radtal::Produkt>(faktorer, u, steg);
    return u;
}

qint64 antalInom(const std::vector<double> &tal, double lo, double hi, Radtal satt)
{
    // The data-system window's reduction lets a row on a bound through with
    // the same slack; without it a sum of hundredths landing a hair above a
    // bound would be counted out here and kept there.
    double l = lo, h = hi;
    // A sum gets a fixed slack, while a product gets one in proportion to the bound, since its
    // size can vary widely.
    if (satt == Radtal::Summa) {
        l -= ds::kShareSlack;
        h += ds::kShareSlack;
    } else {
        l *= 1 - ds::kKvarSlack;
        h *= 1 + ds::kKvarSlack;
    }
    return std::count_if(tal.begin(), tal.end(), [l, h](double x) { return x >= l && x <= h; });
}

Insatsram insatsram(const QList<Starter> &iRankordning, const std::array<bool, 9> &stopp, const PerAvd &bockade,
                    int antlopp, double radpris, qint64 insats)
{
    Insatsram r;
    const int legs = std::clamp(antlopp, 0, 8);
    // Stopped legs get their ticked count up front and keep it; the ranking walk only adds to open
    // legs.
    for (int l = 1; l <= 8; ++l)
        if (stopp[std::size_t(l)]) {
            r.antal[std::size_t(l)] = bockade[std::size_t(l)];
            if (bockade[std::size_t(l)] == 0) {
                r.stoppUtanHast = l;
                return r;
            }
        }
    qint64 rader = 0;
    for (const Starter &s : iRankordning) {
        int lagd = 0;
        if (s.avd >= 1 && s.avd <= 8 && !stopp[std::size_t(s.avd)]) {
            ++r.antal[std::size_t(s.avd)];
            lagd = s.avd;
        }
        // The cost is checked after every leg's factor, so a frame is
        // refused as soon as its first legs alone cost too much.
        qint64 p = 1;
        // Suppose legs 1 to 3 are stopped with 1, 1 and 2 horses, leg 4 is open, a row costs 1 and
        // the stake is 5. Leg 4 grows to 2 horses for 4 rows; a third would make 6, so it is
        // refused.
        bool forDyr = false;
        for (int l = 1; l <= legs; ++l) {
            if (r.antal[std::size_t(l)] == 0) {
                p = 0;
                break;
            }
            p *= r.antal[std::size_t(l)];
            if (double(p) * radpris > double(insats)) {
                forDyr = true;
                break;
            }
        }
        if (forDyr) {
            // Undoing the last addition keeps `antal` in step with `rader`, which still holds the
            // previous count. The walk ends here, so later starters are not tried.
            if (lagd)
                --r.antal[std::size_t(lagd)];
            break;
        }
        rader = p;
    }
    r.rader = rader;
    r.kostnad = double(rader) * radpris;
    return r;
}

std::array<Stapel, kStaplar> staplar(const std::vector<double> &tal, double minst, double storst,
                                     const std::function<double(double)> &varde)
{
    std::array<Stapel, kStaplar> s{};
    const double w = (storst - minst) / kStaplar;
    for (int i = 0; i < kStaplar; ++i)
        s[std::size_t(i)].nedre = minst + i * w;
    // With no width there is nothing to divide by. The bars come back with their lower bounds set
    // and zero rows.
    if (!(w > 0))
        return s;
    for (double x : tal) {
        // The bar the division points at, or a neighbour where rounding put
        // the number just across a bound; the bounds are those of the bars.
        const double d = std::floor((x - minst) / w);
        // Tested before the conversion to int, which is undefined for values out of range. Written
        // as a negation so that NaN is skipped too. One step outside on either side is let through
        // for the neighbour test.
        if (!(d > -2 && d < kStaplar + 1))
            continue;
        const int g = int(d);
        // From 0 to 60 each bar is 2 wide: 7 gives d = 3 and lands in the bar from 6 to 8. The
        // number 60 gives d = 30, is tried against bar 29 and fails its upper bound.
        for (int i = std::max(g - 1, 0); i <= std::min(g + 1, kStaplar - 1); ++i)
            if (minst + i * w <= x && x < minst + (i + 1) * w) {
                ++s[std::size_t(i)].rader;
                if (varde)
                    s[std::size_t(i)].summa += varde(x);
                break;
            }
    }
    return s;
}

} // namespace ramrader
