#include "../suggestions/SuggestionFixture.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "LostAnswerLine.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tdlgsokdatasystem.h"
#include "TfrmBrowserdatasystem.h"
#include "TfrmDataSystem.h"
#include "TfrmSpelObj.h"
#include "WindowTestFixture.h"
#include "WindowOpeners.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Spara" and "Sök Datasystem" in the DataSystem window, offscreen: a
// system reduced, saved, found, loaded into a fresh window and deleted; the
// bet stop of a loaded system; a save the server refuses.
class TestDsLagringWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};

    int count(const QString &sql) const { return db().scalar(sql).toInt(); }

    // Data modules on lines of their own, for as long as the program runs.
    std::vector<std::unique_ptr<Tdm>> m_lineDms;

    // The frame of start numbers `spar` in every leg of day `dag`, handed over.
    TfrmDataSystem *overlamnad(int dag, const std::vector<int> &spar) { return overlamnad(*m_dm, dag, spar); }
    TfrmDataSystem *overlamnad(Tdm &dm, int dag, const std::vector<int> &spar)
    {
        auto *w = new TfrmSpelObj(m_mdi.get(), dm);
        w->fraga = [](const QString &) { return true; };
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        w->show();
        w->valjDag(dag);
        for (int leg = 1; leg <= w->view().antlopp(); ++leg)
            w->view().ram().satt(leg, spar);
        TfrmDataSystem *d = w->ToolBtndatasystemClick();
        if (d)
            d->meddela = [](const QString &t) { g_errors << t; };
        QCoreApplication::processEvents();
        return d;
    }
    TfrmDataSystem *nytt()
    {
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        d->meddela = [](const QString &t) { g_errors << t; };
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->show();
        d->show();
        return d;
    }
    static QToolButton *knapp(QWidget *w, const char *name) { return w->findChild<QToolButton *>(QString::fromLatin1(name)); }
    // "Sök Datasystem" choosing the list's row `rad` ("Allt" unless `villkor`).
    static void sok(TfrmDataSystem *d, int rad, bool villkor = false)
    {
        d->visaSok = [rad, villkor](Tdlgsokdatasystem &dlg) {
            dlg.valj(rad);
            (villkor ? dlg.EnbartVillkor : dlg.Allt)->setChecked(true);
            return int(QDialog::Accepted);
        };
        knapp(d, "ToolBtnSearch")->click();
    }
    static QStringList kupongtexter(const TfrmDataSystem *d)
    {
        QStringList out;
        for (int r = 0; r < d->DBGrid2->rowCount(); ++r) {
            QStringList rad;
            for (int c = 0; c < d->DBGrid2->columnCount(); ++c)
                rad << (d->DBGrid2->item(r, c) ? d->DBGrid2->item(r, c)->text() : QString());
            out << rad.join(u'|');
        }
        return out;
    }

    // A V4 system's page written into `dir` and shown in the page view; null when it could not be.
    TfrmBrowserdatasystem *systemsida(const QTemporaryDir &dir)
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmDataSystem *d = overlamnad(1, {1, 3});
        const QString fil = dir.filePath(QStringLiteral("V4.html"));
        if (!d || !d->skrivHtml(fil))
            return nullptr;
        return d->visaSida(fil);
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dslagringwindow"),
                                {.errorBox = recordError, .clock = &m_clock, .swedishLocale = true});
        m_f = std::make_unique<SuggestionFixture>(db());
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        m_lineDms.clear();
        m_f.reset();
        closeFixture();
    }
    void init()
    {
        g_errors.clear();
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        for (const char *t : {"system", "systhuv", "systrad", "systgar", "systram", "systvillkor", "poengint"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().execDirect(QStringLiteral("DROP TRIGGER IF EXISTS vagra"));
        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->progrank = 0;
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // Reduce, save, find the system in "Sök Datasystem", load it into a
    // fresh window, reduce there to the same coupons, load it again without
    // doubling its points rows, and delete it.
    void reduceSaveLoadDelete()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmDataSystem *d = overlamnad(1, {1, 3});
        QVERIFY(d);
        QToolButton *spara = knapp(d, "ToolBtnSpara");
        QVERIFY(spara->isEnabled());
        QVERIFY(knapp(d, "ToolBtnSearch")->isEnabled());
        d->ComboBox[2]->setCurrentIndex(1); // group A in at most one leg
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editkup->text(), QStringLiteral("4"));
        const QStringList utanVillkor = kupongtexter(d);
        // Horse 1 of leg 2 in at least one leg, and legs 1 and 2 summing to 2..4.
        ds::Villkor h{ds::kHast, 1, 1, 4, {}};
        h.rader.push_back({1, 12001, QStringLiteral("Häst 2-1"), {0, 1, 0, 0, 0, 0, 0, 0}});
        d->villkor.villkor = {h};
        d->villkor.poeng = {{1, 1, {true, true, false, false, false, false, false, false}, 2, 4}};
        d->villkor.poengintervall = {0, 0, 1, 0, 0, 0, 0, 0};
        d->ranksummin = 4;
        d->ToolBtnBlixtClick();
        const QStringList kuponger = kupongtexter(d);
        QVERIFY(kuponger != utanVillkor);
        const QString rader = d->Editrad->text(), red = d->EditRed->text(), kup = d->Editkup->text();

        spara->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        QCOMPARE(d->sparatSystemId, 1);
        QCOMPARE(d->StatusBar1->text(2), QStringLiteral(" Sparar systemet med nr 1"));
        QCOMPARE(db().scalar("SELECT poengint FROM system WHERE id = 1").toString(), QStringLiteral("00100000"));
        // Saved again from the same window: the same number.
        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(10, 5)));
        spara->click();
        QCOMPARE(count("SELECT COUNT(*) FROM system"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM systhuv WHERE huvid = 1"), kup.toInt());

        TfrmDataSystem *f = nytt();
        QVERIFY(!knapp(f, "ToolBtnSpara")->isEnabled());
        bool villkorValbart = true;
        QStringList lista;
        f->visaSok = [&](Tdlgsokdatasystem &dlg) {
            villkorValbart = dlg.EnbartVillkor->parentWidget()->isEnabled();
            for (int c = 0; c < 5; ++c)
                lista << dlg.DBGrid1->item(0, c)->text();
            return int(QDialog::Accepted);
        };
        knapp(f, "ToolBtnSearch")->click();
        QVERIFY(!villkorValbart); // an empty window loads everything
        QCOMPARE(lista, (QStringList{"2026-12-12", "S", "V4", "2026-12-12 10:05", "1"}));
        QCOMPARE(f->sparatSystemId, 1);
        QCOMPARE(f->typ, QStringLiteral("V4"));
        QCOMPARE(f->loppant, 4);
        QCOMPARE(f->Editdatum->text(), QStringLiteral("2026-12-12"));
        QCOMPARE(f->DBGrid1->rowCount(), 2);
        QCOMPARE(f->DBGrid1->item(1, 0)->text(), QStringLiteral("B1"));
        QCOMPARE(kupongtexter(f), kuponger);
        QCOMPARE(f->Editkup->text(), kup);
        QCOMPARE(f->Editrad->text(), rader);
        QCOMPARE(f->EditRed->text(), red);
        QCOMPARE(f->ComboBox[2]->currentIndex(), 1);
        QCOMPARE(f->Editgrupp->text(), QStringLiteral("1"));
        QCOMPARE(f->Edithast->text(), QStringLiteral("1"));
        QCOMPARE(f->EditPoengint->text(), QStringLiteral("1"));
        QCOMPARE(f->Editranksumma->text(), QStringLiteral("1"));
        QCOMPARE(f->ranksummin, 4);
        QCOMPARE(f->gard[0], 2);
        QCOMPARE(f->arrb[3], 1);
        QVERIFY(f->realtid);
        QVERIFY(f->ToolBtnBlixt->isEnabled());
        QVERIFY(knapp(f, "ToolBtnSpara")->isEnabled());
        QCOMPARE(f->villkor, d->villkor);
        // "Reducera" in the fresh window keeps what the first one kept.
        f->DBGrid2->setRowCount(0);
        f->ToolBtnBlixtClick();
        QCOMPARE(kupongtexter(f), kuponger);

        // Loading again replaces the conditions and points rows.
        sok(f, 0);
        QCOMPARE(f->villkor.poeng.size(), std::size_t(1));
        QCOMPARE(f->villkor.villkor.size(), std::size_t(1));
        // Conditions only, onto the frame and conditions the window holds:
        // the stored ones take their place.
        f->ComboBox[2]->setCurrentIndex(4);
        f->villkor.villkor[0].min = 3;
        sok(f, 0, true);
        QCOMPARE(f->ComboBox[2]->currentIndex(), 1);
        QCOMPARE(f->villkor.poeng.size(), std::size_t(1));
        QCOMPARE(f->villkor, d->villkor);
        QCOMPARE(kupongtexter(f), kuponger);

        // Deleted in the dialog: gone from the list and every table.
        QStringList fragor;
        int kvar = -1;
        f->visaSok = [&](Tdlgsokdatasystem &dlg) {
            dlg.fraga = [&](const QString &t) {
                fragor << t;
                return true;
            };
            dlg.NavTaBort->click();
            kvar = dlg.DBGrid1->rowCount();
            return int(QDialog::Rejected);
        };
        knapp(f, "ToolBtnSearch")->click();
        QCOMPARE(fragor, QStringList{QStringLiteral("Ta bort post?")});
        QCOMPARE(kvar, 0);
        for (const char *t : {"system", "systhuv", "systrad", "systgar", "systram", "systvillkor", "poengint"})
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0);
        QVERIFY(g_errors.isEmpty());

        // The first window still holds system 1: its next save stores it anew, whole.
        spara->click();
        QCOMPARE(d->sparatSystemId, 1);
        QCOMPARE(count("SELECT COUNT(*) FROM systhuv WHERE huvid = 1"), kup.toInt());
        QCOMPARE(count("SELECT COUNT(*) FROM system"), 1);
    }

    // Before any reduction the window holds the frame's group-pattern
    // system: one coupon per pattern of groups, listed, totalled and saved
    // like a reduced system. A regrouping puts the pattern system back in
    // place of an earlier reduction, so no old coupon is saved beside the
    // new groups.
    void thePatternSystemIsTheWindowsSystemUntilReduced()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmDataSystem *d = overlamnad(1, {1, 3});
        QVERIFY(d);
        // A V4 of A and B in every leg: 2^4 patterns of one row each.
        QCOMPARE(d->DBGrid2->rowCount(), 16);
        QCOMPARE(d->Editkup->text(), QStringLiteral("16"));
        QCOMPARE(d->Editrad->text(), QStringLiteral("16"));
        QCOMPARE(d->Editkr->text(), QStringLiteral("32,00"));
        QCOMPARE(d->EditRed->text(), QStringLiteral("0 %"));
        // Pattern AAAA first, BBBB last.
        for (int l = 0; l < 4; ++l) {
            QCOMPARE(d->DBGrid2->item(0, 3 + l)->text(), QStringLiteral("1 (2 3)"));
            QCOMPARE(d->DBGrid2->item(15, 3 + l)->text(), QStringLiteral("3 (1 2)"));
        }
        QCOMPARE(d->DBGrid2->item(1, 6)->text(), QStringLiteral("3 (1 2)"));
        QVERIFY(!d->reducerat);

        d->ComboBox[2]->setCurrentIndex(1); // A in at most one leg
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editrad->text(), QStringLiteral("5"));
        QVERIFY(d->reducerat);
        // Choosing the split again regroups: the reduction gives way.
        d->RadioGroup1Knappar->button(0)->click();
        QCOMPARE(d->DBGrid2->rowCount(), 16);
        QCOMPARE(d->Editrad->text(), QStringLiteral("16"));
        QCOMPARE(d->ComboBox[2]->currentIndex(), 4);
        QVERIFY(!d->reducerat);

        const QStringList fore = kupongtexter(d);
        d->ToolBtnSaveClick();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM systhuv")), 16);
        TfrmDataSystem *f = nytt();
        sok(f, 0);
        QCOMPARE(kupongtexter(f), fore);
        QCOMPARE(f->Editrad->text(), QStringLiteral("16"));
        QVERIFY(g_errors.isEmpty());
    }

    // "HTML-fil": the coupon page and the frame page, the stored system's
    // coupon legs beside them, the coupon page shown; a system never saved
    // gets no coupon list. "Visa HTML-fil" only shows.
    void htmlPagesAndTheCouponList()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmDataSystem *d = overlamnad(1, {1, 3});
        QVERIFY(d);
        QTemporaryDir dir;
        int val = 0;
        d->valjHtml = [&val](int &v) {
            v = val;
            return true;
        };
        QStringList fragat;
        d->valjHtmlFil = [&](bool spara, const QString &mapp, const QString &namn) {
            fragat << QStringLiteral("%1 %2").arg(spara).arg(namn);
            Q_UNUSED(mapp);
            return dir.filePath(QStringLiteral("mitt system.html"));
        };
        QToolButton *html = knapp(d, "ToolBtnhtml");
        QVERIFY(html && html->isEnabled());
        html->click();
        QCOMPARE(fragat, QStringList{QStringLiteral("1 V4.html")});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("mitt system.html"), QStringLiteral("mitt systemramen.html")}));
        QCOMPARE(d->StatusBar1->text(0), QStringLiteral(" Filen sparad i ") + dir.filePath(QStringLiteral("mitt system.html")));

        d->ToolBtnSaveClick();
        QVERIFY(d->sparatSystemId > 0);
        html->click();
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("mitt_system_kup.skv"))));
        QFile skv(dir.filePath(QStringLiteral("mitt_system_kup.skv")));
        QVERIFY(skv.open(QIODevice::ReadOnly));
        const QList<QByteArray> rader = skv.readAll().split('\n');
        // A header, then one line per coupon leg: 16 coupons of four legs.
        QVERIFY(rader.first().contains(';'));
        int data = 0;
        for (const QByteArray &r : rader.mid(1))
            if (!r.trimmed().isEmpty())
                ++data;
        QCOMPARE(data, 16 * 4);
        int sidor = 0;
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (qobject_cast<TfrmBrowserdatasystem *>(s->widget()))
                ++sidor;
        QCOMPARE(sidor, 2);

        val = 1;
        fragat.clear();
        html->click();
        QCOMPARE(fragat, QStringList{QStringLiteral("0 V4.html")});
        sidor = 0;
        for (QMdiSubWindow *s : m_mdi->subWindowList())
            if (auto *b = qobject_cast<TfrmBrowserdatasystem *>(s->widget())) {
                ++sidor;
                QCOMPARE(b->url, dir.filePath(QStringLiteral("mitt system.html")));
                // The page as written, its Swedish letters read in its own character set.
                QVERIFY(b->WebBrowser1->toPlainText().contains(QStringLiteral("Kostnad för systemet")));
                QVERIFY(b->WebBrowser1->toPlainText().contains(QStringLiteral("Kupong 16")));
            }
        QCOMPARE(sidor, 3);
        QVERIFY(g_errors.isEmpty());
    }

    // The coupon navigator: a coupon typed as a new one and one changed are
    // the window's coupons with rows, cost and reserves set anew, stored
    // with the system by "Spara"; "Ångra" and "Refresh data" drop what was
    // typed; a leg that cannot be a coupon's is named and kept open.
    void couponNavigatorNewEditSaveUndo()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmDataSystem *d = overlamnad(1, {1, 3});
        QVERIFY(d);
        d->ComboBox[2]->setCurrentIndex(1);
        d->ToolBtnBlixtClick();
        QCOMPARE(d->kuponger.size(), std::size_t(4));
        const QStringList fore = kupongtexter(d);
        QToolButton *ny = knapp(d->KupongNavigator, "KupongNy");
        QToolButton *andra = knapp(d->KupongNavigator, "KupongAndra");
        QToolButton *spara = knapp(d->KupongNavigator, "KupongSpara");
        QToolButton *angra = knapp(d->KupongNavigator, "KupongAngra");
        QToolButton *uppdatera = knapp(d->KupongNavigator, "KupongUppdatera");
        QVERIFY(ny && andra && spara && angra && uppdatera);
        QVERIFY(ny->isEnabled() && !spara->isEnabled() && !angra->isEnabled());

        ny->click();
        QVERIFY(d->kupongRedigeras());
        QVERIFY(spara->isEnabled() && !ny->isEnabled());
        QCOMPARE(d->DBGrid2->rowCount(), 5);
        QCOMPARE(d->DBGrid2->item(4, 0)->text(), QStringLiteral("5"));
        const QStringList ben{QStringLiteral("1 3"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("1,3")};
        for (int l = 0; l < 4; ++l)
            d->DBGrid2->item(4, 3 + l)->setText(ben[l]);
        spara->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        QVERIFY(!d->kupongRedigeras());
        QCOMPARE(d->kuponger.size(), std::size_t(5));
        const ds::Coupon &c = d->kuponger.back();
        QCOMPARE(c.kup, 5);
        QCOMPARE(c.rows, std::uint64_t(4));
        QCOMPARE(c.kr, 8.0);
        QCOMPARE(d->DBGrid2->item(4, 1)->text(), QStringLiteral("4"));
        // The reserves are the best-ranked starters left off the leg.
        QCOMPARE(d->DBGrid2->item(4, 3)->text(), QStringLiteral("1 3 (2 4)"));
        QCOMPARE(d->Editkup->text(), QStringLiteral("5"));
        QCOMPARE(kupongtexter(d).mid(0, 4), fore);

        // A change that cannot be a coupon is named; the row stays open until "Ångra".
        const QStringList nu = kupongtexter(d);
        const struct { const char *text; const char *fel; } fall[] = {
            {"1 1", "Avdelning 2: 1 står två gånger"},
            {"x", "Avdelning 2: x är inget startnummer (1-15)"},
            {"16", "Avdelning 2: 16 är inget startnummer (1-15)"},
            {"", "Avdelning 2 saknar häst"},
        };
        d->DBGrid2->setCurrentCell(4, 0);
        andra->click();
        for (const auto &f : fall) {
            g_errors.clear();
            d->DBGrid2->item(4, 4)->setText(QString::fromUtf8(f.text));
            spara->click();
            QCOMPARE(g_errors, QStringList{QString::fromUtf8(f.fel)});
            QVERIFY(d->kupongRedigeras());
        }
        g_errors.clear();
        angra->click();
        QVERIFY(!d->kupongRedigeras());
        QCOMPARE(kupongtexter(d), nu);

        // A change taken: leg 2 gets horse 3 beside horse 1.
        d->DBGrid2->setCurrentCell(4, 0);
        andra->click();
        d->DBGrid2->item(4, 4)->setText(QStringLiteral("1 3"));
        spara->click();
        QCOMPARE(d->kuponger.back().rows, std::uint64_t(8));
        QCOMPARE(d->kuponger.back().kup, 5);
        QCOMPARE(d->DBGrid2->item(4, 2)->text(), QStringLiteral("16,00"));

        // Refresh drops a new row being typed.
        ny->click();
        QCOMPARE(d->DBGrid2->rowCount(), 6);
        uppdatera->click();
        QCOMPARE(d->DBGrid2->rowCount(), 5);
        QVERIFY(!d->kupongRedigeras());

        d->ToolBtnSaveClick();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        QCOMPARE(count("SELECT COUNT(*) FROM systhuv"), 5);
        QCOMPARE(count("SELECT rad FROM systhuv WHERE kup = 5"), 8);
        TfrmDataSystem *f = nytt();
        sok(f, 0);
        QCOMPARE(kupongtexter(f), kupongtexter(d));
    }

    // The navigator of "Sök Datasystem": "Sparad" of a stored system changed,
    // a new stored system of a race day typed by date and track, each written
    // at once; a wrong entry is named and kept open, "Ångra" and "Refresh
    // data" drop what was typed.
    void storedListNavigator()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmDataSystem *d = overlamnad(1, {1, 3});
        QVERIFY(d);
        d->ToolBtnSaveClick();
        QCOMPARE(d->sparatSystemId, 1);
        QStringList fel;
        d->visaSok = [&](Tdlgsokdatasystem &dlg) {
            auto rad = [&dlg](int r) {
                QStringList t;
                for (int c = 0; c < 5; ++c)
                    t << dlg.DBGrid1->item(r, c)->text();
                return t;
            };
            if (!dlg.NavNy->isEnabled() || dlg.NavSpara->isEnabled() || dlg.NavAngra->isEnabled())
                fel << QStringLiteral("knappar i vila");
            dlg.NavAndra->click();
            if (!dlg.redigerar() || !dlg.NavSpara->isEnabled())
                fel << QStringLiteral("ändra");
            dlg.DBGrid1->item(0, 3)->setText(QStringLiteral("igår"));
            if (dlg.sparaPost())
                fel << QStringLiteral("igår sparades");
            dlg.DBGrid1->item(0, 3)->setText(QStringLiteral("2026-12-01 08:30"));
            dlg.NavSpara->click();
            if (dlg.redigerar() || rad(0) != QStringList{"2026-12-12", "S", "V4", "2026-12-01 08:30", "1"})
                fel << QStringLiteral("sparad: ") + rad(0).join(u'|');

            dlg.NavNy->click();
            if (dlg.DBGrid1->rowCount() != 2 || dlg.valtId() != 0)
                fel << QStringLiteral("ny rad");
            dlg.DBGrid1->item(0, 0)->setText(QStringLiteral("2026-12-12"));
            dlg.DBGrid1->item(0, 1)->setText(QStringLiteral("X"));
            dlg.NavSpara->click();
            dlg.DBGrid1->item(0, 1)->setText(QStringLiteral("S"));
            dlg.NavSpara->click();
            if (dlg.DBGrid1->rowCount() != 2 || rad(0) != QStringList{"2026-12-12", "S", "V4", "2026-12-12 10:00", "2"}
                || dlg.valtId() != 2)
                fel << QStringLiteral("ny sparad: ") + rad(0).join(u'|');

            dlg.valj(1);
            dlg.NavAndra->click();
            dlg.DBGrid1->item(1, 3)->setText(QStringLiteral("2020-01-01"));
            dlg.NavAngra->click();
            dlg.NavNy->click();
            dlg.NavUppdatera->click();
            if (dlg.redigerar() || dlg.DBGrid1->rowCount() != 2 || rad(1)[3] != u"2026-12-01 08:30")
                fel << QStringLiteral("ångra/uppdatera");
            return int(QDialog::Rejected);
        };
        knapp(d, "ToolBtnSearch")->click();
        QCOMPARE(fel, QStringList{});
        QCOMPARE(g_errors, (QStringList{"Sparad måste anges som åååå-mm-dd tt:mm", "Tävlingen finns inte"}));
        QCOMPARE(db().scalar("SELECT datum FROM system WHERE id = 1").toDateTime(), QDateTime(QDate(2026, 12, 1), QTime(8, 30)));
        QCOMPARE(count("SELECT tvldagid FROM system WHERE id = 2"), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM system"), 2);
        // The first system keeps its coupons.
        QCOMPARE(count("SELECT COUNT(*) FROM systhuv WHERE huvid = 1"), int(d->kuponger.size()));
    }

    // "Gallra filer" of the page view opens "HTML-filer" on the folder where
    // the program keeps its pages, and says so when that window is missing.
    void pruneFilesFromThePageView()
    {
        QTemporaryDir dir;
        TfrmBrowserdatasystem *b = systemsida(dir);
        QVERIFY(b);
        QVERIFY(b->ToolBtnBlixt->isEnabled());
        QStringList oppnade;
        WindowOpeners::setHtmlfiler([&oppnade](const QString &folder) { oppnade << folder; });
        b->ToolBtnBlixt->click();
        WindowOpeners::rensa();
        QCOMPARE(oppnade, QStringList{m_dm->mapp(Sokvagar::Mapp::Html)});
    }

    // The system's page in the page view: the maker's logo lives on the web
    // host, which the view does not fetch; it takes no room instead of
    // showing a broken picture.
    void pageViewShowsNoBrokenPicture()
    {
        QTemporaryDir dir;
        TfrmBrowserdatasystem *b = systemsida(dir);
        QVERIFY(b);
        b->show();
        QVERIFY(QTest::qWaitForWindowExposed(b));
        QTextDocument *doc = b->WebBrowser1->document();
        QStringList bilder;
        for (QTextBlock blk = doc->begin(); blk.isValid(); blk = blk.next())
            for (auto it = blk.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isImageFormat())
                    bilder << it.fragment().charFormat().toImageFormat().name();
        QVERIFY(!bilder.isEmpty());
        for (const QString &namn : std::as_const(bilder)) {
            const QVariant v = b->WebBrowser1->loadResource(QTextDocument::ImageResource, QUrl(namn));
            QVERIFY2(v.canConvert<QImage>() && !v.value<QImage>().isNull(), qPrintable(namn));
            QCOMPARE(v.value<QImage>().size(), QSize(1, 1));
        }
        b->grab().save(QStringLiteral("/tmp/w49_sidvy.png"));
    }

    // A start at 15:00 today: loaded at 14:59 the system can still be
    // reduced with live rank data; at 15:01 it is kept as played, its rank
    // data from its own frame; a later load before the stop opens it again.
    void betStopOfALoadedSystem_data()
    {
        QTest::addColumn<QTime>("nu");
        QTest::addColumn<bool>("realtid");
        QTest::newRow("14:59") << QTime(14, 59) << true;
        QTest::newRow("15:00") << QTime(15, 0) << true;
        QTest::newRow("15:01") << QTime(15, 1) << false;
    }
    void betStopOfALoadedSystem()
    {
        QFETCH(QTime, nu);
        QFETCH(bool, realtid);
        m_f->dag(1, QStringLiteral("V4"), 100);
        db().exec("UPDATE tvl SET starttid = '15:00' WHERE id = 100");
        db().exec("UPDATE tvl SET starttid = '15:30' WHERE id = 101");
        TfrmDataSystem *d = overlamnad(1, {1, 3});
        QVERIFY(d);
        d->ToolBtnBlixtClick();
        d->ToolBtnSaveClick();
        // The race card's values change after the save.
        db().exec("UPDATE prog SET pvalue = pvalue + 50");

        m_clock.set(QDateTime(QDate(2026, 12, 12), nu));
        TfrmDataSystem *f = nytt();
        sok(f, 0);
        QCOMPARE(f->realtid, realtid);
        // "Reducera" stays on; past the stop it says why nothing changes.
        QVERIFY(f->ToolBtnBlixt->isEnabled());
        QCOMPARE(f->rankdata.starts.size(), realtid ? std::size_t(48) : std::size_t(8));
        QCOMPARE(f->rankdata.starts.front().ranktal, realtid ? 51.01 : 1.01);
        QCOMPARE(f->DBGrid2->rowCount(), 2);
        // The status line tells what is shown: the stored system, never "no system open".
        QCOMPARE(f->StatusBar1->text(0), realtid ? QStringLiteral(" Lagrat system nr 1")
                                                 : QStringLiteral(" Lagrat system nr 1, efter spelstopp"));
        QCOMPARE(f->StatusBar1->text(1), QStringLiteral("2 kuponger"));
        QStringList sagt;
        f->meddela = [&sagt](const QString &t) { sagt << t; };
        f->ToolBtnBlixtClick();
        QCOMPARE(sagt, realtid ? QStringList{}
                               : QStringList{QStringLiteral("Lagrat Sytem kan ej förändras efter spelstopp")});
        QCOMPARE(f->DBGrid2->rowCount(), 2);

        // The same window, the clock back before the stop: open again.
        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(14, 0)));
        sok(f, 0);
        QVERIFY(f->realtid);
        QVERIFY(f->ToolBtnBlixt->isEnabled());
    }

    // The bet type's legs, pattern count and type index come with a loaded system.
    void theBetTypeOfALoadedSystem_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("typint");
        QTest::addColumn<qulonglong>("startvalue");
        QTest::newRow("V86") << "V86" << 0 << 65536ULL;
        QTest::newRow("V64") << "V64" << 3 << 4096ULL;
        QTest::newRow("GS75") << "GS75" << 1 << 16384ULL;
    }
    void theBetTypeOfALoadedSystem()
    {
        QFETCH(QString, typ);
        QFETCH(int, typint);
        QFETCH(qulonglong, startvalue);
        m_f->dag(1, typ, 100);
        TfrmDataSystem *d = overlamnad(1, {2});
        QVERIFY(d);
        d->ToolBtnSaveClick();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        TfrmDataSystem *f = nytt();
        f->typint = -7;
        sok(f, 0);
        QCOMPARE(f->typ, typ);
        QCOMPARE(f->typint, typint);
        QCOMPARE(qulonglong(f->startvalue), startvalue);
        QCOMPARE(f->DBGrid1->isColumnHidden(7), f->loppant < 7);
        QCOMPARE(f->DBGrid1->isColumnHidden(8), f->loppant < 8);
    }

    // A new stored system saved in the list of stored systems loses its
    // commit's answer. Whether the server committed or not, the list holds
    // one new system once the row is saved again with the server back.
    void lostCommitAnswerOfANewListedSystem_data()
    {
        LostAnswerLine::addCommitCuts();
    }
    void lostCommitAnswerOfANewListedSystem()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        m_f->dag(1, QStringLiteral("V4"), 100);
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("dslista_line_%1_%2").arg(cut).arg(away), m_lineDms);
        Tdlgsokdatasystem dlg(dm->db(), false);
        dlg.NavNy->click();
        dlg.DBGrid1->item(0, 0)->setText(QStringLiteral("2026-12-12"));
        dlg.DBGrid1->item(0, 1)->setText(QStringLiteral("S"));

        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        dlg.NavSpara->click();
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        const bool stored = cut == QLatin1String("after");
        QCOMPARE(count("SELECT COUNT(*) FROM system"), stored ? 1 : 0);
        if (!away && stored) {
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        } else {
            QVERIFY(!g_errors.isEmpty());
            if (away) {
                QVERIFY2(g_errors.first().contains(QStringLiteral("går inte att avgöra om de sparades")),
                         qPrintable(g_errors.first()));
                QVERIFY(line.arm(QStringLiteral("accept")));
            }
            QVERIFY(dlg.redigerar());
            g_errors.clear();
            dlg.NavSpara->click();
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        }
        QVERIFY(!dlg.redigerar());
        QCOMPARE(count("SELECT COUNT(*) FROM system"), 1);
        QCOMPARE(dlg.valtId(), 1);
    }

    // "Spara" of a new system loses its commit's answer. Whether the server
    // committed or not, and whether it can be asked at once or only at the
    // next "Spara", the system is stored once, under one number, with one
    // copy of its rows; the window says so or says that it cannot tell yet.
    void lostCommitAnswerStoresTheSystemOnce_data()
    {
        LostAnswerLine::addCommitCuts();
    }
    void lostCommitAnswerStoresTheSystemOnce()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        m_f->dag(1, QStringLiteral("V4"), 100);
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("dslagring_line_%1_%2").arg(cut).arg(away), m_lineDms);
        dm->beroende = m_dm->beroende;
        dm->ekvgrp = m_dm->ekvgrp;
        dm->progrank = m_dm->progrank;
        dm->ub1 = m_dm->ub1;
        dm->ub2 = m_dm->ub2;
        dm->ub3 = m_dm->ub3;
        dm->ub4 = m_dm->ub4;
        TfrmDataSystem *d = overlamnad(*dm, 1, {1, 3});
        QVERIFY(d);
        d->ComboBox[2]->setCurrentIndex(1);
        d->ToolBtnBlixtClick();
        const int kup = d->Editkup->text().toInt();
        QVERIFY(kup > 0);
        const int rader = count("SELECT COUNT(*) FROM systrad WHERE huvid = 1");
        QCOMPARE(rader, 0);

        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        knapp(d, "ToolBtnSpara")->click();
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        const bool stored = cut == QLatin1String("after");
        QCOMPARE(count("SELECT COUNT(*) FROM system"), stored ? 1 : 0);
        if (away) {
            QCOMPARE(g_errors.size(), 1);
            QVERIFY2(g_errors.first().contains(QStringLiteral("går inte att avgöra om de sparades")), qPrintable(g_errors.first()));
            QVERIFY(line.arm(QStringLiteral("accept")));
        } else if (stored) {
            // Asked at once: the system is the window's, nothing to tell.
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
            QCOMPARE(d->sparatSystemId, 1);
        } else {
            QCOMPARE(g_errors.size(), 1);
        }
        g_errors.clear();

        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(10, 5)));
        knapp(d, "ToolBtnSpara")->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        QCOMPARE(count("SELECT COUNT(*) FROM system"), 1);
        QCOMPARE(count("SELECT MAX(id) FROM system"), 1);
        QCOMPARE(d->sparatSystemId, 1);
        QCOMPARE(count("SELECT COUNT(*) FROM systhuv"), kup);
        QCOMPARE(count("SELECT COUNT(DISTINCT kup) FROM systrad WHERE huvid = 1"), kup);
        QCOMPARE(count("SELECT COUNT(*) FROM systrad WHERE huvid = 1"), count("SELECT COUNT(DISTINCT kup, avd) FROM systrad"));
        QCOMPARE(d->StatusBar1->text(2), QStringLiteral(" Sparar systemet med nr 1"));
    }

    // The server refuses a row in the middle of a save: the user sees its
    // text and the stored system is the one saved before, whole.
    void aRefusedSaveIsShownAndChangesNothing()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        TfrmDataSystem *d = overlamnad(1, {1, 3});
        d->ComboBox[2]->setCurrentIndex(1);
        d->ToolBtnBlixtClick();
        const QStringList forsta = kupongtexter(d);
        d->ToolBtnSaveClick();
        db().execDirect(QStringLiteral("CREATE TRIGGER vagra BEFORE INSERT ON systrad FOR EACH ROW "
                                       "IF NEW.kup = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Disken full'; END IF"));
        d->ComboBox[2]->setCurrentIndex(4);
        d->ToolBtnBlixtClick();
        QCOMPARE(d->Editkup->text(), QStringLiteral("2"));
        d->ToolBtnSaveClick();
        QCOMPARE(g_errors.size(), 1);
        QVERIFY2(g_errors.first().contains(QStringLiteral("Disken full")), qPrintable(g_errors.first()));
        db().execDirect(QStringLiteral("DROP TRIGGER vagra"));
        TfrmDataSystem *f = nytt();
        sok(f, 0);
        QCOMPARE(kupongtexter(f), forsta);
        QCOMPARE(f->ComboBox[2]->currentIndex(), 1);

        // A load that fails leaves the window as it was.
        g_errors.clear();
        db().execDirect(QStringLiteral("RENAME TABLE systrad TO systrad_borta"));
        d->ComboBox[2]->setCurrentIndex(4);
        const QStringList fore = kupongtexter(d);
        sok(d, 0);
        db().execDirect(QStringLiteral("RENAME TABLE systrad_borta TO systrad"));
        QCOMPARE(g_errors.size(), 1);
        QCOMPARE(kupongtexter(d), fore);
        QCOMPARE(d->ComboBox[2]->currentIndex(), 4);
        QCOMPARE(d->DBGrid1->rowCount(), 2);
    }
};

QTEST_MAIN(TestDsLagringWindow)
#include "tst_dslagringwindow.moc"
