/*
 * Holds a report's rows in memory and answers lookups by field name. Texts and numbers lie in two
 * parallel lists that grow together, and an unknown row or field, or a cell the row lacks, gives
 * an empty answer.
 */
#include "ReportTable.h"

ReportTable::ReportTable(const QStringList &fields)
{
    setFields(fields);
}

void ReportTable::setFields(const QStringList &fields)
{
    m_fields = fields;
    m_index.clear();
    // A name listed twice finds its last column, since insert replaces the earlier index.
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields[i], i);
}

void ReportTable::addRow(const QStringList &values)
{
    m_rows << values;
    // The empty entry keeps both lists in step, so that a row number means the same in each.
    m_numbers << QList<std::optional<double>>();
}

void ReportTable::addCells(const QList<ReportCell> &cells)
{
    QStringList texts;
    QList<std::optional<double>> numbers;
    for (const ReportCell &c : cells) {
        texts << c.text;
        numbers << c.number;
    }
    m_rows << texts;
    m_numbers << numbers;
}

std::optional<double> ReportTable::number(int row, const QString &field) const
{
    if (row < 0 || row >= m_numbers.size())
        return std::nullopt;
    const int i = m_index.value(field, -1);
    const QList<std::optional<double>> &r = m_numbers[row];
    return i >= 0 && i < r.size() ? r[i] : std::nullopt;
}

QString ReportTable::value(int row, const QString &field) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const int i = m_index.value(field, -1);
    const QStringList &r = m_rows[row];
    return i >= 0 && i < r.size() ? r[i] : QString();
}
