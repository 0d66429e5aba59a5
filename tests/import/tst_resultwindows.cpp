/*
 * Drives the two windows that fetch race results, the daily one and the monthly one, with real
 * clicks against an in-process HTTP server and a test database. initTestCase() builds one server,
 * database, Tdm and MDI area that the slots share, and what a slot stores stays for those after
 * it. The order of the slots therefore matters: the first one loads the payouts of 2025-06-07, and
 * later ones count on that date being done. Error boxes and run summaries go to two global lists
 * instead of the screen, and the tests compare both their texts and their number.
 */
#include "Clock.h"
#include "CredentialStore.h"
#include "ErrorBox.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmAISResultat.h"
#include "Tfrmmeny.h"
#include "Tfrmresultatmanad.h"
#include "WindowRun.h"

#include <QAction>
#include <QCheckBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Box texts in the order they came. A test that provokes a box on purpose must clear this before
// it checks that a later step shows none.
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
QStringList g_summaries;
void recordSummary(QWidget *, const QString &text) { g_summaries << text; }

// Row texts from top to bottom, so a comparison also checks the sort order. With baraValda only
// the selected rows are taken.
QStringList texter(QListWidget *l, bool baraValda = false)
{
    QStringList t;
    for (int i = 0; i < l->count(); ++i)
        if (!baraValda || l->item(i)->isSelected())
            t << l->item(i)->text();
    return t;
}

// Ends the last line with CRLF too: {"D3"} becomes "D3\r\n". Latin-1 makes the Å of "ÅR" one byte,
// where UTF-8 would give two.
QByteArray fil(const QStringList &rader)
{
    return (rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}
} // namespace

// "Hämta resultat" and "Resultat per månad" against a local member area:
// the lists, the choice and a run started from each window.
class TestResultWindows : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    QTemporaryDir m_dir;
    // The store and the clock are handed out by address, so they are members that live until
    // cleanupTestCase() has taken them back.
    MemoryCredentialStore m_store;
    // The day after the newer results date, so both dates in the daily list are in the past, and
    // within the month 202506.
    FixedClock m_clock{QDateTime(QDate(2025, 6, 8), QTime(9, 0))};
    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<QMdiArea> m_mdi;

    // W's constructor must put the window into a subwindow of the area, since parentWidget() is
    // cast to one here. The caller does not own the result: tests hold it in a QPointer, which
    // turns null when the window is deleted.
    template<class W>
    W *oppna()
    {
        auto *w = new W(m_mdi.get(), *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        return w;
    }
    // Usable only once initTestCase() has created the TestDb.
    const Db &db() const { return m_t->db(); }
    // Moves the one date to "Valda resultat" with ">".
    static void valjDatum(TfrmAISResultat *w, const QString &datum)
    {
        // The window opens with rows already selected, and ">" would move those along. A date that
        // is not in the list leaves nothing selected, which is why some callers check DstList
        // afterwards.
        w->SrcList->clearSelection();
        for (int i = 0; i < w->SrcList->count(); ++i)
            w->SrcList->item(i)->setSelected(w->SrcList->item(i)->text() == datum);
        QTest::mouseClick(w->IncludeBtn, Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the account is saved and the windows are made, so that settings land in
        // the temporary directory and not in the user's own.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        CredentialStore::setInstance(&m_store);
        Clock::setInstance(&m_clock);
        ErrorBox::setHandler(recordBox);
        WindowRun::setSummaryHandler(recordSummary);
        m_server = std::make_unique<LocalHttpServer>(QStringLiteral("medlem"), QStringLiteral("trav:åäö"));
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        // The address needs the port the server got, so the server has to be running first. Name
        // and password repeat those given to it.
        QVERIFY(saveMemberAccount({QStringLiteral("http://127.0.0.1:%1/").arg(m_server->port()), QStringLiteral("medlem"),
                                   QStringLiteral("trav:åäö")})
                    .passwordStored);
        // 2025-06-05 is listed, but no R250605.txt is put on the server; the tests of a missing
        // file depend on that.
        m_server->put(QStringLiteral("medlem/resultatfil.txt"), "2025-06-05\r\n2025-06-07\r\n");
        // Race 4 at ÅR with two placed horses, number 3 struck by "D3", and a V75 payout. The
        // numbers must match the rows inserted below.
        m_server->put(QStringLiteral("medlem/R250607.txt"),
                      fil({"T;250607;ÅR;4;N;", "P;250607;ÅR;4;1;1;14,5;45;2;18;1500;", "P;250607;ÅR;4;2;2;15,1;120;1;30;2500;",
                           "D3", "U;250607;ÅR;V75;12000;540;80;25;"}));
        m_server->put(QStringLiteral("medlem/resmanad.txt"), "202505\r\n202506\r\n");
        // Time 14,4 and odds 46 differ from the daily file's 14,5 and 45, and track condition G
        // from the L in tvl, so the month run's updates can be told from what was there before.
        m_server->put(QStringLiteral("medlem/resm2506.txt"),
                      fil({"T2025-06-01;ÅR;1;L;", "T2025-06-07;ÅR;4;G;", "P1;1;14,4;46;18;2;15;", "P2;2;15,1;120;30;1;25;"}));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("resultwindows"));
            db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (10, '2025-06-07', 'ÅR', 'V75')");
            // v75 = 1 makes this race the first leg of the V75, so its winner ends up in vinnare1.
            db().exec("INSERT INTO tvl (id, datum, bana, lopp, distans, banforh, v5, v75, v86) VALUES "
                      "(100, '2025-06-07', 'ÅR', 4, 'M', 'L', 0, 1, 0)");
            db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Ett'), (2, 'Två'), (3, 'Tre')");
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar, atgkod, v43) VALUES (1001, 100, 1, 1, 'A1', 0), "
                      "(1002, 100, 2, 2, 'A2', 20), (1003, 100, 3, 3, 'A3', 0)");
            m_dm = std::make_unique<Tdm>(nullptr, m_dir.path());
            // Windows and test SQL share one connection, so the queries below see what a run has
            // stored.
            m_dm->useConnection(m_t->connectionName());
            m_mdi = std::make_unique<QMdiArea>();
            m_mdi->resize(1000, 700);
            m_mdi->show();
        } catch (const DbError &e) {
            // A failure here makes QtTest skip the test slots; cleanupTestCase() still runs, then
            // with some of the pointers null, which reset() accepts.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // Windows go first, since they hold a reference to the Tdm, and the Tdm before the TestDb
        // whose connection it uses.
        m_mdi.reset();
        m_dm.reset();
        m_t.reset();
        ErrorBox::setHandler(nullptr);
        WindowRun::setSummaryHandler(nullptr);
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }
    // QtTest calls this before each test slot and each data row, so counts of boxes start from
    // zero.
    void init()
    {
        g_boxes.clear();
        g_summaries.clear();
    }

    // Has to stay the first test: it stores the payouts of 2025-06-07 that later slots take for
    // granted.
    void fetchesTheChosenDate()
    {
        QPointer<TfrmAISResultat> w = oppna<TfrmAISResultat>();
        QCOMPARE(w->windowTitle(), QStringLiteral("Hämta resultat"));
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(texter(w->SrcList), (QStringList{"2025-06-05", "2025-06-07"}));
        // Neither date has payouts yet, so both come preselected.
        QCOMPARE(texter(w->SrcList, true), (QStringList{"2025-06-05", "2025-06-07"}));

        w->SrcList->clearSelection();
        w->SrcList->item(1)->setSelected(true);
        QTest::mouseClick(w->IncludeBtn, Qt::LeftButton);
        QCOMPARE(texter(w->DstList), QStringList{"2025-06-07"});
        QCOMPARE(texter(w->SrcList), QStringList{"2025-06-05"});
        // The click returns only when the run is over, so the results can be compared without
        // waiting.
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // The two are the P lines, the one struck is D3.
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Klart! Antal uppdaterade 2  Struken 1"));
        QCOMPARE(g_summaries, QStringList{QStringLiteral("Klart: 1 resultatfil inläst, 2 starter uppdaterade.")});
        // From "P;250607;ÅR;4;1;1;14,5;45;...": place 1 and odds 45 for horse number 1.
        QCOMPARE(db().scalar("SELECT CONCAT(plac, '|', v25) FROM prog WHERE id = 1001").toString(), QStringLiteral("1|45"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM struken").toInt(), 1);
        // Stored under id 10, the day's id in tvldag: 12000 from the U line, and horse 1 as winner
        // of the first leg.
        QCOMPARE(db().scalar("SELECT CONCAT(ratt7, '|', vinnare1) FROM utd WHERE id = 10").toString(), QStringLiteral("12000|1"));

        // The date now has payouts: only "Visa alla" lists it, unselected.
        w->hamtaresultatlista();
        QCOMPARE(texter(w->SrcList), QStringList{"2025-06-05"});
        w->CheckBox1->click();
        QVERIFY(w->CheckBox1->isChecked());
        QCOMPARE(texter(w->SrcList), (QStringList{"2025-06-05", "2025-06-07"}));
        QCOMPARE(texter(w->SrcList, true), QStringList{"2025-06-05"});
        w->close();
    }

    void missingFileIsTold()
    {
        QPointer<TfrmAISResultat> w = oppna<TfrmAISResultat>();
        valjDatum(w, QStringLiteral("2025-06-05"));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_boxes.size(), 1);
        // Compared only up to the colon, as the port after it varies between runs.
        QVERIFY2(g_boxes[0].startsWith(QStringLiteral("Filen R250605.txt finns inte på 127.0.0.1:")), qPrintable(g_boxes[0]));
        QVERIFY(!w.isNull());
        w->close();
    }

    // Closing the window while it fetches stops the run as Escape does: the
    // window stays and says how far the run got.
    void closeStopsTheRun()
    {
        QPointer<TfrmAISResultat> w = oppna<TfrmAISResultat>();
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        // 2025-06-07 already has payouts, so it is listed only with this box ticked.
        w->CheckBox1->click();
        valjDatum(w, QStringLiteral("2025-06-07"));
        QCOMPARE(texter(w->DstList), QStringList{"2025-06-07"});
        // Comes in at the run's first repaint.
        QTimer::singleShot(0, sub, &QMdiSubWindow::close);
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(g_summaries, QStringList{QStringLiteral("Körningen avbruten efter 0 av 1 resultatfil: 0 starter uppdaterade.")});
        QVERIFY(!w.isNull());
        // With no run left to stop, this close takes effect. The deletion may wait for the event
        // loop, hence the QTRY checks.
        sub->close();
        QTRY_VERIFY(w.isNull());
        QTRY_COMPARE(m_mdi->subWindowList().size(), 0);
    }

    // 2025-06-07 has its payouts from the first test; giving 2025-06-05 a row as well empties the
    // list. That is told in the status bar, not in a box.
    void nothingNewIsTold()
    {
        db().exec("INSERT INTO utd (id, datum, bana, typ) VALUES (11, '2025-06-05', 'BO', 'V64')");
        QPointer<TfrmAISResultat> w = oppna<TfrmAISResultat>();
        QCOMPARE(w->SrcList->count(), 0);
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Finns inget nytt att hämta"));
        QVERIFY(g_boxes.isEmpty());
        w->close();
        // Later tests need 2025-06-05 to be listed as new again.
        db().exec("DELETE FROM utd WHERE id = 11");
    }

    // The second tool button runs the total statistics after the results and
    // closes the window. With no date chosen it fetches nothing, stamps no day
    // as computed, says so, and the window stays.
    void resultsThenStatistics()
    {
        // One known old date in all rows, so a stamp made by the statistics shows as a difference.
        db().exec("UPDATE berakdatum SET datum = '2025-05-01'");
        // Windows closed by earlier tests may still await deletion, and the count of 1 below needs
        // an empty area.
        QTRY_COMPARE(m_mdi->subWindowList().size(), 0);
        QPointer<TfrmAISResultat> w = oppna<TfrmAISResultat>();
        // Dates are there to choose, so the box below comes from none having been moved.
        QVERIFY(w->SrcList->count() > 0);
        QCOMPARE(w->DstList->count(), 0);
        QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
        QCOMPARE(g_boxes, QStringList{QStringLiteral("Inga resultat är valda. Flytta de datum som ska hämtas till "
                                                     "\"Valda resultat\" med >.")});
        QVERIFY(g_summaries.isEmpty());
        QVERIFY(!w.isNull());
        QCOMPARE(m_mdi->subWindowList().size(), 1);
        // The NULL test is needed because NULL <> '2025-05-01' is not true in SQL, and such a row
        // would go uncounted.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM berakdatum WHERE datum <> '2025-05-01' OR datum IS NULL").toInt(), 0);
        g_boxes.clear();

        w->CheckBox1->click();
        valjDatum(w, QStringLiteral("2025-06-07"));
        QCOMPARE(texter(w->DstList), QStringList{"2025-06-07"});
        QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QTRY_COMPARE(m_mdi->subWindowList().size(), 0);
    }

    // A run that stops computes no statistics: they would stamp the date as
    // computed although its results never loaded. The window stays open.
    void stoppedResultsComputeNoStatistics()
    {
        db().exec("UPDATE berakdatum SET datum = '2025-05-01'");
        QPointer<TfrmAISResultat> w = oppna<TfrmAISResultat>();
        // Still without payouts, so it is listed without "Visa alla"; its file is missing, which
        // stops the run.
        valjDatum(w, QStringLiteral("2025-06-05"));
        QTest::mouseClick(w->ToolButton2, Qt::LeftButton);
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes[0].startsWith(QStringLiteral("Filen R250605.txt finns inte")), qPrintable(g_boxes[0]));
        QVERIFY(!w.isNull());
        QCOMPARE(m_mdi->subWindowList().size(), 1);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM berakdatum WHERE datum <> '2025-05-01' OR datum IS NULL").toInt(), 0);
        w->close();
        QTRY_COMPARE(m_mdi->subWindowList().size(), 0);
    }

    void monthWindow()
    {
        QPointer<Tfrmresultatmanad> w = oppna<Tfrmresultatmanad>();
        QCOMPARE(w->windowTitle(), QStringLiteral("Resultat per månad"));
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(texter(w->SrcList), (QStringList{"202505", "202506"}));
        // Only the newer month is preselected, so ">" moves that one alone.
        QCOMPARE(texter(w->SrcList, true), QStringList{"202506"});
        QTest::mouseClick(w->IncludeBtn, Qt::LeftButton);
        QCOMPARE(texter(w->DstList), QStringList{"202506"});

        // Coming back keeps the lists and the choice.
        QWidget other;
        QMdiSubWindow *sub = m_mdi->addSubWindow(&other);
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        QCOMPARE(texter(w->DstList), QStringList{"202506"});
        QCOMPARE(texter(w->SrcList), QStringList{"202505"});
        // other lives on the stack and must leave its subwindow before the scope ends. Qt removes
        // only the inner widget here; the emptied subwindow stays in m_mdi, which matters to any
        // test added after this one that counts windows.
        m_mdi->removeSubWindow(&other);

        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Antal 4  Uppdaterade 2"));
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral("  Strukna 0"));
        // The time 14,4 is stored without its comma as 144, and odds 46 replace the daily file's
        // 45.
        QCOMPARE(db().scalar("SELECT CONCAT(tid, '|', v25) FROM prog WHERE id = 1001").toString(), QStringLiteral("144|46"));
        QCOMPARE(db().scalar("SELECT banforh FROM tvl WHERE id = 100").toString(), QStringLiteral("G"));
        w->close();
    }

    // A list that cannot be fetched is told once, when the window opens:
    // coming back to the window, or "Stäng alla" passing it, fetches nothing
    // and shows no second box; "Stäng alla" leaves no window behind.
    void aFailedListIsToldOnce_data()
    {
        // Name and type must match the QFETCH in the test.
        QTest::addColumn<bool>("manad");
        QTest::newRow("Hämta resultat") << false;
        QTest::newRow("Resultat per månad") << true;
    }
    void aFailedListIsToldOnce()
    {
        QFETCH(bool, manad);
        const QString lista = manad ? QStringLiteral("medlem/resmanad.txt") : QStringLiteral("medlem/resultatfil.txt");
        // An empty list file is what makes the fetch fail.
        m_server->put(lista, QByteArray());
        // The real main window, since "Stäng alla" and addChild() belong to it; its own MDI area
        // is used instead of m_mdi.
        Tfrmmeny meny;
        meny.resize(1000, 700);
        meny.show();
        QMdiArea *mdi = meny.mdiArea();
        // The two window types need a common pointer type for the conditional.
        QWidget *w = manad ? static_cast<QWidget *>(new Tfrmresultatmanad(mdi, *m_dm))
                           : static_cast<QWidget *>(new TfrmAISResultat(mdi, *m_dm));
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        mdi->setActiveSubWindow(sub);
        QCOMPARE(g_boxes.size(), 1);
        // Two more windows, so that the failed one can be left, returned to and left again, and is
        // not the active one when all are closed.
        QMdiSubWindow *annat = meny.addChild(new QWidget);
        annat->show();
        QMdiSubWindow *tredje = meny.addChild(new QWidget);
        tredje->show();
        mdi->setActiveSubWindow(annat);
        mdi->setActiveSubWindow(sub);
        mdi->setActiveSubWindow(tredje);
        QCOMPARE(g_boxes.size(), 1);
        meny.menyPost(QStringLiteral("Stngalla1"))->trigger();
        QCOMPARE(mdi->subWindowList().size(), 0);
        QCOMPARE(g_boxes.size(), 1);
        // Both lists are put back whichever was emptied, so the next data row starts with only its
        // own list failing.
        m_server->put(QStringLiteral("medlem/resultatfil.txt"), "2025-06-05\r\n2025-06-07\r\n");
        m_server->put(QStringLiteral("medlem/resmanad.txt"), "202505\r\n202506\r\n");
    }
};

// Creates the application and runs the slots in the order they are declared, which the shared
// database state relies on.
QTEST_MAIN(TestResultWindows)
#include "tst_resultwindows.moc"
