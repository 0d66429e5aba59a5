/*
 * Lays out the printed list of head-to-head meetings as a banded report. oppna fetches the rows
 * from the database, rapport turns them into a table plus title, header, group, detail and footer
 * bands, and Preview shows the result. Call oppna and set the three labels first, since rapport
 * uses whatever they hold at that moment. Table and report are members rebuilt on each rapport
 * call.
 */
#include "Tqrinbmoten.h"

#include "report/ReportOutput.h"

namespace {
const Qt::Alignment V = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment H = Qt::AlignRight | Qt::AlignVCenter;
struct Kol
{
    double x, w;
    const char *rubrik, *falt;
    Qt::Alignment a;
};
// Each x lies one or two units past the end of the column before: Häst covers 60 to 110 and Kusk
// starts at 111. A falt must be among the names given to m_tabell in the constructor.
const Kol Kolumner[] = {{0, 22, "Datum", "datum", V}, {23, 12, "Bana", "bana", V}, {36, 10, "Lopp", "lopp", H},
                        {48, 10, "Spår", "spar", H},  {60, 50, "Häst", "horse", V}, {111, 16, "Kusk", "kusk", V},
                        {128, 16, "Odds", "odds", H}, {145, 16, "Tid", "tid", H},  {162, 0, "Plac", "plac", H}};
} // namespace

Tqrinbmoten::Tqrinbmoten(Tdm &dm)
    : m_dm(dm)
    , m_tabell({"grupp", "datum", "bana", "lopp", "spar", "horse", "kusk", "odds", "tid", "plac"})
{
}

void Tqrinbmoten::oppna()
{
    m_rader = Inbmotesutskrift::moten(m_dm);
}

const BandedReport &Tqrinbmoten::rapport()
{
    m_tabell.clear();
    // Date, track and race number joined form the grupp value, so rows from the same race share
    // one group.
    for (const Inbmotesutskrift::Mote &m : std::as_const(m_rader))
        m_tabell.addRow({m.datum + m.bana + m.lopp, m.datum, m.bana, m.lopp, m.spar, m.horse, m.kusk, m.odds, m.tid, m.plac});
    // Starting from an empty report keeps a second call from appending the bands twice.
    m_rapport = BandedReport();
    m_rapport.title = QStringLiteral("Inbördes möten");
    // The report only points at m_tabell, so it must not be used after this object is gone.
    m_rapport.source = &m_tabell;
    m_rapport.groupField = QStringLiteral("grupp");
    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 10;
    titel.items << ReportItem{0, 60, QStringLiteral("Inbördes möten"), {}, V, 14, true}
                << ReportItem{62, 30, QRLabel1, {}, V, 12, true} << ReportItem{94, 28, QRLabel2, {}, V, 11, true}
                << ReportItem{124, 0, QRLabel3, {}, V, 11, true};
    ReportBand huvud;
    huvud.kind = ReportBand::PageHeader;
    huvud.height = 6;
    huvud.lineBelow = true;
    ReportBand detalj;
    detalj.kind = ReportBand::Detail;
    detalj.height = 5;
    // Heading and value take the same position, width and alignment, which keeps them in line.
    for (const Kol &k : Kolumner) {
        huvud.items << ReportItem{k.x, k.w, QString::fromUtf8(k.rubrik), {}, k.a, 9, true};
        detalj.items << ReportItem{k.x, k.w, {}, QLatin1String(k.falt), k.a, 9};
    }
    ReportBand grupp;
    grupp.kind = ReportBand::GroupHeader;
    grupp.height = 2;
    ReportBand sidfot;
    sidfot.kind = ReportBand::PageFooter;
    sidfot.height = 6;
    sidfot.items << ReportItem{0, 0, {}, QStringLiteral("#page"), H, 8};
    m_rapport.bands << titel << huvud << grupp << detalj << sidfot;
    return m_rapport;
}

void Tqrinbmoten::Preview(QWidget *parent)
{
    ReportOutput::preview(rapport(), parent);
}
