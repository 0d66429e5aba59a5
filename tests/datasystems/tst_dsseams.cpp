#include "../suggestions/SuggestionFixture.h"
#include "../systems/BetFileSamples.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "Dialoger.h"
#include "ErrorBox.h"
#include "HastPerKusk.h"
#include "HastPerKuskKoppling.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "TDlgXML.h"
#include "TdlgDSVizard.h"
#include "TdlgRankSUmmaRedu.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "TfrmRanksumma.h"
#include "TfrmSpelObj.h"
#include "Tfrmpengar.h"
#include "WindowTestFixture.h"
#include "report/ReportTable.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <optional>

using namespace BetFileSamples;

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

QString cell(const QTableWidget *g, int r, int c)
{
    const QTableWidgetItem *it = g->item(r, c);
    return it ? it->text() : QStringLiteral("<tom>");
}

// "Leg 1 must be won by Häst 1-1" (horse id of start 1 in leg 1 of day 1).
ds::Villkor etta()
{
    ds::Villkor v;
    v.typ = ds::kHast;
    v.id = 1;
    v.min = 1;
    v.max = 1;
    ds::VillkorRad r;
    r.subid = 1;
    r.nr = 11001;
    r.namn = QStringLiteral("Häst 1-1");
    v.rader.push_back(r);
    return v;
}
} // namespace

// The data-system window's features working together on one V4 race day:
// the wizard with the rank-sum choice and the conditions, "Hästar/Kusk"
// through the opener the program registers, "Töm", and a system walked from
// the handed-over frame to its bet file.
class TestDsSeams : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    QTemporaryDir m_spel;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 12), QTime(14, 30, 5))};
    QStringList m_meddelanden;

    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    // Start s has bet share 13 - s percent, bet-share rank s and odds 10 * s.
    void v4dag()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        db().execDirect(QStringLiteral("UPDATE prog SET v40 = 13 - spar, v39 = spar, v25 = 10 * spar"));
    }
    // Rank-sum rows of V4 (head 5): every rank sum from 4 to 20, estimate 1000 * rank sum.
    void v4Skattningar()
    {
        exec("INSERT INTO rshuv (id, datum1, datum2) VALUES (5, '2024-01-01', '2026-12-01')");
        for (int v = 4; v <= 20; ++v)
            exec("INSERT INTO rssum (id, nr, variabel, skattning, utdelning) VALUES (5, ?, ?, ?, ?)",
                 {v - 3, v, 1000.0 * v, 900.0 * v});
    }
    TfrmDataSystem *fonster()
    {
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->show();
        d->meddela = [this](const QString &t) { m_meddelanden << t; };
        return d;
    }
    // The frame of posts `spar` in every leg handed over from "Spelförslag".
    TfrmDataSystem *overlamnat(const std::vector<int> &spar)
    {
        v4dag();
        auto *s = new TfrmSpelObj(m_mdi.get(), *m_dm);
        s->fraga = [](const QString &) { return true; };
        qobject_cast<QMdiSubWindow *>(s->parentWidget())->show();
        s->show();
        s->valjDag(1);
        for (int leg = 1; leg <= 4; ++leg)
            s->view().ram().satt(leg, spar);
        TfrmDataSystem *d = s->ToolBtndatasystemClick();
        if (d) {
            d->meddela = [this](const QString &t) { m_meddelanden << t; };
            d->fraga = [](const QString &) { return true; };
            d->oppna = [](const QUrl &) { return true; };
        }
        return d;
    }
    // Chooses the bounds lo..hi in "Reducering med RankSumma" with OK.
    static void valjGranser(TfrmDataSystem *d, int lo, int hi)
    {
        d->visaRanksummaVal = [lo, hi](TdlgRankSUmmaRedu &dlg) {
            dlg.ComboBox1->setCurrentIndex(dlg.val().postFor(lo));
            dlg.ComboBox2->setCurrentIndex(dlg.val().postFor(hi));
            return true;
        };
    }
    static std::optional<QStringList> ranksummaRad(TfrmDataSystem *d)
    {
        ReportTable tabell;
        d->villkorRapport(tabell);
        for (int r = 0; r < tabell.rowCount(); ++r)
            if (tabell.value(r, QStringLiteral("Typ")) == u"R")
                return QStringList{tabell.value(r, QStringLiteral("Namn")), tabell.value(r, QStringLiteral("Min")),
                                   tabell.value(r, QStringLiteral("Max"))};
        return std::nullopt;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dsseams"),
                                {.errorBox = recordError, .clock = &m_clock, .swedishLocale = true});
        m_f = std::make_unique<SuggestionFixture>(db());
    }
    void cleanupTestCase()
    {
        registreraHastPerKusk({});
        m_mdi.reset();
        m_f.reset();
        closeFixture();
    }
    void init()
    {
        QVERIFY(m_t);
        g_errors.clear();
        m_meddelanden.clear();
        registreraHastPerKusk({});
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        for (const char *t : {"rshuv", "rsreg", "rssum", "utvardering", "kusk"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_dm->valdrs.clear();
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->progrank = 1; // rank sums by rank: start s has rank s
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // The settings row of the bet type sets the window's rank-sum bounds,
    // from an empty window and from "Sök Tävling" alike.
    void theWizardTakesTheBoundsOfTheSettingsRow()
    {
        v4dag();
        exec("INSERT INTO utvardering (id, datum1, ranksummin, ranksummax, insats, maxhastar, spikant, spiktyp) "
             "VALUES (5, '2026-01-01', 20, 30, '150', 4, 0, 0)");
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        QString status;
        d->visaVizard = [&](TdlgDSVizard &dlg) {
            status = dlg.StatusBar1->text(0);
            return int(QDialog::Rejected);
        };
        d->ToolBtnVizardClick();
        QCOMPARE(status, QStringLiteral(" Ranksumma 20 - 30"));
        QCOMPARE(d->ranksummin, 20);
        QCOMPARE(d->ranksummax, 30);

        TfrmDataSystem *e = fonster();
        TdlgDSVizard dlg(*e, *m_dm, e);
        dlg.valjTavling(QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"));
        QCOMPARE(e->ranksummin, 20);
        QCOMPARE(e->ranksummax, 30);
    }

    // A window that holds a race day shows its own bounds in the dialog.
    void theWizardShowsTheWindowsBounds()
    {
        TfrmDataSystem *d = overlamnat({1, 3});
        QVERIFY(d);
        d->ranksummin = 6;
        d->ranksummax = 9;
        QString status;
        d->visaVizard = [&](TdlgDSVizard &dlg) {
            status = dlg.StatusBar1->text(0);
            return int(QDialog::Rejected);
        };
        d->ToolBtnVizardClick();
        QCOMPARE(status, QStringLiteral(" Ranksumma 6 - 9"));
    }

    // "Ranksumma" of the dialog: without a race day it says so; with one it
    // is the window's rank-sum choice, its interval shown in the dialog;
    // without stored rank sums it opens the estimate window.
    void theWizardsRankSumButton()
    {
        TfrmDataSystem *tom = fonster();
        bool visad = false;
        tom->visaRanksummaVal = [&](TdlgRankSUmmaRedu &) { return visad = true; };
        {
            TdlgDSVizard dlg(*tom, *m_dm, tom);
            dlg.ToolBtnBlixt->click();
        }
        QCOMPARE(g_errors, QStringList{QStringLiteral("Tävling måste väljas")});
        QVERIFY(!visad);
        g_errors.clear();

        v4dag();
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        QStringList info;
        d->informera = [&](const QString &t) { info << t; };
        QString status;
        d->visaVizard = [&](TdlgDSVizard &dlg) {
            dlg.ToolBtnBlixt->click();
            return int(QDialog::Rejected);
        };
        d->ToolBtnVizardClick();
        QCOMPARE(info, QStringList{QStringLiteral("Ranksummor saknas för V4. Dessa kommer att skapas")});
        QVERIFY(d->ranksummafonster);
        QCOMPARE(d->ranksummafonster->huvud(), 5);

        v4Skattningar();
        valjGranser(d, 8, 12);
        d->visaVizard = [&](TdlgDSVizard &dlg) {
            dlg.ToolBtnBlixt->click();
            status = dlg.StatusBar1->text(0);
            return int(QDialog::Rejected);
        };
        d->ToolBtnVizardClick();
        QCOMPARE(status, QStringLiteral(" Ranksumma 8 - 12"));
        QCOMPARE(d->ranksummin, 8);
        QCOMPARE(d->ranksummax, 12);
        QCOMPARE(d->Editranksumma->text(), QStringLiteral("2"));
        QVERIFY(g_errors.isEmpty());
    }

    // The walk reduces each frame it tries with the window's horse
    // conditions. Stake 100 kr at 2 kr a row, leg 1 bound to its start 1:
    // at 3x3x3x2 = 54 rows only 18 remain (36 kr), at 81 rows 27 (54 kr),
    // and the fourth horse of leg 1 keeps 27 again, which ends the walk with
    // 108 rows. Without the condition the walk would stop at 36 rows.
    void theWizardsWalkKeepsTheConditions()
    {
        v4dag();
        m_dm->progrank = 0;
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        d->villkor.villkor = {etta()};
        d->visaVizard = [](TdlgDSVizard &dlg) {
            dlg.Edit4->setText(QStringLiteral("100"));
            return int(QDialog::Accepted);
        };
        d->ToolBtnVizardClick();
        QVERIFY(d->Timer1->isActive());
        QTRY_VERIFY_WITH_TIMEOUT((!d->Timer1->isActive() && !d->Editkr->text().isEmpty()) || !m_meddelanden.isEmpty(),
                                 10000);
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(qulonglong(d->totrader), 108ULL);
        QCOMPARE(d->gard[0], 4);
        QCOMPARE(d->Editrad->text(), QStringLiteral("27"));
        QVERIFY(g_errors.isEmpty());
    }

    // "Kusk Reducering" of the dialog is the window's driver conditions over
    // the day's drivers; without a race day it says so.
    void theWizardsDriverConditions()
    {
        v4dag();
        TfrmDataSystem *d = fonster();
        QStringList visade;
        d->fore = [&](QDialog *dlg) {
            visade << dlg->windowTitle();
            QTimer::singleShot(0, dlg, &QDialog::reject);
        };
        {
            TdlgDSVizard dlg(*d, *m_dm, d);
            dlg.ToolBtnkusk->click();
            QCOMPARE(g_errors, QStringList{QStringLiteral("Tävling måste väljas")});
            QVERIFY(visade.isEmpty());
            dlg.valjTavling(QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"));
            dlg.ToolBtnkusk->click();
        }
        QCOMPARE(visade, QStringList{QStringLiteral("Villkor Kusk")});
    }

    // "Hästar/Kusk" and "Hästar per Kusk" hand the day and the frame's posts
    // to the registered opener: a window from the toolbar, modal from the
    // wizard; without an opener the window says the program lacks it.
    void horsesPerDriverGoThroughTheOpener()
    {
        TfrmDataSystem *d = overlamnat({1, 3, 5});
        QVERIFY(d);
        QToolButton *b = d->findChild<QToolButton *>(QStringLiteral("ToolBtnHastKusk"));
        QVERIFY(b && b->isEnabled());
        b->click();
        QCOMPARE(m_meddelanden, QStringList());

        std::vector<HastPerKuskFraga> fragor;
        registreraHastPerKusk([&](QWidget *parent, Tdm &, const HastPerKuskFraga &f) {
            QCOMPARE(parent, d);
            fragor.push_back(f);
        });
        b->click();
        {
            TdlgDSVizard dlg(*d, *m_dm, d);
            dlg.Edit1->setText(d->datum);
            dlg.ToolBtnHastkusk->click();
        }
        QCOMPARE(fragor.size(), std::size_t(2));
        for (const HastPerKuskFraga &f : fragor) {
            QCOMPARE(f.datum, QStringLiteral("2026-12-12"));
            QCOMPARE(f.bana, QStringLiteral("S"));
            QCOMPARE(f.typ, QStringLiteral("V4"));
            for (int l = 0; l < 4; ++l) {
                std::vector<int> p = f.poster[std::size_t(l)];
                std::sort(p.begin(), p.end());
                QCOMPARE(p, (std::vector<int>{1, 3, 5}));
            }
            QVERIFY(f.poster[4].empty());
        }
        QVERIFY(!fragor[0].modal);
        QVERIFY(fragor[1].modal);
    }

    // The program's opener shows "Hästar per kusk" of the day, the frame's
    // posts marked.
    void theProgramsOpenerShowsTheDialog()
    {
        exec("INSERT INTO kusk (nr, namn) VALUES (77, 'Kusk Sju')");
        TfrmDataSystem *d = overlamnat({1, 3, 5});
        QVERIFY(d);
        exec("UPDATE prog SET kusk = 77 WHERE spar IN (1, 2)");
        kopplaHastPerKusk();
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnHastKusk"))->click();
        QCoreApplication::processEvents();
        auto *dlg = d->findChild<TdlgHastperKusk *>();
        QVERIFY(dlg);
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->datum, QStringLiteral("2026-12-12"));
        QCOMPARE(dlg->typ, QStringLiteral("V4"));
        const std::vector<KuskStart> s = dlg->visade();
        QCOMPARE(s.size(), std::size_t(8));
        for (const KuskStart &k : s)
            QCOMPARE(k.vald == u"X", k.spar == 1);
        dlg->close();
        QVERIFY(m_meddelanden.isEmpty());
    }

    // "Töm" ends the bounds with the system: no bound, no count, no coupon
    // rank sums; the conditions printout shows the bounds the window holds.
    void emptyingEndsTheRankSums()
    {
        v4Skattningar();
        TfrmDataSystem *d = overlamnat({1, 3, 5});
        QVERIFY(d);
        QVERIFY(!ranksummaRad(d));
        valjGranser(d, 8, 12);
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnValRanksumma"))->click();
        QCOMPARE(ranksummaRad(d), (QStringList{"Ranksumma", "8", "12"}));
        d->ToolBtnBlixtClick();
        QVERIFY(d->DBGrid2->rowCount() > 0);
        d->DBGrid2->setCurrentCell(0, 0);
        QVERIFY(!d->StatusBar2->text(0).isEmpty());

        d->ToolBtnEmpty->click();
        QCOMPARE(d->ranksummin, 0);
        QCOMPARE(d->ranksummax, 0);
        QCOMPARE(d->Editranksumma->text(), QString());
        QCOMPARE(d->StatusBar2->text(0), QString());
        QCOMPARE(d->StatusBar2->text(1), QString());
        QVERIFY(!ranksummaRad(d));
    }

    // One day through the window: the frame 1, 3 in four legs handed over,
    // leg 1 bound to Häst 1-1, rank sums 6 to 8 (ranks as posts): of the 16
    // rows the six 1-x-x-x with one or two threes remain. Winners 1-3-1-3
    // (rank sum 8) give one row of four right; the bet file holds the coupons.
    void oneDayThroughTheWindow()
    {
        v4Skattningar();
        TfrmDataSystem *d = overlamnat({1, 3});
        QVERIFY(d);
        QCOMPARE(qulonglong(d->maxrader), 16ULL);
        d->villkor.villkor = {etta()};
        d->visaVillkorAntal();
        QCOMPARE(d->Edithast->text(), QStringLiteral("1"));
        valjGranser(d, 6, 8);
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnValRanksumma"))->click();
        QCOMPARE(d->ranksummin, 6);
        QCOMPARE(d->ranksummax, 8);

        d->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(d->Editrad->text(), QStringLiteral("6"));
        int rader = 0;
        for (const ds::Coupon &c : d->kuponger) {
            QCOMPARE(c.count[0], 1);
            QCOMPARE(c.post[0][0], 1);
            int n = 1;
            for (int l = 0; l < 4; ++l)
                n *= c.count[std::size_t(l)];
            rader += n;
        }
        QCOMPARE(rader, 6);

        m_f->resultat(7, QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"), {1, 3, 1, 3},
                      {0, 0, 0, 0, 500});
        Tfrmpengar *p = d->ToolBtnPengarClick();
        QVERIFY(p);
        p->meddela = [this](const QString &t) { m_meddelanden << t; };
        p->ToolBtnBlixtClick();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QCOMPARE(cell(p->DBGridResultat, 0, 0), QStringLiteral("1 x 4 rätt"));
        QCOMPARE(p->totalt, qint64(500));
        QCOMPARE(p->LabelRanksumma->text(), QStringLiteral("Ranksumma 8"));

        d->korXmlDialog = [&](TDlgXML &dlg) {
            dlg.EditAtgpath->setText(m_spel.path());
            dlg.ComboBox1->setCurrentText(QStringLiteral("10"));
            dlg.OKBtnClick();
            return dlg.result();
        };
        d->findChild<QToolButton *>(QStringLiteral("ToolBtnXml"))->click();
        QVERIFY2(m_meddelanden.isEmpty(), qPrintable(m_meddelanden.join(u'\n')));
        QVERIFY(!d->spelfil.isEmpty());
        const ReadFile r = readBack(d->spelfil);
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        QCOMPARE(r.coupons.size(), d->kuponger.size());
        for (std::size_t i = 0; i < r.coupons.size(); ++i) {
            const ds::Coupon &c = d->kuponger[i];
            QCOMPARE(r.coupons[i].legs.size(), std::size_t(4));
            for (int l = 0; l < 4; ++l) {
                std::vector<int> post(c.post[std::size_t(l)].begin(),
                                      c.post[std::size_t(l)].begin() + c.count[std::size_t(l)]);
                std::sort(post.begin(), post.end());
                QCOMPARE(r.coupons[i].legs[std::size_t(l)].posts, post);
            }
        }
        QVERIFY(g_errors.isEmpty());
    }
};

QTEST_MAIN(TestDsSeams)
#include "tst_dsseams.moc"
