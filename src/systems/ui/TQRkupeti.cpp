/*
 * Builds the coupon labels of a played system as a grouped report. Each input row becomes a table
 * row tagged with its coupon number, and that number is the group field, so the rows of a coupon
 * share one label. The type of game decides how tightly the labels are set and which way the page
 * is turned.
 */
#include "TQRkupeti.h"
#include "SystemReportParts.h"

#include <QLocale>

using namespace SystemReportParts;

TQRkupeti::TQRkupeti(const PlayedSystems::Huvud &h, const QList<PlayedSystems::Etikettrad> &rader)
    : typ(h.typ)
    , m_tabell({QStringLiteral("kupnr"), QStringLiteral("grupp"), QStringLiteral("garantirubrik"),
        QStringLiteral("reservrubrik"), QStringLiteral("avd"), QStringLiteral("info"), QStringLiteral("garanti"),
        QStringLiteral("reserv")})
{
    for (const PlayedSystems::Etikettrad &r : rader) {
        // Coupon number 0 marks the frame. The field r.reserv then holds guarantee text and goes
        // to the "garanti" column; for coupon 3 the label reads "Kupong 3" and the same field goes
        // to "reserv". The column not used stays empty.
        const bool ram = r.kupnr == 0;
        m_tabell.addRow({QString::number(r.kupnr),
            ram ? QStringLiteral("Ram") : QStringLiteral("Kupong ") + QString::number(r.kupnr),
            ram ? QStringLiteral("Garanti") : QString(), ram ? QString() : QStringLiteral("Reserv"),
            QString::number(r.avd), r.info, ram ? r.reserv : QString(), ram ? QString() : r.reserv});
    }
    m_rapport.title = QStringLiteral("System ") + QString::number(h.systemnr);
    m_rapport.source = &m_tabell;
    m_rapport.groupField = QStringLiteral("kupnr");
    // Labels stand in columns: six a column, seven for V5 and nine for V4,
    // counted from the frame's label on; V4 gets the page across.
    m_rapport.groupsPerColumn = h.typ == u"V4" ? 9 : h.typ == u"V5" ? 7 : 6;
    m_rapport.columnWidth = 88;
    const bool v4 = h.typ == u"V4";
    if (v4) {
        m_rapport.pageLayout.setOrientation(QPageLayout::Landscape);
        m_rapport.pageLayout.setMargins(QMarginsF(10, 8, 10, 8));
    }
    m_rapport.bands << rubrik(QStringLiteral("System ") + QString::number(h.systemnr), 12, true)
                    << rubrik(h.typ + QStringLiteral("  ") + h.bannamn + QStringLiteral("  ") + h.datum, 10)
                    << rubrik(QStringLiteral("Totalt pris ") + QString::number(h.pris) + QStringLiteral(" kr"), 10);
    // The group header takes its three texts from the table, since they differ between the frame
    // and the coupons.
    ReportBand grupp;
    grupp.kind = ReportBand::GroupHeader;
    grupp.height = v4 ? 4.5 : 6;
    grupp.lineBelow = true;
    ReportItem g = text(0, 40, QString(), 8, true);
    g.field = QStringLiteral("grupp");
    ReportItem gr = text(54, 20, QString(), 7, true);
    gr.field = QStringLiteral("garantirubrik");
    ReportItem rr = text(66, 20, QString(), 7, true);
    rr.field = QStringLiteral("reservrubrik");
    grupp.items << g << gr << rr;
    ReportBand mellanrum;
    mellanrum.kind = ReportBand::GroupFooter;
    mellanrum.height = v4 ? 1.5 : 4;
    m_rapport.bands << grupp << mellanrum;
    // The last two columns overlap, 54 to 86 and 66 to 86. That works because a row fills one of
    // them at most.
    const QList<Kolumn> kol{{0, 6, QString(), QStringLiteral("avd")}, {7, 46, QString(), QStringLiteral("info")},
        {54, 32, QString(), QStringLiteral("garanti")}, {66, 20, QString(), QStringLiteral("reserv")}};
    ReportBand rad = detalj(kol);
    // The smaller type must be set on the finished items, as the column list carries no size.
    for (ReportItem &it : rad.items)
        it.pointSize = 7;
    rad.height = v4 ? 3 : 4;
    m_rapport.bands << rad << sidfot();
}
