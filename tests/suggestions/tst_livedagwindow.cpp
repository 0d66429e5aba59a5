#include "Clock.h"
#include "CredentialStore.h"
#include "DbError.h"
#include "Dialoger.h"
#include "ErrorBox.h"
#include "OddsNotifier.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TDlgRedu.h"
#include "TfrmSpelObj.h"
#include "WindowTestFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
QStringList g_errors;
std::function<void()> g_underFel;
void recordError(QWidget *, const QString &text)
{
    g_errors << text;
    if (g_underFel)
        g_underFel();
}
} // namespace

// "Spelförslag" on a racing day: "Ny ranking" and the odds timer driven by
// an injected clock, removal by stability, and "Skapa ram", offscreen in an
// MDI frame as the program shows them.
class TestLivedagWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 12), QTime(14, 30))};


    TfrmSpelObj *open()
    {
        auto *w = new TfrmSpelObj(m_mdi.get(), *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        w->show();
        m_mdi->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        return w;
    }
    // A V4 day of 2026-12-12 ranked by v1, open in a window, leg 1 of the
    // frame typed as 7, 3, 11.
    TfrmSpelObj *dagMedRam()
    {
        m_f->dag(1, "V4", 101, 12);
        m_f->ekvation();
        m_dm->curdagid = 1;
        TfrmSpelObj *w = open();
        w->setCell(1, 2, QStringLiteral("3"));
        w->setCell(1, 3, QStringLiteral("11"));
        w->setCell(1, 1, QStringLiteral("7"));
        return w;
    }
    static QStringList kolumn(TfrmSpelObj *w, int leg)
    {
        QStringList t;
        for (int r = 1; r <= 15; ++r)
            if (!w->cell(leg, r).isEmpty())
                t << w->cell(leg, r);
        return t;
    }
    static QStringList hastar(int leg, const QList<int> &spar)
    {
        QStringList t;
        for (int s : spar)
            t << Spelforslag::celltext(s, QStringLiteral("Häst %1-%2").arg(leg).arg(s));
        return t;
    }
    // Fresh odds: these starters of leg 1 become the best, in this order.
    void nyaOdds(const QList<int> &ordning)
    {
        db().exec("UPDATE prog SET v1 = spar + 20 WHERE tvlid = 101");
        int x = 1;
        for (int s : ordning)
            db().exec("UPDATE prog SET v1 = ? WHERE tvlid = 101 AND spar = ?", {x++, s});
    }
    int bastaILeg1() const { return db().scalar("SELECT spar FROM prog WHERE tvlid = 101 AND pvalue = 1").toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("livedagwindow"),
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
        g_underFel = nullptr;
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        for (const char *t : {"redu", "kup", "odds"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(14, 30)));
        m_dm->curdagid = 0;
        m_dm->beroende = 1;
        m_dm->ekvgrp = 1;
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_dm->stangvarcacher();
    }

    void theLiveDayButtons()
    {
        TfrmSpelObj *w = open();
        for (const char *namn : {"ToolBtnNyRank", "ToolBtnStab", "ToolBtnSkapaRam"}) {
            auto *b = w->findChild<QToolButton *>(QString::fromLatin1(namn));
            QVERIFY(b);
            QVERIFY(!w->ejIVersion.contains(b));
            QVERIFY(!b->isEnabled());
            QCOMPARE(b->statusTip(), QString());
        }
        QVERIFY(!w->TimerOdds->isActive());
        QCOMPARE(w->TimerOdds->interval(), 300000);
        w->close();
        m_f->dag(1, "V4", 101, 12);
        m_dm->curdagid = 1;
        w = open();
        for (const char *namn : {"ToolBtnNyRank", "ToolBtnStab", "ToolBtnSkapaRam"})
            QVERIFY(w->findChild<QToolButton *>(QString::fromLatin1(namn))->isEnabled());
        w->ToolBtnEmptyClick();
        QVERIFY(!w->findChild<QToolButton *>(QStringLiteral("ToolBtnNyRank"))->isEnabled());
    }

    // "Ny ranking" ranks at once and starts the timer; a tick of the timer on
    // the day being played ranks the open suggestion again on the new odds.
    void aTimedTickReRanksTheOpenSuggestion()
    {
        TfrmSpelObj *w = dagMedRam();
        QCOMPARE(kolumn(w, 1), hastar(1, {7, 3, 11}));
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnNyRank"))->click();
        QVERIFY(g_errors.isEmpty());
        QVERIFY(w->TimerOdds->isActive());
        QCOMPARE(kolumn(w, 1), hastar(1, {3, 7, 11}));
        QVERIFY(w->StatusBar1->text(5).startsWith(" Ranktal:  "));

        nyaOdds({11, 7, 3});
        w->TimerOdds->setInterval(5);
        QTRY_COMPARE(kolumn(w, 1), hastar(1, {11, 7, 3}));
        QCOMPARE(bastaILeg1(), 11);
        QVERIFY(w->TimerOdds->isActive());
        QVERIFY(g_errors.isEmpty());
    }

    // A window left open on another day does not rewrite that day's stored
    // ranking every five minutes: the tick stops the timer and ranks nothing.
    void aTickOnAnotherDayRanksNothing()
    {
        TfrmSpelObj *w = dagMedRam();
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnNyRank"))->click();
        QCOMPARE(bastaILeg1(), 1);
        m_clock.set(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        nyaOdds({11, 7, 3});
        w->TimerOddsTimer();
        QVERIFY(!w->TimerOdds->isActive());
        QCOMPARE(bastaILeg1(), 1);
        QCOMPARE(kolumn(w, 1), hastar(1, {3, 7, 11}));
    }

    // A tick that comes while a ranking is under way (here: while its message
    // is shown) is skipped, never run inside it.
    void aTickDuringARankingIsSkipped()
    {
        TfrmSpelObj *w = dagMedRam();
        db().exec("DELETE FROM mlrrad");
        db().exec("DELETE FROM mlr");
        QList<bool> pagar;
        g_underFel = [&] {
            pagar << w->rankningPagar();
            if (pagar.size() == 1)
                w->TimerOddsTimer();
        };
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnNyRank"))->click();
        QCOMPARE(pagar, QList<bool>{true});
        QCOMPARE(g_errors.size(), 1);
        // A tick run inside would have put its own report into the status bar.
        QCOMPARE(w->StatusBar1->text(3), w->view().omsattningText());
        QVERIFY(!w->rankningPagar());
    }

    // The ranking's result is not ignored: by hand the legs not ranked are
    // named in a box; on a tick, which asks nothing of the user, in the status bar.
    void legsNotRankedAreNamed()
    {
        TfrmSpelObj *w = dagMedRam();
        // The active group has its equations, but they are all for a track that runs none of the legs.
        db().exec("INSERT IGNORE INTO ekvgrp (id, namn) VALUES (1, 'Vinnare')");
        auto bortGrupp = qScopeGuard([this] { db().exec("DELETE FROM ekvgrp WHERE id = 1"); });
        db().exec("UPDATE mlr SET bana = 'ZZ'");
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnNyRank"))->click();
        QCOMPARE(g_errors.size(), 1);
        QVERIFY2(g_errors.first().startsWith("Avd 1 kunde inte rankas: ingen ekvation passar loppet.\nAvd 2 "), qPrintable(g_errors.first()));
        g_errors.clear();
        w->TimerOddsTimer();
        QVERIFY(g_errors.isEmpty());
        QCOMPARE(w->StatusBar1->text(3), QString(" Avd 1 kunde inte rankas: ingen ekvation passar loppet."));
        QVERIFY(w->TimerOdds->isActive());
        // The frame keeps its horses all the same.
        QCOMPARE(kolumn(w, 1).size(), 3);
    }

    // An odds import switches the timer of an open window on; a timer that
    // runs keeps its pace.
    void anOddsImportSwitchesTheTimerOn()
    {
        TfrmSpelObj *w = dagMedRam();
        QVERIFY(!w->TimerOdds->isActive());
        OddsNotifier::instance().notifyImported();
        QVERIFY(w->TimerOdds->isActive());
        const int kvar = w->TimerOdds->remainingTime();
        QTest::qWait(20);
        OddsNotifier::instance().notifyImported();
        QVERIFY(w->TimerOdds->remainingTime() < kvar);
        w->ToolBtnEmptyClick();
        w->TimerOdds->stop();
        OddsNotifier::instance().notifyImported();
        QVERIFY(!w->TimerOdds->isActive());
    }

    void closingStopsTheTimer()
    {
        TfrmSpelObj *w = dagMedRam();
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnNyRank"))->click();
        QPointer<QTimer> t = w->TimerOdds;
        QVERIFY(t->isActive());
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        QVERIFY(t.isNull() || !t->isActive());
    }

    // The model switch ranks anew under the chosen model and starts the timer;
    // the list is then read in that model's order.
    void theModelSwitch()
    {
        TfrmSpelObj *w = dagMedRam();
        w->RBTid->click();
        QCOMPARE(m_dm->beroende, 2);
        QVERIFY(w->TimerOdds->isActive());
        // No time equation here: the legs keep their values, and the box says so.
        QCOMPARE(g_errors.size(), 1);
        // tidsrank is 100 - start number: the highest start number first.
        QCOMPARE(kolumn(w, 1), hastar(1, {11, 7, 3}));
        w->RBPlacering->click();
        QCOMPARE(m_dm->beroende, 1);
        QCOMPARE(kolumn(w, 1), hastar(1, {3, 7, 11}));
    }

    void removalByStability()
    {
        TfrmSpelObj *w = dagMedRam();
        db().exec("UPDATE prog SET bort = 'X' WHERE tvlid = 101 AND spar = 3");
        // The mark reaches the window with the next ranking list.
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnNyRank"))->click();
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnStab"))->click();
        QCOMPARE(kolumn(w, 1), hastar(1, {7, 11}));
        QCOMPARE(w->StatusBar1->text(1), QString(" Rader:  2"));
    }

    // "Skapa ram" with a stake builds the frame, stores it as frame 0 and as a
    // new frame, and offers the stake again the next time.
    void theAutomaticFrameForAStake()
    {
        TfrmSpelObj *w = dagMedRam();
        QStringList forifyllt;
        w->visaAutomatdialog = [&](Tdlgautomatspel &d) {
            forifyllt << d.Edit1->text();
            d.Edit1->setText(QStringLiteral("100"));
            d.OKBtnClick();
            return d.result();
        };
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnSkapaRam"))->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QCOMPARE(kolumn(w, 1), hastar(1, {1, 2, 3}));
        QCOMPARE(kolumn(w, 2), hastar(2, {1, 2, 3}));
        QCOMPARE(kolumn(w, 3), hastar(3, {1, 2}));
        QCOMPARE(kolumn(w, 4), hastar(4, {1, 2}));
        QCOMPARE(w->StatusBar1->text(1), QString(" Rader:  36"));
        QCOMPARE(w->StatusBar1->text(2), QString(" Pris: 72"));
        QCOMPARE(w->StatusBar1->text(4), QString(" Ram: 1"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ramh WHERE tvldag = 1 AND nr = 0").toInt(), 1);
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnSkapaRam"))->click();
        QCOMPARE(forifyllt, (QStringList{QString(), QStringLiteral("100")}));
        QCOMPARE(w->StatusBar1->text(4), QString(" Ram: 2"));
    }

    // "Insats" and "Systemnr" of "Skapa System" as the user types them: a
    // text that is no whole number of zero or more is refused in Swedish,
    // the dialog stays with the keyboard in the field and its text marked,
    // and typing a stake over it and pressing OK builds the frame.
    void theAutomaticFrameRefusesAStakeThatIsNoNumber_data()
    {
        QTest::addColumn<QString>("insats");
        QTest::addColumn<QString>("systemnr");
        QTest::addColumn<QString>("fel");
        QTest::addColumn<QString>("falt");
        QTest::newRow("decimal comma") << "12,5" << "" << "'12,5' är inget heltal" << "Edit1";
        QTest::newRow("beyond 32 bits") << "99999999999" << "" << "'99999999999' är ett för stort heltal: ett heltal här ligger mellan -2 147 483 648 och 2 147 483 647" << "Edit1";
        QTest::newRow("letters") << "abc" << "" << "'abc' är inget heltal" << "Edit1";
        QTest::newRow("commas only") << "," << "" << "',' är inget heltal" << "Edit1";
        QTest::newRow("negative") << "-5" << "" << "Enbart siffror kan anges" << "Edit1";
        QTest::newRow("thousands apart") << "10 000" << "" << "" << "";
        QTest::newRow("system number with a comma") << "100" << "1,5" << "'1,5' är inget heltal" << "Edit2";
    }
    void theAutomaticFrameRefusesAStakeThatIsNoNumber()
    {
        QFETCH(QString, insats);
        QFETCH(QString, systemnr);
        QFETCH(QString, fel);
        QFETCH(QString, falt);
        TfrmSpelObj *w = dagMedRam();
        QStringList fokus, markerat;
        bool oppenEfterFel = false;
        w->visaAutomatdialog = [&](Tdlgautomatspel &d) {
            d.show();
            d.activateWindow();
            QTest::qWaitForWindowActive(&d);
            d.Edit1->setFocus();
            QTest::keyClicks(d.Edit1, insats);
            if (!systemnr.isEmpty()) {
                d.Edit2->setFocus();
                QTest::keyClicks(d.Edit2, systemnr);
            }
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            if (d.result() == QDialog::Accepted)
                return d.result();
            oppenEfterFel = d.isVisible();
            // The dialog's own focus: what takes the keyboard while it is active.
            QWidget *f = d.focusWidget();
            fokus << (f ? f->objectName() : QString());
            if (auto *e = qobject_cast<QLineEdit *>(f))
                markerat << e->selectedText();
            // Typed over the marked text (or the marked text deleted), then OK.
            auto *e = qobject_cast<QLineEdit *>(f);
            if (!e)
                return int(QDialog::Rejected);
            if (e == d.Edit1)
                QTest::keyClicks(e, QStringLiteral("100"));
            else
                QTest::keyClick(e, Qt::Key_Backspace);
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            return d.result();
        };
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnSkapaRam"))->click();
        if (fel.isEmpty()) {
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
            QCOMPARE(w->StatusBar1->text(4), QString(" Ram: 1"));
            QCOMPARE(w->view().utv.kostnad, 10000);
            return;
        }
        QCOMPARE(g_errors, QStringList{fel});
        QVERIFY(oppenEfterFel);
        QCOMPARE(fokus, QStringList{falt});
        QCOMPARE(markerat, QStringList{falt == QLatin1String("Edit1") ? insats : systemnr});
        // The stake typed over the refused text builds the frame of a stake of 100.
        QCOMPARE(w->StatusBar1->text(4), QString(" Ram: 1"));
        QCOMPARE(w->StatusBar1->text(2), QString(" Pris: 72"));
    }

    // " . . . ." of "Skapa System" opens the reduced-system picker on the legs
    // left without a banker; the picked number goes into "Systemnr".
    void theAutomaticFramePicksAReducedSystem()
    {
        TfrmSpelObj *w = dagMedRam();
        QStringList garderade;
        w->visaModal = [&](QDialog &d) {
            auto *r = qobject_cast<TDlgRedu *>(&d);
            if (!r)
                return int(QDialog::Rejected);
            garderade << r->ComboBox1->currentText();
            r->nr = 17;
            return int(QDialog::Accepted);
        };
        QString systemnr;
        bool pa = false;
        w->visaAutomatdialog = [&](Tdlgautomatspel &d) {
            pa = d.Button1->isEnabled();
            d.ComboBox3->setCurrentIndex(1);
            d.Button1->click();
            systemnr = d.Edit2->text();
            return int(QDialog::Rejected);
        };
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnSkapaRam"))->click();
        QVERIFY(pa);
        QCOMPARE(garderade, QStringList{QStringLiteral("3")});
        QCOMPARE(systemnr, QStringLiteral("17"));
        QVERIFY(g_errors.isEmpty());
    }

    void theAutomaticFrameSaysWhatItCannotDo()
    {
        TfrmSpelObj *w = dagMedRam();
        QString systemnr = QStringLiteral("7");
        w->visaAutomatdialog = [&](Tdlgautomatspel &d) {
            d.Edit1->setText(QStringLiteral("100"));
            d.Edit2->setText(systemnr);
            d.ComboBox3->setCurrentIndex(1);
            d.ComboBox6->setCurrentIndex(2); // "Odds"
            d.OKBtnClick();
            return d.result();
        };
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnSkapaRam"))->click();
        QCOMPARE(g_errors, QStringList{"Det finns inget reducerat system med nummer 7."});
        QCOMPARE(kolumn(w, 1), hastar(1, {7, 3, 11}));

        // Without a system: the starters have no odds, so the banker search
        // stops at the first one; the run goes on with what was placed, here nothing.
        g_errors.clear();
        systemnr.clear();
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnSkapaRam"))->click();
        QCOMPARE(g_errors, QStringList{"2026-12-12  kan ej beräknas."});
        QVERIFY(kolumn(w, 1).isEmpty());
        QCOMPARE(w->StatusBar1->text(4), QString(" Ram: 1"));
    }

    // Bankers without a stake: the banker leg shows its banker alone and is stopped.
    void bankersWithoutAStake()
    {
        TfrmSpelObj *w = dagMedRam();
        db().exec("UPDATE prog SET pvalue = 5 WHERE tvlid = 102 AND spar = 2");
        w->ToolBtnrank1Click();
        w->setCell(2, 2, QStringLiteral("4"));
        w->visaAutomatdialog = [](Tdlgautomatspel &d) {
            d.ComboBox3->setCurrentIndex(1);
            d.ComboBox6->setCurrentIndex(1); // "Ranktal"
            d.OKBtnClick();
            return d.result();
        };
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnSkapaRam"))->click();
        QVERIFY(g_errors.isEmpty());
        QCOMPARE(kolumn(w, 2), hastar(2, {1}));
        QVERIFY(w->CheckBox[2]->isChecked());
        QVERIFY(!w->CheckBox[1]->isChecked());
        QVERIFY(w->view().stoppatlopp(2));
    }
};

QTEST_MAIN(TestLivedagWindow)
#include "tst_livedagwindow.moc"
