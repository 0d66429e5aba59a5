/*
 * Opens the statistics windows on a test database, clicks their buttons and compares grids,
 * charts, status texts and stored rows with values worked out from the inserted races. Error boxes
 * are collected in g_boxes instead of being shown, and questions, previews and some dialogs are
 * answered through callbacks set on the windows. The clock stands at 2024-06-10 12:00, which
 * settles the default dates. The database is shared and Qt Test runs the functions in the order
 * they are declared, so some of them build on rows left by earlier ones: the economic evaluation
 * needs the days added by the rank-sum test.
 */
#include "BarChart.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "Formpositioner.h"
#include "PanelStatusBar.h"
#include "SampleRaceDays.h"
#include "TFrmTeeChart.h"
#include "TdlgVinstchans.h"
#include "Tdm.h"
#include "TfrmP2rank.h"
#include "TfrmRsumStat.h"
#include "TfrmOvrigStatistik.h"
#include "TfrmSparStatistik.h"
#include "TfrmScript.h"
#include "Tfrmabcd.h"
#include "TFrmEkUtv.h"
#include "report/BandedReport.h"
#include "Sokvagar.h"
#include "Tfrmteechartstaplar.h"
#include "TfrmVinstchans.h"
#include "UrlCatcher.h"
#include "WindowTestFixture.h"
#include "LostAnswerLine.h"

#include <QButtonGroup>
#include <QChart>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QToolButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
// Texts of the error boxes since the last clear. Tests clear it after each box they expect, so
// that a later check for an empty list only speaks of what came since.
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }
} // namespace

// The statistics windows driven through their buttons.
class TestStatistikfonster : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2024, 6, 10), QTime(12, 0))};

    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    // Data modules created for postWindowLostAnswer. They are held here and so outlive the test
    // row that asked for them.
    std::vector<std::unique_ptr<Tdm>> m_lineDms;

    // Where the screenshots go when asked for.
    static void bild(QWidget *w, const char *namn)
    {
        // Without the variable nothing is written. The folder must exist, as saving does not
        // create it, and a failed save does not fail the test.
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
        // The latest payout, of another type than the rank-sum days.
        exec("INSERT INTO utd (id, datum, bana, typ) VALUES (1, '2024-05-04', 'S', 'V5')");
        // Race l has id l, and its starts have ids l * 100 + r, so 101 to 1212 are taken. Other
        // tests must pick ids outside these.
        for (int l = 1; l <= 12; ++l) {
            exec("INSERT INTO tvl (id, datum, bana, lopp, v75, antilopp, startsatt) VALUES (?, '2024-05-04', 'S', ?, ?, 12, 'A')", {l, l, l});
            // Rank, post and P2 class are all r. Rank 1 wins races 1 to 6, then race 7 goes to
            // rank 2, race 8 to rank 3 and so on up to rank 7 in race 12. That gives rank 1 six
            // wins and ranks 2 to 7 one each.
            for (int r = 1; r <= 12; ++r)
                exec("INSERT INTO prog (id, tvlid, spar, `rank`, pvalue2, plac) VALUES (?, ?, ?, ?, ?, ?)",
                     {l * 100 + r, l, r, r, r, r == (l <= 6 ? 1 : l - 5) ? QStringLiteral("1") : QStringLiteral("5")});
        }
    }
    void cleanupTestCase() { closeFixture(); }
    void init() { g_boxes.clear(); }

    // Follows the win chance per rank from the calculation through the chart to its storing as a
    // variable on the starts, and ends with the emptied window.
    void winChanceWindow()
    {
        // QPointer turns null when the window is deleted, so that a window which deletes itself on
        // closing leaves no dangling pointer.
        QPointer<TfrmVinstchans> w = new TfrmVinstchans(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        w->laddadata();
        QCOMPARE(w->windowTitle(), QStringLiteral("Vinster per rank"));
        // Nothing stored yet: two years back to today, an empty chart.
        QCOMPARE(w->DateTimePicker1->date(), QDate(2022, 6, 11));
        QCOMPARE(w->Chart1->count(), 0);

        // May 2024 holds just the fixture's day of twelve races, so the shares below are out of
        // twelve.
        w->DateTimePicker1->setDate(QDate(2024, 5, 1));
        w->DateTimePicker2->setDate(QDate(2024, 5, 31));
        w->ToolButton2->click();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // An end before yesterday is moved there and stored so.
        QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 6, 9));
        QCOMPARE(db().scalar("SELECT datum2 FROM vinsttid WHERE id = 1").toString(), QStringLiteral("2024-06-09"));
        // Twelve races of twelve starts.
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral(" Antal: 144"));
        QCOMPARE(w->Chart1->title(), QStringLiteral("% Vinstchans per rank"));
        QCOMPARE(w->Chart1->count(), 15);
        QCOMPARE(w->Chart1->value(0), 50.0); // six of twelve won by rank 1
        QCOMPARE(w->Chart1->label(6), QStringLiteral("7"));
        // Rank 7 won race 12 only. One of twelve is 8.33 percent, and the chart holds the whole
        // number.
        QCOMPARE(w->Chart1->value(6), 8.0);  // 8.33
        // Place 13 has no starts in the fixture, so its bar stands without a label.
        QCOMPARE(w->Chart1->label(12), QString());
        bild(w, "vinster_per_rank");

        QStringList fragor;
        bool svar = false;
        // Takes the place of the question box. svar is captured by reference, so changing the
        // variable later changes the answer without a new callback.
        w->bekrafta = [&](const QString &f) {
            fragor << f;
            return svar;
        };
        w->ToolButton1->click();
        QCOMPARE(fragor, QStringList{"OK att införa Vinstchans som variabel i databasen?"});
        // After a no, nothing may have been written to the starts.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE v85 IS NOT NULL").toInt(), 0);
        svar = true;
        w->ToolButton1->click();
        // Rank 1 has one start in each of the twelve races. A chance of 50 percent goes to v85,
        // and the matching odds, 1000 / 50 = 20, to v65.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE `rank` = 1 AND v85 = 50 AND v65 = 20").toInt(), 12);
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" 144 variabelvärden sparade i databasen"));

        TdlgVinstchans d(*m_dm, w);
        // One line for each of the twelve ranks. Choosing 4 empties the list, and 12 is chosen
        // again before the picture is taken.
        QCOMPARE(d.dsvpla->recordCount(), 12);
        d.ComboBox1->setCurrentText(QStringLiteral("4"));
        QCOMPARE(d.dsvpla->recordCount(), 0);
        d.ComboBox1->setCurrentText(QStringLiteral("12"));
        d.show();
        bild(&d, "vinstchans_per_rank");

        w->ToolBtnEmpty->click();
        QCOMPARE(w->Chart1->count(), 0);
        // Emptying also moves the start date, to thirty days before the clock's date.
        QCOMPARE(w->DateTimePicker1->date(), QDate(2024, 5, 11));
        w->close();
    }

    // Three V75 days at Å: a jackpot; the best of legs 1..6 win and leg 7's
    // winner is its third; the best of every leg wins.
    void rankSumWindow()
    {
        // Ids from 200 and 2000 up stay clear of the fixture's races, 1 to 12, and its starts, 101
        // to 1212.
        int tvl = 200, start = 2000;
        for (int dag = 0; dag < 3; ++dag) {
            // The jackpot day first, so that the table is complete up to the latest payout.
            const QString datum = QStringLiteral("2024-04-0%1").arg(dag == 2 ? 1 : dag + 2);
            // The ids follow the dates: 9 is the jackpot on the 1st, 10 the day on the 2nd and 11
            // the day on the 3rd.
            const int id = dag == 2 ? 9 : 10 + dag;
            exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, 'Å', 'V75')", {id, datum});
            exec("INSERT INTO utd (id, datum, bana, typ, ratt7, ratt6, ratt5) VALUES (?, ?, 'Å', 'V75', ?, 100, 10)",
                 {id, datum, dag == 2 ? 0 : 5000});
            for (int b = 1; b <= 7; ++b, ++tvl) {
                exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (?, ?, 'Å', ?, ?)", {tvl, datum, b, b});
                for (int s = 1; s <= 4; ++s) {
                    const bool vinnare = (dag == 0 && b == 7) ? s == 3 : s == 1;
                    // In legs 1 to 6, and in leg 7 of the other days, the best horse has the leg
                    // number and the next ones come 10 apart. Leg 7 of the first day has 0.1 to
                    // 0.4, so all four of its horses come before the best horse of any other leg.
                    const double pvalue = b == 7 && dag == 0 ? 0.1 * s : b + 10.0 * (s - 1);
                    exec("INSERT INTO prog (id, tvlid, spar, pvalue, `rank`, plac) VALUES (?, ?, ?, ?, ?, ?)",
                         {start++, tvl, s, pvalue, s, vinnare ? QStringLiteral("1") : QStringLiteral("4")});
                }
            }
        }
        QPointer<TfrmRsumStat> w = new TfrmRsumStat(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ranksumma för alla rätt"));
        QCOMPARE(w->DateTimePicker1->date(), QDate(2002, 1, 1));
        // The period ends yesterday by the fixed clock.
        QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 6, 9));
        // April keeps the fixture's own V75 day, 2024-05-04, out of the count.
        w->DateTimePicker1->setDate(QDate(2024, 4, 1));
        w->DateTimePicker2->setDate(QDate(2024, 4, 30));
        w->ToolBtnSearch->click();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Borttagana jackpot 1"));
        // The jackpot day is left out, which leaves two of the three days.
        QCOMPARE(w->dsrsumstat->recordCount(), 2);
        // Sorted by rank sum: the day of the best horses first.
        QCOMPARE(w->dsrsumstat->value(0, QStringLiteral("ranksum")).toInt(), 7);
        // Six winners of rank 1 and one of rank 3: 6 + 3 = 9. On the other day it is 7 x 1.
        QCOMPARE(w->dsrsumstat->value(1, QStringLiteral("ranksum")).toInt(), 9);
        // Leg 7 keeps taking its fourth horse while leg 1's winner waits.
        QCOMPARE(w->dsrsumstat->value(1, QStringLiteral("rader")).toInt(), 4);
        QCOMPARE(db().scalar("SELECT datum1 FROM rshuv WHERE id = 1").toString(), QStringLiteral("2024-04-01"));

        // The all-correct distribution.
        w->ToolBtnGraf->click();
        // The chart window that the button opened, kept by the statistics window as its latest.
        QVERIFY(w->senasteGraf);
        QCOMPARE(w->senasteGraf->Chart1->seriesCount(), 3);
        QCOMPARE(w->senasteGraf->Chart1->title(), QStringLiteral("Ranksummor vid alla rätt i ramen. Antal spel: 2."));
        QCOMPARE(w->senasteGraf->Chart1->count(), 3); // 7, 8 (empty) and 9
        QCOMPARE(w->senasteGraf->Chart1->label(1), QString());
        bild(w->senasteGraf, "ranksumma_fordelning");
        w->senasteGraf->close();

        // What 3 kr buys: on the first day the all-correct frame of 4 rows; on
        // the second the best horses and a second horse in legs 1 and 2.
        w->Edit2->setText(QStringLiteral("3"));
        // A row costs 0.5 kr, so both days' frames have 4 rows for 2 kr. One more horse would
        // double them to 8 rows and 4 kr, which is not below 3.
        w->ToolBtnNetto->click();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(w->Label1->text(), QStringLiteral("För 3 kr alla rätt i 2 av 2 spel  =100,0%"));
        QCOMPARE(w->DBGrid2->rowCount(), 2);
        QCOMPARE(w->DBGrid2->item(0, 3)->text(), QStringLiteral("7"));
        QCOMPARE(w->DBGrid2->item(0, 5)->text(), QStringLiteral("9"));
        QCOMPARE(w->DBGrid2->item(0, 6)->text(), QStringLiteral("2"));
        // 5000 for the row with seven correct and 3 x 100 for the three rows that miss only leg 7.
        QCOMPARE(w->DBGrid2->item(0, 7)->text(), QStringLiteral("5300"));
        // Two horses in each of legs 1 and 2 give one row with seven correct, two with six and one
        // with five: 5000 + 2 x 100 + 10.
        QCOMPARE(w->DBGrid2->item(1, 7)->text(), QStringLiteral("5210"));
        QVERIFY(w->senasteGraf);
        QCOMPARE(w->senasteGraf->Chart1->seriesName(0), QStringLiteral("Totalt"));
        // The whole title, "<" and all, as the chart shows it.
        QCOMPARE(w->senasteGraf->Chart1->chart()->title(),
                 QStringLiteral("Ranksummor vid kostnad &lt; 3. Antal spel 2, vinstspel 2 (100,0%)."));
        bild(w, "ranksumma_statistik");
        bild(w->senasteGraf, "ranksumma_netto");
        w->senasteGraf->close();

        // The list filtered on the interval, and back; the print takes the rows shown.
        w->Edit3->setText(QStringLiteral("8-9"));
        w->ToolButton1->click();
        // Of the rank sums 7 and 9 only 9 lies in the interval.
        QCOMPARE(w->listrader(), 1);
        QList<QStringList> rapport;
        w->forhandsvisa = [&](const BandedReport &r) { rapport = r.lines(); };
        w->ToolButton3->click();
        // Three title lines, the column heading and the single row left by the filter.
        QCOMPARE(rapport.size(), 3 + 1 + 1);
        QCOMPARE(rapport.at(1), QStringList{"Intervall 8-9"});
        w->Edit3->clear();
        // Clearing the field is enough to bring both rows back, without another click.
        QCOMPARE(w->listrader(), 2);

        w->Edit2->clear();
        w->ToolBtnNetto->click();
        QCOMPARE(g_boxes, QStringList{"Pris måste anges"});
        g_boxes.clear();
        // After the refused calculation there is no list, so the print says so instead of showing
        // an empty report.
        w->ToolButton3->click();
        QCOMPARE(g_boxes, QStringList{"Finns ingen Lista"});

        // The V65 period goes to its own row.
        w->findChild<QAbstractButton *>(QStringLiteral("RBV65"))->click();
        // There are no V65 days in the database, but the chosen period is stored all the same.
        w->ToolButton2->click();
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM rshuv WHERE id = 2").toInt(), 1);
        w->close();
    }

    // The front and back row window and the gallop window. In the first, the fixture's auto starts
    // have posts 9 to 12 in the back row, four in each of twelve races, which is the 48 expected
    // in the grid.
    void lookupTableWindows()
    {
        // This window is made without the MDI area and shown by itself, unlike the gallop window
        // below, whose parent is the subwindow to show.
        QPointer<Tfrmframbakspar> f = new Tfrmframbakspar(*m_dm);
        f->show();
        QCOMPARE(f->windowTitle(), QStringLiteral("Statistik Fram/Bakspår"));
        f->DateTimePicker1->setDate(QDate(2024, 1, 1));
        f->ToolBtnBlixt->click();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(f->DBGrid1->rowCount(), 24);
        QCOMPARE(f->StatusBar1->text(0), QStringLiteral(" KLART!"));
        // The day of twelve V75 auto starts of 12: rank r in post r, the back row from post 9.
        QCOMPARE(f->DBGrid1->item(0, 4)->text(), QStringLiteral("48"));
        bild(f, "fram_bakspar");
        f->close();

        QPointer<TfrmGalopp> g = new TfrmGalopp(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(g->parentWidget())->show();
        QCOMPARE(g->windowTitle(), QStringLiteral("Galopp statistik"));
        g->ToolButton1->click();
        QCOMPARE(g->DBGrid1->rowCount(), 11);
        QCOMPARE(g->DBGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("Ant galopper"));
        bild(g, "galopp");
        g->close();
    }

    void driverPostAndAgeWindows()
    {
        QPointer<TfrmKuskban> k = new TfrmKuskban(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(k->parentWidget())->show();
        QCOMPARE(k->windowTitle(), QStringLiteral("Kuskstatistik per bana"));
        QCOMPARE(k->ComboBox1->count(), 30);
        QList<int> fragat;
        // Takes the place of the question for the number of days and notes the suggested value. An
        // empty answer means cancel.
        k->fragadagar = [&](int d) {
            fragat << d;
            return QString();
        };
        k->ToolBtnBlixt->click();
        QCOMPARE(fragat, QList<int>{180});
        QVERIFY(!k->Timer1->isActive()); // cancelled
        // Called directly with the day count, past the question that was cancelled above.
        k->kuskstatistik(180);
        QCOMPARE(k->StatusBar1->text(3), QStringLiteral(" KLART!"));
        k->close();

        // Two rows for all tracks, marked with an underscore, and one for track S, which must not
        // be mixed into the first view.
        exec("INSERT INTO spar (id, bana, startsatt, distans, tillagg, spar, segrar, starter, proc) VALUES "
             "(1, '_', 'A', 'M', 0, 1, 5, 50, 10), (2, '_', 'A', 'M', 0, 2, 4, 50, 8), (3, 'S', 'A', 'M', 0, 1, 1, 5, 20)");
        QPointer<TfrmSpar> sp = new TfrmSpar(m_mdi.get(), *m_dm, false);
        qobject_cast<QMdiSubWindow *>(sp->parentWidget())->show();
        QCOMPARE(sp->windowTitle(), QStringLiteral("Spårstatistik"));
        QCOMPARE(sp->ComboBox1->currentText(), QStringLiteral("Alla"));
        QCOMPARE(sp->DBGrid1->model()->rowCount(), 2); // the all-track rows, not the union
        // 5 + 4 from the two rows shown. The win at S is not included.
        QCOMPARE(sp->StatusBar1->text(1), QStringLiteral(" Segrar: 9"));
        // Takes the place of the chart dialog: it fills in the choice and answers as if it had
        // been accepted.
        sp->fragagraf = [](SparGrafval &v) {
            v = {QStringLiteral("Auto"), QStringLiteral("Medel"), 0};
            return true;
        };
        QPointer<TFrmTeeChart> g = sp->stapel();
        QVERIFY(g);
        // One bar for each of posts 1 and 2.
        QCOMPARE(g->Chart1->count(), 2);
        QCOMPARE(g->Chart1->title(), QStringLiteral("Autostart Medel distans"));
        g->show();
        bild(g, "sparstatistik_graf");
        g->close();
        sp->close();

        // The total in the status bar is 20 + 10 starts. The proc of 30 in the second row is the
        // value looked up in the chart below.
        exec("INSERT INTO age (sex, alder, segrar, starter, proc) VALUES ('H', 3, 2, 20, 10), ('S', 5, 3, 10, 30)");
        QPointer<TfrmAge> a = new TfrmAge(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(a->parentWidget())->show();
        QCOMPARE(a->StatusBar1->text(2), QStringLiteral(" Starter: 30"));
        QPointer<Tfrmteechartstaplar> ag = a->ToolButton1Click();
        QCOMPARE(ag->Chart1->seriesCount(), 3);
        QCOMPARE(ag->Chart1->count(), 14);
        QCOMPARE(ag->Chart1->value(2, 3), 30.0);
        QCOMPARE(ag->Chart1->title(), QStringLiteral("Statistik per kön och ålder (beräkning på 30 starter)"));
        ag->show();
        bild(ag, "kon_alder_graf");
        ag->close();
        a->close();
    }

    // Runs scripts of several kinds through the window: a query with its export, refused and
    // failing commands, several statements in one text, and last the backup. The order matters, as
    // the restore at the end expects the script created at the start.
    void ownScripts()
    {
        QPointer<TfrmScript> w = new TfrmScript(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Egna Script"));
        // Which account the scripts run as, and where it has rights.
        const QString databas = db().scalar("SELECT DATABASE()").toString();
        QCOMPARE(w->Scriptkonto->text(), QStringLiteral("Egna script körs som kontot %1, som bara har rättigheter i databasen %2.")
                                             .arg(Connection::scriptAccount(databas), databas));
        QVERIFY(w->Scriptkonto->isVisible());
        QStringList fragor, meddelat;
        // Says no to every question until it is replaced further down, while the question texts
        // are kept for comparison.
        w->bekrafta = [&](const QString &f) {
            fragor << f;
            return false;
        };
        w->meddela = [&](const QString &t) { meddelat << t; };
        w->findChild<QPushButton *>(QStringLiteral("Nytt"))->click();
        QVERIFY(w->aktuelltId() > 0);
        w->DBEdit2->setText(QStringLiteral("Mina hästar 2019"));
        w->DBMemo1->setPlainText(QStringLiteral("select id, datum, bana from tvl where id <= 3"));
        // A query gives a result window. Texts that are refused, and commands that return no rows,
        // are seen below to give none.
        QPointer<TfrmVisaScript> v = w->executescript();
        QVERIFY(v);
        QCOMPARE(v->kommando, QStringLiteral("Select"));
        // The window runs its query from a timer. Calling the slot directly spares the test the
        // wait.
        v->Timer1Timer();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // The condition id <= 3 picks three of the fixture's races.
        QCOMPARE(v->StatusBar1->text(0), QStringLiteral(" Antal: 3"));
        QCOMPARE(v->StatusBar1->text(3), QStringLiteral("Select har utförts OK"));
        // The exports go to the script folder of the settings.
        QTemporaryDir mapp;
        // The settings are loaded first and only the script folder is changed, so that the other
        // paths are saved back as they were.
        Sokvagar s = Sokvagar::load(db());
        s.script = mapp.path();
        Sokvagar::save(db(), s);
        const QString skv = v->sparaskv();
        // The file takes the script's name, with blanks turned into underscores and the Swedish
        // letters kept.
        QCOMPARE(skv, mapp.path() + QStringLiteral("/Mina_hästar_2019.skv"));
        QVERIFY(QFile::exists(skv));
        QCOMPARE(v->StatusBar1->text(3), QStringLiteral(" Filen sparad i ") + skv);
        bild(v, "visa_script");
        v->close();
        bild(w, "egna_script");

        // The text begins with a blank, and the command check refuses it although the word after
        // it is select.
        w->DBMemo1->setPlainText(QStringLiteral(" select * from tvl"));
        QVERIFY(!w->executescript());
        QCOMPARE(g_boxes, QStringList{"Enbart kommandon select, show, describe, update, delete insert och create kan användas"});
        g_boxes.clear();
        w->DBMemo1->setPlainText(QStringLiteral("call finns_inte()"));
        // The question is answered no, so the call is not sent and no error box comes.
        w->executescript();
        QCOMPARE(fragor, QStringList{"OK att köra kommando CALL"});
        QVERIFY(g_boxes.isEmpty());
        w->bekrafta = [](const QString &) { return true; };
        // Now confirmed, the call reaches the server, which reports the missing procedure.
        w->executescript();
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY(g_boxes.at(0).startsWith(QStringLiteral("Errormessage: ")));
        QVERIFY(meddelat.isEmpty());
        g_boxes.clear();
        // No id is below 0, so the command succeeds without changing the fixture's races.
        w->DBMemo1->setPlainText(QStringLiteral("UPDATE tvl SET bana = 'S' WHERE id < 0"));
        w->executescript();
        QCOMPARE(meddelat, QStringList{"UPDATE har utförts OK"});

        // Several statements: each is confirmed by its own kind before any runs.
        exec("CREATE TABLE IF NOT EXISTS skript_kvar (a INT)");
        fragor.clear();
        meddelat.clear();
        // Yes to the UPDATE and no to the DROP, to see that one refusal holds back the whole
        // script.
        w->bekrafta = [&](const QString &f) {
            fragor << f;
            return !f.contains(QStringLiteral("DROP"));
        };
        w->DBMemo1->setPlainText(QStringLiteral("UPDATE skript_kvar SET a = 1;\nDROP TABLE skript_kvar"));
        QVERIFY(!w->executescript());
        QCOMPARE(fragor, (QStringList{"OK att köra kommando UPDATE\n\nUPDATE skript_kvar SET a = 1",
                                      "OK att köra kommando DROP\n\nDROP TABLE skript_kvar"}));
        // The confirmed UPDATE was not run either, or its message would be here.
        QVERIFY(meddelat.isEmpty());
        // The table must still be there after the refused DROP.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                             "AND TABLE_NAME = 'skript_kvar'").toInt(), 1);
        w->bekrafta = [](const QString &) { return true; };
        w->executescript();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // With both confirmed the statements run in order and share one message, a line for each.
        QCOMPARE(meddelat, QStringList{"UPDATE har utförts OK\nDROP har utförts OK"});

        // A query that would write a file on the server's host is refused
        // before a window opens; a query the server refuses says both.
        QTemporaryDir utfil;
        w->DBMemo1->setPlainText(QStringLiteral("select * from tvl into outfile '%1'").arg(utfil.filePath("x")));
        // No result window is made, unlike the query for a missing table further down, which fails
        // only once its window runs it.
        QVERIFY(!w->executescript());
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.at(0).startsWith(QStringLiteral("Fel i scriptet. Testa i MySql Query Browser.\n\n"))
                     && g_boxes.at(0).contains(QStringLiteral("(INTO OUTFILE)")),
                 qPrintable(g_boxes.at(0)));
        QVERIFY(!QFile::exists(utfil.filePath("x")));
        g_boxes.clear();
        w->DBMemo1->setPlainText(QStringLiteral("select * from finns_inte"));
        QPointer<TfrmVisaScript> fel = w->executescript();
        QVERIFY(fel);
        // The server's error arrives when the timer slot runs the query, not when the window
        // opens.
        fel->Timer1Timer();
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.at(0).startsWith(QStringLiteral("Fel i scriptet. Testa i MySql Query Browser.\n\nErrormessage: "))
                     && g_boxes.at(0).contains(QStringLiteral("finns_inte")),
                 qPrintable(g_boxes.at(0)));
        fel->close();
        g_boxes.clear();

        // Backup and restore.
        w->ToolBtnHelp->click();
        QCOMPARE(g_boxes, QStringList{"Det finns ingen säkerhetskopia script.xml skapad för script"});
        g_boxes.clear();
        // Writes the backup to the script folder, which was set to the temporary directory above.
        // Before this the restore button had no file to read.
        w->ToolBtnBlixt->click();
        QVERIFY(QFile::exists(mapp.path() + QStringLiteral("/script.xml")));
        // Changes the name behind the window's back, so that only a real restore can bring the old
        // one back.
        exec("UPDATE script SET namn = 'Ändrad'");
        w->ToolBtnHelp->click();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(db().scalar("SELECT namn FROM script WHERE id = ?", {w->aktuelltId()}).toString(), QStringLiteral("Mina hästar 2019"));
        w->close();
    }

    // Rows added, changed and removed through the track window's navigator
    // reach the table at once; a new row takes the next free id and the track shown.
    void postWindowEditing()
    {
        // Starts from a known table, since an earlier test has left rows in it.
        exec("DELETE FROM spar");
        // Ids 7 and 9 leave a gap at 8. The new row must get 10, one above the highest, and not
        // fill the gap.
        exec("INSERT INTO spar (id, bana, startsatt, distans, tillagg, spar, segrar, starter, proc) VALUES "
             "(7, '_', 'A', 'M', 0, 1, 5, 50, 10), (9, 'S', 'A', 'M', 0, 1, 1, 5, 20)");
        QPointer<TfrmSpar> sp = new TfrmSpar(m_mdi.get(), *m_dm, false);
        qobject_cast<QMdiSubWindow *>(sp->parentWidget())->show();
        QVERIFY(sp->DBNavigator1->isVisible());
        // Without this the delete further down would stop at a question.
        sp->DBNavigator1->setConfirmDelete(false);
        // Insert opens a new row, the lines below fill it, and Post sends it to the table. The id
        // and the track are left for the window to set.
        sp->DBNavigator1->btnClick(DBNavigator::Insert);
        sp->dsSpar->setFieldValue(QStringLiteral("startsatt"), QStringLiteral("A"));
        sp->dsSpar->setFieldValue(QStringLiteral("distans"), QStringLiteral("M"));
        sp->dsSpar->setFieldValue(QStringLiteral("tillagg"), 0);
        sp->dsSpar->setFieldValue(QStringLiteral("spar"), 2);
        sp->dsSpar->setFieldValue(QStringLiteral("segrar"), 3);
        sp->dsSpar->setFieldValue(QStringLiteral("starter"), 30);
        sp->dsSpar->setFieldValue(QStringLiteral("proc"), 10);
        sp->DBNavigator1->btnClick(DBNavigator::Post);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // Id 10, track _, post 2 and 3 wins, joined without separators.
        QCOMPARE(db().scalar("SELECT CONCAT(id, bana, spar, segrar) FROM spar WHERE spar = 2").toString(), QStringLiteral("10_23"));
        // The rows shown are those of all tracks, ids 7 and 10. The row of track S is not among
        // them.
        QCOMPARE(sp->DBGrid1->model()->rowCount(), 2);
        // 5 wins of the old row and 3 of the new one.
        QCOMPARE(sp->StatusBar1->text(1), QStringLiteral(" Segrar: 8"));
        bild(sp->parentWidget(), "sparstatistik");

        // The new row is still the current one after Post, so the change and the delete that
        // follow work on it.
        sp->dsSpar->setFieldValue(QStringLiteral("segrar"), 4);
        sp->DBNavigator1->btnClick(DBNavigator::Post);
        QCOMPARE(db().scalar("SELECT segrar FROM spar WHERE id = 10").toInt(), 4);
        sp->DBNavigator1->btnClick(DBNavigator::Delete);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM spar WHERE id = 10").toInt(), 0);
        // The two rows from the start remain, so the delete took nothing else.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM spar").toInt(), 2);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));

        // The class window lists only, and its place is not kept when it closes.
        QSettings(formpositionerFil(), QSettings::IniFormat).remove(QStringLiteral("frmSparKlass"));
        sp->ToolBtnBlixt->click();
        // The button opens the class window inside the MDI area, where it is found by its object
        // name.
        QPointer<TfrmSpar> kl = m_mdi->findChild<TfrmSpar *>(QStringLiteral("frmSparKlass"));
        QVERIFY(kl);
        QCOMPARE(kl->windowTitle(), QStringLiteral("Spårstatistik per Klass"));
        QVERIFY(!kl->DBNavigator1->isVisible());
        // Closed through the subwindow, as a user would close it. The place would be written at
        // this point if it were kept.
        qobject_cast<QMdiSubWindow *>(kl->parentWidget())->close();
        QVERIFY(!QSettings(formpositionerFil(), QSettings::IniFormat).childGroups().contains(QStringLiteral("frmSparKlass")));
        sp->close();
        // For contrast, the ordinary track window does keep its place on closing.
        QVERIFY(QSettings(formpositionerFil(), QSettings::IniFormat).childGroups().contains(QStringLiteral("frmSpar")));
    }

    // A new row of the track window whose insert lost its answer: the next
    // save asks the server first and stores the row once, with the change
    // typed since; while the server cannot be asked the box says it is not
    // known, and when it answers at once no failure is told.
    void postWindowLostAnswer_data()
    {
        // Adds the rows with the columns cut and away that the test below fetches.
        LostAnswerLine::addCommitCuts();
    }
    // cut tells whether the line breaks before or after the write has reached the table. away
    // tells whether the server also stays out of reach afterwards, until the line is told to
    // accept again.
    void postWindowLostAnswer()
    {
        QFETCH(QString, cut);
        QFETCH(bool, away);
        exec("DELETE FROM spar");
        exec("INSERT INTO spar (id, bana, startsatt, distans, tillagg, spar, segrar, starter, proc) VALUES "
             "(9, 'S', 'A', 'M', 0, 1, 1, 5, 20)");
        // Stands between the window and the server and can break the connection on command.
        LostAnswerLine line;
        QVERIFY2(line.port > 0, qPrintable(line.error));
        // Only the window works through this data module. db() has its own way to the server, so
        // the counts below show what is really stored even while the line refuses.
        Tdm *dm = line.dataModule(*m_t, QStringLiteral("spar_line_%1_%2").arg(cut).arg(away), m_lineDms);
        QPointer<TfrmSpar> sp = new TfrmSpar(m_mdi.get(), *dm, false);
        qobject_cast<QMdiSubWindow *>(sp->parentWidget())->show();
        sp->DBNavigator1->btnClick(DBNavigator::Insert);
        sp->dsSpar->setFieldValue(QStringLiteral("startsatt"), QStringLiteral("A"));
        sp->dsSpar->setFieldValue(QStringLiteral("distans"), QStringLiteral("M"));
        sp->dsSpar->setFieldValue(QStringLiteral("tillagg"), 0);
        sp->dsSpar->setFieldValue(QStringLiteral("spar"), 2);
        sp->dsSpar->setFieldValue(QStringLiteral("segrar"), 3);
        // Armed only now, after the window has loaded its rows, so that the cut hits the insert
        // and no earlier statement.
        QVERIFY(line.arm(cut + QStringLiteral("-write spar")));
        if (away)
            QVERIFY(line.arm(QStringLiteral("refuse")));
        sp->DBNavigator1->btnClick(DBNavigator::Post);
        QVERIFY(line.waitFor("cut " + cut.toLatin1()));
        // With "after" the row is in the table although the answer was lost. Otherwise it never
        // got there.
        const bool stored = cut == QLatin1String("after");
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM spar WHERE spar = 2").toInt(), stored ? 1 : 0);
        // The window can ask at once and finds the row stored, so there is nothing to tell the
        // user.
        if (!away && stored) {
            QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        } else {
            QCOMPARE(g_boxes.size(), 1);
            // While the server is away the window cannot find out what happened, and the box must
            // say that instead of claiming a failure.
            if (away) {
                QVERIFY2(g_boxes.first().contains(QStringLiteral("går inte att avgöra om de sparades")), qPrintable(g_boxes.first()));
                // Lets the connection through again before the second save, which has to ask the
                // server.
                QVERIFY(line.arm(QStringLiteral("accept")));
            }
            g_boxes.clear();
        }
        // The user changes the row and saves again.
        sp->dsSpar->setFieldValue(QStringLiteral("segrar"), 4);
        sp->DBNavigator1->btnClick(DBNavigator::Post);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // The old row and the new one. A blind second insert would have made three.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM spar").toInt(), 2);
        // Id 10, post 2 and the 4 wins typed after the lost answer. The first save had 3.
        QCOMPARE(db().scalar("SELECT CONCAT(id, spar, segrar) FROM spar WHERE spar = 2").toString(), QStringLiteral("1024"));
        // Nothing is left waiting to be saved, so a further save would not send the row again.
        QCOMPARE(sp->dsSpar->changeCount(), 0);
        sp->close();
    }

    // The chart dialog of "Spårstatistik" has its help button, which opens the page of the post statistics.
    void postChartDialogHelp()
    {
        QPointer<TfrmSpar> sp = new TfrmSpar(m_mdi.get(), *m_dm, false);
        qobject_cast<QMdiSubWindow *>(sp->parentWidget())->show();
        // Collects the help pages that are opened, so that no browser starts.
        UrlCatcher catcher;
        QString rubrik, knapp;
        bool visas = false;
        // The click that opens the dialog does not return until the dialog closes, so the
        // inspection is queued beforehand and runs in the dialog's own event loop. It looks again
        // every 10 ms while no dialog is found, 200 more times after the first, which is about two
        // seconds.
        std::function<void(int)> nar = [&](int kvar) {
            // kvar is captured by value, because the call that owns it has returned when the timer
            // fires. The other variables belong to the test function and are captured by
            // reference.
            QTimer::singleShot(10, [&, kvar] {
                auto *d = qobject_cast<TdlgSpargraf *>(QApplication::activeModalWidget());
                if (!d) {
                    if (kvar > 0)
                        nar(kvar - 1);
                    return;
                }
                rubrik = d->windowTitle();
                auto *hjalp = d->findChild<QPushButton *>(QStringLiteral("HelpBtn"));
                visas = hjalp && hjalp->isVisible();
                if (hjalp) {
                    knapp = hjalp->text();
                    QTest::mouseClick(hjalp, Qt::LeftButton);
                }
                // Closes the dialog even when the help button was not found, so that the click
                // returns and the checks below can fail instead of hanging.
                QTest::keyClick(d, Qt::Key_Escape);
            });
        };
        nar(200);
        sp->ToolBtnStapel->click();
        // If the dialog never came up, the title is still empty and the test fails here.
        QCOMPARE(rubrik, QStringLiteral("Spårstatistik grafiskt"));
        QVERIFY(visas);
        QCOMPARE(knapp, QStringLiteral("&Hjälp"));
        QCOMPARE(catcher.pages(), QStringList{"statistikperstartposition2.htm"});
        sp->close();
    }

    // Checks the ABCD grid, its chart and its summary, and that all of them use the user's
    // colours. The fixture's races lack some of the fields needed, so they are filled in first.
    void abcdWindow()
    {
        exec("UPDATE tvl SET division = 'K', distans = 'M', startsatt = 'A' WHERE id <= 12");
        exec("UPDATE prog SET pvalue = `rank` WHERE tvlid <= 12");
        // The class columns take the user's band colours.
        const QColor band[4] = {QColor(250, 200, 200), QColor(200, 250, 200), QColor(200, 200, 250), QColor(240, 240, 160)};
        for (int i = 0; i < 4; ++i)
            exec("UPDATE color SET r = ?, g = ?, b = ? WHERE id = ?", {band[i].red(), band[i].green(), band[i].blue(), i + 1});
        // Reads the changed colours into the data module. It is called before the window is made,
        // so that the grid is painted with them.
        m_dm->colorinit();
        QPointer<Tfrmabcd> w = new Tfrmabcd(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Statistik per ABCD"));
        // Nothing has been calculated yet, so the chart button gives no window and explains why in
        // a box.
        QVERIFY(!w->ToolBtnHelpClick());
        QCOMPARE(g_boxes, QStringList{"Ingen statistik vald"});
        g_boxes.clear();
        w->ToolBtnBlixt->click();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QVERIFY(w->DBGrid1->rowCount() >= 1);
        // Each class has two columns: 1 and 2 take the first colour, 3 and 4 the second, up to 7
        // and 8 with the fourth.
        for (int k = 1; k <= 8; ++k)
            QCOMPARE(w->DBGrid1->item(0, k)->background().color(), band[(k - 1) / 2]);
        QPointer<Tfrmteechartstaplar> g = w->ToolBtnHelpClick();
        QVERIFY(g);
        // One place for each of the four classes.
        QCOMPARE(g->Chart1->count(), 4);
        g->show();
        bild(g, "abcd_graf");
        g->close();
        QPointer<QWidget> s = w->ToolButton2Click();
        QVERIFY(s);
        auto *sg = s->findChild<QTableWidget *>(QStringLiteral("StringGrid1"));
        QVERIFY(sg);
        QCOMPARE(sg->item(4, 0)->background().color(), band[0]);  // "Antal 1:a rank (A)"
        QCOMPARE(sg->item(5, 0)->background().color(), band[1]);
        QCOMPARE(sg->item(7, 0)->background().color(), band[2]);
        QCOMPARE(sg->item(1, 0)->background().color(), band[3]);  // "Snitt rank"
        bild(s, "abcd_sammanstallning");
        bild(w, "abcd");
        s->close();
        // The third view replaces the columns, which shows in the heading of the first one.
        w->RadioButton3->setChecked(true);
        QCOMPARE(w->DBGrid1->horizontalHeaderItem(0)->text(), QStringLiteral("Ekvation"));
        w->close();
    }

    // Uses the three V75 days at Å that rankSumWindow stored. Run alone, without that test, it
    // would find no such days and the counts would not match.
    void economicEvaluationWindow()
    {
        QPointer<TFrmEkUtv> w = new TFrmEkUtv(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("Ekonomisk utvärdering"));
        QCOMPARE(w->DateTimePicker1->date(), QDate(2023, 1, 1));
        // The stake is still empty, so the calculation is refused before anything is fetched for
        // the grid.
        w->ToolBtnBlixt->click();
        QCOMPARE(g_boxes, QStringList{"Insats måste anges"});
        g_boxes.clear();
        QList<QStringList> rapport;
        // Catches the report instead of opening a preview, in the same way as in the rank-sum
        // window.
        w->forhandsvisa = [&](const BandedReport &r) { rapport = r.lines(); };
        w->Edit1->setText(QStringLiteral("100"));
        w->ToolBtnBlixt->click();
        // The report of the rows: its title lines, the column heading and one line per day.
        QCOMPARE(rapport.size(), 3 + 1 + 3);
        QCOMPARE(rapport.at(1), QStringList{"V75"});
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        // The three V75 days at Å (the jackpot day pays for six correct); the
        // day at S has no payout for four to seven correct.
        QCOMPARE(w->DBGrid1->rowCount(), 3);
        bild(w, "ekonomisk_utvardering");
        w->close();
    }

    // Takes the P2 odds from the empty table through the calculation, the chart and a change of
    // type back to the emptied grid.
    void p2Window()
    {
        QPointer<TfrmP2rank> w = new TfrmP2rank(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("P2 Odds"));
        QCOMPARE(w->DateTimePicker2->date(), QDate(2024, 5, 4));
        QCOMPARE(w->ComboBox1->currentText(), QStringLiteral("V75"));
        // Nothing has been calculated for V75, so there are no rows to open and no chart to draw.
        QVERIFY(!w->dswinp2->isOpen());
        QVERIFY(!w->visagraf());

        w->DateTimePicker1->setDate(QDate(2024, 5, 1));
        w->ToolBtnblixt->click();
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(w->dswinp2->recordCount(), 15);
        // Class 1 follows rank 1, which won races 1 to 6. Six of twelve is 50 percent, and 1000 /
        // 50 gives the odds 20 checked below.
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
        // A date that differs from the stored one, so that the check below can tell a loaded
        // period from a date that was merely left standing.
        w->DateTimePicker1->setDate(QDate(2020, 1, 1));
        w->ComboBox1->setCurrentText(QStringLiteral("V75"));
        QCOMPARE(w->DateTimePicker1->date(), QDate(2024, 5, 1));
        QCOMPARE(w->dswinp2->recordCount(), 15);
        w->ToolbtnEmpty->click();
        QVERIFY(!w->dswinp2->isOpen());
        w->close();
    }

    // The post-position and the sex-and-age walks say in their closing box
    // which race's missing result holds their count back. Last: the walks
    // count the fixture's day into spar and age.
    void postAndAgeWalksNameTheRaceWaitingForItsResult()
    {
        // Sets the stored dates of both walks back, so that the fixture's race day in May lies
        // ahead of them.
        exec("UPDATE berakdatum SET datum = '2024-01-01' WHERE id IN (2, 8)");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans) VALUES (99, '2024-06-01', 'J', 3, 'A', 'M')");
        // The start has no placing, so its race counts as waiting for a result.
        exec("INSERT INTO prog (id, tvlid, spar, verklspar) VALUES (9901, 99, 1, 1)");
        // The count ends on the day before the waiting race: 2024-06-01 is held back, so the
        // results are counted up to 2024-05-31.
        const QString vantar = QStringLiteral("Klart: resultaten är räknade t.o.m. 2024-05-31, eftersom 2024-06-01 J lopp 3 "
                                              "saknar resultat.");
        QPointer<TfrmSpar> sp = new TfrmSpar(m_mdi.get(), *m_dm, false);
        qobject_cast<QMdiSubWindow *>(sp->parentWidget())->show();
        // Closing texts are collected here. The list is cleared before each walk, so that it holds
        // only the text of that walk.
        runSummaries().clear();
        QTest::mouseClick(sp->ToolBtnEmpty, Qt::LeftButton);
        QCOMPARE(g_boxes, QStringList());
        QCOMPARE(runSummaries(), QStringList{vantar});
        sp->close();

        QPointer<TfrmAge> a = new TfrmAge(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(a->parentWidget())->show();
        runSummaries().clear();
        QTest::mouseClick(a->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(g_boxes, QStringList());
        QCOMPARE(runSummaries(), QStringList{vantar});

        // The result comes, and the next walk has nothing to say.
        exec("UPDATE prog SET plac = '3' WHERE id = 9901");
        // The start has its placing by now, so no race holds the age walk back.
        runSummaries().clear();
        QTest::mouseClick(a->ToolBtnBlixt, Qt::LeftButton);
        QCOMPARE(runSummaries(), QStringList());
        a->close();
        // Takes the extra race out again, as the next test works in the same database.
        exec("DELETE FROM prog WHERE id = 9901");
        exec("DELETE FROM tvl WHERE id = 99");
    }

    // A race day's track that the register has no name for is listed by its
    // code, never as a blank line, and choosing it shows its rows; a track of
    // the driver window's list that has no code is refused with where to
    // register it, never shown as an empty list.
    void unnamedTracksAreListedByTheirCode()
    {
        using namespace SampleRaceDays;
        // A race day whose week-list line names no track beside its code.
        QCOMPARE(import(*m_dm, QStringLiteral("2025-06-05 BO V64"), QStringLiteral("250605bo.txt"), file(QStringLiteral("250605bo.txt"))),
                 QString());
        // The track register is empty after the import, so no race day's track has a name to show.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ban").toInt(), 0);
        // Removes what the post walk of the test before this one has counted.
        exec("DELETE FROM spar");
        // Two rows for BO, with 5 + 5 starts, and one for all tracks that must disappear when BO
        // is chosen.
        exec("INSERT INTO spar (id, bana, startsatt, distans, tillagg, spar, segrar, starter, proc) VALUES "
             "(1, '_', 'A', 'M', 0, 1, 5, 50, 10), (2, 'BO', 'A', 'M', 0, 1, 1, 5, 20), (3, 'BO', 'A', 'M', 0, 2, 0, 5, 0)");
        QPointer<TfrmSpar> sp = new TfrmSpar(m_mdi.get(), *m_dm, false);
        qobject_cast<QMdiSubWindow *>(sp->parentWidget())->show();
        QStringList lista;
        for (int i = 0; i < sp->ComboBox1->count(); ++i)
            lista << sp->ComboBox1->itemText(i);
        // Every race day's track stands by its name or code; none is a blank line.
        QCOMPARE(lista.first(), QStringLiteral("Alla"));
        // BO comes from the imported day and S from the fixture's day. Both stand by their code.
        QVERIFY2(lista.contains(QStringLiteral("BO")) && lista.contains(QStringLiteral("S")), qPrintable(lista.join(u',')));
        QVERIFY2(!lista.contains(QString()), qPrintable(lista.join(u',')));
        // The track is chosen by its code, and the grid must then hold the rows stored under that
        // code.
        sp->ComboBox1->setCurrentIndex(int(lista.indexOf(QStringLiteral("BO"))));
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join('\n')));
        QCOMPARE(sp->DBGrid1->model()->rowCount(), 2);
        QCOMPARE(sp->StatusBar1->text(2), QStringLiteral(" Starter: 10"));
        sp->close();

        QPointer<TfrmKuskban> k = new TfrmKuskban(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(k->parentWidget())->show();
        // The driver window lists this track by name although the register is empty, so choosing
        // it finds no code to search with.
        k->ComboBox1->setCurrentIndex(k->ComboBox1->findText(QStringLiteral("Bollnäs")));
        QCOMPARE(g_boxes, QStringList{QStringLiteral("Banan Bollnäs har ingen bankod i bantabellen. Lägg in banans namn och "
                                                     "bankod under Register > Banor och välj den sedan igen.")});
        k->close();
    }
};

// These tests open real widgets and therefore need a QApplication, which this macro creates.
QTEST_MAIN(TestStatistikfonster)
#include "tst_statistikfonster.moc"
