/*
 * Lists the races an equation won, under up to four heading lines and above a count. oppna fetches
 * the rows once, and rapport makes table and bands from them whenever Preview or Print asks. The
 * caller sets the labels between oppna and showing, or earlier, as oppna leaves them alone.
 */
#include "TQRVinnare.h"
#include "EquationReportParts.h"
#include "report/ReportOutput.h"

using namespace EquationReportParts;

namespace {
const Qt::Alignment Hoger = Qt::AlignRight | Qt::AlignVCenter;
// Datum and Bana have a capital while the other field names do not; keep the spelling equal to
// that in m_tabell's list.
const QList<Kolumn> Kolumner{
    {0, 22, QStringLiteral("Datum"), QStringLiteral("Datum")},
    {23, 12, QStringLiteral("Bana"), QStringLiteral("Bana")},
    {36, 10, QStringLiteral("Lopp"), QStringLiteral("lopp"), Hoger},
    {48, 10, QStringLiteral("Spår"), QStringLiteral("spar"), Hoger},
    {62, 60, QStringLiteral("Häst"), QStringLiteral("horse")},
    {124, 12, QStringLiteral("Plac"), QStringLiteral("plac"), Hoger},
    {138, 18, QStringLiteral("Tid"), QStringLiteral("tid"), Hoger},
    {158, 20, QStringLiteral("Odds"), QStringLiteral("odds"), Hoger},
};
} // namespace

TQRVinnare::TQRVinnare(Tdm &dm)
    : m_dm(dm)
    , m_tabell({QStringLiteral("Datum"), QStringLiteral("Bana"), QStringLiteral("lopp"), QStringLiteral("spar"),
                QStringLiteral("horse"), QStringLiteral("plac"), QStringLiteral("tid"), QStringLiteral("odds")})
{
}

void TQRVinnare::oppna(int mlrid)
{
    m_rader = vinnarrader(m_dm, mlrid);
}

const BandedReport &TQRVinnare::rapport()
{
    // Rows from an earlier build must go first, or the table would no longer agree with the count
    // in the summary.
    m_tabell.clear();
    for (const VinnareRad &r : m_rader)
        m_tabell.addRow({r.Datum, r.Bana, r.lopp, QString::number(r.spar), r.horse, r.plac, r.tid, r.odds});
    m_rapport = BandedReport();
    m_rapport.title = QStringLiteral("Vinnare");
    m_rapport.source = &m_tabell;
    m_rapport.bands << rubrikband(QRLabel1);
    // Empty lines are skipped and take no space: with only QRLabel2 set, the report has two
    // heading bands, QRLabel1's and this one.
    for (const QString &l : {QRLabel2, QRLabel12, QRLabel13})
        if (!l.isEmpty())
            m_rapport.bands << rubrikband(l, 10);
    m_rapport.bands << kolumnrubriker(Kolumner) << detaljband(Kolumner);
    ReportBand summa;
    summa.kind = ReportBand::Summary;
    summa.height = 8;
    // One row is one race won, so the row count serves as the number of races.
    summa.items << text(0, 0, QStringLiteral("Antal lopp: %1").arg(m_rader.size()), 9, true);
    m_rapport.bands << summa << sidfot();
    return m_rapport;
}

void TQRVinnare::Preview(QWidget *parent)
{
    ReportOutput::preview(rapport(), parent);
}

bool TQRVinnare::Print(QWidget *parent)
{
    return ReportOutput::print(rapport(), parent);
}
