#include "AnswerBox.h"
#include "CloseBox.h"
#include "DbError.h"
#include "ErrorBox.h"
#include "WindowRun.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {
QStringList g_boxes;
// Whether the run's cursor and input guard were off while the box was open.
bool g_cursorWhileBox = true;
QStringList g_summaries;
void recordSummary(QWidget *, const QString &text) { g_summaries << text; }
void recordBox(QWidget *, const QString &text)
{
    g_boxes << text;
    g_cursorWhileBox = QApplication::overrideCursor() != nullptr;
}
} // namespace

// The run windows' frame: one run at a time, the hourglass while it runs, the
// bar back at 0 and the busy flag cleared however it ends, and the error box
// after the run, never in the middle of it.
class TestWindowRun : public QObject
{
    Q_OBJECT

    QWidget m_window;
    QProgressBar *m_bar = new QProgressBar(&m_window);

private Q_SLOTS:
    void initTestCase()
    {
        ErrorBox::setHandler(recordBox);
        WindowRun::setSummaryHandler(recordSummary);
    }
    void cleanupTestCase()
    {
        ErrorBox::setHandler(nullptr);
        WindowRun::setSummaryHandler(nullptr);
    }
    void init()
    {
        g_boxes.clear();
        g_summaries.clear();
        g_cursorWhileBox = true;
    }

    void doneRun()
    {
        bool busy = false;
        bool busyInside = false;
        Qt::CursorShape cursor = Qt::ArrowCursor;
        const auto r = WindowRun::run(&m_window, busy, m_bar, [&](WindowRun &run) {
            busyInside = busy;
            cursor = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            run.progress().start(QString(), 4);
            run.progress().advance(3);
            QCOMPARE(m_bar->value(), 3);
        });
        QCOMPARE(r, WindowRun::Done);
        QVERIFY(busyInside);
        QCOMPARE(cursor, Qt::WaitCursor);
        QVERIFY(!busy);
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(m_bar->value(), 0);
        QVERIFY(g_boxes.isEmpty());
    }

    void aSecondRunWhileBusyDoesNothing()
    {
        bool busy = true;
        bool ran = false;
        QCOMPARE(WindowRun::run(&m_window, busy, m_bar, [&](WindowRun &) { ran = true; }), WindowRun::Busy);
        QVERIFY(!ran);
        QVERIFY(busy);
    }

    void failures_data()
    {
        QTest::addColumn<bool>("dbError");
        QTest::newRow("the database refuses") << true;
        QTest::newRow("the run finds an error itself") << false;
    }
    void failures()
    {
        QFETCH(bool, dbError);
        bool busy = false;
        const auto r = WindowRun::run(&m_window, busy, m_bar, [&](WindowRun &run) {
            run.progress().start(QString(), 4);
            run.progress().advance(2);
            if (dbError)
                throw DbError(QStringLiteral("Table 'x' doesn't exist"));
            run.fail(QStringLiteral("Tid felangiven"));
        });
        QCOMPARE(r, WindowRun::Failed);
        QCOMPARE(g_boxes, QStringList{dbError ? QStringLiteral("Table 'x' doesn't exist") : QStringLiteral("Tid felangiven")});
        // The box comes after the run: flag cleared, bar at 0, normal cursor.
        QVERIFY(!g_cursorWhileBox);
        QVERIFY(!busy);
        QCOMPARE(m_bar->value(), 0);
    }

    // The closing text counts in the right number: "1 tävlingsdag", "2 tävlingsdagar".
    void summaries_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("total");
        QTest::addColumn<QString>("text");
        QTest::newRow("done") << false << 1 << 1 << "Klart: 1 lopp rankat på 1 tävlingsdag.";
        QTest::newRow("stopped, one of one") << true << 0 << 1 << "Körningen avbruten efter 0 av 1 tävlingsdag: 1 lopp rankat på 1 tävlingsdag.";
        QTest::newRow("stopped, one of many") << true << 1 << 3 << "Körningen avbruten efter 1 av 3 tävlingsdagar: 1 lopp rankat på 1 tävlingsdag.";
    }
    void summaries()
    {
        QFETCH(bool, stopped);
        QFETCH(int, done);
        QFETCH(int, total);
        QFETCH(QString, text);
        const CountedWord dagar{QStringLiteral("tävlingsdag"), QStringLiteral("tävlingsdagar")};
        const QString what = CountedWord{QStringLiteral("lopp rankat"), QStringLiteral("lopp rankade")}.count(1)
                             + QStringLiteral(" på ") + dagar.count(1);
        QCOMPARE(WindowRun::summary(stopped, what, done, total, dagar), text);
        QCOMPARE(dagar.count(0), QStringLiteral("0 tävlingsdagar"));
    }

    // Closing the run's window stops the run at its next step, as Escape
    // does, however the user closes it: the close box of its frame, the
    // window system closing a window of its own, or Ctrl+F4. The window
    // stays with what the run got through; afterwards the box closes it.
    void closingStopsTheRun_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("close box") << "close box";
        QTest::newRow("window system") << "window system";
        QTest::newRow("Ctrl+F4") << "Ctrl+F4";
        QTest::newRow("another window's close box") << "other";
    }
    void closingStopsTheRun()
    {
        QFETCH(QString, way);
        QMdiArea mdi;
        mdi.resize(900, 700);
        auto *w = new QWidget;
        auto *field = new QLineEdit(w);
        auto *bar = new QProgressBar(w);
        auto *lay = new QVBoxLayout(w);
        lay->addWidget(field);
        lay->addWidget(bar);
        QPointer<QMdiSubWindow> sub = mdi.addSubWindow(w);
        sub->setGeometry(10, 10, 400, 200);
        QPointer<QMdiSubWindow> annan = mdi.addSubWindow(new QLineEdit);
        annan->setGeometry(450, 10, 400, 200);
        mdi.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mdi));
        mdi.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mdi));
        mdi.setActiveSubWindow(sub);
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        {
            // A run that names no window belongs to the one it was started from.
            RunInputGuard guard;
            QCOMPARE(guard.watched(), w);
        }

        bool busy = false;
        int steps = 0;
        const auto r = WindowRun::run(w, busy, bar, [&](WindowRun &run) {
            run.progress().start(QString(), 40);
            for (; steps < 40; ++steps) {
                if (steps == 3) {
                    if (way == QLatin1String("close box"))
                        clickCloseBox(sub);
                    else if (way == QLatin1String("other"))
                        clickCloseBox(annan);
                    else if (way == QLatin1String("Ctrl+F4"))
                        QTest::keyClick(field, Qt::Key_F4, Qt::ControlModifier);
                    else {
                        QCloseEvent stang;
                        QCoreApplication::sendEvent(mdi.windowHandle(), &stang);
                    }
                }
                QTest::qWait(5);
                if (!run.progress().advance(1)) {
                    ++steps;
                    break;
                }
            }
            run.report(QStringLiteral("gjort"), {QStringLiteral("steg"), QStringLiteral("steg")}, steps < 40);
        });
        if (way == QLatin1String("other")) {
            // Another window keeps still while the run goes on.
            QCOMPARE(r, WindowRun::Done);
            QCOMPARE(steps, 40);
            QVERIFY(annan && annan->isVisible());
        } else {
            QCOMPARE(r, WindowRun::Stopped);
            QCOMPARE(g_summaries, QStringList{QStringLiteral("Körningen avbruten efter %1 av 40 steg: gjort.").arg(steps)});
        }
        QVERIFY(sub && sub->isVisible());
        QVERIFY(mdi.isVisible());
        clickCloseBox(sub);
        QTRY_VERIFY(sub.isNull() || !sub->isVisible());
    }

    // Whatever a run shows while its guard lives (an error, a question, a
    // dialog) is the user's: Enter or Escape closes it, with the normal
    // cursor while it is up, and Escape there does not stop the run. After
    // it the run holds the input back again, and when the run is over the
    // window takes keys.
    void aBoxShownDuringARunTakesTheUsersKeys_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::newRow("error box, Enter") << "error" << int(Qt::Key_Return);
        QTest::newRow("error box, Escape") << "error" << int(Qt::Key_Escape);
        QTest::newRow("question, Enter") << "question" << int(Qt::Key_Return);
        QTest::newRow("dialog, Enter in its field") << "dialog" << int(Qt::Key_Return);
        QTest::newRow("dialog, Escape") << "dialog" << int(Qt::Key_Escape);
    }
    void aBoxShownDuringARunTakesTheUsersKeys()
    {
        QFETCH(QString, box);
        QFETCH(int, key);
        ErrorBox::setHandler(nullptr);
        const auto tillbaka = qScopeGuard([] { ErrorBox::setHandler(recordBox); });
        QWidget w;
        auto *field = new QLineEdit(&w);
        auto *lay = new QVBoxLayout(&w);
        lay->addWidget(field);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        field->setFocus();
        int svar = -1;
        bool stoppad = true;
        const std::shared_ptr<BoxAnswer> tryck = answerBox(key);
        {
            RunInputGuard guard;
            if (box == QLatin1String("error")) {
                ErrorBox::show(&w, QStringLiteral("Reduceringen tar bort alla rader. Sänk kraven."));
            } else if (box == QLatin1String("question")) {
                svar = QMessageBox::question(&w, QStringLiteral("Bekräfta"), QStringLiteral("Fortsätta?"),
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
            } else {
                QDialog d(&w);
                d.setWindowTitle(QStringLiteral("Skapa System"));
                auto *e = new QLineEdit(&d);
                auto *knappar = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
                connect(knappar, &QDialogButtonBox::accepted, &d, &QDialog::accept);
                connect(knappar, &QDialogButtonBox::rejected, &d, &QDialog::reject);
                auto *dl = new QVBoxLayout(&d);
                dl->addWidget(e);
                dl->addWidget(knappar);
                e->setFocus();
                svar = d.exec();
            }
            QVERIFY(QApplication::overrideCursor());
            // The run goes on holding the input back.
            QTest::keyClicks(field, QStringLiteral("x"));
            QCOMPARE(field->text(), QString());
            stoppad = guard.cancelled();
        }
        QVERIFY(tryck->seen);
        QVERIFY2(!tryck->stuck, "the box did not take the key");
        QVERIFY(tryck->normalCursor);
        QVERIFY(!stoppad);
        if (box == QLatin1String("question"))
            QCOMPARE(svar, int(QMessageBox::Yes));
        if (box == QLatin1String("dialog"))
            QCOMPARE(svar, key == Qt::Key_Return ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QVERIFY(!QApplication::overrideCursor());
        QTest::keyClicks(field, QStringLiteral("12"));
        QCOMPARE(field->text(), QStringLiteral("12"));
    }

    void aBoxAsideGivesTheCursorBack()
    {
        bool busy = false;
        bool cursorInBox = true;
        bool cursorAfter = false;
        WindowRun::run(&m_window, busy, m_bar, [&](WindowRun &run) {
            run.aside([&] { cursorInBox = QApplication::overrideCursor() != nullptr; });
            cursorAfter = QApplication::overrideCursor() != nullptr;
        });
        QVERIFY(!cursorInBox);
        QVERIFY(cursorAfter);
        QVERIFY(!QApplication::overrideCursor());
    }

    // A lost connection is told once for what the user did: the steps after
    // the one that met it say nothing more; another text is shown each time,
    // and the user's next action is told again.
    void aLostConnectionIsToldOncePerAction()
    {
        const QString borta = DbError::noConnectionText() + QStringLiteral("\n\nCan't connect to server on '127.0.0.1' (115)");
        ErrorBox::userActed();
        ErrorBox::show(&m_window, borta);
        ErrorBox::show(&m_window, QStringLiteral("Errormessage: ") + borta);
        ErrorBox::show(&m_window, borta);
        ErrorBox::show(&m_window, QStringLiteral("Insats måste anges"));
        ErrorBox::show(&m_window, QStringLiteral("Insats måste anges"));
        QCOMPARE(g_boxes, QStringList({borta, QStringLiteral("Insats måste anges"), QStringLiteral("Insats måste anges")}));
        ErrorBox::userActed();
        ErrorBox::show(&m_window, QStringLiteral("Errormessage: ") + borta);
        QCOMPARE(g_boxes.size(), 4);
        QCOMPARE(g_boxes.last(), QStringLiteral("Errormessage: ") + borta);
    }

    // The key or click that closes the box is no new action: the next step of
    // the same click, meeting the lost connection again, shows no second box.
    void closingTheBoxIsNoNewAction()
    {
        const QString borta = DbError::noConnectionText() + QStringLiteral("\n\nCan't connect to server on '127.0.0.1' (115)");
        ErrorBox::setHandler([](QWidget *, const QString &text) {
            g_boxes << text;
            ErrorBox::userActed(); // the press on the box's OK
        });
        const auto tillbaka = qScopeGuard([] { ErrorBox::setHandler(recordBox); });
        ErrorBox::userActed();
        ErrorBox::show(&m_window, borta);
        ErrorBox::show(&m_window, borta);
        QCOMPARE(g_boxes, QStringList{borta});
    }
};

QTEST_MAIN(TestWindowRun)
#include "tst_windowrun.moc"
