/*
 * Checks which scratched starts the window lists for one day's bet legs, for the whole day and for
 * all days. The tables are filled once, in initTestCase(), and the three data rows share them.
 * Each row opens a window of its own, gives it day, bet type and filter, fills it, picks a radio
 * button and compares the names in the grid.
 */
#include "Strukna.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmStrukna.h"
#include "WindowTestFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Strukna hästar": the scratched starts of the race day, its bet legs only, or all.
class TestStrukna : public QObject, public WindowTestFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("strukna"), {.errorBox = recordError, .swedishLocale = true});
        // A V86 day at S: race 1 leg 1, race 2 no leg; another day at Å.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v5, v75, v86) VALUES (1, '2026-12-12', 'S', 1, 0, 0, 1), "
                  "(2, '2026-12-12', 'S', 2, 0, 0, 0), (3, '2026-12-13', 'Å', 1, 1, 0, 0)");
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Ett'), (2, 'Två'), (3, 'Tre')");
        // The third scratching has a NULL stryktid, so the list of all must also take a start
        // without a time.
        db().exec("INSERT INTO struken (progid, tvlid, horseid, spar, stryktid) VALUES "
                  "(10, 1, 1, 4, '2026-12-12 10:15:00'), (20, 2, 2, 5, '2026-12-12 11:00:00'), (30, 3, 3, 6, NULL)");
    }
    void cleanupTestCase()
    {
        // The frame and its windows go before the fixture whose data module they were built on.
        m_mdi.reset();
        closeFixture();
    }

    void currentAndAll_data()
    {
        QTest::addColumn<bool>("aktuella");
        QTest::addColumn<bool>("baraavd");
        QTest::addColumn<QStringList>("hastar");
        QTest::newRow("the day's legs") << true << true << QStringList{"Ett"};
        QTest::newRow("the day") << true << false << QStringList{"Ett", "Två"};
        // baraavd is true here too, yet Två, whose race has no leg, is expected: choosing all sets
        // the legs filter aside.
        QTest::newRow("all") << false << true << QStringList{"Ett", "Två", "Tre"};
    }
    void currentAndAll()
    {
        QFETCH(bool, aktuella);
        QFETCH(bool, baraavd);
        QFETCH(QStringList, hastar);
        auto *w = new TfrmStrukna(m_mdi.get(), *m_dm);
        w->datum = "2026-12-12";
        w->bana = "S";
        w->typ = "V86";
        w->baraavd = baraavd;
        w->initstrukna();
        (aktuella ? w->RBAktuella : w->RBAlla)->click();
        QStringList namn;
        for (int r = 0; r < w->DBGrid1->rowCount(); ++r)
            namn << w->DBGrid1->item(r, 5)->text();
        // The lists are compared in order, so a changed sorting fails as well.
        QCOMPARE(namn, hastar);
        // A V86 day's leg number comes from the V86 column.
        QCOMPARE(w->DBGrid1->item(0, 3)->text(), QStringLiteral("1"));
        // The stored 10:15:00 is shown without its seconds.
        QCOMPARE(w->DBGrid1->item(0, 6)->text(), QStringLiteral("2026-12-12 10:15"));
        w->close();
    }
};

QTEST_MAIN(TestStrukna)
#include "tst_strukna.moc"
