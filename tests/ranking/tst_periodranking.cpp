#include "Clock.h"
#include "LocalDbServer.h"
#include "PeriodRanking.h"
#include "Progress.h"
#include "ServerFaults.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
// Answers Escape at the `stopp`-th question.
class StoppProgress : public NullProgress
{
public:
    explicit StoppProgress(int stopp) : m_stopp(stopp) {}
    bool advance(int) override { return ++m_fragor < m_stopp; }

private:
    int m_stopp;
    int m_fragor = 0;
};
} // namespace

// Ranking every race of the race days of a period.
class TestPeriodRanking : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2024, 5, 20), QTime(12, 0))};
    QStringList m_status[3];
    QStringList m_fel;
    // Data modules and databases of servers of a test's own: a data module
    // closes the program's connection when it goes, so they go with the test program.
    std::vector<std::unique_ptr<Tdm>> m_egnaDm;
    std::vector<std::unique_ptr<TestDb>> m_egna;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    // 2024-05-04: a V75 day at S (races 10, 11) and a V5 day at F (race 20), and
    // race 50 at a track without a race day; 2024-05-05: a V64 day at J (race
    // 30); 2024-05-11: a V75 day at S (race 40). Two starts each, the first the
    // better; the total equation; P2 percentages differing by bet type.
    void fixture()
    {
        for (const char *t : {"prog", "tvl", "tvldag", "tvlsum", "tvlkva", "mlr", "mlrrad", "winest", "vpla", "winp2"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-05-04', 'S', 'V75'), (2, '2024-05-04', 'F', 'V5'), "
             "(3, '2024-05-05', 'J', 'V64'), (4, '2024-05-11', 'S', 'V75')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES "
             "(10, '2024-05-04', 'S', 1, 'A', 'M', 'K'), (11, '2024-05-04', 'S', 2, 'A', 'M', 'K'), "
             "(20, '2024-05-04', 'F', 1, 'V', 'M', 'K'), (50, '2024-05-04', 'X', 1, 'A', 'M', 'K'), "
             "(30, '2024-05-05', 'J', 1, 'A', 'L', 'K'), (40, '2024-05-11', 'S', 1, 'A', 'K', 'K')");
        for (int tvl : {10, 11, 20, 50, 30, 40})
            exec("INSERT INTO prog (id, tvlid, spar, v1, v91) VALUES (?, ?, 1, 2, 1), (?, ?, 2, 8, 2)",
                 {tvl * 10 + 1, tvl, tvl * 10 + 2, tvl});
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES (1, 1, 1, 'Z', 'Z', 'Z', 'Z', '')");
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (1, 1, 0, '_', 0, 0), (2, 1, 1, '_', 0, 1)");
        for (int c = 1; c <= 16; ++c)
            exec("INSERT INTO winp2 (typ, `rank`, procent) VALUES ('V75', ?, ?), ('V5', ?, ?), ('V64', ?, ?)",
                 {c, 10 + c, c, 40 + c, c, 70 + c});
        m_dm->stangvarcacher();
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_dm->ekvgrp = 1;
        m_dm->beroende = 1;
        m_dm->bortdivision.clear();
        exec("UPDATE parm SET modell = 'XXXX' WHERE id = 1");
        for (QStringList &s : m_status)
            s.clear();
        m_fel.clear();
    }
    PeriodRankingResultat kor(const QString &from, const QString &tom, const QStringList &typer, Progress &progress)
    {
        return rankaperiod(
            *m_dm, from, tom, typer, progress, [this](int panel, const QString &t) { m_status[panel] << t; },
            [this](const QString &t) { m_fel << t; });
    }
    // The races whose first start has a rank, ascending.
    QList<int> rankade() const
    {
        QList<int> r;
        QSqlQuery q = db().exec("SELECT tvlid FROM prog WHERE spar = 1 AND `rank` IS NOT NULL ORDER BY tvlid");
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }
    // Updates of prog that meet `villkor` (of NEW and OLD) are refused with
    // "vagrad" while the returned guard lives.
    [[nodiscard]] auto vagra(const char *villkor)
    {
        db().execDirect(QStringLiteral("CREATE TRIGGER vagra BEFORE UPDATE ON prog FOR EACH ROW BEGIN IF %1 THEN "
                                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'; END IF; END")
                            .arg(QLatin1String(villkor)));
        return qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS vagra"); });
    }
    // The rows of the fixture after an undisturbed run over its first two dates.
    QString ostordKorning()
    {
        fixture();
        NullProgress p;
        const PeriodRankingResultat r = kor("2024-05-04", "2024-05-05", rankingtyper(), p);
        if (r.lopp != 5 || !r.ejRankade.isEmpty())
            qFatal("the undisturbed run ranked %d races: %s", r.lopp, qPrintable(r.ejRankade.join('\n')));
        return tableDigest(db(), {"prog"});
    }
    QVariant v90(int tvlid) const { return db().scalar("SELECT v90 FROM prog WHERE tvlid = ? AND spar = 1", {tvlid}); }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("periodranking"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        m_egnaDm.clear();
        m_egna.clear();
        Clock::setInstance(nullptr);
    }

    // Each race once, with its own race day's bet type: the F race of the V5 day
    // keeps V5's percentages although the S day of V75 comes after it.
    void eachRaceOnceWithItsOwnDay()
    {
        fixture();
        NullProgress p;
        const PeriodRankingResultat r = kor("2024-05-04", "2024-05-05", rankingtyper(), p);
        QCOMPARE(r.dagar, 3);
        QCOMPARE(r.lopp, 5);
        QVERIFY(!r.avbruten);
        QVERIFY2(m_fel.isEmpty(), qPrintable(m_fel.join('\n')));
        QCOMPARE(rankade(), (QList<int>{10, 11, 20, 30, 50}));
        QCOMPARE(m_status[1], (QStringList{" Antal 1", " Antal 2", " Antal 3", " Antal 4", " Antal 5"}));
        QCOMPARE(m_status[0], (QStringList{"  2024-05-04", "  2024-05-05"}));
        QCOMPARE(v90(10).toInt(), 11);
        QCOMPARE(v90(11).toInt(), 11);
        QCOMPARE(v90(20).toInt(), 41);
        QCOMPARE(v90(30).toInt(), 71);
        // A race without a race day has no bet type: no percentage.
        QVERIFY(v90(50).isNull());
        // The sums were read whole once, and said so in the third panel.
        QCOMPARE(m_status[2], (QStringList{" Öppnar summor", QString()}));
        QCOMPARE(m_dm->summadatum, QStringLiteral("1990-01-01"));
    }

    void chosenTypes_data()
    {
        QTest::addColumn<QStringList>("typer");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("tom");
        QTest::addColumn<QList<int>>("lopp");
        QTest::addColumn<int>("dagar");
        // A race day of a type not chosen still has its races ranked when a chosen day shares its date.
        QTest::newRow("bara V5") << QStringList{"V5"} << "2024-05-01" << "2024-05-31" << QList<int>{10, 11, 20, 50} << 1;
        QTest::newRow("V75 hela månaden") << QStringList{"V75"} << "2024-05-01" << "2024-05-31"
                                          << QList<int>{10, 11, 20, 40, 50} << 2;
        QTest::newRow("GS75: ingen dag") << QStringList{"GS75"} << "2024-05-01" << "2024-05-31" << QList<int>{} << 0;
        QTest::newRow("från efter till") << rankingtyper() << "2024-05-11" << "2024-05-04" << QList<int>{} << 0;
        QTest::newRow("okänd typ räknas inte") << QStringList{"V9' OR '1'='1"} << "2024-05-01" << "2024-05-31"
                                               << QList<int>{} << 0;
        QTest::newRow("en dag") << QStringList{"V64", "V75"} << "2024-05-05" << "2024-05-05" << QList<int>{30} << 1;
    }
    void chosenTypes()
    {
        QFETCH(QStringList, typer);
        QFETCH(QString, from);
        QFETCH(QString, tom);
        QFETCH(QList<int>, lopp);
        QFETCH(int, dagar);
        fixture();
        NullProgress p;
        const PeriodRankingResultat r = kor(from, tom, typer, p);
        QCOMPARE(rankade(), lopp);
        QCOMPARE(r.lopp, int(lopp.size()));
        QCOMPARE(r.dagar, dagar);
    }

    // Escape stops after the race under way.
    void escapeStops()
    {
        fixture();
        StoppProgress p(2);
        const PeriodRankingResultat r = kor("2024-05-04", "2024-05-31", rankingtyper(), p);
        QVERIFY(r.avbruten);
        QCOMPARE(r.lopp, 1);
        QCOMPARE(rankade(), (QList<int>{10}));
    }

    // A step that passes a refused row over does so within the run as it does
    // on its own, though the race's write goes with its commit: the race is
    // ranked and only the refused value stays out.
    void refusedRowOfAPassingStepIsPassedOver()
    {
        fixture();
        const auto bort = vagra("NEW.id = 111 AND NOT (NEW.pvalue2 <=> OLD.pvalue2)");
        NullProgress p;
        const PeriodRankingResultat r = kor("2024-05-04", "2024-05-05", rankingtyper(), p);
        QVERIFY2(m_fel.isEmpty(), qPrintable(m_fel.join('\n')));
        QCOMPARE(r.lopp, 5);
        QCOMPARE(rankade(), (QList<int>{10, 11, 20, 30, 50}));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE id = 111 AND pvalue2 IS NULL").toInt(), 1);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE id = 112 AND pvalue2 IS NOT NULL").toInt(), 1);
    }

    // A race that cannot be ranked is told with its date, track and number
    // and left as it was; the other races of its date are ranked, and only
    // the races ranked are counted.
    void failedRaceIsToldAndRunGoesOn()
    {
        fixture();
        const auto bort = vagra("NEW.tvlid = 11 AND NOT (NEW.pvalue <=> OLD.pvalue)");
        NullProgress p;
        const PeriodRankingResultat r = kor("2024-05-04", "2024-05-05", rankingtyper(), p);
        QCOMPARE(r.ejRankade.size(), 1);
        QVERIFY2(r.ejRankade.first().startsWith(QStringLiteral("2024-05-04 S lopp 2: ")), qPrintable(r.ejRankade.first()));
        QVERIFY2(r.ejRankade.first().contains(QStringLiteral("vagrad")), qPrintable(r.ejRankade.first()));
        QCOMPARE(m_fel, r.ejRankade);
        QCOMPARE(rankade(), (QList<int>{10, 20, 30, 50}));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE tvlid = 11 AND pvalue IS NOT NULL").toInt(), 0);
        QCOMPARE(r.lopp, 4);
        QVERIFY(r.stoppad.isEmpty());
    }

    // A period ranked once is ranked again after races 11 and 12 (a third race
    // at S that day) had their starts' figures swapped: only their starts'
    // values change, and each race's write goes with its commit, race 12's
    // behind race 11's before that one's answer is read. The table refuses
    // race 11 at its commit: the server goes no further with race 12, race 11
    // is tried again with each write at once, named and left as it was, and
    // race 12 is ranked once and counted once, its rows as an undisturbed run
    // leaves them.
    void refusedRaceWithTheNextSentBehindIt()
    {
        const QString lopp = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, pvalue, `rank`, v88, v90, v65) ORDER BY id) "
                                            "FROM prog WHERE tvlid = ?");
        const auto rankadOchOmkastad = [this] {
            fixture();
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES (12, '2024-05-04', 'S', 3, 'A', 'M', 'K')");
            exec("INSERT INTO prog (id, tvlid, spar, v1, v91) VALUES (121, 12, 1, 2, 1), (122, 12, 2, 8, 2)");
            NullProgress p;
            if (kor("2024-05-04", "2024-05-05", rankingtyper(), p).lopp != 6)
                qFatal("the first run did not rank the six races");
            exec("UPDATE prog SET v1 = 10 - v1 WHERE tvlid IN (11, 12)");
        };
        rankadOchOmkastad();
        const QString fore11 = db().scalar(lopp, {11}).toString();
        {
            NullProgress p;
            QCOMPARE(kor("2024-05-04", "2024-05-05", rankingtyper(), p).lopp, 6);
        }
        const QString ostord12 = db().scalar(lopp, {12}).toString();
        QVERIFY(db().scalar(lopp, {11}).toString() != fore11);
        rankadOchOmkastad();
        const auto bort = vagra("NEW.tvlid = 11 AND NOT (NEW.pvalue <=> OLD.pvalue)");
        NullProgress p;
        const PeriodRankingResultat r = kor("2024-05-04", "2024-05-05", rankingtyper(), p);
        QVERIFY(r.stoppad.isEmpty());
        QCOMPARE(r.ejRankade.size(), 1);
        QVERIFY2(r.ejRankade.first().startsWith(QStringLiteral("2024-05-04 S lopp 2: ")), qPrintable(r.ejRankade.first()));
        QVERIFY2(r.ejRankade.first().contains(QStringLiteral("vagrad")), qPrintable(r.ejRankade.first()));
        QCOMPARE(m_fel, r.ejRankade);
        QCOMPARE(r.lopp, 5);
        QCOMPARE(db().scalar(lopp, {11}).toString(), fore11);
        QCOMPARE(db().scalar(lopp, {12}).toString(), ostord12);
    }

    // Another session holds a start of race 11 past the lock wait: the race is
    // not a refused row to pass over but a race not ranked, left whole as it
    // was and named; the rest is ranked. Once the lock is gone, a run leaves
    // the rows an undisturbed run leaves.
    void lockWaitLeavesTheRaceWhole()
    {
        const QString ostord = ostordKorning();
        fixture();
        db().execDirect("SET SESSION innodb_lock_wait_timeout = 1");
        const auto aterstall = qScopeGuard([this] { db().execDirect("SET SESSION innodb_lock_wait_timeout = DEFAULT"); });
        {
            LockHolder las(m_t->databaseName(), QStringLiteral("SELECT id FROM prog WHERE id = 112 FOR UPDATE"));
            QVERIFY2(las.error().isEmpty(), qPrintable(las.error()));
            NullProgress p;
            const PeriodRankingResultat r = kor("2024-05-04", "2024-05-05", rankingtyper(), p);
            QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE tvlid = 11 AND (pvalue IS NOT NULL OR `rank` IS NOT NULL "
                                 "OR v90 IS NOT NULL OR v65 IS NOT NULL)")
                         .toInt(),
                     0);
            QCOMPARE(rankade(), (QList<int>{10, 20, 30, 50}));
            QCOMPARE(r.lopp, 4);
            QCOMPARE(r.ejRankade.size(), 1);
            QVERIFY2(r.ejRankade.first().startsWith(QStringLiteral("2024-05-04 S lopp 2: Lock wait timeout")),
                     qPrintable(r.ejRankade.first()));
        }
        NullProgress p;
        const PeriodRankingResultat r = kor("2024-05-04", "2024-05-05", rankingtyper(), p);
        QVERIFY2(r.ejRankade.isEmpty(), qPrintable(r.ejRankade.join('\n')));
        QCOMPARE(tableDigest(db(), {"prog"}), ostord);
    }

    // InnoDB takes race 11's transaction as the victim of a deadlock with
    // another client: the server has rolled the race back already, so it is
    // ranked again whole, counted once, and the rows end as an undisturbed
    // run leaves them.
    void deadlockVictimIsRunAgainWhole()
    {
        const QString ostord = ostordKorning();
        fixture();
        ForcedDeadlock lasning(db(), m_t->databaseName(), QStringLiteral("BEFORE UPDATE ON prog"),
                               QStringLiteral("NEW.tvlid = 11"));
        bool startad = false;
        // The run advances once before each race: the second is race 11.
        FaultAt p(2, [&] { startad = lasning.start(); });
        const PeriodRankingResultat r = kor("2024-05-04", "2024-05-05", rankingtyper(), p);
        QVERIFY2(startad, qPrintable(lasning.error()));
        QVERIFY2(lasning.finish(), qPrintable(lasning.error()));
        QVERIFY2(r.ejRankade.isEmpty(), qPrintable(r.ejRankade.join('\n')));
        QVERIFY2(m_fel.isEmpty(), qPrintable(m_fel.join('\n')));
        QVERIFY2(r.stoppad.isEmpty(), qPrintable(r.stoppad));
        QCOMPARE(r.lopp, 5);
        QCOMPARE(m_status[1], (QStringList{" Antal 1", " Antal 2", " Antal 3", " Antal 4", " Antal 5"}));
        QCOMPARE(rankade(), (QList<int>{10, 11, 20, 30, 50}));
        QCOMPARE(tableDigest(db(), {"prog"}), ostord);
    }

    // A server of its own, restarted between two races of a date and between
    // two dates: the run opens the connection again and ends as an
    // undisturbed run does.
    void serverRestartedBetweenRaces_data()
    {
        QTest::addColumn<int>("vid");
        QTest::newRow("mellan två lopp") << 2;
        QTest::newRow("mellan två datum") << -1;
    }
    void serverRestartedBetweenRaces()
    {
        QFETCH(int, vid);
        LocalDbServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QString fel;
        std::unique_ptr<TestDb> egen = testDbOn(server, QStringLiteral("periodomstart"), fel);
        QVERIFY2(egen, qPrintable(fel));
        std::unique_ptr<Tdm> egenDm = egen->attachDataModule();
        std::swap(m_t, egen);
        std::swap(m_dm, egenDm);
        const auto tillbaka = qScopeGuard([&] {
            std::swap(m_t, egen);
            std::swap(m_dm, egenDm);
        });
        const QString ostord = ostordKorning();
        fixture();
        // Restarts the server at the `vid`-th question between races, or
        // (-1) at the end of the first date.
        struct Omstart : NullProgress
        {
            LocalDbServer &server;
            int vid;
            int fragor = 0;
            bool gjord = false;
            Omstart(LocalDbServer &s, int v) : server(s), vid(v) {}
            bool advance(int steg) override
            {
                if (!gjord && (vid < 0 ? steg > 0 : (steg == 0 && ++fragor == vid))) {
                    gjord = true;
                    if (!server.restart())
                        qFatal("%s", qPrintable(server.error()));
                }
                return true;
            }
        } p(server, vid);
        const PeriodRankingResultat r = kor("2024-05-04", "2024-05-05", rankingtyper(), p);
        QVERIFY(p.gjord);
        QVERIFY2(r.stoppad.isEmpty(), qPrintable(r.stoppad));
        QVERIFY2(r.ejRankade.isEmpty(), qPrintable(r.ejRankade.join('\n')));
        QCOMPARE(r.lopp, 5);
        QCOMPARE(tableDigest(db(), {"prog"}), ostord);
    }

    // A race's commit goes without waiting for its answer, and the line
    // breaks after the server committed it, before the answer arrives (the
    // second commit of the run: race 11's, the next race under way meanwhile).
    // The run opens the connection again, ranks the race again from what the
    // server holds, ranks the race under way again too, counts each once and
    // ends as an undisturbed run does.
    void lostAnswerOfARaceSentAhead()
    {
        LocalDbServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QString fel;
        std::unique_ptr<TestDb> egen = testDbOn(server, QStringLiteral("periodsvar"), fel);
        QVERIFY2(egen, qPrintable(fel));
        CutCommitLine linje(server);
        QVERIFY2(linje.error().isEmpty(), qPrintable(linje.error()));
        std::unique_ptr<Tdm> egenDm = linje.dataModule(QStringLiteral("periodsvar_linje"), egen->databaseName());
        QVERIFY2(egenDm, qPrintable(linje.error()));
        std::swap(m_t, egen);
        std::swap(m_dm, egenDm);
        const auto tillbaka = qScopeGuard([&] {
            std::swap(m_t, egen);
            std::swap(m_dm, egenDm);
            m_egnaDm.push_back(std::move(egenDm));
            m_egna.push_back(std::move(egen));
        });
        const QString ostord = ostordKorning();
        fixture();
        QVERIFY(linje.arm(2));
        NullProgress p;
        const PeriodRankingResultat r = kor("2024-05-04", "2024-05-05", rankingtyper(), p);
        QVERIFY(linje.cut());
        QVERIFY2(r.stoppad.isEmpty(), qPrintable(r.stoppad));
        QVERIFY2(r.ejRankade.isEmpty(), qPrintable(r.ejRankade.join('\n')));
        QVERIFY2(m_fel.isEmpty(), qPrintable(m_fel.join('\n')));
        QCOMPARE(r.lopp, 5);
        QCOMPARE(m_status[1], (QStringList{" Antal 1", " Antal 2", " Antal 3", " Antal 4", " Antal 5"}));
        QCOMPARE(tableDigest(db(), {"prog"}), ostord);
    }
};

QTEST_GUILESS_MAIN(TestPeriodRanking)
#include "tst_periodranking.moc"
