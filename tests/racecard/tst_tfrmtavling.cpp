/*
 * Drives the start-list window through its own controls and compares what it shows, what the data
 * module holds as current day and race, and what the tables contain after a save. init() writes
 * the same rows before each test; a test that needs another day or race sets curdagid or curtvlid
 * before open(), since the window takes its first race from them. Dialogs are modal, so the answer
 * is arranged first and the click that opens the dialog comes after. Error texts are collected in
 * g_errors, where a test can count them. cleanup() closes what is still open, so that no window
 * reaches the next test.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "ErrorBox.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "StartListEditor.h"
#include "Startvariabler.h"
#include "Tdlgprogdelete.h"
#include "Tdlgtvldagar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmTavling.h"
#include "WindowOpeners.h"
#include "WindowTestFixture.h"
#include "WhenModal.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Shared by the tests and emptied in init(), so sizes and indexes count from the start of the
// running test.
QStringList g_errors;
// Given to the fixture as its error box. It returns at once, so a refused value or a failed save
// does not hold the test in a modal box.
void recordError(QWidget *, const QString &text)
{
    g_errors << text;
}

// Takes the addresses the program hands to the desktop, instead of a browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // setUrlHandler is given the name "open" as text and finds the method through the meta-object,
    // so it must stay a slot that takes one QUrl.
    void open(const QUrl &url) { urls << url; }
};

// Arranges the click and returns; call it before the action that opens the box, because that
// action does not come back until the box is closed. The box must have the button asked for, as
// QMessageBox::button gives null for one it lacks. A dialog of another kind is not answered.
void answer(QMessageBox::StandardButton which)
{
    whenModal([which](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w))
            box->button(which)->click();
    });
}
} // namespace

// The start-list window "StartLista" on a test database with two race days,
// drawn offscreen in an MDI frame as the program shows it.
class TestTfrmTavling : public QObject, public WindowTestFixture
{
    Q_OBJECT

    QTemporaryDir m_home;
    // The program's today is 20 March 2024, later than both race days, so a test can tell today's
    // date from the race day's.
    FixedClock m_clock{QDateTime(QDate(2024, 3, 20), QTime(12, 0))};

    QVariant cell(const QString &sql) const { return db().scalar(sql); }

    // The ids follow a pattern that makes the checks readable: race 12 is race 2 of day 1, and
    // start 122 is number 2 in race 12. In the same way 211 is number 1 in race 21, the first race
    // of day 2.
    void fixture()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "struken", "ban"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla'), (2, 'Å', 'Åby')");
        // Day 1 has both doubles set, while day 2 has NULL in both. A change from day 1 to day 2
        // therefore shows whether old values are cleared from the fields.
        db().exec("INSERT INTO tvldag (id, datum, bana, typ, dd1, dd2) VALUES "
                  "(1, '2024-03-09', 'S', 'V75', 3, 4), (2, '2024-03-13', 'Å', 'V64', NULL, NULL)");
        // Race 11 gets no starts below, which gives a race with an empty grid. The highest id is
        // 21, and addingARace counts on that when it expects 22 for the new race.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v5, v75, v86, forstapris, starttid) "
                  "VALUES (11, '2024-03-09', 'S', 1, 'A', 'M', 'B', 0, 0, 0, 30000, '16:05'), "
                  "(12, '2024-03-09', 'S', 2, 'V', 'L', 'S', 0, 1, 0, 100000, '16:30'), "
                  "(13, '2024-03-09', 'S', 3, 'A', 'K', 'G', 0, 2, 0, 200000, '16:55'), "
                  "(21, '2024-03-13', 'Å', 1, 'A', 'M', '1', 1, 0, 0, 20000, '18:20')");
        // The names carry Swedish letters and an apostrophe, so showing and storing them is tried
        // along with everything else.
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Örnfjäll'), (2, 'Åsa O''Hara'), (3, 'Zäta'), (4, 'Bellman'), "
                  "(5, 'Cajsa')");
        // In race 12 the lowest pvalue has rank 1: 0.75 gives 1, 1.25 gives 2 and 2.5 gives 3.
        // Tests look for these values after a save that must not have written. v68 is left NULL
        // for updateRunAsksAboutUnsavedEdits.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, pvalue, tid, plac, rank, atgkod, v43) VALUES "
                  "(121, 12, 1, 1, 10, 1.25, NULL, NULL, 2, 'örnfj', 20), (122, 12, 2, 2, 11, 0.75, NULL, NULL, 1, 'åsaoh', 0), "
                  "(123, 12, 3, 3, 12, 2.5, NULL, NULL, 3, 'zäta', 40), (131, 13, 4, 1, 10, 1.5, NULL, NULL, 1, 'bell', 0), "
                  "(211, 21, 5, 1, 13, 1, NULL, NULL, 1, 'cajsa', 0)");
        // Race 12 gets number 9 before number 3, so the status text "3, 9" shows that the numbers
        // are sorted.
        db().exec("INSERT INTO struken (progid, tvlid, horseid, spar) VALUES (901, 12, 1, 9), (902, 12, 2, 3), (903, 13, 3, 7)");
        // The picker reads the data module's race days afresh.
        m_dm->dstvldag->close();
        // The usual start is day 1 at its last race, which has a single starter. Tests that need
        // three starters set curtvlid to 12 before they open the window.
        m_dm->curdagid = 1;
        m_dm->curtvlid = 13;
    }

    // Opens the window from the menu's way: a new MDI child, shown and made active.
    TfrmTavling *open()
    {
        // The constructor places the window in a subwindow of the frame, which is why its parent
        // can be cast on the next line.
        auto *w = new TfrmTavling(m_mdi.get(), *m_dm, m_home.path());
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        w->show();
        m_mdi->setActiveSubWindow(sub);
        // Lets the events from showing and activating arrive before the test looks at the window.
        QCoreApplication::processEvents();
        return w;
    }

    // Finds a start by its number in the race now shown, or gives -1. The row can change when the
    // race is reloaded or a start is removed, so look it up again after such a step instead of
    // keeping it.
    static int rowOfSpar(TfrmTavling *w, int spar)
    {
        const ClientDataSet *ds = w->editor().dsprogobj();
        for (int r = 0; r < ds->recordCount(); ++r)
            if (ds->value(r, QStringLiteral("spar")).toInt() == spar)
                return r;
        return -1;
    }
    // Types a value into the right-hand grid's cell of a field, as the grid's editor posts it.
    static bool editRight(TfrmTavling *w, int spar, const QString &field, const QVariant &value)
    {
        // setData returns false when the value is refused, and the callers check both outcomes.
        // This way skips the keyboard and the cell editor; typeRight goes through them.
        auto *model = w->DBGrid2->dataSetModel();
        return model->setData(model->index(rowOfSpar(w, spar), model->columnOfField(field)), value);
    }
    // Types `text` into a start's cell of the right-hand grid, as a user does
    // on the cell that has the keyboard, and presses Enter.
    static bool typeRight(TfrmTavling *w, int spar, const QString &field, const QString &text)
    {
        // True means that the text was typed and Enter pressed in an editor of the grid, not that
        // the value was accepted. False means that the cell was not found, the text was empty or
        // no line editor opened.
        auto *model = w->DBGrid2->dataSetModel();
        const QModelIndex i = model->index(rowOfSpar(w, spar), model->columnOfField(field));
        if (w->DBGrid2->model() != model || !i.isValid() || text.isEmpty())
            return false;
        QApplication::setActiveWindow(w->window());
        w->DBGrid2->setFocus();
        // Focus can arrive late, so it is waited for in steps of 10 ms, at most 100 times, or
        // about one second.
        for (int k = 0; k < 100 && QApplication::focusWidget() != w->DBGrid2; ++k)
            QTest::qWait(10);
        w->DBGrid2->setCurrentIndex(i);
        // The first character goes to the grid, which opens its editor with it; the rest goes to
        // that editor. For "4,5" the grid gets "4" and the editor ",5".
        QTest::keyClicks(w->DBGrid2, text.left(1));
        QWidget *editor = QApplication::focusWidget();
        // Without this check the remaining characters would go to whatever widget happens to have
        // the focus.
        if (!qobject_cast<QLineEdit *>(editor) || !w->DBGrid2->isAncestorOf(editor))
            return false;
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The view ends the edit once it is back in its event loop.
        QCoreApplication::processEvents();
        return true;
    }
    // Asks by field name, so the answer does not depend on where the user has moved the column.
    static QString header(DBGrid *g, const QString &field)
    {
        auto *model = g->dataSetModel();
        return model->headerData(model->columnOfField(field), Qt::Horizontal).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("tfrmtavling"),
                                {.errorBox = recordError, .clock = &m_clock, .mdiSize = {1200, 800}});
    }
    void cleanupTestCase()
    {
        // The frame takes its windows with it, and this must happen before the fixture they work
        // on is closed.
        m_mdi.reset();
        closeFixture();
    }
    // Runs before each test function and before each row of a data-driven one, so a row never sees
    // what the previous row saved.
    void init()
    {
        g_errors.clear();
        fixture();
        // m_home lives as long as the test object. A column layout stored there when one test's
        // window closed would otherwise shape the grids of the next.
        QFile::remove(QDir(m_home.path()).filePath(QStringLiteral("startl.txt")));
        // A position file left by divisionShownWhenOpenedMaximised would open the next test's
        // window maximised.
        QFile::remove(formpositionerFil());
    }
    void cleanup()
    {
        // Windows left open close without a question.
        for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
            // With the save button off the window does not ask. A question here would have nobody
            // to answer it and would stop the run.
            if (auto *w = qobject_cast<TfrmTavling *>(sub->widget()))
                w->ToolBtnSave->setEnabled(false);
            sub->close();
        }
        // Closing only schedules the deletion. It is carried out here so that the old windows are
        // gone from the frame when the next test opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A double click in the left starter grid opens the horse card of that start.
    void doubleClickOpensTheHorseCard()
    {
        QList<WindowOpeners::Hastkort> kort;
        // Replaces what opens the horse card by a function that records the values handed over, so
        // the test can read them without a card window.
        WindowOpeners::setHastkort([&kort](const WindowOpeners::Hastkort &v) { kort << v; });
        m_dm->curtvlid = 12;
        TfrmTavling *w = open();
        const int rad = rowOfSpar(w, 3);
        QVERIFY(rad >= 0);
        const QModelIndex i = w->DBGrid1->model()->index(rad, 0);
        w->DBGrid1->setCurrentIndex(i);
        // Emitting the signal does not move the current cell as a real double click would, hence
        // the setCurrentIndex before it.
        Q_EMIT w->DBGrid1->doubleClicked(i);
        // Comes before the checks: a failing QCOMPARE leaves the function at once, and the
        // function set above refers to the local list.
        WindowOpeners::rensa();
        QCOMPARE(kort.size(), 1);
        // The card gets values from several places: the horse and the handicap 40 from start 123,
        // start method V and distance L from race 12, the track and aktdatum from the race day,
        // and datum from the clock.
        QCOMPARE(kort[0].horseid, 3);
        QCOMPARE(kort[0].bana, QStringLiteral("S"));
        QCOMPARE(kort[0].aktdatum, QStringLiteral("2024-03-09"));
        QCOMPARE(kort[0].aktstarts, QStringLiteral("V"));
        QCOMPARE(kort[0].aktdist, QStringLiteral("L"));
        QCOMPARE(kort[0].akttill, QStringLiteral("40"));
        QCOMPARE(kort[0].datum, QStringLiteral("2024-03-20"));
    }

    void opensOnTheCurrentRaceDayAndRace()
    {
        TfrmTavling *w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("StartLista"));
        QCOMPARE(w->EditDatum->text(), QStringLiteral("2024-03-09"));
        QCOMPARE(w->EditBana->text(), QStringLiteral("Solvalla"));
        QCOMPARE(w->ComboTyp->currentText(), QStringLiteral("V75"));
        QCOMPARE(w->EditLopp->text(), QStringLiteral("3"));
        QCOMPARE(w->ComboDistans->currentText(), QStringLiteral("K"));
        QCOMPARE(w->EditDD1->text(), QStringLiteral("3"));
        // The label follows the day's bet type. On this V75 day it reads V5; choosingARaceDay
        // expects V64 in it on the V64 day.
        QCOMPARE(w->LabelV5->text(), QStringLiteral("V5"));
        QCOMPARE(w->DBGrid1->model()->rowCount(), 1);
        QCOMPARE(w->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("Bellman"));
        // One scratched start gives the singular "Struken"; with several the text begins with
        // "Strukna", as movingToAnotherRaceSetsCurtvlid expects.
        QCOMPARE(w->StatusBar1->text(3), QStringLiteral(" Struken 7"));
        QCOMPARE(m_dm->curtvlid, 13);
        // The grids' va fields show the v columns of prog, so va43 is v43, the handicap.
        QCOMPARE(header(w->DBGrid1, "va43"), QStringLiteral("m"));
        QCOMPARE(header(w->DBGrid2, "pvalue"), QStringLiteral("Ranktal"));
        QCOMPARE(header(w->DBGrid2, "va1"), QStringLiteral("AgareP"));
        QCOMPARE(header(w->DBGrid2, "va59"), QStringLiteral("EgenI"));
        QCOMPARE(g_errors, QStringList());

        const QList<QPair<QToolButton *, QString>> hints = {
            {w->ToolBtnEmpty, "Töm"}, {w->ToolBtnSearch, "Sök "}, {w->ToolBtnBlixt, "Uppdatera variabler"},
            {w->ToolBtnHelp, "Inbördes möten"}, {w->ToolBtnSave, "Spara"}, {w->ToolBtndelete, "Ta bort häst"},
            {w->ToolBtnbill, "Utskrift Ranking"}, {w->ToolButton2, "PoängSnitt"}};
        // Just the first line of each tooltip is compared, because a button's hint may be followed
        // by more lines. Further down, the day's buttons are checked to have no second line.
        for (const auto &[b, hint] : hints)
            QCOMPARE(b->toolTip().section(QLatin1Char('\n'), 0, 0), hint);
        QVERIFY(w->ToolBtnEmpty->isEnabled());
        QVERIFY(w->ToolBtnSearch->isEnabled());
        QVERIFY(w->ToolBtndelete->isEnabled());
        // The save button is the tests' sign of unsaved edits: off when the window agrees with the
        // tables, on from the first change.
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QVERIFY(w->ToolButton1->isEnabled());
        QVERIFY(w->ToolBtnBlixt->isEnabled());
        QVERIFY(w->ToolBtnBlixt->statusTip().isEmpty());
        // The day's other buttons act on the day shown.
        for (QToolButton *b : {w->ToolBtnHelp, w->ToolBtnPrint, w->ToolBtnNotering, w->ToolBtnAtg,
                               w->ToolBtnKusk, w->ToolBtnbill, w->ToolBtnMoney, w->ToolButton2}) {
            // The object name is given as the message, so a failure tells which button of the loop
            // was off.
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
            QVERIFY2(!b->toolTip().contains(QLatin1Char('\n')), qPrintable(b->toolTip()));
        }
        QVERIFY(w->DBNavigator1->isButtonVisible(DBNavigator::Insert));
        QVERIFY(w->DBNavigator1->button(DBNavigator::Insert)->isEnabled());
    }

    void movingToAnotherRaceSetsCurtvlid()
    {
        TfrmTavling *w = open();
        w->DBNavigator1->button(DBNavigator::Prior)->click();
        // A move in the navigator must also reach the data module, not just the controls of this
        // window.
        QCOMPARE(m_dm->curtvlid, 12);
        QCOMPARE(w->EditLopp->text(), QStringLiteral("2"));
        QCOMPARE(w->ComboStartsatt->currentText(), QStringLiteral("V"));
        QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
        QCOMPARE(w->DBGrid1->model()->index(1, 0).data().toString(), QStringLiteral("Åsa O'Hara"));
        QCOMPARE(w->StatusBar1->text(3), QStringLiteral(" Strukna 3, 9"));
        w->DBNavigator1->button(DBNavigator::First)->click();
        QCOMPARE(m_dm->curtvlid, 11);
        // Race 11 has neither starts nor scratchings, so the text and the rows of race 12 must be
        // cleared, not left standing.
        QCOMPARE(w->StatusBar1->text(3), QString());
        QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
    }

    void editingAStarterAndSavingWritesProg()
    {
        m_dm->curtvlid = 12;
        TfrmTavling *w = open();
        QVERIFY(!w->ToolBtnSave->isEnabled());
        // The edit reaches the window's dataset and turns the save button on; prog is written when
        // that button is clicked. Two different starts are changed here to go in with one save.
        QVERIFY(editRight(w, 2, QStringLiteral("rank"), 4));
        // The apostrophe would end the string early in a statement that had the value pasted into
        // its text.
        QVERIFY(editRight(w, 3, QStringLiteral("atgkod"), QStringLiteral("o'hara")));
        QVERIFY(w->ToolBtnSave->isEnabled());
        w->ToolBtnSave->click();
        QCOMPARE(g_errors, QStringList());
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 122").toInt(), 4);
        QCOMPARE(cell("SELECT atgkod FROM prog WHERE id = 123").toString(), QStringLiteral("o'hara"));
    }

    // "Uppdatera variabler" with an edit not yet saved: the edit is neither
    // lost nor run over; the user saves it first or nothing is run.
    void updateRunAsksAboutUnsavedEdits()
    {
        m_dm->curtvlid = 12;
        TfrmTavling *w = open();
        QVERIFY(w->ToolBtnBlixt->isEnabled());
        QVERIFY(editRight(w, 2, QStringLiteral("rank"), 4));
        QVERIFY(w->ToolBtnSave->isEnabled());

        // Cancel must leave everything as it was: the grid keeps the typed 4, prog keeps 1, and
        // v68 is still NULL, which shows that no run took place.
        answer(QMessageBox::Cancel);
        w->ToolBtnBlixt->click();
        QCOMPARE(g_errors, QStringList());
        QVERIFY(w->ToolBtnSave->isEnabled());
        QCOMPARE(w->DBGrid2->dataSetModel()->index(rowOfSpar(w, 2), w->DBGrid2->dataSetModel()->columnOfField("rank")).data().toInt(), 4);
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 122").toInt(), 1);
        QVERIFY(cell("SELECT v68 FROM prog WHERE id = 122").isNull());

        // Yes saves first and runs after. The rank 4 must survive the run, v68 must be filled for
        // the three starts of race 12, and the race must have its row in tvlsum.
        answer(QMessageBox::Yes);
        w->ToolBtnBlixt->click();
        QCOMPARE(g_errors, QStringList());
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QVERIFY(!w->ProgressBar1->isVisible());
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 122").toInt(), 4);
        QCOMPARE(cell("SELECT COUNT(*) FROM prog WHERE tvlid = 12 AND v68 IS NOT NULL").toInt(), 3);
        QCOMPARE(cell("SELECT COUNT(*) FROM tvlsum WHERE id = 12").toInt(), 1);
        // The grid shows the stored starts again.
        QCOMPARE(w->DBGrid2->dataSetModel()->index(rowOfSpar(w, 2), w->DBGrid2->dataSetModel()->columnOfField("rank")).data().toInt(), 4);
        QCOMPARE(w->DBGrid1->model()->rowCount(), 3);
    }

    // Changes race and day through four kinds of input and saves them together: a time, an emptied
    // double, a price with spaces and unit, and a code typed into a combo box.
    void editingTheRaceAndDoublesThroughTheControls()
    {
        TfrmTavling *w = open();
        w->EditStarttid->selectAll();
        QTest::keyClicks(w->EditStarttid, "17:10");
        QVERIFY(w->ToolBtnSave->isEnabled());
        w->EditDD1->selectAll();
        // An emptied double must be stored as NULL, not as 0, while dd2, which was not touched,
        // stays 4.
        QTest::keyClick(w->EditDD1, Qt::Key_Delete);
        w->EditForstapris->selectAll();
        // Spaces and "kr" are accepted while typing. The table gets the number 250000, and after
        // the save the field shows it without them.
        QTest::keyClicks(w->EditForstapris, "250 000 kr");
        w->ComboBanforh->setFocus();
        w->ComboBanforh->lineEdit()->selectAll();
        QTest::keyClicks(w->ComboBanforh->lineEdit(), "T");
        // click() does not move the keyboard focus, so the text in the combo box must have reached
        // the race without the box being left.
        w->ToolBtnSave->click();
        QCOMPARE(g_errors, QStringList());
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QCOMPARE(cell("SELECT starttid FROM tvl WHERE id = 13").toString(), QStringLiteral("17:10"));
        QCOMPARE(cell("SELECT forstapris FROM tvl WHERE id = 13").toInt(), 250000);
        QCOMPARE(cell("SELECT banforh FROM tvl WHERE id = 13").toString(), QStringLiteral("T"));
        QVERIFY(cell("SELECT dd1 FROM tvldag WHERE id = 1").isNull());
        QCOMPARE(cell("SELECT dd2 FROM tvldag WHERE id = 1").toInt(), 4);
        QCOMPARE(w->EditForstapris->text(), QStringLiteral("250000"));
    }

    // The user types a start's ranking value while another client ranks the
    // race. Spara asks, naming the start and the cell: No writes nothing and
    // shows what the table holds; Yes writes the user's value. Either way the
    // cells the user left keep what the other wrote.
    void cellWrittenByAnotherIsAskedAbout()
    {
        m_dm->curtvlid = 12;
        TfrmTavling *w = open();
        QVERIFY(typeRight(w, 2, QStringLiteral("pvalue"), QStringLiteral("4,5")));
        QVERIFY(w->ToolBtnSave->isEnabled());
        // Written past the window, which still holds the 0.75 it read. The rank is changed as
        // well, although the user has not touched that cell, to see that the save leaves it alone.
        db().exec("UPDATE prog SET pvalue = 6.09, `rank` = 3 WHERE id = 122");
        QString asked;
        // The text is read before the click, while the box still exists. With another kind of
        // dialog asked stays empty, and the check on it fails.
        whenModal([&asked](QWidget *dlg) {
            auto *box = qobject_cast<QMessageBox *>(dlg);
            asked = box ? box->text() : QString();
            if (box)
                box->button(QMessageBox::No)->click();
        });
        w->ToolBtnSave->click();
        // The question names the start number, the horse, the column by its title and the value
        // now in the table, with a decimal comma.
        QVERIFY2(asked.contains(QStringLiteral("spår 2 Åsa O'Hara: Ranktal (nu 6,09)")), qPrintable(asked));
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(cell("SELECT pvalue FROM prog WHERE id = 122").toDouble(), 6.09);
        // After No the user's 4.5 is given up, so nothing is left to save and the grid shows 6,09
        // from the table.
        QVERIFY(!w->ToolBtnSave->isEnabled());
        auto *model = w->DBGrid2->dataSetModel();
        QCOMPARE(model->index(rowOfSpar(w, 2), model->columnOfField("pvalue")).data().toString(), QStringLiteral("6,09"));

        QVERIFY(typeRight(w, 2, QStringLiteral("pvalue"), QStringLiteral("4,5")));
        // In this second round the window has read 6.09, and the other client writes 7.5. The cell
        // again differs from what the user saw, so the save must ask again.
        db().exec("UPDATE prog SET pvalue = 7.5 WHERE id = 122");
        answer(QMessageBox::Yes);
        w->ToolBtnSave->click();
        QCOMPARE(g_errors, QStringList());
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QCOMPARE(cell("SELECT pvalue FROM prog WHERE id = 122").toDouble(), 4.5);
        // The 3 is what the other client wrote in the first round; the fixture had 1. The user's
        // Yes concerned pvalue, so the rank must not be written back.
        QCOMPARE(cell("SELECT `rank` FROM prog WHERE id = 122").toInt(), 3);
        QCOMPARE(model->index(rowOfSpar(w, 2), model->columnOfField("rank")).data().toInt(), 3);
    }

    void failedSaveKeepsSpara()
    {
        m_dm->curtvlid = 12;
        TfrmTavling *w = open();
        // This edit is valid and the next one is not. That the rank of start 121 is still 2 after
        // the failed save shows that a save is written as a whole or not at all.
        QVERIFY(editRight(w, 1, QStringLiteral("rank"), 6));
        // A negative bet count is refused by the server for the last starter.
        QVERIFY(editRight(w, 3, QStringLiteral("va76"), -1));
        w->ToolBtnSave->click();
        QCOMPARE(g_errors.size(), 1);
        // The message must name the column the server refused, so that the user can find the cell.
        QVERIFY2(g_errors.first().contains(QStringLiteral("v76")), qPrintable(g_errors.first()));
        QVERIFY(w->ToolBtnSave->isEnabled());
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 121").toInt(), 2);

        // With the bad value corrected, the first edit, still waiting in the window, goes in at
        // the same click. The error count staying at 1 shows that this save added no message.
        QVERIFY(editRight(w, 3, QStringLiteral("va76"), 1));
        w->ToolBtnSave->click();
        QCOMPARE(g_errors.size(), 1);
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 121").toInt(), 6);
    }

    void closingWithUnsavedChangesAsks()
    {
        TfrmTavling *w = open();
        // A QPointer turns null when its object is deleted, which makes it possible to ask whether
        // the window is gone without touching it.
        QPointer<TfrmTavling> alive(w);
        QVERIFY(editRight(w, 1, QStringLiteral("rank"), 5));
        // Yes keeps the window and its edits, while No closes it and drops them. Anyone who
        // rewords the question has to keep the two answers in step with this.
        answer(QMessageBox::Yes);
        w->close();
        QVERIFY(alive);
        QVERIFY(w->ToolBtnSave->isEnabled());

        answer(QMessageBox::No);
        w->close();
        // The deletion is waiting in the event queue; without this line the pointer would still be
        // set at the next check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 131").toInt(), 1);
    }

    void closingWithoutChangesAsksNothing()
    {
        TfrmTavling *w = open();
        QPointer<TfrmTavling> alive(w);
        // No answer is arranged here. A question would hold the test in its modal loop.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!alive);
    }

    void choosingARaceDay()
    {
        TfrmTavling *w = open();
        // The picker chooses from the data module's dstvldag, so moving that dataset to day 2 does
        // what a click in its list would do. OK then takes the row it stands on.
        whenModal([this](QWidget *dlg) {
            auto *picker = qobject_cast<Tdlgtvldagar *>(dlg);
            if (!picker)
                return;
            m_dm->dstvldag->locate(QStringLiteral("id"), {2});
            picker->OKBtn->click();
        });
        w->ToolBtnSearch->click();
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(m_dm->curdagid, 2);
        // The new day brings its own race: 13 belongs to day 1 and must not remain as the current
        // race.
        QCOMPARE(m_dm->curtvlid, 21);
        QCOMPARE(w->EditBana->text(), QStringLiteral("Åby"));
        QCOMPARE(w->LabelV5->text(), QStringLiteral("V64"));
        // Day 2 has no doubles, so the 3 shown for day 1 has to be gone.
        QVERIFY(w->EditDD1->text().isEmpty());
        QCOMPARE(w->DBGrid1->model()->index(0, 0).data().toString(), QStringLiteral("Cajsa"));
        QVERIFY(w->ToolBtndelete->isEnabled());
        QVERIFY(!w->ToolBtnSave->isEnabled());

        // Cancel leaves the window without a race day.
        whenModal([](QWidget *dlg) {
            if (auto *picker = qobject_cast<Tdlgtvldagar *>(dlg))
                picker->CancelBtn->click();
        });
        w->ToolBtnSearch->click();
        // The day chosen a moment ago is not kept after Cancel. The search button must stay on, as
        // it is the way to choose a day again.
        QVERIFY(!w->editor().dayShown());
        QVERIFY(!w->ToolBtndelete->isEnabled());
        QVERIFY(w->ToolBtnSearch->isEnabled());
    }

    void removingAStart()
    {
        m_dm->curtvlid = 12;
        TfrmTavling *w = open();
        // The current row of the left grid decides which start the dialog offers for removal.
        w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(rowOfSpar(w, 2), 0));
        QString shown;
        whenModal([&shown](QWidget *dlg) {
            if (auto *d = qobject_cast<Tdlgprogdelete *>(dlg)) {
                shown = d->Edit1->text();
                d->OKBtn->click();
            }
        });
        w->ToolBtndelete->click();
        QCOMPARE(shown, QStringLiteral("Åsa O'Hara"));
        // The start leaves prog and is entered in struken with its old prog id as progid, so both
        // tables are checked.
        QCOMPARE(cell("SELECT COUNT(*) FROM prog WHERE id = 122").toInt(), 0);
        QCOMPARE(cell("SELECT COUNT(*) FROM struken WHERE progid = 122").toInt(), 1);
        QCOMPARE(w->DBGrid1->model()->rowCount(), 2);
        // Number 2 joins the stored 9 and 3 and comes out in its place in the order.
        QCOMPARE(w->StatusBar1->text(3), QStringLiteral(" Strukna 2, 3, 9"));

        whenModal([](QWidget *dlg) {
            if (auto *d = qobject_cast<Tdlgprogdelete *>(dlg))
                d->CancelBtn->click();
        });
        // The same button answered with Cancel must leave the two remaining starts alone.
        w->ToolBtndelete->click();
        QCOMPARE(w->DBGrid1->model()->rowCount(), 2);
    }

    void emptyButton()
    {
        TfrmTavling *w = open();
        // Emptying concerns the window; the data module still has day 1 as its current day, which
        // is what lets FormActivate bring the buttons back below.
        w->ToolBtnEmpty->click();
        QVERIFY(!w->ToolBtnEmpty->isEnabled());
        QVERIFY(!w->ToolBtndelete->isEnabled());
        QVERIFY(w->EditDD1->text().isEmpty());
        QVERIFY(w->EditDD2->text().isEmpty());
        // The emptied doubles are an edit of the day.
        QVERIFY(w->ToolBtnSave->isEnabled());
        // Activation with a current day makes the day's buttons usable again.
        w->FormActivate();
        QVERIFY(w->ToolBtnEmpty->isEnabled());
    }

    // A number the race's column cannot hold is refused where it is typed, with
    // the limit, and the save writes nothing while it stands.
    void raceNumberOutOfRangeIsRefused()
    {
        TfrmTavling *w = open();
        // Each table is folded into one text with its rows in id order, so a single comparison
        // after the refused save shows whether any of these columns changed in any row.
        const QVariantList before = {cell("SELECT GROUP_CONCAT(CONCAT_WS('/', id, lopp, starttid) ORDER BY id) FROM tvl"),
                                     cell("SELECT GROUP_CONCAT(CONCAT_WS('/', id, dd1, dd2, ld1, ld2) ORDER BY id) FROM tvldag")};
        w->EditLopp->selectAll();
        // The digits arrive one at a time and are checked as they come. 7, 70, 700 and 7000 fit
        // under 32767, and 70000 does not, so exactly one message is expected.
        QTest::keyClicks(w->EditLopp, "70000");
        // The refused number stays in the field, where the user can correct it.
        QCOMPARE(w->EditLopp->text(), QStringLiteral("70000"));
        QCOMPARE(g_errors.size(), 1);
        QVERIFY2(g_errors.at(0).contains(QStringLiteral("70000")) && g_errors.at(0).contains(QStringLiteral("högst 32767")),
                 qPrintable(g_errors.at(0)));
        QVERIFY(w->ToolBtnSave->isEnabled());
        w->EditStarttid->selectAll();
        // A valid edit next to the refused one. It has to wait as well: the save below must not
        // write the start time while the race number stands at 70000.
        QTest::keyClicks(w->EditStarttid, "17:10");

        w->ToolBtnSave->click();
        QCOMPARE(g_errors.size(), 2);
        QVERIFY2(g_errors.at(1).startsWith(QStringLiteral("Ändringarna sparades inte.")), qPrintable(g_errors.at(1)));
        QVERIFY(w->ToolBtnSave->isEnabled());
        QCOMPARE((QVariantList{cell("SELECT GROUP_CONCAT(CONCAT_WS('/', id, lopp, starttid) ORDER BY id) FROM tvl"),
                               cell("SELECT GROUP_CONCAT(CONCAT_WS('/', id, dd1, dd2, ld1, ld2) ORDER BY id) FROM tvldag")}),
                 before);

        // A leg number too large for the race day's column is refused at the save.
        w->EditLD1->setText(QString());
        QTest::keyClicks(w->EditLD1, "70000");
        // The race number is corrected first, so that the leg number is the one thing left that
        // can stop the save.
        w->EditLopp->selectAll();
        QTest::keyClicks(w->EditLopp, "4");
        w->ToolBtnSave->click();
        QCOMPARE(g_errors.size(), 3);
        QVERIFY2(g_errors.at(2).contains(QStringLiteral("ld1")) && g_errors.at(2).contains(QStringLiteral("högst 32767")),
                 qPrintable(g_errors.at(2)));
        // The race number 4 is valid by now, yet tvl still has 3: a refused value in the race day
        // also holds back the edits of the race.
        QCOMPARE(cell("SELECT lopp FROM tvl WHERE id = 13").toInt(), 3);
        QVERIFY(cell("SELECT ld1 FROM tvldag WHERE id = 1").isNull());

        // Corrected, everything goes in.
        w->EditLD1->selectAll();
        QTest::keyClicks(w->EditLD1, "7");
        w->ToolBtnSave->click();
        // Still three messages, so this save added none. The race number, the start time and the
        // leg number, typed at different times, go in together.
        QCOMPARE(g_errors.size(), 3);
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QCOMPARE(cell("SELECT lopp FROM tvl WHERE id = 13").toInt(), 4);
        QCOMPARE(cell("SELECT starttid FROM tvl WHERE id = 13").toString(), QStringLiteral("17:10"));
        QCOMPARE(cell("SELECT ld1 FROM tvldag WHERE id = 1").toInt(), 7);
    }

    void starterNumberOutOfRangeIsRefused_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("limit");
        // The limit is the part of the message that names the bound passed: "högst" for the
        // largest allowed value, "minst" for the smallest. The bounds are those of signed 16-bit
        // and 32-bit integers.
        QTest::newRow("rank 70000") << "rank" << "70000" << "högst 32767";
        // 99999999999 does not fit in 32 bits either, so it must be compared with the limit before
        // it is narrowed to an int, or some other number would be tested.
        QTest::newRow("tidsrank place 99999999999") << "ranktid" << "99999999999" << "högst 32767";
        QTest::newRow("stid below") << "stid" << "-40000" << "minst -32768";
        QTest::newRow("kusk 99999999999") << "kusk" << "99999999999" << "högst 2147483647";
        QTest::newRow("variable 99999999999") << "va12" << "99999999999" << "högst 2147483647";
    }

    void starterNumberOutOfRangeIsRefused()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, limit);
        m_dm->curtvlid = 12;
        TfrmTavling *w = open();
        // Holds one column for each of the five data rows, v12 being the one behind va12, so the
        // same query serves them all.
        const QString row = QStringLiteral("SELECT CONCAT_WS('/', rank, ranktid, stid, kusk, v12) FROM prog WHERE id = 122");
        const QVariant before = cell(row);
        const int r = rowOfSpar(w, 2);
        const QVariant shown = w->editor().dsprogobj()->value(r, field);
        // The refusal comes at the cell itself, before any save, and setData reports it by
        // returning false.
        QVERIFY(!editRight(w, 2, field, value));
        QCOMPARE(g_errors.size(), 1);
        QVERIFY2(g_errors.at(0).contains(value) && g_errors.at(0).contains(limit), qPrintable(g_errors.at(0)));
        QCOMPARE(w->editor().dsprogobj()->value(r, field), shown);
        // The dataset must be back in Browse with the old value. A row left in edit state would
        // hold a change that the user was told had been refused.
        QCOMPARE(w->editor().dsprogobj()->state(), ClientDataSet::Browse);
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QCOMPARE(cell(row), before);
    }

    // Without a race day only "Töm", "Sök ", "PoängSnitt" and "Hjälp" act;
    // "Töm" turns itself and the day's buttons ("Uppdatera variabler" among
    // them) off, and the picker's Cancel turns it on again.
    void buttonStatesFollowTheDay()
    {
        TfrmTavling *w = open();
        QVERIFY(w->ToolButton1->isEnabled());
        QVERIFY(w->ToolButton2->isEnabled());
        QVERIFY(w->ToolBtnBlixt->isEnabled());
        w->ToolBtnEmpty->click();
        QVERIFY(w->ToolButton2->isEnabled());
        QVERIFY(!w->ToolBtnBlixt->isEnabled());
        QVERIFY(!w->ToolBtnEmpty->isEnabled());
        QVERIFY(!w->ToolBtndelete->isEnabled());
        QVERIFY(w->ToolBtnSearch->isEnabled());
        QVERIFY(w->ToolButton1->isEnabled());

        whenModal([](QWidget *dlg) {
            if (auto *picker = qobject_cast<Tdlgtvldagar *>(dlg))
                picker->CancelBtn->click();
        });
        w->ToolBtnSearch->click();
        QVERIFY(!w->editor().dayShown());
        QVERIFY(w->ToolBtnEmpty->isEnabled());
        QVERIFY(w->ToolBtnSearch->isEnabled());
        QVERIFY(w->ToolButton1->isEnabled());
        QVERIFY(!w->ToolBtndelete->isEnabled());
        QVERIFY(!w->ToolBtnSave->isEnabled());
        QVERIFY(!w->ToolBtnBlixt->isEnabled());
        // "PoängSnitt" is on, and without a race opens nothing.
        QVERIFY(w->ToolButton2->isEnabled());
        // The start list is itself a subwindow of the frame, so the number is compared with the
        // one before the click, not with zero.
        const int fonster = m_mdi->subWindowList().size();
        w->ToolButton2->click();
        QCOMPARE(m_mdi->subWindowList().size(), fonster);
        // Nothing to add a race to.
        QVERIFY(!w->DBNavigator1->button(DBNavigator::Insert)->isEnabled());

        // The help button opens the window's help page.
        UrlCatcher catcher;
        // Both schemes are caught, so the test does not depend on which one the help address uses,
        // and no browser is started.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        w->ToolButton1->click();
        // The handlers are removed before the checks, because a failing check returns at once and
        // catcher is a local object.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QCOMPARE(catcher.urls.size(), 1);
        // The end of the path is compared, which leaves the server and folder of the help pages
        // free to change.
        QVERIFY2(catcher.urls.at(0).path().endsWith(QStringLiteral("/startlista.htm")), qPrintable(catcher.urls.at(0).toString()));
    }

    // Opened without a current race day: "PoängSnitt" is on, "Uppdatera variabler" off until a day is chosen.
    void buttonsAtOpenWithoutADay()
    {
        // Undoes the day and race that fixture() set. It must come before open(), which would
        // otherwise show day 1.
        m_dm->curtvlid = 0;
        m_dm->curdagid = 0;
        TfrmTavling *w = open();
        QVERIFY(!w->editor().dayShown());
        QVERIFY(w->ToolButton2->isEnabled());
        QVERIFY(!w->ToolBtnBlixt->isEnabled());
        QVERIFY(w->ToolBtnSearch->isEnabled());
        // "Töm" is on although no day is shown, the same state as after the picker's Cancel.
        QVERIFY(w->ToolBtnEmpty->isEnabled());
        QVERIFY(w->ToolButton1->isEnabled());
    }

    // The navigator adds a race to the shown day; the save gives it the next id.
    void addingARace()
    {
        TfrmTavling *w = open();
        w->DBNavigator1->button(DBNavigator::Insert)->click();
        QCOMPARE(g_errors, QStringList());
        // The day has races 1 to 3, so the added one is proposed as 3 + 1 = 4.
        QCOMPARE(w->EditLopp->text(), QStringLiteral("4"));
        QVERIFY(w->ToolBtnSave->isEnabled());
        QCOMPARE(w->DBGrid1->model()->rowCount(), 0);
        // The new race has no id before it is saved, so the data module keeps pointing at race 13
        // until then.
        QCOMPARE(m_dm->curtvlid, 13);
        w->EditStarttid->selectAll();
        QTest::keyClicks(w->EditStarttid, "17:20");
        // Coming back to the window keeps the race being added.
        w->FormActivate();
        QCOMPARE(w->EditStarttid->text(), QStringLiteral("17:20"));
        QCOMPARE(w->EditLopp->text(), QStringLiteral("4"));
        w->ComboDivision->lineEdit()->selectAll();
        QTest::keyClicks(w->ComboDivision->lineEdit(), "L");
        w->ToolBtnSave->click();
        QCOMPARE(g_errors, QStringList());
        QVERIFY(!w->ToolBtnSave->isEnabled());
        // The ids in use are 11, 12, 13 and 21, so the next is 22 although the race belongs to day
        // 1. Date and track were not typed; they come from the day shown.
        QCOMPARE(cell("SELECT CONCAT_WS('/', datum, bana, lopp, division, starttid) FROM tvl WHERE id = 22").toString(),
                 QStringLiteral("2024-03-09/S/4/L/17:20"));
        // The save hands the new id on to the data module, and the window stays on the race it
        // added.
        QCOMPARE(m_dm->curtvlid, 22);
        QCOMPARE(w->EditLopp->text(), QStringLiteral("4"));
        QCOMPARE(w->ComboDivision->currentText(), QStringLiteral("L"));
    }

    // A window restored maximised shows the race's own division, not the list's first code.
    void divisionShownWhenOpenedMaximised_data()
    {
        QTest::addColumn<QString>("division");
        QTest::newRow("L") << "L";
        QTest::newRow("3") << "3";
        QTest::newRow("K") << "K";
    }

    void divisionShownWhenOpenedMaximised()
    {
        QFETCH(QString, division);
        db().exec("UPDATE tvl SET division = ? WHERE id = 13", {division});
        {
            // The inner block matters: QSettings writes its file at the latest when it is
            // destroyed, and that must happen before the window opens and reads it.
            QSettings pos(formpositionerFil(), QSettings::IniFormat);
            pos.beginGroup(QStringLiteral("frmTavling"));
            pos.setValue(QStringLiteral("InitMax"), true);
        }
        TfrmTavling *w = open();
        // Makes sure that the stored setting took effect; otherwise the checks below would be made
        // on a window of normal size.
        QVERIFY(qobject_cast<QMdiSubWindow *>(w->parentWidget())->isMaximized());
        QCOMPARE(w->EditLopp->text(), QStringLiteral("3"));
        QCOMPARE(w->ComboDivision->currentText(), division);
        // An editable combo box can show one text while another item is current, so the text and
        // the selected item are compared separately.
        QCOMPARE(w->ComboDivision->itemText(w->ComboDivision->currentIndex()), division);
        QVERIFY(w->ComboDivision->count() > 3);
        QCOMPARE(g_errors, QStringList());
    }

    // Twelve starters, one with a 30-letter name: the row numbers, the name and
    // the handicap column show whole.
    void rowNumbersAndColumnsFitTheirTexts()
    {
        const QString longName = QStringLiteral("Åsa O'Hara Vom Schwarzwaldhöhe");
        QCOMPARE(longName.size(), 30);
        // The name needs 30 characters, and the column is widened when it holds fewer than 50. The
        // length is looked up first, so the ALTER TABLE is run when it is needed and not
        // otherwise.
        if (cell("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                 "AND TABLE_NAME = 'horse' AND COLUMN_NAME = 'namn'").toInt() < 50)
            db().execDirect(QStringLiteral("ALTER TABLE horse MODIFY namn VARCHAR(50)"));
        db().exec("INSERT INTO horse (id, namn) VALUES (100, ?)", {longName});
        // Number 7 gets the long name, the others share horses 1 to 5 through 1 + spar % 5: number
        // 4 gives horse 5 and number 5 gives horse 1. Race 11 is used because it has no starts of
        // its own.
        for (int spar = 1; spar <= 12; ++spar)
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v43, atgkod, tid) VALUES (?, 11, ?, ?, ?, ?, ?)",
                      {1100 + spar, spar == 7 ? 100 : 1 + spar % 5, spar, spar > 10 ? 40 : 20,
                       spar == 3 ? QStringLiteral("W99999") : QString(), QStringLiteral("15,3g")});
        m_dm->curtvlid = 11;
        TfrmTavling *w = open();
        QCoreApplication::processEvents();
        QCOMPARE(w->DBGrid1->model()->rowCount(), 12);
        const int nameRow = rowOfSpar(w, 7);
        QCOMPARE(w->DBGrid1->model()->index(nameRow, 0).data().toString(), longName);

        for (DBGrid *g : {w->DBGrid1, w->DBGrid2}) {
            QHeaderView *rows = g->verticalHeader();
            // Rows count from 0, so row 11 is the twelfth and has the widest number, two digits.
            QCOMPARE(rows->model()->headerData(11, Qt::Vertical).toString(), QStringLiteral("12"));
            const int margin = g->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rows);
            // The text needs its own width and the style's header margin on both sides of it.
            QVERIFY2(rows->width() >= QFontMetrics(rows->font()).horizontalAdvance(QStringLiteral("12")) + 2 * margin,
                     qPrintable(QString::number(rows->width())));
        }

        const QFontMetrics fm(w->DBGrid1->font());
        QHeaderView *cols = w->DBGrid1->horizontalHeader();
        auto *left = w->DBGrid1->dataSetModel();
        const int horse = left->columnOfField(QStringLiteral("horse"));
        const int m = left->columnOfField(QStringLiteral("va43"));
        // The name is drawn in a cell and measured in the grid's font, while the title "m" is
        // measured in the header's font; the two fonts can differ.
        QVERIFY2(cols->sectionSize(horse) >= fm.horizontalAdvance(longName), qPrintable(QString::number(cols->sectionSize(horse))));
        QVERIFY(cols->sectionSize(m) >= QFontMetrics(cols->font()).horizontalAdvance(QStringLiteral("m")));
        // Every column of the left grid lies inside what the grid shows.
        for (int c : {horse, left->columnOfField(QStringLiteral("spar")), m})
            QVERIFY2(w->DBGrid1->columnViewportPosition(c) + w->DBGrid1->columnWidth(c) <= w->DBGrid1->viewport()->width(),
                     qPrintable(QStringLiteral("column %1 ends at %2 of %3")
                                    .arg(c)
                                    .arg(w->DBGrid1->columnViewportPosition(c) + w->DBGrid1->columnWidth(c))
                                    .arg(w->DBGrid1->viewport()->width())));
        // The right grid's titles are not cut either.
        auto *right = w->DBGrid2->dataSetModel();
        QHeaderView *rcols = w->DBGrid2->horizontalHeader();
        const int kvot = right->columnOfField(QStringLiteral("va82"));
        // The title of va82 is much longer than a small number in its cells, so a width taken from
        // the values would cut it.
        QVERIFY(rcols->sectionSize(kvot) >= QFontMetrics(rcols->font()).horizontalAdvance(QStringLiteral("Spårtidkvot")));
        // Nor a driver code or a time wider than its title.
        for (const auto &[field, text] : {std::pair{"atgkod", "W99999"}, std::pair{"tid", "15,3g"}}) {
            const int c = right->columnOfField(QLatin1String(field));
            // Here it is the cell text that is wider than the title: "W99999" is the code given to
            // number 3, and "15,3g" is the time of all twelve starts.
            QVERIFY2(rcols->sectionSize(c) >= QFontMetrics(w->DBGrid2->font()).horizontalAdvance(QLatin1String(text)),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(field)).arg(rcols->sectionSize(c))));
        }
    }

    // The grid's titles are the variable catalogue's.
    void variableTitlesComeFromTheCatalogue()
    {
        TfrmTavling *w = open();
        for (int n = 1; n <= 91; ++n) {
            if (n == 59 || n == 60)
                continue; // the user's names when the register gives them
            // The number in the field name and the catalogue number must mean the same variable. A
            // grid column shifted by one step would show up as a wrong title here.
            QCOMPARE(header(w->DBGrid2, QStringLiteral("va%1").arg(n)), Startvariabler::etikett(n));
        }
    }

    void columnLayoutIsKept()
    {
        TfrmTavling *w = open();
        QHeaderView *h = w->DBGrid2->horizontalHeader();
        const int rank = w->DBGrid2->dataSetModel()->columnOfField(QStringLiteral("rank"));
        const int va5 = w->DBGrid2->dataSetModel()->columnOfField(QStringLiteral("va5"));
        // moveSection takes visual positions, while resizeSection and setSectionHidden take
        // logical ones. The index in va5 therefore still means the same column after the move.
        h->moveSection(h->visualIndex(va5), 0);
        h->resizeSection(va5, 77);
        h->setSectionHidden(rank, true);
        // The layout is stored when the window goes, so the window is closed and its deletion
        // carried out before the file is looked for and a second window is opened.
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QFile::exists(QDir(m_home.path()).filePath(QStringLiteral("startl.txt"))));

        TfrmTavling *again = open();
        QHeaderView *h2 = again->DBGrid2->horizontalHeader();
        // logicalIndex(0) gives the column that is drawn first, which must be the one moved there
        // in the earlier window.
        QCOMPARE(h2->logicalIndex(0), va5);
        QCOMPARE(h2->sectionSize(va5), 77);
        QVERIFY(h2->isSectionHidden(rank));
        // The moved column must still carry its own title, not that of the place it was moved to.
        QCOMPARE(header(again->DBGrid2, "va5"), QStringLiteral("BanP"));
    }
};

int main(int argc, char **argv)
{
    // QApplication chooses its platform when it is built, so the variable has to be set before
    // that. A platform already given in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Declared after app and therefore destroyed before it: widgets must not outlive the
    // QApplication.
    TestTfrmTavling t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_tfrmtavling.moc"
