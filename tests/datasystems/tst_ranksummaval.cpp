/*
 * Checks the part of the rank-sum reduction that works on values in memory: turning stored
 * estimates into two lists of bounds, reading the chosen bounds back, and summing the ranks of a
 * coupon. val, dagen and kupong build small inputs whose answers can be worked out by hand, and
 * the data rows feed them to the functions one case at a time. Throughout, a bound of 0 means that
 * no bound is set.
 */
#include "RanksummaVal.h"

#include <QtTest>

#include <vector>

// addColumn and QFETCH pass values by their meta-type, so the nested vector is declared to it
// here, at global scope and ahead of its use in the class.
Q_DECLARE_METATYPE(std::vector<std::vector<int>>)

// The rank-sum bounds of a data system chosen over the stored estimates, and
// the rank sums a coupon's rows can have.
class TestRanksummaVal : public QObject
{
    Q_OBJECT

    // Rows of rank sums 5..40, some shared, some missing; estimate 100 * rank sum + 0.5.
    static Ranksumma::Val val()
    {
        std::vector<Ranksumma::Rad> r;
        int nr = 0;
        // The index in this list is what visade returns: 0 is rank sum 5, 1 and 2 are the two 7s,
        // 3 is 12, 5 and 6 are the two 25s, and 8 is 40.
        for (int v : {5, 7, 7, 12, 18, 25, 25, 31, 40})
            r.push_back({++nr, double(v), 100.0 * v + 0.5, 90.0 * v});
        return Ranksumma::Val::av(r);
    }

    // A rank-data day: in leg L, post p has rank p and bet-share rank 16 - p.
    static ds::RankData dagen(int legs)
    {
        ds::RankData d;
        int id = 0;
        for (int l = 1; l <= legs; ++l)
            for (int p = 1; p <= 15; ++p) {
                ds::RankStart s;
                s.id = ++id;
                s.leg = l;
                s.post = p;
                s.rank = p;
                // Rank and bet-share rank run in opposite directions, so a sum over the wrong one
                // shows: post 2 has rank 2 but bet-share rank 14.
                s.streck = 16 - p;
                d.starts.push_back(s);
            }
        return d;
    }
    // List l becomes leg l + 1, and the posts keep the order given, which the panel text depends
    // on.
    static ds::Coupon kupong(const std::vector<std::vector<int>> &poster)
    {
        ds::Coupon c;
        for (std::size_t l = 0; l < poster.size(); ++l) {
            c.count[l] = int(poster[l].size());
            for (std::size_t i = 0; i < poster[l].size(); ++i)
                c.post[l][i] = poster[l][i];
        }
        return c;
    }

private Q_SLOTS:
    void itemsRunFromFirstToLastRankSum()
    {
        const Ranksumma::Val v = val();
        QCOMPARE(v.min, 5);
        QCOMPARE(v.max, 40);
        const QStringList p = v.poster();
        // One empty item for no bound, then each whole number from 5 to 40, including those
        // without a row, such as 6.
        QCOMPARE(p.size(), 1 + 36);
        QCOMPARE(p.first(), QString());
        QCOMPARE(p[1], QStringLiteral("5"));
        QCOMPARE(p.last(), QStringLiteral("40"));
        QVERIFY(Ranksumma::Val::av({}).poster() == QStringList{QString()});
        // With no rows there is only the empty item, so any bound falls back to item 0.
        QCOMPARE(Ranksumma::Val::av({}).postFor(3), 0);
    }

    void itemForABound_data()
    {
        QTest::addColumn<int>("bound");
        QTest::addColumn<int>("item");
        // Item 0 is the empty one, so a bound inside the range has item bound - 5 + 1: 12 gives 8.
        // Bounds outside are moved to the nearest end.
        QTest::newRow("12 of 5..40 is 12, not 5") << 12 << 8;
        QTest::newRow("below the first") << 2 << 1;
        QTest::newRow("the last") << 40 << 36;
        QTest::newRow("above the table: the last") << 55 << 36;
    }
    void itemForABound()
    {
        QFETCH(int, bound);
        QFETCH(int, item);
        const Ranksumma::Val v = val();
        QCOMPARE(v.postFor(bound), item);
        // A bound that was moved to an end does not come back as itself, e.g. 2 gives item 1,
        // which is 5, so the way back is checked only inside 5..40.
        if (bound >= 5 && bound <= 40)
            QCOMPARE(v.tal(item), bound);
    }

    void shownRows_data()
    {
        QTest::addColumn<int>("lag");
        QTest::addColumn<int>("hog");
        QTest::addColumn<QList<int>>("rader");
        QTest::newRow("no bound") << 0 << 0 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
        QTest::newRow("lower 12") << 12 << 0 << QList<int>{3, 4, 5, 6, 7, 8};
        // Both limits are inclusive and a shared rank sum is taken whole, so rows 5 and 6 are both
        // shown.
        QTest::newRow("upper 25, both 25s") << 0 << 25 << QList<int>{0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("7 to 18, bounds included") << 7 << 18 << QList<int>{1, 2, 3, 4};
        QTest::newRow("a gap") << 19 << 24 << QList<int>{};
    }
    void shownRows()
    {
        QFETCH(int, lag);
        QFETCH(int, hog);
        QFETCH(QList<int>, rader);
        const std::vector<int> got = val().visade(lag, hog);
        QCOMPARE(QList<int>(got.begin(), got.end()), rader);
    }

    void boundsAfterTheDialog_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("lag");
        QTest::addColumn<int>("hog");
        QTest::addColumn<int>("forutMin");
        QTest::addColumn<int>("forutMax");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("antal");
        // After OK a lone lower bound gets the table's largest rank sum as its upper, which makes
        // two bounds; a lone upper bound leaves the lower at 0 and counts as one.
        QTest::newRow("only a lower 30: upper the largest") << true << 30 << 0 << 0 << 0 << 30 << 40 << 2;
        QTest::newRow("both") << true << 7 << 25 << 0 << 0 << 7 << 25 << 2;
        QTest::newRow("only an upper") << true << 0 << 18 << 0 << 0 << 0 << 18 << 1;
        // Two emptied lists clear the bounds even when the dialog is not accepted; with any bound
        // still chosen, leaving that way restores the former 10 and 20.
        QTest::newRow("both emptied, Avsluta") << false << 0 << 0 << 10 << 20 << 0 << 0 << 0;
        QTest::newRow("both emptied, OK") << true << 0 << 0 << 10 << 20 << 0 << 0 << 0;
        QTest::newRow("Avsluta keeps the bounds") << false << 7 << 25 << 10 << 20 << 10 << 20 << 2;
    }
    void boundsAfterTheDialog()
    {
        QFETCH(bool, ok);
        QFETCH(int, lag);
        QFETCH(int, hog);
        QFETCH(int, forutMin);
        QFETCH(int, forutMax);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, antal);
        const Ranksumma::Granser g = Ranksumma::efterDialog(val(), ok, lag, hog, {forutMin, forutMax});
        QCOMPARE(g.ranksummin, min);
        QCOMPARE(g.ranksummax, max);
        QCOMPARE(g.antal(), antal);
    }

    void estimatesRoundHalvesToEven_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("text");
        // These halves are exact in binary, so they are true ties: 1200.5 goes to 1200, where
        // rounding half up would give 1201.
        QTest::newRow("2.5") << 2.5 << "2";
        QTest::newRow("3.5") << 3.5 << "4";
        QTest::newRow("1200.5") << 1200.5 << "1200";
        QTest::newRow("1234.6") << 1234.6 << "1235";
    }
    void estimatesRoundHalvesToEven()
    {
        QFETCH(double, v);
        QFETCH(QString, text);
        QCOMPARE(Ranksumma::heltal(v), text);
    }

    void couponRankSums_data()
    {
        QTest::addColumn<int>("legs");
        QTest::addColumn<std::vector<std::vector<int>>>("poster");
        QTest::addColumn<bool>("streck");
        QTest::addColumn<QString>("panel0");
        QTest::addColumn<QString>("panel1");
        // The limits add the smallest and the largest rank of each leg: 2 + 1 = 3 and 2 + 6 = 8.
        QTest::newRow("one horse, then three") << 2 << std::vector<std::vector<int>>{{2}, {1, 4, 6}} << false
                                               << " Ranksumma 3 - 8" << " 2-1x4x6";
        QTest::newRow("in the coupon's order") << 2 << std::vector<std::vector<int>>{{2}, {6, 1, 4}} << false
                                               << " Ranksumma 3 - 8" << " 2-6x1x4";
        // With bet-share ranks the second panel shows those in place of the posts: 14 + 10 = 24
        // and 14 + 15 = 29.
        QTest::newRow("bet-share ranks") << 2 << std::vector<std::vector<int>>{{2}, {1, 4, 6}} << true
                                         << " Ranksumma 24 - 29" << " 14-15x12x10";
        // When smallest and largest agree, here 1 + 2 + 3 + 1 = 7, a single number is shown.
        QTest::newRow("one row") << 4 << std::vector<std::vector<int>>{{1}, {2}, {3}, {1}} << false << " Ranksumma 7"
                                 << " 1-2-3-1";
        QTest::newRow("the legs of the bet type only") << 2 << std::vector<std::vector<int>>{{1}, {2}, {9}} << false
                                                       << " Ranksumma 3" << " 1-2";
    }
    void couponRankSums()
    {
        QFETCH(int, legs);
        QFETCH(std::vector<std::vector<int>>, poster);
        QFETCH(bool, streck);
        QFETCH(QString, panel0);
        QFETCH(QString, panel1);
        // The day has eight legs, more than any row asks for, so `legs` alone decides how many are
        // summed.
        const Ranksumma::KupongSumma k = Ranksumma::kupongSumma(kupong(poster), legs, dagen(8), streck);
        QCOMPARE(k.panel0(), panel0);
        QCOMPARE(k.panel1(), panel1);
    }
};


QTEST_GUILESS_MAIN(TestRanksummaVal)
#include "tst_ranksummaval.moc"
