/*
 * Lays out the odds matrix as a banded report for landscape paper. The constructor copies the rows
 * into its own table, then adds title, column heading, detail and footer bands. The detail band
 * picks its values by field name, so the names given to the table and to the items must agree.
 */
#include "Tqrddodds.h"

#include "DdMatris.h"

Tqrddodds::Tqrddodds(const QString &rubrik, const QList<QStringList> &rader)
{
    // Each row must list its texts in this same order: the leg-1 post, then n1, n2 and on.
    QStringList falt{QStringLiteral("rad")};
    for (int c = 1; c <= DdPoster; ++c)
        falt << QStringLiteral("n%1").arg(c);
    m_dsodds.setFields(falt);
    for (const QStringList &r : rader)
        m_dsodds.addRow(r);

    m_report.title = QStringLiteral("Dagens Dubbel Odds");
    // The report points at this object's own table, so the object must outlive any use of
    // report().
    m_report.source = &m_dsodds;
    m_report.pageLayout.setOrientation(QPageLayout::Landscape);
    const double bredd = 15.5; // mm per column: 16 columns on a landscape A4 page

    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 12;
    ReportItem QRLabel11;
    QRLabel11.text = QStringLiteral("Dagens Dubbel Odds  ") + rubrik;
    QRLabel11.pointSize = 14;
    QRLabel11.bold = true;
    titel.items << QRLabel11;
    m_report.bands << titel;

    ReportBand kolumner;
    kolumner.kind = ReportBand::PageHeader;
    kolumner.height = 7;
    kolumner.lineBelow = true;
    ReportItem forsta;
    forsta.text = QStringLiteral("Lopp 1 \\ 2");
    forsta.width = bredd;
    forsta.bold = true;
    kolumner.items << forsta;
    // The leg-1 post takes the leftmost column, so leg-2 post c starts at c * 15.5 mm: post 2 at
    // 31 mm, and post 15 ends at 248 mm.
    for (int c = 1; c <= DdPoster; ++c) {
        ReportItem it;
        it.x = c * bredd;
        it.width = bredd;
        it.text = QString::number(c);
        it.bold = true;
        it.align = Qt::AlignRight | Qt::AlignVCenter;
        kolumner.items << it;
    }
    m_report.bands << kolumner;

    ReportBand detalj;
    detalj.kind = ReportBand::Detail;
    detalj.height = 6;
    ReportItem rad;
    rad.field = QStringLiteral("rad");
    rad.width = bredd;
    rad.bold = true;
    detalj.items << rad;
    for (int c = 1; c <= DdPoster; ++c) {
        ReportItem it;
        it.x = c * bredd;
        it.width = bredd;
        it.field = QStringLiteral("n%1").arg(c);
        it.align = Qt::AlignRight | Qt::AlignVCenter;
        detalj.items << it;
    }
    m_report.bands << detalj;

    ReportBand fot;
    fot.kind = ReportBand::PageFooter;
    fot.height = 6;
    ReportItem sida;
    sida.field = QStringLiteral("#page");
    sida.align = Qt::AlignRight | Qt::AlignVCenter;
    fot.items << sida;
    m_report.bands << fot;
}
