/*
 * Builds the win-estimate report from rows that oppna reads once and keeps. Preview and Print both
 * call rapport, which refills the table and rebuilds the bands on every call, so oppna has to come
 * first; before it the table gets no rows.
 */
#include "TqrWinest.h"
#include "EquationReportParts.h"
#include "report/ReportOutput.h"

using namespace EquationReportParts;

namespace {
const Qt::Alignment Hoger = Qt::AlignRight | Qt::AlignVCenter;
const QList<Kolumn> Kolumner{
    {0, 15, QStringLiteral("Rank"), QStringLiteral("rank"), Hoger},
    {18, 20, QStringLiteral("Antal"), QStringLiteral("ant"), Hoger},
    {41, 20, QStringLiteral("Vinnare"), QStringLiteral("vinnare"), Hoger},
    {64, 22, QStringLiteral("Procent"), QStringLiteral("procent"), Hoger},
    {89, 18, QStringLiteral("Odds"), QStringLiteral("odds"), Hoger},
};
} // namespace

TqrWinest::TqrWinest(Tdm &dm)
    : m_dm(dm)
    , m_tabell({QStringLiteral("rank"), QStringLiteral("ant"), QStringLiteral("vinnare"), QStringLiteral("procent"),
                QStringLiteral("odds")})
{
}

void TqrWinest::oppna(int mlrid)
{
    m_rader = winestrader(m_dm, mlrid);
}

const BandedReport &TqrWinest::rapport()
{
    // Emptied first, or a print after a preview would list every row twice. Values go in by
    // position, in the field order given in the constructor; odds are kept in tenths, so 35
    // becomes 3.5.
    m_tabell.clear();
    for (const WinestRad &r : m_rader)
        m_tabell.addRow({QString::number(r.rank), QString::number(r.ant), QString::number(r.vinnare), tal(r.procent, 2),
                         tal(r.odds / 10.0, 1)});
    m_rapport = BandedReport();
    m_rapport.title = QStringLiteral("Vinstchans");
    m_rapport.source = &m_tabell;
    m_rapport.bands << rubrikband(QRLabel4) << kolumnrubriker(Kolumner) << detaljband(Kolumner) << sidfot();
    return m_rapport;
}

void TqrWinest::Preview(QWidget *parent)
{
    ReportOutput::preview(rapport(), parent);
}

bool TqrWinest::Print(QWidget *parent)
{
    return ReportOutput::print(rapport(), parent);
}
