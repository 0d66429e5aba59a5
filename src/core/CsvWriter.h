#pragma once

#include <QChar>
#include <QMetaType>
#include <QString>
#include <QStringList>

// The one writer of every delimited text file the program makes for
// spreadsheets and other programs: report CSV and text exports, the own
// scripts' semicolon and TAB files, system and coupon lists. A file opened
// in a spreadsheet must show each value in its own cell and run nothing:
// - a field holding the separator, a double quote, CR or LF is put in
//   double quotes, its quotes doubled, so that the row stays one row;
// - a text that a spreadsheet would take for a formula gets an apostrophe
//   in front (SpreadsheetXml::delimitedText); numbers are left as written.
// The writer builds text; the caller chooses the file's encoding and line end
// and saves it through SafeSave.
class CsvWriter
{
public:
    enum class Quote
    {
        WhenNeeded, // only a field that needs it
        Always      // a text field the file's form always quotes (the TAB export's texts)
    };

    explicit CsvWriter(QChar separator, const QString &lineEnd = QStringLiteral("\r\n"));

    // A text value of the current row.
    void text(const QString &value, Quote quote = Quote::WhenNeeded);
    // A number in the file's own form ("12,5", "-3", "1500"), or empty; it
    // gets no apostrophe and is quoted only when it holds the separator.
    void number(const QString &value);
    // Ends the current row, also a row of no fields.
    void endRow();
    // Every field of `values` as text, then the row's end.
    void textRow(const QStringList &values, Quote quote = Quote::WhenNeeded);

    // Every row ended so far, each with its line end.
    const QString &result() const { return m_text; }
    int rows() const { return m_rows; }

    // One field as the writer writes it, for a caller that checks a value
    // before it is added (the Windows-1252 check of an 8-bit file).
    static QString textField(const QString &value, QChar separator, Quote quote = Quote::WhenNeeded);
    static QString numberField(const QString &value, QChar separator);
    // Whether a column of this type holds numbers, written with number().
    static bool numberType(const QMetaType &type);

private:
    void add(const QString &field);

    QChar m_separator;
    QString m_lineEnd;
    QString m_text;
    QString m_row;
    bool m_rowHasField = false;
    int m_rows = 0;
};
