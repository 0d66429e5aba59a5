#include "../../bench/SeasonGenerator.h"

#include "Clock.h"
#include "Connection.h"
#include "LocalDbServer.h"
#include "Progress.h"
#include "ServerFaults.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"
#include "UpdateRun.h"
#include "UpdateRunSeason.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The update run on a server of the test's own that fails under it between
// races: restarted, killed, the run's connection closed, a row locked by
// another connection, the run's transaction picked as a deadlock victim. The
// end rows are compared with those of a run that nothing interrupted.
namespace {

const char *const Tabeller[] = {"tvldag", "tvl",  "prog",  "horse", "lopp",   "omr",   "hingst",  "tranare",
                                "agare",  "ban",  "tvlsum", "tvlkva", "vpla", "winp2", "mtid",    "utlmtid"};

// The tables the run writes, as the comparisons read them.
#define SKRIVNA {"prog", "tvl", "tvlsum", "tvlkva", "tvldag", "horse", "mtid", "utlmtid"}

// Four race days of a generated season, with registers and ranking values;
// the first race day's races from 8 on are outside the pools.
void fixtur(const Db &db)
{
    for (const char *t : Tabeller)
        db.execDirect(QStringLiteral("TRUNCATE TABLE %1").arg(QLatin1String(t)));
    SeasonGenerator::Size size;
    size.days = 4;
    size.horses = 160;
    size.seed = 11;
    size.withoutHomeTrack = 0.2;
    size.firstOutsidePools = 8;
    SeasonGenerator::generate(db, size);
    fyllRegister(db);
    fyllRanking(db);
}

struct StatusLog : UpdateStatus
{
    void setPanel(int panel, const QString &text) override { texts << QString::number(panel) + QLatin1Char(':') + text; }
    QStringList texts;
};

} // namespace

class TestUpdateRunFaults : public QObject
{
    Q_OBJECT

    LocalDbServer m_server;
    std::unique_ptr<TestDb> m_a; // the run under faults
    std::unique_ptr<TestDb> m_b; // the run nothing interrupts
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 1, 10), QTime(12, 0))};
    QString m_referens;
    int m_referensStarter = 0;
    int m_antalLopp = 0;

    const Db &a() const { return m_a->db(); }
    int antal(const QString &sql, const QVariantList &values = {}) const { return a().scalar(sql, values).toInt(); }
    static QStringList mtidUtanId(const Db &db)
    {
        const TableRows rader = tableRows(db, "mtid");
        QStringList ut;
        for (QStringList rad : rader.rows) {
            rad.removeFirst();
            ut << rad.join(QLatin1Char('|'));
        }
        ut.sort();
        return ut;
    }
    Uppdateringsresultat kor(Progress &progress, UpdateStatus &status)
    {
        return totaluppdatering(*m_dm, "2024-01-01", "2024-12-31", QString(), progress, status);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        qputenv("PEL_DB_HOST", "127.0.0.1");
        qputenv("PEL_DB_PORT", QByteArray::number(m_server.port()));
        qunsetenv("PEL_DB_USER");
        qunsetenv("PEL_DB_PASSWORD");
        qunsetenv("PEL_DB_SSL_CA");
        try {
            m_a = std::make_unique<TestDb>(QStringLiteral("faults_a"));
            m_b = std::make_unique<TestDb>(QStringLiteral("faults_b"));
            fixtur(m_b->db());
            std::unique_ptr<Tdm> dm = datamodul(*m_b);
            NullProgress progress;
            NullUpdateStatus status;
            const Uppdateringsresultat r = totaluppdatering(*dm, "2024-01-01", "2024-12-31", QString(), progress, status);
            QCOMPARE(r.felLopp + r.felDagslut, 0);
            m_referens = tableDigest(m_b->db(), SKRIVNA);
            m_referensStarter = r.starter;
            m_antalLopp = r.lopp;
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        QVERIFY(m_antalLopp > 30);
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_a.reset();
        m_b.reset();
        Clock::setInstance(nullptr);
    }
    void init()
    {
        m_dm.reset();
        // A test may leave the server down or restarted, the connections closed;
        // the reference database's too, which nothing else would open again.
        for (TestDb *t : {m_a.get(), m_b.get()})
            t->db().reconnectIfLost();
        a().execDirect("SET SESSION innodb_lock_wait_timeout = 50");
        fixtur(a());
        m_dm = datamodul(*m_a);
    }

    // Another connection holds the start rows of a race past the run's lock
    // wait: the race is not written at all (its lock wait is no refused row
    // to pass over), nor is its day's end; both are counted and named, and
    // the rest of the period is updated. Once the lock is let go, a second run ends as an uninterrupted one.
    void lockWaitIsNotARefusedRow()
    {
        const int tvlid = antal("SELECT id FROM tvl ORDER BY datum, id LIMIT 1 OFFSET 3");
        const TableRows fore = tableRows(a(), "prog");
        const QString holder = QStringLiteral("faults_holder");
        Connection::open(holder, TestDb::serverParams(m_a->databaseName()));
        auto stang = qScopeGuard([&] { Connection::close(holder); });
        const Db h(holder);
        h.begin();
        h.exec("SELECT id FROM prog WHERE tvlid = ? FOR UPDATE", {tvlid});
        a().execDirect("SET SESSION innodb_lock_wait_timeout = 1");
        NullProgress progress;
        NullUpdateStatus status;
        const Uppdateringsresultat r = kor(progress, status);
        h.rollback();

        // Nothing of the race was written: its starts as before, no sums.
        const TableRows efter = tableRows(a(), "prog");
        QSqlQuery q = a().exec("SELECT id FROM prog WHERE tvlid = ?", {tvlid});
        int starter = 0;
        while (q.next()) {
            ++starter;
            const QString progid = q.value(0).toString();
            QCOMPARE(efter.rows.value(progid), fore.rows.value(progid));
        }
        QVERIFY(starter > 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id = ?", {tvlid}), 0);
        // The day's end would write the driver ranks of the race's starts too:
        // it is not passed over row by row, it fails whole and is named.
        QCOMPARE(r.felDagslut, 1);
        QCOMPARE(r.misslyckade.size(), 2);
        QVERIFY2(r.misslyckade.last().contains(" dagens avslutning: Lock wait timeout"), qPrintable(r.misslyckade.last()));
        QCOMPARE(r.felLopp, 1);
        QVERIFY2(r.forstaFel.contains("Lock wait timeout"), qPrintable(r.forstaFel));
        const QString datum = a().scalar("SELECT datum FROM tvl WHERE id = ?", {tvlid}).toDate().toString(Qt::ISODate);
        const QString namn = datum + ' ' + a().scalar("SELECT bana FROM tvl WHERE id = ?", {tvlid}).toString() + " lopp "
                             + a().scalar("SELECT lopp FROM tvl WHERE id = ?", {tvlid}).toString() + ": ";
        QVERIFY2(!r.misslyckade.isEmpty() && r.misslyckade.first().startsWith(namn), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.starter, m_referensStarter - starter);

        // The machine times of the race come after the later races' in
        // `mtid`, under other ids: the rows are compared without them.
        const Uppdateringsresultat igen = kor(progress, status);
        QCOMPARE(igen.felLopp + igen.felDagslut, 0);
        const char *const tabeller[] = {"prog", "tvl", "tvlsum", "tvlkva", "tvldag", "horse", "utlmtid"};
        for (const char *t : tabeller)
            QCOMPARE(tableDigest(a(), {t}), tableDigest(m_b->db(), {t}));
        QCOMPARE(mtidUtanId(a()), mtidUtanId(m_b->db()));
    }

    // InnoDB picks the run's transaction as the victim of a deadlock with
    // another client (that has written far more): it has rolled the race back
    // already, so the race is run again whole, with its writes waiting for
    // the commit or going at once.
    void deadlockVictimIsRunAgainWhole_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("writes with the commit") << false;
        QTest::newRow("writes at once") << true;
    }
    void deadlockVictimIsRunAgainWhole()
    {
        QFETCH(bool, atOnce);
        const int tvlid = antal("SELECT id FROM tvl ORDER BY datum, id LIMIT 1 OFFSET 4");
        // The race's write of its start variables takes the two rows.
        ForcedDeadlock lasning(a(), m_a->databaseName(), QStringLiteral("BEFORE UPDATE ON prog"),
                               QStringLiteral("NEW.tvlid = %1 AND NOT (NEW.v21 <=> OLD.v21)").arg(tvlid));
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl WHERE datum = (SELECT MIN(datum) FROM tvl) AND id <= ?", {tvlid}), 5);
        bool startad = false;
        // Right before the race.
        FaultAt progress(4, [&] { startad = lasning.start(); });
        NullUpdateStatus status;
        Uppdateringsresultat r;
        {
            const WritePipeline samlat(a());
            std::optional<WritesAtOnce> genast;
            if (atOnce)
                genast.emplace(a());
            r = kor(progress, status);
        }
        QVERIFY2(startad, qPrintable(lasning.error()));
        // The other client went through and InnoDB counted the deadlock: the run was the victim.
        QVERIFY2(lasning.finish(), qPrintable(lasning.error()));
        QVERIFY2(r.misslyckade.isEmpty(), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.felLopp + r.felDagslut, 0);
        QCOMPARE(r.starter, m_referensStarter);
        QCOMPARE(tableDigest(a(), SKRIVNA), m_referens);
    }

    // The server goes away between two races, after the commit of the first
    // was sent: restarted, killed as kill -9 does, or the run's connection
    // closed by the server. The run opens the connection again, reads what it
    // keeps of the server's rows anew, runs again the race whose commit may
    // not have gone through, and ends with the rows of an uninterrupted run,
    // every race counted as updated.
    void serverGoesAwayBetweenRaces_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("after"); // races advanced past; 0: the first race day's last
        for (const char *fault : {"restart", "kill -9", "connection closed"}) {
            QTest::addRow("%s after the first race", fault) << QString::fromLatin1(fault) << 1;
            QTest::addRow("%s mid-day", fault) << QString::fromLatin1(fault) << 5;
            QTest::addRow("%s after a day's last race", fault) << QString::fromLatin1(fault) << 0;
        }
        QTest::addRow("restart after the run's last race") << QStringLiteral("restart") << -1;
    }
    void serverGoesAwayBetweenRaces()
    {
        QFETCH(QString, fault);
        QFETCH(int, after);
        if (after == 0)
            after = antal("SELECT COUNT(*) FROM tvl WHERE datum = (SELECT MIN(datum) FROM tvl)");
        if (after < 0)
            after = m_antalLopp;
        const QString id = a().scalar("SELECT CONNECTION_ID()").toString();
        bool gjort = false;
        FaultAt progress(after, [&] {
            if (fault == QLatin1String("connection closed"))
                gjort = m_server.sql("KILL CONNECTION " + id.toLatin1());
            else
                gjort = m_server.restart(fault == QLatin1String("kill -9"));
        });
        StatusLog status;
        const Uppdateringsresultat r = kor(progress, status);
        QVERIFY2(gjort, qPrintable(m_server.error()));
        QVERIFY2(r.misslyckade.isEmpty(), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.felLopp, 0);
        QCOMPARE(r.felDagslut, 0);
        QCOMPARE(r.lopp, m_antalLopp);
        QCOMPARE(r.starter, m_referensStarter);
        // Every race has its sums and squares.
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl t LEFT JOIN tvlsum s ON s.id = t.id LEFT JOIN tvlkva k ON k.id = t.id "
                       "WHERE s.id IS NULL OR k.id IS NULL"),
                 0);
        QCOMPARE(tableDigest(a(), SKRIVNA), m_referens);
        // It said so, and only the run's last race left nothing to reopen for.
        if (after < m_antalLopp) {
            QCOMPARE(r.nyaForbindelser, 1);
            QVERIFY2(status.texts.contains("2: Ny förbindelse"), qPrintable(status.texts.join('|')));
        }
    }
};

QTEST_GUILESS_MAIN(TestUpdateRunFaults)
#include "tst_updaterunfaults.moc"
