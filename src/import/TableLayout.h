#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <limits>
#include <stdexcept>

class Db;

// The columns of one table in the server's order. The race-day file writes
// several tables by position, so this order is part of the file format; it
// is taken from the server's own result metadata, never from outside text.
class TableLayout
{
public:
    enum Kind { Integer, Decimal, Text, Date };
    struct Column
    {
        QString name;
        Kind kind = Text;
        // What the column holds, as the schema defines it: whole numbers from
        // `minimum` to `maximum`; decimals below 10^`wholeDigits` in size
        // (0: no bound); texts of at most `length` characters (0: no bound).
        qlonglong minimum = std::numeric_limits<qlonglong>::min();
        qlonglong maximum = std::numeric_limits<qlonglong>::max();
        int wholeDigits = 0;
        qlonglong length = 0;
        // A row inserted without the column gets NULL in it: the column takes
        // NULL and has no other default.
        bool nullByDefault = false;
        // The column takes NULL.
        bool nullable = false;
    };

    TableLayout() = default;
    // `table` is one of the program's own table names.
    static TableLayout read(const Db &db, const char *table);

    const QString &table() const { return m_table; }
    int count() const { return int(m_columns.size()); }
    const Column &column(int i) const { return m_columns.at(i); }
    int indexOf(const QString &name) const;
    // "a, b, c": every column, for SELECT and INSERT lists.
    const QString &columnList() const { return m_columnList; }

private:
    QString m_table;
    QList<Column> m_columns;
    QString m_columnList;
};

// A field of a member file that is no value of its column's kind.
class BadValue : public std::invalid_argument
{
public:
    explicit BadValue(const QString &text) : std::invalid_argument(text.toStdString()) {}
};

// A field that is a value of its column's kind but more than the column
// holds (a number past its range, a text past its length): a file that has
// one is not the file it claims to be, and is refused whole.
class OutOfColumn : public BadValue
{
public:
    using BadValue::BadValue;
};

// The value to bind for one field: blank is NULL; whole numbers for integer
// columns; a decimal column takes a decimal comma or point and gets a number
// (so a point is what reaches the database); texts and dates as they stand,
// blanks around them removed. Throws BadValue.
QVariant columnValue(TableLayout::Kind kind, QStringView field);
// The same, checked against what `column` holds; throws OutOfColumn for a
// value past it.
QVariant columnValue(const TableLayout::Column &column, QStringView field);

// Whether a stored value and a new one are the same value of the column.
bool sameValue(TableLayout::Kind kind, const QVariant &stored, const QVariant &incoming);

// Blanks (code 32 and below) removed at both ends.
QString trimBlank(const QString &s);
// The same, as a view of `s`.
QStringView trimBlankView(QStringView s);
