/*
 * Keeps prepared queries by key and runs them again with new values. Each call checks that the
 * connection is open and sends the waiting writes, then drops the kept queries if the connection
 * has changed, and only then looks up, binds and runs. A refused prepare or run leaves through
 * failStatement().
 */
#include "PreparedStatements.h"

#include "Connection.h"
#include "Db.h"
#include "DbError.h"

#include <QSqlDriver>
#include <QSqlError>

QString sqlErrorText(const QSqlError &e)
{
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.driverText();
    if (t.isEmpty())
        t = e.text();
    return t;
}

DbError::DbError(const QSqlError &error)
    : DbError(sqlErrorText(error), error.nativeErrorCode().toInt())
{
}

QSqlQuery &PreparedStatements::exec(const QSqlDatabase &d, const QString &sql, const QVariantList &values, const QString &key)
{
    if (!d.isOpen())
        throw Connection::notOpenError(d.connectionName());
    // Writes that wait for their transaction's commit go first: this one may read them.
    Db(d.connectionName()).sendWaiting();
    const quint64 generation = Connection::generation(d.connectionName());
    if (m_driver.isNull() || m_driver.data() != d.driver() || m_generation != generation) {
        m_queries.clear();
        m_driver = d.driver();
        m_generation = generation;
    }
    // The text first prepared under a key stays: another `sql` given with that key is not
    // prepared.
    const QString &k = key.isEmpty() ? sql : key;
    auto it = m_queries.find(k);
    if (it == m_queries.end()) {
        if (m_queries.size() >= m_limit)
            m_queries.clear();
        QSqlQuery q(d);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            failStatement(d.connectionName(), DbError(q.lastError()));
        it = m_queries.insert(k, std::move(q));
    }
    QSqlQuery &q = *it;
    q.finish();
    // A kept query remembers earlier values, so `values` must fill every placeholder.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        failStatement(d.connectionName(), DbError(q.lastError()));
    return q;
}
