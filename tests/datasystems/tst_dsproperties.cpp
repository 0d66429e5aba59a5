#include "Compression.h"
#include "DsFixture.h"
#include "DsReferens.h"
#include "GroupPatterns.h"
#include "Reduction.h"
#include "Villkor.h"

#include <QTest>
#include <cmath>
#include <set>

// The engine against the step-by-step reference over random frames and
// filter sets (fixed seed): kept rows, counts, reduction, coupons with their
// order, horses and reserves, and the comparison count must all agree.
class TestDsProperties : public QObject
{
    Q_OBJECT

    static std::set<std::uint64_t> expand(const ds::Frame &f, const ds::Coupon &c, int &duplicates,
                                          std::set<std::uint64_t> &seen)
    {
        std::set<std::uint64_t> rows;
        std::array<int, ds::kMaxLegs> k{};
        for (;;) {
            std::uint64_t n = 0;
            for (int l = 0; l < f.legs; ++l) {
                int pos = 0;
                while (f.horse[l][pos].post != c.post[l][k[l]])
                    ++pos;
                n = n * static_cast<std::uint64_t>(f.gard[l]) + static_cast<std::uint64_t>(pos);
            }
            rows.insert(n);
            if (!seen.insert(n).second)
                ++duplicates;
            int l = f.legs - 1;
            while (l >= 0 && ++k[l] == c.count[l])
                k[l--] = 0;
            if (l < 0)
                break;
        }
        return rows;
    }

private Q_SLOTS:
    void reductionAndCompressionEqualTheReference()
    {
        std::mt19937 rng(20261215);
        int nonTrivial = 0;
        for (int round = 0; round < 300; ++round) {
            const int legs = std::uniform_int_distribution<int>(4, 8)(rng);
            const int maxHorses = legs >= 7 ? 3 : (legs == 6 ? 4 : 6);
            const ds::Frame f = randomFrame(rng, legs, maxHorses);
            const ds::Filters flt = randomFilters(rng, f);
            Tranksums items;
            const ref::Reduced want = ref::reduce(f, flt, &items);
            for (int threads : {1, 3}) {
                ds::ReductionOptions o;
                o.threads = threads;
                const ds::ReductionResult got = ds::reduce(f, flt, o);
                QCOMPARE(got.maxrader, want.maxrader);
                QCOMPARE(got.kept, want.kept);
                QCOMPARE(got.rejected, want.rejected);
                QCOMPARE(got.rows, want.rows);
                QCOMPARE(got.reduction, want.reduction);
                QCOMPARE(got.status, want.kept == 0 ? ds::Status::NoRowsKept : ds::Status::Ok);
                ds::ReductionOptions count = o;
                count.keepRows = false;
                QCOMPARE(ds::reduce(f, flt, count).kept, want.kept);
            }
            if (want.kept > 0 && want.kept < want.maxrader)
                ++nonTrivial;
            const ds::CompressionResult got = ds::compress(f, want.rows);
            const ref::Compressed cw = ref::compress(f, items);
            QCOMPARE(got.comparisons, cw.comparisons);
            QCOMPARE(got.passes, cw.passes);
            QCOMPARE(got.coupons.size(), cw.coupons.size());
            for (std::size_t i = 0; i < cw.coupons.size(); ++i)
                QVERIFY2(got.coupons[i] == cw.coupons[i], qPrintable(QStringLiteral("round %1 coupon %2").arg(round).arg(i)));
            // The coupons cover exactly the kept rows, each once.
            int duplicates = 0;
            std::set<std::uint64_t> seen;
            std::uint64_t rows = 0;
            for (const ds::Coupon &c : got.coupons) {
                expand(f, c, duplicates, seen);
                rows += c.rows;
            }
            QCOMPARE(duplicates, 0);
            QCOMPARE(seen, std::set<std::uint64_t>(want.rows.begin(), want.rows.end()));
            QCOMPARE(rows, want.kept);
        }
        QVERIFY(nonTrivial > 50);
    }

    // The payout and remaining-systems bands on larger frames, where the
    // engine splits the legs into outer and inner blocks: alone, together and
    // with packed filters beside them, kept and counted, on 1 and 4 threads.
    void bandsEqualTheReference()
    {
        std::mt19937 rng(77);
        int nonTrivial = 0;
        for (int round = 0; round < 120; ++round) {
            const int legs = std::uniform_int_distribution<int>(4, 8)(rng);
            const int maxHorses = legs == 8 ? 5 : (legs == 7 ? 6 : 9);
            const ds::Frame f = randomFrame(rng, legs, maxHorses);
            ds::Filters flt;
            if (round % 3 == 2)
                flt = randomFilters(rng, f);
            std::array<int, ds::kMaxLegs> pos{};
            for (int l = 0; l < legs; ++l)
                pos[l] = std::uniform_int_distribution<int>(0, f.gard[l] - 1)(rng);
            const double s = ds::shareSum(f, pos), k = ds::kvarFigure(f, pos);
            // Bounds exactly on a row's value, or around it.
            const int how = std::uniform_int_distribution<int>(0, 5)(rng);
            if (how == 0 || how == 2)
                flt.slh1 = s;
            if (how == 1 || how == 2)
                flt.slh2 = s;
            if (how == 3 || how == 5)
                flt.radmax = k;
            if (how == 4 || how == 5)
                flt.radmin = k > 0 ? k : 1;
            if (round % 4 == 0) {
                flt.slh1 = s + 0.3;
                flt.slh2 = std::max(0.01, s - 0.3);
            }
            const ref::Reduced want = ref::reduce(f, flt);
            for (int threads : {1, 4}) {
                ds::ReductionOptions o;
                o.threads = threads;
                const ds::ReductionResult got = ds::reduce(f, flt, o);
                QCOMPARE(got.kept, want.kept);
                QCOMPARE(got.rows, want.rows);
                QCOMPARE(got.reduction, want.reduction);
                o.keepRows = false;
                QCOMPARE(ds::reduce(f, flt, o).kept, want.kept);
            }
            if (want.kept > 0 && want.kept < want.maxrader)
                ++nonTrivial;
        }
        QVERIFY(nonTrivial > 60);
    }

    // The compression on larger sets of kept rows, where coupons grow over
    // several passes and in more than one leg: every row of a frame, rows
    // kept at random, rows under a rank-sum bound. Rows come in enumeration
    // order (as the reduction gives them) and, in every third round, in an
    // order shuffled, which the engine must take in its list order as well.
    void compressionOfLargerSetsEqualsTheReference()
    {
        std::mt19937 rng(2331);
        int shuffled = 0, multiPass = 0;
        for (int round = 0; round < 90; ++round) {
            const int legs = std::uniform_int_distribution<int>(4, 7)(rng);
            const int maxHorses = legs == 7 ? 4 : (legs == 6 ? 5 : 7);
            const ds::Frame f = randomFrame(rng, legs, maxHorses);
            std::vector<std::uint64_t> rows;
            const int how = round % 3;
            for (std::uint64_t r = 0; r < f.rows(); ++r) {
                std::array<int, ds::kMaxLegs> pos{};
                ds::rowPositions(f, r, pos);
                const bool keep = how == 0 ? true
                                : how == 1 ? std::uniform_int_distribution<int>(0, 2)(rng) > 0
                                           : ds::rankSum(f, pos) <= 4 * legs;
                if (keep)
                    rows.push_back(r);
            }
            if (round % 3 == 1 || round % 9 == 0) {
                std::shuffle(rows.begin(), rows.end(), rng);
                ++shuffled;
            }
            Tranksums items;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                auto t = std::make_unique<Tranksum>();
                std::array<int, ds::kMaxLegs> pos{};
                ds::rowPositions(f, rows[i], pos);
                t->id = static_cast<int>(rows[i]);
                t->kup = static_cast<int>(i) + 1;
                for (int l = 0; l < f.legs; ++l)
                    t->avd(l + 1)[1] = f.horse[l][pos[l]].post;
                t->rsum = ds::rankSum(f, pos);
                t->radberak();
                items.Add(std::move(t));
            }
            const ref::Compressed want = ref::compress(f, items);
            const ds::CompressionResult got = ds::compress(f, rows);
            QCOMPARE(got.comparisons, want.comparisons);
            QCOMPARE(got.passes, want.passes);
            QCOMPARE(got.coupons.size(), want.coupons.size());
            for (std::size_t i = 0; i < want.coupons.size(); ++i)
                QVERIFY2(got.coupons[i] == want.coupons[i],
                         qPrintable(QStringLiteral("round %1 coupon %2").arg(round).arg(i)));
            if (want.passes > 2)
                ++multiPass;
        }
        QVERIFY(shuffled >= 30);
        QVERIFY(multiPass > 30);
    }

    // A count alone skips the subtrees whose partial rows already break a
    // bound, counts whole the subtrees that surely pass, and counts an inner
    // block with one open bound from its distribution: on frames large
    // enough to have outer and inner legs it must give what visiting every
    // row gives, for every kind of bound and on 1 and 3 threads. Half the
    // rounds have rank-sum bounds alone, around a random row's rank sum,
    // where the whole-subtree and distribution counts carry the run.
    void prunedCountsEqualTheFullEnumeration()
    {
        std::mt19937 rng(2431);
        int cut = 0, open = 0;
        for (int round = 0; round < 240; ++round) {
            const int legs = std::uniform_int_distribution<int>(4, 8)(rng);
            const int maxHorses = legs == 8 ? 6 : (legs == 7 ? 7 : (legs == 6 ? 9 : 14));
            const ds::Frame f = randomFrame(rng, legs, maxHorses);
            ds::Filters flt;
            std::array<int, ds::kMaxLegs> pos{};
            for (int l = 0; l < legs; ++l)
                pos[l] = std::uniform_int_distribution<int>(0, f.gard[l] - 1)(rng);
            const int rs = ds::rankSum(f, pos);
            if (round % 2 == 0) {
                flt.ranksummax = rs + std::uniform_int_distribution<int>(-2, 2)(rng);
                if (round % 4 == 0)
                    flt.ranksummin = std::max(1, flt.ranksummax - std::uniform_int_distribution<int>(0, 3 * legs)(rng));
                if (round % 8 == 6)
                    flt.slh1 = ds::shareSum(f, pos); // a band beside it: the bound may only cut
            } else {
                flt = randomFilters(rng, f);
                if (round % 3 == 0)
                    flt.ranksummax = rs;
            }
            ds::ReductionOptions full;
            full.keepRows = false;
            full.prune = false;
            full.threads = 2;
            const ds::ReductionResult want = ds::reduce(f, flt, full);
            for (int threads : {1, 3}) {
                ds::ReductionOptions o;
                o.keepRows = false;
                o.threads = threads;
                const ds::ReductionResult got = ds::reduce(f, flt, o);
                QVERIFY2(got.kept == want.kept, qPrintable(QStringLiteral("round %1").arg(round)));
                QCOMPARE(got.rejected, want.rejected);
                QCOMPARE(got.status, want.status);
            }
            if (want.kept == 0)
                ++cut;
            else if (want.kept < want.maxrader)
                ++open;
        }
        QVERIFY(open > 120);
        QVERIFY(cut > 10);
    }

    // Bounds a hair beside a row's value: within and just outside the slack,
    // on a hundredth (the share band's slack then lands on the boundary), and
    // shares that are not whole percents. Rows this near a bound are decided
    // by the figure itself, as the reference does.
    void bandsNearTheirBoundsEqualTheReference_data()
    {
        QTest::addColumn<int>("which"); // 0 slh1, 1 slh2, 2 radmax, 3 radmin
        QTest::addColumn<double>("offset"); // absolute for the shares, relative for the figure
        QTest::addColumn<bool>("wholePercents");
        for (bool whole : {true, false}) {
            const char *w = whole ? "percents" : "fractions";
            for (double d : {-2e-9, -1e-9, -1e-9 + 1e-13, -1e-9 - 1e-13, -1e-13, 0.0, 1e-13, 1e-9, 0.004, -0.004}) {
                QTest::addRow("slh1 %s %g", w, d) << 0 << d << whole;
                QTest::addRow("slh2 %s %g", w, d) << 1 << d << whole;
            }
            for (double r : {-1e-7, -3e-12, -1e-12, -5e-13, 0.0, 5e-13, 1e-12, 3e-12, 1e-9, 1e-7}) {
                QTest::addRow("radmax %s %g", w, r) << 2 << r << whole;
                QTest::addRow("radmin %s %g", w, r) << 3 << r << whole;
            }
        }
    }

    void bandsNearTheirBoundsEqualTheReference()
    {
        QFETCH(int, which);
        QFETCH(double, offset);
        QFETCH(bool, wholePercents);
        std::mt19937 rng(4711 + which);
        auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
        for (int round = 0; round < 30; ++round) {
            const int legs = pick(5, 7);
            ds::Frame f = randomFrame(rng, legs, legs == 7 ? 4 : 6);
            if (!wholePercents)
                for (int l = 0; l < legs; ++l)
                    for (int k = 0; k < f.gard[l]; ++k) {
                        f.horse[l][k].sh = pick(0, 60) / 97.0;
                        f.horse[l][k].kvar = l == 0 ? pick(0, 40000) / 3.0 : f.horse[l][k].sh;
                    }
            std::array<int, ds::kMaxLegs> pos{};
            for (int l = 0; l < legs; ++l)
                pos[l] = pick(0, f.gard[l] - 1);
            const double s = ds::shareSum(f, pos), k = ds::kvarFigure(f, pos);
            ds::Filters flt;
            if (round % 2 == 1)
                flt = randomFilters(rng, f);
            flt.slh1 = flt.slh2 = flt.radmin = flt.radmax = 0;
            // On a hundredth from round 10 on, so the slack lands on the boundary.
            const double sb = round >= 10 ? std::round(s * 100) / 100 : s;
            switch (which) {
            case 0: flt.slh1 = sb + offset; break;
            case 1: flt.slh2 = sb + offset; break;
            case 2: flt.radmax = k * (1 + offset); break;
            case 3: flt.radmin = k > 0 ? k * (1 + offset) : 1; break;
            }
            if (round % 3 == 2) {
                // The other band of the pair beside it.
                if (which < 2)
                    flt.radmax = k * 1.5 + 1;
                else
                    flt.slh1 = s + 0.2;
            }
            const ref::Reduced want = ref::reduce(f, flt);
            for (int threads : {1, 3}) {
                ds::ReductionOptions o;
                o.threads = threads;
                const ds::ReductionResult got = ds::reduce(f, flt, o);
                QCOMPARE(got.kept, want.kept);
                QCOMPARE(got.rows, want.rows);
                o.keepRows = false;
                QCOMPARE(ds::reduce(f, flt, o).kept, want.kept);
            }
        }
    }

    // Conditions as the window holds them (named horses and drivers of the
    // day, some not in the frame, some unknown, heads without rows) and
    // points rows, compiled against random frames: the engine equals the
    // reference, and both equal a count made straight from the horses'
    // identities, without the compiled posts.
    void compiledConditionsEqualTheReferenceAndTheNamedHorses()
    {
        std::mt19937 rng(1215);
        auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
        int nonTrivial = 0;
        for (int round = 0; round < 300; ++round) {
            const int legs = pick(4, 8);
            const int maxHorses = legs >= 7 ? 3 : (legs == 6 ? 4 : 6);
            const ds::Frame f = randomFrame(rng, legs, maxHorses);
            // Every post of every leg starts; drivers 1..15 drive one horse in every leg.
            std::vector<ds::DagStart> dag;
            for (int l = 1; l <= legs; ++l) {
                const int shift = pick(0, 14);
                for (int p = 1; p <= 15; ++p) {
                    ds::DagStart s;
                    s.leg = l;
                    s.post = p;
                    s.horseid = 1000 * l + p;
                    s.kusknr = 1 + (p + shift) % 15;
                    dag.push_back(s);
                }
            }
            ds::VillkorData v;
            const int heads = pick(1, 4);
            for (int h = 0; h < heads; ++h) {
                ds::Villkor &c = ds::nyttHuvud(v, pick(0, 2) == 0 ? ds::kKusk : ds::kHast);
                c.min = pick(0, 2);
                c.max = pick(0, 1) ? 0 : pick(1, legs);
                const int rows = pick(0, 8) == 0 ? 0 : pick(1, 4);
                for (int r = 0; r < rows; ++r) {
                    ds::VillkorRad &m = ds::nyRad(c);
                    if (c.typ == ds::kKusk) {
                        m.nr = pick(0, 16); // 0 and 16 drive nothing
                    } else {
                        const int l = pick(0, legs - 1);
                        // Mostly a frame horse, sometimes any starter, sometimes an unknown id.
                        const int k = pick(0, 3);
                        m.nr = k == 0 ? 99999
                             : k == 1 ? 1000 * (l + 1) + pick(1, 15)
                                      : 1000 * (l + 1) + f.horse[l][pick(0, f.gard[l] - 1)].post;
                    }
                    // What an earlier frame left: the compile must not keep it.
                    m.avd[std::size_t(pick(0, legs - 1))] = pick(1, 15);
                }
            }
            if (pick(0, 1)) {
                for (int i = 0, n = pick(1, 3); i < n; ++i) {
                    ds::PoengRad p;
                    p.subid = i + 1;
                    for (int l = 0; l < legs; ++l)
                        p.avd[std::size_t(l)] = pick(0, 1);
                    p.pmin = pick(0, 6);
                    p.pmax = p.pmin + pick(0, 25);
                    v.poeng.push_back(p);
                }
                for (int l = 0; l < legs; ++l)
                    v.poengintervall[std::size_t(l)] = pick(0, 4) == 0;
            }
            ds::kompilera(v, dag, f);

            ds::Filters only;
            ds::fyllFilter(v, only);
            // With every other filter at random too.
            ds::Filters all = randomFilters(rng, f);
            ds::fyllFilter(v, all);
            for (const ds::Filters *flt : {&only, &all}) {
                const ref::Reduced want = ref::reduce(f, *flt);
                for (int threads : {1, 3}) {
                    ds::ReductionOptions o;
                    o.threads = threads;
                    const ds::ReductionResult got = ds::reduce(f, *flt, o);
                    QCOMPARE(got.kept, want.kept);
                    QCOMPARE(got.rows, want.rows);
                    QCOMPARE(got.rejected, want.rejected);
                }
            }

            // Straight from the identities: a head's hits are the legs whose
            // horse (or its driver) is named by one of its rows.
            std::vector<std::uint64_t> straight;
            const ds::Frame &fr = f;
            std::array<int, ds::kMaxLegs> pos{};
            for (std::uint64_t n = 0; n < f.rows(); ++n) {
                ds::rowPositions(fr, n, pos);
                bool ok = true;
                for (const ds::Villkor &c : v.villkor) {
                    if (c.rader.empty()) {
                        ok = false;
                        break;
                    }
                    int hits = 0;
                    for (int l = 0; l < legs; ++l) {
                        const int post = fr.horse[l][pos[l]].post;
                        const ds::DagStart &s = dag[std::size_t(l * 15 + post - 1)];
                        for (const ds::VillkorRad &m : c.rader)
                            if (m.nr != 0 && m.nr == (c.typ == ds::kKusk ? s.kusknr : s.horseid))
                                ++hits;
                    }
                    const int max = c.max == 0 ? legs : c.max;
                    if (hits < c.min || hits > max) {
                        ok = false;
                        break;
                    }
                }
                for (const ds::PoengRad &p : v.poeng) {
                    int sum = 0;
                    for (int l = 0; l < legs; ++l)
                        if (p.avd[std::size_t(l)] && v.poengintervall[std::size_t(l)] == 0)
                            sum += fr.horse[l][pos[l]].streck;
                    if (sum < p.pmin || sum > p.pmax)
                        ok = false;
                }
                if (ok)
                    straight.push_back(n);
            }
            QCOMPARE(ds::reduce(f, only).rows, straight);
            if (!straight.empty() && straight.size() < f.rows())
                ++nonTrivial;
        }
        QVERIFY(nonTrivial > 30);
    }

    void groupPatternsEqualTheReferenceAndCoverTheRowsWithinTheLimits()
    {
        std::mt19937 rng(4711);
        for (int round = 0; round < 200; ++round) {
            const int legs = std::uniform_int_distribution<int>(4, 6)(rng);
            const ds::Frame f = randomFrame(rng, legs, 5);
            ds::Filters flt = randomFilters(rng, f);
            ds::GroupLimits lim{flt.garmin, flt.garmax};
            const ds::PatternSystem got = ds::patternSystem(f, lim, 0);
            // With grp at 4 the reference applies every limit the engine does.
            const ref::Patterns want = ref::skapasystem(f, lim.garmin, lim.garmax, 0, 4);
            QCOMPARE(got.totrader, want.totrader);
            QCOMPARE(got.maxrader, want.maxrader);
            QCOMPARE(got.reduction, want.reduction);
            QCOMPARE(got.coupons.size(), want.coupons.size());
            for (std::size_t i = 0; i < want.coupons.size(); ++i)
                QVERIFY(got.coupons[i] == want.coupons[i]);
            // Exactly the rows within the group limits, each once.
            ds::Filters only;
            only.garmin = lim.garmin;
            only.garmax = lim.garmax;
            const ref::Reduced rows = ref::reduce(f, only);
            int duplicates = 0;
            std::set<std::uint64_t> seen;
            for (const ds::Coupon &c : got.coupons)
                expand(f, c, duplicates, seen);
            QCOMPARE(duplicates, 0);
            QCOMPARE(seen, std::set<std::uint64_t>(rows.rows.begin(), rows.rows.end()));
        }
    }
};

QTEST_APPLESS_MAIN(TestDsProperties)
#include "tst_dsproperties.moc"
