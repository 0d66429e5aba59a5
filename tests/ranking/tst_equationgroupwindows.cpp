/*
 * Runs the equation-group window, its copy dialog and the ranking-winners report against a test
 * database, and checks both the widgets and the stored rows. The database and data module are
 * opened once and shared by the tests; init() rewrites the groups, equations and terms before each
 * test and each data row, and the expected numbers count from those rows. Dialogs are answered
 * through callbacks, and error messages land in a list, so a test can run without a user. The
 * tests that press keys need an active window first, and wait for the focus to move before the
 * next key is sent.
 */
#include "Clock.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSetModel.h"
#include "ErrorBox.h"
#include "TDlgRankingVinnare.h"
#include "TQRRankingVinnare.h"
#include "Tdlgekvgrp.h"
#include "SampleRaceDays.h"
#include "Tdm.h"
#include "TestDb.h"
#include "UrlCatcher.h"
#include "TfrmEkvgrp.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QProgressBar>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
// Messages gathered since init() last emptied the list. Tests compare the whole list, so an
// unexpected extra message fails them too.
QStringList g_fel;
// Takes the place of the message box for the whole run. It drops the parent widget and shows
// nothing, so an error does not stop the test to wait for a click.
void registreraFel(QWidget *, const QString &text)
{
    g_fel << text;
}
} // namespace

// The equation-group window with its copy dialog, and the ranking-winners
// report as the menu runs it.
class TestEquationGroupWindows : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after m_t so that it is destroyed before the database it was attached from, the
    // same order as in cleanupTestCase().
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_config;
    // Today is 10 May 2024 for code that asks Clock. The default period that rankingWinners()
    // expects, 2022-05-11 to 2024-05-09, depends on this date.
    FixedClock m_clock{QDateTime(QDate(2024, 5, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    // For counts and whole-number columns. A result that is no number, such as NULL, reads as 0.
    int antal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

private Q_SLOTS:
    // The settings directory, error handler and clock are in place before the data module is
    // created, so that its start already runs under them. The temporary directory keeps settings
    // looked up through XDG_CONFIG_HOME apart from the user's own.
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ErrorBox::setHandler(registreraFel);
        Clock::setInstance(&m_clock);
        // A database that cannot be set up is reported as a failed test with its reason; QtTest
        // then skips the test functions, which would otherwise use null pointers.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ekvgrpfonster"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The clock is a member of this object, so the global pointer to it is taken back before
        // the object goes away.
        ErrorBox::setHandler(nullptr);
        Clock::setInstance(nullptr);
        m_dm.reset();
        m_t.reset();
    }
    // Gives every test the same start: three groups, three equations and five terms, with group 1
    // active. Tables outside this set, such as prog and tvl, keep what an earlier test left, so
    // tests that use them empty them themselves.
    void init()
    {
        g_fel.clear();
        for (const char *t : {"mlr", "mlrrad", "ekvgrp"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec("INSERT INTO ekvgrp (id, namn) VALUES (1, 'Bas'), (2, 'Test'), (3, 'Tom')");
        // Equations 10 and 11 belong to group 1 and equation 20 to group 2. Group 3 has none,
        // which makes it the empty source and the free target in copying().
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, datum) VALUES "
             "(10, 1, 1, 'A', 'K', '1', 'S', '_', '2024-05-01'), (11, 1, 2, 'Z', 'Z', 'Z', 'Z', '_', NULL), "
             "(20, 2, 1, 'V', 'M', 'Z', 'Z', '_', NULL)");
        // Equation 10 has two terms, 11 has one and 20 has two. Copying group 1 therefore brings 2
        // + 1 = 3 terms, and deleting group 2 takes 2 away.
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, sign) VALUES (1, 10, 0, '_', '_'), (2, 10, 12, '_', '*'), "
             "(3, 11, 0, '_', '_'), (4, 20, 0, '_', '_'), (5, 20, 40, 'P', '**')");
        // The active group is held both in the table and in the data module. Both are set here,
        // because the tests check that the two change together. The row with id 1 has to exist
        // already, since an UPDATE adds none.
        exec("UPDATE installning SET ekvgrp = 1 WHERE id = 1");
        m_dm->ekvgrp = 1;
        m_dm->beroende = 1;
    }

    // The first row of the set is current when the window opens, so the two fields show group 1
    // without any navigation.
    void opens()
    {
        QMdiArea mdi;
        auto *w = new TfrmEkvgrp(&mdi, *m_dm);
        QCOMPARE(w->windowTitle(), QStringLiteral("Ekvationsgrupper"));
        QCOMPARE(w->dsEkvgrp->recordCount(), 3);
        QCOMPARE(w->Edit1->text(), QStringLiteral("1"));
        QCOMPARE(w->Edit2->text(), QStringLiteral("Bas"));
        QCOMPARE(w->dsrcEkvgrp->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nr"));
        QCOMPARE(w->dsrcEkvgrp->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Namn"));
        QVERIFY(!(w->dsrcEkvgrp->flags(w->dsrcEkvgrp->index(0, 0)) & Qt::ItemIsEditable));
        // The window itself is not shown here, and isVisible() would be false for every child.
        // isVisibleTo() tells whether the button would appear once the window does, so it catches
        // a button that was not hidden.
        QVERIFY(!w->ToolBtnEmpty->isVisibleTo(w));
        QVERIFY(!w->ToolBtnSearch->isVisibleTo(w));
        QCOMPARE(w->ToolBtnBlixt->toolTip(), QStringLiteral("Kopiera ekvationer"));
        QVERIFY(!w->ProgressBar1->isVisibleTo(w));
    }

    // Group 7 is stored after the window has read groups 1 to 3. Counting on from the window's own
    // rows would give 4; the expected 8 shows that the number follows the highest one in the
    // table.
    void newGroupGetsNextNumber()
    {
        QMdiArea mdi;
        auto *w = new TfrmEkvgrp(&mdi, *m_dm);
        exec("INSERT INTO ekvgrp (id, namn) VALUES (7, 'Annan')"); // not in the window's rows
        w->DBNavigator1->btnClick(DBNavigator::Insert);
        w->dsEkvgrp->setFieldValue("namn", "Ny");
        w->DBNavigator1->btnClick(DBNavigator::Post);
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QCOMPARE(db().scalar("SELECT namn FROM ekvgrp WHERE id = 8").toString(), QStringLiteral("Ny"));
    }

    // Calls the double-click handler directly, with no focus or mouse involved. The choice has to
    // reach the data module and the stored setting, and then the window goes away.
    void activatingByDoubleClick()
    {
        QMdiArea mdi;
        QPointer<TfrmEkvgrp> w = new TfrmEkvgrp(&mdi, *m_dm);
        w->show();
        QVERIFY(w->dsEkvgrp->locate("id", {2}));
        w->DBGrid1DblClick();
        QCOMPARE(m_dm->ekvgrp, 2);
        QCOMPARE(antal("SELECT ekvgrp FROM installning WHERE id = 1"), 2);
        // The QPointer turns null when the window is destroyed. The macro keeps the event loop
        // running meanwhile, so a deletion that is put off until later still gets done.
        QTRY_VERIFY(w.isNull());
    }

    // Enter on a group does what the double-click does. A row still being
    // typed is saved first and becomes the active group, whether the user
    // double-clicks it or presses Enter. The grid has the keyboard, as it has
    // for a user who tabbed to it; a name typed into its cell is ended by one
    // Enter, and the next makes the group active.
    void activatingFromTheKeyboard_data()
    {
        // nyRad adds a new row instead of choosing group 2, enter picks the key over the
        // double-click, and iCellen types the name through the cell's editor. iCellen is read only
        // when nyRad is true.
        QTest::addColumn<bool>("nyRad");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<bool>("iCellen");
        QTest::newRow("Enter on a stored group") << false << true << false;
        QTest::newRow("Enter on a row being typed") << true << true << false;
        QTest::newRow("double-click on a row being typed") << true << false << false;
        QTest::newRow("Enter after typing the name into its cell") << true << true << true;
    }
    void activatingFromTheKeyboard()
    {
        QFETCH(bool, nyRad);
        QFETCH(bool, enter);
        QFETCH(bool, iCellen);
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmEkvgrp> w = new TfrmEkvgrp(&mdi, *m_dm);
        // The window sits inside a parent widget within the MDI area, and it is this parent that
        // has to be shown for the grid to become visible and able to take the focus.
        w->parentWidget()->show();
        // Without an active window QApplication::focusWidget() stays null, and the focus checks
        // below would time out.
        QApplication::setActiveWindow(&mdi);
        w->DBGrid1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->DBGrid1);
        if (nyRad) {
            w->DBNavigator1->btnClick(DBNavigator::Insert);
            if (iCellen) {
                w->DBGrid1->setFocus();
                // Column 1 holds the name. Typing in the number column would open no editor, as
                // its cells are not editable.
                w->DBGrid1->setCurrentIndex(w->DBGrid1->currentIndex().siblingAtColumn(1));
                // The first letter opens the cell's editor, the rest are typed into it.
                QTest::keyClicks(w->DBGrid1, QStringLiteral("S"));
                // The remaining letters must go to the editor and not to the grid, so the test
                // waits until the focus has left the grid. "S" and "krivs" together make "Skrivs".
                QTRY_VERIFY(QApplication::focusWidget() != w->DBGrid1);
                QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("krivs"));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
                QTRY_COMPARE(QApplication::focusWidget(), w->DBGrid1);
                // The first Enter ends the editing and nothing more: the window must still be
                // there for the second one.
                QVERIFY(w);
            } else {
                // "+" opened the name's editor; the user leaves it for the grid.
                w->DBGrid1->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), w->DBGrid1);
                w->dsEkvgrp->setFieldValue("namn", "Skrivs");
                // Makes sure the row is still unsaved, so that the activation below has to store
                // it by itself.
                QVERIFY(w->dsEkvgrp->state() != ClientDataSet::Browse);
            }
        } else {
            QVERIFY(w->dsEkvgrp->locate("id", {2}));
        }
        // Groups 1 to 3 exist, so the new row is stored as 4; otherwise group 2 was chosen above.
        const int vantad = nyRad ? 4 : 2;
        QVERIFY(w->DBGrid1->currentIndex().isValid());
        if (enter)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            Q_EMIT w->DBGrid1->doubleClicked(w->DBGrid1->currentIndex());
        // The messages are checked first, so that a failed save shows its own text instead of only
        // a wrong group number.
        QVERIFY2(g_fel.isEmpty(), qPrintable(g_fel.join('\n')));
        QCOMPARE(m_dm->ekvgrp, vantad);
        QCOMPARE(antal("SELECT ekvgrp FROM installning WHERE id = 1"), vantad);
        QCOMPARE(db().scalar("SELECT namn FROM ekvgrp WHERE id = ?", {vantad}).toString(),
                 nyRad ? QStringLiteral("Skrivs") : QStringLiteral("Test"));
        QTRY_VERIFY(w.isNull());
    }

    // "+" takes the keyboard to the new row's name, so that what is typed next
    // names the group; a new row without a name is neither stored nor made
    // active, whether the user double-clicks it, presses Enter on it or saves it.
    void namingANewGroup_data()
    {
        // An empty value here goes straight to typing the name. The other values are matched as
        // plain strings in namingANewGroup(), so a misspelt one would quietly run the same way as
        // the empty one.
        QTest::addColumn<QString>("fore");   // what the user does before typing a name
        QTest::addColumn<QString>("fel");    // the message that gives
        QTest::newRow("type at once") << QString() << QString();
        QTest::newRow("double-click the new row") << "dubbelklick" << QString();
        QTest::newRow("Enter on the new row") << "enter" << QString();
        QTest::newRow("save it without a name") << "spara" << "Namn måste anges";
    }
    // Every data row ends alike: the name is typed, one Enter closes the editor and the next
    // activates group 4. What differs is the attempt made before that with no name, which must
    // leave the table and the active group alone and put the keyboard back in the name's editor.
    void namingANewGroup()
    {
        QFETCH(QString, fore);
        QFETCH(QString, fel);
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmEkvgrp> w = new TfrmEkvgrp(&mdi, *m_dm);
        w->parentWidget()->show();
        QApplication::setActiveWindow(&mdi);
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        // The button is looked up by its object name and pressed with the space bar, because the
        // focus has to move from the button itself to the new row. Calling btnClick() would not
        // show that.
        auto *plus = w->DBNavigator1->findChild<QToolButton *>(QStringLiteral("nbInsert"));
        QVERIFY(plus);
        plus->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), plus);
        QTest::keyClick(plus, Qt::Key_Space);
        QCOMPARE(w->dsEkvgrp->state(), ClientDataSet::Insert);
        // The name's editor has the keyboard.
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        // The focused line edit must lie inside the grid, which rules out another line edit in the
        // window.
        QVERIFY(w->DBGrid1->isAncestorOf(QApplication::focusWidget()));
        if (fore == QLatin1String("dubbelklick") || fore == QLatin1String("enter")) {
            // The editor is left empty first, as a user who clicks back into the grid does.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            // Return on the empty editor only closes it. The attempt to activate the nameless row
            // comes next, from the grid.
            QTRY_COMPARE(QApplication::focusWidget(), w->DBGrid1);
            if (fore == QLatin1String("enter")) {
                QTest::keyClick(w->DBGrid1, Qt::Key_Return);
            } else {
                Q_EMIT w->DBGrid1->doubleClicked(w->DBGrid1->currentIndex());
            }
        } else if (fore == QLatin1String("spara")) {
            w->DBNavigator1->btnClick(DBNavigator::Post);
            // Saving without a name gives exactly one message; the two ways of activating give
            // none.
            QCOMPARE(g_fel, QStringList{fel});
        }
        QVERIFY(w);
        // The nameless row has not been stored, so the table still has the three groups from
        // init(), and group 1 is still active.
        QCOMPARE(antal("SELECT COUNT(*) FROM ekvgrp"), 3);
        QCOMPARE(m_dm->ekvgrp, 1);
        // After each attempt the editor is open again without the test doing anything, so the
        // letters that follow become the name.
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Kvallslopp"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), w->DBGrid1);
        QTest::keyClick(w->DBGrid1, Qt::Key_Return);
        // Compared again at the end: naming and activating the group must not have added a message
        // to the one already expected.
        QCOMPARE(g_fel, fel.isEmpty() ? QStringList() : QStringList{fel});
        QCOMPARE(db().scalar("SELECT namn FROM ekvgrp WHERE id = 4").toString(), QStringLiteral("Kvallslopp"));
        QCOMPARE(m_dm->ekvgrp, 4);
        QTRY_VERIFY(w.isNull());
    }

    // A stored group's name wiped in its cell is not stored: the group keeps it.
    void aStoredGroupKeepsItsName()
    {
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmEkvgrp> w = new TfrmEkvgrp(&mdi, *m_dm);
        w->parentWidget()->show();
        QApplication::setActiveWindow(&mdi);
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        QVERIFY(w->dsEkvgrp->locate("id", {2}));
        w->DBGrid1->setFocus();
        w->DBGrid1->setCurrentIndex(w->DBGrid1->currentIndex().siblingAtColumn(1));
        QTRY_COMPARE(QApplication::focusWidget(), w->DBGrid1);
        // F2 opens the editor on the present name. Ctrl+A and Delete then empty it, so that the
        // Return tries to store an empty name.
        QTest::keyClick(w->DBGrid1, Qt::Key_F2);
        QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(g_fel, QStringList{"Namn måste anges"});
        QCOMPARE(db().scalar("SELECT namn FROM ekvgrp WHERE id = 2").toString(), QStringLiteral("Test"));
        // The window's own row has to be back to the old name as well, not just the table;
        // otherwise the grid would show an empty name for a group that still has one.
        QCOMPARE(w->dsEkvgrp->fieldByName("namn").toString(), QStringLiteral("Test"));
        QVERIFY(w);
        w->close();
    }

    // The active group stays; another group goes with its equations and terms.
    void deleting_data()
    {
        // The last three columns are the rows expected to remain in ekvgrp, mlr and mlrrad,
        // counted over all groups.
        QTest::addColumn<int>("grupp");
        QTest::addColumn<QString>("fel");
        QTest::addColumn<int>("grupper");
        QTest::addColumn<int>("ekvationer");
        QTest::addColumn<int>("termer");
        QTest::newRow("aktiv grupp") << 1 << "Den aktiva ekvationsgruppen kan inte tas bort" << 3 << 3 << 5;
        // Group 2 owns equation 20 with its two terms, so 3 - 1 = 2 equations and 5 - 2 = 3 terms
        // remain. The empty group 3 below takes nothing with it.
        QTest::newRow("annan grupp") << 2 << "" << 2 << 2 << 3;
        QTest::newRow("tom grupp") << 3 << "" << 2 << 3 << 5;
    }
    void deleting()
    {
        QFETCH(int, grupp);
        QFETCH(QString, fel);
        QFETCH(int, grupper);
        QFETCH(int, ekvationer);
        QFETCH(int, termer);
        QMdiArea mdi;
        auto *w = new TfrmEkvgrp(&mdi, *m_dm);
        // Turns off the question before a delete, which would otherwise wait for an answer.
        w->DBNavigator1->setConfirmDelete(false);
        QVERIFY(w->dsEkvgrp->locate("id", {grupp}));
        w->DBNavigator1->btnClick(DBNavigator::Delete);
        // Joining an empty list gives an empty string, so a data row with an empty fel demands
        // that no message came.
        QCOMPARE(g_fel.join('\n'), fel);
        QCOMPARE(antal("SELECT COUNT(*) FROM ekvgrp"), grupper);
        // The window's rows and the table must agree: a refused delete may not take the row out of
        // the grid either.
        QCOMPARE(w->dsEkvgrp->recordCount(), grupper);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlr"), ekvationer);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad"), termer);
        QCOMPARE(antal("SELECT ekvgrp FROM installning WHERE id = 1"), 1);
        QCOMPARE(m_dm->ekvgrp, 1);
    }

    void copying_data()
    {
        QTest::addColumn<QString>("fran");
        QTest::addColumn<QString>("till");
        QTest::addColumn<QString>("fel");
        QTest::addColumn<bool>("ok");
        // The texts are the list entries as the dialog writes them, number, three spaces and name.
        // A bare "1" matches no entry and is refused, although group 1 exists.
        QTest::newRow("giltig") << "1   Bas" << "3   Tom" << "" << true;
        QTest::newRow("samma grupp") << "1   Bas" << "1   Bas" << "Olika ekvationsgrupper måste väljas" << false;
        QTest::newRow("tom grupp") << "3   Tom" << "1   Bas" << "Kopiering från tom grupp går ej" << false;
        QTest::newRow("inskrivet tal") << "1" << "3   Tom" << "Ekvationsgrupp måste väljas" << false;
        QTest::newRow("inget mål") << "1   Bas" << "" << "Ekvationsgrupp måste väljas" << false;
    }
    void copying()
    {
        QFETCH(QString, fran);
        QFETCH(QString, till);
        QFETCH(QString, fel);
        QFETCH(bool, ok);
        QMdiArea mdi;
        auto *w = new TfrmEkvgrp(&mdi, *m_dm);
        QStringList listade;
        bool fokusMal = false;
        bool fokusKalla = false;
        // Stands in for running the dialog. It notes the entries, fills in both lists and presses
        // OK, and the window goes on with the value returned as the user's answer. It is called
        // once for each click on the copy button.
        w->visaDialog = [&](Tdlgekvgrp &d) {
            for (int i = 0; i < d.ComboBox1->count(); ++i)
                listade << d.ComboBox1->itemText(i);
            d.show();
            QApplication::setActiveWindow(&d);
            d.ComboBox1->setCurrentText(fran);
            d.ComboBox2->setCurrentText(till);
            d.OKBtn->click();
            // The focus is read before the dialog is hidden, since hiding it would move the focus
            // away.
            fokusMal = d.ComboBox2->hasFocus();
            fokusKalla = d.ComboBox1->hasFocus();
            // OK leaves the dialog open when it refuses the choice. That case is returned as a
            // cancel; a dialog that closed gives its own result.
            const bool stangd = !d.isVisible();
            d.hide();
            return stangd ? d.result() : int(QDialog::Rejected);
        };
        w->ToolBtnBlixt->click();
        QCOMPARE(listade, (QStringList{"1   Bas", "2   Test", "3   Tom"}));
        QCOMPARE(g_fel.join('\n'), fel);
        if (!ok) {
            // Back to the list named by the message.
            QCOMPARE(fokusMal, till.isEmpty());
            QCOMPARE(fokusKalla, !till.isEmpty());
            QCOMPARE(antal("SELECT COUNT(*) FROM mlr"), 3);
            return;
        }
        // Group 1 has equations 10 and 11, with 2 + 1 = 3 terms, and all of them must now also
        // stand under group 3.
        QCOMPARE(w->kopierade, 2);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlr WHERE ekvgrp = 3"), 2);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad WHERE mlrid IN (SELECT id FROM mlr WHERE ekvgrp = 3)"), 3);
        QVERIFY(!w->ProgressBar1->isVisibleTo(w));
        // The second copy adds nothing.
        w->ToolBtnBlixt->click();
        // The totals stay at 3 + 2 = 5 equations and 5 + 3 = 8 terms from the first copy. The
        // dialog callback has run again and added to listade, which is why that list was checked
        // before this.
        QCOMPARE(w->kopierade, 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlr"), 5);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad"), 8);
    }

    // The table refuses a term part-way through "Kopiera ekvationer": the
    // target group is left as it was, with no equation of its constant only;
    // copied again once the table takes the term, every equation comes whole.
    void aRefusedTermLeavesNoEquationBehind()
    {
        // Clears away a trigger left by an interrupted run, on which the CREATE would fail.
        db().execDirect("DROP TRIGGER IF EXISTS vagra_term");
        db().execDirect("CREATE TRIGGER vagra_term BEFORE INSERT ON mlrrad FOR EACH ROW "
                        "IF NEW.varid = 12 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Termen nekades'; END IF");
        // A failing check returns from the test at once. The guard still drops the trigger then,
        // so that later tests can insert their terms; IF EXISTS covers the normal run, where the
        // test has dropped it already.
        const auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS vagra_term"); });
        QMdiArea mdi;
        auto *w = new TfrmEkvgrp(&mdi, *m_dm);
        w->visaDialog = [](Tdlgekvgrp &d) {
            d.ComboBox1->setCurrentText(QStringLiteral("1   Bas"));
            d.ComboBox2->setCurrentText(QStringLiteral("3   Tom"));
            return int(QDialog::Accepted);
        };
        w->ToolBtnBlixt->click();
        QCOMPARE(g_fel.size(), 1);
        QVERIFY2(g_fel.first().contains(QStringLiteral("Termen nekades")), qPrintable(g_fel.first()));
        // Only equation 10 has a term with varid 12, yet equation 11 must be missing too: the copy
        // is undone as a whole, and no transaction is left open.
        QCOMPARE(antal("SELECT COUNT(*) FROM mlr WHERE ekvgrp = 3"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlr"), 3);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad"), 5);
        QVERIFY(!m_dm->db().transactionOpen());

        db().execDirect("DROP TRIGGER vagra_term");
        g_fel.clear();
        // The same window copies again, so the failure must not have left it in a state that
        // blocks or shortens the next attempt.
        w->ToolBtnBlixt->click();
        QCOMPARE(g_fel, QStringList());
        QCOMPARE(w->kopierade, 2);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad WHERE varid = 12 AND mlrid IN (SELECT id FROM mlr WHERE ekvgrp = 3)"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad WHERE mlrid IN (SELECT id FROM mlr WHERE ekvgrp = 3)"), 3);
    }

    void rankingWinners_data()
    {
        QTest::addColumn<QString>("startsatt");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("bort");
        QTest::addColumn<int>("beroende");
        QTest::addColumn<QString>("urval");
        QTest::addColumn<QStringList>("lopp");
        // In the urval text the first letter is the start method and the last the track, while Z
        // stands where nothing was chosen. Race 4 is missing from every row, as it is run on 10
        // May, the day after the period ends.
        QTest::newRow("allt") << "Z" << "Z" << "" << 1 << "Urval ZZZZZ" << QStringList{"1", "2", "3"};
        QTest::newRow("auto på S") << "A" << "S" << "" << 1 << "Urval AZZZS" << QStringList{"1", "3"};
        // The letters typed in lower case remove divisions A and B, the races 1 and 2, and leave
        // race 3 with division 1.
        QTest::newRow("ab") << "Z" << "Z" << "ab" << 2 << "Urval ZZZZZ" << QStringList{"3"};
    }
    void rankingWinners()
    {
        QFETCH(QString, startsatt);
        QFETCH(QString, bana);
        QFETCH(QString, bort);
        QFETCH(int, beroende);
        QFETCH(QString, urval);
        QFETCH(QStringList, lopp);
        // init() does not touch these tables, and rows from another test would show up as extra
        // winners.
        db().execDirect("DELETE FROM prog");
        db().execDirect("DELETE FROM tvl");
        db().execDirect("DELETE FROM ban");
        exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla'), (2, 'J', 'Jägersro')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES "
             "(1, '2024-05-01', 'S', 1, 'A', 'K', 'A'), (2, '2024-05-01', 'S', 2, 'V', 'K', 'B'), "
             "(3, '2024-05-09', 'S', 3, 'A', 'M', '1'), (4, '2024-05-10', 'S', 4, 'A', 'M', '1')");
        // Each race gets one start with plac '1', so every race inside the selection gives one row
        // in the report.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, `rank`, pvalue, ranktid, tidsrank, v25) VALUES "
             "(1, 1, 11, 1, '1', 1, 1.5, 2, 2.5, 35), (2, 2, 12, 2, '1', 2, 2.5, 1, 1.5, 40), "
             "(3, 3, 13, 3, '1', 3, 3.5, 3, 3.5, 50), (4, 4, 14, 4, '1', 1, 1.0, 1, 1.0, 10)");
        m_dm->beroende = beroende;
        QStringList banor;
        QDate fran, till;
        QString rubrik;
        std::unique_ptr<TQRRankingVinnare> kopia;
        QStringList fick;
        QString l18, l19, l20;
        // The first callback answers the dialog and the second receives the finished report. Both
        // copy what they see into local variables, which are compared after the call.
        const bool gjord = Rankingvinnare1Click(
            *m_dm, nullptr,
            [&](TDlgRankingVinnare &d) {
                rubrik = d.windowTitle();
                // The dates are read but not changed, so the report runs on the dialog's own
                // default period.
                fran = d.DateTimePicker1->date();
                till = d.DateTimePicker2->date();
                for (int i = 0; i < d.ComboBox4->count(); ++i)
                    banor << d.ComboBox4->itemText(i);
                d.ComboBox1->setCurrentText(startsatt);
                d.ComboBox4->setCurrentText(bana);
                d.Edit1->setText(bort);
                return int(QDialog::Accepted);
            },
            [&](TQRRankingVinnare &qr) {
                for (const auto &r : qr.dsrankingvinnare())
                    fick << QString::number(r.lopp);
                l18 = qr.QRLabel18;
                l19 = qr.QRLabel19;
                l20 = qr.QRLabel20;
                // Inside the callback a failed QVERIFY leaves just the callback. The failure is
                // still recorded, and the test goes on below.
                QVERIFY(!qr.rapport().lines().isEmpty());
            });
        QVERIFY(gjord);
        QCOMPARE(rubrik, QStringLiteral("Ranking av vinnare"));
        QCOMPARE(fran, QDate(2022, 5, 11));
        QCOMPARE(till, QDate(2024, 5, 9));
        // S was stored before J, but the list puts Z first and then the tracks in order.
        QCOMPARE(banor, (QStringList{"Z", "J", "S"}));
        QCOMPARE(fick, lopp);
        QCOMPARE(l18, QStringLiteral("2022-05-11 - 2024-05-09"));
        QCOMPARE(l19, urval);
        QCOMPARE(l20, beroende == 1 ? QStringLiteral("Beroende variabel Placering") : QStringLiteral("Beroende variabel Tid"));
    }

    // The report's "Häst" column holds the winner's name, as the race-day
    // import registered it, not its driver's code.
    void rankingWinnersNameTheHorse()
    {
        for (const char *t : {"tvldag", "tvl", "pris", "prog", "horse", "hingst", "tranare", "agare", "kusk", "lopp", "tvlsum",
                              "tvlkva"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The import returns its error text, so an empty string means that it went through.
        QCOMPARE(SampleRaceDays::import(*m_dm, QStringLiteral("2025-06-05 BO Bollnäs V64"), QStringLiteral("250605bo.txt"),
                                        SampleRaceDays::file(QStringLiteral("250605bo.txt"))),
                 QString());
        // The first start of race 1 made its winner, as the result and the ranking run mark it.
        const int id = db().scalar("SELECT p.id FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.bana = 'BO' AND t.lopp = 1 "
                                   "ORDER BY p.spar LIMIT 1")
                           .toInt();
        QVERIFY(id > 0);
        exec("UPDATE prog SET plac = '1', `rank` = 2, pvalue = 1.5 WHERE id = ?", {id});
        const QString namn = db().scalar("SELECT h.namn FROM prog p JOIN horse h ON h.id = p.horseid WHERE p.id = ?", {id}).toString();
        const QString kod = db().scalar("SELECT atgkod FROM prog WHERE id = ?", {id}).toString();
        QVERIFY(!namn.isEmpty());
        // If the name and the code were equal, the last check could not tell which of them the
        // report had printed.
        QVERIFY(namn != kod);
        m_dm->beroende = 1;
        QList<QStringList> rader;
        const bool gjord = Rankingvinnare1Click(
            *m_dm, nullptr,
            [&](TDlgRankingVinnare &d) {
                // The race day, 5 June 2025, lies after the fixed clock's date and so outside the
                // default period. The dates must be set for the race to be found.
                d.DateTimePicker1->setDate(QDate(2025, 6, 1));
                d.DateTimePicker2->setDate(QDate(2025, 6, 30));
                return int(QDialog::Accepted);
            },
            [&](TQRRankingVinnare &qr) { rader = qr.rapport().lines(); });
        QVERIFY(gjord);
        // Finds the first line that has a "Häst" cell. Its position in that line is then used to
        // pick the name from the line below, so the test does not depend on the order of the
        // columns.
        qsizetype rubrik = -1;
        for (qsizetype i = 0; i < rader.size() && rubrik < 0; ++i)
            if (rader.at(i).contains(QStringLiteral("Häst")))
                rubrik = i;
        QVERIFY(rubrik >= 0 && rubrik + 1 < rader.size());
        const qsizetype kolumn = rader.at(rubrik).indexOf(QStringLiteral("Häst"));
        QCOMPARE(rader.at(rubrik + 1).value(kolumn), namn);
    }

    // The dialog as the user sees it: the labels and buttons of the program,
    // and "&Hjälp" opens the report's help page.
    void rankingWinnersDialogShown()
    {
        // Here the dialog is built and shown directly, without the menu function, because the
        // labels and buttons are checked as they appear on screen.
        TDlgRankingVinnare d(*m_dm);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QStringList etiketter;
        auto *form = d.findChild<QFormLayout *>();
        QVERIFY(form);
        for (int r = 0; r < form->rowCount(); ++r)
            if (auto *l = qobject_cast<QLabel *>(form->itemAt(r, QFormLayout::LabelRole)->widget()))
                etiketter << l->text();
        QCOMPARE(etiketter, (QStringList{"Period", "t.o.m.", "Divisioner som tas bort", "Startsätt", "Distans", "Division",
                                         "Bana"}));
        QStringList knappar;
        // Hidden buttons are left out, which is why the dialog has to be exposed before this loop.
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->isVisible())
                knappar << b->text();
        QCOMPARE(knappar, (QStringList{"&OK", "&Avsluta", "&Hjälp"}));
        // Must exist before the button is pressed, as it collects the address that the click
        // opens.
        UrlCatcher catcher;
        d.findChild<QPushButton *>(QStringLiteral("Button1"))->click();
        QCOMPARE(catcher.urls.size(), 1);
        QVERIFY2(catcher.urls.at(0).path().endsWith(QStringLiteral("/rankingavvinnare.htm")),
                 qPrintable(catcher.urls.at(0).toString()));
    }

    // A cancelled dialog must end the run: the function returns false and the report callback is
    // not called.
    void rankingWinnersCancelled()
    {
        bool visad = false;
        const bool gjord = Rankingvinnare1Click(
            *m_dm, nullptr, [](TDlgRankingVinnare &) { return int(QDialog::Rejected); },
            [&](TQRRankingVinnare &) { visad = true; });
        QVERIFY(!gjord);
        QVERIFY(!visad);
    }
};

QTEST_MAIN(TestEquationGroupWindows)
#include "tst_equationgroupwindows.moc"
