#include "CredentialStore.h"
#include "Tdm.h"
#include "TdmHost.h"
#include "TestDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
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
            QFAIL(qPrintable(QStringLiteral("Databasservern svarar inte: ") + e.text()));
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
        writeFile(dir.filePath("plvhost.txt"), "localhost\nroot\n");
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
        QVERIFY(dm.initieradm());
        QVERIFY(dm.connected());
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("dbLine");
        QTest::addColumn<QString>("storedPassword");
        QTest::addColumn<QByteArray>("socketOverride");
        QTest::addColumn<QString>("panelName");
        QTest::addColumn<QString>("errorPart");
        QTest::newRow("unknown database") << QByteArray("finns_inte_db") << QString() << QByteArray()
                                          << "finns_inte_db" << "Unknown database";
        QTest::newRow("comma form password is used") << QByteArray("@DB,fel,lösen") << QString() << QByteArray() << "@DB"
                                                     << "Access denied";
        QTest::newRow("stored password is used") << QByteArray("@DB") << "fel" << QByteArray() << "@DB" << "Access denied";
        QTest::newRow("no server") << QByteArray("@DB") << QString() << QByteArray("/nonexistent/mysqld.sock") << "@DB"
                                   << "connect";
    }
    void failures()
    {
        QFETCH(QByteArray, dbLine);
        QFETCH(QString, storedPassword);
        QFETCH(QByteArray, socketOverride);
        QFETCH(QString, panelName);
        QFETCH(QString, errorPart);
        dbLine.replace("@DB", m_t->databaseName().toUtf8());
        panelName.replace(QStringLiteral("@DB"), m_t->databaseName());

        QTemporaryDir dir;
        writeFile(dir.filePath("plvhost.txt"), "localhost\nroot\n");
        writeFile(dir.filePath("plvdb.txt"), dbLine + "\n");
        if (!storedPassword.isEmpty())
            m_store.write(CredentialStore::databaseKey("localhost", "root"), storedPassword);
        if (!socketOverride.isEmpty())
            qputenv("MYSQL_UNIX_PORT", socketOverride);

        RecordingHost host;
        Tdm dm(&host, dir.path());
        dm.DataModuleCreate();

        qunsetenv("MYSQL_UNIX_PORT");
        m_store.remove(CredentialStore::databaseKey("localhost", "root"));

        QVERIFY(!dm.connected());
        QCOMPARE(host.errors.size(), 1);
        QVERIFY2(host.errors.first().contains(errorPart, Qt::CaseInsensitive), qPrintable(host.errors.first()));
        QVERIFY(!host.errors.first().contains(QStringLiteral("lösen")));
        QCOMPARE(host.panels.value(3), QStringLiteral(" Databas = ") + panelName);
    }
};

QTEST_GUILESS_MAIN(TestTdm)
#include "tst_tdm.moc"
