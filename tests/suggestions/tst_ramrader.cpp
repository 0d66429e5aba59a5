#include "Ramrader.h"
#include "RamraderReferens.h"
#include "Ramuppskattning.h"

#include <QtTest>

#include <random>

using namespace ramrader;

// The rows, bands and bars of the frame windows "Utdelningsram" and
// "Kvarvarande system", and the payout model they share with the data-system window.
class TestRamrader : public QObject
{
    Q_OBJECT

    static PerAvd avd(std::initializer_list<int> v)
    {
        PerAvd a{};
        int l = 1;
        for (int x : v)
            a[std::size_t(l++)] = x;
        return a;
    }

private Q_SLOTS:
    // A stopped leg counts its ticked starters; "Stopp 3" with two ticked
    // starters replaces that leg's list length by 2.
    void totalRows_data()
    {
        QTest::addColumn<bool>("stopp3");
        QTest::addColumn<qint64>("totalt");
        QTest::newRow("open") << false << qint64(10) * 11 * 12 * 9;
        QTest::newRow("Stopp 3") << true << qint64(10) * 11 * 2 * 9;
    }
    void totalRows()
    {
        QFETCH(bool, stopp3);
        QFETCH(qint64, totalt);
        std::array<bool, 9> stopp{};
        stopp[3] = stopp3;
        QCOMPARE(totrader(avd({10, 11, 12, 9}), avd({1, 0, 2, 0}), stopp, 4), totalt);
        QCOMPARE(ramensRader(avd({1, 3, 2, 1}), 4), qint64(6));
    }

    // The legs a computation checks, by bet type; the first empty one is named.
    void firstEmptyLeg_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("tom");
        QTest::addColumn<int>("avd");
        QTest::newRow("V75 leg 7") << "V75" << 7 << 7;
        QTest::newRow("V4 ignores leg 5") << "V4" << 5 << 0;
        QTest::newRow("V5 leg 5") << "V5" << 5 << 5;
        QTest::newRow("V5 ignores leg 6") << "V5" << 6 << 0;
        QTest::newRow("V64 leg 6") << "V64" << 6 << 6;
        QTest::newRow("V86 leg 8") << "V86" << 8 << 8;
        QTest::newRow("GS75 leg 2") << "GS75" << 2 << 2;
    }
    void firstEmptyLeg()
    {
        QFETCH(QString, typ);
        QFETCH(int, tom);
        QFETCH(int, avd);
        PerAvd b{};
        b.fill(1);
        b[std::size_t(tom)] = 0;
        QCOMPARE(forstaTommaAvd(typ, b), avd);
    }

    // The walk equals the plain nested loops, number for number, on random frames of 4 to 8 legs.
    void walkEqualsReference()
    {
        std::mt19937 gen(36);
        for (int round = 0; round < 200; ++round) {
            const int legs = 4 + int(gen() % 5);
            auto f = std::vector<std::vector<double>>(std::size_t(legs));
            for (auto &leg : f) {
                leg.resize(1 + gen() % 4);
                for (double &x : leg)
                    x = (gen() % 10000) / 100.0 / (1 + gen() % 3);
            }
            for (Radtal satt : {Radtal::Summa, Radtal::Produkt}) {
                const double start = satt == Radtal::Summa ? 10.0 : 100000.0;
                const Uppraknat fast = raknaUpp(f, satt, start);
                const Uppraknat plain = ref::raknaUpp(f, satt, start);
                QCOMPARE(fast.tal.size(), plain.tal.size());
                QVERIFY(fast.tal == plain.tal);
                QCOMPARE(fast.minst, plain.minst);
                QCOMPARE(fast.storst, plain.storst);
                if (fast.storst > fast.minst) {
                    const auto a = staplar(fast.tal, fast.minst, fast.storst);
                    const auto b = ref::staplar(plain.tal, plain.minst, plain.storst);
                    for (int i = 0; i < kStaplar; ++i)
                        QCOMPARE(a[std::size_t(i)].rader, b[std::size_t(i)].rader);
                }
            }
        }
    }

    // The progress counter is told every multiple of 1000, 0 included.
    void progressEveryThousandRows()
    {
        std::vector<std::vector<double>> f(4, std::vector<double>{1, 2, 3, 4, 5, 6, 7});
        QList<qint64> steg;
        const Uppraknat u = raknaUpp(f, Radtal::Summa, 10, [&](qint64 n) { steg << n; });
        QCOMPARE(u.tal.size(), std::size_t(2401));
        QCOMPARE(steg, (QList<qint64>{0, 1000, 2000}));
    }

    // One row: its number is both extremes, and the chart puts it into no bar.
    void oneRow()
    {
        std::vector<std::vector<double>> f{{0.3}, {0.2}, {0.1}, {0.4}};
        const Uppraknat u = raknaUpp(f, Radtal::Summa, 10);
        QCOMPARE(u.tal.size(), std::size_t(1));
        QCOMPARE(u.minst, u.storst);
        for (const Stapel &s : staplar(u.tal, u.minst, u.storst))
            QCOMPARE(s.rader, qint64(0));
        // A frame above the bound is not enumerated.
        std::vector<std::vector<double>> stor(8, std::vector<double>(15, 0.1));
        QVERIFY(raknaUpp(stor, Radtal::Summa, 10).tal.empty());
    }

    // 40000 played rows on the leg-1 starter, 50 %, 20 % and 10 % in legs 2 to 4: 400 remaining systems.
    void remainingSystemsOfARow()
    {
        std::vector<std::vector<double>> f{{40000}, {0.5}, {0.2}, {0.1}};
        const Uppraknat u = raknaUpp(f, Radtal::Produkt, 100000);
        QCOMPARE(u.tal.size(), std::size_t(1));
        QVERIFY(qAbs(u.tal[0] - 400) < 1e-9);
        // Rows all above 100000 show 100000 as their fewest.
        std::vector<std::vector<double>> stor{{900000}, {0.5}, {0.5}, {0.5}};
        QCOMPARE(raknaUpp(stor, Radtal::Produkt, 100000).minst, 100000.0);
    }

    // A = 2 000 000, R = -1.5: the frame's extremes and the limits of wanted payouts.
    void payoutModel_data()
    {
        QTest::addColumn<double>("s");
        QTest::addColumn<QString>("utd");
        QTest::newRow("S 1.20") << 1.20 << QStringLiteral("330 598");
        QTest::newRow("S 3.40") << 3.40 << QStringLiteral("12 193");
    }
    void payoutModel()
    {
        QFETCH(double, s);
        QFETCH(QString, utd);
        const ds::PayoutModel m{2000000, -1.5};
        const Utdelningar u = utdelningar(m, 1.20, 3.40);
        QCOMPARE(s == 1.20 ? u.minstUtd : u.storstUtd, utd);
        QCOMPARE(u.minstS, QStringLiteral("1,20"));
        QCOMPARE(u.storstS, QStringLiteral("3,40"));
        // Without a model row the payouts stay empty.
        QVERIFY(utdelningar(std::nullopt, 1.2, 3.4).minstUtd.isEmpty());
    }
    void payoutInverse_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("s");
        QTest::newRow("50000") << 50000.0 << 2.45;
        QTest::newRow("500000") << 500000.0 << 0.92;
        QTest::newRow("at most a*e^(6r)") << 240.0 << 6.00;
        QTest::newRow("above A") << 2500000.0 << 0.00;
    }
    void payoutInverse()
    {
        QFETCH(double, w);
        QFETCH(double, s);
        const ds::PayoutModel m{2000000, -1.5};
        const std::optional<double> g = sharegrans(m, w);
        QVERIFY(g);
        QCOMPARE(text2(*g), text2(s));
        // The inverse is the payout's: the limit pays at least W, a hundredth more pays less.
        if (s > 0 && s < 6) {
            QVERIFY(m.payout(*g) >= w);
            QVERIFY(m.payout(*g + 0.01) < w);
        }
        // A model whose payout does not rise as S falls never reaches W.
        QVERIFY(!sharegrans(ds::PayoutModel{2000000, 0.5}, 1e12));
    }

    // Rows on a band's limits count, as the data-system window keeps them.
    void bandCounts()
    {
        const std::vector<double> s{0.5, 0.92, 0.92 + 1e-12, 1.5, 2.45, 3.0};
        QCOMPARE(antalInom(s, -kOgransad, 2.45, Radtal::Summa), qint64(5));
        QCOMPARE(antalInom(s, 0.92, 2.45, Radtal::Summa), qint64(4));
        QCOMPARE(reduceratText(4, 6), QStringLiteral("4  33,3%"));
        QCOMPARE(reduceratText(0, 0), QStringLiteral("0"));
    }

    // The share of the pool by command, and the turnover the pool is figured on.
    void poolShares_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<double>("berakning");
        QTest::addColumn<double>("band");
        QTest::newRow("V65") << "V65" << 0.429 << 0.39;
        QTest::newRow("V75") << "V75" << 0.26 << 0.26;
        QTest::newRow("GS75") << "GS75" << 0.26 << 0.26;
        QTest::newRow("V64") << "V64" << 0.26 << 0.26;
        QTest::newRow("V5") << "V5" << 0.70 << 0.70;
        QTest::newRow("V4") << "V4" << 0.70 << 0.70;
        QTest::newRow("V86") << "V86" << 0.26 << 0.26;
    }
    void poolShares()
    {
        QFETCH(QString, typ);
        QFETCH(double, berakning);
        QFETCH(double, band);
        QCOMPARE(vinstandel(Kvarkommando::Berakning, typ), berakning);
        QCOMPARE(vinstandel(Kvarkommando::Band, typ), band);
        QCOMPARE(vinstandel(Kvarkommando::Jackpot, typ), band);
    }
    void turnoverUsed()
    {
        QCOMPARE(omsattning({1000, 800}, false), qint64(1000));
        QCOMPARE(omsattning({1000, 1200}, false), qint64(1200));
        // Once payouts are stored the day's own turnover counts even when lower.
        QCOMPARE(omsattning({1000, 800}, true), qint64(800));
    }
    void remainingModel()
    {
        // T 1 000 000 at 0.26: pool 260 000; 400 systems pay 650, 2 systems 130 000;
        // a row of 0.5 systems would pay above the pool and is capped.
        const Kvarvarande k = kvarvarande(2, 400, 1000000, 0.26);
        QCOMPARE(k.beroms, qint64(260000));
        QCOMPARE(k.mestUtd, QStringLiteral("650"));
        QCOMPARE(k.minstUtd, QStringLiteral("130 000"));
        QCOMPARE(kvarvarande(0.5, 400, 1000000, 0.26).minstUtd, QStringLiteral("260 000"));
        QVERIFY(kvarvarande(0, 0, 1000000, 0.26).mestUtd.isEmpty());
    }
    void jackpotRows()
    {
        const Jackpot j = jackpot({0.2, 0.996, 1.0, 5});
        QCOMPARE(j.antal, qint64(2));
        QCOMPARE(jackpotText(j.storsta), QStringLiteral("0,99"));
        QCOMPARE(jackpotText(0.5), QStringLiteral("0,50"));
        QCOMPARE(jackpot({1.0, 3}).antal, qint64(0));
    }

    // Bars run up to the highest one that holds a paying row; empty bars below it show 0.
    void meanPayoutBars()
    {
        // k from 1 to 31: bar width 1; rows at 1, 2 and 10 (bar 9); 31 is the largest and falls into none.
        const std::vector<double> k{1, 2, 10, 31};
        const auto v = medelutdelning(k, 1, 31, 1000);
        QCOMPARE(int(v.size()), 10);
        QCOMPARE(v[0].varde, 1000.0);
        QCOMPARE(v[1].varde, 500.0);
        QCOMPARE(v[5].varde, 0.0);
        QVERIFY(v[5].etikett.isEmpty());
        QCOMPARE(v[9].varde, 100.0);
        QCOMPARE(v[9].etikett, QStringLiteral("10"));
    }

    // The stake buys starters in ranking order over all legs until the next one costs too much.
    void stakeFrame()
    {
        QList<Starter> l;
        // Four legs of V4 (2 kr a row): each leg's best first, then leg 1's second and so on.
        const int order[][2] = {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 2}};
        for (const auto &o : order) {
            Starter s;
            s.avd = o[0];
            s.spar = o[1];
            l << s;
        }
        std::array<bool, 9> stopp{};
        Insatsram r = insatsram(l, stopp, {}, 4, 2.0, 10);
        // 2 rows cost 4, 4 rows cost 8, 8 rows 16 > 10.
        QCOMPARE(r.stoppUtanHast, 0);
        QCOMPARE(r.rader, qint64(4));
        QCOMPARE(r.kostnad, 8.0);
        QCOMPARE(r.antal, avd({2, 2, 1, 1}));
        // A stopped leg keeps its ticks and must have one.
        stopp[3] = true;
        QCOMPARE(insatsram(l, stopp, {}, 4, 2.0, 10).stoppUtanHast, 3);
        // Stopped legs that alone cost more than the stake: the first record that
        // makes the product run over is taken back.
        r = insatsram(l, stopp, avd({0, 0, 9, 0}), 4, 2.0, 10);
        QCOMPARE(r.antal[3], 9);
        QCOMPARE(r.rader, qint64(0));
    }
};

QTEST_APPLESS_MAIN(TestRamrader)
#include "tst_ramrader.moc"
