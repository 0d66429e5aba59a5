/*
 * Checks the grid's logic without opening a window. Starters, given best first, become cells: row
 * 0 holds the headings, and below it a starter takes two rows in its leg's column, the horse and
 * then its figures. The figure text and the colour class of a cell are checked on their own.
 * start() gives the starters fixed figures, so expected texts can be written out in full.
 */
#include "SpelRankOdds.h"

#include <QtTest>

// The grid of "Spelförslag ranking och odds": where each starter stands, what
// its two rows say and how a cell is painted.
class TestSpelRankOdds : public QObject
{
    Q_OBJECT

    static RankOddsStart start(int tvlid, int spar, double pvalue = 1.0)
    {
        return {tvlid, spar, QStringLiteral("Häst %1-%2").arg(tvlid).arg(spar), pvalue, 45, 2, 1234};
    }

private Q_SLOTS:
    void startersTakeTheNextPairOfTheirLeg()
    {
        // Races 11..18 of a V86 day, first = 11; given best first.
        std::vector<RankOddsStart> s{start(12, 5), start(11, 3), start(12, 1), start(18, 2), start(17, 9),
                                     start(10, 4), start(11, 7)};
        const QStringList rub{"AVD 1 A M", "AVD 2  A M", "AVD 3  A M", "AVD 4  A M", "AVD 5  A M", "AVD 6  A M",
                              "AVD 7  A M", "AVD 8  A M"};
        // The column is race minus first, and a starter takes the next unused pair there: race 12
        // goes to column 1, where post 5 gets row 1 and post 1 row 3. Race 10 would be column -1
        // and must be dropped.
        const RankOddsGrid g = rankOddsVisa(s, 11, rub);
        QCOMPARE(g[0][0].text, QString("AVD 1 A M"));
        QCOMPARE(g[0][6].text, QString("AVD 7  A M"));
        QCOMPARE(g[1][0].text, QString(" 3  Häst 11-3"));
        QCOMPARE(g[3][0].text, QString(" 7  Häst 11-7"));
        QCOMPARE(g[1][1].text, QString(" 5  Häst 12-5"));
        QCOMPARE(g[3][1].text, QString(" 1  Häst 12-1"));
        QCOMPARE(g[1][6].text, QString(" 9  Häst 17-9"));
        QCOMPARE(g[0][7].text, QString("AVD 8  A M"));
        QCOMPARE(g[1][7].text, QString(" 2  Häst 18-2"));
        QCOMPARE(g[2][0].text, QString("R:1,0 O:45 S:2 T:1234"));
        QVERIFY(g[1][0].hast);
        QVERIFY(!g[2][0].hast);
        QCOMPARE(g[3][1].tvlid, 12);
        QCOMPARE(g[3][1].spar, 1);
        // A race before the first has no column; nothing else was written.
        int fyllda = 0;
        for (int r = 1; r < kRankOddsRader; ++r)
            for (int c = 0; c < kRankOddsKolumner; ++c)
                fyllda += g[r][c].text.isEmpty() ? 0 : 1;
        // Seven starters less the one in race 10 leaves six, with two filled rows each.
        QCOMPARE(fyllda, 2 * 6);
    }

    void legColumnsOfTheBetType_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("avd");
        QTest::newRow("V86") << "V86" << 8;
        QTest::newRow("V75") << "V75" << 7;
        QTest::newRow("GS75") << "GS75" << 7;
        QTest::newRow("V64") << "V64" << 6;
        QTest::newRow("V5") << "V5" << 5;
        QTest::newRow("V4") << "V4" << 4;
    }
    void legColumnsOfTheBetType()
    {
        QFETCH(QString, typ);
        QFETCH(int, avd);
        QCOMPARE(rankOddsAvdelningar(typ), avd);
    }

    void aLegHoldsFifteenHorses()
    {
        std::vector<RankOddsStart> s;
        for (int p = 1; p <= 16; ++p)
            s.push_back(start(20, p, p));
        // Starter n stands on row 2n - 1 with its figures on row 2n, so the fifteenth ends on row
        // 30 and the sixteenth gets no pair. An empty heading list must give empty headings.
        const RankOddsGrid g = rankOddsVisa(s, 20, {});
        QCOMPARE(g[29][0].text, QString("15  Häst 20-15"));
        QCOMPARE(g[30][0].text, QString("R:15,0 O:45 S:2 T:1234"));
        QCOMPARE(g[0][0].text, QString());
    }

    void figures_data()
    {
        QTest::addColumn<double>("pvalue");
        QTest::addColumn<int>("odds");
        QTest::addColumn<QString>("text");
        QTest::newRow("rounded") << 3.46 << 45 << "R:3,5 O:45 S:2 T:1234";
        QTest::newRow("two digits") << 12.04 << 123 << "R:12,0 O:123 S:2 T:1234";
        // R has one rounded decimal after a comma, and a zero before the comma is dropped: 0.46
        // becomes ",5". The odds stay a plain whole number, 0 included.
        QTest::newRow("below one, no leading zero") << 0.46 << 0 << "R:,5 O:0 S:2 T:1234";
    }
    void figures()
    {
        QFETCH(double, pvalue);
        QFETCH(int, odds);
        QFETCH(QString, text);
        RankOddsStart s = start(1, 1, pvalue);
        s.v25 = odds;
        QCOMPARE(rankOddsSiffror(s), text);
    }

    void paint_data()
    {
        QTest::addColumn<int>("rad");
        QTest::addColumn<int>("winnerNo");
        QTest::addColumn<int>("farg");
        QTest::newRow("the winner") << 1 << 5 << int(RankOddsFarg::Vinnare);
        QTest::newRow("another horse") << 3 << 5 << int(RankOddsFarg::Band);
        QTest::newRow("no result yet") << 1 << 0 << int(RankOddsFarg::Band);
        QTest::newRow("the winner's figures") << 2 << 5 << int(RankOddsFarg::Ingen);
        QTest::newRow("the headings") << 0 << 5 << int(RankOddsFarg::Ingen);
        QTest::newRow("an empty pair") << 5 << 5 << int(RankOddsFarg::Ingen);
    }
    void paint()
    {
        QFETCH(int, rad);
        QFETCH(int, winnerNo);
        QFETCH(int, farg);
        // Post 5 gets rows 1 and 2, post 2 rows 3 and 4, and row 5 is the first empty one. Winner
        // number 0 matches no post, so row 1 then falls back to its band.
        const RankOddsGrid g = rankOddsVisa({start(30, 5), start(30, 2)}, 30, {"AVD 1"});
        QCOMPARE(int(rankOddsFarg(g[rad][0], winnerNo)), farg);
    }
};

QTEST_GUILESS_MAIN(TestSpelRankOdds)
#include "tst_spelrankodds.moc"
