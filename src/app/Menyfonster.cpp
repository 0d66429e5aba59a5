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
#include "TFrmOptimering.h"
#include "TFrmExcel.h"
#include "TfrmVariabelstatistik.h"
#include "TdlgAntilopp.h"
#include "Tdlgdubletter.h"
#include "TfrmAISResultat.h"
#include "TfrmAISOdds.h"
#include "TfrmLaddaXE5.h"
#include "Tfrmplodds.h"
#include "TfrmRankingAlla.h"
#include "TfrmRanksumma.h"
#include "TfrmRsumStat.h"
#include "TfrmOvrigStatistik.h"
#include "TfrmSparStatistik.h"
#include "TfrmScript.h"
#include "Tfrmabcd.h"
#include "TFrmEkUtv.h"
#include "TfrmRegression.h"
#include "TfrmSpelObj.h"
#include "Tfrmhtmlfiler.h"
#include "TfrmStarttid.h"
#include "TfrmGallring.h"
#include "TfrmV86.h"
#include "Tfrmutdbrowser.h"
#include "TfrmSlump.h"
#include "TfrmSummor.h"
#include "TfrmStrukna.h"
#include "CommentRules.h"
#include "Random.h"
#include "TDlgBanprogram.h"
#include "TfrmGrafikGrupp.h"
#include "TfrmOddsBrowser.h"
#include "TdlgInbMoten.h"
#include "TfrmKommreg.h"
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
#include "TfrmVinstchans.h"
#include "Tfrmmeny.h"
#include "TDlgBeroende.h"
#include "TdlgBanProgInit.h"
#include "Tdlgstartdatum.h"
#include "TdlgUrval1.h"
#include "Tfrmdatabaser.h"
#include "Tdlgkopierainstallning.h"
#include "TfrmBerakDatum.h"
#include "TfrmExtraSpelform.h"
#include "WindowOpeners.h"
#include "DbError.h"
#include "ErrorBox.h"

#include <QTimer>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include "TfrmAgare.h"
#include "TfrmBan.h"
#include "TfrmHingst.h"
#include "TfrmHorse2.h"
#include "TfrmKlass.h"
#include "TfrmKusk.h"
#include "TfrmLopp.h"
#include "TfrmTranare.h"
#include "TfrmUtd.h"
#include "Tfrmodds.h"
#include "TfrmVariab.h"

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
    // Random systems: "Slumpspel" (its class table, settings and prints open from it).
    {"Slumpspel1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmSlump(m.mdiArea(), dm)); }},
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
    // The comment rules and their statistics (TfrmKommreg).
    {"Kommentarer1",
     [](Tfrmmeny &m, Tdm &dm) {
         auto *w = new TfrmKommreg(m.mdiArea(), dm);
         try {
             w->visa();
         } catch (const DbError &e) {
             ErrorBox::show(w, e.text());
         }
         m.visaMdi(w);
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
    // Settings and maintenance: Urval, Färger, Startdatum, Variabelinställning, Databaser, Lokala kopior,
    // Beräkningsdatum, ExtraSpelform, Gallring, V86 XPress.
    {"Urval1", [](Tfrmmeny &m, Tdm &dm) { m.visaFonster(new TdlgUrval1(dm, &m)); }},
    {"Frger1",
     [](Tfrmmeny &m, Tdm &dm) {
         // A window beside the main window, as the menu has it: the user may
         // look at the race cards while choosing the colours.
         auto *d = new TdlgBanProgInit(dm, &m);
         d->setModal(false);
         QObject::connect(d, &QDialog::finished, d, &QObject::deleteLater);
         m.visaFonster(d);
     }},
    {"Startdatum1", [](Tfrmmeny &m, Tdm &dm) { m.visaModal(new Tdlgstartdatum(dm, &m), true); }},
    {"Variabelinstllning1", [](Tfrmmeny &m, Tdm &dm) { m.visaModal(new TDlgBeroende(dm, &m), true); }},
    {"Database1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new Tfrmdatabaser(m.mdiArea(), dm)); }},
    {"Kopierainstllningar1", [](Tfrmmeny &m, Tdm &dm) { m.visaModal(new Tdlgkopierainstallning(dm, &m), true); }},
    {"Berkningsdatum1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmBerakDatum(m.mdiArea(), dm)); }},
    {"ExtraSpelform1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmExtraSpelform(m.mdiArea(), dm)); }},
    {"Gallring1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmGallring(m.mdiArea(), dm)); }},
    {"V86XPress1", [](Tfrmmeny &m, Tdm &dm) { m.visaFonster(new TfrmV86(nullptr, dm, &m)); }},
    // Registers: TfrmHorse2 (empty), TfrmHingst, TfrmKusk, TfrmBan, TfrmVariab, TfrmTranare, TfrmAgare, TfrmKlass, TfrmUtd, Tfrmodds.
    {"Avelshingstar1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmHingst(m.mdiArea(), dm)); }},
    {"Hstar1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmHorse2(m.mdiArea(), dm)); }},
    {"Kusk1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmKusk(m.mdiArea(), dm)); }},
    {"Odds2", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new Tfrmodds(m.mdiArea(), dm)); }},
    {"Banor1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmBan(m.mdiArea(), dm)); }},
    {"Variabler1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmVariab(m.mdiArea(), dm)); }},
    {"rnare1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmTranare(m.mdiArea(), dm)); }},
    {"gare1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmAgare(m.mdiArea(), dm)); }},
    {"Klass1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmKlass(m.mdiArea(), dm)); }},
    {"Utdelning1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmUtd(m.mdiArea(), dm)); }},
    // Statistics windows: "Vinster per rank" (which also opens "P2 Odds"), "Ranksumma-Statistik",
    // "Fram/Bakspår", "Uppehåll", "Galopp", "Raka segrar", "Kuskstatistik per bana", "Spårstatistik",
    // "Kön o ålder", "Egna script", "Statistik per ABCD", "Ekonomisk utvärdering".
    {"Vinstchansperranktal1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmVinstchans(m.mdiArea(), dm)); }},
    {"Ranksumma1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmRsumStat(m.mdiArea(), dm)); }},
    {"FramBakspr1", [](Tfrmmeny &m, Tdm &dm) { m.visaFonster(new Tfrmframbakspar(dm)); }},
    {"Uppehll1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmUppehall(m.mdiArea(), dm)); }},
    {"Galopp1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmGalopp(m.mdiArea(), dm)); }},
    {"Rakasegrar1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmRaka(m.mdiArea(), dm)); }},
    {"Kuskstatistikperbana1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmKuskban(m.mdiArea(), dm)); }},
    {"Sprstatistik1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmSpar(m.mdiArea(), dm, false)); }},
    {"Knlder1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmAge(m.mdiArea(), dm)); }},
    {"Egnascript1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmScript(m.mdiArea(), dm)); }},
    {"StatistikperABCD1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new Tfrmabcd(m.mdiArea(), dm)); }},
    {"Ekonomiskutvrdering1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TFrmEkUtv(m.mdiArea(), dm)); }},
    // The equation optimiser, the regression export and the variable statistics.
    {"Optimering1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TFrmOptimering(m.mdiArea(), dm)); }},
    {"ExporttillExcel1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TFrmExcel(m.mdiArea(), dm)); }},
    {"Variabelstatistik1", [](Tfrmmeny &m, Tdm &dm) { m.visaMdi(new TfrmVariabelstatistik(m.mdiArea(), dm)); }},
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
    // The legs' comments from Spelförslag and Slumpspel; Spelförslag's works out
    // the automatic comments of a day that has none, as nothing else would show.
    WindowOpeners::setKommentaravd([&meny, &dm](const WindowOpeners::Kommentaravd &k) {
        if (k.skapa) {
            try {
                int first = 0, last = 0;
                dm.getfirstlasttvlid(k.datum, k.bana, first, last);
                if (dm.getkommstatcount(first, last) == 0)
                    automatkommentar(dm, k.datum, k.bana, k.dagtyp, k.maxlopp, Random::instance());
            } catch (const DbError &e) {
                ErrorBox::show(&meny, QStringLiteral("Errormessage: ") + e.text());
                return;
            }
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
    WindowOpeners::setRankingkoll([&meny, &dm](const QString &datum) {
        auto *w = new Tfrmkoll(meny.mdiArea(), dm);
        w->datum = datum;
        w->Label1->setText(QStringLiteral("Datum: ") + datum);
        w->setWindowTitle(QStringLiteral("Ranking kontroll odds < 50"));
        meny.visaMdi(w);
        w->initiera();
    });
    // The start-time window (frmStarttid): one for the whole run, owned by the
    // main window; closing hides it and the next opening shows it again.
    WindowOpeners::setStarttid([&meny, &dm] {
        auto *w = meny.findChild<TfrmStarttid *>(QString(), Qt::FindDirectChildrenOnly);
        if (!w)
            w = new TfrmStarttid(dm, {}, &meny);
        w->oppna();
    });
    // The saved odds pages (HTML-filer), opened from the odds browser.
    WindowOpeners::setHtmlfiler([&meny](const QString &folder) { meny.visaMdi(new Tfrmhtmlfiler(meny.mdiArea(), folder)); });
    // The operator's result reader: a new window on each page.
    WindowOpeners::setResultatsida([&meny, &dm](const WindowOpeners::Resultatsida &vy) {
        auto *w = new Tfrmutdbrowser(meny.mdiArea(), dm);
        w->url = vy.url;
        w->filename = vy.filename;
        w->typ = vy.typ;
        w->datum = vy.datum;
        w->bana = vy.bana;
        w->id = vy.id;
        w->src = vy.src;
        w->utdelningSparad = vy.utdelningSparad;
        meny.visaMdi(w);
        w->initiera();
    });
    // A new card per call, so several horses can be looked at side by side.
    WindowOpeners::setHastkort([&meny, &dm](const WindowOpeners::Hastkort &v) {
        auto *w = new TfrmHorse2(meny.mdiArea(), dm);
        w->aktdatum = v.aktdatum;
        w->aktstarts = v.aktstarts;
        w->aktdist = v.aktdist;
        w->akttill = v.akttill;
        w->aktspar = v.aktspar;
        w->initialize(v.horseid, v.datum, v.bana);
        meny.visaMdi(w);
    });
    WindowOpeners::setLopp([&meny, &dm](const WindowOpeners::Lopp &v) {
        if (TfrmLopp *w = TfrmLopp::oppnaLopp(meny.mdiArea(), dm, v.datum, v.bana, v.lopp))
            meny.visaMdi(w);
    });
    WindowOpeners::setKuskbyte([&meny, &dm](const WindowOpeners::Kuskbyte &v) {
        auto *w = new TfrmKuskByte(meny.mdiArea(), dm);
        w->Edit1->setText(v.datum);
        w->Edit2->setText(v.bannamn);
        w->bana = v.bana;
        w->initierakbyte();
        meny.visaMdi(w);
    });
    // On the data module's current race day and race, which the caller has set.
    WindowOpeners::setRanking([&meny, &dm] { meny.visaMdi(new TfrmRanking(meny.mdiArea(), dm)); });
    // "Statistik Fram/Bakspår" (statistics), computing at once: for the data-system window.
    WindowOpeners::setFrambakspar([&meny, &dm] {
        auto *w = new Tfrmframbakspar(dm);
        w->Timer1->start();
        meny.visaFonster(w);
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
    visaGruppstatus(meny, dm);
    // Once the group text stands in the first panel it follows the user's
    // steps: a group made, made active or fitted in a window shows when the
    // user moves on to the next.
    QObject::connect(meny.mdiArea(), &QMdiArea::subWindowActivated, &meny, [&meny, &dm] {
        if (dm.connected() && meny.statusPanel(0).startsWith(QLatin1String(" Ekvationsgrupp"))) {
            // The group is read as a job is: a connection the server dropped meanwhile is opened again first.
            // A server that does not answer leaves the text as it stood: moving
            // between windows is no job to stop with a box, and the next job says it.
            try {
                dm.db().reconnectIfLost();
                dm.statustext(0, EquationGroups::statustext(dm));
            } catch (const DbError &) {
            }
        }
    });
}

void visaGruppstatus(Tfrmmeny &meny, Tdm &dm)
{
    if (!dm.connected())
        return;
    try {
        if (!EquationGroups::saknas(dm).isEmpty())
            dm.statustext(0, EquationGroups::statustext(dm));
    } catch (const DbError &) {
        // The panel stays as it was; the windows say it again when they need the group.
    }
    meny.update();
}
