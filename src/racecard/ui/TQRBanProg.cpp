/*
 * Prints a list of Banprogram rows as a banded report in which a row is a race heading, a start or
 * a past race. The caller sets the public labels and rankingordning, calls initiera to read the
 * rows, and then previews or prints. rapport copies the rows into m_tabell, where a few marker
 * columns decide which detail band a row belongs to, and lays out the bands in millimetres. The
 * report points at m_tabell, so both are valid only as long as this object lives.
 */
#include "TQRBanProg.h"

#include "report/ReportOutput.h"

#include <QColor>

namespace {

const Qt::Alignment Hoger = Qt::AlignRight | Qt::AlignVCenter;
const Qt::Alignment Vanster = Qt::AlignLeft | Qt::AlignVCenter;

// An item whose content comes from a table column: the literal text stays empty and the column
// name is set. Plain weight by default, unlike text below.
ReportItem falt(double x, double w, const char *namn, Qt::Alignment a = Vanster, double pt = 8, bool fet = false)
{
    return ReportItem{x, w, {}, QLatin1String(namn), a, pt, fet};
}
// An item with fixed text and no column name, bold by default because it serves titles and column
// captions.
ReportItem text(double x, double w, const QString &t, Qt::Alignment a = Vanster, double pt = 8, bool fet = true)
{
    return ReportItem{x, w, t, {}, a, pt, fet};
}

// Turns a colour number with red in the lowest byte into a "#rrggbb" name. For example 0xFF8040
// gives red 0x40, green 0x80 and blue 0xFF, so "#4080ff".
QString farg(unsigned c)
{
    // No colour row: the line stays white rather than black under black text.
    if (c == 0)
        return {};
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff)).name();
}

} // namespace

// The column order here is the order in which rapport fills its rows. A column added, removed or
// moved must be changed in both places, or values land under the wrong names.
TQRBanProg::TQRBanProg(Tdm &dm)
    : m_dm(dm)
    , m_tabell({"rubrik", "anm", "start", "spar", "horse", "rank", "pvalue", "intakt", "intaktii", "tillagg", "maskintid",
                "tidbesta", "odds", "streck", "tidigare", "beskrivning", "besk2", "kusk", "bana", "datum", "spardist",
                "placering", "tid", "loppodds", "farg"})
{
}

// rankingordning takes effect here and not in rapport, so a changed order needs a new call before
// it shows.
void TQRBanProg::initiera()
{
    m_rader = Banprogram::rader(m_dm, rankingordning);
}

const BandedReport &TQRBanProg::rapport()
{
    m_tabell.clear();
    for (const Banprogram::Rad &r : std::as_const(m_rader)) {
        // A row that is neither a start nor a past race is a race heading. Only such a row gets
        // its rubrik filled, which keeps the heading band's marker empty on the others.
        const bool ras = !r.start && !r.tidigare;
        // The owner's line prints bold.
        const bool fet = r.beskrivningsrad == 2;
        // The "x" in start and tidigare is a marker for the bands' whenField and is not printed.
        // The description goes into either beskrivning or besk2, never both.
        m_tabell.addRow({ras ? r.rubrik : QString(), r.anm, r.start ? QStringLiteral("x") : QString(), r.spar, r.horse, r.rank,
                         r.pvalue, r.intakt, r.intaktii, r.tillagg, r.maskintid, r.tidbesta, r.odds, r.streck,
                         r.tidigare ? QStringLiteral("x") : QString(), fet ? QString() : r.beskrivning,
                         fet ? r.beskrivning : QString(), r.kusk, r.bana, r.datum, r.spardist, r.placering, r.tid,
                         r.loppodds, farg(r.farg)});
    }
    // Starts from an empty report, since the bands are appended at the end. Without this a second
    // preview would hold each band twice.
    m_rapport = BandedReport();
    m_rapport.title = QStringLiteral("Banprogram");
    m_rapport.source = &m_tabell;

    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 10;
    titel.items << text(0, 60, QStringLiteral("Banprogram"), Vanster, 14) << text(62, 0, QRLabel3, Vanster, 12);
    ReportBand sidhuvud;
    sidhuvud.kind = ReportBand::PageHeader;
    sidhuvud.height = 5;
    sidhuvud.lineBelow = true;
    // Captions over right-aligned figures must end where the figures end. Rank is 51 + 10 = 61
    // here and 53 + 8 = 61 in the start band.
    sidhuvud.items << text(0, 8, QStringLiteral("Spår"), Vanster, 7) << text(8, 44, QStringLiteral("Häst"))
                   << text(51, 10, QStringLiteral("Rank"), Hoger) << text(62, 12, QStringLiteral("Värde"), Hoger)
                   << text(75, 18, QRLblAr, Hoger) << text(94, 16, QRLblFgAR, Hoger)
                   << text(111, 10, QStringLiteral("Till."), Hoger) << text(122, 12, QStringLiteral("Mtid"), Hoger)
                   << text(135, 12, QStringLiteral("Bästa"), Hoger) << text(148, 14, QStringLiteral("Odds"), Hoger)
                   << text(163, 0, QStringLiteral("Streck"), Hoger);
    ReportBand lopp;
    lopp.kind = ReportBand::Detail;
    // The three detail bands share one table, and each names its own marker column, so the rows
    // keep their order while the layout changes from row to row.
    lopp.whenField = QStringLiteral("rubrik");
    lopp.backgroundField = QStringLiteral("farg");
    lopp.height = 7;
    lopp.items << falt(0, 120, "rubrik", Vanster, 10, true) << falt(121, 0, "anm", Vanster, 9, true);
    ReportBand start;
    start.kind = ReportBand::Detail;
    start.whenField = QStringLiteral("start");
    start.backgroundField = QStringLiteral("farg");
    start.height = 5;
    start.items << falt(0, 6, "spar", Hoger, 9, true) << falt(8, 44, "horse", Vanster, 9, true) << falt(53, 8, "rank", Hoger)
                << falt(62, 12, "pvalue", Hoger) << falt(75, 18, "intakt", Hoger) << falt(94, 16, "intaktii", Hoger)
                << falt(111, 10, "tillagg", Hoger) << falt(122, 12, "maskintid", Hoger) << falt(135, 12, "tidbesta", Hoger)
                << falt(148, 14, "odds", Hoger) << falt(163, 0, "streck", Hoger);
    ReportBand tidigare;
    tidigare.kind = ReportBand::Detail;
    tidigare.whenField = QStringLiteral("tidigare");
    tidigare.backgroundField = QStringLiteral("farg");
    tidigare.height = 4;
    // beskrivning and besk2 take the same place, one plain and one bold. As one of them is empty
    // on each row, they never print over each other.
    tidigare.items << falt(8, 54, "beskrivning", Vanster, 7) << falt(8, 54, "besk2", Vanster, 7, true)
                   << falt(63, 36, "kusk", Vanster, 7) << falt(100, 10, "bana", Vanster, 7)
                   << falt(111, 20, "datum", Vanster, 7) << falt(132, 18, "spardist", Vanster, 7)
                   << falt(151, 8, "placering", Hoger, 7) << falt(160, 10, "tid", Hoger, 7)
                   << falt(171, 0, "loppodds", Hoger, 7);
    ReportBand sidfot;
    sidfot.kind = ReportBand::PageFooter;
    sidfot.height = 6;
    sidfot.items << ReportItem{0, 0, {}, QStringLiteral("#page"), Hoger, 8};
    m_rapport.bands << titel << sidhuvud << lopp << start << tidigare << sidfot;
    return m_rapport;
}

void TQRBanProg::Preview(QWidget *parent)
{
    // The report is rebuilt on each call, so labels changed since initiera come out without a new
    // database read.
    ReportOutput::preview(rapport(), parent);
}

bool TQRBanProg::Print(QWidget *parent)
{
    return ReportOutput::print(rapport(), parent);
}
