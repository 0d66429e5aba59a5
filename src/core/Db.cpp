#include "Db.h"

#include <QSqlError>

DbError::DbError(const QString &text)
    : std::runtime_error(text.toStdString())
    , m_text(text)
{
}

namespace {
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
        throw DbError(errorText(q.lastError()));
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        throw DbError(errorText(q.lastError()));
    return q;
}

QSqlQuery Db::execDirect(const QString &sql) const
{
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.exec(sql))
        throw DbError(errorText(q.lastError()));
    return q;
}

QVariant Db::scalar(const QString &sql, const QVariantList &values) const
{
    QSqlQuery q = exec(sql, values);
    if (q.next())
        return q.value(0);
    return {};
}

int Db::execAffected(const QString &sql, const QVariantList &values) const
{
    return exec(sql, values).numRowsAffected();
}

void Db::begin() const
{
    QSqlDatabase d = database();
    if (!d.transaction())
        throw DbError(errorText(d.lastError()));
}

void Db::commit() const
{
    QSqlDatabase d = database();
    if (!d.commit())
        throw DbError(errorText(d.lastError()));
}

void Db::rollback() const
{
    database().rollback();
}

Transaction::Transaction(const Db &db)
    : m_db(db)
{
    static quint64 counter = 0;
    if (m_db.scalar(QStringLiteral("SELECT @@in_transaction")).toInt() != 0) {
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
