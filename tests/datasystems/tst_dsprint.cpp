/*
 * Checks the functions that turn a data system, its frame and its limits into the text rows of a
 * printout, using small hand-built inputs and exact expected strings. The tests call these
 * functions directly on plain values, with no window or database behind them. The guarantee and
 * page tests are driven by tables of rows, while the other two each build one input and follow it
 * through to the printed rows. The tests share no state, so their order does not matter.
 */
#include "SystemPrint.h"

#include <QtTest>

using namespace ds;

// What the printed data system and the printed frame are fed.
class TestDsPrint : public QObject
{
    Q_OBJECT

    static std::array<std::array<int, kMaxHorses>, kMaxLegs> ordning(std::initializer_list<int> poster)
    {
        // Each leg gets the same best-first order, and the places after the list stay 0 from the
        // empty braces.
        std::array<std::array<int, kMaxHorses>, kMaxLegs> o{};
        for (auto &leg : o) {
            int i = 0;
            for (int p : poster)
                leg[std::size_t(i++)] = p;
        }
        return o;
    }
    static Coupon kupong(int kup, std::initializer_list<int> poster, int legs)
    {
        // The count doubles as the write index, so each post lands after the last one and the
        // count ends at the list's length. This needs a new Coupon to start with counts of 0.
        Coupon c;
        c.kup = kup;
        for (int l = 0; l < legs; ++l) {
            for (int p : poster)
                c.post[std::size_t(l)][std::size_t(c.count[std::size_t(l)]++)] = p;
        }
        return c;
    }

private Q_SLOTS:
    void guarantee_data()
    {
        QTest::addColumn<int>("legs");
        QTest::addColumn<QList<int>>("garmin");
        QTest::addColumn<QList<int>>("garmax");
        QTest::addColumn<int>("rsmin");
        QTest::addColumn<int>("rsmax");
        QTest::addColumn<QStringList>("rader");
        const QStringList hel{QStringLiteral("Garranti"), QStringLiteral("Alla rätt om")};
        // A's maximum of 8 is open on eight legs, yet A prints because of its minimum; C and D at
        // 0 - 8 are left out.
        QTest::newRow("V86 A min 2, B max 5") << 8 << QList<int>{2, 0, 0, 0} << QList<int>{8, 5, 8, 8} << 0 << 0
                                              << hel + QStringList{QStringLiteral("A = 2 - 8"), QStringLiteral("B = 0 - 5")};
        QTest::newRow("all open") << 8 << QList<int>{0, 0, 0, 0} << QList<int>{8, 8, 8, 8} << 0 << 0 << QStringList{};
        // The same A minimum that prints above gives nothing here: with no maximum below the leg
        // count and no rank sum, even the two heading lines are missing.
        QTest::newRow("a minimum alone") << 8 << QList<int>{2, 0, 0, 0} << QList<int>{8, 8, 8, 8} << 0 << 0
                                         << QStringList{};
        QTest::newRow("rank sums alone") << 8 << QList<int>{0, 0, 0, 0} << QList<int>{8, 8, 8, 8} << 20 << 30
                                         << hel + QStringList{QStringLiteral("Ranksumma 20 - 30")};
        // Seven legs: a most of 7 is open.
        QTest::newRow("V75 D max 6, rank sums") << 7 << QList<int>{0, 0, 0, 1} << QList<int>{7, 7, 7, 6} << 20 << 30
                                                << hel + QStringList{QStringLiteral("D = 1 - 6"),
                                                                     QStringLiteral("Ranksumma 20 - 30")};
    }
    void guarantee()
    {
        QFETCH(int, legs);
        QFETCH(QList<int>, garmin);
        QFETCH(QList<int>, garmax);
        QFETCH(int, rsmin);
        QFETCH(int, rsmax);
        QFETCH(QStringList, rader);
        PrintLimits lim;
        for (int g = 0; g < 4; ++g) {
            lim.garmin[std::size_t(g)] = garmin[g];
            lim.garmax[std::size_t(g)] = garmax[g];
        }
        lim.ranksummin = rsmin;
        lim.ranksummax = rsmax;
        // The whole list is compared, so order counts too: headings first, then the groups from A
        // to D, then the rank sum.
        QCOMPARE(garantiRader(lim, legs), rader);
    }

    // The frame per leg, its two best starters outside the frame, and the
    // coupons two by two with their own reserves.
    void framesCouponsAndReserves()
    {
        std::vector<GridRow> grid(2);
        // The keys are stored backwards on purpose: taken as they stand, the rows would print 5
        // before 1.
        grid[0].key = "B1";
        grid[1].key = "A1";
        for (int l = 0; l < 4; ++l) {
            grid[0].post[std::size_t(l)] = 5;
            grid[1].post[std::size_t(l)] = 1;
        }
        // A 0 means B1 has no horse in leg 4; it is skipped, so that leg's line holds 1 alone.
        grid[0].post[3] = 0;
        const auto rank = ordning({1, 2, 3, 4, 5, 6});
        // Coupon 1 was deleted from the list: 2 and 3 still print, as a pair.
        const std::vector<Coupon> kup{kupong(2, {10, 11}, 4), kupong(3, {1, 2, 3, 4, 5, 6}, 4), kupong(4, {2}, 4)};
        const SystemPrint sp = systemPrint(4, grid, kup, rank, {});
        QCOMPARE(sp.ram, (QStringList{QStringLiteral("Avd  RAM"), QStringLiteral("1       1, 5"),
                                      QStringLiteral("2       1, 5"), QStringLiteral("3       1, 5"),
                                      QStringLiteral("4       1")}));
        // Rows in key order; the reserves are the best starters left, not those past the frame's size.
        QCOMPARE(sp.reserver, (QStringList{QStringLiteral("Reserver"), QStringLiteral("2, 3"), QStringLiteral("2, 3"),
                                           QStringLiteral("2, 3"), QStringLiteral("2, 3")}));
        // Three coupons make two pairs of four leg rows each, so index 0 opens the first pair and
        // index 4 the second, where coupon 4 has no partner.
        QCOMPARE(sp.rader.size(), std::size_t(8));
        const SystemPrintRad &a = sp.rader[0];
        QCOMPARE(a.kup1, 2);
        QCOMPARE(a.kup2, 3);
        QCOMPARE(a.avd, 1);
        QCOMPARE(a.info1, QStringLiteral("10, 11"));
        // Neither 10 nor 11 is in the ranking, so its first two are free; coupon 4 holds 2 and
        // therefore gets 1 and 3.
        QCOMPARE(a.reserv1, QStringLiteral("1, 2"));
        QCOMPARE(a.info2, QStringLiteral("1, 2, 3, 4, 5, 6"));
        QCOMPARE(a.reserv2, QString()); // every starter is on the coupon
        const SystemPrintRad &b = sp.rader[4];
        QCOMPARE(b.kup1, 4);
        QCOMPARE(b.kup2, 0);
        QCOMPARE(b.reserv1, QStringLiteral("1, 3"));
        QCOMPARE(b.info2, QString());
        QVERIFY(sp.garanti.isEmpty());
    }

    void pairsPerPage_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("n");
        QTest::newRow("V75") << "V75" << 5;
        QTest::newRow("V86") << "V86" << 5;
        QTest::newRow("V65") << "V65" << 6;
        QTest::newRow("V64") << "V64" << 6;
        QTest::newRow("V5") << "V5" << 7;
        QTest::newRow("V4") << "V4" << 9;
        // A type without a pair count gives 0, so a caller must check before dividing by it.
        QTest::newRow("GS75") << "GS75" << 0;
    }
    void pairsPerPage()
    {
        QFETCH(QString, typ);
        QFETCH(int, n);
        QCOMPARE(parPerSida(typ), n);
    }

    // A horse removed in the frame view leaves two empty rows; the print
    // puts the leg's remaining horses on consecutive lines.
    void framePrintCloses()
    {
        // Each horse takes two cells, name then driver; cells 2 and 3 stay empty as the removed
        // horse.
        std::array<std::array<QString, 2 * kMaxHorses>, kMaxLegs> cells{};
        cells[0][0] = QStringLiteral(" 1 Ett");
        cells[0][1] = QStringLiteral("Kusk Ett");
        cells[0][4] = QStringLiteral(" 3 Tre");
        cells[1][0] = QStringLiteral(" 2 Två");
        const std::vector<RamPrintRad> r = ramPrint(cells, 2);
        QCOMPARE(r.size(), std::size_t(2));
        QCOMPARE(r[0].rank, 1);
        QCOMPARE(r[0].hast[0], QStringLiteral(" 1 Ett"));
        QCOMPARE(r[0].kusk[0], QStringLiteral("Kusk Ett"));
        QCOMPARE(r[0].hast[1], QStringLiteral(" 2 Två"));
        // The rank counts printed lines, not source cells: the horse from the third cell pair
        // becomes number 2.
        QCOMPARE(r[1].rank, 2);
        QCOMPARE(r[1].hast[0], QStringLiteral(" 3 Tre"));
        QCOMPARE(r[1].hast[1], QString());
    }
};

// No application object is created, so a test that needs widgets or an event loop cannot be added
// under this main.
QTEST_APPLESS_MAIN(TestDsPrint)
#include "tst_dsprint.moc"
