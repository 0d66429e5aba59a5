/*
 * Drives the two dialogs with real clicks and key presses against a test database, then checks the
 * rows left behind, the status bar and the error texts. One database and data module serve the
 * whole run, so init() empties the tables and each test inserts the rows it needs. The clock
 * stands still at 10 June 2025, which makes the dates the dialogs propose predictable. Error boxes
 * go to a list instead of the screen, where they can be compared as text.
 */
#include "Clock.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "Tdm.h"
#include "TdlgAntilopp.h"
#include "Tdlgdubletter.h"
#include "TestDb.h"

#include <QDateEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {
// Kept at file scope because recordBox() has no test object to store into. init() empties it, so a
// test sees its own boxes only.
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// The two maintenance dialogs "Ta bort Lopp dubletter" and "Antal hästar i lopp".
class TestDubletterDialoger : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // The expected period follows from this day: it begins one year back, 2024-06-10, and ends
    // five days ahead, 2025-06-15.
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        ErrorBox::setHandler(recordBox);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("dubletterdialoger"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes before the database it is attached to.
        m_dm.reset();
        m_t.reset();
        ErrorBox::setHandler(nullptr);
        Clock::setInstance(nullptr);
    }
    void init()
    {
        g_boxes.clear();
        // A trigger outlives the test that made it. It has to go before the deletes below, or the
        // one on lopp would refuse to let that test's two rows be cleared.
        db().execDirect("DROP TRIGGER IF EXISTS stoppa_radering");
        for (const char *t : {"tvl", "prog", "lopp", "horse"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    void removesDuplicatesOfThePeriod()
    {
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (1, '2025-03-01', 'S', 4)");
        // Rows 1 and 2 agree in all but id and lie inside the period. Rows 3 and 4 are the same
        // kind of pair, dated one day before it begins. One deletion is therefore expected, that
        // of id 2.
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid) VALUES (1, 7, '2025-03-01', 'S', 4, '152'), "
                  "(2, 7, '2025-03-01', 'S', 4, '152'), (3, 7, '2024-06-09', 'S', 4, '152'), (4, 7, '2024-06-09', 'S', 4, '152')");
        Tdlgdubletter dlg(*m_dm);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Ta bort Lopp dubletter"));
        QCOMPARE(dlg.DateTimePicker1->date(), QDate(2024, 6, 10));
        QCOMPARE(dlg.DateTimePicker2->date(), QDate(2025, 6, 15));
        QTest::mouseClick(dlg.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
        // The count stays in sight until the user closes the dialog.
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.findChild<PanelStatusBar *>("StatusBar1")->text(1), QStringLiteral(" 1 borttagna"));
        QVERIFY(g_boxes.isEmpty());
        auto *avsluta = dlg.findChild<QPushButton *>("CancelBtn");
        // The default button has moved to CancelBtn after the run, so the Return below closes the
        // dialog.
        QVERIFY(avsluta->isDefault());
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        // The pair before the period stays.
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM lopp").toString(), QStringLiteral("1,3,4"));
    }

    void aFailureIsShownAndTheDialogStays()
    {
        db().exec("INSERT INTO horse (id, namn, fodd, sex) VALUES (1, 'ALFA', 2018, 'V'), (2, 'ALFA', 2018, 'V')");
        // Refusing a horse deletion breaks off the run: the box holds the bare server text and the
        // count panel stays empty. A refused lopp row, in the next test, is reported by name and
        // still gives a count.
        db().execDirect("CREATE TRIGGER stoppa_radering BEFORE DELETE ON horse FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raderingen stoppad'");
        Tdlgdubletter dlg(*m_dm);
        dlg.show();
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        QCOMPARE(g_boxes, QStringList{QStringLiteral("raderingen stoppad")});
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.StatusBar1->text(1), QString());
    }

    void aLineThatWillNotGoIsNamed()
    {
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (1, '2025-03-01', 'S', 4)");
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid) VALUES (1, 7, '2025-03-01', 'S', 4, '152'), "
                  "(2, 7, '2025-03-01', 'S', 4, '152')");
        db().execDirect("CREATE TRIGGER stoppa_radering BEFORE DELETE ON lopp FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raderingen stoppad'");
        Tdlgdubletter dlg(*m_dm);
        dlg.show();
        QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
        // Nothing was deleted, and the line that stays is named with the server's reason.
        QCOMPARE(dlg.StatusBar1->text(1), QStringLiteral(" 0 borttagna"));
        QCOMPARE(g_boxes, QStringList{QStringLiteral("1 rad avvisades av databasen:\n"
                                                     "lopp id 2 (2025-03-01 S lopp 4) togs inte bort: raderingen stoppad")});
        QVERIFY(dlg.isVisible());
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM lopp").toInt(), 2);
    }

    void fillsInStarterCounts()
    {
        // Race 1 lies the day before the chosen date and keeps its 0. Race 2 is on the date and
        // gets 2 from its two prog rows. Race 3 already has 5 and keeps it, although prog holds
        // one start for it.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, antilopp) VALUES (1, '2025-02-28', 'S', 1, 0), "
                  "(2, '2025-03-01', 'S', 1, 0), (3, '2025-03-01', 'S', 2, 5)");
        db().exec("INSERT INTO prog (id, tvlid, spar) VALUES (1, 1, 1), (2, 2, 1), (3, 2, 2), (4, 3, 1)");
        TdlgAntilopp dlg(*m_dm);
        // Showing the dialog replaces this date with the clock's day, so the date the test wants
        // is set after show().
        dlg.DateTimePicker1->setDate(QDate(2020, 1, 1));
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Antal hästar i lopp"));
        QCOMPARE(dlg.DateTimePicker1->date(), QDate(2025, 6, 10));
        dlg.DateTimePicker1->setDate(QDate(2025, 3, 1));
        QTest::mouseClick(dlg.findChild<QPushButton *>("OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(antilopp ORDER BY id) FROM tvl").toString(), QStringLiteral("0,2,5"));
    }
};

// The dialogs are widgets and need the QApplication this macro creates.
QTEST_MAIN(TestDubletterDialoger)
#include "tst_dubletterdialoger.moc"
