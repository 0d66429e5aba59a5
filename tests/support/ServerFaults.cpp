#include "ServerFaults.h"

#include "Connection.h"
#include "LocalDbServer.h"
#include "TestDb.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <chrono>

namespace {
std::atomic<int> g_counter{0};

// A connection of its own to the test server, opened with plain Qt calls so
// that a thread may own it.
QSqlDatabase openSecond(const QString &name, const QString &database, QString &error)
{
    const Connection::Params p = TestDb::serverParams(database);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    const bool local = p.host.isEmpty() || p.host == QLatin1String("localhost");
    db.setHostName(local ? (p.port > 0 ? QStringLiteral("127.0.0.1") : QStringLiteral("localhost")) : p.host);
    if (p.port > 0)
        db.setPort(p.port);
    db.setUserName(p.user);
    db.setPassword(p.password);
    db.setDatabaseName(p.database);
    if (local && p.port <= 0 && qEnvironmentVariableIsEmpty("MYSQL_UNIX_PORT")
        && QFileInfo::exists(Connection::privateSocketPath()))
        db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + Connection::privateSocketPath());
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
    const QByteArray varden[] = {"127.0.0.1", QByteArray::number(server.port()), "pel", "omstart"};
    QByteArray forra[4];
    for (int i = 0; i < 4; ++i) {
        forra[i] = qgetenv(namn[i]);
        qputenv(namn[i], varden[i]);
    }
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
    return std::make_unique<TestDb>(name);
}

LockHolder::LockHolder(const QString &database, const QString &lockingSql)
    : m_connection(QStringLiteral("pel_lockholder_%1").arg(++g_counter))
{
    QSqlDatabase db = openSecond(m_connection, database, m_error);
    if (m_error.isEmpty() && runSql(db, QStringLiteral("START TRANSACTION"), m_error))
        runSql(db, lockingSql, m_error);
}

LockHolder::~LockHolder()
{
    release();
}

void LockHolder::release()
{
    if (m_connection.isEmpty())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen()) {
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_connection.clear();
}

DeadlockPartner::DeadlockPartner(const QString &database, qint64 victim, const QString &firstLock, const QString &secondLock)
{
    m_thread = std::thread(&DeadlockPartner::run, this, database, victim, firstLock, secondLock);
}

DeadlockPartner::~DeadlockPartner()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool DeadlockPartner::waitReady()
{
    while (m_state.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return m_state.load() > 0;
}

bool DeadlockPartner::finish()
{
    if (m_thread.joinable())
        m_thread.join();
    return m_deadlocked.load();
}

QString DeadlockPartner::error() const
{
    return m_state.load() == 1 ? QString() : m_error;
}

void DeadlockPartner::run(QString database, qint64 victim, QString firstLock, QString secondLock)
{
    const QString name = QStringLiteral("pel_deadlockpartner_%1").arg(++g_counter);
    {
        QSqlDatabase db = openSecond(name, database, m_error);
        bool ok = m_error.isEmpty();
        // InnoDB rolls back the transaction that changed fewer rows: this one
        // changes some thirty thousand.
        ok = ok && runSql(db, QStringLiteral("CREATE TABLE IF NOT EXISTS pel_tyngd (id INT PRIMARY KEY) ENGINE=InnoDB"), m_error);
        ok = ok && runSql(db, QStringLiteral("START TRANSACTION"), m_error);
        ok = ok && runSql(db, QStringLiteral("INSERT INTO pel_tyngd VALUES (1)"), m_error);
        for (int i = 0; ok && i < 15; ++i)
            ok = runSql(db, QStringLiteral("INSERT INTO pel_tyngd SELECT id + %1 FROM pel_tyngd").arg(1 << i), m_error);
        ok = ok && runSql(db, firstLock, m_error);
        m_state.store(ok ? 1 : -1);
        if (ok) {
            // The victim waits for the first lock.
            QElapsedTimer t;
            t.start();
            bool waits = false;
            while (!waits && t.elapsed() < 60000) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx WHERE trx_mysql_thread_id = %1 "
                                          "AND trx_state = 'LOCK WAIT'")
                               .arg(victim))
                    && q.next())
                    waits = q.value(0).toInt() > 0;
                if (!waits)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            if (!waits)
                m_error = QStringLiteral("the victim never waited for the first lock");
            else if (runSql(db, secondLock, m_error))
                m_deadlocked.store(true);
            QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
            m_state.store(2);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}
