#include "Menyfonster.h"
#include "Tdm.h"
#include "EquationGroups.h"
#include "TDlgRankingVinnare.h"
#include "TQRRankingVinnare.h"
#include "TfrmEkvgrp.h"
#include "TfrmGenerator.h"
#include "TfrmRedusystem.h"
#include "TfrmBong.h"
#include "TFrmOmr.h"
#include "TfrmMaskintid.h"
#include "TfrmOmrSpar.h"
#include "TfrmRanking.h"
#include "TdlgAntilopp.h"
#include "Tdlgdubletter.h"
#include "TfrmAISResultat.h"
#include "TfrmAISOdds.h"
#include "TfrmLaddaXE5.h"
#include "Tfrmplodds.h"
#include "TfrmRankingAlla.h"
#include "TfrmRanksumma.h"
#include "TfrmRegression.h"
#include "TfrmSpelObj.h"
#include "TfrmSummor.h"
#include "TfrmStrukna.h"
#include "CommentRules.h"
#include "Random.h"
#include "TDlgBanprogram.h"
#include "TfrmGrafikGrupp.h"
#include "TfrmOddsBrowser.h"
#include "TdlgInbMoten.h"
#include "TfrmKuskByte.h"
#include "TDlgKommentar.h"
#include "TfrmKommAvd.h"
#include "TfrmNotering.h"
#include "TfrmVisaKomm.h"
#include "Tdlgvisakusk.h"
#include "Tfrmkoll.h"
#include "TfrmTavling.h"
#include "TfrmDD.h"
#include "TfrmKelly.h"
#include "TdlgOddsBevakning.h"
#include "TfrmOddsLarm.h"
#include "Tfrmoddsana.h"
#include "Tfrmstabb.h"
#include "TfrmDataSystem.h"
#include "TfrmUppdatering.h"
#include "Tfrmresultatmanad.h"
#include "Tfrmtotalstatistik.h"
#include "Tfrmmeny.h"
#include "WindowOpeners.h"
#include "DbError.h"
#include "ErrorBox.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>

// The one place where a menu item gets the window it opens.
// The menu tree, its captions and the shell's own items are in
// src/shell/Tfrmmeny.cpp; an item named here is enabled, every other item of
// that tree stays disabled. The windows live in libraries that build on the
// shell, which is why they are joined to the menu here, in the program, and
// not in the shell. Each is shown the way the menu shows that window:
//
//   {"Ranking1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmRanking(m.mdiArea(), dm)); }},
//   {"Kellykalkylator1", ...},                        // MDI child: visaMdi
//   {"FramBakspr1", ... m.visaFonster(new Tfrmframbakspar(dm)) ...},       // window
//   {"Dubletterilopp1", ... m.visaModal(new Tdlgdubletter(dm, &m), true) ...}, // modal, freed
//
// and the subsystem's ui library is added to the program's link in
// src/app/CMakeLists.txt.
namespace {
// One alarm window: an open one reads its alarms again and comes forward.
void oppnaOddslarm(Tfrmmeny &m, Tdm &dm)
{
    for (QMdiSubWindow *sub : m.mdiArea()->subWindowList())
        if (auto *w = qobject_cast<TfrmOddsLarm *>(sub->widget())) {
            w->ladda();
            m.mdiArea()->setActiveSubWindow(sub);
            return;
        }
    m.visaMdi(new TfrmOddsLarm(m.mdiArea(), dm));
}

struct Menyfonster
{
    const char *namn;
    std::function<void(Tfrmmeny &, Tdm &)> oppna;
};

const Menyfonster menyfonster[] = {
    {nullptr, {}}, // keeps the table non-empty
    {"Nyatvlingar1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmLaddaXE5(m.mdiArea(), dm)); }},
    {"extTVOdds1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmAISOdds(m.mdiArea(), dm)); }},
    // One window for the whole run: closing hides it, the menu shows it again.
    {"Odds1",
     [](Tfrmmeny &m, Tdm &dm) {
         auto *w = m.findChild<Tfrmplodds *>(QString(), Qt::FindDirectChildrenOnly);
         if (!w)
             w = new Tfrmplodds(dm, m.homepath, &m);
         w->show();
         w->raise();
         w->activateWindow();
     }},
    {"N1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmSummor(m.mdiArea(), dm)); }},
    {"Resultat1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmAISResultat(m.mdiArea(), dm)); }},
    {"Mnadsresultat1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new Tfrmresultatmanad(m.mdiArea(), dm)); }},
    {"Startlista2", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmTavling(m.mdiArea(), dm, m.homepath)); }},
    {"Uppdatering1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmUppdatering(m.mdiArea(), dm)); }},
    {"otalstatistik1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new Tfrmtotalstatistik(m.mdiArea(), dm)); }},
    {"Regression1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmRegression(m.mdiArea(), dm)); }},
    {"Ranking1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmRanking(m.mdiArea(), dm)); }},
    {"DagensDubbel1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmDD(m.mdiArea(), dm)); }},
    // Odds movement: Oddsanalys, Stabilitetsvärden, OddsLarm.
    {"Oddsanalys1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new Tfrmoddsana(m.mdiArea(), dm)); }},
    {"Stabilitetsvrde1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new Tfrmstabb(m.mdiArea(), dm)); }},
    {"Oddslarm1", [](Tfrmmeny &m, Tdm &dm) { oppnaOddslarm(m, dm); }},
    {"Rankingallatvlingar1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmRankingAlla(m.mdiArea(), dm)); }},
    {"Spelfrslag1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmSpelObj(m.mdiArea(), dm)); }},
    {"P2Odds1",
     [](Tfrmmeny &m, Tdm &dm) {
         auto *w = new TfrmRanksumma(m.mdiArea(), dm);
         w->initieraranksumma();
         m.visaMdi(w);
     }},
    // An empty system: a frame comes from "Spelförslag" or the window's own commands.
    {"Datasystem1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmDataSystem(m.mdiArea(), dm)); }},
    {"Omrkningtider1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TFrmOmr(m.mdiArea(), dm)); }},
    {"Omrkningtiderperspr1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmOmrSpar(m.mdiArea(), dm)); }},
    {"Maskintid1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmMaskintid(m.mdiArea(), dm)); }},
    {"Reduceradesystem1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmRedusystem(m.mdiArea(), dm)); }},
    {"Speladesystem1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmBong(m.mdiArea(), dm)); }},
    {"Generator1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmGenerator(m.mdiArea(), dm)); }},
    {"Dubletterilopp1", [](Tfrmmeny &m, Tdm &dm) { m.visaModal(new Tdlgdubletter(dm, &m), true); }},
    {"Ekvationsgrupper1",
     [](Tfrmmeny &m, Tdm &dm) {
         m.visaMdi(new TfrmEkvgrp(m.mdiArea(), dm));
         dm.statustext(0, EquationGroups::statustext(dm));
         m.repaint();
     }},
    {"Rankingvinnare1",
     [](Tfrmmeny &m, Tdm &dm) {
         Rankingvinnare1Click(
             dm, &m, [](TDlgRankingVinnare &d) { return d.exec(); },
             [&m](TQRRankingVinnare &qr) { qr.Preview(&m); });
     }},
    // Kelly stakes: the win-bet calculator (its saved bets, bank, combined odds,
    // back-test and sweep open from it).
    {"Kellykalkylator1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmKelly(m.mdiArea(), dm)); }},
    // Kept for the whole run once made: the main window owns it.
    {"Antalhstarilopp1",
     [](Tfrmmeny &m, Tdm &dm) {
         auto *d = m.findChild<TdlgAntilopp *>(QString(), Qt::FindDirectChildrenOnly);
         m.visaModal(d ? d : new TdlgAntilopp(dm, &m), false);
     }},
    // Head-to-head meetings of a day or a period.
    {"Inbrdesmten1", [](Tfrmmeny &m, Tdm &dm) { m.visaModal(new TdlgInbMoten(dm, &m), true); }},
    // Chart groups.
    {"Grafikgrupper1",
     [](Tfrmmeny &m, Tdm &dm) {
         auto *w = new TfrmGrafikGrupp(m.mdiArea(), dm);
         try {
             w->oppna();
         } catch (const DbError &e) {
             ErrorBox::show(w, e.text());
         }
         m.visaMdi(w);
     }},
};
} // namespace

// Windows that other windows open register their one opener here, each in the
// way its window is shown; a caller reaches it through WindowOpeners.
static void kopplaFonsteroppnare(Tfrmmeny &meny, Tdm &dm)
{
    // Odds movement: the watch dialog and the alarm window, for the odds window.
    WindowOpeners::setOddsbevakning([&meny, &dm] {
        TdlgOddsBevakning d(dm, &meny);
        return d.exec() == QDialog::Accepted;
    });
    WindowOpeners::setOddslarm([&meny, &dm] { oppnaOddslarm(meny, dm); });
    // "Strukna hästar" (race cards): opened by Spelförslag.
    WindowOpeners::setStrukna([&meny, &dm](const WindowOpeners::Strukna &s) {
        auto *w = new TfrmStrukna(meny.mdiArea(), dm);
        w->datum = s.datum;
        w->bana = s.bana;
        w->typ = s.typ;
        w->baraavd = s.baraavd;
        try {
            w->initstrukna();
        } catch (const DbError &e) {
            ErrorBox::show(w, e.text());
        }
        meny.visaMdi(w);
    });
    // Race cards and comments: notes, the race heading with the automatic
    // comments, the day's comments, the driver card and the ranking check.
    WindowOpeners::setNotering([&meny, &dm](const WindowOpeners::Notering &n) {
        auto *w = new TfrmNotering(meny.mdiArea(), dm);
        w->horseid = n.horseid;
        w->tvlid = n.tvlid;
        w->Label1->setText(n.namn);
        try {
            w->oppna();
        } catch (const DbError &e) {
            ErrorBox::show(w, e.text());
        }
        w->setLasbar(n.lasbar);
        meny.visaMdi(w);
    });
    WindowOpeners::setKommentarrubrik([&meny, &dm](const WindowOpeners::Kommentarrubrik &k) {
        TDlgKommentar d(dm, &meny);
        d.first = k.first;
        d.last = k.last;
        try {
            d.initiera(k.datum, k.bana, k.lopp, k.typ, k.tvlid, k.antal);
        } catch (const DbError &e) {
            ErrorBox::show(&meny, QStringLiteral("Errormessage: ") + e.text());
            return false;
        }
        d.exec();
        if (!d.spara)
            return false;
        try {
            automatkommentar(dm, k.datum, k.bana, k.typ, k.maxlopp, Random::instance());
        } catch (const DbError &e) {
            ErrorBox::show(&meny, QStringLiteral("Errormessage: ") + e.text());
            return false;
        }
        auto *w = new TfrmKommAvd(meny.mdiArea(), dm);
        w->datum = k.datum;
        w->bana = k.bana;
        w->typ = k.typ;
        w->first = k.first;
        w->last = k.last;
        try {
            w->visa();
        } catch (const DbError &e) {
            ErrorBox::show(w, e.text());
        }
        meny.visaMdi(w);
        return true;
    });
    WindowOpeners::setVisakomm([&meny, &dm](const WindowOpeners::Visakomm &v) {
        auto *w = new TfrmVisaKomm(meny.mdiArea(), dm);
        w->initiera(v.datum, v.bana, v.typ, v.first, v.last);
        try {
            w->visa();
        } catch (const DbError &e) {
            ErrorBox::show(w, e.text());
        }
        meny.visaMdi(w);
    });
    WindowOpeners::setKuskkort([&meny, &dm](const WindowOpeners::Kuskkort &k) {
        Tdlgvisakusk d(dm, &meny);
        d.kusknr = k.kusknr;
        d.segrar = k.segrar;
        d.proc = k.proc;
        d.v75segrar = k.v75segrar;
        d.v75proc = k.v75proc;
        d.bana = k.bana;
        d.bansegrar = k.bansegrar;
        d.banproc = k.banproc;
        try {
            d.initialize();
        } catch (const DbError &e) {
            ErrorBox::show(&meny, e.text());
            return;
        }
        d.exec();
    });
    WindowOpeners::setBanprogram([&meny, &dm](const WindowOpeners::Banprogram &b) {
        TDlgBanprogram d(dm, &meny);
        d.sparlista = b.sparlista;
        d.initiera(b.datum, b.bana, b.typ, b.lopp);
        d.exec();
    });
    WindowOpeners::setOddssida([&meny, &dm](const WindowOpeners::Oddssida &o) {
        auto *w = new TfrmOddsBrowser(meny.mdiArea(), dm);
        w->url = o.url;
        w->filename = o.filename;
        w->typ = o.typ;
        w->datum = o.datum;
        w->bana = o.bana;
        w->lopp = o.lopp;
        meny.visaMdi(w);
        w->initiera();
    });
    WindowOpeners::setKuskbyten([&meny, &dm](const WindowOpeners::Kuskbyten &k) {
        auto *w = new TfrmKuskByte(meny.mdiArea(), dm);
        w->Edit1->setText(k.datum);
        w->Edit2->setText(k.bannamn);
        w->bana = k.bana;
        try {
            w->initierakbyte();
        } catch (const DbError &e) {
            ErrorBox::show(w, e.text());
        }
        meny.visaMdi(w);
    });
    WindowOpeners::setRankingkoll([&meny, &dm](const QString &datum) {
        auto *w = new Tfrmkoll(meny.mdiArea(), dm);
        w->datum = datum;
        w->Label1->setText(QStringLiteral("Datum: ") + datum);
        w->setWindowTitle(QStringLiteral("Ranking kontroll odds < 50"));
        meny.visaMdi(w);
        w->initiera();
    });
}

void kopplaMenyfonster(Tfrmmeny &meny, Tdm &dm)
{
    kopplaFonsteroppnare(meny, dm);
    for (const Menyfonster &f : menyfonster) {
        if (!f.namn)
            continue;
        const auto oppna = f.oppna;
        meny.setOpener(QString::fromLatin1(f.namn), [&meny, &dm, oppna] { oppna(meny, dm); });
    }
}
