/*
 * Checks the calculating and text rules behind the daily double's odds with fixed inputs and
 * expected answers. In most tests a function ending in _data fills a table, and Qt Test runs the
 * function of the same name once per row, fetching the columns by name. The matrix tests follow
 * the path of the figures: one DdArr per leg holds them by post, initddarr combines two of these
 * into a DdMatris, and egencelltext or greencount reads the result. A matrix cell is addressed by
 * leg-2 post first and leg-1 post second. The class holds no state, so the tests don't depend on
 * their order.
 */
#include "DdDag.h"
#include "DdMatris.h"
#include "DdOddsLaddning.h"
#include "DdOperatorsida.h"

#include <QtTest>

// The daily double's own odds matrix, its green count, the sizes of the
// window, the colours of the grids and the odds-rank dialog, the time of the
// member file's odds and the operator page's address: rules without a database.
class TestDdMatris : public QObject
{
    Q_OBJECT

    static DdArr arr(std::initializer_list<std::pair<int, int>> v)
    {
        // The braces zero the array, and a 0 means that no horse starts from that post. Posts
        // missing from the list therefore count as without a start. The index is the post number
        // itself, so element 0 stays unused.
        DdArr a{};
        for (auto [post, figur] : v)
            a[post] = figur;
        return a;
    }

private Q_SLOTS:
    // Two formulas are covered. Methods 0, 1, 3, 4 and 5 take percentages: 25 and 10 give 10 /
    // (0.25 x 0.10) = 400. Method 2 takes odds in tenths: 35 and 45 give 3.5 x 4.5 x 10 = 157.5.
    void ownOdds_data()
    {
        QTest::addColumn<int>("metod");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<double>("odds");
        QTest::newRow("SHRank 25 % x 10 %") << 0 << 25 << 10 << 400.0;
        QTest::newRow("SHRankTid 50 % x 50 %") << 1 << 50 << 50 << 40.0;
        // The exact values here are 157.5 and, in the next row, 112.5. Rounding halves to the even
        // number gives 158 and 112; ordinary rounding up would give 113 in the second row.
        QTest::newRow("PlvOdds 35 x 45, half to even up") << 2 << 35 << 45 << 158.0;
        QTest::newRow("PlvOdds 25 x 45, half to even down") << 2 << 25 << 45 << 112.0;
        // The exact value is 10 / (0.01 x 0.01) = 100000, far above the ceiling of 9999.
        QTest::newRow("SHRank 1 x 1 capped") << 0 << 1 << 1 << 9999.0;
        QTest::newRow("PlvOdds 999 x 999 capped") << 2 << 999 << 999 << 9999.0;
        QTest::newRow("Pvalue 30 x 20") << 3 << 30 << 20 << 167.0;
        QTest::newRow("Vinst% 30 x 20") << 4 << 30 << 20 << 167.0;
        QTest::newRow("P2Odds 100 x 100") << 5 << 100 << 100 << 10.0;
    }
    void ownOdds()
    {
        // QFETCH finds a column by its name and needs the same type as in addColumn; a mismatch
        // shows up at run time, not when compiling.
        QFETCH(int, metod);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(double, odds);
        QCOMPARE(egnaodds(a, b, metod), odds);
        DdMatris m;
        // Leg 1 has a start only at post 3 and leg 2 only at post 2, so a single cell is priced.
        // Using different post numbers and counts reveals swapped legs, which a symmetric setup
        // would hide.
        initddarr(arr({{3, a}}), arr({{2, b}}), 3, 2, metod, m);
        QCOMPARE(m[2][3], odds);
        QCOMPARE(m[1][3], 0.0); // no start at leg-2 post 1
    }

    // The method decides which stored figure is read. Methods 3 and 4 share v85, which is why they
    // give the same matrix further down.
    void figureOfMethod_data()
    {
        QTest::addColumn<int>("metod");
        QTest::addColumn<int>("figur");
        QTest::newRow("SHRank reads v86") << 0 << 86;
        QTest::newRow("SHRankTid reads v87") << 1 << 87;
        QTest::newRow("PlvOdds reads v65") << 2 << 65;
        QTest::newRow("Pvalue reads v85") << 3 << 85;
        QTest::newRow("Vinst% reads v85") << 4 << 85;
        QTest::newRow("P2Odds reads v90") << 5 << 90;
    }
    void figureOfMethod()
    {
        QFETCH(int, metod);
        QFETCH(int, figur);
        DdStart s;
        // Each field holds the number in its own name, so a wrong result tells directly which
        // field was read.
        s.v65 = 65, s.v86 = 86, s.v87 = 87, s.v85 = 85, s.v90 = 90;
        QCOMPARE(ddfigur(s, metod), figur);
    }

    // A figure of 0 or below counts as 1; the cell then caps at 9999.
    void figureZeroOrNegativeCountsAsOne_data()
    {
        QTest::addColumn<double>("v86");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -5.0;
    }
    void figureZeroOrNegativeCountsAsOne()
    {
        QFETCH(double, v86);
        DdStart s;
        s.spar = 1;
        s.v86 = v86;
        // Lifting 0 to 1 keeps a horse with no usable figure apart from an empty post, which is
        // the 0 in a DdArr and would show a dash.
        QCOMPARE(ddfigur(s, 0), 1);
        const DdArr a = ddfigurer({s}, 0);
        DdMatris m;
        initddarr(a, a, 1, 1, 0, m);
        QCOMPARE(m[1][1], 9999.0);
        QCOMPARE(egencelltext(a, a, m, 1, 1), "9999");
    }

    void postWithoutStartShowsDash()
    {
        const DdArr a = arr({{1, 20}});
        const DdArr b = arr({{1, 30}, {2, 40}});
        DdMatris m;
        initddarr(a, b, 2, 2, 0, m);
        // The arguments are column, then row: leg-2 post 1 against leg-1 post 2. Leg 1 has no
        // start at post 2, so the cell is a dash although leg 2 has one.
        QCOMPARE(egencelltext(a, b, m, 1, 2), " -");
        QCOMPARE(egencelltext(a, b, m, 2, 1), "125"); // 10 / (0.40 x 0.20)
    }

    void greenCount_data()
    {
        QTest::addColumn<int>("grona");
        QTest::addColumn<int>("prissatta");
        QTest::addColumn<QString>("status");
        QTest::newRow("5 of 20") << 5 << 20 << " Gröna 5   25,00%";
        // With no priced cells there is nothing to divide by, so the text ends after the count
        // without a percentage.
        QTest::newRow("none priced") << 0 << 0 << " Gröna 0   ";
        QTest::newRow("1 of 3") << 1 << 3 << " Gröna 1   33,33%";
    }
    void greenCount()
    {
        QFETCH(int, grona);
        QFETCH(int, prissatta);
        QFETCH(QString, status);
        // Own odds 100 in `prissatta` cells of a 5 x 4 grid; the operator pays
        // 100 in the first `grona` of them and 99 in the rest.
        DdMatris m{};
        // Cells are filled row by row until the wanted number is priced. The rest keep own odds 0
        // and must not be counted as priced.
        int n = 0;
        QHash<QPair<int, int>, QString> op;
        for (int r = 1; r <= 5; ++r)
            for (int c = 1; c <= 4; ++c)
                if (n < prissatta) {
                    m[c][r] = 100;
                    // Equal odds are green and one unit less is not, so the two values sit on
                    // either side of the limit.
                    op[{c, r}] = n < grona ? QStringLiteral("100") : QStringLiteral("99");
                    ++n;
                }
        const DdGrona g = greencount(m, 5, 4, [&](int c, int r) { return op.value({c, r}); });
        QCOMPARE(g.grona, grona);
        QCOMPARE(g.prissatta, prissatta);
        QCOMPARE(g.statustext(), status);
    }

    void greenCountTextIsPricedNeverGreen()
    {
        DdMatris m{};
        m[1][1] = 50;
        m[2][1] = 50;
        // Column 1 answers with text and column 2 with 60 against own odds 50. Both cells raise
        // the divisor, but only the second is green, which would give 50 %.
        const DdGrona g = greencount(m, 1, 2, [](int c, int) { return c == 1 ? QStringLiteral("abc") : QStringLiteral("60"); });
        QCOMPARE(g.prissatta, 2);
        QCOMPARE(g.grona, 1);
    }

    void sameMatrixForPvalueAndWinPercent()
    {
        // The values are given by position, so a change in the order of DdStart's fields would
        // move them without necessarily failing to compile.
        DdStart s1{1, 0, 0, 0, 23, 0, {}}, s2{2, 0, 0, 0, 41, 0, {}};
        DdMatris m3, m4;
        initddarr(ddfigurer({s1, s2}, 3), ddfigurer({s2, s1}, 3), 2, 2, 3, m3);
        initddarr(ddfigurer({s1, s2}, 4), ddfigurer({s2, s1}, 4), 2, 2, 4, m4);
        QCOMPARE(m3, m4);
    }

    // The odds are 1000 divided by the figure: 25 gives 40. A figure of 80 gives 12.5, which goes
    // to the even 12, and 0 gives the ceiling 9999 instead of a division by zero.
    void oddsOfWinPercent_data()
    {
        QTest::addColumn<int>("tal");
        QTest::addColumn<QString>("odds");
        QTest::newRow("0") << 0 << "9999";
        QTest::newRow("25") << 25 << "40";
        QTest::newRow("40 → 25") << 40 << "25";
        QTest::newRow("80 → 12.5 to 12") << 80 << "12";
    }
    void oddsOfWinPercent()
    {
        QFETCH(int, tal);
        QFETCH(QString, odds);
        QCOMPARE(oddsberak(tal), odds);
    }

    void panelWidth_data()
    {
        QTest::addColumn<int>("ant");
        QTest::addColumn<int>("bredd");
        // The index is the number of posts, and element 0 is only filler. The steps are uneven,
        // for instance 24 from 11 to 12 posts but 39 from 14 to 15, so no single step per post
        // reproduces the widths.
        const int v[] = {0, 270, 270, 270, 270, 270, 270, 270, 304, 336, 368, 400, 424, 456, 488, 527};
        for (int i = 1; i <= 15; ++i)
            QTest::addRow("%d posts", i) << i << v[i];
        // A result of 0 is the signal to leave the size alone, not a width to set.
        QTest::newRow("0 keeps the size") << 0 << 0;
        QTest::newRow("16 keeps the size") << 16 << 0;
    }
    void panelWidth()
    {
        QFETCH(int, ant);
        QFETCH(int, bredd);
        QCOMPARE(getsgwidth(ant), bredd);
    }

    void windowHeight_data()
    {
        QTest::addColumn<int>("ant");
        QTest::addColumn<int>("hojd");
        // Up to 9 posts the height is 430, then each further post adds 25: 15 posts give 430 + 6 x
        // 25 = 580.
        const int v[] = {0, 430, 430, 430, 430, 430, 430, 430, 430, 430, 455, 480, 505, 530, 555, 580};
        for (int i = 1; i <= 15; ++i)
            QTest::addRow("%d posts", i) << i << v[i];
        QTest::newRow("0 keeps the size") << 0 << 0;
        QTest::newRow("16 keeps the size") << 16 << 0;
    }
    void windowHeight()
    {
        QFETCH(int, ant);
        QFETCH(int, hojd);
        QCOMPARE(getfrmddheight(ant), hojd);
    }

    // Blue goes before the comparison of odds and needs the winners of both legs. Otherwise the
    // cell is green when the operator pays at least the own odds, red when it pays less, and
    // uncoloured when either side has no number.
    void ownCellColour_data()
    {
        QTest::addColumn<QString>("egen");
        QTest::addColumn<double>("sharr");
        QTest::addColumn<QString>("operatorodds");
        QTest::addColumn<int>("dd1win");
        QTest::addColumn<int>("dd2win");
        QTest::addColumn<int>("farg");
        QTest::newRow("125 vs 125 green") << "125" << 125.0 << "125" << 0 << 0 << int(DdFarg::Gron);
        QTest::newRow("125 vs 124 red") << "125" << 125.0 << "124" << 0 << 0 << int(DdFarg::Rod);
        QTest::newRow("125 vs 126 green") << "125" << 125.0 << "126" << 0 << 0 << int(DdFarg::Gron);
        QTest::newRow("winner blue whatever the odds") << "125" << 125.0 << "1" << 2 << 3 << int(DdFarg::Bla);
        QTest::newRow("winner of leg 1 only: not blue") << "125" << 125.0 << "1" << 2 << 0 << int(DdFarg::Rod);
        QTest::newRow("no start: ordinary") << " -" << 0.0 << "125" << 0 << 0 << int(DdFarg::Ingen);
        QTest::newRow("operator text: ordinary") << "125" << 125.0 << "x" << 0 << 0 << int(DdFarg::Ingen);
        QTest::newRow("operator empty: ordinary") << "125" << 125.0 << "" << 0 << 0 << int(DdFarg::Ingen);
    }
    void ownCellColour()
    {
        QFETCH(QString, egen);
        QFETCH(double, sharr);
        QFETCH(QString, operatorodds);
        QFETCH(int, dd1win);
        QFETCH(int, dd2win);
        QFETCH(int, farg);
        // The cell is leg-2 post 3 (column), leg-1 post 2 (row).
        QCOMPARE(int(egencellfarg(egen, sharr, operatorodds, 3, 2, dd1win, dd2win)), farg);
    }

    // Columns 1 and 3 are own and operator odds of leg 1, columns 2 and 4 the same for leg 2. The
    // lower of a pair is green in its own column and the higher is red. Own odds are also green
    // when both are equal or the operator has none.
    void oddsRankColour_data()
    {
        QTest::addColumn<int>("kol");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<int>("dd2win");
        QTest::addColumn<int>("farg");
        QTest::newRow("own 40 vs operator 35: own red") << 1 << "40" << "35" << 0 << int(DdFarg::Rod);
        QTest::newRow("operator 35 vs own 40: operator green") << 3 << "35" << "40" << 0 << int(DdFarg::Gron);
        QTest::newRow("own 30 vs operator 35: own green") << 1 << "30" << "35" << 0 << int(DdFarg::Gron);
        QTest::newRow("operator 35 vs own 30: operator red") << 3 << "35" << "30" << 0 << int(DdFarg::Rod);
        QTest::newRow("both 35: green") << 1 << "35" << "35" << 0 << int(DdFarg::Gron);
        QTest::newRow("no operator odds: own green") << 1 << "40" << "" << 0 << int(DdFarg::Gron);
        QTest::newRow("leg-2 winner own column blue") << 2 << "40" << "35" << 4 << int(DdFarg::Bla);
        QTest::newRow("leg-2 winner operator column blue") << 4 << "35" << "40" << 4 << int(DdFarg::Bla);
        QTest::newRow("leg-2 winner does not colour leg 1") << 1 << "40" << "35" << 4 << int(DdFarg::Rod);
    }
    void oddsRankColour()
    {
        QFETCH(int, kol);
        QFETCH(QString, text);
        QFETCH(QString, partner);
        QFETCH(int, dd2win);
        QFETCH(int, farg);
        // The second argument is post 4, the same as the leg-2 winner in the blue rows. The leg-1
        // winner stays 0, so column 1 is judged by odds alone.
        QCOMPARE(int(oddsrankfarg(kol, 4, text, partner, 0, dd2win)), farg);
    }

    // Each printed line starts with the leg-1 post number, followed by one field per leg-2 post.
    void printoutLeavesOutZeroAndText()
    {
        const QList<QStringList> l = ddoddsutskrift(2, 3, [](int c, int r) {
            if (r == 1)
                return c == 1 ? QStringLiteral("0") : c == 2 ? QStringLiteral("abc") : QStringLiteral("125");
            return QStringLiteral("9999");
        });
        QCOMPARE(l.size(), 2);
        QCOMPARE(l[0].mid(0, 4), QStringList({"1", "", "", "125"}));
        // The fifth field lies beyond the three columns asked for. It must exist and be empty,
        // since mid would otherwise return a shorter list and the comparison would fail.
        QCOMPARE(l[1].mid(0, 5), QStringList({"2", "9999", "9999", "9999", ""}));
    }

    // The later of the file's time and the clock is used, written with two digits for hour and
    // minute. Seconds drop out: 14:30 against 14:30:59 stays 14:30.
    void oddsTime_data()
    {
        QTest::addColumn<QString>("fil");
        QTest::addColumn<QTime>("nu");
        QTest::addColumn<QString>("tid");
        QTest::newRow("9:5 before the clock") << "9:5" << QTime(9, 0) << "09:05";
        QTest::newRow("9:5, the clock 10:12") << "9:5" << QTime(10, 12) << "10:12";
        QTest::newRow("same minute") << "14:30" << QTime(14, 30, 59) << "14:30";
        QTest::newRow("file later than the clock") << "23:59" << QTime(8, 0) << "23:59";
    }
    void oddsTime()
    {
        QFETCH(QString, fil);
        QFETCH(QTime, nu);
        QFETCH(QString, tid);
        QCOMPARE(ddoddstid(fil, nu), tid);
    }

    // The three combined tracks that begin with S share one code, while M/Ro passes through
    // unchanged. BS and ÅR only change the case of their second letter.
    void operatorTrackCode_data()
    {
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("kod");
        QTest::newRow("S/Å") << "S/Å" << "Xa";
        QTest::newRow("S/J") << "S/J" << "Xa";
        QTest::newRow("S/B") << "S/B" << "Xa";
        QTest::newRow("Bs") << "Bs" << "Bs";
        QTest::newRow("BS") << "BS" << "Bs";
        QTest::newRow("ÅR") << "ÅR" << "År";
        QTest::newRow("S") << "S" << "S";
        QTest::newRow("M/Ro") << "M/Ro" << "M/Ro";
    }
    void operatorTrackCode()
    {
        QFETCH(QString, bana);
        QFETCH(QString, kod);
        QCOMPARE(ddbankod(bana), kod);
    }

    void operatorPage_data()
    {
        QTest::addColumn<int>("ddtyp");
        QTest::addColumn<QString>("url");
        QTest::newRow("DD") << 1
                            << "https://www.example.se/StartlistServlet?datum=20250607&bankod=Xa&spelform=DD&startlista=enkel"
                               "&proposition=enkel&sub_view=dd_odds&lopp=9&sort=";
        QTest::newRow("LD") << 2
                            << "https://www.example.se/StartlistServlet?datum=20250607&bankod=Xa&spelform=LD&startlista=enkel"
                               "&proposition=enkel&sub_view=ld_odds&lopp=9&sort=";
    }
    void operatorPage()
    {
        QFETCH(int, ddtyp);
        QFETCH(QString, url);
        // The whole address is compared as text, so the order of the query fields counts too. The
        // date loses its dashes, S/Å becomes Xa, and the type decides both spelform and sub_view.
        QCOMPARE(ddoddsadress(QUrl("https://www.example.se/"), "2025-06-07", QStringLiteral("S/Å"), ddtyp).toString(), url);
        // A base address with the file scheme gives an empty address for either type.
        QVERIFY(ddoddsadress(QUrl("file:///etc/"), "2025-06-07", "S", ddtyp).isEmpty());
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDdMatris)
#include "tst_ddmatris.moc"
