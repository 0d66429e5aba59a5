#include "DbError.h"
#include "TestDb.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

// What a db test says when its server is missing or a server error gets out
// of a test function: a failure in the server's words, never a crash.
class TestTestDb : public QObject
{
    Q_OBJECT

    // Sets the variables for the lifetime of the returned guard, then puts back what was there.
    static auto withEnvironment(const QList<QPair<QByteArray, QByteArray>> &vars)
    {
        QList<QPair<QByteArray, std::optional<QByteArray>>> before;
        for (const auto &[name, value] : vars) {
            before.append({name, qEnvironmentVariableIsSet(name.constData()) ? std::optional(qgetenv(name.constData()))
                                                                              : std::nullopt});
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
        return qScopeGuard([before] {
            for (const auto &[name, value] : before)
                if (value)
                    qputenv(name.constData(), *value);
                else
                    qunsetenv(name.constData());
        });
    }

private Q_SLOTS:
    // The failure names where the server was looked for.
    void missingServerIsNamed_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("said");
        QTest::newRow("private socket not there") << "socket" << "som inte finns";
        QTest::newRow("host and port") << "tcp" << "värden 127.0.0.1, port";
    }
    void missingServerIsNamed()
    {
        QFETCH(QString, where);
        QFETCH(QString, said);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString socket = dir.filePath(QStringLiteral("ingen.sock"));
        QString place = socket;
        QList<QPair<QByteArray, QByteArray>> vars{{"MYSQL_UNIX_PORT", QByteArray()}};
        if (where == QLatin1String("socket")) {
            vars << qMakePair(QByteArray("PEL_DB_HOST"), QByteArray()) << qMakePair(QByteArray("PEL_DB_SOCKET"), socket.toLocal8Bit());
        } else {
            // A port nobody listens on: taken, then let go.
            QTcpServer s;
            QVERIFY(s.listen(QHostAddress::LocalHost));
            const int port = s.serverPort();
            s.close();
            place = QString::number(port);
            vars << qMakePair(QByteArray("PEL_DB_HOST"), QByteArray("127.0.0.1"))
                 << qMakePair(QByteArray("PEL_DB_PORT"), QByteArray::number(port));
        }
        const auto restore = withEnvironment(vars);
        QString text;
        try {
            TestDb t(QStringLiteral("saknadserver"));
        } catch (const DbError &e) {
            text = e.text();
        }
        QVERIFY2(text.contains(place), qPrintable(text));
        QVERIFY2(text.contains(said), qPrintable(text));
        QVERIFY(TestDb::setupFailure(DbError(text)).endsWith(text));
    }

    // A DbError a test function lets through ends the program as a failed
    // test, with the error's text, not by abort.
    void escapedDbErrorFailsTheProgram()
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PEL_TESTDB_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY2(child.waitForFinished(60000), "the child program did not end");
        const QString out = QString::fromLocal8Bit(child.readAll());
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 1, qPrintable(out));
        QVERIFY2(out.contains(QLatin1String("throwsDbError")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral("Tabellen finns inte: prov")), qPrintable(out));
    }
};

// The child of escapedDbErrorFailsTheProgram: one test function that lets a server error through.
class ThrowingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void throwsDbError() { throw DbError(QStringLiteral("Tabellen finns inte: prov"), 1146); }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("PEL_TESTDB_CHILD")) {
        ThrowingTest t;
        return QTest::qExec(&t, argc, argv);
    }
    TestTestDb t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_testdb.moc"
