#include "../../bench/SeasonGenerator.h"

#include "Clock.h"
#include "DatabaseJob.h"
#include "ImportStatus.h"
#include "OddsImport.h"
#include "PeriodRanking.h"
#include "TotalStatistik.h"
#include "Connection.h"
#include "LocalDbServer.h"
#include "Progress.h"
#include "ServerFaults.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"
#include "UpdateRun.h"
#include "UpdateRunSeason.h"
#include "RaceRanks.h"

#include <QScopeGuard>
#include <QSysInfo>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QThread>
#include <QtTest>

#include <functional>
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
    // The run with its writes pipelined (one request a unit), or (`atOnce`) each sent at once.
    Uppdateringsresultat korSamlat(Progress &progress, UpdateStatus &status, bool atOnce)
    {
        const WritePipeline samlat(a());
        std::optional<WritesAtOnce> genast;
        if (atOnce)
            genast.emplace(a());
        return kor(progress, status);
    }
    // The race a failure names ("yyyy-mm-dd track lopp N: reason").
    int namnatLopp(const QString &misslyckat) const
    {
        const QStringList d = misslyckat.section(u':', 0, 0).split(u' ');
        if (d.size() != 4 || d.at(2) != QLatin1String("lopp"))
            return 0;
        return antal("SELECT id FROM tvl WHERE datum = ? AND bana = ? AND lopp = ?", {d.at(0), d.at(1), d.at(3)});
    }
    // The race's starts hold what they held before the run.
    void somForut(const TableRows &fore, int tvlid) const
    {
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
    }
    // A run that nothing disturbs ends as the reference did; the machine-time
    // rows of races run again come later, under other ids.
    void igenSomReferensen()
    {
        NullProgress progress;
        NullUpdateStatus status;
        const Uppdateringsresultat igen = kor(progress, status);
        QVERIFY2(igen.misslyckade.isEmpty(), qPrintable(igen.misslyckade.join('\n')));
        const char *const tabeller[] = {"prog", "tvl", "tvlsum", "tvlkva", "tvldag", "horse", "utlmtid"};
        for (const char *t : tabeller)
            QCOMPARE(tableDigest(a(), {t}), tableDigest(m_b->db(), {t}));
        QCOMPARE(mtidUtanId(a()), mtidUtanId(m_b->db()));
    }
    // Once the watching connection `vakt` sees `skrivet` (the server has
    // committed what the run sent), the run's connection is cut and the server
    // stopped before the run reads the commit's answer.
    void skarEfterCommit(const QString &vakt, const std::function<bool(const Db &)> &skrivetNu, bool &skrivet, bool &skuren)
    {
        QElapsedTimer klocka;
        klocka.start();
        while (!skrivet && klocka.elapsed() < 10000) {
            skrivet = skrivetNu(Db(vakt));
            if (!skrivet)
                QThread::msleep(20);
        }
        Connection::close(vakt);
        skuren = cutConnection(a());
        m_server.stop();
    }
    // After a cut: the server back, the test's connections open again, and
    // the run stopped as its line could not be opened again.
    void tillbakaEfterAvbrottet(const Uppdateringsresultat &r)
    {
        QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
        for (TestDb *t : {m_a.get(), m_b.get()})
            t->db().reconnectIfLost();
        QVERIFY2(r.stoppad.contains("kunde inte öppnas igen"), qPrintable(r.stoppad));
    }
    int dubbletter() const
    {
        return antal("SELECT COUNT(*) FROM (SELECT datum FROM mtid GROUP BY datum, bana, lopp HAVING COUNT(*) > 1) d");
    }
    // A data module of its own on a connection of its own to the run's database,
    // as another copy of the program has.
    std::unique_ptr<Tdm> andraProgrammet(const QString &forbindelse) const
    {
        Connection::open(forbindelse, TestDb::serverParams(m_a->databaseName()));
        auto dm = std::make_unique<Tdm>(nullptr, QString());
        dm->useConnection(forbindelse);
        dm->installningglobala();
        dm->beroende = m_dm->beroende;
        dm->kuskdgr = m_dm->kuskdgr;
        dm->oplacerad = m_dm->oplacerad;
        dm->tidstillagg = m_dm->tidstillagg;
        dm->oplaceradtid = m_dm->oplaceradtid;
        dm->skapabakframarr();
        return dm;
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
    // to pass over); it is counted and named, and the run stops there, since
    // the later races read its starts (their machine times and form). The
    // text says from which day the period is to be run again; once the lock
    // is let go, that run ends as an uninterrupted one.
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
        somForut(fore, tvlid);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(r.felDagslut, 0);
        QCOMPARE(r.misslyckade.size(), 1);
        QCOMPARE(r.felLopp, 1);
        QVERIFY2(r.forstaFel.contains("Lock wait timeout"), qPrintable(r.forstaFel));
        const QString datum = a().scalar("SELECT datum FROM tvl WHERE id = ?", {tvlid}).toDate().toString(Qt::ISODate);
        const QString bana = a().scalar("SELECT bana FROM tvl WHERE id = ?", {tvlid}).toString();
        const QString namn = datum + ' ' + bana + " lopp " + a().scalar("SELECT lopp FROM tvl WHERE id = ?", {tvlid}).toString();
        QVERIFY2(!r.misslyckade.isEmpty() && r.misslyckade.first().startsWith(namn + ": "), qPrintable(r.misslyckade.join('\n')));
        // The races before it were written; none after it was taken up, and its day's end was not done.
        QVERIFY2(r.stoppad.startsWith(namn + " kunde inte uppdateras"), qPrintable(r.stoppad));
        QCOMPARE(r.igenFran, datum);
        QVERIFY(r.lopp > 0);
        QCOMPARE(r.lopp + 1 + r.ejUpptagna, m_antalLopp);
        QCOMPARE(r.ejAvslutade, QStringList{datum + ' ' + bana});
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum"), r.lopp);
        const QString text = avbrottstext(r);
        QVERIFY2(text.contains(QStringLiteral("Kör uppdateringen igen från %1.").arg(datum)), qPrintable(text));

        // Run again from the day it names, to the period's end.
        const Uppdateringsresultat igen = totaluppdatering(*m_dm, r.igenFran, "2024-12-31", QString(), progress, status);
        QVERIFY2(igen.misslyckade.isEmpty(), qPrintable(igen.misslyckade.join('\n')));
        QCOMPARE(igen.stoppad, QString());
        QCOMPARE(igen.felLopp + igen.felDagslut, 0);
        // The machine times of the races come in another order in `mtid`,
        // under other ids: the rows are compared without them.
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
        const Uppdateringsresultat r = korSamlat(progress, status, atOnce);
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

    // The table refuses a past race's machine-time row (a trigger's SIGNAL).
    // The row is that race's reference, which the races being written only
    // measure: it is passed over where they meet it, and named once, as the
    // race it belongs to; every race of the period is written whole and
    // counted. With the trigger gone, a second run ends as an undisturbed one.
    void refusedMachineTimeRowNamesItsRace_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("writes with the commit") << false;
        QTest::newRow("writes at once") << true;
    }
    void refusedMachineTimeRowNamesItsRace()
    {
        QFETCH(bool, atOnce);
        const int rader = m_b->db().scalar("SELECT COUNT(*) FROM mtid").toInt();
        QVERIFY(rader > 4);
        QSqlQuery q = m_b->db().exec(QStringLiteral("SELECT datum, bana, lopp FROM mtid ORDER BY id LIMIT 1 OFFSET %1").arg(rader / 2));
        QVERIFY(q.next());
        const QString datum = q.value(0).toDate().toString(Qt::ISODate);
        const QString bana = q.value(1).toString();
        const int lopp = q.value(2).toInt();
        a().execDirect(QStringLiteral("CREATE TRIGGER mtid_nekas BEFORE INSERT ON mtid FOR EACH ROW "
                                      "IF NEW.datum = '%1' AND NEW.bana = '%2' AND NEW.lopp = %3 THEN "
                                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'maskintiden nekas'; END IF")
                           .arg(datum, bana)
                           .arg(lopp));
        auto utan = qScopeGuard([this] { a().execDirect("DROP TRIGGER IF EXISTS mtid_nekas"); });
        NullProgress progress;
        NullUpdateStatus status;
        const Uppdateringsresultat r = korSamlat(progress, status, atOnce);
        QVERIFY2(r.misslyckade.isEmpty(), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.felLopp, 0);
        QCOMPARE(r.felDagslut, 0);
        QCOMPARE(r.lopp, m_antalLopp);
        QCOMPARE(r.starter, m_referensStarter);
        QVERIFY(r.stoppad.isEmpty());
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum"), m_antalLopp);
        QCOMPARE(r.nekadeMaskintider,
                 QStringList{datum + ' ' + bana + " lopp " + QString::number(lopp) + ": maskintiden sparades inte: maskintiden nekas"});
        QCOMPARE(antal("SELECT COUNT(*) FROM mtid WHERE datum = ? AND bana = ? AND lopp = ?", {datum, bana, lopp}), 0);
        // Every other race's row is there, as the undisturbed run made it.
        QStringList utanDen = mtidUtanId(m_b->db());
        for (qsizetype i = utanDen.size() - 1; i >= 0; --i)
            if (utanDen.at(i).startsWith(datum + '|' + bana + '|' + QString::number(lopp) + '|'))
                utanDen.removeAt(i);
        QCOMPARE(utanDen.size(), rader - 1);
        QCOMPARE(mtidUtanId(a()), utanDen);
        utan.dismiss();
        a().execDirect("DROP TRIGGER mtid_nekas");
        igenSomReferensen();
    }

    // The table refuses one start's machine-time rank, a step that passes a
    // refused row over: the race is written without it, and the run counts
    // and names the row, with its race and the server's text. With the
    // trigger gone, a second run ends as an undisturbed one.
    void refusedRankIsNamedWithItsRace_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("writes with the commit") << false;
        QTest::newRow("writes at once") << true;
    }
    void refusedRankIsNamedWithItsRace()
    {
        QFETCH(bool, atOnce);
        const int rangade = m_b->db().scalar("SELECT COUNT(*) FROM prog WHERE v68 IS NOT NULL").toInt();
        QVERIFY(rangade > 4);
        QSqlQuery q = m_b->db().exec(QStringLiteral("SELECT p.id, t.datum, t.bana, t.lopp FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                                    "WHERE p.v68 IS NOT NULL ORDER BY p.id LIMIT 1 OFFSET %1")
                                         .arg(rangade / 2));
        QVERIFY(q.next());
        const int progid = q.value(0).toInt();
        const QString loppet = q.value(1).toDate().toString(Qt::ISODate) + ' ' + q.value(2).toString() + " lopp "
                               + q.value(3).toString();
        const QVariant fore = a().scalar("SELECT v68 FROM prog WHERE id = ?", {progid});
        a().execDirect(QStringLiteral("CREATE TRIGGER prog_nekas BEFORE UPDATE ON prog FOR EACH ROW "
                                      "IF NEW.id = %1 AND NOT (NEW.v68 <=> OLD.v68) THEN "
                                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rangen nekas'; END IF")
                           .arg(progid));
        auto utan = qScopeGuard([this] { a().execDirect("DROP TRIGGER IF EXISTS prog_nekas"); });
        NullProgress progress;
        NullUpdateStatus status;
        const Uppdateringsresultat r = korSamlat(progress, status, atOnce);
        QVERIFY2(r.misslyckade.isEmpty(), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.felLopp, 0);
        QCOMPARE(r.lopp, m_antalLopp);
        QCOMPARE(r.avvisade, QStringList{loppet + ": prog id " + QString::number(progid) + ": rangen nekas"});
        QCOMPARE(a().scalar("SELECT v68 FROM prog WHERE id = ?", {progid}), fore);
        utan.dismiss();
        a().execDirect("DROP TRIGGER prog_nekas");
        igenSomReferensen();
    }

    // The table refuses a race's own writes: the race is left as it was, and
    // the run stops there, before the day's end: the day's driver ranks and
    // the later races would be worked out without the race's starts. With
    // the trigger gone, the run from the day it names ends as an undisturbed one.
    void refusedRaceStopsTheRunThere()
    {
        const int tvlid = antal("SELECT id FROM tvl ORDER BY datum, id LIMIT 1 OFFSET 4");
        a().execDirect(QStringLiteral("CREATE TRIGGER prog_nekas BEFORE UPDATE ON prog FOR EACH ROW "
                                      "IF NEW.tvlid = %1 AND NOT (NEW.v21 <=> OLD.v21) THEN "
                                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'loppet nekas'; END IF")
                           .arg(tvlid));
        auto utan = qScopeGuard([this] { a().execDirect("DROP TRIGGER IF EXISTS prog_nekas"); });
        const TableRows fore = tableRows(a(), "prog");
        NullProgress progress;
        NullUpdateStatus status;
        const Uppdateringsresultat r = kor(progress, status);
        QCOMPARE(r.felLopp, 1);
        QCOMPARE(r.felDagslut, 0);
        QCOMPARE(namnatLopp(r.misslyckade.value(0)), tvlid);
        somForut(fore, tvlid);
        const QString datum = a().scalar("SELECT datum FROM tvl WHERE id = ?", {tvlid}).toDate().toString(Qt::ISODate);
        const QString bana = a().scalar("SELECT bana FROM tvl WHERE id = ?", {tvlid}).toString();
        QCOMPARE(r.igenFran, datum);
        QCOMPARE(r.ejAvslutade, QStringList{datum + ' ' + bana});
        QCOMPARE(r.lopp + 1 + r.ejUpptagna, m_antalLopp);
        // Nothing after it was written.
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id IN (SELECT id FROM tvl WHERE datum > ?)", {datum}), 0);
        utan.dismiss();
        a().execDirect("DROP TRIGGER prog_nekas");
        const Uppdateringsresultat igen = totaluppdatering(*m_dm, r.igenFran, "2024-12-31", QString(), progress, status);
        QVERIFY2(igen.misslyckade.isEmpty(), qPrintable(igen.misslyckade.join('\n')));
        const char *const tabeller[] = {"prog", "tvl", "tvlsum", "tvlkva", "tvldag", "horse", "utlmtid"};
        for (const char *t : tabeller)
            QCOMPARE(tableDigest(a(), {t}), tableDigest(m_b->db(), {t}));
        QCOMPARE(mtidUtanId(a()), mtidUtanId(m_b->db()));
    }

    // Another copy of the program (a data module on a connection of its own)
    // starts the odds import, a ranking and the total statistics while the
    // update run works: each is refused before it writes anything, told which
    // job on which computer holds the database, and the run ends as an
    // undisturbed one. Once it has ended, the other copy gets the database.
    void otherJobsOfAnotherCopyWaitForTheRun()
    {
        const QString forbindelse = QStringLiteral("faults_jobs");
        std::unique_ptr<Tdm> andra = andraProgrammet(forbindelse);
        auto stang = qScopeGuard([&] {
            andra.reset();
            Connection::close(forbindelse);
        });
        struct Tyst : ImportStatus, StatusPanels
        {
            void setStatusText(int, const QString &) override {}
            void showError(const QString &) override {}
            void setPanelText(int, const QString &) override {}
        } tyst;
        QString odds, ranking, statistik, fore, efter;
        int oddsUtfall = -1;
        auto andraJobb = [&] {
            // The race sent before is in the tables once its commit is answered.
            a().settle();
            fore = tableDigest(andra->db(), SKRIVNA);
            NullProgress p;
            const OddsImportResult o =
                OddsImport(*andra, tyst, p).apply(readOddsFile(QStringLiteral("Oddsfil 14:00\r\n"), OddsSource::Http), OddsSource::Http);
            oddsUtfall = o.outcome;
            odds = o.message;
            try {
                rankaperiod(*andra, "2024-01-01", "2024-12-31", rankingtyper(), p, {}, {});
            } catch (const DatabaseBusy &e) {
                ranking = e.text();
            }
            try {
                totalstatistik(*andra, p, tyst);
            } catch (const DatabaseBusy &e) {
                statistik = e.text();
            }
            efter = tableDigest(andra->db(), SKRIVNA);
        };
        FaultAt progress(3, andraJobb);
        NullUpdateStatus status;
        const Uppdateringsresultat r = kor(progress, status);
        const QString upptagen = DatabaseJob::busyText(QStringLiteral("uppdateringen av variabler på datorn ") + QSysInfo::machineHostName());
        QCOMPARE(oddsUtfall, int(OddsImportResult::Upptagen));
        QCOMPARE(odds, upptagen + QStringLiteral(" Inget har ändrats."));
        QCOMPARE(ranking, upptagen);
        QCOMPARE(statistik, upptagen);
        QCOMPARE(efter, fore);
        QVERIFY2(r.misslyckade.isEmpty(), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.lopp, m_antalLopp);
        QCOMPARE(tableDigest(a(), SKRIVNA), m_referens);
        // The run has ended: the other copy's job goes.
        NullProgress p;
        QCOMPARE(int(OddsImport(*andra, tyst, p)
                         .apply(readOddsFile(QStringLiteral("Oddsfil 14:00\r\n"), OddsSource::Http), OddsSource::Http)
                         .outcome),
                 int(OddsImportResult::Klar));
    }

    // Two update runs on one database at once: from another copy of the
    // program (a connection of its own) or another window of this one (the
    // same connection). The second is refused before it writes anything,
    // the first goes on undisturbed: one machine-time row per race, the
    // rows of an undisturbed run. Once the first has ended, a run may start.
    void secondRunOnTheDatabaseIsRefused_data()
    {
        QTest::addColumn<bool>("sameConnection");
        QTest::newRow("another copy of the program") << false;
        QTest::newRow("another window") << true;
    }
    void secondRunOnTheDatabaseIsRefused()
    {
        QFETCH(bool, sameConnection);
        const QString forbindelse = QStringLiteral("faults_second");
        std::unique_ptr<Tdm> andra = sameConnection ? nullptr : andraProgrammet(forbindelse);
        auto stang = qScopeGuard([&] {
            andra.reset();
            if (!sameConnection)
                Connection::close(forbindelse);
        });
        Tdm &dm2 = sameConnection ? *m_dm : *andra;
        QString svar;
        bool korde = false;
        FaultAt progress(3, [&] {
            NullProgress ingen;
            NullUpdateStatus status;
            try {
                totaluppdatering(dm2, "2024-01-01", "2024-12-31", QString(), ingen, status);
                korde = true;
            } catch (const DbError &e) {
                svar = e.text();
            }
        });
        NullUpdateStatus status;
        const Uppdateringsresultat r = kor(progress, status);
        QVERIFY(!korde);
        QCOMPARE(svar, upptagenText());
        QVERIFY2(r.misslyckade.isEmpty(), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.lopp, m_antalLopp);
        QCOMPARE(dubbletter(), 0);
        QCOMPARE(tableDigest(a(), SKRIVNA), m_referens);

        // The lock went with the run: the second may run now, and finds nothing to change.
        NullProgress ingen;
        const Uppdateringsresultat sedan = totaluppdatering(dm2, "2024-01-01", "2024-12-31", QString(), ingen, status);
        QVERIFY2(sedan.misslyckade.isEmpty(), qPrintable(sedan.misslyckade.join('\n')));
        QCOMPARE(tableDigest(a(), SKRIVNA), m_referens);
    }

    // The run's connection is killed between two units, and while it is
    // down another copy of the program takes the run's lock. The connection
    // opened again must take the lock back before anything goes on it: it
    // cannot, so the run stops there, and nothing is committed after the
    // kill, neither the day's end nor, with its writes at once, a race.
    void lockIsTakenBackBeforeTheFirstCommit_data()
    {
        QTest::addColumn<int>("after"); // races advanced past; 0: the first race day's last
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("before the day's end") << 0 << false;
        QTest::newRow("before a race, writes at once") << 5 << true;
    }
    void lockIsTakenBackBeforeTheFirstCommit()
    {
        QFETCH(int, after);
        QFETCH(bool, atOnce);
        if (after == 0)
            after = antal("SELECT COUNT(*) FROM tvl WHERE datum = (SELECT MIN(datum) FROM tvl)");
        // The run's lock, as another copy of the program asks for it.
        const QString Las = QStringLiteral(
            "CONCAT('pelmoran.uppdatering.', IF(CHAR_LENGTH(DATABASE()) <= 40, DATABASE(), MD5(DATABASE())))");
        const QString andra = QStringLiteral("faults_lock");
        Connection::open(andra, TestDb::serverParams(m_a->databaseName()));
        const auto stang = qScopeGuard([&] { Connection::close(andra); });
        const Db other(andra);
        const QString id = a().scalar("SELECT CONNECTION_ID()").toString();
        bool dodad = false;
        int tagit = 0;
        QString vidDoden;
        FaultAt progress(after, [&] {
            dodad = m_server.sql("KILL CONNECTION " + id.toLatin1());
            // The lock is free once the server has ended the killed session.
            tagit = other.scalar("SELECT GET_LOCK(" + Las + ", 20)").toInt();
            vidDoden = tableDigest(other, SKRIVNA);
        });
        NullUpdateStatus status;
        const Uppdateringsresultat r = korSamlat(progress, status, atOnce);
        QVERIFY2(dodad, qPrintable(m_server.error()));
        QCOMPARE(tagit, 1);
        QVERIFY2(r.stoppad.contains(QStringLiteral("tog databasen")), qPrintable(r.stoppad + " | " + r.misslyckade.join('\n')));
        QCOMPARE(tableDigest(other, SKRIVNA), vidDoden);
        other.exec("DO RELEASE_LOCK(" + Las + ")");
    }

    // The server stops taking writes from a race on (gone read-only, or its
    // tables are): the race fails, and as no later one could be written
    // either, the run stops there and says so, with what it left.
    void serverTakesNoWrites_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("table read only") << 1036 << "Table 'prog' is read only";
        QTest::newRow("server read-only") << 1290
                                          << "The MariaDB server is running with the --read-only option so it cannot "
                                             "execute this statement";
    }
    void serverTakesNoWrites()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        const int fore = 5;
        const int tvlid = antal("SELECT id FROM tvl ORDER BY datum, id LIMIT 1 OFFSET ?", {fore});
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl WHERE datum = (SELECT MIN(datum) FROM tvl) AND id <= ?", {tvlid}), fore + 1);
        a().execDirect(QStringLiteral("CREATE TRIGGER prog_lasbar BEFORE UPDATE ON prog FOR EACH ROW "
                                      "IF NEW.tvlid >= %1 THEN SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = %2, "
                                      "MESSAGE_TEXT = \"%3\"; END IF")
                           .arg(tvlid)
                           .arg(code)
                           .arg(text));
        auto utan = qScopeGuard([this] { a().execDirect("DROP TRIGGER IF EXISTS prog_lasbar"); });
        NullProgress progress;
        NullUpdateStatus status;
        const Uppdateringsresultat r = kor(progress, status);
        QVERIFY2(r.stoppad.startsWith("databasen tar inte emot ändringar (" + text), qPrintable(r.stoppad));
        QCOMPARE(r.lopp, fore);
        QCOMPARE(r.felLopp, 1);
        QCOMPARE(r.felDagslut, 0);
        QCOMPARE(namnatLopp(r.misslyckade.value(0)), tvlid);
        QCOMPARE(r.ejUpptagna, m_antalLopp - fore - 1);
        QCOMPARE(r.ejAvslutade.size(), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum"), fore);
        const QString t = avbrottstext(r);
        QVERIFY2(t.startsWith("Körningen avbröts: databasen tar inte emot ändringar"), qPrintable(t));
        QVERIFY2(t.contains(QStringLiteral("%1 lopp togs inte upp och dagens avslutning gjordes inte för %2")
                                .arg(r.ejUpptagna)
                                .arg(r.ejAvslutade.first())),
                 qPrintable(t));
        utan.dismiss();
        a().execDirect("DROP TRIGGER prog_lasbar");
        igenSomReferensen();
    }

    // The server goes away after a race and stays down: the run cannot go
    // on and says so, with what it left (the races never taken up, the
    // day's end not done); it counts only the races it wrote. With the
    // server back, a second run ends as an undisturbed one.
    void serverLeftDown_data()
    {
        QTest::addColumn<int>("after"); // races advanced past; 0: the first race day's last
        QTest::newRow("mid-day") << 5;
        QTest::newRow("after a day's last race") << 0;
    }
    void serverLeftDown()
    {
        QFETCH(int, after);
        const int forstaDagen = antal("SELECT COUNT(*) FROM tvl WHERE datum = (SELECT MIN(datum) FROM tvl)");
        if (after == 0)
            after = forstaDagen;
        bool nere = false;
        FaultAt progress(after, [&] {
            m_server.stop();
            nere = true;
        });
        NullUpdateStatus status;
        const Uppdateringsresultat r = kor(progress, status);
        QVERIFY(nere);
        tillbakaEfterAvbrottet(r);
        if (QTest::currentTestFailed())
            return;
        // Each race of the period is written, failed and named, named as not
        // known (its commit went unanswered), or never taken up.
        QVERIFY(r.ejUpptagna > 0);
        const int ovissaLopp = int(r.ovissa.filter(" lopp ").size());
        QCOMPARE(r.lopp + r.felLopp + ovissaLopp + r.ejUpptagna, m_antalLopp);
        QCOMPARE(r.misslyckade.size(), r.felLopp + r.felDagslut);
        QVERIFY(r.lopp <= after);
        // The races counted written are those that hold their sums, with those
        // whose commit went unanswered when they got through; a race named as
        // failed was left as it was.
        const int summerade = antal("SELECT COUNT(*) FROM tvlsum");
        QVERIFY2(summerade >= r.lopp && summerade <= r.lopp + ovissaLopp, qPrintable(QString::number(summerade)));
        for (const QString &m : std::as_const(r.misslyckade))
            if (const int tvlid = namnatLopp(m))
                QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id = ?", {tvlid}), 0);
        const QString text = avbrottstext(r);
        QVERIFY2(text.startsWith("Körningen avbröts: förbindelsen med databasen kunde inte öppnas igen"), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("%1 lopp uppdaterades").arg(r.lopp)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("%1 lopp togs inte upp").arg(r.ejUpptagna)), qPrintable(text));
        // The day the run stopped on has its end left undone and named, unless it had ended.
        if (after < forstaDagen) {
            QCOMPARE(r.ejAvslutade.size(), 1);
            QVERIFY2(text.contains("dagens avslutning gjordes inte för " + r.ejAvslutade.first()), qPrintable(text));
        }
        igenSomReferensen();
    }

    // Another client deletes a race (its starts, then the race, as the start
    // list editor does) after the run has read the period and the race's
    // day, before the race's turn. The run writes nothing of it and counts
    // neither it nor its starts; the races after it measure it as the run
    // would that never knew it: the machine-time rows end as those of a run
    // over the period without the race.
    void raceDeletedMidRunIsNotCounted()
    {
        const int forstaDagen = antal("SELECT COUNT(*) FROM tvl WHERE datum = (SELECT MIN(datum) FROM tvl)");
        const QString andraDagen = a().scalar("SELECT MIN(datum) FROM tvl WHERE datum > (SELECT MIN(datum) FROM tvl)")
                                       .toDate()
                                       .toString(Qt::ISODate);
        // The second day's last race, once the day's first is written.
        const int tvlid = antal("SELECT MAX(id) FROM tvl WHERE datum = ?", {andraDagen});
        const int starter = antal("SELECT COUNT(*) FROM prog WHERE tvlid = ?", {tvlid});
        QVERIFY(starter > 0);
        const QString namn = andraDagen + ' ' + a().scalar("SELECT bana FROM tvl WHERE id = ?", {tvlid}).toString() + " lopp "
                             + a().scalar("SELECT lopp FROM tvl WHERE id = ?", {tvlid}).toString();
        auto tabort = [&](const Db &db) {
            db.exec("DELETE FROM prog WHERE tvlid = ?", {tvlid});
            db.exec("DELETE FROM tvl WHERE id = ?", {tvlid});
        };
        NullUpdateStatus status;
        // The run over the period without the race.
        tabort(a());
        {
            NullProgress progress;
            const Uppdateringsresultat utan = kor(progress, status);
            QVERIFY2(utan.misslyckade.isEmpty(), qPrintable(utan.misslyckade.join('\n')));
        }
        const QStringList mtidUtan = mtidUtanId(a());
        init();

        const QString annan = QStringLiteral("faults_editor");
        Connection::open(annan, TestDb::serverParams(m_a->databaseName()));
        auto stang = qScopeGuard([&] { Connection::close(annan); });
        bool borta = false;
        FaultAt progress(forstaDagen + 1, [&] {
            tabort(Db(annan));
            borta = true;
        });
        const Uppdateringsresultat r = kor(progress, status);
        QVERIFY(borta);
        QVERIFY2(r.misslyckade.isEmpty(), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.felLopp, 0);
        QCOMPARE(r.borttagna, QStringList{namn});
        QCOMPARE(r.lopp, m_antalLopp - 1);
        QCOMPARE(r.starter, m_referensStarter - starter);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id = ?", {tvlid}), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlkva WHERE id = ?", {tvlid}), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum"), m_antalLopp - 1);
        QCOMPARE(mtidUtanId(a()), mtidUtan);
    }

    // A race's commit goes through on the server, but the connection is cut
    // before its answer reaches the run, and the server then stays down. The
    // run cannot know whether the race was written, nor the race sent before
    // it whose answer it had not read yet: it names both as not known,
    // neither as written nor as left as it was, and says so. The race is
    // written whole.
    void unansweredCommitIsNotKnown()
    {
        const int after = 5;
        const int tvlid = antal("SELECT id FROM tvl ORDER BY datum, id LIMIT 1 OFFSET ?", {after - 1});
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl WHERE datum = (SELECT MIN(datum) FROM tvl) AND id <= ?", {tvlid}), after);
        auto namnPa = [this](int id) {
            return a().scalar("SELECT datum FROM tvl WHERE id = ?", {id}).toDate().toString(Qt::ISODate) + ' '
                   + a().scalar("SELECT bana FROM tvl WHERE id = ?", {id}).toString() + " lopp "
                   + a().scalar("SELECT lopp FROM tvl WHERE id = ?", {id}).toString();
        };
        const QString namn = namnPa(tvlid);
        // The race before it: the run sends two races' commits before it reads the first's answer.
        const QString forra = namnPa(antal("SELECT id FROM tvl ORDER BY datum, id LIMIT 1 OFFSET ?", {after - 2}));
        const QString vakt = QStringLiteral("faults_watch");
        Connection::open(vakt, TestDb::serverParams(m_a->databaseName()));
        auto stang = qScopeGuard([&] { Connection::close(vakt); });
        bool skrivet = false, skuren = false;
        FaultAt progress(after, [&] {
            // Once the server has committed the race, before the run reads the answer.
            skarEfterCommit(
                vakt, [&](const Db &d) { return d.scalar("SELECT COUNT(*) FROM tvlsum WHERE id = ?", {tvlid}).toInt() == 1; },
                skrivet, skuren);
        });
        NullUpdateStatus status;
        const Uppdateringsresultat r = kor(progress, status);
        stang.dismiss();
        tillbakaEfterAvbrottet(r);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(skrivet);
        QVERIFY(skuren);
        QVERIFY2(r.misslyckade.isEmpty(), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.felLopp, 0);
        // Both races whose commits were unanswered at the cut are not known.
        QCOMPARE(r.ovissa, (QStringList{forra, namn}));
        QCOMPARE(r.lopp, after - 2);
        QCOMPARE(r.ejUpptagna, m_antalLopp - after);
        const QString text = avbrottstext(r);
        QVERIFY2(text.contains(QStringLiteral("%1 lopp uppdaterades").arg(after - 2)), qPrintable(text));
        QVERIFY2(text.contains("Om " + forra + ", " + namn + " sparades går inte att avgöra"), qPrintable(text));
        // The race is written whole: its sums, and its starts as an undisturbed run leaves them.
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id = ?", {tvlid}), 1);
        const TableRows b = tableRows(m_b->db(), "prog");
        const TableRows efter = tableRows(a(), "prog");
        QSqlQuery q = a().exec("SELECT id FROM prog WHERE tvlid = ?", {tvlid});
        int starter = 0;
        while (q.next()) {
            ++starter;
            QCOMPARE(efter.rows.value(q.value(0).toString()), b.rows.value(q.value(0).toString()));
        }
        QVERIFY(starter > 0);
        igenSomReferensen();
    }

    // The table refuses the first race day's winners' share, a write the day's
    // end passes over. Its commit is refused only once the next day's first
    // race is worked out: the day's end is done again with each write at
    // once, where the row is passed over and named once, as the day's end's,
    // and the next race is worked out again. Every race is written and
    // counted, and the rows end as an undisturbed run leaves them but the share.
    void refusedDayEndIsEndedAgain()
    {
        QSqlQuery q = m_b->db().exec("SELECT id, datum, bana FROM tvldag WHERE sh IS NOT NULL AND datum < (SELECT MAX(datum) FROM tvl) "
                                     "ORDER BY datum, id LIMIT 1");
        QVERIFY(q.next());
        const int dagid = q.value(0).toInt();
        const QString dagen = q.value(1).toDate().toString(Qt::ISODate) + ' ' + q.value(2).toString();
        const QVariant fore = a().scalar("SELECT sh FROM tvldag WHERE id = ?", {dagid});
        QVERIFY(fore != m_b->db().scalar("SELECT sh FROM tvldag WHERE id = ?", {dagid}));
        a().execDirect(QStringLiteral("CREATE TRIGGER tvldag_nekas BEFORE UPDATE ON tvldag FOR EACH ROW "
                                      "IF NEW.id = %1 AND NOT (NEW.sh <=> OLD.sh) THEN "
                                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'andelen nekas'; END IF")
                           .arg(dagid));
        auto utan = qScopeGuard([this] { a().execDirect("DROP TRIGGER IF EXISTS tvldag_nekas"); });
        NullProgress progress;
        NullUpdateStatus status;
        const Uppdateringsresultat r = kor(progress, status);
        QVERIFY2(r.misslyckade.isEmpty(), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.stoppad, QString());
        QCOMPARE(r.felLopp + r.felDagslut, 0);
        QCOMPARE(r.lopp, m_antalLopp);
        QCOMPARE(r.starter, m_referensStarter);
        QCOMPARE(r.avvisade, QStringList{dagen + " dagens avslutning: tvldag id " + QString::number(dagid) + ": andelen nekas"});
        QCOMPARE(a().scalar("SELECT sh FROM tvldag WHERE id = ?", {dagid}), fore);
        for (const char *t : {"prog", "tvl", "tvlsum", "tvlkva", "horse", "utlmtid"})
            QCOMPARE(tableDigest(a(), {t}), tableDigest(m_b->db(), {t}));
        QCOMPARE(mtidUtanId(a()), mtidUtanId(m_b->db()));
        utan.dismiss();
        a().execDirect("DROP TRIGGER tvldag_nekas");
        igenSomReferensen();
    }

    // The first race day's end goes through on the server, but the connection
    // is cut before its answer reaches the run, while the next day is begun,
    // and the server then stays down. The run cannot know whether the day's
    // end was written: it names it as not known and says from which day the
    // period is to be run again; the day's races are counted as written.
    void unansweredDayEndIsNotKnown()
    {
        QSqlQuery q = a().exec("SELECT id, datum, bana FROM tvldag ORDER BY datum, id");
        QVERIFY(q.next());
        const int dagid = q.value(0).toInt();
        const QDate datum = q.value(1).toDate();
        const QString dagen = datum.toString(Qt::ISODate) + ' ' + q.value(2).toString();
        QVERIFY(q.next());
        const QString nasta = "  " + q.value(1).toDate().toString(Qt::ISODate);
        q.finish();
        const QVariant sh = m_b->db().scalar("SELECT sh FROM tvldag WHERE id = ?", {dagid});
        QVERIFY(!sh.isNull());
        const int forsta = antal("SELECT COUNT(*) FROM tvl WHERE datum = ?", {datum});
        const QString vakt = QStringLiteral("faults_watch");
        Connection::open(vakt, TestDb::serverParams(m_a->databaseName()));
        auto stang = qScopeGuard([&] { Connection::close(vakt); });
        bool skrivet = false, skuren = false;
        // Once the server has committed the day's end, as the next day begins.
        struct NastaDag : UpdateStatus
        {
            QString dag;
            std::function<void()> vid;
            void setPanel(int panel, const QString &text) override
            {
                if (panel == 0 && text == dag && vid)
                    std::exchange(vid, nullptr)();
            }
        } status;
        status.dag = nasta;
        status.vid = [&] {
            skarEfterCommit(
                vakt, [&](const Db &d) { return d.scalar("SELECT sh FROM tvldag WHERE id = ?", {dagid}) == sh; }, skrivet,
                skuren);
        };
        NullProgress progress;
        const Uppdateringsresultat r = kor(progress, status);
        stang.dismiss();
        tillbakaEfterAvbrottet(r);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(skrivet);
        QVERIFY(skuren);
        QVERIFY2(r.misslyckade.isEmpty(), qPrintable(r.misslyckade.join('\n')));
        QCOMPARE(r.felLopp + r.felDagslut, 0);
        QCOMPARE(r.ovissa, QStringList{dagen + " dagens avslutning"});
        QCOMPARE(r.lopp, forsta);
        QCOMPARE(r.ejUpptagna, m_antalLopp - forsta);
        QCOMPARE(r.igenFran, datum.toString(Qt::ISODate));
        const QString text = avbrottstext(r);
        QVERIFY2(text.contains("Om " + dagen + " dagens avslutning sparades går inte att avgöra"), qPrintable(text));
        QVERIFY2(text.contains("Kör uppdateringen igen från " + datum.toString(Qt::ISODate)), qPrintable(text));
        // It was written whole.
        QCOMPARE(a().scalar("SELECT sh FROM tvldag WHERE id = ?", {dagid}), sh);
        igenSomReferensen();
    }
};

QTEST_GUILESS_MAIN(TestUpdateRunFaults)
#include "tst_updaterunfaults.moc"
