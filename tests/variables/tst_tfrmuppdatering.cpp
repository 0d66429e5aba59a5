#include "CloseBox.h"
#include "DateEntry.h"
#include "DateTyping.h"
#include "Clock.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "ClientDataSet.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmUppdatering.h"
#include "WindowRun.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QProgressBar>
#include <QtTest>

#include <memory>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
QStringList g_summaries;
void recordSummary(QWidget *, const QString &text) { g_summaries << text; }
} // namespace

// "Uppdatering variabler": one day from the window, the question before a
// longer period, and the count of races that could not be updated.
class TestTfrmUppdatering : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;
    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};
    QMdiArea m_mdi;

    const Db &db() const { return m_t->db(); }
    int antal(const QString &sql) const { return db().scalar(sql).toInt(); }

    TfrmUppdatering *oppna()
    {
        auto *w = new TfrmUppdatering(&m_mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        Clock::setInstance(&m_clock);
        ErrorBox::setHandler(recordBox);
        WindowRun::setSummaryHandler(recordSummary);
        // What the program puts on every date field at start.
        DateEntry::install(*qApp);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tfrmuppdatering"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
        m_mdi.show();
    }
    void cleanupTestCase()
    {
        m_mdi.closeAllSubWindows();
        m_dm.reset();
        m_t.reset();
        ErrorBox::setHandler(nullptr);
        WindowRun::setSummaryHandler(nullptr);
        Clock::setInstance(nullptr);
    }
    void init()
    {
        g_boxes.clear();
        g_summaries.clear();
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "lopp", "tvlsum", "tvlkva", "mtid", "utlmtid"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-06-07', 'S', 'V75'), (2, '2025-06-08', 'J', 'V5')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v75) VALUES "
                  "(1, '2025-06-07', 'S', 1, 'A', 'M', 'B', 1), (2, '2025-06-07', 'S', 2, 'V', 'L', 'B', 2), "
                  "(3, '2025-06-08', 'J', 1, 'A', 'K', 'B', NULL)");
        db().exec("INSERT INTO horse (id, namn, sex, fodd) VALUES (1, 'Ett', 'H', 2019), (2, 'Två', 'V', 2020), (3, 'Tre', 'S', 2018)");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, plac, tid, v43) VALUES "
                  "(1, 1, 1, 1, 7, '1', '141a', 0), (2, 1, 2, 2, 8, '2', '143a', 0), (3, 1, 3, 3, 9, '0', '', 0), "
                  "(4, 2, 1, 1, 7, '2', '150', 0), (5, 2, 2, 2, 8, '1', '149', 20), (6, 3, 3, 1, 9, '', '', 0)");
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, placering, distans, tid) VALUES "
                  "(1, 1, '2025-05-01', 'S', 3, '1', 'M', '142a'), (2, 2, '2025-05-01', 'S', 3, '4', 'M', '145a')");
        m_dm->tidstillagg = 20;
        m_dm->oplaceradtid = 15;
        // The data module's copies of the sums hold what the tables held before they were emptied.
        for (ClientDataSet *kopia : {m_dm->dstvlsum, m_dm->dsTvlKva})
            if (kopia && kopia->isOpen())
                kopia->refresh();
    }

    void runsOneDayWithoutAskingAndCloses()
    {
        QPointer<TfrmUppdatering> w = oppna();
        QCOMPARE(w->windowTitle(), QStringLiteral("Uppdatering variabler"));
        QCOMPARE(w->DateTimePicker1->date(), QDate(2025, 6, 10));
        QCOMPARE(w->StatusBar1->count(), 3);
        bool fragat = false;
        w->bekrafta = [&fragat](const QString &) { return fragat = true; };
        // Choosing the first day makes a one-day period.
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2025, 6, 7));

        // The run says what it did, and the window then closes.
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY(!fragat);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(g_summaries, QStringList{"Klart: 2 lopp uppdaterade med 5 starter på 1 tävlingsdag."});
        QTRY_VERIFY(w.isNull());
        // The day's races have their variables, time placings and sums; the next day has none.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid IN (1, 2) AND (v21 IS NULL OR tidsplac IS NULL)"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum WHERE id IN (1, 2)"), 2);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = 3 AND v21 IS NOT NULL"), 0);
        QCOMPARE(db().scalar("SELECT CONCAT_WS(':', stid, diff, tidsplac) FROM prog WHERE id = 3").toString(), QString("163:22:15"));
        // The stallion and gelding counts of every race are filled afterwards.
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl WHERE konhv IS NULL"), 0);
    }

    // Escape, or closing the window, at the run's first repaint: the race day
    // it is on is finished (its driver ranks count all its races), the next is
    // not begun, and the window stays and says how far the run got.
    void escapeOrCloseStopsAtTheDayEnd_data()
    {
        QTest::addColumn<QString>("hur");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("closing the window") << "close";
        QTest::newRow("the close box") << "close box";
    }
    void escapeOrCloseStopsAtTheDayEnd()
    {
        QFETCH(QString, hur);
        QPointer<TfrmUppdatering> w = oppna();
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        w->bekrafta = [](const QString &) { return true; };
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        w->DateTimePicker2->setDate(QDate(2025, 6, 8));
        if (hur == QLatin1String("close"))
            QTimer::singleShot(0, sub, &QMdiSubWindow::close);
        else if (hur == QLatin1String("close box"))
            QTimer::singleShot(0, sub, [sub] { clickCloseBox(sub); });
        else
            QTimer::singleShot(0, w, [w] { QTest::keyClick(w, Qt::Key_Escape); });
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(g_summaries,
                 QStringList{"Körningen avbruten efter 2 av 3 lopp: 2 lopp uppdaterade med 5 starter på 1 tävlingsdag."});
        QVERIFY(!w.isNull());
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Avbruten"));
        QCOMPARE(w->ProgressBar1->value(), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid IN (1, 2) AND (v21 IS NULL OR v72 IS NULL)"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = 3 AND v21 IS NOT NULL"), 0);
        // Not running, it closes.
        sub->close();
        QTRY_VERIFY(w.isNull());
    }

    // The period typed into the fields is the period the run covers. The
    // fields show last year's dates first: Qt's own field kept their year.
    // "alla": Ctrl+A and the whole date; "år": a click into the year and its
    // four digits (the from-date drags the to-date along); a day February
    // lacks is refused and the field keeps its date.
    void typedPeriodIsTheRunsPeriod_data()
    {
        QTest::addColumn<QString>("hur");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("tom");
        QTest::addColumn<QDate>("franDatum");
        QTest::addColumn<QDate>("tillDatum");
        QTest::addColumn<QString>("fel");
        QTest::addColumn<QString>("summering");
        QTest::newRow("hela datum") << "alla" << "2025-06-07" << "2025-06-08" << QDate(2025, 6, 7) << QDate(2025, 6, 8) << ""
                                    << "Klart: 3 lopp uppdaterade med 6 starter på 2 tävlingsdagar.";
        QTest::newRow("utan bindestreck") << "alla" << "20250607" << "20250608" << QDate(2025, 6, 7) << QDate(2025, 6, 8)
                                          << "" << "Klart: 3 lopp uppdaterade med 6 starter på 2 tävlingsdagar.";
        QTest::newRow("året") << "år" << "2025" << "" << QDate(2025, 6, 7) << QDate(2025, 6, 7) << ""
                              << "Klart: 2 lopp uppdaterade med 5 starter på 1 tävlingsdag.";
        QTest::newRow("30 februari") << "alla" << "2025-02-30" << "" << QDate(2024, 6, 7) << QDate(2024, 6, 7)
                                     << "Datumet 2025-02-30 finns inte: februari 2025 har 28 dagar."
                                     << "Klart: 0 lopp uppdaterade med 0 starter på 0 tävlingsdagar.";
    }
    void typedPeriodIsTheRunsPeriod()
    {
        QFETCH(QString, hur);
        QFETCH(QString, from);
        QFETCH(QString, tom);
        QPointer<TfrmUppdatering> w = oppna();
        QApplication::setActiveWindow(&m_mdi);
        w->bekrafta = [](const QString &) { return true; };
        w->DateTimePicker1->setDate(QDate(2024, 6, 7));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 6, 7));
        if (hur == QStringLiteral("alla")) {
            typeOverDate(w->DateTimePicker1, from);
            if (!tom.isEmpty())
                typeOverDate(w->DateTimePicker2, tom);
        } else {
            QVERIFY(clickIntoDate(w->DateTimePicker1, 2));
            typeKeys(w->DateTimePicker1, from);
        }
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QFETCH(QString, fel);
        QCOMPARE(g_boxes, fel.isEmpty() ? QStringList() : QStringList{fel});
        QFETCH(QString, summering);
        QCOMPARE(g_summaries, QStringList{summering});
        QFETCH(QDate, franDatum);
        QFETCH(QDate, tillDatum);
        const int dagar = franDatum.year() == 2025 ? franDatum.daysTo(tillDatum) + 1 : 0;
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE v21 IS NOT NULL AND tvlid IN (SELECT id FROM tvl WHERE datum BETWEEN "
                       "'2025-06-07' AND '2025-06-08')"),
                 dagar == 2 ? 6 : dagar == 1 ? 5 : 0);
        if (!w.isNull()) {
            QCOMPARE(w->DateTimePicker1->date(), franDatum);
            QCOMPARE(w->DateTimePicker2->date(), tillDatum);
            w->close();
        }
        QTRY_VERIFY(w.isNull());
    }

    void longerPeriodAsksFirst()
    {
        QPointer<TfrmUppdatering> w = oppna();
        QStringList fragor;
        bool svar = false;
        w->bekrafta = [&](const QString &fraga) {
            fragor << fraga;
            return svar;
        };
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        w->DateTimePicker2->setDate(QDate(2025, 6, 8));
        w->Edit1->setText("J");

        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(fragor, QStringList{"OK att starta uppdatering av alla variabler"});
        // "No" runs nothing but the stallion and gelding counts, and the window stays.
        QVERIFY(!w.isNull());
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE v21 IS NOT NULL"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvl WHERE konhv IS NULL"), 0);

        svar = true;
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QTRY_VERIFY(w.isNull());
        // Only the track asked for.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE v21 IS NOT NULL"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = 3 AND v21 IS NOT NULL"), 1);
    }

    // Results as the result import leaves them: the start rows keep the file's
    // time ("14,1a"), the past-race lines have it without the comma. The next
    // day's horses ask for the machine times of the first day's races: each
    // race gets one reference row with the time its placed horses ran, and a
    // second run from the window adds none.
    void machineTimeReferencesFromTwoRuns()
    {
        db().exec("UPDATE prog SET tid = INSERT(tid, 3, 0, ',') WHERE tid <> ''");
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, placering, distans, tid) VALUES "
                  "(3, 1, '2025-06-07', 'S', 1, '1', 'M', '141a'), (4, 2, '2025-06-07', 'S', 1, '2', 'M', '143a'), "
                  "(5, 1, '2025-06-07', 'S', 2, '2', 'L', '150'), (6, 2, '2025-06-07', 'S', 2, '1', 'L', '149')");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, plac, tid, v43) VALUES "
                  "(7, 3, 1, 2, 7, '', '', 0), (8, 3, 2, 3, 8, '', '', 0)");
        auto kor = [this] {
            QPointer<TfrmUppdatering> w = oppna();
            w->bekrafta = [](const QString &) { return true; };
            w->DateTimePicker1->setDate(QDate(2025, 6, 7));
            w->DateTimePicker2->setDate(QDate(2025, 6, 8));
            QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
            QTRY_VERIFY(w.isNull());
        };
        kor();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(antal("SELECT COUNT(*) FROM (SELECT 1 FROM mtid GROUP BY datum, bana, lopp HAVING COUNT(*) > 1) x"), 0);
        // The race the day's horses ran last is measured by its winner's and runner-up's times.
        QCOMPARE(db().scalar("SELECT senaste FROM mtid WHERE datum = '2025-06-07' AND bana = 'S' AND lopp = 2").toDouble(), 149.5);
        QCOMPARE(antal("SELECT COUNT(*) FROM mtid WHERE senaste <= 0"), 0);
        const int rader = antal("SELECT COUNT(*) FROM mtid");

        kor();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(antal("SELECT COUNT(*) FROM mtid"), rader);
    }

    // A race that fails stops the run (the later races read its starts): the
    // window stays open and says in one box which race failed and why, what
    // was written, and from which day the period is to be run again.
    void failedRaceStopsTheRunAndSaysFromWhichDay()
    {
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id = 4 AND NEW.v21 IS NOT NULL THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF");
        auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS stopp"); });
        QPointer<TfrmUppdatering> w = oppna();
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QTRY_COMPARE(g_boxes.size(), 1);
        QVERIFY(!w.isNull());
        QVERIFY2(g_summaries.isEmpty(), qPrintable(g_summaries.join('\n')));
        const QString text = g_boxes.first();
        QVERIFY2(text.startsWith("Körningen avbröts: 2025-06-07 S lopp 2 kunde inte uppdateras (stopp), och de senare loppen "
                                 "bygger på dess starter.\n1 lopp uppdaterades med "),
                 qPrintable(text));
        QVERIFY2(text.contains("Kör uppdateringen igen från 2025-06-07.\n\n1 lopp kunde inte uppdateras"), qPrintable(text));
        // The failed race is named by date, track and race; its reason, given
        // in the first line, is not repeated.
        QVERIFY2(text.contains("\n2025-06-07 S lopp 2: samma fel som ovan"), qPrintable(text));
        QCOMPARE(text.count("stopp"), 1);
        // The race before it was updated, the failed one left as it was.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = 1 AND v21 IS NULL"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE tvlid = 2 AND v21 IS NOT NULL"), 0);
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // The server stops taking writes at the day's second race: the run cannot
    // go on, and the window says so in one box, with what was written and
    // what was left; it stays open, and counts only the race it wrote.
    void runThatCannotGoOnSaysSo()
    {
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON prog FOR EACH ROW IF NEW.tvlid >= 2 THEN "
                        "SIGNAL SQLSTATE 'HY000' SET MYSQL_ERRNO = 1290, MESSAGE_TEXT = 'servern är skrivskyddad'; END IF");
        auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS stopp"); });
        QPointer<TfrmUppdatering> w = oppna();
        w->bekrafta = [](const QString &) { return true; };
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        w->DateTimePicker2->setDate(QDate(2025, 6, 8));
        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QTRY_COMPARE(g_boxes.size(), 1);
        QVERIFY(!w.isNull());
        QVERIFY2(g_summaries.isEmpty(), qPrintable(g_summaries.join('\n')));
        const QString text = g_boxes.first();
        QVERIFY2(text.startsWith("Körningen avbröts: databasen tar inte emot ändringar (servern är skrivskyddad).\n"
                                 "1 lopp uppdaterades med 3 starter innan dess. 1 lopp togs inte upp och dagens "
                                 "avslutning gjordes inte för 2025-06-07 S. Kör uppdateringen igen från 2025-06-07.\n\n"
                                 "1 lopp kunde inte uppdateras"),
                 qPrintable(text));
        // The server's text once: the race it stopped at says its reason is the one above.
        QVERIFY2(text.contains("\n2025-06-07 S lopp 2: samma fel som ovan"), qPrintable(text));
        QCOMPARE(text.count("servern är skrivskyddad"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM tvlsum"), 1);
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void singleToolsRunFromTheToolBar()
    {
        QPointer<TfrmUppdatering> w = oppna();
        QStringList ordning;
        for (QAction *a : w->ToolBar1->actions())
            ordning << w->ToolBar1->widgetForAction(a)->objectName();
        QCOMPARE(ordning, QStringList({"ToolBtnBlixt", "ToolBtntroll", "ToolButton1", "ToolButton3", "ToolButton5", "ToolBtnHelp"}));

        // Earnings rank: no question, every race of the period.
        db().exec("UPDATE prog SET v12 = id * 10");
        w->DateTimePicker1->setDate(QDate(2025, 6, 7));
        w->DateTimePicker2->setDate(QDate(2025, 6, 8));
        QTest::mouseClick(w->ToolButton5, Qt::LeftButton);
        QCOMPARE(antal("SELECT v91 FROM prog WHERE id = 3"), 1);
        QCOMPARE(antal("SELECT v91 FROM prog WHERE id = 1"), 3);
        QCOMPARE(antal("SELECT v91 FROM prog WHERE id = 6"), 1);

        // Bet-count percent asks first; "No" runs nothing.
        QStringList fragor;
        w->bekrafta = [&fragor](const QString &f) {
            fragor << f;
            return false;
        };
        w->DateTimePicker2->setDate(QDate(2025, 6, 10));
        QTest::mouseClick(w->ToolBtntroll, Qt::LeftButton);
        QCOMPARE(fragor, QStringList{"OK att starta uppdatering av variabel Antal Streck Procent"});
        QCOMPARE(w->DateTimePicker2->date(), QDate(2025, 6, 10));
        // "Yes" runs it, and a period reaching today ends yesterday afterwards.
        w->bekrafta = [](const QString &) { return true; };
        QTest::mouseClick(w->ToolBtntroll, Qt::LeftButton);
        QCOMPARE(w->DateTimePicker2->date(), QDate(2025, 6, 9));
        QCOMPARE(w->DateTimePicker1->date(), QDate(2025, 6, 7));
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        w->close();
    }
};

QTEST_MAIN(TestTfrmUppdatering)
#include "tst_tfrmuppdatering.moc"
