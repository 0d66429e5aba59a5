/*
 * Drives the window that joins two tracks' race days into one, against a test database and with
 * the clock fixed on the day of the inserted rows. Each test empties the tables, inserts one V86
 * day for each of two tracks and their legs, opens the window and checks titles, status texts and
 * stored rows. Message boxes are caught in a list shared by the tests, so what one test leaves
 * there is seen by the next unless it is cleared.
 */
#include "Clock.h"
#include "PanelStatusBar.h"
#include "TfrmV86.h"
#include "WindowTestFixture.h"

#include <QComboBox>
#include <QRadioButton>
#include <QtTest>

namespace {
// Qt Test runs the slots in the order they are declared. buildsTheDayOnce relies on an empty list
// and leaves one text in it, which is why the next test clears it.
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// "V86 XPress" offers the day's two-track code and builds the combined day from it.
class TestV86Window : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 12, 20), QTime(10, 0))};

private Q_SLOTS:
    void initTestCase() { PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("v86window"), {.errorBox = recordBox, .clock = &m_clock}); }
    void cleanupTestCase() { closeFixture(); }

    void buildsTheDayOnce()
    {
        for (const char *t : {"tvldag", "tvl", "prog"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO tvldag (id, datum, bana, typ, starttid) VALUES (1, '2026-12-20', 'S', 'V86', '18:00'), "
                  "(2, '2026-12-20', 'J', 'V86', '20:15')");
        // Legs 1 to 4 go to S and 5 to 8 to J, with race number and leg equal. prog stays empty,
        // so the legs have no starts.
        for (int avd = 1; avd <= 8; ++avd)
            db().exec("INSERT INTO tvl (id, datum, bana, lopp, v86) VALUES (?, '2026-12-20', ?, ?, ?)",
                      {avd, avd <= 4 ? QStringLiteral("S") : QStringLiteral("J"), avd, avd});
        auto *w = new TfrmV86(m_mdi.get(), *m_dm);
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Skapa V86 med 2 banor"));
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("S/J"));
        QVERIFY(w->Button1Click());
        // The combined day takes the second track's 20:15, not the first track's 18:00.
        QCOMPARE(db().scalar("SELECT starttid FROM tvldag WHERE bana = 'S/J'").toString(), QStringLiteral("20:15"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvl WHERE bana = 'S/J'").toInt(), 8);
        // A day that exists is refused in the status bar without a box, whereas the missing track
        // code below is reported in a box.
        QVERIFY(!w->Button1Click());
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Tävlingsdagen finns redan"));
        QVERIFY(g_boxes.isEmpty());
        w->RadioV65->setChecked(true);
        QCOMPARE(w->windowTitle(), QStringLiteral("Skapa V65 med 2 banor"));
        w->ComboBox1->setCurrentText(QString());
        QVERIFY(!w->Button2Click());
        QCOMPARE(g_boxes, QStringList{"Bana måste anges"});
        w->close();
    }

    // "Kopiera odds och streck" says how many starts it copied, and a copy
    // to a combined day without starts is said not to have been made.
    void copyingOddsSaysHowMany()
    {
        for (const char *t : {"tvldag", "tvl", "prog"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        g_boxes.clear();
        db().exec("INSERT INTO tvldag (id, datum, bana, typ, starttid) VALUES (1, '2026-12-20', 'S', 'V86', '18:00'), "
                  "(2, '2026-12-20', 'J', 'V86', '20:15')");
        for (int avd = 1; avd <= 8; ++avd)
            db().exec("INSERT INTO tvl (id, datum, bana, lopp, v86) VALUES (?, '2026-12-20', ?, ?, ?)",
                      {avd, avd <= 4 ? QStringLiteral("S") : QStringLiteral("J"), avd, avd});
        auto *w = new TfrmV86(m_mdi.get(), *m_dm);
        w->show();
        // A real click also tests that the button is connected, which calling Button1Click
        // directly would not.
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvl WHERE bana = 'S/J'").toInt(), 8);
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Inga odds eller streck kopierade"));
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.first().contains(QStringLiteral("inga odds eller streck kopierades")), qPrintable(g_boxes.first()));
        // Starts on legs 2 and 7, then made again on the combined day.
        db().exec("DELETE FROM tvl WHERE bana = 'S/J'");
        // The day must go as well as its races, or the next click on Button1 would be refused
        // because the day exists.
        db().exec("DELETE FROM tvldag WHERE bana = 'S/J'");
        // Two starts on leg 2 at S and one on leg 7 at J: the count of 3 is reached only if both
        // tracks are copied.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v25) VALUES (1, 2, 11, 1, 35), (2, 2, 12, 2, 80), (3, 7, 13, 4, 21)");
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Odds & Streck kopierade för 3 starter"));
        // Still the one box from the failed copy; a copy that succeeds is reported in the status
        // bar alone.
        QCOMPARE(g_boxes.size(), 1);
        w->close();
    }
};

QTEST_MAIN(TestV86Window)
#include "tst_v86window.moc"
