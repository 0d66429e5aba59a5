/*
 * Opens the register windows and the horse card and checks what they show, store and say, also
 * when the server refuses a write or its commit answer is lost. init() refills the tables and
 * empties g_errors, which recordError() fills in place of message boxes. openFromMenu() triggers a
 * menu action and active() fetches the window that came up; cleanup() closes the windows and runs
 * their deferred deletes. The clock stands at 2026-03-16, and expected dates are counted from it.
 * Dialogs are answered through replaceable function members such as visaDagar and bekrafta.
 */
#include "Clock.h"
#include "ErrorBox.h"
#include "HorseCard.h"
#include "Payouts.h"
#include "Menyfonster.h"
#include "PanelStatusBar.h"
#include "RegisterModel.h"
#include "Tdlgberakdgr.h"
#include "Tdlghorse.h"
#include "TdlgHorseGraf.h"
#include "TFrmTeeChart.h"
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include "TdlgVisaOmraknad.h"
#include <QComboBox>
#include <QStandardItemModel>
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmAgare.h"
#include "TfrmBan.h"
#include "TfrmHastar.h"
#include "TfrmHingst.h"
#include "TfrmHorse2.h"
#include "TfrmKlass.h"
#include "TfrmKusk.h"
#include "TfrmKuskByte.h"
#include "TfrmLopp.h"
#include "TfrmTranare.h"
#include "TfrmUtd.h"
#include "Tfrmodds.h"
#include "TfrmBestaspel.h"
#include "Tdlgvinnarrank.h"
#include "report/BandedReport.h"
#include "TfrmVariab.h"
#include "Tfrmtranarstat.h"
#include "Tfrmmeny.h"
#include "DBNavigator.h"
#include <QItemSelectionModel>
#include "WindowOpeners.h"
#include "WindowTestFixture.h"
#include "LostAnswerLine.h"

#include <QAction>
#include <QCheckBox>
#include <QStandardItemModel>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQueryModel>
#include <QTableView>
#include <QToolButton>
#include <QApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

namespace {
// Global because the error hook is a plain function with no object to store into. Tests that
// expect an error compare or clear it themselves.
QStringList g_errors;
// Shows nothing, so an error cannot hold up the run with a box waiting for a click.
void recordError(QWidget *, const QString &text)
{
    g_errors << text;
}
} // namespace

// The registers and the horse card as the menu and the other windows open
// them, on a small fixture day.
class TestRegisterWindows : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 3, 16), QTime(12, 0))};
    std::unique_ptr<Tfrmmeny> m_meny;
    // Handed to LostAnswerLine::dataModule(), and its size numbers the names passed along with it,
    // as in hingst_line_0.
    std::vector<std::unique_ptr<Tdm>> m_lineDms;

    // The window just opened: the active one, or (when a free-standing window
    // holds the focus) the newest.
    template <class W> W *active() const
    {
        // The cast gives null when the window is of another class than W, so a caller's QVERIFY on
        // the result checks the class as well as that a window is there.
        QMdiSubWindow *sub = m_meny->mdiArea()->activeSubWindow();
        if (!sub && !m_meny->mdiArea()->subWindowList().isEmpty())
            sub = m_meny->mdiArea()->subWindowList(QMdiArea::CreationOrder).last();
        return sub ? qobject_cast<W *>(sub->widget()) : nullptr;
    }
    // Returns null without triggering when the item is missing or disabled. Otherwise the pending
    // events are run first, so that the new window has had its activation before active() asks for
    // it.
    template <class W> W *openFromMenu(const char *item)
    {
        QAction *a = m_meny->menyPost(QString::fromLatin1(item));
        if (!a || !a->isEnabled())
            return nullptr;
        a->trigger();
        QCoreApplication::processEvents();
        return active<W>();
    }

    // Refills the tables under fixed ids that the tests refer to: horse 1 has three past races and
    // one start, 111, in race 11, while horses 2 and 3 have neither. Tables outside the list, such
    // as utd, odds, kusk and berakdatum, keep what a test leaves, so tests that use them clear or
    // restore them on their own.
    void fixture()
    {
        for (const char *t : {"tranare", "agare", "ban", "variab", "horse", "hingst", "lopp", "tvldag", "tvl", "prog"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // Chosen so that name order and percent order differ in what follows first: ANDERSSON K
        // leads both, but BERG O with 30 % passes ANDERSSON P with 10 %.
        db().exec("INSERT INTO tranare (id, namn, segrar, starter, proc) VALUES (1, 'ANDERSSON P', 5, 50, 10), "
                  "(2, 'ANDERSSON K', 20, 50, 40), (3, 'BERG O', 9, 30, 30)");
        db().exec("INSERT INTO agare (id, namn) VALUES (1, 'STALL X'), (2, 'STALL Y')");
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla'), (2, 'J', 'Jägersro')");
        db().exec("INSERT INTO variab (id, namn) VALUES (1, 'v1')");
        db().exec("INSERT INTO hingst (id, namn, segrar, starter, proc, mproc) VALUES (1, 'VIKING KRONOS', 100, 1000, 10, 5), "
                  "(2, 'ZOLA BOKO', 1, 20, 5, 12)");
        // The horses cover the linked and the unlinked case: horse 1 has sire, trainer, owner and
        // key; horse 2 has NULL for sire, owner and key; horse 3 has 0 for owner and key.
        db().exec("INSERT INTO horse (id, namn, fodd, sex, hingstid, tranarid, agarid, nyckel) VALUES "
                  "(1, 'ÖRNFJÄLL', 2018, 'V', 1, 2, 1, 123456), (2, 'ÅSA', 2020, 'S', NULL, 2, NULL, NULL), "
                  "(3, 'ZÄTA', 2019, 'H', NULL, 3, 0, 0)");
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, distans, tid, placering, odds, kusk, verklspar) "
                  "VALUES (1, 1, '2026-02-01', 'S', 3, 2, '2140', '155a', '1', '45', 'ekola', 2), "
                  "(2, 1, '2026-02-15', 'J', 5, 4, '2140', '152', '2', '80', 'ekola', 4), "
                  "(3, 1, '2026-03-01', 'S', 1, 1, '2140', '153', '3', '30', 'ekola', 1)");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2026-03-01', 'S', 'V75')");
        // Leg 3 of the V75 is what the horse card later shows as 'V75-3' and counts as a V75
        // start.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v75, startsatt, distans) VALUES (11, '2026-03-01', 'S', 1, 3, 'A', 'M')");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v80, v81, tid) VALUES (111, 11, 1, 1, '149', '151', '153')");
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Puts recordError() and the fixed clock in place before the first window is built, so
        // that no window gets the real message box or today's date.
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("registerwindows"), {.errorBox = recordError, .clock = &m_clock, .mdiSize = {}});
        m_meny = std::make_unique<Tfrmmeny>();
        m_meny->resize(1300, 900);
        // Connects the menu and the window openers to m_dm. raceListsOfPastRaces() calls it again
        // to replace an opener it has set for itself.
        kopplaMenyfonster(*m_meny, *m_dm);
        m_meny->show();
    }
    void cleanupTestCase()
    {
        // m_meny is null if initTestCase() gave up before creating it. After that the order
        // matters: windows first, then the openers that lead to them, and the fixture with the
        // database last.
        if (m_meny)
            m_meny->stangalla();
        m_meny.reset();
        WindowOpeners::rensa();
        closeFixture();
    }
    void init()
    {
        // Cleared here and not just after a test, since closing the previous test's windows may
        // have recorded something too.
        g_errors.clear();
        fixture();
    }
    void cleanup()
    {
        m_meny->stangalla();
        // processEvents() does not carry out deferred deletes posted at the same loop level, so
        // they are sent explicitly. Otherwise a closed window could live on into the next test and
        // be found by active().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void opensEveryRegisterFromTheMenu_data()
    {
        // The zero counts for Kusk and Utdelning need empty kusk and utd tables, which fixture()
        // does not see to. Tests that leave rows there, such as bestBetsMaxStakeIsAWholeNumber(),
        // therefore have to stay below this one: Qt runs the slots in the order they are declared.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("klass");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("status");
        QTest::newRow("Avelshingstar") << "Avelshingstar1" << "TfrmHingst" << "Hingst" << " Antal 2";
        QTest::newRow("Kusk") << "Kusk1" << "TfrmKusk" << "Kuskar" << " Antal: 0";
        QTest::newRow("Odds") << "Odds2" << "Tfrmodds" << "Odds" << "";
        QTest::newRow("Banor") << "Banor1" << "TfrmBan" << "Banor" << " Antal 2";
        QTest::newRow("Variabler") << "Variabler1" << "TfrmVariab" << "Variabler" << " Antal 1";
        QTest::newRow("Tränare") << "rnare1" << "TfrmTranare" << "Tränare" << " Antal: 3";
        QTest::newRow("Ägare") << "gare1" << "TfrmAgare" << "Ägare" << " Antal: 2";
        QTest::newRow("Utdelning") << "Utdelning1" << "TfrmUtd" << "Utdelning" << "";
        QTest::newRow("Klass") << "Klass1" << "TfrmKlass" << "Klasser" << "";
        QTest::newRow("Hästar") << "Hstar1" << "TfrmHorse2" << "Hästar" << "";
    }
    void opensEveryRegisterFromTheMenu()
    {
        QFETCH(QString, item);
        QFETCH(QString, klass);
        QFETCH(QString, caption);
        QFETCH(QString, status);
        // Fetched as a plain QWidget, so a window of any class comes back and the class name
        // compared next can tell which one the menu item really opened.
        QWidget *w = openFromMenu<QWidget>(item.toLatin1().constData());
        QVERIFY2(w, qPrintable(item));
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), klass);
        QCOMPARE(w->windowTitle(), caption);
        // The status column counts just for windows derived from TfrmMall. TfrmUtd is not one of
        // them and has its own status bar, checked separately; the empty status in its data row is
        // not used.
        if (auto *r = qobject_cast<TfrmMall *>(w))
            QCOMPARE(r->StatusBar1->text(0), status);
        if (auto *u = qobject_cast<TfrmUtd *>(w))
            QCOMPARE(u->StatusBar1->text(0), QStringLiteral(" Antal: 0"));
        QCOMPARE(g_errors, QStringList());
    }

    void trainerSearchCountAndReset()
    {
        auto *w = openFromMenu<TfrmTranare>("rnare1");
        QVERIFY(w);
        QCOMPARE(w->ToolBtnEmpty->toolTip(), QStringLiteral("Återställ"));
        // Matches the two ANDERSSON rows and leaves BERG O out. The count is written without a
        // colon after a search or a reset, ' Antal 2', unlike the ' Antal: 3' shown on opening.
        w->sok(QStringLiteral("AND"));
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Antal 2"));
        QCOMPARE(w->DBGrid1->model()->rowCount(), 2);
        w->ToolBtnEmpty->click();
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Antal 3"));
        // "Seger%" puts the best win percent first.
        w->valjOrdning(1);
        QCOMPARE(w->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("ANDERSSON K"));
    }

    void trainerHorsesList()
    {
        auto *w = openFromMenu<TfrmTranare>("rnare1");
        QVERIFY(w);
        w->setCurrentRow(0); // ANDERSSON K, by name
        auto *h = qobject_cast<TfrmHastar *>(w->ToolBtnHastarClick());
        QVERIFY(h);
        QCOMPARE(h->windowTitle(), QStringLiteral("Hästar tränade av ANDERSSON K"));
        // fixture() gives trainer 2 to horses 1 and 2. ÅSA, born in 2020, comes ahead of ÖRNFJÄLL
        // from 2018.
        QCOMPARE(h->StatusBar1->text(0), QStringLiteral(" Antal 2"));
        // Youngest first.
        QCOMPARE(h->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("ÅSA"));
    }

    void stallionOrdersAndOffspring()
    {
        auto *w = openFromMenu<TfrmHingst>("Avelshingstar1");
        QVERIFY(w);
        // "Morfar": the best dam-sire win percent first.
        w->valjOrdning(2);
        QCOMPARE(w->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("ZOLA BOKO"));
        // visaHastar() works on the current row, which after the change of order is the first one:
        // ZOLA BOKO with 12 as dam-sire percent against 5, and no offspring. With true it lists
        // the horses that have the stallion as dam-sire instead.
        auto *h = qobject_cast<TfrmHastar *>(w->visaHastar(false));
        QVERIFY(h);
        QCOMPARE(h->windowTitle(), QStringLiteral("Hästar efter ZOLA BOKO"));
        QCOMPARE(h->StatusBar1->text(0), QStringLiteral(" Antal 0"));
        w->valjOrdning(0);
        h = qobject_cast<TfrmHastar *>(w->visaHastar(false));
        QCOMPARE(h->windowTitle(), QStringLiteral("Hästar efter VIKING KRONOS"));
        QCOMPARE(h->StatusBar1->text(0), QStringLiteral(" Antal 1"));
        h = qobject_cast<TfrmHastar *>(w->visaHastar(true));
        QCOMPARE(h->windowTitle(), QStringLiteral("Hästar med morfar VIKING KRONOS"));
        // A new stallion gets the next id at once.
        auto *m = w->registerModel();
        // The row lives in the model until post() writes it. The test sets no id, so the 3 found
        // afterwards, next after 1 and 2, was given by the register.
        const int r = m->appendRow();
        m->setData(m->index(r, 0), QStringLiteral("NY HINGST"));
        QVERIFY(m->post(r));
        QCOMPARE(db().scalar("SELECT id FROM hingst WHERE namn = 'NY HINGST'").toInt(), 3);
    }

    // A register's save whose commit answer was lost (a new stallion, a
    // changed count, a removed row): the server is asked at once, or at the
    // next save while it stays away, so that a row is never stored twice and
    // a stored change is never shown as refused.
    void lostCommitAnswerInTheRegister_data()
    {
        // Twelve cases: three kinds of change, the connection cut after or before the commit takes
        // effect, and the server reachable or not afterwards. 'after' means that the change is
        // stored though the window got no answer; 'before' means that it is not stored.
        QTest::addColumn<QString>("andring");
        QTest::addColumn<QString>("cut");
        QTest::addColumn<bool>("away");
        for (const char *a : {"ny", "ändrad", "borttagen"})
            for (const char *c : {"after", "before"})
                for (bool away : {false, true})
                    QTest::addRow("%s, %s, %s", a, c, away ? "servern borta" : "servern svarar")
                        << QString::fromUtf8(a) << QString::fromLatin1(c) << away;
    }
    void lostCommitAnswerInTheRegister()
    {
        QFETCH(QString, andring);
        QFETCH(QString, cut);
        QFETCH(bool, away);
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        // The window gets a data module that talks through the line, while db() goes straight to
        // the server. That lets the test read the true state even while the line turns connections
        // away.
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("hingst_line_%1").arg(m_lineDms.size()), m_lineDms);
        // Built by hand because windows opened from the menu work on m_dm and would bypass the
        // line.
        auto *w = new TfrmHingst(m_meny->mdiArea(), *dm);
        // The constructor may have put the window in a subwindow of the MDI area or left it
        // free-standing, so both are shown in their own way.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
            sub->show();
            m_meny->mdiArea()->setActiveSubWindow(sub);
        } else {
            w->show();
        }
        // The typing below goes to the widget that has focus, so the window has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        RegisterModel *m = w->registerModel();
        QCOMPARE(m->count(), 2);
        // The question before a delete would otherwise wait for an answer that nobody gives.
        w->DBNavigator1->setConfirmDelete(false);
        auto tryck = [&](DBNavigator::Button b) {
            QVERIFY(w->DBNavigator1->button(b)->isEnabled());
            w->DBNavigator1->button(b)->click();
        };
        // Types into a cell as a user does, through the editor and Return, so that the save starts
        // from the view and not from a direct setData().
        auto skriv = [&](int rad, const QString &text) {
            const QModelIndex cell = m->index(rad, 0);
            // The editor "Ny" opened, or the cell opened for editing.
            if (!qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
                w->DBGrid1->setCurrentIndex(cell);
                w->DBGrid1->edit(cell);
            }
            auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget());
            QVERIFY(e);
            // The editor opens with the old text in it; without emptying it the new name would be
            // mixed with the old.
            e->selectAll();
            e->del();
            QTest::keyClicks(e, text);
            QTest::keyClick(e, Qt::Key_Return);
            // The editor hands its text over as it closes, which can take a turn of the event
            // loop, hence the waiting compare.
            QTRY_COMPARE(m->data(cell).toString(), text);
        };
        const bool ny = andring == u"ny";
        const bool andrad = andring == u"ändrad";
        int rad = -1;
        if (ny) {
            tryck(DBNavigator::Insert);
            rad = m->rowCount() - 1;
            skriv(rad, QStringLiteral("NY HINGST"));
        } else {
            // The row is looked up by key 2, so the test does not depend on the order in which the
            // register sorts.
            rad = m->rowOfKey(2); // ZOLA BOKO
            w->setCurrentRow(rad);
        }
        // Armed as late as possible, so that the commit hit is the one under test. For a new row
        // the name is typed before this, as Post does the saving; for a changed row the Return in
        // skriv() itself saves.
        QVERIFY(line.arm(cut));
        // Keeps the window from reconnecting after the cut, so it cannot ask the server how the
        // commit went.
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        if (ny)
            tryck(DBNavigator::Post);
        else if (andrad)
            skriv(rad, QStringLiteral("ZOLA BOKO II"));
        else
            tryck(DBNavigator::Delete);
        // Waits until the line reports the cut; before that the server's state could still be on
        // its way to either outcome.
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        const bool stored = cut == QLatin1String("after");
        // Gives 1 when the change is on the server and 0 when it is not. For the removal that is
        // turned round: with row 2 gone the count is 0 and 1 - 0 gives 1.
        auto saved = [&] {
            if (ny)
                return db().scalar("SELECT COUNT(*) FROM hingst WHERE namn = 'NY HINGST'").toInt();
            if (andrad)
                return db().scalar("SELECT COUNT(*) FROM hingst WHERE namn = 'ZOLA BOKO II'").toInt();
            return 1 - db().scalar("SELECT COUNT(*) FROM hingst WHERE id = 2").toInt();
        };
        QCOMPARE(saved(), stored ? 1 : 0);
        QCoreApplication::processEvents();
        // The single quiet combination: the server could be asked and had the change. If the
        // commit was lost, or the server is away, the user has to be told once.
        if (!away && stored) {
            // Asked at once: the save went through, and the window shows it so.
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        } else {
            QTRY_COMPARE(g_errors.size(), 1);
            // With the server away the message must admit that the outcome is unknown, instead of
            // claiming that the save failed. The line then lets connections through again for the
            // second attempt.
            if (away) {
                QVERIFY2(g_errors.first().contains(QStringLiteral("går inte att avgöra om de sparades")), qPrintable(g_errors.first()));
                QVERIFY(line.arm(QStringLiteral("accept")));
            }
            g_errors.clear();
            // The user saves again.
            if (ny) {
                tryck(DBNavigator::Post);
            } else if (andrad) {
                skriv(rad, QStringLiteral("ZOLA BOKO II"));
            } else {
                w->setCurrentRow(rad);
                tryck(DBNavigator::Delete);
            }
            QCoreApplication::processEvents();
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        }
        QCOMPARE(saved(), 1);
        // The total catches what the count by name could miss: two stallions plus one new, two
        // with one renamed, or one left after the removal.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM hingst").toInt(), ny ? 3 : andrad ? 2 : 1);
        if (ny) {
            // The number 3 holds for the repeated save too, so the new row keeps one id through
            // both attempts.
            QCOMPARE(db().scalar("SELECT id FROM hingst WHERE namn = 'NY HINGST'").toInt(), 3);
            QCOMPARE(m->count(), 3);
            // The row must have lost its mark as new, or a later Post would try to insert it
            // again.
            QVERIFY(!m->isNew(rad));
        } else if (andrad) {
            QVERIFY(m->refusalText(rad).isEmpty());
            QCOMPARE(m->value(rad, QStringLiteral("namn")).toString(), QStringLiteral("ZOLA BOKO II"));
        } else {
            QCOMPARE(m->count(), 1);
        }
        // The window works through line, which is local to this function, so it is closed while
        // the line still exists.
        w->close();
    }

    // The track walk adds a track under a new number inside its unit of
    // work. When the unit's commit answer is lost the walk runs again from
    // what the server holds (at once, or when the user runs it again while
    // the server stayed away), and the tables end as after an undisturbed walk:
    // the new track once, its starts counted once.
    void trackWalkAfterALostCommitAnswer_data()
    {
        QTest::addColumn<QString>("cut");
        QTest::addColumn<bool>("away");
        // The outcome expected is the same in the three cases, the tables of an undisturbed walk.
        // What differs is whether the window manages on its own or the walk has to be started a
        // second time.
        QTest::newRow("lagrad, servern svarar") << "after" << false;
        QTest::newRow("lagrad, servern borta") << "after" << true;
        QTest::newRow("ej lagrad, servern svarar") << "before" << false;
    }
    void trackWalkAfterALostCommitAnswer()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        // Sets up the day afresh for both walks. The home track 'Ö' is not among the stored codes
        // S and J, so the walk must add it; the placing gives start 111 a result, and the empty
        // date makes the walk count from the beginning.
        auto dag = [this] {
            fixture();
            db().exec("UPDATE horse SET hemmabana = 'Ö' WHERE id = 1");
            db().exec("UPDATE prog SET plac = '1' WHERE id = 111");
            db().exec("UPDATE berakdatum SET datum = NULL");
        };
        // Packs what the walk writes to ban, berakdatum and start 111 into one text, so that two
        // walks can be compared in a single step, ids included.
        auto tabeller = [this] {
            return db().scalar("SELECT GROUP_CONCAT(CONCAT_WS(':', id, bankod, bana, starter, segrar, proc) ORDER BY id) FROM ban")
                       .toString()
                   + u'|' + db().scalar("SELECT GROUP_CONCAT(CONCAT_WS(':', id, datum) ORDER BY id) FROM berakdatum").toString()
                   + u'|' + db().scalar("SELECT CONCAT_WS(':', v5, v6) FROM prog WHERE id = 111").toString();
        };
        // First an undisturbed walk through the ordinary connection, whose tables become the
        // answer key for the disturbed one.
        dag();
        auto *ostord = openFromMenu<TfrmBan>("Banor1");
        QVERIFY(ostord);
        // Answers yes to the question the window asks before it recounts the tracks.
        ostord->bekrafta = [](QWidget *) { return true; };
        QTest::mouseClick(ostord->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_errors, QStringList());
        const QString vantat = tabeller();
        // Guards the answer key itself: track 3 with code and name Ö, one start and one win.
        // Without this, two walks that both did nothing would compare as equal.
        QVERIFY2(vantat.contains(QStringLiteral("3:Ö:Ö:1:1:")), qPrintable(vantat));
        m_meny->stangalla();

        // Back to the starting point, or the second walk would go on from the first one's results
        // and have nothing to add.
        dag();
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("ban_line_%1").arg(m_lineDms.size()), m_lineDms);
        auto *w = new TfrmBan(m_meny->mdiArea(), *dm);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->show();
        else
            w->show();
        w->bekrafta = [](QWidget *) { return true; };
        // The walk's commit is the next one through the line, since the window was opened before
        // the arming.
        QVERIFY(line.arm(cut));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        // While the server is away the window can do no more than report once. When the line
        // accepts again, a new click has to finish the work without counting the start twice.
        if (away) {
            QTRY_COMPARE(g_errors.size(), 1);
            QVERIFY(line.arm(QStringLiteral("accept")));
            g_errors.clear();
            QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        }
        // With the server answering this also holds for the walk whose commit was lost: it is run
        // again without troubling the user.
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(tabeller(), vantat);
        w->close();
    }

    void trainerStatisticsOfAPeriod()
    {
        // Trainer 2 gets two starts with one win and trainer 3 one start. Start 111 from fixture()
        // has no trainer number, so the run is expected to count 3 starts and not 4.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, tranarnr, plac) VALUES "
                  "(201, 11, 2, 2, 2, '1'), (202, 11, 2, 3, 2, '2'), (203, 11, 3, 4, 3, '3')");
        auto *t = openFromMenu<TfrmTranare>("rnare1");
        QVERIFY(t);
        auto *w = qobject_cast<Tfrmtranarstat *>(t->ToolButton1Click());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Beräkning av tränarstatistik"));
        // No stored period: yesterday and the 100 days before it, minimum 50.
        QCOMPARE(w->DateTimePicker2->date(), QDate(2026, 3, 15));
        // Counted back from 2026-03-15: 15 days to 28 February, 28 more to 31 January, 31 to 31
        // December and the last 26 to 5 December, 100 in all.
        QCOMPARE(w->DateTimePicker1->date(), QDate(2025, 12, 5));
        QCOMPARE(w->Edit1->text(), QStringLiteral("50"));
        // Lowers the limit from 50 to 2, so that it falls between the two trainers' start counts.
        w->Edit1->setText(QStringLiteral("2"));
        QStringList skrivna;
        // Puts the panel number in front of the text, so '1 Klart' is ' Klart' written to panel 1.
        // Connected after the window opened, so what it wrote while opening is left out.
        connect(w->StatusBar1, &PanelStatusBar::textSet, w,
                [&skrivna](int panel, const QString &t) { skrivna << QString::number(panel) + t; });
        w->ToolBtnBlixtClick();
        QCOMPARE(g_errors, QStringList());
        // What the run says as it goes.
        QCOMPARE(skrivna, (QStringList{"1 Beräknar antal starter", "0 Antal starter: 3", "1 Beräknar statistik",
                                       "0 Antal tränare 2", "1 Kontroll antal starter/tränare", "0 Antal tränare: 1",
                                       "1 Klart"}));
        // ANDERSSON K with 2 starts is shown, BERG O with 1 is hidden.
        QCOMPARE(w->registerModel()->count(), 1);
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Antal tränare: 1"));
        // One win in two starts, written with a decimal comma.
        QCOMPARE(w->DBGrid1->model()->index(0, 3).data().toString(), QStringLiteral("50,0"));
        // The reset lifts the limit on starts, and BERG O with a single start comes back into
        // view.
        w->ToolBtnEmptyClick();
        QCOMPARE(w->registerModel()->count(), 2);
        // 30 days: from today less 31 days to yesterday.
        w->visaDagar = [](Tdlgberakdgr &d) {
            d.Edit1->setText(QStringLiteral("30"));
            return int(QDialog::Accepted);
        };
        w->ToolButton1Click();
        QCOMPARE(w->DateTimePicker1->date(), QDate(2026, 2, 13));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2026, 3, 15));
    }

    // "Kuskar": the driver statistics say what they do as they go.
    void driverStatisticsSayWhatTheyDo()
    {
        // fixture() does not clear kusk, so the driver is added here and taken away at the end of
        // the test.
        db().exec("INSERT INTO kusk (nr, namn) VALUES (10, 'Ek Ola')");
        db().exec("UPDATE prog SET kusk = 10, plac = '1' WHERE id = 111");
        auto *w = openFromMenu<TfrmKusk>("Kusk1");
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QStringList skrivna;
        connect(w->StatusBar1, &PanelStatusBar::textSet, w,
                [&skrivna](int panel, const QString &t) { skrivna << QString::number(panel) + t; });
        // 365 days would reach back to 2025-03-16, but the period reported starts on 2026-03-01,
        // the one race day stored.
        w->kuskstatistik2(365);
        QCOMPARE(g_errors, QStringList());
        // Other panels are written during the run as well; the filter keeps what went to panel 3,
        // where the steps are told.
        QCOMPARE(skrivna.filter(QRegularExpression("^3")),
                 (QStringList{"3 Beräknar statistik from 2026-03-01", "3 Sparar i databasen", "3 KLART!"}));
        QCOMPARE(db().scalar("SELECT segrar FROM kusk WHERE nr = 10").toInt(), 1);
        db().exec("DELETE FROM kusk WHERE nr = 10");
    }

    // The server's refusal is shown, and the typed value stays on screen until undone.
    void refusedEditKeepsTheRowWithTheReason()
    {
        auto *w = openFromMenu<TfrmTranare>("rnare1");
        QVERIFY(w);
        auto *m = w->registerModel();
        const QModelIndex proc = m->index(m->rowOfKey(3), m->columnOfField("proc"));
        // The model accepts the value and answers true; the server's refusal comes through the
        // error hook, which is why the next check waits for it.
        QVERIFY(m->setData(proc, "70000"));
        QTRY_COMPARE(g_errors.size(), 1);
        QVERIFY(g_errors.first().contains("proc", Qt::CaseInsensitive));
        QCOMPARE(proc.data().toString(), QStringLiteral("70000"));
        // The reason also stays on the cell as its tooltip, so the user can read it again after
        // the message is gone.
        QCOMPARE(proc.data(Qt::ToolTipRole).toString(), g_errors.first());
        // Screen and table differ on purpose here: 70000 is shown, 30 is what the server still
        // holds.
        QCOMPARE(db().scalar("SELECT proc FROM tranare WHERE id = 3").toInt(), 30);
    }

    void trackStatisticsWaitForTheConfirmation()
    {
        auto *w = openFromMenu<TfrmBan>("Banor1");
        QVERIFY(w);
        // 77 is a marker that no recount of this fixture would arrive at. Finding it afterwards
        // shows that the walk did not run after the answer no.
        db().exec("UPDATE ban SET segrar = 77 WHERE id = 1");
        w->bekrafta = [](QWidget *) { return false; };
        w->ToolBtnBlixt->click();
        QCOMPARE(db().scalar("SELECT segrar FROM ban WHERE id = 1").toInt(), 77);
    }

    // Each register's own walk says in its closing box which race's missing
    // result holds its count back, and says nothing once the result is in.
    void registerWalksNameTheRaceWaitingForItsResult_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("Avelshingstar") << "Avelshingstar1";
        QTest::newRow("Tränare") << "rnare1";
        QTest::newRow("Ägare") << "gare1";
        QTest::newRow("Banor") << "Banor1";
    }
    void registerWalksNameTheRaceWaitingForItsResult()
    {
        QFETCH(QString, item);
        // Makes the registers counted up to 1 January, so the race on 1 March is still to be
        // counted, and start 111 has no placing yet.
        db().exec("UPDATE berakdatum SET datum = '2026-01-01'");
        // fixture() does not reset berakdatum. The guard does it even when a failed check leaves
        // the function early, so later tests start without a date.
        const auto aterstall = qScopeGuard([this] { db().exec("UPDATE berakdatum SET datum = NULL"); });
        auto *w = openFromMenu<TfrmMall>(item.toLatin1().constData());
        QVERIFY(w);
        // The track window is the one among the four that asks before its walk; the other three
        // start at the click.
        if (auto *b = qobject_cast<TfrmBan *>(w))
            b->bekrafta = [](QWidget *) { return true; };
        runSummaries().clear();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_errors, QStringList());
        // The count is held at the day before the waiting race: 2026-03-01 lacks its result, so
        // the closing text says 2026-02-28.
        QCOMPARE(runSummaries(), QStringList{"Klart: resultaten är räknade t.o.m. 2026-02-28, eftersom 2026-03-01 S lopp 1 "
                                             "saknar resultat."});
        // With the placing in, nothing holds the count back, and the same click must leave the
        // list of summaries empty.
        db().exec("UPDATE prog SET plac = '2' WHERE id = 111");
        runSummaries().clear();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(runSummaries(), QStringList());
    }

    // The one opener: another window asks for a horse, and a card opens on it.
    void openerShowsTheHorse()
    {
        // The request carries the horse's id and the race conditions, not its name or relations;
        // those the card must look up by itself.
        WindowOpeners::Hastkort v;
        v.horseid = 1;
        v.datum = QStringLiteral("2026-03-16");
        v.bana = QStringLiteral("S");
        v.aktstarts = QStringLiteral("V");
        QVERIFY(WindowOpeners::hastkort(v));
        QCoreApplication::processEvents();
        auto *k = active<TfrmHorse2>();
        QVERIFY(k);
        QCOMPARE(k->akthorseid, 1);
        QCOMPARE(k->aktstarts, QStringLiteral("V"));
        QCOMPARE(k->PanelNamn->text(), QStringLiteral("ÖRNFJÄLL"));
        // Reached through the ids on the horse's row: sire 1, trainer 2 and owner 1 in fixture().
        QCOMPARE(k->box("hingst")->text(), QStringLiteral("VIKING KRONOS"));
        QCOMPARE(k->box("tranare")->text(), QStringLiteral("ANDERSSON K"));
        QCOMPARE(k->box("agare")->text(), QStringLiteral("STALL X"));
        QCOMPARE(k->StatusBar1->text(2), QStringLiteral(" Starter för ÖRNFJÄLL: 3"));
        QCOMPARE(k->loppModel()->rowCount(), 3);
        // Newest first, with the leg of a stored race.
        QCOMPARE(k->loppModel()->value(0, "lopp").toInt(), 1);
        // The past race is matched with the stored race of the same day, track and number, and
        // that race is leg 3 of the V75.
        QCOMPARE(k->loppModel()->value(0, "avd").toString(), QStringLiteral("V75-3"));
        QCOMPARE(k->Spartid->text(), QStringLiteral("149"));
        QCOMPARE(k->Spartid2->text(), QStringLiteral("151"));
        QCOMPARE(k->restid, QStringLiteral("153"));
        QVERIFY(k->ToolBtnAtg->isEnabled());
        // Opening a card changes nothing in it, so there is nothing to save yet.
        QVERIFY(!k->toolbtnsave->isEnabled());
        QCOMPARE(g_errors, QStringList());
    }

    // The card opens on the horse when its recounted V75 record is refused,
    // shows the counts the row holds and says that the new ones were not saved.
    void refusedV75CountsAreTold()
    {
        // Figures the recount cannot give, so the card shows plainly whether it holds the stored
        // counts or the new ones. They have to be written before the trigger starts refusing
        // updates of horse.
        db().exec("UPDATE horse SET v75starter = 9, v75segrar = 8, v75proc = 88 WHERE id = 1");
        db().execDirect("CREATE TRIGGER v75_nekas BEFORE UPDATE ON horse FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'skrivningen nekas'");
        // Drops the trigger even if a check fails halfway; otherwise later tests that save a horse
        // would be refused too. IF EXISTS covers the usual case, where the test has dropped it
        // already.
        const auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS v75_nekas"); });
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        // Loading the horse includes the recount and the attempt to store it, so this call alone
        // brings out the refusal.
        k->initialize(1, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        QCOMPARE(k->PanelNamn->text(), QStringLiteral("ÖRNFJÄLL"));
        QCOMPARE(g_errors.size(), 1);
        QVERIFY2(g_errors.first().contains(QStringLiteral("sparades inte: skrivningen nekas")), qPrintable(g_errors.first()));
        QCOMPARE(k->box("v75starter")->text(), QStringLiteral("9"));
        QCOMPARE(k->box("v75segrar")->text(), QStringLiteral("8"));
        QCOMPARE(k->box("v75proc")->text(), QStringLiteral("88"));
        // Without the refusal the card shows the recount (one leg-3 start this year, not won), as stored.
        db().execDirect("DROP TRIGGER v75_nekas");
        g_errors.clear();
        k->initialize(1, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(k->box("v75starter")->text(), QStringLiteral("1"));
        QCOMPARE(db().scalar("SELECT CONCAT_WS(':', v75starter, v75segrar, v75proc) FROM horse WHERE id = 1").toString(),
                 QStringLiteral("1:0:0"));
    }

    void horseWithoutPastRaces()
    {
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        // With no horse on the card yet there is nothing to empty, so the button is off.
        QVERIFY(!k->ToolbtnEmpty->isEnabled());
        k->initialize(2, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        QCOMPARE(k->StatusBar1->text(2), QStringLiteral(" Starter för ÅSA: 0"));
        QCOMPARE(k->loppModel()->rowCount(), 0);
        // Horse 2 has no sire id, which must give an empty box and not a leftover or an error.
        QCOMPARE(k->box("hingst")->text(), QString());
        // No key at the association.
        k->ToolBtnAtg->click();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Hästens identitet saknas")});
    }

    void rekordRules_data()
    {
        QTest::addColumn<QString>("senaste");
        QTest::addColumn<QString>("basta");
        QTest::addColumn<QString>("maskintid");
        QTest::addColumn<QString>("rekord");
        QTest::addColumn<QString>("battre");
        // The rules compare texts. '99' as the last time is above '152' because 9 comes after 1,
        // hence 'Nej', though 99 is the smaller number. '1000' is below '152' at its second
        // character and so counts as better. Equal texts give 'Ja' for a record but 'Nej' for
        // better.
        QTest::newRow("last equals best") << "152" << "152" << "152" << "Ja" << "Nej";
        QTest::newRow("last above best") << "155" << "152" << "151" << "Nej" << "Ja";
        QTest::newRow("texts, not numbers") << "99" << "152" << "1000" << "Nej" << "Ja";
    }
    void rekordRules()
    {
        QFETCH(QString, senaste);
        QFETCH(QString, basta);
        QFETCH(QString, maskintid);
        QFETCH(QString, rekord);
        QFETCH(QString, battre);
        QCOMPARE(rekordText(senaste, basta), rekord);
        QCOMPARE(maskintidBattreText(maskintid, basta), battre);
    }

    // Saving a horse without owner: "Name," is registered and linked without
    // its comma; a lower-case sire is stored in upper case and registered.
    void savingNormalisesOwnerAndSire_data()
    {
        QTest::addColumn<QString>("agare");
        QTest::addColumn<QString>("sparad");
        // Just the comma at the end is dropped; one inside the name belongs to it and is stored.
        QTest::newRow("one trailing comma") << "Stall Ny," << "Stall Ny";
        QTest::newRow("comma inside") << "Stall, Ny" << "Stall, Ny";
    }
    void savingNormalisesOwnerAndSire()
    {
        QFETCH(QString, agare);
        QFETCH(QString, sparad);
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        // Horse 3 has 0 as owner, which counts as having none, so the name typed on the card may
        // be registered and linked.
        k->initialize(3, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        k->box("agare")->setText(agare);
        // Blanks around and small letters, to show that the name is trimmed as well as raised to
        // upper case before it is looked up or added.
        k->box("hingst")->setText(QStringLiteral("  ready cash "));
        k->box("morfar")->setText(QString());
        k->box("fodd")->setText(QStringLiteral("2017"));
        QTest::keyClick(k->box("fodd"), Qt::Key_End); // a typed change enables "Spara"
        k->box("fodd")->setText(QStringLiteral("2017"));
        k->toolbtnsaveClick();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(k->box("agare")->text(), sparad);
        QCOMPARE(k->box("hingst")->text(), QStringLiteral("READY CASH"));
        // Read through the link from the horse, so it proves both that the owner was registered
        // and that the horse points to that row.
        QCOMPARE(db().scalar("SELECT a.namn FROM horse h JOIN agare a ON a.id = h.agarid WHERE h.id = 3").toString(), sparad);
        QCOMPARE(db().scalar("SELECT s.namn FROM horse h JOIN hingst s ON s.id = h.hingstid WHERE h.id = 3").toString(),
                 QStringLiteral("READY CASH"));
        // The date comes from the fixed clock, and the emptied dam-sire box ends as NULL on the
        // horse and not as a 0 or a nameless stallion.
        QCOMPARE(db().scalar("SELECT CONCAT(fodd, ' ', aktiverad, ' ', COALESCE(morfarid, 'null')) FROM horse WHERE id = 3")
                     .toString(),
                 QStringLiteral("2017 2026-03-16 null"));
        // A horse whose owner is registered keeps that owner.
        k->initialize(1, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        // Horse 1 already has owner 1, so a different name in the box must not move the link.
        k->box("agare")->setText(QStringLiteral("NÅGON ANNAN"));
        k->toolbtnsaveClick();
        QCOMPARE(db().scalar("SELECT agarid FROM horse WHERE id = 1").toInt(), 1);
    }

    void pastRaceWithoutRaceNumberIsNotStored()
    {
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        k->initialize(1, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        RegisterModel *m = k->loppModel();
        int r = m->appendRow();
        // Fills in the track but no race number. post() still answers true, as the line is passed
        // over without an error, and the count of three shows that it was not stored.
        m->setData(m->index(r, m->columnOfField("bana")), "S");
        QVERIFY(m->post(r));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM lopp WHERE horseid = 1").toInt(), 3);
        r = m->appendRow();
        m->setData(m->index(r, m->columnOfField("datum")), "2026-03-10");
        m->setData(m->index(r, m->columnOfField("lopp")), "7");
        QVERIFY(m->post(r));
        // The test gave neither id nor horse: 4 follows the three stored lines and 1 is the horse
        // the card is showing.
        QCOMPARE(db().scalar("SELECT CONCAT(id, ' ', horseid) FROM lopp WHERE lopp = 7").toString(), QStringLiteral("4 1"));
    }

    // A changed past-race line is stored as the newest line, under the next
    // id; a line whose race number is emptied is deleted, not kept without one.
    void editedPastRaceLines()
    {
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        k->initialize(1, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        RegisterModel *m = k->loppModel();
        QCOMPARE(m->rowCount(), 3);
        int r = m->rowOfKey(1);
        // The change is saved at once, without a post(). The row stays at the same place in the
        // model, which is why r can be used again though its key goes from 1 to 4.
        QVERIFY(m->setData(m->index(r, m->columnOfField("spar")), "5"));
        QCOMPARE(m->key(r).toInt(), 4);
        QCOMPARE(m->value(r, "spar").toInt(), 5);
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(CONCAT(id, ':', horseid, ':', spar, ':', tid) ORDER BY id) FROM lopp").toString(),
                 QStringLiteral("2:1:4:152,3:1:1:153,4:1:5:155a"));
        // Another change gives it the next id again.
        QVERIFY(m->setData(m->index(r, m->columnOfField("tid")), "154"));
        QCOMPARE(m->key(r).toInt(), 5);
        QCOMPARE(db().scalar("SELECT CONCAT(id, ':', tid) FROM lopp WHERE spar = 5").toString(), QStringLiteral("5:154"));

        r = m->rowOfKey(2);
        // An emptied race number removes the line from both the model and the table; rowOfKey()
        // answers -1 for a key it no longer has.
        QVERIFY(m->setData(m->index(r, m->columnOfField("lopp")), ""));
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->rowOfKey(2), -1);
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM lopp").toString(), QStringLiteral("3,5"));

        // The same typed into the card's grid: the line goes while its editor closes.
        k->show();
        // Looked up afresh, because the removal above may have shifted the rows and made the old
        // number point elsewhere.
        r = m->rowOfKey(3);
        const QModelIndex cell = m->index(r, m->columnOfField("lopp"));
        k->DBGrid1->setCurrentIndex(cell);
        k->DBGrid1->edit(cell);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        editor->clear();
        QTest::keyClick(editor, Qt::Key_Return);
        // The row disappears while the view is still closing the editor on it, so the test waits
        // instead of reading at once.
        QTRY_COMPARE(m->rowCount(), 1);
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM lopp").toString(), QStringLiteral("5"));
    }

    // A past race of the card opens its race list when the race is stored,
    // else the past-race lines of that race; a horse list row opens its starts.
    void raceListsOfPastRaces()
    {
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        k->initialize(1, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        RegisterModel *m = k->loppModel();
        k->DBGrid1DblClick(m->index(0, 0)); // 2026-03-01 S 1: stored
        auto *l = active<TfrmLopp>();
        QVERIFY(l);
        // qobject_cast also accepts a derived class, so the exact class name is compared to rule
        // out a more special list.
        QCOMPARE(QString::fromLatin1(l->metaObject()->className()), QStringLiteral("TfrmLopp"));
        QCOMPARE(l->PanelTitel->text(), QStringLiteral("Solvalla  2026-03-01  Lopp 1"));
        QCOMPARE(l->dsprog()->rowCount(), 1);
        QCOMPARE(l->dsprog()->index(0, 3).data().toString(), QStringLiteral("ÖRNFJÄLL"));
        QVERIFY(l->DBGrid1->isColumnHidden(0));
        // Its double click makes that race current for the ranking window.
        int rankning = 0;
        // Puts a counter in place of the ranking window, so the double click can be observed
        // without opening it.
        WindowOpeners::setRanking([&rankning] { ++rankning; });
        l->DBGrid1DblClick(l->dsprog()->index(0, 4));
        QCOMPARE(rankning, 1);
        // Race and day must both move, as the ranking window is opened without arguments and has
        // just the data module to go by.
        QCOMPARE(m_dm->curtvlid, 11);
        QCOMPARE(m_dm->curdagid, 1);
        // Puts the ordinary openers back; the counter refers to a local variable and must not be
        // called after this test.
        kopplaMenyfonster(*m_meny, *m_dm);

        k->DBGrid1DblClick(m->index(1, 0)); // 2026-02-15 J 5: not stored
        auto *u = active<TfrmutlLopp>();
        QVERIFY(u);
        QCOMPARE(u->windowTitle(), QStringLiteral("Utländskt lopp"));
        // No stored race matches this line, so the list shows the track code J as it stands on the
        // line, where the stored race above showed the track's name.
        QCOMPARE(u->PanelTitel->text(), QStringLiteral("2026-02-15  J  Lopp 5"));
        QCOMPARE(u->dsprog()->rowCount(), 1);

        auto *t = openFromMenu<TfrmTranare>("rnare1");
        auto *h = qobject_cast<TfrmHastar *>(t->ToolBtnHastarClick());
        QVERIFY(h);
        // Horse 1 has one stored start, 111, although it has three past races: this list is made
        // from the stored starts.
        auto *s = qobject_cast<TfrmLopp *>(h->visaStarter(h->registerModel()->rowOfKey(1)));
        QVERIFY(s);
        QCOMPARE(s->PanelTitel->text(), QStringLiteral("ÖRNFJÄLL"));
        QCOMPARE(s->StatusBar1->text(0), QStringLiteral(" Antal: 1"));
        QCOMPARE(g_errors, QStringList());
    }

    // The race list comes back 600 wide each time it is activated, unless
    // maximised; the foreign-race list keeps the width it was given.
    void raceListTakesItsWidthOnActivation()
    {
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        k->initialize(1, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        RegisterModel *m = k->loppModel();
        k->DBGrid1DblClick(m->index(0, 0)); // stored: the race list
        auto *l = active<TfrmLopp>();
        QVERIFY(l);
        auto *sub = qobject_cast<QMdiSubWindow *>(l->parentWidget());
        QCOMPARE(sub->width(), TfrmLopp::AktivBredd);
        // A width other than TfrmLopp::AktivBredd, so that the return to it can be seen.
        sub->resize(820, sub->height());
        k->DBGrid1DblClick(m->index(1, 0)); // not stored: the foreign-race list
        auto *u = active<TfrmutlLopp>();
        QVERIFY(u);
        auto *usub = qobject_cast<QMdiSubWindow *>(u->parentWidget());
        usub->resize(750, usub->height());
        // Losing the activation must not change the width; it is set again when the window becomes
        // active.
        QCOMPARE(sub->width(), 820);
        QMdiArea *mdi = m_meny->mdiArea();
        mdi->setActiveSubWindow(sub);
        QCOMPARE(sub->width(), TfrmLopp::AktivBredd);
        mdi->setActiveSubWindow(usub);
        QCOMPARE(usub->width(), 750);
        // Leaving and coming back to a maximised list triggers the same activation, and setting
        // the width then would take it out of its maximised state.
        sub->showMaximized();
        mdi->setActiveSubWindow(usub);
        mdi->setActiveSubWindow(sub);
        QVERIFY(sub->isMaximized());
        QVERIFY(sub->width() > TfrmLopp::AktivBredd);
        QCOMPARE(g_errors, QStringList());
    }

    // A V5 row shows legs 1 to 5 only; a V86 row all eight. Choosing a day
    // that has a row goes to it.
    void payoutRegisterLegsByType()
    {
        db().exec("DELETE FROM utd");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (2, '2026-03-02', 'S', 'V86')");
        db().exec("INSERT INTO utd (id, datum, bana, typ) VALUES (1, '2026-03-01', 'S', 'V5'), (2, '2026-03-02', 'S', 'V86')");
        auto *w = openFromMenu<TfrmUtd>("Utdelning1");
        QVERIFY(w);
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Antal: 2"));
        // A leg takes more than one thing to find in the grid, so Payouts::forstaKolumn()
        // translates the leg number to its first column.
        auto hidden = [w](int avd) { return w->DBGrid1->isColumnHidden(Payouts::forstaKolumn(avd)); };
        w->setCurrentRow(0);
        QVERIFY(!hidden(5));
        QVERIFY(hidden(6) && hidden(7) && hidden(8));
        w->setCurrentRow(1);
        QVERIFY(!hidden(6) && !hidden(8));
        // Stands in for the dialog where the user picks a race day and answers with day 2, which
        // already has its payout row.
        w->valjTvldag = [] { return 2; };
        w->setCurrentRow(0);
        w->ToolBtnSearchClick();
        QCOMPARE(w->currentRow(), 1);
        // Choosing a day with a row must move to it and not add another, so two rows remain.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM utd").toInt(), 2);
        // "Bästa spel" opens from here.
        auto *b = qobject_cast<TfrmBestaspel *>(w->ToolButton1Click());
        QVERIFY(b);
        QCOMPARE(b->windowTitle(), QStringLiteral("Bästa spel"));
        // The stake comes from maxinsats on the settings row. This expects the value found there
        // before bestBetsMaxStakeIsAWholeNumber() stores other amounts, so the two tests depend on
        // their order.
        QCOMPARE(b->Edit1->text(), QStringLiteral("10000"));
        QCOMPARE(b->DateTimePicker1->date(), QDate(2026, 3, 2));
        b->starta();
        QCOMPARE(b->dsspel()->rowCount(), 1);
        QCOMPARE(b->dsspel()->index(0, 2).data().toString(), QStringLiteral("V86"));
        // After a run the button is off until the result is emptied, which keeps a second run from
        // adding to the first.
        QVERIFY(!b->ToolBtnBlixt->isEnabled());
        b->ToolbtnEmptyClick();
        QCOMPARE(b->dsspel()->rowCount(), 0);
        QCOMPARE(g_errors, QStringList());
    }

    // "Spara" of "Bästa spel" stores the max stake in whole kronor as a Swede
    // writes it; any other text is refused with a message and the stored
    // stake stays; "Beräkna" refuses it the same way and runs nothing.
    void bestBetsMaxStakeIsAWholeNumber_data()
    {
        // For a refused text the expected amount is 4000, the stake the test stores beforehand; no
        // accepted text gives that number, so kept and saved cannot be confused.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("sparat");
        QTest::addColumn<QString>("fel");
        QTest::newRow("whole") << "2500" << 2500 << "";
        QTest::newRow("grouped") << "10 000" << 10000 << "";
        QTest::newRow("blanks around") << " 750 " << 750 << "";
        QTest::newRow("decimal comma") << "12,5" << 4000 << "'12,5' är inget heltal";
        QTest::newRow("decimal point") << "12.5" << 4000 << "'12.5' är inget heltal";
        QTest::newRow("badly grouped") << "10 00" << 4000 << "'10 00' är inget heltal";
        QTest::newRow("letters") << "abc" << 4000 << "'abc' är inget heltal";
        QTest::newRow("empty") << "" << 4000 << "'' är inget heltal";
        // A whole number, but beyond what the field holds: the box gives the range.
        QTest::newRow("too large") << "99999999999" << 4000 << "'99999999999' är ett för stort heltal: ett heltal här ligger mellan -2 147 483 648 och 2 147 483 647";
        // The message repeats the text as it was typed, with its grouping blanks. The limits it
        // names are those of a 32-bit integer.
        QTest::newRow("too large, grouped") << "99 999 999 999" << 4000
                                            << "'99 999 999 999' är ett för stort heltal: ett heltal här ligger mellan "
                                               "-2 147 483 648 och 2 147 483 647";
    }
    void bestBetsMaxStakeIsAWholeNumber()
    {
        QFETCH(QString, text);
        db().exec("DELETE FROM utd");
        db().exec("INSERT INTO utd (id, datum, bana, typ) VALUES (1, '2026-03-01', 'S', 'V5')");
        db().exec("UPDATE installning SET maxinsats = 4000 WHERE id = 1");
        auto *w = openFromMenu<TfrmUtd>("Utdelning1");
        QVERIFY(w);
        auto *b = qobject_cast<TfrmBestaspel *>(w->ToolButton1Click());
        QVERIFY(b);
        QCOMPARE(b->Edit1->text(), QStringLiteral("4000"));
        // Key presses and focus checks need the window to be the active one.
        QApplication::setActiveWindow(b->window());
        b->Edit1->setFocus();
        // Empties the field by keys, as a user does. In the row with empty text nothing is typed
        // afterwards, and the field stays empty.
        QTest::keyClick(b->Edit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(b->Edit1, Qt::Key_Delete);
        QTest::keyClicks(b->Edit1, text);
        QTest::mouseClick(b->ToolBtnSave, Qt::LeftButton);
        QFETCH(QString, fel);
        QCOMPARE(g_errors, fel.isEmpty() ? QStringList() : QStringList{fel});
        QTEST(db().scalar("SELECT maxinsats FROM installning WHERE id = 1").toInt(), "sparat");
        if (!fel.isEmpty()) {
            // After the refusal the cursor must be back in the field, ready for a correction,
            // which can take a moment once the message has closed.
            QTRY_COMPARE(QApplication::focusWidget(), b->Edit1);
            g_errors.clear();
            // The same bad text with the other button: the same message again, and no rows, so the
            // run stopped before computing.
            QTest::mouseClick(b->ToolBtnBlixt, Qt::LeftButton);
            QCOMPARE(g_errors, QStringList{fel});
            QCOMPARE(b->dsspel()->rowCount(), 0);
        }
        qobject_cast<QMdiSubWindow *>(b->parentWidget())->close();
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
    }

    void winnerRankPrint()
    {
        // The V86 day carries a rank and so does the V75 day; since just V86 is ticked below, the
        // second date must be missing from the print.
        db().exec("DELETE FROM utd");
        db().exec("INSERT INTO utd (id, datum, bana, typ, rank5) VALUES (1, '2026-03-01', 'S', 'V86', 2), "
                  "(2, '2026-03-02', 'S', 'V75', 3)");
        int visade = 0;
        // Takes the place of showing the dialog and presses OK twice. If the first press, with no
        // type ticked, were accepted, the early return would leave visade at 0 and the test would
        // fail.
        Tqrvinnarrank::visaDialog = [&visade](Tdlgvinnarrank &d) {
            // No type ticked: the message, and the dialog stays open.
            d.OKBtnClick();
            if (d.result() == QDialog::Accepted)
                return int(QDialog::Rejected);
            d.CheckBox[5]->setChecked(true); // V86
            d.OKBtnClick();
            ++visade;
            return d.result();
        };
        QStringList rader;
        // Receives the finished report instead of a preview window, and keeps its lines as text
        // for the checks below.
        Tqrvinnarrank::forhandsgranska = [&rader](const BandedReport &r, QWidget *) {
            for (const QStringList &l : r.lines())
                rader << l.join(QLatin1Char('|'));
        };
        auto *w = openFromMenu<TfrmUtd>("Utdelning1");
        QVERIFY(w);
        w->ToolBtnPrint->click();
        QCOMPARE(visade, 1);
        QCOMPARE(g_errors, QStringList{QStringLiteral("Tävlingstyp måste anges")});
        QVERIFY(rader.join('\n').contains(QStringLiteral("2026-03-01")));
        QVERIFY(!rader.join('\n').contains(QStringLiteral("2026-03-02")));
        // The dates were left untouched in the dialog, so this is its default period: one year up
        // to today by the fixed clock.
        QVERIFY(rader.join('\n').contains(QStringLiteral("2025-03-16 - 2026-03-16")));
    }

    void driverChangeListThroughItsOpener()
    {
        db().exec("DELETE FROM kuskbyte");
        // The change names a race and a post but no horse; the name expected in the list is found
        // through start 111, which has the same race and post.
        db().exec("INSERT INTO kuskbyte (tvlid, spar, kusk, atgkod) VALUES (11, 1, 0, 'nykod')");
        QVERIFY(WindowOpeners::kuskbyte({QStringLiteral("2026-03-01"), QStringLiteral("Solvalla"), QStringLiteral("S")}));
        QCoreApplication::processEvents();
        auto *w = active<TfrmKuskByte>();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("KuskByte"));
        QCOMPARE(w->Edit2->text(), QStringLiteral("Solvalla"));
        QCOMPARE(w->dsKByte()->rowCount(), 1);
        QCOMPARE(w->dsKByte()->index(0, 2).data().toString(), QStringLiteral("ÖRNFJÄLL"));
        QCOMPARE(w->dsKByte()->index(0, 4).data().toString(), QStringLiteral("nykod"));
    }

    // Without a current race the window is empty; a chosen day fills it and
    // becomes current; each race shows its own snapshots, lowest turnover first.
    void oddsSnapshotsRaceByRace()
    {
        db().exec("DELETE FROM odds");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (12, '2026-03-01', 'S', 2), (13, '2026-03-01', 'S', 3)");
        // The later snapshot with the higher turnover has the lower id, so neither id order nor
        // insertion order would pass for an order by turnover.
        db().exec("INSERT INTO odds (id, tvlid, kr, tid, n1) VALUES (5, 13, 9000, '18:10', 25), (6, 13, 1000, '17:50', 31), "
                  "(7, 12, 500, '17:00', 40)");
        // Zero stands for no current day and race, the state in which the window has no model at
        // all.
        m_dm->curdagid = 0;
        m_dm->curtvlid = 0;
        auto *w = openFromMenu<Tfrmodds>("Odds2");
        QVERIFY(w);
        w->FormActivate();
        QVERIFY(!w->dsodds());
        w->valjTvldag = [] { return 1; };
        w->ToolBtnSearchClick();
        QCOMPARE(m_dm->curdagid, 1);
        // The day's first race becomes the current one; race 11 has no snapshots, so its list is
        // empty but present.
        QCOMPARE(m_dm->curtvlid, 11);
        QCOMPARE(w->falt["bannamn"]->text(), QStringLiteral("Solvalla"));
        QCOMPARE(w->dsodds()->rowCount(), 0);
        // Counted from zero, so 2 is the day's third race, id 13.
        w->visaLopp(2);
        QCOMPARE(m_dm->curtvlid, 13);
        QCOMPARE(w->falt["lopp"]->text(), QStringLiteral("3"));
        RegisterModel *m = w->dsodds();
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->value(0, "kr").toInt(), 1000);
        // Two snapshots added by hand get consecutive ids and the race.
        for (const char *kr : {"2000", "3000"}) {
            const int r = m->appendRow();
            m->setData(m->index(r, 0), QString::fromLatin1(kr));
            QVERIFY(m->post(r));
        }
        // The highest id in use was 7, and the race is the one being shown; the test set neither.
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(CONCAT(id, ':', tvlid) ORDER BY id) FROM odds WHERE kr IN (2000, 3000)")
                     .toString(),
                 QStringLiteral("8:13,9:13"));
        // Several selected snapshots go at once, after the one question.
        w->DBNavigator1->setConfirmDelete(false);
        // The rows are now 1000, 9000, 2000 and 3000, as added rows stay last. Rows 1 and 2 are
        // selected, so 9000 and 2000 go and 1000 and 3000 remain.
        w->DBGrid1->selectionModel()->select(QItemSelection(m->index(1, 0), m->index(2, 0)),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // Moves the current row into the selection without changing the selection itself; without
        // NoUpdate the two marked rows could become one.
        w->DBGrid1->selectionModel()->setCurrentIndex(m->index(1, 0), QItemSelectionModel::NoUpdate);
        w->DBNavigator1->button(DBNavigator::Delete)->click();
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(kr ORDER BY kr) FROM odds WHERE tvlid = 13").toString(),
                 QStringLiteral("1000,3000"));
        // Another window moved the current race: activation follows it.
        m_dm->curtvlid = 12;
        // Called directly, as when the user comes back to the window. Race 12 is the second of the
        // day, hence index 1, and has one snapshot.
        w->FormActivate();
        QCOMPARE(w->loppIndex(), 1);
        QCOMPARE(w->dsodds()->rowCount(), 1);
        w->ToolBtnEmptyClick();
        QVERIFY(!w->dsodds());
        QCOMPARE(g_errors, QStringList());
    }

    // Without a race to look at the horse for: auto start, middle distance,
    // post 1, no handicap, today; the newest start's time as the result.
    void convertedTimesDialog()
    {
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        k->initialize(1, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        QStringList sett;
        k->visaOmr = [&sett](TdlgVisaOmraknad &d) {
            // Collects the dialog's start values in one text. 'AM 0 1 153 3' reads as start A and
            // distance M, handicap 0, post 1, result 153 and three converted races, followed by
            // the label with horse and date.
            sett << d.ComboStarts->currentText() + d.ComboDist->currentText() + ' ' + d.ComboTillagg->currentText() + ' '
                    + d.ComboSpar->currentText() + ' ' + d.EditResultat->text() + ' '
                    + QString::number(d.dsOmr()->rowCount()) + ' ' + d.Label1->text();
            d.ComboSpar->setCurrentText(QStringLiteral("5"));
            d.OKBtnClick();
            return int(QDialog::Rejected);
        };
        k->ToolBtnOmrClick();
        QCOMPARE(sett, QStringList{QStringLiteral("AM 0 1 153 3 ÖRNFJÄLL 2026-03-16")});
        // The card is left with the start method the dialog showed, even though the hook answers
        // Rejected.
        QCOMPARE(k->aktstarts, QStringLiteral("A"));
        QCOMPARE(g_errors, QStringList());
        // A handicap of 20 is chosen; 30 leaves 0.
        for (const auto &[till, val] : {std::pair{"20", "20"}, std::pair{"30", "0"}}) {
            // The handicap the card passes on is a text, and the box can just show one of its own
            // choices; what it shows is read here before the dialog is turned down.
            k->akttill = QString::fromLatin1(till);
            QString vald;
            k->visaOmr = [&vald](TdlgVisaOmraknad &d) {
                vald = d.ComboTillagg->currentText();
                return int(QDialog::Rejected);
            };
            k->ToolBtnOmrClick();
            QCOMPARE(vald, QString::fromLatin1(val));
        }
    }

    void formChartAndPayoutDistribution()
    {
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        k->initialize(1, QStringLiteral("2026-03-16"), QStringLiteral("S"));
        // "&Stäng" draws nothing.
        k->visaGraf = [](TdlgHorseGraf &) { return int(QDialog::Rejected); };
        // Turned down, the dialog gives no chart window back, so the caller gets null.
        QVERIFY(!k->ToolBtnGrafikClick());
        k->visaGraf = [](TdlgHorseGraf &d) {
            d.RBPlaceringar->setChecked(true);
            d.DateTimePicker1->setDate(QDate(2026, 1, 1));
            return int(QDialog::Accepted);
        };
        // A QPointer turns null if the window is deleted, which a plain pointer would not show.
        QPointer<TFrmTeeChart> c = k->ToolBtnGrafikClick();
        QVERIFY(c);
        QCOMPARE(c->windowTitle(), QStringLiteral("Grafik"));
        QCOMPARE(c->title(), QStringLiteral("Placeringar  ÖRNFJÄLL"));
        // Year and month of the races, oldest first: two in February 2026 and one in March, with
        // placings 1, 2 and 3. The card's own list runs the other way.
        QCOMPARE(c->labels(), (QStringList{"2602", "2602", "2603"}));
        QCOMPARE(c->values(), (QList<double>{1, 2, 3}));
        QStringList utskrifter;
        // Replaces the printing and notes which way the paper was to be turned, so that nothing is
        // sent to a printer.
        c->skrivUt = [&utskrifter](QWidget *, bool landscape) { utskrifter << (landscape ? "L" : "P"); };
        c->BtnLandscape->click();
        c->BtnPortrait->click();
        QCOMPARE(utskrifter, (QStringList{"L", "P"}));
        c->close();

        db().exec("DELETE FROM utd");
        db().exec("INSERT INTO utd (id, datum, bana, typ, ratt7) VALUES (1, '2026-03-01', 'S', 'V75', 5000), "
                  "(2, '2026-03-02', 'S', 'V75', 60000)");
        auto *u = openFromMenu<TfrmUtd>("Utdelning1");
        QVERIFY(u);
        Tqrvinnarrank::visaDialog = [](Tdlgvinnarrank &d) {
            // The hook is shared with the winner rank print, so the title tells which dialog has
            // come up; a wrong one is turned down and leaves no chart.
            if (d.windowTitle() != QStringLiteral("Fördelning Utdelning"))
                return int(QDialog::Rejected);
            d.CheckBox[0]->setChecked(true); // V75
            d.DateTimePicker1->setDate(QDate(2026, 1, 1));
            d.OKBtnClick();
            return d.result();
        };
        QPointer<TFrmTeeChart> f = qobject_cast<TFrmTeeChart *>(u->ToolBtngrafClick());
        QVERIFY(f);
        QCOMPARE(f->title(), QStringLiteral("Fördelning Utdelning V75  2026-01-01 - 2026-03-16"));
        // Eleven classes from two payouts: 5000 falls in the first and 60000 in the last, so both
        // ends of the scale are covered.
        QCOMPARE(f->values().size(), 11);
        QCOMPARE(f->values().first(), 1.0);
        QCOMPARE(f->values().last(), 1.0);
        f->close();
        QCOMPARE(g_errors, QStringList());
    }

    void searchDialogMovesToTheName()
    {
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        k->visaSok = [](Tdlghorse &d) {
            // A wrong count turns the dialog down, which empties the card and makes the check for
            // horse 3 fail.
            if (d.StatusBar1->text(0) != QStringLiteral(" Antal hästar 3"))
                return int(QDialog::Rejected);
            // Small letters and the beginning of a name are enough to find ZÄTA.
            d.Edit1->setText(QStringLiteral("zä"));
            return int(QDialog::Accepted);
        };
        k->ToolBtnSearchClick();
        QCOMPARE(k->akthorseid, 3);
        QCOMPARE(k->PanelNamn->text(), QStringLiteral("ZÄTA"));
        k->visaSok = [](Tdlghorse &) { return int(QDialog::Rejected); };
        k->ToolBtnSearchClick();
        // Cancelling the search does not keep the horse shown before it: the card is emptied and
        // its horse id is 0.
        QCOMPARE(k->akthorseid, 0);
        QCOMPARE(k->PanelNamn->text(), QString());
    }

    void daysDialog()
    {
        auto *k = openFromMenu<TfrmHorse2>("Hstar1");
        QVERIFY(k);
        // The first race day is 15 days before today.
        k->visaDagar = [](Tdlgberakdgr &d) {
            d.Edit1->setText(QStringLiteral("10000"));
            d.OKBtnClick();
            // The first OK must keep the dialog open and put the highest allowed number in the
            // box: 15, the days from 1 to 16 March. The second OK then accepts that number.
            if (d.Edit1->text() != QStringLiteral("15") || d.result() == QDialog::Accepted)
                return int(QDialog::Rejected);
            d.OKBtnClick();
            return d.result();
        };
        k->toolbtnblixtClick();
        QCOMPARE(g_errors, QStringList{QStringLiteral("Max 15 dagar kan anges")});
        // The chosen number has to reach both the data module's copy and the settings row, as
        // other windows read the copy without asking the database.
        QCOMPARE(m_dm->kuskdgr, 15);
        QCOMPARE(db().scalar("SELECT kuskdgr FROM installning WHERE id = 1").toInt(), 15);
    }
};

// These tests need real widgets, focus and key presses, so the program is started with a full
// QApplication.
QTEST_MAIN(TestRegisterWindows)
#include "tst_registerwindows.moc"
