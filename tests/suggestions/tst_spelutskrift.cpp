/*
 * Checks two calculations that need no window or database: which odds band a starter falls in, and
 * the text lines of a frame, with the posts played and the reserves for each leg. Both are driven
 * by tables of input and expected text.
 */
#include "Spelutskrift.h"

#include <QtTest>

// Lets a vector of posts be a column in the test table, which stores its values as QVariant.
Q_DECLARE_METATYPE(std::vector<int>)

// The rows the frame print and the odds chart are made of.
class TestSpelutskrift : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oddsband_data()
    {
        QTest::addColumn<int>("odds");
        QTest::addColumn<QString>("etikett");
        QTest::newRow("1.5") << 15 << "50";
        QTest::newRow("0") << 0 << "50";
        QTest::newRow("4.9") << 49 << "50";
        QTest::newRow("5.0") << 50 << "100";
        QTest::newRow("25.0") << 250 << "300";
        QTest::newRow("34.9") << 349 << "350";
        // Odds are in tenths, so 350 is 35.0. The band "400" runs from 35.0 to 44.9, twice the
        // usual width; below it the label is the band's upper end, above it the lower.
        QTest::newRow("35.0 with 40") << 350 << "400";
        QTest::newRow("44.9") << 449 << "400";
        QTest::newRow("45.0") << 450 << "450";
        QTest::newRow("59.9") << 599 << "550";
        QTest::newRow("60.0") << 600 << ">600";
        QTest::newRow("999.9") << 9999 << ">600";
        QTest::newRow("above") << 10000 << "";
        QTest::newRow("below") << -1 << "";
    }
    void oddsband()
    {
        QFETCH(int, odds);
        QFETCH(QString, etikett);
        const int f = oddsFack(odds);
        // A negative index means that the odds lie outside the chart, and the label then counts as
        // empty.
        QCOMPARE(f >= 0 ? oddsEtiketter().at(f) : QString(), etikett);
    }

    void ramrader_data()
    {
        QTest::addColumn<std::vector<int>>("poster");
        QTest::addColumn<std::vector<int>>("rankordning");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("reserv");
        // Reserves are the two best ranked posts outside the frame: 7 is already played, so 2 and
        // 9 are taken and 1 is left over. The dash stays even when one or both are missing.
        QTest::newRow("3 7 11, best 7 2 9") << std::vector<int>{3, 7, 11} << std::vector<int>{7, 2, 9, 1}
                                           << "3, 7, 11" << "2-9";
        QTest::newRow("every start in the frame") << std::vector<int>{1, 2} << std::vector<int>{2, 1} << "1, 2" << "-";
        QTest::newRow("one outside") << std::vector<int>{1} << std::vector<int>{1, 4} << "1" << "4-";
        QTest::newRow("empty leg") << std::vector<int>{} << std::vector<int>{5, 1} << "" << "5-1";
    }
    void ramrader()
    {
        QFETCH(std::vector<int>, poster);
        QFETCH(std::vector<int>, rankordning);
        QFETCH(QString, info);
        QFETCH(QString, reserv);
        // Leg 1 is only filler, so the checked leg is the second and its number must come out as
        // 2.
        const auto r = ramRader({{9}, poster}, {{9}, rankordning}, "24,5");
        QCOMPARE(int(r.size()), 2);
        QCOMPARE(r[1].avd, 2);
        QCOMPARE(r[1].kupnr, 1);
        QCOMPARE(r[1].info, info);
        QCOMPARE(r[1].reserv, reserv);
        // The price stands on every leg's line.
        QCOMPARE(r[0].pris, QString("24,5"));
        QCOMPARE(r[1].pris, QString("24,5"));
    }
};

QTEST_APPLESS_MAIN(TestSpelutskrift)
#include "tst_spelutskrift.moc"
