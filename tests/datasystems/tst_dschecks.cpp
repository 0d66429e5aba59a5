#include "SystemChecks.h"

#include <QtTest>

namespace {

// A coupon from its legs' posts: {{1, 2}, {3}, ...}.
ds::Coupon coupon(int kup, std::initializer_list<std::initializer_list<int>> legs)
{
    ds::Coupon c;
    c.kup = kup;
    int l = 0;
    for (const auto &posts : legs) {
        for (int p : posts)
            c.post[std::size_t(l)][std::size_t(c.count[std::size_t(l)]++)] = p;
        ++l;
    }
    return c;
}

// A frame grid row: posts per leg, bet-share ranks and ranks.
ds::GridRow row(std::initializer_list<int> posts, int s, int r)
{
    ds::GridRow g;
    int l = 0;
    for (int p : posts) {
        g.post[std::size_t(l)] = p;
        g.s[std::size_t(l)] = p ? s + l : 0;
        g.r[std::size_t(l)] = p ? r + l : 0;
        ++l;
    }
    return g;
}

} // namespace

// The single-row check, the favourites' text and the fresh values.
class TestDsChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void singleRow_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("label");
        QTest::newRow("V75: 1x7, 3x6 and the top-tier coupon") << "V75" << "1x7, 3x6. 7:an på kupong 1.";
        QTest::newRow("GS75 as V75") << "GS75" << "1x7, 3x6. 7:an på kupong 1.";
        // V65 counts 6 and 5 only: the coupons hold 7-leg rows only in 4 legs here.
        QTest::newRow("V5: always the best coupon") << "V5" << "7 rätt på kupong 1.";
    }
    void singleRow()
    {
        QFETCH(QString, typ);
        const std::array<int, ds::kMaxLegs> picks{1, 2, 3, 4, 5, 6, 7, 0};
        std::vector<ds::Coupon> cs{
            coupon(1, {{1}, {2}, {3}, {4}, {5}, {6}, {7}}),
            coupon(2, {{1}, {2}, {3}, {4}, {5}, {6}, {8}}),
            coupon(3, {{1, 9}, {2}, {3}, {4}, {5}, {9}, {7}}),
            coupon(4, {{9}, {2}, {3}, {4}, {5}, {6}, {7, 1}}),
            coupon(5, {{9}, {9}, {3}, {4}, {5}, {6}, {9}}),
        };
        QTEST(ds::kontrollEnkelrad(cs, picks, typ), "label");
    }

    void singleRowWithoutAPayingTier()
    {
        const std::array<int, ds::kMaxLegs> picks{1, 2, 3, 4, 5, 6, 7, 0};
        // The first coupon with the best count, 4, is coupon 12.
        std::vector<ds::Coupon> cs{coupon(11, {{1}, {2}, {9}, {9}, {9}, {9}, {9}}),
                                   coupon(12, {{1}, {2}, {3}, {4}, {9}, {9}, {9}}),
                                   coupon(13, {{1}, {2}, {3}, {4}, {9}, {9}, {9}})};
        QCOMPARE(ds::kontrollEnkelrad(cs, picks, QStringLiteral("V75")), QStringLiteral("4 rätt på kupong 12."));
        // V64 pays 4: the same coupons give 2x4 with no top-tier coupon.
        QCOMPARE(ds::kontrollEnkelrad(cs, picks, QStringLiteral("V64")), QStringLiteral("2x4"));
        // V86: a full row names its coupon.
        const std::array<int, ds::kMaxLegs> all{1, 1, 1, 1, 1, 1, 1, 1};
        std::vector<ds::Coupon> v86{coupon(1, {{2}, {1}, {1}, {1}, {1}, {1}, {1}, {1}}),
                                    coupon(2, {{1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}})};
        QCOMPARE(ds::kontrollEnkelrad(v86, all, QStringLiteral("V86")), QStringLiteral("1x8, 1x7. 8:an på kupong 2."));
    }

    void favourites()
    {
        std::vector<ds::Coupon> cs{coupon(1, {{1, 2}, {3}, {5}, {1}}), coupon(2, {{1}, {4}, {5}, {1}}),
                                   coupon(3, {{2}, {4}, {6}, {2}})};
        // Every favourite on some coupon; coupons 1 and 2 hold three each.
        ds::FavouritesCheck all = ds::favouritesCheck(cs, {1, 3, 5, 1}, 4);
        QCOMPARE(all.caption, QStringLiteral("Streckfavoriter"));
        QCOMPARE(all.lines, (QStringList{QStringLiteral(" Streckfavoriter: 1, 3, 5, 1."),
                                         QStringLiteral(" Alla streckfavoriter finns med i systemet."),
                                         QStringLiteral(" Max 4 streckfavoriter på samma kupong, 1 gånger."),
                                         QStringLiteral(" Kupong: 1.")}));
        // Exactly one missing: no count in the line.
        ds::FavouritesCheck one = ds::favouritesCheck(cs, {1, 7, 5, 1}, 4);
        QCOMPARE(one.caption, QStringLiteral("Favorit som saknas"));
        QCOMPARE(one.lines, (QStringList{QStringLiteral(" Streckfavoriter: 1, 7, 5, 1."),
                                         QStringLiteral(" En streckfavoriter saknas i systemet"),
                                         QStringLiteral(" Avd 2 nr 7."),
                                         QStringLiteral(" 3 streckfavoriter på samma kupong 2 gånger."),
                                         QStringLiteral(" Kupong: 1, 2.")}));
        // Two missing; a leg without a known favourite counts for neither.
        ds::FavouritesCheck two = ds::favouritesCheck(cs, {8, 7, 0, 2}, 4);
        QCOMPARE(two.lines.at(1), QStringLiteral(" 2 streckfavoriter saknas i systemet"));
        QCOMPARE(two.lines.at(2), QStringLiteral(" Avd 1 nr 8, Avd 2 nr 7."));
        QCOMPARE(two.lines.at(3), QStringLiteral(" 1 streckfavoriter på samma kupong 1 gånger."));
        QCOMPARE(two.lines.at(4), QStringLiteral(" Kupong: 3."));
    }

    // Fresh values: a horse the race data lacks gets 0 in all three fields.
    void freshValues()
    {
        std::vector<ds::GridRow> grid{row({1, 2}, 5, 5), row({9, 0}, 5, 5)};
        ds::RankData rd;
        ds::RankStart a;
        a.leg = 1;
        a.post = 1;
        a.pvalue = 1.25;
        a.streck = 3;
        a.rank = 2;
        rd.starts.push_back(a);
        a.leg = 2;
        a.post = 2;
        a.pvalue = 4.5;
        a.streck = 7;
        a.rank = 1;
        rd.starts.push_back(a);
        // A starter without a bet-share rank counts by its rank, as at the hand-over.
        std::vector<ds::GridRow> utan{row({4, 0}, 5, 5)};
        a.leg = 1;
        a.post = 4;
        a.streck = 0;
        a.rank = 6;
        rd.starts.push_back(a);
        ds::freshValues(utan, rd, 1);
        QCOMPARE(utan[0].s[0], 6);
        QCOMPARE(utan[0].r[0], 6);
        ds::freshValues(grid, rd, 2);
        QCOMPARE(grid[0].p[0], 1.25);
        QCOMPARE(grid[0].s[0], 3);
        QCOMPARE(grid[0].r[0], 2);
        QCOMPARE(grid[0].s[1], 7);
        QCOMPARE(grid[1].post[0], 9);
        QCOMPARE(grid[1].p[0], 0.0);
        QCOMPARE(grid[1].s[0], 0);
        QCOMPARE(grid[1].r[0], 0);
    }
};

QTEST_GUILESS_MAIN(TestDsChecks)
#include "tst_dschecks.moc"
