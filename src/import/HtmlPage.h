#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The operator's pages read as a tree (libxml2's HTML parser, tolerant of
// the markup browsers take) rather than by counting tags: tables, their rows
// and each row's cells by their place in the row, so a doubled, missing or
// extra row is seen as such instead of shifting every later value.

// A link inside a cell, with the cell's text that stands before it (since
// the previous link): a winner's post written before the link to its horse.
struct PageLink
{
    QString href;
    QString text;
    QString before;
};

struct PageCell
{
    QString text; // entities decoded, blanks run together and trimmed
    bool header = false;
    int span = 1; // the columns the cell covers
    QList<PageLink> links;
};

struct PageRow
{
    QList<PageCell> cells;
    QString loose; // text standing in the row outside any cell

    // The columns the row covers, spans counted.
    int columns() const;
    // The cell that begins at `column`; null when no cell begins there.
    const PageCell *at(int column) const;
    // That cell's text; empty when no cell begins there.
    QString textAt(int column) const;
    // A row with no text and no link in any cell: a rule or a spacer.
    bool blank() const;
    // A row of heading cells only.
    bool heading() const;
};

struct PageTable
{
    QList<PageRow> rows;
    QString comment; // the last comment that stands before the table in the page
};

// Where a table's heading row names its columns.
struct PageHeading
{
    int table = -1;
    int row = -1;
    QList<int> columns; // the column each asked label begins at
};

class HtmlPage
{
public:
    explicit HtmlPage(const QString &html);

    // False when the text did not read as a page at all.
    bool ok() const { return m_ok; }
    // The page's text nodes in order, each as a cell reads (empty ones left out).
    const QStringList &runs() const { return m_runs; }
    // The runs joined by single blanks.
    QString text() const { return m_runs.join(u' '); }
    const QList<PageTable> &tables() const { return m_tables; }

    // The first table with a row whose cells read every one of `labels`
    // (case ignored, each a whole cell), the columns those cells begin at.
    std::optional<PageHeading> findTable(const QStringList &labels) const;

private:
    bool m_ok = false;
    QStringList m_runs;
    QList<PageTable> m_tables;
};

// A text as the user reads it: blanks (no-break spaces too) run together and trimmed.
QString pageCellText(const QString &s);

// The first "yyyy-mm-dd" date in `text` when the text names dates and none of
// them is `datum`; empty when the text names `datum` or no date at all.
QString pageOtherDay(const QString &text, const QString &datum);

// A whole number written with the page's grouping (a blank, a no-break
// space or a point between groups of three digits) and, when `decimaler`,
// a decimal comma; nothing when the text is not such a number. The decimals
// are dropped: the page's amounts are stored in whole units.
std::optional<qint64> pageWholeNumber(const QString &text, bool decimaler);
