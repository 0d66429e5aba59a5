// The prints of "Spelförslag" and its odds distribution.

#include "TfrmSpelObj.h"

#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "Spelrapporter.h"
#include "Spelutskrift.h"
#include "Tdlgrankutskrift.h"
#include "Tdm.h"
#include "TfrmOddsfordelning.h"
#include "TspelF.h"
#include "UnitLib.h"
#include "report/BandedReport.h"
#include "report/ReportOutput.h"
#include "report/ReportTable.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>

namespace {
// Holds the wait cursor for the length of a scope. Qt keeps override cursors on a stack, so each
// push needs exactly one pop; the destructor gives it on an early return and when a DbError
// unwinds the block as well.
class Vantmarkor
{
public:
    Vantmarkor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Vantmarkor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

// Gathers the frame from the grid first, leg by leg, then fills the report for the choice. The
// vectors count from 0, so leg 1 lies at index 0. A DbError from the row builders passes through
// to the caller, which must be ready for a half-filled report.
bool TfrmSpelObj::utskrift(int val, BandedReport &r, ReportTable &t)
{
    const Spelforslag &v = *m_view;
    const QString titel = v.typ() + QLatin1Char(' ') + v.datum() + QStringLiteral("  ") + DBEdit2->text();
    const bool tid = m_dm.beroende != 1;
    std::vector<int> tvlid;
    std::vector<std::vector<int>> poster;
    std::vector<QStringList> celler;
    for (int leg = 1; leg <= v.antlopp(); ++leg) {
        // Race ids follow each other within a bet: with first() at 500, leg 3 gets 502. When there
        // is no first race every leg gets 0, so the list still has one entry per leg.
        tvlid.push_back(v.first() > 0 ? v.first() + leg - 1 : 0);
        std::vector<int> p;
        QStringList c;
        for (int rad = 1; rad <= 15; ++rad) {
            c << cell(leg, rad);
            // A cell counts as a horse when its first two characters are not both blank. Blank
            // rows are left out of p, while c keeps all 15 rows so that a text's index still tells
            // its row.
            if (!cell(leg, rad).left(2).trimmed().isEmpty())
                p.push_back(Spelforslag::cellspar(cell(leg, rad)));
        }
        poster.push_back(p);
        celler.push_back(c);
    }
    switch (val) {
    case 0:
        Spelrapporter::ram(r, t, titel, StatusBar1->text(1),
                           ramRader(poster, rankordning(m_dm, tvlid, tid, false), siffrorkomma(StatusBar1->text(2))));
        return true;
    case 1:
    case 2:
    // Three rankings share this branch: 1 lists by start number, 2 and 5 by rank, and 5 also asks
    // for the winners.
    case 5: {
        RankVal rv;
        rv.ordning = val == 1 ? RankOrdning::Nr : RankOrdning::Ranking;
        rv.tid = tid;
        rv.vinnare = val == 5;
        rv.typ = v.typ();
        int first = v.first(), last = v.last();
        // Choice 5 takes its race range from the date and track instead of from the legs of the
        // bet.
        if (val == 5)
            m_dm.getfirstlasttvlid(v.datum(), v.bana(), first, last);
        // Indexed by the choice itself; the empty entries only hold the places of 0, 3 and 4,
        // which have branches of their own.
        static const char *const rubrik[] = {"", "Ranking i nrordning", "Ranking i ordning efter ranking", "", "",
                                             "Ranking alla lopp"};
        Spelrapporter::ranking(r, t, QString::fromUtf8(rubrik[val]), v.typ(), v.datum(), DBEdit2->text(), val == 5,
                               rankRader(m_dm, first, last, rv), [this](const QString &kod) {
                                   // A division that cannot be read becomes an empty text, so one
                                   // failed lookup does not cost the whole report.
                                   try {
                                       return m_dm.getdivision(kod);
                                   } catch (const DbError &) {
                                       return QString();
                                   }
                               });
        return true;
    }
    case 3:
        Spelrapporter::ram(r, t, titel, QString(), forslagRader(m_dm, v.datum(), v.bana(), v.typ(), v.antlopp()), true);
        return true;
    case 4:
        Spelrapporter::kommentarer(r, t, v.datum(), v.typ(), DBEdit2->text(), kommentarRader(m_dm, v.first(), v.last()));
        return true;
    case 6: {
        // Headings are read from row 0 of the grid for all eight columns, also when the bet has
        // fewer legs. The items must therefore exist before this print is made.
        QStringList rubriker;
        for (int leg = 1; leg <= 8; ++leg)
            rubriker << StringGrid3->item(0, leg - 1)->text();
        Spelrapporter::grid(r, t, v.typ(), v.typ() + QLatin1Char(' ') + v.datum() + QLatin1Char(' ') + DBEdit2->text(),
                            rubriker, gridRader(m_dm, celler, tvlid), tid);
        return true;
    }
    default:
        return false;
    }
}

// Asks for the choice, builds the report and only then shows it. A cancelled dialog, or a choice
// that utskrift() answers with false, ends without a message.
void TfrmSpelObj::ToolBtnPrintClick()
{
    if (!m_view->dagLaddad())
        return;
    Tdlgrankutskrift d(this);
    const int svar = visaUtskriftval ? visaUtskriftval(d) : d.exec();
    if (svar != QDialog::Accepted)
        return;
    // Only the grid print is stopped by an empty first cell in leg 1; the other choices go on
    // without that check.
    if (d.itemIndex() == 6 && cell(1, 1).trimmed().isEmpty()) {
        report(QStringLiteral("Finns inget att skriva ut"));
        DBEdit1->setFocus();
        return;
    }
    BandedReport r;
    ReportTable t;
    try {
        // Lives only inside the try block, so the normal cursor is back before either the error
        // text or the preview appears.
        Vantmarkor v;
        if (!utskrift(d.itemIndex(), r, t))
            return;
    } catch (const DbError &e) {
        report(e.text());
        return;
    }
    if (visaRapport)
        visaRapport(r);
    else
        ReportOutput::preview(r, this);
}

// Needs a ranking as well as a loaded day, since the odds are counted from it for the horses now
// in the grid. The legs are passed in order, an empty leg as an empty list, so that the positions
// still match.
void TfrmSpelObj::ToolBtnStaplarClick()
{
    if (!m_view->dagLaddad() || !m_view->ranking())
        return;
    std::vector<std::vector<int>> poster;
    for (int leg = 1; leg <= m_view->antlopp(); ++leg) {
        std::vector<int> p;
        for (int rad = 1; rad <= 15; ++rad)
            if (!cell(leg, rad).trimmed().isEmpty())
                p.push_back(Spelforslag::cellspar(cell(leg, rad)));
        poster.push_back(p);
    }
    const std::array<int, 12> n = oddsfordelning(*m_view->ranking(), poster);
    auto *w = new TfrmOddsfordelning(m_mdi, m_mdi ? nullptr : this);
    // Without an MDI area the chart has this window as parent, and Qt would draw it inside the
    // parent unless it is flagged as a window of its own.
    if (!m_mdi)
        w->setWindowFlag(Qt::Window);
    w->visa(QStringLiteral("Oddsfördelning ") + m_view->datum() + QStringLiteral("  ") + DBEdit2->text(), n);
    if (nyttOddsdiagram)
        nyttOddsdiagram(*w);
    // The parent is a subwindow only when the chart was placed in the MDI area; then the frame
    // around it is what must be shown and activated.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    } else {
        w->show();
    }
}
