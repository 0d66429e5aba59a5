/*
 * Runs the thinning window against a test database and checks the questions, the error boxes and
 * the rows left afterwards. Qt Test calls init() before each test, which empties the recorded
 * texts and loads the same two race days again, so a test may delete freely. Nothing waits for a
 * user: error boxes go to recordBox, and a test that gets as far as a question or a dialog puts
 * its own function in the window's fraga or visaOddsdialog first. The clock stands at 2026-11-30,
 * which the expected period relies on.
 */
#include "Clock.h"
#include "Tdlggallraodds.h"
#include "TfrmGallring.h"
#include "WindowTestFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QtTest>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// "Gallring" asks first, names what it deletes and tells what it deleted.
class TestGallringWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 11, 30), QTime(10, 0))};

    // The table name is pasted into the text because SQL cannot bind a name as a parameter, so
    // pass only literals.
    int antal(const char *t) const { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))).toInt(); }

private Q_SLOTS:
    void initTestCase() { PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("gallringwindow"), {.errorBox = recordBox, .clock = &m_clock}); }
    void cleanupTestCase() { closeFixture(); }
    void init()
    {
        g_boxes.clear();
        runSummaries().clear();
        for (const char *t : {"tvldag", "tvl", "prog", "odds"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Both days fall in November, so a period covering the month leaves the type, V75 or V4,
        // to decide which day goes.
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2026-11-03', 'S', 'V75'), (2, '2026-11-12', 'Å', 'V4')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (1, '2026-11-03', 'S', 1), (2, '2026-11-12', 'Å', 1)");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (11, 1, 1, 1), (21, 2, 2, 1)");
        db().exec("INSERT INTO odds (id, tvlid, kr) VALUES (1, 1, 10), (2, 1, 20), (3, 1, 30)");
    }

    void asksNamesAndReports()
    {
        auto *w = new TfrmGallring(m_mdi.get(), *m_dm);
        w->show();
        QVERIFY(!w->ToolBtnBlixtClick());
        QCOMPARE(g_boxes, QStringList{"Välj tävlingar som ska gallras"});
        // setChecked does not emit clicked, so the handler is called by hand.
        w->CheckBox1->setChecked(true);
        w->CheckBox1Click();
        for (QCheckBox *c : w->CheckBoxTyp)
            QVERIFY(c->isChecked());
        w->CheckBox1->setChecked(false);
        w->CheckBox1Click();
        for (QCheckBox *c : w->CheckBoxTyp)
            QVERIFY(!c->isChecked());
        w->CheckBoxTyp[0]->setChecked(true); // V75
        // Only the start is set; the end in the question, 2026-11-30, is the day of the fixed
        // clock.
        w->DateTimePicker1->setDate(QDate(2026, 11, 1));
        QString fraga;
        w->fraga = [&fraga](const QString &t) {
            fraga = t;
            return false;
        };
        QVERIFY(!w->ToolBtnBlixtClick());
        QVERIFY2(fraga.startsWith(QStringLiteral("OK att starta gallring av V75 för perioden 2026-11-01 tom 2026-11-30 ?")),
                 qPrintable(fraga));
        QVERIFY2(fraga.contains(QStringLiteral("1 tävlingsdag med 1 lopp och 1 start tas bort")), qPrintable(fraga));
        QCOMPARE(antal("tvldag"), 2);
        w->fraga = [](const QString &) { return true; };
        // A successful run ends with the window being deleted, perhaps only when events are next
        // handled, so w must not be used after the click; QTRY_VERIFY runs the event loop until
        // the QPointer is null.
        QPointer<TfrmGallring> kvar(w);
        QVERIFY(w->ToolBtnBlixtClick());
        QCOMPARE(antal("tvldag"), 1);
        QCOMPARE(antal("prog"), 1);
        QCOMPARE(runSummaries().size(), 1);
        QVERIFY2(runSummaries().first().contains(QStringLiteral("Starter: 1 rad\n")), qPrintable(runSummaries().first()));
        QVERIFY2(runSummaries().first().contains(QStringLiteral("Tävlingsdagar: 1 rad")), qPrintable(runSummaries().first()));
        QTRY_VERIFY(!kvar);
    }

    void trackNeedsOneDay()
    {
        auto *w = new TfrmGallring(m_mdi.get(), *m_dm);
        w->ComboBana->setCurrentText(QStringLiteral("S"));
        w->DateTimePicker1->setDate(QDate(2026, 11, 3));
        w->DateTimePicker2->setDate(QDate(2026, 11, 4));
        QVERIFY(!w->ToolBtnBlixtClick());
        QCOMPARE(g_boxes, QStringList{"Tidsperiod högst 1 dag om bana är vald"});
        QCOMPARE(antal("tvldag"), 2);
        w->close();
    }

    void oddsThinningKeepsTheChosenNumber()
    {
        auto *w = new TfrmGallring(m_mdi.get(), *m_dm);
        w->visaOddsdialog = [](Tdlggallraodds &d) {
            d.ComboBox1->setCurrentText(QStringLiteral("2"));
            return int(QDialog::Accepted);
        };
        w->fraga = [](const QString &) { return true; };
        QVERIFY(w->ToolButton2Click());
        // Three odds are held for race 1 and two are kept: id 1 with kr 10 goes. The order inside
        // GROUP_CONCAT makes the text fixed.
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(kr ORDER BY kr) FROM odds").toString(), QStringLiteral("20,30"));
        QCOMPARE(runSummaries().size(), 1);
        QVERIFY(runSummaries().first().contains(QStringLiteral("1 odds borttagna")));
        w->close();
    }
};

QTEST_MAIN(TestGallringWindow)
#include "tst_gallringwindow.moc"
