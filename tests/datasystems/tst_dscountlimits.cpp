/*
 * Checks how twelve limit texts become count limits and how four typed edits become group limits.
 * The first tests build text lists with one helper, parse them with setabcdkontroll and compare
 * values, on/off flags and error text; one of them carries the result through putCountLimits into
 * the filters and counts the rows that reduce keeps. The later tests feed skapagransegen and
 * gransText, which must agree on the decimal comma. The tests share no state, so they can run in
 * any order.
 */
#include "CountLimits.h"
#include "Reduction.h"

#include <QtTest>

// The count limits the reduction reads from the group and front/back combo
// boxes, and the own group limits typed with a decimal comma.
class TestDsCountLimits : public QObject
{
    Q_OBJECT

    // The twelve texts with every limit off for `legs`, then some changed.
    static QStringList texts(int legs, std::initializer_list<std::pair<int, QString>> change = {})
    {
        QStringList t;
        // Six pairs of minimum and maximum: A, B, C, D, front and back. An even index is a minimum
        // and the odd index after it is its maximum, so index 6 is D min and index 9 is front max.
        for (int i = 0; i < 6; ++i)
            t << QStringLiteral("0") << QString::number(legs);
        // Changes are keyed by their place in the twelve texts, so a key must lie in 0..11; {1,
        // "7"} replaces A max.
        for (const auto &[i, v] : change)
            t[i] = v;
        return t;
    }

private Q_SLOTS:
    void limitsAndTheirFlags_data()
    {
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("loppant");
        QTest::addColumn<bool>("abcd");
        QTest::addColumn<bool>("spar");
        QTest::addColumn<QList<int>>("garmin");
        QTest::addColumn<QList<int>>("garmax");
        const QList<int> noll{0, 0, 0, 0};
        QTest::newRow("none on V75") << texts(7) << 7 << false << false << noll << QList<int>{7, 7, 7, 7};
        // A maximum of 8 is more than a row of four legs can reach, so the flag stays off, yet
        // garmax still holds the 8 as typed.
        QTest::newRow("defaults 0..8 on V4") << texts(8) << 4 << false << false << noll << QList<int>{8, 8, 8, 8};
        QTest::newRow("max 8 on V86 is off") << texts(8) << 8 << false << false << noll << QList<int>{8, 8, 8, 8};
        // The 7 that is off for seven legs is a real limit for eight, so the flag depends on
        // loppant and not on the text alone.
        QTest::newRow("max 7 on V86 is on") << texts(8, {{1, "7"}}) << 8 << true << false << noll
                                            << QList<int>{7, 8, 8, 8};
        QTest::newRow("D min 1") << texts(7, {{6, "1"}}) << 7 << true << false << QList<int>{0, 0, 0, 1}
                                 << QList<int>{7, 7, 7, 7};
        QTest::newRow("B min 2 max 3") << texts(6, {{2, "2"}, {3, "3"}}) << 6 << true << false
                                       << QList<int>{0, 2, 0, 0} << QList<int>{6, 3, 6, 6};
        // Front and back limits raise spar and leave abcd alone; the group rows above do the
        // reverse.
        QTest::newRow("front min 1") << texts(7, {{8, "1"}}) << 7 << false << true << noll << QList<int>{7, 7, 7, 7};
        QTest::newRow("front max 6 of 7") << texts(7, {{9, "6"}}) << 7 << false << true << noll
                                          << QList<int>{7, 7, 7, 7};
        QTest::newRow("back min 2") << texts(5, {{10, "2"}}) << 5 << false << true << noll << QList<int>{5, 5, 5, 5};
        QTest::newRow("back max 0") << texts(5, {{11, "0"}}) << 5 << false << true << noll << QList<int>{5, 5, 5, 5};
        QTest::newRow("blanks around") << texts(4, {{0, " 1 "}}) << 4 << true << false << QList<int>{1, 0, 0, 0}
                                       << QList<int>{4, 4, 4, 4};
    }
    void limitsAndTheirFlags()
    {
        QFETCH(QStringList, texts);
        QFETCH(int, loppant);
        QFETCH(bool, abcd);
        QFETCH(bool, spar);
        QFETCH(QList<int>, garmin);
        QFETCH(QList<int>, garmax);
        const ds::CountLimits c = ds::setabcdkontroll(texts, loppant);
        QVERIFY2(c.ok(), qPrintable(c.fel));
        QCOMPARE(c.abcdkontroll, abcd);
        QCOMPARE(c.sparkontroll, spar);
        QCOMPARE(QList<int>(c.garmin.begin(), c.garmin.end()), garmin);
        QCOMPARE(QList<int>(c.garmax.begin(), c.garmax.end()), garmax);
        QCOMPARE(c.frontmin, texts[8].trimmed().toInt());
        QCOMPARE(c.backmax, texts[11].trimmed().toInt());
    }

    void aTextThatIsNoWholeNumberStopsTheRun_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("letter in A min") << 0 << "x" << "A min";
        QTest::newRow("decimal in C max") << 5 << "2,5" << "C max";
        QTest::newRow("empty front max") << 9 << "" << "Framspår max";
        QTest::newRow("negative back min") << 10 << "-1" << "Bakspår min";
        // 9 is a whole number and still refused, while 8 passes above even with four legs, so the
        // upper bound is not the number of legs.
        QTest::newRow("9 in D max") << 7 << "9" << "D max";
    }
    void aTextThatIsNoWholeNumberStopsTheRun()
    {
        QFETCH(int, box);
        QFETCH(QString, text);
        QFETCH(QString, named);
        QStringList t = texts(7, {{box, text}});
        if (box > 0)
            t[0] = QStringLiteral("3"); // a limit read before the bad one is not taken either
        const ds::CountLimits c = ds::setabcdkontroll(t, 7);
        QVERIFY(!c.ok());
        QVERIFY2(c.fel.contains(named), qPrintable(c.fel));
        // The message quotes the text as typed, so an empty box shows up as a bare pair of quotes.
        QVERIFY2(c.fel.contains(u'"' + text + u'"'), qPrintable(c.fel));
        QVERIFY(!c.abcdkontroll);
        QVERIFY(!c.sparkontroll);
        // A min was the valid text 3 in the rows with box above 0, so 0 here shows that a failed
        // reading hands on no partial limits.
        QCOMPARE(c.garmin[0], 0);
    }

    // Limits that are off reach the engine as no limit at all, so a V4 with
    // the boxes at 0..8 keeps every row, and a set limit keeps fewer.
    void theFiltersCarryOnlySetLimits()
    {
        // One Filters object serves all three calls of putCountLimits below, so a later call has
        // to overwrite what an earlier one left.
        ds::Filters f;
        ds::putCountLimits(ds::setabcdkontroll(texts(4), 4), f);
        QCOMPARE(f.garmin, (std::array<int, 4>{0, 0, 0, 0}));
        QCOMPARE(f.garmax, (std::array<int, 4>{8, 8, 8, 8}));
        QCOMPARE(f.frontmax, 8);

        ds::Frame fr;
        fr.legs = 4;
        // Each leg gets one A horse at the front and one B horse at the back. That gives 2*2*2*2 =
        // 16 rows, and a row has as many front posts as A horses.
        for (int l = 0; l < 4; ++l) {
            fr.gard[l] = 2;
            fr.horse[l][0] = {1, 1, 1, 'F', 0.3, 0.3};
            fr.horse[l][1] = {3, 3, 2, 'B', 0.1, 0.1};
        }
        QCOMPARE(ds::reduce(fr, f).kept, 16u);
        ds::putCountLimits(ds::setabcdkontroll(texts(4, {{1, "1"}}), 4), f); // A at most 1
        QCOMPARE(f.garmax[0], 1);
        QCOMPARE(ds::reduce(fr, f).kept, 5u); // no A, or one A in one of four legs
        ds::putCountLimits(ds::setabcdkontroll(texts(4, {{8, "4"}}), 4), f); // four front posts
        // A max was 1 after the previous call; 8 shows that the new call put the group limit back
        // to off.
        QCOMPARE(f.garmax[0], 8);
        QCOMPARE(f.frontmin, 4);
        // A row with four front posts takes the first horse in all four legs, and there is one
        // such row.
        QCOMPARE(ds::reduce(fr, f).kept, 1u);
    }

    void ownLimitsWithADecimalComma_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QList<double>>("grans");
        QTest::newRow("commas") << QStringList{"2,5", "4,5", "6,5", "20,0"} << QList<double>{2.5, 4.5, 6.5, 20.0};
        QTest::newRow("whole numbers") << QStringList{"3", "5", "7", "12"} << QList<double>{3, 5, 7, 12};
        // The limits are taken in the order typed: 8,25 ahead of 4 is neither sorted nor refused.
        QTest::newRow("blanks and not ascending") << QStringList{" 8,25 ", "4", "6", "9"}
                                                  << QList<double>{8.25, 4, 6, 9};
    }
    void ownLimitsWithADecimalComma()
    {
        QFETCH(QStringList, edits);
        QFETCH(QList<double>, grans);
        const ds::OwnLimits o = ds::skapagransegen({edits[0], edits[1], edits[2], edits[3]});
        QVERIFY2(o.ok(), qPrintable(o.fel));
        QCOMPARE(QList<double>(o.grans.begin(), o.grans.end()), grans);
    }

    void aBadOwnLimitIsRefusedWholly_data()
    {
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QString>("named");
        // A decimal point is an error here, not another way to write the comma. The expected text
        // pairs the group letter with the quoted edit, so the message must point at the right box.
        QTest::newRow("point in A") << QStringList{"2.5", "4,5", "6,5", "20"} << "grupp A: \"2.5\"";
        QTest::newRow("empty C") << QStringList{"2,5", "4,5", "", "20"} << "grupp C: \"\"";
        QTest::newRow("letters in D") << QStringList{"2,5", "4,5", "6,5", "tjugo"} << "grupp D: \"tjugo\"";
    }
    void aBadOwnLimitIsRefusedWholly()
    {
        QFETCH(QStringList, edits);
        QFETCH(QString, named);
        const ds::OwnLimits o = ds::skapagransegen({edits[0], edits[1], edits[2], edits[3]});
        QVERIFY(!o.ok());
        QVERIFY2(o.fel.contains(named), qPrintable(o.fel));
        // Nothing read before the bad edit is handed on.
        QCOMPARE(o.grans, (ds::Limits{0, 0, 0, 0}));
    }

    void limitTexts_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("text");
        QTest::newRow("one decimal") << 2.5 << "2,5";
        QTest::newRow("rounded") << 4.46 << "4,5";
        QTest::newRow("whole") << 20.0 << "20,0";
        // 0.25 is exact in binary, so this is a true tie between 0,2 and 0,3 and pins down that a
        // half rounds up.
        QTest::newRow("below one") << 0.25 << "0,3";
    }
    void limitTexts()
    {
        QFETCH(double, v);
        QFETCH(QString, text);
        QCOMPARE(ds::gransText(v), text);
        // What the edit shows reads back as the limit shown.
        QCOMPARE(ds::skapagransegen({text, text, text, text}).grans[0], QLocale(QLocale::Swedish).toDouble(text));
    }
};

QTEST_GUILESS_MAIN(TestDsCountLimits)
#include "tst_dscountlimits.moc"
