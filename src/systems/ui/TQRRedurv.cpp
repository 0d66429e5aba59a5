/*
 * Turns the result of a guarantee selection into a printable list. The constructor first copies
 * the rows into a table and then stacks the bands: heading, criteria, column headings, detail line
 * and footer. Preview() shows the finished report.
 */
#include "TQRRedurv.h"
#include "SystemReportParts.h"
#include "report/ReportOutput.h"

using namespace SystemReportParts;

TQRRedurv::TQRRedurv(const GuaranteeSelection::Kriterier &k, const QList<GuaranteeSelection::Rad> &rader)
    : m_tabell({QStringLiteral("nr"), QStringLiteral("typ"), QStringLiteral("garderade"), QStringLiteral("antkup"),
        QStringLiteral("chans")})
{
    for (const GuaranteeSelection::Rad &r : rader)
        m_tabell.addRow(
            {QString::number(r.nr), r.typ, QString::number(r.garderade), QString::number(r.antkup), r.chans});
    m_rapport.title = QStringLiteral("Systemlista");
    // The report refers to the table inside this same object, so it can be used only as long as
    // the object lives.
    m_rapport.source = &m_tabell;
    m_rapport.bands << rubrik(QStringLiteral("Systemlista"), 14, true);
    const auto t = GuaranteeSelection::rubriker(k);
    ReportBand garanti;
    garanti.kind = ReportBand::Title;
    garanti.height = 6;
    // Five headings 30 apart and 28 wide: the last, g = 4, starts at 120 and ends at 148.
    for (int g = 0; g < 5; ++g)
        garanti.items << text(30.0 * g, 28, t[g], 9);
    m_rapport.bands << garanti;
    QStringList ovrigt;
    if (k.chanssystem)
        ovrigt << QStringLiteral("Chanssystem");
    if (k.garderade)
        ovrigt << QStringLiteral("Antal garderade %1").arg(k.garderade);
    m_rapport.bands << rubrik(ovrigt.join(QStringLiteral("    ")));
    // The last name in each entry must match a column name given to m_tabell.
    const QList<Kolumn> kol{{0, 20, QStringLiteral("Systemnr"), QStringLiteral("nr")},
        {22, 24, QStringLiteral("Typ"), QStringLiteral("typ")},
        {48, 22, QStringLiteral("Garderade"), QStringLiteral("garderade")},
        {72, 22, QStringLiteral("Kuponger"), QStringLiteral("antkup")},
        {96, 22, QStringLiteral("Chans %"), QStringLiteral("chans")}};
    m_rapport.bands << kolumnrubriker(kol) << detalj(kol) << sidfot();
}

void TQRRedurv::Preview(QWidget *parent) const
{
    ReportOutput::preview(m_rapport, parent);
}
