/*
 * Asks for a selection of races and shows the winners in it with their ranking values.
 * Rankingvinnare1Click drives the run: it fills the dialog's start dates, reads the selection once
 * the dialog is accepted, loads the rows with oppna, sets the three label lines and hands the
 * report object over for preview. rapport rebuilds table and bands from the loaded rows at each
 * call, so the labels must be in place before it runs.
 */
#include "TQRRankingVinnare.h"
#include "Clock.h"
#include "EquationReportParts.h"
#include "TDlgRankingVinnare.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "report/ReportOutput.h"

#include <QDateEdit>
#include <QDialog>

using namespace EquationReportParts;

namespace {
const Qt::Alignment Hoger = Qt::AlignRight | Qt::AlignVCenter;
// Field names here must match those given to m_tabell; the cells in rapport are then added in the
// constructor's field order.
const QList<Kolumn> Kolumner{
    {0, 22, QStringLiteral("Datum"), QStringLiteral("datum")},
    {23, 12, QStringLiteral("Bana"), QStringLiteral("bana")},
    {36, 10, QStringLiteral("Lopp"), QStringLiteral("lopp"), Hoger},
    {48, 10, QStringLiteral("Spår"), QStringLiteral("spar"), Hoger},
    {60, 16, QStringLiteral("Häst"), QStringLiteral("horse")},
    {78, 10, QStringLiteral("St"), QStringLiteral("startsatt")},
    {90, 10, QStringLiteral("Dist"), QStringLiteral("distans")},
    {102, 10, QStringLiteral("Div"), QStringLiteral("division")},
    {114, 20, QStringLiteral("Prognos"), QStringLiteral("prognos"), Hoger},
    {136, 16, QStringLiteral("Odds"), QStringLiteral("odds"), Hoger},
    {154, 16, QStringLiteral("Ranking"), QStringLiteral("ranking"), Hoger},
};
} // namespace

TQRRankingVinnare::TQRRankingVinnare(Tdm &dm)
    : m_dm(dm)
    , m_tabell({QStringLiteral("datum"), QStringLiteral("bana"), QStringLiteral("lopp"), QStringLiteral("spar"),
                QStringLiteral("horse"), QStringLiteral("startsatt"), QStringLiteral("distans"),
                QStringLiteral("division"), QStringLiteral("prognos"), QStringLiteral("odds"),
                QStringLiteral("ranking")})
{
}

void TQRRankingVinnare::oppna(const RankingVinnare::Urval &u, int beroende)
{
    m_rader = RankingVinnare::vinnare(m_dm, u, beroende);
}

const BandedReport &TQRRankingVinnare::rapport()
{
    // Starts from an empty table, so that a repeated call does not double the winners.
    m_tabell.clear();
    for (const RankingVinnare::Rad &r : m_rader)
        m_tabell.addRow({r.datum, r.bana, QString::number(r.lopp), QString::number(r.spar), r.horse, r.startsatt,
                         r.distans, r.division, tal(r.prognos, 2), r.odds, QString::number(r.ranking)});
    m_rapport = BandedReport();
    m_rapport.title = QStringLiteral("Ranking av vinnare");
    m_rapport.source = &m_tabell;
    m_rapport.bands << rubrikband(QStringLiteral("Ranking av vinnare"));
    // All three lines get a band even when a label is empty, so the layout keeps its height.
    for (const QString &l : {QRLabel18, QRLabel19, QRLabel20})
        m_rapport.bands << rubrikband(l, 10);
    m_rapport.bands << kolumnrubriker(Kolumner) << detaljband(Kolumner);
    ReportBand summa;
    summa.kind = ReportBand::Summary;
    summa.height = 8;
    // Counts the loaded rows, so a selection without winners still prints a report, with the
    // number 0.
    summa.items << text(0, 0, QStringLiteral("Antal vinnare: %1").arg(m_rader.size()), 9, true);
    m_rapport.bands << summa << sidfot();
    return m_rapport;
}

void TQRRankingVinnare::Preview(QWidget *parent)
{
    ReportOutput::preview(rapport(), parent);
}

bool Rankingvinnare1Click(Tdm &dm, QWidget *parent, const std::function<int(TDlgRankingVinnare &)> &visa,
                          const std::function<void(TQRRankingVinnare &)> &forhandsgranska)
{
    TDlgRankingVinnare d(dm, parent);
    const QDate idag = Clock::instance().today();
    // The dates run from 730 days ago to yesterday, which is 730 days with both ends counted;
    // today is left out. Both are worked out from one reading of the clock.
    d.DateTimePicker2->setDate(idag.addDays(-1));
    d.DateTimePicker1->setDate(idag.addDays(-730));
    d.setWindowTitle(QStringLiteral("Ranking av vinnare"));
    // Anything but Accepted ends here, before the winners are read from the database.
    if (visa(d) != QDialog::Accepted)
        return false;
    const RankingVinnare::Urval u = d.urval();
    TQRRankingVinnare qr(dm);
    // A DbError from this call is not caught here but goes on to the caller, and no preview is
    // shown.
    qr.oppna(u, dm.beroende);
    qr.QRLabel18 = isoText(u.fran) + QStringLiteral(" - ") + isoText(u.till);
    qr.QRLabel19 = QStringLiteral("Urval ") + RankingVinnare::urvalskod(u);
    qr.QRLabel20 = dm.beroende == 1 ? QStringLiteral("Beroende variabel Placering")
                                    : QStringLiteral("Beroende variabel Tid");
    // qr is a local object and its report points into it, so forhandsgranska must be finished with
    // both when it returns.
    forhandsgranska(qr);
    return true;
}
