/*
 * Reads the comments of a range of races and lays them out as a two-column list. The caller sets
 * first and the labels, calls oppna with the last race, and then previews or prints. The rows stay
 * in m_rader, and rapport builds table and layout from them anew each time without going to the
 * database.
 */
#include "TQRKommentarer.h"

#include "report/ReportOutput.h"

TQRKommentarer::TQRKommentarer(Tdm &dm)
    : m_dm(dm)
    , m_tabell({QStringLiteral("lopp"), QStringLiteral("kommentar")})
{
}

// The start of the range comes from the member first, which must be set before the call; it is 0
// otherwise.
void TQRKommentarer::oppna(int last)
{
    m_rader = Kommentarer::rapport(m_dm, first, last);
}

const BandedReport &TQRKommentarer::rapport()
{
    // The table is kept between calls, so old rows must go first or a second preview would list
    // the comments twice. The lopp column is filled from avd.
    m_tabell.clear();
    for (const Kommentarer::Rad &r : std::as_const(m_rader))
        m_tabell.addRow({r.avd, r.kommentar});
    m_rapport = BandedReport();
    m_rapport.title = QStringLiteral("Alla kommentarer");
    m_rapport.source = &m_tabell;

    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 10;
    // The labels are copied into the report here, so they must be set before Preview or Print,
    // though not before oppna.
    titel.items << ReportItem{0, 60, QStringLiteral("Alla kommentarer"), {}, Qt::AlignLeft | Qt::AlignVCenter, 14, true};
    titel.items << ReportItem{70, 30, QRLabel2, {}, Qt::AlignLeft | Qt::AlignVCenter, 11, true};
    titel.items << ReportItem{102, 20, QRLabel3, {}, Qt::AlignLeft | Qt::AlignVCenter, 11, true};
    titel.items << ReportItem{124, 0, QRLabel4, {}, Qt::AlignLeft | Qt::AlignVCenter, 11, true};
    ReportBand rubrik;
    rubrik.kind = ReportBand::PageHeader;
    rubrik.height = 6;
    rubrik.lineBelow = true;
    rubrik.items << ReportItem{0, 12, QStringLiteral("Lopp"), {}, Qt::AlignRight | Qt::AlignVCenter, 9, true};
    rubrik.items << ReportItem{16, 0, QStringLiteral("Kommentar"), {}, Qt::AlignLeft | Qt::AlignVCenter, 9, true};
    ReportBand detalj;
    detalj.kind = ReportBand::Detail;
    detalj.height = 5;
    // Same x, width and alignment as the "Lopp" caption above, so that the numbers end under it.
    detalj.items << ReportItem{0, 12, {}, QStringLiteral("lopp"), Qt::AlignRight | Qt::AlignVCenter};
    detalj.items << ReportItem{16, 0, {}, QStringLiteral("kommentar")};
    ReportBand sidfot;
    sidfot.kind = ReportBand::PageFooter;
    sidfot.height = 6;
    sidfot.items << ReportItem{0, 0, QStringLiteral("Sida"), {}, Qt::AlignRight | Qt::AlignVCenter, 8};
    m_rapport.bands << titel << rubrik << detalj << sidfot;
    return m_rapport;
}

void TQRKommentarer::Preview(QWidget *parent)
{
    ReportOutput::preview(rapport(), parent);
}

bool TQRKommentarer::Print(QWidget *parent)
{
    return ReportOutput::print(rapport(), parent);
}
