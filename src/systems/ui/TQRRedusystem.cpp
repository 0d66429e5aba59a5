/*
 * Lays out one reduced template for printing. Its coupons become the rows of a table, while its
 * number, sizes and guarantee lines become heading bands above them; the order in which bands are
 * added is the order of the page.
 */
#include "TQRRedusystem.h"
#include "SystemReportParts.h"
#include "report/ReportOutput.h"

using namespace SystemReportParts;

TQRRedusystem::TQRRedusystem(const TemplateStore::Mall &m)
    : m_tabell({QStringLiteral("kupnr"), QStringLiteral("g1"), QStringLiteral("g2"), QStringLiteral("g3"),
        QStringLiteral("g4"), QStringLiteral("g5"), QStringLiteral("g6"), QStringLiteral("g7")})
{
    // Each coupon goes in unchanged, so its strings must follow the table's columns: the coupon
    // number first, then g1 to g7.
    for (const QStringList &k : m.kuponger)
        m_tabell.addRow(k);
    m_rapport.title = QStringLiteral("System %1").arg(m.nr);
    m_rapport.source = &m_tabell;
    m_rapport.bands << rubrik(QStringLiteral("Reducerat system nr %1").arg(m.nr), 14, true);
    m_rapport.bands << rubrik(QStringLiteral("Typ %1    Konstr. %2    Garderade %3    Antal ej symmetrisk %4    "
                                             "Kuponger %5")
                                  .arg(m.typ, m.konstr, m.garderade, m.osym, m.antkup));
    QStringList grupper;
    // The letters follow the index, so antal[0] is printed after A and antal[5] after F.
    for (int g = 0; g < 6; ++g)
        grupper << QStringLiteral("%1 %2").arg(QChar(u'A' + g)).arg(m.antal[g]);
    m_rapport.bands << rubrik(grupper.join(QStringLiteral("    ")));
    m_rapport.bands << rubrik(QStringLiteral("Garanti"), 10, true);
    for (const QString &g : m.garanti)
        m_rapport.bands << rubrik(g);
    QList<Kolumn> kol{{0, 16, QStringLiteral("Kup nr"), QStringLiteral("kupnr")}};
    // Columns are 20 apart: g1 starts at 18 and g7 at 18 + 120 = 138.
    for (int c = 1; c <= 7; ++c)
        kol.append({18.0 + 20 * (c - 1), 18, QStringLiteral("Gard %1").arg(c), QStringLiteral("g%1").arg(c)});
    m_rapport.bands << kolumnrubriker(kol) << detalj(kol) << sidfot();
}

void TQRRedusystem::Preview(QWidget *parent) const
{
    ReportOutput::preview(m_rapport, parent);
}
