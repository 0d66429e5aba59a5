#include "BarChart.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DBGrid.h"
#include "PanelStatusBar.h"
#include "TFrmTeeChart.h"
#include "TdlgVinstchans.h"
#include "Tdm.h"
#include "TfrmP2rank.h"
#include "TfrmVinstchans.h"
#include "WindowTestFixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolButton>
#include <QtTest>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// The statistics windows driven through their buttons.
class TestStatistikfonster : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2024, 6, 10), QTime(12, 0))};

    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    // Where the screenshots go when asked for.
    static void bild(QWidget *w, const char *namn)
    {
        const QByteArray mapp = qgetenv("PEL_SCREENSHOT_DIR");
        if (!mapp.isEmpty())
            w->grab().save(QString::fromLocal8Bit(mapp) + QLatin1Char('/') + QLatin1String(namn) + QStringLiteral(".png"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("statistikfonster"), {.errorBox = recordBox, .clock = &m_clock});
        // Twelve V75 races of 12 starts on 2024-05-04, the rank r start winning
        // race r; the starts' P2 class follows their rank.
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-05-04', 'S', 'V75')");
        exec("INSERT INTO utd (id, datum, bana, typ) VALUES (1, '2024-05-04', 'S', 'V75')");
        for (int l = 1; l <= 12; ++l) {
            exec("INSERT INTO tvl (id, datum, bana, lopp, v75, antilopp) VALUES (?, '2024-05-04', 'S', ?, ?, 12)", {l, l, l});
            for (int r = 1; r <= 12; ++r)
                exec("INSERT INTO prog (id, tvlid, spar, `rank`, pvalue2, plac) VALUES (?, ?, ?, ?, ?, ?)",
                     {l * 100 + r, l, r, r, r, r == (l <= 6 ? 1 : l - 5) ? QStringLiteral("1") : QStringLiteral("5")});
        }
    }
    void cleanupTestCase() { closeFixture(); }
    void init() { g_boxes.clear(); }

    void winChanceWindow()
    {
        QPointer<TfrmVinstchans> w = new TfrmVinstchans(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        w->laddadata();
        QCOMPARE(w->windowTitle(), QStringLiteral("Vinster per rank"));
        // Nothing stored yet: two years back to today, an empty chart.
        QCOMPARE(w->DateTimePicker1->date(), QDate(2022, 6, 11));
        QCOMPARE(w->Chart1->count(), 0);

        w->DateTimePicker1->setDate(QDate(2024, 5, 1));
        w->DateTimePicker2->setDate(QDate(2024, 5, 31));
        w->ToolButton2->click();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // An end before yesterday is moved there and stored so.
        QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 6, 9));
        QCOMPARE(db().scalar("SELECT datum2 FROM vinsttid WHERE id = 1").toString(), QStringLiteral("2024-06-09"));
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Antal: 144"));
        QCOMPARE(w->Chart1->title(), QStringLiteral("% Vinstchans per rank"));
        QCOMPARE(w->Chart1->count(), 15);
        QCOMPARE(w->Chart1->value(0), 50.0); // six of twelve won by rank 1
        QCOMPARE(w->Chart1->label(6), QStringLiteral("7"));
        QCOMPARE(w->Chart1->value(6), 8.0);  // 8.33
        QCOMPARE(w->Chart1->label(12), QString());
        bild(w, "vinster_per_rank");

        QStringList fragor;
        bool svar = false;
        w->bekrafta = [&](const QString &f) {
            fragor << f;
            return svar;
        };
        w->ToolButton1->click();
        QCOMPARE(fragor, QStringList{"OK att införa Vinstchans som variabel i databasen?"});
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE v85 IS NOT NULL").toInt(), 0);
        svar = true;
        w->ToolButton1->click();
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE `rank` = 1 AND v85 = 50 AND v65 = 20").toInt(), 12);
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" 144 variabelvärden sparade i databasen"));

        TdlgVinstchans d(*m_dm, w);
        QCOMPARE(d.dsvpla->recordCount(), 12);
        d.ComboBox1->setCurrentText(QStringLiteral("4"));
        QCOMPARE(d.dsvpla->recordCount(), 0);
        d.ComboBox1->setCurrentText(QStringLiteral("12"));
        d.show();
        bild(&d, "vinstchans_per_rank");

        w->ToolBtnEmpty->click();
        QCOMPARE(w->Chart1->count(), 0);
        QCOMPARE(w->DateTimePicker1->date(), QDate(2024, 5, 11));
        w->close();
    }

    void p2Window()
    {
        QPointer<TfrmP2rank> w = new TfrmP2rank(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("P2 Odds"));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 5, 4));
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("V75"));
        QVERIFY(!w->dswinp2->isOpen());
        QVERIFY(!w->visagraf());

        w->DateTimePicker1->setDate(QDate(2024, 5, 1));
        w->ToolBtnblixt->click();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(w->dswinp2->recordCount(), 15);
        QCOMPARE(w->dswinp2->value(0, QStringLiteral("vinnare")).toInt(), 6);
        QCOMPARE(w->dswinp2->value(0, QStringLiteral("odds")).toInt(), 20);
        QPointer<TFrmTeeChart> g = w->visagraf();
        QVERIFY(g);
        QCOMPARE(g->Chart1->title(), QStringLiteral(" P Rank  för V75"));
        QCOMPARE(g->Chart1->count(), 15);
        QCOMPARE(g->Chart1->value(0), 50.0);
        g->show();
        bild(g, "p2_graf");
        bild(w, "p2_odds");
        g->close();

        // Another type without rows empties the grid; back to V75 takes its period.
        w->ComboBox1->setCurrentText(QStringLiteral("V86"));
        QVERIFY(!w->dswinp2->isOpen());
        w->DateTimePicker1->setDate(QDate(2020, 1, 1));
        w->ComboBox1->setCurrentText(QStringLiteral("V75"));
        QCOMPARE(w->DateTimePicker1->date(), QDate(2024, 5, 1));
        QCOMPARE(w->dswinp2->recordCount(), 15);
        w->ToolbtnEmpty->click();
        QVERIFY(!w->dswinp2->isOpen());
        w->close();
    }
};

QTEST_MAIN(TestStatistikfonster)
#include "tst_statistikfonster.moc"
