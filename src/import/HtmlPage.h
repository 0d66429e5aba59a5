#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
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
    bool table = false; // a table stands in the cell
    QList<PageLink> links;
};

struct PageRow
{
    QList<PageCell> cells;
    QString loose; // text standing in the row outside any cell
    int line = 0;  // the page's line the row begins on

    // The columns the row covers, spans counted.
    int columns() const;
    // The cell that begins at `column`; null when no cell begins there.
    const PageCell *at(int column) const;
    // That cell's text; empty when no cell begins there.
    QString textAt(int column) const;
    // A row with no text and no link in any cell.
    bool blank() const;
    // A rule or a spacer of a table of `columns` columns: blank, and either
    // without cells or with cells across the whole table. A blank row of
    // fewer cells is a stump (a row cut short), no rule.
    bool spacer(int columns) const;
    // A row of heading cells only.
    bool heading() const;
};

struct PageTable
{
    QList<PageRow> rows;
    QString comment; // the last comment that stands before the table in the page
    int run = 0;     // the runs that stand before the table in the page
    int line = 0;    // the page's line the table begins on
    bool closed = false; // ended by its own end tag, not closed by the parser for want of one
    int parent = -1; // the table in one of whose cells it stands
    int stated = 0;  // the page's texts (`HtmlPage::statedBefore`) that stand before the table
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
    // `banor` are the names of the tracks the program knows (its track
    // register, handed in by the caller): a heading that names one of them
    // besides the page's own track may be about that one. The operator's
    // tracks, which are known without a register, count as well, so one that
    // lacks a track, or no register at all, still has them.
    explicit HtmlPage(const QString &html, const QStringList &banor = {});

    // False when the text did not read as a page, or not to its end: the
    // parser did not consume every byte (it stops without a word at a NUL
    // between two tags), or stopped early (a character no page holds,
    // nesting too deep, a comment, attribute or script that never ends), the
    // page's last element is not its own end tag ("</html>" read as markup:
    // the same text in a script, a comment or an attribute is no end, and a
    // page cut after a whole row has none), something stands after that end,
    // a "<?" inside the page hides text up to the next ">", a table ended
    // inside one of its cells (rows stand outside any table), or a comment
    // hides table rows. `fel` says which, for the user.
    bool ok() const { return m_fel.isEmpty(); }
    const QString &fel() const { return m_fel; }
    // The page's text nodes in order, each as a cell reads (empty ones left out).
    const QStringList &runs() const { return m_runs; }
    // The runs joined by single blanks.
    QString text() const { return m_runs.join(u' '); }
    const QList<PageTable> &tables() const { return m_tables; }
    // The texts of the page's headings (h1 .. h6), in order, shown or not:
    // a reader that applies no style sheet cannot know which a browser shows.
    const QStringList &headings() const { return m_headings; }
    // The page's own heading: the first h1 .. h6 before table `table` (-1:
    // anywhere) that states a day or names one of the known tracks (a
    // heading that does neither, the site's name over every page, says
    // nothing of what the page is about). Empty when the page has none.
    QString heading(int table) const;
    // The same heading with its text nodes read apart (markup between two
    // of them may start a line of its own).
    QString headingRunsText(int table) const;
    // The headings' texts both ways: joined as written, and their text
    // nodes read apart where that differs.
    QStringList headingTexts() const;
    // The page's text before table `table` (-1: all of it), block by block,
    // shown or not (in the head, hidden by a style or an attribute, in a
    // template or a noscript, written by a style sheet): the text nodes of a
    // block joined as they stand, so markup inside a word or a date does not
    // split it, each read as pageCellText reads a cell; where markup stands
    // between two text nodes, the block's text is given a second time with
    // them read apart (a browser may show them on lines of their own).
    QStringList statedBefore(int table) const;
    // The tracks the page is read against: the names handed in and the
    // operator's tracks, each a name of at least three letters.
    const QStringList &banor() const { return m_banor; }

    // Why the rows of table `table` cannot be taken as the data they look
    // like; empty when they can. The table must be closed by its own end tag
    // (a <TABLE> left open in a cell takes the rows after it, and the outer
    // table's end tag then closes the inner one), none of its cells may hold
    // a table, and no row that `sammaSlag` takes for a row of the table may
    // stand in any other table of the page (a second table of the same rows,
    // a nested one): which rows are the data could not be told.
    QString tableFault(int table, const std::function<bool(const PageRow &)> &sammaSlag) const;
    // The same for tables read together (a layout that continues its rows
    // in a second table): each is checked, and the rows of the others are
    // no rows outside.
    QString tableFault(const QList<int> &tables, const std::function<bool(const PageRow &)> &sammaSlag) const;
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
    QList<int> m_headingAt; // where each heading begins among the stated texts
    QStringList m_headingRuns;
    QStringList m_stated;
    QStringList m_statedRuns;

    qsizetype headingIndex(int table) const;
    QStringList m_banor;
};

// A text as the user reads it: format characters (a soft hyphen, zero-width
// characters, direction marks) dropped, composed (NFC), blanks (no-break
// spaces too) run together and trimmed.
QString pageCellText(const QString &s);

// What the page says it is about, read from everything it states before
// its table `table` (the one the reader takes its rows from; -1: the whole
// page), shown or not: a reader that applies no style sheet cannot know
// which of its texts a browser shows, so none may say otherwise. The
// page's own heading (`HtmlPage::heading`) must state a day, and every day
// stated before the table and in any heading of the page must be `datum`:
// a day is read in every way it is written ("yyyy-mm-dd", "16/12 2026",
// "16.12.2026", "16.12.26", "2026/12/16", "16-12-2026", "onsdag 16
// december 2026", "16 dec", "december 16, 2026", "16. desember", "den
// 16:e", in Swedish, English or Norwegian, in any digits and dashes; without a year the day and month must match; one that can be
// read as another day as well proves nothing), and a weekday named before
// the table must be the day's; "igår" or "i morgon" is another day. The
// heading must name the track `bannamn` (a whole word, case ignored), and
// no text before the table another of the page's known tracks
// (`HtmlPage::banor`: "V75-3 Bergsåker 2026-12-16 (nästa omgång: Solvalla)"
// is not Solvalla's page). Empty when the page is about that day (and
// track); otherwise why not, for the user. A page that is about no single
// track (the day's tracks) is checked with `pageDayFault`; a reader that
// needs a track and has no name for it gets a refusal from
// `pageDayTrackFault`.
QString pageDayFault(const HtmlPage &page, const QString &datum, int table);
QString pageDayTrackFault(const HtmlPage &page, const QString &datum, const QString &bannamn, int table);
// The same for a race day run at several tracks (a bet whose legs run at
// two): `bannamn` are all of the day's tracks. The heading must name one of
// them, and any of them may stand before the table; a track outside them is
// still another track's page. An empty name among them cannot be checked.
QString pageDayTrackFault(const HtmlPage &page, const QString &datum, const QStringList &bannamn, int table);
// Of the day's tracks `bannamn`, those the heading of `table` names (a whole
// word, case ignored), in the list's order: a page of one race on a day run
// at two tracks names the track whose race it is.
QStringList pageNamedTracks(const HtmlPage &page, const QStringList &bannamn, int table);
// The track of `bannamn` whose race a page of one race is: the one name
// given, or of several the one the heading names; empty, with `fel` saying
// why, when the heading names none or more than one of them.
QString pageRaceTrack(const HtmlPage &page, const QStringList &bannamn, int table, QString &fel);

// A whole number written with the page's grouping (a blank, a no-break
// space or a point between groups of three digits) and, when `decimaler`,
// a decimal comma; nothing when the text is not such a number. The decimals
// are dropped: the page's amounts are stored in whole units.
std::optional<qint64> pageWholeNumber(const QString &text, bool decimaler);

// The largest values of the store's whole-number columns (INT, INT
// UNSIGNED and SMALLINT): a page's value beyond its column's is refused by
// the reader, naming its cell, before the store meets it.
constexpr qint64 PageIntMax = 2147483647;
constexpr qint64 PageUnsignedIntMax = 4294967295;
constexpr qint64 PageSmallintMax = 32767;

// A start of a race: as a page lists it, or as the database holds it (the
// name empty when the start's horse has none).
struct PageStarter
{
    int spar = 0;
    QString namn;
    QString vad; // how a message names the row; empty: its number and name
};

// Why the rows `sidan` of a page are not the starts `loppet` of the race
// the page is read for: a row is the race's when the race has a start of
// that number and name (or of that number, when the start's name is not
// known), names compared as sameHorseName compares them. A few rows the
// race does not have (a quarter of the page's rows at most, and never all)
// are the race's own changes, counted by the store; more are another race's
// page, however its headings read. Empty when the rows are the race's, or
// when `loppet` is empty (the database does not hold the race's starts).
QString pageStartersFault(const QList<PageStarter> &sidan, const QList<PageStarter> &loppet);
