#include "TableLayout.h"

#include "Db.h"
#include "Talfel.h"

#include <QDate>
#include <QDateTime>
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
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(t.m_table));
    const QSqlRecord rec = q.record();
    QStringList names;
    for (int i = 0; i < rec.count(); ++i) {
        Column c;
        c.name = rec.fieldName(i);
        switch (rec.field(i).metaType().id()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
        case QMetaType::SChar:
            c.kind = Integer;
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            c.kind = Decimal;
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            c.kind = Date;
            break;
        default:
            c.kind = Text;
            break;
        }
        t.m_columns.append(c);
        names << c.name;
    }
    t.m_columnList = names.join(QStringLiteral(", "));
    return t;
}

int TableLayout::indexOf(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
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

bool wholeNumber(const QString &t, qlonglong &v)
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

// Sign, digits, and at most one decimal separator that is a comma or a point.
bool decimalNumber(QString t, double &v)
{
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

QString dateText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}
} // namespace

QVariant columnValue(TableLayout::Kind kind, const QString &field)
{
    const QString t = trimBlank(field);
    switch (kind) {
    case TableLayout::Integer: {
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::LongLong));
        qlonglong v = 0;
        if (!wholeNumber(t, v))
            throw BadValue(inteheltal(t));
        return v;
    }
    case TableLayout::Decimal: {
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::Double));
        double v = 0;
        if (!decimalNumber(t, v))
            throw BadValue(intetal(t));
        return v;
    }
    case TableLayout::Date:
    case TableLayout::Text:
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::QString));
        return t;
    }
    return {};
}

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
