/*
 * Drives two odds windows offscreen from file to database: a test puts an odds file on a local
 * server, presses a button or runs a timer slot, and then reads the rows and status texts that
 * result. The servers, the database and the clock are shared by the tests; init() puts back the
 * rows and the time before each one, so a test sets the clock and its file before it acts. Error
 * texts land in g_boxes instead of on the screen, and an empty list there is how a test proves
 * that a load went through. Windows given to the MDI area are followed with a QPointer until they
 * are deleted.
 */
#include "Clock.h"
#include "CredentialStore.h"
#include "ErrorBox.h"
#include "LocalFtpServer.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "OddsFtp.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmAISOdds.h"
#include "Tfrmplodds.h"
#include "WindowKeys.h"
#include "WindowOpeners.h"
#include "WindowTestFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Error texts recorded since init() last emptied the list. It is global because the recorder is a
// plain function with no object to write to.
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }

const QString Anvandare = QStringLiteral("medlem");
// Holds a colon and letters outside ASCII, so a login that splits the pair at the wrong colon or
// mangles the encoding does not match what the servers were given.
const QString Losenord = QStringLiteral("trav:åäö");

// Gives the bytes of a file whose lines each end in CR LF, the last one too: {"a", "b"} becomes
// "a\r\nb\r\n". Latin-1 stores each Swedish letter as one byte.
QByteArray ansi(const QStringList &rader)
{
    return (rader.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// Member files that let a timer tick in while the odds file is fetched, as
// the progress window's repaint does during a real load.
class TickingFiles : public MemberFiles
{
public:
    // Borrows the window and the counter; both belong to the test and must outlive the load that
    // uses this object.
    TickingFiles(TfrmAISOdds *w, const QByteArray &fil, int &hamtningar)
        : m_w(w), m_fil(QString::fromLatin1(fil)), m_hamtningar(hamtningar)
    {
    }
    // Counts each request and answers only the odds file. A tick that started a load of its own
    // would come back in here and push the count above the two files of a single load.
    QString download(const QString &fileName) override
    {
        ++m_hamtningar;
        if (fileName == QLatin1String("oddsfil3.txt") && m_w) {
            // Called directly, so the tick runs inside the load's own call stack, before the file
            // has been handed back.
            m_w->Timer1Timer();
            return m_fil;
        }
        return QString();
    }
    QString host() const override { return QStringLiteral("lokal"); }

private:
    TfrmAISOdds *m_w;
    QString m_fil;
    int &m_hamtningar;
};
} // namespace

// The odds windows driven offscreen against a local web server and a local
// FTP server: a load by hand that re-ranks the races, the timed fetches and
// their hours, the bet-stop save, and what closing does to the timers.
class TestOddsWindows : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> m_http;
    // Both servers live from initTestCase() to cleanupTestCase(), since the saved account and FTP
    // host point at them throughout.
    std::unique_ptr<LocalFtpServer> m_ftp;
    // A Wednesday.
    FixedClock m_clock{QDateTime(QDate(2025, 6, 4), QTime(14, 0))};

    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    // The first value of the answer as a number. NULL and text that is no number both become 0, so
    // a comparison with 0 does not tell them apart from a real zero.
    int antal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }
    // Ranks in post order: {3, 1, 2} means that post 1 is ranked third, post 2 first and post 3
    // second.
    QList<int> rankar() const
    {
        QList<int> r;
        QSqlQuery q = db().exec("SELECT `rank` FROM prog WHERE tvlid = 10 ORDER BY spar");
        while (q.next())
            r << q.value(0).toInt();
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture keeps the address of m_clock, so a later m_clock.set() moves the time for
        // windows that are already open.
        prepareFixture({.errorBox = recordBox, .clock = &m_clock, .mdiSize = {1000, 700}});
        m_http = std::make_unique<LocalHttpServer>(Anvandare, Losenord);
        QVERIFY2(m_http->error().isEmpty(), qPrintable(m_http->error()));
        m_ftp = std::make_unique<LocalFtpServer>(Anvandare, Losenord);
        QVERIFY2(m_ftp->error().isEmpty(), qPrintable(m_ftp->error()));
        // The server has to be up first, because its port becomes part of the saved address.
        QVERIFY(saveMemberAccount({QStringLiteral("http://127.0.0.1:%1/").arg(m_http->port()), Anvandare, Losenord}).passwordStored);
        QCOMPARE(saveFtpHost(m_ftp->host()), QString());
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("oddswindows"));
    }
    void cleanupTestCase()
    {
        // The area goes first and takes the windows still in it along, while the servers and the
        // fixture they were built on still exist.
        m_mdi.reset();
        m_http.reset();
        m_ftp.reset();
        closeFixture();
    }

    // Today's V75 day with race 4 (leg 1, 22:05) of three starts, and an
    // equation that ranks by the pool odds alone: the lowest odds rank first.
    void init()
    {
        // Boxes from the test before would otherwise make the comparisons with an empty list fail.
        g_boxes.clear();
        m_clock.set(QDateTime(QDate(2025, 6, 4), QTime(14, 0)));
        // The rows below are inserted with fixed ids, so leftovers from an earlier test would
        // collide with them or add to the counts.
        for (const char *t : {"prog", "tvl", "tvldag", "tvlsum", "tvlkva", "mlr", "mlrrad", "odds", "struken", "stopphuv",
                              "stoppspel", "ddaishuv", "ddais"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-06-04', 'S', 'V75')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v75, starttid) VALUES "
             "(10, '2025-06-04', 'S', 4, 'A', 'M', 'K', 1, '22:05')");
        // v25 holds the odds in tenths: 35, 120 and 60 are 3.5, 12.0 and 6.0. Tests that expect no
        // import check that post 1 still has 35.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, v25, pvalue) VALUES (101, 10, 1, 1, 35, 1), (102, 10, 2, 2, 120, 2), "
             "(103, 10, 3, 3, 60, 3)");
        exec("UPDATE parm SET modell = 'XXXX' WHERE id = 1");
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana) VALUES (9, 1, 1, 'Z', 'Z', 'Z', 'Z')");
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (1, 9, 0, '_', 1, 0), (2, 9, 25, '_', 0, 0.01)");
        // The same group as the mlr row inserted above, which ties the equation to the data
        // module.
        m_dm->ekvgrp = 1;
        m_dm->beroende = 1;
        // The data module outlives the single test, so what it had open or remembered about the
        // deleted rows is dropped here.
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        // An empty daily-double file is the default. oddsfil3.txt is not replaced here, so a test
        // that checks imported odds puts its own.
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"), QByteArray());
    }

    void loadByHandRanksAgain()
    {
        // The P lines carry date, track, race, post and odds in tenths. Posts 1, 2 and 3 go from
        // 3.5, 12.0 and 6.0 to 20.0, 2.0 and 6.0, which turns the ranking round.
        m_http->put(QStringLiteral("medlem/oddsfil3.txt"),
                    ansi({"Oddsfil 14:35", "P250604;S;4;1;200;10;", "P250604;S;4;2;20;60;", "P250604;S;4;3;60;30;"}));
        // The time is written "14:3" on purpose: it has to be stored as 14:03, which the count on
        // ddaishuv below checks.
        m_http->put(QStringLiteral("medlem/ddoddsfil.txt"), ansi({"14:3", "D250604;S;1;1000;1;3;", "O1;10;20;30;"}));
        auto *w = new TfrmAISOdds(m_mdi.get(), *m_dm);
        QPointer<TfrmAISOdds> p(w);
        w->show();
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(g_boxes, QStringList());
        QCOMPARE(w->StatusBar1->text(0), " Antal uppdaterade odds 3");
        // The time shown is the one in the file's first line, not the clock's 14:00.
        QCOMPARE(w->StatusBar1->text(1), " 1  14:35");
        QCOMPARE(w->ListBox1->count(), 1);
        QCOMPARE(w->ListBox1->item(0)->text(), "2025-06-04 S V75");
        // The lowest odds now stand at post 2, which ranks first.
        QCOMPARE(rankar(), (QList<int>{3, 1, 2}));
        QCOMPARE(antal("SELECT COUNT(*) FROM ddaishuv WHERE tvldagid = 1 AND tid = '14:03'"), 1);
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        // The deletion may come through the event loop after the click, so the check keeps events
        // running until the pointer has cleared.
        QTRY_VERIFY(!p);
    }

    // A user on the keyboard presses the focused "Ladda Odds" with Enter, as
    // with Space, and leaves with Enter on "Avsluta".
    void enterPressesTheFocusedButton_data()
    {
        // Qt has separate codes for the main Enter key and the one on the numeric keypad, so a
        // handler that knows only one of them passes only one row.
        QTest::addColumn<int>("tangent");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Enter, numeriska tangentbordet") << int(Qt::Key_Enter);
    }
    void enterPressesTheFocusedButton()
    {
        QFETCH(int, tangent);
        // Qt marks a real press on the keypad with KeypadModifier; without it the test would send
        // an event no keyboard produces.
        const Qt::KeyboardModifiers mods = tangent == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        // As the program's start-up installs it.
        WindowKeys::install(*qApp);
        m_http->put(QStringLiteral("medlem/oddsfil3.txt"),
                    ansi({"Oddsfil 14:35", "P250604;S;4;1;200;10;", "P250604;S;4;2;20;60;", "P250604;S;4;3;60;30;"}));
        auto *w = new TfrmAISOdds(m_mdi.get(), *m_dm);
        QPointer<TfrmAISOdds> p(w);
        m_mdi->show();
        w->parentWidget()->show();
        // focusWidget() answers only for the active window, so the main window is activated first,
        // then the subwindow, and the button gets the focus last.
        QApplication::setActiveWindow(m_mdi.get());
        QTRY_COMPARE(QApplication::activeWindow(), m_mdi.get());
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        w->Button1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->Button1);
        QTest::keyClick(w->Button1, Qt::Key(tangent), mods);
        QCOMPARE(g_boxes, QStringList());
        QCOMPARE(w->StatusBar1->text(0), " Antal uppdaterade odds 3");
        // The load must leave the focus on the button, or a keyboard user would lose their place.
        QCOMPARE(QApplication::focusWidget(), w->Button1);
        w->Button2->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->Button2);
        QTest::keyClick(w->Button2, Qt::Key(tangent), mods);
        QTRY_VERIFY(!p);
    }

    // With the odds watch on, a load whose odds fell raises an alarm and opens
    // the alarm window; with it off the odds fall unwatched.
    void watchRaisesAlarms()
    {
        // init() does not clear these two tables, so the test does it before counting alarms.
        exec("DELETE FROM oddsbevak");
        exec("DELETE FROM oddslarm");
        exec("INSERT INTO oddsbevak (id, datum, bana, typ, spelform, o_grans, p_grans, tabort) "
             "VALUES (1, '2025-06-04', 'S', 'V75', 'Alla', 0, 10, 'Nej')");
        m_http->put(QStringLiteral("medlem/oddsfil3.txt"), ansi({"Oddsfil 14:35", "P250604;S;4;1;30;10;", "P250604;S;4;2;119;60;"}));
        int larmfonster = 0;
        // Counts openings instead of showing a window, which tells an alarm row written from a
        // window opened.
        WindowOpeners::setOddslarm([&larmfonster] { ++larmfonster; });
        WindowOpeners::setOddsbevakning([] { return true; });
        auto *w = new TfrmAISOdds(m_mdi.get(), *m_dm);
        w->show();
        w->Button1Click();
        QCOMPARE(larmfonster, 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM oddslarm"), 0);
        // The unwatched load has already stored 30 for post 1. Putting 35 back makes the second
        // load of the same file a fall again.
        exec("UPDATE prog SET v25 = 35 WHERE id = 101");
        // Switches the watch on through the opener set above, which answers true; the X in the
        // edit field is the visible sign of it.
        w->ToolBtnSearch->click();
        QCOMPARE(w->Editoddsbevak->text(), "X");
        w->Button1Click();
        QCOMPARE(g_boxes, QStringList());
        QCOMPARE(larmfonster, 1);
        // 3.5 -> 3.0 is a fall of 14 %; 12.0 -> 11.9 is under 10 %.
        QCOMPARE(antal("SELECT COUNT(*) FROM oddslarm WHERE tvlid = 10 AND spar = 1 AND odds1 = 35 AND odds = 30 AND ant = 1"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM oddslarm"), 1);
        // The opener refers to the local counter, so it must be gone before the test returns.
        WindowOpeners::rensa();
        w->close();
    }

    // The window takes its default hours from the weekday when it is constructed, so the clock is
    // set before each window is made. Sunday ends at 21:00, Wednesday at 22:00.
    void openedOnSunday()
    {
        m_clock.set(QDateTime(QDate(2025, 6, 8), QTime(9, 0)));
        std::unique_ptr<TfrmAISOdds> w(new TfrmAISOdds(nullptr, *m_dm));
        QCOMPARE(w->Edit2->text(), "07:00");
        QCOMPARE(w->Edit3->text(), "21:00");
        m_clock.set(QDateTime(QDate(2025, 6, 4), QTime(9, 0)));
        std::unique_ptr<TfrmAISOdds> v(new TfrmAISOdds(nullptr, *m_dm));
        QCOMPARE(v->Edit3->text(), "22:00");
    }

    // Ticked at 21:58 with interval 5: the tick at 22:03 imports no odds, but
    // the leg starting at 22:05 has its bet-stop ranking saved.
    void tickAfterHoursSavesBetStop()
    {
        m_http->put(QStringLiteral("medlem/oddsfil3.txt"), ansi({"Oddsfil 21:55", "P250604;S;4;1;200;10;"}));
        std::unique_ptr<TfrmAISOdds> w(new TfrmAISOdds(nullptr, *m_dm));
        m_clock.set(QDateTime(QDate(2025, 6, 4), QTime(21, 58)));
        // Ticking the box starts the timer and sets the count to 1, but imports nothing: post 1
        // still has 35 further down.
        w->CheckBox1->click();
        QVERIFY(w->Timer1->isActive());
        // The interval is given in minutes and QTimer counts milliseconds, so 5 becomes 300000.
        QCOMPARE(w->Timer1->interval(), 5 * 60 * 1000);
        QCOMPARE(w->tidcnt, 1);
        // Past the Wednesday limit of 22:00, but two minutes before race 4 starts at 22:05. The
        // slot is called directly, so the test does not wait for the timer.
        m_clock.set(QDateTime(QDate(2025, 6, 4), QTime(22, 3)));
        w->Timer1Timer();
        QCOMPARE(w->tidcnt, 2);
        QCOMPARE(antal("SELECT v25 FROM prog WHERE id = 101"), 35);
        QCOMPARE(antal("SELECT COUNT(*) FROM stopphuv WHERE datum = '2025-06-04' AND bana = 'S' AND tid = '22:03'"), 1);
        // One row for each of the race's three starters.
        QCOMPARE(antal("SELECT COUNT(*) FROM stoppspel"), 3);
        // With no file imported, the time shown is the clock's.
        QCOMPARE(w->StatusBar1->text(1), " 2 22:03");
        // Within the hours the tick imports.
        m_clock.set(QDateTime(QDate(2025, 6, 4), QTime(21, 55)));
        w->Timer1Timer();
        QCOMPARE(antal("SELECT v25 FROM prog WHERE id = 101"), 200);
        QCOMPARE(g_boxes, QStringList());
        w->CheckBox1->click();
        QVERIFY(!w->Timer1->isActive());
    }

    // An interval that is not a whole number leaves the timer stopped, takes the tick out of the
    // box again and names the rejected text in a single error box.
    void badInterval()
    {
        std::unique_ptr<TfrmAISOdds> w(new TfrmAISOdds(nullptr, *m_dm));
        w->Edit1->setText("5a");
        w->CheckBox1->click();
        QVERIFY(!w->Timer1->isActive());
        QVERIFY(!w->CheckBox1->isChecked());
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY(g_boxes.first().contains("5a"));
    }

    // A tick arriving while a load runs is skipped, never run inside it.
    void tickDuringLoadSkipped()
    {
        std::unique_ptr<TfrmAISOdds> w(new TfrmAISOdds(nullptr, *m_dm));
        int hamtningar = 0;
        const QByteArray fil = ansi({"Oddsfil 14:35", "P250604;S;4;1;200;10;"});
        // The factory takes w.get() when the load asks for its files, and each call hands over a
        // new object owned by the caller.
        w->setMemberFiles([&] { return std::unique_ptr<MemberFiles>(new TickingFiles(w.get(), fil, hamtningar)); });
        // Starts away from 0 so that a counted tick shows as 6.
        w->tidcnt = 5;
        w->Button1Click();
        // The odds file and the daily-double file of the one load; the tick fetched nothing and counted nothing.
        QCOMPARE(hamtningar, 2);
        QCOMPARE(w->tidcnt, 5);
        QCOMPARE(antal("SELECT v25 FROM prog WHERE id = 101"), 200);
        // A flag left set after the load would make later ticks be skipped as well.
        QVERIFY(!w->loadRunning());
    }

    void closingStopsTheTimer()
    {
        auto *w = new TfrmAISOdds(m_mdi.get(), *m_dm);
        QPointer<TfrmAISOdds> p(w);
        w->show();
        w->CheckBox1->click();
        QPointer<QTimer> t(w->Timer1);
        QVERIFY(t->isActive());
        w->close();
        // Checked straight after close(), without running events, so no tick can slip in while the
        // window waits to be deleted. The timer may also be gone already, hence the pointer test.
        QVERIFY(!t || !t->isActive());
        QTRY_VERIFY(!p);
    }

    // A user without a mouse reaches each choice of the window by its own
    // access key, as the buttons beside it are reached: the automatic
    // fetching too.
    void choicesHaveAccessKeys()
    {
        auto *w = new TfrmAISOdds(m_mdi.get(), *m_dm);
        QPointer<TfrmAISOdds> p(w);
        m_mdi->show();
        w->parentWidget()->show();
        QApplication::setActiveWindow(m_mdi.get());
        QTRY_COMPARE(QApplication::activeWindow(), m_mdi.get());
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        w->Button1->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w->Button1);
        QList<int> tangenter;
        for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{w->Button1, w->Button2, w->CheckBox1}) {
            // mnemonic() turns the letter marked in the text into its Alt combination and returns
            // an empty sequence when no letter is marked.
            const QKeySequence k = QKeySequence::mnemonic(b->text());
            QVERIFY2(!k.isEmpty(), qPrintable(b->text()));
            // Two controls sharing a key would make the shortcut ambiguous, and Qt then presses
            // neither of them.
            QVERIFY2(!tangenter.contains(k[0].toCombined()), qPrintable(b->text()));
            tangenter << k[0].toCombined();
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        // Qt answers a mnemonic with an animated click that lands a moment later, so the state is
        // waited for.
        QTRY_VERIFY(w->CheckBox1->isChecked());
        QVERIFY(w->Timer1->isActive());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(!w->CheckBox1->isChecked());
        QVERIFY(!w->Timer1->isActive());
        w->close();
        QTRY_VERIFY(!p);
    }

    // ---- PLOdds ----

    void ftpLoadByHand()
    {
        // The text EJ in the odds field scratches post 1 and gives a row in struken. Post 3 is not
        // in the file and keeps its 6.0, which becomes the lowest odds left.
        m_ftp->put(QStringLiteral("medlem/oddsfil3.txt"), ansi({"14:50", "P250604;S;4;1;EJ;;", "P250604;S;4;2;999;5;"}));
        // The folder ends in a slash here and has none in the timer test; the load works with
        // both.
        Tfrmplodds w(*m_dm, m_dir.path() + QLatin1Char('/'));
        w.show();
        QTest::mouseClick(w.Button2, Qt::LeftButton);
        QCOMPARE(g_boxes, QStringList());
        QVERIFY(w.StatusBar2->text(0).startsWith("Fil "));
        QVERIFY(w.StatusBar2->text(0).endsWith("odds.txt"));
        QCOMPARE(w.StatusBar1->text(0), " Antal uppdaterade odds 1, strukna 1");
        QCOMPARE(w.StatusBar1->text(1), " 1  14:50");
        QCOMPARE(antal("SELECT COUNT(*) FROM struken WHERE progid = 101"), 1);
        QCOMPARE(antal("SELECT v25 FROM prog WHERE id = 102"), 999);
        // The race is ranked again: post 3 (6.0) before post 2 (99.9).
        QCOMPARE(antal("SELECT `rank` FROM prog WHERE id = 103"), 1);
    }

    // The window is on the stack, so closing it may only hide it; deleting itself would free it
    // twice. The box is cleared along with the timer so that both agree when the window is shown
    // again.
    void ftpClosingHidesAndStops()
    {
        Tfrmplodds w(*m_dm, m_dir.path());
        w.show();
        w.CheckBox1->click();
        QVERIFY(w.Timerauto->isActive());
        w.close();
        QVERIFY(!w.isVisible());
        QVERIFY(!w.Timerauto->isActive());
        QVERIFY(!w.CheckBox1->isChecked());
    }

    // Opened from the main window it comes over the middle of it, not in the
    // screen's corner over the main menu.
    void ftpOpensOverTheMainWindow()
    {
        QWidget huvud;
        huvud.setGeometry(200, 150, 900, 640);
        huvud.show();
        // Owned by huvud, which deletes it at the end of the test. isWindow() confirms that it is
        // still a window of its own despite the parent.
        auto *w = new Tfrmplodds(*m_dm, m_dir.path(), &huvud);
        w->show();
        QVERIFY(w->isWindow());
        // The middle of huvud is about (649, 469). The 40 pixels, x and y differences added, leave
        // room for the window frame and rounding.
        QVERIFY2((w->frameGeometry().center() - huvud.geometry().center()).manhattanLength() < 40,
                 qPrintable(QStringLiteral("%1,%2").arg(w->x()).arg(w->y())));
        // Where the user moved it, it opens again.
        w->hide();
        w->move(300, 250);
        w->show();
        QCOMPARE(w->pos(), QPoint(300, 250));
    }

    // The first minute counts as inside the hours: 05:59 leaves 35 in place and 06:00 imports 70.
    // A tick outside them does not raise tidcnt here, so it ends at 1.
    void ftpTimerHours()
    {
        m_ftp->put(QStringLiteral("medlem/oddsfil3.txt"), ansi({"05:55", "P250604;S;4;1;70;;"}));
        Tfrmplodds w(*m_dm, m_dir.path());
        m_clock.set(QDateTime(QDate(2025, 6, 4), QTime(5, 59)));
        w.TimerautoTimer();
        QCOMPARE(antal("SELECT v25 FROM prog WHERE id = 101"), 35);
        m_clock.set(QDateTime(QDate(2025, 6, 4), QTime(6, 0)));
        w.TimerautoTimer();
        QCOMPARE(antal("SELECT v25 FROM prog WHERE id = 101"), 70);
        QCOMPARE(w.tidcnt, 1);
    }
};

// Widgets need a QApplication, which this macro creates. The moc file is included because the
// class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestOddsWindows)
#include "tst_oddswindows.moc"
