#include "Clock.h"
#include "CredentialStore.h"
#include "DateEntry.h"
#include "DateTyping.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmRankingAlla.h"
#include "WindowTestFixture.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// "Ranking av tävlingar": its choices and a run over one day.
class TestTfrmRankingAlla : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};


    // The window on 2025-06-07 with V75 only ticked.
    TfrmRankingAlla *v75Den7(QMdiArea &mdi)
    {
        auto *w = new TfrmRankingAlla(&mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        w->CheckBox1->click();
        w->Chkv75->setChecked(true);
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("tfrmrankingalla"),
                                {.errorBox = recordBox, .clock = &m_clock, .mdiSize = {}});
        // What the program puts on every date field at start.
        DateEntry::install(*qApp);
        db().exec("UPDATE parm SET modell = 'XZZZ' WHERE id = 1");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-06-07', 'S', 'V75'), (2, '2025-06-08', 'J', 'V64')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES "
                  "(1, '2025-06-07', 'S', 1, 'A', 'M', 'K'), (2, '2025-06-07', 'S', 2, 'V', 'M', 'K'), "
                  "(3, '2025-06-08', 'J', 1, 'A', 'M', 'K')");
        db().exec("INSERT INTO prog (id, tvlid, spar, v1, v91) VALUES (1, 1, 1, 9, 1), (2, 1, 2, 3, 2), (3, 2, 1, 5, 1), "
                  "(4, 2, 2, 6, 2), (5, 3, 1, 1, 1)");
        // An equation for auto start and the total equation.
        db().exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
                  "(1, ?, 1, 'A', 'Z', 'Z', 'Z', ''), (2, ?, 1, 'Z', 'Z', 'Z', 'Z', '')",
                  {m_dm->ekvgrp, m_dm->ekvgrp});
        db().exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (1, 1, 0, '_', 0, 0), "
                  "(2, 1, 1, '_', 0, 1), (3, 2, 0, '_', 0, 0), (4, 2, 1, '_', 0, -1)");
        db().exec("INSERT INTO winest (mlrid, `rank`, odds) VALUES (1, 1, 17), (1, 2, 33)");
    }
    void cleanupTestCase()
    {
        closeFixture();
    }

    void choices()
    {
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmRankingAlla> w = new TfrmRankingAlla(&mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ranking av tävlingar"));
        QCOMPARE(w->ToolBtnBlixt->toolTip(), QStringLiteral("Ranka alla"));
        QCOMPARE(w->DateTimePicker1->date(), QDate(2025, 6, 10));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2025, 6, 10));
        QCOMPARE(w->StatusBar1->text(2), QStringLiteral(" Urval XZZZ"));
        const QList<QCheckBox *> typer{w->Chkv75, w->Chkv64, w->Chkv5, w->Chkv4, w->Chkv65, w->chkV86, w->chkGS75};
        for (QCheckBox *c : typer)
            QVERIFY(c->isChecked());
        QVERIFY(w->CheckBox1->isChecked());
        QVERIFY(w->RBPlacering->isChecked());

        // "Alla" clears and ticks the seven.
        w->CheckBox1->click();
        for (QCheckBox *c : typer)
            QVERIFY(!c->isChecked());
        g_boxes.clear();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_boxes, QStringList{QStringLiteral("Ange tävlingsform för beräkning")});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE `rank` IS NOT NULL").toInt(), 0);

        // The from-date moves the to-date along.
        w->DateTimePicker1->setDate(QDate(2025, 6, 1));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2025, 6, 1));

        // "Tid" chooses the time model for the program and its settings row.
        w->RBTid->setChecked(true);
        QCOMPARE(m_dm->beroende, 2);
        QCOMPARE(db().scalar("SELECT beroende FROM installning WHERE id = 1").toInt(), 2);
        w->RBPlacering->setChecked(true);
        QCOMPARE(m_dm->beroende, 1);
        QCOMPARE(db().scalar("SELECT beroende FROM installning WHERE id = 1").toInt(), 1);
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // One day, V75 only: the day's two races are ranked with their equations
    // and given their own odds; the next day's race is not touched.
    void ranksOneDay()
    {
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmRankingAlla> w = v75Den7(mdi);
        g_boxes.clear();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral("  2025-06-07"));
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Antal 2"));
        QCOMPARE(w->ProgressBar1->value(), 0);
        // Race 1 (auto start): v1 9, 3 -> the second start first; own odds from the equation's win estimate.
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(CONCAT(`rank`, ':', pvalue, ':', v65) ORDER BY id) FROM prog WHERE tvlid = 1")
                     .toString(),
                 QStringLiteral("2:7:33,1:1:17"));
        // Race 2 (volt start) by the total equation, v1 times -1: no own equation, no own odds of it.
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(CONCAT(`rank`, ':', pvalue) ORDER BY id) FROM prog WHERE tvlid = 2").toString(),
                 QStringLiteral("2:2,1:1"));
        QVERIFY(db().scalar("SELECT `rank` FROM prog WHERE tvlid = 3").isNull());
        QCOMPARE(runSummaries(), QStringList{QStringLiteral("Klart: 2 lopp rankade på 1 tävlingsdag.")});
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // With no equation of the group (not even the total equation) nothing is
    // ranked: the summary says so instead of counting the races as ranked.
    void noEquationRanksNothing()
    {
        db().exec("UPDATE prog SET `rank` = NULL, pvalue = NULL, v65 = NULL");
        db().exec("UPDATE mlr SET ekvgrp = ekvgrp + 1000");
        const auto aterstall = qScopeGuard([this] { db().exec("UPDATE mlr SET ekvgrp = ekvgrp - 1000"); });
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmRankingAlla> w = v75Den7(mdi);
        g_boxes.clear();
        runSummaries().clear();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE `rank` IS NOT NULL").toInt(), 0);
        QCOMPARE(runSummaries(),
                 QStringList{QStringLiteral("Klart: 0 lopp rankade på 1 tävlingsdag; 2 lopp utan ekvation lämnades som de var.")});
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // The day typed into the from-date is the day ranked. The field shows
    // last year's day first: Qt's own field kept its year. "alla": Ctrl+A and
    // the whole date; "år": a click into the year and its four digits; a day
    // February lacks is refused and the field keeps its date.
    void typedDayIsTheDayRanked_data()
    {
        QTest::addColumn<QString>("hur");
        QTest::addColumn<QString>("tangenter");
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QString>("fel");
        QTest::addColumn<QString>("summering");
        QTest::newRow("hela datumet") << "alla" << "2025-06-07" << QDate(2025, 6, 7) << ""
                                      << "Klart: 2 lopp rankade på 1 tävlingsdag.";
        QTest::newRow("året") << "år" << "2025" << QDate(2025, 6, 7) << "" << "Klart: 2 lopp rankade på 1 tävlingsdag.";
        QTest::newRow("30 februari") << "alla" << "2025-02-30" << QDate(2024, 6, 7)
                                     << "Datumet 2025-02-30 finns inte: februari 2025 har 28 dagar."
                                     << "Klart: 0 lopp rankade på 0 tävlingsdagar.";
    }
    void typedDayIsTheDayRanked()
    {
        QFETCH(QString, hur);
        QFETCH(QString, tangenter);
        db().exec("UPDATE prog SET `rank` = NULL, pvalue = NULL, v65 = NULL");
        QMdiArea mdi;
        mdi.show();
        QApplication::setActiveWindow(&mdi);
        QPointer<TfrmRankingAlla> w = v75Den7(mdi);
        w->DateTimePicker1->setDate(QDate(2024, 6, 7));
        g_boxes.clear();
        runSummaries().clear();
        if (hur == QStringLiteral("alla")) {
            typeOverDate(w->DateTimePicker1, tangenter);
        } else {
            QVERIFY(clickIntoDate(w->DateTimePicker1, 2));
            typeKeys(w->DateTimePicker1, tangenter);
        }
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QFETCH(QString, fel);
        QCOMPARE(g_boxes, fel.isEmpty() ? QStringList() : QStringList{fel});
        QFETCH(QString, summering);
        QCOMPARE(runSummaries(), QStringList{summering});
        QFETCH(QDate, datum);
        QCOMPARE(w->DateTimePicker1->date(), datum);
        QCOMPARE(w->DateTimePicker2->date(), datum);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE `rank` IS NOT NULL").toInt(), datum.year() == 2025 ? 4 : 0);
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // A race the table refuses does not stop the run with a box: the other
    // race of the day is ranked, and the closing box names the one left.
    void failedRaceNamedAtTheEnd()
    {
        db().exec("UPDATE prog SET `rank` = NULL, pvalue = NULL, v65 = NULL");
        db().execDirect("CREATE TRIGGER vagra BEFORE UPDATE ON prog FOR EACH ROW BEGIN IF NEW.tvlid = 1 THEN "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'; END IF; END");
        const auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS vagra"); });
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmRankingAlla> w = v75Den7(mdi);
        g_boxes.clear();
        runSummaries().clear();
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(runSummaries(), QStringList{QStringLiteral("Klart: 1 lopp rankat på 1 tävlingsdag; 1 lopp kunde inte rankas:\n"
                                                            "2025-06-07 S lopp 1: vagrad.")});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE tvlid = 2 AND `rank` IS NOT NULL").toInt(), 2);
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // Closing the window while it ranks stops the run as Escape does, the
    // window stays and says how far the run got; closed again, it goes.
    void closeStopsTheRun()
    {
        db().exec("UPDATE prog SET `rank` = NULL, pvalue = NULL, v65 = NULL");
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmRankingAlla> w = new TfrmRankingAlla(&mdi, *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        w->DateTimePicker2->setDate(QDate(2025, 6, 8));
        g_boxes.clear();
        runSummaries().clear();
        // Comes in at the run's first repaint.
        QTimer::singleShot(0, sub, &QMdiSubWindow::close);
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(runSummaries(), QStringList{QStringLiteral("Körningen avbruten efter 0 av 2 tävlingsdagar: 0 lopp rankade.")});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE `rank` IS NOT NULL").toInt(), 0);
        QVERIFY(!w.isNull());
        QCOMPARE(w->ProgressBar1->value(), 0);
        sub->close();
        QTRY_VERIFY(w.isNull());
    }
};

QTEST_MAIN(TestTfrmRankingAlla)
#include "tst_tfrmrankingalla.moc"
