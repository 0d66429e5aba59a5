/*
 * Lays out a report from bands and a row source, either painted on pages or as plain lines of
 * text. layout is the heart: it walks the rows, opens and closes groups, and breaks pages and
 * columns, with all measures in millimetres. It runs without a Painter to count pages and with one
 * to print, and both runs must take the same decisions for the page total to be right. lines
 * repeats the same band order without any paging. Both get their text from itemText and skip
 * detail bands through printsFor.
 */
#include "BandedReport.h"

#include <QColor>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPageSize>

#include <algorithm>
#include <functional>

// Paints one band at a place on the page; absent while pages are only counted.
struct BandedReport::Painter
{
    QPainter &painter;
    QPagedPaintDevice &device;
    double pxPerMmX;
    double pxPerMmY;
    double widthMm;
    // The total for "#pages"; it stays 0 until render has done its counting pass.
    int pages = 0;

    void paint(const BandedReport &r, const ReportBand &band, double y, int row, int page, double x0 = 0,
               double bandWidth = 0) const
    {
        // A bandWidth of 0 means the rest of the body to the right of x0. An item without a width
        // likewise runs to the band's right edge.
        const double bredd = bandWidth > 0 ? bandWidth : widthMm - x0;
        if (!band.backgroundField.isEmpty() && r.source && row >= 0 && row < r.source->rowCount()) {
            const QColor c = QColor::fromString(r.source->value(row, band.backgroundField));
            if (c.isValid())
                painter.fillRect(QRectF(x0 * pxPerMmX, y * pxPerMmY, bredd * pxPerMmX, band.height * pxPerMmY), c);
        }
        for (const ReportItem &it : band.items) {
            QFont f = painter.font();
            f.setPointSizeF(it.pointSize);
            f.setBold(it.bold);
            painter.setFont(f);
            const double w = it.width > 0 ? it.width : bredd - it.x;
            const QRectF rect((x0 + it.x) * pxPerMmX, y * pxPerMmY, w * pxPerMmX, band.height * pxPerMmY);
            // Measured for the output device, because the same point size covers far more pixels
            // on a printer than on a screen.
            const QString text = QFontMetricsF(f, &device).elidedText(r.itemText(it, row, page, pages), Qt::ElideRight,
                                                                       rect.width());
            painter.drawText(rect, int(it.align) | Qt::TextSingleLine, text);
        }
        if (band.lineBelow) {
            // One pixel up keeps the line inside its own band; on the boundary, the next band's
            // background would paint over it.
            const double ly = (y + band.height) * pxPerMmY - 1;
            painter.drawLine(QPointF(x0 * pxPerMmX, ly), QPointF((x0 + bredd) * pxPerMmX, ly));
        }
    }
};

BandedReport::BandedReport()
    : pageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter)
{
}

// An item without a field prints its fixed text, and "#page" and "#pages" need no row. Other
// fields give an empty string when the row is out of range, as in page headers and footers, which
// pass -1.
QString BandedReport::itemText(const ReportItem &it, int row, int page, int pages) const
{
    if (it.field.isEmpty())
        return it.text;
    if (it.field == QLatin1String("#page"))
        return QString::number(page);
    if (it.field == QLatin1String("#pages"))
        return QString::number(pages);
    if (!source || row < 0 || row >= source->rowCount())
        return QString();
    return source->value(row, it.field);
}

// The row is not checked here, so callers must pass a valid one when there is a source. An empty
// value in whenField hides the band.
bool BandedReport::printsFor(const ReportBand &band, int row) const
{
    return band.whenField.isEmpty() || !source || !source->value(row, band.whenField).isEmpty();
}

// Returns the number of pages. p may only decide whether something is painted and never where, or
// the counting and printing passes would drift apart.
int BandedReport::layout(double bodyHeight, double bodyWidth, Painter *p) const
{
    auto of = [&](ReportBand::Kind k) {
        QList<const ReportBand *> out;
        for (const ReportBand &b : bands)
            if (b.kind == k)
                out << &b;
        return out;
    };
    const auto titles = of(ReportBand::Title), headers = of(ReportBand::PageHeader),
               groupHeaders = of(ReportBand::GroupHeader), details = of(ReportBand::Detail),
               groupFooters = of(ReportBand::GroupFooter), summaries = of(ReportBand::Summary),
               footers = of(ReportBand::PageFooter);
    double footerHeight = 0;
    for (const ReportBand *b : footers)
        footerHeight += b->height;
    // Room for the footers is set aside on each page: a body of 267 with footers of 10 leaves 257
    // for the other bands.
    const double limit = bodyHeight - footerHeight;

    int page = 1;
    double y = 0;
    bool bandOnPage = false; // a band other than the page header stands on this page
    // Column flow of labels: the column's left edge, its top on this page, the groups in it.
    const bool spalter = groupsPerColumn > 0 && columnWidth > 0 && !groupField.isEmpty();
    double x = 0;
    double spaltTopp = 0;
    int grupperISpalt = 0;
    double spaltBotten = 0; // the lowest column's end on this page

    auto finishPage = [&] {
        double fy = limit;
        for (const ReportBand *b : footers) {
            if (p)
                p->paint(*this, *b, fy, -1, page);
            fy += b->height;
        }
    };
    auto pageHeader = [&] {
        for (const ReportBand *b : headers) {
            if (p)
                p->paint(*this, *b, y, -1, page);
            y += b->height;
        }
        bandOnPage = false;
        x = 0;
        spaltTopp = y;
        spaltBotten = y;
    };
    auto newPage = [&] {
        finishPage();
        if (p)
            p->device.newPage();
        ++page;
        y = 0;
        pageHeader();
    };
    // The next column, on the next page when the page has no room across.
    auto newColumn = [&] {
        grupperISpalt = 0;
        // The next column would span x + columnWidth to x + 2 * columnWidth. With a body of 180
        // and columns of 60, x = 60 gives 180 and fits, while x = 120 gives 240 and starts a new
        // page. The 0.01 absorbs rounding.
        if (x + 2 * columnWidth > bodyWidth + 0.01) {
            newPage();
            return;
        }
        x += columnWidth;
        y = spaltTopp;
    };
    std::function<void(const ReportBand *, int, bool)> place = [&](const ReportBand *b, int row, bool nySida) {
        // A non-empty newPageField value forces a break too. Either kind of break requires
        // bandOnPage, so a fresh page is not left blank and an oversized band cannot cause endless
        // page breaks.
        nySida = nySida
                 || (!b->newPageField.isEmpty() && source && row >= 0 && row < source->rowCount()
                     && !source->value(row, b->newPageField).isEmpty());
        // A band taller than a page prints where it is, cut at the footer.
        if ((nySida || y + b->height > limit) && bandOnPage) {
            // Overflow in column flow moves to the next column; titles and summaries span the page
            // and need a new one.
            if (!nySida && spalter && b->kind != ReportBand::Summary && b->kind != ReportBand::Title)
                newColumn();
            else
                newPage();
        }
        const bool iSpalt = spalter && (b->kind == ReportBand::GroupHeader || b->kind == ReportBand::Detail
                                        || b->kind == ReportBand::GroupFooter);
        if (p)
            p->paint(*this, *b, y, row, page, iSpalt ? x : 0, iSpalt ? columnWidth : 0);
        y += b->height;
        if (iSpalt)
            spaltBotten = std::max(spaltBotten, y);
        bandOnPage = true;
    };

    for (const ReportBand *b : titles)
        place(b, -1, false);
    // On the first page the header stands below the titles. It also clears bandOnPage, which is
    // set again if there are titles, so that the first row can still move to the next page.
    pageHeader();
    if (!titles.isEmpty())
        bandOnPage = true;

    const int rows = source ? source->rowCount() : 0;
    QString group;
    int groups = 0;
    for (int row = 0; row < rows; ++row) {
        if (!groupField.isEmpty()) {
            // A group is a run of equal neighbouring values, so the source must be sorted by
            // groupField. Row 0 is tested separately, since an empty first value would equal the
            // initial group.
            const QString g = source->value(row, groupField);
            if (row == 0 || g != group) {
                // The footers belong to the group just ended, so they read its last row, row - 1.
                if (row > 0)
                    for (const ReportBand *b : groupFooters)
                        place(b, row - 1, false);
                ++groups;
                bool ny = newPageEveryGroup > 0 && groups % newPageEveryGroup == 0;
                if (spalter && !ny) {
                    // A label is never split: one that does not fit below begins the next column.
                    double hojd = 0;
                    for (const ReportBand *b : groupHeaders)
                        hojd += b->height;
                    for (const ReportBand *b : groupFooters)
                        hojd += b->height;
                    // Counts every detail band for the group's rows, even those printsFor will
                    // skip, so hojd is an upper bound.
                    for (int r = row; r < rows && source->value(r, groupField) == g; ++r)
                        for (const ReportBand *b : details)
                            hojd += b->height;
                    // With limit 257, a label of 36 at y = 230 would end at 266 and moves on. One
                    // already at the column's top stays, as another column would give it no more
                    // room.
                    if (grupperISpalt == groupsPerColumn || (y + hojd > limit && y > spaltTopp))
                        newColumn();
                    ++grupperISpalt;
                }
                // Only the first header band carries the forced break; otherwise each further one
                // would start yet another page.
                for (const ReportBand *b : groupHeaders) {
                    place(b, row, ny);
                    ny = false;
                }
                group = g;
            }
        }
        for (const ReportBand *b : details)
            if (printsFor(*b, row))
                place(b, row, false);
    }
    // No change of value follows the last row, so the last group is closed here.
    if (!groupField.isEmpty() && rows > 0)
        for (const ReportBand *b : groupFooters)
            place(b, rows - 1, false);
    // The summary closes the report below the longest column, across the page.
    if (spalter)
        y = std::max(y, spaltBotten);
    // Summary fields read the last row; with no rows that is -1, and they print empty.
    for (const ReportBand *b : summaries)
        place(b, rows - 1, false);
    // newPage prints footers only for the page it leaves, so the last page needs its own call.
    finishPage();
    return page;
}

// Needs no painter or device: the height comes from the caller and the width from the report's own
// pageLayout.
int BandedReport::pageCount(double bodyHeight) const
{
    return layout(bodyHeight, pageLayout.paintRect(QPageLayout::Millimeter).width(), nullptr);
}

int BandedReport::render(QPainter &painter, QPagedPaintDevice &device) const
{
    const QPageLayout pl = device.pageLayout();
    const QRectF body = pl.paintRect(QPageLayout::Millimeter);
    Painter p{painter, device, device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4, body.width()};
    // The total must be known before the first page is painted, so the layout runs twice. Both
    // runs use the device's page layout, not the report's. The scale is pixels per millimetre: 300
    // dpi / 25.4 gives about 11.8.
    p.pages = layout(body.height(), body.width(), nullptr);
    return layout(body.height(), body.width(), &p);
}

// The result and the two optional lists run in parallel, one entry per line. Page headers come
// once, page footers not at all, and both page fields read 1. The band pointers point into bands
// and hold only while that list is unchanged.
QList<QStringList> BandedReport::lines(QList<const ReportBand *> *bandOfLine,
                                       QList<QList<std::optional<double>>> *numbersOfLine) const
{
    QList<QStringList> out;
    if (bandOfLine)
        bandOfLine->clear();
    if (numbersOfLine)
        numbersOfLine->clear();
    auto add = [&](const ReportBand &b, int row) {
        QStringList line;
        QList<std::optional<double>> numbers;
        for (const ReportItem &it : b.items) {
            line << itemText(it, row, 1, 1);
            // One entry per item keeps the numbers aligned with the texts; fixed texts, "#" fields
            // and lines without a row get nullopt.
            if (numbersOfLine)
                numbers << (source && row >= 0 && !it.field.isEmpty() && !it.field.startsWith(u'#')
                                ? source->number(row, it.field)
                                : std::nullopt);
        }
        out << line;
        if (bandOfLine)
            *bandOfLine << &b;
        if (numbersOfLine)
            *numbersOfLine << numbers;
    };
    const int rows = source ? source->rowCount() : 0;
    for (const ReportBand &b : bands)
        if (b.kind == ReportBand::Title)
            add(b, -1);
    for (const ReportBand &b : bands)
        if (b.kind == ReportBand::PageHeader)
            add(b, -1);
    QString group;
    for (int row = 0; row < rows; ++row) {
        if (!groupField.isEmpty()) {
            const QString g = source->value(row, groupField);
            if (row == 0 || g != group) {
                for (const ReportBand &b : bands)
                    if (row > 0 && b.kind == ReportBand::GroupFooter)
                        add(b, row - 1);
                for (const ReportBand &b : bands)
                    if (b.kind == ReportBand::GroupHeader)
                        add(b, row);
                group = g;
            }
        }
        for (const ReportBand &b : bands)
            if (b.kind == ReportBand::Detail && printsFor(b, row))
                add(b, row);
    }
    for (const ReportBand &b : bands)
        if (!groupField.isEmpty() && rows > 0 && b.kind == ReportBand::GroupFooter)
            add(b, rows - 1);
    for (const ReportBand &b : bands)
        if (b.kind == ReportBand::Summary)
            add(b, rows - 1);
    return out;
}
