/*
 * Exercises how Tdm logs in and sets itself up, against a real test database. Each test writes
 * plvhost.txt and plvdb.txt to a temporary directory, builds a Tdm on that directory with a
 * recording host, starts it through DataModuleCreate() or initieradm(), and then reads what
 * reached the status panel and the error list. Passwords come from the credential store, which is
 * shared by the whole program, so a test that changes it puts it back before checking anything.
 * The store must be installed before the test database is created and removed after it is gone.
 */
#include "CredentialStore.h"
#include "Tdm.h"
#include "TdmHost.h"
#include "TestDb.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
// Takes the place of the user interface. A panel keeps its latest text, while errors are appended
// one by one, so a test can tell one error box from two.
class RecordingHost : public TdmHost
{
public:
    void setStatusPanel(int panel, const QString &text) override { panels[panel] = text; }
    void showError(const QString &text) override { errors << text; }
    QMap<int, QString> panels;
    QStringList errors;
};
} // namespace

class TestTdm : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    MemoryCredentialStore m_store;

    // A failed QVERIFY in here marks the test as failed but returns from this helper alone; the
    // calling test runs on. The file is closed when f goes out of scope, so its contents are on
    // disk before a Tdm reads them.
    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private Q_SLOTS:
    void initTestCase()
    {
        CredentialStore::setInstance(&m_store);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tdm"));
        } catch (const DbError &e) {
            // A failure in initTestCase makes Qt Test skip the test functions, so none of them
            // runs with an empty m_t.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_t.reset();
        CredentialStore::setInstance(nullptr);
    }

    void connectsAndShowsDatabase()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath("plvhost.txt"), TestDb::hostFile());
        writeFile(dir.filePath("plvdb.txt"), m_t->databaseName().toUtf8() + "\n");
        RecordingHost host;
        Tdm dm(&host, dir.path());
        dm.curdagid = 7;
        dm.DataModuleCreate();
        QCOMPARE(host.errors, QStringList());
        QVERIFY(dm.connected());
        QCOMPARE(dm.version, QStringLiteral("1.57"));
        QCOMPARE(dm.aktivdb, m_t->databaseName());
        QCOMPARE(host.panels.value(3), QStringLiteral(" Databas = ") + m_t->databaseName());
        QCOMPARE(dm.db().scalar("SELECT DATABASE()").toString(), m_t->databaseName());

        // A database switch closes and runs the set-up again.
        dm.closeConnection();
        QVERIFY(!dm.connected());
        // The same object reads the same two files again; nothing from the first connection may
        // stand in the way.
        QVERIFY(dm.initieradm());
        QVERIFY(dm.connected());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("dbLine");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QByteArray>("hostLines"); // empty: the test server
        QTest::addColumn<QString>("panelName");
        QTest::addColumn<QStringList>("errorParts");
        const QString denied = QStringLiteral("Access denied");
        const QString whereToSet = QStringLiteral("Inställningar → Databaslösenord");
        QTest::newRow("unknown database") << QByteArray("finns_inte_db") << QString() << QByteArray() << "finns_inte_db"
                                          << QStringList{"Unknown database"};
        QTest::newRow("comma form password is used") << QByteArray("@DB,fel,lösen") << QString() << QByteArray() << "@DB"
                                                     << QStringList{denied, whereToSet};
        // The name stops at the comma: the password is neither shown nor taken for a database name.
        QTest::newRow("comma form password with a backslash")
            << QByteArray("@DB,fel\\lösen") << QString() << QByteArray() << "@DB" << QStringList{denied, whereToSet};
        QTest::newRow("stored password is used") << QByteArray("@DB") << "Hemlis9lösen" << QByteArray() << "@DB"
                                                 << QStringList{denied, "lösenordet är fel", whereToSet};
        // Nothing listens on port 1 of this machine.
        QTest::newRow("no server") << QByteArray("@DB") << QString() << QByteArray("127.0.0.1:1\nroot\n") << "@DB"
                                   << QStringList{"127.0.0.1:1 svarar inte", "connect"};
        // The host file is refused before any database name is shown, so the panel stays empty
        // here, unlike in the rows where the login itself fails.
        QTest::newRow("port that is not one") << QByteArray("@DB") << QString() << QByteArray("127.0.0.1:3306x\nroot\n")
                                              << "" << QStringList{"Rad 1 i", "server:port"};
    }
    void failures()
    {
        QFETCH(QByteArray, dbLine);
        QFETCH(QString, storedPassword);
        QFETCH(QByteArray, hostLines);
        QFETCH(QString, panelName);
        QFETCH(QStringList, errorParts);
        // "@DB" in a row stands for the name of the test database, which differs from the row
        // texts. "@DB,fel,lösen" becomes that name followed by a comma and the password, while the
        // panel is expected to show the name alone.
        dbLine.replace("@DB", m_t->databaseName().toUtf8());
        panelName.replace(QStringLiteral("@DB"), m_t->databaseName());

        QTemporaryDir dir;
        writeFile(dir.filePath("plvhost.txt"), hostLines.isEmpty() ? TestDb::hostFile() : hostLines);
        writeFile(dir.filePath("plvdb.txt"), dbLine + "\n");
        const QString key = TestDb::passwordKey();
        // This has to come after the hostFile() call above, because that call puts the test
        // account's password into memory, where it would be found before the stored one.
        if (!storedPassword.isEmpty()) {
            // The keyring's password, with none held in memory to come first.
            CredentialStore::heldInMemory().remove(key);
            m_store.write(key, storedPassword);
        }

        RecordingHost host;
        Tdm dm(&host, dir.path());
        dm.DataModuleCreate();

        // The credentials are put back before the first check, since a failing check returns at
        // once and would leave the wrong password for the next row.
        m_store.remove(key);
        TestDb::hostFile(); // holds the test account's password again

        QVERIFY(!dm.connected());
        QCOMPARE(host.errors.size(), 1);
        for (const QString &part : errorParts)
            QVERIFY2(host.errors.first().contains(part, Qt::CaseInsensitive), qPrintable(host.errors.first()));
        QVERIFY(!host.errors.first().contains(QStringLiteral("lösen,"), Qt::CaseInsensitive));
        QVERIFY(!host.errors.first().contains(QStringLiteral("fellösen")));
        // The start of the stored password "Hemlis9lösen"; a refused login may say that the
        // password is wrong but must not quote it.
        QVERIFY(!host.errors.first().contains(QStringLiteral("Hemlis9")));
        QCOMPARE(host.panels.value(3), panelName.isEmpty() ? QString() : QStringLiteral(" Databas = ") + panelName);
    }

    // plvhost.txt's user name is read without the blanks an editor leaves
    // behind it, and every refusal of the server is told in Swedish first,
    // with the server's own words after.
    // The login gets through, and the set-up fails after it (a table it reads
    // cannot be read, as when the server goes away under it): one error box,
    // and the data module is not connected, so that no window works on its
    // half-loaded copies.
    void failureAfterTheLogin()
    {
        m_t->db().execDirect("RENAME TABLE raka TO raka_borta");
        // Runs on every way out of the test, also after a failed check, so that later tests find
        // the table under its own name.
        const auto tillbaka = qScopeGuard([this] { m_t->db().execDirect("RENAME TABLE raka_borta TO raka"); });
        QTemporaryDir dir;
        writeFile(dir.filePath("plvhost.txt"), TestDb::hostFile());
        writeFile(dir.filePath("plvdb.txt"), m_t->databaseName().toUtf8() + "\n");
        RecordingHost host;
        Tdm dm(&host, dir.path());
        QVERIFY(!dm.initieradm());
        QCOMPARE(host.errors.size(), 1);
        QVERIFY2(host.errors.first().contains("raka"), qPrintable(host.errors.first()));
        QVERIFY(!dm.connected());
        // Being reported as not connected is not enough: the login succeeded, so the open
        // connection itself has to be closed again.
        QVERIFY(!dm.db().database().isOpen());
    }

    void refusalsInSwedish_data()
    {
        QTest::addColumn<QString>("account"); // made for the row; empty: the test account
        QTest::addColumn<QString>("made");    // how it is made, after "CREATE USER name@host"
        QTest::addColumn<QString>("blanks");  // after the name in plvhost.txt
        QTest::addColumn<QStringList>("errorParts"); // empty: it connects
        const QString svar = QStringLiteral("\n\nServerns svar: ");
        QTest::newRow("blanks after the test account") << "" << "" << "  \t " << QStringList();
        QTest::newRow("no rights in the database")
            << "pel_utan_ratt" << "IDENTIFIED BY 'Utan9ratt'" << " "
            << QStringList{"godtog inloggningen som \"pel_utan_ratt\"", "inga rättigheter i databasen", svar};
        QTest::newRow("locked account") << "pel_last" << "IDENTIFIED BY 'Last9konto' ACCOUNT LOCK" << ""
                                        << QStringList{"nekade inloggningen som \"pel_last\": kontot är låst", svar};
        QTest::newRow("logs in as the system user only") << "pel_system" << "IDENTIFIED VIA unix_socket" << "\t"
                                                         << QStringList{"loggar in på ett annat sätt", svar};
    }
    void refusalsInSwedish()
    {
        QFETCH(QString, account);
        QFETCH(QString, made);
        QFETCH(QString, blanks);
        QFETCH(QStringList, errorParts);
        QList<QByteArray> lines = TestDb::hostFile().split('\n');
        if (!account.isEmpty()) {
            // The server may see the same client as either host name, so the account is made under
            // both. OR REPLACE takes care of accounts left by an interrupted run.
            for (const char *host : {"localhost", "127.0.0.1"})
                m_t->db().execDirect(QStringLiteral("CREATE OR REPLACE USER '%1'@'%2' %3").arg(account, QLatin1String(host), made));
            lines[1] = account.toUtf8();
            // Takes the text between the first two quotes: "IDENTIFIED BY 'Last9konto' ACCOUNT
            // LOCK" gives Last9konto. The unix_socket row has no quotes, so no password is held
            // for it.
            const QString password = made.section(QLatin1Char('\''), 1, 1);
            if (!password.isEmpty())
                CredentialStore::heldInMemory().write(TestDb::passwordKey(account), password);
        }
        lines[1] += blanks.toUtf8();
        QTemporaryDir dir;
        writeFile(dir.filePath("plvhost.txt"), lines.join('\n'));
        writeFile(dir.filePath("plvdb.txt"), m_t->databaseName().toUtf8() + "\n");
        RecordingHost host;
        Tdm dm(&host, dir.path());
        dm.DataModuleCreate();
        // The accounts are dropped before the checks, which return on failure and would otherwise
        // leave them on the server.
        if (!account.isEmpty())
            for (const char *h : {"localhost", "127.0.0.1"})
                m_t->db().execDirect(QStringLiteral("DROP USER IF EXISTS '%1'@'%2'").arg(account, QLatin1String(h)));
        if (errorParts.isEmpty()) {
            QCOMPARE(host.errors, QStringList());
            QVERIFY(dm.connected());
            QCOMPARE(dm.username, dm.username.trimmed());
            return;
        }
        QVERIFY(!dm.connected());
        QCOMPARE(host.errors.size(), 1);
        for (const QString &part : errorParts)
            QVERIFY2(host.errors.first().contains(part), qPrintable(host.errors.first()));
        // The server's own wording may follow the Swedish explanation but must not open the
        // message.
        QVERIFY2(!host.errors.first().startsWith(QStringLiteral("Access denied")), qPrintable(host.errors.first()));
    }
};

QTEST_GUILESS_MAIN(TestTdm)
#include "tst_tdm.moc"
