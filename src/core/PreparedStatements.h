#pragma once

#include <QHash>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

class QSqlError;

// The server's text of a refused statement, or the driver's when the server gave none
// (DbError names a refusal that came with neither).
QString sqlErrorText(const QSqlError &e);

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
