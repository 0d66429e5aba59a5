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
        const bool ram = r.kupnr == 0;
        m_tabell.addRow({QString::number(r.kupnr),
            ram ? QStringLiteral("Ram") : QStringLiteral("Kupong ") + QString::number(r.kupnr),
            ram ? QStringLiteral("Garanti") : QString(), ram ? QString() : QStringLiteral("Reserv"),
            QString::number(r.avd), r.info, ram ? r.reserv : QString(), ram ? QString() : r.reserv});
    }
    m_rapport.title = QStringLiteral("System ") + QString::number(h.systemnr);
    m_rapport.source = &m_tabell;
    m_rapport.groupField = QStringLiteral("kupnr");
    // The V4 labels hold nine coupons a column: they get the page across.
    if (h.typ == u"V4")
        m_rapport.pageLayout.setOrientation(QPageLayout::Landscape);
    m_rapport.bands << rubrik(QStringLiteral("System ") + QString::number(h.systemnr), 12, true)
                    << rubrik(h.typ + QStringLiteral("  ") + h.bannamn + QStringLiteral("  ") + h.datum, 10)
                    << rubrik(QStringLiteral("Totalt pris ") + PlayedSystems::insatsText(h.insats) + QStringLiteral(" kr"), 10);
    ReportBand grupp;
    grupp.kind = ReportBand::GroupHeader;
    grupp.height = 7;
    grupp.lineBelow = true;
    ReportItem g = text(0, 40, QString(), 9, true);
    g.field = QStringLiteral("grupp");
    ReportItem gr = text(70, 30, QString(), 8, true);
    gr.field = QStringLiteral("garantirubrik");
    ReportItem rr = text(110, 30, QString(), 8, true);
    rr.field = QStringLiteral("reservrubrik");
    grupp.items << g << gr << rr;
    m_rapport.bands << grupp;
    const QList<Kolumn> kol{{0, 10, QString(), QStringLiteral("avd")}, {12, 56, QString(), QStringLiteral("info")},
        {70, 40, QString(), QStringLiteral("garanti")}, {110, 30, QString(), QStringLiteral("reserv")}};
    m_rapport.bands << detalj(kol) << sidfot();
}
