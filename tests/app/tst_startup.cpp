/*
 * Drives the program through its main menu, on one database, data module, main window and local
 * HTTP server that initTestCase builds and the tests share. A test typically triggers an item by
 * name, finds the window among the MDI children or the top-level widgets, acts on it and reads the
 * outcome from the window or the database. What one test leaves open or stored is what the next
 * one starts from. A modal dialog holds up the trigger that opens it, so such dialogs are answered
 * by a timer or a whenModal callback set up beforehand.
 */
#include "ApplicationSetup.h"
#include "Connection.h"
#include "CredentialStore.h"
#include "DBGrid.h"
#include "Clock.h"
#include "ErrorBox.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "Menyfonster.h"
#include "TdlgAntilopp.h"
#include "Tdlgtvldagar.h"
#include "WindowRun.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmStarttid.h"
#include "Tfrmutdbrowser.h"
#include "WindowOpeners.h"
#include "TfrmTavling.h"
#include "TfrmUtd.h"
#include "TfrmDD.h"
#include "TfrmKellydd.h"
#include "RegisterModel.h"
#include "PanelStatusBar.h"
#include "Tfrmmeny.h"
#include "Tfrmplodds.h"
#include "WindowKeys.h"
#include "WhenModal.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QSqlQuery>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTableWidget>
#include <QRegularExpression>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// Error texts reported since the last clear. The tests that check the list empty it first, so that
// an error from an earlier test is not laid at their door.
QStringList g_errors;
// Shows nothing, so an error cannot stop the test behind a modal box.
void recordError(QWidget *, const QString &text)
{
    g_errors << text;
}

// An existing file is emptied on opening, so data becomes its whole contents.
void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

// Gives the stored page as raw bytes and leaves the decoding to the caller. PEL_SOURCE_DIR must
// name the source tree; a file that cannot be opened ends the whole program through qFatal, not
// just one test.
QByteArray testfil(const QString &name)
{
    QFile f(qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/data/import/") + name);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(name));
    return f.readAll();
}
} // namespace

// The program as it starts: main window, data module on a database with two
// race days, the race-day picker and the menu's windows.
class TestStartup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Holds the connection files and the program's data and settings folders, and is removed with
    // its contents when the test object goes.
    QTemporaryDir m_dir;
    // Registered globally by address, so cleanupTestCase takes it out again while it still exists.
    MemoryCredentialStore m_store;
    std::unique_ptr<Tfrmmeny> m_meny;
    // Built on the main window and then handed to it through setDm, so the two know each other;
    // cleanupTestCase breaks that tie before either is destroyed.
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<Tdlgtvldagar> m_picker;
    std::unique_ptr<LocalHttpServer> m_server;

    // Read anew at each call and in order of creation: first() is the oldest open window and
    // last() the newest.
    QList<QMdiSubWindow *> children() const { return m_meny->mdiArea()->subWindowList(); }

private Q_SLOTS:
    void initTestCase()
    {
        // Set before anything else, so that errors during the set-up are caught too; the list is
        // compared with an empty one after DataModuleCreate.
        ErrorBox::setHandler(recordError);
        // A run's closing box would wait for a click.
        WindowRun::setSummaryHandler([](QWidget *, const QString &) {});
        CredentialStore::setInstance(&m_store);
        // The private server's socket is found below the data folder, which this test moves.
        if (qgetenv("PEL_DB_SOCKET").isEmpty())
            qputenv("PEL_DB_SOCKET", Connection::privateSocketPath().toLocal8Bit());
        // Moved before the main window and the data module are made, so that what they look up in
        // these folders is found below m_dir.
        qputenv("XDG_DATA_HOME", m_dir.filePath("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        // A member area with one week's race days, for the import window.
        m_server = std::make_unique<LocalHttpServer>(QStringLiteral("medlem"), QStringLiteral("trav"));
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        for (const char *f : {"veckan.txt", "250605bo.txt", "250607aj.txt"})
            m_server->put(QStringLiteral("medlem/") + QLatin1String(f), testfil(QLatin1String(f)));
        // The account's address contains the server's port, so it can be saved only once the
        // server is up.
        QVERIFY(saveMemberAccount(
                    {QStringLiteral("http://127.0.0.1:%1/").arg(m_server->port()), QStringLiteral("medlem"), QStringLiteral("trav")})
                    .settings);
        // The database calls report failure by throwing DbError. Caught here, it becomes a failed
        // set-up with a message; let out of the slot, it would end the program.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("startup"));
            const Db &db = m_t->db();
            db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2026-03-14', 'S', 'V75'), (2, '2026-03-15', 'Å', 'V64')");
            // One race for each day, tied to it by date and track: race 11 to day 1 and race 21 to
            // day 2. Tests further down count on these ids.
            db.exec("INSERT INTO tvl (id, datum, bana, lopp, v75, v5) VALUES (11, '2026-03-14', 'S', 1, 1, 0), "
                    "(21, '2026-03-15', 'Å', 1, 0, 1)");
            db.exec("INSERT INTO horse (id, namn) VALUES (1, 'Örnfjäll'), (2, 'Åsa O''Hara')");
            db.exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (101, 11, 1, 1), (201, 21, 2, 1)");

            // Both files must be in the folder before Tdm is built on it.
            writeFile(m_dir.filePath("plvhost.txt"), TestDb::hostFile());
            writeFile(m_dir.filePath("plvdb.txt"), m_t->databaseName().toUtf8() + "\n");

            m_meny = std::make_unique<Tfrmmeny>();
            // An empty string means success; a text would be shown by the comparison as the reason
            // for the failure.
            QCOMPARE(m_meny->FormCreate(), QString());
            m_dm = std::make_unique<Tdm>(m_meny.get(), m_dir.path());
            m_meny->setDm(m_dm.get());
            // Comes after setDm, so the main window already has its data module while the module
            // sets itself up.
            m_dm->DataModuleCreate();
            QCOMPARE(g_errors, QStringList());
            m_picker = std::make_unique<Tdlgtvldagar>(m_meny.get());
            m_picker->setDataSet(m_dm->dstvldag);
            // A global pointer that does not own the picker; cleanupTestCase clears it before the
            // picker is destroyed.
            dlgtvldagar = m_picker.get();
            kopplaMenyfonster(*m_meny, *m_dm);
            m_meny->show();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // Qt Test calls this even when the set-up failed, and m_meny may then be null.
        if (m_meny)
            m_meny->stangalla();
        // Taken down from the users to what they use: first the picker, then the data module,
        // which the main window lets go of beforehand, then the main window, and the database and
        // server last. In another order something would outlive what it points at.
        dlgtvldagar = nullptr;
        m_picker.reset();
        if (m_meny)
            m_meny->setDm(nullptr);
        m_dm.reset();
        m_meny.reset();
        m_t.reset();
        m_server.reset();
        CredentialStore::setInstance(nullptr);
        ErrorBox::setHandler(nullptr);
        WindowRun::setSummaryHandler(nullptr);
    }

    // "&Färger" and "&V86 XPress" open as windows of their own beside the
    // main window: neither modal nor in the MDI frame.
    void colourAndXpressOpenAsWindows_data()
    {
        QTest::addColumn<QString>("item");
        // Compared with the name from the meta-object, so it must be the exact class name. The
        // item column holds the action's object name, not the text shown in the menu.
        QTest::addColumn<QString>("klass");
        QTest::newRow("Färger") << "Frger1" << "TdlgBanProgInit";
        QTest::newRow("V86 XPress") << "V86XPress1" << "TfrmV86";
    }
    void colourAndXpressOpenAsWindows()
    {
        QFETCH(QString, item);
        QFETCH(QString, klass);
        m_meny->stangalla();
        QStringList modala;
        // A modal window would keep trigger() from returning. The timer fires inside that window's
        // event loop, notes its class and closes it, so the mistake shows as a failed comparison
        // and not as a test that hangs.
        QTimer stangare;
        stangare.setInterval(20);
        connect(&stangare, &QTimer::timeout, this, [&modala] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                modala << QString::fromLatin1(w->metaObject()->className());
                w->close();
            }
        });
        stangare.start();
        m_meny->menyPost(item)->trigger();
        QCoreApplication::processEvents();
        stangare.stop();
        QCOMPARE(modala, QStringList());
        QCOMPARE(children().size(), 0);
        QWidget *fonster = nullptr;
        // The list also holds top-level widgets that are not shown, so the class name alone is not
        // enough.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && QLatin1String(w->metaObject()->className()) == klass)
                fonster = w;
        QVERIFY(fonster);
        QVERIFY(!fonster->isModal());
        QVERIFY(m_meny->isEnabled());
        fonster->close();
    }

    // Every window another window opens has its opener once the program has started:
    // a missing one would leave a button that does nothing.
    void everyOpenerIsRegistered()
    {
        QVERIFY2(WindowOpeners::saknade().isEmpty(), qPrintable(WindowOpeners::saknade().join(',')));
    }

    void statusBarNamesTheDatabase()
    {
        // Panel texts begin with a space, and the comparisons in these tests include it.
        QCOMPARE(m_meny->statusPanel(3), QStringLiteral(" Databas = ") + m_t->databaseName());
    }

    // A new database has no equation group: the main window says so from
    // the start, in its first panel, and says what is missing next.
    void newDatabaseSaysTheEquationGroupIsMissing()
    {
        // Depends on running before any group is stored: Qt Test runs the slots in the order they
        // are declared, and the next test is the one that leaves a group behind.
        QCOMPARE(m_meny->statusPanel(0), QStringLiteral(" Ekvationsgrupp saknas: skapa en under Inställningar → "
                                                        "Ekvationsgrupper och gör den aktiv med dubbelklick "
                                                        "eller Enter"));
        // Opening the window for groups does not make one, so the message must stay as it was.
        m_meny->menyPost("Ekvationsgrupper1")->trigger();
        QCOMPARE(m_meny->statusPanel(0), QStringLiteral(" Ekvationsgrupp saknas: skapa en under Inställningar → "
                                                        "Ekvationsgrupper och gör den aktiv med dubbelklick "
                                                        "eller Enter"));
        m_meny->menyPost("Stngalla1")->trigger();
        // A group made and made active, still without equations.
        m_t->db().exec("INSERT INTO ekvgrp (id, namn) VALUES (4, 'Höst')");
        m_dm->ekvgrp = 4;
        // The group was written straight to the table and to the data module, so the panel is
        // brought up to date by hand.
        visaGruppstatus(*m_meny, *m_dm);
        QCOMPARE(m_meny->statusPanel(0),
                 QStringLiteral(" Ekvationsgrupp Höst har inga ekvationer: beräkna dem under Program → Regression"));
        // Back to no active group and an empty table, as the test found them.
        m_dm->ekvgrp = 0;
        m_t->db().exec("DELETE FROM ekvgrp");
    }

    void equationGroupItemOpensWindowAndNamesActiveGroup()
    {
        m_t->db().exec("INSERT INTO ekvgrp (id, namn) VALUES (5, 'Vinterekvationer')");
        // One equation is what sets this group apart from Höst above, so the panel now gives the
        // name alone and asks for nothing more.
        m_t->db().exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana) VALUES (1, 5, 1, 'Z', 'Z', "
                       "'Z', 'Z')");
        m_dm->ekvgrp = 5;
        m_meny->menyPost("Ekvationsgrupper1")->trigger();
        QCOMPARE(children().size(), 1);
        QCOMPARE(children().first()->widget()->windowTitle(), QStringLiteral("Ekvationsgrupper"));
        QCOMPARE(m_meny->statusPanel(0), QStringLiteral(" Ekvationsgrupp Vinterekvationer"));
        m_meny->menyPost("Stngalla1")->trigger();
        // Only the equation goes; group 5 stays stored and current for the tests that follow.
        m_t->db().exec("DELETE FROM mlr");
    }

    // "Odds FTP" is a window of its own beside the main window. From the
    // keyboard alone: the main menu's access keys open the main menu from
    // it, Escape closes it, and the main window has the keyboard again.
    void oddsFtpWindowLetsTheKeyboardOut()
    {
        WindowKeys::install(*qApp);
        m_meny->activateWindow();
        // The window system activates a window in its own time, so the active window is polled.
        // The focus widget read further down is that of the active window.
        QTRY_COMPARE(QApplication::activeWindow(), m_meny.get());
        m_meny->menyPost("Odds1")->trigger();
        // The main window owns it as a child object although it stands as a window of its own.
        auto *w = m_meny->findChild<Tfrmplodds *>();
        QVERIFY(w && w->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w));
        w->grab().save(QStringLiteral("/tmp/w49_plodds.png"));

        // A window need not have a focused widget; the key then goes to the window itself.
        QWidget *fokus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClick(fokus, Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(m_meny->menuBar()->activeAction());
        // The text keeps the ampersand that marks the access key.
        QCOMPARE(m_meny->menuBar()->activeAction()->text(), QStringLiteral("&Program"));
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        // One Escape may close no more than the innermost popup, so a second follows if one is
        // still up.
        if (QApplication::activePopupWidget())
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());

        // Escape is to be tried in "Odds FTP" itself, so that window is made active again after
        // the menu.
        w->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w));
        // Looked up again, since the focus may have moved while the menu was open.
        fokus = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        QTest::keyClick(fokus, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), m_meny.get());
        // The menu's keys work in the main window again: Alt+P opens "Program" there.
        QTest::keyClick(m_meny.get(), Qt::Key_P, Qt::AltModifier);
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        if (QApplication::activePopupWidget())
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // An Alt key is a command, never text: in "Odds FTP" with the keyboard in
    // "Intervall", Alt+U opens the main window's "Underhåll" and the interval
    // stays as typed; an Alt key that no menu has types nothing either.
    void altKeysInOddsFtpTypeNothing()
    {
        WindowKeys::install(*qApp);
        m_meny->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), m_meny.get());
        m_meny->menyPost("Odds1")->trigger();
        auto *w = m_meny->findChild<Tfrmplodds *>();
        QVERIFY(w && w->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w));
        w->Edit1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->Edit1));
        // With everything selected, the typed 5 replaces what the field held when it opened, and
        // the expected text does not depend on it.
        w->Edit1->selectAll();
        QTest::keyClicks(w->Edit1, QStringLiteral("5"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("5"));

        QTest::keyClick(w->Edit1, Qt::Key_U, Qt::AltModifier);
        // A letter that slipped through would give "5u" here.
        QCOMPARE(w->Edit1->text(), QStringLiteral("5"));
        QTRY_VERIFY(m_meny->menuBar()->activeAction());
        QCOMPARE(m_meny->menuBar()->activeAction()->text(), QStringLiteral("&Underhåll"));
        QTRY_VERIFY(QApplication::activePopupWidget());
        // At most three tries: the loop ends when no popup is left, and a popup that refuses to
        // close cannot hang the test.
        for (int i = 0; i < 3 && QApplication::activePopupWidget(); ++i)
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());

        w->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w));
        w->Edit1->setFocus();
        // The cursor stands after the 5 with nothing selected. A stray letter would be added to
        // the text and seen, and the 0 typed last gives "50", not "05".
        w->Edit1->end(false);
        // No menu has Q; with Shift too it is no text.
        QTest::keyClick(w->Edit1, Qt::Key_Q, Qt::AltModifier);
        QTest::keyClick(w->Edit1, Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier);
        QCOMPARE(w->Edit1->text(), QStringLiteral("5"));
        QVERIFY(!QApplication::activePopupWidget());
        // A key without Alt is typed as ever.
        QTest::keyClicks(w->Edit1, QStringLiteral("0"));
        QCOMPARE(w->Edit1->text(), QStringLiteral("50"));
        w->close();
        QTRY_COMPARE(QApplication::activeWindow(), m_meny.get());
    }

    // Cancelled in its dialog, the ranking-winners report shows nothing.
    void rankingWinnersCancelledOpensNoReport()
    {
        QStringList titlar;
        // Answers the dialog, then whatever modal window would follow it.
        std::function<void(QWidget *)> svara = [&titlar, &svara](QWidget *dlg) {
            titlar << dlg->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(dlg))
                d->reject();
            else
                dlg->close();
            // Watches for another modal window after each answer: a report opened in spite of the
            // cancel would add a second title and fail the comparison.
            whenModal(svara, 20);
        };
        // Set up before the item is triggered, because trigger() does not return until a modal
        // dialog has closed.
        whenModal(svara);
        m_meny->menyPost("Rankingvinnare1")->trigger();
        // Gives a report time to appear; without the wait its absence would prove little.
        QTest::qWait(400);
        QCOMPARE(titlar, QStringList{"Ranking av vinnare"});
        QVERIFY(!QApplication::activeModalWidget());
    }

    void pickerListsTheRaceDaysAndChoosingOneSetsCurdagid()
    {
        m_meny->menyPost("Startlista2")->trigger();
        QCOMPARE(children().size(), 1);
        auto *w = qobject_cast<TfrmTavling *>(children().first()->widget());
        QVERIFY(w);
        // Stays -1 if no picker comes up, which tells that case from a picker with an empty list.
        int listed = -1;
        // Runs inside the picker's event loop while the click on ToolBtnSearch is still waiting
        // for it to close.
        whenModal([&listed](QWidget *dlg) {
            auto *picker = qobject_cast<Tdlgtvldagar *>(dlg);
            if (!picker)
                return;
            listed = picker->DBGrid1->model()->rowCount();
            // Rows count from 0, so row 1 is the second race day, 2026-03-15. Its id is 2 and its
            // one race is 21, the two values expected below.
            picker->DBGrid1->selectRow(1);
            picker->OKBtn->click();
        });
        w->ToolBtnSearch->click();
        QCOMPARE(listed, 2);
        QCOMPARE(m_dm->curdagid, 2);
        QCOMPARE(m_dm->curtvlid, 21);
    }

    void maintenanceItemsOpenTheirWindows()
    {
        // The frame is emptied first, so two items must give exactly two titles.
        m_meny->menyPost("Stngalla1")->trigger();
        m_meny->menyPost("Uppdatering1")->trigger();
        m_meny->menyPost("otalstatistik1")->trigger();
        QStringList titlar;
        for (QMdiSubWindow *sub : children())
            titlar << sub->widget()->windowTitle();
        QVERIFY2(titlar.contains("Uppdatering variabler"), qPrintable(titlar.join(", ")));
        QCOMPARE(titlar.size(), 2);
        m_meny->menyPost("Stngalla1")->trigger();

        // The two maintenance dialogs are modal; the field-size dialog is kept for the next time.
        for (const char *post : {"Dubletterilopp1", "Antalhstarilopp1", "Antalhstarilopp1"}) {
            // Stays empty when no modal dialog appears, and the check after the trigger then fails
            // with the item's name.
            QString titel;
            whenModal([&titel](QWidget *dlg) {
                titel = dlg->windowTitle();
                dlg->close();
            });
            m_meny->menyPost(post)->trigger();
            QVERIFY2(!titel.isEmpty(), post);
        }
        // Two openings and one object: the second opening showed the dialog that the first had
        // made.
        QCOMPARE(m_meny->findChildren<TdlgAntilopp *>().size(), 1);
    }

    // "&Datasystem" opens an empty data-system window each time it is chosen.
    void dataSystemItemOpensAnEmptyWindow()
    {
        g_errors.clear();
        m_meny->stangalla();
        m_meny->menyPost("Datasystem1")->trigger();
        m_meny->menyPost("Datasystem1")->trigger();
        QCOMPARE(children().size(), 2);
        for (QMdiSubWindow *sub : children()) {
            QCOMPARE(sub->widget()->windowTitle(), QStringLiteral("DataSystem"));
            auto *grid = sub->widget()->findChild<QTableWidget *>(QStringLiteral("DBGrid1"));
            QVERIFY(grid);
            QCOMPARE(grid->rowCount(), 0);
            // Without rows there is nothing to run, so the start button must be off.
            QVERIFY(!sub->widget()->findChild<QToolButton *>(QStringLiteral("ToolBtnBlixt"))->isEnabled());
        }
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(" | ")));
        m_meny->stangalla();
    }

    // Every "Starttid" button opens the one start-time window, which reads the
    // operator's page into today's races.
    void starttidButtonsOpenTheOneStartTimeWindow()
    {
        g_errors.clear();
        m_meny->stangalla();
        // Puts the program on the first race day of the set-up, so that the races at S on that
        // date are today's.
        FixedClock klocka(QDateTime(QDate(2026, 3, 14), QTime(14, 5, 10)));
        Clock::setInstance(&klocka);
        const Db &db = m_t->db();
        // Ties the code S in tvl to the name Solvalla, which the memo line checked further down
        // uses.
        db.exec("INSERT INTO ban (id, bankod, bana) VALUES (901, 'S', 'Solvalla')");
        // With race 11 from the set-up the day now has races 1 to 4 at the same track.
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (12, '2026-03-14', 'S', 2, 1), "
                "(13, '2026-03-14', 'S', 3, 1), (14, '2026-03-14', 'S', 4, 1)");
        QString sida = QString::fromUtf8(testfil(QStringLiteral("starttid_banor.html")));
        // The stored page carries another date; rewritten, it agrees with the fixed clock and the
        // rows above.
        sida.replace(QStringLiteral("2026-12-15"), QStringLiteral("2026-03-14"));
        m_server->put(QStringLiteral("BanInfoServlet"), sida.toUtf8());
        {
            // The inner block matters: QSettings writes its changes to disk at the latest when it
            // is destroyed, so the address is in the file before any window is opened.
            QSettings s(m_dir.filePath("config") + QStringLiteral("/Pelmoran/Pelmoran.ini"), QSettings::IniFormat);
            s.setValue(QStringLiteral("AtgKlassiskAdress"), m_server->baseUrl());
        }
        // Closed windows count as long as they have not been deleted. A size of 1 after several
        // clicks therefore means that the same window came back.
        const auto fonster = [this] { return m_meny->findChildren<TfrmStarttid *>(QString(), Qt::FindDirectChildrenOnly); };
        // Closes the start-time window after each look, so the next button has to bring it back
        // itself. A failed check returns from this lambda only, which is why the loop below asks
        // currentTestFailed().
        const auto prova = [&fonster](QWidget *fran, const QString &namn) {
            auto *knapp = fran->findChild<QToolButton *>(QStringLiteral("ToolBtnStarttid"));
            QVERIFY2(knapp && knapp->isEnabled(), qPrintable(namn));
            knapp->click();
            QCOMPARE(fonster().size(), 1);
            QVERIFY2(fonster().first()->isVisible(), qPrintable(namn));
            fonster().first()->close();
            QVERIFY(!fonster().first()->isVisible());
        };
        for (const char *post : {"Spelfrslag1", "Datasystem1", "DagensDubbel1", "Kellykalkylator1"}) {
            m_meny->menyPost(post)->trigger();
            QMdiSubWindow *sub = m_meny->mdiArea()->activeSubWindow();
            QVERIFY2(sub, post);
            prova(sub->widget(), QLatin1String(post));
            if (QTest::currentTestFailed())
                return;
        }
        // The daily double's Kelly window, a window of its own.
        auto *dd = m_meny->findChild<TfrmDD *>();
        QVERIFY(dd);
        // Uses the window that the loop left open. What it opens has no MDI frame, so it is
        // searched for among the visible top-level widgets.
        dd->ToolBtnkellyClick();
        TfrmKellydd *kellydd = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (auto *k = qobject_cast<TfrmKellydd *>(t); k && k->isVisible())
                kellydd = k;
        QVERIFY(kellydd);
        prova(kellydd, QStringLiteral("Kellydd"));
        kellydd->close();
        TfrmStarttid *w = fonster().first();
        // Stopped before the waits, so that no tick of it comes between them and the checks.
        w->Timer1->stop();
        // A fetch begun by the clicks above must be over before spara3() is called; the second
        // wait is for the fetch that follows from it.
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        QVERIFY(w->spara3());
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        QVERIFY2(w->StatusBar1->text(0).startsWith(QStringLiteral("Starttider lästa")), qPrintable(w->Memo1->toPlainText()));
        QCOMPARE(db.scalar("SELECT starttid FROM tvl WHERE id = 13").toString(), QStringLiteral("14:16"));
        QCOMPARE(db.scalar("SELECT starttid FROM tvl WHERE id = 14").toString(), QStringLiteral("14:36"));
        // Race 1 at 12:45 lies before the fixed 14:05, so a race that should have started already
        // gets its time stored too.
        QCOMPARE(db.scalar("SELECT starttid FROM tvl WHERE id = 11").toString(), QStringLiteral("12:45"));
        QVERIFY(w->Memo1->toPlainText().contains(QStringLiteral("Solvalla: lopp 3 kl 14:16")));
        w->close();
        // The clock object is local to this test, so the global pointer to it is cleared while the
        // object still exists.
        Clock::setInstance(nullptr);
        db.exec("DELETE FROM tvl WHERE id IN (12, 13, 14)");
        // Race 11 belongs to the set-up and is only reset, while the races added here are deleted.
        db.exec("UPDATE tvl SET starttid = NULL WHERE id = 11");
        db.exec("DELETE FROM ban WHERE id = 901");
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(" | ")));
        m_meny->stangalla();
    }

    // A betting window's "Starttid" while the start-time window stands open
    // reads the page again: what it stored when it opened may be hours old.
    void starttidButtonReadsTheOpenWindowAgain()
    {
        g_errors.clear();
        m_meny->stangalla();
        FixedClock klocka(QDateTime(QDate(2026, 3, 14), QTime(14, 5, 10)));
        Clock::setInstance(&klocka);
        const Db &db = m_t->db();
        db.exec("INSERT INTO ban (id, bankod, bana) VALUES (901, 'S', 'Solvalla')");
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (12, '2026-03-14', 'S', 2, 1), "
                "(13, '2026-03-14', 'S', 3, 1), (14, '2026-03-14', 'S', 4, 1)");
        QString sida = QString::fromUtf8(testfil(QStringLiteral("starttid_banor.html")));
        sida.replace(QStringLiteral("2026-12-15"), QStringLiteral("2026-03-14"));
        m_server->put(QStringLiteral("BanInfoServlet"), sida.toUtf8());
        {
            // Closed again before the betting window is opened, so that the address has reached
            // the file by then.
            QSettings s(m_dir.filePath("config") + QStringLiteral("/Pelmoran/Pelmoran.ini"), QSettings::IniFormat);
            s.setValue(QStringLiteral("AtgKlassiskAdress"), m_server->baseUrl());
        }
        m_meny->menyPost("Spelfrslag1")->trigger();
        QMdiSubWindow *sub = m_meny->mdiArea()->activeSubWindow();
        QVERIFY(sub);
        auto *knapp = sub->widget()->findChild<QToolButton *>(QStringLiteral("ToolBtnStarttid"));
        QVERIFY(knapp);
        knapp->click();
        // Race 3 in 12 minutes at 14:05.
        QTRY_COMPARE_WITH_TIMEOUT(db.scalar("SELECT starttid FROM tvl WHERE id = 13").toString(), QStringLiteral("14:16"), 10000);
        auto *w = m_meny->findChild<TfrmStarttid *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(w && w->isVisible());
        // The first fetch must be over before the clock is moved, or it could reckon with the new
        // time.
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);

        // Half an hour on, the page says the same: race 3 in 12 minutes, now at 14:35.
        klocka.set(QDateTime(QDate(2026, 3, 14), QTime(14, 35, 10)));
        // The page is unchanged, so only the clock can move the stored time: 30 minutes later,
        // race 3 goes from 14:16 to 14:46. Had the click merely raised the window, 14:16 would
        // remain.
        knapp->click();
        QVERIFY(w->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(db.scalar("SELECT starttid FROM tvl WHERE id = 13").toString(), QStringLiteral("14:46"), 10000);
        // The second click used the window that was open and made no new one.
        QCOMPARE(m_meny->findChildren<TfrmStarttid *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        w->close();
        Clock::setInstance(nullptr);
        db.exec("DELETE FROM tvl WHERE id IN (12, 13, 14)");
        db.exec("UPDATE tvl SET starttid = NULL WHERE id = 11");
        db.exec("DELETE FROM ban WHERE id = 901");
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(" | ")));
        m_meny->stangalla();
    }

    // The V86 payout page made the V75 day of 2026-03-14: V75 has seven legs and
    // pays from seven right, so the eighth leg's row and its payout row go.
    QByteArray v75Utdelningssida() const
    {
        QString sida = QString::fromUtf8(testfil(QStringLiteral("res_v86_utdelning.html")));
        // Each occurrence is replaced, so the pool and the date agree throughout the page.
        sida.replace(QStringLiteral("V86"), QStringLiteral("V75")).replace(QStringLiteral("2026-12-16"), QStringLiteral("2026-03-14"));
        // The first leg's winner as the day holds it: Örnfjäll, start number 1.
        sida.replace(QStringLiteral("3&nbsp;<A href=\"/HastDetaljServlet?view=resultat&id=1000\">Order By Stable"),
                     QStringLiteral("1&nbsp;<A href=\"/HastDetaljServlet?view=resultat&id=1000\">&Ouml;rnfj&auml;ll"));
        // Matches from the cell with leg 8 to the end of that line; the class without line breaks
        // keeps the match from running into the next row. Each matching line is removed, so the
        // two tables lose their row in one call.
        sida.remove(QRegularExpression(QStringLiteral("<TR><TD>8</TD>[^\\n]*\\n")));
        return sida.toUtf8();
    }

    // The result reader opened through its one opener reads a payout page into the day's row.
    void resultReaderStoresThePayoutPage()
    {
        g_errors.clear();
        m_meny->stangalla();
        // The reader checks the page's heading against the track's name.
        m_t->db().exec("INSERT IGNORE INTO ban (id, bankod, bana) VALUES (902, 'S', 'Solvalla')");
        // In place before the reader is opened, since the reader fetches the page without a
        // further click.
        m_server->put(QStringLiteral("ResultatServlet"), v75Utdelningssida());
        // Type, date and track together point out the day: V75, 260314 for 2026-03-14, and S are
        // those of race day 1.
        WindowOpeners::Resultatsida vy;
        vy.url = m_server->baseUrl() + QStringLiteral("ResultatServlet");
        vy.filename = QStringLiteral("Res_260314_S.html");
        vy.typ = QStringLiteral("V75");
        vy.datum = QStringLiteral("260314");
        vy.bana = QStringLiteral("S");
        vy.id = QStringLiteral("0");
        QVERIFY(WindowOpeners::resultatsida(vy));
        QCOMPARE(children().size(), 1);
        auto *w = qobject_cast<Tfrmutdbrowser *>(children().first()->widget());
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        // Checked before and after the button, so that an error from fetching the page is told
        // apart from one in storing it.
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(" | ")));
        // This button stores the page that the reader has fetched, so the wait for the fetch has
        // to come first.
        w->ToolBtnSearch->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(" | ")));
        QSqlQuery q = m_t->db().exec("SELECT ratt7, ratt6, vinnare1, vinnare7 FROM utd WHERE id = 1");
        QVERIFY(q.next());
        // The page gives 12345 for seven right and 789 for six. The winner of leg 1 is number 1
        // because the page was rewritten so.
        QCOMPARE(q.value(0).toInt(), 12345);
        QCOMPARE(q.value(1).toInt(), 789);
        QCOMPARE(q.value(2).toInt(), 1);
        QCOMPARE(q.value(3).toInt(), 9);
        m_t->db().exec("DELETE FROM utd");
        m_meny->stangalla();
    }

    // "Hämta utdelning från ATG" of the payout register: once the reader has
    // stored the day's page, the register shows the new payouts on the day's
    // row, where the user may have left another row current meanwhile.
    void payoutRegisterShowsWhatTheReaderStored()
    {
        g_errors.clear();
        m_meny->stangalla();
        const Db &db = m_t->db();
        db.exec("DELETE FROM utd");
        // One row for the day that the page covers and one for another day, both without payouts.
        db.exec("INSERT INTO utd (id, datum, bana, typ) VALUES (1, '2026-03-14', 'S', 'V75'), (2, '2026-03-15', 'Å', 'V64')");
        m_server->put(QStringLiteral("ResultServlet"), v75Utdelningssida());
        {
            // Written and closed before the register is opened; the address the reader is given is
            // checked further down.
            QSettings s(m_dir.filePath("config") + QStringLiteral("/Pelmoran/Pelmoran.ini"), QSettings::IniFormat);
            s.setValue(QStringLiteral("AtgResultat"), m_server->baseUrl());
        }
        m_meny->menyPost("Utdelning1")->trigger();
        QCOMPARE(children().size(), 1);
        auto *reg = qobject_cast<TfrmUtd *>(children().first()->widget());
        QVERIFY(reg);
        RegisterModel *m = reg->dsutd();
        // Found by key, so the test does not depend on how the register sorts its rows.
        reg->setCurrentRow(m->rowOfKey(1));
        // An empty value also reads as 0, so the 12345 expected later can only have come from the
        // reader.
        QCOMPARE(m->value(reg->currentRow(), QStringLiteral("ratt7")).toInt(), 0);
        reg->ToolBtnAtg->click();
        QCOMPARE(children().size(), 2);
        // The reader was opened last and the register first, which is how last() and first() tell
        // them apart.
        auto *w = qobject_cast<Tfrmutdbrowser *>(children().last()->widget());
        QVERIFY(w);
        // The date is written in full here, 20260314, unlike the 260314 handed to the reader in
        // the test above.
        QVERIFY2(w->url.contains(QStringLiteral("datum=20260314&bankod=S&action=ratt_rad&betType=V75")), qPrintable(w->url));
        // Leaves the day while its page may still be on the way. After the page is stored, the
        // current row must be key 1 again.
        reg->setCurrentRow(m->rowOfKey(2));
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        w->ToolBtnSearch->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(" | ")));
        QCOMPARE(m->key(reg->currentRow()).toInt(), 1);
        QCOMPARE(m->value(reg->currentRow(), QStringLiteral("ratt7")).toInt(), 12345);
        QCOMPARE(m->value(reg->currentRow(), QStringLiteral("vinnare7")).toInt(), 9);
        // Still two rows: the payouts went into the day's own row and no third was added.
        QCOMPARE(reg->StatusBar1->text(0), QStringLiteral(" Antal: 2"));
        // Pictures are saved only when PEL_SCREENSHOTS names a folder.
        if (const QString mapp = qEnvironmentVariable("PEL_SCREENSHOTS"); !mapp.isEmpty()) {
            children().last()->grab().save(QDir(mapp).filePath(QStringLiteral("utdbrowser_register.png")));
            children().first()->grab().save(QDir(mapp).filePath(QStringLiteral("utdelning_efter_lasning.png")));
        }

        // A register closed before the page is stored is let be.
        reg->ToolBtnAtg->click();
        // Looked up again, as the click may have opened another reader.
        w = qobject_cast<Tfrmutdbrowser *>(children().last()->widget());
        QVERIFY(w);
        QPointer<QMdiSubWindow> regram = children().first();
        regram->close();
        // Closing only schedules the deletion; this carries it out at once. Without it the
        // register would still exist when the reader stores the page.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(regram.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        // The register is gone by now, so what counts is that the reader stores the page without
        // reporting an error.
        w->ToolBtnSearch->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(" | ")));
        db.exec("DELETE FROM utd");
        m_meny->stangalla();
    }

    // Every item of the settings and maintenance menus is on and opens its
    // window: an MDI child, a modal dialog or a window of its own.
    void settingsAndMaintenanceItemsOpenTheirWindows()
    {
        g_errors.clear();
        m_meny->stangalla();
        QStringList modala;
        // Runs through the whole loop below, because any of the items may open a modal window that
        // holds up its trigger.
        QTimer stangare;
        stangare.setInterval(20);
        connect(&stangare, &QTimer::timeout, this, [&modala] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                modala << w->windowTitle();
                // A dialog is turned down as by Cancel, so nothing it offers is accepted; other
                // windows are simply closed.
                if (auto *d = qobject_cast<QDialog *>(w))
                    d->reject();
                else
                    w->close();
            }
        });
        // The visible windows beside the main one. Menus are top-level widgets too and would
        // otherwise be taken for windows that an item had opened.
        const auto fria = [this] {
            QList<QWidget *> l;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w != m_meny.get() && w->isVisible() && !w->inherits("QMenu"))
                    l << w;
            return l;
        };
        stangare.start();
        QStringList poster;
        QStringList av;
        QStringList tomma;
        QStringList titlar;
        for (const char *meny : {"Instllningar1", "Underhll1"}) {
            auto *m = m_meny->findChild<QMenu *>(QLatin1String(meny));
            QVERIFY2(m, meny);
            for (QAction *post : m->actions()) {
                // Neither a separator nor the head of a submenu opens a window; the items inside a
                // submenu are not visited.
                if (post->isSeparator() || post->menu())
                    continue;
                // Noted before the test for being enabled, so the list compared at the end holds
                // the items that are off as well.
                poster << post->objectName();
                if (!post->isEnabled()) {
                    av << post->objectName();
                    continue;
                }
                // What is already open is remembered, so that the new windows are found as the
                // difference.
                const QList<QWidget *> fore = fria();
                const QList<QMdiSubWindow *> barnFore = children();
                modala.clear();
                post->trigger();
                // Long enough for about three ticks of the 20 ms timer, and for windows that
                // appear a little after the trigger.
                QTest::qWait(60);
                // A title from any of three sources shows that the item works: a modal window
                // noted by the timer, a new MDI child or a new window of its own.
                QStringList nya = modala;
                for (QMdiSubWindow *sub : children())
                    if (!barnFore.contains(sub))
                        nya << sub->widget()->windowTitle();
                for (QWidget *w : fria())
                    if (!fore.contains(w)) {
                        nya << w->windowTitle();
                        w->close();
                    }
                // Failures are gathered here and checked after the loop, so one run names all the
                // items that opened nothing.
                if (nya.isEmpty())
                    tomma << post->objectName();
                else
                    titlar << post->objectName() + QStringLiteral(": ") + nya.join(QStringLiteral(", "));
                m_meny->stangalla();
            }
        }
        stangare.stop();
        // The exact items in menu order, Inställningar first and then Underhåll. An item added,
        // removed, renamed or moved in either menu has to be changed here too.
        QCOMPARE(poster,
                 (QStringList{"Urval1", "Frger1", "Startdatum1", "Omrkningtider1", "Omrkningtiderperspr1", "Grafikgrupper1",
                              "Variabelinstllning1", "Ekvationsgrupper1", "Kopierainstllningar1", "Databaslosenord1",
                              "Database1", "otalstatistik1", "Berkningsdatum1", "N1", "Rankingallatvlingar1",
                              "Inbrdesmten1", "Gallring1", "Uppdatering1", "ExporttillExcel1", "Dubletterilopp1",
                              "V86XPress1", "Skvg1", "Antalhstarilopp1", "ExtraSpelform1"}));
        QVERIFY2(av.isEmpty(), qPrintable(QStringLiteral("off: ") + av.join(' ')));
        QVERIFY2(tomma.isEmpty(), qPrintable(QStringLiteral("opened nothing: ") + tomma.join(' ')));
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(" | ")));
        qInfo("%s", qPrintable(titlar.join(QStringLiteral("; "))));
    }

    void stangAllaClosesEveryChild()
    {
        m_meny->menyPost("Startlista2")->trigger();
        m_meny->menyPost("Startlista2")->trigger();
        // More than one child must be open, or closing all of them would show no more than closing
        // one.
        QVERIFY(children().size() >= 2);
        m_meny->menyPost("Stngalla1")->trigger();
        QCOMPARE(children().size(), 0);
    }

    void windowReopenedAtAnotherSizeComesBackAtIt()
    {
        // A frame that holds the size the window is given.
        m_meny->resize(800, 760);
        QCoreApplication::processEvents();
        m_meny->menyPost("Startlista2")->trigger();
        // On an empty list value(0) gives a null pointer, which the next check reports as an
        // ordinary failure.
        QMdiSubWindow *sub = children().value(0);
        QVERIFY(sub);
        // With the position set next, the window reaches to 13 + 731 = 744 across and 17 + 517 =
        // 534 down, within the 800 by 760 given to the main window.
        sub->resize(731, 517);
        sub->move(13, 17);
        sub->close();
        // The old window must really be gone, so that the size and place checked below belong to a
        // new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(children().size(), 0);
        m_meny->menyPost("Startlista2")->trigger();
        sub = children().value(0);
        QVERIFY(sub);
        QCOMPARE(sub->size(), QSize(731, 517));
        QCOMPARE(sub->pos(), QPoint(13, 17));
        m_meny->stangalla();
    }

    // The server dropped the program's connection (a restart): the next menu
    // item opens it again, says so in the status bar, and its window works.
    void menuItemAfterALostConnectionReconnects()
    {
        g_errors.clear();
        m_meny->stangalla();
        // This is the program's own connection; the test's connection is a separate one, so it can
        // end the program's and go on asking the server.
        const Db &program = m_dm->db();
        const qlonglong id = program.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        m_t->db().execDirect(QStringLiteral("KILL CONNECTION %1").arg(id));
        // The server may need a moment to end a killed connection, so its process list is polled
        // until the id is gone.
        QTRY_COMPARE(m_t->db()
                         .scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = ?"), {id})
                         .toInt(),
                     0);
        // The program has not used the dead connection yet, so the status bar still says nothing.
        // The loss comes to light with the menu item below.
        QCOMPARE(m_meny->statusPanel(2), QString());
        m_meny->menyPost("Startlista2")->trigger();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QVERIFY2(m_meny->statusPanel(2).startsWith(QStringLiteral(" Ny förbindelse med databasen ")),
                 qPrintable(m_meny->statusPanel(2)));
        // A different id proves a new connection. The schema is checked as well, because a new
        // connection has to be put on the program's database again before its queries work.
        QVERIFY(program.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toLongLong() != id);
        QCOMPARE(program.currentSchema(), m_t->databaseName());
        QCOMPARE(children().size(), 1);
        QVERIFY(children().first()->widget());
        m_meny->stangalla();
    }

    void fieldSizeDialogHoldsItsCaption()
    {
        // A dialog of its own on the stack, apart from the one the menu keeps. Its destructor also
        // takes it out of the main window's children.
        TdlgAntilopp d(*m_dm, m_meny.get());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY2(d.width() >= ApplicationSetup::titleBarWidth(&d, d.windowTitle()),
                 qPrintable(QStringLiteral("%1 < %2").arg(d.width()).arg(ApplicationSetup::titleBarWidth(&d, d.windowTitle()))));
        d.close();
    }

    // The windows that close themselves at the end of their run leave no frame behind.
    void selfClosingWindowsLeaveNoFrame_data()
    {
        QTest::addColumn<QString>("item");
        // Serves twice: as the caption the opened window must have, and as the title that
        // finnsmdichild() must no longer find at the end.
        QTest::addColumn<QString>("title");
        QTest::newRow("Summor o kvadrater") << QStringLiteral("N1") << QStringLiteral("Summor & kvadrater");
        QTest::newRow("Uppdatering") << QStringLiteral("Uppdatering1") << QStringLiteral("Uppdatering variabler");
        QTest::newRow("Nya tävlingar") << QStringLiteral("Nyatvlingar1") << QStringLiteral("Ladda Nya Tävlingar");
    }
    void selfClosingWindowsLeaveNoFrame()
    {
        QFETCH(QString, item);
        QFETCH(QString, title);
        g_errors.clear();
        m_meny->stangalla();
        m_meny->menyPost(item)->trigger();
        QCOMPARE(children().size(), 1);
        // Frame and window are followed separately, since a window that goes alone would leave its
        // empty frame behind.
        QPointer<QMdiSubWindow> sub = children().first();
        QPointer<QWidget> w = sub->widget();
        QCOMPARE(w->windowTitle(), title);
        QCoreApplication::processEvents();
        // A window with a period gets the two race days of the set-up. Where the first date field
        // exists, the second is taken to exist too.
        if (auto *from = w->findChild<QDateEdit *>(QStringLiteral("DateTimePicker1"))) {
            from->setDate(QDate(2026, 3, 14));
            w->findChild<QDateEdit *>(QStringLiteral("DateTimePicker2"))->setDate(QDate(2026, 3, 15));
        }
        if (auto *src = w->findChild<QListWidget *>(QStringLiteral("SrcList"))) {
            // One race day chosen over to the import.
            QTRY_VERIFY(src->count() > 0);
            // What the window may have selected itself is dropped, so that one day alone is taken
            // over.
            src->clearSelection();
            src->item(0)->setSelected(true);
            w->findChild<QPushButton *>(QStringLiteral("IncludeBtn"))->click();
        }
        // This run asks first, and the box would hold up the click on the start button, so the Yes
        // is set up before that click.
        if (item == QLatin1String("Uppdatering1"))
            whenModal([](QWidget *dlg) {
                if (auto *box = qobject_cast<QMessageBox *>(dlg))
                    box->button(QMessageBox::Yes)->click();
            });
        w->findChild<QToolButton *>(QStringLiteral("ToolBtnBlixt"))->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        // The test closes nothing itself. The run may end after the click has returned, and the
        // deletion is deferred, so both pointers are polled.
        QTRY_VERIFY(w.isNull());
        QTRY_VERIFY(sub.isNull());
        QCOMPARE(children().size(), 0);
        QVERIFY(!m_meny->finnsmdichild(title));
    }
};

// Creates the QApplication that the widgets need. The moc file included after it is required
// because a class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
