/*
 * Tests the dial window and the progress run that drives it. A run goes through start(), repeated
 * advance() calls and finish(); advance() returns false once the user has cancelled. While it
 * lasts, the run changes state for the whole application, namely the override cursor and the
 * handling of input, so the tests call finish() and check that both are back to normal. Painting
 * is checked by counting coloured pixels, and the pace of repaints by counting paint events.
 */
#include "TFrmGauge.h"

#include "AnswerBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QtTest>

namespace {
// Watches the object it is installed on and returns false, so the paint events it counts still
// reach that object.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};
} // namespace

class TestGauge : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initiera()
    {
        TFrmGauge g;
        QCOMPARE(g.windowTitle(), QStringLiteral("Gauge"));
        QCOMPARE(g.objectName(), QStringLiteral("FrmGauge"));
        QVERIFY(g.findChild<Gauge *>(QStringLiteral("Gauge1")));
        // A progress other than 0 is set first, so the check below proves that initiera() resets
        // it.
        g.Gauge1->setProgress(40);
        g.initiera(QStringLiteral("Beräkning av hingstar"), 250);
        QCOMPARE(g.windowTitle(), QStringLiteral("Beräkning av hingstar"));
        QCOMPARE(g.Gauge1->progress(), 0);
        QCOMPARE(g.Gauge1->maxValue(), 250);
        g.Gauge1->setProgress(125);
        QCOMPARE(g.Gauge1->percentDone(), 50);
        // Counting first: the maximum is 0 and nothing is done yet.
        g.initiera(QStringLiteral("Räknar"), 0);
        QCOMPARE(g.Gauge1->percentDone(), 0);
    }

    void paintsYellowFaceBlueNeedleAndPercent()
    {
        TFrmGauge g;
        g.initiera(QStringLiteral("x"), 4);
        // 1 of 4 gives the 25 % that the needle and the percentage are checked against.
        g.Gauge1->setProgress(1);
        g.resize(471, 128);
        const QImage img = g.Gauge1->grab().toImage();
        QCOMPARE(img.pixelColor(4, 4), QColor(Qt::yellow));
        int blue = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == QColor(Qt::blue))
                    ++blue;
        QVERIFY2(blue > 20, qPrintable(QString::number(blue)));
        // The needle points up-left at 25 %: blue left of the centre, none right of it above the hub.
        const int cx = img.width() / 2;
        // The conditional picks which counter to raise. The 11 columns from cx - 5 to cx + 5
        // belong to neither side and go to blue, which has already been checked. The bottom 20
        // rows are left out because the hub is blue on both sides.
        int leftBlue = 0, rightBlue = 0;
        for (int y = 0; y < img.height() - 20; ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixelColor(x, y) == QColor(Qt::blue))
                    (x < cx - 5 ? leftBlue : x > cx + 5 ? rightBlue : blue) += 1;
        QVERIFY(leftBlue > 0);
        QCOMPARE(rightBlue, 0);
        QCOMPARE(g.Gauge1->percentDone(), 25);
    }

    void escapeEndsTheRun()
    {
        QMainWindow main;
        main.show();
        TFrmGauge g(&main);
        GaugeProgress p(g);
        // With no interval between repaints, the next advance() already processes the posted
        // Escape; otherwise the outcome would depend on timing.
        p.setRepaintInterval(0);
        p.start(QStringLiteral("Beräkning av tränare"), 100);
        QVERIFY(g.isVisible());
        QCOMPARE(g.windowTitle(), QStringLiteral("Beräkning av tränare"));
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QVERIFY(p.advance());
        // One step and then 19 make the progress of 20 checked next.
        QVERIFY(p.advance(19));
        QCOMPARE(g.Gauge1->progress(), 20);
        // Escape in any window of the program, delivered while the run processes events.
        QCoreApplication::postEvent(main.windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(!p.advance());
        // The second call shows that the cancel lasts and is not used up by the first refusal.
        QVERIFY(!p.advance());
        QVERIFY(p.cancelled());
        p.finish();
        QVERIFY(!g.isVisible());
        QVERIFY(!QApplication::overrideCursor());

        // The next run starts afresh.
        p.start(QStringLiteral("Igen"), 10);
        QVERIFY(p.advance());
        p.finish();
    }

    void otherKeysAndClicksAreHeldBack()
    {
        QWidget target;
        target.show();
        TFrmGauge g;
        GaugeProgress p(g);
        p.setRepaintInterval(0);
        p.start(QStringLiteral("x"), 10);
        int presses = 0;
        // Counts presses that get as far as the target's own event filter; one stopped earlier
        // leaves the count at 0. It holds a reference to presses, which must outlive it.
        struct Spy : QObject
        {
            int &n;
            explicit Spy(int &n) : n(n) {}
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)
                    ++n;
                return false;
            }
        } spy(presses);
        target.installEventFilter(&spy);
        QTest::mouseClick(&target, Qt::LeftButton);
        QTest::keyClick(&target, Qt::Key_A);
        QVERIFY(p.advance());
        QCOMPARE(presses, 0);
        p.finish();
        // A count of exactly 1 shows that input works again after the run, and that the earlier
        // click and key were not delivered late.
        QTest::keyClick(&target, Qt::Key_A);
        QCOMPARE(presses, 1);
    }

    // A box shown while the dial's run goes on is the user's: Enter closes
    // it, the cursor is the normal one meanwhile, and the run goes on after.
    void aBoxDuringTheRunTakesEnter()
    {
        QWidget target;
        target.show();
        QVERIFY(QTest::qWaitForWindowActive(&target));
        TFrmGauge g;
        GaugeProgress p(g);
        p.setRepaintInterval(0);
        p.start(QStringLiteral("x"), 10);
        // Must be set up before the box, because QMessageBox::information() does not return until
        // the box is closed. The result is shared and read afterwards.
        const std::shared_ptr<BoxAnswer> tryck = answerBox(Qt::Key_Return);
        QMessageBox::information(&target, QStringLiteral("Information"), QStringLiteral("Klart"));
        QVERIFY(tryck->seen);
        QVERIFY2(!tryck->stuck, "the box did not take Enter");
        QVERIFY(tryck->normalCursor);
        QVERIFY(p.advance());
        QVERIFY(QApplication::overrideCursor());
        p.finish();
        QVERIFY(!QApplication::overrideCursor());
    }

    void repaintsAtMostEvery200ms()
    {
        TFrmGauge g;
        GaugeProgress p(g);
        QCOMPARE(p.repaintInterval(), 200);
        PaintCounter counter;
        p.start(QStringLiteral("x"), 1000000);
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Installed once the window is exposed, so the first painting is left out of the count.
        g.Gauge1->installEventFilter(&counter);
        QElapsedTimer t;
        t.start();
        int rows = 0;
        // In 450 ms, repaints 200 ms apart fall due about twice; the limit of 4 leaves room for
        // extra paint events. Over 1000 steps in that time shows that a step without a repaint
        // costs little.
        while (t.elapsed() < 450) {
            p.advance();
            ++rows;
        }
        p.finish();
        QVERIFY(rows > 1000);
        QVERIFY2(counter.paints >= 1 && counter.paints <= 4, qPrintable(QString::number(counter.paints)));
    }

    void globalInstanceStartsEmpty()
    {
        // The tests above make their own dials on the stack, and none of them may set this global
        // pointer.
        QCOMPARE(FrmGauge, nullptr);
    }
};

QTEST_MAIN(TestGauge)
#include "tst_gauge.moc"
