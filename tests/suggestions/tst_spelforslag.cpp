/*
 * Qt Test cases that drive the bet-suggestion logic against a test database, with no window open.
 * One database, data module and fixture serve the whole run. A test writes a day with its races
 * and starters through the fixture, loads it into a fresh Spelforslag with laddaDag, changes the
 * frame and then compares rows, price, cursor and panel texts. Loading must come first, since it
 * fills the ranking and puts the first-ranked horse in each leg. Frames that have to outlive the
 * window object go through Ramlager.
 */
#include "DbError.h"
#include "Ramlager.h"
#include "Spelforslag.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TspelF.h"

#include <QLocale>
#include <QtTest>

#include <memory>

using Lista = QList<int>;

// The bet-suggestion window's work without its widgets: loading a day, taking
// horses from the ranking, reading typed cells, counting and the frames.
class TestSpelforslag : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Comes from m_t, so it is created after the database and released before it.
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SuggestionFixture> m_f;

    // Dereferences m_t, so it may be called only once initTestCase has created the database.
    const Db &db() const { return m_t->db(); }

    // Copies the horses of one leg, counted from 1, into a QList so that they can be compared with
    // a literal list. The order is kept, so a comparison also checks the order in which the horses
    // stand in the leg.
    static Lista ben(const Spelforslag &v, int leg)
    {
        const auto &h = v.ram().hastar(leg);
        return Lista(h.begin(), h.end());
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The expected texts depend on this locale: a price of one and a half must read 1,5 with a
        // comma, whatever the machine is set to.
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("spelforslag"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_f = std::make_unique<SuggestionFixture>(db());
        } catch (const DbError &e) {
            // QFAIL records the failure and returns. When initTestCase fails, Qt Test runs no test
            // function, so the tests need not check the pointers themselves.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // Reverse order of creation: the fixture and the data module go while the database still
        // exists. This also runs after a failed setup, where resetting an empty pointer does
        // nothing.
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        // The tests reuse day 1 and race numbers from 101, so rows left by the previous test would
        // collide with the new ones.
        m_f->tom();
        // The data module is shared by the tests, so this setting is put back to the same value
        // before each test function and each data row.
        m_dm->beroende = 1;
    }

    void loadingADay_data()
    {
        QTest::addColumn<QString>("dagtyp");
        QTest::addColumn<QString>("spelat");
        QTest::addColumn<int>("starter");
        QTest::addColumn<int>("resultat");
        QTest::addColumn<int>("antlopp");
        QTest::addColumn<QString>("rubrik1");
        QTest::newRow("V75: its seven legs, heading with division") << "V75" << "" << 10 << int(Spelforslag::Laddning::Ok) << 7
                                                                   << "AVD 1 AM  [K]";
        QTest::newRow("V64 heading without division") << "V64" << "" << 10 << int(Spelforslag::Laddning::Ok) << 6 << "AVD 1 AM";
        QTest::newRow("lower-case type") << "v5" << "" << 10 << int(Spelforslag::Laddning::Ok) << 5 << "AVD 1 AM";
        QTest::newRow("a day of another type") << "DD" << "" << 10 << int(Spelforslag::Laddning::FelTyp) << 0 << "";
        // An empty ranking is a result of its own, not a refused load: the day counts as loaded
        // and has its four legs and headings, but no horse to place.
        QTest::newRow("no starters") << "V4" << "" << 0 << int(Spelforslag::Laddning::TomRanking) << 4 << "AVD 1 AM";
    }
    void loadingADay()
    {
        QFETCH(QString, dagtyp);
        QFETCH(QString, spelat);
        QFETCH(int, starter);
        QFETCH(int, resultat);
        QFETCH(int, antlopp);
        QFETCH(QString, rubrik1);
        // The last argument is the game the races are written for. The DD row gets V4 races, so
        // its refusal comes from the type of the day and not from a lack of races.
        m_f->dag(1, dagtyp, 101, starter, "2026-12-12", "S", dagtyp.toUpper() == "DD" ? "V4" : dagtyp.toUpper());
        Spelforslag v(*m_dm);
        QCOMPARE(int(v.laddaDag(1, spelat, 0)), resultat);
        // Only the wrong type leaves the object without a day; a day with an empty ranking is
        // still loaded.
        QCOMPARE(v.dagLaddad(), resultat != int(Spelforslag::Laddning::FelTyp));
        QCOMPARE(v.antlopp(), antlopp);
        QCOMPARE(v.rubrik(1), rubrik1);
        if (resultat == int(Spelforslag::Laddning::Ok)) {
            QCOMPARE(m_dm->curdagid, 1);
            // Loading leaves the data module on the day's last leg: for V75 that is 101 + 7 - 1 =
            // 107.
            QCOMPARE(m_dm->curtvlid, 101 + antlopp - 1);
            QCOMPARE(v.first(), 101);
            // The first-ranked of every leg, the cursor behind them.
            QCOMPARE(v.ranknr(), antlopp);
            for (int leg = 1; leg <= antlopp; ++leg)
                QCOMPARE(ben(v, leg), Lista{1});
            QCOMPARE(v.celltext(1, 1), QString(" 1  Häst 1-1"));
        }
        // A fresh object asks for a day number that was never written, which must be told apart
        // from a day of the wrong type.
        QCOMPARE(int(Spelforslag(*m_dm).laddaDag(99, QString(), 0)), int(Spelforslag::Laddning::Saknas));
    }

    void horseCell_data()
    {
        QTest::addColumn<int>("spar");
        QTest::addColumn<QString>("cell");
        QTest::newRow("one digit") << 7 << " 7  Namn";
        QTest::newRow("two digits") << 12 << "12  Namn";
    }
    void horseCell()
    {
        QFETCH(int, spar);
        QFETCH(QString, cell);
        // The number is padded to two places and followed by two spaces; cellspar must read the
        // same number back from that text.
        QCOMPARE(Spelforslag::celltext(spar, "Namn"), cell);
        QCOMPARE(Spelforslag::cellspar(cell), spar);
        // The number has to lead the cell. Text before it gives 0, which stands for no horse.
        QCOMPARE(Spelforslag::cellspar("x7  Namn"), 0);
    }

    // The counting panels: rows, price and, with the day's payout row, correct legs and payout.
    void countingPanels_data()
    {
        QTest::addColumn<bool>("utd");
        QTest::addColumn<Lista>("vinnare");
        QTest::addColumn<QString>("radtyp");
        QTest::addColumn<QString>("rader");
        QTest::addColumn<QString>("pris");
        QTest::addColumn<QString>("panel3");
        QTest::newRow("no payout row: the turnover") << false << Lista{} << "V75" << " Rader:  2" << " Pris: 1"
                                                     << " Omsättning: 1 234 567";
        // The frame is horses 1 and 2 in leg 1 and horse 1 in the rest, so two rows at 0.50 cost
        // 1. With winner 2 in leg 1, one row has 7 correct and the other 6: 10000 + 500 = 10500.
        QTest::newRow("every leg hit, payout row") << true << Lista{2, 1, 1, 1, 1, 1, 1} << "V75" << " Rader:  2"
                                                   << " Pris: 1" << "7 rätt   Vinst 10500 kr";
        // The last winner is 9, so the two rows drop to 6 and 5 correct: 500 + 40 = 540.
        QTest::newRow("six hit") << true << Lista{2, 1, 1, 1, 1, 1, 9} << "V75" << " Rader:  2" << " Pris: 1"
                                 << "6 rätt   Vinst 540 kr"; // one row of 6, one of 5
        QTest::newRow("nothing hit: the turnover stays") << true << Lista{9, 9, 9, 9, 9, 9, 9} << "V75" << " Rader:  2"
                                                         << " Pris: 1" << " Omsättning: 1 234 567";
        // The correct legs are still counted from the winners, but amounts belonging to V5 must
        // not be paid on a V75 frame.
        QTest::newRow("payout row of another game: no payout") << true << Lista{2, 1, 1, 1, 1, 1, 1} << "V5"
                                                                << " Rader:  2" << " Pris: 1" << "7 rätt";
    }
    void countingPanels()
    {
        QFETCH(bool, utd);
        QFETCH(Lista, vinnare);
        QFETCH(QString, radtyp);
        QFETCH(QString, rader);
        QFETCH(QString, pris);
        QFETCH(QString, panel3);
        m_f->dag(1, "V75", 101);
        if (utd)
            m_f->resultat(1, "2026-12-12", "S", radtyp, vinnare, {0, 10000, 500, 40, 0});
        Spelforslag v(*m_dm);
        QCOMPARE(v.laddaDag(1, QString(), 0), Spelforslag::Laddning::Ok);
        // Horse 1 is in leg 1 since the load, so adding horse 2 doubles the rows from 1 to 2.
        QCOMPARE(v.ram().lagg(1, 2), Spelram::Tillagg::Ok);
        const Spelforslag::Status s = v.status();
        QCOMPARE(s.rader, rader);
        QCOMPARE(s.pris, pris);
        QCOMPARE(s.omsattning, panel3);
    }

    void priceInTheUsersLocale()
    {
        m_f->dag(1, "V75", 101);
        Spelforslag v(*m_dm);
        v.laddaDag(1, QString(), 0);
        // Leg 1 now goes from one horse to three, giving 3 rows at 0.50 = 1.50.
        v.ram().lagg(1, 2);
        v.ram().lagg(1, 3);
        QCOMPARE(v.status().pris, QString(" Pris: 1,5"));
    }

    // A round price is written out, never in exponent form ("1×10^+04").
    void aRoundPriceIsWrittenOut_data()
    {
        QTest::addColumn<Lista>("hastar"); // horses in each leg
        QTest::addColumn<QString>("pris");
        // 10 x 10 x 10 x 10 x 2 = 20000 rows at 0.50 make 10000. The sizes are chosen to land on
        // exact powers of ten, where a short number format would switch to an exponent.
        QTest::newRow("10 000 kr") << Lista{10, 10, 10, 10, 2, 1, 1} << " Pris: 10000";
        QTest::newRow("100 000 kr") << Lista{10, 10, 10, 10, 10, 2, 1} << " Pris: 100000";
        QTest::newRow("1 000 000 kr") << Lista{10, 10, 10, 10, 10, 10, 2} << " Pris: 1000000";
    }
    void aRoundPriceIsWrittenOut()
    {
        QFETCH(Lista, hastar);
        m_f->dag(1, "V75", 101);
        Spelforslag v(*m_dm);
        QCOMPARE(v.laddaDag(1, QString(), 0), Spelforslag::Laddning::Ok);
        for (int leg = 1; leg <= int(hastar.size()); ++leg)
            for (int h = 1; h <= hastar.at(leg - 1); ++h) {
                // The day's first choice stands in the frame already.
                const Spelram::Tillagg t = v.ram().lagg(leg, h);
                QVERIFY(t == Spelram::Tillagg::Ok || t == Spelram::Tillagg::Finns);
            }
        QTEST(v.status().pris, "pris");
    }

    // A V5 on a V75 day: the V5 starts two races before the V75; its legs 1 and
    // 2 take the winners of their races, legs 3 to 5 the V75 row's first three.
    void v5OnAV75Day()
    {
        m_f->dag(1, "V75", 103, 10, "2026-12-12", "S", "V75");
        // The V5 leg number is stored on the race itself: race 101 is leg 1 and race 105 is leg 5,
        // while the V75 begins at race 103.
        for (int leg = 1; leg <= 5; ++leg)
            db().exec("UPDATE tvl SET v5 = ? WHERE id = ?", {leg, 100 + leg});
        m_f->lopp(1, 101, 1, "V5", 10, "2026-12-12", "S", 11);
        m_f->lopp(1, 102, 2, "V5", 10, "2026-12-12", "S", 12);
        // Races 101 and 102 lie outside the V75, so its result row says nothing about them; their
        // winners have to come from the placing of the starter.
        db().exec("UPDATE prog SET plac = '1' WHERE tvlid = 101 AND spar = 4");
        db().exec("UPDATE prog SET plac = '1' WHERE tvlid = 102 AND spar = 5");
        m_f->resultat(1, "2026-12-12", "S", "V75", {1, 2, 3, 8, 8, 8, 8}, {0, 10000, 500, 40, 0});
        Spelforslag v(*m_dm);
        QCOMPARE(v.laddaDag(1, "V5", 0), Spelforslag::Laddning::Ok);
        QCOMPARE(v.antlopp(), 5);
        QCOMPARE(v.first(), 101);
        QCOMPARE(v.last(), 105);
        QCOMPARE(v.dagtyp(), QString("V75"));
        const Lista vinnare{v.winnerNo(1), v.winnerNo(2), v.winnerNo(3), v.winnerNo(4), v.winnerNo(5)};
        QCOMPARE(vinnare, (Lista{4, 5, 1, 2, 3}));
        // satt replaces what the leg held, so the first-ranked horses from the load are gone. Only
        // leg 4 has two horses, giving 2 rows, and at 1 per row the price is 2.
        v.ram().satt(1, {4});
        v.ram().satt(2, {5});
        v.ram().satt(3, {1});
        v.ram().satt(4, {2, 6});
        v.ram().satt(5, {3});
        const Ramrakning r = v.rakna();
        QCOMPARE(r.ratt, 5);
        QCOMPARE(r.rader, qint64(2));
        QCOMPARE(r.pris, 2.0);
        // The V75 row's payouts are no V5 payouts.
        QCOMPARE(r.vinst, qint64(0));
        QCOMPARE(v.status().omsattning, QString("5 rätt"));
    }

    // "Nästa häst" and "Alla hästar" on a full leg refuse: the 15th horse stays.
    void aFullLegTakesNoMore()
    {
        m_f->dag(1, "V4", 101, 20);
        Spelforslag v(*m_dm);
        QCOMPARE(v.laddaDag(1, QString(), 0), Spelforslag::Laddning::Ok);
        for (int leg = 2; leg <= 4; ++leg)
            v.setStopp(leg, true);
        // Horse 1 stands in leg 1 already, so 14 steps fill it to 15. Each step passes over the
        // starters of the stopped legs 2 to 4.
        for (int i = 0; i < 14; ++i)
            QCOMPARE(v.nestahast().utfall, Spelforslag::Steg::Tagen);
        QCOMPARE(ben(v, 1), (Lista{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
        const Spelforslag::Steg s = v.nestahast();
        QCOMPARE(s.utfall, Spelforslag::Steg::Full);
        QCOMPARE(s.leg, 1);
        // The refused horse stays next: start 16 of leg 1.
        const int cursor = v.ranknr();
        QCOMPARE(v.ranking()->GetObject(cursor)->avd, 1);
        QCOMPARE(v.ranking()->GetObject(cursor)->spar.text(), QString("16"));
        QCOMPARE(v.nestahast().utfall, Spelforslag::Steg::Full);
        QCOMPARE(v.ranknr(), cursor);
        QCOMPARE(v.ram().hastar(1).back(), 15);
        double pv = 0;
        // The returned list names the legs that refused a horse because they were full; stopped
        // legs are not in it.
        QCOMPARE(v.allaHastar(pv), Lista{1});
        QCOMPARE(v.ram().hastar(1).back(), 15);
        QCOMPARE(v.ram().antal(1), 15);
        // Stopped legs got nothing.
        QCOMPARE(ben(v, 2), Lista{1});
        // Unlike a single step, which waits at the refused horse, taking all runs the cursor to
        // the end of the ranking.
        QCOMPARE(v.ranknr(), v.ranking()->Count());
    }

    void takingAndGivingBack()
    {
        m_f->dag(1, "V4", 101, 4);
        Spelforslag v(*m_dm);
        v.laddaDag(1, QString(), 0);
        double pv = 0;
        // The cursor at the first-ranked: nothing to give back.
        QVERIFY(!v.taBortHast(pv));
        // The ranking runs start 2 of legs 1..4, then start 3 ...
        QCOMPARE(v.nestahast().leg, 1);
        QCOMPARE(v.nestahast().leg, 2);
        QCOMPARE(ben(v, 1), (Lista{1, 2}));
        // Giving back undoes the latest step: start 2 of leg 2 leaves the frame and its value,
        // 2.02, is handed out through pv.
        QVERIFY(v.taBortHast(pv));
        QCOMPARE(ben(v, 2), Lista{1});
        QCOMPARE(pv, 2.02);
        v.setStopp(3, true);
        v.allaHastar(pv);
        // The horse given back is taken again in its ranking order, so none is lost or doubled.
        QCOMPARE(ben(v, 2), (Lista{1, 2, 3, 4}));
        QCOMPARE(ben(v, 3), Lista{1});
        QCOMPARE(v.nestahast().utfall, Spelforslag::Steg::Slut);
        QCOMPARE(v.ram().rader(), qint64(4 * 4 * 1 * 4));
    }

    // Typed cells become the frame; a gap in a leg loses no horse below it.
    void typedCellsAndGaps()
    {
        m_f->dag(1, "V4", 101, 12);
        Spelforslag v(*m_dm);
        v.laddaDag(1, QString(), 0);
        // Indexed by leg from 1, so element 0 stays unused.
        std::array<QStringList, 9> celler;
        // Empty cells and text without a leading number are skipped, and the name after a number
        // is ignored. The leg becomes 3, 5, 7.
        celler[1] = QStringList{"", " 3", "", "5  gammalt namn", "7", "x"};
        celler[2] = QStringList{"12  Häst 2-12"};
        // The only horse sits in the 15th cell, so reading must not stop at the first empty one.
        celler[3] = QStringList{"", "", "", "", "", "", "", "", "", "", "", "", "", "", "9"};
        // The same horse typed twice counts once; otherwise the rows would double.
        celler[4] = QStringList{"4", "4"};
        const double hogsta = v.lasCeller(celler);
        QCOMPARE(ben(v, 1), (Lista{3, 5, 7}));
        QCOMPARE(ben(v, 2), Lista{12});
        QCOMPARE(ben(v, 3), Lista{9});
        QCOMPARE(ben(v, 4), Lista{4});
        // The result is the highest ranking value among the horses read, here start 12 of leg 2.
        QCOMPARE(hogsta, 12.02);
        // The second horse moves up to row 2, and its name comes from the ranking instead of the
        // old typed text.
        QCOMPARE(v.celltext(1, 2), QString(" 5  Häst 1-5"));
        QCOMPARE(v.ram().rader(), qint64(3));
    }

    // Frames through the window's state: a frame belongs to its day.
    void framesBelongToTheirDay()
    {
        m_f->dag(1, "V4", 101);
        m_f->dag(2, "V4", 201, 12, "2026-12-13");
        Ramlager lager(*m_dm);
        Spelram annan("V4", 2);
        for (int leg = 1; leg <= 4; ++leg)
            annan.satt(leg, {9});
        // Stored for day 2 before the window touches that day. The window's own save there must
        // therefore get number 2 and leave these horses unchanged.
        lager.spara(annan, 1);

        Spelforslag v(*m_dm);
        v.laddaDag(1, QString(), 0);
        v.sparaRam();
        QCOMPARE(v.ram().nr, 1);
        QCOMPARE(v.ramText(), QString(" Ram: 1"));
        // The same day again ("Töm bilden behåll 1:a rankade") keeps its current frame.
        v.laddaDag(1, QString(), 0);
        QCOMPARE(v.ram().nr, 1);
        v.laddaDag(2, QString(), 0);
        // The frame of day 1 is not the current frame of day 2.
        QCOMPARE(v.ram().id, 0);
        QCOMPARE(v.ram().tvldag, 2);
        v.sparaRam(); // day 2 has no frame of its own yet: a new number
        QCOMPARE(v.ram().nr, 2);
        Spelram tillbaka;
        QVERIFY(lager.hamta(annan.id, tillbaka));
        QVERIFY(tillbaka.sammaHastar(annan));
        double maxpv = 0;
        // Day 1's frame is not fetched into day 2.
        QVERIFY(!v.hamtaRam(lager.ramar(1).front().id, maxpv));
    }

    // A fetched frame leaves out the horses the ranking no longer holds.
    void fetchLeavesOutScratched()
    {
        m_f->dag(1, "V4", 101);
        Ramlager lager(*m_dm);
        Spelram r("V4", 1);
        r.satt(1, {3, 1});
        r.satt(2, {5, 2, 7});
        r.satt(3, {1});
        r.satt(4, {1});
        r.systemnr = 0;
        lager.spara(r);
        // The system number is written to the stored frame by its id; r itself was saved with 0,
        // so the 8 seen later must come from the database.
        lager.sattSystemnr(r.id, 8);
        // Scratches horse 5 of leg 2 after the frame was saved, so the stored frame now names a
        // starter that the ranking lacks.
        db().exec("DELETE FROM prog WHERE tvlid = 102 AND spar = 5");
        Spelforslag v(*m_dm);
        v.laddaDag(1, QString(), 0);
        double maxpv = 0;
        QVERIFY(v.hamtaRam(r.id, maxpv));
        // The saved order 3, 1 is kept, not sorted; in leg 2 the others close up to 2, 7.
        QCOMPARE(ben(v, 1), (Lista{3, 1}));
        QCOMPARE(ben(v, 2), (Lista{2, 7}));
        // The highest value among the horses that remain: start 7 of leg 2.
        QCOMPARE(maxpv, 7.02);
        QCOMPARE(v.systemnr(), 8);
        QCOMPARE(v.ramText(), QString(" Ram: 1 Systemnr: 8"));
        // A new frame takes the fetched frame's system over.
        v.sparaRam();
        Ramlager::Huvud h;
        QVERIFY(lager.huvud(v.ram().id, h));
        QCOMPARE(h.nr, 2);
        QCOMPARE(h.systemnr, 8);
        // Removing the current frame also clears its number in the window, while the frame fetched
        // earlier stays as the only one of day 1.
        v.taBortRam(v.ram().id, true);
        QCOMPARE(v.ram().nr, 0);
        QCOMPARE(lager.antal(1), 1);
    }
};

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestSpelforslag)
#include "tst_spelforslag.moc"
