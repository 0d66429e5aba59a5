#include "StatementCache.h"

#include "Db.h"
#include "PreparedStatements.h"

#include <QSqlError>


StatementCache::StatementCache(const Db &db)
    : m_db(db)
    , m_savepoint(db.database())
{
}

void StatementCache::clear()
{
    m_prepared.clear();
}

QSqlQuery &StatementCache::exec(const QString &sql, const QVariantList &values)
{
    return m_prepared.exec(m_db.database(), sql, values);
}

void StatementCache::direct(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw DayAborted(sqlErrorText(q.lastError()));
}

void StatementCache::bulkWrite(const QString &sql, const QVariantList &values)
{
    try {
        exec(sql, values);
    } catch (const BulkRefused &) {
        throw;
    } catch (const DbError &e) {
        throw BulkRefused(e.text());
    }
}

void StatementCache::bulkWriteOnce(const QString &sql, const QVariantList &values)
{
    try {
        if (values.isEmpty())
            m_db.execDirect(sql);
        else
            m_db.exec(sql, values);
    } catch (const DbError &e) {
        throw BulkRefused(e.text());
    }
}

bool StatementCache::guarded(const QString &sql, const QVariantList &values, QString *error)
{
    if (m_bulk) {
        bulkWrite(sql, values);
        return true;
    }
    direct(m_savepoint, QStringLiteral("SAVEPOINT rad"));
    try {
        exec(sql, values);
        return true;
    } catch (const DbError &e) {
        direct(m_savepoint, QStringLiteral("ROLLBACK TO SAVEPOINT rad"));
        ++m_refusals;
        m_lastRefusal = e.text();
        if (error)
            *error = e.text();
        return false;
    }
}

QString statementText(const QString &sql, const QVariantList &values)
{
    QString out;
    int k = 0;
    for (QChar c : sql) {
        if (c != u'?' || k >= values.size()) {
            out += c;
            continue;
        }
        const QVariant &v = values.at(k++);
        if (v.isNull())
            out += QStringLiteral("NULL");
        else if (v.typeId() == QMetaType::QString)
            out += u'"' + v.toString() + u'"';
        else
            out += v.toString();
    }
    return out;
}
