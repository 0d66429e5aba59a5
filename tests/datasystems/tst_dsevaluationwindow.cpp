/*
 * Drives the evaluation dialog and its DataSystem window through their real widgets against a test
 * database, with each message, modal dialog and report preview caught by a hook instead of being
 * shown. A test opens a window with fonster(), fills or clicks the dialog and compares the
 * recorded texts, the tables and the report lines. The data module and the message lists are
 * shared between tests, so init() puts them back before each one. The summary test skips the run
 * and writes the totals straight into the window before building the report.
 */
#include "../suggestions/SuggestionFixture.h"
#include "Clock.h"
#include "ErrorBox.h"
#include "PanelStatusBar.h"
#include "TdlgUtvardering.h"
#include "TfrmRanksumma.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TfrmDataSystem.h"
#include "WindowTestFixture.h"
#include "report/BandedReport.h"
#include "report/ReportTable.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// File scope, because recordError is a plain function and cannot capture a test object. The
// window's meddela messages land here too, so a test sees an error whichever of the two ways it
// was raised.
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Utvärdering Ranksumma" in the DataSystem window: the dialog's period and
// checks, the stored settings per bet type, and the run one second after OK
// ending in its report.
class TestDsEvaluationWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    // The fixed day decides the expected default dates: thirty days back from 2026-12-12 is
    // 2026-11-12.
    FixedClock m_clock{QDateTime(QDate(2026, 12, 12), QTime(10, 0))};
    QStringList m_info;

    // Opens a fresh window inside the MDI area; its parent is the subwindow, which is what has to
    // be shown. The hooks are set before the window is handed out, so nothing a test triggers
    // afterwards can stop at a message box.
    TfrmDataSystem *fonster()
    {
        auto *d = new TfrmDataSystem(m_mdi.get(), *m_dm);
        qobject_cast<QMdiSubWindow *>(d->parentWidget())->show();
        d->meddela = [](const QString &t) { g_errors << t; };
        d->informera = [this](const QString &t) { m_info << t; };
        return d;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The fixture comes first, since SuggestionFixture is built on the database it opens.
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("dsevaluationwindow"),
                                {.errorBox = recordError, .clock = &m_clock, .swedishLocale = true});
        m_f = std::make_unique<SuggestionFixture>(db());
    }
    void cleanupTestCase()
    {
        // Reverse order of the setup: the windows refer to the data module and m_f to the
        // database, so both must be gone before the fixture closes.
        m_mdi.reset();
        m_f.reset();
        closeFixture();
    }
    void init()
    {
        g_errors.clear();
        m_info.clear();
        // The old windows are closed, and the events this posts are delivered, before the tables
        // are emptied, so a window from the previous test does not react in the middle of the
        // next.
        m_mdi->closeAllSubWindows();
        QCoreApplication::processEvents();
        m_f->tom();
        db().execDirect(QStringLiteral("DELETE FROM utvardering"));
        db().execDirect(QStringLiteral("DELETE FROM ek"));
        db().execDirect(QStringLiteral("DELETE FROM rshuv"));
        // The data module outlives the single test, so its ranking settings are set again each
        // time. The four limits are the same numbers as `grans` in tst_dsevaluation.cpp.
        m_dm->beroende = 1;
        m_dm->progrank = 0;
        m_dm->ub1 = 2.5;
        m_dm->ub2 = 4.5;
        m_dm->ub3 = 6.5;
        m_dm->ub4 = 20;
    }

    // The period ends at the latest result and starts 30 days back.
    void theDefaultPeriod()
    {
        // One winner and no payouts are enough, as the date is what the dialog picks up.
        m_f->resultat(1, QStringLiteral("2026-12-05"), QStringLiteral("S"), QStringLiteral("V4"), {1}, {});
        TfrmDataSystem *d = fonster();
        TdlgUtvardering dlg(*m_dm, *d);
        // Counted from the clock's day, not from the latest result: thirty days before 2026-12-05
        // would have been 2026-11-05.
        QCOMPARE(dlg.DateTimePicker1->date(), QDate(2026, 11, 12));
        QCOMPARE(dlg.DateTimePicker2->date(), QDate(2026, 12, 5));
        QCOMPARE(dlg.typ, QStringLiteral("V75"));
    }

    // Each failing row breaks a single check and passes the others, so the expected text does not
    // depend on the order of the checks. An empty `fel` means that the dialog is accepted.
    void okChecks_data()
    {
        QTest::addColumn<QString>("insats");
        QTest::addColumn<int>("spikar");
        QTest::addColumn<int>("spiktyp");
        QTest::addColumn<int>("rsmin");
        QTest::addColumn<QString>("fel");
        QTest::newRow("no stake") << "" << 0 << 0 << 20 << "Insats måste anges";
        QTest::newRow("letters") << "12a" << 0 << 0 << 20 << "Enbart siffror kan användas";
        QTest::newRow("bankers without type") << "500" << 1 << 0 << 20 << "Typ av spik måste anges";
        QTest::newRow("no rank sums") << "500" << 0 << 0 << 0 << "Ranksumma måste väljas";
        QTest::newRow("a minimum is enough") << "500" << 0 << 0 << 20 << "";
    }
    void okChecks()
    {
        QFETCH(QString, insats);
        QFETCH(int, spikar);
        QFETCH(int, spiktyp);
        QFETCH(int, rsmin);
        QFETCH(QString, fel);
        TfrmDataSystem *d = fonster();
        d->ranksummin = rsmin;
        d->ranksummax = 0;
        TdlgUtvardering dlg(*m_dm, *d);
        dlg.Edit4->setText(insats);
        dlg.ComboBox3->setCurrentIndex(spikar);
        dlg.ComboBox6->setCurrentIndex(spiktyp);
        dlg.OKBtnClick();
        QCOMPARE(g_errors, fel.isEmpty() ? QStringList{} : QStringList{fel});
        // The dialog is never executed, and an untouched QDialog already has the result Rejected
        // (0); a failed check thus shows as the result being left alone.
        QCOMPARE(dlg.result(), fel.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
        // Without rank sums the choice opens at once: here none are stored for the type.
        QCOMPARE(m_info, rsmin == 0 && fel == u"Ranksumma måste väljas"
                             ? QStringList{QStringLiteral("Ranksummor saknas för V75. Dessa kommer att skapas")}
                             : QStringList{});
    }

    // Without stored rank sums the estimate window opens for the type chosen
    // in the dialog, not for the DataSystem window's own.
    void missingRankSumsOpenTheChosenType()
    {
        TfrmDataSystem *d = fonster();
        d->typ = QStringLiteral("V75");
        d->setstartvalues();
        // init() does not reset this choice, so the test clears it itself.
        m_dm->valdrs.clear();
        TdlgUtvardering dlg(*m_dm, *d);
        dlg.RadioGroup1Click(5);
        dlg.ToolBtnBlixtClick();
        QCOMPARE(m_info, QStringList{QStringLiteral("Ranksummor saknas för V86. Dessa kommer att skapas")});
        // Ends the test here if no window was opened, before the pointer is used below.
        QVERIFY(d->ranksummafonster);
        QCOMPARE(d->ranksummafonster->typ, QStringLiteral("V86"));
        QCOMPARE(d->ranksummafonster->typint, 6);
        QCOMPARE(d->ranksummafonster->huvud(), 6);
        QCOMPARE(d->typ, QStringLiteral("V75"));
    }

    // "V86" reads the settings of type number 0; a type without a row changes nothing but the type.
    void storedSettingsPerBetType()
    {
        // The button index and the row id differ: V86 is button 5 but row 0, while V4 is button 4
        // but row 5.
        db().exec(QStringLiteral("INSERT INTO utvardering (id, datum1, ranksummin, ranksummax, insats, maxhastar, spikant, spiktyp) "
                                 "VALUES (0, '2026-10-01', 30, 40, '800', 10, 2, 3)"));
        TfrmDataSystem *d = fonster();
        TdlgUtvardering dlg(*m_dm, *d);
        // A value that differs from the stored 800, so that both an unwanted overwrite by V4 and
        // the later load for V86 show.
        dlg.Edit4->setText(QStringLiteral("100"));
        dlg.RadioGroup1Click(4); // V4: no row
        QCOMPARE(dlg.typ, QStringLiteral("V4"));
        QCOMPARE(dlg.Edit4->text(), QStringLiteral("100"));
        dlg.RadioGroup1Click(5);
        QCOMPARE(dlg.typ, QStringLiteral("V86"));
        QCOMPARE(dlg.DateTimePicker1->date(), QDate(2026, 10, 1));
        // The row stores a start date but no end date. With no result stored in this test the end
        // is the day before the clock's.
        QCOMPARE(dlg.DateTimePicker2->date(), QDate(2026, 12, 11));
        QCOMPARE(dlg.Edit4->text(), QStringLiteral("800"));
        QCOMPARE(dlg.ComboBox5->currentText(), QStringLiteral("10"));
        QCOMPARE(dlg.ComboBox6->currentText(), QStringLiteral("Streck"));
        // The interval is kept in the DataSystem window, not in the dialog, which shows it in its
        // status bar.
        QCOMPARE(d->ranksummin, 30);
        QCOMPARE(dlg.StatusBar1->text(0), QStringLiteral(" Ranksumma 30 - 40"));
    }

    // The button, the dialog answered, the settings stored, and one second
    // later the run and its report; the next dialog starts from the last.
    void theRunFromTheWindow()
    {
        m_f->dag(1, QStringLiteral("V4"), 100, 12, QStringLiteral("2026-11-01"));
        m_f->dag(2, QStringLiteral("V4"), 200, 12, QStringLiteral("2026-11-08"));
        m_f->resultat(1, QStringLiteral("2026-11-01"), QStringLiteral("S"), QStringLiteral("V4"), {1, 2, 1, 1},
                      {0, 0, 0, 0, 500});
        m_f->resultat(2, QStringLiteral("2026-11-08"), QStringLiteral("S"), QStringLiteral("V4"), {3, 1, 2, 5},
                      {0, 0, 0, 0, 9000});
        // Makes the post number the rank value: day 1's winning row 1-2-1-1 sums to 5 and day 2's
        // 3-1-2-5 to 11, both inside 1 - 99, so the interval shuts out neither.
        db().exec(QStringLiteral("UPDATE prog SET v39 = spar"));
        TfrmDataSystem *d = fonster();
        d->ranksummin = 1;
        d->ranksummax = 99;
        // Stands in for the modal loop: the hook fills in the dialog and returns its result. The
        // type is picked first, since picking one loads its stored row and would overwrite a date
        // or stake entered earlier.
        d->visaModal = [](QDialog &dlg) {
            auto &u = static_cast<TdlgUtvardering &>(dlg);
            u.RadioGroup1->button(4)->click();
            u.DateTimePicker1->setDate(QDate(2026, 11, 1));
            u.DateTimePicker2->setDate(QDate(2026, 11, 30));
            u.Edit4->setText(QStringLiteral("40"));
            u.OKBtnClick();
            return u.result();
        };
        QList<QStringList> rapport;
        d->forhandsgranska = [&rapport](const BandedReport &r) { rapport = r.lines(); };
        QToolButton *b = d->findChild<QToolButton *>(QStringLiteral("ToolBtnUtvardering"));
        QVERIFY(b && b->isEnabled());
        b->click();
        // The event loop has not turned since the click, so the run is still waiting here, while
        // the settings below are already stored by OK.
        QVERIFY(d->Timer2->isActive());
        QCOMPARE(d->Timer2->interval(), 1000);
        QCOMPARE(db().scalar(QStringLiteral("SELECT insats FROM utvardering WHERE id = 5")).toString(), QStringLiteral("40"));
        // Turns the event loop until the preview hook has been called; the default limit of five
        // seconds leaves room for the one-second timer.
        QTRY_VERIFY(!rapport.isEmpty());
        QCOMPARE(d->typ, QStringLiteral("V4"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ek")).toInt(), 2);
        QCOMPARE(rapport[0][0], QStringLiteral("Utvärdering Ranksumma V4"));
        QCOMPARE(rapport[0][1], QStringLiteral("Intervall 1 - 99  Max insats 40"));
        QVERIFY(rapport.contains(QStringList{QStringLiteral("Antal rätt"), QStringLiteral("1x4")}));
        // Winnings before the stakes are taken off: day 1 pays 500 for its row with four right,
        // day 2 nothing.
        QVERIFY(rapport.contains(QStringList{QStringLiteral("Summa vinst"), QStringLiteral("500")}));

        // The next dialog starts from the last evaluation.
        QString insats;
        // Reads what the new dialog was opened with and then cancels, so the click returns false.
        d->visaModal = [&insats](QDialog &dlg) {
            insats = static_cast<TdlgUtvardering &>(dlg).Edit4->text();
            return int(QDialog::Rejected);
        };
        QVERIFY(!d->ToolBtnUtvarderingClick());
        QCOMPARE(insats, QStringLiteral("40"));
        QVERIFY(g_errors.isEmpty());
    }

    // The report's summary as a whole: averages by whole-number division (the
    // stake's average rounded), "Alla i ramen" at 999 - 0 when no day had every
    // winner in the frame, and the banker line only with bankers.
    void summaryOfTheReport_data()
    {
        QTest::addColumn<int>("spikant");
        QTest::addColumn<bool>("allaIRamen");
        QTest::addColumn<QStringList>("rader");
        // The lines that depend on neither bankers nor `allaIRamen`; they come first in the
        // summary.
        const QStringList gemensamma{"Antal dagar|3",           "Snitt utdelning|1 000 001", "Snitt ranksumma|33",
                                     "Snitt vinst|781 893",     "Summa vinst|2 345 679",     "Snitt insats|501"};
        QTest::newRow("two bankers, no day with every winner")
            << 2 << false
            << (gemensamma
                + QStringList{"Ranksumma min - max|21 - 48", "Alla i ramen|999 - 0", "Insats min - max|250 - 752",
                              "Antal rätt|1x7, 12x5", "Antal spikar rätt|1 av 3  16%"});
        QTest::newRow("no bankers, two days with every winner")
            << 0 << true
            << (gemensamma
                + QStringList{"Ranksumma min - max|21 - 48", "Alla i ramen|25 - 40", "Insats min - max|250 - 752",
                              "Antal rätt|1x7, 12x5"});
    }
    void summaryOfTheReport()
    {
        QFETCH(int, spikant);
        QFETCH(bool, allaIRamen);
        QFETCH(QStringList, rader);
        TfrmDataSystem *d = fonster();
        ds::EvalSettings &s = d->utvarderingsinstallning;
        s.typ = QStringLiteral("V75");
        s.prize = 800;
        s.filters.ranksummin = 20;
        s.filters.ranksummax = 50;
        s.spikant = spikant;
        // A banker type goes with a banker count, as the dialog's own check demands; type 2 gives
        // the "odds" in the title line.
        s.spiktyp = spikant > 0 ? 2 : 0;
        ds::EvalSummering &sum = d->utvardering.summa;
        // Starts from the default totals. When `allaIRamen` is false the two bounds below stay at
        // their defaults, which the report prints as 999 - 0.
        sum = ds::EvalSummering{};
        sum.dagar = 3;
        sum.utdelning = 3000005;  // 1000001.67: cut, not rounded
        sum.ranksumma = 101;      // 33.67
        sum.vinst = 2345679;      // 781893
        sum.insats = 1502.0;      // 500.67: rounded, not cut
        sum.spikwinner = 1;       // 100 div (2 x 3) = 16
        sum.antal[7] = 1;
        sum.antal[5] = 12;
        sum.rsmin = 21;
        sum.rsmax = 48;
        if (allaIRamen) {
            sum.rsminAlla = 25;
            sum.rsmaxAlla = 40;
        }
        sum.insatsmin = 250;
        sum.insatsmax = 752;
        ReportTable tabell;
        const QList<QStringList> linjer = d->utvarderingsRapport(tabell).lines();
        QCOMPARE(linjer[0][1], spikant > 0 ? QStringLiteral("Intervall 20 - 50  Max insats 800  2 spik odds")
                                           : QStringLiteral("Intervall 20 - 50  Max insats 800"));
        QStringList summa;
        // The summary is taken from the end of the report. With two bankers it has 11 lines out of
        // 13, so the loop starts at index 2, after the title and the headings.
        for (qsizetype i = linjer.size() - rader.size(); i < linjer.size(); ++i)
            summa << linjer[i].join(u'|');
        QCOMPARE(summa, rader);
        // Nothing but the title, the headings and the summary: no rows were evaluated.
        QCOMPARE(linjer.size(), 2 + rader.size());
    }
};

// The windows are real widgets and need a QApplication, unlike the guiless main of
// tst_dsevaluation.cpp.
QTEST_MAIN(TestDsEvaluationWindow)
#include "tst_dsevaluationwindow.moc"
