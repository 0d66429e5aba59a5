#pragma once

#include "RaceWrites.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "UnitErrors.h"

#include <QStringList>
#include <QVariantList>

// New values of a few columns of many start rows, sent as one UPDATE instead of
// one per row: the per-race steps write only the rows whose value changed, and
// on a new season that is most of a race's starts. Column names come from the
// code that makes it, never from outside text. While the data module keeps a
// race's writes (RaceWrites), they go there instead.
class BatchUpdate
{
public:
    explicit BatchUpdate(QStringList columns) : m_columns(std::move(columns)) {}

    // One row's values, in the order of the columns.
    void add(int id, const QVariantList &values)
    {
        m_ids << id;
        m_values << values;
    }
    bool isEmpty() const { return m_ids.isEmpty(); }

    // Writes every row in one statement. When the table refuses it, each row is
    // written on its own and a refused row is passed over, as one statement per
    // row would have done, and named to the run's RefusedRows. Returns the
    // number of rows refused. An error that ends the unit (UnitErrors::endsUnit)
    // is thrown: after it the rows would be written outside the caller's
    // transaction. While the data module keeps a race's writes, their refusals
    // are met and named when those are written (RaceWrites::write).
    int writeIgnoringErrors(Tdm &dm) const
    {
        if (m_ids.isEmpty())
            return 0;
        if (dm.raceWrites) {
            dm.raceWrites->addStep(m_columns, m_ids, m_values, true);
            return 0;
        }
        int refused = 0;
        try {
            write(dm);
        } catch (const DbError &e) {
            // A deadlock, a lock wait or a lost connection ends the unit: nothing is passed over.
            if (!UnitErrors::refusedRow(e))
                throw;
            for (qsizetype i = 0; i < m_ids.size(); ++i) {
                QStringList sets;
                QVariantList values;
                for (qsizetype c = 0; c < m_columns.size(); ++c) {
                    sets << m_columns.at(c) + QStringLiteral(" = ?");
                    values << m_values.at(i).at(c);
                }
                values << m_ids.at(i);
                try {
                    dm.preparedExec(QStringLiteral("UPDATE prog SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"),
                                    values);
                } catch (const DbError &e) {
                    if (!UnitErrors::refusedRow(e))
                        throw;
                    RefusedRows::note(dm, QStringLiteral("prog"), m_ids.at(i), e);
                    ++refused;
                }
            }
        }
        return refused;
    }

    // Writes every row in one statement; the table's refusal reaches the caller
    // and no row of it is written. Throws DbError. With `mayWait` the caller's
    // unit of work fails whole on a refusal, which may then come out of its
    // commit (Db::write).
    void write(Tdm &dm, bool mayWait = false) const
    {
        if (m_ids.isEmpty())
            return;
        if (dm.raceWrites) {
            dm.raceWrites->addStep(m_columns, m_ids, m_values, false);
            return;
        }
        if (RaceWrites::sendWritten(dm, m_columns, m_ids, m_values, mayWait))
            return;
        if (m_ids.size() == 1) {
            QStringList sets;
            QVariantList values = m_values.first();
            for (const QString &c : m_columns)
                sets << c + QStringLiteral(" = ?");
            values << m_ids.first();
            dm.preparedExec(QStringLiteral("UPDATE prog SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"), values);
            return;
        }
        QString sql = QStringLiteral("UPDATE prog SET ");
        QVariantList values;
        for (qsizetype c = 0; c < m_columns.size(); ++c) {
            if (c > 0)
                sql += QStringLiteral(", ");
            sql += m_columns.at(c) + QStringLiteral(" = CASE id");
            for (qsizetype i = 0; i < m_ids.size(); ++i) {
                sql += QStringLiteral(" WHEN ? THEN ?");
                values << m_ids.at(i) << m_values.at(i).at(c);
            }
            sql += QStringLiteral(" END");
        }
        sql += QStringLiteral(" WHERE id IN (");
        for (qsizetype i = 0; i < m_ids.size(); ++i) {
            sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
            values << m_ids.at(i);
        }
        sql += QLatin1Char(')');
        dm.preparedExec(sql, values);
    }

private:
    QStringList m_columns;
    QList<int> m_ids;
    QList<QVariantList> m_values;
};
