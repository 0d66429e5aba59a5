/*
 * Checks how Variabelstatistik divides starts into value classes, counts starts and winners in
 * each, finds the limit that covers a wanted share of the winners and picks out the classes on the
 * chosen side of it. The first tests call these functions directly with small lists and need no
 * rows. The last one goes through the window with seven stored starts, from the choice of variable
 * to the class table and the bars. A value equal to the maximum is left out of the counts
 * throughout, which explains several totals that look one too low.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "ErrorBox.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmVariabelstatistik.h"
#include "Variabelstatistik.h"
#include "WindowTestFixture.h"

#include <QDateEdit>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

namespace {
// Not emptied between tests, so fonster() clears it before the click whose message it compares.
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

using Starter = QList<Variabelstatistik::Start>;

// "Variabelstatistik": classes, counts, the limit and the window.
class TestVariabelstatistik : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};

private Q_SLOTS:
    void initTestCase()
    {
        // The fixed clock stands at 1 June 2024, after both races stored below, so the result does
        // not hang on the day the test is run.
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("variabelstatistik"), {.errorBox = recordBox, .clock = &m_clock});
        // Only race 1 is a V75 leg; the last part of fonster() uses this to narrow the selection.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (1, '2024-03-01', 'S', 1, 1), (2, '2024-03-02', 'S', 1, 0)");
        // v1 from 0 to 10; the start at 10 (the maximum) is counted nowhere.
        db().exec("INSERT INTO prog (id, tvlid, spar, plac, v1, pvalue) VALUES "
                  "(1, 1, 1, '1', 0, 1), (2, 1, 2, '2', 3, 2), (3, 1, 3, '3', 5, 3), (4, 1, 4, '1', 10, 4), "
                  "(5, 2, 1, '1', 6, 1), (6, 2, 2, '4', 9, 2), (7, 2, 3, '', 2, 3)");
    }
    void cleanupTestCase() { closeFixture(); }

    // The expected counts are the maximum taken up to an even number, so 3 gives 4 and 7.3 gives
    // 8, with 20 as the ceiling and no classes for a maximum of 0.
    void klasser_data()
    {
        QTest::addColumn<double>("maximum");
        QTest::addColumn<int>("antal");
        QTest::newRow("2 gives 2") << 2.0 << 2;
        QTest::newRow("3 gives 4") << 3.0 << 4;
        QTest::newRow("7.3 gives 8") << 7.3 << 8;
        QTest::newRow("20 and more give 20") << 57.0 << 20;
        QTest::newRow("0 gives none") << 0.0 << 0;
    }
    void klasser()
    {
        QFETCH(double, maximum);
        QFETCH(int, antal);
        QCOMPARE(Variabelstatistik::antalKlasser(maximum), antal);
        // Without starts klassa() still builds its full set of classes, so their number follows
        // from the maximum alone.
        QCOMPARE(int(Variabelstatistik::klassa({}, 0, maximum).klasser.size()), std::max(0, antal));
    }

    void rakna()
    {
        // Range 0..4 in 4 classes of 1: the start at the maximum is not counted.
        const Starter s{{0, true}, {0.5, false}, {1, true}, {3.99, true}, {4, true}};
        const Variabelstatistik::Resultat r = Variabelstatistik::klassa(s, 0, 4);
        QCOMPARE(r.klasser.size(), 4);
        // 0 and 0.5 share the first class, but only 0 is a winner.
        QCOMPARE(r.klasser[0].tot, 2);
        QCOMPARE(r.klasser[0].win, 1);
        // The value 1 counts in the class that begins at 1: the lower bound belongs to a class,
        // the upper one to the next.
        QCOMPARE(r.klasser[1].win, 1);
        QCOMPARE(r.klasser[3].win, 1);
        // The winner at 4 is missing here too, so the total matches the sum over the classes.
        QCOMPARE(r.vinnare, 3);
        int totalt = 0;
        for (const auto &k : r.klasser)
            totalt += k.tot;
        QCOMPARE(totalt, 4);
    }

    // With plus the shares are added from the bottom. For 50 %, 25 + 25 reaches it in the second
    // class, whose upper bound 2 becomes the limit and whose number becomes g; the selection is
    // then the first g classes.
    void grans_data()
    {
        QTest::addColumn<bool>("plus");
        QTest::addColumn<int>("procent");
        QTest::addColumn<bool>("hittad");
        QTest::addColumn<double>("granstal");
        QTest::addColumn<int>("g");
        QTest::addColumn<QList<double>>("urval");
        // Winners 1, 1, 0, 2 in classes of width 1 over 0..4: shares 25, 25, 0, 50.
        QTest::newRow("+, 50 %") << true << 50 << true << 2.0 << 2 << QList<double>{25, 25, 0, 0};
        QTest::newRow("-, 50 %: from the top") << false << 50 << true << 4.0 << 4 << QList<double>{0, 0, 0, 0};
        // From the top the sums are 50, 50 and 75, so 60 % is reached in the second class and g is
        // 2. With minus the selection is the classes after number g, here the third and fourth
        // with 0 and 50.
        QTest::newRow("-, 60 %") << false << 60 << true << 2.0 << 2 << QList<double>{0, 0, 0, 50};
        // A share that cannot be reached leaves g at 0: the first 0 classes are none with plus,
        // while the classes after number 0 are all of them with minus.
        QTest::newRow("+, 101 %: none") << true << 101 << false << 0.0 << 0 << QList<double>{0, 0, 0, 0};
        QTest::newRow("-, 101 %: every class") << false << 101 << false << 0.0 << 0 << QList<double>{25, 25, 0, 50};
    }
    void grans()
    {
        QFETCH(bool, plus);
        QFETCH(int, procent);
        const Starter s{{0.5, true}, {1.5, true}, {2.5, false}, {3.5, true}, {3.2, true}};
        const Variabelstatistik::Resultat r = Variabelstatistik::klassa(s, 0, 4);
        double granstal = 0;
        int g = 0;
        // This call fills granstal and g, so it has to come before the comparisons and before
        // dittUrval(), which takes the g found here.
        QTEST(Variabelstatistik::grans(r, plus, procent, granstal, g), "hittad");
        QTEST(granstal, "granstal");
        QTEST(g, "g");
        QTEST(Variabelstatistik::dittUrval(r, plus, g), "urval");
    }

    void fonster()
    {
        auto *w = new TfrmVariabelstatistik(m_mdi.get(), *m_dm);
        w->show();
        QCOMPARE(w->ComboBox1->itemText(0), QStringLiteral("0 Ranking"));
        g_boxes.clear();
        w->ToolBtnBlixt->click();
        QCOMPARE(g_boxes, QStringList{"Variabel måste anges"});
        // Both races are run in March 2024, so the period has to start before them.
        w->DateTimePicker1->setDate(QDate(2024, 1, 1));
        w->ComboBox1->setCurrentIndex(1); // v1
        w->Edit3->setText("50");
        w->ToolBtnBlixt->click();
        QCOMPARE(w->Edit1->text(), QStringLiteral("0"));
        QCOMPARE(w->Edit2->text(), QStringLiteral("10"));
        // The largest v1 is 10, which gives 10 classes of width 1.
        QCOMPARE(w->dsgrans->recordCount(), 10);
        int tot = 0, win = 0;
        for (int i = 0; i < 10; ++i) {
            tot += w->dsgrans->value(i, QStringLiteral("tot")).toInt();
            win += w->dsgrans->value(i, QStringLiteral("win")).toInt();
        }
        QCOMPARE(tot, 5); // six placed starts, the one at 10 beyond the last class
        // Starts 1, 4 and 5 won, but start 4 has the value 10 and falls outside the classes, which
        // leaves 2.
        QCOMPARE(win, 2);
        QVERIFY(!w->Edit4->text().isEmpty());
        const QString dir = qEnvironmentVariable("PEL_SCREENSHOTS");
        // A picture is saved only when the environment variable names a folder; an ordinary run
        // writes none.
        if (!dir.isEmpty())
            w->grab().save(QDir(dir).filePath("variabelstatistik.png"));
        // Starts: the wanted share and the limit are emptied.
        w->RadioGroup2[1]->click();
        QVERIFY(w->Edit3->text().isEmpty());
        QVERIFY(w->Edit4->text().isEmpty());
        // V75 legs only.
        w->RadioGroup1[0]->click();
        w->ToolBtnBlixt->click();
        // Race 1 alone holds the start at 10, so the maximum and the ten classes stay the same
        // without race 2.
        QCOMPARE(w->Edit2->text(), QStringLiteral("10"));
        QCOMPARE(w->Series1->count(), 10);
        w->close();
    }
};

QTEST_MAIN(TestVariabelstatistik)
#include "tst_variabelstatistik.moc"
