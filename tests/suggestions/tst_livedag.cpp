#include "Automatram.h"
#include "DbError.h"
#include "Progress.h"
#include "Spelforslag.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TspelF.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using Lista = QList<int>;

// The live betting day on a test database: the legs ranked anew with the
// frame kept in the new order, removal by stability, and the automatic
// frame stored as the day's frame 0.
class TestLivedag : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SuggestionFixture> m_f;
    QTemporaryDir m_dir;

    const Db &db() const { return m_t->db(); }

    static Lista ben(const Spelforslag &v, int leg)
    {
        const auto &h = v.ram().hastar(leg);
        return Lista(h.begin(), h.end());
    }
    static std::vector<int> vec(const Lista &l) { return std::vector<int>(l.begin(), l.end()); }

    // A V4 day of `starter` starters a leg, ranked by v1 (start 1 best), loaded.
    std::unique_ptr<Spelforslag> dag(int starter = 12, const QString &typ = "V4")
    {
        m_f->dag(1, typ, 101, starter);
        m_f->ekvation();
        auto v = std::make_unique<Spelforslag>(*m_dm);
        if (v->laddaDag(1, QString(), 0) != Spelforslag::Laddning::Ok)
            return nullptr;
        return v;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("livedag"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
            m_f = std::make_unique<SuggestionFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        m_f->tom();
        for (const char *t : {"redu", "kup", "odds"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_dm->stangvarcacher();
    }

    // ---- "Ny ranking" ----

    void reRanking_data()
    {
        QTest::addColumn<Lista>("ram");      // leg 1 of the frame before
        QTest::addColumn<Lista>("nyOrdning"); // leg 1 starters put first by the new odds, best first
        QTest::addColumn<Lista>("efter");
        QTest::addColumn<Lista>("saknas");
        QTest::newRow("7, 3, 11 reordered as 11, 7, 3") << Lista{7, 3, 11} << Lista{11, 7, 3} << Lista{11, 7, 3} << Lista{};
        QTest::newRow("the order of the new ranking, not of the frame") << Lista{2, 1} << Lista{} << Lista{1, 2} << Lista{};
        QTest::newRow("a horse taken out does not come back") << Lista{7, 3} << Lista{11, 7, 3} << Lista{7, 3} << Lista{};
        QTest::newRow("a start the new list does not hold stays, last")
            << Lista{7, 14, 3, 11} << Lista{11, 7, 3} << Lista{11, 7, 3, 14} << Lista{14};
    }
    void reRanking()
    {
        QFETCH(Lista, ram);
        QFETCH(Lista, nyOrdning);
        QFETCH(Lista, efter);
        QFETCH(Lista, saknas);
        auto v = dag();
        QVERIFY(v);
        // One horse taken by "Nästa häst" moves the cursor.
        v->nestahast();
        v->ram().satt(1, vec(ram));
        v->ram().satt(2, {1, 2});
        const int ranknr = v->ranknr();
        // Fresh odds: the equation ranks by v1, the lower the better.
        db().exec("UPDATE prog SET v1 = v1 + 20 WHERE tvlid = 101");
        int x = 1;
        for (int s : nyOrdning)
            db().exec("UPDATE prog SET v1 = ? WHERE tvlid = 101 AND spar = ?", {x++, s});

        NullProgress p;
        const Spelforslag::Omrankning o = v->nyRanking(0, p);
        QCOMPARE(o.rankade, 4);
        QVERIFY(o.felfri());
        QCOMPARE(ben(*v, 1), efter);
        QCOMPARE(ben(*v, 2), (Lista{1, 2}));
        Lista s;
        for (const auto &[leg, spar] : o.saknas) {
            QCOMPARE(leg, 1);
            s << spar;
        }
        QCOMPARE(s, saknas);
        QCOMPARE(v->ranknr(), ranknr);
        // The stored ranking is the new one, and so is the list.
        const int basta = nyOrdning.isEmpty() ? 1 : nyOrdning.first();
        QCOMPARE(db().scalar("SELECT spar FROM prog WHERE tvlid = 101 AND pvalue = 1").toInt(), basta);
        QCOMPARE(v->pvalue(1, basta), 1.0);
        double hogsta = 0;
        for (int leg = 1; leg <= 2; ++leg)
            for (int sp : v->ram().hastar(leg))
                hogsta = std::max(hogsta, v->pvalue(leg, sp));
        QCOMPARE(o.hogsta, hogsta);
    }

    // A leg race no equation fits keeps its values and the run says which;
    // the others are ranked all the same.
    void reRankingSaysWhichLegsWereNotRanked()
    {
        auto v = dag();
        QVERIFY(v);
        v->ram().satt(3, {2, 1});
        db().exec("DELETE FROM mlrrad");
        db().exec("DELETE FROM mlr");
        NullProgress p;
        const Spelforslag::Omrankning o = v->nyRanking(0, p);
        QCOMPARE(o.rankade, 0);
        QCOMPARE(o.utanEkvation, (Lista{1, 2, 3, 4}));
        QVERIFY(!o.felfri());
        QCOMPARE(ben(*v, 3), (Lista{1, 2}));
    }

    // ---- "Borttag med stabilitetsvärde" ----

    void stabilityRemoval_data()
    {
        QTest::addColumn<int>("leg");
        QTest::addColumn<Lista>("ram");
        QTest::addColumn<Lista>("markerade");
        QTest::addColumn<bool>("stopp");
        QTest::addColumn<Lista>("efter");
        QTest::addColumn<double>("hogsta");
        QTest::newRow("15 horses, row 4 marked: 14 in rows 1 to 14")
            << 1 << Lista{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15} << Lista{4} << false
            << Lista{1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15} << 15.01;
        QTest::newRow("a stopped leg loses its marked horse; its values are left out")
            << 2 << Lista{1, 2, 3, 9} << Lista{3} << true << Lista{1, 2, 9} << 1.04;
        QTest::newRow("the first and the last marked") << 1 << Lista{1, 2, 3} << Lista{1, 3} << false << Lista{2} << 2.01;
        QTest::newRow("a start the list does not hold stays") << 1 << Lista{20, 1, 2} << Lista{1} << false << Lista{20, 2}
                                                              << 2.01;
    }
    void stabilityRemoval()
    {
        QFETCH(int, leg);
        QFETCH(Lista, ram);
        QFETCH(Lista, markerade);
        QFETCH(bool, stopp);
        QFETCH(Lista, efter);
        QFETCH(double, hogsta);
        m_f->dag(1, "V4", 101, 15);
        for (int s : markerade)
            db().exec("UPDATE prog SET bort = 'X' WHERE tvlid = ? AND spar = ?", {100 + leg, s});
        Spelforslag v(*m_dm);
        QCOMPARE(v.laddaDag(1, QString(), 0), Spelforslag::Laddning::Ok);
        v.ram().satt(leg, vec(ram));
        v.setStopp(leg, stopp);
        QCOMPARE(v.stabilitetborttag(), hogsta);
        QCOMPARE(ben(v, leg), efter);
        for (int l = 1; l <= 4; ++l)
            if (l != leg)
                QCOMPARE(ben(v, l), Lista{1});
    }

    // ---- "Skapa ram" ----

    // A system number that names no reduced system builds nothing: the size
    // of another system is not borrowed.
    void anUnknownSystemNumber()
    {
        auto v = dag();
        QVERIFY(v);
        db().exec("INSERT INTO redu (nr, typ, garderade, rf) VALUES (5, 'AB', 2, 50)");
        Spelforslag::Automatval val;
        val.kostnad = 100;
        val.systemnr = 7;
        const Spelforslag::Automatresultat r = v->skapaRam(val);
        QVERIFY(r.okantSystem);
        QVERIFY(!r.sparad);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ramh").toInt(), 0);
        for (int leg = 1; leg <= 4; ++leg)
            QCOMPARE(ben(*v, leg), Lista{1});
    }

    void aFrameForAStake()
    {
        auto v = dag();
        QVERIFY(v);
        Spelforslag::Automatval val;
        val.kostnad = 100;
        val.maxhastar = 15;
        Spelforslag::Automatresultat r = v->skapaRam(val);
        QVERIFY(r.sparad);
        QVERIFY(!r.berakningsfel);
        // V4 rows cost 2 kr: 3 × 3 × 2 × 2 = 36 rows, 72 kr; one horse more passes 100.
        QCOMPARE(v->ram().rader(), qint64(36));
        QCOMPARE(v->ram().pris(), 72.0);
        QCOMPARE(ben(*v, 1), (Lista{1, 2, 3}));
        QCOMPARE(ben(*v, 4), (Lista{1, 2}));
        // Frame 0 of the day holds it, and it is saved as frame 1 as well.
        QCOMPARE(db().scalar("SELECT nr FROM ramh WHERE id = ?", {r.ram0id}).toInt(), 0);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ram WHERE ramid = ?", {r.ram0id}).toInt(), 10);
        QCOMPARE(v->ram().nr, 1);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ram WHERE ramid = ?", {v->ram().id}).toInt(), 10);
        QCOMPARE(v->utv.kostnad, 100);

        // A second run replaces frame 0's horses and saves one frame more.
        val.kostnad = 20;
        const int ram0id = r.ram0id;
        r = v->skapaRam(val);
        QCOMPARE(r.ram0id, ram0id);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ramh WHERE nr = 0").toInt(), 1);
        QCOMPARE(v->ram().rader(), qint64(8));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ram WHERE ramid = ?", {ram0id}).toInt(), 7);
        QCOMPARE(v->ram().nr, 2);
    }

    // Stake 300 with a reduced system of rf 25: the frame is filled to a full
    // system below 1200 kr. This system has no coupons, so its price is 0 and
    // the adjustment ends at once.
    void stake300WithRf25()
    {
        auto v = dag(12, "V64");
        QVERIFY(v);
        db().exec("INSERT INTO redu (nr, typ, garderade, rf) VALUES (5, 'AB', 6, 25)");
        Spelforslag::Automatval val;
        val.kostnad = 300;
        val.systemnr = 5;
        const Spelforslag::Automatresultat r = v->skapaRam(val);
        QVERIFY(r.sparad);
        QCOMPARE(r.pris, qint64(0));
        QVERIFY(v->ram().pris() < 1200);
        QVERIFY(v->ram().pris() > 300);
        // 3 × 3 × 3 × 3 × 3 × 4 = 972; one horse more would be 1296.
        QCOMPARE(v->ram().rader(), qint64(972));
        QCOMPARE(db().scalar("SELECT systemnr FROM ramh WHERE id = ?", {r.ram0id}).toInt(), 5);
    }

    // Bankers without a stake: only the banker legs change, one horse each,
    // and are stopped; nothing is stored.
    void bankersWithoutAStake()
    {
        auto v = dag();
        QVERIFY(v);
        // Leg 3's second horse lies far behind its first.
        db().exec("UPDATE prog SET pvalue = 5 WHERE tvlid = 103 AND spar = 2");
        QCOMPARE(v->laddaDag(1, QString(), 0), Spelforslag::Laddning::Ok);
        v->ram().satt(3, {1, 2, 3});
        v->ram().satt(2, {1, 5});
        Spelforslag::Automatval val;
        val.spikant = 1;
        val.spiktyp = Automatram::Ranktal;
        const Spelforslag::Automatresultat r = v->skapaRam(val);
        QCOMPARE(r.stoppade, Lista{3});
        QCOMPARE(ben(*v, 3), Lista{1});
        QVERIFY(v->stoppatlopp(3));
        QCOMPARE(ben(*v, 2), (Lista{1, 5}));
        QVERIFY(!r.sparad);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ramh").toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestLivedag)
#include "tst_livedag.moc"
