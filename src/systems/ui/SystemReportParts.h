/*
 * Builds report bands for printed system lists. One list of Kolumn goes to both kolumnrubriker and
 * detalj, which keeps the headings above their values; each band's items are made by text.
 */
#pragma once

#include "report/BandedReport.h"

// Bands of the system prints: a heading line, column heads and a detail
// row laid out from one list of columns.
namespace SystemReportParts {

// One column: position and width, the heading, and the name of the data field shown below it.
struct Kolumn
{
    double x;
    double bredd;
    QString rubrik;
    QString falt;
};

inline ReportItem text(double x, double bredd, const QString &t, double punkter = 9, bool fet = false)
{
    ReportItem it;
    it.x = x;
    it.width = bredd;
    it.text = t;
    it.pointSize = punkter;
    it.bold = fet;
    return it;
}

inline ReportBand rubrik(const QString &t, double punkter = 10, bool fet = false)
{
    ReportBand b;
    b.kind = ReportBand::Title;
    // The height follows the type size but never goes below 5: 10 points give 6, while 8 points
    // would give 4.8 and are raised to 5.
    b.height = std::max(5.0, punkter * 0.6);
    b.items << text(0, 0, t, punkter, fet);
    return b;
}

inline ReportBand kolumnrubriker(const QList<Kolumn> &kol)
{
    ReportBand b;
    b.kind = ReportBand::PageHeader;
    b.height = 6;
    b.lineBelow = true;
    for (const Kolumn &k : kol)
        b.items << text(k.x, k.bredd, k.rubrik, 8, true);
    return b;
}

inline ReportBand detalj(const QList<Kolumn> &kol)
{
    ReportBand b;
    b.kind = ReportBand::Detail;
    b.height = 4.5;
    for (const Kolumn &k : kol) {
        // The text stays empty because the item is bound to a field instead.
        ReportItem it = text(k.x, k.bredd, QString(), 8);
        it.field = k.falt;
        b.items << it;
    }
    return b;
}

inline ReportBand sidfot()
{
    ReportBand b;
    b.kind = ReportBand::PageFooter;
    b.height = 6;
    ReportItem sida = text(0, 0, QString(), 7);
    sida.field = QStringLiteral("#page");
    sida.align = Qt::AlignRight | Qt::AlignVCenter;
    b.items << sida;
    return b;
}

} // namespace SystemReportParts
