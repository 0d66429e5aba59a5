/*
 * Turns the rows of the Kelly windows into banded reports for print. Each constructor first works
 * out its titles and summary texts, passes them to bygg with a table of columns, and then adds its
 * rows to m_rows. bygg sets the field names in column order, and the cells carry no names, so a
 * constructor must list its cells in the same order as its columns. The report reads the rows
 * through a pointer to m_rows, which is why rows can be added after the bands are laid out.
 */
#include "KellyRapporter.h"

#include "KellyUi.h"

namespace {
QString heltal(int v) { return QString::number(v); }
} // namespace

// Lays the bands in the order title, page header, detail, summary, page footer; TQRKelly2 counts
// on that order when it inserts its group band. Only the bands are cleared here, not rows already
// in m_rows.
void KellyRapport::bygg(const QStringList &titel, const QList<Kolumn> &kolumner, const QStringList &summa,
                        QPageLayout::Orientation riktning)
{
    // value(0) gives an empty title for an empty list, where at(0) would be out of range.
    m_report.title = titel.value(0);
    m_report.source = &m_rows;
    m_report.pageLayout.setOrientation(riktning);
    m_report.bands.clear();
    const auto vanster = Qt::AlignLeft | Qt::AlignVCenter, hoger = Qt::AlignRight | Qt::AlignVCenter;

    // A band per title line: the first is the heading, the rest say what of.
    for (int i = 0; i < titel.size(); ++i) {
        ReportBand b;
        b.kind = ReportBand::Title;
        b.height = i == 0 ? 9 : 5;
        b.items << ReportItem{0, 0, titel.at(i), QString(), vanster, i == 0 ? 14.0 : 9.0, i == 0};
        m_report.bands << b;
    }

    ReportBand huvud;
    huvud.kind = ReportBand::PageHeader;
    huvud.height = 6;
    huvud.lineBelow = true;
    ReportBand detalj;
    detalj.kind = ReportBand::Detail;
    detalj.height = 4.5;
    QStringList falt;
    double x = 0;
    // The heading and the detail item of a column are made in the same turn, with the same x,
    // width and alignment, so a title stands exactly over its values. The heading carries a fixed
    // text, the detail item a field name.
    for (const Kolumn &k : kolumner) {
        falt << QLatin1String(k.falt);
        // One mm is taken off the width to keep neighbours apart: in Tqrkelly1 the first column is
        // 20 wide, so its item covers 0 to 19 and the next starts at 20.
        huvud.items << ReportItem{x, k.bredd - 1, k.rubrik, QString(), k.hoger ? hoger : vanster, 8, true};
        detalj.items << ReportItem{x, k.bredd - 1, QString(), QLatin1String(k.falt), k.hoger ? hoger : vanster, 8, false};
        // After the loop x is the width of all columns together, which the summary band uses
        // below.
        x += k.bredd;
    }
    m_rows.setFields(falt);
    m_report.bands << huvud << detalj;

    if (!summa.isEmpty()) {
        ReportBand s;
        s.kind = ReportBand::Summary;
        s.height = 7;
        // The summary texts share the table's width equally. The columns of Tqrkelly1 add up to
        // 230 mm, so its four texts get 57.5 each and start at 0, 57.5, 115 and 172.5. The
        // division stands inside the check for an empty list, so the size is not zero here.
        const double bredd = x / summa.size();
        for (int i = 0; i < summa.size(); ++i)
            s.items << ReportItem{i * bredd, bredd - 1, summa.at(i), QString(), vanster, 9, true};
        m_report.bands << s;
    }

    ReportBand fot;
    fot.kind = ReportBand::PageFooter;
    fot.height = 6;
    fot.items << ReportItem{0, 0, QString(), QStringLiteral("#page"), hoger, 8, false};
    m_report.bands << fot;
}

namespace {
// The stakes and payouts of win-bet rows, as the summary band shows them.
QStringList vinstsumma(const QList<Kelly::Rad> &rader, int decimaler)
{
    // Only rows with a stake above zero count; the payout of any other row is left out as well.
    // With stakes 100, 50 and 0 and a payout of 250 on the first, the texts say 2 bets, stake 150,
    // payout 250 and net 100.
    int spel = 0;
    double insats = 0, vinst = 0;
    for (const Kelly::Rad &r : rader)
        if (r.kr && *r.kr > 0) {
            ++spel;
            insats += *r.kr;
            // A bet without a payout counts as 0 and so lowers the net by its whole stake.
            vinst += r.pay.value_or(0);
        }
    return {QStringLiteral("Antal spel ") + heltal(spel), QStringLiteral("Insats ") + KellyUi::tal(insats, decimaler),
            QStringLiteral("Vinst ") + KellyUi::tal(vinst, decimaler),
            QStringLiteral("Netto ") + KellyUi::tal(vinst - insats, decimaler)};
}

// An amount as the list shows it, carrying its value for the workbook.
ReportCell belopp(const std::optional<double> &v, int decimaler, bool grupperat = true)
{
    // Without a value the text is empty and the cell carries no number, so a missing amount stays
    // apart from a real 0.
    return {KellyUi::tal(v, decimaler, grupperat), v};
}

// The fourteen cells shared by Tqrkelly1 and Tqrkellyutv, in the order of their columns; a column
// added to one of them must not shift these. Own odds of 0 are left blank, while ATG odds of 0 are
// printed as 0.
QList<ReportCell> vinstrad(const Kelly::Rad &r)
{
    return {r.datum, r.bana, r.typ, heltal(r.lopp), heltal(r.avd), heltal(r.spar), r.horse, heltal(r.rank),
            r.plvodds ? heltal(r.plvodds) : QString(), heltal(r.odds), r.placering, belopp(r.stake, 2, false),
            belopp(r.kr, 0), belopp(r.pay, 0)};
}
} // namespace

Tqrkelly1::Tqrkelly1(const QString &datum, const QString &banor, const QString &kalla, const QList<Kelly::Rad> &rader)
{
    bygg({QStringLiteral("Kellykalkylator"), datum + QStringLiteral("  ") + banor + QStringLiteral("   Oddstyp ") + kalla},
         {{"datum", QStringLiteral("Datum"), 20},
          {"bana", QStringLiteral("Bana"), 10},
          {"typ", QStringLiteral("Typ"), 10},
          {"lopp", QStringLiteral("Lopp"), 10, true},
          {"avd", QStringLiteral("Avd"), 10, true},
          {"spar", QStringLiteral("Spår"), 10, true},
          {"horse", QStringLiteral("Häst"), 44},
          {"rank", QStringLiteral("Rank"), 10, true},
          {"plvodds", kalla, 16, true},
          {"odds", QStringLiteral("ATGOdds"), 16, true},
          {"placering", QStringLiteral("Placering"), 16},
          {"stake", QStringLiteral("Insats%"), 18, true},
          {"kr", QStringLiteral("Insats Kr"), 20, true},
          {"pay", QStringLiteral("Vinst"), 20, true}},
         vinstsumma(rader, 0));
    // Every row is printed, also those without a stake, so the list can have more lines than the
    // number of bets in its summary.
    for (const Kelly::Rad &r : rader)
        m_rows.addCells(vinstrad(r));
}

TQRKelly2::TQRKelly2(const QString &datum, const QList<KellyLager::Spel> &spel)
{
    // Here each saved bet counts, whatever its stake, unlike in vinstsumma; a bet with no payout
    // yet adds 0.
    double insats = 0, vinst = 0;
    for (const KellyLager::Spel &s : spel) {
        insats += s.kr;
        vinst += s.utd.value_or(0);
    }
    bygg({QStringLiteral("Sparade Kellyspel"), QStringLiteral("Datum ") + datum},
         {{"bana", QStringLiteral("Bana"), 12},
          {"lopp", QStringLiteral("Lopp"), 10, true},
          {"avd", QStringLiteral("Avd"), 10, true},
          {"spar", QStringLiteral("Spår"), 10, true},
          {"horse", QStringLiteral("Häst"), 46},
          {"rank", QStringLiteral("Rank"), 10, true},
          {"plvodds", QStringLiteral("Plvodds"), 16, true},
          {"atgodds", QStringLiteral("Atgodds"), 16, true},
          {"placering", QStringLiteral("Placering"), 16},
          {"spelad", QStringLiteral("Spelad"), 14},
          {"stake", QStringLiteral("Insats%"), 18, true},
          {"kr", QStringLiteral("Insats Kr"), 22, true},
          {"utd", QStringLiteral("Vinst"), 22, true}},
         {QStringLiteral("Antal spel ") + heltal(int(spel.size())), QStringLiteral("Insats ") + KellyUi::tal(insats, 0),
          QStringLiteral("Vinst ") + KellyUi::tal(vinst, 0), QStringLiteral("Netto ") + KellyUi::tal(vinst - insats, 0)});
    // A line naming the track opens each track's bets.
    m_report.groupField = QStringLiteral("bana");
    ReportBand grupp;
    grupp.kind = ReportBand::GroupHeader;
    grupp.height = 6;
    grupp.items << ReportItem{0, 0, QString(), QStringLiteral("bana"), Qt::AlignLeft | Qt::AlignVCenter, 9, true};
    // The place is counted from the end: the bands are two titles, page header, detail, summary
    // and footer, so 6 - 2 = 4 puts the group header between the detail and the summary. This
    // needs bygg to have run with a summary that isn't empty.
    m_report.bands.insert(m_report.bands.size() - 2, grupp);
    for (const KellyLager::Spel &s : spel)
        m_rows.addCells({s.bana, heltal(s.lopp), heltal(s.avd), heltal(s.spar), s.horse, heltal(s.rank), heltal(s.plvodds),
                       heltal(s.atgodds), s.placering, s.spelad ? QStringLiteral("1") : QString(),
                       belopp(s.stake, 2, false), belopp(s.kr, 0), belopp(s.utd, 0)});
}

Tqrkellyutv::Tqrkellyutv(const QString &fran, const QString &till, const QString &urval, const QString &kalla,
                         const Kelly::Utvardering &resultat)
{
    // The totals are taken as they stand in the result and not summed again from its rows.
    QStringList summa{QStringLiteral("Antal spel ") + heltal(resultat.spel),
                      QStringLiteral("Vinster ") + heltal(resultat.vinster),
                      QStringLiteral("Insats ") + KellyUi::tal(resultat.insatt, 2),
                      QStringLiteral("Vinst ") + KellyUi::tal(resultat.utbetalt, 2),
                      QStringLiteral("Netto ") + KellyUi::tal(resultat.utbetalt - resultat.insatt, 2)};
    // The hit rate goes in at index 2, between the wins and the stake. Without bets it is left
    // out, as the division would be by zero, and the band then has five texts instead of six.
    // 100.0 makes the division a decimal one: 3 wins in 12 bets give 25,00.
    if (resultat.spel > 0)
        summa.insert(2, QStringLiteral("Träff% ") + KellyUi::tal(resultat.vinster * 100.0 / resultat.spel, 2, false));
    bygg({QStringLiteral("Kellykalkylator - Utvärdering"),
          QStringLiteral("Period ") + fran + QStringLiteral(" - ") + till + QStringLiteral("   Urval ") + urval
              + QStringLiteral("   Rankmetod ") + kalla},
         {{"datum", QStringLiteral("Datum"), 20},
          {"bana", QStringLiteral("Bana"), 9},
          {"typ", QStringLiteral("Typ"), 9},
          {"lopp", QStringLiteral("Lopp"), 9, true},
          {"avd", QStringLiteral("Avd"), 9, true},
          {"spar", QStringLiteral("Spår"), 9, true},
          {"horse", QStringLiteral("Häst"), 40},
          {"rank", QStringLiteral("Rank"), 9, true},
          {"plvodds", QStringLiteral("PlvOdds"), 15, true},
          {"odds", QStringLiteral("ATGOdds"), 15, true},
          {"placering", QStringLiteral("Placering"), 15},
          {"stake", QStringLiteral("Insats%"), 16, true},
          {"kr", QStringLiteral("Insats Kr"), 18, true},
          {"pay", QStringLiteral("Vinst"), 18, true},
          {"kellycalc", QStringLiteral("Ack"), 20, true}},
         summa);
    // The accumulated amount is added as the fifteenth cell, matching the kellycalc column at the
    // end of the table.
    for (const Kelly::Rad &r : resultat.rader)
        m_rows.addCells(vinstrad(r) << belopp(r.kellycalc, 0));
}

TqrKelly::TqrKelly(const QString &QRLabeldatum, const QList<Kelly::DdRad> &rader, int kellyvalue)
{
    // The rows are gone through twice, since bygg needs the count and the stake before any row is
    // added. Both loops must use the same test on vald, or the summary would not agree with the
    // lines printed.
    int n = 0;
    double insats = 0;
    for (const Kelly::DdRad &r : rader)
        if (r.vald == kellyvalue) {
            ++n;
            insats += r.kr.value_or(0);
        }
    // These columns add up to 170 mm, against 222 to 231 mm in the other lists, so this one is set
    // in portrait.
    bygg({QStringLiteral("Kelly kalkylator"), QRLabeldatum},
         {{"rank", QStringLiteral("Rank"), 14, true},
          {"avd1", QStringLiteral("Avd1"), 14, true},
          {"avd2", QStringLiteral("Avd2"), 14, true},
          {"vodds", QStringLiteral("VOdds"), 18, true},
          {"ddodds", QStringLiteral("DDOdds"), 18, true},
          {"overodds", QStringLiteral("Överodds"), 22, true},
          {"stake", QStringLiteral("Insats%"), 20, true},
          {"kr", QStringLiteral("Kr"), 24, true},
          {"kellycalc", QStringLiteral("Kellycalc"), 26, true}},
         {QStringLiteral("Antal spel ") + heltal(n), QStringLiteral("Insats ") + KellyUi::tal(insats, 2)},
         QPageLayout::Portrait);
    // The counter starts over and now numbers the lines: the rank cell is the line's number and
    // not a field of the row.
    n = 0;
    for (const Kelly::DdRad &r : rader)
        if (r.vald == kellyvalue)
            m_rows.addCells({heltal(++n), heltal(r.avd1), heltal(r.avd2), heltal(r.vodds), heltal(r.ddodds),
                           belopp(r.overodds, 2), belopp(r.stake, 2), belopp(r.kr, 2), belopp(r.kellycalc, 2)});
}
