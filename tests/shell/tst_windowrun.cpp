#include "DbError.h"
#include "ErrorBox.h"
#include "WindowRun.h"

#include <QApplication>
#include <QProgressBar>
#include <QtTest>

namespace {
QStringList g_boxes;
// Whether the run's cursor and input guard were off while the box was open.
bool g_cursorWhileBox = true;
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
    void initTestCase() { ErrorBox::setHandler(recordBox); }
    void cleanupTestCase() { ErrorBox::setHandler(nullptr); }
    void init()
    {
        g_boxes.clear();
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
};

QTEST_MAIN(TestWindowRun)
#include "tst_windowrun.moc"
