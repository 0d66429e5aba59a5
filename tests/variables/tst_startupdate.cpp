#include "ClientDataSet.h"
#include "Clock.h"
#include "DriverFigures.h"
#include "StartUpdate.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Verklspar.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// The update of one start over a small history: what a coming and a finished
// start get, and that an unchanged race is left alone the second time.
class TestStartUpdate : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }

    qlonglong status(const char *name) const
    {
        QSqlQuery q = dm_db().exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name)));
        return q.next() ? q.value(1).toLongLong() : -1;
    }
    const Db &dm_db() const { return m_dm->db(); }

    QString kolumner(int progid, const QString &k) const
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM prog WHERE id = ?").arg(k), {progid});
        if (!q.next())
            return QStringLiteral("saknas");
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << (q.value(i).isNull() ? QStringLiteral("N") : q.value(i).toString());
        return v.join(QLatin1Char(','));
    }

    // What the start-list window and the update run do for one race: actual
    // posts, the day's driver starts, then every start in one transaction.
    // Returns the UPDATE and INSERT statements the start updates sent.
    qlonglong uppdatera(int tvlid, const QString &typ)
    {
        ClientDataSet tvl(dm().db());
        tvl.setProviderName(QStringLiteral("ProviderTvl"));
        tvl.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE id = ?"));
        tvl.setParams({tvlid});
        tvl.open();
        verklspar(dm(), tvlid, tvl.asString(QStringLiteral("startsatt")));
        const QString datum = tvl.fieldByName(QStringLiteral("datum")).toDate().toString(Qt::ISODate);
        int forsta = 0, sista = 0;
        dm().getfirstlasttvlid(datum, tvl.asString(QStringLiteral("bana")), forsta, sista);
        const int historik = dm().gettvlidfromdatum(QDate::fromString(datum, Qt::ISODate).addDays(-dm().kuskdgr).toString(Qt::ISODate));
        QList<int> kuskar;
        QSqlQuery k = db().exec("SELECT DISTINCT kusk FROM prog WHERE tvlid BETWEEN ? AND ? AND kusk > 0", {forsta, sista});
        while (k.next())
            kuskar << k.value(0).toInt();
        laddakuskstat(dm(), historik, forsta, kuskar);

        ClientDataSet prog(dm().db());
        prog.setProviderName(QStringLiteral("ProviderProg"));
        prog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar"));
        prog.setParams({tvlid});
        prog.open();
        const qlonglong fore = status("Com_update") + status("Com_insert");
        Transaction tx(dm().db());
        for (int i = 0; i < prog.recordCount(); ++i) {
            prog.moveTo(i);
            uppdatprog(dm(), typ, prog, tvl, true);
        }
        tx.commit();
        return status("Com_update") + status("Com_insert") - fore;
    }

    void historik()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "hingst", "tranare", "agare", "ban", "age", "lopp", "mtid",
                              "utlmtid", "framspar", "raka", "galopp", "uppehall", "spar", "sparklass", "omr", "omrspar"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        dm().installningglobala();
        dm().oplacerad = 8;
        dm().kuskdgr = 180;
        for (int i = 1; i <= 24; ++i)
            exec("INSERT INTO framspar (id, procent) VALUES (?, ?)", {i, i});
        dm().skapabakframarr();
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-05-01', 'S', 'V75'), (2, '2025-06-14', 'S', 'V75'), "
             "(3, '2025-06-14', 'J', 'GS75')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v75, forstapris) VALUES "
             "(1, '2025-05-01', 'S', 5, 'A', 'M', 'B', 2, 100000), (2, '2025-06-14', 'S', 4, 'V', 'L', 'B', 1, 80000), "
             "(3, '2025-06-14', 'J', 1, 'A', 'K', 'B', NULL, 50000)");
        exec("INSERT INTO horse (id, namn, sex, fodd, hingstid, morfarid, tranarid, agarid, hemmabana, intakt, intaktii, intaktperstart) "
             "VALUES (1, 'Ett', 'H', 2020, 1, 2, 1, 1, 'S', 250000, 90000, 12000), (2, 'Två', 'V', 2019, 1, 0, 1, 2, 'S', 10, 20, 30), "
             "(3, 'Tre', 'S', 2021, 0, 0, 0, 0, 'J', 0, 0, 0)");
        exec("INSERT INTO hingst (id, proc, segrar, mproc, msegrar) VALUES (1, 12, 40, 1, 2), (2, 3, 4, 15, 60)");
        exec("INSERT INTO tranare (id, proc, segrar) VALUES (1, 20, 10)");
        exec("INSERT INTO agare (id, proc, segrar) VALUES (1, 8, 3), (2, 4, 1)");
        exec("INSERT INTO ban (id, bankod, bana, proc, segrar) VALUES (1, 'S', 'Solvalla', 11, 300), (2, 'J', 'Jägersro', 9, 200)");
        exec("INSERT INTO age (sex, alder, proc, segrar) VALUES ('H', 5, 20, 50), ('V', 6, 4, 9)");
        // The finished race: its starts carry what the walks gave them.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, plac, agarnr, v1, v2, v3, v4, v5, v6, v10) VALUES "
             "(1, 1, 1, 1, 7, '1', 9, 1, 2, 7, 70, 5, 6, 5), (2, 1, 2, 2, 8, '3', 9, 1, 2, 7, 70, 5, 6, 5)");
        // The coming race: a volt start without a handicap, one with 20 m, a horse without past lines.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, plac, v25, odds1, pvalue, tidsrank) VALUES "
             "(3, 2, 1, 1, 7, '', 35, 50, 1.25, 1.35), (4, 2, 2, 2, 8, '', 120, 0, NULL, NULL)");
        exec("UPDATE prog SET v43 = 20 WHERE id = 4");
        // Alone in a race outside the pool bets: a horse without past lines.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, plac, v43, v41, v73) VALUES (5, 3, 3, 1, 9, '', 0, 152, 5)");
        // Past lines: horse 1 won the stored race 1; horse 2 was unplaced there.
        exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, placering, distans, tid) VALUES "
             "(1, 1, '2025-05-01', 'S', 5, '1', 'M', '148a'), (2, 1, '2025-04-01', 'S', 3, '2', 'M', '150a'), "
             "(3, 1, '2025-03-01', 'J', 1, '4', 'K', '139a'), (4, 2, '2025-05-01', 'S', 5, '0', 'M', '151a'), "
             "(5, 2, '2025-04-10', 'S', 2, '1', 'L', '155g')");
        dm().stangvarcacher();
        dm().glomomrtabeller();
        dm().dsraka->close();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("startupdate"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }
    void init() { historik(); }

    void comingStartGetsCurrentRegisterFigures()
    {
        uppdatera(2, "V75");
        // Owner, earnings, sire, home track, dam sire, trainer as the registers stand now.
        QCOMPARE(kolumner(3, "agarnr,v10,v11,v12,v3,v4,v5,v6,v23,v24,v44,v45,v1,v2"), "1,250000,90000,12000,12,40,11,300,15,60,20,10,8,3");
        // Sex and age at the age of the race year; the leg; the ranking values x 10, halves to even.
        QCOMPARE(kolumner(3, "v13,v14,avdv75,v88,v89"), "20,50,1,12,14");
        // The volt start without a handicap gets 0, and its front post on a V75 day: category 4.
        QCOMPARE(kolumner(3, "v43,v73"), "0,40");
        // Its driver won his one start before the day, at this track, in a V75 race.
        QCOMPARE(kolumner(3, "v15,v16,v17,v18,v19,v20"), "20,1,20,1,20,1");
        // Last race won, first prize 100000; odds 3.5 after 5.0 is class 1.
        QCOMPARE(kolumner(3, "v34,v57,v26"), "1,100000,1");
        QCOMPARE(kolumner(3, "v27,v33,v29,v46,v22"), "66,33,1,6,23");
    }

    void horseWithoutLinesAndUnplacedLastRace()
    {
        uppdatera(2, "V75");
        uppdatera(3, "GS75");
        // No past line: mean placings 90, no machine time, and estimates of minus the best
        // time the start holds after the update (500, none), not the 152 it held before:
        // a second update gives the same.
        QCOMPARE(kolumner(5, "v22,v50,v53,v46,v7,v27,v29,v33,v41,v63,v64,v21"), "90,90,90,0,0,0,0,0,500,-500,-500,500");
        // Horse 2's last race was unplaced: prize per placing 0.
        QCOMPARE(kolumner(4, "v34,v57"), "8,0");
    }

    void finishedStartKeepsWalkFigures()
    {
        uppdatera(1, "V75");
        QCOMPARE(kolumner(1, "agarnr,v1,v2,v3,v4,v5,v6,v10"), "9,1,2,7,70,5,6,5");
        QCOMPARE(kolumner(2, "agarnr,v1,v2,v3,v4,v5,v6,v10"), "9,1,2,7,70,5,6,5");
        // Recomputed for every start: sex and age, and the form figures of the lines before the race.
        QCOMPARE(kolumner(1, "v13,v14,v27"), "20,50,50");
        QCOMPARE(kolumner(2, "v13,v14"), "4,9");
    }

    void secondUpdateOfUnchangedRaceSendsNothing_data()
    {
        QTest::addColumn<int>("tvlid");
        QTest::addColumn<QString>("typ");
        QTest::newRow("kommande lopp") << 2 << "V75";
        QTest::newRow("avslutat lopp") << 1 << "V75";
        QTest::newRow("lopp utanför spelformerna") << 3 << "GS75";
    }
    void secondUpdateOfUnchangedRaceSendsNothing()
    {
        QFETCH(int, tvlid);
        QFETCH(QString, typ);
        QVERIFY(uppdatera(tvlid, typ) > 0);
        // The machine-time mean counts the start's own new machine time, the estimates
        // start from its new best time and the prize mean counts its own new prize: the
        // race holds what the update computes after one update, and the next sends nothing.
        QCOMPARE(uppdatera(tvlid, typ), 0);
        // An emptied column counts as changed, even when the value comes out the same.
        exec("UPDATE prog SET v22 = NULL, v73 = NULL WHERE tvlid = ?", {tvlid});
        const qlonglong starter = db().scalar("SELECT COUNT(*) FROM prog WHERE tvlid = ?", {tvlid}).toLongLong();
        QCOMPARE(uppdatera(tvlid, typ), starter);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE tvlid = ? AND v22 IS NULL", {tvlid}).toInt(), 0);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE tvlid = ? AND v73 IS NULL", {tvlid}).toLongLong(), typ == "V75" ? 0 : starter);
    }

    void raceOutsidePoolBetsBecomesClassU()
    {
        uppdatera(3, "GS75");
        QCOMPARE(db().scalar("SELECT division FROM tvl WHERE id = 3").toString(), "U");
        // A GS75 day leaves the front/back post figure alone.
        QCOMPARE(kolumner(5, "v73"), "5");
        QCOMPARE(db().scalar("SELECT division FROM tvl WHERE id = 2").toString(), "B");
    }

    void refusedUpdateIsReportedAfterTheRaceClass()
    {
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id = 5 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF");
        auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS stopp"); });
        QVERIFY_THROWS_EXCEPTION(DbError, uppdatera(3, "GS75"));
        // The race's transaction was not committed by the caller: nothing of it stays.
        QCOMPARE(db().scalar("SELECT division FROM tvl WHERE id = 3").toString(), "B");
        ClientDataSet tvl(dm().db());
        tvl.setProviderName(QStringLiteral("ProviderTvl"));
        tvl.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE id = 3"));
        tvl.open();
        ClientDataSet prog(dm().db());
        prog.setProviderName(QStringLiteral("ProviderProg"));
        prog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE id = 5"));
        prog.open();
        // Outside a transaction the class is still set though the start's update was refused.
        QVERIFY_THROWS_EXCEPTION(DbError, uppdatprog(dm(), "GS75", prog, tvl, true));
        QCOMPARE(db().scalar("SELECT division FROM tvl WHERE id = 3").toString(), "U");
        QCOMPARE(tvl.asString("division"), "U");
    }

    void oddsClasses_data()
    {
        QTest::addColumn<int>("odds");
        QTest::addColumn<int>("tidigare");
        QTest::addColumn<int>("klass");
        QTest::newRow("under 1.0") << 9 << 0 << 6;
        QTest::newRow("1.0") << 10 << 0 << 1;
        QTest::newRow("9.9") << 99 << 0 << 2;
        QTest::newRow("39.9") << 399 << 0 << 5;
        QTest::newRow("40.0") << 400 << 0 << 6;
        QTest::newRow("stigande") << 120 << 80 << 4;
        QTest::newRow("sjunkande") << 120 << 150 << 3;
        QTest::newRow("stigande högst 6") << 500 << 100 << 6;
    }
    void oddsClasses()
    {
        QFETCH(int, odds);
        QFETCH(int, tidigare);
        QFETCH(int, klass);
        QCOMPARE(getoddsanalys(odds, tidigare), klass);
    }
};

QTEST_GUILESS_MAIN(TestStartUpdate)
#include "tst_startupdate.moc"
