/*
 * Checks free functions that turn short type, track, division and distance codes into numbers,
 * flags and texts, and one that grades a t value. Qt Test first calls the slot ending in _data to
 * fill a table, then runs the slot of the same name once for each row. That slot fetches its
 * inputs from the row and compares the result with an expected column. The tests share no state,
 * so one can run alone or in another order.
 */
#include "UnitLib.h"

#include <QtTest>

// Qt Test finds the tests through the meta object, so they must stay private slots of a Q_OBJECT
// class; a plain method would compile but not run. A data slot must carry the exact name of its
// test plus _data, or QFETCH finds no columns.
class TestCodes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two numberings of the same types stand side by side because they agree only for V75 and V64:
    // V86 is 2 in the first and 6 in the second. Both give 0 for a type without a number, and case
    // counts, so v75 gives 0.
    void typnr_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("nr");
        QTest::addColumn<int>("nr2");
        QTest::newRow("V75") << "V75" << 1 << 1;
        QTest::newRow("V86") << "V86" << 2 << 6;
        QTest::newRow("V64") << "V64" << 3 << 3;
        QTest::newRow("V65") << "V65" << 4 << 2;
        QTest::newRow("V5") << "V5" << 5 << 4;
        QTest::newRow("V4") << "V4" << 6 << 5;
        QTest::newRow("GS75") << "GS75" << 0 << 0;
        QTest::newRow("DD") << "DD" << 0 << 0;
        QTest::newRow("lower case") << "v75" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
    }
    void typnr()
    {
        QFETCH(QString, typ);
        QTEST(gettypnr(typ), "nr");
        QTEST(gettypnr2(typ), "nr2");
    }

    // One row covers three sets to show where they differ: BD is in the grad set alone, while CH
    // and DK are in mtid but not in mtid2. A combined code is matched in its given order, so S/Å
    // is found and Å/S is not.
    void trackSets_data()
    {
        QTest::addColumn<QString>("bana");
        QTest::addColumn<bool>("mtid");
        QTest::addColumn<bool>("grad");
        QTest::addColumn<bool>("mtid2");
        QTest::newRow("S") << "S" << true << true << true;
        // A char literal streamed into a QString column is decoded as UTF-8, so this source must
        // stay UTF-8 for codes with Å, Ä or Ö to match.
        QTest::newRow("ÖS") << "ÖS" << true << true << true;
        QTest::newRow("L") << "L" << true << false << true;
        QTest::newRow("BD") << "BD" << false << true << false;
        QTest::newRow("S/Å") << "S/Å" << true << false << true;
        QTest::newRow("CH") << "CH" << true << false << false;
        QTest::newRow("DK") << "DK" << true << false << false;
        QTest::newRow("BI") << "BI" << true << false << true;
        QTest::newRow("HA") << "HA" << true << false << true;
        QTest::newRow("lower case") << "s" << false << false << false;
        QTest::newRow("Å/S") << "Å/S" << false << false << false;
        QTest::newRow("empty") << "" << false << false << false;
    }
    void trackSets()
    {
        QFETCH(QString, bana);
        QTEST(finnsmtidbana(bana), "mtid");
        QTEST(finnsgradbana(bana), "grad");
        QTEST(finnsmtidbana2(bana), "mtid2");
    }

    // The race track comes first and the home track second. A result of 100 means that no distance
    // was found, so it is not a measured value.
    void getbanavstand_data()
    {
        QTest::addColumn<QString>("bana1");
        QTest::addColumn<QString>("bana2");
        QTest::addColumn<int>("expected");
        QTest::newRow("same track") << "S" << "S" << 0;
        // CH counts as J only when it is the home track. J with CH is then J against itself, 0,
        // while CH with J finds no row and gives 100.
        QTest::newRow("CH as home track is J") << "J" << "CH" << 0;
        QTest::newRow("CH as race track has no row") << "CH" << "J" << 100;
        QTest::newRow("CH home seen from KH") << "KH" << "CH" << 20;
        QTest::newRow("in table") << "AR" << "S" << 31;
        QTest::newRow("in table turned") << "S" << "AR" << 31;
        QTest::newRow("far") << "J" << "AR" << 160;
        QTest::newRow("near") << "Ö" << "L" << 2;
        QTest::newRow("Swedish letters order") << "ÖS" << "ÅR" << 56;
        QTest::newRow("lower row") << "SÄ" << "BL" << 18;
        // A home track can fall back to its first letter if that is B, S or Ö: ÖX gives 11 from
        // AR, while KX gives 100.
        QTest::newRow("first letter B") << "AR" << "BJ" << 53;
        QTest::newRow("first letter S") << "RÄ" << "S/Å" << 24;
        QTest::newRow("first letter Ö") << "AR" << "ÖX" << 11;
        // Cut to its first letter, BJ would equal race track B, yet the result is 100 and not 0.
        // BL with BX and BO with BJ end at 100 too.
        QTest::newRow("first letter is the first code") << "B" << "BJ" << 100;
        QTest::newRow("first letter before first code") << "BL" << "BX" << 100;
        QTest::newRow("unknown code sorts first") << "BO" << "BJ" << 100;
        QTest::newRow("AA sorts first") << "AA" << "S" << 100;
        QTest::newRow("no letter rule for two letters") << "AR" << "KX" << 100;
        QTest::newRow("empty home track") << "S" << "" << 100;
    }
    void getbanavstand()
    {
        QFETCH(QString, bana1);
        QFETCH(QString, bana2);
        // The slot hides the function of the same name inside the class, so the leading :: is
        // needed to reach the function under test.
        QTEST(::getbanavstand(bana1, bana2), "expected");
    }

    // Numbers are two-digit text, so S must give 05 with its zero, and a code without a number
    // gives an empty text.
    void getbannr_data()
    {
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading zero") << "S" << "05";
        QTest::newRow("Å") << "Å" << "06";
        QTest::newRow("RÄ") << "RÄ" << "24";
        QTest::newRow("ÖS") << "ÖS" << "33";
        QTest::newRow("CH") << "CH" << "55";
        QTest::newRow("shared 77") << "KL" << "77";
        QTest::newRow("shared 54") << "AA" << "54";
        QTest::newRow("last in table") << "MO" << "80";
        QTest::newRow("combined day") << "S/Å" << "40";
        // A slash is enough to give 40: X/ gets the same number as S/Å although nothing follows
        // the slash.
        QTest::newRow("any slash") << "X/" << "40";
        QTest::newRow("not a track of the operator") << "BD" << "";
        QTest::newRow("lower case") << "s" << "";
        QTest::newRow("empty") << "" << "";
    }
    void getbannr()
    {
        QFETCH(QString, bana);
        QTEST(::getbannr(bana), "expected");
    }

    // The whole code must match, so 11 is not read as 1. An unknown code gives an empty text, not
    // the code itself.
    void divisionstext_data()
    {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1") << "1" << "Klass I";
        QTest::newRow("3") << "3" << "Klass III";
        QTest::newRow("S") << "S" << "Silverdivisionen";
        QTest::newRow("X") << "X" << "Stoeliten";
        QTest::newRow("U") << "U" << "Lopp utom V75/V64/V5";
        QTest::newRow("L") << "L" << "Lärlingslopp";
        QTest::newRow("E") << "E" << "Elit";
        QTest::newRow("unknown") << "Z" << "";
        QTest::newRow("lower case") << "e" << "";
        QTest::newRow("two characters") << "11" << "";
        QTest::newRow("empty") << "" << "";
    }
    void divisionstext()
    {
        QFETCH(QString, kod);
        QTEST(::divisionstext(kod), "expected");
    }

    // Distance and start method are looked up separately and joined without a space. An unknown
    // code drops only its own part: X with A leaves Autostart.
    void distanstext_data()
    {
        QTest::addColumn<QString>("distans");
        QTest::addColumn<QString>("metod");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("expected");
        QTest::newRow("short auto") << "K" << "A" << "S" << "1640 m.Autostart";
        QTest::newRow("middle volt") << "M" << "V" << "J" << "2140 m.Voltstart";
        QTest::newRow("long") << "L" << "V" << "" << "2640 m.Voltstart";
        // ÅM has its own lengths: K is 1680 there but 1640 at S, and M is 2080 there but 2140 at
        // J.
        QTest::newRow("ÅM short") << "K" << "A" << "ÅM" << "1680 m.Autostart";
        QTest::newRow("ÅM middle") << "M" << "V" << "ÅM" << "2080 m.Voltstart";
        QTest::newRow("ÅM extra long, other method") << "S" << "X" << "ÅM" << "2980 m.";
        QTest::newRow("unknown distance") << "X" << "A" << "S" << "Autostart";
        QTest::newRow("nothing") << "" << "" << "" << "";
    }
    void distanstext()
    {
        QFETCH(QString, distans);
        QFETCH(QString, metod);
        QFETCH(QString, bana);
        QTEST(::distanstext(distans, metod, bana), "expected");
    }

    // The expected values fit 4 * (nr2 - 1) + place, with nr2 from typnr_data and place 1 for auto
    // back, 2 auto front, 3 volt back, 4 volt front. V86 volt front is 4 * 5 + 4 = 24, and V5 volt
    // back is 4 * 3 + 3 = 15. Types numbered 0 give 0.
    void bakframindex_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("metod");
        QTest::addColumn<int>("handicap");
        QTest::addColumn<int>("spar");
        QTest::addColumn<int>("expected");
        QTest::newRow("auto back, handicap ignored") << "V75" << "A" << 20 << 9 << 1;
        // The back row starts at post 9 for auto but at post 8 for volt. A handicap moves a horse
        // to the back only in volt.
        QTest::newRow("auto front row post 8") << "V75" << "A" << 0 << 8 << 2;
        QTest::newRow("auto front with handicap") << "V65" << "A" << 20 << 1 << 6;
        QTest::newRow("volt back by handicap") << "V75" << "V" << 20 << 1 << 3;
        QTest::newRow("volt back by post 8") << "V5" << "V" << 0 << 8 << 15;
        QTest::newRow("volt front post 7") << "V86" << "V" << 0 << 7 << 24;
        QTest::newRow("V64 auto back") << "V64" << "A" << 0 << 12 << 9;
        QTest::newRow("V4 volt front") << "V4" << "V" << 0 << 1 << 20;
        QTest::newRow("other method counts as volt") << "V75" << "" << 0 << 3 << 4;
        QTest::newRow("GS75") << "GS75" << "A" << 0 << 1 << 0;
        QTest::newRow("DD") << "DD" << "V" << 20 << 9 << 0;
    }
    void bakframindex()
    {
        QFETCH(QString, typ);
        QFETCH(QString, metod);
        QFETCH(int, handicap);
        QFETCH(int, spar);
        QTEST(::bakframindex(typ, metod, handicap, spar), "expected");
    }

    // Each limit belongs to the lower grade: 1.645 still gives _ and 1.6451 gives one star. The
    // sign counts, so -5.0 is not significant however large it is.
    void signifikans_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "_";
        QTest::newRow("at 1.645") << 1.645 << "_";
        QTest::newRow("above 1.645") << 1.6451 << "*";
        QTest::newRow("at 2.326") << 2.326 << "*";
        QTest::newRow("above 2.326") << 2.3261 << "**";
        QTest::newRow("at 3.09") << 3.09 << "**";
        QTest::newRow("above 3.09") << 3.1 << "***";
        QTest::newRow("negative") << -5.0 << "_";
    }
    void signifikans()
    {
        QFETCH(double, t);
        QTEST(::signifikans(t), "expected");
    }
};

// The macro supplies main with a QCoreApplication, so no display is needed. The moc include must
// follow the class, because Q_OBJECT is used in a source file.
QTEST_GUILESS_MAIN(TestCodes)
#include "tst_codes.moc"
