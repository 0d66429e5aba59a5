#pragma once

#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class DbError;
class QSqlError;

// The server's text of a refused statement, or the driver's when the server gave none
// (DbError names a refusal that came with neither).
QString sqlErrorText(const QSqlError &e);

// Throws `e`, the error of a statement on connection `connectionName`. One
// that ends the unit of work (UnitErrors::endsUnit) inside a transaction of
// Db::begin() ends it for good: the server has rolled it back or can no
// longer be trusted with it, so every later statement of the connection and
// the commit throw it too, rather than write on in autocommit, until the
// transaction is rolled back. Every statement of Db and of this class fails so.
[[noreturn]] void failStatement(const QString &connectionName, const DbError &e);

// Statements prepared once on a connection and run again with new values.
// Texts that vary (lists of columns) are many: beyond `limit` the kept ones are
// let go and prepared afresh. A statement kept for a connection that was
// opened again since (another driver, or the same one reopened after the
// server was lost) is prepared again.
class PreparedStatements
{
public:
    explicit PreparedStatements(int limit = 300) : m_limit(limit) {}

    // Runs `sql` with `values` bound in order, kept under `key` (the text when
    // empty). Throws DbError. The query stays valid until the same key runs again.
    QSqlQuery &exec(const QSqlDatabase &d, const QString &sql, const QVariantList &values, const QString &key = {});
    void clear() { m_queries.clear(); }

private:
    int m_limit;
    QPointer<QObject> m_driver;
    quint64 m_generation = 0;
    QHash<QString, QSqlQuery> m_queries;
};
