/*
 * Loads the week list and imports race days from a local HTTPS server into a test database, then
 * checks messages, row counts and the server's access log against each other. Server,
 * certificates, database and data module are created once and shared by the tests, while the
 * member files are put back before each one. Qt Test runs slots in the order they are declared,
 * and the first test relies on it: it expects empty tables and an empty log, which the import
 * after it fills.
 */
#include "CredentialStore.h"
#include "HttpClient.h"
#include "ImportStatus.h"
#include "LocalHttpsServer.h"
#include "MemberFiles.h"
#include "Progress.h"
#include "RaceDayImport.h"
#include "Tdm.h"
#include "TestDb.h"
#include "WeekList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
const QString Anvandare = QStringLiteral("medlem");
// Basic authentication joins name and password with a colon and encodes the bytes, so a password
// with a colon and letters outside ASCII would be refused if either side split or encoded it
// wrongly.
const QString Losenord = QStringLiteral("trav:åäö");
const QString DagBO = QStringLiteral("2025-06-05 BO Bollnäs V64");

QByteArray testfil(const QString &name)
{
    QFile f(qEnvironmentVariable("PEL_SOURCE_DIR", QStringLiteral(PEL_SOURCE_DIR)) + QStringLiteral("/tests/data/import/")
            + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(name));
    return f.readAll();
}

struct Recorder : ImportStatus
{
    QStringList panel0, errors;
    void setStatusText(int panel, const QString &text) override
    {
        if (panel == 0)
            panel0 << text;
    }
    void showError(const QString &text) override { errors << text; }
};
} // namespace

// The member area over HTTPS into a test database: nothing is fetched while
// the server's certificate is not trusted, and the race day is imported once
// its authority is; answers far over any race day are refused.
class TestMemberHttps : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<TestCertificates> m_certs;
    std::unique_ptr<LocalHttpsServer> m_server;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;

    // As the user writes it: no scheme, so https.
    MemberAccount konto() const { return {QStringLiteral("127.0.0.1:%1").arg(m_server->port()), Anvandare, Losenord}; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server->port()); }
    int antal(const QString &sql) const { return m_t->db().scalar(sql).toInt(); }

    RaceDayImportResult importera(MemberFiles &files, Recorder &status)
    {
        RaceDayImport run(*m_dm, files, status);
        NullProgress days, lines;
        return run.run({DagBO}, days, lines);
    }

private Q_SLOTS:
    void initTestCase()
    {
        CredentialStore::setInstance(&m_store);
        m_certs = std::make_unique<TestCertificates>();
        QVERIFY2(m_certs->error().isEmpty(), qPrintable(m_certs->error()));
        m_server = std::make_unique<LocalHttpsServer>(*m_certs, Anvandare, Losenord);
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("memberhttps"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    // Runs before each test and each data row, so the real files are back after a row that put
    // oversized answers in their place.
    void init()
    {
        m_server->put(QStringLiteral("medlem/veckan.txt"), testfil(QStringLiteral("veckan.txt")));
        m_server->put(QStringLiteral("medlem/250605bo.txt"), testfil(QStringLiteral("250605bo.txt")));
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        m_server.reset();
        // m_store is a member of this object, so its address must not stay registered once the
        // tests are done.
        CredentialStore::setInstance(nullptr);
    }

    void untrustedCertificateFetchesNothing()
    {
        MemberArea area(konto()); // the program's own client: the system's authorities
        const WeekListResult w = loadWeekList(*m_dm, area, false);
        QVERIFY(w.entries.isEmpty());
        QVERIFY2(w.error.startsWith(QStringLiteral("Certifikatet från %1 godtogs inte").arg(host())), qPrintable(w.error));
        // libcurl's own text follows the Swedish message after an empty line; it shows that the
        // certificate was the reason and not, say, a closed port.
        QVERIFY2(w.error.contains(QStringLiteral("\n\nSSL certificate problem")), qPrintable(w.error));

        Recorder status;
        QVERIFY(importera(area, status).outcome != RaceDayImportResult::Klar);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvldag"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog"), 0);
        // The handshake fails before a request is sent, so the log holds neither path nor account.
        // This needs the slot to run before those that log in.
        QCOMPARE(m_server->accessLog(), QStringList());
    }

    void trustedAuthorityImports()
    {
        // Trusts the test authority for this client alone. area is given a pointer to it, so http
        // is declared first and destroyed last.
        CurlHttpClient http(m_certs->caFile());
        MemberArea area(konto(), &http);
        const WeekListResult w = loadWeekList(*m_dm, area, false);
        QCOMPARE(w.error, QString());
        QCOMPARE(w.entries.size(), 3);
        QCOMPARE(w.entries.first().text, DagBO);

        Recorder status;
        QCOMPARE(importera(area, status).outcome, RaceDayImportResult::Klar);
        QVERIFY2(status.errors.isEmpty(), qPrintable(status.errors.join(u'\n')));
        QCOMPARE(antal("SELECT COUNT(*) FROM tvldag WHERE datum = '2025-06-05'"), 1);
        QVERIFY(antal("SELECT COUNT(*) FROM prog") > 0);
        // The account went over the encrypted channel, and only after the server asked.
        const QStringList log = m_server->accessLog(QStringLiteral("/medlem/250605bo.txt"));
        QVERIFY(!log.isEmpty());
        QVERIFY2(log.last().contains(QStringLiteral(" Basic ")) && log.last().endsWith(QStringLiteral(" 200")),
                 qPrintable(log.last()));
    }

    // A member file moved to another server on the same machine that asks
    // for the account: the redirect is not followed, the other server never
    // hears of the account, and the import says what happened.
    void redirectToAChallengingServerGetsNoAccount()
    {
        // Same certificates and same account as m_server, so a followed redirect would find a
        // server that accepts the login. Trust or a wrong password cannot be what keeps its log
        // empty.
        LocalHttpsServer other(*m_certs, Anvandare, Losenord);
        QVERIFY2(other.error().isEmpty(), qPrintable(other.error()));
        other.put(QStringLiteral("medlem/250605bo.txt"), testfil(QStringLiteral("250605bo.txt")));
        m_server->redirect(QStringLiteral("medlem/250605rr.txt"),
                           QStringLiteral("https://127.0.0.1:%1/medlem/250605bo.txt").arg(other.port()));
        CurlHttpClient http(m_certs->caFile());
        MemberArea area(konto(), &http);
        Recorder status;
        // importera asks for DagBO, whose file is not redirected, hence a run of its own. The code
        // RR leads to 250605rr.txt and keeps this day apart from the BO day stored earlier.
        RaceDayImport run(*m_dm, area, status);
        NullProgress days, lines;
        const RaceDayImportResult r = run.run({QStringLiteral("2025-06-05 RR Bollnäs V64")}, days, lines);
        QCOMPARE(r.outcome, RaceDayImportResult::Stoppad);
        QVERIFY2(r.message.startsWith(QStringLiteral("%1 skickade vidare begäran om 250605rr.txt till en annan adress.").arg(host())),
                 qPrintable(r.message));
        QCOMPARE(other.accessLog(), QStringList());
        QCOMPARE(antal("SELECT COUNT(*) FROM tvldag WHERE datum = '2025-06-05' AND bana = 'RR'"), 0);
    }

    void oversizedAnswersAreRefused_data()
    {
        QTest::addColumn<bool>("sized");
        QTest::addColumn<qint64>("size");
        // An announced size can be refused before the body is read; without one, the bytes have to
        // be counted as they come. The second row is 20 * 1024 * 1024 + 1 = 20971521 bytes, one
        // over the limit.
        QTest::newRow("300 MB announced") << true << qint64(300) * 1024 * 1024;
        QTest::newRow("just over 20 MB, unannounced") << false << qint64(20) * 1024 * 1024 + 1;
    }
    void oversizedAnswersAreRefused()
    {
        QFETCH(bool, sized);
        QFETCH(qint64, size);
        // Rows left by trustedAuthorityImports would spoil the zero counts below. prog refers to
        // tvl through tvlid, so it is emptied first.
        m_t->db().exec(QStringLiteral("DELETE FROM prog"));
        m_t->db().exec(QStringLiteral("DELETE FROM tvl"));
        m_t->db().exec(QStringLiteral("DELETE FROM tvldag"));
        // The deletes went past the dataset, which could otherwise still hold the imported day.
        m_dm->dstvldag->refresh();
        for (const char *name : {"medlem/veckan.txt", "medlem/250605bo.txt"}) {
            if (sized)
                m_server->putSparse(QLatin1String(name), size);
            else
                m_server->putStream(QLatin1String(name), size);
        }
        CurlHttpClient http(m_certs->caFile());
        MemberArea area(konto(), &http);
        const WeekListResult w = loadWeekList(*m_dm, area, false);
        QVERIFY(w.entries.isEmpty());
        QVERIFY2(w.error.startsWith(QStringLiteral("Svaret på veckan.txt från %1 är större än 20 MB").arg(host())),
                 qPrintable(w.error));
        try {
            // loadWeekList turns the failure into text; download lets HttpError out, so its kind
            // can be checked here.
            area.download(QStringLiteral("250605bo.txt"));
            QFAIL("an oversized race-day file was taken");
        } catch (const HttpError &e) {
            QCOMPARE(e.kind(), HttpError::TooLarge);
        }
        Recorder status;
        QVERIFY(importera(area, status).outcome != RaceDayImportResult::Klar);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvldag"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog"), 0);
    }
};

QTEST_GUILESS_MAIN(TestMemberHttps)
#include "tst_memberhttps.moc"
