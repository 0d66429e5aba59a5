/*
 * Builds printable reports by filling two objects together: a table with field names and rows, and
 * a report with bands whose items refer to those fields by name. The list reports share one helper
 * that turns a column list into captions, detail fields and an optional group, after which each
 * function adds its rows. The leg grid builds its own bands, because each cell holds two fields.
 * Field names and row values are matched by position, so both sides must be changed together.
 * Nothing here sorts: rows print in the order received.
 */
#include "Spelrapporter.h"
#include "BetLegs.h"

#include "report/BandedReport.h"
#include "report/ReportTable.h"

#include <QLocale>

#include <algorithm>

namespace {

// Makes an item with a fixed text, the same wherever its band is printed; captions and titles use
// it.
ReportItem text(double x, double w, const QString &t, bool bold = false, double size = 9)
{
    ReportItem it;
    it.x = x;
    it.width = w;
    it.text = t;
    it.bold = bold;
    it.pointSize = size;
    return it;
}
// Makes an item bound to a field name, so its content comes from the data and not from a text set
// here.
ReportItem falt(double x, double w, const QString &f, double size = 9)
{
    ReportItem it;
    it.x = x;
    it.width = w;
    it.field = f;
    it.pointSize = size;
    return it;
}

// One list column: its caption, the table field it shows and its width. The caption goes to the
// page header and the field to the detail band.
struct Kolumn
{
    QString rubrik, falt;
    double bredd;
};

// Title, column captions on every page, one detail line per row, page number at the foot.
void lista(BandedReport &r, ReportTable &t, const QString &titel, const QString &undertitel,
           const QList<Kolumn> &kolumner, const QString &grupp = QString(), double size = 9)
{
    // The order of this list is the order in which callers must give their row values. A group
    // field that is not a column is added last, so its value would then come after all the column
    // values.
    QStringList f;
    for (const Kolumn &k : kolumner)
        f << k.falt;
    if (!grupp.isEmpty() && !f.contains(grupp))
        f << grupp;
    t.setFields(f);
    r.title = titel;
    // The report holds the address of the table, so the table must live as long as the report is
    // used. Rows may be added after this point, as the callers do.
    r.source = &t;
    ReportBand tb;
    tb.kind = ReportBand::Title;
    tb.height = 16;
    // Title and subtitle share one band of height 16: the title is aligned to its top and the
    // subtitle to its bottom.
    ReportItem a = text(0, 0, titel, true, 14);
    a.align = Qt::AlignLeft | Qt::AlignTop;
    ReportItem b = text(0, 0, undertitel, false, 10);
    b.align = Qt::AlignLeft | Qt::AlignBottom;
    tb.items << a << b;
    ReportBand ph;
    ph.kind = ReportBand::PageHeader;
    ph.height = 6;
    ph.lineBelow = true;
    ReportBand d;
    d.kind = ReportBand::Detail;
    // Caption and field get the same x and width, so they stay in line. With widths 12, 10 and 50
    // the columns start at 0, 12 and 22.
    double x = 0;
    for (const Kolumn &k : kolumner) {
        ph.items << text(x, k.bredd, k.rubrik, true, size);
        d.items << falt(x, k.bredd, k.falt, size);
        x += k.bredd;
    }
    // Bands are appended, so the report should come in without bands of its own; filling it twice
    // would give it two sets.
    r.bands << tb << ph;
    if (!grupp.isEmpty()) {
        r.groupField = grupp;
        // The group header has no items: its height of 2 only puts space between one group and the
        // next.
        ReportBand gh;
        gh.kind = ReportBand::GroupHeader;
        gh.height = 2;
        r.bands << gh;
    }
    ReportBand pf;
    pf.kind = ReportBand::PageFooter;
    pf.height = 6;
    // "#page" is not among the table's fields; the report layer supplies it.
    ReportItem sida = falt(0, 0, QStringLiteral("#page"));
    sida.align = Qt::AlignRight | Qt::AlignVCenter;
    pf.items << sida;
    r.bands << d << pf;
}

} // namespace

namespace Spelrapporter {

// With `kuponger` the coupon number becomes both the first column and the group, and the heading
// changes from "Ram" to "Spelförslag". The same flag must decide the columns and the row values.
void ram(BandedReport &rapport, ReportTable &tabell, const QString &titel, const QString &rader,
         const std::vector<UtskriftSpelRad> &rows, bool kuponger)
{
    QList<Kolumn> k;
    if (kuponger)
        k << Kolumn{QStringLiteral("Förslag"), QStringLiteral("kupnr"), 18};
    k << Kolumn{QStringLiteral("Avd"), QStringLiteral("avd"), 15} << Kolumn{QStringLiteral("Hästar"), QStringLiteral("info"), 90}
      << Kolumn{QStringLiteral("Reserver"), QStringLiteral("reserv"), 30} << Kolumn{QStringLiteral("Pris"), QStringLiteral("pris"), 25};
    lista(rapport, tabell, kuponger ? QStringLiteral("Spelförslag") : QStringLiteral("Ram"),
          titel + (rader.isEmpty() ? QString() : QStringLiteral("    ") + rader), k,
          kuponger ? QStringLiteral("kupnr") : QString());
    for (const UtskriftSpelRad &r : rows) {
        // The coupon number is added under the same condition as its column. Without that match
        // every value would land one field off.
        QStringList v;
        if (kuponger)
            v << QString::number(r.kupnr);
        v << QString::number(r.avd) << r.info << r.reserv << r.pris;
        tabell.addRow(v);
    }
}

// `lopp` changes only the first caption; the field is "tvlid" either way, and it is also the
// group, so the list breaks at each new leg or race.
void ranking(BandedReport &rapport, ReportTable &tabell, const QString &rubrik, const QString &typ,
             const QString &datum, const QString &bannamn, bool lopp, const std::vector<UtskriftProgRad> &rows,
             const std::function<QString(const QString &)> &division)
{
    lista(rapport, tabell, rubrik, typ + QLatin1Char(' ') + datum + QStringLiteral("  ") + bannamn,
          {{lopp ? QStringLiteral("Lopp") : QStringLiteral("Avd"), QStringLiteral("tvlid"), 10},
           {QStringLiteral("Nr"), QStringLiteral("spar"), 8},
           {QStringLiteral("Häst"), QStringLiteral("horse"), 44},
           {QStringLiteral("Ranktal"), QStringLiteral("pvalue"), 17},
           {QStringLiteral("Rank"), QStringLiteral("rank"), 11},
           {QStringLiteral("Odds"), QStringLiteral("odds"), 13},
           {QStringLiteral("Streck"), QStringLiteral("streck"), 14},
           {QStringLiteral("Mtid"), QStringLiteral("maskintid"), 13},
           {QStringLiteral("Till."), QStringLiteral("tillagg"), 11},
           {QStringLiteral("Plac"), QStringLiteral("plac"), 10},
           {QStringLiteral("Div"), QStringLiteral("division"), 14},
           {QStringLiteral("ATG"), QStringLiteral("atgkod"), 12},
           {QStringLiteral("Dist"), QStringLiteral("distans"), 12}},
          QStringLiteral("tvlid"), 8);
    // Swedish number format gives the ranking value a decimal comma: 12.5 is printed as "12,50".
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    for (const UtskriftProgRad &r : rows) {
        // `division` is tested first because calling an empty std::function throws. The lookup is
        // also skipped for "V", "U" and an empty placing, which leave the column blank.
        const QString div = division && r.plac != u"V" && r.plac != u"U" && !r.plac.isEmpty() ? division(r.plac)
                                                                                              : QString();
        tabell.addRow({QString::number(r.tvlid), QString::number(r.spar), r.horse, sv.toString(r.pvalue, 'f', 2),
                       QString::number(r.rank), r.odds, r.streck, QString::number(r.maskintid), r.tillagg, r.plac, div,
                       r.atgkod, r.distans});
    }
}

// Grouped by leg like the ranking. The four row values follow the order of the four columns.
void kommentarer(BandedReport &rapport, ReportTable &tabell, const QString &datum, const QString &typ,
                 const QString &bannamn, const std::vector<UtskriftKommentarRad> &rows)
{
    lista(rapport, tabell, QStringLiteral("Kommentarer"),
          datum + QStringLiteral("  ") + typ + QStringLiteral("  ") + bannamn,
          {{QStringLiteral("Avd"), QStringLiteral("avd"), 12},
           {QStringLiteral("Nr"), QStringLiteral("spar"), 10},
           {QStringLiteral("Häst"), QStringLiteral("horse"), 50},
           {QStringLiteral("Kommentar"), QStringLiteral("kommentar"), 110}},
          QStringLiteral("avd"));
    for (const UtskriftKommentarRad &k : rows)
        tabell.addRow({QString::number(k.avd), QString::number(k.spar), k.horse, k.kommentar});
}

// One row per rank, with a horse and its driver for each leg. It does not go through the list
// helper, since two fields share each column.
void grid(BandedReport &rapport, ReportTable &tabell, const QString &typ, const QString &titel,
          const QStringList &rubriker, const std::vector<UtskriftGridRad> &rows, bool tid)
{
    // Never fewer than six leg columns.
    const int legs = std::max(6, betLegs(typ));
    // The rank column takes 8 of the total width 270 and the legs share the other 262: 32.75 each
    // for eight legs, about 43.7 for six.
    const double bredd = (270.0 - 8) / legs;
    // Field order is rank, hast1, kusk1, hast2, kusk2 and so on; the row loop at the end must add
    // its values in the same order.
    QStringList f{QStringLiteral("rank")};
    for (int l = 1; l <= legs; ++l)
        f << QStringLiteral("hast%1").arg(l) << QStringLiteral("kusk%1").arg(l);
    tabell.setFields(f);
    rapport.title = QStringLiteral("Spelförslag II");
    rapport.source = &tabell;
    rapport.pageLayout.setOrientation(QPageLayout::Landscape);
    ReportBand tb;
    tb.kind = ReportBand::Title;
    tb.height = 10;
    tb.items << text(0, 0, titel, true, 12);
    ReportBand ph;
    ph.kind = ReportBand::PageHeader;
    ph.height = 6;
    ph.lineBelow = true;
    ph.items << text(0, 8, tid ? QStringLiteral("Tid") : QStringLiteral("Nr"), true, 8);
    ReportBand d;
    d.kind = ReportBand::Detail;
    // High enough for two lines: the horse is aligned to the top of the cell and the driver, in
    // smaller type, to the bottom.
    d.height = 9;
    ReportItem rk = falt(0, 8, QStringLiteral("rank"), 8);
    rk.align = Qt::AlignLeft | Qt::AlignTop;
    d.items << rk;
    // Legs count from 1 in the field names but from 0 in the headings. value() gives an empty
    // heading when there are fewer headings than columns.
    for (int l = 1; l <= legs; ++l) {
        const double x = 8 + (l - 1) * bredd;
        ph.items << text(x, bredd, rubriker.value(l - 1), true, 8);
        ReportItem h = falt(x, bredd, QStringLiteral("hast%1").arg(l), 8);
        h.align = Qt::AlignLeft | Qt::AlignTop;
        ReportItem k = falt(x, bredd, QStringLiteral("kusk%1").arg(l), 7);
        k.align = Qt::AlignLeft | Qt::AlignBottom;
        d.items << h << k;
    }
    rapport.bands << tb << ph << d;
    for (const UtskriftGridRad &r : rows) {
        // A row with fewer legs than the grid is filled out with empty texts, so each row has 1 +
        // 2 * legs values, 13 for six legs.
        QStringList v{QString::number(r.rank)};
        for (int l = 0; l < legs; ++l)
            v << r.hast.value(l) << r.kusk.value(l);
        tabell.addRow(v);
    }
}

} // namespace Spelrapporter
