/*
 * Describes a plain list report as a stack of bands: title, extra title lines, a bold heading row,
 * a detail row and a page number at the foot. No row is read here. The detail cells only name
 * their fields, and the returned report points to the caller's table.
 */
#include "Tabellrapport.h"

BandedReport tabellrapport(const QString &titel, const QStringList &rubriker, const QList<Rapportkolumn> &kolumner,
                           const ReportTable &rader)
{
    BandedReport r;
    r.title = titel;
    // Only the address is kept, so the table must live as long as the report is used.
    r.source = &rader;
    ReportBand t;
    t.kind = ReportBand::Title;
    t.height = 8;
    ReportItem tt;
    tt.text = titel;
    tt.pointSize = 12;
    tt.bold = true;
    t.items << tt;
    r.bands << t;
    // The title lines one below the other, each a band of its own.
    for (const QString &rubrik : rubriker) {
        ReportBand b;
        b.kind = ReportBand::Title;
        b.height = 5;
        ReportItem it;
        it.text = rubrik;
        b.items << it;
        r.bands << b;
    }
    ReportBand h;
    h.kind = ReportBand::PageHeader;
    h.height = 6;
    h.lineBelow = true;
    ReportBand d;
    d.kind = ReportBand::Detail;
    d.height = 4.5;
    double x = 0;
    for (const Rapportkolumn &k : kolumner) {
        ReportItem hi;
        hi.x = x;
        hi.width = k.bredd;
        hi.text = k.rubrik;
        hi.bold = true;
        hi.align = (k.hoger ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
        h.items << hi;
        // Copied from the heading, so position, width and alignment match.
        ReportItem di = hi;
        di.text.clear();
        di.field = k.falt;
        di.bold = false;
        d.items << di;
        // A 2 mm gap: widths 12 and 20 start the columns at 0, 14 and 36.
        x += k.bredd + 2;
    }
    r.bands << h << d;
    ReportBand f;
    f.kind = ReportBand::PageFooter;
    f.height = 6;
    ReportItem sida;
    sida.field = QStringLiteral("#page");
    sida.align = Qt::AlignRight | Qt::AlignVCenter;
    f.items << sida;
    r.bands << f;
    return r;
}
