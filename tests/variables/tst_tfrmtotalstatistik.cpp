/*
 * Runs the total statistics window on two race days with five results of one sire's offspring, and
 * checks what the user is told against what the tables hold. Before each slot init restores the
 * same rows, and replaced handlers collect error and closing texts in two lists instead of showing
 * boxes. The slots cover a complete run, a missing result, a stop by key, a failing race and a
 * lost connection. After a run that was held back or stopped, a second one must reach the same
 * sire totals, 5 starts and 3 wins, as an unbroken run.
 */
#include "Clock.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "ServerFaults.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tfrmtotalstatistik.h"
#include "WindowRun.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
QStringList g_summaries;
void recordSummary(QWidget *, const QString &text) { g_summaries << text; }
} // namespace

// "Total statistikberäkning" driven as the user drives it.
class TestTfrmtotalstatistik : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};
    QMdiArea m_mdi;

    const Db &db() const { return m_t->db(); }
    QString varde(const QString &sql) const
    {
        const QVariant v = db().scalar(sql);
        return v.isNull() ? QStringLiteral("N") : v.toString();
    }
    QString panel(Tfrmtotalstatistik *w, int i) const { return w->findChild<QLabel *>(QStringLiteral("StatusPanel%1").arg(i))->text(); }
    // The window may delete itself when closed, so the slots hold it in a QPointer and can test
    // that for null.
    Tfrmtotalstatistik *oppna()
    {
        auto *w = new Tfrmtotalstatistik(&m_mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Where the XDG directories apply, configuration now goes to a temporary directory instead
        // of the user's own; set before the data module and the windows are created.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        Clock::setInstance(&m_clock);
        ErrorBox::setHandler(recordBox);
        WindowRun::setSummaryHandler(recordSummary);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tfrmtotalstatistik"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
        m_mdi.show();
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        ErrorBox::setHandler(nullptr);
        WindowRun::setSummaryHandler(nullptr);
        Clock::setInstance(nullptr);
    }
    // Two horses by one sire, five results on two days.
    void init()
    {
        g_boxes.clear();
        g_summaries.clear();
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "hingst", "tvlsum", "tvlkva", "spar"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("UPDATE berakdatum SET datum = NULL");
        db().exec("INSERT INTO horse (id, namn, hingstid, sex, fodd) VALUES (1, 'Ett', 1, 'H', 2020), (2, 'Två', 1, 'V', 2020)");
        // Starting figures that no correct run gives: a run that added to them instead of
        // beginning from zero would not end at 5 and 3.
        db().exec("INSERT INTO hingst (id, namn, starter, segrar, proc) VALUES (1, 'Far', 40, 30, 75)");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-06-01', 'S', 'V75'), (2, '2025-06-02', 'S', 'V75')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES (1, '2025-06-01', 'S', 1, 'A', 'M'), "
                  "(2, '2025-06-01', 'S', 2, 'A', 'M'), (3, '2025-06-02', 'S', 1, 'A', 'M')");
        // Horse 1 wins races 1 and 2 and is third in race 3; horse 2 is second in race 1 and wins
        // race 3. Together 5 starts and 3 wins for sire 1, of which 3 starts and 2 wins fall on 1
        // June.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, verklspar, plac) VALUES (1, 1, 1, 1, 1, '1'), (2, 1, 2, 2, 2, '2'), "
                  "(3, 2, 1, 1, 1, '1'), (4, 3, 2, 1, 1, '1'), (5, 3, 1, 2, 2, '3')");
        m_dm->stangvarcacher();
        // The tables were refilled without the data module knowing, so sums held from the slot
        // before must not stay open.
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
    }

    void computesEveryStatistic()
    {
        QPointer<Tfrmtotalstatistik> w = oppna();
        QCOMPARE(w->windowTitle(), QStringLiteral("Totalstatistik"));
        QCOMPARE(w->ToolBtnBlixt->toolTip(), QStringLiteral("Beräkna statistik"));
        QCOMPARE(w->StatusBar1->count(), 3);

        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(panel(w, 0), " Antal: 2");
        QCOMPARE(panel(w, 1), " 2025-06-02 S 1");
        QCOMPARE(panel(w, 2), " KLART!");
        // The run ends with a box that says what it did.
        QCOMPARE(g_summaries, QStringList{"Klart: 3 lopp beräknade på 2 tävlingsdagar."});
        QCOMPARE(w->ProgressBar1->value(), 0);
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM hingst"), "5,3,6");
        // Here v4 is the sire's wins before the start and v3 ten times wins over starts, decimals
        // dropped, counted row by row also within a race. Start 2 follows one win in one start,
        // 1/10; start 3 one in two, 1/5; start 4 two in three, 2/6 (from 6.67); start 5 three in
        // four, 3/7 (from 7.5).
        QCOMPARE(varde("SELECT GROUP_CONCAT(CONCAT(v4, '/', v3) ORDER BY id) FROM prog"), "0/0,1/10,1/5,2/6,3/7");
        QCOMPARE(varde("SELECT COUNT(*) FROM tvlsum"), "3");
        // The stamps carry one date, yesterday by the fixed clock and not the last race day.
        QCOMPARE(varde("SELECT COUNT(DISTINCT datum) FROM berakdatum"), "1");
        QCOMPARE(varde("SELECT MIN(datum) FROM berakdatum"), "2025-06-09");
        // The window stays for the user to read, and closes when asked.
        QVERIFY(!w.isNull());
        w->parentWidget()->close();
        QTRY_VERIFY(w.isNull());
    }

    // A result that has not arrived holds the count back, and the closing box
    // names the race; once it is imported the next run counts it.
    void aMissingResultIsNamedAndCountedWhenItArrives()
    {
        QPointer<Tfrmtotalstatistik> w = oppna();
        db().exec("UPDATE prog SET plac = '' WHERE tvlid = 3");
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        // All three races are computed, but results are counted only to the day before the gap:
        // starts 1 to 3 with two wins, hence 3,2,6 below and a stamp of 1 June.
        QCOMPARE(g_summaries, QStringList{"Klart: 3 lopp beräknade på 2 tävlingsdagar; resultaten är räknade t.o.m. "
                                          "2025-06-01, eftersom 2025-06-02 S lopp 1 saknar resultat."});
        QCOMPARE(varde("SELECT MIN(datum) FROM berakdatum"), "2025-06-01");
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM hingst"), "3,2,6");

        // Gives back the placings init set, so the figures must match those of one unbroken run.
        db().exec("UPDATE prog SET plac = CASE id WHEN 4 THEN '1' ELSE '3' END WHERE tvlid = 3");
        g_summaries.clear();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        // The run begins after the stamped date, so only 2 June with its single race is taken.
        QCOMPARE(g_summaries, QStringList{"Klart: 1 lopp beräknat på 1 tävlingsdag."});
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM hingst"), "5,3,6");
        QCOMPARE(varde("SELECT GROUP_CONCAT(CONCAT(v4, '/', v3) ORDER BY id) FROM prog"), "0/0,1/10,1/5,2/6,3/7");
        QCOMPARE(varde("SELECT MIN(datum) FROM berakdatum"), "2025-06-09");
        QVERIFY(g_boxes.isEmpty());
        w->parentWidget()->close();
    }

    void escapeStopsAndTheNextRunFinishes()
    {
        QPointer<Tfrmtotalstatistik> w = oppna();
        // Escape pressed in the window while the run works.
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        // Called directly, so the posted key is still queued when the run starts and is delivered
        // when the run first lets events through.
        w->beraknaalla();
        QCOMPARE(panel(w, 1), " Beräkningen avbryts av användaren!");
        QCOMPARE(panel(w, 2), " KLART!");
        QCOMPARE(g_summaries, QStringList{"Körningen avbruten efter 0 av 2 tävlingsdagar: 0 lopp beräknade på 0 tävlingsdagar."});
        // Stopped before the first day: the sire was emptied and nothing counted, and the
        // statistics are computed up to the day before it.
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar) FROM hingst"), "0,0");
        QCOMPARE(varde("SELECT MIN(datum) FROM berakdatum"), "2025-05-31");
        QVERIFY(g_boxes.isEmpty());

        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(panel(w, 2), " KLART!");
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM hingst"), "5,3,6");
        QCOMPARE(varde("SELECT MIN(datum) FROM berakdatum"), "2025-06-09");
        w->parentWidget()->close();
    }

    // A race that fails stops the run at its date, since the later races
    // count on from it: the box names the race and says that the next run
    // begins with that day, and the next run, the fault gone, counts it all.
    void failedRaceStopsTheRunAndIsNamed()
    {
        // Start 3 belongs to race 2 and start 5 to race 3. Both would fail, but the run stops at
        // the first, so one box is shown and it names race 2.
        db().execDirect("CREATE TRIGGER provfel BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id IN (3, 5) THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'provfel'; END IF");
        // A failed check returns from the slot at once; the guard still drops the trigger, which
        // would otherwise disturb the following slots.
        auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS provfel"); });
        QPointer<Tfrmtotalstatistik> w = oppna();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.first().startsWith("Beräkningen stannade vid 2025-06-01 S lopp 2: "), qPrintable(g_boxes.first()));
        QVERIFY2(g_boxes.first().contains("provfel"), qPrintable(g_boxes.first()));
        QVERIFY2(g_boxes.first().contains("nästa beräkning börjar med dem"), qPrintable(g_boxes.first()));
        QCOMPARE(panel(w, 2), " KLART!");
        // Nothing of the failed date is counted, and the stamp stays before it.
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar) FROM hingst"), "0,0");
        // Race 1 of the same day is not held back by the trigger, but the day is counted whole or
        // not at all, so the stamp is the day before 1 June.
        QCOMPARE(varde("SELECT MIN(datum) FROM berakdatum"), "2025-05-31");

        bort.dismiss();
        db().execDirect("DROP TRIGGER provfel");
        g_boxes.clear();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM hingst"), "5,3,6");
        QCOMPARE(varde("SELECT MIN(datum) FROM berakdatum"), "2025-06-09");
        w->parentWidget()->close();
    }

    // The connection was lost and opened again by the run: its closing box
    // says so, also when nothing failed.
    void reopenedConnectionIsToldAtTheEnd()
    {
        QPointer<Tfrmtotalstatistik> w = oppna();
        // Cut after the window has opened, so the loss is met during the run.
        QVERIFY(cutConnection(db()));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(g_summaries, QStringList{"Klart: 3 lopp beräknade på 2 tävlingsdagar.\n" + WindowRun::reopenedText()});
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM hingst"), "5,3,6");
        w->parentWidget()->close();
    }
};

QTEST_MAIN(TestTfrmtotalstatistik)
#include "tst_tfrmtotalstatistik.moc"
