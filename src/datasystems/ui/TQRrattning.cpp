/*
 * Lays out the printed grading as a banded report. The constructor first copies the result lines
 * into a table, then adds title bands for the system, its price and the correct row, and last a
 * page header and a detail band bound to the table's columns. The two helpers build fixed text and
 * table-bound items, and the finished report is handed out by reference.
 */
#include "TQRrattning.h"

namespace {

ReportItem text(double x, double bredd, const QString &t, double punkter = 9, bool fet = false)
{
    ReportItem it;
    it.x = x;
    it.width = bredd;
    it.text = t;
    it.pointSize = punkter;
    it.bold = fet;
    return it;
}

// The text stays empty because the content comes from the table column called `namn`.
ReportItem falt(double x, double bredd, const QString &namn, Qt::Alignment a = Qt::AlignLeft | Qt::AlignVCenter)
{
    ReportItem it = text(x, bredd, QString());
    it.field = namn;
    it.align = a;
    return it;
}

} // namespace

TQRrattning::TQRrattning(const QString &rubrik, const QString &pris, const QList<Avdelning> &avdelningar,
                         const QList<Rad> &rader)
    : m_tabell({QStringLiteral("rad"), QStringLiteral("resultat"), QStringLiteral("vinstkr"), QStringLiteral("ratt"),
                QStringLiteral("utdelning")})
{
    int i = 0;
    // Values go in the order of the column names given to `m_tabell`, with the row number counted
    // from 1.
    for (const Rad &r : rader)
        m_tabell.addRow({QString::number(++i), r.resultat, r.vinstkr, r.ratt, r.utdelning});
    m_rapport.title = QStringLiteral("Rättning av system");
    // The report holds the address of the member table, so it must not be used after this object
    // is gone.
    m_rapport.source = &m_tabell;

    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 9;
    titel.items << text(0, 130, rubrik, 12, true) << text(130, 0, QStringLiteral("Pris ") + pris, 10);
    m_rapport.bands << titel;
    ReportBand rattrad;
    rattrad.kind = ReportBand::Title;
    rattrad.height = 6;
    rattrad.items << text(0, 0, QStringLiteral("Rätt rad"), 10, true);
    m_rapport.bands << rattrad;
    for (const Avdelning &a : avdelningar) {
        ReportBand b;
        b.kind = ReportBand::Title;
        b.height = 5;
        b.items << text(0, 20, QStringLiteral("Avd %1").arg(a.avd)) << text(22, 12, a.ratt) << text(36, 0, a.hast);
        m_rapport.bands << b;
    }
    ReportBand luft;
    luft.kind = ReportBand::Title;
    luft.height = 5;
    luft.lineBelow = true;
    m_rapport.bands << luft;

    // The headings share their x positions and widths with the detail items below, so a column
    // must be moved in both bands.
    ReportBand huvud;
    huvud.kind = ReportBand::PageHeader;
    huvud.height = 6;
    huvud.lineBelow = true;
    huvud.items << text(0, 10, QStringLiteral("Rad"), 8, true) << text(12, 40, QStringLiteral("Resultat"), 8, true)
                << text(54, 24, QStringLiteral("Vinst kr"), 8, true) << text(90, 20, QStringLiteral("Rätt"), 8, true)
                << text(112, 24, QStringLiteral("Utdelning"), 8, true);
    ReportBand rad;
    rad.kind = ReportBand::Detail;
    rad.height = 5;
    // These names must match the table's column names. The two money columns are right-aligned so
    // that their amounts line up at the right edge.
    rad.items << falt(0, 10, QStringLiteral("rad")) << falt(12, 40, QStringLiteral("resultat"))
              << falt(54, 24, QStringLiteral("vinstkr"), Qt::AlignRight | Qt::AlignVCenter)
              << falt(90, 20, QStringLiteral("ratt")) << falt(112, 24, QStringLiteral("utdelning"), Qt::AlignRight | Qt::AlignVCenter);
    m_rapport.bands << huvud << rad;
}
