#include "Clock.h"
#include "DdBetFile.h"
#include "DdMatris.h"
#include "Kelly.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace Kelly;

namespace {
Start start(int spar, int rank, double shrank, int v25, const QString &plac = {}, int lopp = 1)
{
    Start s;
    s.datum = QStringLiteral("2024-05-04");
    s.bana = QStringLiteral("S");
    s.typ = QStringLiteral("V75");
    s.lopp = lopp;
    s.v75 = lopp;
    s.spar = spar;
    s.rank = rank;
    s.horse = QStringLiteral("Häst %1").arg(spar);
    s.pv86 = shrank;
    s.pv65 = shrank; // read as own odds when the source is PlvOdds
    s.v25 = v25;
    s.plac = plac;
    return s;
}

Installning inst(double grans = 0.24, double faktor = 1, int minsta = 5)
{
    Installning i;
    i.kellygrans = grans;
    i.plvfaktor = faktor;
    i.mininsats = minsta;
    return i;
}
} // namespace

class TestKelly : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rounding_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("rund");
        QTest::newRow("half down to even") << 312.5 << 312.0;
        QTest::newRow("half up to even") << 157.5 << 158.0;
        QTest::newRow("payout 313 at 45") << 313 * 45 / 10.0 << 1408.0;
        QTest::newRow("combined own odds") << 18.75 << 19.0;
    }
    void rounding()
    {
        QFETCH(double, in);
        QFETCH(double, rund);
        QCOMPARE(Kelly::rund(in), rund);
    }

    // What the settings dialog and the calculators accept as a number.
    void commaNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "1,5" << true << 1.5;
        QTest::newRow("whole") << "10000" << true << 10000.0;
        QTest::newRow("point refused") << "1.5" << false << 0.0;
        QTest::newRow("minus refused") << "-2" << false << 0.0;
        QTest::newRow("empty refused") << "" << false << 0.0;
        QTest::newRow("inner blank refused") << "1 5" << false << 0.0;
        QTest::newRow("two commas") << "1,5,3" << false << 0.0;
        QTest::newRow("kronor with thousands apart") << "10 000" << true << 10000.0;
        QTest::newRow("decimal after thousands") << "1 234,5" << true << 1234.5;
        QTest::newRow("minus zero refused") << "-0" << false << 0.0;
        QTest::newRow("letters refused") << "abc" << false << 0.0;
    }
    void commaNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const auto v = kommatal(text);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
    }

    void ddRounding_data()
    {
        QTest::addColumn<double>("raw");
        QTest::addColumn<double>("kr");
        QTest::newRow("3.2") << 3.2 << 5.0;
        QTest::newRow("7.9") << 7.9 << 10.0;
        QTest::newRow("10") << 10.0 << 10.0;
        QTest::newRow("37.5") << 37.5 << 30.0;
    }
    void ddRounding()
    {
        QFETCH(double, raw);
        QFETCH(double, kr);
        QCOMPARE(ddavrundning(raw), kr);
    }

    // One daily-double row: bank 1000, safety 1, limit 0.5, factor 1 unless said.
    void ddRow_data()
    {
        QTest::addColumn<int>("vodds");
        QTest::addColumn<int>("ddodds");
        QTest::addColumn<double>("bank");
        QTest::addColumn<int>("vald");
        QTest::addColumn<double>("overodds");
        QTest::addColumn<double>("kr");    // -1: no stake
        QTest::addColumn<double>("stake"); // percent
        QTest::newRow("own 40 operator 60") << 40 << 60 << 1000.0 << 1 << 50.0 << 100.0 << 10.0;
        QTest::newRow("equal odds: marked, no stake") << 50 << 50 << 1000.0 << 1 << 0.0 << -1.0 << 0.0;
        QTest::newRow("own above operator") << 60 << 40 << 1000.0 << 0 << (40 - 60) * 100 / 60.0 << -1.0 << 0.0;
        // Operator odds 1.0 count as 1.1 in the fraction; a combination the
        // program also prices at 1.0 must still get no stake (it made the
        // fraction 1: the whole bank).
        QTest::newRow("odds 1.0 both") << 10 << 10 << 1000.0 << 1 << 10.0 << -1.0 << 0.0;
        QTest::newRow("row without own odds") << 0 << 60 << 1000.0 << 0 << 0.0 << -1.0 << 0.0;
        QTest::newRow("bank 0") << 40 << 60 << 0.0 << 1 << 50.0 << -1.0 << 0.0;
        QTest::newRow("small stake rounded up") << 40 << 41 << 1000.0 << 1 << 2.5 << 10.0 << 100 * (1000 * ((41.0 / 40 - 0.25) - 0.75) / 3.1) / 1000;
    }
    void ddRow()
    {
        QFETCH(int, vodds);
        QFETCH(int, ddodds);
        QFETCH(double, bank);
        QFETCH(int, vald);
        QFETCH(double, overodds);
        QFETCH(double, kr);
        QFETCH(double, stake);
        const DdRad r = ddrad(1, 3, 4, vodds, ddodds, bank, 1, 1, 0.5);
        QCOMPARE(r.vald, vald);
        QVERIFY(qFuzzyCompare(1 + r.overodds, 1 + overodds));
        QCOMPARE(r.kr.has_value(), kr >= 0);
        if (kr >= 0) {
            QCOMPARE(*r.kr, kr);
            QVERIFY(qAbs(*r.stake - stake) < 1e-9);
            QCOMPARE(*r.pay, kr * vodds / 10);
        }
    }

    void ddOnlyMaxRows()
    {
        QList<DdIn> valda;
        for (int i = 1; i <= 10; ++i)
            valda.append({i, i, 40, 60});
        const DdResultat res = ddberakna(valda, 3, 1000, 1, 1, 0.5);
        QCOMPARE(res.rader.size(), 3);
        QCOMPARE(res.spel, 3);
        QCOMPARE(res.insats, 300.0);
        QCOMPARE(*res.rader.last().kellycalc, -300.0);
    }

    // A win bet: fraction, stake and whether it is a bet.
    void winStake_data()
    {
        QTest::addColumn<int>("plvodds");
        QTest::addColumn<int>("odds");
        QTest::addColumn<double>("safety");
        QTest::addColumn<double>("faktor");
        QTest::addColumn<QString>("low");
        QTest::addColumn<QString>("high");
        QTest::addColumn<bool>("bet");
        QTest::addColumn<double>("f");
        QTest::addColumn<double>("kr");
        QTest::addColumn<double>("stake");
        QTest::newRow("odds 50 own 40 safety 2") << 40 << 50 << 2.0 << 1.0 << "" << "" << true << 0.0625 << 312.5 << 3.125;
        QTest::newRow("odds 30 own 15 factor 2") << 15 << 30 << 1.0 << 2.0 << "" << "" << true << 0.5 << 2500.0 << 25.0;
        QTest::newRow("equal odds") << 40 << 40 << 1.0 << 1.0 << "" << "" << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("odds 1.0 both") << 10 << 10 << 1.0 << 1.0 << "" << "" << false << 1.0 << 0.0 << 0.0;
        QTest::newRow("below oddslow") << 15 << 25 << 1.0 << 1.0 << "30" << "" << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("above oddshigh") << 40 << 151 << 1.0 << 1.0 << "" << "150" << false << 0.0 << 0.0 << 0.0;
        QTest::newRow("at oddshigh") << 40 << 150 << 1.0 << 1.0 << "" << "150" << true << -1.0 << -1.0 << -1.0;
        QTest::newRow("stake raised to the smallest") << 499 << 500 << 1.0 << 1.0 << "" << "" << true << -1.0 << 5.0 << -1.0;
    }
    void winStake()
    {
        QFETCH(int, plvodds);
        QFETCH(int, odds);
        QFETCH(double, safety);
        QFETCH(double, faktor);
        QFETCH(QString, low);
        QFETCH(QString, high);
        QFETCH(bool, bet);
        QFETCH(double, f);
        QFETCH(double, kr);
        QFETCH(double, stake);
        Installning i = inst(0.24, faktor);
        i.oddslow = low;
        i.oddshigh = high;
        Start s = start(1, 2, 0, odds);
        s.pv65 = plvodds;
        const Resultat res = berakna({s}, Kalla::PlvOdds, Urval{}, i, 10000.0, safety, {});
        QCOMPARE(res.rader.size(), 1);
        const Rad &r = res.rader.first();
        QCOMPARE(r.bet, bet);
        QCOMPARE(r.kr.has_value(), bet);
        double fr = 0;
        arSpel(plvodds, odds, i, fr);
        if (f > 0)
            QVERIFY(qAbs(fr - f) < 1e-12);
        if (bet && kr >= 0)
            QCOMPARE(*r.kr, kr);
        if (bet && stake >= 0)
            QCOMPARE(*r.stake, stake);
        if (bet && kr == 5.0)
            QVERIFY(*r.stake < 0.05); // the percent keeps the unraised stake
        QVERIFY(r.kellycalc.has_value());
    }

    void favouriteRule_data()
    {
        QTest::addColumn<int>("otherOdds"); // the other start of the race
        QTest::addColumn<int>("plvodds");   // after the rule
        QTest::newRow("lowest odds of the race") << 50 << 29;
        QTest::newRow("another start is lower") << 20 << 45;
        // A start the operator has no odds for yet must not count as the
        // favourite (it read as odds 0, the lowest).
        QTest::newRow("other start without odds") << 0 << 29;
    }
    void favouriteRule()
    {
        QFETCH(int, otherOdds);
        QFETCH(int, plvodds);
        Installning i = inst();
        i.favoritspel = true;
        Start s = start(4, 1, 0, 30);
        s.pv65 = 45;
        const Loppodds race{{2, otherOdds}, {4, 30}};
        const Resultat res = berakna({s}, Kalla::PlvOdds, Urval{}, i, 10000.0, 1, [&](const Start &) { return race; });
        const Rad &r = res.rader.first();
        QCOMPARE(r.plvodds, plvodds);
        QCOMPARE(r.bet, plvodds == 29);
        if (r.bet)
            QCOMPARE(*r.kr, 10000 * ((3.0 * 10 / 29 - 1) / 2));
    }

    void sourcesAndSelection()
    {
        Start s = start(1, 1, 25, 50);
        s.pv85 = 20;
        s.pv90 = 0;
        int o = 0;
        double p = 0;
        QVERIFY(egnaOdds(s, Kalla::SHRank, o, p));
        QCOMPARE(o, 40);
        QCOMPARE(p, 25.0);
        QVERIFY(egnaOdds(s, Kalla::Vinstchans, o, p));
        QCOMPARE(o, 50);
        QVERIFY(!egnaOdds(s, Kalla::P2Odds, o, p));
        // A start without own odds by the source stays in the list without a stake.
        const Resultat res = berakna({s}, Kalla::P2Odds, Urval{}, inst(), 10000.0, 1, {});
        QCOMPARE(res.rader.size(), 1);
        QVERIFY(!res.rader.first().kr && !res.rader.first().kellycalc);

        Urval v75;
        v75.alla = false;
        v75.v75 = true;
        QVERIFY(tas(s, v75));
        Urval v64 = v75;
        v64.v75 = false;
        v64.v64 = true;
        QVERIFY(!tas(s, v64));
        s.typ = QStringLiteral("V64");
        s.v5 = 3;
        QVERIFY(tas(s, v64));
        QCOMPARE(avdelning(s), 3);
    }

    void sumsAndManual()
    {
        Start vinn = start(1, 1, 0, 50, QStringLiteral("1"));
        vinn.pv65 = 40;
        Start forl = start(2, 2, 0, 80, QStringLiteral("3"));
        forl.pv65 = 60;
        Resultat res = berakna({vinn, forl}, Kalla::PlvOdds, Urval{}, inst(), 10000.0, 2, {});
        QCOMPARE(res.spel, 2);
        QCOMPARE(res.vinster, 1);
        QCOMPARE(*res.rader.at(0).pay, 312.5 * 5);
        QCOMPARE(*res.rader.at(1).kellycalc, res.utbetalt - res.insatt);

        double insatt = 0, utbetalt = 0;
        manuell(res.rader, 10000.0, insatt, utbetalt);
        QVERIFY(qAbs(*res.rader.at(0).stake - 100 * (50.0 / 40 - 1) / 4) < 1e-12);
        QCOMPARE(utbetalt, *res.rader.at(0).kr * 5);
    }

    // Two marked horses, own 30 and 50, operator 40 and 60, bank 10000.
    void combined()
    {
        Installning i = inst(0.24, 1);
        QList<Rad> rader;
        for (auto [plv, odds, plac] : {std::tuple{30, 40, "1"}, std::tuple{50, 60, "4"}}) {
            Rad r;
            r.plvodds = plv;
            r.odds = odds;
            r.plv_p = 10.0 / plv;
            r.atg_p = 10.0 / odds;
            r.placering = QString::fromLatin1(plac);
            r.stake = forifylld(plv, odds);
            rader.append(r);
        }
        QCOMPARE(QString::number(*rader.at(0).stake, 'f', 2), QStringLiteral("11.11"));
        QCOMPARE(QString::number(*rader.at(1).stake, 'f', 2), QStringLiteral("4.00"));
        const Sammanvagt s = sammanvag(rader, 10000, i);
        QCOMPARE(s.plvodds, 19);
        QCOMPARE(s.odds, 24);
        QVERIFY(s.r.has_value());
        QCOMPARE(QString::number(*s.r, 'f', 2), QStringLiteral("1879.70"));
        fordela(rader, s, 10000);
        QCOMPARE(QString::number(*rader.at(0).kr, 'f', 2), QStringLiteral("1127.82"));
        QCOMPARE(QString::number(*rader.at(1).kr, 'f', 2), QStringLiteral("751.88"));
        QCOMPARE(QString::number(*rader.at(0).stake, 'f', 2), QStringLiteral("11.28"));
        QCOMPARE(QString::number(*rader.at(1).stake, 'f', 2), QStringLiteral("7.52"));
        QCOMPARE(QString::number(*rader.at(0).pay, 'f', 2), QStringLiteral("4511.28"));

        // Above the upper limit: the combined stake stays, the horses get no share.
        i.oddshigh = QStringLiteral("20");
        QList<Rad> over = rader;
        over[0].kr.reset();
        const Sammanvagt s2 = sammanvag(over, 10000, i);
        QVERIFY(s2.r && !s2.inomGranser);
        fordela(over, s2, 10000);
        QVERIFY(!over[0].kr);

        // Combined own odds above the operator's: no combined stake.
        QList<Rad> dyra = rader;
        dyra[0].plv_p = 10.0 / 80;
        dyra[1].plv_p = 10.0 / 90;
        QVERIFY(!sammanvag(dyra, 10000, inst()).r);
    }

    void backTestBankCarries()
    {
        // The smallest stake 500 makes each stake 500 on a bank of 10000.
        Installning i = inst(0.24, 1, 500);
        Start a = start(1, 1, 0, 40, QStringLiteral("1"), 1);
        a.pv65 = 39;
        Start b = start(1, 1, 0, 40, QStringLiteral("2"), 2);
        b.pv65 = 35;
        const Utvardering u = utvardera({a, b}, Kalla::PlvOdds, Urval{}, i, 10000.0, 1, {});
        QCOMPARE(u.spel, 2);
        QCOMPARE(*u.rader.at(0).kr, 500.0);
        QCOMPARE(*u.rader.at(0).stake, 5.0); // after the smallest stake
        QCOMPARE(*u.rader.at(0).pay, 2000.0);
        // The second stake is sized on 11500.
        QCOMPARE(*u.rader.at(1).kr, 11500 * ((4.0 * 10 / 35 - 1) / 3));
        // 11500 - 547.619... as the edit holds it.
        QCOMPARE(u.bank, 10952.38);
        QVERIFY(!u.bankenForLiten);

        // A first state after one bet: 9500 then 11500.
        const Utvardering en = utvardera({a}, Kalla::PlvOdds, Urval{}, i, 10000.0, 1, {});
        QCOMPARE(en.bank, 11500.0);
        QCOMPARE(en.bank - *en.rader.at(0).pay, 9500.0);
    }

    // The bank lives in its edit with two decimals: each bet is sized on the
    // bank as the edit shows it after the previous stake and payout.
    void backTestBankIsTheEditsText()
    {
        Installning i = inst(0.24, 1, 5);
        const double f = (40.0 / 35 - 1) / 3; // 0.047619...
        Start a = start(1, 1, 0, 40, QStringLiteral("1"), 1);
        a.pv65 = 35;
        Start b = start(1, 1, 0, 40, QStringLiteral("4"), 2);
        b.pv65 = 35;
        Start c = start(1, 1, 0, 40, QStringLiteral("1"), 3);
        c.pv65 = 35;
        const Utvardering u = utvardera({a, b, c}, Kalla::PlvOdds, Urval{}, i, 10000.0, 1, {});
        QCOMPARE(u.spel, 3);
        QCOMPARE(*u.rader.at(0).kr, 10000 * f);
        // 10000 - 476.19... + 1904.76... = 11428.5714...: the next bet reads 11428.57.
        QCOMPARE(*u.rader.at(1).kr, 11428.57 * f);
        // 11428.57 - 544.2176... = 10884.3523...: the third reads 10884.35.
        QCOMPARE(*u.rader.at(2).kr, 10884.35 * f);
        QCOMPARE(*u.rader.at(2).stake, *u.rader.at(2).kr / 10884.35 * 100);
        // 10884.35 - 518.30... + 2073.21... = 12439.2571...
        QCOMPARE(u.bank, 12439.26);
        // The sums stay exact.
        QCOMPARE(u.insatt, *u.rader.at(0).kr + *u.rader.at(1).kr + *u.rader.at(2).kr);
        QCOMPARE(*u.rader.at(2).kellycalc, u.utbetalt - u.insatt);

        // A lost bet: the bank after the stake alone.
        const Utvardering forlust = utvardera({b}, Kalla::PlvOdds, Urval{}, i, 10000.0, 1, {});
        QCOMPARE(forlust.bank, 9523.81);
    }

    void bankAmount_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("bank");
        QTest::newRow("exact half up") << 0.125 << 0.13;
        QTest::newRow("exact half negative") << -0.125 << -0.13;
        QTest::newRow("below a half") << 2.675 << 2.67; // 2.67499999... as a double
        QTest::newRow("above a half") << 2.345 << 2.35;  // 2.34500000000000019...
        QTest::newRow("whole") << 9500.0 << 9500.0;
        QTest::newRow("large") << 1234567.891 << 1234567.89;
    }
    void bankAmount()
    {
        QFETCH(double, v);
        QFETCH(double, bank);
        QCOMPARE(bankbelopp(v), bank);
    }

    void backTestBankTooSmall()
    {
        Installning i = inst(0.24, 1, 500);
        Start a = start(1, 1, 0, 40, QStringLiteral("3"), 1);
        a.pv65 = 39;
        Start b = start(2, 1, 0, 40, QStringLiteral("1"), 2);
        b.pv65 = 39;
        const Utvardering u = utvardera({a, b}, Kalla::PlvOdds, Urval{}, i, 800.0, 1, {});
        QVERIFY(u.bankenForLiten);
        QCOMPARE(u.spel, 2); // the bet that did not fit is counted
        QCOMPARE(u.bank, 300.0);
        QCOMPARE(u.rader.size(), 2);
        QVERIFY(!u.rader.at(1).kr);

        const Utvardering ingen = utvardera({}, Kalla::PlvOdds, Urval{}, i, 800.0, 1, {});
        QCOMPARE(ingen.spel, 0);
    }

    void sweepPhases_data()
    {
        QTest::addColumn<QString>("oddsmin");
        QTest::addColumn<QString>("oddsmax");
        QTest::addColumn<int>("fas");
        QTest::addColumn<int>("runs1");
        QTest::addColumn<int>("runs2");
        QTest::newRow("phase 1") << "" << "" << 1 << 59 << -1;
        QTest::newRow("from 35") << "35" << "" << 2 << 0 << 62;
        QTest::newRow("from 33") << "33" << "" << 2 << 0 << 62;
        QTest::newRow("phase 3") << "35" << "100" << 3 << 0 << 0;
    }
    void sweepPhases()
    {
        QFETCH(QString, oddsmin);
        QFETCH(QString, oddsmax);
        QFETCH(int, fas);
        QFETCH(int, runs1);
        QFETCH(int, runs2);
        QCOMPARE(forstaFas(oddsmin, oddsmax), fas);
        // One winner at 4.0 on own odds 3.0 makes every limit up to 40 pay.
        const std::vector<SvepStart> starter{{1, 30, 40, true}, {1, 30, 60, false}};
        std::optional<int> mi, ma;
        if (!oddsmin.isEmpty())
            mi = oddsmin.toInt();
        if (!oddsmax.isEmpty())
            ma = oddsmax.toInt();
        QList<double> maxodds;
        const Svep s = svepa(starter, 1000, fas, mi, ma, [&](int f, const SvepKorning &k) {
            if (f == 2)
                maxodds << k.maxodds;
            return true;
        });
        QCOMPARE(s.korningar[1], runs1);
        if (runs1 > 0)
            QCOMPARE(fasKorningar(1, 0), runs1);
        if (runs2 >= 0)
            QCOMPARE(s.korningar[2], runs2);
        if (runs2 > 0)
            QCOMPARE(fasKorningar(2, *mi), runs2);
        if (fas == 2) {
            QCOMPARE(maxodds.first(), 45.0);
            QCOMPARE(maxodds.last(), 350.0);
        }
        QCOMPARE(s.korningar[3], 1);
        QVERIFY(s.basta[3].has_value());
        QCOMPARE(s.basta[3]->faktor, 2.0);
        QCOMPARE(s.basta[3]->grans, 0.24);
    }

    // The sweep stops after the run whose report answers false: the rest of
    // its phase and the phases after it are not run; a phase all of whose runs
    // ran is whole.
    void sweepStops_data()
    {
        QTest::addColumn<int>("stopp");
        QTest::addColumn<QList<int>>("korningar");
        QTest::addColumn<QList<bool>>("hela");
        QTest::newRow("first run") << 1 << QList<int>{1, 0, 0} << QList<bool>{false, false, false};
        QTest::newRow("last run of phase 1") << 59 << QList<int>{59, 0, 0} << QList<bool>{true, false, false};
        QTest::newRow("first run of phase 2") << 60 << QList<int>{59, 1, 0} << QList<bool>{true, false, false};
        QTest::newRow("last run of phase 2") << 59 + 67 << QList<int>{59, 67, 0} << QList<bool>{true, true, false};
    }
    void sweepStops()
    {
        QFETCH(int, stopp);
        const std::vector<SvepStart> starter{{1, 30, 40, true}, {1, 30, 60, false}};
        int n = 0;
        const Svep s = svepa(starter, 1000, 1, std::nullopt, std::nullopt,
                             [&](int, const SvepKorning &) { return ++n < stopp; });
        QCOMPARE(n, stopp);
        QVERIFY(s.avbruten);
        QFETCH(QList<int>, korningar);
        QFETCH(QList<bool>, hela);
        for (int f = 1; f <= 3; ++f) {
            QCOMPARE(s.korningar[f], korningar[f - 1]);
            QCOMPARE(s.hel[f], hela[f - 1]);
        }
        // Not stopped, every phase is whole.
        const Svep hel = svepa(starter, 1000, 1, std::nullopt, std::nullopt, [](int, const SvepKorning &) { return true; });
        QVERIFY(!hel.avbruten && hel.hel[1] && hel.hel[2] && hel.hel[3]);
    }

    // The double's marked rows with a stake as coupons, byte for byte, and read back.
    void kellyDoubleBetFile()
    {
        const DdResultat res = ddberakna({{1, 3, 40, 60}, {2, 1, 50, 50}, {3, 12, 30, 200}}, 3, 1000, 1, 1, 0.5);
        QCOMPARE(res.rader.at(1).vald, 1); // equal odds: marked, no stake, no coupon
        DdBetHead head{1, QStringLiteral("2019-08-11"), QStringLiteral("S"), QStringLiteral("DD"),
                       DdBetFile::kellykuponger(res.rader, 1)};
        QCOMPARE(head.coupons.size(), 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dd.xml"));
        DdBetFile::write(head, {QStringLiteral("http://www.atg.se"), QStringLiteral("1.57"),
                                QDateTime(QDate(2019, 8, 11), QTime(14, 5, 9))},
                         path);
        QFile f(path), g(qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/oddsbetting/data/kellydd.xml"));
        QVERIFY(f.open(QIODevice::ReadOnly) && g.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QCOMPARE(text, g.readAll());
        QXmlStreamReader x(text);
        QStringList stakes;
        while (x.readNextStartElement()) {
            if (x.name() == u"DDCoupon") {
                stakes << x.attributes().value(QStringLiteral("stake")).toString();
                x.skipCurrentElement();
            }
        }
        QVERIFY(!x.hasError());
        QCOMPARE(stakes, (QStringList{"100", "290"}));
    }

    // A saved set of 12 posts in leg 1 and 9 in leg 2 reloads into a left
    // panel 336 wide, a window 505 high and 2 x 336 + 15 wide.
    void savedSetSizes()
    {
        QCOMPARE(getsgwidth(9), 336);
        QCOMPARE(getfrmddheight(12), 505);
        QCOMPARE(2 * getsgwidth(9) + 15, 687);
    }

    // The stake rule of every Kelly path: own odds below 1,0 (a win chance
    // above 1, typed or from shares above 1) give no stake, and a stake is
    // never more than the bank, whatever a safety margin or factor below 1
    // makes of the fraction. Bank 10000, limit 0.24.
    void stakeRule_data()
    {
        QTest::addColumn<QString>("vag");
        QTest::addColumn<int>("plvodds");
        QTest::addColumn<int>("odds");
        QTest::addColumn<double>("safety");
        QTest::addColumn<double>("faktor");
        QTest::addColumn<double>("kr"); // -1: no stake
        const QStringList vagar{"kalkylator", "manuell", "sammanvagt", "dd", "svep", "utvardering"};
        for (const QString &v : vagar) {
            const QByteArray n = v.toUtf8();
            QTest::newRow((n + ": own 0,5 at 3,0").constData()) << v << 5 << 30 << 1.0 << 1.0 << -1.0;
            QTest::newRow((n + ": own 0,9 at 1,5").constData()) << v << 9 << 15 << 1.0 << 1.0 << -1.0;
            // A chance of exactly 1 is the whole bank, no more.
            QTest::newRow((n + ": own 1,0 at 3,0").constData()) << v << 10 << 30 << 1.0 << 1.0 << 10000.0;
        }
        // f = 0.25 (own 2,0 at 3,0): a safety of 0,2 or a factor of 0,2 would
        // make it 12 500 kr. The hand recompute and the sweep take no safety.
        QTest::newRow("kalkylator: safety 0,2") << "kalkylator" << 20 << 30 << 0.2 << 1.0 << 10000.0;
        QTest::newRow("kalkylator: factor 0,2") << "kalkylator" << 20 << 30 << 1.0 << 0.2 << 10000.0;
        QTest::newRow("manuell: safety 0,2") << "manuell" << 20 << 30 << 0.2 << 1.0 << 2500.0;
        QTest::newRow("sammanvagt: safety 0,2") << "sammanvagt" << 20 << 30 << 0.2 << 1.0 << 10000.0;
        QTest::newRow("sammanvagt: factor 0,2") << "sammanvagt" << 20 << 30 << 1.0 << 0.2 << 10000.0;
        QTest::newRow("dd: safety 0,2") << "dd" << 20 << 30 << 0.2 << 1.0 << 10000.0;
        QTest::newRow("dd: factor 0,2") << "dd" << 20 << 30 << 1.0 << 0.2 << 10000.0;
        QTest::newRow("svep: factor 0,2") << "svep" << 20 << 30 << 1.0 << 0.2 << 10000.0;
        QTest::newRow("utvardering: safety 0,2") << "utvardering" << 20 << 30 << 0.2 << 1.0 << 10000.0;
        QTest::newRow("utvardering: factor 0,2") << "utvardering" << 20 << 30 << 1.0 << 0.2 << 10000.0;
    }
    void stakeRule()
    {
        QFETCH(QString, vag);
        QFETCH(int, plvodds);
        QFETCH(int, odds);
        QFETCH(double, safety);
        QFETCH(double, faktor);
        QFETCH(double, kr);
        const double bank = 10000;
        Installning i = inst(0.24, faktor);
        i.safety = safety;
        std::optional<double> insats;
        if (vag == u"kalkylator" || vag == u"utvardering") {
            Start s = start(1, 1, 0, odds, QStringLiteral("2"));
            s.pv65 = plvodds;
            if (vag == u"kalkylator") {
                const Resultat res = berakna({s}, Kalla::PlvOdds, Urval{}, i, bank, safety, {});
                QCOMPARE(res.spel, kr < 0 ? 0 : 1);
                insats = res.rader.first().kr;
                if (insats)
                    QVERIFY(*res.rader.first().stake <= 100);
            } else {
                const Utvardering u = utvardera({s}, Kalla::PlvOdds, Urval{}, i, bank, safety, {});
                QVERIFY(!u.bankenForLiten);
                QVERIFY(u.bank >= 0);
                insats = u.rader.first().kr;
            }
        } else if (vag == u"manuell") {
            Rad r;
            r.plvodds = plvodds;
            r.odds = odds;
            QList<Rad> rader{r};
            double insatt = 0, utbetalt = 0;
            manuell(rader, bank, insatt, utbetalt);
            insats = rader.first().kr;
            QCOMPARE(insatt, insats.value_or(0));
            QCOMPARE(procentAndel(plvodds, odds).has_value(), kr >= 0);
            QCOMPARE(forifylld(plvodds, odds).has_value(), kr >= 0);
        } else if (vag == u"sammanvagt") {
            Rad r;
            r.plvodds = plvodds;
            r.odds = odds;
            r.plv_p = 10.0 / plvodds;
            r.atg_p = 10.0 / odds;
            r.stake = 1; // marked with a stake: gets its share
            QList<Rad> rader{r};
            const Sammanvagt sv = sammanvag(rader, bank, i);
            fordela(rader, sv, bank);
            if (sv.r)
                insats = rader.first().kr;
            else
                QVERIFY(!rader.first().kr);
        } else if (vag == u"dd") {
            const DdRad r = ddrad(1, 1, 2, plvodds, odds, bank, safety, faktor, 0.24);
            insats = r.kr;
            QCOMPARE(r.vald, kr < 0 ? 0 : 1);
        } else {
            const SvepKorning k = svepkorning({{1, plvodds, odds, true}}, bank, 0, 0, faktor, 0.24);
            QCOMPARE(k.spel, kr < 0 ? 0 : 1);
            if (k.spel)
                insats = k.insatt;
        }
        QCOMPARE(insats.has_value(), kr >= 0);
        if (insats)
            QVERIFY2(qAbs(*insats - kr) < 1e-6, qPrintable(QString::number(*insats, 'f', 6)));
    }

    // Shares of a race that add up above 1 (SH rank 60 % and 50 %) are own
    // odds below 1,0 together: the combined bet gets no stake; a single
    // start whose share is above 100 % gets none either.
    void sharesAboveOne()
    {
        QList<Rad> rader;
        for (auto [plv, odds] : {std::pair{17, 30}, std::pair{20, 40}}) {
            Rad r;
            r.plvodds = plv;
            r.odds = odds;
            r.plv_p = 10.0 / plv;
            r.atg_p = 10.0 / odds;
            r.stake = forifylld(plv, odds);
            rader.append(r);
        }
        const Sammanvagt s = sammanvag(rader, 10000, inst());
        QVERIFY(s.p > 1);
        QCOMPARE(s.plvodds, 9);
        QVERIFY(!s.r);
        fordela(rader, s, 10000);
        QVERIFY(!rader.at(0).kr && !rader.at(1).kr);

        Start over = start(1, 1, 120, 30); // SH rank 120 %: own odds 0,8
        const Resultat res = berakna({over}, Kalla::SHRank, Urval{}, inst(), 10000.0, 1, {});
        QCOMPARE(res.rader.first().plvodds, 8);
        QVERIFY(!res.rader.first().bet);
        QVERIFY(!res.rader.first().kr);
        QVERIFY(farg4(res.rader.first(), inst()));
    }

    // Several stakes on one bank: each within it. The calculator's rows are
    // sized on the same bank and may add up to more (saving them asks); the
    // daily double says so; the back-test's bank carries and never goes
    // below 0; a smallest stake above the bank is no stake.
    void severalStakesOnOneBank()
    {
        QList<DdIn> valda;
        for (int i = 1; i <= 3; ++i)
            valda.append({i, i, 10, 30}); // own 1,0 at 3,0: the whole bank each
        const DdResultat dd = ddberakna(valda, 3, 1000, 1, 1, 0.5);
        QCOMPARE(dd.spel, 3);
        for (const DdRad &r : dd.rader)
            QCOMPARE(*r.kr, 1000.0);
        QVERIFY(dd.overBanken);
        QVERIFY(!ddberakna(valda, 1, 1000, 1, 1, 0.5).overBanken);

        std::vector<Start> starter;
        for (int lopp = 1; lopp <= 3; ++lopp) {
            Start s = start(1, 1, 0, 30, QStringLiteral("2"), lopp);
            s.pv65 = 12;
            starter.push_back(s);
        }
        const Resultat res = berakna(starter, Kalla::PlvOdds, Urval{}, inst(), 1000.0, 1, {});
        QCOMPARE(res.spel, 3);
        for (const Rad &r : res.rader)
            QVERIFY(*r.kr <= 1000);
        QVERIFY(res.insatt > 1000);

        const Utvardering u = utvardera(starter, Kalla::PlvOdds, Urval{}, inst(), 1000.0, 1, {});
        QVERIFY(u.bank >= 0);
        for (const Rad &r : u.rader)
            if (r.kr)
                QVERIFY(*r.kr <= 1000);

        // A bank of 3 kr and a smallest stake of 5: no stake, counted.
        const Resultat liten = berakna({starter.front()}, Kalla::PlvOdds, Urval{}, inst(), 3.0, 1, {});
        QCOMPARE(liten.spel, 0);
        QCOMPARE(liten.forLitenBank, 1);
        QVERIFY(!liten.rader.first().kr);
        // The daily double's rounding up to 5 kr: none on a bank of 3.
        QVERIFY(!ddrad(1, 1, 2, 40, 60, 3, 1, 1, 0.5).kr);
    }

    // The sweep says why no start could be bet on.
    void nothingToBetOn()
    {
        QCOMPARE(ingetSpelbart({}), QStringLiteral("perioden har inga starter med placering"));
        QCOMPARE(ingetSpelbart({{1, 0, 40, true}, {2, 0, 50, false}}),
                 QStringLiteral("ingen av periodens 2 starter har egna odds (PlvOdds); de sätts när starterna rankas "
                                "efter att \"Vinster per rank\" är byggd"));
        QCOMPARE(ingetSpelbart({{1, 30, 0, true}}),
                 QStringLiteral("ingen av periodens starter med egna odds har vinnarodds från ATG"));
        QCOMPARE(ingetSpelbart({{1, 0, 40, true}, {1, 30, 40, true}}), QString());
    }

    void sweepRun()
    {
        // No winner: net 0, not minus the stakes.
        const SvepKorning ingen = svepkorning({{1, 30, 40, false}}, 1000, 10, 500, 0, 0);
        QCOMPARE(ingen.spel, 1);
        QCOMPARE(ingen.netto, 0.0);
        // Odds 10 are a bet only on own odds below them, below 1,0: a win
        // chance above 1, which is no bet (it staked 2,5 times the bank).
        const SvepKorning tio = svepkorning({{1, 5, 10, true}}, 1000, 10, 0, 0, 0);
        QCOMPARE(tio.spel, 0);
        QCOMPARE(fraktion(11, 5), 0.0);
        // Equal odds 1.0 are no bet.
        QCOMPARE(svepkorning({{1, 10, 10, true}}, 1000, 10, 0, 0, 0).spel, 0);
        // Over the limit the factor divides.
        const SvepKorning grans = svepkorning({{1, 15, 30, false}}, 1000, 10, 0, 2, 0.24);
        QCOMPARE(grans.overGrans, 1);
        QCOMPARE(grans.insatt, 250.0);
    }
};

QTEST_GUILESS_MAIN(TestKelly)
#include "tst_kelly.moc"
