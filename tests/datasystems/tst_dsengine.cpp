#include "Compression.h"
#include "DsFixture.h"
#include "DsReferens.h"
#include "GroupPatterns.h"
#include "Groups.h"
#include "Progress.h"
#include "Reduction.h"

#include <QtTest>

#include <atomic>

Q_DECLARE_METATYPE(ds::Status)

namespace {

std::array<int, ds::kMaxLegs> legsRow(std::initializer_list<int> posts)
{
    std::array<int, ds::kMaxLegs> r{};
    int l = 0;
    for (int p : posts)
        r[l++] = p;
    return r;
}

QString legText(const ds::Coupon &c, int leg)
{
    QStringList s;
    for (int k = 0; k < c.count[leg]; ++k)
        s << QString::number(c.post[leg][k]);
    return s.join(u',');
}

QString couponsText(const std::vector<ds::Coupon> &cs, int legs)
{
    QStringList out;
    for (const ds::Coupon &c : cs) {
        QStringList l;
        for (int i = 0; i < legs; ++i)
            l << legText(c, i);
        out << l.join(u'|');
    }
    return out.join(u' ');
}

// Stops a run at its first question.
class Escape : public Progress
{
public:
    int asked = 0;
    void start(const QString &, int) override {}
    bool advance(int) override { return ++asked < 1; }
    void setText(const QString &) override {}
    void finish() override {}
};

} // namespace

// The cases the data-system engine must show: the row test's filters, the
// merging of kept rows into coupons with reserves and costs, the group
// patterns and the groups, and the faults the first program had.
class TestDsEngine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- the row test ----
    void rowTest_data()
    {
        QTest::addColumn<int>("ranksummin");
        QTest::addColumn<int>("ranksummax");
        QTest::addColumn<int>("heads"); // 0 none, 1 min 1 / max 0 over two legs, 2 a head without rows
        QTest::addColumn<int>("frontmin");
        QTest::addColumn<qulonglong>("kept");
        QTest::addColumn<QString>("reduction");
        QTest::addColumn<ds::Status>("status");
        // V4 frame 3x3x2x2 = 36 rows, rank-sum value = post.
        QTest::newRow("no filters: every row, 0.00") << 0 << 0 << 0 << 0 << 36ull << "0.00" << ds::Status::Ok;
        // Rank sums 4..10: sums of 10 or more are only (3,3,2,2): 1 row.
        QTest::newRow("ranksummin 10 alone") << 10 << 0 << 0 << 0 << 1ull << "97.22" << ds::Status::Ok;
        QTest::newRow("ranksummax 5 alone") << 0 << 5 << 0 << 0 << 5ull << "86.11" << ds::Status::Ok;
        QTest::newRow("ranksummin 6 and max 6") << 6 << 6 << 0 << 0 << 8ull << "77.78" << ds::Status::Ok;
        // Leg 1 post 1 or leg 2 post 2: 36 - 2*2*(2*2) = 20 rows hold one.
        QTest::newRow("condition min 1 / max 0 over two legs") << 0 << 0 << 1 << 0 << 20ull << "44.44" << ds::Status::Ok;
        QTest::newRow("a head without rows keeps nothing") << 0 << 0 << 2 << 0 << 0ull << "100.00" << ds::Status::NoRowsKept;
        // Front posts are the odd posts: leg with 3 horses 2 front, 2 horses 1 front; none front = 1*1*1*1 = 1 row.
        QTest::newRow("front minimum 1") << 0 << 0 << 0 << 1 << 35ull << "2.78" << ds::Status::Ok;
    }
    void rowTest()
    {
        QFETCH(int, ranksummin);
        QFETCH(int, ranksummax);
        QFETCH(int, heads);
        QFETCH(int, frontmin);
        ds::Frame f = makeFrame({3, 3, 2, 2}, 2.0);
        ds::Filters flt;
        flt.ranksummin = ranksummin;
        flt.ranksummax = ranksummax;
        flt.frontmin = frontmin;
        if (heads == 1)
            flt.conditions.push_back({1, 0, {legsRow({1, 0, 0, 0}), legsRow({0, 2, 0, 0})}});
        if (heads == 2)
            flt.conditions.push_back({0, 0, {}});
        const ds::ReductionResult r = ds::reduce(f, flt);
        QCOMPARE(r.maxrader, 36ull);
        QTEST(static_cast<qulonglong>(r.kept), "kept");
        QCOMPARE(r.rejected, 36 - r.kept);
        QTEST(QString::fromStdString(r.reduction), "reduction");
        QTEST(r.status, "status");
        const ref::Reduced want = ref::reduce(f, flt);
        QCOMPARE(r.rows, want.rows);
        QCOMPARE(r.reduction, want.reduction);
    }

    void pointsAndGroupLimits()
    {
        ds::Frame f = makeFrame({3, 3, 2, 2});
        f.horse[0][2].group = 2;
        f.horse[1][2].group = 2;
        ds::Filters flt;
        // Points over legs 1 and 2 within 2..3: (1,1), (1,2), (2,1) = 3 of 9 pairs.
        flt.points.push_back({{true, true}, 2, 3});
        QCOMPARE(ds::reduce(f, flt).kept, 12ull);
        // A leg flagged out of the points sums: only leg 1 counts, posts 2 and 3.
        flt.poengintervall[1] = 1;
        QCOMPARE(ds::reduce(f, flt).kept, 24ull);
        // Group B at most once: leg 1 and leg 2 not both on post 3.
        ds::Filters g;
        g.garmax[1] = 1;
        QCOMPARE(ds::reduce(f, g).kept, 32ull);
        // Default group limits test nothing.
        QCOMPARE(ds::reduce(f, ds::Filters{}).kept, 36ull);
    }

    // A leg without horses has no rows: a clear status, no division by zero.
    void emptyLegGivesAStatus()
    {
        const ds::Frame f = makeFrame({3, 0, 2, 2});
        const ds::ReductionResult r = ds::reduce(f, ds::Filters{});
        QCOMPARE(r.status, ds::Status::EmptyFrame);
        QCOMPARE(r.maxrader, 0ull);
        QCOMPARE(r.reduction, std::string());
        QVERIFY(!ds::statusText(r.status).empty());
        QCOMPARE(ds::reductionText(0, 0), std::string());
        const ds::PatternSystem p = ds::patternSystem(f, {}, 0);
        QCOMPARE(p.totrader, 0ull);
        QCOMPARE(p.reduction, std::string());
        QCOMPARE(p.status, ds::Status::EmptyFrame);
    }

    // Nothing kept: the window gets a status with the program's message.
    void noRowsKeptHasAMessage()
    {
        const ds::Frame f = makeFrame({3, 3, 2, 2});
        ds::Filters flt;
        flt.ranksummin = 50;
        const ds::ReductionResult r = ds::reduce(f, flt);
        QCOMPARE(r.status, ds::Status::NoRowsKept);
        QCOMPARE(r.reduction, std::string("100.00"));
        QCOMPARE(ds::statusText(r.status), std::string("Reduceringen tar bort alla rader. Sänk kraven."));
        QVERIFY(ds::compress(f, r.rows).coupons.empty());
    }

    // 15 horses in 8 legs: 2,562,890,625 rows, beyond 32 bits; counted, not stored.
    void v86FullFrameCountsIn64Bits()
    {
        ds::Frame f = makeFrame({15, 15, 15, 15, 15, 15, 15, 15}, 0.25);
        QCOMPARE(f.rows(), 2562890625ull);
        // The first horse of each leg is group A, the others B; no A horse allowed.
        for (int l = 0; l < 8; ++l)
            for (int k = 0; k < 15; ++k)
                f.horse[l][k].group = k == 0 ? 1 : 2;
        ds::Filters flt;
        flt.garmax[0] = 0;
        ds::ReductionOptions count;
        count.keepRows = false;
        const ds::ReductionResult r = ds::reduce(f, flt, count);
        QCOMPARE(r.maxrader, 2562890625ull);
        QCOMPARE(r.kept, 1475789056ull); // 14^8 rows without an A horse
        QCOMPARE(r.kept + r.rejected, 2562890625ull);
        QCOMPARE(r.reduction, std::string("42.42"));
        // Keeping them would need more than the caller allows: stopped, not stored.
        ds::ReductionOptions keep;
        keep.maxKept = 1000000;
        QCOMPARE(ds::reduce(f, flt, keep).status, ds::Status::TooManyRows);
    }

    // The pattern system may leave a smaller row count; the reduction's base is
    // always the frame's rows.
    void reductionBaseIsTheFrameAfterPatterns()
    {
        ds::Frame f = makeFrame({2, 2, 2, 2}, 2.0);
        for (int l = 0; l < 4; ++l)
            f.horse[l][1].group = 2;
        ds::GroupLimits lim;
        lim.garmax[0] = 1;
        const ds::PatternSystem p = ds::patternSystem(f, lim, 0);
        QCOMPARE(p.totrader, 5ull);  // BBBB and the four with one A
        QCOMPARE(p.maxrader, 5ull);
        QCOMPARE(p.reduction, std::string("0%"));
        ds::Filters flt;
        flt.garmax[0] = 1;
        const ds::ReductionResult r = ds::reduce(f, flt);
        QCOMPARE(r.maxrader, 16ull);
        QCOMPARE(r.kept, 5ull);
        QCOMPARE(r.reduction, std::string("68.75"));
    }

    void escapeStopsTheRun()
    {
        const ds::Frame f = makeFrame({15, 15, 15, 15, 15, 15, 15, 15});
        ds::Filters flt;
        flt.ranksummin = 60;
        Escape esc;
        ds::ReductionOptions o;
        o.keepRows = false;
        o.prune = false; // every row visited: a run long enough to be stopped
        o.progress = &esc;
        const ds::ReductionResult r = ds::reduce(f, flt, o);
        QCOMPARE(r.status, ds::Status::Cancelled);
        QCOMPARE(esc.asked, 1);
    }

    void escapeStopsTheCompression()
    {
        const ds::Frame f = makeFrame({12, 12, 12, 12});
        const ds::ReductionResult r = ds::reduce(f, ds::Filters{});
        Escape esc;
        const ds::CompressionResult c = ds::compress(f, r.rows, &esc);
        QCOMPARE(c.status, ds::Status::Cancelled);
        QVERIFY(c.coupons.empty());
        // Uninterrupted, the three passes of a V4 leave the full frame in 12 coupons of 12^3 rows.
        const ds::CompressionResult all = ds::compress(f, r.rows);
        QCOMPARE(all.coupons.size(), std::size_t(12));
        QCOMPARE(all.coupons.back().rows, 1728ull);
    }

    // ---- compression ----
    void merges_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("coupons");
        QTest::addColumn<int>("passes");
        QTest::addColumn<qulonglong>("comparisons");
        QTest::newRow("(1,1,1,1) and (1,1,1,2) merge") << "1111 1112" << "1|1|1|1,2" << 3 << 3ull;
        QTest::newRow("(1,1,1,1) and (2,1,1,2) do not: the second pass writes")
            << "1111 2112" << "1|1|1|1 2|1|1|2" << 2 << 2ull;
        // Pass 1 builds 1|1|1|1,2 and 1|1|2|1,2; pass 2 merges them; pass 3 writes.
        QTest::newRow("a 2x2 block in two passes") << "1111 1112 1121 1122" << "1|1|1,2|1,2" << 3 << 10ull;
    }
    void merges()
    {
        QFETCH(QString, rows);
        const ds::Frame f = makeFrame({2, 2, 2, 2}, 2.0, 4);
        std::vector<std::uint64_t> rs;
        for (const QString &r : rows.split(u' ')) {
            std::uint64_t n = 0;
            for (QChar c : r)
                n = n * 2 + static_cast<std::uint64_t>(c.digitValue() - 1);
            rs.push_back(n);
        }
        std::sort(rs.begin(), rs.end());
        const ds::CompressionResult got = ds::compress(f, rs);
        QTEST(couponsText(got.coupons, 4), "coupons");
        QTEST(got.passes, "passes");
        QTEST(static_cast<qulonglong>(got.comparisons), "comparisons");
        QCOMPARE(got.coupons.front().kup, 1);
    }

    // Kept rows handed over in an order of their own: a coupon that has just
    // grown in one leg takes in, in the same pass, a later coupon that
    // agrees with its new sets on every leg but another. The engine must
    // follow the list as given, as the pairwise passes do.
    void grownCouponMergesInAnotherLeg()
    {
        const ds::Frame f = makeFrame({3, 3, 3, 3}, 2.0, 5);
        const QStringList order = QStringLiteral("3132 2132 3332 3232 2332 3131 2232 1331 1231 3231 2331 2131 3331 2231")
                                      .split(u' ');
        std::vector<std::uint64_t> rows;
        Tranksums items;
        for (const QString &r : order) {
            std::uint64_t n = 0;
            auto t = std::make_unique<Tranksum>();
            for (int l = 0; l < 4; ++l) {
                n = n * 3 + static_cast<std::uint64_t>(r[l].digitValue() - 1);
                t->avd(l + 1)[1] = r[l].digitValue();
            }
            rows.push_back(n);
            t->id = static_cast<int>(n);
            t->kup = static_cast<int>(rows.size());
            std::array<int, ds::kMaxLegs> pos{};
            ds::rowPositions(f, n, pos);
            t->rsum = ds::rankSum(f, pos);
            t->radberak();
            items.Add(std::move(t));
        }
        const ref::Compressed want = ref::compress(f, items);
        const ds::CompressionResult got = ds::compress(f, rows);
        QCOMPARE(couponsText(got.coupons, 4), couponsText(want.coupons, 4));
        QCOMPARE(got.comparisons, want.comparisons);
        QCOMPARE(got.passes, want.passes);
        QVERIFY(got.coupons == want.coupons);
    }

    // A leg lists its horses in the order they joined: the first row's horse
    // first, which is the frame's order, not the post order.
    void joinOrder()
    {
        ds::Frame f = makeFrame({1, 1, 2, 3});
        f.horse[3][0].post = 3;
        f.horse[3][2].post = 1;
        f.horse[2][0].post = 2;
        f.horse[2][1].post = 1;
        const ds::ReductionResult r = ds::reduce(f, ds::Filters{});
        QCOMPARE(couponsText(ds::compress(f, r.rows).coupons, 4), QStringLiteral("1|1|2,1|3,2,1"));
    }

    void couponCost_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<double>("kr");
        QTest::newRow("V86 6 rows") << "V86" << 1.50;
        QTest::newRow("V4 6 rows") << "V4" << 12.00;
        QTest::newRow("GS75 6 rows") << "GS75" << 6.00;
        QTest::newRow("V75 6 rows") << "V75" << 3.00;
    }
    void couponCost()
    {
        QFETCH(QString, typ);
        const int legs = ds::legsFor(typ.toStdString());
        ds::Frame f = makeFrame({6, 1, 1, 1}, ds::radprisFor(typ.toStdString()));
        f.legs = legs;
        for (int l = 1; l < legs; ++l)
            f.gard[l] = 1, f.horse[l][0] = f.horse[1][0];
        const ds::ReductionResult r = ds::reduce(f, ds::Filters{});
        const ds::CompressionResult c = ds::compress(f, r.rows);
        QCOMPARE(c.coupons.size(), std::size_t(1));
        QCOMPARE(c.coupons[0].rows, 6ull);
        QTEST(c.coupons[0].kr, "kr");
        QCOMPARE(ds::format2(double(r.kept) * f.radpris), ds::format2(c.coupons[0].kr));
    }

    void reserves()
    {
        // Leg 1: starters 1..3 all on the coupon; leg 2: one starter left; leg 3: two or more.
        ds::Frame f = makeFrame({3, 2, 1, 1}, 1.0, 0);
        f.rankorder[0] = {2, 1, 3};
        f.rankorder[1] = {5, 1, 2};
        f.horse[1][1].post = 5;
        f.horse[1][0].post = 1;
        f.rankorder[1] = {1, 2, 5};
        f.rankorder[2] = {4, 1, 6, 7};
        f.rankorder[3] = {1};
        const ds::ReductionResult r = ds::reduce(f, ds::Filters{});
        const ds::CompressionResult c = ds::compress(f, r.rows);
        QCOMPARE(c.coupons.size(), std::size_t(1));
        const ds::Coupon &k = c.coupons[0];
        QCOMPARE(k.r1[0], 0);
        QCOMPARE(k.r2[0], 0);
        QCOMPARE(k.r1[1], 2);
        QCOMPARE(k.r2[1], 0);
        QCOMPARE(k.r1[2], 4);
        QCOMPARE(k.r2[2], 6);
        QCOMPARE(k.r1[3], 0);
    }

    void groupedCount() { QCOMPARE(ds::formatGrouped(1234567), std::string("1 234 567")); }

    // ---- group patterns ----
    void patterns_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("0") << 0 << "AAAA";
        QTest::newRow("1") << 1 << "AAAB";
        QTest::newRow("4") << 4 << "AABA";
        QTest::newRow("255") << 255 << "DDDD";
    }
    void patterns()
    {
        QFETCH(int, index);
        QTEST(QString::fromStdString(ds::groupPattern(index, 4)), "pattern");
        QTEST(QString::fromStdString(ref::skapagrund(4)[static_cast<std::size_t>(index)]), "pattern");
    }

    void allAFrameIsOneCoupon()
    {
        ds::Frame f = makeFrame({3, 2, 2, 1}, 2.0, 5);
        const ds::PatternSystem p = ds::patternSystem(f, {}, 0);
        QCOMPARE(p.coupons.size(), std::size_t(1));
        QCOMPARE(p.totrader, 12ull);
        QCOMPARE(p.reduction, std::string("0%"));
        QCOMPARE(p.coupons[0].kr, 24.0);
        QCOMPARE(couponsText(p.coupons, 4), QStringLiteral("1,2,3|1,2|1,2|1"));
        // Reserves from the leg's ranking order: leg 4 keeps 2 and 3.
        QCOMPARE(p.coupons[0].r1[3], 2);
        QCOMPARE(p.coupons[0].r2[3], 3);
        QCOMPARE(p.coupons[0].r1[0], 4);
        QCOMPARE(p.coupons[0].r2[0], 5);
    }

    void v75WithAAtMostThreeLegs()
    {
        ds::Frame f = makeFrame({2, 2, 2, 2, 2, 2, 2}, 0.5);
        for (int l = 0; l < 7; ++l)
            f.horse[l][1].group = 2;
        ds::GroupLimits lim;
        lim.garmax[0] = 3;
        const ds::PatternSystem p = ds::patternSystem(f, lim, 0);
        // Patterns with 0..3 A legs of 7: 1 + 7 + 21 + 35 = 64, one row each.
        QCOMPARE(p.coupons.size(), std::size_t(64));
        QCOMPARE(p.totrader, 64ull);
        QCOMPARE(p.reduction, std::string("0%"));
        for (const ds::Coupon &c : p.coupons) {
            int a = 0;
            for (int l = 0; l < 7; ++l)
                a += c.post[l][0] == 1;
            QVERIFY(a <= 3);
        }
    }

    // The D minimum applies like every other group limit, whatever horse the
    // frame view placed last.
    void dMinimumAlwaysApplies()
    {
        ds::Frame f = makeFrame({2, 2, 2, 2}, 2.0);
        for (int l = 0; l < 4; ++l)
            f.horse[l][1].group = 4;
        ds::GroupLimits lim;
        lim.garmin[3] = 2;
        const ds::PatternSystem p = ds::patternSystem(f, lim, 0);
        QCOMPARE(p.coupons.size(), std::size_t(11)); // 16 - 1 (no D) - 4 (one D)
        // The first program's test skipped it while grp was 0 or below 4.
        QCOMPARE(ref::skapasystem(f, lim.garmin, lim.garmax, 0, 0).coupons.size(), std::size_t(16));
        QCOMPARE(ref::skapasystem(f, lim.garmin, lim.garmax, 0, 4).coupons.size(), std::size_t(11));
        // The row test agrees.
        ds::Filters flt;
        flt.garmin = lim.garmin;
        QCOMPARE(ds::reduce(f, flt).kept, 11ull);
    }

    // ---- groups ----
    void groupOfValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("group");
        QTest::newRow("below A") << 0.5 << 1;
        QTest::newRow("at the A limit: A") << 1.0 << 1;
        QTest::newRow("just above A") << 1.0001 << 2;
        QTest::newRow("at the C limit: C") << 3.0 << 3;
        QTest::newRow("at the D limit: D") << 4.0 << 4;
        QTest::newRow("above the D limit: still D") << 9.0 << 4;
    }
    void groupOfValue()
    {
        QFETCH(double, value);
        QTEST(ds::getgrp({1.0, 2.0, 3.0, 4.0}, value), "group");
    }

    void rowKeys_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("key");
        QTest::newRow("A1") << 1 << 1 << "A1";
        QTest::newRow("A9") << 1 << 9 << "A9";
        QTest::newRow("10th B") << 2 << 10 << "BA";
        QTest::newRow("15th B") << 2 << 15 << "BF";
        QTest::newRow("D15") << 4 << 15 << "DF";
    }
    void rowKeys()
    {
        QFETCH(int, group);
        QFETCH(int, position);
        QTEST(QString::fromStdString(ds::rowKey(group, position)), "key");
    }

    // Fifteen B horses in one leg fill B1..B9, BA..BF; the grid keeps the
    // order A, B, C, D and each group's positions start at 1.
    void groupGrid()
    {
        std::vector<ds::GroupStart> starts;
        starts.push_back({1, 7, 0.5, 1, 1});
        for (int p = 1; p <= 15; ++p)
            starts.push_back({0, p, 1.0 + p * 0.01, p, p});
        starts.push_back({1, 3, 1.5, 2, 2});
        starts.push_back({1, 4, 3.5, 3, 3});
        std::sort(starts.begin(), starts.end(), [](auto &a, auto &b) { return a.pvalue < b.pvalue; });
        const auto all = [](int, int) { return true; };
        const auto grid = ds::buildGroupGrid(starts, all, {1.0, 2.0, 3.0, 4.0});
        QStringList keys;
        for (const auto &r : grid)
            keys << QString::fromStdString(r.key);
        QCOMPARE(keys.join(u' '), QStringLiteral("A1 B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE BF D1"));
        QCOMPARE(grid[10].post[0], 10);
        QCOMPARE(grid[15].post[0], 15);
        QCOMPARE(grid.back().post[1], 4);
        QCOMPARE(grid[1].post[1], 3);
        QCOMPARE(grid[1].ranktal, 1.5); // the largest value of the row
        QCOMPARE(ds::largestInFrame(starts, all), 3.5);
    }

    void moves_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<double>("value");
        // Bands: A up to 2.0, B up to 2.5 (narrower than 1.0), C up to 4.0, D above.
        QTest::newRow("C to A") << "C" << "A" << 1.95;
        QTest::newRow("A to C") << "A" << "C" << 2.6;
        QTest::newRow("D to C") << "D" << "C" << 3.9;
        QTest::newRow("B to D") << "B" << "D" << 4.1;
        QTest::newRow("C to B") << "C" << "B" << 2.4;
        QTest::newRow("A to B") << "A" << "B" << 2.1;
        QTest::newRow("A stays A") << "A" << "A" << 3.3;
    }
    void moves()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        ds::ColourBands b;
        b.ub1 = 2.0, b.ub2 = 2.5, b.ub3 = 4.0, b.ub4 = 9.0;
        b.lb2 = 2.1, b.lb3 = 2.6, b.lb4 = 4.1;
        const double v = ds::movedValue(from.at(0).toLatin1(), to.at(0).toLatin1(), 3.3, b);
        QTEST(v, "value");
        // The horse lands in the group it was moved to (ub2 - 1.0 would have put a
        // horse moved up to B into A here).
        if (from != to)
            QCOMPARE(ds::getgrp(ds::limitsByColour(b), v), to.at(0).toLatin1() - 'A' + 1);
    }

    void evenSplitKeepsALimit()
    {
        ds::ColourBands b;
        b.ub1 = 2.0, b.ub2 = 3.0, b.ub3 = 4.0, b.ub4 = 5.0;
        const ds::Limits own{1.0, 1.5, 2.0, 2.5};
        const ds::Limits even = ds::limitsEven(own, b, 8.0);
        QCOMPARE(even[0], 1.0);
        QCOMPARE(even[1], 3.0);
        QCOMPARE(even[2], 5.0);
        QCOMPARE(even[3], 8.0);
        QCOMPARE(ds::limitsEven(ds::limitsByColour(b), b, 0.0)[3], 0.0);
    }
};

QTEST_GUILESS_MAIN(TestDsEngine)
#include "tst_dsengine.moc"
