#pragma once

#include "BandedReport.h"

#include <QHash>

// A text as the report shows it, and the number behind it when it is one.
struct ReportCell
{
    ReportCell(const QString &t) : text(t) {}
    ReportCell(const QString &t, std::optional<double> n) : text(t), number(n) {}
    QString text;
    std::optional<double> number;
};

// Rows of texts under field names: what a report's caller has computed.
class ReportTable : public ReportSource
{
public:
    explicit ReportTable(const QStringList &fields = {});

    void setFields(const QStringList &fields);
    const QStringList &fields() const { return m_fields; }
    // One row, its texts in field order; missing texts are empty.
    void addRow(const QStringList &values);
    // One row whose cells may carry their numbers.
    void addCells(const QList<ReportCell> &cells);
    void clear()
    {
        m_rows.clear();
        m_numbers.clear();
    }

    int rowCount() const override { return int(m_rows.size()); }
    QString value(int row, const QString &field) const override;
    std::optional<double> number(int row, const QString &field) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    QList<QStringList> m_rows;
    QList<QList<std::optional<double>>> m_numbers; // per row, in field order; empty when none
};
