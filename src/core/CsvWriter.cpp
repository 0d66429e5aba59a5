/*
 * Builds delimited text one field at a time. Each value is first turned into its written form,
 * then joined to the current row, and ending the row moves it with its line end into the finished
 * text. A row still open is therefore not part of the result or of the row count.
 */
#include "CsvWriter.h"
#include "Taltyper.h"

#include "SpreadsheetXml.h"

namespace {
// Inner quotes are doubled before the outer pair is added, so the outer ones stay single: a"b
// becomes "a""b".
QString quoted(const QString &s)
{
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool needsQuotes(const QString &s, QChar separator)
{
    // CR counts as much as LF: a spreadsheet ends the row at either.
    return s.contains(separator) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
           || s.contains(QLatin1Char('\r'));
}
} // namespace

CsvWriter::CsvWriter(QChar separator, const QString &lineEnd) : m_separator(separator), m_lineEnd(lineEnd) {}

QString CsvWriter::textField(const QString &value, QChar separator, Quote quote)
{
    // The apostrophe rule runs first, so that the quoting is judged on the text that is really
    // written.
    const QString s = SpreadsheetXml::delimitedText(value);
    return quote == Quote::Always || needsQuotes(s, separator) ? quoted(s) : s;
}

QString CsvWriter::numberField(const QString &value, QChar separator)
{
    return needsQuotes(value, separator) ? quoted(value) : value;
}

void CsvWriter::add(const QString &field)
{
    // The flag is asked, not whether m_row is empty: an empty first field leaves m_row empty, yet
    // the next one still needs its separator, as in ";a".
    if (m_rowHasField)
        m_row += m_separator;
    m_row += field;
    m_rowHasField = true;
}

void CsvWriter::text(const QString &value, Quote quote) { add(textField(value, m_separator, quote)); }

void CsvWriter::number(const QString &value) { add(numberField(value, m_separator)); }

void CsvWriter::endRow()
{
    m_text += m_row + m_lineEnd;
    m_row.clear();
    m_rowHasField = false;
    ++m_rows;
}

void CsvWriter::textRow(const QStringList &values, Quote quote)
{
    for (const QString &v : values)
        text(v, quote);
    endRow();
}

bool CsvWriter::numberType(const QMetaType &type)
{
    return arHeltalstyp(type) || arDecimaltyp(type);
}
