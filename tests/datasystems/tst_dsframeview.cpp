#include "FrameView.h"

#include <QtTest>

// The texts of the frame view: headings, horse and driver rows in both
// layouts, and the row count read back from what the grid shows.
class TestDsFrameView : public QObject
{
    Q_OBJECT

    // Leg L has starters 1..n with "Häst L-s" driven by "Kusk L-s"; ranking
    // order is the reverse of the post order so the layouts differ.
    static ds::RankData rank(int legs, int n)
    {
        ds::RankData r;
        for (int l = 1; l <= legs; ++l)
            for (int s = 1; s <= n; ++s) {
                ds::RankStart st;
                st.leg = l;
                st.post = s;
                st.horse = QStringLiteral("Häst %1-%2").arg(l).arg(s);
                st.kusk = QStringLiteral("Kusk %1-%2").arg(l).arg(s);
                r.starts.push_back(st);
                r.systrank[std::size_t(l - 1)][std::size_t(s - 1)] = n + 1 - s;
            }
        return r;
    }
    static ds::Frame frame(const std::vector<std::vector<int>> &posts)
    {
        ds::Frame f;
        f.legs = int(posts.size());
        for (std::size_t l = 0; l < posts.size(); ++l) {
            f.gard[l] = int(posts[l].size());
            for (std::size_t i = 0; i < posts[l].size(); ++i)
                f.horse[l][i].post = posts[l][i];
        }
        return f;
    }
    static std::array<QString, ds::kMaxLegs> notes()
    {
        std::array<QString, ds::kMaxLegs> n;
        n.fill(QStringLiteral("AM"));
        return n;
    }

private Q_SLOTS:
    // How many of the kept coupons hold the horse, and the reduction that leaves.
    void occurrenceFigure_data()
    {
        QTest::addColumn<int>("avd");
        QTest::addColumn<int>("nr");
        QTest::addColumn<int>("kuponger");
        QTest::addColumn<QString>("text");
        QTest::newRow("on three of four") << 2 << 1 << 4 << " Avd 2 Nr 1  Reducering 25,0% Finns på 3 kuponger";
        QTest::newRow("on one of four") << 2 << 5 << 4 << " Avd 2 Nr 5  Reducering 75,0% Finns på 1 kuponger";
        QTest::newRow("on none") << 1 << 9 << 4 << " Avd 1 Nr 9  Reducering 100,0% Finns på 0 kuponger";
        QTest::newRow("no coupon left") << 1 << 1 << 0 << " Avd 1 Nr 1  Reducering 100,0% Finns på 0 kuponger";
        QTest::newRow("a third") << 3 << 2 << 3 << " Avd 3 Nr 2  Reducering 66,7% Finns på 1 kuponger";
    }
    void occurrenceFigure()
    {
        QFETCH(int, avd);
        QFETCH(int, nr);
        QFETCH(int, kuponger);
        QFETCH(QString, text);
        // Coupon i holds post 1 in leg 2 except the last; post 5 only the last; leg 3 post 2 on the first.
        std::vector<ds::Coupon> k(static_cast<std::size_t>(kuponger));
        for (int i = 0; i < kuponger; ++i) {
            ds::Coupon &c = k[std::size_t(i)];
            c.count = {1, 1, 1, 1};
            c.post[0][0] = 1;
            c.post[1][0] = i + 1 < kuponger || kuponger < 4 ? 1 : 5;
            c.post[2][0] = i == 0 ? 2 : 3;
            c.post[3][0] = 1;
        }
        QCOMPARE(ds::forekomstText(k, avd, nr), text);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("want");
        QTest::newRow("one-digit post") << ds::horseText(3, QStringLiteral("Häst 1-3")) << QStringLiteral(" 3 Häst 1-3");
        QTest::newRow("two-digit post") << ds::horseText(12, QStringLiteral("X")) << QStringLiteral("12 X");
        QTest::newRow("nameless") << ds::horseText(7, QString()) << QStringLiteral(" 7 ");
        QTest::newRow("heading") << ds::headingText(4, QStringLiteral("VK")) << QStringLiteral(" Avd 4 VK");
        QTest::newRow("note") << ds::legNote(QStringLiteral("A"), QStringLiteral("M")) << QStringLiteral("AM");
        QTest::newRow("note two characters") << ds::legNote(QStringLiteral("VX"), QStringLiteral("L")) << QStringLiteral("VX");
        QTest::newRow("ram") << ds::ramText(96) << QStringLiteral(" Ram 96 rader");
        QTest::newRow("kostnad") << ds::kostnadText(QStringLiteral("48,00"), QStringLiteral("96"))
                                 << QStringLiteral(" Kostnad 48,00  96 rader");
        QTest::newRow("reducering") << ds::reduceringText(QStringLiteral("25,00")) << QStringLiteral(" Reducering 25,00");
    }
    void texts()
    {
        QFETCH(QString, got);
        QFETCH(QString, want);
        QCOMPARE(got, want);
    }

    void postOfCell_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("post");
        QTest::newRow("one digit") << QStringLiteral(" 3 Häst") << 3;
        QTest::newRow("two digits") << QStringLiteral("14 Häst") << 14;
        QTest::newRow("driver row") << QStringLiteral("Kusk 1-3") << 0;
        QTest::newRow("empty") << QString() << 0;
    }
    void postOfCell()
    {
        QFETCH(QString, cell);
        QFETCH(int, post);
        QCOMPARE(ds::postOfCell(cell), post);
    }

    // The frame's horses in frame-grid order, two rows each, driver below;
    // a leg's column ends after its last horse.
    void ramenLayout()
    {
        const ds::Frame f = frame({{5, 1, 12}, {2}, {1, 2}, {3}});
        const ds::FrameViewGrid g = ds::frameViewGrid(ds::ViewLayout::Ramen, 4, f, rank(4, 12), notes());
        QCOMPARE(g.heading[0], QStringLiteral(" Avd 1 AM"));
        QCOMPARE(g.heading[3], QStringLiteral(" Avd 4 AM"));
        QVERIFY(g.heading[4].isEmpty());
        QCOMPARE(g.cells[0][0], QStringLiteral(" 5 Häst 1-5"));
        QCOMPARE(g.cells[0][1], QStringLiteral("Kusk 1-5"));
        QCOMPARE(g.cells[0][2], QStringLiteral(" 1 Häst 1-1"));
        QCOMPARE(g.cells[0][4], QStringLiteral("12 Häst 1-12"));
        QCOMPARE(g.cells[0][5], QStringLiteral("Kusk 1-12"));
        QVERIFY(g.cells[0][6].isEmpty());
        QCOMPARE(g.cells[1][0], QStringLiteral(" 2 Häst 2-2"));
        QVERIFY(g.cells[1][2].isEmpty());
        QCOMPARE(ds::beraknaram(g, 4, ds::ViewLayout::Ramen), 6ULL);
        QCOMPARE(ds::beraknaram(g, 4, ds::ViewLayout::AllaHastar), 0ULL);
    }

    // All starters of each leg by ranking value, whatever the frame holds.
    void allaHastarLayout()
    {
        const ds::Frame f = frame({{1}, {1}, {1}, {1}});
        const ds::FrameViewGrid g = ds::frameViewGrid(ds::ViewLayout::AllaHastar, 4, f, rank(4, 10), notes());
        QCOMPARE(g.cells[2][0], QStringLiteral("10 Häst 3-10"));
        QCOMPARE(g.cells[2][18], QStringLiteral(" 1 Häst 3-1"));
        QCOMPARE(g.cells[2][19], QStringLiteral("Kusk 3-1"));
        QVERIFY(g.cells[2][20].isEmpty());
    }

    // A post the rank data lacks takes the scratched horse's name from the
    // caller and has no driver; only such posts are asked for.
    void aMissingStartIsNamedByTheCaller()
    {
        const ds::Frame f = frame({{1, 13}, {1}, {1}, {1}});
        QList<QPair<int, int>> fragade;
        const ds::FrameViewGrid g = ds::frameViewGrid(ds::ViewLayout::Ramen, 4, f, rank(4, 12), notes(),
                                                      [&](int leg, int post) {
                                                          fragade << qMakePair(leg, post);
                                                          return QStringLiteral("Struken");
                                                      });
        QCOMPARE(g.cells[0][2], QStringLiteral("13 Struken"));
        QVERIFY(g.cells[0][3].isEmpty());
        QCOMPARE(fragade, (QList<QPair<int, int>>{qMakePair(1, 13)}));
        // Without a source the name is empty, but the horse still counts.
        const ds::FrameViewGrid h = ds::frameViewGrid(ds::ViewLayout::Ramen, 4, f, rank(4, 12), notes());
        QCOMPARE(h.cells[0][2], QStringLiteral("13 "));
        QCOMPARE(ds::beraknaram(h, 4, ds::ViewLayout::Ramen), 2ULL);
    }

    // The row count reads the grid: an emptied horse (both rows) no longer
    // counts, the gap stays, and a full leg counts 15 wherever it stands.
    void rowCountFromTheGrid_data()
    {
        QTest::addColumn<int>("fullLeg");
        for (int l = 0; l < 4; ++l)
            QTest::addRow("leg %d full", l + 1) << l;
    }
    void rowCountFromTheGrid()
    {
        QFETCH(int, fullLeg);
        std::vector<std::vector<int>> posts(4, std::vector<int>{1, 2, 3, 4});
        posts[std::size_t(fullLeg)].clear();
        for (int p = 1; p <= 15; ++p)
            posts[std::size_t(fullLeg)].push_back(p);
        ds::FrameViewGrid g = ds::frameViewGrid(ds::ViewLayout::Ramen, 4, frame(posts), rank(4, 15), notes());
        QCOMPARE(ds::beraknaram(g, 4, ds::ViewLayout::Ramen), 15ULL * 4 * 4 * 4);
        const std::size_t other = std::size_t((fullLeg + 1) % 4);
        g.cells[other][2].clear();
        g.cells[other][3].clear();
        QCOMPARE(ds::beraknaram(g, 4, ds::ViewLayout::Ramen), 15ULL * 4 * 4 * 3);
    }

    // A leg without horses makes a frame of no rows.
    void anEmptyLegGivesNoRows()
    {
        const ds::FrameViewGrid g =
            ds::frameViewGrid(ds::ViewLayout::Ramen, 4, frame({{1, 2}, {}, {1}, {1}}), rank(4, 12), notes());
        QCOMPARE(ds::beraknaram(g, 4, ds::ViewLayout::Ramen), 0ULL);
    }
};

QTEST_APPLESS_MAIN(TestDsFrameView)
#include "tst_dsframeview.moc"
