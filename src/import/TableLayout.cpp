/*
 * Learns a table's columns from the server and turns text fields into values checked against them.
 * `TableLayout::read` asks twice: an empty SELECT gives names, order and kinds, then
 * information_schema fills in bounds and NULL rules on the columns already found. `columnValue` by
 * kind trims and parses a field; the overload taking a column calls it first and then applies that
 * column's bounds. `sameValue` compares a stored value with a parsed one by kind, so that
 * differences in how they are written do not count as changes.
 */
#include "TableLayout.h"
#include "Taltyper.h"

#include "Db.h"
#include "Talfel.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cmath>
#include <limits>

TableLayout TableLayout::read(const Db &db, const char *table)
{
    TableLayout t;
    t.m_table = QLatin1String(table);
    // The condition is never true, so no row comes back, but the result still carries the metadata
    // of each column in table order.
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(t.m_table));
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i) {
        Column c;
        c.name = rec.fieldName(i);
        const QMetaType typ = rec.field(i).metaType();
        if (arHeltalstyp(typ))
            c.kind = Integer;
        else if (arDecimaltyp(typ))
            c.kind = Decimal;
        else if (typ.id() == QMetaType::QDate || typ.id() == QMetaType::QDateTime)
            c.kind = Date;
        else
            c.kind = Text;
        t.m_columns.append(c);
        names << c.name;
    }
    t.m_columnList = names.join(QStringLiteral(", "));
    // Each column's bounds as the schema gives them, so that a value past
    // them is refused with the file's line instead of by the server.
    QSqlQuery g = db.exec(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH, "
                                         "NUMERIC_PRECISION, NUMERIC_SCALE, IS_NULLABLE, COLUMN_DEFAULT FROM information_schema.COLUMNS "
                                         "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                          {t.m_table});
    while (g.next()) {
        // The schema query has no ORDER BY, so its rows are matched by name and never by position.
        const int i = t.indexOf(g.value(0).toString());
        if (i < 0)
            continue;
        Column &c = t.m_columns[i];
        const QString typ = g.value(1).toString().toLower();
        const bool utanTecken = g.value(2).toString().contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
        static const QHash<QString, int> bitar{{QStringLiteral("tinyint"), 8},   {QStringLiteral("smallint"), 16},
                                               {QStringLiteral("mediumint"), 24}, {QStringLiteral("int"), 32},
                                               {QStringLiteral("integer"), 32},   {QStringLiteral("bigint"), 64}};
        // A signed tinyint (8 bits) gets -128 to 127, an unsigned one 0 to 255. 64 bits is kept
        // out because these shifts would overflow a qlonglong; a signed bigint keeps the full
        // range that `Column` starts with.
        if (const auto b = bitar.constFind(typ); b != bitar.cend() && *b < 64) {
            c.minimum = utanTecken ? 0 : -(qlonglong(1) << (*b - 1));
            c.maximum = utanTecken ? (qlonglong(1) << *b) - 1 : (qlonglong(1) << (*b - 1)) - 1;
        } else if (b != bitar.cend() && utanTecken) {
            // Only the lower bound changes for an unsigned bigint: the upper one stays at the
            // largest qlonglong, which is also the most `wholeNumber` can read.
            c.minimum = 0;
        } else if (typ == QLatin1String("decimal") || typ == QLatin1String("numeric")) {
            // Precision less scale: decimal(6,2) leaves 4 digits before the point, so values must
            // stay below 10000.
            c.wholeDigits = g.value(4).toInt() - g.value(5).toInt();
        }
        if (!g.value(3).isNull())
            c.length = g.value(3).toLongLong();
        // The server writes a default of NULL as the word; a text default is quoted.
        c.nullable = g.value(6).toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
        c.nullByDefault = c.nullable && (g.value(7).isNull() || g.value(7).toString().compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0);
    }
    return t;
}

int TableLayout::indexOf(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The result points into the caller's text and must not outlive it.
QStringView trimBlankView(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.sliced(b, e - b);
}

QString trimBlank(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b).unicode() <= 32)
        ++b;
    while (e > b && s.at(e - 1).unicode() <= 32)
        --e;
    return s.mid(b, e - b);
}

namespace {
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Digits are checked by hand, after one optional sign. A number too large for 64 bits makes
// `toLongLong` fail, so it is reported as BadValue and not as OutOfColumn.
bool wholeNumber(QStringView t, qlonglong &v)
{
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
        ++i;
    if (i == t.size())
        return false;
    for (qsizetype k = i; k < t.size(); ++k)
        if (!isDigit(t.at(k)))
            return false;
    bool ok = false;
    v = t.toLongLong(&ok);
    return ok;
}

// Characters as the server counts them: a pair of surrogates is one letter
// (as toUcs4 counts it).
qsizetype characters(QStringView s)
{
    // Starts from the UTF-16 length and takes one off for each high and low surrogate pair; the
    // extra step of `i` passes the low half. An unpaired surrogate counts as one.
    qsizetype n = s.size();
    for (qsizetype i = 0; i + 1 < s.size(); ++i)
        if (s.at(i).isHighSurrogate() && s.at(i + 1).isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}

// Sign, digits, and at most one decimal separator that is a comma or a point.
bool decimalNumber(QString t, double &v)
{
    // "1,5" becomes "1.5", while "1.234,5" is refused for mixing separators. Only the first comma
    // is replaced, so a second one fails in the loop below.
    const qsizetype comma = t.indexOf(u',');
    if (comma >= 0) {
        if (t.contains(u'.'))
            return false;
        t[comma] = u'.';
    }
    qsizetype i = 0, digits = 0;
    if (i < t.size() && (t.at(i) == u'+' || t.at(i) == u'-'))
        ++i;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (isDigit(t.at(i)))
            ++digits;
        else if (t.at(i) == u'.' && !point)
            point = true;
        else
            return false;
    }
    if (digits == 0)
        return false;
    bool ok = false;
    v = t.toDouble(&ok);
    return ok && std::isfinite(v);
}

// Brings a date, a date with time (its time dropped) and plain text to one form for comparison.
// Text is returned unchanged, so "2024-1-5" does not equal "2024-01-05".
QString dateText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}
} // namespace

// A blank field gives a null QVariant that still carries a type. Dates are passed on as text
// without a check that they name a real day.
QVariant columnValue(TableLayout::Kind kind, QStringView field)
{
    const QStringView t = trimBlankView(field);
    switch (kind) {
    case TableLayout::Integer: {
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::LongLong));
        qlonglong v = 0;
        if (!wholeNumber(t, v))
            throw BadValue(inteheltal(t.toString()));
        return v;
    }
    case TableLayout::Decimal: {
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::Double));
        double v = 0;
        if (!decimalNumber(t.toString(), v))
            throw BadValue(intetal(t.toString()));
        return v;
    }
    case TableLayout::Date:
    case TableLayout::Text:
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::QString));
        return t.toString();
    }
    return {};
}

// A null is returned before the bounds are looked at, and `nullable` is not consulted here, so a
// caller that cares must check it.
QVariant columnValue(const TableLayout::Column &column, QStringView field)
{
    const QVariant v = columnValue(column.kind, field);
    if (v.isNull())
        return v;
    // Always throws, so no case goes on after calling it. The three texts go in through one `arg`
    // call, so a "%2" inside the field itself is not taken for a placeholder.
    const auto utanfor = [&](const QString &vad) {
        throw OutOfColumn(QStringLiteral("'%1' ligger utanför vad kolumnen %2 rymmer (%3)").arg(trimBlankView(field), column.name, vad));
    };
    switch (column.kind) {
    case TableLayout::Integer:
        if (v.toLongLong() < column.minimum || v.toLongLong() > column.maximum)
            utanfor(QStringLiteral("%1–%2").arg(column.minimum).arg(column.maximum));
        break;
    case TableLayout::Decimal:
        // With `wholeDigits` 4, 9999.99 passes and 10000 is refused, whatever the sign. Decimals
        // beyond the column's scale are not checked.
        if (column.wholeDigits > 0 && std::abs(v.toDouble()) >= std::pow(10.0, column.wholeDigits))
            utanfor(QStringLiteral("högst %1 siffror före decimaltecknet").arg(column.wholeDigits));
        break;
    // The UTF-16 length is never less than the character count, so the characters are counted only
    // when that length is already past the limit.
    case TableLayout::Text:
    case TableLayout::Date:
        // Characters as the server counts them: a letter outside the basic plane is one.
        if (column.length > 0 && trimBlankView(field).size() > column.length && characters(trimBlankView(field)) > column.length)
            utanfor(QStringLiteral("högst %1 tecken").arg(column.length));
        break;
    }
    return v;
}

// Null equals only null: a stored empty text and an incoming blank field, which is null, count as
// different.
bool sameValue(TableLayout::Kind kind, const QVariant &stored, const QVariant &incoming)
{
    if (stored.isNull() || incoming.isNull())
        return stored.isNull() && incoming.isNull();
    switch (kind) {
    case TableLayout::Integer:
        return stored.toLongLong() == incoming.toLongLong();
    case TableLayout::Decimal:
        return stored.toDouble() == incoming.toDouble();
    case TableLayout::Date:
        return dateText(stored) == dateText(incoming);
    case TableLayout::Text:
        return stored.toString() == incoming.toString();
    }
    return false;
}
