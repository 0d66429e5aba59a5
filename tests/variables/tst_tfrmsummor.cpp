/*
 * Drives the window for sums and squares from opening to closing on a small seeded database: two
 * race days and three starts. The single slot checks the period the window proposes, changes it,
 * clicks the run button and then reads the sums, the squares and the stamped date from the tables.
 * Error texts are collected in g_boxes, so an empty list means the run reported none.
 */
#include "Clock.h"
#include "CredentialStore.h"
#include "ErrorBox.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmSummor.h"
#include "WindowTestFixture.h"

#include <QDateEdit>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_boxes;
// Stands in for the error box, which would wait for a click.
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// "Summor & kvadrater": its period and its run.
class TestTfrmSummor : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("tfrmsummor"),
                                {.errorBox = recordBox, .clock = &m_clock, .mdiSize = {}});
        const Db &db = m_t->db();
        db.exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-05-20', 'S', 'V75'), (2, '2025-06-07', 'J', 'V64')");
        db.exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (1, '2025-05-20', 'S', 1), (2, '2025-06-07', 'J', 1)");
        db.exec("INSERT INTO prog (id, tvlid, spar, v1) VALUES (1, 1, 1, 3), (2, 2, 1, -4), (3, 2, 2, 1)");
        db.exec("UPDATE berakdatum SET datum = '2025-06-05' WHERE id = 11");
    }
    void cleanupTestCase()
    {
        closeFixture();
    }

    void computesThePeriodAndCloses()
    {
        QMdiArea mdi;
        mdi.show();
        QPointer<TfrmSummor> w = new TfrmSummor(&mdi, *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Summor & kvadrater"));
        // From the stamped date less a week, to the last race day.
        QCOMPARE(w->DateTimePicker1->date(), QDate(2025, 5, 29));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2025, 6, 7));
        // Choosing a from-date moves the to-date along.
        w->DateTimePicker1->setDate(QDate(2025, 6, 1));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2025, 6, 1));
        // Set after the from-date, since choosing that one would move it again. It lies past
        // today, yet the stamp checked below is yesterday.
        w->DateTimePicker2->setDate(QDate(2025, 6, 30));

        QTest::mouseClick(w->ToolBtnBlixt, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // Closing may delete the window only on a later turn of the event loop, so the guarded
        // pointer is polled.
        QTRY_VERIFY(w.isNull());
        const Db &db = m_t->db();
        // Starts 2 and 3 of race 2: 4 + 1 = 5 and 16 + 1 = 17.
        QCOMPARE(db.scalar("SELECT CONCAT(s1, ',', (SELECT s1 FROM tvlkva WHERE id = 2)) FROM tvlsum WHERE id = 2").toString(),
                 "5,17");
        // Race 1 was run on 20 May, before the chosen 1 June.
        QVERIFY(db.scalar("SELECT COUNT(*) FROM tvlsum WHERE id = 1").toInt() == 0);
        QCOMPARE(db.scalar("SELECT datum FROM berakdatum WHERE id = 11").toString(), "2025-06-09");
    }
};

QTEST_MAIN(TestTfrmSummor)
#include "tst_tfrmsummor.moc"
