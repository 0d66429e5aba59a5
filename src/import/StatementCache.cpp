#include "StatementCache.h"

#include "Db.h"

#include <QSqlError>

namespace {
// Updates whose column lists vary are many; beyond this they are prepared each time.
constexpr int MaxPrepared = 400;

QString errorText(const QSqlError &e)
{
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.driverText();
    if (t.isEmpty())
        t = e.text();
    return t;
}
} // namespace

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
    auto it = m_prepared.find(sql);
    if (it == m_prepared.end()) {
        if (m_prepared.size() >= MaxPrepared)
            m_prepared.clear();
        QSqlQuery q(m_db.database());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw DbError(errorText(q.lastError()));
        it = m_prepared.insert(sql, std::move(q));
    }
    QSqlQuery &q = *it;
    q.finish();
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(errorText(q.lastError()));
    return q;
}

void StatementCache::direct(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw DayAborted(errorText(q.lastError()));
}

bool StatementCache::guarded(const QString &sql, const QVariantList &values, QString *error)
{
    direct(m_savepoint, QStringLiteral("SAVEPOINT rad"));
    try {
        exec(sql, values);
        return true;
    } catch (const DbError &e) {
        direct(m_savepoint, QStringLiteral("ROLLBACK TO SAVEPOINT rad"));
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
