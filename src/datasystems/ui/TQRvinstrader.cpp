/*
 * Turns the winning rows into a table of strings and lays out the bands that print it. The
 * constructor works in two halves: it names the table's fields and adds the rows in that order,
 * then builds title, page header, detail and footer bands. The detail items find their values by
 * field name, so the names tie the two halves together.
 */
#include "TQRvinstrader.h"

namespace {

ReportItem text(double x, double bredd, const QString &t, double punkter = 8, bool fet = false)
{
    ReportItem it;
    it.x = x;
    it.width = bredd;
    it.text = t;
    it.pointSize = punkter;
    it.bold = fet;
    return it;
}

} // namespace

TQRvinstrader::TQRvinstrader(const QString &rubrik, int loppant, const std::vector<ds::WinningRow> &rader)
{
    QStringList falt{QStringLiteral("antratt"), QStringLiteral("kr"), QStringLiteral("kup")};
    for (int l = 1; l <= loppant; ++l)
        falt << QStringLiteral("avd%1").arg(l);
    m_tabell.setFields(falt);
    for (const ds::WinningRow &r : rader) {
        // Values go in by position and must follow falt: antratt, kr, kup, then the legs. A row
        // without a payout gets an empty cell rather than 0.
        QStringList v{QString::number(r.antratt), r.hasKr ? QString::number(r.kr) : QString(), QString::number(r.kup)};
        for (int l = 0; l < loppant; ++l)
            v << QString::number(r.post[std::size_t(l)]);
        m_tabell.addRow(v);
    }
    m_rapport.title = QStringLiteral("Vinstrader");
    // The report holds a pointer to this object's own table, so it must not be used after this
    // object is gone.
    m_rapport.source = &m_tabell;

    ReportBand titel;
    titel.kind = ReportBand::Title;
    titel.height = 9;
    titel.items << text(0, 0, rubrik, 12, true);
    ReportBand huvud;
    huvud.kind = ReportBand::PageHeader;
    huvud.height = 6;
    huvud.lineBelow = true;
    ReportBand rad;
    rad.kind = ReportBand::Detail;
    rad.height = 4.5;
    const QStringList rubriker{QStringLiteral("Rätt"), QStringLiteral("Vinst"), QStringLiteral("Kup")};
    const double x0[] = {0, 14, 36};
    const double bredd0[] = {12, 20, 14};
    for (int i = 0; i < 3; ++i) {
        huvud.items << text(x0[i], bredd0[i], rubriker[i], 8, true);
        ReportItem f = text(x0[i], bredd0[i], QString());
        f.field = falt[i];
        f.align = Qt::AlignRight | Qt::AlignVCenter;
        rad.items << f;
    }
    for (int l = 1; l <= loppant; ++l) {
        // Leg columns follow the three fixed ones, 14 apart and 12 wide: leg 1 starts at 54, leg 3
        // at 82.
        const double x = 54 + (l - 1) * 14;
        huvud.items << text(x, 12, QStringLiteral("Avd%1").arg(l), 8, true);
        ReportItem f = text(x, 12, QString());
        f.field = QStringLiteral("avd%1").arg(l);
        f.align = Qt::AlignRight | Qt::AlignVCenter;
        rad.items << f;
    }
    ReportBand fot;
    fot.kind = ReportBand::PageFooter;
    fot.height = 6;
    ReportItem sida = text(0, 0, QString(), 7);
    sida.field = QStringLiteral("#page");
    sida.align = Qt::AlignRight | Qt::AlignVCenter;
    fot.items << sida;
    m_rapport.bands << titel << huvud << rad << fot;
}
