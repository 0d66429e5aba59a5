#include "../suggestions/SuggestionFixture.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tdlgsokdatasystem.h"
#include "TfrmBrowserdatasystem.h"
#include "TfrmDataSystem.h"
#include "TfrmSpelObj.h"
#include "WindowTestFixture.h"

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

    // The frame of start numbers `spar` in every leg of day `dag`, handed over.
    TfrmDataSystem *overlamnad(int dag, const std::vector<int> &spar)
    {
        auto *w = new TfrmSpelObj(m_mdi.get(), *m_dm);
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
