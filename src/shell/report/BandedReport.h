#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <optional>

class QPagedPaintDevice;
class QPainter;

// One text of a band: a fixed text, or a field of the row the band prints.
struct ReportItem
{
    double x = 0;     // mm from the band's left edge
    double width = 0; // mm; 0 runs to the right edge
    QString text;     // printed as it stands when no field is named
    // The row's value; "#page" is the page number, "#pages" the page count.
    QString field;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    double pointSize = 9;
    bool bold = false;
};

struct ReportBand
{
    enum Kind { Title, PageHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter };
    Kind kind = Detail;
    double height = 5; // mm
    QList<ReportItem> items;
    bool lineBelow = false;
    // A detail band with `whenField` prints for a row only when that field is
    // not empty: one source row can then print as one of several kinds of line.
    QString whenField;
    // The row's "#rrggbb" in this field fills the band's background.
    QString backgroundField;
    // A row with this field not empty begins a new page before the band.
    QString newPageField;
};

// The rows a report prints, as texts by field name.
class ReportSource
{
public:
    virtual ~ReportSource() = default;
    virtual int rowCount() const = 0;
    virtual QString value(int row, const QString &field) const = 0;
    // The number a field's text stands for, when it is one: workbooks hold
    // the number, whatever the text shows ("1 500", "12,5 %").
    virtual std::optional<double> number(int row, const QString &field) const
    {
        Q_UNUSED(row);
        Q_UNUSED(field);
        return std::nullopt;
    }
};

// A banded report: the title bands open the first page, page headers and
// footers frame every page, the detail band prints once per row, group
// header and footer bands print where the group field's value changes, and
// the summary bands close the report. A band that does not fit on the page
// begins the next. The same layout paints the preview, the printer and PDF.
class BandedReport
{
public:
    BandedReport();

    QString title; // the document's name
    QList<ReportBand> bands;
    QString groupField;
    // Every n-th group (the n-th, 2n-th, ...) begins a new page; 0 never.
    int newPageEveryGroup = 0;
    const ReportSource *source = nullptr;
    QPageLayout pageLayout;
    // Labels: with a count above 0 the groups flow in columns of that many
    // groups, `columnWidth` mm apart, left to right across the page and then
    // onto the next page; a column that runs out of page goes on in the next.
    int groupsPerColumn = 0;
    double columnWidth = 0;

    // Paints every page on a painter that is active on `device`; pages after
    // the first are begun with device.newPage(). Returns the page count.
    int render(QPainter &painter, QPagedPaintDevice &device) const;
    // The number of pages for a printable height of `bodyHeight` mm.
    int pageCount(double bodyHeight) const;
    // Each printed band as the list of its texts, page headers once and page
    // footers not at all: what the text, CSV, HTML, spreadsheet and RTF
    // exports write. `bandOfLine`, when given, gets the band of each line;
    // `numbersOfLine` the number behind each text (ReportSource::number).
    QList<QStringList> lines(QList<const ReportBand *> *bandOfLine = nullptr,
                             QList<QList<std::optional<double>>> *numbersOfLine = nullptr) const;

private:
    struct Painter;
    int layout(double bodyHeight, double bodyWidth, Painter *p) const;
    QString itemText(const ReportItem &it, int row, int page, int pages) const;
    bool printsFor(const ReportBand &band, int row) const;
};
