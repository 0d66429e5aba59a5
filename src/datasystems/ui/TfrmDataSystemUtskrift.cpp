// "Utskrift av system": the data system as a report, and the page view.
#include "TfrmDataSystem.h"

#include "SystemPrint.h"
#include "TfrmBrowserdatasystem.h"
#include "report/ReportOutput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

// Turns the chosen system into a printable banded report, and opens a browser window on a given
// address. The print command refuses to run without frame rows. Otherwise it reads the window's
// limits, lets ds::systemPrint lay out the rows, fills a table and describes bands that refer to
// its fields by name. The finished report goes to forhandsgranska, a replaceable function set
// here, which the evaluation also calls, so this connection must be made before either command
// runs. The table belongs to the caller and must outlive the report, which keeps a pointer to it.
void TfrmDataSystem::kopplaUtskrift()
{
    kommando("ToolBtnPrint", [this] { ToolBtnPrintClick(); });
    forhandsgranska = [this](const BandedReport &r) { ReportOutput::preview(r, this); };
}

ds::PrintLimits TfrmDataSystem::utskriftsgranser() const
{
    ds::PrintLimits lim;
    // Each group takes two neighbouring boxes, minimum first: g = 0 reads boxes 1 and 2, g = 3
    // reads boxes 7 and 8. The index itself is the limit, and Qt gives -1 for a box with nothing
    // selected.
    for (int g = 0; g < 4; ++g) {
        lim.garmin[std::size_t(g)] = ComboBox[std::size_t(2 * g + 1)]->currentIndex();
        lim.garmax[std::size_t(g)] = ComboBox[std::size_t(2 * g + 2)]->currentIndex();
    }
    lim.ranksummin = ranksummin;
    lim.ranksummax = ranksummax;
    return lim;
}

BandedReport TfrmDataSystem::systemRapport(ReportTable &tabell) const
{
    const ds::SystemPrint sp = ds::systemPrint(loppant, ramrader, kuponger, rankdata.systrank, utskriftsgranser());
    tabell.setFields({QStringLiteral("par"), QStringLiteral("kup1"), QStringLiteral("kup2"), QStringLiteral("avd"),
                      QStringLiteral("info1"), QStringLiteral("reserv1"), QStringLiteral("info2"),
                      QStringLiteral("reserv2")});
    tabell.clear();
    // The field "par" gets the first coupon's number, so the two coupons printed side by side
    // share one group value. A kup2 of 0 means there is no right-hand coupon, and its heading is
    // left blank.
    for (const ds::SystemPrintRad &r : sp.rader)
        tabell.addRow({QString::number(r.kup1), QStringLiteral("Kupong %1").arg(r.kup1),
                       r.kup2 ? QStringLiteral("Kupong %1").arg(r.kup2) : QString(), QString::number(r.avd), r.info1,
                       r.reserv1, r.info2, r.reserv2});

    BandedReport rapport;
    rapport.title = QStringLiteral("DataSystem");
    // The report stores the address, not a copy, so tabell has to live for as long as the report
    // is used.
    rapport.source = &tabell;
    rapport.groupField = QStringLiteral("par");
    rapport.newPageEveryGroup = ds::parPerSida(typ);
    auto text = [](double x, double w, const QString &t, double pt = 9, bool fet = false) {
        ReportItem it;
        it.x = x;
        it.width = w;
        it.text = t;
        it.pointSize = pt;
        it.bold = fet;
        return it;
    };
    auto falt = [](double x, double w, const char *f, bool fet = false) {
        ReportItem it;
        it.x = x;
        it.width = w;
        it.field = QString::fromLatin1(f);
        it.bold = fet;
        return it;
    };
    ReportBand rubrik;
    rubrik.kind = ReportBand::Title;
    rubrik.height = 9;
    rubrik.items << text(0, 90, Editdatum->text() + QStringLiteral("  ") + Editbana->text() + QStringLiteral("  ") + typ,
                         13, true)
                 << text(100, 0, QStringLiteral("Kostnad ") + Editkr->text() + QStringLiteral(" kr"), 11, true);
    rubrik.lineBelow = true;
    rapport.bands << rubrik;
    // The three lists stand in columns and may differ in length. With 3, 5 and 0 entries, 5 bands
    // are made, and value(i) gives an empty text past the end of the shorter lists. The first line
    // is bold and the last one carries the rule below; with three empty lists no band is made.
    const qsizetype n = std::max({sp.garanti.size(), sp.ram.size(), sp.reserver.size()});
    for (qsizetype i = 0; i < n; ++i) {
        ReportBand b;
        b.kind = ReportBand::Title;
        b.height = 4.5;
        b.items << text(0, 45, sp.garanti.value(i), 9, i == 0) << text(50, 80, sp.ram.value(i), 9, i == 0)
                << text(135, 0, sp.reserver.value(i), 9, i == 0);
        b.lineBelow = i == n - 1;
        rapport.bands << b;
    }
    ReportBand grupp;
    grupp.kind = ReportBand::GroupHeader;
    grupp.height = 7;
    grupp.items << falt(0, 90, "kup1", true) << falt(92, 0, "kup2", true);
    ReportBand rad;
    rad.kind = ReportBand::Detail;
    rad.height = 4.5;
    // One table row serves both coupons, so the same "avd" is printed twice, at 0 for the left
    // half and at 92 for the right.
    rad.items << falt(0, 8, "avd") << falt(8, 58, "info1") << falt(66, 24, "reserv1") << falt(92, 8, "avd")
              << falt(100, 56, "info2") << falt(156, 0, "reserv2");
    rapport.bands << grupp << rad;
    return rapport;
}

void TfrmDataSystem::ToolBtnPrintClick()
{
    if (ramrader.empty()) {
        meddela(QStringLiteral("Inget system har valts"));
        return;
    }
    ReportTable tabell;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const BandedReport r = systemRapport(tabell);
    // The wait cursor is taken away before the preview opens, as it covers the building of the
    // report and not the reading of it.
    QApplication::restoreOverrideCursor();
    forhandsgranska(r);
}

TfrmBrowserdatasystem *TfrmDataSystem::visaSida(const QString &url)
{
    // Stays null when this window is not inside an MDI subwindow, and the new window then gets no
    // MDI parent.
    QMdiArea *mdi = nullptr;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
        mdi = sub->mdiArea();
    auto *w = new TfrmBrowserdatasystem(mdi);
    // The address has to be in place before initiera is called.
    w->url = url;
    w->initiera();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        sub->show();
    w->show();
    return w;
}
