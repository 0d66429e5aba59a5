#include "Connection.h"
#include "DatabaseJob.h"
#include "EkUtvardering.h"
#include "Kommentarstatistik.h"
#include "MtidVinnare.h"
#include "OmrSparBygg.h"
#include "Omrtal.h"
#include "Progress.h"
#include "RaceUpdate.h"
#include "StartListEditor.h"
#include "RsumStat.h"
#include "JobSlot.h"
#include "Schema.h"
#include "ServerFaults.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSysInfo>
#include <QtTest>

#include <memory>

// The database-wide hold of the jobs that write derived data, between two
// data modules on connections of their own, as two copies of the program on
// one database have them.
class TestDatabaseJob : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_a; // this copy of the program
    std::unique_ptr<Tdm> m_b; // another copy, on a connection of its own
    const QString m_andra = QStringLiteral("databasejob_b");

    QString upptagen(const QString &jobb) const
    {
        return DatabaseJob::busyText(jobb + QStringLiteral(" på datorn ") + QSysInfo::machineHostName());
    }
    // What a job of the other copy meets: empty when it got the database.
    QString andraKopian(const QString &jobb = QStringLiteral("rankingen")) const
    {
        try {
            const DatabaseJob j(*m_b, jobb);
            return {};
        } catch (const DatabaseBusy &e) {
            return e.text();
        }
    }
    int innehavare() const { return m_t->db().scalar("SELECT COUNT(*) FROM job_holder").toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("databasejob"));
            m_a = m_t->attachDataModule();
            Connection::open(m_andra, TestDb::serverParams(m_t->databaseName()));
            m_b = std::make_unique<Tdm>(nullptr, QString());
            m_b->useConnection(m_andra);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_b.reset();
        Connection::close(m_andra);
        m_a.reset();
        m_t.reset();
    }
    void init()
    {
        m_t->db().reconnectIfLost();
        QCOMPARE(innehavare(), 0);
    }

    // The other copy is told which job on which computer holds the database,
    // and gets it once that job has ended; meanwhile this copy's job slot is held.
    void anotherCopyIsToldWhoHoldsIt()
    {
        {
            const DatabaseJob j(*m_a, QStringLiteral("uppdateringen av variabler"));
            QVERIFY(JobSlot::of(*m_a).busy());
            QCOMPARE(JobSlot::of(*m_a).job(), QStringLiteral("uppdateringen av variabler"));
            QCOMPARE(andraKopian(), upptagen(QStringLiteral("uppdateringen av variabler")));
            QString vem;
            QVERIFY(!DatabaseJob::tryTake(*m_b, QStringLiteral("oddsimporten"), &vem));
            QCOMPARE(vem, QStringLiteral("uppdateringen av variabler på datorn ") + QSysInfo::machineHostName());
            QVERIFY(!JobSlot::of(*m_b).busy());
        }
        QVERIFY(!JobSlot::of(*m_a).busy());
        QCOMPARE(innehavare(), 0);
        QCOMPARE(DatabaseJob::holder(m_b->db()), QString());
        QCOMPARE(andraKopian(), QString());
    }

    // A job inside another of the same copy (a ranking inside an import)
    // holds the database with it, and it is let go when the outer one ends.
    void jobsOfOneCopyNest()
    {
        auto yttre = std::make_unique<DatabaseJob>(*m_a, QStringLiteral("importen av tävlingsdagar"));
        {
            const DatabaseJob inre(*m_a, QStringLiteral("rankingen"));
            QCOMPARE(andraKopian(), upptagen(QStringLiteral("importen av tävlingsdagar")));
        }
        QCOMPARE(andraKopian(), upptagen(QStringLiteral("importen av tävlingsdagar")));
        yttre.reset();
        QCOMPARE(andraKopian(), QString());
    }

    // A holder that left no name (its row is gone) is still a holder.
    void holderWithoutANameIsAnotherJob()
    {
        const DatabaseJob j(*m_a, QStringLiteral("totalstatistiken"));
        m_t->db().exec("DELETE FROM job_holder");
        QCOMPARE(andraKopian(), DatabaseJob::busyText(QStringLiteral("ett annat jobb")));
    }

    // The statistics and conversion runs of the other copy meet the database
    // held and change nothing: each says which job holds it.
    void derivedRunsOfTheOtherCopyWait_data()
    {
        QTest::addColumn<int>("jobb");
        QTest::newRow("omräkning per distans") << 0;
        QTest::newRow("maskintid för vinnare") << 1;
        QTest::newRow("omräkning per spår") << 2;
        QTest::newRow("kommentarstatistik") << 3;
        QTest::newRow("ranksummastatistik") << 4;
        QTest::newRow("ekonomisk utvärdering") << 5;
        QTest::newRow("startlistans uppdatering") << 6;
    }
    void derivedRunsOfTheOtherCopyWait()
    {
        QFETCH(int, jobb);
        const DatabaseJob j(*m_a, QStringLiteral("uppdateringen av variabler"));
        NullProgress p;
        Omrfalt falt{};
        try {
            switch (jobb) {
            case 0: TIDPERDIST2(*m_b, falt, p); break;
            case 1: mtidvinnare(*m_b, MtidVinnareVal{QStringLiteral("2025-06-07"), QStringLiteral("2025-06-07"), {}, {}, {}}, p, {}); break;
            case 2: diffar2(*m_b, p); break;
            case 3: Kommentarstatistik::berakna(*m_b, p); break;
            case 4: berakna2(*m_b, RsTyp{}, QStringLiteral("2025-06-01"), QStringLiteral("2025-06-30"), p); break;
            case 5: skapaekutv(*m_b, EkVal{}, p); break;
            case 6: {
                StartListEditor e(*m_b);
                uppdateravariabler(e, p, {});
                break;
            }
            }
            QFAIL("the other copy's run went on");
        } catch (const DatabaseBusy &e) {
            QCOMPARE(e.text(), upptagen(QStringLiteral("uppdateringen av variabler")));
        }
        QVERIFY(!JobSlot::of(*m_b).busy());
    }

    // A database made before the name table: a job there still lets the
    // database go when it ends, and opening the database adds the table.
    void olderDatabaseWithoutTheNameTable()
    {
        m_t->db().exec("DROP TABLE job_holder");
        {
            const DatabaseJob j(*m_a, QStringLiteral("rankingen"));
            QVERIFY(!DatabaseJob::tryTake(*m_b, QStringLiteral("oddsimporten")));
        }
        QCOMPARE(andraKopian(), QString());
        QCOMPARE(Schema::addMissingTables(m_t->db()), QStringList{QStringLiteral("job_holder")});
        QCOMPARE(Schema::addMissingTables(m_t->db()), QStringList());
        {
            const DatabaseJob j(*m_a, QStringLiteral("rankingen"));
            QCOMPARE(andraKopian(), upptagen(QStringLiteral("rankingen")));
        }
        QCOMPARE(innehavare(), 0);
    }

    // The connection of the job is lost and opened again by its next
    // statement: the hold is taken again before it, and named again.
    void reopenedConnectionTakesItBack()
    {
        const DatabaseJob j(*m_a, QStringLiteral("resultatimporten"));
        QVERIFY(cutConnection(m_t->db()));
        QCOMPARE(m_t->db().scalar("SELECT 1").toInt(), 1);
        QCOMPARE(andraKopian(), upptagen(QStringLiteral("resultatimporten")));
    }

    // The job's connection is lost at its end (the line cut, or the
    // connection killed by the server): the job's name goes all the same,
    // and the database is free for the other copy.
    void theNameGoesWhenTheConnectionDiesAtTheEnd_data()
    {
        QTest::addColumn<bool>("dodad"); // killed by the server, else the line cut
        QTest::newRow("line cut") << false;
        QTest::newRow("connection killed") << true;
    }
    void theNameGoesWhenTheConnectionDiesAtTheEnd()
    {
        QFETCH(bool, dodad);
        {
            const DatabaseJob j(*m_a, QStringLiteral("uppdateringen av utdelningar"));
            QCOMPARE(innehavare(), 1);
            if (dodad) {
                const qlonglong id = m_t->db().scalar("SELECT CONNECTION_ID()").toLongLong();
                m_b->db().execDirect(QStringLiteral("KILL CONNECTION %1").arg(id));
                QTRY_COMPARE(m_b->db().scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?", {id}).toInt(), 0);
            } else {
                QVERIFY(cutConnection(m_t->db()));
            }
        }
        QCOMPARE(m_b->db().scalar("SELECT COUNT(*) FROM job_holder").toInt(), 0);
        QCOMPARE(andraKopian(), QString());
    }

    // A row a session left when it went without taking it away (a killed
    // program, a server restarted under it) names no one: the next job that
    // takes the database clears it, and a holder whose session id the server
    // gave again after a restart is not named by the old row.
    void aRowOfASessionThatIsGoneNamesNoOne()
    {
        m_t->db().exec("INSERT INTO job_holder (connection_id, job, computer, since) "
                       "VALUES (4000000000, 'resultatimporten', 'borta', NOW() - INTERVAL 1 DAY)");
        {
            const DatabaseJob j(*m_a, QStringLiteral("rankingen"));
            QCOMPARE(innehavare(), 1);
            QCOMPARE(andraKopian(), upptagen(QStringLiteral("rankingen")));
        }
        QCOMPARE(innehavare(), 0);

        // A program that takes the lock without a name, on a session whose id
        // a row from before the server's start still carries.
        const qlonglong b = m_b->db().scalar("SELECT CONNECTION_ID()").toLongLong();
        m_t->db().exec("INSERT INTO job_holder (connection_id, job, computer, since) "
                       "VALUES (?, 'resultatimporten', 'borta', '2000-01-01 00:00:00')",
                       {b});
        QCOMPARE(m_b->db().scalar("SELECT GET_LOCK(CONCAT('pelmoran.jobb.', IF(CHAR_LENGTH(DATABASE()) <= 40, DATABASE(), "
                                  "MD5(DATABASE()))), 0)").toInt(), 1);
        QCOMPARE(DatabaseJob::holder(m_a->db()), QStringLiteral("ett annat jobb"));
        m_b->db().exec("DO RELEASE_ALL_LOCKS()");
        m_t->db().exec("DELETE FROM job_holder");
    }

    // The other copy took the database while the connection was lost: the
    // reopen fails, and the job does not go on without it.
    void takenMeanwhileEndsTheJob()
    {
        auto j = std::make_unique<DatabaseJob>(*m_a, QStringLiteral("oddsimporten"));
        QVERIFY(cutConnection(m_t->db()));
        std::unique_ptr<DatabaseJob> andra;
        for (int i = 0; i < 100 && !andra; ++i) {
            andra = DatabaseJob::tryTake(*m_b, QStringLiteral("rankingen"));
            if (!andra)
                QTest::qWait(50);
        }
        QVERIFY(andra);
        try {
            m_t->db().scalar("SELECT 1");
            QFAIL("the job went on without the database");
        } catch (const DbError &e) {
            QVERIFY2(e.text().contains(DatabaseJob::takenText()), qPrintable(e.text()));
        }
        andra.reset();
        j.reset();
        m_t->db().reconnectIfLost();
        QCOMPARE(andraKopian(), QString());
    }
};

QTEST_GUILESS_MAIN(TestDatabaseJob)
#include "tst_databasejob.moc"
