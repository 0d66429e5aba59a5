/*
 * Checks the drawing code on days built in memory. A day from `dag` and a class table go into
 * `slumpvikter`, whose weights `slumpa` uses to draw a system from a `Random` handed in by the
 * test. Since that generator is scripted or seeded, each drawing can be repeated and compared with
 * fixed values, with the same draw in `SlumpReferens`, or with a row-by-row count from
 * `expandera`. The remaining tests cover class limits, the counting of winners into the table, and
 * the counting of typed grid cells. The tests share no state, so they can run in any order.
 */
#include "BetTypes.h"
#include "Random.h"
#include "SlumpReferens.h"
#include "Slumpdragning.h"
#include "Slumptabell.h"

#include <QtTest>

#include <deque>
#include <map>

// `stopp_data` keeps a `std::vector<int>` in a test column, and columns go through the meta-type
// system. The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

// Hands out the given unit values in turn, then 0.
class ScriptedRandom : public Random
{
public:
    explicit ScriptedRandom(std::deque<double> v) : m_v(std::move(v)) {}
    // Integer draws are constant and leave the script untouched, so a scripted position moves on
    // only through `unit()`.
    int bounded(int) override { return 0; }
    double unit() override
    {
        // `front()` on an empty deque is undefined, so the end of the script has to be caught
        // first.
        if (m_v.empty())
            return 0;
        const double d = m_v.front();
        m_v.pop_front();
        return d;
    }

private:
    std::deque<double> m_v;
};

// A day of `typ` with `antal[leg]` starts per leg at posts 1..n; the winner
// is post `vinnare[leg]`; odds of post p are 100 * p.
SlumpDag dag(const QString &typ, const std::vector<int> &antal, const std::vector<int> &vinnare = {})
{
    // Both lists may be shorter than the game has legs: a leg without an entry in `antal` gets ten
    // starts, and one without an entry in `vinnare` gets no winner. An empty `antal` thus gives a
    // full day of ten starts per leg.
    SlumpDag d;
    d.typ = typ;
    d.legs = betLegs(typ);
    for (int leg = 1; leg <= d.legs; ++leg) {
        // The list is zero-based and the legs one-based. With {3, 0, 3, 3} leg 2 reads 0 and stays
        // without starts, while leg 5 of a longer game would get ten.
        const int n = leg - 1 < int(antal.size()) ? antal[std::size_t(leg - 1)] : 10;
        for (int p = 1; p <= n; ++p) {
            SlumpStart s;
            s.spar = p;
            s.namn = QStringLiteral("H%1-%2").arg(leg).arg(p);
            // Prognosis value, rank and odds all rise with the post, so a post number tells at
            // once which class a start falls in.
            s.pvalue = p;
            s.rank = p;
            s.v25 = 100 * p;
            s.v39 = p;
            s.v28 = 10 * p;
            s.vinnare = leg - 1 < int(vinnare.size()) && vinnare[std::size_t(leg - 1)] == p;
            // Starts are added in post order, so post p is found at index p - 1 of its leg. Slot 0
            // of `starter` belongs to no leg and stays empty.
            d.starter[std::size_t(leg)].push_back(s);
        }
    }
    return d;
}

// Every single row of the system, counted by its correct legs.
struct Expanderat
{
    qint64 rader = 0;
    std::map<int, qint64> perRatt;
};
Expanderat expandera(const SlumpSystem &s, const std::array<int, 9> &vinnare)
{
    // The count is made the slow way on purpose of comparison: it visits the rows one at a time
    // and uses none of the products that `rader()` or `slumpVinst` may rest on.
    Expanderat e;
    std::vector<int> idx(std::size_t(s.legs), 0);
    // A leg without a horse allows no complete row, so the result is zero rows. Without this
    // return the loop below would read index 0 of an empty list.
    for (int leg = 1; leg <= s.legs; ++leg)
        if (s.gard(leg) == 0)
            return e;
    for (;;) {
        // `idx` holds, per leg, which of its horses the current row uses. It is zero-based by leg,
        // while `hastar` and `vinnare` start at leg 1, hence the `leg - 1`.
        int ratt = 0;
        for (int leg = 1; leg <= s.legs; ++leg)
            if (s.hastar[std::size_t(leg)][std::size_t(idx[std::size_t(leg - 1)])] == vinnare[std::size_t(leg)])
                ++ratt;
        ++e.rader;
        ++e.perRatt[ratt];
        int k = s.legs - 1;
        // Works like an odometer with the last leg turning fastest. With two horses in the first
        // leg and three in the last the positions run 00, 01, 02, 10, 11, 12: a leg that reaches
        // its count goes back to 0 and the leg before it steps on.
        while (k >= 0 && ++idx[std::size_t(k)] == s.gard(k + 1))
            idx[std::size_t(k--)] = 0;
        // `k` passes below the first leg only when all legs have wrapped around, that is after the
        // last row.
        if (k < 0)
            return e;
    }
}

SlumpVal spikar(std::initializer_list<std::pair<int, int>> l)
{
    // Each pair is a leg and a post. Legs not named keep 0, meaning no banker, and a pair {0, 0}
    // touches just the unused slot 0, which `stopp` relies on for its case without a banker.
    SlumpVal v;
    for (auto [leg, p] : l)
        v.spikar[std::size_t(leg)] = p;
    return v;
}

} // namespace

class TestSlumpdragning : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- winner-distribution classes ----
    void klasser_data()
    {
        // The same value is classed in two ways. `bygg` is the class used when the table is built,
        // where 0 means the value is not counted; `uppslag` is the class looked up for a start,
        // where a value outside the P, O and L ranges gets the last class instead.
        QTest::addColumn<char>("matt");
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("bygg");
        QTest::addColumn<int>("uppslag");
        // A prognosis value of 0 is where the two part although it is in range for the build: it
        // is counted in class 1 but looked up in class 40.
        QTest::newRow("P 0") << 'P' << 0.0 << 1 << 40;
        QTest::newRow("P 0.5") << 'P' << 0.5 << 1 << 1;
        QTest::newRow("P 1.249") << 'P' << 1.249 << 1 << 1;
        // From 1.00 the P classes are 0.25 wide: 1.25 gives 0.25 / 0.25 + 1 = 2, and 10.99 gives
        // 39.96, cut to 39, plus 1 = 40. At 11.0 the result would be 41, which is past the table.
        QTest::newRow("P 1.25") << 'P' << 1.25 << 2 << 2;
        QTest::newRow("P 1.5") << 'P' << 1.5 << 3 << 3;
        QTest::newRow("P 10.99") << 'P' << 10.99 << 40 << 40;
        QTest::newRow("P 11.0") << 'P' << 11.0 << 0 << 40;
        QTest::newRow("P -1") << 'P' << -1.0 << 0 << 40;
        // The O classes are 20 wide from 10, so 29 is still class 1 and 30 is class 2. 1009 gives
        // 49.95, cut to 49, plus 1 = 50.
        QTest::newRow("O 10") << 'O' << 10.0 << 1 << 1;
        QTest::newRow("O 29") << 'O' << 29.0 << 1 << 1;
        QTest::newRow("O 30") << 'O' << 30.0 << 2 << 2;
        QTest::newRow("O 1009") << 'O' << 1009.0 << 50 << 50;
        QTest::newRow("O 1010") << 'O' << 1010.0 << 0 << 50;
        QTest::newRow("O 9") << 'O' << 9.0 << 0 << 50;
        // The L classes are 10 wide from 10, which makes 509 the last value of class 50.
        QTest::newRow("L 10") << 'L' << 10.0 << 1 << 1;
        QTest::newRow("L 509") << 'L' << 509.0 << 50 << 50;
        QTest::newRow("L 510") << 'L' << 510.0 << 0 << 50;
        QTest::newRow("L 9") << 'L' << 9.0 << 0 << 50;
        QTest::newRow("R 3") << 'R' << 3.0 << 3 << 3;
        // The build leaves rank 16 out, as the table has fifteen R rows. The lookup hands 16 back
        // unchanged rather than a last class as for P, O and L.
        QTest::newRow("R 16 skipped") << 'R' << 16.0 << 0 << 16;
        // S values are rounded to the nearest class, not cut: 2.6 becomes 3.
        QTest::newRow("S 2.6") << 'S' << 2.6 << 3 << 3;
    }
    void klasser()
    {
        QFETCH(char, matt);
        QFETCH(double, v);
        QFETCH(int, bygg);
        QFETCH(int, uppslag);
        QCOMPARE(slumpklassBygg(matt, v), bygg);
        QCOMPARE(getnr(matt, v), uppslag);
    }

    void tabellensRader()
    {
        // The row order is part of the contract, since rows are also reached by index: 40 P rows,
        // then 50 O, 50 L, 15 R and 15 S. The blocks therefore start at 0, 40, 90, 140 and 155.
        const Slumptabell t;
        QCOMPARE(int(t.rader.size()), 170);
        QCOMPARE(t.rader.front().typ, 'P');
        QCOMPARE(t.rader[40].typ, 'O');
        QCOMPARE(t.rader[90].typ, 'L');
        QCOMPARE(t.rader[140].typ, 'R');
        QCOMPARE(t.rader[155].typ, 'S');
        QCOMPARE(t.rader.back().nr, 15);
    }

    void raknaUtfall_data()
    {
        // `kolumn` is the index given to `Slumptabell::varde`: 0 for `v75`, 1 for `v5` and 2 for
        // `v86`.
        QTest::addColumn<QString>("typ");
        QTest::addColumn<bool>("ratt");
        QTest::addColumn<int>("odds4");
        QTest::addColumn<int>("kolumn"); // -1: nothing counted
        QTest::newRow("V75") << "V75" << true << 50 << 0;
        QTest::newRow("V86") << "V86" << true << 50 << 2;
        QTest::newRow("V65 shares V5") << "V65" << true << 50 << 1;
        QTest::newRow("V4 shares V5") << "V4" << true << 50 << 1;
        QTest::newRow("V64 adds nothing") << "V64" << true << 50 << -1;
        QTest::newRow("GS75 adds nothing") << "GS75" << true << 50 << -1;
        QTest::newRow("no payout") << "V75" << false << 50 << -1;
        // One missing odds value among the legs drops the whole day, not just that leg.
        QTest::newRow("odds of leg 4 missing") << "V75" << true << 0 << -1;
    }
    void raknaUtfall()
    {
        QFETCH(QString, typ);
        QFETCH(bool, ratt);
        QFETCH(int, odds4);
        QFETCH(int, kolumn);
        SlumpUtfall u;
        u.typ = typ;
        u.ratt = ratt;
        // All eight legs are filled whatever the game, so a V4 day shows that no more than its
        // four legs are counted. Prognosis 1.3 falls in P class 2 and rank 2 in R class 2.
        for (int leg = 1; leg <= 8; ++leg) {
            u.odds[std::size_t(leg)] = leg == 4 ? odds4 : 35;
            u.progv[std::size_t(leg)] = 1.3;
            u.rank[std::size_t(leg)] = 2;
        }
        Slumptabell t;
        // The return value tells whether the day was counted at all, so it has to agree with the
        // column expected.
        QCOMPARE(slumpRakna(t, u), kolumn >= 0);
        const int legs = betLegs(typ);
        // Checking all three columns also catches a day that is counted in the right column and in
        // another one as well.
        for (int k = 0; k < 3; ++k) {
            const double vantat = k == kolumn ? legs : 0;
            QCOMPARE(Slumptabell::varde(*t.rad('R', 2), k), vantat);
            QCOMPARE(Slumptabell::varde(*t.rad('P', 2), k), vantat);
        }
        if (kolumn >= 0) {
            // Odds 35 is in class 2 (30..49); leg 4's odds are counted by their own class.
            QCOMPARE(Slumptabell::varde(*t.rad('O', 2), kolumn), double(odds4 == 35 ? legs : legs - 1));
            // The outcome was given no S value, so even a counted day leaves S class 1 at zero.
            QCOMPARE(Slumptabell::varde(*t.rad('S', 1), kolumn), 0.0);
        }
    }

    // ---- weights ----
    void vikter()
    {
        Slumptabell t;
        SlumpDag d = dag("V4", {3, 3, 3, 3});
        // Rank 1 has 4 winners on V5-column days; the other classes nobody.
        t.rad('R', 1)->v5 = 4;
        // Criterion 2 takes the weight from the R rows, so a start is weighed by the count of its
        // rank. `v5` is the column a V4 day reads.
        SlumpVikter v = slumpvikter(d, t, 2, false);
        QCOMPARE(v.area[1][1], 4.0);
        QCOMPARE(v.area[1][2], 1.0); // a count of 0 weighs 1.0
        QCOMPARE(v.area[1][4], 0.0); // no start
        // Each leg weighs 4 + 1 + 1 = 6, so the four legs total 24. This total is what a draw is
        // scaled by.
        QCOMPARE(v.tot, 4 * (4.0 + 1 + 1));
        // With the last argument true the weights are squared: 4 becomes 16, while the floor
        // weight of 1.0 stays as it is.
        v = slumpvikter(d, t, 2, true);
        QCOMPARE(v.area[2][1], 16.0);
        QCOMPARE(v.area[2][3], 1.0);
        // A V75 day reads the V75 column, where rank 1 has nobody.
        d.typ = "V75";
        // `dag` made starts for four legs only, so the leg count is kept at four although the type
        // now says V75.
        d.legs = 4;
        QCOMPARE(slumpvikter(d, t, 2, false).area[1][1], 1.0);
        // Criterion 7 and unknown ones draw by prognosis value.
        QCOMPARE(slumpkriterium("7"), 1);
        QCOMPARE(slumpkriterium(""), 1);
        QCOMPARE(slumpkriterium("5"), 5);
    }

    // The legs of a drawn system come from the bet-type table: seven for GS75.
    void gs75HarSjuAvdelningar()
    {
        const SlumpDag d = dag("GS75", {});
        QCOMPARE(d.legs, 7);
        SeededRandom r(5);
        // A limit of 0 stops the drawing at one horse per leg, which is why leg 7 holds exactly
        // one.
        const SlumpSystem s = slumpa(d, slumpvikter(d, Slumptabell(), 1, false), {}, 1, 0, r);
        QCOMPARE(s.legs, 7);
        QCOMPARE(s.gard(7), 1);
    }

    // ---- one draw ----
    void dragProportionellt_data()
    {
        // `u` is a fraction of the total weight, and x = 6 * u is looked for along the posts, leg
        // by leg. Post 2 of leg 1 owns [0, 2), post 3 owns [2, 3) and post 1 of leg 2 owns [3, 6);
        // the lower end belongs to the post and the upper end to the next one.
        QTest::addColumn<double>("u");
        QTest::addColumn<int>("leg");
        QTest::addColumn<int>("spar");
        // Weights leg 1 [0, 2, 1], leg 2 [3]: total 6.
        QTest::newRow("x 0 skips the empty post") << 0.0 << 1 << 2;
        QTest::newRow("x just below 2") << (1.999 / 6) << 1 << 2;
        QTest::newRow("x 2") << (2.0 / 6) << 1 << 3;
        QTest::newRow("x 3") << 0.5 << 2 << 1;
        // 6 * 0.9999999 is still below 6, so the draw ends on the last weighted post and does not
        // run past it.
        QTest::newRow("x at the end") << 0.9999999 << 2 << 1;
    }
    void dragProportionellt()
    {
        QFETCH(double, u);
        QFETCH(int, leg);
        QFETCH(int, spar);
        // The weights are set by hand, so `tot` has to be set to their sum as well.
        SlumpVikter v;
        v.area[1][2] = 2;
        v.area[1][3] = 1;
        v.area[2][1] = 3;
        v.tot = 6;
        ScriptedRandom r({u});
        const SlumpDrag d = slumpdrag(v, 2, r);
        QCOMPARE(d.leg, leg);
        QCOMPARE(d.spar, spar);
    }

    // ---- whole drawings ----
    void spikarOchSparlopp()
    {
        const SlumpDag d = dag("V75", {10, 10, 10, 10, 10, 10, 10});
        const SlumpVikter v = slumpvikter(d, Slumptabell(), 1, false);
        SlumpVal val = spikar({{2, 7}});
        // A leg with chosen horses has three slots and 0 marks an unused one, so leg 6 gets two
        // horses and not a post 0.
        val.sparlopp[4] = {3, 5, 9};
        val.sparlopp[6] = {1, 2, 0};
        for (quint32 seed = 1; seed <= 50; ++seed) {
            SeededRandom r(seed);
            const SlumpSystem s = slumpa(d, v, val, 1, 60, r);
            QVERIFY(s.fel.isEmpty());
            QCOMPARE(s.hastar[2], std::vector<int>{7});
            QCOMPARE(s.hastar[4], (std::vector<int>{3, 5, 9}));
            QCOMPARE(s.hastar[6], (std::vector<int>{1, 2}));
            // The fixed legs alone make 3 * 2 = 6 rows. The filling may add horses in the other
            // four legs, but the price has to stay strictly below the limit.
            QVERIFY(s.pris() < 60);
        }
    }

    void prisgrans_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<double>("grans");
        QTest::addColumn<qint64>("maxrader");
        // A price equal to the limit is already too much. A V4 row costs 2 kr, so eight rows would
        // cost 16 and seven is the most; a V86 row costs 0.25 kr, so 40 rows would cost 10 and 39
        // is the most.
        QTest::newRow("V4 16 kr: at most 7 rows") << "V4" << 16.0 << qint64(7);
        QTest::newRow("V86 10 kr: below 40 rows") << "V86" << 10.0 << qint64(39);
        QTest::newRow("no limit: one row") << "V75" << 0.0 << qint64(1);
    }
    void prisgrans()
    {
        QFETCH(QString, typ);
        QFETCH(double, grans);
        QFETCH(qint64, maxrader);
        const SlumpDag d = dag(typ, {});
        const SlumpVikter v = slumpvikter(d, Slumptabell(), 1, false);
        for (quint32 seed = 1; seed <= 100; ++seed) {
            SeededRandom r(seed);
            const SlumpSystem s = slumpa(d, v, {}, 1, grans, r);
            QVERIFY(s.fel.isEmpty());
            QVERIFY(s.rader() <= maxrader);
        }
    }

    // A limit of 1000 kr is far above the 2 kr of a single row, so price never ends the filling
    // here. The number of attempts does.
    void fasernaStannarVid1000Drag()
    {
        // Every leg fixed: no draw of the filling can take a horse.
        const SlumpDag d = dag("V4", {5, 5, 5, 5});
        const SlumpVikter v = slumpvikter(d, Slumptabell(), 1, false);
        const SlumpVal val = spikar({{1, 1}, {2, 2}, {3, 3}, {4, 4}});
        SeededRandom r(7);
        const SlumpSystem s = slumpa(d, v, val, 1, 1000, r);
        SeededRandom r2(7);
        // Same seed, so both drawings begin alike. Criterion 5 then spends exactly 1000 more
        // draws, and as no leg can take a horse, they change nothing but the count.
        const SlumpSystem skrall = slumpa(d, v, val, 5, 1000, r2);
        QCOMPARE(s.rader(), qint64(1));
        QCOMPARE(skrall.drag - s.drag, 1000);
        // Of the total, 1000 draws belong to the filling. The rest place the first horses: at
        // least one draw for each of the four legs, and more when a draw lands in a leg that
        // already has its horse.
        QVERIFY(s.drag >= 1004 && s.drag < 1100);
    }

    void stopp_data()
    {
        QTest::addColumn<std::vector<int>>("antal");
        QTest::addColumn<int>("spikleg");
        QTest::addColumn<int>("spik");
        QTest::addColumn<QString>("fel");
        // Leg 0 with post 0 means no banker, so the empty leg 2 alone has to stop the drawing.
        QTest::newRow("leg without starts") << std::vector<int>{3, 0, 3, 3} << 0 << 0
                                            << "Inga startande hästar i lopp 2";
        QTest::newRow("banker without a start") << std::vector<int>{3, 3, 3, 3} << 3 << 9
                                                << "Häst nr 9 saknas i lopp 3";
    }
    void stopp()
    {
        QFETCH(std::vector<int>, antal);
        QFETCH(int, spikleg);
        QFETCH(int, spik);
        QFETCH(QString, fel);
        const SlumpDag d = dag("V4", antal);
        const SlumpVikter v = slumpvikter(d, Slumptabell(), 1, false);
        SeededRandom r(3);
        const SlumpSystem s = slumpa(d, v, spikar({{spikleg, spik}}), 1, 50, r);
        QCOMPARE(s.fel, fel);
    }

    // Same seed, same system, and the system the reference draws from the same stream.
    void somReferensen()
    {
        for (quint32 seed = 1; seed <= 300; ++seed) {
            // The day and the choices come from a stream of their own, seeded apart from the
            // drawing, so building the case uses up none of the draws that are compared.
            SeededRandom g(seed * 7919);
            static const char *const typer[] = {"V86", "V75", "V65", "V64", "V5", "V4"};
            const QString typ = QString::fromLatin1(typer[g.bounded(6)]);
            const int legs = betLegs(typ);
            std::vector<int> antal, vinnare;
            for (int l = 0; l < legs; ++l) {
                antal.push_back(4 + g.bounded(12));
                vinnare.push_back(1 + g.bounded(antal.back()));
            }
            const SlumpDag d = dag(typ, antal, vinnare);
            Slumptabell t;
            // The three columns get the same count, 0 to 4, so the weights vary whichever column
            // the game reads.
            for (SlumpRad &rad : t.rader)
                rad.v75 = rad.v5 = rad.v86 = g.bounded(5);
            const int kriterium = 1 + g.bounded(6);
            const SlumpVikter v = slumpvikter(d, t, kriterium, g.bounded(2) == 1);
            SlumpVal val;
            // The bankers and chosen horses are written to these plain arrays as well, in the form
            // the reference takes.
            int spikarRef[9] = {}, sparRef[9][3] = {};
            for (int l = 1; l <= legs; ++l) {
                const int k = g.bounded(6);
                if (k == 0)
                    val.spikar[std::size_t(l)] = spikarRef[l] = 1 + g.bounded(antal[std::size_t(l - 1)]);
                // The loop condition draws anew on each turn. Indexes 0 and 1 are below 2 and so
                // always run, index 2 runs when the draw is 1, and index 3 never can, so two or
                // three of the three slots are filled. The posts are drawn separately and may
                // repeat.
                if (k == 1)
                    for (int i = 0; i < 2 + g.bounded(2); ++i)
                        val.sparlopp[std::size_t(l)][std::size_t(i)] = sparRef[l][i] =
                            1 + g.bounded(antal[std::size_t(l - 1)]);
            }
            // One case in four on average has no limit, which leaves out the filling; the others
            // get 1 to 400 kr.
            const double grans = g.bounded(4) == 0 ? 0 : 1 + g.bounded(400);

            std::vector<SlumpReferens::Start> st[9];
            double w[9][16] = {};
            for (int l = 1; l <= legs; ++l) {
                for (const SlumpStart &s : d.starter[std::size_t(l)])
                    st[l].push_back({s.spar, s.vinnare, s.v25});
                for (int p = 1; p <= 15; ++p)
                    w[l][p] = v.area[std::size_t(l)][std::size_t(p)];
            }
            // Three generators with one seed give three equal streams. Sharing one generator would
            // let the first drawing move the stream on for the next.
            SeededRandom a(seed), b(seed), c(seed);
            const SlumpSystem s = slumpa(d, v, val, kriterium, grans, a);
            const SlumpSystem igen = slumpa(d, v, val, kriterium, grans, c);
            const SlumpReferens::Resultat ref =
                SlumpReferens::dra(legs, w, st, spikarRef, sparRef, kriterium, grans, getradpris(typ), b);
            QCOMPARE(s.fel.isEmpty(), !ref.stopp);
            // Equal draw counts show that both took the same number of steps, so an equal system
            // is no coincidence of two different paths.
            QCOMPARE(s.drag, ref.drag);
            QCOMPARE(s.ratt, ref.n);
            for (int l = 1; l <= legs; ++l) {
                // The lists are compared in order, so the horses must also have been taken in the
                // same sequence.
                QCOMPARE(s.hastar[std::size_t(l)], ref.ordning[std::size_t(l)]);
                QCOMPARE(igen.hastar[std::size_t(l)], s.hastar[std::size_t(l)]);
                QCOMPARE(s.miss[std::size_t(l)], ref.miss[l]);
            }
        }
    }

    // Drawn systems never exceed the price, hold the bankers, and their price
    // and winnings are a count over their single rows.
    void egenskaper()
    {
        for (quint32 seed = 1; seed <= 400; ++seed) {
            SeededRandom g(seed * 104729);
            static const char *const typer[] = {"V86", "V75", "V65", "V64", "V5", "V4"};
            const QString typ = QString::fromLatin1(typer[g.bounded(6)]);
            const int legs = betLegs(typ);
            std::vector<int> antal, vinnare;
            for (int l = 0; l < legs; ++l) {
                antal.push_back(5 + g.bounded(11));
                vinnare.push_back(1 + g.bounded(antal.back()));
            }
            const SlumpDag d = dag(typ, antal, vinnare);
            // An empty table gives every start the weight 1.0, so the starts are equally likely
            // whatever the criterion.
            const SlumpVikter v = slumpvikter(d, Slumptabell(), 1 + g.bounded(6), false);
            SlumpVal val;
            for (int l = 1; l <= legs; ++l)
                if (g.bounded(4) == 0)
                    val.spikar[std::size_t(l)] = 1 + g.bounded(antal[std::size_t(l - 1)]);
            const double grans = 1 + g.bounded(300);
            SeededRandom r(seed);
            const SlumpSystem s = slumpa(d, v, val, 1 + g.bounded(6), grans, r);
            QVERIFY(s.fel.isEmpty());
            // One horse per leg may already cost more than the limit (V4 at 1 kr); nothing is added then.
            if (s.pris() >= grans)
                QCOMPARE(s.rader(), qint64(1));
            for (int l = 1; l <= legs; ++l)
                if (val.spikar[std::size_t(l)] > 0)
                    QCOMPARE(s.hastar[std::size_t(l)], std::vector<int>{val.spikar[std::size_t(l)]});

            Ramutfall u;
            u.finns = true;
            for (int l = 1; l <= legs; ++l)
                u.vinnare[std::size_t(l)] = vinnare[std::size_t(l - 1)];
            // The payout differs for each number of correct legs, so winnings put on the wrong
            // level change the sum.
            for (int k = 4; k <= 8; ++k)
                u.ratt[std::size_t(k)] = 1000 * k;
            Expanderat e = expandera(s, u.vinnare);
            QCOMPARE(e.rader, s.rader());
            QCOMPARE(s.pris(), double(e.rader) * getradpris(typ));
            qint64 vantat = 0;
            // Rows with fewer correct legs than the lowest paying level add nothing. A level no
            // row reached reads as 0 from the map.
            for (int k = betLowestPaying(typ); k <= legs; ++k)
                vantat += e.perRatt[k] * u.ratt[std::size_t(k)];
            QCOMPARE(slumpVinst(s, u), vantat);
        }
    }

    // ---- status and counting of the grid ----
    void status_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("text");
        // The texts are compared blank by blank: V75 has three blanks before "Vinst", the other
        // games here two.
        QTest::newRow("V75 6") << "V75" << 6 << "6 Rätt   Vinst 120 kr";
        QTest::newRow("V64 4") << "V64" << 4 << "4 Rätt  Vinst 120 kr";
        QTest::newRow("V4 4") << "V4" << 4 << "4 Rätt  Vinst 120 kr";
        QTest::newRow("V65 4 pays too") << "V65" << 4 << "4 Rätt  Vinst 120 kr";
        // Four correct pays in V65 but not in V5, so here the amount is left out although 120 is
        // passed in.
        QTest::newRow("V5 4") << "V5" << 4 << "4 Rätt";
        QTest::newRow("none") << "V75" << 0 << "";
    }
    void status()
    {
        QFETCH(QString, typ);
        QFETCH(int, n);
        QFETCH(QString, text);
        QCOMPARE(slumpStatus(typ, n, 120), text);
    }

    void raknaGrid_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QStringList>("ben"); // per leg the cells, "-" an empty cell
        QTest::addColumn<qint64>("rader");
        QTest::addColumn<QString>("pris");
        // The rows are the product of the horses per leg, 3 * 2 * 1 * 1 * 2 * 1 * 4 = 48, and at
        // 0.50 kr each they cost 24 kr.
        QTest::newRow("V75 48 rows") << "V75" << QStringList{"1,2,3", "1,2", "1", "1", "1,2", "1", "1,2,3,4"}
                                     << qint64(48) << "24";
        QTest::newRow("V4 2 each") << "V4" << QStringList{"1,2", "1,2", "1,2", "1,2"} << qint64(16) << "32";
        QTest::newRow("gap counts the horses") << "V4" << QStringList{"1,-,3", "1", "1", "1"} << qint64(2) << "4";
        QTest::newRow("GS75 has seven legs") << "GS75" << QStringList{"1", "1", "1", "1", "1", "1,2", "1,2"}
                                             << qint64(4) << "4";
        QTest::newRow("V86 half-price rows") << "V86" << QStringList{"1,2", "1", "1", "1", "1", "1", "1", "1"}
                                             << qint64(2) << "0,5";
    }
    void raknaGrid()
    {
        QFETCH(QString, typ);
        QFETCH(QStringList, ben);
        QFETCH(qint64, rader);
        QFETCH(QString, pris);
        // The price text takes its decimal sign from the default locale: "0,5" needs the Swedish
        // one. It is process-wide, so it is put back at the end.
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        SlumpCeller c;
        for (int leg = 1; leg <= ben.size(); ++leg)
            for (const QString &p : ben[leg - 1].split(','))
                c[std::size_t(leg)] << (p == u"-" ? QString() : QStringLiteral("%1  Häst").arg(p.toInt(), 2));
        const SlumpRakning a = raknapris(c, typ);
        QCOMPARE(a.rader, rader);
        QCOMPARE(a.panel1, QStringLiteral(" Rader ") + QString::number(rader));
        QCOMPARE(a.panel2, pris);
        // Winner 3 in leg 1, 1 elsewhere: every leg right.
        Ramutfall u;
        u.finns = true;
        for (int leg = 1; leg <= 8; ++leg)
            u.vinnare[std::size_t(leg)] = leg == 1 ? 3 : 1;
        // The index is the number of correct legs, so four correct pays 10 and three or fewer pay
        // 0.
        u.ratt = {0, 0, 0, 0, 10, 100, 1000, 10000, 100000};
        const SlumpRakning b = raknaratt(c, typ, u);
        QCOMPARE(b.rader, rader);
        QCOMPARE(b.panel2, QStringLiteral(" Pris: ") + pris);
        std::array<int, 9> gard{};
        countrader(c, betLegs(typ), gard);
        if (ben[0] == u"1,-,3") {
            // Two horses in leg 1, not three: one row with all four right, one with three.
            QCOMPARE(gard[1], 2);
            QCOMPARE(b.ratt, 4);
            // The row with post 3 in leg 1 has four right and pays 10; the row with post 1 has
            // three right and adds 0.
            QCOMPARE(b.vinst, qint64(10));
        }
        QLocale::setDefault(QLocale::c());
    }
};

// No application object is created, as nothing here uses an event loop, a window or a database.
// The moc file is included below because the `Q_OBJECT` class is declared in a source file.
QTEST_APPLESS_MAIN(TestSlumpdragning)
#include "tst_slumpdragning.moc"
