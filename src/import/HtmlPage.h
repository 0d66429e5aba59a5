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
    bool empty = true; // the cell holds no text but layout blanks, not even a no-break space ("&nbsp;")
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
    int run = 0;     // the runs that stand before the table in the page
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

    // False when the text did not read as a page, or not to its end: the
    // parser stopped early (a character no page holds, nesting too deep, a
    // comment that never ends), a table ended inside one of its cells (rows
    // stand outside any table), a comment hides table rows, or the text
    // stops before the page's end. `fel` says which, for the user.
    bool ok() const { return m_fel.isEmpty(); }
    const QString &fel() const { return m_fel; }
    // The page's text nodes in order, each as a cell reads (empty ones left out).
    const QStringList &runs() const { return m_runs; }
    // The runs joined by single blanks.
    QString text() const { return m_runs.join(u' '); }
    const QList<PageTable> &tables() const { return m_tables; }
    // The texts of the page's headings (h1 .. h6), in order.
    const QStringList &headings() const { return m_headings; }

    // The table with a row whose cells read every one of `labels` (case
    // ignored, each a whole cell), the columns those cells begin at. Nothing
    // when no table or more than one has such a row: which of two tables
    // holds the data cannot be told, and `tvetydig` then says so.
    std::optional<PageHeading> findTable(const QStringList &labels, QString *tvetydig = nullptr) const;

private:
    QString m_fel = QStringLiteral("Sidan kunde inte läsas som en webbsida.");
    QStringList m_runs;
    QList<PageTable> m_tables;
    QStringList m_headings;
};

// A text as the user reads it: blanks (no-break spaces too) run together and trimmed.
QString pageCellText(const QString &s);

// What the page says it is about, read where it says so: its headings. A
// page must state a day ("yyyy-mm-dd") in a heading, every day its headings
// state must be `datum`, and the first heading that states the day must name
// the track `bannamn` (a whole word, case ignored). Empty when the page is
// about that day (and track); otherwise why not, for the user. A page that
// is about no single track (the day's tracks) is checked with
// `pageDayFault`; a reader that needs a track and has no name for it gets a
// refusal from `pageDayTrackFault`.
QString pageDayFault(const HtmlPage &page, const QString &datum);
QString pageDayTrackFault(const HtmlPage &page, const QString &datum, const QString &bannamn);

// A whole number written with the page's grouping (a blank, a no-break
// space or a point between groups of three digits) and, when `decimaler`,
// a decimal comma; nothing when the text is not such a number. The decimals
// are dropped: the page's amounts are stored in whole units.
std::optional<qint64> pageWholeNumber(const QString &text, bool decimaler);
