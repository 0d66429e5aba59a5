#pragma once

#include "BandedReport.h"

#include <QHash>

// Rows of texts under field names: what a report's caller has computed.
class ReportTable : public ReportSource
{
public:
    explicit ReportTable(const QStringList &fields = {});

    void setFields(const QStringList &fields);
    const QStringList &fields() const { return m_fields; }
    // One row, its texts in field order; missing texts are empty.
    void addRow(const QStringList &values);
    void clear() { m_rows.clear(); }

    int rowCount() const override { return int(m_rows.size()); }
    QString value(int row, const QString &field) const override;

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    QList<QStringList> m_rows;
};
