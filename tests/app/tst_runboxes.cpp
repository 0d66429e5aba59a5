/*
 * Opens the windows of the long runs one at a time, presses the start button and checks what the
 * run leaves behind: boxes that Enter closes, no hourglass and a keyboard that still works. Rows
 * of Korning supply one function that creates a window and one that prepares it and returns its
 * button, and each window is run with and without an Escape posted beforehand. While the click is
 * being handled, the timer in EnterPaVarjeRuta answers modal widgets from inside their event loops
 * and collects lists for the test to check. The fixture opened in initTestCase holds the database,
 * data module and MDI area shared by the rows.
 */
#include "BarProgress.h"
#include "Clock.h"
#include "ErrorBox.h"
#include "TFrmOptimering.h"
#include "TfrmGenerator.h"
#include "TfrmRankingAlla.h"
#include "TfrmUppdatering.h"
#include "Tfrmkellyoptimering.h"
#include "WindowRun.h"
#include "WindowTestFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {
// Answers every box and dialog the program shows with Enter, as a user does,
// at the widget that holds the keyboard in it. A box still up three seconds
// after its Enter did not get the key: the answerer closes it itself so that
// the test goes on, and says so.
class EnterPaVarjeRuta : public QObject
{
public:
    EnterPaVarjeRuta()
    {
        m_timer.setInterval(10);
        // The timer goes on firing inside a box's own event loop, so a box is answered although
        // the click that led to it has not returned.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            // A new widget gets one Enter; later ticks with the same widget go on to the timeout.
            // At 10 ms a tick, a box that ignores the key is looked at about 300 times before it
            // is given up.
            if (w != m_senaste) {
                m_senaste = w;
                m_sedan.start();
                auto *box = qobject_cast<QMessageBox *>(w);
                // The text is read before Enter is sent, since the key can close the box and w
                // must not be used after that.
                rutor << (box ? box->text() : w->windowTitle());
                // Read while the box is up: once it has closed, the run may have restored the
                // cursor and the hourglass would go unnoticed.
                if (QApplication::overrideCursor())
                    timglas << rutor.last();
                // The focus may still lie in a window behind the box, and the key then goes to the
                // box itself.
                QWidget *mot = QApplication::focusWidget();
                if (!mot || !(mot == w || w->isAncestorOf(mot)))
                    mot = w;
                QTest::keyClick(mot, Qt::Key_Return);
                return;
            }
            if (m_sedan.elapsed() < 3000)
                return;
            // The last entry is this box, because a text is added only when m_senaste changes.
            fastnade << rutor.last();
            // With the pointer cleared, the next tick takes whatever is modal as new and gives it
            // an Enter and three more seconds.
            m_senaste = nullptr;
            if (auto *d = qobject_cast<QDialog *>(w))
                d->done(QDialog::Rejected);
            else
                w->hide();
        });
        m_timer.start();
    }

    // Boxes in the order they were answered, by message text for a QMessageBox and by window title
    // otherwise. The two lists below repeat the entries that did not close and those shown under
    // an override cursor.
    QStringList rutor;
    QStringList fastnade;
    QStringList timglas;

private:
    QTimer m_timer;
    // Becomes null when the box is destroyed, so a later box at the same address still counts as
    // new.
    QPointer<QWidget> m_senaste;
    QElapsedTimer m_sedan;
};

QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

// The first field of the window the user can type into.
QLineEdit *skrivfalt(QWidget *w)
{
    // Spin boxes and editable combo boxes hold a QLineEdit of their own. These are passed over, as
    // the outer widget's range or list could change what is typed. Without a usable field the
    // result is null and the caller counts key presses instead.
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (e->isVisible() && e->isEnabled() && !e->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(e->parentWidget())
            && !qobject_cast<QComboBox *>(e->parentWidget()))
            return e;
    return nullptr;
}
} // namespace

// The functions are std::function so that the different lambdas fit one type; the metatype
// declaration below lets that type be a column of the test table.
struct Korning
{
    std::function<QWidget *(QMdiArea *, Tdm &)> skapa;
    // Fills in what the run needs and gives the button that starts it.
    std::function<QToolButton *(QWidget *)> forbered;
};
Q_DECLARE_METATYPE(Korning)

// The windows of the long runs, each run on a database with nothing to do
// and each stopped by Escape: every box that follows the run (what it did,
// that it was stopped, that there was nothing to do) closes with Enter and
// shows the normal cursor, and the window takes keys afterwards.
class TestRunBoxes : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

private Q_SLOTS:
    void initTestCase()
    {
        WindowTestFixture::Options o;
        o.errorBox = recordError;
        o.clock = &m_clock;
        o.swedishLocale = true;
        o.mdiSize = QSize(800, 600);
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("runboxes"), o);
        // The program's own boxes, answered by the keyboard.
        ErrorBox::setHandler(nullptr);
        WindowRun::setSummaryHandler(nullptr);
        // The equation takes its group from the data module, and both mlrrad rows point at it
        // through mlrid 1. No race is inserted here.
        db().exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, berakfromdatum, "
                  "beraktomdatum, dagensdatum) VALUES (1, ?, 1, 'Z', 'Z', 'Z', 'Z', '_', '2024-01-01', '2024-12-31', 0)",
                  {m_dm->ekvgrp});
        db().exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (1, 1, 0, '_', 'A'), (2, 1, 1, '_', 'A')");
        m_mdi->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_mdi.get()));
    }
    void cleanupTestCase() { closeFixture(); }

    void everyBoxAfterARunTakesEnter_data()
    {
        QTest::addColumn<Korning>("korning");
        QTest::addColumn<bool>("escape");
        // Each forbered casts without a check, so it must stand beside the skapa that makes that
        // very type.
        const QList<std::pair<const char *, Korning>> fonster{
            {"Ranking alla tävlingar",
             {[](QMdiArea *m, Tdm &dm) -> QWidget * { return new TfrmRankingAlla(m, dm); },
              [](QWidget *w) {
                  auto *f = static_cast<TfrmRankingAlla *>(w);
                  f->Chkv75->setChecked(true);
                  return f->ToolBtnBlixt;
              }}},
            {"Uppdatering",
             {[](QMdiArea *m, Tdm &dm) -> QWidget * { return new TfrmUppdatering(m, dm); },
              [](QWidget *w) {
                  auto *f = static_cast<TfrmUppdatering *>(w);
                  f->DateTimePicker2->setDate(f->DateTimePicker1->date());
                  return f->ToolBtnBlixt;
              }}},
            {"Optimering",
             {[](QMdiArea *m, Tdm &dm) -> QWidget * { return new TFrmOptimering(m, dm); },
              [](QWidget *w) {
                  auto *f = static_cast<TFrmOptimering *>(w);
                  // Replaced before the search button is clicked, so that a choice asked for by
                  // that click is answered with 1 and nobody has to make it.
                  f->valjEkvation = [](const QString &) { return 1; };
                  f->ToolBtnSearch->click();
                  return f->ToolBtnBlixt;
              }}},
            {"Kelly optimering",
             {[](QMdiArea *, Tdm &dm) -> QWidget * { return new Tfrmkellyoptimering(dm); },
              [](QWidget *w) {
                  auto *f = static_cast<Tfrmkellyoptimering *>(w);
                  if (f->EditBank->text().trimmed().isEmpty())
                      f->EditBank->setText(QStringLiteral("1000"));
                  return f->ToolBtnBlixt;
              }}},
            {"Generator",
             {[](QMdiArea *m, Tdm &dm) -> QWidget * { return new TfrmGenerator(m, dm); },
              [](QWidget *w) {
                  auto *f = static_cast<TfrmGenerator *>(w);
                  f->ComboBox1->setCurrentIndex(1);
                  f->findChild<QCheckBox *>(QStringLiteral("CheckBox2"))->setChecked(true);
                  return f->ToolBtnBlixt;
              }}},
        };
        for (const auto &[namn, k] : fonster) {
            QTest::addRow("%s, nothing to do", namn) << k << false;
            QTest::addRow("%s, Escape", namn) << k << true;
        }
    }
    void everyBoxAfterARunTakesEnter()
    {
        QFETCH(Korning, korning);
        QFETCH(bool, escape);
        g_errors.clear();
        // A run may close and delete its window, so the pointer is tested again before it is used
        // after the run.
        QPointer<QWidget> w = korning.skapa(m_mdi.get(), *m_dm);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
            sub->show();
            m_mdi->setActiveSubWindow(sub);
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QToolButton *knapp = korning.forbered(w);
        QVERIFY(knapp && knapp->isEnabled());
        if (escape)
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        {
            // Lives for this block alone: its timer is gone before the keyboard checks, where it
            // could otherwise press keys of its own.
            EnterPaVarjeRuta enter;
            QTest::mouseClick(knapp, Qt::LeftButton);
            // Queued work and late boxes get their turn while the answerer is still there.
            QTest::qWait(50);
            QVERIFY2(enter.fastnade.isEmpty(), qPrintable(QStringLiteral("not closed by Enter: ") + enter.fastnade.join(u'|')));
            QVERIFY2(enter.timglas.isEmpty(), qPrintable(QStringLiteral("hourglass over: ") + enter.timglas.join(u'|')));
            qInfo() << "boxes:" << enter.rutor;
        }
        QVERIFY(!RunInputGuard::current());
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        // A window the run closed when it was done leaves the frame taking keys.
        QWidget *mal = w ? w.data() : m_mdi.get();
        if (QLineEdit *e = w ? skrivfalt(w) : nullptr) {
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, QStringLiteral("17"));
            QCOMPARE(e->text(), QStringLiteral("17"));
        } else {
            int tangenter = 0;
            // Counts key presses without consuming them, as the filter returns false. The count
            // must be exactly 1: 0 means that the key was held back, 2 that it arrived twice.
            struct Spion : QObject
            {
                int &n;
                explicit Spion(int &n) : n(n) {}
                bool eventFilter(QObject *, QEvent *e) override
                {
                    if (e->type() == QEvent::KeyPress)
                        ++n;
                    return false;
                }
            } spion(tangenter);
            mal->installEventFilter(&spion);
            QTest::keyClick(mal, Qt::Key_Down);
            QCOMPARE(tangenter, 1);
        }
        if (w) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                sub->close();
            // A window set to delete itself on close is only scheduled for deletion, so w can
            // still be closed here. The deleteLater() below covers windows without that setting,
            // and asking twice does no harm.
            w->close();
            if (w)
                w->deleteLater();
        }
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TestRunBoxes)
#include "tst_runboxes.moc"
