#include "Connection.h"
#include "SameSession.h"
#include "Db.h"
#include "DbError.h"
#include "PreparedStatements.h"
#include "ServerFaults.h"
#include "TestDb.h"

#include <QSqlDatabase>
#include <QTcpServer>
#include <QSqlQuery>
#include <QtTest>
#include <functional>
#include <memory>

// The connection as the server sees it go: killed under the program, refused
// when it is opened again, and every error with a text to show.
class TestConnection : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    const QString m_killer = QStringLiteral("test_connection_killer");
    int m_reopens = 0;

    const Db &db() const { return m_t->db(); }

    qlonglong connectionId() const { return db().scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong(); }

    // What the server does to a connection when it restarts or an administrator ends it.
    void killTestConnection()
    {
        const qlonglong id = connectionId();
        QVERIFY(id > 0);
        Db(m_killer).execDirect(QStringLiteral("KILL CONNECTION %1").arg(id));
        // Gone from the server, as after a restart.
        QTRY_COMPARE(Db(m_killer)
                         .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), {id})
                         .toInt(),
                     0);
    }

    int horses(const QString &namn) const
    {
        return Db(m_killer)
            .scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`.horse WHERE namn = ?").arg(m_t->databaseName()), {namn})
            .toInt();
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("connection"));
            Connection::open(m_killer, TestDb::serverParams());
            Connection::setReopenListener(m_t->connectionName(), [this] { ++m_reopens; });
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        if (m_t)
            Connection::setReopenListener(m_t->connectionName(), {});
        Connection::close(m_killer);
        m_t.reset();
    }
    void init() { m_reopens = 0; }

    void answeringConnectionIsKept()
    {
        const qlonglong id = connectionId();
        QVERIFY(!db().reconnectIfLost());
        {
            Transaction tx(db());
            tx.commit();
        }
        QCOMPARE(connectionId(), id);
        QCOMPARE(m_reopens, 0);
    }

    void nextUnitOfWorkAfterAKillSucceeds()
    {
        // Statements kept before the kill, of every kind the program keeps.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM horse")).toInt(), 0);
        PreparedStatements kept;
        QSqlQuery &before = kept.exec(db().database(), QStringLiteral("SELECT COUNT(*) FROM horse"), {});
        QVERIFY(before.next());
        const qlonglong id = connectionId();

        killTestConnection();
        {
            Transaction tx(db());
            db().exec(QStringLiteral("INSERT INTO horse (id, namn) VALUES (?, ?)"), {501, QStringLiteral("Återkomst")});
            tx.commit();
        }
        QCOMPARE(m_reopens, 1);
        QVERIFY(connectionId() != id);
        QCOMPARE(horses(QStringLiteral("Återkomst")), 1);
        // The kept statements are prepared again on the new connection.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM horse")).toInt(), 1);
        QSqlQuery &after = kept.exec(db().database(), QStringLiteral("SELECT COUNT(*) FROM horse"), {});
        QVERIFY(after.next());
        QCOMPARE(after.value(0).toInt(), 1);
        // The new session is set up as the first one was: strict, utf8mb4, Swedish order.
        QVERIFY(db().scalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString().contains("STRICT_ALL_TABLES"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT @@collation_connection")).toString(),
                 QStringLiteral("utf8mb4_swedish_ci"));
        QCOMPARE(db().currentSchema(), m_t->databaseName());
    }

    // A loop reads a query while a statement of its body finds the
    // connection gone and opens it again: the query's rows went with the old
    // session. Its next() reads nothing of it (the client library's handle
    // would reach for the closed connection and bring the program down), and
    // a loop that asks says the connection was lost.
    void anOpenQueryOfAReopenedConnectionReadsNoMore_data()
    {
        QTest::addColumn<bool>("dodad"); // killed by the server, else the line cut
        QTest::newRow("connection killed") << true;
        QTest::newRow("line cut") << false;
    }
    void anOpenQueryOfAReopenedConnectionReadsNoMore()
    {
        QFETCH(bool, dodad);
        QSqlQuery q = db().exec(QStringLiteral("SELECT 1 UNION ALL SELECT 2 UNION ALL SELECT 3"));
        const SameSession sessionen(db());
        QVERIFY(sessionen.next(q));
        QCOMPARE(q.value(0).toInt(), 1);
        if (dodad)
            killTestConnection();
        else
            QVERIFY(cutConnection(db()));
        // The body's next statement opens the connection again and runs.
        QCOMPARE(db().scalar(QStringLiteral("SELECT 7")).toInt(), 7);
        QCOMPARE(m_reopens, 1);
        QVERIFY(!q.next());
        try {
            sessionen.next(q);
            QFAIL("the loop read on after the connection was opened again");
        } catch (const DbError &e) {
            QVERIFY2(e.text().startsWith(DbError::noConnectionText()), qPrintable(e.text()));
        }
    }

    void noReconnectInsideATransaction()
    {
        db().begin();
        killTestConnection();
        QVERIFY(!db().reconnectIfLost());
        // The work under way is lost with the connection, and says so.
        try {
            Transaction inner(db());
            db().exec(QStringLiteral("INSERT INTO horse (id, namn) VALUES (?, ?)"), {502, QStringLiteral("Halvvägs")});
            inner.commit();
            QFAIL("a statement on the killed connection went through");
        } catch (const DbError &e) {
            QVERIFY2(!e.text().trimmed().isEmpty(), "an error without a text");
        }
        QCOMPARE(m_reopens, 0);
        db().rollback();
        // The transaction is over: the next unit of work comes back.
        QVERIFY(db().reconnectIfLost());
        QCOMPARE(m_reopens, 1);
        QCOMPARE(horses(QStringLiteral("Halvvägs")), 0);
    }

    void refusedReopenIsTriedAgainAtTheNextUnit()
    {
        QSqlDatabase d = QSqlDatabase::database(m_t->connectionName(), false);
        const QString options = d.connectOptions();
        const QString host = d.hostName();
        killTestConnection();
        // A server that does not answer yet.
        d.setHostName(QStringLiteral("localhost"));
        d.setConnectOptions(QStringLiteral("UNIX_SOCKET=/nonexistent/pelmoran-test.sock"));
        try {
            db().reconnectIfLost();
            QFAIL("a reopen through a missing socket got through");
        } catch (const DbError &e) {
            QVERIFY2(!e.text().trimmed().isEmpty(), "a refused reopen without the driver's text");
        }
        QVERIFY(Connection::isLost(m_t->connectionName()));
        // A statement outside a unit tries the server again, and says why it is not there.
        try {
            db().scalar(QStringLiteral("SELECT 1"));
            QFAIL("a statement on a lost connection went through");
        } catch (const DbError &e) {
            QVERIFY2(e.text().startsWith(DbError::noConnectionText() + QStringLiteral("\n\n")), qPrintable(e.text()));
            QVERIFY2(e.text().size() > DbError::noConnectionText().size() + 2, qPrintable(e.text()));
        }
        // The server is back.
        d.setHostName(host);
        d.setConnectOptions(options);
        QVERIFY(db().reconnectIfLost());
        QVERIFY(!Connection::isLost(m_t->connectionName()));
        QCOMPARE(m_reopens, 1);
        QCOMPARE(db().scalar(QStringLiteral("SELECT 1")).toInt(), 1);
        // In the database it had chosen before it was lost.
        QCOMPARE(db().currentSchema(), m_t->databaseName());
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM horse WHERE id = ?"), {501}).toInt(), 1);
    }

    // Every way a statement reaches a connection that is not open ends in a text.
    // A host that takes the connection and never says a word (a hung server,
    // a firewall that swallows the traffic) is given up, with the program's
    // words: a window whose statement tries the server again is not held.
    void aServerThatNeverAnswersIsGivenUp()
    {
        QTcpServer tyst;
        QVERIFY(tyst.listen(QHostAddress::LocalHost));
        Connection::Params p = TestDb::serverParams();
        p.host = QStringLiteral("127.0.0.1");
        p.port = tyst.serverPort();
        p.sslCa.clear();
        try {
            Connection::open(QStringLiteral("test_connection_tyst"), p);
            QFAIL("a server that never answered was opened");
        } catch (const DbError &e) {
            QVERIFY2(e.text().startsWith(DbError::noConnectionText() + QStringLiteral("\n\n")), qPrintable(e.text()));
        }
        Connection::close(QStringLiteral("test_connection_tyst"));
    }

    void errorsOnAClosedConnectionCarryText_data()
    {
        QTest::addColumn<int>("way");
        const char *ways[] = {"exec", "execDirect", "scalar", "execAffected", "execKept", "begin", "commit",
                              "Transaction", "currentSchema", "inTransaction", "PreparedStatements"};
        for (int i = 0; i < int(std::size(ways)); ++i)
            QTest::newRow(ways[i]) << i;
    }
    void errorsOnAClosedConnectionCarryText()
    {
        QFETCH(int, way);
        const std::function<void(const Db &)> run[] = {
            [](const Db &d) { d.exec(QStringLiteral("SELECT ?"), {1}); },
            [](const Db &d) { d.execDirect(QStringLiteral("SELECT 1")); },
            [](const Db &d) { d.scalar(QStringLiteral("SELECT 1")); },
            [](const Db &d) { d.execAffected(QStringLiteral("DELETE FROM horse WHERE id = ?"), {1}); },
            [](const Db &d) { d.execKept(QStringLiteral("SELECT 1")); },
            [](const Db &d) { d.begin(); },
            [](const Db &d) { d.commit(); },
            [](const Db &d) { Transaction tx(d); },
            [](const Db &d) { d.currentSchema(); },
            [](const Db &d) { d.inTransaction(); },
            [](const Db &d) {
                PreparedStatements p;
                p.exec(d.database(), QStringLiteral("SELECT 1"), {});
            },
        };

        // A connection whose open was refused (an unknown database), one closed
        // under its name, and a name never opened.
        const QString refused = QStringLiteral("test_connection_refused");
        try {
            Connection::open(refused,
                             TestDb::serverParams(QStringLiteral("pel_finns_inte_%1").arg(QCoreApplication::applicationPid())));
            QFAIL("an unknown database was opened");
        } catch (const DbError &e) {
            // In the user's words first, with the way to make the database.
            QVERIFY2(e.text().startsWith(QStringLiteral("Databasen \"pel_finns_inte_%1\" finns inte på servern ")
                                             .arg(QCoreApplication::applicationPid())),
                     qPrintable(e.text()));
            QVERIFY(e.text().contains(QStringLiteral("pelmoran-dbinit")));
            QCOMPARE(e.code(), 1049);
        }
        const QString closed = QStringLiteral("test_connection_closed");
        Connection::open(closed, TestDb::serverParams());
        QSqlDatabase::database(closed, false).close();

        for (const QString &name : {refused, closed, QStringLiteral("test_connection_never")}) {
            try {
                run[way](Db(name));
                QFAIL(qPrintable(name + QStringLiteral(": no error")));
            } catch (const DbError &e) {
                QCOMPARE(e.text(), DbError::noConnectionText());
                QCOMPARE(QString::fromUtf8(e.what()), DbError::noConnectionText());
            }
            // Never opened is not lost: nothing to come back to.
            QVERIFY(!Db(name).reconnectIfLost());
        }
        Connection::close(refused);
        Connection::close(closed);
    }

    void errorWithoutTextIsNamed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks") << QStringLiteral("  \n");
    }
    void errorWithoutTextIsNamed()
    {
        QFETCH(QString, text);
        const DbError e(text);
        QCOMPARE(e.text(), DbError::unexplainedText());
        QVERIFY(!QByteArray(e.what()).trimmed().isEmpty());
        QCOMPARE(DbError(QStringLiteral("Table 'x' doesn't exist")).text(), QStringLiteral("Table 'x' doesn't exist"));
    }
};

QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
