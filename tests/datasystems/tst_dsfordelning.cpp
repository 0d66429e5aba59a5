/*
 * Checks how many rows fall on each rank sum, for a whole frame with ramFordelning and for a list
 * of coupons with systemFordelning. Random frames are compared with a count that visits the rows
 * one at a time, while the edges and the coupons have sums worked out by hand. The two functions
 * treat an interval differently: for the frame it marks chosen bars beside the totals, for the
 * coupons it leaves the other sums out.
 */
#include "DsFixture.h"
#include "RanksummaFordelning.h"
#include "Reduction.h"

#include <QtTest>

#include <map>
#include <random>

using namespace ds;

// The rank-sum distributions of the frame and of the reduced system,
// against a row-by-row count.
class TestDsFordelning : public QObject
{
    Q_OBJECT

    // Every row of the frame, one by one.
    static std::map<int, std::uint64_t> radForRad(const Frame &f)
    {
        std::map<int, std::uint64_t> m;
        std::array<int, kMaxLegs> pos{};
        for (std::uint64_t r = 0; r < f.rows(); ++r) {
            rowPositions(f, r, pos);
            ++m[rankSum(f, pos)];
        }
        return m;
    }

private Q_SLOTS:
    void theFrameAgainstEveryRow()
    {
        std::mt19937 rng(17);
        for (int round = 0; round < 100; ++round) {
            const int legs = std::uniform_int_distribution<int>(4, 7)(rng);
            const Frame f = randomFrame(rng, legs, 4);
            const Fordelning d = ramFordelning(f, 0, 0);
            std::map<int, std::uint64_t> want = radForRad(f);
            // The frame's distribution leaves out the sum equal to the number of legs, the lowest
            // there is with ranks from 1, so the plain count must drop it too.
            for (auto it = want.begin(); it != want.end();)
                it = it->first <= legs ? want.erase(it) : std::next(it);
            QCOMPARE(d.totalt, want);
            QVERIFY(d.valt.empty());
        }
    }

    void frameEdges()
    {
        // One horse a leg ranked 1: the one sum equals the legs and is left out.
        Frame f = makeFrame({1, 1, 1, 1});
        QVERIFY(ramFordelning(f, 0, 0).totalt.empty());
        QCOMPARE(ramFordelning(f, 0, 0).summor().size(), std::size_t(0));
        // 20..30 chosen: the chosen bars equal the totals there, 0 elsewhere.
        f = makeFrame({8, 8, 8, 8});
        const Fordelning d = ramFordelning(f, 20, 30);
        for (int r : d.summor())
            QCOMPARE(d.antal(r, true), r >= 20 && r <= 30 ? d.antal(r) : 0);
        // With ranks 1 to 8 in four legs the sums run from 4 to 32, and 4 is the one left out, so
        // the lowest bar is 5.
        QCOMPARE(d.minsta(), 5);
        QCOMPARE(d.storsta(), 32);
        // Only a minimum: open upwards.
        const Fordelning m = ramFordelning(f, 30, 0);
        QCOMPARE(m.antal(32, true), 1ULL);
        QCOMPARE(m.antal(29, true), 0ULL);
    }

    void theReducedSystem_data()
    {
        // A bound of 0 means no bound. summor and antal are read in pairs, and rader counts the
        // rows inside the interval.
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<QList<int>>("summor");
        QTest::addColumn<QList<qulonglong>>("antal");
        QTest::addColumn<qulonglong>("rader");
        // Coupon 1: posts 1,2 | 1 | 1 | 1,3 (figures = posts); coupon 2: 2 | 2 | 9 (outside the frame: 0) | 1.
        QTest::newRow("open") << 0 << 0 << QList<int>{4, 5, 6, 7} << QList<qulonglong>{1, 2, 1, 1} << 5ULL;
        // Coupon 1 gives 1+1+1+1 = 4, 6 with post 3 in leg 4, and 5 and 7 with post 2 in leg 1;
        // coupon 2 gives 2+2+0+1 = 5. Up to 5 that is one row on 4 and two on 5. The 4 stays here
        // although it equals the number of legs.
        QTest::newRow("max only") << 0 << 5 << QList<int>{4, 5} << QList<qulonglong>{1, 2} << 3ULL;
        QTest::newRow("min only") << 6 << 0 << QList<int>{6, 7} << QList<qulonglong>{1, 1} << 2ULL;
        QTest::newRow("both") << 5 << 6 << QList<int>{5, 6} << QList<qulonglong>{2, 1} << 3ULL;
        QTest::newRow("none met") << 20 << 30 << QList<int>{} << QList<qulonglong>{} << 0ULL;
    }
    void theReducedSystem()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(QList<int>, summor);
        QFETCH(QList<qulonglong>, antal);
        QFETCH(qulonglong, rader);
        const Frame f = makeFrame({3, 3, 3, 3});
        Coupon a, b;
        // count is both the number of posts entered so far and the next free index; legs count
        // from 0.
        auto satt = [](Coupon &c, int l, std::initializer_list<int> p) {
            for (int x : p)
                c.post[std::size_t(l)][std::size_t(c.count[std::size_t(l)]++)] = x;
        };
        satt(a, 0, {1, 2});
        satt(a, 1, {1});
        satt(a, 2, {1});
        satt(a, 3, {1, 3});
        satt(b, 0, {2});
        satt(b, 1, {2});
        satt(b, 2, {9});
        satt(b, 3, {1});
        const Fordelning d = systemFordelning({a, b}, f, min, max);
        QCOMPARE(d.rader, rader);
        QList<int> s;
        QList<qulonglong> n;
        for (const auto &[r, c] : d.totalt) {
            s << r;
            n << c;
        }
        QCOMPARE(s, summor);
        QCOMPARE(n, antal);
        // Gaps in the counted range are bars of 0.
        QCOMPARE(d.summor().size(), summor.isEmpty() ? std::size_t(0) : std::size_t(summor.last() - summor.first() + 1));
        QVERIFY(systemFordelning({}, f, 0, 0).totalt.empty());
    }
};

QTEST_APPLESS_MAIN(TestDsFordelning)
#include "tst_dsfordelning.moc"
