/*
 * Runs the trainer statistics against a real test database and compares the resulting tranare2
 * rows with hand-counted values. One database and data module are shared by the whole run, while
 * the fixture rows are deleted and rebuilt before each test function and data row, so no test
 * depends on another. The last test leaves the counting aside and follows a period through its
 * settings file, using a fixed today so that the dates are predictable.
 */
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TrainerStatistics.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The trainers' statistics of a period: counted on the server, the damped
// percent below the minimum, and a rerun that gives the same table.
class TestTrainerStatistics : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;

    // `starter` placed starts of a trainer in race 1 (in the period), the first `segrar` of them wins.
    void starter(int tranarnr, int horseid, int starter, int segrar, int tvlid = 1, int forsta = 0) const
    {
        // seq_1_to_N is MariaDB's sequence table; the count is part of the table name, so it
        // cannot be a bound value. Ids run from forsta + 1, so calls need bases far enough apart:
        // 40 starts from 0 take 1 to 40, and the next call begins at 1001.
        m_t->db().exec(QStringLiteral("INSERT INTO prog (id, tvlid, horseid, spar, tranarnr, plac) "
                                      "SELECT ? + seq, ?, ?, 1, ?, IF(seq <= ?, '1', '5') FROM seq_1_to_%1")
                           .arg(starter),
                       {forsta, tvlid, horseid, tranarnr, segrar});
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("trainerstatistics"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            // A DbError must not escape the slot, so it becomes an ordinary test failure with a
            // message.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module was attached through m_t, so it is released first.
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        const Db &db = m_t->db();
        for (const char *t : {"tranare", "tranare2", "horse", "tvl", "prog"})
            db.execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db.exec("INSERT INTO tranare (id, namn) VALUES (1, 'ANDERSSON'), (2, 'BERG'), (3, 'CARLSSON')");
        db.exec("INSERT INTO horse (id, namn, tranarid) VALUES (1, 'A', 1), (2, 'B', 2), (3, 'C', 3), (4, 'D', NULL)");
        db.exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (1, '2026-02-10', 'S', 1), (2, '2025-01-10', 'S', 1)");
        starter(1, 1, 40, 8, 1, 0);           // 40 starts, 8 wins: below the minimum
        starter(2, 2, 45, 9, 1, 1000);        // 50 starts, 10 wins, five of them by the horse's trainer
        // Trainer number 0 makes the count fall back on the horse's trainer: horse 2 belongs to
        // trainer 2, giving 45 + 5 starts and 9 + 1 wins.
        starter(0, 2, 5, 1, 1, 2000);
        starter(9, 1, 3, 3, 1, 3000);         // not in the register
        starter(0, 4, 2, 2, 1, 4000);         // neither start nor horse has a trainer
        starter(1, 1, 7, 7, 2, 5000);         // before the period
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, tranarnr, plac) VALUES (9000, 1, 3, 1, 3, ''), "
                "(9001, 1, 3, 2, 3, NULL)");  // no result
    }

    void periodCounts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("rad");
        // 8 wins in 40 starts would be 20 percent undamped; 40 is under the minimum of 50, so 2 is
        // expected.
        QTest::newRow("below the minimum: damped") << 1 << "ANDERSSON 8 40 2";
        QTest::newRow("at the minimum, horse's trainer counted") << 2 << "BERG 10 50 20";
        // An empty string stands for a trainer without a row in tranare2.
        QTest::newRow("no result, no row") << 3 << "";
        QTest::newRow("unregistered trainer") << 9 << "";
    }
    void periodCounts()
    {
        QFETCH(int, id);
        QFETCH(QString, rad);
        TrainerStatistics::Period p{QDate(2026, 1, 1), QDate(2026, 2, 28), 58, 50};
        QCOMPARE(TrainerStatistics::berakna(*m_dm, p), 2);
        QCOMPARE(m_t->db()
                     .scalar("SELECT CONCAT_WS(' ', namn, segrar, starter, proc) FROM tranare2 WHERE id = ?", {id})
                     .toString(),
                 rad);
    }

    void rerunGivesTheSameTable()
    {
        TrainerStatistics::Period p{QDate(2026, 1, 1), QDate(2026, 2, 28), 58, 50};
        TrainerStatistics::berakna(*m_dm, p);
        // The second run starts with a filled table, so rows added twice or summed again would
        // change the digest.
        const QString forsta = tableDigest(m_t->db(), {"tranare2"});
        TrainerStatistics::berakna(*m_dm, p);
        QCOMPARE(tableDigest(m_t->db(), {"tranare2"}), forsta);
    }

    void lastDaysAndTheSettingsFile()
    {
        QTemporaryDir dir;
        auto dm = m_t->attachDataModule();
        Tdm tdm(nullptr, dir.path());
        tdm.useConnection(m_t->connectionName());
        const QDate idag(2026, 3, 16);
        TrainerStatistics::Period p = TrainerStatistics::lasPeriod(tdm, idag);
        QCOMPARE(p.till, QDate(2026, 3, 15));
        // With no saved settings the period ends yesterday and starts 100 days before that.
        QCOMPARE(p.fran, QDate(2025, 12, 5));
        QCOMPARE(p.minstarter, 50);
        QVERIFY(QFile::exists(dir.filePath("xml/trdatum.xml")));
        p = TrainerStatistics::senasteDagar(p, 30, idag);
        QCOMPARE(p.fran, idag.addDays(-31));
        QCOMPARE(p.till, idag.addDays(-1));
        p.minstarter = 20;
        QCOMPARE(TrainerStatistics::sparaPeriod(tdm, p), QString());
        // A much later today shows that the saved dates are used, not recalculated.
        const TrainerStatistics::Period l = TrainerStatistics::lasPeriod(tdm, QDate(2027, 1, 1));
        QCOMPARE(l.fran, p.fran);
        QCOMPARE(l.till, p.till);
        QCOMPARE(l.dagar, 30);
        QCOMPARE(l.minstarter, 20);
    }
};

QTEST_GUILESS_MAIN(TestTrainerStatistics)
#include "tst_trainerstatistics.moc"
