#include "Handover.h"

#include <QtTest>

// What a bet type fixes of a data system, the frame grid of a handed-over
// frame, and the totals of a reduced system.
class TestDsHandover : public QObject
{
    Q_OBJECT

    static QString keys(const ds::HandOverGrid &g)
    {
        QStringList k;
        for (const ds::GridRow &r : g.rows)
            k << QString::fromStdString(r.key);
        return k.join(u' ');
    }

private Q_SLOTS:
    void startValues_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("loppant");
        QTest::addColumn<qulonglong>("startvalue");
        QTest::addColumn<int>("typint");
        QTest::addColumn<double>("radpris");
        QTest::newRow("V86") << "V86" << 8 << 65536ULL << 0 << 0.25;
        QTest::newRow("V75") << "V75" << 7 << 16384ULL << 1 << 0.5;
        QTest::newRow("GS75 has seven legs at 1.0") << "GS75" << 7 << 16384ULL << 1 << 1.0;
        QTest::newRow("V65") << "V65" << 6 << 4096ULL << 2 << 1.0;
        QTest::newRow("V64") << "V64" << 6 << 4096ULL << 3 << 1.0;
        QTest::newRow("V5") << "V5" << 5 << 1024ULL << 4 << 1.0;
        QTest::newRow("V4") << "V4" << 4 << 256ULL << 5 << 2.0;
        QTest::newRow("unknown type") << "DD" << 0 << 0ULL << -1 << 1.0;
    }
    void startValues()
    {
        QFETCH(QString, typ);
        const ds::StartValues v = ds::startValues(typ.toStdString());
        QTEST(v.loppant, "loppant");
        QTEST(qulonglong(v.startvalue), "startvalue");
        QTEST(v.typint, "typint");
        QTEST(v.radpris, "radpris");
    }

    // Twelve group-A horses in a leg run A1..A9, AA, AB, AC; the other leg's
    // single horse shares row A1.
    void twelveOfOneGroup()
    {
        std::vector<ds::HandOverCell> cells;
        for (int rad = 1; rad <= 12; ++rad) {
            cells.push_back({1, rad, 0.5 + rad / 100.0, rad, rad});
            if (rad == 1)
                cells.push_back({2, 7, 0.9, 1, 1});
        }
        const ds::HandOverGrid g = ds::handOverGrid(cells, {1.0, 2.0, 3.0, 4.0});
        QCOMPARE(keys(g), QStringLiteral("A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC"));
        QCOMPARE(g.arra[0], 12);
        QCOMPARE(g.arra[1], 1);
        QCOMPARE(g.gard[0], 12);
        QCOMPARE(g.gard[1], 1);
        QCOMPARE(g.rows[0].post[1], 7);
        // The row's value is that of the first horse placed in it: leg 1's.
        QCOMPARE(g.rows[0].ranktal, 0.51);
        QCOMPARE(g.rows[11].post[0], 12);
    }

    // Groups by the colour limits: a value at a limit stays in the lower
    // group, a horse without ranking value (0) is group A, one above the D
    // limit is D; positions count per group and leg in walk order.
    void groupsAndPositions()
    {
        const std::vector<ds::HandOverCell> cells{
            {1, 5, 2.0, 3, 3}, // B1 of leg 1 though it stands first
            {2, 1, 0.0, 0, 0}, // not ranked: A1
            {1, 2, 1.0, 1, 1}, // at the A limit: A1
            {2, 9, 9.0, 8, 8}, // above D: D1
            {1, 8, 2.5, 4, 4}, // C1
            {2, 4, 1.5, 2, 2}, // B1, row opened by leg 1's horse
        };
        const ds::HandOverGrid g = ds::handOverGrid(cells, {1.0, 2.0, 3.0, 4.0});
        QCOMPARE(keys(g), QStringLiteral("A1 B1 C1 D1"));
        QCOMPARE(g.rows[0].post[0], 2);
        QCOMPARE(g.rows[0].post[1], 1);
        QCOMPARE(g.rows[0].ranktal, 0.0);
        QCOMPARE(g.rows[1].post[0], 5);
        QCOMPARE(g.rows[1].post[1], 4);
        QCOMPARE(g.rows[1].ranktal, 2.0);
        QCOMPARE(g.rows[1].s[1], 2);
        QCOMPARE(g.rows[3].post[1], 9);
        QCOMPARE(g.arrb[0], 1);
        QCOMPARE(g.arrc[0], 1);
        QCOMPARE(g.arrd[1], 1);
        QCOMPARE(g.gard[0], 3);
        QCOMPARE(g.gard[1], 3);
    }

    void summering_data()
    {
        QTest::addColumn<QList<qulonglong>>("rows");
        QTest::addColumn<QList<double>>("kr");
        QTest::addColumn<qulonglong>("maxrader");
        QTest::addColumn<qulonglong>("rader");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("reduction");
        QTest::newRow("nothing reduced") << QList<qulonglong>{16} << QList<double>{32.0} << 16ULL << 16ULL << 32.0 << "0.00";
        QTest::newRow("five of sixteen") << QList<qulonglong>{2, 1, 1, 1} << QList<double>{4.0, 2, 2, 2} << 16ULL << 5ULL
                                         << 10.0 << "68.75";
        // A frame without rows has no percentage rather than a division by zero.
        QTest::newRow("no frame") << QList<qulonglong>{} << QList<double>{} << 0ULL << 0ULL << 0.0 << "";
        QTest::newRow("V86 15^8") << QList<qulonglong>{2562890625ULL} << QList<double>{640722656.25} << 2562890625ULL
                                  << 2562890625ULL << 640722656.25 << "0.00";
    }
    void summering()
    {
        QFETCH(QList<qulonglong>, rows);
        QFETCH(QList<double>, kr);
        QFETCH(qulonglong, maxrader);
        std::vector<ds::Coupon> c(std::size_t(rows.size()));
        for (int i = 0; i < rows.size(); ++i) {
            c[std::size_t(i)].rows = rows[i];
            c[std::size_t(i)].kr = kr[i];
        }
        const ds::Summering s = ds::summering(c, maxrader);
        QCOMPARE(s.kuponger, std::uint64_t(rows.size()));
        QTEST(qulonglong(s.rader), "rader");
        QTEST(s.kr, "total");
        QTEST(QString::fromStdString(s.reduction), "reduction");
    }
};

QTEST_GUILESS_MAIN(TestDsHandover)
#include "tst_dshandover.moc"
