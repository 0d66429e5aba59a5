#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>

class Db;

// Many rows of one table written a few hundred to a statement: a multi-row
// INSERT, an INSERT whose rows exist and so only update their columns
// (ON DUPLICATE KEY UPDATE), or an UPDATE of the rows found by the key (the
// first column) joined to a derived table of new values.
//
// Table and column names come from the code that makes the rows, never from
// outside text. Every text (and date, or anything else that is not a number)
// is a bound value. Integers, finite doubles and NULL are written into the
// statement: a number cannot change what the statement says, and a few
// thousand bound numbers cost more to bind than the server takes to read them.
class BulkRows
{
public:
    // Receives one statement and the values bound in it, in order; `full`
    // when it holds the whole number of rows asked for a statement.
    using Send = std::function<void(const QString &sql, const QVariantList &values)>;

    // Numbers and NULL written into the statement, or every value bound:
    // then every full batch of a table and its columns is the same text and
    // one prepared statement serves them all; or every value written in, a
    // text as sqlValueText writes it (a value it cannot write is bound).
    enum class Form { NumbersWritten, AllBound, AllWritten };

    BulkRows(QString table, QStringList columns, QList<QVariantList> rows = {});

    // One row's values in the order of the columns; the key first.
    void add(QVariantList row) { m_rows << std::move(row); }
    qsizetype size() const { return m_rows.size(); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    // Each builds one statement per `perStatement` rows and hands it to `send`.
    void insert(int perStatement, const Send &send, Form form = Form::NumbersWritten) const;
    void upsert(int perStatement, const Send &send, Form form = Form::NumbersWritten) const;
    void update(int perStatement, const Send &send, Form form = Form::NumbersWritten) const;

    // The same, run on `db`, every value bound, the statements prepared once
    // for the connection and used again (see `batch`). Throw DbError.
    void insert(const Db &db, int perStatement = 500) const;
    void upsert(const Db &db, int perStatement = 500) const;
    void update(const Db &db, int perStatement = 500) const;

    // One value as the statements take it: a number or NULL written in, any
    // other value bound as `?`.
    static void appendValue(QString &sql, const QVariant &v, QVariantList &bound);

private:
    void appendRow(QString &sql, const QVariantList &row, QVariantList &bound, Form form) const;
    static Send onDb(const Db &db);
    // How many of the `left` rows go in the next statement.
    static qsizetype batch(qsizetype left, int perStatement, Form form);

    QString m_table;
    QStringList m_columns;
    QList<QVariantList> m_rows;
};
