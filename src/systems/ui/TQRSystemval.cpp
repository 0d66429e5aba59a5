/*
 * Builds the printed list of templates with their price and win. The constructor copies the rows
 * in the order it receives them, so the caller sorts first, and the bands then pick their values
 * from that table by column name.
 */
#include "TQRSystemval.h"
#include "SystemReportParts.h"

using namespace SystemReportParts;

TQRSystemval::TQRSystemval(const QString &rubrik, const QList<SystemChoice::Rad> &rader)
    : m_tabell({QStringLiteral("nr"), QStringLiteral("typ"), QStringLiteral("garderade"), QStringLiteral("osym"),
        QStringLiteral("antkup"), QStringLiteral("pris"), QStringLiteral("vinst")})
{
    // The values must stand in the same order as the column names above.
    for (const SystemChoice::Rad &r : rader)
        m_tabell.addRow({QString::number(r.nr), r.typ, QString::number(r.garderade), QString::number(r.osym),
            QString::number(r.antkup), QString::number(r.pris), QString::number(r.vinst)});
    m_rapport.title = QStringLiteral("Val av System");
    m_rapport.source = &m_tabell;
    // The parameter rubrik hides the function of the same name, hence the qualified call.
    m_rapport.bands << SystemReportParts::rubrik(rubrik, 12, true);
    const QList<Kolumn> kol{{0, 18, QStringLiteral("Nr"), QStringLiteral("nr")},
        {20, 24, QStringLiteral("Typ"), QStringLiteral("typ")},
        {46, 20, QStringLiteral("Garderade"), QStringLiteral("garderade")},
        {68, 16, QStringLiteral("Effekt"), QStringLiteral("osym")},
        {86, 18, QStringLiteral("Antkup"), QStringLiteral("antkup")},
        {106, 22, QStringLiteral("Pris"), QStringLiteral("pris")},
        {130, 22, QStringLiteral("Vinst"), QStringLiteral("vinst")}};
    m_rapport.bands << kolumnrubriker(kol) << detalj(kol) << sidfot();
}
