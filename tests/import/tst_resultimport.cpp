#include "Berakdatum.h"
#include "Clock.h"
#include "Connection.h"
#include "CredentialStore.h"
#include "ImportStatus.h"
#include "LocalDbServer.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "MonthResultImport.h"
#include "Progress.h"
#include "PythonPeer.h"
#include "ResultFiles.h"
#include "ResultImport.h"
#include "ServerFaults.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tidsplac.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

namespace {
const QString Anvandare = QStringLiteral("medlem");
const QString Losenord = QStringLiteral("trav:åäö");
const char *const Tabeller[] = {"tvldag", "tvl", "prog", "horse", "lopp", "notering", "utd", "struken"};

// Text as the maker writes member files: Windows-1252 (the texts here are Latin-1).
QByteArray ansi(const QString &text)
{
    return text.toLatin1();
}

QByteArray fil(const QStringList &rader)
{
    return ansi(rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Answers false (Escape) once `stopAt` steps are done.
struct StoppingProgress : NullProgress
{
    int stopAt = -1;
    int done = 0;
    bool advance(int steps) override
    {
        done += steps;
        return stopAt < 0 || done < stopAt;
    }
};

struct Recorder : ImportStatus
{
    QStringList panel0, panel1, errors;
    void setStatusText(int panel, const QString &text) override { (panel == 0 ? panel0 : panel1) << text; }
    void showError(const QString &text) override { errors << text; }
};

// The day's result file of 2025-06-07: Årjäng's V75 day, a GS75 day at "N"
// and a race that is not in the database.
const QStringList Dagfil{
    "T;250607;ÅR;4;N;",
    "P;250607;ÅR;4;1;1;14,5;45;2;18;1500;Vann enkelt;",
    "P;250607;ÅR;4;2;3;15,1;120;1;30;2500;",
    "P;250607;ÅR;4;3;0;&nbsp;300;",
    "D4",
    "D4",
    "P;250607;ÅR;9;1;1;14,0;30;",
    "P;250607;ÅR;5;1;1;14,8;60;",
    "P;250607;ÅR;5;2;1;14,8;70;",
    "P;250607;N;1;1;1;13,9;25;",
    "U;250607;ÅR;V75;12000;540;0;25;",
    "U;250607;N;GS75;800;90;20;5;",
};
} // namespace

// The result import and the month's results from a real web server with
// basic authentication into a test database: the rows each record writes,
// a second load that changes nothing, and input that must leave the tables
// as they were.
class TestResultImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Data modules on servers of their own, and their databases.
    std::vector<std::unique_ptr<Tdm>> m_egnaDm;
    std::vector<std::unique_ptr<TestDb>> m_egna;
    std::unique_ptr<LocalHttpServer> m_server;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 7), QTime(22, 30))};

    const Db &db() const { return m_t->db(); }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server->port()); }
    MemberAccount konto(const QString &losenord = Losenord) const
    {
        return {QStringLiteral("http://") + host(), Anvandare, losenord};
    }
    int antal(const QString &sql, const QVariantList &values = {}) const { return db().scalar(sql, values).toInt(); }
    QVariant varde(const QString &sql, const QVariantList &values = {}) const { return db().scalar(sql, values); }
    QString rad(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q = db().exec(sql, values);
        if (!q.next())
            return QStringLiteral("(ingen rad)");
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        return v.join(u'|');
    }

    QStringList allaRader() const { return allaRader(db()); }
    static QStringList allaRader(const Db &d)
    {
        QStringList rows;
        for (const char *t : Tabeller)
            rows << tableLines(d, t, QStringLiteral("1, 2"));
        return rows;
    }

    ResultImportResult hamta(const QStringList &dates, Recorder &status, const QString &losenord = Losenord)
    {
        MemberArea area(konto(losenord));
        ResultImport run(*m_dm, area, status);
        NullProgress files, lines;
        return run.run(dates, files, lines);
    }
    MonthResultImportResult hamtaManad(const QStringList &months, Recorder &status, const QString &losenord = Losenord)
    {
        MemberArea area(konto(losenord));
        MonthResultImport run(*m_dm, area, status);
        NullProgress files, lines;
        return run.run(months, files, lines);
    }

    // Two race days of 2025-06-07 and a V64 day of 2025-06-05, with starters, horses and one past race.
    void grund() { grund(db()); }
    static void grund(const Db &db)
    {
        for (const char *t : Tabeller)
            db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (10, '2025-06-07', 'ÅR', 'V75'), "
                  "(11, '2025-06-05', 'BO', 'V64'), (12, '2025-06-07', 'N', 'GS75')");
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, distans, banforh, v5, v75, v86) VALUES "
                  "(100, '2025-06-07', 'ÅR', 4, 'M', 'L', 0, 1, 0), (101, '2025-06-07', 'ÅR', 5, 'L', 'T', 0, 2, 0), "
                  "(110, '2025-06-05', 'BO', 1, 'K', 'L', 1, 0, 0), (111, '2025-06-05', 'BO', 2, 'K', 'L', 2, 0, 0), "
                  "(120, '2025-06-07', 'N', 1, 'M', 'L', 0, 1, 0)");
        for (int h = 1; h <= 9; ++h)
            db.exec("INSERT INTO horse (id, namn) VALUES (?, ?)", {h, QStringLiteral("Häst %1").arg(h)});
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, atgkod, v43, rank, pvalue, v28) VALUES "
                  "(1001, 100, 1, 1, 'ATG1', 40, 3, 12.5, 15), (1002, 100, 2, 2, 'ATG2', 120, 1, 30.25, 12), "
                  "(1003, 100, 3, 3, 'ATG3', 0, 2, 20, 18), (1004, 100, 9, 4, 'ATG9', 20, 4, 5, 30), "
                  "(1011, 101, 4, 1, 'ATG4', 0, 2, 22, 14), (1012, 101, 5, 2, 'ATG5', 120, 1, 25, 13), "
                  "(1101, 110, 6, 1, 'ATG6', 0, 1, 40, 11), (1102, 110, 7, 2, 'ATG7', 0, 2, 30, 19), "
                  "(1111, 111, 7, 3, 'ATG7', 0, 5, 8, 40), (1201, 120, 8, 1, 'ATG8', 0, 1, 33, 12)");
        // Horse 2 has its line of the race already, placing, odds and time stored.
        db.exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, distans, tillagg, placering, tid, odds, kusk) "
                  "VALUES (500, 2, '2025-06-07', 'ÅR', 4, 2, 'ML', '6', '3', '15,1', '120', 'ATG2')");
    }

private Q_SLOTS:
    void initTestCase()
    {
        CredentialStore::setInstance(&m_store);
        Clock::setInstance(&m_clock);
        m_server = std::make_unique<LocalHttpServer>(Anvandare, Losenord);
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("resultimport"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void init()
    {
        m_clock.set(QDateTime(QDate(2025, 6, 7), QTime(22, 30)));
        grund();
        // The day's files as the maker publishes them; a case that serves
        // its own version of a day puts it under that day's name.
        m_server->put(QStringLiteral("medlem/R250607.txt"), fil(Dagfil));
        m_server->put(QStringLiteral("medlem/R250605.txt"), fil({"P;250605;BO;1;1;1;15,5;33;", "P;250605;BO;2;3;1;16,0;90;",
                                                               "U;250605;BO;V64;;4000;300;;"}));
    }
    // Serves `rader` as the day's result file of `datum` ("yyyy-mm-dd").
    void dagfil(const QString &datum, const QStringList &rader)
    {
        m_server->put(QStringLiteral("medlem/") + resultFileName(datum), fil(rader));
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        m_egnaDm.clear();
        m_egna.clear();
        m_server.reset();
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }

    void resultList_data()
    {
        QTest::addColumn<bool>("alla");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("new dates") << false << QStringList{"2025-06-05", "2025-06-08"} << QStringList{"2025-06-05", "2025-06-08"};
        QTest::newRow("Visa alla") << true << QStringList{"2025-06-05", "2025-06-07", "2025-06-08"}
                                   << QStringList{"2025-06-05", "2025-06-08"};
    }
    void resultList()
    {
        QFETCH(bool, alla);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, selected);
        m_server->put(QStringLiteral("medlem/resultatfil.txt"), "2025-06-05\r\n2025-06-07\r\n2025-06-08");
        db().exec("INSERT INTO utd (id, datum, bana, typ) VALUES (10, '2025-06-07', 'ÅR', 'V75')");
        MemberArea area(konto());
        const ResultListResult r = loadResultList(*m_dm, area, alla);
        QCOMPARE(r.error, QString());
        QStringList l, s;
        for (const ResultListEntry &e : r.entries) {
            l << e.datum;
            if (e.selected)
                s << e.datum;
        }
        QCOMPARE(l, listed);
        QCOMPARE(s, selected);
    }

    void resultListMessages()
    {
        m_server->put(QStringLiteral("medlem/resultatfil.txt"), "2025-06-07\r\n");
        db().exec("INSERT INTO utd (id, datum, bana, typ) VALUES (10, '2025-06-07', 'ÅR', 'V75')");
        MemberArea area(konto());
        ResultListResult r = loadResultList(*m_dm, area, false);
        QVERIFY(r.nothingNew());

        MemberArea fel(konto(QStringLiteral("fel")));
        r = loadResultList(*m_dm, fel, false);
        QVERIFY2(r.error.startsWith(QStringLiteral("Medlemskontot godtogs inte av %1.").arg(host())), qPrintable(r.error));
        QVERIFY(r.entries.isEmpty());

        m_server->put(QStringLiteral("medlem/resultatfil.txt"), "  \r\n");
        r = loadResultList(*m_dm, area, false);
        QCOMPARE(r.error, QStringLiteral("Ingen kontakt med ") + host());
    }

    void importsTheDay()
    {
        Recorder status;
        const ResultImportResult r = hamta({"2025-06-07"}, status);
        QCOMPARE(r.outcome, ResultImportResult::Klar);
        QCOMPARE(r.files, 1);

        // Starts: the placing always, the rest when the file has it.
        QCOMPARE(rad("SELECT plac, tid, v25, v39, v40, v76 FROM prog WHERE id = 1001"), "1|145|45|2|18|1500");
        QCOMPARE(rad("SELECT plac, tid, v25, v39, v40, v76 FROM prog WHERE id = 1002"), "3|151|120|1|30|2500");
        QCOMPARE(rad("SELECT plac, tid, v25, v39, v40, v76 FROM prog WHERE id = 1003"), "0|NULL|300|NULL|NULL|NULL");
        QCOMPARE(rad("SELECT plac, v25 FROM prog WHERE id = 1201"), "1|25");
        // The track condition, before the starts' past races took it.
        QCOMPARE(varde("SELECT banforh FROM tvl WHERE id = 100").toString(), "N");

        // The scratched start is recorded and gone; the second D line finds nothing.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE id = 1004"), 0);
        QCOMPARE(rad("SELECT tvlid, horseid, spar, stryktid FROM struken WHERE progid = 1004"), "100|9|4|2025-06-07T22:30:00.000");
        QCOMPARE(r.raderad, 1);

        // The winner's note.
        QCOMPARE(rad("SELECT horseid, tvlid, anm FROM notering"), "1|100|Vann enkelt");

        // Past races: added for the winner and the unplaced horse; kept for
        // horse 2, whose time loses its comma; none at track N.
        QCOMPARE(rad("SELECT bana, lopp, spar, distans, tillagg, placering, tid, odds, kusk FROM lopp WHERE horseid = 1"),
                 "ÅR|4|1|MN|2|1|145|45|ATG1");
        QCOMPARE(rad("SELECT placering, tid, odds, tillagg FROM lopp WHERE horseid = 3"), "0|NULL|300|0");
        QCOMPARE(rad("SELECT id, placering, tid, odds, tillagg FROM lopp WHERE horseid = 2"), "500|3|151|120|6");
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp WHERE horseid = 8"), 0);
        // A handicap of 120 m is code 6, as 20 m is 1.
        QCOMPARE(rad("SELECT distans, tillagg, placering, tid FROM lopp WHERE horseid = 5"), "LT|6|1|148");
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp"), 5);
        QCOMPARE(r.lopprader, 4);

        // Payouts under the race days' ids; "0" for 5 correct is empty in a new row.
        QCOMPARE(rad("SELECT id, typ, ratt8, ratt7, ratt6, ratt5, ratt4 FROM utd WHERE bana = 'ÅR'"), "10|V75|NULL|12000|540|NULL|25");
        // Leg winners: leg 1 post 1; leg 2 a dead heat, the lowest post kept and told.
        QCOMPARE(rad("SELECT vinnare1, rank1, progv1, odds1, streck1, plats1, vinnare2, odds2 FROM utd WHERE id = 10"),
                 "1|3|12.5|45|2|15|1|60");
        QCOMPARE(r.dodaLopp.size(), 1);
        QVERIFY2(r.message.contains(QStringLiteral("2025-06-07 ÅR avdelning 2: dött lopp mellan spår 1 och 2")), qPrintable(r.message));
        // A GS75 day's legs are stored in v75, and its winners are read there.
        QCOMPARE(rad("SELECT typ, vinnare1, odds1 FROM utd WHERE id = 12"), "GS75|1|25");

        // The status counts the starts that changed, not the lines read.
        QCOMPARE(r.uppdaterade, 6);
        QCOMPARE(status.panel0.last(), " Klart! Antal uppdaterade 6  Struken 1");
        QVERIFY(status.panel0.contains(" 2025-06-07  ÅR"));
    }

    void secondLoadChangesNothing()
    {
        Recorder status;
        QCOMPARE(hamta({"2025-06-07", "2025-06-05"}, status).outcome, ResultImportResult::Klar);
        const QStringList forst = allaRader();
        const ResultImportResult r = hamta({"2025-06-07", "2025-06-05"}, status);
        QCOMPARE(r.outcome, ResultImportResult::Klar);
        QCOMPARE(allaRader(), forst);
        QCOMPARE(r.uppdaterade, 0);
        QCOMPARE(r.raderad, 0);
        QCOMPARE(r.noteringar, 0);
        QCOMPARE(r.lopprader, 0);
        QCOMPARE(r.vinnarrader, 0);
        QCOMPARE(status.panel0.last(), " Klart! Antal uppdaterade 0");
    }

    // The server commits the first day's file, but the line is cut before its
    // answer reaches the import: once the server answers again the file is
    // read in again, which changes nothing of what it stored, the message
    // says so, and the next file is read. The tables end as after an
    // undisturbed import (never "inget av den sparades" for a stored file).
    void lostAnswerOfAFilesCommitReadsItAgain()
    {
        Recorder ostordStatus;
        QCOMPARE(hamta({"2025-06-07", "2025-06-05"}, ostordStatus).outcome, ResultImportResult::Klar);
        const QStringList ostord = allaRader();

        LocalDbServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QString fel;
        std::unique_ptr<TestDb> egen = testDbOn(server, QStringLiteral("resultsvar"), fel);
        QVERIFY2(egen, qPrintable(fel));
        grund(egen->db());
        CutCommitLine linje(server);
        QVERIFY2(linje.error().isEmpty(), qPrintable(linje.error()));
        // The data module's connection goes over the line.
        std::unique_ptr<Tdm> dm = linje.dataModule(QStringLiteral("resultsvar_linje"), egen->databaseName());
        QVERIFY2(dm, qPrintable(linje.error()));
        // A data module closes the program's connection when it goes: it goes with the test program.
        const auto behall = qScopeGuard([&] {
            m_egnaDm.push_back(std::move(dm));
            m_egna.push_back(std::move(egen));
        });
        // The next commit: that of the first file.
        QVERIFY(linje.arm(1));

        Recorder status;
        MemberArea area(konto());
        NullProgress files, lines;
        const ResultImportResult r = ResultImport(*dm, area, status).run({"2025-06-07", "2025-06-05"}, files, lines);
        QVERIFY(linje.cut());
        QCOMPARE(r.outcome, ResultImportResult::Klar);
        QCOMPARE(r.files, 2);
        QCOMPARE(r.obesvarade, QStringList{resultFileName("2025-06-07")});
        QVERIFY2(r.message.contains(resultFileName("2025-06-07")) && r.message.contains(QStringLiteral("lästes in igen")),
                 qPrintable(r.message));
        QVERIFY2(!r.message.contains(QStringLiteral("inget av den sparades")), qPrintable(r.message));
        egen->db().reconnectIfLost();
        QCOMPARE(allaRader(egen->db()), ostord);
    }

    // As for a day's file, for a month's: its commit's answer lost, the
    // month is read in again, the message says so, and the tables end as
    // after an undisturbed import.
    void lostAnswerOfAMonthsCommitReadsItAgain()
    {
        m_server->put(QStringLiteral("medlem/resm2506.txt"),
                      fil({"T2025-06-07;ÅR;4;G;", "P2;3;15,1;120;30;1;25;2500;", "D4", "T2025-06-05;BO;1", "P1;2;15,9;33;10;3;20;",
                           "U2025-06-07;ÅR;12000;540;0;25;0;", "U2025-06-05;BO;0;4000;300;20"}));
        Recorder ostordStatus;
        QCOMPARE(hamtaManad({"202506"}, ostordStatus).outcome, MonthResultImportResult::Klar);
        const QStringList ostord = allaRader();

        LocalDbServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        QString fel;
        std::unique_ptr<TestDb> egen = testDbOn(server, QStringLiteral("manadsvar"), fel);
        QVERIFY2(egen, qPrintable(fel));
        grund(egen->db());
        CutCommitLine linje(server);
        QVERIFY2(linje.error().isEmpty(), qPrintable(linje.error()));
        // The data module's connection goes over the line.
        std::unique_ptr<Tdm> dm = linje.dataModule(QStringLiteral("manadsvar_linje"), egen->databaseName());
        QVERIFY2(dm, qPrintable(linje.error()));
        // A data module closes the program's connection when it goes: it goes with the test program.
        const auto behall = qScopeGuard([&] {
            m_egnaDm.push_back(std::move(dm));
            m_egna.push_back(std::move(egen));
        });
        QVERIFY(linje.arm(1));

        Recorder status;
        MemberArea area(konto());
        NullProgress manader, lines;
        const MonthResultImportResult r = MonthResultImport(*dm, area, status).run({"202506"}, manader, lines);
        QVERIFY(linje.cut());
        QCOMPARE(r.outcome, MonthResultImportResult::Klar);
        QCOMPARE(r.months, 1);
        QCOMPARE(r.obesvarade, QStringList{QStringLiteral("resm2506.txt")});
        QVERIFY2(r.message.contains(QStringLiteral("lästes in igen")), qPrintable(r.message));
        QVERIFY2(!r.message.contains(QStringLiteral("inget av den sparades")), qPrintable(r.message));
        egen->db().reconnectIfLost();
        QCOMPARE(allaRader(egen->db()), ostord);
    }

    // The day's time placings come from the starts as the file leaves them:
    // the same as the time placing of each race computes from the stored rows,
    // the scratched start left out.
    void timePlacingsOfTheDay()
    {
        const QString sql = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(':', p.id, p.stid, p.diff, p.tidsplac) ORDER BY p.id) "
                                           "FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = '2025-06-07'");
        Recorder status;
        QCOMPARE(hamta({"2025-06-07"}, status).outcome, ResultImportResult::Klar);
        const QString importen = varde(sql).toString();
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tidsplac IS NOT NULL AND tvlid IN (100, 101, 120)"), 6);

        db().exec("UPDATE prog SET stid = NULL, diff = NULL, tidsplac = NULL");
        QSqlQuery q = db().exec("SELECT id, distans FROM tvl WHERE datum = '2025-06-07' ORDER BY id");
        while (q.next())
            setallstid(*m_dm, q.value(0).toString(), q.value(1).toString());
        QCOMPARE(importen, varde(sql).toString());
    }

    // Keys of new past races and notes are taken when the row is written:
    // rows another window added since this run was set up are not hit.
    void keysTakenAtInsert()
    {
        MemberArea area(konto());
        Recorder status;
        ResultImport run(*m_dm, area, status);
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp) VALUES (900, 9, '2025-05-01', 'S', 1)");
        db().exec("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (70, 9, 100, 'annat fönster')");
        NullProgress files, lines;
        const ResultImportResult r = run.run({"2025-06-07"}, files, lines);
        QCOMPARE(r.outcome, ResultImportResult::Klar);
        QCOMPARE(varde("SELECT id FROM lopp WHERE horseid = 1").toInt(), 901);
        QCOMPARE(varde("SELECT id FROM notering WHERE horseid = 1").toInt(), 71);
    }

    void v64WinnersFromTheV5Legs()
    {
        Recorder status;
        QCOMPARE(hamta({"2025-06-05"}, status).outcome, ResultImportResult::Klar);
        QCOMPARE(rad("SELECT typ, ratt7, ratt6, ratt5, vinnare1, vinnare2, odds2 FROM utd WHERE id = 11"), "V64|NULL|4000|300|1|3|90");
    }

    void noDateRecomputesEveryPayoutRow()
    {
        db().exec("INSERT INTO utd (id, datum, bana, typ) VALUES (11, '2025-06-05', 'BO', 'V64')");
        db().exec("UPDATE prog SET plac = '1' WHERE id IN (1102, 1111)");
        Recorder status;
        const ResultImportResult r = hamta({}, status);
        QCOMPARE(r.outcome, ResultImportResult::Klar);
        QCOMPARE(rad("SELECT vinnare1, vinnare2 FROM utd WHERE id = 11"), "2|3");
    }

    void pastRaceOnlyWhenRun_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<int>("lines");
        QTest::newRow("run today") << QDate(2025, 6, 7) << "ÅR" << 1;
        QTest::newRow("run before today") << QDate(2025, 6, 9) << "ÅR" << 1;
        QTest::newRow("dated after today") << QDate(2025, 6, 6) << "ÅR" << 0;
        QTest::newRow("track N") << QDate(2025, 6, 7) << "N" << 0;
    }
    void pastRaceOnlyWhenRun()
    {
        QFETCH(QDate, today);
        QFETCH(QString, bana);
        QFETCH(int, lines);
        m_clock.set(QDateTime(today, QTime(23, 0)));
        const int lopp = bana == "N" ? 1 : 4;
        dagfil("2025-06-07", {QStringLiteral("P;250607;%1;%2;1;1;14,5;45;").arg(bana).arg(lopp)});
        Recorder status;
        QCOMPARE(hamta({"2025-06-07"}, status).outcome, ResultImportResult::Klar);
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp WHERE horseid = ?", {bana == "N" ? 8 : 1}), lines);
    }

    // The winner's note is stored whenever its field is there, an empty one too.
    void winnersNote_data()
    {
        QTest::addColumn<QString>("falt");  // what follows the bet count
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("anm");
        QTest::newRow("a note") << "Vann enkelt;" << 1 << "Vann enkelt";
        QTest::newRow("an empty note") << ";" << 1 << "";
        QTest::newRow("no note field") << "" << 0 << "";
        QTest::newRow("quotes and a backslash") << "Vann 'lätt' \\ \"igen\";" << 1 << "Vann 'lätt' \\ \"igen\"";
    }
    void winnersNote()
    {
        QFETCH(QString, falt);
        QFETCH(int, rows);
        QFETCH(QString, anm);
        dagfil("2025-06-07", {QStringLiteral("P;250607;ÅR;4;1;1;14,5;45;2;18;1500;") + falt});
        Recorder status;
        const ResultImportResult r = hamta({"2025-06-07"}, status);
        QCOMPARE(r.outcome, ResultImportResult::Klar);
        QCOMPARE(r.noteringar, rows);
        QCOMPARE(antal("SELECT COUNT(*) FROM notering WHERE horseid = 1 AND tvlid = 100"), rows);
        if (rows > 0)
            QCOMPARE(varde("SELECT anm FROM notering WHERE horseid = 1").toString(), anm);
    }

    void payouts_data()
    {
        QTest::addColumn<QString>("datum"); // the day asked for: its file holds the record
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("row"); // ratt8|ratt7|ratt6|ratt5|ratt4
        QTest::newRow("0 for 6 correct, existing row") << "2025-06-07" << true << "U;250607;ÅR;V75;12000;0;80;25;;" << "0|12000|0|80|25";
        QTest::newRow("0 for 6 correct, new row") << "2025-06-07" << false << "U;250607;ÅR;V75;12000;0;80;25;;" << "NULL|12000|NULL|80|25";
        QTest::newRow("empty for 5 correct, existing row") << "2025-06-07" << true << "U;250607;ÅR;V75;12000;540;;25;;" << "1|1|1|1|1";
        QTest::newRow("empty for 5 correct, new row") << "2025-06-07" << false << "U;250607;ÅR;V75;12000;540;;25;;" << "NULL|12000|540|NULL|25";
        QTest::newRow("seven fields, existing row") << "2025-06-07" << true << "U;250607;ÅR;V75;12000;540;80;25;" << "0|12000|540|80|25";
        QTest::newRow("seven fields, new row") << "2025-06-07" << false << "U;250607;ÅR;V75;12000;540;80;25;" << "NULL|12000|540|80|25";
        QTest::newRow("eight correct") << "2025-06-07" << true << "U;250607;ÅR;V86;12000;540;80;25;;99000;" << "99000|12000|540|80|25";
        QTest::newRow("no race day, no row") << "2025-06-09" << false << "U;250609;ÅR;V75;12000;540;80;25;" << "(ingen rad)";
    }
    void payouts()
    {
        QFETCH(QString, datum);
        QFETCH(bool, existing);
        QFETCH(QString, record);
        QFETCH(QString, row);
        if (existing)
            db().exec("INSERT INTO utd (id, datum, bana, typ, ratt8, ratt7, ratt6, ratt5, ratt4) "
                      "VALUES (10, '2025-06-07', 'ÅR', 'V75', 1, 1, 1, 1, 1)");
        dagfil(datum, {record});
        Recorder status;
        QCOMPARE(hamta({datum}, status).outcome, ResultImportResult::Klar);
        QCOMPARE(rad("SELECT ratt8, ratt7, ratt6, ratt5, ratt4 FROM utd WHERE datum = ? AND bana = 'ÅR'", {datum}), row);
    }

    void badInputLeavesTheTables_data()
    {
        QTest::addColumn<QString>("datum"); // the day asked for: its file holds the content
        QTest::addColumn<QByteArray>("content"); // empty: the day's file as init() serves it, or none
        QTest::addColumn<QString>("losenord");
        QTest::addColumn<QString>("message"); // "%h" is the host; a last "*" for any rest
        const QString ok = "P;250607;ÅR;4;1;1;14,5;45;2;18;1500;Vann enkelt;";
        const QString u = "U;250607;ÅR;V75;12000;540;0;25;";
        QTest::newRow("truncated file") << "2025-06-07" << fil({ok, "D4"}).append(ansi("P;250607;ÅR;4;2;3;15"))
                                        << Losenord << "Resultatfilen R250607.txt kan inte läsas, inget av den sparades: rad 3: raden är ofullständig (*";
        // Every line ends with a line break: without one the last line is what a cut transfer left.
        QTest::newRow("scratching cut short") << "2025-06-07" << fil({ok, u}).append("D1") << Losenord
                                              << "Resultatfilen R250607.txt kan inte läsas, inget av den sparades: rad 3: "
                                                 "sista raden saknar radslut, filen är ofullständig (D1)";
        // The last of two records of one start would win without a word; a record of another day is not this file's.
        QTest::newRow("doubled start") << "2025-06-07" << fil({ok, "D4", "P;250607;ÅR;4;1;2;15,0;45;"}) << Losenord
                                       << "Resultatfilen R250607.txt kan inte läsas, inget av den sparades: rad 3: spår 1 i lopp 4 på ÅR "
                                          "står redan på rad 1 (*";
        QTest::newRow("a record of another day") << "2025-06-07" << fil({ok, "P;250608;ÅR;4;2;3;15,1;120;", u}) << Losenord
                                     << "Resultatfilen R250607.txt kan inte läsas, inget av den sparades: rad 2: raden gäller 2025-06-08, "
                                        "filen R250607.txt gäller 2025-06-07 (*";
        // The file is the day asked for, the day its name states: another day's results (the
        // maker's file of the day before, a year's slip) would be stored on this day's races.
        QTest::newRow("the day before's file") << "2025-06-08" << fil({ok, "D4", u}) << Losenord
                                               << "Resultatfilen R250608.txt kan inte läsas, inget av den sparades: rad 1: raden gäller "
                                                  "2025-06-07, filen R250608.txt gäller 2025-06-08 (*";
        QTest::newRow("another month's file") << "2025-05-07" << fil({u, ok}) << Losenord
                                              << "Resultatfilen R250507.txt kan inte läsas, inget av den sparades: rad 1: raden gäller "
                                                 "2025-06-07, filen R250507.txt gäller 2025-05-07 (*";
        QTest::newRow("another year's file") << "2024-06-07" << fil({"T;250607;ÅR;4;N;", ok}) << Losenord
                                             << "Resultatfilen R240607.txt kan inte läsas, inget av den sparades: rad 1: raden gäller "
                                                "2025-06-07, filen R240607.txt gäller 2024-06-07 (*";
        // A day that is no day gives a name that states none: nothing is taken on trust.
        QTest::newRow("no such day asked for") << "2025-06-31" << fil({ok, u}) << Losenord
                                               << "Resultatfilen R250631.txt kan inte läsas, inget av den sparades: filnamnet R250631.txt "
                                                  "anger inget datum, filen kan inte kontrolleras mot sin dag";
        QTest::newRow("a day the name cannot state") << "1979-06-07" << fil({"P;790607;ÅR;4;1;1;14,5;45;"}) << Losenord
                                                     << "Resultatfilen R790607.txt gäller 2079-06-07, inte den valda dagen 1979-06-07; "
                                                        "inget av den sparades.";
        QTest::newRow("letters in numbers") << "2025-06-07" << fil({ok, "D4", "P;250607;ÅR;4;2;3;15,1;1O0;"}) << Losenord
                                            << "Resultatfilen R250607.txt kan inte läsas, inget av den sparades: rad 3: '1O0' är inget heltal (*";
        QTest::newRow("unknown record") << "2025-06-07" << fil({ok, u, "Q;250607;ÅR;"}) << Losenord
                                        << "Resultatfilen R250607.txt kan inte läsas, inget av den sparades: rad 3: okänd post (Q;250607;ÅR;)";
        QTest::newRow("error page") << "2025-09-04" << QByteArray("<html><head><title>401 Authorization Required</title></head></html>\n")
                                    << Losenord << "Behörighet för rutinen saknas";
        QTest::newRow("HTML page") << "2025-09-05" << QByteArray("<!DOCTYPE html>\r\n<html><body>Underhåll</body></html>\r\n")
                                   << Losenord << "Resultatfilen R250905.txt kan inte läsas, inget av den sparades: rad 1: okänd post (*";
        QTest::newRow("refused account") << "2025-06-07" << QByteArray() << "fel" << "Medlemskontot godtogs inte av %h. *";
        QTest::newRow("missing file") << "2025-09-06" << QByteArray() << Losenord << "Filen R250906.txt finns inte på %h. *";
        QTest::newRow("empty file") << "2025-09-07" << QByteArray("\r\n") << Losenord << "Resultatfilen R250907.txt från %h är tom.";
        // A row the server refuses: a payout row under an id already taken by another day's row.
        QTest::newRow("a refused row") << "2025-06-07" << fil({ok, "D4", u}) << Losenord
                                       << "Resultatfilen R250607.txt kunde inte sparas, inget av den sparades: *";
    }
    void badInputLeavesTheTables()
    {
        QFETCH(QString, datum);
        QFETCH(QByteArray, content);
        QFETCH(QString, losenord);
        QFETCH(QString, message);
        if (!content.isEmpty())
            m_server->put("medlem/" + resultFileName(datum), content);
        if (QByteArray(QTest::currentDataTag()) == "a refused row")
            db().exec("INSERT INTO utd (id, datum, bana, typ) VALUES (10, '2025-05-01', 'S', 'V75')");
        const QStringList fore = allaRader();
        Recorder status;
        const ResultImportResult r = hamta({datum}, status, losenord);
        QCOMPARE(r.outcome, ResultImportResult::Stoppad);
        QCOMPARE(r.files, 0);
        QString m = message;
        m.replace(QStringLiteral("%h"), host());
        if (m.endsWith(u'*'))
            QVERIFY2(r.message.startsWith(m.chopped(1)), qPrintable(r.message));
        else
            QCOMPARE(r.message, m);
        QCOMPARE(allaRader(), fore);
    }

    void escapeUndoesTheFile()
    {
        const QStringList fore = allaRader();
        MemberArea area(konto());
        Recorder status;
        ResultImport run(*m_dm, area, status);
        NullProgress files;
        StoppingProgress lines;
        lines.stopAt = 6; // inside the file, after its first five records
        const ResultImportResult r = run.run({"2025-06-07"}, files, lines);
        QCOMPARE(r.outcome, ResultImportResult::Avbruten);
        QCOMPARE(r.files, 0);
        QCOMPARE(allaRader(), fore);
        QCOMPARE(status.panel0.last(), " Avbruten");
    }

    void stopKeepsTheDaysBefore()
    {
        Recorder status;
        const ResultImportResult r = hamta({"2025-06-05", "2025-09-30"}, status);
        QCOMPARE(r.outcome, ResultImportResult::Stoppad);
        QCOMPARE(r.files, 1);
        // The kept day has its payouts and its winners all the same.
        QCOMPARE(rad("SELECT ratt6, vinnare1, vinnare2 FROM utd WHERE id = 11"), "4000|1|3");
        // The box says what was kept and where the run stopped, after why.
        QVERIFY2(r.message.startsWith(QStringLiteral("Filen R250930.txt finns inte på ")), qPrintable(r.message));
        QVERIFY2(r.message.endsWith(QStringLiteral("\n\n1 av 2 resultatfiler sparades. Körningen stannade vid 2025-09-30, "
                                                   "som inte sparades.")),
                 qPrintable(r.message));

        // A date after the stop is named as not tried.
        const ResultImportResult tre = hamta({"2025-06-05", "2025-09-30", "2025-06-07"}, status);
        QCOMPARE(tre.outcome, ResultImportResult::Stoppad);
        QVERIFY2(tre.message.endsWith(QStringLiteral("\n\n1 av 3 resultatfiler sparades. Körningen stannade vid 2025-09-30, "
                                                     "som inte sparades; 1 resultatfil efter den (2025-06-07) försöktes inte.")),
                 qPrintable(tre.message));
    }

    // ---- the month's results ----

    // The statistics wait for a race without placings only while its result
    // can still come: once the day's file with its payouts is in, a race the
    // file gave no placing was not run; a day without payouts stays open, as
    // the result window keeps offering it.
    void aRaceTheFileLeavesWithoutPlacing_data()
    {
        QTest::addColumn<QStringList>("fil");
        QTest::addColumn<QString>("klartTill");
        QTest::addColumn<QString>("vantar");
        const QString lopp1 = QStringLiteral("P;250605;BO;1;1;1;15,5;33;");
        QTest::newRow("with payouts") << QStringList{lopp1, "U;250605;BO;V64;;4000;300;;"} << "2025-06-06" << "";
        QTest::newRow("without payouts") << QStringList{lopp1} << "2025-06-04" << "2025-06-05 BO lopp 2";
    }
    void aRaceTheFileLeavesWithoutPlacing()
    {
        QFETCH(QStringList, fil);
        QFETCH(QString, klartTill);
        QFETCH(QString, vantar);
        QString vantarPa;
        QCOMPARE(resultatKlartTill(*m_dm, QString(), &vantarPa), "2025-06-04");
        QCOMPARE(vantarPa, "2025-06-05 BO lopp 1");
        m_server->put(QStringLiteral("medlem/R250605.txt"), ::fil(fil));
        const auto aterstall = qScopeGuard([this] {
            m_server->put(QStringLiteral("medlem/R250605.txt"), ::fil({"P;250605;BO;1;1;1;15,5;33;", "P;250605;BO;2;3;1;16,0;90;",
                                                                     "U;250605;BO;V64;;4000;300;;"}));
        });
        Recorder status;
        QCOMPARE(hamta({"2025-06-05"}, status).outcome, ResultImportResult::Klar);
        QCOMPARE(resultatKlartTill(*m_dm, QString(), &vantarPa), klartTill);
        QCOMPARE(vantarPa, vantar);
    }

    void monthList()
    {
        m_server->put(QStringLiteral("medlem/resmanad.txt"), "202505\r\n202506\r\n");
        MemberArea area(konto());
        MonthListResult r = loadMonthList(area);
        QCOMPARE(r.error, QString());
        QCOMPARE(r.months, QStringList({"202505", "202506"}));
        MemberArea fel(konto(QStringLiteral("fel")));
        r = loadMonthList(fel);
        QVERIFY2(r.error.startsWith(QStringLiteral("Medlemskontot godtogs inte")), qPrintable(r.error));
    }

    void monthNothingChosen()
    {
        Recorder status;
        const MonthResultImportResult r = hamtaManad({}, status);
        QCOMPARE(r.outcome, MonthResultImportResult::Stoppad);
        QCOMPARE(r.message, QStringLiteral("Ingen månad har valts"));
    }

    void monthResults()
    {
        db().exec("INSERT INTO utd (id, datum, bana, typ, ratt7, ratt6, ratt5, ratt4) VALUES (10, '2025-06-07', 'ÅR', 'V75', 100, 10, 5, 1)");
        db().exec("UPDATE prog SET plac = '1', tid = '14,5', v25 = 45, v40 = 18, v39 = 2, v28 = 15 WHERE id = 1001");
        // "202506" fetches resm2506.txt.
        m_server->put(QStringLiteral("medlem/resm2506.txt"),
                      fil({"T2025-06-01;ÅR;4;L;", "T2025-06-07;ÅR;4;G;",
                           "P1;1;14,5;45;18;2;15;",        // equal: not counted
                           "P2;3;15,1;120;30;1;25;2500;",  // changed
                           "P3;;;;;;;",                    // no placing: nothing
                           "D4", "D4",
                           "T2025-06-07;ÅR;9;L;", "P1;5;16,0;99;1;9;50;", "D1", // no such race: nothing
                           "T2025-06-05;BO;1", "P1;2;15,9;33;10;3;20;",
                           "U2025-06-07;ÅR;12000;540;0;25;0;", "U2025-06-05;BO;0;4000;300;20"}));
        Recorder status;
        const MonthResultImportResult r = hamtaManad({"202506"}, status);
        QCOMPARE(r.outcome, MonthResultImportResult::Klar);
        QCOMPARE(r.message, QString());
        QCOMPARE(r.ucnt, 2);
        QCOMPARE(r.raderad, 1);
        QCOMPARE(rad("SELECT plac, tid, v25, v40, v39, v28, v76 FROM prog WHERE id = 1002"), "3|151|120|30|1|25|2500");
        QCOMPARE(rad("SELECT plac, tid, v25 FROM prog WHERE id = 1003"), "NULL|NULL|NULL");
        QCOMPARE(rad("SELECT plac, v25 FROM prog WHERE id = 1101"), "2|33");
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE id = 1004"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM struken WHERE progid = 1004"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = 100"), 3);
        QCOMPARE(varde("SELECT banforh FROM tvl WHERE id = 100").toString(), "G");
        // A race line without a condition is a normal track: the stored one goes.
        QVERIFY(varde("SELECT banforh FROM tvl WHERE id = 110").isNull());
        // Payouts: "0" never replaces a stored payout; a new row takes the race day's type.
        QCOMPARE(rad("SELECT ratt8, ratt7, ratt6, ratt5, ratt4 FROM utd WHERE id = 10"), "NULL|12000|540|5|25");
        QCOMPARE(rad("SELECT typ, ratt7, ratt6, ratt5, ratt4 FROM utd WHERE id = 11"), "V64|NULL|4000|300|20");
        // No past races, notes or winners.
        QCOMPARE(antal("SELECT COUNT(*) FROM lopp"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM notering"), 0);
        QVERIFY(varde("SELECT vinnare1 FROM utd WHERE id = 10").isNull());
        QCOMPARE(status.panel0.last(), " Antal 14  Uppdaterade 2");
        QCOMPARE(status.panel1.last(), "  Strukna 1");
        QVERIFY(status.panel0.contains(" Beräkning av Tider för tidsranking"));

        const QStringList forst = allaRader();
        const MonthResultImportResult igen = hamtaManad({"202506"}, status);
        QCOMPARE(igen.outcome, MonthResultImportResult::Klar);
        QCOMPARE(igen.ucnt, 0);
        QCOMPARE(igen.raderad, 0);
        QCOMPARE(allaRader(), forst);
    }

    // A run of two months that stops at the first names the one not tried.
    void monthStopSaysWhatWasLeft()
    {
        Recorder status;
        const MonthResultImportResult r = hamtaManad({"202509", "202506"}, status);
        QCOMPARE(r.outcome, MonthResultImportResult::Stoppad);
        QCOMPARE(r.months, 0);
        QVERIFY2(r.message.startsWith(QStringLiteral("Filen resm2509.txt finns inte på ")), qPrintable(r.message));
        QVERIFY2(r.message.endsWith(QStringLiteral("\n\n0 av 2 månadsfiler sparades. Körningen stannade vid 202509, som inte "
                                                   "sparades; 1 månadsfil efter den (202506) försöktes inte.")),
                 qPrintable(r.message));
    }

    // The track condition of a race follows the month's file; an empty
    // condition is a normal track, as in the daily results. Race 4 at ÅR is
    // stored with "L".
    void monthTrackCondition_data()
    {
        QTest::addColumn<QString>("rad");
        QTest::addColumn<QString>("lagrat"); // banforh afterwards; "NULL" for none
        QTest::newRow("another condition") << "T2025-06-07;ÅR;4;G;" << "G";
        QTest::newRow("the same condition") << "T2025-06-07;ÅR;4;L;" << "L";
        QTest::newRow("an empty condition") << "T2025-06-07;ÅR;4;;" << "NULL";
        QTest::newRow("no condition field") << "T2025-06-07;ÅR;4" << "NULL";
        QTest::newRow("another race: this one stays") << "T2025-06-07;ÅR;5;;" << "L";
    }
    void monthTrackCondition()
    {
        QFETCH(QString, rad);
        m_server->put(QStringLiteral("medlem/resm2506.txt"), fil({rad}));
        Recorder status;
        const MonthResultImportResult r = hamtaManad({"202506"}, status);
        QCOMPARE(r.outcome, MonthResultImportResult::Klar);
        const QVariant v = varde("SELECT banforh FROM tvl WHERE id = 100");
        QTEST(v.isNull() ? QStringLiteral("NULL") : v.toString(), "lagrat");
    }

    void monthBadInputLeavesTheTables_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("losenord");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters in numbers") << "202506" << fil({"T2025-06-07;ÅR;4;G;", "D4", "P2;3;15,1;12O;30;1;25;"}) << Losenord
                                            << "Månadsfilen resm2506.txt kan inte läsas, inget av den sparades: rad 3: '12O' är inget heltal (*";
        QTest::newRow("truncated") << "202506" << fil({"T2025-06-07;ÅR;4;G;", "D4"}).append("P2;3;15,1;12") << Losenord
                                   << "Månadsfilen resm2506.txt kan inte läsas, inget av den sparades: rad 3: raden är ofullständig (*";
        QTest::newRow("scratching cut short") << "202506" << fil({"T2025-06-07;ÅR;4;G;", "P2;2;15,1;120;30;1;25;"}).append("D1")
                                              << Losenord
                                              << "Månadsfilen resm2506.txt kan inte läsas, inget av den sparades: rad 3: "
                                                 "sista raden saknar radslut, filen är ofullständig (D1)";
        QTest::newRow("unknown record") << "202506" << fil({"T2025-06-07;ÅR;4;G;", "D4", "Z"}) << Losenord
                                        << "Månadsfilen resm2506.txt kan inte läsas, inget av den sparades: rad 3: okänd post (Z)";
        // The file is the month asked for, the month its name states.
        QTest::newRow("another month's file") << "202507" << fil({"T2025-06-07;ÅR;4;G;", "P2;3;15,1;120;30;1;25;"}) << Losenord
                                              << "Månadsfilen resm2507.txt kan inte läsas, inget av den sparades: rad 1: raden gäller "
                                                 "2025-06-07, filen resm2507.txt gäller månaden 2025-07 (*";
        QTest::newRow("a month the name cannot state") << "197906" << fil({"T2079-06-07;ÅR;4;G;"}) << Losenord
                                                       << "Månadsfilen resm7906.txt gäller 2079-06, inte den valda månaden 1979-06; "
                                                          "inget av den sparades.";
        QTest::newRow("another year's file") << "202406" << fil({"T2025-06-07;ÅR;4;G;", "P2;3;15,1;120;30;1;25;"}) << Losenord
                                             << "Månadsfilen resm2406.txt kan inte läsas, inget av den sparades: rad 1: raden gäller "
                                                "2025-06-07, filen resm2406.txt gäller månaden 2024-06 (*";
        QTest::newRow("error page") << "202604" << QByteArray("<html>Request Failed</html>\r\n") << Losenord
                                    << "Inget svar från efterfrågad Internetsida";
        QTest::newRow("refused account") << "202506" << QByteArray() << "fel" << "Medlemskontot godtogs inte av %h. *";
        QTest::newRow("missing file") << "202605" << QByteArray() << Losenord << "Filen resm2605.txt finns inte på %h. *";
    }
    void monthBadInputLeavesTheTables()
    {
        QFETCH(QString, month);
        QFETCH(QByteArray, content);
        QFETCH(QString, losenord);
        QFETCH(QString, message);
        if (!content.isEmpty())
            m_server->put("medlem/" + QStringLiteral("resm%1.txt").arg(month.mid(2)), content);
        const QStringList fore = allaRader();
        Recorder status;
        const MonthResultImportResult r = hamtaManad({month}, status, losenord);
        QCOMPARE(r.outcome, MonthResultImportResult::Stoppad);
        QString m = message;
        m.replace(QStringLiteral("%h"), host());
        if (m.endsWith(u'*'))
            QVERIFY2(r.message.startsWith(m.chopped(1)), qPrintable(r.message));
        else
            QCOMPARE(r.message, m);
        QCOMPARE(allaRader(), fore);
    }
};

QTEST_GUILESS_MAIN(TestResultImport)
#include "tst_resultimport.moc"
