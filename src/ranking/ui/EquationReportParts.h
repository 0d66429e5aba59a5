#pragma once

#include "report/BandedReport.h"
#include "SvenskaTal.h"

#include <QLocale>
#include <QRegularExpression>

// Shared pieces of the equation reports: numbers in Swedish form and bands
// laid out as columns.
namespace EquationReportParts {

struct Kolumn
{
    double x;
    double bredd;
    QString rubrik;
    QString falt;
    Qt::Alignment just = Qt::AlignLeft | Qt::AlignVCenter;
};

// Decimal comma, no thousands separator and a plain minus, so that the
// exported text reads back as numbers. A value that rounds to zero is
// written without a sign.
inline QString tal(double v, int decimaler) { return SvenskaTal::tal(v, decimaler); }

// Empty for an empty value.
inline QString tal(const QVariant &v, int decimaler)
{
    return v.isNull() ? QString() : tal(v.toDouble(), decimaler);
}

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

inline ReportBand rubrikband(const QString &t, double punkter = 14)
{
    ReportBand b;
    b.kind = ReportBand::Title;
    b.height = punkter * 0.6;
    b.items << text(0, 0, t, punkter, true);
    return b;
}

// A title line "rubrik: värde" per pair.
inline ReportBand faltband(const QList<QPair<QString, QString>> &par)
{
    ReportBand b;
    b.kind = ReportBand::Title;
    b.height = 5;
    double x = 0;
    for (const auto &[rubrik, varde] : par) {
        b.items << text(x, 28, rubrik, 8, true) << text(x + 28, 32, varde, 8);
        x += 62;
    }
    return b;
}

inline ReportBand kolumnrubriker(const QList<Kolumn> &kol)
{
    ReportBand b;
    b.kind = ReportBand::PageHeader;
    b.height = 6;
    b.lineBelow = true;
    for (const Kolumn &k : kol) {
        ReportItem it = text(k.x, k.bredd, k.rubrik, 8, true);
        it.align = k.just;
        b.items << it;
    }
    return b;
}

inline ReportBand detaljband(const QList<Kolumn> &kol)
{
    ReportBand b;
    b.kind = ReportBand::Detail;
    b.height = 4.5;
    for (const Kolumn &k : kol) {
        ReportItem it;
        it.x = k.x;
        it.width = k.bredd;
        it.field = k.falt;
        it.align = k.just;
        it.pointSize = 8;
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

} // namespace EquationReportParts
