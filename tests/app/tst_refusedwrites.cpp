/*
 * Runs one data-driven test over jobs that write to the database while a trigger turns the write
 * down. A data row gives the trigger's event and table plus a Jobb with its setup rows, the job
 * and a control query. The test inserts the rows, reads the query, creates the trigger, runs the
 * job, drops the trigger and compares; then it runs the job again and requires the answer to
 * change. One TestDb and one Tdm serve the whole run, so init() puts the tables and the module's
 * copies of the settings back between rows.
 */
#include "Abcd.h"
#include "DbError.h"
#include "EquationEditing.h"
#include "EquationGroups.h"
#include "HorseCard.h"
#include "Inbmoten.h"
#include "Inbmotesutskrift.h"
#include "Kommentarstatistik.h"
#include "Kuskstatistik.h"
#include "Payouts.h"
#include "PlayedSystemBetFile.h"
#include "Progress.h"
#include "RankingSideData.h"
#include "Svarighet.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Ttvlstabs.h"

#include <QtTest>

#include <functional>
#include <memory>

namespace {
// One job that writes: the rows it needs, the job itself (the text it reports
// of what it could not write, or a DbError), and what must stay as it was.
struct Jobb
{
    // Called before the trigger exists, so its inserts get through even into the table under test.
    std::function<void(const Db &)> rader;
    // An empty text without a DbError fails the test, since the refusal then went untold.
    std::function<QString(Tdm &)> kor;
    QString kontroll; // a statement whose answer the refused job must leave as it was
};
} // namespace

// Lets addColumn and QFETCH carry a Jobb by its meta-type. The macro has to stand at global scope,
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Jobb)

// Every job and setting mended to tell of a write the database refused: with a
// trigger refusing the table, the job ends with the server's reason (or names
// the refused row in its result) and what it wrote is as it was.
class TestRefusedWrites : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Attached to m_t's database, so it is declared after m_t and goes before it, here as in
    // cleanupTestCase().
    std::unique_ptr<Tdm> m_dm;

private Q_SLOTS:
    void initTestCase()
    {
        // A DbError leaving a test slot would end the run; caught here, it becomes an ordinary
        // failure with the setup's own explanation.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("refusedwrites"));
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
    }
    void init()
    {
        // Has to come before the DELETEs: a "BEFORE DELETE" trigger left from an interrupted row
        // would refuse them too.
        m_t->db().execDirect("DROP TRIGGER IF EXISTS nekas");
        // The data rows insert under fixed ids, so what the row before them left would collide.
        for (const char *t : {"inbmoten", "mlr", "mlrrad", "kommentar", "prog", "horse", "utd", "tvldag", "tvl"})
            m_t->db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // These start values differ from what the jobs write (1 to 2, 180 to 90, group 1 to 5,
        // 'tidigare' to '/ny/'), or the second run could not show a change.
        m_t->db().exec("UPDATE installning SET beroende = 1, beraknavinnare = 0, kuskdgr = 180, ekvgrp = 1, "
                       "atgpath = 'tidigare' WHERE id = 1");
        installningar();
    }
    // The data module's copies of the settings as the row holds them.
    void installningar()
    {
        // Must agree with the UPDATE in init(). The test calls this again between its two runs, so
        // that the second starts from the row's values whatever the first left in the module.
        m_dm->beroende = 1;
        m_dm->kuskdgr = 180;
        m_dm->ekvgrp = 1;
        m_dm->atgpath = QStringLiteral("tidigare");
    }

    void aRefusedWriteIsTold_data()
    {
        QTest::addColumn<QString>("trigger"); // "BEFORE UPDATE ON installning"
        QTest::addColumn<Jobb>("jobb");
        const QString installning = QStringLiteral("BEFORE UPDATE ON installning");
        const auto ingenting = [](const Db &) {};
        // Joins five settings into one text, '1|0|180|1|tidigare' after init(), so that a change
        // to a setting other than the one the job is after shows as well.
        const QString inst = QStringLiteral("SELECT CONCAT_WS('|', beroende, beraknavinnare, kuskdgr, ekvgrp, atgpath) "
                                            "FROM installning WHERE id = 1");
        QTest::newRow("ABCD-statistik: Placering/Tid")
            << installning << Jobb{ingenting, [](Tdm &dm) { sparaberoende(dm, 2); return QString(); }, inst};
        QTest::newRow("Svårighetsgrad: Placering/Tid")
            << installning << Jobb{ingenting, [](Tdm &dm) { svarighet::sattBeroende(dm, 2); return QString(); }, inst};
        QTest::newRow("Regression: Placering/Tid")
            << installning << Jobb{ingenting, [](Tdm &dm) { sattberoende(dm, 2); return QString(); }, inst};
        QTest::newRow("Regression: Beräkna vinnare")
            << installning << Jobb{ingenting, [](Tdm &dm) { sattberaknavinnare(dm, true); return QString(); }, inst};
        QTest::newRow("Kusk per bana: dagar")
            << installning << Jobb{ingenting, [](Tdm &dm) { sparakuskdgr(dm, 90); return QString(); }, inst};
        QTest::newRow("Hästkort och kuskar: dagar")
            << installning << Jobb{ingenting, [](Tdm &dm) { sparaKuskdgr(dm, 90); return QString(); }, inst};
        QTest::newRow("Ekvationsgrupper: aktiv grupp")
            << installning << Jobb{ingenting, [](Tdm &dm) { EquationGroups::aktivera(dm, 5); return QString(); }, inst};
        QTest::newRow("Spelfil: katalog")
            << installning
            << Jobb{ingenting, [](Tdm &dm) { PlayedSystemBetFile::sparaatgpath(dm, QStringLiteral("/ny/")); return QString(); },
                    inst};
        // Two equations with three lines give '2|3'. The trigger guards mlr alone, but a job that
        // removed the lines first and kept that after the refusal would answer '2|0' and fail.
        QTest::newRow("Ekvationsgrupper: borttagen grupps ekvationer")
            << "BEFORE DELETE ON mlr"
            << Jobb{[](const Db &db) {
                        db.exec("INSERT INTO mlr (id, ekvgrp) VALUES (1, 3), (2, 3)");
                        db.exec("INSERT INTO mlrrad (id, mlrid, varid) VALUES (1, 1, 0), (2, 1, 5), (3, 2, 0)");
                    },
                    [](Tdm &dm) { EquationGroups::raderaEkvationer(dm, 3); return QString(); },
                    "SELECT CONCAT((SELECT COUNT(*) FROM mlr), '|', (SELECT COUNT(*) FROM mlrrad))"};
        QTest::newRow("Inbördes möten: utskriftens rader")
            << "BEFORE DELETE ON inbmoten"
            << Jobb{[](const Db &db) { db.exec("INSERT INTO inbmoten (id, horse) VALUES (1, 'GAMMAL')"); },
                    [](Tdm &dm) { Inbmotesutskrift::tomMoten(dm); return QString(); }, "SELECT COUNT(*) FROM inbmoten"};
        // The horse has trainer 5 and its start has 1, so the job has something to change: 1 must
        // survive the refusal and be replaced in the second run.
        QTest::newRow("Ranklista: tränare")
            << "BEFORE UPDATE ON prog"
            << Jobb{[](const Db &db) {
                        db.exec("INSERT INTO horse (id, namn, tranarid) VALUES (1, 'A', 5)");
                        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, tranarnr) VALUES (1, 1, 1, 1, 1)");
                    },
                    [](Tdm &dm) { Inbmotesutskrift::uppdateraTranare(dm, 1); return QString(); },
                    "SELECT tranarnr FROM prog WHERE id = 1"};
        QTest::newRow("Startlista: inbördes möten")
            << "BEFORE UPDATE ON prog"
            << Jobb{[](const Db &db) {
                        db.exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (9, '2025-06-01', 'S', 1)");
                        db.exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (9, 9, 1, 1)");
                    },
                    [](Tdm &dm) { inbmoten(dm, 9, QStringLiteral("2025-06-01"), false); return QString(); },
                    "SELECT IFNULL(v8, 'inget') FROM prog WHERE id = 9"};
        // The old comment keeps the count at 1 while the delete is refused; the second run has to
        // end with some other count.
        QTest::newRow("Ranking: skapa kommentarer")
            << "BEFORE DELETE ON kommentar"
            << Jobb{[](const Db &db) { db.exec("INSERT INTO kommentar (id, tvlid, spar, anm) VALUES (1, 1, 1, 'gammal')"); },
                    [](Tdm &dm) { RankingSideData::skapakommentarer(dm, "2025-06-01", 1, 1); return QString(); },
                    "SELECT COUNT(*) FROM kommentar"};
        // The start and the comment share race 2 and post 3, with the placing '1' on the start and
        // an empty one on the comment for the job to fill.
        QTest::newRow("Kommentarsregler: spara placering")
            << "BEFORE UPDATE ON kommentar"
            << Jobb{[](const Db &db) {
                        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, plac) VALUES (2, 2, 1, 3, '1')");
                        db.exec("INSERT INTO kommentar (id, tvlid, spar, anm, plac) VALUES (1, 2, 3, 'x', '')");
                    },
                    [](Tdm &dm) {
                        NullProgress p;
                        Kommentarstatistik::sparaPlaceringar(dm, p);
                        return QString();
                    },
                    "SELECT plac FROM kommentar WHERE id = 1"};
        QTest::newRow("Stabilitetsvärden: Bort")
            << "BEFORE UPDATE ON prog"
            << Jobb{[](const Db &db) { db.exec("INSERT INTO prog (id, tvlid, horseid, spar, bort) VALUES (3, 3, 1, 1, '')"); },
                    [](Tdm &dm) { sattBort(dm, 3, QStringLiteral("X")); return QString(); },
                    "SELECT bort FROM prog WHERE id = 3"};
        // A day whose payouts are refused is passed over, and named; the run counts only the days written.
        QTest::newRow("Utdelning: alla tävlingsdagar")
            << "BEFORE UPDATE ON utd"
            << Jobb{[](const Db &db) {
                        db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (7, '2025-06-01', 'S', '')");
                        // The payout row has another date and track than race day 7, so a day that
                        // is written changes '2025-05-31X'.
                        db.exec("INSERT INTO utd (id, datum, bana) VALUES (7, '2025-05-31', 'X')");
                    },
                    [](Tdm &dm) {
                        NullProgress p;
                        QStringList ej;
                        const int klara = Payouts::uppdateraAlla(dm, p, &ej);
                        // Payouts::uppdateraAlla() reports a refused day through ej instead of a
                        // DbError. With the single day refused the text is '0 klara; ' and the
                        // entries of ej, among which the server's reason must be found.
                        return QStringLiteral("%1 klara; ").arg(klara) + ej.join(QLatin1Char(';'));
                    },
                    "SELECT CONCAT(datum, bana) FROM utd WHERE id = 7"};
    }
    void aRefusedWriteIsTold()
    {
        QFETCH(QString, trigger);
        QFETCH(Jobb, jobb);
        const Db &db = m_t->db();
        jobb.rader(db);
        const QString fore = db.scalar(jobb.kontroll).toString();
        // A row trigger fires just for rows the statement reaches, which is why the setup must
        // have supplied one. The message text is the marker looked for in what the job says.
        db.execDirect(QStringLiteral("CREATE TRIGGER nekas %1 FOR EACH ROW "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'skrivningen nekas'")
                          .arg(trigger));
        QString sagt;
        try {
            sagt = jobb.kor(*m_dm);
        } catch (const DbError &e) {
            sagt = e.text();
        }
        // Dropped ahead of the checks, because a failing QVERIFY2 returns at once and the second
        // run needs the table open.
        db.execDirect("DROP TRIGGER nekas");
        QVERIFY2(sagt.contains(QStringLiteral("skrivningen nekas")), qPrintable(sagt));
        // Aimed at the payout job: '1 klara' would mean that the refused day was counted as
        // written.
        QVERIFY2(!sagt.startsWith(QStringLiteral("1 klara")), qPrintable(sagt));
        QCOMPARE(db.scalar(jobb.kontroll).toString(), fore);
        // Without the trigger the same job writes: the refusal was what kept it.
        installningar();
        jobb.kor(*m_dm);
        QVERIFY(db.scalar(jobb.kontroll).toString() != fore);
    }
};

// Gives the test a QCoreApplication without a GUI, so the jobs listed here have to run without
// widgets.
QTEST_GUILESS_MAIN(TestRefusedWrites)
#include "tst_refusedwrites.moc"
