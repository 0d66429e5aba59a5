#include "Automatram.h"
#include "TspelF.h"

#include <QtTest>

#include <memory>

using Lista = QList<int>;

namespace {

// One starter of the list: leg, start number, ranking value and, for the
// banker sources, odds, bet share and own odds as the list holds them (text).
struct Rad
{
    int avd;
    int spar;
    double pvalue;
    QString odds = QStringLiteral("100");
    QString streck = QStringLiteral("5");
    QString unibet = QStringLiteral("100");
};

std::unique_ptr<TspelFs> lista(const QList<Rad> &rader)
{
    auto l = std::make_unique<TspelFs>();
    for (const Rad &r : rader) {
        auto e = std::make_unique<TspelF>();
        e->avd = r.avd;
        e->spar = QString::number(r.spar);
        e->horse = QStringLiteral("Häst %1-%2").arg(r.avd).arg(r.spar);
        e->pvalue = r.pvalue;
        e->odds = r.odds;
        e->streck = r.streck;
        e->unibet = r.unibet;
        l->Add(std::move(e));
    }
    return l;
}

// `legs` legs of `starter` starters in turns (leg 1 start 1, leg 2 start 1, ...),
// ranking values rising along the list.
QList<Rad> varvat(int legs, int starter)
{
    QList<Rad> r;
    double v = 1;
    for (int s = 1; s <= starter; ++s)
        for (int leg = 1; leg <= legs; ++leg)
            r.append(Rad{leg, s, v++});
    return r;
}

Lista ben(const Automatram &a, int leg)
{
    const auto &h = a.sysmat()[std::size_t(leg)];
    return Lista(h.begin(), h.end());
}

} // namespace

Q_DECLARE_METATYPE(QList<Rad>)

// The automatic frame's choices on ranking lists made here: bankers by gap
// and by odds, bet share and own odds, the fill to the stake, and the
// adjustment to a reduced system's price.
class TestAutomatram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rankingBankers_data()
    {
        QTest::addColumn<QList<Rad>>("rader");
        QTest::addColumn<int>("spikant");
        QTest::addColumn<Lista>("spikben");
        // Three legs; the gap is the second horse's value less the first's.
        const QList<Rad> gap{{1, 1, 1.0}, {2, 1, 1.0}, {3, 1, 1.0}, {1, 2, 1.5}, {3, 2, 2.0}, {2, 2, 3.0},
                             {1, 3, 4.0}, {2, 3, 4.0}, {3, 3, 4.0}, {1, 4, 5.0}};
        QTest::newRow("the largest gap: leg 2 (2.0)") << gap << 1 << Lista{2};
        QTest::newRow("two bankers: leg 2, then leg 3 (1.0 before 0.5)") << gap << 2 << Lista{2, 3};
        QTest::newRow("three bankers: every leg") << gap << 3 << Lista{2, 3, 1};
        const QList<Rad> lika{{1, 1, 1.0}, {3, 1, 1.0}, {2, 1, 1.0}, {2, 2, 1.2}, {1, 2, 2.0}, {3, 2, 2.0},
                              {1, 3, 4.0}, {2, 3, 4.0}, {3, 3, 4.0}, {1, 4, 5.0}};
        QTest::newRow("equal gaps: the leg whose second horse comes later (3)") << lika << 1 << Lista{3};
        QList<Rad> omvand = lika;
        std::swap(omvand[4], omvand[5]);
        QTest::newRow("equal gaps the other way round: leg 1") << omvand << 1 << Lista{1};
        const QList<Rad> ensam{{1, 1, 1.0}, {2, 1, 1.0}, {3, 1, 1.0}, {1, 2, 1.5}, {3, 2, 2.0},
                               {1, 3, 4.0}, {3, 3, 4.0}, {1, 4, 5.0}, {3, 4, 5.0}, {1, 5, 6.0}};
        QTest::newRow("a leg of a single starter: no banker by gap") << ensam << 1 << Lista{};
    }
    void rankingBankers()
    {
        QFETCH(QList<Rad>, rader);
        QFETCH(int, spikant);
        QFETCH(Lista, spikben);
        const auto l = lista(rader);
        Automatram a(*l, 3, 1.0);
        QVERIFY(a.skapamatrisall(0, 15, spikant, Automatram::Ranktal));
        QCOMPARE(Lista(a.valdaSpikar().begin(), a.valdaSpikar().end()), spikben);
        for (int leg : spikben) {
            QCOMPARE(ben(a, leg), Lista{1});
            QCOMPARE(a.spikar[std::size_t(leg)], 1);
        }
    }

    // A leg of own horses counts as complete, so the search still ends; and
    // once every leg is closed by own picks and bankers it stops instead of
    // starting over for ever.
    void ownPicksAndTheRankingSearch()
    {
        const auto l = lista(varvat(3, 6));
        {
            Automatram a(*l, 3, 1.0);
            a.egnasparlopp = true;
            a.sparlopp[2] = {5, 6, 0};
            QVERIFY(a.skapamatrisall(0, 15, 1, Automatram::Ranktal));
            QCOMPARE(ben(a, 2), (Lista{5, 6}));
            QCOMPARE(a.valdaSpikar().size(), std::size_t(1));
            QVERIFY(a.valdaSpikar().front() != 2);
        }
        {
            Automatram a(*l, 3, 1.0);
            a.egnaspikar = true;
            a.spikar[1] = 4;
            a.egnasparlopp = true;
            a.sparlopp[2] = {5, 6, 0};
            QVERIFY(a.skapamatrisall(0, 15, 3, Automatram::Ranktal));
            QCOMPARE(a.valdaSpikar(), std::vector<int>{3});
            QCOMPARE(ben(a, 1), Lista{4});
            QCOMPARE(ben(a, 3), Lista{1});
        }
    }

    void sourceBankers_data()
    {
        QTest::addColumn<int>("spiktyp");
        QTest::addColumn<int>("antal"); // starters in the list
        QTest::addColumn<int>("spikben"); // 0: none
        QTest::addColumn<int>("spikspar");
        QTest::newRow("odds, 42 starters: the scan never reaches position 40") << int(Automatram::Odds) << 42 << 0 << 0;
        QTest::newRow("bet share, 42 starters") << int(Automatram::Streck) << 42 << 0 << 0;
        QTest::newRow("own odds, 42 starters") << int(Automatram::Unibet) << 42 << 0 << 0;
        QTest::newRow("odds, 43 starters: the lowest odds") << int(Automatram::Odds) << 43 << 2 << 5;
        QTest::newRow("bet share, 43 starters: the highest share") << int(Automatram::Streck) << 43 << 3 << 7;
        QTest::newRow("own odds, 43 starters: the lowest own odds") << int(Automatram::Unibet) << 43 << 1 << 9;
    }
    void sourceBankers()
    {
        QFETCH(int, spiktyp);
        QFETCH(int, antal);
        QFETCH(int, spikben);
        QFETCH(int, spikspar);
        // Four legs in turns; one starter stands out in each source, and one
        // equally good starter later in the list loses to it.
        QList<Rad> r;
        for (int i = 0; i < antal; ++i) {
            const int leg = i % 4 + 1, spar = i / 4 + 1;
            Rad x{leg, spar, double(i + 1)};
            if (leg == 2 && spar == 5)
                x.odds = "15";
            if (leg == 4 && spar == 8)
                x.odds = "15";
            if (leg == 3 && spar == 7)
                x.streck = "40";
            if (leg == 1 && spar == 9)
                x.unibet = "20";
            r << x;
        }
        const auto l = lista(r);
        Automatram a(*l, 4, 1.0);
        QVERIFY(a.skapamatrisall(0, 15, 1, spiktyp));
        if (spikben == 0) {
            QVERIFY(a.valdaSpikar().empty());
            return;
        }
        QCOMPARE(a.valdaSpikar(), std::vector<int>{spikben});
        QCOMPARE(ben(a, spikben), Lista{spikspar});
    }

    // A starter without odds: the source cannot be read, the run says so and
    // keeps what it placed.
    void aStarterWithoutOdds()
    {
        QList<Rad> r = varvat(4, 12);
        r[2].odds = QString();
        const auto l = lista(r);
        Automatram a(*l, 4, 1.0);
        a.egnaspikar = true;
        a.spikar[1] = 3;
        QVERIFY(!a.skapamatrisall(0, 15, 1, Automatram::Odds));
        QCOMPARE(ben(a, 1), Lista{3});
        // Ranking-value bankers need no odds.
        Automatram b(*l, 4, 1.0);
        QVERIFY(b.skapamatrisall(0, 15, 1, Automatram::Ranktal));
    }

    void stakeFill_data()
    {
        QTest::addColumn<int>("legs");
        QTest::addColumn<double>("radpris");
        QTest::addColumn<int>("kostnad");
        QTest::addColumn<int>("rf");
        QTest::addColumn<int>("maxhastar");
        QTest::addColumn<Lista>("gard");
        // Legs in turns: 1,1 (1 row) 2,1 (2) 2,2 (4) 3,2 (6) 3,3 (9) ...
        QTest::newRow("the sum reached exactly: the last horse still goes") << 2 << 1.0 << 4 << 0 << 15 << Lista{2, 1};
        QTest::newRow("passing the sum: below it") << 2 << 1.0 << 5 << 0 << 15 << Lista{2, 2};
        QTest::newRow("a row price of 0.5") << 2 << 0.5 << 5 << 0 << 15 << Lista{3, 3};
        QTest::newRow("stake 300, rf 25: full system below 1200") << 4 << 1.0 << 300 << 25 << 15 << Lista{6, 6, 6, 5};
        QTest::newRow("stake 300 without a system: below 300") << 4 << 1.0 << 300 << 0 << 15 << Lista{4, 4, 4, 4};
        QTest::newRow("at most 3 horses a leg") << 2 << 1.0 << 100 << 0 << 3 << Lista{3, 3};
    }
    void stakeFill()
    {
        QFETCH(int, legs);
        QFETCH(double, radpris);
        QFETCH(int, kostnad);
        QFETCH(int, rf);
        QFETCH(int, maxhastar);
        QFETCH(Lista, gard);
        const auto l = lista(varvat(legs, 15));
        Automatram a(*l, legs, radpris);
        QVERIFY(a.skapamatrisall(kostnad, maxhastar, 0, 0, rf));
        Lista g;
        for (int leg = 1; leg <= legs; ++leg)
            g << a.gard(leg);
        QCOMPARE(g, gard);
        const double budget = rf > 0 ? kostnad * 100.0 / rf : kostnad;
        QVERIFY(a.kostnad() < budget);
        for (int leg = 1; leg <= legs; ++leg)
            for (int i = 0; i < a.gard(leg); ++i)
                QCOMPARE(a.sysmat()[std::size_t(leg)][std::size_t(i)], i + 1);
    }

    // Bankers and own horses keep their legs out of the fill.
    void stakeFillAroundBankers()
    {
        const auto l = lista(varvat(3, 15));
        Automatram a(*l, 3, 1.0);
        a.egnasparlopp = true;
        a.sparlopp[3] = {9, 8, 0};
        QVERIFY(a.skapamatrisall(20, 15, 1, Automatram::Ranktal));
        QCOMPARE(a.valdaSpikar().size(), std::size_t(1));
        const int spik = a.valdaSpikar().front();
        QCOMPARE(ben(a, spik), Lista{1});
        QCOMPARE(ben(a, 3), (Lista{9, 8}));
        QVERIFY(a.kostnad() < 20);
        QVERIFY(a.gard(3 - spik) > 1);
    }

    // The price stays above the stake however many horses go: the frame
    // gives back what the fill placed, never a banker, an own horse or a
    // leg's last horse.
    void shrinkingNeverEmptiesALeg()
    {
        const auto l = lista(varvat(4, 15));
        Automatram a(*l, 4, 1.0);
        a.egnaspikar = true;
        a.spikar[2] = 7;
        a.egnasparlopp = true;
        a.sparlopp[4] = {3, 4, 5};
        QVERIFY(a.skapamatrisall(200, 15, 0, 0, 10));
        QVERIFY(a.gard(1) > 1 && a.gard(3) > 1);
        const qint64 p = a.anpassa(200, [](const std::array<std::vector<int>, 9> &) { return qint64(1000000); });
        QCOMPARE(p, qint64(1000000));
        QCOMPARE(ben(a, 2), Lista{7});
        QCOMPARE(ben(a, 4), (Lista{3, 4, 5}));
        QVERIFY(a.gard(1) >= 1);
        QVERIFY(a.gard(3) >= 1);
        for (int leg = 1; leg <= 4; ++leg)
            QVERIFY(a.gard(leg) >= 1);
    }

    void adjustToTheSystemPrice_data()
    {
        QTest::addColumn<int>("kostnad");
        QTest::addColumn<int>("rf");
        QTest::addColumn<int>("pris_rf"); // the system's real size in percent
        QTest::newRow("stake 300, rf 25, real size 25%: below 300") << 300 << 25 << 25;
        QTest::newRow("real size larger than rf: horses go") << 300 << 25 << 40;
        QTest::newRow("real size smaller than rf: horses come") << 300 << 25 << 10;
    }
    void adjustToTheSystemPrice()
    {
        QFETCH(int, kostnad);
        QFETCH(int, rf);
        QFETCH(int, pris_rf);
        const auto l = lista(varvat(4, 15));
        Automatram a(*l, 4, 1.0);
        QVERIFY(a.skapamatrisall(kostnad, 15, 0, 0, rf));
        const qint64 fore = a.raknarader();
        QVERIFY(a.kostnad() < kostnad * 100.0 / rf);
        auto pris = [pris_rf](const std::array<std::vector<int>, 9> &s) {
            qint64 r = 1;
            for (int leg = 1; leg <= 4; ++leg)
                r *= qint64(s[std::size_t(leg)].size());
            return std::max<qint64>(1, r * pris_rf / 100);
        };
        const qint64 p = a.anpassa(kostnad, pris);
        QVERIFY2(p <= kostnad, qPrintable(QString::number(p)));
        QCOMPARE(p, pris(a.sysmat()));
        if (pris_rf > rf)
            QVERIFY(a.raknarader() < fore);
        if (pris_rf < rf)
            QVERIFY(a.raknarader() > fore);
        for (int leg = 1; leg <= 4; ++leg)
            QVERIFY(a.gard(leg) >= 1);
    }
};

QTEST_APPLESS_MAIN(TestAutomatram)
#include "tst_automatram.moc"
