/*
 * Runs five free functions of UnitLib.h against tables of small cases that can be worked out by
 * hand: winning rows per number of correct legs, the price of a system, an amount that climbs in
 * steps with a price, a time with a handicap added, and a power with a factor. Each function has a
 * _data slot that lists its cases and a slot without the suffix that Qt Test runs once per case.
 * The column names and types declared in the first must be the ones fetched in the second. Nothing
 * is carried from one case to the next.
 */
#include "UnitLib.h"

#include <QtTest>

using Legs = QList<int>;
using Rows = QList<qint64>;

// The slots bear the names of the functions they test, so the calls need the leading ::. Without
// it the name would resolve to the slot itself, which takes no arguments.
class TestCalc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A winning row takes the winner in some legs and another choice in the rest, so the counts
    // are products of choices less the winner. In "V64 one leg missed" the missed leg has 2 wrong
    // choices, giving 2 rows with 5 correct. One more miss in the other five legs, 2 wrong choices
    // in each, gives 2 * 10 = 20 rows with 4.
    void beraknavinstrader_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("ratt");
        QTest::addColumn<Legs>("antal");
        QTest::addColumn<Legs>("vinnare");
        // Rows with 8, 7, 6, 5 and 4 correct.
        QTest::addColumn<Rows>("expected");

        // The caller's arrays are eight long; what lies beyond the legs is ignored.
        QTest::newRow("V64 one leg missed")
            << "V64" << 5 << Legs{3, 3, 3, 3, 2, 3, 9, 9} << Legs{1, 1, 1, 1, 0, 1, 0, 0} << Rows{0, 0, 0, 2, 20};
        QTest::newRow("V64 all hit")
            << "V64" << 6 << Legs{3, 3, 3, 3, 2, 3, 9, 9} << Legs{1, 1, 1, 1, 1, 1, 0, 0} << Rows{0, 0, 1, 11, 50};
        QTest::newRow("V65 two missed")
            << "V65" << 4 << Legs{2, 3, 4, 1, 5, 2, 0, 0} << Legs{0, 1, 1, 1, 0, 1, 0, 0} << Rows{0, 0, 0, 0, 10};
        QTest::newRow("V86 all hit")
            << "V86" << 8 << Legs{3, 3, 3, 3, 3, 3, 3, 3} << Legs{1, 1, 1, 1, 1, 1, 1, 1} << Rows{1, 16, 112, 0, 0};
        // The missed leg holds 5 wrong choices: 5 rows with 7 correct, and 5 * 7 * 1 = 35 with one
        // more leg wrong. Rows with 5 correct exist too, but V86 counts only its three highest
        // tiers, so that place stays 0.
        QTest::newRow("V86 last leg missed")
            << "V86" << 7 << Legs{2, 2, 2, 2, 2, 2, 2, 5} << Legs{1, 1, 1, 1, 1, 1, 1, 0} << Rows{0, 5, 35, 0, 0};
        QTest::newRow("V86 two missed")
            << "V86" << 6 << Legs{2, 3, 4, 5, 6, 1, 2, 3} << Legs{1, 0, 1, 1, 0, 1, 1, 1} << Rows{0, 0, 18, 0, 0};
        QTest::newRow("V86 three missed pays nothing")
            << "V86" << 5 << Legs{2, 3, 4, 5, 6, 1, 2, 3} << Legs{0, 0, 1, 1, 0, 1, 1, 1} << Rows{0, 0, 0, 0, 0};
        QTest::newRow("V86 largest system")
            << "V86" << 8 << Legs{15, 15, 15, 15, 15, 15, 15, 15} << Legs{1, 1, 1, 1, 1, 1, 1, 1}
            << Rows{1, 112, 5488, 0, 0};
        QTest::newRow("V75 one leg missed")
            << "V75" << 6 << Legs{3, 3, 3, 3, 3, 3, 3, 0} << Legs{1, 1, 0, 1, 1, 1, 1, 0} << Rows{0, 0, 3, 36, 0};
        // A leg with a single choice adds no row with a miss in it. The wrong choices are 0, 1, 2,
        // 0, 0, 3, 1: their sum 7 is the rows with 6 correct, and their products two by two add up
        // to 17 with 5.
        QTest::newRow("V75 all hit with bankers")
            << "V75" << 7 << Legs{1, 2, 3, 1, 1, 4, 2, 0} << Legs{1, 1, 1, 1, 1, 1, 1, 0} << Rows{0, 1, 7, 17, 0};
        QTest::newRow("GS75 as V75")
            << "GS75" << 7 << Legs{1, 2, 3, 1, 1, 4, 2, 0} << Legs{1, 1, 1, 1, 1, 1, 1, 0} << Rows{0, 1, 7, 17, 0};
        QTest::newRow("V5 top tier only")
            << "V5" << 5 << Legs{4, 4, 4, 4, 4, 0, 0, 0} << Legs{1, 1, 1, 1, 1, 0, 0, 0} << Rows{0, 0, 0, 1, 0};
        QTest::newRow("V5 with 4 correct")
            << "V5" << 4 << Legs{4, 4, 4, 4, 4, 0, 0, 0} << Legs{1, 1, 0, 1, 1, 0, 0, 0} << Rows{0, 0, 0, 0, 0};
        QTest::newRow("V4 top tier only")
            << "V4" << 4 << Legs{4, 4, 4, 4, 0, 0, 0, 0} << Legs{1, 1, 1, 1, 0, 0, 0, 0} << Rows{0, 0, 0, 0, 1};
        QTest::newRow("unknown bet type")
            << "DD" << 2 << Legs{4, 4, 0, 0, 0, 0, 0, 0} << Legs{1, 1, 0, 0, 0, 0, 0, 0} << Rows{0, 0, 0, 0, 0};
        // Six correct of seven legs must go with one flag at 0. When the count and the flags
        // disagree the answer is zeros all through.
        QTest::newRow("count says one missed, flags none")
            << "V75" << 6 << Legs{3, 3, 3, 3, 3, 3, 3, 0} << Legs{1, 1, 1, 1, 1, 1, 1, 0} << Rows{0, 0, 0, 0, 0};
        QTest::newRow("arrays shorter than the legs")
            << "V64" << 4 << Legs{3, 3, 3, 3} << Legs{1, 1, 1, 1} << Rows{0, 0, 0, 0, 0};
    }
    void beraknavinstrader()
    {
        QFETCH(QString, typ);
        QFETCH(int, ratt);
        QFETCH(Legs, antal);
        QFETCH(Legs, vinnare);
        QFETCH(Rows, expected);
        // Stale values in the out-parameters must not survive.
        qint64 r8 = -1, r7 = -1, r6 = -1, r5 = -1, r4 = -1;
        ::beraknavinstrader(typ, ratt, antal, vinnare, r8, r7, r6, r5, r4);
        // Compared as one list, so a failure in any tier fails the case. The extra parentheses
        // keep the commas within the braces from being read as macro arguments.
        QCOMPARE((Rows{r8, r7, r6, r5, r4}), expected);
    }

    void systempris_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<Legs>("antal");
        QTest::addColumn<double>("expected");
        // Price is the product of the choices times the price of a row: 2^8 = 256 rows at 0.25
        // make 64, as do the 2^7 = 128 rows of V75 at 0.50.
        QTest::newRow("V86") << "V86" << Legs{2, 2, 2, 2, 2, 2, 2, 2} << 64.0;
        QTest::newRow("V75") << "V75" << Legs{2, 2, 2, 2, 2, 2, 2, 9} << 64.0;
        QTest::newRow("GS75") << "GS75" << Legs{2, 2, 2, 2, 2, 2, 2, 9} << 128.0;
        QTest::newRow("V64") << "V64" << Legs{3, 3, 3, 3, 3, 3, 9, 9} << 729.0;
        QTest::newRow("V65") << "V65" << Legs{1, 2, 3, 4, 5, 1, 9, 9} << 120.0;
        QTest::newRow("V5") << "V5" << Legs{2, 2, 2, 2, 2, 9, 9, 9} << 32.0;
        QTest::newRow("V4") << "V4" << Legs{2, 2, 2, 2, 9, 9, 9, 9} << 32.0;
        QTest::newRow("other type: 7 legs at 1 kr") << "DD" << Legs{2, 2, 2, 2, 2, 2, 2, 9} << 128.0;
        QTest::newRow("empty leg") << "V65" << Legs{3, 3, 0, 3, 3, 3, 3, 3} << 0.0;
        // 15^8 is 2562890625 rows, more than a signed 32-bit integer holds, and a quarter of that
        // is the expected price.
        QTest::newRow("largest V86 beyond 32 bits") << "V86" << Legs{15, 15, 15, 15, 15, 15, 15, 15} << 640722656.25;
        QTest::newRow("V4 given four legs only") << "V4" << Legs{3, 3, 3, 3} << 162.0;
    }
    void systempris()
    {
        QFETCH(QString, typ);
        QFETCH(Legs, antal);
        QTEST(::systempris(typ, antal), "expected");
    }

    void getinlavg_data()
    {
        QTest::addColumn<double>("pris");
        QTest::addColumn<double>("expected");
        // The cases stand on both sides of the limits: 50 still belongs to the lowest step, while
        // 100, 150, 350 and 700 already belong to the next one. From 700 the amount stays at 24.
        QTest::newRow("nothing") << 0.0 << 2.0;
        QTest::newRow("50") << 50.0 << 2.0;
        QTest::newRow("50.5") << 50.5 << 3.5;
        QTest::newRow("99.99") << 99.99 << 3.5;
        QTest::newRow("100") << 100.0 << 5.0;
        QTest::newRow("149.99") << 149.99 << 5.0;
        QTest::newRow("150") << 150.0 << 6.5;
        QTest::newRow("349.99") << 349.99 << 11.0;
        QTest::newRow("350") << 350.0 << 13.5;
        QTest::newRow("400") << 400.0 << 15.0;
        QTest::newRow("699.99") << 699.99 << 22.5;
        QTest::newRow("700") << 700.0 << 24.0;
        QTest::newRow("5000") << 5000.0 << 24.0;
    }
    void getinlavg()
    {
        QFETCH(double, pris);
        QTEST(::getinlavg(pris), "expected");
    }

    void tillaggstid_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("handicap");
        QTest::addColumn<QString>("distans");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no handicap") << "15,5" << "0" << "M" << "155";
        QTest::newRow("20 m middle distance") << "15,5" << "1" << "M" << "162";
        QTest::newRow("40 m short distance") << "15,5" << "2" << "K" << "173";
        QTest::newRow("60 m long distance") << "19,0" << "3" << "L" << "208";
        QTest::newRow("80 m extra long") << "15,5" << "4" << "S" << "174";
        QTest::newRow("other distance counts per km") << "15,5" << "1" << "" << "170";
        // The expected numbers fit a rounding of the addition alone: 20 m per 1000 m of 725 tenths
        // is 14.5, taken as 14, so 125 becomes 139. In the next case 775 tenths give 15.5, taken
        // as 16, so 175 becomes 191.
        QTest::newRow("half to even, down") << "12,5" << "1" << "X" << "139";
        QTest::newRow("half to even, up") << "17,5" << "1" << "X" << "191";
        QTest::newRow("only the first comma goes") << "15,5,3" << "0" << "M" << "155";
        QTest::newRow("without comma") << "1553" << "0" << "M" << "155";
        QTest::newRow("below 100") << "9,9" << "0" << "M" << "";
        QTest::newRow("not numeric") << "1a,5" << "0" << "M" << "";
        QTest::newRow("empty") << "" << "1" << "M" << "";
        QTest::newRow("blank") << "  " << "1" << "M" << "";
        // As text "-1" sorts before "0", and the time comes back without an addition instead of a
        // lowered one.
        QTest::newRow("handicap below 0 in text order") << "15,5" << "-1" << "M" << "155";
        QTest::newRow("handicap not a number") << "15,5" << "x" << "M" << "";
    }
    void tillaggstid()
    {
        QFETCH(QString, tid);
        QFETCH(QString, handicap);
        QFETCH(QString, distans);
        QTEST(::tillaggstid(tid, handicap, distans), "expected");
    }

    void potens_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("expected");
        QTest::newRow("x 0 gives a") << 0.0 << 3.5 << 7.0 << 3.5;
        // The factor is not raised: 3 * 10^2 = 300, not 30^2.
        QTest::newRow("square") << 2.0 << 3.0 << 10.0 << 300.0;
        QTest::newRow("negative power") << -1.0 << 4.0 << 2.0 << 2.0;
        QTest::newRow("root") << 0.5 << 1.0 << 9.0 << 3.0;
    }
    void potens()
    {
        QFETCH(double, x);
        QFETCH(double, a);
        QFETCH(double, r);
        QTEST(::potens(x, a, r), "expected");
    }
};

QTEST_GUILESS_MAIN(TestCalc)
#include "tst_calc.moc"
