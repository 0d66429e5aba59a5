#include "../suggestions/SuggestionFixture.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "TdlgDSVizard.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "WindowTestFixture.h"
#include "Wizard.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Skapa Ram&System" on a test race day: the dialog, the automatic frame
// 400 ms later and the reduction it ends with, offscreen in an MDI frame.
class TestDsWizardWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    QStringList m_meddelanden;


    // A V4 day of 12 starters a leg; start s has bet share 13 - s percent
    // and bet-share rank s, so odds and bet shares are read.
    void v4dag()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        db().execDirect(QStringLiteral("UPDATE prog SET v40 = 13 - spar, v39 = spar, v25 = 10 * spar"));
    }
    TfrmDataSystem *fonster()
    {
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->show();
        d->meddela = [this](const QString &t) { m_meddelanden << t; };
        return d;
    }
    // Runs the wizard with the dialog answered by `fyll`, then waits for Timer1.
    void guide(TfrmDataSystem *d, const std::function<void(TdlgDSVizard &)> &fyll, bool vanta = true)
    {
        d->visaVizard = [&](TdlgDSVizard &dlg) {
            fyll(dlg);
            return int(QDialog::Accepted);
        };
        d->ToolBtnVizardClick();
        if (vanta && d->Timer1->isActive())
            QTRY_VERIFY_WITH_TIMEOUT((!d->Timer1->isActive() && !d->Editkr->text().isEmpty()) || !m_meddelanden.isEmpty(),
                                     10000);
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dswizardwindow"), {.errorBox = recordError, .swedishLocale = true});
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
        m_meddelanden.clear();
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        db().execDirect(QStringLiteral("DELETE FROM utvardering"));
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->progrank = 0;
        // Start numbers 1-2 rank in A, 3-4 in B, 5-6 in C, the rest in D.
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // The wizard's command is on; the timer is off until the wizard's OK.
    void theCommandAndTheTimer()
    {
        TfrmDataSystem *d = fonster();
        auto *b = d->findChild<QToolButton *>(QStringLiteral("ToolBtnVizard"));
        QVERIFY(b);
        QVERIFY(b->isEnabled());
        QVERIFY(!d->ejIVersion.contains(b));
        QCOMPARE(b->toolTip(), QStringLiteral("Skapa Ram&System"));
        QVERIFY(!d->Timer1->isActive());
        QCOMPARE(d->Timer1->interval(), 400);
        QVERIFY(d->Timer1->isSingleShot());
    }

    // A stake of 100 kr on a V4 (2 kr a row) with group A in at most one
    // leg: the frame grows past its full cost while the reduced cost stays
    // under the stake. 4x4x4x3 = 192 rows keep 48 (96 kr); the next horse
    // would have kept 56 (112 kr) and left again.
    void wizardBuildsAFrameAndAReducedSystemUnderTheStake()
    {
        v4dag();
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        d->ComboBox[2]->setCurrentIndex(1);
        bool sett = false;
        guide(d, [&](TdlgDSVizard &dlg) {
            // An empty window starts from the current race day.
            sett = dlg.Edit1->text() == u"2026-12-12" && dlg.Edit2->text() == u"S" && dlg.Edit3->text() == u"V4";
            dlg.Edit4->setText(QStringLiteral("100"));
        });
        QVERIFY(sett);
        QVERIFY(m_meddelanden.isEmpty());
        QVERIFY(g_errors.isEmpty());
        QCOMPARE(d->prize, 100.0);
        QCOMPARE(d->maxhastar, 15);
        QCOMPARE(d->loppant, 4);
        QCOMPARE(d->radpris, 2.0);
        QCOMPARE(d->Edittyp->text(), QStringLiteral("V4"));
        QCOMPARE(d->gard[0], 4);
        QCOMPARE(d->gard[3], 3);
        QCOMPARE(qulonglong(d->totrader), 192ULL);
        QCOMPARE(qulonglong(d->maxrader), 192ULL);
        // The frame grid: posts 1-2 in A, 3-4 in B.
        QCOMPARE(d->arra[0], 2);
        QCOMPARE(d->arrb[0], 2);
        QCOMPARE(d->arrb[3], 1);
        QCOMPARE(d->DBGrid1->item(0, 0)->text(), QStringLiteral("A1"));
        // "Reducera" ran on the frame: the reduced cost is below the stake.
        QCOMPARE(d->Editrad->text(), QStringLiteral("48"));
        QCOMPARE(d->Editkr->text(), QStringLiteral("96,00"));
        QVERIFY(QLocale(QLocale::Swedish, QLocale::Sweden).toDouble(d->Editkr->text()) <= d->prize);
        QVERIFY(double(d->totrader) * d->radpris > d->prize);
        QCOMPARE(d->StatusBar1->text(0), QStringLiteral("48 rader kvar av 192"));
        QVERIFY(d->DBGrid2->rowCount() > 0);

        // Run again from the window's own settings: the stake box shows the stake.
        QString insats;
        guide(d, [&](TdlgDSVizard &dlg) {
            insats = dlg.Edit4->text();
            dlg.ComboBox5->setCurrentIndex(3); // at most three horses a leg
        });
        QCOMPARE(insats, QStringLiteral("100,00"));
        QCOMPARE(d->maxhastar, 3);
        QCOMPARE(d->gard[0], 3);
        QCOMPARE(d->gard[3], 3);
        QVERIFY(m_meddelanden.isEmpty());
    }

    // Bankers by bet share: the two highest shares stand first in legs 1
    // and 2 (13 - 1 percent, the earlier leg first); each leg gets its banker alone.
    void bankersByBetShare()
    {
        v4dag();
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        guide(d, [&](TdlgDSVizard &dlg) {
            dlg.Edit4->setText(QStringLiteral("50"));
            dlg.ComboBox3->setCurrentIndex(2);
            dlg.ComboBox6->setCurrentIndex(3); // "Streck"
            dlg.OKBtnClick();
        });
        QCOMPARE(d->spikant, 2);
        QCOMPARE(d->spikar[0], 1);
        QCOMPARE(d->spikar[1], 1);
        QCOMPARE(d->spikar[2], 0);
        QCOMPARE(d->gard[0], 1);
        QCOMPARE(d->gard[1], 1);
        QVERIFY(QLocale(QLocale::Swedish, QLocale::Sweden).toDouble(d->Editkr->text()) <= 50.0);
        QVERIFY(m_meddelanden.isEmpty());
    }

    // The automatic bankers of a race day. Fixture: start s has odds 10 * s,
    // bet share 13 - s and rank s; leg 3's rank 1 is made post 5 and the
    // leg-4 posts 2 and 3 get the day's lowest odds.
    void automaticBankers_data()
    {
        QTest::addColumn<int>("spiktyp");
        QTest::addColumn<int>("antal");
        QTest::addColumn<QString>("spikar");
        // The weakest second favourites stand in legs 4, 3, 2: their first-ranked starters.
        QTest::newRow("Ranktal 3") << int(ds::SpikRanktal) << 3 << "0 1 5 1";
        // The two lowest odds are both in leg 4: the later read is the banker, one leg only.
        QTest::newRow("Odds 2 in one leg") << int(ds::SpikOdds) << 2 << "0 0 0 3";
        QTest::newRow("Odds 3") << int(ds::SpikOdds) << 3 << "1 0 0 3";
        QTest::newRow("Streck 2") << int(ds::SpikStreck) << 2 << "1 1 0 0";
        QTest::newRow("none asked") << int(ds::SpikStreck) << 0 << "0 0 0 0";
    }
    void automaticBankers()
    {
        QFETCH(int, spiktyp);
        QFETCH(int, antal);
        v4dag();
        db().execDirect(QStringLiteral("UPDATE prog SET `rank` = 5 WHERE tvlid = 102 AND spar = 1"));
        db().execDirect(QStringLiteral("UPDATE prog SET `rank` = 1 WHERE tvlid = 102 AND spar = 5"));
        db().execDirect(QStringLiteral("UPDATE prog SET v25 = 5 WHERE tvlid = 103 AND spar IN (2, 3)"));
        const auto sp = ds::valjSpikar(db(), QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"),
                                       spiktyp, antal);
        QStringList t;
        for (int l = 0; l < 4; ++l)
            t << QString::number(sp[std::size_t(l)]);
        QTEST(t.join(u' '), "spikar");
    }

    // The bet type's settings row: an empty window takes the banker count
    // and type from it (not the stake); "Sök Tävling" takes the stake too and
    // sets the window's race day, legs and row price.
    void theSettingsOfTheBetType()
    {
        v4dag();
        db().exec(QStringLiteral("INSERT INTO utvardering (id, datum1, ranksummin, ranksummax, insats, maxhastar, "
                                 "spikant, spiktyp) VALUES (5, '2026-01-01', 20, 30, '150', 4, 2, 3)"));
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        QStringList sett;
        d->visaVizard = [&](TdlgDSVizard &dlg) {
            sett << dlg.Edit4->text() << QString::number(dlg.ComboBox3->currentIndex())
                 << QString::number(dlg.ComboBox6->currentIndex()) << dlg.StatusBar1->text(0);
            return int(QDialog::Rejected);
        };
        d->ToolBtnVizardClick();
        QCOMPARE(sett, (QStringList{QString(), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral(" Ranksumma 20 - 30")}));
        QVERIFY(!d->Timer1->isActive());

        TfrmDataSystem *e = fonster();
        TdlgDSVizard dlg(*e, *m_dm, e);
        dlg.valjTavling(QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"));
        QCOMPARE(dlg.Edit1->text(), QStringLiteral("2026-12-12"));
        QCOMPARE(dlg.Edit3->text(), QStringLiteral("V4"));
        QCOMPARE(dlg.Edit4->text(), QStringLiteral("150"));
        QCOMPARE(dlg.ComboBox3->currentIndex(), 2);
        QCOMPARE(dlg.ComboBox6->currentText(), QStringLiteral("Streck"));
        QCOMPARE(dlg.StatusBar1->text(0), QStringLiteral(" Ranksumma 20 - 30"));
        QCOMPARE(e->typ, QStringLiteral("V4"));
        QCOMPARE(e->bana, QStringLiteral("S"));
        QCOMPARE(e->loppant, 4);
        QCOMPARE(e->typint, 5);
        QCOMPARE(e->radpris, 2.0);
    }

    // The dialog's checks keep it open with the field to mend.
    void theDialogsChecks_data()
    {
        QTest::addColumn<QString>("insats");
        QTest::addColumn<int>("antal");
        QTest::addColumn<int>("spiktyp");
        QTest::addColumn<QString>("fel");
        QTest::newRow("no stake") << "" << 0 << 0 << "Insats måste anges";
        QTest::newRow("a decimal point") << "100.5" << 0 << 0 << "Enbart siffror kan användas";
        QTest::newRow("bankers without a type") << "100" << 2 << 0 << "Typ av spik måste anges";
        QTest::newRow("a decimal comma passes") << "100,5" << 0 << 0 << "";
    }
    void theDialogsChecks()
    {
        QFETCH(QString, insats);
        QFETCH(int, antal);
        QFETCH(int, spiktyp);
        QFETCH(QString, fel);
        TfrmDataSystem *d = fonster();
        TdlgDSVizard dlg(*d, *m_dm, d);
        dlg.Edit4->setText(insats);
        dlg.ComboBox3->setCurrentIndex(antal);
        dlg.ComboBox6->setCurrentIndex(spiktyp);
        dlg.OKBtnClick();
        QCOMPARE(dlg.result(), fel.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(g_errors, fel.isEmpty() ? QStringList{} : QStringList{fel});
    }

    // "&Egna": a first box alone is the leg's banker, two boxes a picked leg.
    void ownBankersAndPicks()
    {
        v4dag();
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        guide(d, [&](TdlgDSVizard &dlg) {
            dlg.visaSpikar = [](std::array<std::array<QString, 3>, 9> &falt) {
                falt[3][0] = QStringLiteral("4");
                falt[2][0] = QStringLiteral("5");
                falt[2][1] = QStringLiteral("7");
                return true;
            };
            dlg.Button3Click();
            dlg.Edit4->setText(QStringLiteral("40"));
            dlg.OKBtnClick();
        });
        QCOMPARE(d->spikant, 1);
        QCOMPARE(d->spiktyp, 4);
        QCOMPARE(d->spikar[2], 4);
        QCOMPARE(d->sparlopp[1][0], 5);
        QCOMPARE(d->sparlopp[1][1], 7);
        QCOMPARE(d->gard[2], 1);
        QCOMPARE(d->gard[1], 2);
        QVERIFY(QLocale(QLocale::Swedish, QLocale::Sweden).toDouble(d->Editkr->text()) <= 40.0);
    }

    // No bet shares on the day: the wizard says so and builds nothing.
    void noBetShares()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        guide(d, [](TdlgDSVizard &dlg) { dlg.Edit4->setText(QStringLiteral("100")); }, false);
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Odds/Streck saknas för tävlingen. Läs in odds.")});
        QVERIFY(!d->Timer1->isActive());
        QCOMPARE(d->DBGrid1->rowCount(), 0);
    }

    // A leg without starters would leave the frame without rows and
    // without any bound: the wizard stops and names the leg.
    void aLegWithoutStarters()
    {
        v4dag();
        db().execDirect(QStringLiteral("DELETE FROM prog WHERE tvlid = 102"));
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        guide(d, [](TdlgDSVizard &dlg) { dlg.Edit4->setText(QStringLiteral("100")); });
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Avdelning 3 saknar starthästar. Ramen kan inte byggas.")});
        QCOMPARE(d->DBGrid1->rowCount(), 0);
        QCOMPARE(d->DBGrid2->rowCount(), 0);
    }

    // Conditions that keep no row: the run ends with the message, the frame
    // stays in the fields, no grid and no reduction.
    void aReductionKeepingNoRow()
    {
        v4dag();
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        d->ComboBox[1]->setCurrentIndex(5); // group A in at least five of four legs
        guide(d, [](TdlgDSVizard &dlg) { dlg.Edit4->setText(QStringLiteral("10")); });
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Reduceringen tar bort alla rader. Sänk kraven.")});
        QCOMPARE(d->DBGrid1->rowCount(), 0);
        QCOMPARE(d->DBGrid2->rowCount(), 0);
        QVERIFY(d->gard[0] > 0);
        QCOMPARE(d->ProgressBar1->value(), 0);
    }

    // A tick that comes while the automatic frame runs (the run lets events
    // in while it shows its progress) does not start a second run inside
    // it: the timer waits and runs once the first has ended.
    void aTickDuringTheRunWaits()
    {
        v4dag();
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        d->ComboBox[2]->setCurrentIndex(1);
        guide(d, [](TdlgDSVizard &dlg) { dlg.Edit4->setText(QStringLiteral("100")); }, false);
        d->Timer1->stop();
        QTimer::singleShot(0, d, [d] { d->Timer1Timer(); });
        d->Timer1Timer();
        QVERIFY(d->Timer1->isActive());
        QCOMPARE(d->Editkr->text(), QStringLiteral("96,00"));
        QTRY_VERIFY(!d->Timer1->isActive());
        QCOMPARE(d->Editkr->text(), QStringLiteral("96,00"));
        QVERIFY(m_meddelanden.isEmpty());
    }

    // Escape during the automatic frame stops it; nothing is reduced.
    void escapeStopsTheRun()
    {
        v4dag();
        m_dm->curdagid = 1;
        TfrmDataSystem *d = fonster();
        guide(d, [](TdlgDSVizard &dlg) { dlg.Edit4->setText(QStringLiteral("100")); }, false);
        QVERIFY(d->Timer1->isActive());
        d->Timer1->stop();
        QCoreApplication::postEvent(d, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        d->Timer1Timer();
        QCOMPARE(m_meddelanden, QStringList{QStringLiteral("Ramen byggdes inte färdigt: körningen avbröts.")});
        QCOMPARE(d->DBGrid2->rowCount(), 0);
    }
};

QTEST_MAIN(TestDsWizardWindow)
#include "tst_dswizardwindow.moc"
