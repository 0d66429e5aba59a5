#include "DsFixture.h"
#include "DsReferens.h"
#include "PayoutBands.h"
#include "Reduction.h"
#include "RowTables.h"

#include <QtTest>

#include <cmath>

namespace {

// A V4 frame of 3 x 1 x 2 x 2 horses: share k/10 in each leg's position k,
// remaining-systems factor 1000 * k in leg 1 and k/10 after.
ds::Frame frame3122()
{
    ds::Frame f = makeFrame({3, 1, 2, 2}, 2.0);
    for (int l = 0; l < 4; ++l)
        for (int k = 0; k < f.gard[l]; ++k) {
            f.horse[l][k].sh = (k + 1) / 10.0 + l / 100.0;
            f.horse[l][k].kvar = l == 0 ? 1000.0 * (k + 1) : f.horse[l][k].sh;
        }
    return f;
}

} // namespace

// The payout and remaining-systems figures of the frame's rows, their
// ranges as the band dialogs show them, and the wanted-payout conversions.
class TestDsRowTables : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tableOfA3x1x2x2Frame()
    {
        const ds::Frame f = frame3122();
        const ref::RowTable slh = ref::skapash(f);
        const ref::RowTable totk = ref::skapakvar(f);
        QCOMPARE(slh.maxrader, 12ull);
        QCOMPARE(slh.counter, 12ull);
        QCOMPARE(totk.counter, 12ull);
        QCOMPARE(slh.table.size(), std::size_t(13));
        QCOMPARE(slh.table.back(), 0.0);
        QCOMPARE(totk.table.size(), std::size_t(13));
        QCOMPARE(totk.table.back(), 0.0);
        // Row 0 is (1,1,1,1), row 1 (1,1,1,2), row 2 (1,1,2,1): the last leg innermost.
        std::array<int, ds::kMaxLegs> pos{};
        ds::rowPositions(f, 1, pos);
        QCOMPARE((std::vector<int>(pos.begin(), pos.begin() + 4)), (std::vector<int>{0, 0, 0, 1}));
        ds::rowPositions(f, 2, pos);
        QCOMPARE((std::vector<int>(pos.begin(), pos.begin() + 4)), (std::vector<int>{0, 0, 1, 0}));
        // Row 2: shares 0.10 + 0.11 + 0.22 + 0.13, factors 1000 * 0.11 * 0.22 * 0.13.
        QCOMPARE(slh.table[2], ((0.10 + 0.11) + 0.22) + 0.13);
        QCOMPARE(totk.table[2], ((1000.0 * 0.11) * 0.22) * 0.13);
        // Every row: the sum of its shrank entries and the product of its kvarrank
        // entries, the same doubles the engine folds.
        for (std::uint64_t n = 0; n < 12; ++n) {
            ds::rowPositions(f, n, pos);
            double s = 0, k = 1;
            for (int l = 0; l < 4; ++l) {
                s += f.horse[l][pos[l]].sh;
                k *= f.horse[l][pos[l]].kvar;
            }
            QCOMPARE(slh.table[n], s);
            QCOMPARE(totk.table[n], k);
            QCOMPARE(ds::shareSum(f, pos), s);
            QCOMPARE(ds::kvarFigure(f, pos), k);
        }
        // The ranges the dialogs show are the table's.
        const ds::TableRange sr = ds::shareSumRange(f), kr = ds::kvarRange(f);
        QCOMPARE(sr.rows, 12ull);
        QCOMPARE(sr.max, *std::max_element(slh.table.begin(), slh.table.end() - 1));
        QCOMPARE(sr.min, *std::min_element(slh.table.begin(), slh.table.end() - 1));
        QCOMPARE(kr.max, totk.maxk);
        QCOMPARE(kr.min, totk.mink);
    }

    void startValuesAndAnEmptyLeg()
    {
        const ds::Frame f = makeFrame({3, 0, 2, 2});
        const ref::RowTable slh = ref::skapash(f), totk = ref::skapakvar(f);
        QCOMPARE(slh.counter, 0ull);
        QCOMPARE(slh.maxrader, 0ull);
        QCOMPARE(slh.table.size(), std::size_t(1));
        // The remaining-systems table starts mink at 1000000 and maxk at 0.
        QCOMPARE(totk.mink, 1000000.0);
        QCOMPARE(totk.maxk, 0.0);
        const ds::TableRange sr = ds::shareSumRange(f), kr = ds::kvarRange(f);
        QCOMPARE(sr.rows, 0ull);
        QCOMPARE(ds::format00(sr.max), QStringLiteral("0,00"));
        QCOMPARE(ds::format00(sr.min), QStringLiteral("100,00"));
        QCOMPARE(kr.max, 0.0);
        QCOMPARE(kr.min, 1000000.0);
        QCOMPARE(ds::countShareSum(f, 0, 8), 0ull);
        // The engine sees the same: no rows, whatever the bands.
        ds::Filters flt;
        flt.slh1 = 1;
        flt.radmin = 1;
        QCOMPARE(ds::reduce(f, flt).status, ds::Status::EmptyFrame);
    }

    // A table whose figures all exceed 100 shows its true smallest one.
    void smallestAbove100IsShown()
    {
        ds::Frame f = makeFrame({2, 2, 2, 2});
        for (int l = 0; l < 4; ++l)
            for (int k = 0; k < 2; ++k)
                f.horse[l][k].kvar = l == 0 ? 150000.0 * (k + 1) : 0.5;
        const ds::TableRange kr = ds::kvarRange(f);
        QCOMPARE(kr.min, 150000.0 * 0.125);
        QCOMPARE(kr.max, 300000.0 * 0.125);
        QCOMPARE(kr.min, ref::skapakvar(f).mink);
    }

    // Over random frames the ranges equal the literal tables' extremes.
    void rangesEqualTheTables()
    {
        std::mt19937 rng(5);
        for (int round = 0; round < 200; ++round) {
            const ds::Frame f = randomFrame(rng, std::uniform_int_distribution<int>(4, 8)(rng), 4);
            const ref::RowTable slh = ref::skapash(f), totk = ref::skapakvar(f);
            double mx = 0, mn = 100;
            for (std::uint64_t n = 0; n < slh.counter; ++n) {
                mx = std::max(mx, slh.table[n]);
                mn = std::min(mn, slh.table[n]);
            }
            QCOMPARE(ds::shareSumRange(f).max, mx);
            QCOMPARE(ds::shareSumRange(f).min, mn);
            QCOMPARE(ds::kvarRange(f).max, totk.maxk);
            QCOMPARE(ds::kvarRange(f).min, totk.mink);
        }
    }

    void bands_data()
    {
        QTest::addColumn<double>("slh1");
        QTest::addColumn<double>("slh2");
        QTest::addColumn<double>("radmin");
        QTest::addColumn<double>("radmax");
        QTest::addColumn<qulonglong>("kept");
        // Shares 0.10/0.20/0.30 in each of four legs of 3 horses: sums 0.40 .. 1.20 in
        // steps of 0.10, 81 rows; leg-1 factor 1000/2000/3000, later the shares.
        QTest::newRow("no band") << 0.0 << 0.0 << 0.0 << 0.0 << 81ull;
        // Sums at most 0.50: 0.40 (1 row) and 0.50 (4 rows).
        QTest::newRow("slh1 0.5 keeps the sums up to it, equal included") << 0.5 << 0.0 << 0.0 << 0.0 << 5ull;
        QTest::newRow("slh2 1.1 keeps 1.10 and 1.20") << 0.0 << 1.1 << 0.0 << 0.0 << 5ull;
        QTest::newRow("slh1 0.8 with slh2 0.8: the middle") << 0.8 << 0.8 << 0.0 << 0.0 << 19ull;
        QTest::newRow("lower above upper keeps nothing") << 0.5 << 0.6 << 0.0 << 0.0 << 0ull;
        // Figures: 1000 * 0.001 = 1 for the row of all first horses; at most 3000 * 0.027 = 81.
        QTest::newRow("radmax 1 keeps the one row") << 0.0 << 0.0 << 0.0 << 1.0 << 1ull;
        QTest::newRow("radmin 81 keeps the one row") << 0.0 << 0.0 << 81.0 << 0.0 << 1ull;
        // The figure is k1*k2*k3*k4 of the positions: 8 is 2*2*2*1 in any order.
        QTest::newRow("radmin 8 and radmax 8") << 0.0 << 0.0 << 8.0 << 8.0 << 4ull;
        // Sums up to 0.50 are all first horses (figure 1) and one second horse (2).
        QTest::newRow("both bands") << 0.5 << 0.0 << 2.0 << 0.0 << 4ull;
    }
    void bands()
    {
        QFETCH(double, slh1);
        QFETCH(double, slh2);
        QFETCH(double, radmin);
        QFETCH(double, radmax);
        ds::Frame f = makeFrame({3, 3, 3, 3});
        for (int l = 0; l < 4; ++l)
            for (int k = 0; k < 3; ++k) {
                f.horse[l][k].sh = (k + 1) / 10.0;
                f.horse[l][k].kvar = l == 0 ? 1000.0 * (k + 1) : f.horse[l][k].sh;
            }
        ds::Filters flt;
        flt.slh1 = slh1;
        flt.slh2 = slh2;
        flt.radmin = radmin;
        flt.radmax = radmax;
        const ds::ReductionResult got = ds::reduce(f, flt);
        QTEST(static_cast<qulonglong>(got.kept), "kept");
        QCOMPARE(got.rows, ref::reduce(f, flt).rows);
    }

    // 0.1 + 0.2 is a hair above 0.3 in binary: a row whose shares add up to the
    // bound in hundredths is inside it.
    void shareSumEqualToTheBoundIsInside()
    {
        ds::Frame f = makeFrame({1, 1, 1, 1});
        f.horse[0][0].sh = 0.1;
        f.horse[1][0].sh = 0.2;
        QVERIFY(0.1 + 0.2 > 0.3);
        ds::Filters flt;
        flt.slh1 = 0.3;
        QCOMPARE(ds::reduce(f, flt).kept, 1ull);
        QCOMPARE(ds::countShareSum(f, 0, 0.3), 1ull);
        flt.slh1 = 0;
        flt.slh2 = 0.3;
        QCOMPARE(ds::reduce(f, flt).kept, 1ull);
        QCOMPARE(ref::reduce(f, flt).kept, 1ull);
    }

    void countWithinBounds()
    {
        const ds::Frame f = frame3122();
        const ref::RowTable slh = ref::skapash(f);
        const double bound = slh.table[5];
        std::uint64_t upTo = 0, between = 0;
        for (std::uint64_t n = 0; n < 12; ++n) {
            upTo += slh.table[n] <= bound;
            between += slh.table[n] >= 0.5 && slh.table[n] <= bound;
        }
        QCOMPARE(ds::countShareSum(f, 0, bound), upTo);
        QCOMPARE(ds::countShareSum(f, 0.5, bound), between);
        // A bound of 0 counts only rows without any share.
        QCOMPARE(ds::countShareSum(f, 0, 0), 0ull);
        ds::Frame z = makeFrame({2, 1, 1, 1});
        z.horse[0][1].sh = 0.05;
        QCOMPARE(ds::countShareSum(z, 0, 0), 1ull);
    }

    void shareBound_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("payout");
        QTest::addColumn<QString>("bound"); // "-" = no bound
        // V75 model 2300000 * e^(-3.1 S): at 6.00 it pays about 0.019.
        QTest::newRow("below the payout at 6.00") << 2300000.0 << -3.1 << 0.01 << "6,00";
        QTest::newRow("exactly the payout at 6.00") << 2300000.0 << -3.1 << 2300000.0 * std::exp(-3.1 * 6.0) << "6,00";
        // 2300000 e^(-3.1 S) >= 10000 for S <= ln(230)/3.1 = 1.7545: the first step reaching it is 1.75.
        QTest::newRow("10000 kr") << 2300000.0 << -3.1 << 10000.0 << "1,75";
        QTest::newRow("100000 kr") << 2300000.0 << -3.1 << 100000.0 << "1,01";
        QTest::newRow("above a gives 0") << 2300000.0 << -3.1 << 3000000.0 << "0,00";
        QTest::newRow("exactly a gives 0") << 2300000.0 << -3.1 << 2300000.0 << "0,00";
        // The first program searched on for ever here.
        QTest::newRow("r 0 and a payout above a") << 5000.0 << 0.0 << 6000.0 << "-";
        QTest::newRow("r above 0") << 5000.0 << 0.5 << 1e9 << "-";
        QTest::newRow("a 0") << 0.0 << -3.0 << 100.0 << "-";
        QTest::newRow("a below 0") << -10.0 << -3.0 << 100.0 << "-";
        // Reached at once at 6.00 even with a rising model.
        QTest::newRow("r above 0, payout reached at 6.00") << 5000.0 << 0.5 << 100.0 << "6,00";
    }
    void shareBound()
    {
        QFETCH(double, a);
        QFETCH(double, r);
        QFETCH(double, payout);
        const std::optional<double> b = ds::shareBound({a, r}, payout);
        QTEST(b ? ds::format00(*b) : QStringLiteral("-"), "bound");
    }

    void remainingSystems_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<double>("andel");
        QTest::addColumn<double>("payout");
        QTest::addColumn<QString>("figure");
        // remaining = share * T / P, T = 20 000 000.
        QTest::newRow("V75") << "V75" << 0.26 << 50000.0 << "104,0";
        QTest::newRow("GS75") << "GS75" << 0.26 << 50000.0 << "104,0";
        QTest::newRow("V86") << "V86" << 0.26 << 1000.0 << "5 200,0";
        QTest::newRow("V64") << "V64" << 0.26 << 3000000.0 << "1,7";
        QTest::newRow("V65 0.39") << "V65" << 0.39 << 100000.0 << "78,0";
        QTest::newRow("V5") << "V5" << 0.70 << 7000.0 << "2 000,0";
        QTest::newRow("V4") << "V4" << 0.70 << 14000000.0 << "1,0";
        QTest::newRow("unknown type") << "XX" << 0.0 << 1000.0 << "0,0";
    }
    void remainingSystems()
    {
        QFETCH(QString, typ);
        QFETCH(double, payout);
        QTEST(ds::vinstandel(typ.toStdString()), "andel");
        const double k = ds::kvarForPayout(ds::vinstandel(typ.toStdString()), 20000000.0, payout);
        QTEST(ds::formatGrouped1(k), "figure");
    }

    void turnoverUsedIsTheLarger()
    {
        QCOMPARE((ds::Turnovers{100, 0}).used(), 100);
        QCOMPARE((ds::Turnovers{100, 250}).used(), 250);
        QCOMPARE((ds::Turnovers{300, 250}).used(), 300);
    }

    void typeNumbers()
    {
        const struct { const char *typ; int id, legs; } cases[] = {
            {"V86", 1, 8}, {"V75", 2, 7}, {"GS75", 2, 7}, {"V65", 3, 6}, {"V64", 4, 6}, {"V5", 5, 5}, {"V4", 6, 4},
            {"XX", 6, 0},
        };
        for (const auto &c : cases) {
            QCOMPARE(ds::shhuvId(c.typ), c.id);
            QCOMPARE(ds::legsFor(c.typ), c.legs);
        }
    }

    void missingSharesAreFound()
    {
        ds::Frame f = frame3122();
        QVERIFY(!ds::bandDataMissing(f, false));
        QVERIFY(!ds::bandDataMissing(f, true));
        for (int k = 0; k < 2; ++k)
            f.horse[2][k].sh = 0;
        QVERIFY(ds::bandDataMissing(f, false));
        f = frame3122();
        for (int k = 0; k < 3; ++k)
            f.horse[0][k].kvar = 0; // no bet counts in leg 1
        QVERIFY(!ds::bandDataMissing(f, false));
        QVERIFY(ds::bandDataMissing(f, true));
        QCOMPARE(QString::fromUtf8(ds::kOddsSaknas), QStringLiteral("Odds/Streck saknas för tävlingen. Läs in odds."));
    }
};

QTEST_GUILESS_MAIN(TestDsRowTables)
#include "tst_dsrowtables.moc"
