// "Spelförslag från webben": the maker's page of the day into the frame.

#include "TfrmSpelObj.h"

#include "HttpClient.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "Spelforslag.h"
#include "Spelsida.h"
#include "TfrmSpelBrowser.h"
#include "Webbplats.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>

// Works out the address before any window is made, so a bad setting leaves nothing open. The
// browser then gets its address, bet type, leg count and the callback that brings the horses back
// to spelsidaTillRam().
void TfrmSpelObj::ToolbtnpelmoranClick()
{
    const Spelforslag &v = *m_view;
    if (!v.dagLaddad())
        return;
    // The page's host is a setting of the program, the page the maker's "spelf.php".
    const QUrl sida(Webbplats::installning(QStringLiteral("Spelforslagssida"),
                                           Webbplats::adress().resolved(QUrl(QStringLiteral("spelf.php"))).toString()));
    const QUrl url = spelsidaAdress(sida, v.datum(), v.bana(), DBEdit2->text(), v.typ());
    if (url.isEmpty()) {
        // Shows the address as configured, since the built one is empty here.
        report(QStringLiteral("Spelförslagssidans adress är inte en webbadress: ") + sida.toString());
        return;
    }
    auto *w = new TfrmSpelBrowser(m_mdi, m_dm, spelsidaHttp, m_mdi ? nullptr : this);
    if (!m_mdi)
        w->setWindowFlag(Qt::Window);
    w->url = url;
    w->typ = v.typ();
    w->antlopp = v.antlopp();
    w->overfor = [this](const std::vector<SpelsidaHast> &h) { spelsidaTillRam(h); };
    if (nyBrowser)
        nyBrowser(*w);
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->show();
        m_mdi->setActiveSubWindow(sub);
    } else {
        w->show();
    }
    // Comes last: the fields above, and whatever nyBrowser changed, must be in place before the
    // browser starts.
    w->initiera();
}

void TfrmSpelObj::spelsidaTillRam(const std::vector<SpelsidaHast> &hastar)
{
    if (!m_view->dagLaddad())
        return;
    // The frame is emptied first, also when the page gives no horses.
    std::array<QStringList, 9> celler;
    // Index 0 stays unused, as legs count from 1. Horses of a leg outside the bet are dropped, and
    // so is a sixteenth horse in a leg, because the grid has 15 rows.
    for (const SpelsidaHast &h : hastar)
        if (h.leg >= 1 && h.leg <= m_view->antlopp() && celler[std::size_t(h.leg)].size() < 15)
            celler[std::size_t(h.leg)] << Spelforslag::celltext(h.spar, h.namn);
    const double max = m_view->lasCeller(celler);
    visaRam();
    raknaratt();
    // The value comes from lasCeller(); with no horses the panel keeps its earlier text.
    if (!hastar.empty())
        StatusBar1->setText(5, Spelforslag::ranktalText(max, m_dm.beroende != 1));
}
