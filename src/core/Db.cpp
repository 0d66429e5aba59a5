#include "Db.h"

#include "Connection.h"
#include "PreparedStatements.h"

#include <QHash>
#include <QSqlDriver>
#include <QSet>
#include <QSqlError>

#include <mysql.h>
#include <poll.h>

namespace {
QString textOrUnexplained(const QString &text)
{
    return text.trimmed().isEmpty() ? DbError::unexplainedText() : text;
}
} // namespace

DbError::DbError(const QString &text)
    : std::runtime_error(textOrUnexplained(text).toStdString())
    , m_text(textOrUnexplained(text))
{
}

DbError::DbError(const QString &text, int code)
    : DbError(text)
{
    m_code = code;
}

namespace {
// The client library's connection behind a QMYSQL connection; null for any other driver.
MYSQL *mysqlHandle(const QSqlDatabase &d)
{
    const QSqlDriver *driver = d.driver();
    if (!driver)
        return nullptr;
    const QVariant h = driver->handle();
    if (!h.isValid() || !h.typeName())
        return nullptr;
    const QByteArray type(h.typeName());
    if (type != "st_mysql*" && type != "MYSQL*")
        return nullptr;
    return *static_cast<MYSQL *const *>(h.constData());
}

// Kept for the life of the program and never destroyed at its end, when the
// drivers the statements belong to may be gone already.
QHash<QString, PreparedStatements> &statements()
{
    static auto *s = new QHash<QString, PreparedStatements>;
    return *s;
}

// The connections on which begin() opened a transaction that is still open.
QSet<QString> &openTransactions()
{
    static auto *s = new QSet<QString>;
    return *s;
}
} // namespace

QString Db::placeholders(qsizetype n)
{
    QString s;
    s.reserve(int(n * 3));
    for (qsizetype i = 0; i < n; ++i)
        s += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
    return s;
}

QVariantList Db::values(const QList<int> &ids)
{
    QVariantList v;
    v.reserve(ids.size());
    for (int id : ids)
        v << id;
    return v;
}

void Db::forgetStatements(const QString &connectionName)
{
    statements().remove(connectionName);
}

Db::Db(const QString &connectionName)
    : m_connectionName(connectionName)
{
}

QSqlDatabase Db::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QSqlDatabase Db::openDatabase() const
{
    QSqlDatabase d = database();
    if (!d.isOpen())
        throw DbError(DbError::noConnectionText());
    return d;
}

QSqlQuery Db::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(openDatabase());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError());
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(q.lastError());
    return q;
}

QSqlQuery Db::execDirect(const QString &sql) const
{
    QSqlQuery q(openDatabase());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError(q.lastError());
    return q;
}

QVariant Db::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery &q = execKept(sql, values);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

QSqlQuery &Db::execKept(const QString &sql, const QVariantList &values) const
{
    // A statement names its tables in the database that was current when it was prepared.
    const QSqlDatabase d = openDatabase();
    return statements()[m_connectionName].exec(d, sql, values, currentSchema() + QLatin1Char('\n') + sql);
}

int Db::execAffected(const QString &sql, const QVariantList &values) const
{
    QSqlQuery &q = execKept(sql, values);
    const int n = q.numRowsAffected();
    q.finish();
    return n;
}

void Db::begin() const
{
    QSqlDatabase d = openDatabase();
    if (!d.transaction())
        throw DbError(d.lastError());
    openTransactions().insert(m_connectionName);
}

void Db::commit() const
{
    // Committed or not, the transaction is over: a failed commit leaves nothing open on the server.
    openTransactions().remove(m_connectionName);
    QSqlDatabase d = openDatabase();
    if (!d.commit())
        throw DbError(d.lastError());
}

void Db::rollback() const
{
    openTransactions().remove(m_connectionName);
    QSqlDatabase d = database();
    if (d.isOpen())
        d.rollback();
}

bool Db::transactionOpen() const
{
    return openTransactions().contains(m_connectionName);
}

bool Db::reconnectIfLost() const
{
    if (transactionOpen())
        return false;
    QSqlDatabase d = database();
    if (!d.isOpen()) {
        // A reopen that was refused is tried again; a connection never opened is not ours to open.
        if (!Connection::isLost(m_connectionName))
            return false;
        Connection::reopen(m_connectionName);
        return true;
    }
    MYSQL *m = mysqlHandle(d);
    if (!m)
        return false;
    // Between statements the server sends nothing: a connection it closed (a
    // restart, a kill) shows as a readable socket, seen without a round trip.
    // Only then is the server asked.
    if (const my_socket s = mysql_get_socket(m); s != my_socket(-1)) {
        pollfd p{int(s), POLLIN | POLLRDHUP, 0};
        if (::poll(&p, 1, 0) == 0)
            return false;
    }
    if (mysql_ping(m) == 0)
        return false;
    // The database chosen since the open, as the client library last heard of it.
    const bool tracked = (m->server_capabilities & CLIENT_SESSION_TRACKING) && (m->client_flag & CLIENT_SESSION_TRACKING);
    const QString schema = tracked && m->db ? QString::fromUtf8(m->db) : QString();
    Connection::reopen(m_connectionName, schema);
    return true;
}

bool Db::inTransaction() const
{
    // Every answer of the server carries its status flags, the open transaction among them.
    if (const MYSQL *m = mysqlHandle(openDatabase()))
        return (m->server_status & SERVER_STATUS_IN_TRANS) != 0;
    return scalar(QStringLiteral("SELECT @@in_transaction")).toInt() != 0;
}

QString Db::currentSchema() const
{
    const QSqlDatabase d = openDatabase();
    // The server reports a change of database (USE, also inside a script) with its answer.
    const MYSQL *m = mysqlHandle(d);
    if (m && (m->server_capabilities & CLIENT_SESSION_TRACKING) && (m->client_flag & CLIENT_SESSION_TRACKING))
        return m->db ? QString::fromUtf8(m->db) : QString();
    // Asked on a statement of its own: a kept statement would ask this again for its key.
    QSqlQuery q(d);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT DATABASE()")))
        throw DbError(sqlErrorText(q.lastError()));
    return q.next() ? q.value(0).toString() : QString();
}

Transaction::Transaction(const Db &db)
    : m_db(db)
{
    static quint64 counter = 0;
    // An outermost transaction starts a unit of work: the place to come back after a lost connection.
    if (!m_db.transactionOpen())
        m_db.reconnectIfLost();
    if (m_db.inTransaction()) {
        m_savepoint = QStringLiteral("pel_sp%1").arg(++counter);
        m_db.execDirect(QStringLiteral("SAVEPOINT ") + m_savepoint);
    } else {
        m_db.begin();
    }
}

Transaction::~Transaction()
{
    if (!m_open)
        return;
    if (m_savepoint.isEmpty()) {
        m_db.rollback();
        return;
    }
    try {
        m_db.execDirect(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
    } catch (const DbError &) {
        // The outer transaction is gone already; nothing is left to undo here.
    }
}

void Transaction::commit()
{
    if (m_savepoint.isEmpty())
        m_db.commit();
    else
        m_db.execDirect(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
    m_open = false;
}
