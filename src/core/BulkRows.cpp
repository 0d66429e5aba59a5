#include "BulkRows.h"

#include "Db.h"
#include "SqlLiteral.h"


BulkRows::BulkRows(QString table, QStringList columns, QList<QVariantList> rows)
    : m_table(std::move(table))
    , m_columns(std::move(columns))
    , m_rows(std::move(rows))
{
}

void BulkRows::appendValue(QString &sql, const QVariant &v, QVariantList &bound)
{
    std::array<char, 40> buf;
    const std::string_view text = sqlLiteral(v, buf);
    if (text.empty()) {
        sql += u'?';
        bound << v;
        return;
    }
    sql += QLatin1StringView(text.data(), qsizetype(text.size()));
}

qsizetype BulkRows::batch(qsizetype left, int perStatement, Form form)
{
    const qsizetype per = std::max(1, perStatement);
    if (form != Form::AllBound || left >= per)
        return std::min(left, per);
    // Every value bound: the rows left go in batches of a few fixed sizes, a
    // quarter of the one before, so that each size is prepared once and used
    // again. Preparing a statement of thousands of values costs more than
    // the few more statements.
    qsizetype n = per;
    while (n > left)
        n = std::max<qsizetype>(1, n / 4);
    return n;
}

void BulkRows::appendRow(QString &sql, const QVariantList &row, QVariantList &bound, Form form) const
{
    for (qsizetype c = 0; c < row.size(); ++c) {
        if (c > 0)
            sql += u',';
        if (form == Form::AllBound) {
            sql += u'?';
            bound << row.at(c);
        } else if (form == Form::AllWritten) {
            if (!appendSqlValueText(sql, row.at(c))) {
                sql += u'?';
                bound << row.at(c);
            }
        } else {
            appendValue(sql, row.at(c), bound);
        }
    }
}

void BulkRows::insert(int perStatement, const Send &send, Form form) const
{
    const QString head = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(m_table, m_columns.join(QStringLiteral(", ")));
    for (qsizetype from = 0, to = 0; from < m_rows.size(); from = to) {
        to = from + batch(m_rows.size() - from, perStatement, form);
        QString sql = head;
        QVariantList bound;
        for (qsizetype i = from; i < to; ++i) {
            sql += i > from ? QStringLiteral(",(") : QStringLiteral("(");
            appendRow(sql, m_rows.at(i), bound, form);
            sql += u')';
        }
        send(sql, bound);
    }
}

void BulkRows::upsert(int perStatement, const Send &send, Form form) const
{
    QStringList sets;
    for (qsizetype c = 1; c < m_columns.size(); ++c)
        sets << QStringLiteral("%1 = VALUES(%1)").arg(m_columns.at(c));
    // A row of the key alone changes nothing it finds.
    const QString tail = QStringLiteral(" ON DUPLICATE KEY UPDATE ")
        + (sets.isEmpty() ? QStringLiteral("%1 = %1").arg(m_columns.first()) : sets.join(QStringLiteral(", ")));
    insert(perStatement, [&](const QString &sql, const QVariantList &bound) { send(sql + tail, bound); }, form);
}

void BulkRows::update(int perStatement, const Send &send, Form form) const
{
    if (m_columns.size() < 2)
        return;
    QString tail = QStringLiteral(") v ON t.%1 = v.%1 SET ").arg(m_columns.first());
    for (qsizetype c = 1; c < m_columns.size(); ++c) {
        if (c > 1)
            tail += QStringLiteral(", ");
        tail += QStringLiteral("t.%1 = v.%1").arg(m_columns.at(c));
    }
    const QString head = QStringLiteral("UPDATE %1 t JOIN (SELECT %2 FROM %1 WHERE FALSE UNION ALL VALUES ")
                             .arg(m_table, m_columns.join(QStringLiteral(", ")));
    for (qsizetype from = 0, to = 0; from < m_rows.size(); from = to) {
        to = from + batch(m_rows.size() - from, perStatement, form);
        QVariantList bound;
        // The table's own columns name the derived table and give it their
        // types: a bound text in a first row of values would size its column
        // to that text alone, and a longer one in a later row would be refused.
        QString sql = head;
        for (qsizetype i = from; i < to; ++i) {
            sql += i > from ? QStringLiteral(",(") : QStringLiteral("(");
            appendRow(sql, m_rows.at(i), bound, form);
            sql += u')';
        }
        send(sql + tail, bound);
    }
}

BulkRows::Send BulkRows::onDb(const Db &db)
{
    return [&db](const QString &sql, const QVariantList &bound) { db.execAffected(sql, bound); };
}

void BulkRows::insert(const Db &db, int perStatement) const
{
    insert(perStatement, onDb(db), Form::AllBound);
}

void BulkRows::upsert(const Db &db, int perStatement) const
{
    upsert(perStatement, onDb(db), Form::AllBound);
}

void BulkRows::update(const Db &db, int perStatement) const
{
    update(perStatement, onDb(db), Form::AllBound);
}
