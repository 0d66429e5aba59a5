/*
 * Brings faults on database work from beside it: held row locks, a deadlock, a killed or cut
 * connection, a commit whose answer is lost. Second sessions find the server through where(),
 * either as a named Qt connection or as a mariadb client process fed a script. The two
 * client-driven faults keep one order: start() returns once the script has printed "klar", the
 * test then runs its own work, and finish() waits for the script to end and judges its output.
 * Objects here clean up in their destructors, so they must outlive the work they disturb.
 */
#include "ServerFaults.h"

#include "Connection.h"
#include "LocalDbServer.h"
#include "Db.h"
#include "DbError.h"
#include "PythonPeer.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <QSqlDriver>

#include <atomic>
#include <csignal>

#include <mysql.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// Qt keeps connections by name, and adding a name again replaces the earlier connection, so each
// lock holder takes a new number.
std::atomic<int> g_counter{0};

// Where the test server is reached, as Connection::open reaches it: a host
// and port, or the private server's socket.
struct Where
{
    QString host;
    int port = 0;
    // Empty when no socket is to be named; openSecond() and startClient() then leave the option
    // out.
    QString socket;
};

Where where(const Connection::Params &p)
{
    Where w;
    const bool local = p.host.isEmpty() || p.host == QLatin1String("localhost");
    w.host = local ? (p.port > 0 ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost")) : p.host;
    w.port = p.port;
    // A non-empty MYSQL_UNIX_PORT goes before the private socket, as the client library reads that
    // variable itself.
    if (local && p.port <= 0 && qEnvironmentVariableIsEmpty("MYSQL_UNIX_PORT")
        && QFileInfo::exists(Connection::privateSocketPath()))
        w.socket = Connection::privateSocketPath();
    return w;
}

// A connection of its own to the test server, opened with plain Qt calls so
// that a thread may own it.
QSqlDatabase openSecond(const QString &name, const QString &database, QString &error)
{
    const Connection::Params p = TestDb::serverParams(database);
    const Where w = where(p);
    // Qt ties a connection to the thread that creates it, so call this from the thread that will
    // use it. The name stays registered even when open() fails, and the caller has to remove it.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(w.host);
    if (w.port > 0)
        db.setPort(w.port);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setDatabaseName(p.database);
    if (!w.socket.isEmpty())
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + w.socket);
    if (!db.open())
        error = db.lastError().text();
    return db;
}

bool runSql(QSqlDatabase &db, const QString &sql, QString &error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    error = sql + QStringLiteral(": ") + q.lastError().text();
    return false;
}

// The mariadb client as the other session of a fault, on the test server's
// database: it is fed `script` and read until it says "klar", that it holds
// `what` for the fault; the rest of the script runs on meanwhile.
bool startClient(QProcess &client, const QString &database, const QByteArray &script, const char *what, QByteArray &output,
                 QString &error)
{
    const Connection::Params p = TestDb::serverParams(database);
    const Where w = where(p);
    // The client accepts --no-defaults only as its first argument. -n flushes after each query, so
    // "klar" comes through the pipe while the script still runs. -N leaves out column headings;
    // the heading of KillAtRead's last SELECT would otherwise contain "dodad" whatever the result.
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("-n"), QStringLiteral("-N"), QStringLiteral("-h") + w.host,
                     QStringLiteral("-u") + p.user};
    if (w.port > 0)
        args << QStringLiteral("-P%1").arg(w.port);
    if (!w.socket.isEmpty())
        args << QStringLiteral("--socket=") + w.socket;
    if (!p.sslCa.isEmpty())
        args << QStringLiteral("--ssl-ca=") + p.sslCa;
    args << p.database;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Passed by environment, so the password does not show among the process's arguments.
    if (!p.password.isEmpty())
        env.insert(QStringLiteral("MYSQL_PWD"), p.password);
    client.setProcessEnvironment(env);
    // Server errors come on stderr; merged, they reach the output that wentThrough() searches and
    // the error texts quote.
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(QStringLiteral("mariadb"), args);
    if (!client.waitForStarted()) {
        error = QStringLiteral("mariadb: ") + client.errorString();
        return false;
    }
    client.write(script);
    // Ends the client's input after the script, so that it exits by itself after the last
    // statement instead of waiting for more.
    client.closeWriteChannel();
    // The whole output so far is searched, so a "klar" split between two reads is still found. The
    // 20 s apply to each wait, not to the loop as a whole.
    while (!output.contains("klar") && client.state() == QProcess::Running && client.waitForReadyRead(20000))
        output += client.readAll();
    output += client.readAll();
    if (!output.contains("klar")) {
        error = QStringLiteral("the other client did not take %1: ").arg(QLatin1String(what)) + QString::fromUtf8(output);
        return false;
    }
    return true;
}

// Waits for the client's script to end and reads the rest of what it said.
bool endClient(QProcess &client, QByteArray &output, QString &error)
{
    if (!client.waitForFinished(60000)) {
        error = QStringLiteral("the other client did not end");
        return false;
    }
    output += client.readAll();
    return true;
}

bool wentThrough(const QProcess &client, const QByteArray &output)
{
    return client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0 && !output.contains("ERROR");
}

// Does nothing for a client that never started or has already ended.
void stopClient(QProcess &client)
{
    if (client.state() != QProcess::NotRunning) {
        client.kill();
        client.waitForFinished(10000);
    }
}
} // namespace

std::unique_ptr<TestDb> testDbOn(LocalDbServer &server, const QString &name, QString &error)
{
    if (!server.sql("CREATE USER IF NOT EXISTS 'pel'@'127.0.0.1' IDENTIFIED BY 'omstart'; "
                    "GRANT ALL ON *.* TO 'pel'@'127.0.0.1' WITH GRANT OPTION;")) {
        error = server.error();
        return nullptr;
    }
    // TestDb reads where its server is from the environment, as a test run
    // against another server is told.
    const char *const namn[] = {"PEL_DB_HOST", "PEL_DB_PORT", "PEL_DB_USER", "PEL_DB_PASSWORD"};
    // In the same order as `namn`, since one index walks both arrays.
    const QByteArray varden[] = {"127.0.0.1", QByteArray::number(server.port()), "pel", "omstart"};
    QByteArray forra[4];
    for (int i = 0; i < 4; ++i) {
        forra[i] = qgetenv(namn[i]);
        qputenv(namn[i], varden[i]);
    }
    // Puts the variables back on both the normal and the failing return. Its destructor runs after
    // the TestDb has been built, so the constructor still sees the new values. qgetenv gives an
    // empty array for an unset variable, which is why an empty saved value leads to qunsetenv.
    struct Tillbaka
    {
        const char *const *namn;
        QByteArray *forra;
        ~Tillbaka()
        {
            for (int i = 0; i < 4; ++i)
                if (forra[i].isEmpty())
                    qunsetenv(namn[i]);
                else
                    qputenv(namn[i], forra[i]);
        }
    } tillbaka{namn, forra};
    // The callers are test functions: an exception would end the whole program.
    try {
        return std::make_unique<TestDb>(name);
    } catch (const DbError &e) {
        error = e.text();
        return nullptr;
    }
}

CutCommitLine::CutCommitLine(const LocalDbServer &server)
{
    m_port = startPythonPeer(m_line, QStringLiteral("mysql_cut_proxy.py"), {QString::number(server.port())},
                             QStringLiteral("mysql_cut_proxy"), &m_error);
}

CutCommitLine::~CutCommitLine()
{
    stopPythonPeer(m_line);
}

std::unique_ptr<Tdm> CutCommitLine::dataModule(const QString &connection, const QString &database)
{
    if (m_port <= 0)
        return nullptr;
    Connection::Params p;
    p.host = QStringLiteral("127.0.0.1");
    p.port = m_port;
    p.user = QStringLiteral("pel");
    p.password = QStringLiteral("omstart");
    p.database = database;
    try {
        // Opened under its name first, because the data module is then given the connection by
        // that name. A DbError from connecting or from the set-up after it ends in error().
        Connection::open(connection, p);
        auto dm = std::make_unique<Tdm>(nullptr, QString());
        dm->useConnection(connection);
        dm->installningglobala();
        return dm;
    } catch (const DbError &e) {
        m_error = e.text();
        return nullptr;
    }
}

// One command line out, one reply line back: arm(2) sends "cut 2" and expects "armed". The loop
// goes on until a whole line is there, and 5 s of silence makes the result false.
bool CutCommitLine::arm(int n)
{
    m_line.write("cut " + QByteArray::number(n) + '\n');
    while (!m_line.canReadLine() && m_line.waitForReadyRead(5000)) {
    }
    return m_line.readLine().trimmed() == "armed";
}

// Takes the line it reads off the stream, so one cut is reported once. Ask before arming again, or
// arm() would read the waiting "cut" as its own reply.
bool CutCommitLine::cut()
{
    while (!m_line.canReadLine() && m_line.waitForReadyRead(2000)) {
    }
    return m_line.readLine().trimmed() == "cut";
}

LockHolder::LockHolder(const QString &database, const QString &lockingSql)
    : m_connection(QStringLiteral("pel_lockholder_%1").arg(++g_counter))
{
    QSqlDatabase db = openSecond(m_connection, database, m_error);
    // Without a transaction, autocommit would let the row locks go as soon as the locking
    // statement ended.
    if (m_error.isEmpty() && runSql(db, QStringLiteral("START TRANSACTION"), m_error))
        runSql(db, lockingSql, m_error);
}

LockHolder::~LockHolder()
{
    release();
}

void LockHolder::release()
{
    // The emptied name marks the release as done, so the destructor does nothing after an explicit
    // release().
    if (m_connection.isEmpty())
        return;
    {
        // `false` keeps Qt from opening a connection that never opened. The handle lives in a
        // block of its own because removeDatabase() wants no QSqlDatabase for the name left alive.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen()) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

ForcedDeadlock::ForcedDeadlock(const Db &db, const QString &database, const QString &event, const QString &condition)
    : m_db(db)
    , m_database(database)
{
    try {
        // CREATE and DROP commit an open transaction on their connection, so make this object
        // before the unit begins and destroy it after the unit has ended.
        m_db.execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS las (id INT PRIMARY KEY, n INT) ENGINE=InnoDB"));
        m_db.execDirect(QStringLiteral("CREATE TABLE IF NOT EXISTS ballast (id INT PRIMARY KEY, n INT) ENGINE=InnoDB"));
        m_db.execDirect(QStringLiteral("REPLACE INTO las VALUES (1, 0), (2, 0)"));
        // seq_1_to_20000 is a virtual table of MariaDB's SEQUENCE engine, giving the numbers 1 to
        // 20000.
        m_db.execDirect(QStringLiteral("REPLACE INTO ballast SELECT seq, 0 FROM seq_1_to_20000"));
        m_db.execDirect(QStringLiteral("DROP TRIGGER IF EXISTS pel_tva_las"));
        // Row 1 before row 2 is the reverse of the client's order in start(), and that is what
        // closes the circle of waits.
        m_db.execDirect(QStringLiteral("CREATE TRIGGER pel_tva_las %1 FOR EACH ROW IF %2 THEN "
                                       "UPDATE las SET n = n + 1 WHERE id = 1; UPDATE las SET n = n + 1 WHERE id = 2; END IF")
                            .arg(event, condition));
        m_deadlocksBefore = deadlocks();
    } catch (const DbError &) {
        // No destructor runs for an object whose constructor throws, so what was made so far is
        // dropped here.
        drop();
        throw;
    }
}

// Errors are swallowed: thrown from the destructor they would end the program, and in the
// constructor they would hide the first error. The trigger goes first, as it writes to `las`.
void ForcedDeadlock::drop() const
{
    try {
        m_db.execDirect(QStringLiteral("DROP TRIGGER IF EXISTS pel_tva_las"));
        m_db.execDirect(QStringLiteral("DROP TABLE IF EXISTS las, ballast"));
    } catch (const DbError &) {
    }
}

ForcedDeadlock::~ForcedDeadlock()
{
    // The client must go before the tables, since its open transaction holds metadata locks that
    // DROP TABLE would wait for.
    stopClient(m_client);
    drop();
}

qlonglong ForcedDeadlock::deadlocks() const
{
    // The row is name and value, hence column 1. Without such a counter both readings are -1, and
    // finish() reports that no deadlock was counted.
    QSqlQuery q = m_db.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Innodb_deadlocks'"));
    return q.next() ? q.value(1).toLongLong() : -1;
}

bool ForcedDeadlock::start()
{
    if (m_started) {
        m_error = QStringLiteral("the other client was started before");
        return false;
    }
    m_started = true;
    // The ballast is changed before "klar", so the client is already the heavier transaction when
    // the unit starts. SLEEP(2) is the time the unit has to reach the trigger; if it comes later,
    // the client gets row 1 unhindered and no circle forms. The closing ROLLBACK undoes the
    // client's changes.
    return startClient(m_client, m_database,
                       "SET SESSION innodb_lock_wait_timeout = 30;\n"
                       "START TRANSACTION;\n"
                       "UPDATE ballast SET n = n + 1;\n"
                       "UPDATE las SET n = n + 1 WHERE id = 2;\n"
                       "SELECT 'klar';\n"
                       "SELECT SLEEP(2);\n"
                       "UPDATE las SET n = n + 1 WHERE id = 1;\n"
                       "ROLLBACK;\n",
                       "row 2", m_output, m_error);
}

bool ForcedDeadlock::finish()
{
    if (!m_started) {
        m_error = QStringLiteral("the other client was never started");
        return false;
    }
    if (!endClient(m_client, m_output, m_error))
        return false;
    if (!wentThrough(m_client, m_output)) {
        m_error = QStringLiteral("the other client did not go through: ") + QString::fromUtf8(m_output);
        return false;
    }
    if (deadlocks() <= m_deadlocksBefore) {
        m_error = QStringLiteral("InnoDB counted no deadlock");
        return false;
    }
    return true;
}

KillAtRead::KillAtRead(const QString &database, const QString &table, qlonglong connectionId)
    : m_database(database)
    , m_table(table)
    , m_connectionId(connectionId)
{
}

KillAtRead::~KillAtRead()
{
    stopClient(m_client);
}

bool KillAtRead::start()
{
    if (m_started) {
        m_error = QStringLiteral("the other client was started before");
        return false;
    }
    m_started = true;
    // Up to 20 s for the run to come to the table; the kill comes either way,
    // and the output says whether it came while the run waited.
    const QByteArray id = QByteArray::number(m_connectionId);
    // DELIMITER keeps the client from sending the block in pieces at its inner semicolons.
    // @pel_vantar belongs to the session, so it outlives the block and the last SELECT can read
    // it. KILL stands before UNLOCK TABLES, because the other order would let the waiting
    // statement get the table and finish.
    const QByteArray script = "LOCK TABLES " + m_table.toLatin1() + " WRITE;\n"
                               "SELECT 'klar';\n"
                               "SET @pel_vantar = 0;\n"
                               "DELIMITER //\n"
                               "BEGIN NOT ATOMIC\n"
                               "  DECLARE n INT DEFAULT 0;\n"
                               "  WHILE n < 400 AND @pel_vantar = 0 DO\n"
                               "    SET @pel_vantar = (SELECT COUNT(*) FROM information_schema.processlist WHERE id = " + id +
                               "      AND state LIKE 'Waiting for table metadata lock%');\n"
                               "    IF @pel_vantar = 0 THEN DO SLEEP(0.05); END IF;\n"
                               "    SET n = n + 1;\n"
                               "  END WHILE;\n"
                               "END//\n"
                               "DELIMITER ;\n"
                               "KILL CONNECTION " + id + ";\n"
                               "UNLOCK TABLES;\n"
                               "SELECT IF(@pel_vantar > 0, 'dodad', 'vantade inte');\n";
    return startClient(m_client, m_database, script, "the table", m_output, m_error);
}

bool KillAtRead::finish()
{
    if (!m_started) {
        m_error = QStringLiteral("the other client was never started");
        return false;
    }
    if (!endClient(m_client, m_output, m_error))
        return false;
    // A script without errors is not enough: the kill also runs when the wait has timed out, and
    // then "vantade inte" is printed instead.
    if (!wentThrough(m_client, m_output) || !m_output.contains("dodad")) {
        m_error = QStringLiteral("the other client did not kill the waiting connection: ") + QString::fromUtf8(m_output);
        return false;
    }
    return true;
}

bool cutConnection(const Db &db)
{
    const QSqlDatabase d = db.database();
    const QVariant h = d.isOpen() && d.driver() ? d.driver()->handle() : QVariant();
    if (!h.isValid() || !h.typeName())
        return false;
    // The cast below is unchecked, so the type name the driver gave its handle is tested first.
    // The variant stores the pointer itself, hence the extra dereference.
    const QByteArray type(h.typeName());
    if (type != "st_mysql*" && type != "MYSQL*")
        return false;
    MYSQL *m = *static_cast<MYSQL *const *>(h.constData());
    const my_socket fd = m ? mysql_get_socket(m) : my_socket(-1);
    if (fd == my_socket(-1))
        return false;
    int par[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, par) != 0)
        return false;
    // A write to the dead end must fail as a write to a lost connection does, not stop the test.
    std::signal(SIGPIPE, SIG_IGN);
    // dup2 closes the old socket and puts the new one under the same number, so the client library
    // goes on using it unaware. If fd is 12, closing par[0] leaves 12 open, and closing par[1]
    // gives 12 a dead far end.
    const bool bytt = ::dup2(par[0], fd) == fd;
    ::close(par[0]);
    ::close(par[1]);
    return bytt;
}
