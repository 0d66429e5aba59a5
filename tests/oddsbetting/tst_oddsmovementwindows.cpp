/*
 * Runs the odds windows against a test database: rows are inserted with SQL, a window is opened in
 * the MDI area, its buttons and cells are worked, and both the grid and the stored rows are
 * compared with expected values. One database and data module serve the whole run, so init empties
 * the tables and rebuilds the same race day before each test. The clock is fixed on that day,
 * which makes it the current day for the windows. Error texts go to a list and calls to other
 * windows go to lambdas, so a test can check them without a dialog opening. The expected figures
 * come from the snapshots stored in init.
 */
#include "Clock.h"
#include "ErrorBox.h"
#include "OddsNotifier.h"
#include "PanelStatusBar.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TdlgOddsBevakning.h"
#include "TfrmAISOdds.h"
#include "TfrmOddsLarm.h"
#include "TfrmOddshistorik.h"
#include "Tfrmoddsana.h"
#include "Tfrmstabb.h"
#include "WindowOpeners.h"
#include "WindowTestFixture.h"
#include "report/BandedReport.h"
#include "report/ReportOutput.h"
#include "report/ReportTable.h"

#include <QChartView>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Texts passed to the error box since init last emptied the list. recordError stands in for the
// box, so a refused action does not stop the run in a dialog. Tests compare the whole list, so an
// unexpected extra error fails them too.
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

// A picture of a window for looking at, when PEL_SKARMBILDER names a folder.
void skarmbild(QWidget *w, const char *namn)
{
    // With the variable unset the function returns at once, so an ordinary run writes no pictures
    // here.
    const QString dir = qEnvironmentVariable("PEL_SKARMBILDER");
    if (dir.isEmpty())
        return;
    // A window in the MDI area is the child of a QMdiSubWindow, and grabbing that parent brings
    // its frame and title along. A dialog has no such parent and is grabbed itself.
    QWidget *ram = w->parentWidget() && qobject_cast<QMdiSubWindow *>(w->parentWidget()) ? w->parentWidget() : w;
    // Handling one round of events can post new layout and paint events; several rounds let the
    // window settle before it is grabbed.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    ram->grab().save(dir + u'/' + QLatin1String(namn) + QStringLiteral(".png"));
}
} // namespace

// The odds-analysis, stability, odds-watch and odds-alarm windows, offscreen
// in an MDI frame on a V4 day of stored snapshots.
class TestOddsMovementWindows : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    // The same date as the race day built in init. A test that moves the clock must set it back,
    // because init does not.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 12), QTime(14, 30))};

    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    // Stores one fetch of a race's odds. The position in n gives the column: n[0] goes to n1, the
    // odds of post 1. Odds are in tenths, so 50 means 5.0. A short list leaves the later columns
    // out of the INSERT: {45, 60} names n1 and n2 and nothing for posts 3 to 6.
    void snapshot(int id, int tvlid, int kr, const QString &tid, const QList<int> &n)
    {
        QString kol = QStringLiteral("id, tvlid, kr, tid");
        QVariantList v{id, tvlid, kr, tid};
        for (int i = 0; i < n.size(); ++i) {
            kol += QStringLiteral(", n%1").arg(i + 1);
            v << n[i];
        }
        // kol and v must grow in step, since the number of placeholders is taken from v: six odds
        // give 4 + 6 = 10 columns and 10 values.
        exec(QStringLiteral("INSERT INTO odds (%1) VALUES (%2)").arg(kol, Db::placeholders(v.size())), v);
    }
    // Shows a window and returns it, so that creating and showing fit in one expression. The
    // subwindow has to be shown as well, because a child of a hidden parent stays invisible. The
    // events are handled before returning, so the layout is done when a test reads sizes.
    template <class W> W *visa(W *w)
    {
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        if (sub)
            sub->show();
        w->show();
        QCoreApplication::processEvents();
        return w;
    }
    // A cell without an item reads as an empty string, so a comparison with "" does not tell a
    // missing item from an empty one.
    static QString cell(QTableWidget *g, int r, int c) { return g->item(r, c) ? g->item(r, c)->text() : QString(); }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("oddsmovementwindows"), {.errorBox = recordError, .clock = &m_clock, .swedishLocale = true});
        // Built on the connection behind db(), so the window fixture has to be open first;
        // cleanupTestCase takes the two down in the opposite order.
        m_f = std::make_unique<SuggestionFixture>(db());
    }
    void cleanupTestCase()
    {
        m_f.reset();
        closeFixture();
    }
    // A V4 day (races 101..104, race numbers 1..4, six starters); race 101
    // has four snapshots, race 102 two.
    void init()
    {
        g_errors.clear();
        // Openers set by a test hold references to its local variables (hast, svar), which are
        // gone once the test has returned, so they must not be left for the next one.
        WindowOpeners::rensa();
        // QCOMPARE and QVERIFY return from the test at the first failure, before its w->close(),
        // so a failed test's window can still be open here.
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        for (const char *t : {"odds", "oddsbevak", "oddslarm"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec("UPDATE parm SET startproc = 50, stabilitet = 50, negodds = 0, posodds = 0, stabmaxodds = 0 WHERE id = 1");
        m_f->dag(1, "V4", 101, 6);
        snapshot(1, 101, 1000, "12:00", {90, 90, 90, 90, 90, 90});
        snapshot(2, 101, 4000, "12:10", {80, 80, 80, 80, 80, 80});
        // Race 101 is measured from this row to the next one. Post 1 goes 50 -> 40, post 2 30 ->
        // 45, post 3 45 -> 30, post 4 100 -> 50, post 5 80 -> 84 and post 6 200 -> 400; the
        // percentages, bars and marks expected below follow from these pairs.
        snapshot(3, 101, 500000, "12:20", {50, 30, 45, 100, 80, 200});
        snapshot(4, 101, 1000000, "12:30", {40, 45, 30, 50, 84, 400});
        snapshot(5, 102, 1000, "12:00", {45, 60});
        snapshot(6, 102, 10000, "12:30", {45, 50});
        // The snapshots are inserted directly, without an odds import, so the current odds in v25
        // are set here to match the 12:30 row: 40, 45, 30, 50, 84, 400.
        exec("UPDATE prog SET v25 = 40 WHERE id = 10101");
        exec("UPDATE prog SET v25 = 45 WHERE id = 10102");
        exec("UPDATE prog SET v25 = 30 WHERE id = 10103");
        exec("UPDATE prog SET v25 = 50 WHERE id = 10104");
        exec("UPDATE prog SET v25 = 84 WHERE id = 10105");
        exec("UPDATE prog SET v25 = 400 WHERE id = 10106");
        exec("UPDATE prog SET plac = '1' WHERE id = 10103");
        // Post 7 is inserted before post 3, while the status bar is expected to read "3, 7": the
        // text does not follow the order of insertion.
        exec("INSERT INTO struken (progid, tvlid, horseid, spar) VALUES (10907, 101, 11007, 7), (10903, 101, 11003, 3)");
        m_dm->beroende = 1;
        // 0 means no day is chosen, so a window opened now starts empty. A test picks the day
        // through curdagid and FormActivate, or through laddaDag.
        m_dm->curdagid = 0;
        m_dm->curtvlid = 0;
    }

    // Follows the window from empty to loaded, on to the next race, out to the horse card and the
    // odds history, and back to empty. The order matters: the double clicks after NavNasta refer
    // to race 102, not 101.
    void oddsAnalysisWindow()
    {
        auto *w = visa(new Tfrmoddsana(m_mdi.get(), *m_dm));
        QVERIFY(!w->ToolBtnEmpty->isEnabled());
        m_dm->curdagid = 1;
        w->FormActivate();
        QVERIFY(w->klar);
        QCOMPARE(w->EditLopp->text(), "1");
        QCOMPARE(w->DBGrid1->rowCount(), 6);
        QCOMPARE(cell(w->DBGrid1, 0, 0), "Häst 1-1");
        QCOMPARE(cell(w->DBGrid1, 0, 3), "50");
        QCOMPARE(cell(w->DBGrid1, 0, 4), "40");
        // The change is counted on the start odds: (40 - 50) / 50 = -20,0 %, written with the
        // Swedish decimal comma.
        QCOMPARE(cell(w->DBGrid1, 0, 5), "-20,0");
        QCOMPARE(cell(w->DBGrid1, 0, 6), "1");
        // 1 000 000 at 4.0: 200 000 in all; 500 000 at 5.0 at the start: 120 000 since.
        QCOMPARE(cell(w->DBGrid1, 0, 10), QLocale().toString(200000));
        // The expected amounts fit turnover x 0.8 / odds: 1 000 000 x 0.8 / 4.0 = 200 000 at the
        // end and 500 000 x 0.8 / 5.0 = 80 000 at the start, which leaves 120 000.
        QCOMPARE(cell(w->DBGrid1, 0, 9), QLocale().toString(120000));
        // 4.5 at the end, 3.0 at the start: 177 778 in all, 133 333 of it at the start.
        QCOMPARE(cell(w->DBGrid1, 1, 10), QLocale().toString(177778));
        // Rounding comes after the subtraction: 177 777.8 - 133 333.3 = 44 444.4. Subtracting the
        // rounded amounts would give 44 445.
        QCOMPARE(cell(w->DBGrid1, 1, 9), QLocale().toString(44444));
        QCOMPARE(w->StatusBar1->text(0), " Odds kl  12:20  -  12:30");
        QCOMPARE(w->StatusBar1->text(1), " Spelat kr 500 000  Totalt 1 000 000");
        QCOMPARE(w->StatusBar1->text(2), " Strukna 3, 7");
        // Bars: 50 -> 40 is +20 % (51 px blue), 30 -> 45 is −33.3 % (84 px red).
        QCOMPARE(w->PaintBox1->procchg().size(), 6);
        // The bar percentages are counted on the higher of the two odds, (50 - 40) / 50 and (30 -
        // 45) / 45, unlike the grid's, which divide by the start odds. A fall in odds goes to the
        // right from x = 235 in blue.
        QCOMPARE(oddsstapel(w->PaintBox1->procchg()[0]).x2, 235 + 51);
        QVERIFY(!oddsstapel(w->PaintBox1->procchg()[1]).bla);
        skarmbild(w, "oddsanalys");
        // Every column in sight at the window's first size, the last ("Totalt") too.
        {
            QTableWidget *g = w->DBGrid1;
            const int sista = g->columnCount() - 1;
            QVERIFY2(g->columnViewportPosition(sista) + g->columnWidth(sista) <= g->viewport()->width(),
                     qPrintable(QStringLiteral("%1 + %2 > %3")
                                    .arg(g->columnViewportPosition(sista))
                                    .arg(g->columnWidth(sista))
                                    .arg(g->viewport()->width())));
            w->parentWidget()->grab().save(QStringLiteral("/tmp/w49_oddsanalys.png"));
        }

        w->NavNasta->click();
        QCOMPARE(w->EditLopp->text(), "2");
        QCOMPARE(w->StatusBar1->text(2), QString());
        // Race 102 has odds for two posts, but there is still one bar entry for each of its six
        // starters.
        QCOMPARE(w->PaintBox1->procchg().size(), 6);

        // The horse card is another window, opened through its opener.
        int hast = 0;
        // Takes the place of the real horse card and keeps the horse it was asked for; hast stays
        // 0 if the double click does not reach the opener.
        WindowOpeners::setHastkort([&hast](const WindowOpeners::Hastkort &k) { hast = k.horseid; });
        w->DBGrid1DblClick(0, 0);
        QCOMPARE(hast, 12001);
        // Any other column: the start's odds over the day.
        w->DBGrid1DblClick(0, 3);
        QMdiSubWindow *sub = m_mdi->activeSubWindow();
        auto *h = m_mdi->findChild<TfrmOddshistorik *>();
        QVERIFY(h);
        QCOMPARE(h->titel(), "Odds för Häst 2-1");
        // One point per stored snapshot of race 102, 12:00 and 12:30, even though the odds stood
        // at 45 in both.
        QCOMPARE(h->antalPunkter(), 2);
        Q_UNUSED(sub);

        // The next day the day is old: no automatic reload.
        m_clock.set(QDateTime(QDate(2026, 12, 13), QTime(9, 0)));
        w->ToolBtnAuto->click();
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(g_errors, QStringList{"Automatisk oddsuppdatering kan ej utföras för gamla datum"});
        // Back to the race day, which the tests that follow count on as today.
        m_clock.set(QDateTime(QDate(2026, 12, 12), QTime(14, 30)));
        g_errors.clear();
        w->ToolBtnEmpty->click();
        QVERIFY(!w->klar);
        QVERIFY(!w->ToolBtnChart->isEnabled());
        QCOMPARE(w->DBGrid1->rowCount(), 0);
        w->close();
    }

    // The user's column layout of the starter grid: order, width, hidden, title.
    void columnLayoutFile()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("oddsana.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // One line per column: field, width, 1 for shown or 0 for hidden, title. The order of the
        // lines is the order on screen.
        f.write("odds;70;1;Sista\nhorse;150;1;Häst\ntill;40;0;m\n");
        f.close();
        auto *w = visa(new Tfrmoddsana(m_mdi.get(), *m_dm));
        w->laddaKolumner(f.fileName());
        QHeaderView *h = w->DBGrid1->horizontalHeader();
        // The columns move on screen but keep their logical numbers: odds is still column 4
        // although it is shown first. Code that reads cells by column number is therefore not
        // affected by the user's layout.
        QCOMPARE(h->visualIndex(4), 0);
        QCOMPARE(h->visualIndex(0), 1);
        QCOMPARE(h->sectionSize(4), 70);
        QVERIFY(h->isSectionHidden(2));
        QCOMPARE(w->DBGrid1->horizontalHeaderItem(4)->text(), "Sista");
        w->laddaDag("2026-12-12", "S", 1);
        // The user's widths stay when a race is shown.
        QCOMPARE(h->sectionSize(4), 70);
        w->close();
    }

    void automaticReload()
    {
        auto *w = visa(new Tfrmoddsana(m_mdi.get(), *m_dm));
        w->laddaDag("2026-12-12", "S", 2);
        QCOMPARE(w->EditLopp->text(), "2");
        // Stored after the window has loaded the race, so 12:40 can appear in the status bar only
        // if the window reads the database again.
        snapshot(7, 102, 20000, "12:40", {40, 50});
        w->ToolBtnAuto->click();
        QVERIFY(g_errors.isEmpty());
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->LabelAuto->text(), "Auto = På");
        // Reloaded at once, on the race shown.
        QCOMPARE(w->EditLopp->text(), "2");
        // 20 000 is the final turnover: the race is measured from the one before.
        QCOMPARE(w->StatusBar1->text(0), " Odds kl  12:30  -  12:40");
        w->ToolBtnAuto->click();
        QVERIFY(!w->Timer1->isActive());
        QCOMPARE(w->LabelAuto->text(), "Auto = Av");
        w->close();
    }

    void stabilityWindow()
    {
        // Gives race 103 a single snapshot, for the status texts checked further down.
        snapshot(7, 103, 684318, "12:30", {50, 60});
        auto *w = visa(new Tfrmstabb(m_mdi.get(), *m_dm));
        QVERIFY(!w->ToolBtnLaggTill->isEnabled());
        w->laddaDag("2026-12-12", "S", 1);
        QVERIFY(w->ToolBtnTaBort->isEnabled());
        QCOMPARE(w->DBGrid1->rowCount(), 6);
        // Start odds of the analysis: 50 and 30 for posts 1 and 2.
        QCOMPARE(cell(w->DBGrid1, 0, 3), "50");
        // Whole percent of the start odds: (40 - 50) / 50 = -20, (45 - 30) / 30 = 50 and (30 - 45)
        // / 45 = -33.
        QCOMPARE(cell(w->DBGrid1, 0, 5), "-20");
        QCOMPARE(cell(w->DBGrid1, 1, 5), "50");
        QCOMPARE(cell(w->DBGrid1, 2, 5), "-33");
        const auto bort = [this](int id) { return db().scalar("SELECT bort FROM prog WHERE id = ?", {id}).toString(); };
        QStringList marks;
        for (int r = 0; r < 6; ++r)
            marks << cell(w->DBGrid1, r, 8);
        QStringList lagrade;
        for (int s = 1; s <= 6; ++s)
            lagrade << bort(10100 + s);
        // Loading the day also stores the marks, so the grid's column 8 has to agree with
        // prog.bort row by row.
        QCOMPARE(marks, lagrade);
        QVERIFY(marks.contains("X"));
        skarmbild(w, "stabilitetsvarde");

        // In play: the favourite (post 3, odds 3.0, unstable) and post 5 (8.0 -> 8.4).
        QCOMPARE(marks, (QStringList{"X", "X", "", "X", "", "X"}));
        // "Ta bort häst" leaves the favourite and marks post 5.
        w->ToolBtnTaBort->click();
        // favorit is a post number, while grid rows count from 0: post 3 is row 2 and post 5 is
        // row 4.
        QCOMPARE(w->favorit, 3);
        QCOMPARE(cell(w->DBGrid1, 4, 8), "X");
        QCOMPARE(bort(10105), "X");
        QCOMPARE(cell(w->DBGrid1, 2, 8), "");
        // Nothing more to leave out.
        w->ToolBtnTaBort->click();
        QCOMPARE(cell(w->DBGrid1, 2, 8), "");
        // "Lägg till häst" takes the most stable left-out starter below 99.0 back: post 5 (2.8).
        w->ToolBtnLaggTill->click();
        // The 2.8 is the standard deviation of the odds 80 and 84: the mean is 82, and the square
        // root of (4 + 4) / 1 is 2.83. Post 1, with 50 and 40, gets 7.07 and so stays left out.
        QCOMPARE(cell(w->DBGrid1, 4, 8), "");
        QCOMPARE(bort(10105), "");
        QCOMPARE(cell(w->DBGrid1, 0, 8), "X");

        // What was bet between the first and the last snapshot: a race with one
        // snapshot had nothing bet between them, and its one snapshot is the total.
        QCOMPARE(w->StatusBar1->text(1), " Spelat kr 500 000   Totalt 1 000 000");
        // visaLopp counts from 0, so 2 is race 103 and 3 is race 104, which has no snapshot at
        // all.
        w->visaLopp(2);
        QCOMPARE(w->StatusBar1->text(1), " Spelat kr 0   Totalt 684 318");
        QCOMPARE(w->StatusBar1->text(0), " Odds kl  12:30  -  ");
        w->visaLopp(3);
        QCOMPARE(w->StatusBar1->text(1), " Spelat kr 0   Totalt 0");
        w->visaLopp(0);

        // With the time model the rank column follows tidsrank.
        m_dm->beroende = 2;
        w->visaLopp(0);
        QCOMPARE(cell(w->DBGrid1, 0, 2), "99,0");
        m_dm->beroende = 1;
        w->tombilden();
        QVERIFY(!w->ToolBtnLaggTill->isEnabled());
        QVERIFY(!w->ToolBtnTaBort->isEnabled());
        w->close();
    }

    // A mark the database refuses is not shown: the grid keeps what is stored
    // and the error box says so. Once the table takes it, the same click marks.
    void aRefusedMarkIsNotShown_data()
    {
        // The object name of the button to click, looked up with findChild, so that both buttons
        // go through the same checks.
        QTest::addColumn<QString>("knapp");
        QTest::newRow("Ta bort häst") << "ToolBtnTaBort";
        QTest::newRow("Lägg till häst") << "ToolBtnLaggTill";
    }
    void aRefusedMarkIsNotShown()
    {
        QFETCH(QString, knapp);
        auto *w = visa(new Tfrmstabb(m_mdi.get(), *m_dm));
        w->laddaDag("2026-12-12", "S", 1);
        // lagrade reads the marks from the database and visade reads them from the grid. Comparing
        // the two shows whether the window claims something that is not stored.
        const auto lagrade = [this] {
            QStringList m;
            for (int s = 1; s <= 6; ++s)
                m << db().scalar("SELECT bort FROM prog WHERE id = ?", {10100 + s}).toString();
            return m;
        };
        const auto visade = [&] {
            QStringList m;
            for (int r = 0; r < 6; ++r)
                m << cell(w->DBGrid1, r, 8);
            return m;
        };
        const QStringList fore = visade();
        QCOMPARE(lagrade(), fore);
        // <=> also compares NULL: with a plain = the step from NULL to 'X' would give NULL, and
        // the trigger would let it through. Updates that leave bort as it was still pass.
        db().execDirect("CREATE TRIGGER bort_nekas BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NOT (NEW.bort <=> OLD.bort) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'bort nekas'; END IF");
        auto *b = w->findChild<QToolButton *>(knapp);
        QVERIFY(b);
        b->click();
        // Dropped before the first check, because a failing check returns from the test, and a
        // trigger left behind would refuse the marks in the tests after it.
        db().execDirect("DROP TRIGGER bort_nekas");
        QCOMPARE(g_errors.size(), 1);
        QVERIFY2(g_errors.first().contains("Markeringen sparades inte") && g_errors.first().contains("bort nekas"),
                 qPrintable(g_errors.first()));
        QCOMPARE(visade(), fore);
        QCOMPARE(lagrade(), fore);
        b->click();
        QVERIFY(visade() != fore);
        QCOMPARE(lagrade(), visade());
        w->close();
    }

    void watchDialog()
    {
        // One day before and one after the fixed date of 12 December, so that one choice is
        // refused and the other accepted.
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (2, '2026-12-11', 'S', 'V4'), (3, '2026-12-13', 'J', 'V5')");
        exec("INSERT INTO oddsbevak (id, datum, bana, typ) VALUES (2, '2026-12-11', 'S', 'V4')");
        TdlgOddsBevakning d(*m_dm);
        QCOMPARE(d.windowTitle(), "Oddsbevakning");
        // The watch stored for 11 December is gone as soon as the dialog has been created.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM oddsbevak").toInt(), 0);
        int val = 2;
        // Stands in for the day picker. val is captured by reference, so changing it changes the
        // next answer without setting the function again.
        d.valjTavlingsdag = [&val] { return val; };
        d.ToolBtnSearch->click();
        QCOMPARE(g_errors, QStringList{"Bevakning kan enbart gälla from dagens datum"});
        val = 3;
        d.ToolBtnSearch->click();
        QCOMPARE(d.DBGrid1->rowCount(), 1);
        QCOMPARE(cell(d.DBGrid1, 0, 2), "J");
        // Setting the item's text counts as an edit, and the value is stored without any save
        // step. Column 6 is p_grans and column 5 is o_grans.
        d.DBGrid1->item(0, 6)->setText("10");
        d.DBGrid1->item(0, 5)->setText("100");
        QCOMPARE(db().scalar("SELECT p_grans FROM oddsbevak WHERE id = 3").toInt(), 10);
        QCOMPARE(db().scalar("SELECT o_grans FROM oddsbevak WHERE id = 3").toInt(), 100);
        auto *cb = qobject_cast<QComboBox *>(d.DBGrid1->cellWidget(0, 7));
        QVERIFY(cb);
        cb->setCurrentIndex(1);
        // Qt sends textActivated for a choice made by the user, not for setCurrentIndex, so the
        // test has to send it itself.
        Q_EMIT cb->textActivated(cb->currentText());
        QCOMPARE(db().scalar("SELECT tabort FROM oddsbevak WHERE id = 3").toString(), "Ja");
        d.show();
        skarmbild(&d, "oddsbevakning");
        // NavDelete is expected to remove the grid's current row, so a row is made current first.
        d.DBGrid1->setCurrentCell(0, 0);
        d.NavDelete->click();
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM oddsbevak").toInt(), 0);
    }

    void alarmWindow()
    {
        exec("INSERT INTO oddsbevak (id, datum, bana, typ) VALUES (1, '2026-12-12', 'S', 'V4')");
        // Two alarms for race 101 on the current day, one with falling and one with rising odds,
        // and one alarm from the day before. The window opens with the first two.
        exec("INSERT INTO oddslarm (tvlid, spar, dag, bana, lopp, avd, odds1, odds, procent, tid, ant) VALUES "
             "(101, 1, '1212', 'S', 1, 1, 60, 50, 16.67, '2026-12-12 14:00:00', 1), "
             "(101, 2, '1212', 'S', 1, 1, 50, 55, -10, '2026-12-12 14:05:00', 2), "
             "(90, 1, '1211', 'S', 3, NULL, 50, 40, 20, '2026-12-11 14:05:00', 1)");
        auto *w = visa(new TfrmOddsLarm(m_mdi.get(), *m_dm));
        QCOMPARE(w->DBGrid1->rowCount(), 2);
        QCOMPARE(w->StatusBar1->text(0), " Antal Larm 2");
        QCOMPARE(cell(w->DBGrid1, 0, 4), "Häst 1-1");
        QCOMPARE(cell(w->DBGrid1, 1, 8), "-10,00");
        QCOMPARE(w->ComboBana->count(), 2);
        quint8 r = 0, g = 0, b = 0;
        m_dm->getColor("A", r, g, b);
        // Row 1 is the alarm with rising odds, 50 -> 55 and -10 %. The expected colour is fetched
        // from the data module instead of being written into the test.
        QCOMPARE(w->DBGrid1->item(1, 0)->background().color(), QColor(r, g, b));
        skarmbild(w, "oddslarm");
        // Stays at -1 if the print button does not get as far as the preview. The preview is
        // replaced by a function that counts the report's lines.
        int utskrift = -1;
        w->forhandsgranska = [&utskrift](const BandedReport &rep) { utskrift = int(rep.lines().size()); };
        w->ToolBtnPrint->click();
        QVERIFY(utskrift >= 3);

        w->RadioAlla->setChecked(true);
        QCOMPARE(w->DBGrid1->rowCount(), 3);
        // Refused while old alarms are shown as well. After the switch back to the current ones,
        // the same button removes post 2, whose odds rose, and leaves post 1.
        w->ToolBtnTabort->click();
        QCOMPARE(g_errors, QStringList{"Borttag av stigande odds kan göras för aktuella tävlingar"});
        w->RadioAktuella->setChecked(true);
        w->ToolBtnTabort->click();
        QCOMPARE(w->DBGrid1->rowCount(), 1);
        QCOMPARE(w->StatusBar1->text(0), " Antal Larm 1");
        w->DBGrid1DblClick(0);
        auto *h = m_mdi->findChild<TfrmOddshistorik *>();
        QVERIFY(h);
        QCOMPARE(h->titel(), "Odds för Häst 1-1");
        // The four snapshots of race 101, not the number of alarms for the horse.
        QCOMPARE(h->antalPunkter(), 4);
        w->DBGrid1->setCurrentCell(0, 0);
        w->NavDelete->click();
        QCOMPARE(w->DBGrid1->rowCount(), 0);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM oddslarm WHERE tvlid = 101").toInt(), 0);
        w->close();
    }

    // One cell of the alarm grid edited: stored in its column at once, or
    // refused with the stored value shown again.
    void alarmGridEdits_data()
    {
        QTest::addColumn<int>("kolumn");
        QTest::addColumn<QString>("text");
        // An SQL expression rather than a plain column name, so a row can also ask for a formatted
        // value, as the time row does.
        QTest::addColumn<QString>("sql");    // the stored column
        QTest::addColumn<QString>("lagrat"); // afterwards; "null" for NULL
        QTest::addColumn<QString>("fel");
        QTest::newRow("odds") << 7 << "45" << "odds" << "45" << "";
        QTest::newRow("odds before") << 6 << "70" << "odds1" << "70" << "";
        QTest::newRow("percent with a comma, negative") << 8 << "-12,5" << "procent" << "-12.5" << "";
        QTest::newRow("count") << 10 << "3" << "ant" << "3" << "";
        // An emptied leg is stored as NULL, while emptied odds are refused further down.
        QTest::newRow("leg cleared") << 3 << "" << "avd" << "null" << "";
        QTest::newRow("day") << 0 << "1213" << "dag" << "1213" << "";
        // A time typed without seconds is stored with 00. Formatting it in SQL keeps the
        // comparison independent of how the driver writes a timestamp as text.
        QTest::newRow("time without seconds") << 9 << "2026-12-12 15:10" << "DATE_FORMAT(tid, '%H:%i:%s')" << "15:10:00" << "";
        QTest::newRow("odds emptied") << 7 << "" << "odds" << "50" << "Odds måste anges";
        QTest::newRow("odds with a comma") << 7 << "4,5" << "odds" << "50" << "Enbart heltal kan anges";
        QTest::newRow("percent with a point") << 8 << "12.5" << "procent" << "16.67" << "Enbart siffror kan användas";
        // Four digits, but there is no month 13.
        QTest::newRow("no such day") << 0 << "1332" << "dag" << "1212" << "Dag anges som mmdd";
        QTest::newRow("track too long") << 1 << "Solvalla" << "bana" << "S" << "Högst 5 tecken kan anges";
    }
    void alarmGridEdits()
    {
        QFETCH(int, kolumn);
        QFETCH(QString, text);
        QFETCH(QString, sql);
        QFETCH(QString, lagrat);
        QFETCH(QString, fel);
        exec("INSERT INTO oddslarm (tvlid, spar, dag, bana, lopp, avd, odds1, odds, procent, tid, ant) VALUES "
             "(101, 1, '1212', 'S', 1, 1, 60, 50, 16.67, '2026-12-12 14:00:00', 1)");
        auto *w = visa(new TfrmOddsLarm(m_mdi.get(), *m_dm));
        QCOMPARE(w->DBGrid1->rowCount(), 1);
        // The horse's name and the post (the key) are not edited here.
        QVERIFY(!(w->DBGrid1->item(0, 4)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(w->DBGrid1->item(0, 5)->flags() & Qt::ItemIsEditable));
        const QString fore = cell(w->DBGrid1, 0, kolumn);
        // Does the same as a finished edit in the cell. When the text is refused, the window has
        // to put the old one back, which is compared with fore below.
        w->DBGrid1->item(0, kolumn)->setText(text);
        QCOMPARE(g_errors, fel.isEmpty() ? QStringList() : QStringList{fel});
        // The expression is put into the statement because a column cannot be a bound value. No
        // WHERE is needed, as the table holds just the one alarm inserted above.
        const QVariant v = db().scalar(QStringLiteral("SELECT %1 FROM oddslarm").arg(sql));
        // A NULL would read as an empty string, so it is given a name of its own to keep the two
        // apart.
        QCOMPARE(v.isNull() ? QStringLiteral("null") : v.toString(), lagrat);
        if (!fel.isEmpty())
            QCOMPARE(cell(w->DBGrid1, 0, kolumn), fore);
        QCOMPARE(w->DBGrid1->rowCount(), 1);
        w->close();
    }

    // The printed alarm list leaves by the report layer's ways: PDF, text,
    // CSV and HTML, each with the horse's name and the column titles once.
    void alarmListExports()
    {
        exec("INSERT INTO oddslarm (tvlid, spar, dag, bana, lopp, avd, odds1, odds, procent, tid, ant) VALUES "
             "(101, 1, '1212', 'S', 1, 1, 60, 50, 16.67, '2026-12-12 14:00:00', 1), "
             "(101, 2, '1212', 'S', 1, 1, 50, 55, -10, '2026-12-12 14:05:00', 2)");
        auto *w = visa(new TfrmOddsLarm(m_mdi.get(), *m_dm));
        BandedReport rep;
        ReportTable rader;
        // Fills the report from the alarms the window holds, without the print button or a
        // preview.
        TfrmOddsLarm::Tqroddslarm(w->larm(), rep, rader);
        QTemporaryDir dir;
        ReportOutput::saveText(rep, dir.filePath("larm.csv"), u';');
        ReportOutput::saveText(rep, dir.filePath("larm.txt"), u'\t');
        ReportOutput::saveHtml(rep, dir.filePath("larm.html"));
        ReportOutput::savePdf(rep, dir.filePath("larm.pdf"));
        QFile csv(dir.filePath("larm.csv"));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // Split at the line feed alone and compared as whole lines, so a carriage return at the
        // end of a line would fail the checks.
        const QStringList rad = QString::fromUtf8(csv.readAll()).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(rad.count(QStringLiteral("Dag;Bana;Lopp;Avd;Namn;Spår;Odds1;Odds;%;Tidpunkt;Antal")), 1);
        QVERIFY(rad.contains(QStringLiteral("1212;S;1;1;Häst 1-2;2;50;55;-10,00;2026-12-12 14:05;2")));
        QFile html(dir.filePath("larm.html"));
        QVERIFY(html.open(QIODevice::ReadOnly));
        QVERIFY(html.readAll().contains("<td>Häst 1-1</td>"));
        QFile pdf(dir.filePath("larm.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The list's text cannot be searched for directly in a PDF, so just the signature at the
        // start of the file is checked.
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(QFileInfo(dir.filePath("larm.txt")).size() > 0);
        w->close();
    }

    // The odds window's watch button asks the watch dialog through its opener.
    void oddsWindowWatch()
    {
        auto *w = visa(new TfrmAISOdds(m_mdi.get(), *m_dm));
        QVERIFY(w->ToolBtnSearch->isEnabled());
        bool svar = true;
        // The answer is read through a reference, so changing svar is enough to let the same
        // opener answer no at the second click.
        WindowOpeners::setOddsbevakning([&svar] { return svar; });
        w->ToolBtnSearch->click();
        QCOMPARE(w->Editoddsbevak->text(), "X");
        svar = false;
        w->ToolBtnSearch->click();
        QCOMPARE(w->Editoddsbevak->text(), QString());
        w->close();
    }
};

// Widgets need a QApplication, which this macro creates when QtWidgets is in use;
// QTEST_GUILESS_MAIN would give a QCoreApplication and no windows. The moc file is included below
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestOddsMovementWindows)
#include "tst_oddsmovementwindows.moc"
