#include "StatementCache.h"

#include "Db.h"
#include "DbRequests.h"
#include "PreparedStatements.h"
#include "SqlLiteral.h"
#include "UnitErrors.h"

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
    collect();
    return m_prepared.exec(m_db.database(), sql, values);
}

QSqlQuery StatementCache::read(const QString &sql, const QVariantList &values)
{
    collect();
    return DbRequests::readWritten(m_db, sql, values);
}

namespace {
// A write of bulk mode: a row the server refuses makes the day be read again
// row by row (BulkRefused). An error that ends the unit goes as it came: the
// day's transaction is gone, and reading the day again without bulk mode
// would write on outside it.
template <typename F>
void bulkWriting(F &&write)
{
    try {
        write();
    } catch (const BulkRefused &) {
        throw;
    } catch (const DbError &e) {
        if (UnitErrors::endsUnit(e))
            throw;
        throw BulkRefused(e.text(), e.code());
    }
}
} // namespace

void StatementCache::sendWaiting()
{
    if (m_waiting.isEmpty())
        return;
    const QStringList satser = std::move(m_waiting);
    m_waiting.clear();
    m_waitingSize = 0;
    bulkWriting([&] { DbRequests::sendAhead(m_db, satser); });
}

void StatementCache::collect()
{
    sendWaiting();
    bulkWriting([&] { DbRequests::readAhead(m_db); });
}

StatementCache::Sending::Sending(StatementCache &cache, bool oneByOne)
    : m_cache(cache)
    , m_outer(!cache.m_ahead)
{
    if (m_outer)
        cache.m_oneByOne = oneByOne;
    cache.m_ahead = true;
}

StatementCache::Sending::~Sending()
{
    if (!m_outer)
        return;
    m_cache.m_ahead = false;
    // Left by an error: the day is undone, and what was kept never went.
    m_cache.m_waiting.clear();
    m_cache.m_waitingSize = 0;
}

void StatementCache::Sending::send()
{
    if (!m_outer)
        return;
    m_cache.m_ahead = false;
    m_cache.sendWaiting();
}

void StatementCache::Sending::finish()
{
    if (!m_outer)
        return;
    m_cache.m_ahead = false;
    m_cache.collect();
}

void StatementCache::direct(QSqlQuery &q, const QString &sql)
{
    if (!q.exec(sql))
        throw DayAborted(sqlErrorText(q.lastError()), q.lastError().nativeErrorCode().toInt());
}

void StatementCache::bulkWrite(const QString &sql, const QVariantList &values)
{
    bulkWriting([&] { exec(sql, values); });
}

namespace {
// `sql` with each "?" (every place a value is bound: the bulk statements hold
// no "?" of their own) written out as `values` give it, when each can be
// (sqlValueText): one request instead of a prepare, an execute and a close.
// Empty when a value must stay bound.
QString writtenOut(const QString &sql, const QVariantList &values)
{
    QStringList texter;
    texter.reserve(values.size());
    qsizetype langd = sql.size();
    for (const QVariant &v : values) {
        QString t = sqlValueText(v);
        if (t.isEmpty())
            return {};
        langd += t.size();
        texter << std::move(t);
    }
    QString out;
    out.reserve(langd);
    qsizetype k = 0;
    for (const QChar c : sql) {
        if (c == u'?' && k < texter.size())
            out += texter.at(k++);
        else
            out += c;
    }
    return k == texter.size() ? out : QString();
}
} // namespace

void StatementCache::bulkWriteOnce(const QString &sql, const QVariantList &values)
{
    bulkWriting([&] {
        const QString ut = values.isEmpty() ? sql : writtenOut(sql, values);
        if (!ut.isEmpty() && m_ahead) {
            // Kept well below the smallest packet a server takes: a longer
            // request goes as two. A statement longer than this goes alone,
            // as it would without a Sending.
            constexpr qsizetype Langst = 256 * 1024;
            if (m_waitingSize + ut.size() > Langst)
                sendWaiting();
            m_waitingSize += ut.size();
            m_waiting << ut;
            if (m_oneByOne)
                sendWaiting();
            return;
        }
        collect();
        if (!ut.isEmpty())
            m_db.execDirect(ut);
        else
            m_db.exec(sql, values);
    });
}

bool StatementCache::guarded(const QString &sql, const QVariantList &values, QString *error)
{
    collect();
    if (m_bulk) {
        bulkWrite(sql, values);
        return true;
    }
    direct(m_savepoint, QStringLiteral("SAVEPOINT rad"));
    try {
        exec(sql, values);
        return true;
    } catch (const DbError &e) {
        // Only a row the table refuses is passed over: after a deadlock, a
        // lock wait or a lost connection the day's transaction cannot go on.
        if (UnitErrors::endsUnit(e))
            throw;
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
