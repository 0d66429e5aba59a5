/*
 * Builds betting frames in memory, lets Spelram count their rows, price, hits and winnings, and
 * compares the answers with figures worked out by hand or by brute force. ram() and utfall() turn
 * the 0-based lists of the data tables into the 1-based legs and the tiers that Spelram and
 * Ramutfall use, and rakna() joins the two into a Ramrakning. The counting rows fix known sums,
 * the recursive count checks the paying tiers on wider frames, and the last two tests take the
 * filling of a leg and the division into bankers and guarded legs.
 */
#include "Spelram.h"

#include <QtTest>

#include <functional>

namespace {

// ben[0] becomes leg 1. An empty list is set like the others, which is how a test gets a frame
// with a leg that has no horses.
Spelram ram(const QString &typ, const QList<QList<int>> &ben)
{
    Spelram r(typ, 1);
    for (int leg = 1; leg <= ben.size(); ++leg)
        r.satt(leg, std::vector<int>(ben[leg - 1].begin(), ben[leg - 1].end()));
    return r;
}

// ratt is read from 8 correct downwards: {0, 10000, 500, 40, 0} puts 10000 at index 7, 500 at 6
// and 40 at 5. Winners start at index 1, so the index is the leg number.
Ramutfall utfall(const QList<int> &vinnare, const QList<int> &ratt /* 8, 7, 6, 5, 4 */)
{
    Ramutfall u;
    u.finns = true;
    for (int i = 0; i < vinnare.size(); ++i)
        u.vinnare[std::size_t(i + 1)] = vinnare[i];
    for (int i = 0; i < ratt.size(); ++i)
        u.ratt[std::size_t(8 - i)] = ratt[i];
    return u;
}

} // namespace

class TestSpelram : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The winnings expected here rest on the payouts that counting() passes: 10000 for 7 correct,
    // 500 for 6 and 40 for 5. The price is rows times the bet type's row price, so 12 rows of V86
    // at 0.25 make 3.0.
    void counting_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QList<QList<int>>>("ben");
        QTest::addColumn<bool>("medUtfall");
        QTest::addColumn<QList<int>>("vinnare");
        QTest::addColumn<qint64>("rader");
        QTest::addColumn<double>("pris");
        QTest::addColumn<int>("ratt");
        QTest::addColumn<qint64>("vinst");

        QTest::newRow("V75 one horse a leg, every winner") << "V75" << QList<QList<int>>{{1}, {2}, {3}, {4}, {5}, {6}, {7}}
                                                          << true << QList<int>{1, 2, 3, 4, 5, 6, 7} << qint64(1) << 0.5
                                                          << 7 << qint64(10000);
        // Two horses in leg 1: the row with the winner has 7 correct, the other 6.
        QTest::newRow("V75 leg 1 guarded, the payout row") << "V75" << QList<QList<int>>{{1, 9}, {2}, {3}, {4}, {5}, {6}, {7}}
                                                          << true << QList<int>{1, 2, 3, 4, 5, 6, 7} << qint64(2) << 1.0
                                                          << 7 << qint64(10500);
        QTest::newRow("V75 winner twice typed counts once") << "V75" << QList<QList<int>>{{1, 1}, {2}, {3}, {4}, {5}, {6}, {7}}
                                                            << true << QList<int>{1, 2, 3, 4, 5, 6, 7} << qint64(1) << 0.5
                                                            << 7 << qint64(10000);
        // Winner 0 matches no horse, so six hits remain and the row is paid as 6 correct, 500.
        QTest::newRow("V75 leg without winner is no hit") << "V75" << QList<QList<int>>{{1}, {2}, {3}, {4}, {5}, {6}, {7}}
                                                          << true << QList<int>{1, 2, 3, 4, 5, 6, 0} << qint64(1) << 0.5
                                                          << 6 << qint64(500);
        QTest::newRow("V86 before the races") << "V86" << QList<QList<int>>{{1, 2}, {1, 2, 3}, {1}, {1}, {1}, {1}, {1}, {1, 2}}
                                              << false << QList<int>{} << qint64(12) << 3.0 << 0 << qint64(0);
        QTest::newRow("V4 two kronor a row") << "V4" << QList<QList<int>>{{1, 2}, {1, 2}, {1}, {1}} << false << QList<int>{}
                                             << qint64(4) << 8.0 << 0 << qint64(0);
        QTest::newRow("GS75 one krona a row") << "GS75" << QList<QList<int>>{{1, 2}, {1}, {1}, {1}, {1}, {1}, {1, 2, 3}}
                                              << false << QList<int>{} << qint64(6) << 6.0 << 0 << qint64(0);
        // The row count is the product of the legs, here 2 * 1 * 0 * 1 * 1 * 1 = 0, and the price
        // follows it to 0.
        QTest::newRow("an empty leg makes no rows") << "V64" << QList<QList<int>>{{1, 2}, {1}, {}, {1}, {1}, {1}} << false
                                                    << QList<int>{} << qint64(0) << 0.0 << 0 << qint64(0);
        // The row with horse 2 has 5 correct and gets 40; the row with horse 1 has 4, where the
        // payout is 0.
        QTest::newRow("V5 all correct") << "V5" << QList<QList<int>>{{1, 2}, {3}, {4}, {5}, {6}} << true
                                        << QList<int>{2, 3, 4, 5, 6} << qint64(2) << 2.0 << 5 << qint64(40);
        QTest::newRow("V5 four correct pays nothing") << "V5" << QList<QList<int>>{{1, 2}, {3}, {4}, {5}, {6}} << true
                                                      << QList<int>{2, 3, 4, 5, 7} << qint64(2) << 2.0 << 4 << qint64(0);
        // 15 to the power of 7 is 170859375 rows; at 0.5 each the price ends in half a krona,
        // which a price in whole kronor would lose.
        QTest::newRow("15 horses in every V75 leg") << "V75"
                                                   << QList<QList<int>>(7, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
                                                   << false << QList<int>{} << qint64(170859375) << 85429687.5 << 0 << qint64(0);
    }
    void counting()
    {
        QFETCH(QString, typ);
        QFETCH(QList<QList<int>>, ben);
        QFETCH(bool, medUtfall);
        QFETCH(QList<int>, vinnare);
        QFETCH(qint64, rader);
        QFETCH(double, pris);
        QFETCH(int, ratt);
        QFETCH(qint64, vinst);
        const Spelram r = ram(typ, ben);
        // Before the races a default Ramutfall goes in, and the result must then say that it has
        // no outcome, with 0 correct and 0 won.
        const Ramutfall u = medUtfall ? utfall(vinnare, {0, 10000, 500, 40, 0}) : Ramutfall{};
        const Ramrakning k = r.rakna(u);
        QCOMPARE(k.rader, rader);
        QCOMPARE(k.pris, pris);
        QCOMPARE(k.utfall, medUtfall);
        QCOMPARE(k.ratt, ratt);
        QCOMPARE(k.vinst, vinst);
    }

    // The winning rows per tier against every row of the frame counted one by one.
    void winningRowsMatchEveryRowCounted_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QList<QList<int>>>("ben");
        QTest::addColumn<QList<int>>("vinnare");
        // Of the 144 rows 1 has six correct, 9 have five (the losing horses per leg added: 2 + 1 +
        // 0 + 3 + 1 + 2) and 31 have four.
        QTest::newRow("V64 all hit") << "V64" << QList<QList<int>>{{1, 2, 3}, {4, 5}, {1}, {2, 6, 7, 8}, {1, 2}, {3, 4, 5}}
                                     << QList<int>{2, 5, 1, 8, 1, 3};
        QTest::newRow("V64 one miss") << "V64" << QList<QList<int>>{{1, 2, 3}, {4, 5}, {1}, {2, 6, 7, 8}, {1, 2}, {3, 4, 5}}
                                      << QList<int>{2, 5, 1, 9, 1, 3};
        // Horse 9 wins legs 3 and 6 but is in neither, so no row passes 5 correct. Those with 5
        // are the missed legs' horses multiplied: 1 * 2 = 2.
        QTest::newRow("V75 two misses") << "V75" << QList<QList<int>>{{1, 2}, {3, 4, 5}, {6}, {7, 8}, {1}, {2, 3}, {4, 5, 6, 7}}
                                        << QList<int>{2, 3, 9, 8, 1, 9, 7};
        QTest::newRow("V86 all hit") << "V86" << QList<QList<int>>{{1, 2}, {3, 4}, {6}, {7, 8}, {1}, {2, 3}, {4, 5}, {1, 2, 3}}
                                     << QList<int>{2, 3, 6, 8, 1, 3, 5, 1};
    }
    void winningRowsMatchEveryRowCounted()
    {
        QFETCH(QString, typ);
        QFETCH(QList<QList<int>>, ben);
        QFETCH(QList<int>, vinnare);
        const Spelram r = ram(typ, ben);
        const Ramutfall u = utfall(vinnare, {100000, 10000, 500, 40, 7});
        const Ramrakning k = r.rakna(u);
        const int legs = r.legs();
        qint64 perTier[9] = {};
        // Picks one horse a leg and carries the number of hits along; past the last leg one whole
        // row is done and counted under its hits. The lambda calls itself, hence a std::function
        // captured by reference.
        std::function<void(int, int)> varv = [&](int leg, int ratt) {
            if (leg > legs) {
                ++perTier[ratt];
                return;
            }
            for (int s : r.hastar(leg))
                varv(leg + 1, ratt + (s == u.vinnare[std::size_t(leg)]));
        };
        varv(1, 0);
        // The tiers that pay: the bet type's top three.
        QCOMPARE(k.r8, legs == 8 ? perTier[8] : 0);
        QCOMPARE(k.r7, legs >= 7 ? perTier[7] : 0);
        QCOMPARE(k.r6, legs >= 6 ? perTier[6] : 0);
        QCOMPARE(k.r5, legs <= 7 && legs >= 5 ? perTier[5] : 0);
        QCOMPARE(k.r4, legs == 6 ? perTier[4] : 0);
    }

    void aFullLegRefusesAnotherHorse()
    {
        Spelram r("V75", 1);
        for (int s = 1; s <= 15; ++s)
            QCOMPARE(r.lagg(1, s), Spelram::Tillagg::Ok);
        QCOMPARE(r.lagg(1, 16), Spelram::Tillagg::Full);
        QCOMPARE(r.hastar(1).back(), 15);
        QCOMPARE(r.antal(1), 15);
        // A horse already in the leg is reported as such even when the leg is full, so the
        // duplicate takes precedence over the limit.
        QCOMPARE(r.lagg(1, 3), Spelram::Tillagg::Finns);
        QCOMPARE(r.lagg(8, 3), Spelram::Tillagg::Ogiltig); // V75 has no leg 8
        QCOMPARE(r.lagg(2, 0), Spelram::Tillagg::Ogiltig);
    }

    void bankersAndGuardedLegs()
    {
        // Legs 1, 3 and 6 are the bankers, 2 and 4 the guarded ones. The empty leg 5 counts as
        // neither, and systemram() must keep it as an empty leg in its place.
        const Spelram r = ram("V64", {{1}, {2, 3}, {4}, {5, 6, 7}, {}, {8}});
        QCOMPARE(r.spikar(), 3);
        QCOMPARE(r.garderade(), 2);
        const Systemram s = r.systemram();
        QCOMPARE(s.typ, QString("V64"));
        QCOMPARE(s.hastar[4], (std::vector<int>{5, 6, 7}));
        QVERIFY(s.hastar[5].empty());
    }
};

QTEST_APPLESS_MAIN(TestSpelram)
#include "tst_spelram.moc"
