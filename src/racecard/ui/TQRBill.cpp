/*
 * Lays out a list of ready-made text rows as a table grouped by race, with page breaks between
 * chosen races. satt stores the rows and works out the breaks from the number of rows in each
 * race; rapport then walks the same rows, counts the races in the same way and marks the first row
 * of a race that is to begin a new page. The rows must come with each race's starts together, as a
 * race is recognised by a change in the second value.
 */
#include "TQRBill.h"

#include "report/ReportOutput.h"

namespace {
const Qt::Alignment V = Qt::AlignLeft | Qt::AlignVCenter;
const Qt::Alignment H = Qt::AlignRight | Qt::AlignVCenter;
// Printed columns: field index, x, width (mm).
struct Kol
{
    int falt;
    double x, w;
    Qt::Alignment a;
};
// Listed from left to right on the page, which is not quite the field order: 9 comes before 7, 15
// before 14, and 18 is not printed.
const Kol Kolumner[] = {{6, 0, 6, H},    {9, 8, 36, V},   {7, 45, 26, V},  {8, 72, 12, V},  {10, 85, 10, H},
                        {11, 96, 8, H},  {12, 105, 9, H}, {13, 115, 9, H}, {15, 125, 10, H}, {14, 136, 11, H},
                        {16, 148, 9, H}, {17, 158, 9, H}, {19, 168, 0, H}};
} // namespace

void TQRBill::satt(const QList<QStringList> &rader)
{
    m_rader = rader;
    QList<int> perLopp;
    QString senaste;
    for (const QStringList &r : rader) {
        // A changed race number opens a new count, so rows of races 1, 1, 1, 2, 2 give the counts
        // 3 and 2. An empty list gives no counts.
        if (perLopp.isEmpty() || r.at(1) != senaste)
            perLopp << 0;
        senaste = r.at(1);
        ++perLopp.last();
    }
    m_bryt = Inbmotesutskrift::sidbrytningar(perLopp);
}

const BandedReport &TQRBill::rapport()
{
    const QStringList &falt = Inbmotesutskrift::ranklistfalt();
    QStringList kolumner = falt;
    // The two extra columns come last, so each row must hold exactly as many values as
    // ranklistfalt has names before its own two are appended.
    kolumner << QStringLiteral("#bryt") << QStringLiteral("#lopprubrik");
    m_tabell.setFields(kolumner);
    m_tabell.clear();
    int lopp = -1;
    QString senaste;
    for (const QStringList &r : std::as_const(m_rader)) {
        QStringList rad = r;
        // The same test as in satt, which keeps lopp in step with the indexes of m_bryt.
        const bool ny = lopp < 0 || r.at(1) != senaste;
        if (ny)
            ++lopp;
        senaste = r.at(1);
        // value gives false for an index outside the list, so a race without an entry simply gets
        // no break. The five-argument arg fills the places in one pass, so a percent sign in a
        // name is left alone.
        rad << (ny && m_bryt.value(lopp) ? QStringLiteral("x") : QString())
            << QStringLiteral("Lopp %1   Avd %2   %3 %4 %5").arg(r.at(1), r.at(2), r.at(3), r.at(4), r.at(5));
        m_tabell.addRow(rad);
    }
    m_rapport = BandedReport();
    m_rapport.title = QStringLiteral("Ranking");
    m_rapport.source = &m_tabell;
    m_rapport.groupField = QStringLiteral("Lopp");
    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 10;
    titel.items << ReportItem{0, 120, QRLabel1, {}, V, 13, true} << ReportItem{122, 0, QRLabel2, {}, H, 10, false};
    ReportBand huvud;
    huvud.kind = ReportBand::PageHeader;
    huvud.height = 5;
    huvud.lineBelow = true;
    ReportBand detalj;
    detalj.kind = ReportBand::Detail;
    detalj.height = 4.5;
    // Caption and value are built from the same entry, which keeps them in line. The caption is
    // the field name itself.
    for (const Kol &k : Kolumner) {
        huvud.items << ReportItem{k.x, k.w, falt.at(k.falt), {}, k.a, 8, true};
        detalj.items << ReportItem{k.x, k.w, {}, falt.at(k.falt), k.a, 8};
    }
    ReportBand grupp;
    grupp.kind = ReportBand::GroupHeader;
    grupp.height = 6;
    grupp.newPageField = QStringLiteral("#bryt");
    grupp.items << ReportItem{0, 0, {}, QStringLiteral("#lopprubrik"), V, 9, true};
    ReportBand sidfot;
    sidfot.kind = ReportBand::PageFooter;
    sidfot.height = 6;
    sidfot.items << ReportItem{0, 0, {}, QStringLiteral("#page"), H, 8};
    m_rapport.bands << titel << huvud << grupp << detalj << sidfot;
    return m_rapport;
}

void TQRBill::Preview(QWidget *parent)
{
    ReportOutput::preview(rapport(), parent);
}
