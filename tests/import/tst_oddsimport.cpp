#include "Clock.h"
#include "CredentialStore.h"
#include "HttpClient.h"
#include "ImportStatus.h"
#include "LocalFtpServer.h"
#include "LocalDbServer.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "OddsFtp.h"
#include "OddsImport.h"
#include "OddsNotifier.h"
#include "OddsSchedule.h"
#include "Progress.h"
#include "RaceDayImport.h"
#include "ServerFaults.h"
#include "SmallDisk.h"
#include "StartUpdate.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

Q_DECLARE_METATYPE(OddsSource)

namespace {
const QString Anvandare = QStringLiteral("medlem");
const QString Losenord = QStringLiteral("trav:åäö");
const char *const Tabeller[] = {"tvldag", "tvl", "prog", "struken", "odds", "kuskbyte", "ddaishuv", "ddais",
                                "stopphuv", "stoppspel"};

// Text as the maker writes member files: Windows-1252, lines ended by CR LF.
QByteArray ansi(const QStringList &rader)
{
    return (rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Answers every request with a set status and body, or throws a set error.
class FakeHttp : public HttpClient
{
public:
    std::optional<HttpError> error;
    QByteArray body;
    int status = 200;
    HttpResponse get(const HttpRequest &) override
    {
        if (error)
            throw *error;
        return {status, body, status == 302 ? QStringLiteral("http://annan.example/") : QString()};
    }
};

struct Recorder : ImportStatus
{
    QStringList panel0, panel1, errors;
    void setStatusText(int panel, const QString &text) override { (panel == 0 ? panel0 : panel1) << text; }
    void showError(const QString &text) override { errors << text; }
};

// Does `atStart` once, when the odds import shows that it ranks the race days
// met: right before the ranking's first statement.
struct RankingStartsHook : Recorder
{
    std::function<void()> atStart;
    void setStatusText(int panel, const QString &text) override
    {
        Recorder::setStatusText(panel, text);
        if (panel == 0 && text == QStringLiteral(" Rankar tävlingar") && atStart)
            std::exchange(atStart, {})();
    }
};
} // namespace

// The odds file from the member area (HTTP with basic authentication, a real
// lighttpd) and over FTP (a real FTP server), and the daily-double odds file,
// into a test database: what each record writes, what a second load of the
// same file leaves, and the answers and lines that must change nothing.
class TestOddsImport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Data modules on servers of their own: a data module closes the
    // program's connection when it goes, so they go with the test program.
    std::vector<std::unique_ptr<Tdm>> m_egnaDm;
    std::vector<std::unique_ptr<TestDb>> m_egna;
    // The test's database and data module on a server of its own, to stop
    // and restart, for as long as it lives.
    class PaEgenServer
    {
    public:
        PaEgenServer(TestOddsImport &t, LocalDbServer &server, const QString &namn) : m_test(t)
        {
            m_db = testDbOn(server, namn, m_fel);
            if (m_db)
                m_dm = m_db->attachDataModule();
            if (!m_dm)
                return;
            std::swap(m_test.m_t, m_db);
            std::swap(m_test.m_dm, m_dm);
            m_bytt = true;
        }
        ~PaEgenServer()
        {
            if (!m_bytt)
                return;
            std::swap(m_test.m_t, m_db);
            std::swap(m_test.m_dm, m_dm);
            m_test.m_egnaDm.push_back(std::move(m_dm));
            m_test.m_egna.push_back(std::move(m_db));
        }
        PaEgenServer(const PaEgenServer &) = delete;
        PaEgenServer &operator=(const PaEgenServer &) = delete;
        bool ok() const { return m_bytt; }
        QString fel() const { return m_fel.isEmpty() ? QStringLiteral("no data module") : m_fel; }

    private:
        TestOddsImport &m_test;
        std::unique_ptr<TestDb> m_db;
        std::unique_ptr<Tdm> m_dm;
        QString m_fel;
        bool m_bytt = false;
    };
    std::unique_ptr<LocalHttpServer> m_http;
    std::unique_ptr<LocalFtpServer> m_ftp;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 7), QTime(14, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    int antal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

    // The races whose sums or squares differ from what their stored starts give
    // (earnings and prizes, 10, 11, 12 and 58, summed plain in both).
    QStringList summorSomInteStammer() const
    {
        QStringList summor, villkor;
        for (int n = 1; n <= 99; ++n) {
            const QString v = QStringLiteral("IFNULL(v%1, 0)").arg(n);
            const bool plan = n == 10 || n == 11 || n == 12 || n == 58;
            summor << QStringLiteral("SUM(ABS(%1)) AS s%2, SUM(%3) AS k%2").arg(v).arg(n).arg(plan ? QStringLiteral("ABS(%1)").arg(v) : v + u'*' + v);
            villkor << QStringLiteral("NOT (s.s%1 <=> p.s%1) OR NOT (k.s%1 <=> p.k%1)").arg(n);
        }
        QSqlQuery q = db().exec(QStringLiteral("SELECT s.id FROM tvlsum s JOIN tvlkva k ON k.id = s.id JOIN (SELECT tvlid, %1 FROM prog "
                                               "GROUP BY tvlid) p ON p.tvlid = s.id WHERE %2")
                                    .arg(summor.join(QStringLiteral(", ")), villkor.join(QStringLiteral(" OR "))));
        QStringList fel;
        while (q.next())
            fel << q.value(0).toString();
        return fel;
    }
    // The rows of the per-race sums and squares, as text, in key order.
    QStringList summaRader() const
    {
        QStringList rows;
        for (const char *t : {"tvlsum", "tvlkva"})
            rows << tableLines(db(), t, QStringLiteral("id"));
        return rows;
    }
    // The rows of `rader` of the races whose starts' ids begin with `forled` ("prog:11").
    static QStringList loppets(const QStringList &rader, const QString &forled)
    {
        QStringList ut;
        for (const QString &rad : rader)
            if (rad.startsWith(forled))
                ut << rad;
        return ut;
    }
    QVariant kol(int progid, const char *k) const
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM prog WHERE id = ?").arg(QLatin1String(k)), {progid});
    }

    MemberAccount konto(const QString &losenord = Losenord) const
    {
        return {QStringLiteral("http://127.0.0.1:%1").arg(m_http->port()), Anvandare, losenord};
    }

    OddsImportResult http(const QStringList &rader, Recorder *status = nullptr, const QString &losenord = Losenord,
                          Progress *progress = nullptr)
    {
        m_http->put(QStringLiteral("medlem/oddsfil3.txt"), ansi(rader));
        return httpAsIs(status, losenord, progress);
    }
    OddsImportResult httpAsIs(Recorder *status = nullptr, const QString &losenord = Losenord, Progress *progress = nullptr)
    {
        Recorder egen;
        NullProgress p;
        MemberArea area(konto(losenord));
        return OddsImport(*m_dm, status ? *status : egen, progress ? *progress : p).hamtaodds(area);
    }
    OddsImportResult ftp(const QStringList &rader, const QString &losenord = Losenord)
    {
        m_ftp->put(QStringLiteral("medlem/oddsfil3.txt"), ansi(rader));
        return ftpAsIs(losenord);
    }
    QString lokalFil() const { return m_dir.filePath(QStringLiteral("odds.txt")); }
    OddsImportResult ftpAsIs(const QString &losenord = Losenord, const QString &lokal = QString())
    {
        Recorder status;
        NullProgress p;
        FtpArea area(m_ftp->host(), konto(losenord));
        return OddsImport(*m_dm, status, p).laddaodds(area, lokal.isEmpty() ? lokalFil() : lokal);
    }

    // Every row of the tables the imports write, as text, in key order.
    QStringList allaRader() const
    {
        QStringList rows;
        for (const char *t : Tabeller)
            rows << tableLines(db(), t, QStringLiteral("1, 2, 3"));
        return rows;
    }

    // A total equation of four terms under each dependent variable, with a
    // win estimate: every race is ranked and gets own odds. Returns the model
    // mask to put back.
    QVariant totalekvationer()
    {
        const QVariant modell = db().scalar("SELECT modell FROM parm WHERE id = 1");
        exec("UPDATE parm SET modell = 'XXXX' WHERE id = 1");
        for (int typ = 1; typ <= 2; ++typ) {
            exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) "
                 "VALUES (?, ?, ?, 'Z', 'Z', 'Z', 'Z', ?)",
                 {typ, m_dm->ekvgrp, typ, m_dm->bortdivision});
            exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (? + 1, ?, 0, '_', 2, 0), "
                 "(? + 2, ?, 1, '_', 9, 0.3), (? + 3, ?, 25, '_', 100, 0.01), (? + 4, ?, 40, 'P', 10, -0.05)",
                 {typ * 10, typ, typ * 10, typ, typ * 10, typ, typ * 10, typ});
            for (int r = 1; r <= 12; ++r)
                exec("INSERT INTO winest (mlrid, `rank`, odds) VALUES (?, ?, ?)", {typ, r, 20 + r * 15});
        }
        return modell;
    }
    // Race 4's odds with a driver change at post 1, and race 5's odds.
    static QStringList kuskbytesfil()
    {
        return {"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;4;2;40;12;", "P250607;ÅR;4;3;50;12;",
                "K250607;ÅR;4;1;777;xy7;", "P250607;ÅR;5;1;60;12;"};
    }
    // Race 4's odds with post 3 scratched, and race 5's odds.
    static QStringList strykningsfil()
    {
        return {"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;4;2;40;12;", "P250607;ÅR;4;3;999;0;;999;;",
                "P250607;ÅR;5;1;60;12;"};
    }
    // The rows of race 4 (its starts, scratchings and driver changes).
    static QStringList lopp4(const QStringList &rader)
    {
        return loppets(rader, "prog:10") + loppets(rader, "struken:") + loppets(rader, "kuskbyte:");
    }
    // The starts have their earnings ranks: the ranking's step that gives
    // them to a race day's races at once is not what is looked at.
    void medIntaktsrank() { exec("UPDATE prog SET v91 = spar"); }
    // The rows one undisturbed load of `fil` leaves (earnings ranks given),
    // and its result in `resultat` when asked; then the tables are as before it.
    QStringList ostordLaddning(const QStringList &fil, OddsImportResult *resultat = nullptr)
    {
        medIntaktsrank();
        const OddsImportResult r = http(fil);
        if (resultat)
            *resultat = r;
        if (!r.ejSparade.isEmpty())
            qFatal("the undisturbed load: %s", qPrintable(r.ejSparade.join('\n')));
        const QStringList rader = allaRader();
        init();
        return rader;
    }
    void utanEkvationer(const QVariant &modell)
    {
        exec("DELETE FROM mlrrad");
        exec("DELETE FROM mlr");
        exec("DELETE FROM winest");
        exec("UPDATE parm SET modell = ? WHERE id = 1", {modell});
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        CredentialStore::setInstance(&m_store);
        m_http = std::make_unique<LocalHttpServer>(Anvandare, Losenord);
        QVERIFY2(m_http->error().isEmpty(), qPrintable(m_http->error()));
        m_ftp = std::make_unique<LocalFtpServer>(Anvandare, Losenord);
        QVERIFY2(m_ftp->error().isEmpty(), qPrintable(m_ftp->error()));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("oddsimport"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }

    // A V75 day at Årjäng: race 4 (leg 1, 18:20) with posts 1-9, race 5 (leg 2)
    // with posts 1-4, race 6 outside the game with posts 1-3; a V5 day at
    // Bollnäs the same day with race 1 (V5 leg 1) of two posts.
    void init()
    {
        exec("DROP TRIGGER IF EXISTS nej_prog");
        for (const char *t : Tabeller)
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("DELETE FROM tvlsum");
        exec("DELETE FROM tvlkva");
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-06-07', 'ÅR', 'V75'), (2, '2025-06-07', 'BO', 'V5')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v5, v75, v86, starttid) VALUES "
             "(10, '2025-06-07', 'ÅR', 4, 'A', 'M', 'K', 0, 1, 0, '18:20'), "
             "(11, '2025-06-07', 'ÅR', 5, 'V', 'L', 'B', 0, 2, 0, '18:45'), "
             "(12, '2025-06-07', 'ÅR', 6, 'A', 'M', 'K', 0, 0, 0, '19:10'), "
             "(20, '2025-06-07', 'BO', 1, 'A', 'M', 'K', 1, 0, 0, '20:00')");
        for (int s = 1; s <= 9; ++s)
            exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, v39) VALUES (?, 10, ?, ?, ?, 7)", {100 + s, 1000 + s, s, 500 + s});
        for (int s = 1; s <= 4; ++s)
            exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk) VALUES (?, 11, ?, ?, 600)", {110 + s, 1100 + s, s});
        for (int s = 1; s <= 3; ++s)
            exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, v39) VALUES (?, 12, ?, ?, 700, 7)", {120 + s, 1200 + s, s});
        for (int s = 1; s <= 2; ++s)
            exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk) VALUES (?, 20, ?, ?, 800)", {200 + s, 2000 + s, s});
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_dm->curdagid = 0;
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"), QByteArray());
        m_ftp->remove(QStringLiteral("medlem/oddsfil3.txt"));
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        m_egnaDm.clear();
        m_egna.clear();
        m_http.reset();
        m_ftp.reset();
        CredentialStore::setInstance(nullptr);
        Clock::setInstance(nullptr);
    }

    // ---- HTTP ----

    void oddsUpdateAndItsMove()
    {
        const OddsImportResult r = http({"Oddsfil 14:35", "D250607;ÅR;5000000;", "P250607;ÅR;4;1;35;12;2;14;1234;",
                                          "P250607;ÅR;4;2;120;5;3;30;400;"});
        QCOMPARE(r.outcome, OddsImportResult::Klar);
        QCOMPARE(r.message, QString());
        QCOMPARE(r.tid, "14:35");
        QCOMPARE(r.uppdaterade, 2);
        QCOMPARE(r.dagar, QStringList{"2025-06-07 ÅR V75"});
        // Every race of the day met is ranked again.
        QCOMPARE(r.rankade, 3);
        QCOMPARE(antal("SELECT oms FROM tvldag WHERE id = 1"), 5000000);
        // The first load: the move is measured from the new odds itself.
        QCOMPARE(kol(101, "v25").toInt(), 35);
        QCOMPARE(kol(101, "odds1").toInt(), 35);
        QCOMPARE(kol(101, "v26").toInt(), getoddsanalys(35, 35));
        QCOMPARE(kol(101, "v40").toInt(), 12);
        QCOMPARE(kol(101, "v39").toInt(), 2);
        QCOMPARE(kol(101, "v28").toInt(), 14);
        QCOMPARE(kol(101, "v76").toInt(), 1234);
        QCOMPARE(m_dm->curdagid, 1);

        // Odds that moved: the move from the odds stored before.
        const OddsImportResult r2 = http({"Oddsfil 14:40", "P250607;ÅR;4;1;80;12;2;14;1234;", "P250607;ÅR;4;2;120;5;3;30;400;"});
        QCOMPARE(r2.uppdaterade, 1);
        QCOMPARE(kol(101, "v25").toInt(), 80);
        QCOMPARE(kol(101, "odds1").toInt(), 35);
        QCOMPARE(kol(101, "v26").toInt(), getoddsanalys(80, 35));

        // The same file again changes nothing and counts nothing.
        const QStringList fore = allaRader();
        Recorder status;
        const OddsImportResult r3 = httpAsIs(&status);
        QCOMPARE(r3.uppdaterade, 0);
        QCOMPARE(status.panel0.last(), " Antal uppdaterade odds 0");
        QCOMPARE(allaRader(), fore);
    }

    // A race day as the member file leaves it (no earnings ranks yet): the
    // first odds load ranks it and sums it; a second load of the same file
    // finds every row, the race sums included, as the first left it.
    void secondLoadOfARaceDayChangesNothing_data()
    {
        QTest::addColumn<OddsSource>("source");
        QTest::addColumn<bool>("ekvation"); // a total equation ranks the races and gives them own odds
        QTest::newRow("http") << OddsSource::Http << false;
        QTest::newRow("ftp") << OddsSource::Ftp << false;
        QTest::newRow("http, ranked") << OddsSource::Http << true;
        QTest::newRow("ftp, ranked") << OddsSource::Ftp << true;
    }
    void secondLoadOfARaceDayChangesNothing()
    {
        QFETCH(OddsSource, source);
        QFETCH(bool, ekvation);
        for (const char *t : Tabeller)
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        const QVariant modell = ekvation ? totalekvationer() : db().scalar("SELECT modell FROM parm WHERE id = 1");
        const auto aterstall = qScopeGuard([&] { utanEkvationer(modell); });
        QFile dagfil(qEnvironmentVariable("PEL_SOURCE_DIR", QStringLiteral(PEL_SOURCE_DIR))
                     + QStringLiteral("/tests/data/import/250607aj.txt"));
        QVERIFY(dagfil.open(QIODevice::ReadOnly));
        m_http->put(QStringLiteral("medlem/250607aj.txt"), dagfil.readAll());
        {
            Recorder status;
            NullProgress dagar, rader;
            MemberArea area(konto());
            const RaceDayImportResult r = RaceDayImport(*m_dm, area, status).run({"2025-06-07 ÅR Årjäng V75"}, dagar, rader);
            QVERIFY2(r.message.isEmpty(), qPrintable(r.message));
        }
        QVERIFY(antal("SELECT COUNT(*) FROM prog") > 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE v91 IS NOT NULL AND v91 <> 0"), 0);

        const QStringList fil{source == OddsSource::Http ? "Oddsfil 14:35" : "14:35", "D250607;ÅR;5000000;",
                              "P250607;ÅR;4;1;35;12;", "P250607;ÅR;4;2;120;5;", "P250607;ÅR;5;3;45;20;",
                              "P250607;ÅR;6;2;20;60;"};
        const auto ladda = [&] { return source == OddsSource::Http ? http(fil) : ftp(fil); };
        const auto summor = [&] {
            QStringList rows = allaRader();
            for (const char *t : {"tvlsum", "tvlkva"}) {
                QSqlQuery q = db().exec(QStringLiteral("SELECT * FROM %1 ORDER BY id").arg(QLatin1String(t)));
                while (q.next()) {
                    QStringList v;
                    for (int i = 0; i < q.record().count(); ++i)
                        v << q.value(i).toString();
                    rows << QLatin1String(t) + u':' + v.join(u'|');
                }
            }
            return rows;
        };
        const OddsImportResult r1 = ladda();
        QCOMPARE(r1.ejSparade, QStringList());
        QCOMPARE(r1.rankade, 3);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE v91 IS NULL OR v91 = 0"), 0);
        if (ekvation)
            QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE v88 IS NULL OR v89 IS NULL OR `rank` IS NULL"), 0);
        // The sums taken after the ranking are those of the starts as stored,
        // whether from the loaded starts or from the table.
        QCOMPARE(summorSomInteStammer(), QStringList());
        const QStringList fore = summor();
        const OddsImportResult r2 = ladda();
        QCOMPARE(r2.uppdaterade, 0);
        QCOMPARE(summor(), fore);
    }

    // A race whose ranking is refused half-way (its first dependent variable
    // stored, the second refused) keeps nothing of it, neither ranks nor own
    // odds nor sums; its odds, and its scratching or driver change, are
    // stored as if before the ranking. The other races are ranked and the run
    // says which failed.
    void refusedRankingLeavesNoTrace_data()
    {
        QTest::addColumn<QStringList>("fil");
        QTest::newRow("race 5: its odds")
                                          << QStringList{"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;5;1;60;12;",
                                                         "P250607;ÅR;5;2;45;20;", "P250607;ÅR;6;1;20;60;"};
        QTest::newRow("race 5: a scratching")
                                              << QStringList{"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;5;1;60;12;",
                                                             "P250607;ÅR;5;2;45;20;", "P250607;ÅR;5;3;999;0;;999;;",
                                                             "P250607;ÅR;6;1;20;60;"};
        QTest::newRow("race 5: a driver change")
                                                 << QStringList{"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;5;1;60;12;",
                                                                "P250607;ÅR;5;2;45;20;", "K250607;ÅR;5;4;777;xy7;",
                                                                "P250607;ÅR;6;1;20;60;"};
    }
    void refusedRankingLeavesNoTrace()
    {
        QFETCH(QStringList, fil);
        const QVariant modell = totalekvationer();
        const auto aterstall = qScopeGuard([&] {
            exec("DROP TRIGGER IF EXISTS nej_prog");
            utanEkvationer(modell);
        });
        db().execDirect("CREATE TRIGGER nej_prog BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.tvlid = 11 AND NEW.`rank` IS NOT NULL AND NEW.ranktid IS NOT NULL THEN "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nej'; END IF");
        const bool stryks = fil.join(QString()).contains(QStringLiteral(";999;0;;999;"));
        const bool kuskbyte = fil.join(QString()).contains(QStringLiteral("K250607"));
        const OddsImportResult r = http(fil);
        QCOMPARE(r.uppdaterade, 4);
        QCOMPARE(r.strukna, stryks ? 1 : 0);
        QCOMPARE(r.kuskbyten, kuskbyte ? 1 : 0);
        QCOMPARE(r.rankade, 2);
        QCOMPARE(r.ejSparade.size(), 1);
        QVERIFY2(r.ejSparade.first().startsWith(QStringLiteral("Rankningen av 2025-06-07 ÅR lopp 5: ")) && r.ejSparade.first().contains("nej"),
                 qPrintable(r.ejSparade.first()));
        QCOMPARE(kol(111, "v25").toInt(), 60);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE id = 113"), stryks ? 0 : 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM struken WHERE progid = 113"), stryks ? 1 : 0);
        QCOMPARE(kol(114, "kusk").toInt(), kuskbyte ? 777 : 600);
        QCOMPARE(antal("SELECT COUNT(*) FROM kuskbyte WHERE tvlid = 11 AND spar = 4 AND kusk = 777"), kuskbyte ? 1 : 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = 11 AND (`rank` IS NOT NULL OR ranktid IS NOT NULL "
                       "OR pvalue IS NOT NULL OR tidsrank IS NOT NULL OR v88 IS NOT NULL OR v89 IS NOT NULL "
                       "OR v65 IS NOT NULL OR v92 IS NOT NULL)"),
                 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id = 11") + antal("SELECT COUNT(*) FROM tvlkva WHERE id = 11"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid IN (10, 12) AND (`rank` IS NULL OR ranktid IS NULL)"), 0);

        // Let through, the next load ranks it as the others.
        exec("DROP TRIGGER nej_prog");
        const OddsImportResult r2 = http(fil);
        QCOMPARE(r2.ejSparade, QStringList());
        QCOMPARE(r2.rankade, 3);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = 11 AND (`rank` IS NULL OR ranktid IS NULL)"), 0);
    }

    // A race whose changes the table refuses (its odds, its driver change, its
    // snapshot) keeps what it had, is named as a race of the file, and gets
    // no ranking either: it is left whole as it was, not ranked on odds it
    // does not hold. The other races are stored and ranked. Let through, the
    // next load stores and ranks it as the others.
    void refusedChangesLeaveTheRaceUnranked_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("rad");
        QString odds;
        for (int i = 1; i <= 20; ++i)
            odds += (i <= 4 ? QString::number(30 + i) : QString()) + ';';
        QTest::newRow("its odds") << "BEFORE UPDATE ON prog FOR EACH ROW IF NEW.tvlid = 11 AND NOT (NEW.v25 <=> OLD.v25)"
                                  << QString();
        QTest::newRow("its driver change") << "BEFORE INSERT ON kuskbyte FOR EACH ROW IF NEW.tvlid = 11"
                                           << "K250607;ÅR;5;4;777;xy7;";
        QTest::newRow("its snapshot") << "BEFORE INSERT ON odds FOR EACH ROW IF NEW.tvlid = 11"
                                      << QStringLiteral("O250607;ÅR;5;10000;14:30;") + odds;
    }
    void refusedChangesLeaveTheRaceUnranked()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, rad);
        const QVariant modell = totalekvationer();
        const auto aterstall = qScopeGuard([&] {
            exec("DROP TRIGGER IF EXISTS nej_loppet");
            utanEkvationer(modell);
        });
        QStringList fil{"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;5;1;60;12;", "P250607;ÅR;5;2;45;20;"};
        if (!rad.isEmpty())
            fil << rad;
        fil << "P250607;ÅR;6;1;20;60;";
        medIntaktsrank();
        exec("UPDATE prog SET v91 = NULL WHERE id = 111");
        const QStringList fore = loppets(allaRader(), "prog:11");
        db().execDirect(QStringLiteral("CREATE TRIGGER nej_loppet %1 THEN "
                                       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nej'; END IF")
                            .arg(trigger));
        const OddsImportResult r = http(fil);
        QCOMPARE(r.ejSparade.size(), 1);
        QVERIFY2(r.ejSparade.first().startsWith(QStringLiteral("2025-06-07 ÅR lopp 5: ")) && r.ejSparade.first().contains("nej"),
                 qPrintable(r.ejSparade.first()));
        QCOMPARE(r.uppdaterade, 2);
        QCOMPARE(r.kuskbyten, 0);
        QCOMPARE(r.rankade, 2);
        // Race 5 as it was: its odds, its driver, its ranks, earnings ranks and own odds.
        QCOMPARE(loppets(allaRader(), "prog:11"), fore);
        QCOMPARE(antal("SELECT COUNT(*) FROM kuskbyte"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM odds WHERE tvlid = 11"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id = 11") + antal("SELECT COUNT(*) FROM tvlkva WHERE id = 11"), 0);
        QCOMPARE(kol(101, "v25").toInt(), 35);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid IN (10, 12) AND (`rank` IS NULL OR ranktid IS NULL)"), 0);
        QCOMPARE(summorSomInteStammer(), QStringList());

        exec("DROP TRIGGER nej_loppet");
        const OddsImportResult r2 = http(fil);
        QCOMPARE(r2.ejSparade, QStringList());
        QCOMPARE(r2.rankade, 3);
        QCOMPARE(kol(111, "v25").toInt(), 60);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = 11 AND (`rank` IS NULL OR ranktid IS NULL OR v91 IS NULL)"), 0);
        QCOMPARE(summorSomInteStammer(), QStringList());
    }

    // The table refuses a start's new earnings rank: the race's ranking is
    // not stored (its other starts would be ranked around a place that is
    // wrong) and is named; its odds go in on their own. A later load, the
    // start let through, gives every start of the race its right place.
    void refusedEarningsRankIsNamed()
    {
        const QVariant modell = totalekvationer();
        const auto aterstall = qScopeGuard([&] {
            exec("DROP TRIGGER IF EXISTS nej_v91");
            utanEkvationer(modell);
        });
        const QStringList fil{"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;5;1;60;12;", "P250607;ÅR;5;2;45;20;",
                              "P250607;ÅR;6;1;20;60;"};
        // The places an undisturbed load gives race 5.
        exec("UPDATE prog SET v91 = NULL WHERE tvlid = 11");
        QCOMPARE(http(fil).ejSparade, QStringList());
        QStringList ratt;
        {
            QSqlQuery q = db().exec("SELECT id, v91 FROM prog WHERE tvlid = 11 ORDER BY id");
            while (q.next())
                ratt << q.value(0).toString() + ':' + q.value(1).toString();
        }
        init();
        // Race 5 lacks one start's place and holds a wrong one for another.
        medIntaktsrank();
        exec("UPDATE prog SET v91 = NULL WHERE id = 111");
        exec("UPDATE prog SET v91 = 99 WHERE id = 112");
        db().execDirect("CREATE TRIGGER nej_v91 BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id = 112 AND NOT (NEW.v91 <=> OLD.v91) THEN "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'ingen plats'; END IF");
        const OddsImportResult r = http(fil);
        QCOMPARE(r.ejSparade.size(), 1);
        QVERIFY2(r.ejSparade.first().startsWith(QStringLiteral("Rankningen av 2025-06-07 ÅR lopp 5: "))
                     && r.ejSparade.first().contains("ingen plats"),
                 qPrintable(r.ejSparade.first()));
        QCOMPARE(r.rankade, 2);
        QCOMPARE(kol(111, "v25").toInt(), 60);
        QVERIFY(kol(111, "v91").isNull());
        QCOMPARE(kol(112, "v91").toInt(), 99);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = 11 AND `rank` IS NOT NULL"), 0);

        exec("DROP TRIGGER nej_v91");
        const OddsImportResult r2 = http(fil);
        QCOMPARE(r2.ejSparade, QStringList());
        QCOMPARE(r2.rankade, 3);
        QStringList efter;
        {
            QSqlQuery q = db().exec("SELECT id, v91 FROM prog WHERE tvlid = 11 ORDER BY id");
            while (q.next())
                efter << q.value(0).toString() + ':' + q.value(1).toString();
        }
        QCOMPARE(efter, ratt);
        QCOMPARE(summorSomInteStammer(), QStringList());
    }

    // A start whose win-chance figure the table refuses is passed over, as the
    // step does on its own: the race is ranked, its odds stored, and the
    // other starts take the figure. The start passed over is named, with its
    // race and the server's reason.
    void refusedStepRowPassedOver()
    {
        const QVariant modell = totalekvationer();
        const auto aterstall = qScopeGuard([&] {
            exec("DROP TRIGGER IF EXISTS nej_pvalue2");
            utanEkvationer(modell);
        });
        db().execDirect("CREATE TRIGGER nej_pvalue2 BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id = 111 AND NOT (NEW.pvalue2 <=> OLD.pvalue2) THEN "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'inte den'; END IF");
        const QStringList fil{"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;5;1;60;12;", "P250607;ÅR;5;2;45;20;",
                              "P250607;ÅR;6;1;20;60;"};
        const OddsImportResult r = http(fil);
        QCOMPARE(r.ejSparade, QStringList{"2025-06-07 ÅR lopp 5: prog id 111: inte den"});
        QVERIFY2(r.message.contains("prog id 111: inte den"), qPrintable(r.message));
        QCOMPARE(r.rankade, 3);
        QCOMPARE(r.uppdaterade, 4);
        QCOMPARE(kol(111, "v25").toInt(), 60);
        QVERIFY(kol(111, "pvalue2").isNull());
        QVERIFY(!kol(112, "pvalue2").isNull());
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid IN (10, 11, 12) AND (`rank` IS NULL OR ranktid IS NULL)"), 0);
        QCOMPARE(summorSomInteStammer(), QStringList());
    }

    // Odds of races that are not ranked (their race day is not stored) are
    // stored all the same.
    // So are their scratchings and driver changes.
    void oddsOfUnrankedRacesStored()
    {
        exec("DELETE FROM tvldag");
        const OddsImportResult r = http({"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;4;3;999;0;;999;;",
                                          "P250607;ÅR;5;1;60;12;", "K250607;ÅR;5;2;777;xy7;"});
        QCOMPARE(r.ejSparade, QStringList());
        QCOMPARE(r.rankade, 0);
        QCOMPARE(r.uppdaterade, 2);
        QCOMPARE(r.strukna, 1);
        QCOMPARE(r.kuskbyten, 1);
        QCOMPARE(kol(101, "v25").toInt(), 35);
        QCOMPARE(kol(111, "v25").toInt(), 60);
        QCOMPARE(antal("SELECT COUNT(*) FROM struken WHERE progid = 103"), 1);
        QCOMPARE(kol(112, "kusk").toInt(), 777);
    }

    // The races are ranked under both dependent variables; the data module's stays as it was.
    void dependentVariableKept_data()
    {
        QTest::addColumn<int>("beroende");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
    }
    void dependentVariableKept()
    {
        QFETCH(int, beroende);
        m_dm->beroende = beroende;
        const OddsImportResult r = http({"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;"});
        QCOMPARE(r.rankade, 3);
        QCOMPARE(m_dm->beroende, beroende);
        m_dm->beroende = 1;
    }

    void scratchingByHttp()
    {
        // Earnings ranks in place: the ranking reads no start again for them.
        exec("UPDATE prog SET v91 = 1 + id MOD 7");
        const QStringList fil{"Oddsfil 14:35", "P250607;ÅR;4;3;999;0;;999;;", "P250607;ÅR;4;4;999;0;;25;;"};
        Recorder status;
        const OddsImportResult r = http(fil, &status);
        QCOMPARE(r.strukna, 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM struken WHERE progid = 103 AND tvlid = 10 AND spar = 3 AND horseid = 1003"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE id = 103"), 0);
        QVERIFY(status.panel0.last().contains(", strukna 1"));
        // 999 with ordinary place odds is odds 99.9.
        QCOMPARE(kol(104, "v25").toInt(), 999);
        QCOMPARE(antal("SELECT COUNT(*) FROM struken"), 1);
        // The race's sums are those of the starts left.
        QCOMPARE(summorSomInteStammer(), QStringList());

        const QStringList fore = allaRader();
        Recorder status2;
        const OddsImportResult r2 = httpAsIs(&status2);
        QCOMPARE(r2.strukna, 0);
        QCOMPARE(r2.uppdaterade, 0);
        QCOMPARE(status2.panel0.last(), " Antal uppdaterade odds 0");
        QCOMPARE(allaRader(), fore);
    }

    void betShareRank_data()
    {
        QTest::addColumn<int>("lopp");
        QTest::addColumn<int>("forsta"); // id of post 1
        QTest::addColumn<QString>("v39");  // posts 2, 5, 7, 9
        QTest::newRow("V75 leg") << 4 << 100 << "1|2|3|7";
        QTest::newRow("race outside the game") << 6 << 120 << "7|-|-|-";
    }
    void betShareRank()
    {
        QFETCH(int, lopp);
        QFETCH(int, forsta);
        QFETCH(QString, v39);
        if (lopp == 6)
            for (int s = 4; s <= 9; ++s)
                exec("INSERT INTO prog (id, tvlid, horseid, spar, v39) VALUES (?, 12, ?, ?, 7)", {120 + s, 1200 + s, s});
        QStringList fil{"Oddsfil 14:35"};
        const QList<QPair<int, int>> andelar{{2, 30}, {5, 30}, {7, 20}, {9, 0}};
        for (const auto &[spar, andel] : andelar)
            fil << QStringLiteral("P250607;ÅR;%1;%2;50;%3;").arg(lopp).arg(spar).arg(andel);
        http(fil);
        QStringList got;
        for (const auto &[spar, andel] : andelar) {
            Q_UNUSED(andel);
            const QVariant v = kol(forsta + spar, "v39");
            got << (v.isNull() ? QStringLiteral("-") : v.toString());
        }
        if (lopp == 6)
            QCOMPARE(got.join('|'), "7|7|7|7");
        else
            QCOMPARE(got.join('|'), v39);
    }

    // Which legs get a computed share rank: over HTTP those of V5, V75 and V86,
    // over FTP those of V5 and V75 only.
    void betShareRankLegs_data()
    {
        QTest::addColumn<OddsSource>("source");
        QTest::addColumn<QString>("leg");
        QTest::addColumn<bool>("rankas");
        for (OddsSource src : {OddsSource::Http, OddsSource::Ftp}) {
            const char *n = src == OddsSource::Http ? "http " : "ftp ";
            QTest::newRow(qPrintable(n + QStringLiteral("V5"))) << src << "v5" << true;
            QTest::newRow(qPrintable(n + QStringLiteral("V75"))) << src << "v75" << true;
            QTest::newRow(qPrintable(n + QStringLiteral("V86"))) << src << "v86" << (src == OddsSource::Http);
            QTest::newRow(qPrintable(n + QStringLiteral("V65 only"))) << src << "v65" << false;
        }
    }
    void betShareRankLegs()
    {
        QFETCH(OddsSource, source);
        QFETCH(QString, leg);
        QFETCH(bool, rankas);
        exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, v5, v75, v86, v65) VALUES (13, '2025-06-07', 'ÅR', 7, 0, 0, 0, 0)"));
        exec(QStringLiteral("UPDATE tvl SET %1 = 3 WHERE id = 13").arg(leg));
        for (int s = 1; s <= 3; ++s)
            exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (?, 13, ?, ?)", {130 + s, 1300 + s, s});
        const QStringList rader{source == OddsSource::Http ? "Oddsfil 14:35" : "14:35", "P250607;ÅR;7;1;50;10;",
                                "P250607;ÅR;7;2;50;30;", "P250607;ÅR;7;3;50;20;"};
        const OddsImportResult r = source == OddsSource::Http ? http(rader) : ftp(rader);
        QCOMPARE(r.uppdaterade, 3);
        QStringList got;
        for (int id : {131, 132, 133})
            got << (kol(id, "v39").isNull() ? QStringLiteral("-") : kol(id, "v39").toString());
        QCOMPARE(got.join('|'), rankas ? "3|1|2" : "-|-|-");
    }

    void onlyTheHeader()
    {
        const QStringList fore = allaRader();
        Recorder status;
        const OddsImportResult r = http({"Oddsfil 14:35"}, &status);
        QCOMPARE(r.outcome, OddsImportResult::Klar);
        QCOMPARE(status.panel0.last(), " Antal uppdaterade odds 0");
        QCOMPARE(r.rankade, 0);
        QCOMPARE(allaRader(), fore);
    }

    // Fresh odds are announced to the windows that rank on them; a file
    // with nothing in it announces nothing.
    void freshOddsAreAnnounced()
    {
        QSignalSpy spy(&OddsNotifier::instance(), &OddsNotifier::oddsImported);
        http({"Oddsfil 14:35"});
        QCOMPARE(spy.count(), 0);
        http({"Oddsfil 14:35", "D250607;ÅR;5000000;", "P250607;ÅR;4;1;35;12;2;14;1234;"});
        QCOMPARE(spy.count(), 1);
    }

    // A file that carries the rank: the file's ranks, none computed.
    void rankFromFile()
    {
        http({"Oddsfil 14:35", "P250607;ÅR;4;2;50;30;4;;;", "P250607;ÅR;4;5;50;20;1;;;", "P250607;ÅR;5;1;50;40;;;;"});
        QCOMPARE(kol(102, "v39").toInt(), 4);
        QCOMPARE(kol(105, "v39").toInt(), 1);
        QVERIFY(kol(111, "v39").isNull());
    }

    void snapshots()
    {
        QString odds;
        for (int i = 1; i <= 20; ++i)
            odds += (i <= 9 ? QString::number(10 + i) : QString()) + ';';
        const QString o1 = QStringLiteral("O250607;ÅR;4;10000;14:30;") + odds;
        const QString o1igen = QStringLiteral("O250607;ÅR;9;10000;14:31;") + odds;
        const QString o2 = QStringLiteral("O250607;ÅR;4;25000;14:40;") + odds;
        const QString annanDag = QStringLiteral("O250608;ÅR;4;30000;14:40;") + odds;
        exec("INSERT INTO odds (id, tvlid, kr) VALUES (41, 99, 1)");
        http({"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", o1, o1igen, annanDag});
        QCOMPARE(antal("SELECT COUNT(*) FROM odds WHERE tvlid = 10"), 1);
        QCOMPARE(antal("SELECT id FROM odds WHERE tvlid = 10"), 42);
        QCOMPARE(db().scalar("SELECT tid FROM odds WHERE tvlid = 10").toString(), "14:30");
        QCOMPARE(antal("SELECT n9 FROM odds WHERE tvlid = 10"), 19);
        QVERIFY(db().scalar("SELECT n10 FROM odds WHERE tvlid = 10").isNull());
        // Fetched again: still one; a higher turnover: the next id.
        http({"Oddsfil 14:45", "P250607;ÅR;4;1;35;12;", o1, o2});
        QCOMPARE(antal("SELECT COUNT(*) FROM odds WHERE tvlid = 10"), 2);
        QCOMPARE(antal("SELECT id FROM odds WHERE tvlid = 10 AND kr = 25000"), 43);
    }

    // Another window stores a snapshot after this import was made: the key is
    // read as the row goes in, so both rows stand.
    void snapshotKeyTakenAtInsert()
    {
        QString odds;
        for (int i = 1; i <= 20; ++i)
            odds += QStringLiteral("20;");
        m_http->put(QStringLiteral("medlem/oddsfil3.txt"),
                    ansi({"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", QStringLiteral("O250607;ÅR;4;10000;14:30;") + odds}));
        exec("INSERT INTO odds (id, tvlid, kr) VALUES (7, 99, 1)");
        Recorder status;
        NullProgress p;
        MemberArea area(konto());
        OddsImport denna(*m_dm, status, p);
        // The other window's snapshot.
        exec("INSERT INTO odds (id, tvlid, kr) VALUES (8, 98, 1)");
        const OddsImportResult r = denna.hamtaodds(area);
        QCOMPARE(r.ejSparade, QStringList());
        QCOMPARE(antal("SELECT id FROM odds WHERE tvlid = 10"), 9);
        QCOMPARE(antal("SELECT COUNT(*) FROM odds"), 3);
    }

    void driverChangeToTheSameDriver()
    {
        Recorder status;
        const OddsImportResult r = http({"Oddsfil 14:35", "P250607;ÅR;4;1;;;", "K250607;ÅR;4;1;501;abc;"}, &status);
        QCOMPARE(r.kuskbyten, 1);
        QVERIFY(status.panel0.last().contains(", kuskbyten 1"));
        QCOMPARE(kol(101, "kusk").toInt(), 501);
        QVERIFY(kol(101, "atgkod").isNull());
        // No variable run either: the start's figures stay empty.
        QVERIFY(kol(101, "v1").isNull());
        QCOMPARE(antal("SELECT COUNT(*) FROM kuskbyte"), 0);
    }

    void driverChange()
    {
        const OddsImportResult r = http({"Oddsfil 14:35", "P250607;ÅR;4;1;;;", "K250607;ÅR;4;1;777;xy7;",
                                          "K250608;ÅR;4;2;778;xy8;"});
        QCOMPARE(r.kuskbyten, 1);
        QCOMPARE(r.ejSparade, QStringList());
        QCOMPARE(kol(101, "kusk").toInt(), 777);
        QCOMPARE(kol(101, "atgkod").toString(), "xy7");
        // The start's figures are computed again with the new driver.
        QVERIFY(!kol(101, "v1").isNull());
        QSqlQuery q = db().exec("SELECT tvlid, spar, kusk, atgkod, fgkusk FROM kuskbyte");
        QVERIFY(q.next());
        QCOMPARE(QStringList({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString()})
                     .join('|'),
                 "10|1|777|xy7|501");
        QVERIFY(!q.next());
    }

    // A post or odds that is no whole number: the line is passed over and
    // counted, the rest of the file is applied and the races are ranked.
    void notANumberPassedOver()
    {
        Recorder status;
        const OddsImportResult r = http({"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;4;x2;40;12;",
                                          "P250607;ÅR;4;3;4,5;12;", "P250607;ÅR;5;1;60;12;"},
                                         &status);
        QCOMPARE(r.outcome, OddsImportResult::Klar);
        QCOMPARE(r.felaktiga, 2);
        QCOMPARE(r.uppdaterade, 2);
        QCOMPARE(kol(101, "v25").toInt(), 35);
        QVERIFY(kol(102, "v25").isNull());
        QVERIFY(kol(103, "v25").isNull());
        QCOMPARE(kol(111, "v25").toInt(), 60);
        QCOMPARE(r.rankade, 3);
        QVERIFY(r.message.contains("rad 3: "));
        QVERIFY(r.message.contains("rad 4: "));
        QVERIFY(status.panel0.last().contains(", felaktiga rader 2"));
    }

    // A race whose update the server refuses is left whole as it was, not
    // counted and not ranked; the other races are stored and ranked.
    void refusedRaceUndoneAndNotCounted()
    {
        db().execDirect("CREATE TRIGGER nej_prog BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id = 102 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nej'; END IF");
        Recorder status;
        const OddsImportResult r = http({"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;4;2;40;12;",
                                          "P250607;ÅR;4;3;999;0;;999;;", "P250607;ÅR;5;1;60;12;"},
                                         &status);
        exec("DROP TRIGGER IF EXISTS nej_prog");
        QCOMPARE(r.uppdaterade, 1);
        QCOMPARE(r.strukna, 0);
        QVERIFY(kol(101, "v25").isNull());
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE id = 103"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM struken"), 0);
        QCOMPARE(kol(111, "v25").toInt(), 60);
        QCOMPARE(r.ejSparade.size(), 1);
        QVERIFY2(r.message.contains("ÅR lopp 4") && r.message.contains("nej"), qPrintable(r.message));
        QCOMPARE(status.panel0.last(), " Antal uppdaterade odds 1, ej sparade 1");
        QCOMPARE(r.rankade, 2);
    }

    // Another session holds a start of race 4 past the lock wait while its
    // odds and a driver change go in, and while it is ranked: the race is not
    // stored nor ranked in part but left whole as it was and named; race 5 is
    // stored. Once the lock is gone the same file leaves the rows one
    // undisturbed load leaves.
    void lockWaitLeavesTheRaceWhole()
    {
        const QVariant modell = totalekvationer();
        const auto utan = qScopeGuard([&] { utanEkvationer(modell); });
        const QStringList fil = kuskbytesfil();
        const QStringList ostord = ostordLaddning(fil);
        medIntaktsrank();
        const QStringList fore = allaRader();
        m_dm->db().execDirect("SET SESSION innodb_lock_wait_timeout = 1");
        const auto aterstall = qScopeGuard([this] { m_dm->db().execDirect("SET SESSION innodb_lock_wait_timeout = DEFAULT"); });
        {
            LockHolder las(m_t->databaseName(), QStringLiteral("SELECT id FROM prog WHERE id = 103 FOR UPDATE"));
            QVERIFY2(las.error().isEmpty(), qPrintable(las.error()));
            const OddsImportResult r = http(fil);
            QStringList lopp4;
            for (const QString &rad : allaRader())
                if (rad.startsWith("prog:10") || rad.startsWith("kuskbyte:"))
                    lopp4 << rad;
            QStringList lopp4Fore;
            for (const QString &rad : fore)
                if (rad.startsWith("prog:10") || rad.startsWith("kuskbyte:"))
                    lopp4Fore << rad;
            QCOMPARE(lopp4, lopp4Fore);
            QCOMPARE(kol(111, "v25").toInt(), 60);
            QVERIFY2(!r.ejSparade.isEmpty() && r.ejSparade.first().startsWith("2025-06-07 ÅR lopp 4: Lock wait timeout"),
                     qPrintable(r.ejSparade.join('\n')));
            QCOMPARE(r.uppdaterade, 1);
            QCOMPARE(r.kuskbyten, 0);
            QCOMPARE(r.rankade, 2);
        }
        QCOMPARE(http(fil).ejSparade, QStringList());
        QCOMPARE(allaRader(), ostord);
        QCOMPARE(summorSomInteStammer(), QStringList());
    }

    // InnoDB takes a race's transaction as the victim of a deadlock with
    // another client, and has rolled it back already: race 4's odds with its
    // driver change, or race 5's ranking with the odds that wait for it. The
    // race is run again whole, counted once, and the rows end as after an
    // undisturbed load.
    void deadlockVictimIsRunAgainWhole_data()
    {
        QTest::addColumn<int>("tvlid");
        QTest::addColumn<int>("fore"); // the run's advance right before the race's unit
        // The run advances before each race of the file, then after each race it ranks.
        QTest::newRow("race 4: odds and a driver change") << 10 << 1;
        QTest::newRow("race 5: ranked with its odds") << 11 << 3;
    }
    void deadlockVictimIsRunAgainWhole()
    {
        QFETCH(int, tvlid);
        QFETCH(int, fore);
        const QVariant modell = totalekvationer();
        const auto utan = qScopeGuard([&] { utanEkvationer(modell); });
        const QStringList fil = kuskbytesfil();
        OddsImportResult ostordR;
        const QStringList ostord = ostordLaddning(fil, &ostordR);
        medIntaktsrank();
        ForcedDeadlock lasning(db(), m_t->databaseName(), QStringLiteral("BEFORE UPDATE ON prog"),
                               QStringLiteral("NEW.tvlid = %1").arg(tvlid));
        bool startad = false;
        FaultAt p(fore, [&] { startad = lasning.start(); });
        const OddsImportResult r = http(fil, nullptr, Losenord, &p);
        QVERIFY2(startad, qPrintable(lasning.error()));
        QVERIFY2(lasning.finish(), qPrintable(lasning.error()));
        QCOMPARE(r.ejSparade, QStringList());
        QCOMPARE(r.message, QString());
        QCOMPARE(r.uppdaterade, ostordR.uppdaterade);
        QCOMPARE(r.kuskbyten, 1);
        QCOMPARE(r.rankade, 3);
        QCOMPARE(allaRader(), ostord);
        QCOMPARE(summorSomInteStammer(), QStringList());
    }

    // While another session holds the start table locked past the lock wait,
    // no race day's starts can be read: each race of the file is named as
    // not stored (after its tries), none is passed over in silence as a race
    // without starts, and nothing changes.
    void unreadStartsNameTheirRaces()
    {
        const QStringList fore = allaRader();
        m_dm->db().execDirect("SET SESSION lock_wait_timeout = 1");
        const auto aterstall = qScopeGuard([this] { m_dm->db().execDirect("SET SESSION lock_wait_timeout = DEFAULT"); });
        OddsImportResult r;
        {
            LockHolder las(m_t->databaseName(), QStringLiteral("LOCK TABLES prog WRITE"));
            QVERIFY2(las.error().isEmpty(), qPrintable(las.error()));
            r = http({"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;5;1;60;12;"});
        }
        QStringList lopp;
        for (const QString &rad : std::as_const(r.ejSparade))
            if (rad.contains(QStringLiteral("Lock wait timeout")))
                lopp << rad.section(QLatin1Char(':'), 0, 0);
        QCOMPARE(lopp, (QStringList{"2025-06-07 ÅR lopp 4", "2025-06-07 ÅR lopp 5", "Rankningen av 2025-06-07 ÅR"}));
        QCOMPARE(r.uppdaterade, 0);
        QCOMPARE(allaRader(), fore);
    }

    // A server of its own goes away between two races of the import: before
    // race 4, between races 4 and 5, or between their rankings. Restarted, the
    // import opens the connection again and the races end whole, counted as
    // in an undisturbed load. Stopped, the races not stored are named with
    // the lost connection, not as lines of the file; once the server is back
    // the same file leaves the rows of an undisturbed load. Race 4, with a
    // driver change or a scratching, goes in with its ranking: stopped after
    // its records were read and before it was ranked, it keeps every row as
    // it was, its odds too.
    void serverGoesAwayBetweenRaces_data()
    {
        QTest::addColumn<int>("fore"); // the run's advance right before the next race's unit
        QTest::addColumn<bool>("igen");
        QTest::addColumn<QStringList>("fil");
        for (const auto &[namn, fil] : {std::pair{"driver change", kuskbytesfil()}, std::pair{"scratching", strykningsfil()}}) {
            QTest::addRow("%s: restarted before race 4", namn) << 1 << true << fil;
            QTest::addRow("%s: restarted between races 4 and 5", namn) << 2 << true << fil;
            QTest::addRow("%s: restarted between their rankings", namn) << 3 << true << fil;
            QTest::addRow("%s: stopped between races 4 and 5", namn) << 2 << false << fil;
            QTest::addRow("%s: stopped between their rankings", namn) << 3 << false << fil;
        }
    }
    void serverGoesAwayBetweenRaces()
    {
        QFETCH(int, fore);
        QFETCH(bool, igen);
        QFETCH(QStringList, fil);
        LocalDbServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        const PaEgenServer egen(*this, server, QStringLiteral("oddsomstart"));
        QVERIFY2(egen.ok(), qPrintable(egen.fel()));
        try {
            init();
            totalekvationer();
            OddsImportResult ostordR;
            const QStringList ostord = ostordLaddning(fil, &ostordR);
            medIntaktsrank();
            http(fil);
            const QStringList ostordaSummor = summaRader();
            init();
            medIntaktsrank();
            const QStringList foreRader = allaRader();
            bool gjort = false;
            FaultAt p(fore, [&] {
                if (igen)
                    gjort = server.restart();
                else
                    gjort = (server.stop(), true);
            });
            const OddsImportResult r = http(fil, nullptr, Losenord, &p);
            QVERIFY2(gjort, qPrintable(server.error()));
            if (igen) {
                QVERIFY2(r.ejSparade.isEmpty(), qPrintable(r.ejSparade.join('\n')));
                QCOMPARE(r.message, QString());
                QCOMPARE(r.uppdaterade, ostordR.uppdaterade);
                QCOMPARE(r.kuskbyten, ostordR.kuskbyten);
                QCOMPARE(r.strukna, ostordR.strukna);
                QCOMPARE(r.rankade, 3);
            } else {
                // Race 5, and race 4 unless it was ranked, keep every row as it was.
                const bool fore4 = fore == 2;
                QVERIFY2(server.restart(), qPrintable(server.error()));
                m_t->db().reconnectIfLost();
                const QStringList efter = allaRader();
                QCOMPARE(lopp4(efter), fore4 ? lopp4(foreRader) : lopp4(ostord));
                QCOMPARE(loppets(efter, "prog:11"), loppets(foreRader, "prog:11"));
                QVERIFY2(r.message.startsWith(QStringLiteral("Förbindelsen med databasen bröts; importen avbröts: ")),
                         qPrintable(r.message));
                QVERIFY2(!r.message.contains(QStringLiteral("rad ")), qPrintable(r.message));
                // They are named, with the lost connection.
                QVERIFY2(r.ejSparade.size() == (fore4 ? 2 : 1), qPrintable(r.ejSparade.join('\n')));
                QVERIFY2(r.ejSparade.first().startsWith(QStringLiteral("2025-06-07 ÅR lopp 5: ")), qPrintable(r.ejSparade.join('\n')));
                QCOMPARE(r.ejSparade.contains(QStringLiteral("2025-06-07 ÅR lopp 4: förbindelsen med databasen bröts")), fore4);
                // Nothing that was not stored is counted.
                QCOMPARE(r.uppdaterade, fore4 ? 0 : ostordR.uppdaterade - 1);
                QCOMPARE(r.kuskbyten, fore4 ? 0 : ostordR.kuskbyten);
                QCOMPARE(r.strukna, fore4 ? 0 : ostordR.strukna);
                QCOMPARE(r.rankade, fore4 ? 0 : 1);
                const OddsImportResult igenom = http(fil);
                QCOMPARE(igenom.ejSparade, QStringList());
            }
            m_t->db().reconnectIfLost();
            QCOMPARE(allaRader(), ostord);
            QCOMPARE(summaRader(), ostordaSummor);
            QCOMPARE(summorSomInteStammer(), QStringList());
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    // Another client kills the import's connection while the ranking reads:
    // the race days' races, a race day's starts (race 4's unit reads its own
    // again after its driver change or scratching), or what a race's ranking
    // reads, inside race 4's unit after its scratching or driver change. The
    // connection is opened again and the reads made again, race 4's unit
    // whole: every race is ranked with its odds, counted as in an undisturbed
    // load, and the rows and sums end as after one.
    void connectionKilledInTheRankingsReads_data()
    {
        QTest::addColumn<QString>("tabell");
        QTest::addColumn<bool>("tvaDagar");
        QTest::addColumn<QStringList>("fil");
        QTest::newRow("the race days' races") << QStringLiteral("tvl") << false << kuskbytesfil();
        QTest::newRow("the race day's starts") << QStringLiteral("prog") << false << kuskbytesfil();
        QTest::newRow("two race days: the races") << QStringLiteral("tvl") << true << kuskbytesfil();
        QTest::newRow("two race days: the first day's starts") << QStringLiteral("prog") << true << kuskbytesfil();
        QTest::newRow("a race's equation terms") << QStringLiteral("mlrrad") << false << kuskbytesfil();
        QTest::newRow("scratching: the race day's starts") << QStringLiteral("prog") << false << strykningsfil();
        QTest::newRow("scratching: a race's equation terms") << QStringLiteral("mlrrad") << false << strykningsfil();
    }
    void connectionKilledInTheRankingsReads()
    {
        QFETCH(QString, tabell);
        QFETCH(bool, tvaDagar);
        QFETCH(QStringList, fil);
        const QVariant modell = totalekvationer();
        const auto utan = qScopeGuard([&] { utanEkvationer(modell); });
        if (tvaDagar)
            fil << "P250607;BO;1;1;25;40;" << "P250607;BO;1;2;30;60;";
        OddsImportResult ostordR;
        const QStringList ostord = ostordLaddning(fil, &ostordR);
        medIntaktsrank();
        http(fil);
        const QStringList ostordaSummor = summaRader();
        init();
        medIntaktsrank();

        const qlonglong id = m_dm->db().scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        KillAtRead dodas(m_t->databaseName(), tabell, id);
        bool startad = false;
        RankingStartsHook status;
        status.atStart = [&] { startad = dodas.start(); };
        const OddsImportResult r = http(fil, &status);
        QVERIFY2(startad, qPrintable(dodas.error()));
        QVERIFY2(dodas.finish(), qPrintable(dodas.error()));
        m_dm->db().reconnectIfLost();
        QVERIFY2(r.ejSparade.isEmpty(), qPrintable(r.ejSparade.join('\n')));
        QCOMPARE(r.message, QString());
        QCOMPARE(r.uppdaterade, ostordR.uppdaterade);
        QCOMPARE(r.kuskbyten, ostordR.kuskbyten);
        QCOMPARE(r.strukna, ostordR.strukna);
        QCOMPARE(r.rankade, ostordR.rankade);
        QCOMPARE(allaRader(), ostord);
        QCOMPARE(summaRader(), ostordaSummor);
        QCOMPARE(summorSomInteStammer(), QStringList());
    }

    // Another session holds a row that a race's ranking takes past the lock
    // wait, on every try: the race's odds, which go in with its ranking, are
    // not stored either, nor its scratching or driver change, and the race is
    // named; the other races are stored and ranked. Once the lock is gone the
    // same file leaves the rows of an undisturbed load.
    void lockWaitInTheRankingKeepsTheOddsOut_data()
    {
        QTest::addColumn<int>("tvlid");
        QTest::addColumn<QStringList>("fil");
        QTest::newRow("race 5: its odds") << 11 << kuskbytesfil();
        QTest::newRow("race 4: its odds and a driver change") << 10 << kuskbytesfil();
        QTest::newRow("race 4: its odds and a scratching") << 10 << strykningsfil();
    }
    void lockWaitInTheRankingKeepsTheOddsOut()
    {
        QFETCH(int, tvlid);
        QFETCH(QStringList, fil);
        const QVariant modell = totalekvationer();
        const auto utan = qScopeGuard([&] { utanEkvationer(modell); });
        OddsImportResult ostordR;
        const QStringList ostord = ostordLaddning(fil, &ostordR);
        medIntaktsrank();
        const QStringList fore = allaRader();
        m_dm->db().execDirect("SET SESSION innodb_lock_wait_timeout = 1");
        const auto aterstall = qScopeGuard([this] { m_dm->db().execDirect("SET SESSION innodb_lock_wait_timeout = DEFAULT"); });
        // The race's ranking, and nothing else, takes a row that the other session holds.
        exec("CREATE TABLE IF NOT EXISTS pel_las (id INT PRIMARY KEY) ENGINE=InnoDB");
        exec("REPLACE INTO pel_las VALUES (1)");
        db().execDirect(QStringLiteral("CREATE TRIGGER pel_rankas BEFORE UPDATE ON prog FOR EACH ROW "
                                       "IF NEW.tvlid = %1 AND NOT (NEW.`rank` <=> OLD.`rank`) THEN "
                                       "UPDATE pel_las SET id = id WHERE id = 1; END IF")
                            .arg(tvlid));
        const int lopp = tvlid == 10 ? 4 : 5;
        // The race's rows: its starts, and race 4's scratchings and driver changes.
        const QStringList egna = tvlid == 10 ? QStringList{"prog:10", "struken:", "kuskbyte:"} : QStringList{"prog:11"};
        const auto bort = qScopeGuard([this] {
            exec("DROP TRIGGER IF EXISTS pel_rankas");
            exec("DROP TABLE IF EXISTS pel_las");
        });
        {
            LockHolder las(m_t->databaseName(), QStringLiteral("SELECT id FROM pel_las WHERE id = 1 FOR UPDATE"));
            QVERIFY2(las.error().isEmpty(), qPrintable(las.error()));
            const OddsImportResult r = http(fil);
            const QString namn = QStringLiteral("2025-06-07 ÅR lopp %1: ").arg(lopp);
            const QStringList efter = allaRader();
            for (const QString &tabell : {"prog:10", "prog:11", "prog:12", "struken:", "kuskbyte:"})
                QCOMPARE(loppets(efter, tabell), loppets(egna.contains(tabell) ? fore : ostord, tabell));
            QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id = ?", {tvlid}) + antal("SELECT COUNT(*) FROM tvlkva WHERE id = ?", {tvlid}), 0);
            QVERIFY2(r.ejSparade.size() == 1, qPrintable(r.ejSparade.join('\n')));
            QVERIFY2(r.ejSparade.first().startsWith(namn + "Lock wait timeout"), qPrintable(r.ejSparade.first()));
            QVERIFY2(r.message.contains(namn), qPrintable(r.message));
            // The race's changed starts, scratchings and driver changes are not counted.
            QCOMPARE(r.uppdaterade, tvlid == 11 ? ostordR.uppdaterade - 1 : 1);
            QCOMPARE(r.kuskbyten, tvlid == 11 ? ostordR.kuskbyten : 0);
            QCOMPARE(r.strukna, tvlid == 11 ? ostordR.strukna : 0);
            QCOMPARE(r.rankade, 2);
        }
        exec("DROP TRIGGER pel_rankas");
        QCOMPARE(http(fil).ejSparade, QStringList());
        QCOMPARE(allaRader(), ostord);
        QCOMPARE(summorSomInteStammer(), QStringList());
    }

    // The server of its own goes away for good right after race 4 is ranked,
    // as when the program is stopped there: races 5 and 6 keep every row as
    // it was, their earnings ranks too (they go in with each race's ranking,
    // not before the first); race 5 is named. Once the server is back the
    // same file leaves the rows and sums of an undisturbed load.
    void stoppedAfterTheFirstRankingLeavesTheOthersAsTheyWere()
    {
        LocalDbServer server;
        QVERIFY2(server.start(), qPrintable(server.error()));
        const PaEgenServer egen(*this, server, QStringLiteral("oddsstopp"));
        QVERIFY2(egen.ok(), qPrintable(egen.fel()));
        try {
            init();
            totalekvationer();
            const QStringList fil = kuskbytesfil();
            // Undisturbed, the starts without earnings ranks get them.
            const OddsImportResult ostordR = http(fil);
            QCOMPARE(ostordR.ejSparade, QStringList());
            const QStringList ostord = allaRader();
            const QStringList ostordaSummor = summaRader();
            init();
            const QStringList fore = allaRader();
            // The run advances before each race of the file, then after each race it ranks.
            FaultAt p(3, [&] { server.stop(); });
            const OddsImportResult r = http(fil, nullptr, Losenord, &p);
            QVERIFY2(r.message.startsWith(QStringLiteral("Förbindelsen med databasen bröts; importen avbröts: ")),
                     qPrintable(r.message));
            QVERIFY2(r.ejSparade.contains(QStringLiteral("2025-06-07 ÅR lopp 5: förbindelsen med databasen bröts")),
                     qPrintable(r.ejSparade.join('\n')));
            QCOMPARE(r.rankade, 1);
            QVERIFY2(server.restart(), qPrintable(server.error()));
            m_t->db().reconnectIfLost();
            const QStringList efter = allaRader();
            QCOMPARE(loppets(efter, "prog:11"), loppets(fore, "prog:11"));
            QCOMPARE(loppets(efter, "prog:12"), loppets(fore, "prog:12"));
            QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id IN (11, 12)"), 0);
            QCOMPARE(http(fil).ejSparade, QStringList());
            QCOMPARE(allaRader(), ostord);
            QCOMPARE(summaRader(), ostordaSummor);
            QCOMPARE(summorSomInteStammer(), QStringList());
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }

    void badAnswers_data()
    {
        QTest::addColumn<QByteArray>("fil"); // null: no file
        QTest::addColumn<QString>("losenord");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");
        const QByteArray bra = ansi({"Oddsfil 14:35", "P250607;ÅR;4;1;35;12;"});
        QTest::newRow("missing file") << QByteArray() << Losenord << int(OddsImportResult::IngenFil)
                                      << "Tävlingsfilen saknas på 127.0.0.1:";
        QTest::newRow("empty file") << QByteArray("") << Losenord << int(OddsImportResult::IngenFil)
                                    << "Tävlingsfilen saknas på 127.0.0.1:";
        QTest::newRow("refused account") << bra << "fel" << int(OddsImportResult::Fel) << "Medlemskontot godtogs inte";
        QTest::newRow("error page") << QByteArray("<html><body>The requested URL was not found</body></html>") << Losenord
                                    << int(OddsImportResult::Fel) << "Filen saknas på 127.0.0.1:";
        QTest::newRow("html page") << QByteArray("<html><body>Underhåll</body></html>") << Losenord
                                   << int(OddsImportResult::Fel) << "är ingen oddsfil";
        QTest::newRow("cut short") << QByteArray("Oddsfil 14:35\r\nP250607;\xc5R;4;1;35;12;\r\nP250607;\xc5R;4;2;40;12;3;1")
                                   << Losenord << int(OddsImportResult::Fel) << "Oddsfilen är ofullständig";
        QTest::newRow("cut to a short piece") << QByteArray("Oddsfil 14:35\r\nP250607;\xc5R;4;1;35;12;\r\nP250607;\xc5R;4;2")
                                              << Losenord << int(OddsImportResult::Fel) << "Oddsfilen är ofullständig";
        QTest::newRow("a record for a header") << QByteArray("P250607;\xc5R;4;2;40;12;\r\nP250607;\xc5R;4;1;35;12;\r\n")
                                               << Losenord << int(OddsImportResult::Fel) << "ingen tidsrad";
    }
    void badAnswers()
    {
        QFETCH(QByteArray, fil);
        QFETCH(QString, losenord);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        const QString namn = QStringLiteral("medlem/oddsfil3.txt");
        const QStringList fore = allaRader();
        OddsImportResult r;
        if (fil.isNull()) {
            // A server that has no odds file.
            LocalHttpServer tom(Anvandare, Losenord);
            Recorder status;
            NullProgress p;
            MemberArea area({QStringLiteral("http://127.0.0.1:%1").arg(tom.port()), Anvandare, Losenord});
            r = OddsImport(*m_dm, status, p).hamtaodds(area);
        } else {
            m_http->put(namn, fil);
            r = httpAsIs(nullptr, losenord);
        }
        QCOMPARE(int(r.outcome), outcome);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QCOMPARE(allaRader(), fore);
    }

    void unknownRecordsCounted()
    {
        Recorder status;
        const OddsImportResult r = http({"Oddsfil 14:35", "X250607;ÅR;4;1;", "P250607;ÅR;4;1;35;12;"}, &status);
        QCOMPARE(r.okanda, 1);
        QCOMPARE(r.uppdaterade, 1);
        QCOMPARE(status.panel0.last(), " Antal uppdaterade odds 1, okända rader 1");
    }

    // ---- FTP ----

    void ftpFile()
    {
        QString odds;
        for (int i = 1; i <= 15; ++i)
            odds += QStringLiteral("%1;").arg(10 * i);
        const OddsImportResult r = ftp({"14:50", "P250607;ÅR;4;1;EJ;;", "P250607;ÅR;4;2;999;0;;999;;",
                                        "P250607;ÅR;4;16;40;;", "O250608;XX;9;20000;;" + odds, "K250607;ÅR;4;2;777;x;"});
        QCOMPARE(r.outcome, OddsImportResult::Klar);
        QCOMPARE(r.message, QString());
        QCOMPARE(r.strukna, 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM struken WHERE progid = 101"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE id = 101"), 0);
        QCOMPARE(kol(102, "v25").toInt(), 999);
        // The snapshot belongs to the race of the P lines, with the file's time.
        QCOMPARE(antal("SELECT COUNT(*) FROM odds WHERE tvlid = 10 AND kr = 20000 AND tid = '14:50' AND n15 = 150"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM kuskbyte"), 0);
        QVERIFY(QFile::exists(lokalFil()));
        QCOMPARE(r.rankade, 3);

        const QStringList fore = allaRader();
        const OddsImportResult r2 = ftpAsIs();
        QCOMPARE(r2.strukna + r2.uppdaterade + r2.bilder, 0);
        QCOMPARE(allaRader(), fore);
    }

    // The time of the FTP file's first line goes into every snapshot: seconds
    // and a byte-order mark in front are no reason to lose the races.
    void ftpSnapshotTime_data()
    {
        QTest::addColumn<QByteArray>("huvud");
        QTest::newRow("seconds") << QByteArray("14:32:05");
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf" "14:32");
        QTest::newRow("the member area's header") << QByteArray("Oddsfil 14:32");
    }
    void ftpSnapshotTime()
    {
        QFETCH(QByteArray, huvud);
        QString odds;
        for (int i = 1; i <= 15; ++i)
            odds += QStringLiteral("%1;").arg(10 * i);
        // A file that starts with a byte-order mark is UTF-8 throughout.
        const QStringList rader = {"P250607;ÅR;4;1;35;12;", "O250607;ÅR;4;20000;;" + odds, "D250607;ÅR;5;"};
        const QByteArray text = huvud.startsWith("\xef\xbb\xbf")
                                    ? (rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8()
                                    : ansi(rader);
        m_ftp->put(QStringLiteral("medlem/oddsfil3.txt"), huvud + "\r\n" + text.chopped(2));
        const OddsImportResult r = ftpAsIs();
        QCOMPARE(r.ejSparade, QStringList());
        QCOMPARE(r.message, QString());
        QCOMPARE(r.uppdaterade, 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM odds WHERE tvlid = 10 AND kr = 20000 AND tid = '14:32'"), 1);
        // The last record, whole but without its line break, is applied too.
        QCOMPARE(antal("SELECT oms FROM tvldag WHERE id = 1"), 5);
    }

    void ftpBetShareRankOnly15Posts()
    {
        for (int s = 10; s <= 16; ++s)
            exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (?, 10, ?, ?)", {300 + s, 1000 + s, s});
        ftp({"14:50", "P250607;ÅR;4;2;50;30;", "P250607;ÅR;4;16;50;60;", "P250607;ÅR;4;5;50;20;"});
        QCOMPARE(kol(102, "v39").toInt(), 1);
        QCOMPARE(kol(105, "v39").toInt(), 2);
        // Post 16 gets its odds, but no rank.
        QVERIFY(kol(316, "v39").isNull());
        QCOMPARE(kol(316, "v25").toInt(), 50);
    }

    // A download that fails, or a file that cannot be saved whole, applies
    // nothing and leaves the earlier local copy as it was.
    void ftpFailures_data()
    {
        QTest::addColumn<QByteArray>("fil");
        QTest::addColumn<QString>("losenord");
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<QString>("message");
        const QByteArray odds = ansi({"14:50", "P250607;ÅR;4;2;50;30;"});
        QTest::newRow("missing file") << QByteArray("-") << Losenord << false << "Filen oddsfil3.txt finns inte på FTP-värden";
        QTest::newRow("refused account") << odds << "fel" << false << "Medlemskontot godtogs inte av FTP-värden";
        QTest::newRow("empty file") << QByteArray() << Losenord << false << "Oddsfilen på FTP-värden";
        // Larger than the earlier copy: its room alone would not hold it.
        QByteArray stor = odds;
        for (int i = 0; i < 2000; ++i)
            stor += ansi({"P250607;ÅR;4;2;50;30;"});
        QTest::newRow("full disk") << stor << Losenord << true << "disken är full";
    }
    void ftpFailures()
    {
        QFETCH(QByteArray, fil);
        QFETCH(QString, losenord);
        QFETCH(bool, fullDisk);
        QFETCH(QString, message);
        if (fil == "-")
            m_ftp->remove(QStringLiteral("medlem/oddsfil3.txt"));
        else
            m_ftp->put(QStringLiteral("medlem/oddsfil3.txt"), fil);
        std::unique_ptr<SmallDisk> disk;
        QString lokal = lokalFil();
        if (fullDisk) {
            disk = std::make_unique<SmallDisk>();
            QVERIFY2(disk->mounted(), qPrintable(disk->error()));
            lokal = disk->filePath(QStringLiteral("odds.txt"));
        }
        const QByteArray gammal("14:00\r\nP250607;\xc5R;4;2;50;30;\r\n");
        QFile old(lokal);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(gammal);
        old.close();
        if (disk)
            QVERIFY(disk->fill());
        const QStringList fore = allaRader();
        const OddsImportResult r = ftpAsIs(losenord, lokal);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QVERIFY(r.outcome != OddsImportResult::Klar);
        QCOMPARE(allaRader(), fore);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), gammal);
    }

    // A transfer the server ends with "226" though it sent only part of the
    // file, and a whole file that is no odds file: nothing is applied, the
    // earlier local copy stays, and the message says both.
    void ftpCutOrWrongFileKeepsTheCopy_data()
    {
        QTest::addColumn<QByteArray>("fil");
        QTest::addColumn<qint64>("skickas"); // bytes the server sends; -1: all
        QTest::addColumn<bool>("storlek");   // the server answers SIZE
        QTest::addColumn<QString>("message");
        const QByteArray odds = ansi({"14:50", "P250607;ÅR;4;1;35;12;", "P250607;ÅR;4;2;50;30;", "P250607;ÅR;4;3;70;20;"});
        const qint64 radslut = odds.indexOf("P250607;\xc5R;4;2"); // after the first P line's break
        QTest::newRow("cut inside a line, size announced") << odds << qint64(47) << true
                                                           << QStringLiteral("Överföringen bröts: 47 av filens %1 byte kom fram.").arg(odds.size());
        QTest::newRow("cut at a line end, size announced") << odds << radslut << true
                                                           << QStringLiteral("Överföringen bröts: %1 av filens %2 byte kom fram.")
                                                                  .arg(radslut)
                                                                  .arg(odds.size());
        QTest::newRow("cut inside a line, no size") << odds << qint64(47) << false
                                                    << QStringLiteral("kom inte fram hel (47 byte): sista raden är avbruten.");
        QTest::newRow("cut after a field, no size") << odds << qint64(odds.indexOf("35;") + 3) << false
                                                    << QStringLiteral("sista raden är avbruten");
        QTest::newRow("cut inside the time, no size") << odds << qint64(3) << false
                                                      << QStringLiteral("Oddsfilens första rad \"14:\" är ingen tid");
        QTest::newRow("first line a record") << odds.mid(odds.indexOf('P')) << qint64(-1) << true
                                             << QStringLiteral("Oddsfilens första rad är ingen tidsrad");
    }
    void ftpCutOrWrongFileKeepsTheCopy()
    {
        QFETCH(QByteArray, fil);
        QFETCH(qint64, skickas);
        QFETCH(bool, storlek);
        QFETCH(QString, message);
        m_ftp->put(QStringLiteral("medlem/oddsfil3.txt"), fil);
        if (skickas >= 0)
            m_ftp->cutTransfer(QStringLiteral("medlem/oddsfil3.txt"), skickas, storlek);
        const QByteArray gammal("14:00\r\nP250607;\xc5R;4;2;50;30;\r\n");
        QFile old(lokalFil());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(gammal);
        old.close();
        const QStringList fore = allaRader();
        const OddsImportResult r = ftpAsIs();
        m_ftp->put(QStringLiteral("medlem/oddsfil3.txt"), fil);
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
        QVERIFY2(r.message.contains(QStringLiteral("odds.txt och oddsen är oförändrade.")), qPrintable(r.message));
        QVERIFY(!r.message.contains(QStringLiteral("Inget har ändrats")));
        QCOMPARE(r.outcome, OddsImportResult::Fel);
        QCOMPARE(allaRader(), fore);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), gammal);
    }

    // ---- the daily-double odds file ----

    void dailyDoubleTwice()
    {
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"),
                    ansi({"9:05", "D250607;ÅR;1;250000;2;3;", "O1;55;60;70;99;", "O2;11;;13;", "D250607;XX;1;1;1;1;", "O1;5;"}));
        NullProgress p;
        MemberArea area(konto());
        for (int i = 0; i < 2; ++i) {
            const DdOddsImportResult r = laddaddodds(*m_dm, area, p);
            QVERIFY2(r.ok, qPrintable(r.message));
            QCOMPARE(r.heads, 1);
        }
        QCOMPARE(antal("SELECT COUNT(*) FROM ddaishuv"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM ddaishuv WHERE tvldagid = 1 AND typ = 1 AND oms = 250000 AND tid = '09:05' "
                       "AND dd1ant = 2 AND dd2ant = 3"),
                 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM ddais"), 2);
        QCOMPARE(antal("SELECT n3 FROM ddais WHERE tvldagid = 1 AND typ = 1 AND rad = 1"), 70);
        QVERIFY(db().scalar("SELECT n4 FROM ddais WHERE rad = 1").isNull());
        QVERIFY(db().scalar("SELECT n2 FROM ddais WHERE rad = 2").isNull());
    }

    void dailyDoubleBadLineStoresNothing()
    {
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"), ansi({"9:05", "D250607;ÅR;1;250000;1;2;", "O1;55;60;"}));
        NullProgress p;
        MemberArea area(konto());
        QVERIFY(laddaddodds(*m_dm, area, p).ok);
        const QStringList fore = allaRader();
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"),
                    ansi({"9:10", "D250607;ÅR;1;300000;2;2;", "O1;56;61;", "D250607;ÅR;2;3x0;2;2;"}));
        const DdOddsImportResult r = laddaddodds(*m_dm, area, p);
        QVERIFY(!r.ok);
        QVERIFY2(r.message.contains("rad 4"), qPrintable(r.message));
        QCOMPARE(allaRader(), fore);
        // An empty file: silence, nothing changed.
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"), QByteArray());
        const DdOddsImportResult r2 = laddaddodds(*m_dm, area, p);
        QVERIFY(r2.ok);
        QCOMPARE(r2.message, QString());
        QCOMPARE(allaRader(), fore);
    }

    // The odds window's load of the daily-double file: a missing file says
    // nothing, every other failure says why; none stores anything.
    void dailyDoubleFailedFetch_data()
    {
        QTest::addColumn<int>("status"); // 200: the body is the answer
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message"); // empty: nothing is said
        QTest::newRow("404") << 404 << QByteArray() << "";
        QTest::newRow("no address") << 0 << QByteArray() << "";
        QTest::newRow("not-found page") << 200 << QByteArray("<html>The requested URL was not found</html>") << "";
        QTest::newRow("empty") << 200 << QByteArray() << "";
        QTest::newRow("401") << 401 << QByteArray() << "Medlemskontot godtogs inte";
        QTest::newRow("403") << 403 << QByteArray() << "ger inte tillgång till ddoddsfil.txt";
        QTest::newRow("500") << 500 << QByteArray() << "HTTP/1.1 500";
        QTest::newRow("302") << 302 << QByteArray("<html>Moved</html>") << "skickade vidare begäran";
        QTest::newRow("authorization page") << 200 << QByteArray("<html>Authorization Required</html>")
                                            << "Behörighet för rutinen saknas";
        QTest::newRow("html page") << 200 << QByteArray("<html><body>Underhåll</body></html>") << "är ingen oddsfil";
    }
    void dailyDoubleFailedFetch()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        FakeHttp fake;
        if (status >= 400)
            fake.error = HttpError(QStringLiteral("HTTP/1.1 %1").arg(status), HttpError::Status, status);
        fake.status = status >= 400 ? 200 : status;
        fake.body = body;
        MemberArea area({status == 0 ? QString() : QStringLiteral("http://127.0.0.1:1"), Anvandare, Losenord}, &fake);
        NullProgress p;
        const QStringList fore = allaRader();
        const DdOddsImportResult r = laddaddodds(*m_dm, area, p);
        QCOMPARE(r.ok, message.isEmpty());
        if (message.isEmpty())
            QCOMPARE(r.message, QString());
        else
            QVERIFY2(r.message.startsWith("Dagens dubbel-oddsen hämtades inte: ") && r.message.contains(message),
                     qPrintable(r.message));
        QCOMPARE(allaRader(), fore);
    }

    // ---- bet stop ----

    void betStopWindow_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<bool>("sparas");
        QTest::newRow("18:14") << "18:14" << false;
        QTest::newRow("18:15") << "18:15" << true;
        QTest::newRow("18:18") << "18:18" << true;
        QTest::newRow("18:20") << "18:20" << true;
        QTest::newRow("18:21") << "18:21" << false;
    }
    void betStopWindow()
    {
        QFETCH(QString, tid);
        QFETCH(bool, sparas);
        exec("UPDATE prog SET pvalue = spar WHERE tvlid = 10");
        const QDateTime nu(QDate(2025, 6, 7), QTime::fromString(tid, "HH:mm"));
        m_clock.set(nu);
        const auto dagar = sparaSpelstopp(*m_dm, nu);
        m_clock.set(QDateTime(QDate(2025, 6, 7), QTime(14, 0)));
        QCOMPARE(dagar.size(), sparas ? 1 : 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM stopphuv WHERE datum = '2025-06-07' AND bana = 'ÅR'"), sparas ? 1 : 0);
        // Race 5 (leg 2 at 18:45) does not start the save; the starts of both legs are kept.
        QCOMPARE(antal("SELECT COUNT(*) FROM stoppspel"), sparas ? 13 : 0);
    }
};

QTEST_GUILESS_MAIN(TestOddsImport)
#include "tst_oddsimport.moc"
