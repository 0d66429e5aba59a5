/*
 * Builds the optimisation-order report from rows held in memory: oppna reads the equation's head
 * and its variables, rapport turns them into a text table and a list of bands, and Preview and
 * Print pass the result to ReportOutput. Call oppna first and set QRLabel9 before showing, since
 * rapport takes in both at each build.
 */
#include "TQROptval.h"
#include "EquationReportParts.h"
#include "TQRRegression.h"
#include "report/ReportOutput.h"

using namespace EquationReportParts;

namespace {
const Qt::Alignment Hoger = Qt::AlignRight | Qt::AlignVCenter;
// The second string of an entry names a table field and must match one given to m_tabell in the
// constructor.
const QList<Kolumn> Kolumner{
    {0, 12, QStringLiteral("Nr"), QStringLiteral("nr"), Hoger},
    {15, 45, QStringLiteral("Variabel"), QStringLiteral("variabel")},
    {62, 10, QStringLiteral("Proc"), QStringLiteral("proc")},
    {75, 20, QStringLiteral("Vinnare"), QStringLiteral("vinnare"), Hoger},
    {98, 25, QStringLiteral("Vinnarproc"), QStringLiteral("vinnarproc"), Hoger},
    {126, 25, QStringLiteral("F-värde"), QStringLiteral("fvarde"), Hoger},
};
} // namespace

TQROptval::TQROptval(Tdm &dm)
    : m_dm(dm)
    , m_tabell({QStringLiteral("nr"), QStringLiteral("variabel"), QStringLiteral("proc"), QStringLiteral("vinnare"),
                QStringLiteral("vinnarproc"), QStringLiteral("fvarde")})
{
}

void TQROptval::oppna(int mlrid)
{
    m_huvud = mlrhuvud(m_dm, mlrid);
    m_rader = optvalrader(m_dm, mlrid);
}

const BandedReport &TQROptval::rapport()
{
    // The table outlives a build, so without this a Print after a Preview would list every
    // variable twice.
    m_tabell.clear();
    for (const OptvalRad &r : m_rader)
        m_tabell.addRow({QString::number(r.nr), r.variabel, r.proc, QString::number(r.vinnare), tal(r.vinnarproc, 2),
                         tal(r.fvarde, 2)});
    m_rapport = BandedReport();
    m_rapport.title = QStringLiteral("Optimeringsordning");
    // The report points at m_tabell rather than owning rows, so it must not outlive this object.
    m_rapport.source = &m_tabell;
    m_rapport.bands << rubrikband(QRLabel9);
    m_rapport.bands << mlrhuvudband(m_huvud);
    m_rapport.bands << kolumnrubriker(Kolumner) << detaljband(Kolumner) << sidfot();
    return m_rapport;
}

void TQROptval::Preview(QWidget *parent)
{
    ReportOutput::preview(rapport(), parent);
}

bool TQROptval::Print(QWidget *parent)
{
    return ReportOutput::print(rapport(), parent);
}
