/*
 * Runs the choice of a template and the storing of a played system against a real test database,
 * from pricing to printed labels. One database, data module and fixture serve the whole run, and
 * init() empties and refills the tables before each test, so a test may leave rows or triggers
 * behind. Most pricing tests go through lista() and prissatt(), which read the templates and price
 * them on frame 5. The later tests set the template in ramh, let skrivsystem() expand it and then
 * read the coupons, labels or lists back. Failures in the database are provoked with triggers that
 * refuse an update.
 */
#include "DbError.h"
#include "PlayedSystems.h"
#include "Progress.h"
#include "SystemChoice.h"
#include "SystemFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tfrmsystem2.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The data tables carry Ordning inside a QVariant, so addColumn and QFETCH need it as a metatype.
Q_DECLARE_METATYPE(SystemChoice::Ordning)

// The choice of a template for a saved frame: the list, its pricing on the
// frame, the marks for evaluation and the choice stored on the frame; and the
// played system stored from it, with its coupon labels.
//
// The day is a V4 (2 kr a row). Frame 5 holds legs of 2, 1, 2 and 1 horses,
// so legs 1 and 3 are its guarded legs. Templates with two guarded legs,
// groups A and B of one horse each:
//   1: AA, AB, BA, BB (the full system, 8 kr)
//   2: AA, BB         (4 kr)
//   3: (AB)A, AB      (6 kr)
// and 4 with three guarded legs, 9 with five (more than a V4 has).
class TestSystemChoice : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Comes from m_t and works on its database, so it has to be released before m_t.
    std::unique_ptr<Tdm> m_dm;
    // Built on db(), so it goes first at teardown; the order of the three members gives the same
    // order in the destructor.
    std::unique_ptr<SystemFixture> m_f;

    const Db &db() const { return m_t->db(); }
    // A null reads as 0 here, so an expected 0 does not tell a null from a stored zero.
    int tal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

    // Prices rader on frame 5 and returns them with price and net win filled in; the prices are
    // also stored in redu. vinst, when given, tells whether payouts were there to reckon with. If
    // the frame cannot be read the list comes back empty, and the caller's comparison fails on
    // that.
    QList<SystemChoice::Rad> prissatt(QList<SystemChoice::Rad> rader, bool *vinst = nullptr)
    {
        Tfrmsystem2 s(*m_dm);
        Systemram ram;
        int nr = 0;
        if (!s.lasram(5, ram, nr))
            return {};
        NullProgress p;
        bool v = false;
        SystemChoice::prissatt(*m_dm, ram, s.lasmallar(), rader, p, v);
        if (vinst)
            *vinst = v;
        return rader;
    }
    // With the default of two guarded legs, the number frame 5 has, this gives templates 1, 2 and
    // 3 in that order.
    QList<SystemChoice::Rad> lista(int garderade = 2)
    {
        SystemChoice::Villkor v;
        v.garderade = garderade;
        return SystemChoice::lasLista(*m_dm, v);
    }
    static QList<int> nummer(const QList<SystemChoice::Rad> &rader)
    {
        QList<int> n;
        for (const auto &r : rader)
            n << r.nr;
        return n;
    }

private Q_SLOTS:
    // When this fails QtTest runs none of the tests, so they can use the three members without
    // checking them.
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("systemval"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_f = std::make_unique<SystemFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    // Reverse order of creation. A setup that stopped halfway leaves null pointers, on which
    // reset() does nothing.
    void cleanupTestCase()
    {
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }
    // The triggers are dropped here and not in the tests that create them, since a test that fails
    // returns early. One left behind would stop the price or template updates of the next test.
    void init()
    {
        m_f->tom();
        db().execDirect("DROP TRIGGER IF EXISTS stoppredu");
        db().execDirect("DROP TRIGGER IF EXISTS stoppramh");
        db().execDirect("DELETE FROM garanti");
        db().execDirect("DELETE FROM spel");
        m_dm->beroende = 1;
        m_f->dag(1, "V4", 101);
        // The frame starts at template 7, which is not among those made below. A frame still at 7
        // has thus not been touched by a pricing or a choice.
        m_f->ram(5, 1, 7, {{1, 2}, {3}, {4, 5}, {6}});
        m_f->mall(1, 2, 0, {1, 1}, {{"A", "A"}, {"A", "B"}, {"B", "A"}, {"B", "B"}});
        m_f->mall(2, 2, 0, {1, 1}, {{"A", "A"}, {"B", "B"}});
        // The first coupon plays both groups in leg 1: two rows at 2 kr, 4 kr, and the second adds
        // one row, which gives the 6 kr.
        m_f->mall(3, 2, 0, {1, 1}, {{"AB", "A"}, {"A", "B"}});
        m_f->mall(4, 3, 0, {1, 1}, {{"A", "A", "A"}});
        m_f->mall(9, 5, 0, {1, 1}, {{"A", "A", "A", "A", "A"}});
    }

    void villkor_data()
    {
        QTest::addColumn<QString>("systemnr");
        QTest::addColumn<QString>("garderade");
        QTest::addColumn<QString>("pris");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QList<int>>("nr");
        // The other three fields would each exclude template 3; the number puts them out of play.
        QTest::newRow("a number decides alone") << "3" << "3" << "1" << "X" << QList<int>{3};
        QTest::newRow("guarded legs") << "" << "2" << "" << "" << QList<int>{1, 2, 3};
        // The stored prices are 8, 4 and 6, so a limit of 6 keeps template 3 and drops template 1.
        QTest::newRow("price at most, equality included") << "" << "2" << "6" << "" << QList<int>{2, 3};
        // 5.5 lets through the 4 kr of template 2 and the zeros that villkor() gives 4 and 9, but
        // not 6 or 8.
        QTest::newRow("price with a decimal comma") << "" << "" << "5,5" << "" << QList<int>{2, 4, 9};
        QTest::newRow("type") << "" << "3" << "" << "AB" << QList<int>{4};
        // Text that is no number in this field gives an empty list, not an unfiltered one.
        QTest::newRow("guarded legs not a number") << "" << "x" << "" << "" << QList<int>{};
        QTest::newRow("a number nobody has") << "77" << "" << "" << "" << QList<int>{};
    }
    void villkor()
    {
        QFETCH(QString, systemnr);
        QFETCH(QString, garderade);
        QFETCH(QString, pris);
        QFETCH(QString, typ);
        QFETCH(QList<int>, nr);
        // The price conditions look at what is stored in redu, so the prices have to be put there
        // before the list is read.
        prissatt(lista());
        // Templates 4 and 9 are not in the run above; the explicit 0 settles what a price limit
        // makes of them.
        db().exec("UPDATE redu SET pris = 0 WHERE nr IN (4, 9)");
        QCOMPARE(nummer(SystemChoice::lasLista(*m_dm, SystemChoice::villkor(systemnr, garderade, pris, typ))), nr);
    }
    // A type of blanks and a system number that is not a number both count as not filled in. The
    // list then holds every template, in number order.
    void emptySelectionIsNoCondition()
    {
        QVERIFY(SystemChoice::villkor("", "", "", "  ").tomt());
        QVERIFY(SystemChoice::villkor("abc", "", "", "").tomt());
        QCOMPARE(nummer(SystemChoice::lasLista(*m_dm, {})), (QList<int>{1, 2, 3, 4, 9}));
    }

    // Before the payouts: every win is minus the price, the list goes by price.
    // After them: by net win, the same again on a second run.
    void orderAfterPricing_data()
    {
        QTest::addColumn<bool>("utfall");
        QTest::addColumn<QList<int>>("ordning");
        QTest::addColumn<QList<qint64>>("pris");
        QTest::addColumn<QList<qint64>>("vinst");
        QTest::addColumn<SystemChoice::Ordning>("sortering");
        QTest::newRow("before the payouts") << false << QList<int>{2, 3, 1} << QList<qint64>{4, 6, 8}
                                            << QList<qint64>{-4, -6, -8} << SystemChoice::Ordning::Pris;
        // Winners 2, 3, 4, 6: the row B-A wins 100 kr; template 2 lacks it.
        QTest::newRow("after the payouts") << true << QList<int>{3, 1, 2} << QList<qint64>{6, 8, 4}
                                           << QList<qint64>{94, 92, -4} << SystemChoice::Ordning::Vinst;
    }
    void orderAfterPricing()
    {
        QFETCH(bool, utfall);
        QFETCH(QList<int>, ordning);
        QFETCH(QList<qint64>, pris);
        QFETCH(QList<qint64>, vinst);
        QFETCH(SystemChoice::Ordning, sortering);
        if (utfall)
            m_f->resultat(1, {2, 3, 4, 6}, {100});
        // The second turn starts from the prices and wins stored by the first, which must not leak
        // into the new sums.
        for (int varv = 0; varv < 2; ++varv) {
            bool vann = false;
            QList<SystemChoice::Rad> r = prissatt(lista(), &vann);
            QCOMPARE(vann, utfall);
            // The sort order follows from what the pricing reports, not from the test's table; the
            // table's order is used for the list read back below.
            SystemChoice::sortera(r, vann ? SystemChoice::Ordning::Vinst : SystemChoice::Ordning::Pris);
            QCOMPARE(nummer(r), ordning);
            for (int i = 0; i < r.size(); ++i) {
                QCOMPARE(r[i].pris, pris[i]);
                QCOMPARE(r[i].vinst, vinst[i]);
            }
            // Stored as shown, and read back the same.
            QList<SystemChoice::Rad> las = lista();
            SystemChoice::sortera(las, sortering);
            QCOMPARE(nummer(las), ordning);
            QCOMPARE(las[0].pris, pris[0]);
            QCOMPARE(las[0].vinst, vinst[0]);
        }
    }

    // The pricing's totals are those of the coupons the played system gets.
    void pricesEqualTheCouponBuilder()
    {
        m_f->resultat(1, {2, 3, 4, 6}, {100});
        const QList<SystemChoice::Rad> r = prissatt(lista());
        Tfrmsystem2 s(*m_dm);
        for (const SystemChoice::Rad &rad : r) {
            // skapasystem() takes the template from the frame, so each one is put there before its
            // coupons are built.
            db().exec("UPDATE ramh SET systemnr = ? WHERE id = 5", {rad.nr});
            Systemsummor sum;
            auto bongs = s.skapasystem(5, false, sum);
            QVERIFY(bongs);
            QCOMPARE(rad.pris, sum.pris);
            // The list holds the net win and the coupon sums the gross one. For template 1 that is
            // 92 against 100 - 8.
            QCOMPARE(rad.vinst, sum.vinst - sum.pris);
        }
    }

    // Pricing reads the frame and never writes it: a choice cancelled after
    // pricing leaves the frame's template where it was (not at the last priced).
    void pricingLeavesTheFramesSystem()
    {
        prissatt(lista());
        QCOMPARE(SystemChoice::systemnr(*m_dm, 5), 7);
        // The second run takes in templates 4 and 9 too, whose three and five guarded legs do not
        // fit the frame's two.
        prissatt(SystemChoice::lasLista(*m_dm, {}));
        QCOMPARE(SystemChoice::systemnr(*m_dm, 5), 7);
    }

    // Only the rows handed over are priced: the marked ones under "Markerade".
    void onlyTheListedRowsArePriced()
    {
        QList<SystemChoice::Rad> r = lista();
        // Takes out template 1, the first of the list, whose price must then stay at 0 while
        // template 2 gets its 4 kr.
        r.removeAt(0);
        prissatt(r);
        QCOMPARE(tal("SELECT pris FROM redu WHERE nr = 1"), 0);
        QCOMPARE(tal("SELECT pris FROM redu WHERE nr = 2"), 4);
    }

    // A failure while the prices are stored leaves every price as it was.
    void pricesStoredInOneTransaction()
    {
        // The 1 is a value that no pricing gives here (prices 8, 4 and 6, wins the same with a
        // minus), so a row that was written cannot pass for an untouched one.
        db().exec("UPDATE redu SET pris = 1, vinst = 1");
        // Only template 3 is refused. Prices of 1 and 2 already written when the error comes must
        // be rolled back, or the count below falls short of 5.
        db().execDirect("CREATE TRIGGER stoppredu BEFORE UPDATE ON redu FOR EACH ROW "
                        "BEGIN IF NEW.nr = 3 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF; END");
        bool kastat = false;
        try {
            prissatt(lista());
        } catch (const DbError &) {
            kastat = true;
        }
        QVERIFY(kastat);
        QCOMPARE(tal("SELECT COUNT(*) FROM redu WHERE pris = 1 AND vinst = 1"), 5);
    }

    void cancelledPricingStoresNothing()
    {
        // Answering false from advance() is how a progress asks the pricing to stop; prissatt()
        // then returns false.
        class Avbryt : public NullProgress
        {
        public:
            bool advance(int) override { return false; }
        } avbryt;
        Tfrmsystem2 s(*m_dm);
        Systemram ram;
        int nr = 0;
        QVERIFY(s.lasram(5, ram, nr));
        QList<SystemChoice::Rad> r = lista();
        bool v = false;
        QVERIFY(!SystemChoice::prissatt(*m_dm, ram, s.lasmallar(), r, avbryt, v));
        QCOMPARE(tal("SELECT COUNT(*) FROM redu WHERE pris <> 0"), 0);
    }

    void marks_data()
    {
        QTest::addColumn<SystemChoice::Ordning>("ordning");
        QTest::addColumn<double>("grans");
        QTest::addColumn<bool>("taBort");
        QTest::addColumn<QList<int>>("markerade");
        // Net wins after the payouts: 3: 94, 1: 92, 2: -4; template 4 marked before.
        QTest::newRow("limit 0 by win") << SystemChoice::Ordning::Vinst << 0.0 << true << QList<int>{1, 3};
        // In number order template 1 is marked, -4 for template 2 ends the walk, and template 3 is
        // never reached despite its 94.
        QTest::newRow("limit 0 by number stops at 2") << SystemChoice::Ordning::Nr << 0.0 << true << QList<int>{1};
        QTest::newRow("at least the limit") << SystemChoice::Ordning::Vinst << 94.0 << true << QList<int>{3};
        // 92.5 lies between the wins 92 and 94; a limit cut to 92 would mark template 1 as well.
        QTest::newRow("a limit with a decimal comma") << SystemChoice::Ordning::Vinst << 92.5 << true << QList<int>{3};
        // Without taBort the old mark on template 4 stays beside the new one. In the rows above it
        // is cleared although template 4 is not in the list.
        QTest::newRow("former marks kept") << SystemChoice::Ordning::Vinst << 93.0 << false << QList<int>{3, 4};
    }
    void marks()
    {
        QFETCH(SystemChoice::Ordning, ordning);
        QFETCH(double, grans);
        QFETCH(bool, taBort);
        QFETCH(QList<int>, markerade);
        m_f->resultat(1, {2, 3, 4, 6}, {100});
        db().exec("UPDATE redu SET utv = 1 WHERE nr = 4");
        QList<SystemChoice::Rad> r = prissatt(lista());
        // The sorting has to come before the marking, since the marks depend on where in the list
        // the limit is first missed.
        SystemChoice::sortera(r, ordning);
        SystemChoice::markera(*m_dm, r, grans, taBort);
        QList<int> m;
        QSqlQuery q = db().exec("SELECT nr FROM redu WHERE utv = 1 ORDER BY nr");
        while (q.next())
            m << q.value(0).toInt();
        QCOMPARE(m, markerade);
    }

    void choiceStoredOnTheFrame()
    {
        QVERIFY(SystemChoice::valjSystem(*m_dm, 5, 3));
        QCOMPARE(SystemChoice::systemnr(*m_dm, 5), 3);
        // Frame 6 does not exist: the choice answers false, and no frame is created for it.
        QVERIFY(!SystemChoice::valjSystem(*m_dm, 6, 3));
        QCOMPARE(tal("SELECT COUNT(*) FROM ramh"), 1);
    }

    // A failing update of the choice or of the price reset is reported, not passed over.
    void failedUpdatesAreReported()
    {
        db().execDirect("CREATE TRIGGER stoppramh BEFORE UPDATE ON ramh FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'");
        QVERIFY_THROWS_EXCEPTION(DbError, SystemChoice::valjSystem(*m_dm, 5, 3));
        QCOMPARE(SystemChoice::systemnr(*m_dm, 5), 7);
        db().exec("UPDATE redu SET pris = 5, vinst = 5");
        // Refuses template 9 alone, so a reset that kept its first rows would leave fewer than
        // five prices at 5.
        db().execDirect("CREATE TRIGGER stoppredu BEFORE UPDATE ON redu FOR EACH ROW "
                        "BEGIN IF NEW.nr = 9 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF; END");
        QVERIFY_THROWS_EXCEPTION(DbError, SystemChoice::aterstallPriser(*m_dm));
        QCOMPARE(tal("SELECT COUNT(*) FROM redu WHERE pris = 5 AND vinst = 5"), 5);
        // With the trigger gone the same call goes through and clears all five.
        db().execDirect("DROP TRIGGER stoppredu");
        SystemChoice::aterstallPriser(*m_dm);
        QCOMPARE(tal("SELECT COUNT(*) FROM redu WHERE pris = 0 AND vinst = 0"), 5);
    }

    void guardedLegsOfAFrame()
    {
        Tfrmsystem2 s(*m_dm);
        Systemram ram;
        int nr = 0;
        QVERIFY(s.lasram(5, ram, nr));
        QCOMPARE(SystemChoice::garderade(ram), 2);
        m_f->ram(6, 1, 0, {{1}, {3}, {4}, {6}});
        // The same ram is read into again; horses left over from frame 5 would show up as guarded
        // legs here, where each leg has one horse.
        QVERIFY(s.lasram(6, ram, nr));
        QCOMPARE(SystemChoice::garderade(ram), 0);
    }

    void listHeading()
    {
        // Date, two blanks and the track's name. An id without a day gives an empty heading.
        QCOMPARE(SystemChoice::listrubrik(*m_dm, 1), QString("2026-12-12  S"));
        QCOMPARE(SystemChoice::listrubrik(*m_dm, 2), QString());
    }

    // ---- played systems ----

    void playedSystemStored()
    {
        // Frame 5 points at a template that does not exist until this is set, and skrivsystem()
        // would refuse it.
        db().exec("UPDATE ramh SET systemnr = 1 WHERE id = 5");
        Tfrmsystem2 s(*m_dm);
        PlayedSystems::Skrivet w = PlayedSystems::skrivsystem(*m_dm, s, 5);
        QVERIFY(w.ok);
        QCOMPARE(tal("SELECT pris FROM bonghuv WHERE ramid = 5"), 8);
        QCOMPARE(tal("SELECT COUNT(*) FROM bong WHERE bonghuvid = 5"), 4);
        // The statistics mark survives a new expansion.
        db().exec("UPDATE bonghuv SET statistik = 1");
        w = PlayedSystems::skrivsystem(*m_dm, s, 5);
        QVERIFY(w.ok);
        QCOMPARE(tal("SELECT statistik FROM bonghuv WHERE ramid = 5"), 1);
        // Still 4 and not 8: a new expansion replaces the coupons of the old one.
        QCOMPARE(tal("SELECT COUNT(*) FROM bong"), 4);
        PlayedSystems::Huvud h;
        QVERIFY(PlayedSystems::lasHuvud(*m_dm, 5, h));
        QCOMPARE(h.systemnr, 1);
        QCOMPARE(h.typ, QString("V4"));
        QCOMPARE(h.datum, QString("2026-12-12"));
        QCOMPARE(h.pris, 8);
        QCOMPARE(h.inlavg, 8.0); // 2 kr a coupon of 2 kr
        QVERIFY(!PlayedSystems::lasHuvud(*m_dm, 6, h));
    }

    // A template the frame cannot take: the message, and no played system of
    // the frame's former template left behind.
    void totalPriceZero_data()
    {
        QTest::addColumn<int>("systemnr");
        QTest::newRow("more guarded legs than legs") << 9;
        QTest::newRow("no such template") << 77;
    }
    // A system is stored with template 1 first, so that there are rows in all three tables to be
    // cleared when the second template is refused.
    void totalPriceZero()
    {
        QFETCH(int, systemnr);
        Tfrmsystem2 s(*m_dm);
        db().exec("UPDATE ramh SET systemnr = 1 WHERE id = 5");
        QVERIFY(PlayedSystems::skrivsystem(*m_dm, s, 5).ok);
        db().exec("UPDATE ramh SET systemnr = ? WHERE id = 5", {systemnr});
        const PlayedSystems::Skrivet w = PlayedSystems::skrivsystem(*m_dm, s, 5);
        QVERIFY(!w.ok);
        QCOMPARE(w.fel, QStringLiteral("System %1 kan ej skapas för denna ram.").arg(systemnr));
        QCOMPARE(tal("SELECT COUNT(*) FROM bonghuv"), 0);
        QCOMPARE(tal("SELECT COUNT(*) FROM bong"), 0);
        QCOMPARE(tal("SELECT COUNT(*) FROM bonglopp"), 0);
    }

    // The frame rows of the labels take the guarantee lines one a leg, all
    // legs but the last, which carries the frame's row count.
    void guaranteeLinesOnTheLabels_data()
    {
        QTest::addColumn<QStringList>("garanti");
        QTest::addColumn<QStringList>("reserv");
        QTest::newRow("two lines on a V4") << QStringList{" Alla rätt om", " A = 1 - 2"}
                                           << QStringList{" Alla rätt om", " A = 1 - 2", "", ""};
        QTest::newRow("one line") << QStringList{" Alla rätt om"} << QStringList{" Alla rätt om", "", "", ""};
        // Three legs are open to guarantee lines on a V4, so "d" and "e" are dropped and the last
        // leg stays empty.
        QTest::newRow("more lines than legs") << QStringList{"a", "b", "c", "d", "e"} << QStringList{"a", "b", "c", ""};
    }
    void guaranteeLinesOnTheLabels()
    {
        QFETCH(QStringList, garanti);
        QFETCH(QStringList, reserv);
        int rad = 0;
        // rad gets 5, 10, 15 and so on: the lines are placed by their order, and the number is not
        // the leg they land on. The comma lets rad step up after each insert.
        for (const QString &g : garanti)
            db().exec("INSERT INTO garanti (id, systemnr, rad, beskr) VALUES (?, 1, ?, ?)", {rad + 1, (rad + 1) * 5, g}), ++rad;
        db().exec("UPDATE ramh SET systemnr = 1 WHERE id = 5");
        Tfrmsystem2 s(*m_dm);
        QVERIFY(PlayedSystems::skrivsystem(*m_dm, s, 5).ok);
        const QList<PlayedSystems::Etikettrad> e = PlayedSystems::etiketter(*m_dm, 5);
        // Four rows for the frame, then four coupons of template 1 with four legs each, 20 in all.
        QCOMPARE(e.size(), 4 + 4 * 4);
        QStringList r;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(e[i].kupnr, 0);
            QCOMPARE(e[i].avd, i + 1);
            r << e[i].reserv;
            // On the frame's last leg pris holds a number of rows, 2 * 1 * 2 * 1 = 4, not kronor.
            QCOMPARE(e[i].pris, i == 3 ? 4.0 : 0.0);
        }
        QCOMPARE(r, reserv);
        QCOMPARE(e[0].info, QString("1, 2"));
        // Written to the print table as built.
        QCOMPARE(tal("SELECT COUNT(*) FROM spel"), e.size());
        QCOMPARE(tal("SELECT pris FROM spel WHERE kupnr = 0 AND avd = 4"), 4);
    }

    void couponRowsOfTheLabels()
    {
        db().exec("UPDATE ramh SET systemnr = 3 WHERE id = 5");
        Tfrmsystem2 s(*m_dm);
        QVERIFY(PlayedSystems::skrivsystem(*m_dm, s, 5).ok);
        const QList<PlayedSystems::Etikettrad> e = PlayedSystems::etiketter(*m_dm, 5);
        // Coupon 1 plays (AB) in leg 1: both horses, reserves from the race's ranking.
        const PlayedSystems::Etikettrad &k = e[4];
        // The first four entries are the frame's own rows with kupnr 0, so e[4] is where coupon 1
        // begins.
        QCOMPARE(k.kupnr, 1);
        QCOMPARE(k.avd, 1);
        // Coupon rows put two blanks after the comma, the frame's rows one ("1, 2").
        QCOMPARE(k.info, QString("1,  2"));
        QCOMPARE(k.reserv, QString("3 - 4"));
        QCOMPARE(k.pris, 4.0);
        // A reserve alone prints alone.
        db().exec("UPDATE bonglopp SET r2 = NULL");
        // The labels are built anew from bonglopp at each call, so the change shows at once, and
        // the dash goes away with the second reserve.
        QCOMPARE(PlayedSystems::etiketter(*m_dm, 5)[4].reserv, QString("3"));
    }

    void systemsOfADate()
    {
        // The frame is already there, but the list goes by played systems and stays empty until
        // skrivsystem() has stored one.
        QCOMPARE(PlayedSystems::systemForDatum(*m_dm, "2026-12-12").size(), 0);
        db().exec("UPDATE ramh SET systemnr = 2 WHERE id = 5");
        Tfrmsystem2 s(*m_dm);
        QVERIFY(PlayedSystems::skrivsystem(*m_dm, s, 5).ok);
        const QList<PlayedSystems::Lagrat> l = PlayedSystems::systemForDatum(*m_dm, "2026-12-12");
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].ramid, 5);
        QCOMPARE(l[0].systemnr, 2);
        QCOMPARE(l[0].typ, QString("V4"));
        QCOMPARE(l[0].bannamn, QStringLiteral("S"));
        // A start date that is given is returned as it is. An empty one is looked up among the
        // frames, and with ram emptied the last argument is the answer.
        QCOMPARE(PlayedSystems::startdatum(*m_dm, "2025-01-01", "2027-01-01"), QString("2025-01-01"));
        QCOMPARE(PlayedSystems::startdatum(*m_dm, "", "2027-01-01"), QString("2026-12-12"));
        db().exec("DELETE FROM ram");
        QCOMPARE(PlayedSystems::startdatum(*m_dm, "", "2027-01-01"), QString("2027-01-01"));
    }

    // The fewer legs the bet type has, the more labels fit in a column: 7, 5 and 4 legs give 6, 7
    // and 9.
    void labelsPerColumn_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("antal");
        QTest::newRow("V75") << "V75" << 6;
        QTest::newRow("V5") << "V5" << 7;
        QTest::newRow("V4") << "V4" << 9;
    }
    void labelsPerColumn()
    {
        QFETCH(QString, typ);
        QFETCH(int, antal);
        QCOMPARE(PlayedSystems::etiketterPerKolumn(typ), antal);
    }
};

// Runs without a GUI but with a QCoreApplication, which Qt's SQL module needs to load its database
// driver.
QTEST_GUILESS_MAIN(TestSystemChoice)
#include "tst_systemchoice.moc"
