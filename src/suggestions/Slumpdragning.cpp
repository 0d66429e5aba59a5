/*
 * Draws a random betting system in proportion to class weights and works out what a system or a
 * filled grid costs and wins. Weights are computed first from the day's starts, then each draw
 * picks a leg and post from them, and the drawing gathers the picks in a system that also tracks
 * which legs hold their winner. The grid functions do the same sums from cell texts instead of a
 * drawn system. Legs count from 1, so slot 0 of the leg arrays is unused, while the arrays passed
 * on for the payout count start at 0.
 */
#include "Slumpdragning.h"

#include "BetTypes.h"
#include "Random.h"
#include "Slumptabell.h"
#include "SvenskaTal.h"
#include "UnitLib.h"

#include <QLocale>

#include <algorithm>

namespace {
// Limit on draws in each filling phase. Draws that hit a fixed leg or a horse already taken add
// nothing, so without it a system with every leg fixed would draw for ever under a positive price
// limit.
constexpr int kMaxDrag = 1000;

QString saknas(int spar, int leg)
{
    return QStringLiteral("Häst nr ") + QString::number(spar) + QStringLiteral(" saknas i lopp ") + QString::number(leg);
}
} // namespace

const SlumpStart *SlumpDag::start(int leg, int spar) const
{
    if (leg < 1 || leg > 8)
        return nullptr;
    for (const SlumpStart &s : starter[std::size_t(leg)])
        if (s.spar == spar)
            return &s;
    return nullptr;
}

int slumpkriterium(const QString &slumptyp)
{
    // Only the first character counts: "3 Odds" gives 3, while a blank text, a letter or a digit
    // outside 1 to 6 ends up as 1.
    const QChar c = slumptyp.trimmed().isEmpty() ? QChar('1') : slumptyp.trimmed()[0];
    const int k = c.digitValue();
    return k >= 1 && k <= 6 ? k : 1;
}

QString slumptypText(int kriterium)
{
    static const char *const namn[] = {"Prognosvärde", "Ranking", "Odds", "Streck", "Skrällar", "Platsodds"};
    if (kriterium < 1 || kriterium > 6)
        return QString();
    return QStringLiteral(" Slumptyp ") + QString::fromUtf8(namn[kriterium - 1]);
}

SlumpVikter slumpvikter(const SlumpDag &dag, const Slumptabell &tabell, int kriterium, bool favoritspel)
{
    SlumpVikter v;
    for (int leg = 1; leg <= std::min(dag.legs, 8); ++leg)
        for (const SlumpStart &s : dag.starter[std::size_t(leg)]) {
            // The weight table has columns for posts 1 to 15 only; a start outside them gets no
            // weight and cannot be drawn.
            if (s.spar < 1 || s.spar > 15)
                continue;
            char matt = 'P';
            double tal = s.pvalue;
            switch (kriterium) {
            case 2:
                matt = 'R', tal = s.rank;
                break;
            // Upsets are weighted by odds exactly like criterion 3; what sets them apart is the
            // extra outsider phase in slumpa.
            case 3:
            case 5:
                matt = 'O', tal = s.v25;
                break;
            case 4:
                matt = 'S', tal = s.v39;
                break;
            case 6:
                matt = 'L', tal = s.v28;
                break;
            default:
                break;
            }
            double w = tabell.antal(matt, getnr(matt, tal), dag.typ);
            // A weight of 0 means "no start" to slumpdrag, so a start in an empty class needs a
            // positive weight to stay in the draw.
            if (w == 0)
                w = 1.0;
            // Squaring widens the gap between classes: weights 3 and 6, a ratio of 1 to 2, become
            // 9 and 36, a ratio of 1 to 4.
            if (favoritspel)
                w *= w;
            v.area[std::size_t(leg)][std::size_t(s.spar)] = w;
            // The total must stay the sum of the stored weights, since slumpdrag scales its random
            // number by it.
            v.tot += w;
        }
    return v;
}

int SlumpVal::sparloppant() const
{
    int n = 0;
    for (int leg = 1; leg <= 8; ++leg)
        if (sparlopp[std::size_t(leg)][0] > 0)
            ++n;
    return n;
}

bool SlumpVal::fast(int leg) const
{
    return spikar[std::size_t(leg)] > 0 || sparlopp[std::size_t(leg)][0] > 0;
}

bool SlumpSystem::finns(int leg, int spar) const
{
    const auto &h = hastar[std::size_t(leg)];
    return std::find(h.begin(), h.end(), spar) != h.end();
}

qint64 SlumpSystem::rader() const
{
    // Legs with 2, 1, 3 and 1 horses give 6 rows; a single leg without horses makes the product 0.
    qint64 r = 1;
    for (int leg = 1; leg <= legs; ++leg)
        r *= gard(leg);
    return r;
}

double SlumpSystem::pris() const { return double(rader()) * getradpris(typ); }

Spelram SlumpSystem::ram(int tvldag) const
{
    Spelram r(typ, tvldag);
    for (int leg = 1; leg <= legs; ++leg)
        r.satt(leg, hastar[std::size_t(leg)]);
    return r;
}

SlumpDrag slumpdrag(const SlumpVikter &v, int legs, Random &random)
{
    // A running sum strictly above x: a post without a start (weight 0) can
    // never be drawn, and each start comes out in proportion to its weight.
    const double x = random.unit() * v.tot;
    double sum = 0;
    SlumpDrag sista;
    for (int leg = 1; leg <= legs; ++leg)
        for (int spar = 1; spar <= 15; ++spar) {
            const double w = v.area[std::size_t(leg)][std::size_t(spar)];
            if (w <= 0)
                continue;
            sum += w;
            sista = {leg, spar};
            // With weights 2, 3 and 5 the total is 10. A random number of 0.5 gives x = 5, the
            // running sums are 2, 5 and 10, and the third start is drawn because 5 is not above 5.
            if (sum > x)
                return sista;
        }
    // Rounding in the running sum: the last start with a weight.
    return sista;
}

// Runs in phases on one system: a horse for each leg, the remaining chosen horses, outsiders for
// criterion 5, then filling up to the price limit. The order matters, because the price is a
// product over the legs and means nothing until each leg has a horse. On an error the system is
// returned as far as it got, with the reason in fel.
SlumpSystem slumpa(const SlumpDag &dag, const SlumpVikter &vikter, const SlumpVal &val, int kriterium,
                   double grans, Random &random)
{
    SlumpSystem s;
    s.typ = dag.typ;
    s.legs = std::clamp(betLegs(dag.typ), 0, 8);
    if (s.legs == 0) {
        s.fel = QStringLiteral("Enbart V86, V75,V65,V64,V5 och V4 kan väljas");
        return s;
    }
    // A leg nobody can be drawn in would keep the first phase drawing for ever.
    for (int leg = 1; leg <= s.legs; ++leg) {
        double w = 0;
        for (int spar = 1; spar <= 15; ++spar)
            w += vikter.area[std::size_t(leg)][std::size_t(spar)];
        if (w <= 0) {
            s.fel = QStringLiteral("Inga startande hästar i lopp ") + QString::number(leg);
            return s;
        }
    }

    // Horses enter the system for good only through here, which keeps the horse lists, miss and
    // ratt in step. ratt counts legs, so a second winner in the same leg, as in a dead heat, does
    // not raise it again. A post without a start sets fel and adds nothing.
    auto ta = [&](int leg, int spar) -> bool {
        const SlumpStart *st = dag.start(leg, spar);
        if (!st) {
            s.fel = saknas(spar, leg);
            return false;
        }
        s.hastar[std::size_t(leg)].push_back(spar);
        if (st->vinnare) {
            if (s.miss[std::size_t(leg)] == 0)
                ++s.ratt;
            s.miss[std::size_t(leg)] = 1;
        }
        return true;
    };

    // First phase: one horse per leg.
    int utan = s.legs;
    while (utan > 0) {
        const SlumpDrag d = slumpdrag(vikter, s.legs, random);
        ++s.drag;
        // A draw for a leg that already has its horse is thrown away but still counted in drag.
        if (s.gard(d.leg) > 0)
            continue;
        int spar = d.spar;
        // In a fixed leg the draw decides only when the leg is filled, not with which horse. A
        // banker goes before chosen horses.
        if (val.spikar[std::size_t(d.leg)] > 0)
            spar = val.spikar[std::size_t(d.leg)];
        else if (val.sparlopp[std::size_t(d.leg)][0] > 0)
            spar = val.sparlopp[std::size_t(d.leg)][0];
        if (!ta(d.leg, spar))
            return s;
        --utan;
    }

    // Second phase: the other chosen horses.
    if (val.sparloppant() > 0)
        for (int leg = 1; leg <= s.legs; ++leg) {
            const auto &sp = val.sparlopp[std::size_t(leg)];
            // The first chosen horse was placed in the first phase, so the loop below starts at
            // the second. A leg with a banker keeps that horse alone.
            if (sp[0] <= 0 || val.spikar[std::size_t(leg)] > 0)
                continue;
            for (int i = 1; i < 3; ++i)
                // A horse named twice is played once.
                if (sp[std::size_t(i)] > 0 && !s.finns(leg, sp[std::size_t(i)]) && !ta(leg, sp[std::size_t(i)]))
                    return s;
        }

    // Third and fourth phase: a horse is taken only while the price with it
    // stays below the limit; the first that would reach it ends the phase.
    double pris = 0;
    auto fyll = [&](bool skrall) {
        int tagna = 0;
        for (int d = 0; pris < grans && d < kMaxDrag && (!skrall || tagna < 3); ++d) {
            const SlumpDrag dr = slumpdrag(vikter, s.legs, random);
            ++s.drag;
            if (val.fast(dr.leg))
                continue;
            auto &h = s.hastar[std::size_t(dr.leg)];
            // The horse is put in on trial to get the price and taken out again. Going from 2 to 3
            // horses in a leg beside one with 3 raises the rows from 6 to 9, so the step depends
            // on the other legs.
            h.push_back(dr.spar);
            pris = s.pris();
            h.pop_back();
            const SlumpStart *st = dag.start(dr.leg, dr.spar);
            // Odds are in tenths, so an outsider needs more than 20.0: 200 is refused and 201
            // accepted.
            if (s.finns(dr.leg, dr.spar) || pris >= grans || !st || (skrall && st->v25 <= 200))
                continue;
            ta(dr.leg, dr.spar);
            ++tagna;
        }
    };
    if (kriterium == 5)
        fyll(true);
    fyll(false);
    return s;
}

qint64 slumpVinst(const SlumpSystem &s, const Ramutfall &utfall)
{
    if (!utfall.finns)
        return 0;
    int antal[8] = {};
    int traff[8] = {};
    for (int leg = 1; leg <= s.legs; ++leg) {
        antal[leg - 1] = s.gard(leg);
        traff[leg - 1] = s.miss[std::size_t(leg)];
    }
    qint64 r8, r7, r6, r5, r4;
    beraknavinstrader(s.typ, s.ratt, std::span<const int>(antal, std::size_t(s.legs)),
                      std::span<const int>(traff, std::size_t(s.legs)), r8, r7, r6, r5, r4);
    // Each tier's row count times its payout: 1 row with six right at 5000 and 4 rows with five
    // right at 100 give 5400.
    return r8 * utfall.ratt[8] + r7 * utfall.ratt[7] + r6 * utfall.ratt[6] + r5 * utfall.ratt[5] +
           r4 * utfall.ratt[4];
}

QString slumpStatus(const QString &typ, int n, qint64 vinst)
{
    QString t;
    if (n >= 5)
        t = QString::number(n) + QStringLiteral(" Rätt   Vinst ") + QString::number(vinst) + QStringLiteral(" kr");
    else if (n > 0)
        t = QString::number(n) + QStringLiteral(" Rätt");
    // Four correct pays on every game whose lowest tier is four: V65 as well as V64 and V4.
    if (n == 4 && betLowestPaying(typ) == 4)
        t = QString::number(n) + QStringLiteral(" Rätt  Vinst ") + QString::number(vinst) + QStringLiteral(" kr");
    return t;
}

// Padding to four keeps the post within the first two characters, where cellspar reads it back:
// post 5 gives "5" and three spaces before the name, post 12 gives "12" and two.
QString slumpCell(int spar, const QString &namn) { return QString::number(spar).leftJustified(4, QLatin1Char(' ')) + namn; }

namespace {
// Gives 0 when the first two characters are no number, which cannot match a winner because posts
// start at 1.
int cellspar(const QString &cell)
{
    bool ok = false;
    const int n = cell.left(2).trimmed().toInt(&ok);
    return ok ? n : 0;
}
QString tal(double d) { return SvenskaTal::exakt(d); }
} // namespace

// Any text in a cell counts as a horse here, and one empty leg makes the whole product 0.
qint64 countrader(const SlumpCeller &celler, int antlopp, std::array<int, 9> &gard)
{
    qint64 rader = 1;
    for (int leg = 1; leg <= std::min(antlopp, 8); ++leg) {
        int n = 0;
        for (const QString &c : celler[std::size_t(leg)])
            if (!c.trimmed().isEmpty())
                ++n;
        gard[std::size_t(leg)] = n;
        rader *= n;
    }
    return rader;
}

int countgarderade(const SlumpCeller &celler, int antlopp, std::array<int, 9> &gard)
{
    int garderade = 0;
    for (int leg = 1; leg <= std::min(antlopp, 8); ++leg) {
        int n = 0;
        for (const QString &c : celler[std::size_t(leg)])
            if (!c.left(2).trimmed().isEmpty())
                ++n;
        gard[std::size_t(leg)] = n;
        if (n > 1)
            ++garderade;
    }
    return garderade;
}

SlumpRakning raknapris(const SlumpCeller &celler, const QString &typ)
{
    SlumpRakning r;
    std::array<int, 9> gard{};
    r.rader = countrader(celler, betLegs(typ), gard);
    r.pris = double(r.rader) * getradpris(typ);
    r.panel1 = QStringLiteral(" Rader ") + QString::number(r.rader);
    r.panel2 = tal(r.pris);
    return r;
}

SlumpRakning raknaratt(const SlumpCeller &celler, const QString &typ, const Ramutfall &utfall)
{
    SlumpRakning r;
    std::array<int, 9> gard{};
    const int legs = betLegs(typ);
    r.rader = countrader(celler, legs, gard);
    r.pris = double(r.rader) * getradpris(typ);
    r.panel1 = QStringLiteral(" Rader:  ") + QString::number(r.rader);
    r.panel2 = QStringLiteral(" Pris: ") + tal(r.pris);
    // Without a payout row the result keeps 0 right and 0 won, and panel3 stays empty.
    if (!utfall.finns)
        return r;
    int antal[8] = {};
    int traff[8] = {};
    for (int leg = 1; leg <= legs; ++leg) {
        antal[leg - 1] = gard[std::size_t(leg)];
        const int v = utfall.vinnare[std::size_t(leg)];
        for (const QString &c : celler[std::size_t(leg)])
            if (v > 0 && cellspar(c) == v)
                traff[leg - 1] = 1;
        r.ratt += traff[leg - 1];
    }
    qint64 r8, r7, r6, r5, r4;
    beraknavinstrader(typ, r.ratt, std::span<const int>(antal, std::size_t(legs)),
                      std::span<const int>(traff, std::size_t(legs)), r8, r7, r6, r5, r4);
    r.vinst = r8 * utfall.ratt[8] + r7 * utfall.ratt[7] + r6 * utfall.ratt[6] + r5 * utfall.ratt[5] +
              r4 * utfall.ratt[4];
    if (r.ratt > 0) {
        r.panel3 = QString::number(r.ratt) + QStringLiteral(" rätt");
        if (r.vinst > 0)
            r.panel3 += QStringLiteral("   Vinst ") + QString::number(r.vinst) + QStringLiteral(" kr");
    }
    return r;
}
