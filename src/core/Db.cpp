#include "Db.h"

#include "PreparedStatements.h"

#include <QHash>
#include <QSqlDriver>
#include <QSqlError>

#include <mysql.h>

DbError::DbError(const QString &text)
    : std::runtime_error(text.toStdString())
    , m_text(text)
{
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

QSqlQuery Db::exec(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q(database());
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
    QSqlQuery q(database());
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
    return statements()[m_connectionName].exec(database(), sql, values, currentSchema() + QLatin1Char('\n') + sql);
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
    QSqlDatabase d = database();
    if (!d.transaction())
        throw DbError(d.lastError());
}

void Db::commit() const
{
    QSqlDatabase d = database();
    if (!d.commit())
        throw DbError(d.lastError());
}

void Db::rollback() const
{
    database().rollback();
}

bool Db::inTransaction() const
{
    // Every answer of the server carries its status flags, the open transaction among them.
    if (const MYSQL *m = mysqlHandle(database()))
        return (m->server_status & SERVER_STATUS_IN_TRANS) != 0;
    return scalar(QStringLiteral("SELECT @@in_transaction")).toInt() != 0;
}

QString Db::currentSchema() const
{
    // The server reports a change of database (USE, also inside a script) with its answer.
    const MYSQL *m = mysqlHandle(database());
    if (m && (m->server_capabilities & CLIENT_SESSION_TRACKING) && (m->client_flag & CLIENT_SESSION_TRACKING))
        return m->db ? QString::fromUtf8(m->db) : QString();
    return scalar(QStringLiteral("SELECT DATABASE()")).toString();
}

Transaction::Transaction(const Db &db)
    : m_db(db)
{
    static quint64 counter = 0;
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
