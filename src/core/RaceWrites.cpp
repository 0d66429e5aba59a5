#include "RaceWrites.h"

#include "ClientDataSet.h"
#include "Tdm.h"

#include <cmath>

namespace {

// A value the steps computed as it is written into the statement: whole
// numbers as they are, a fraction as a floating-point literal that reads back
// as the same double, an empty value as NULL. False for anything else (a text).
bool literal(const QVariant &v, QString &out)
{
    if (v.isNull()) {
        out = QStringLiteral("NULL");
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        out = v.toString();
        return true;
    case QMetaType::Double: {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return false;
        // With an exponent the server reads it as a double, not a decimal; 17 digits give the same double back.
        out = QString::number(d, 'e', 16);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

RaceWrites::RaceWrites(Tdm &dm)
    : m_dm(dm)
    , m_before(dm.raceWrites)
{
    m_dm.raceWrites = this;
}

RaceWrites::~RaceWrites()
{
    m_dm.raceWrites = m_before;
}

void RaceWrites::add(int progid, const QStringList &columns, const QVariantList &values)
{
    if (m_steps.isEmpty() || !m_steps.last().starts) {
        Step s;
        s.starts = true;
        m_steps.append(s);
    }
    m_steps.last().rows.append({progid, columns, values});
    QHash<QString, QVariant> &p = m_pending[progid];
    for (qsizetype i = 0; i < columns.size(); ++i)
        p.insert(columns.at(i), values.at(i));
}

void RaceWrites::addStep(const QStringList &columns, const QList<int> &ids, const QList<QVariantList> &values, bool passOverRefused)
{
    if (ids.isEmpty())
        return;
    Step s;
    s.passOverRefused = passOverRefused;
    for (qsizetype r = 0; r < ids.size(); ++r) {
        s.rows.append({ids.at(r), columns, values.at(r)});
        QHash<QString, QVariant> &p = m_pending[ids.at(r)];
        for (qsizetype c = 0; c < columns.size(); ++c)
            p.insert(columns.at(c), values.at(r).at(c));
    }
    m_steps.append(s);
}

const QVariant *RaceWrites::pending(int progid, const QString &column) const
{
    const auto row = m_pending.constFind(progid);
    if (row == m_pending.cend())
        return nullptr;
    const auto v = row->constFind(column);
    return v == row->cend() ? nullptr : &*v;
}

void RaceWrites::send(Tdm &dm, const QList<Row> &rows)
{
    if (rows.isEmpty())
        return;
    // Every column any row changes, in the order they first appear; a row that
    // keeps a column is left out of its CASE and keeps the stored value.
    QStringList columns;
    bool literals = true;
    QString text;
    for (const Row &r : rows) {
        for (const QString &c : r.columns)
            if (!columns.contains(c))
                columns << c;
        for (const QVariant &v : r.values)
            literals = literals && literal(v, text);
    }
    // Numbers the steps computed are written as they are: a statement with a
    // thousand bound values costs more to prepare than to run. When any value
    // is something else (a text), every value is bound.
    QVariantList values;
    auto place = [literals, &values](const QVariant &v) {
        if (!literals) {
            values << v;
            return QStringLiteral("?");
        }
        QString t;
        literal(v, t);
        return t;
    };
    QString sql = QStringLiteral("UPDATE prog SET ");
    if (rows.size() == 1) {
        const Row &r = rows.first();
        for (qsizetype c = 0; c < r.columns.size(); ++c) {
            if (c > 0)
                sql += QStringLiteral(", ");
            sql += r.columns.at(c) + QStringLiteral(" = ");
            sql += place(r.values.at(c));
        }
        sql += QStringLiteral(" WHERE id = ");
        sql += place(r.id);
    } else {
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QString &k = columns.at(c);
            if (c > 0)
                sql += QStringLiteral(", ");
            sql += k + QStringLiteral(" = CASE id");
            for (const Row &r : rows) {
                const qsizetype i = r.columns.lastIndexOf(k);
                if (i < 0)
                    continue;
                // One after the other: bound values go in the order of their places.
                sql += QStringLiteral(" WHEN ");
                sql += place(r.id);
                sql += QStringLiteral(" THEN ");
                sql += place(r.values.at(i));
            }
            sql += QStringLiteral(" ELSE ") + k + QStringLiteral(" END");
        }
        sql += QStringLiteral(" WHERE id IN (");
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i > 0)
                sql += QStringLiteral(", ");
            sql += place(rows.at(i).id);
        }
        sql += QLatin1Char(')');
    }
    if (literals)
        dm.db().execDirect(sql);
    else
        dm.db().exec(sql, values);
}

void RaceWrites::write()
{
    if (m_steps.isEmpty())
        return;
    const QList<Step> steps = std::move(m_steps);
    m_steps.clear();
    m_pending.clear();

    // Each start once, with the last value of each of its columns.
    QList<Row> merged;
    QHash<int, qsizetype> at;
    bool passOver = false;
    for (const Step &s : steps) {
        passOver = passOver || s.passOverRefused;
        for (const Row &r : s.rows) {
            auto it = at.constFind(r.id);
            if (it == at.cend()) {
                it = at.insert(r.id, merged.size());
                merged.append({r.id, {}, {}});
            }
            Row &m = merged[*it];
            for (qsizetype c = 0; c < r.columns.size(); ++c) {
                const qsizetype i = m.columns.indexOf(r.columns.at(c));
                if (i < 0) {
                    m.columns << r.columns.at(c);
                    m.values << r.values.at(c);
                } else {
                    m.values[i] = r.values.at(c);
                }
            }
        }
    }
    try {
        send(m_dm, merged);
        return;
    } catch (const DbError &) {
        // A refused statement changed nothing. Without a step whose refused rows are
        // passed over, the refusal is the caller's.
        if (!passOver)
            throw;
    }
    // Step by step, as they would have been written at once.
    for (const Step &s : steps) {
        if (!s.passOverRefused) {
            send(m_dm, s.rows);
            continue;
        }
        try {
            send(m_dm, s.rows);
        } catch (const DbError &) {
            for (const Row &r : s.rows) {
                try {
                    send(m_dm, {r});
                } catch (const DbError &) {
                }
            }
        }
    }
}

QVariant keptOrLoaded(const RaceWrites *kept, const ClientDataSet &dsprog, int row, int progid, const QString &column)
{
    const QVariant *v = kept ? kept->pending(progid, column) : nullptr;
    return v ? *v : dsprog.value(row, column);
}
