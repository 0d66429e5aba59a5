#include "../../bench/SeasonGenerator.h"
#include "../variables/UpdateRunSeason.h"

#include "Clock.h"
#include "Connection.h"
#include "DatabaseJob.h"
#include "EkUtvardering.h"
#include "Kommentarstatistik.h"
#include "LostAnswerLine.h"
#include "Mtidberak.h"
#include "MtidVinnare.h"
#include "OmrSparBygg.h"
#include "Omrtal.h"
#include "PerRaceSums.h"
#include "PeriodRanking.h"
#include "PostPositionWalks.h"
#include "Progress.h"
#include "RegisterWalks.h"
#include "ServerFaults.h"
#include "SexAgeStatistics.h"
#include "SingleUpdates.h"
#include "Svarighetsgrad.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TotalStatistik.h"
#include "UpdateRun.h"
#include "VerkligtSpar.h"
#include "Vinstchans.h"

#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

// Every job that holds the database, its connection cut under it at a few
// fixed steps: the program lives, the job ends with a failure it names or
// finishes, and the run it asks for then leaves every table as a run that
// nothing disturbed.
namespace {

const QString From = QStringLiteral("2024-01-01");
const QString Tom = QStringLiteral("2024-12-31");

// What a job said at its end: empty when it finished, else its failure.
using Jobb = std::function<QString(Tdm &, Progress &)>;

QString lista(const QStringList &fel)
{
    return fel.join(QLatin1Char('\n'));
}

struct Fall
{
    const char *namn;
    Jobb kor;
    // The job runs a unit the server ended again by itself: one cut never ends it.
    bool forsokerIgen;
    // The job commits a unit on the fixture's rows (after `forbered`, when
    // given). The grades do not: the fixture has no payouts to make their
    // scale from.
    bool committar = true;
    // What the commit table changes in the fixture's rows first, so that
    // the job has something to commit.
    const char *forbered = nullptr;
};

QList<Fall> jobben()
{
    return {
        {"maskintid för vinnare",
         [](Tdm &dm, Progress &p) {
             mtidvinnare(dm, {From, Tom, {}, {}, QStringLiteral("1,0")}, p, {});
             return QString();
         },
         true},
        {"maskintidsberäkningen",
         [](Tdm &dm, Progress &p) {
             QString datum, bana;
             mtidberak(dm, From, Tom, p, datum, bana, {}, lasttid2Tider(dm));
             return QString();
         },
         true},
        {"kommentarstatistik",
         [](Tdm &dm, Progress &p) {
             Kommentarstatistik::berakna(dm, p);
             return QString();
         },
         true},
        {"omräkning per distans",
         [](Tdm &dm, Progress &p) {
             Omrfalt falt{};
             TIDPERDIST2(dm, falt, p);
             return QString();
         },
         true},
        {"omräkning per spår",
         [](Tdm &dm, Progress &p) {
             diffar2(dm, p);
             return QString();
         },
         true},
        {"verkliga startspår",
         [](Tdm &dm, Progress &p) {
             verkligtspar(dm, From, Tom, p);
             return QString();
         },
         true, true, "UPDATE lopp SET verklspar = NULL"},
        {"ekonomisk utvärdering",
         [](Tdm &dm, Progress &p) {
             EkVal val;
             val.from = From;
             skapaekutv(dm, val, p);
             return QString();
         },
         true},
        {"vinstchans",
         [](Tdm &dm, Progress &p) {
             skrivvinstchans(dm, From, Tom, p);
             return QString();
         },
         true},
        {"svårighetsgrad",
         [](Tdm &dm, Progress &p) { return lista(uppdaterasvarighetsgrad(dm, From, Tom, p, {}).fel); }, true, false},
        {"summor och kvadrater",
         [](Tdm &dm, Progress &p) {
             allasummor(dm, From, Tom, p);
             return QString();
         },
         true},
        {"hingststatistiken",
         [](Tdm &dm, Progress &p) {
             arvberak(dm, p);
             return QString();
         },
         true},
        {"hemmabanestatistiken",
         [](Tdm &dm, Progress &p) {
             banberak(dm, p);
             return QString();
         },
         true},
        {"kön- och åldersstatistiken",
         [](Tdm &dm, Progress &p) {
             return konalderberak(dm, p) ? QString() : QStringLiteral("kön- och åldersstatistiken misslyckades");
         },
         true},
        {"spårstatistiken",
         [](Tdm &dm, Progress &p) {
             sparberak(dm, p);
             return QString();
         },
         true},
        {"intäktsrank",
         [](Tdm &dm, Progress &p) { return lista(uppdateraintaktrank(dm, From, Tom, p, {}).fel); }, true},
        {"rankingen",
         [](Tdm &dm, Progress &p) {
             const PeriodRankingResultat r = rankaperiod(dm, From, Tom, rankingtyper(), p, {}, {});
             return r.stoppad.isEmpty() ? lista(r.ejRankade) : r.stoppad;
         },
         true},
    };
}

// Counts a run's steps, and cuts its connection at one of them when asked.
class Steg : public Progress
{
public:
    explicit Steg(int skarAt = 0, const Db *db = nullptr) : m_skarAt(skarAt), m_db(db) {}
    void start(const QString &, int) override {}
    bool advance(int) override
    {
        if (++m_steg == m_skarAt && m_db)
            m_skuren = cutConnection(*m_db);
        return true;
    }
    void setText(const QString &) override {}
    void finish() override {}
    int steg() const { return m_steg; }
    bool skuren() const { return m_skuren; }

private:
    int m_skarAt;
    const Db *m_db;
    int m_steg = 0;
    bool m_skuren = false;
};

QStringList tabeller(const Db &db)
{
    QStringList t;
    QSqlQuery q = db.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                         "AND TABLE_TYPE = 'BASE TABLE' AND TABLE_NAME <> 'job_holder' ORDER BY TABLE_NAME"));
    while (q.next())
        t << q.value(0).toString();
    return t;
}

// Every table of `fran` copied over that of `till`: the two databases hold the same rows.
void kopiera(const Db &till, const QString &fran, const QStringList &tab)
{
    till.execDirect(QStringLiteral("SET FOREIGN_KEY_CHECKS = 0"));
    for (const QString &t : tab) {
        till.execDirect(QStringLiteral("DELETE FROM `%1`").arg(t));
        till.execDirect(QStringLiteral("INSERT INTO `%1` SELECT * FROM `%2`.`%1`").arg(t, fran));
    }
    till.execDirect(QStringLiteral("SET FOREIGN_KEY_CHECKS = 1"));
}

// The first table whose rows differ between the two databases, with the row; empty when none does.
QString forstaSkillnad(const Db &a, const Db &b, const QStringList &tab)
{
    for (const QString &t : tab) {
        const QByteArray namn = t.toUtf8();
        const TableRows ra = tableRows(a, namn.constData());
        const TableRows rb = tableRows(b, namn.constData());
        if (ra.rows == rb.rows)
            continue;
        for (auto it = ra.rows.cbegin(); it != ra.rows.cend(); ++it)
            if (rb.rows.value(it.key()) != it.value())
                return QStringLiteral("%1 rad %2: %3 <> %4")
                    .arg(t, it.key(), it.value().join(u'|'), rb.rows.value(it.key()).join(u'|'));
        return QStringLiteral("%1: %2 rader <> %3").arg(t).arg(ra.rows.size()).arg(rb.rows.size());
    }
    return {};
}

} // namespace

class TestJobConnectionLoss : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_fixtur;   // the rows every run starts from
    std::unique_ptr<TestDb> m_referens; // the rows after a run nothing disturbed
    std::unique_ptr<TestDb> m_t;        // the runs under faults
    std::unique_ptr<Tdm> m_dm;
    // A data module on the same database whose connection goes over a line
    // that cuts a commit, or loses its answer.
    std::unique_ptr<LostAnswerLine> m_linje;
    std::vector<std::unique_ptr<Tdm>> m_behall;
    Tdm *m_dmLinje = nullptr;
    FixedClock m_clock{QDateTime(QDate(2025, 1, 10), QTime(12, 0))};
    QStringList m_tabeller;

    // One row for each job of the table.
    static void enRadPerJobb()
    {
        QTest::addColumn<int>("jobb");
        const QList<Fall> f = jobben();
        for (int i = 0; i < f.size(); ++i)
            QTest::newRow(f.at(i).namn) << i;
    }

    // The job's run that nothing disturbs, from the fixture: its tables are
    // kept as the reference, and `steg` is the number of its steps.
    void ostordKorning(const Fall &fall, int &steg)
    {
        Steg ostord;
        QCOMPARE(fall.kor(*m_dm, ostord), QString());
        kopiera(m_referens->db(), m_t->databaseName(), m_tabeller);
        steg = ostord.steg();
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_fixtur = std::make_unique<TestDb>(QStringLiteral("jobbfix"));
            m_referens = std::make_unique<TestDb>(QStringLiteral("jobbref"));
            m_t = std::make_unique<TestDb>(QStringLiteral("jobbfel"));
            // Two race days of a generated season, with registers and ranking
            // values, worked through by the update run as the user would first.
            const Db &f = m_fixtur->db();
            SeasonGenerator::Size size;
            size.days = 2;
            size.horses = 120;
            size.pastLines = 4;
            size.seed = 7;
            SeasonGenerator::generate(f, size);
            fyllRegister(f);
            fyllRanking(f);
            m_tabeller = tabeller(f);
            {
                std::unique_ptr<Tdm> dm = m_fixtur->attachDataModule();
                struct Tyst : UpdateStatus
                {
                    void setPanel(int, const QString &) override {}
                } status;
                NullProgress p;
                const Uppdateringsresultat r = totaluppdatering(*dm, From, Tom, QString(), p, status);
                QVERIFY2(r.stoppad.isEmpty() && r.felLopp == 0, qPrintable(r.stoppad + r.forstaFel));
            }
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_linje = std::make_unique<LostAnswerLine>();
            QVERIFY2(m_linje->port > 0, qPrintable(m_linje->error));
            try {
                m_dmLinje = m_linje->dataModule(*m_t, QStringLiteral("jobb_linje"), m_behall);
            } catch (const DbError &e) {
                QFAIL(qPrintable(e.text()));
            }
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_behall.clear();
        m_linje.reset();
        m_dm.reset();
        m_t.reset();
        m_referens.reset();
        m_fixtur.reset();
        Clock::setInstance(nullptr);
    }

    void aCutConnectionEndsTheJobOrNothing_data()
    {
        enRadPerJobb();
    }
    void aCutConnectionEndsTheJobOrNothing()
    {
        QFETCH(int, jobb);
        const Fall fall = jobben().at(jobb);
        const Db &db = m_t->db();

        // The run nothing disturbs, and the number of its steps.
        kopiera(db, m_fixtur->databaseName(), m_tabeller);
        int steg = 0;
        ostordKorning(fall, steg);
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(steg > 0, "the job counts no steps");

        QList<int> vid{1, (steg + 1) / 2, steg};
        vid.erase(std::unique(vid.begin(), vid.end()), vid.end());
        for (int k : vid) {
            kopiera(db, m_fixtur->databaseName(), m_tabeller);
            db.reconnectIfLost();
            Steg skar(k, &db);
            QString slut;
            try {
                slut = fall.kor(*m_dm, skar);
            } catch (const DbError &e) {
                slut = e.text();
            } catch (const std::exception &e) {
                QFAIL(qPrintable(QStringLiteral("steg %1: %2").arg(k).arg(QString::fromUtf8(e.what()))));
            }
            QVERIFY2(skar.skuren(), qPrintable(QStringLiteral("steg %1: the line was not cut").arg(k)));
            if (fall.forsokerIgen)
                QVERIFY2(slut.isEmpty(), qPrintable(QStringLiteral("steg %1: %2").arg(k).arg(slut)));
            if (!slut.isEmpty()) {
                // A failure the user sees says what it was; the run it asks for goes through.
                QVERIFY2(!slut.trimmed().isEmpty(), qPrintable(QStringLiteral("steg %1").arg(k)));
                db.reconnectIfLost();
                NullProgress igen;
                const QString andra = fall.kor(*m_dm, igen);
                QVERIFY2(andra.isEmpty(), qPrintable(QStringLiteral("steg %1, igen: %2").arg(k).arg(andra)));
            }
            const QString skillnad = forstaSkillnad(db, m_referens->db(), m_tabeller);
            QVERIFY2(skillnad.isEmpty(), qPrintable(QStringLiteral("steg %1 (%2): %3").arg(k).arg(slut, skillnad)));
        }
    }

    // The job's last commit cut before it reaches the server, or its answer
    // lost (the server has committed), on a line that breaks where the server
    // does not hear it: the job's session stays on the server with the
    // database's job lock (and, before the commit, the unit's row locks) when
    // the job opens its connection again. A job that runs a unit the server
    // ended again finishes, any other names its failure, and the tables end
    // as after a run nothing disturbed.
    void aCutCommitEndsTheJobOrNothing_data()
    {
        QTest::addColumn<int>("jobb");
        QTest::addColumn<QString>("hur");
        const QList<Fall> f = jobben();
        for (int i = 0; i < f.size(); ++i) {
            if (!f.at(i).committar)
                continue;
            QTest::addRow("%s, före sista commit", f.at(i).namn) << i << QStringLiteral("before");
            QTest::addRow("%s, sista commits svar borta", f.at(i).namn) << i << QStringLiteral("after");
        }
    }
    void aCutCommitEndsTheJobOrNothing()
    {
        QFETCH(int, jobb);
        QFETCH(QString, hur);
        const Fall fall = jobben().at(jobb);
        const Db &db = m_t->db();
        const Db &linje = m_dmLinje->db();

        auto fran = [&] {
            kopiera(db, m_fixtur->databaseName(), m_tabeller);
            if (fall.forbered)
                db.exec(QString::fromUtf8(fall.forbered));
        };

        // The run nothing disturbs, over the line, and the number of its commits.
        fran();
        linje.reconnectIfLost();
        QVERIFY(m_linje->commits() >= 0);
        NullProgress ostord;
        QCOMPARE(fall.kor(*m_dmLinje, ostord), QString());
        const int commits = m_linje->commits();
        QVERIFY2(commits > 0, "the job commits nothing");
        kopiera(m_referens->db(), m_t->databaseName(), m_tabeller);

        fran();
        linje.reconnectIfLost();
        QVERIFY(m_linje->commits() >= 0);
        QVERIFY(m_linje->arm(QStringLiteral("%1 %2").arg(hur).arg(commits)));
        QString slut;
        try {
            NullProgress p;
            slut = fall.kor(*m_dmLinje, p);
        } catch (const DbError &e) {
            slut = e.text();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QVERIFY2(m_linje->waitFor("cut " + hur.toLatin1()), "the line cut no commit");
        if (fall.forsokerIgen)
            QVERIFY2(slut.isEmpty(), qPrintable(slut));
        if (!slut.isEmpty()) {
            QVERIFY2(!slut.trimmed().isEmpty(), "a failure without a text");
            QString andra;
            try {
                linje.reconnectIfLost();
                NullProgress igen;
                andra = fall.kor(*m_dmLinje, igen);
            } catch (const DbError &e) {
                andra = e.text();
            }
            QVERIFY2(andra.isEmpty(), qPrintable(QStringLiteral("igen: ") + andra));
        }
        const QString skillnad = forstaSkillnad(db, m_referens->db(), m_tabeller);
        QVERIFY2(skillnad.isEmpty(), qPrintable(QStringLiteral("(%1): %2").arg(slut, skillnad)));
    }

    // The job's session ended on the server at its last step (just before
    // its last commit, where the job commits after it), and the database's
    // job lock taken by another connection before the job opens its
    // connection again: the job says the database was taken, never only that
    // the connection was lost, and once the other lets go the run it asks
    // for leaves the tables as a run nothing disturbed. A job whose last
    // commit came before that step has finished, and its tables are those.
    void anotherTakesTheDatabaseMeanwhile_data()
    {
        enRadPerJobb();
    }
    void anotherTakesTheDatabaseMeanwhile()
    {
        QFETCH(int, jobb);
        const Fall fall = jobben().at(jobb);
        const Db &db = m_t->db();

        kopiera(db, m_fixtur->databaseName(), m_tabeller);
        int steg = 0;
        ostordKorning(fall, steg);
        if (QTest::currentTestFailed())
            return;

        kopiera(db, m_fixtur->databaseName(), m_tabeller);
        db.reconnectIfLost();
        const qlonglong session = db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        const QString tredje = QStringLiteral("jobb_tredje");
        Connection::open(tredje, TestDb::serverParams(m_t->databaseName()));
        const auto stang = qScopeGuard([&] { Connection::close(tredje); });
        const Db annan(tredje);
        bool tagen = false;
        FaultAt fel(steg, [&] {
            annan.execDirect(QStringLiteral("KILL CONNECTION %1").arg(session));
            // The server lets the killed session's lock go once it has rolled its unit back.
            tagen = annan.scalar(QStringLiteral("SELECT GET_LOCK(CONCAT('pelmoran.jobb.', DATABASE()), 30)")).toInt() == 1;
        });
        QString slut;
        try {
            slut = fall.kor(*m_dm, fel);
        } catch (const DbError &e) {
            slut = e.text();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
        QVERIFY2(tagen, "the other connection did not get the lock");
        annan.execDirect(QStringLiteral("DO RELEASE_LOCK(CONCAT('pelmoran.jobb.', DATABASE()))"));
        // A job whose last step comes after its last commit has finished its work by then.
        if (!slut.isEmpty()) {
            // The database taken (DatabaseJob::takenText(), busyText()), or the job's own failure.
            QVERIFY2(!slut.startsWith(DbError::noConnectionText()), qPrintable(QStringLiteral("the job said: ") + slut));
            QString andra;
            try {
                db.reconnectIfLost();
                NullProgress igen;
                andra = fall.kor(*m_dm, igen);
            } catch (const DbError &e) {
                andra = e.text();
            }
            QVERIFY2(andra.isEmpty(), qPrintable(QStringLiteral("igen: ") + andra));
        }
        const QString skillnad = forstaSkillnad(db, m_referens->db(), m_tabeller);
        QVERIFY2(skillnad.isEmpty(), qPrintable(skillnad));
    }
};

QTEST_GUILESS_MAIN(TestJobConnectionLoss)
#include "tst_jobconnectionloss.moc"
