/*
 * Drives the window through its own buttons, grid cells and dialogs on a stored race day. Dialogs,
 * error boxes and opened windows are caught by hooks, which fill in the answer or note what would
 * have been shown. The tests build on each other: `drarVidOppning` opens the window in `m_w` that
 * most later ones go on using, so they have to run in the order they are declared. Clock and
 * random numbers are fixed, which makes file names and drawings repeatable. Written files and
 * prints are read back and compared with what the grid holds.
 */
#include "../systems/BetFileSamples.h"
#include "BetFileCommands.h"
#include "Clock.h"
#include "PanelStatusBar.h"
#include "Random.h"
#include "SkrivSystemDialoger.h"
#include "Slumpspel.h"
#include "RamdialogSvar.h"
#include "SuggestionFixture.h"
#include "TDlgSpikar.h"
#include "TDlgXML.h"
#include "TdlgSlump.h"
#include "TdlgSystemval.h"
#include "Tdlgrankutskrift.h"
#include "TfrmBong.h"
#include "TfrmSlump.h"
#include "TfrmSlumptal.h"
#include "TfrmSpelRankOdds.h"
#include "Skarmbilder.h"
#include "WindowOpeners.h"
#include "WindowTestFixture.h"
#include "report/BandedReport.h"
#include "report/ReportOutput.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QScopeGuard>
#include <QApplication>
#include <QtTest>

#include <map>
#include <memory>
#include <vector>

namespace {
// Texts that would have gone to a message box. A test expects this list to be empty or to hold
// exactly the refusals it provoked.
QStringList g_errors;
// Given to the fixture as its error box, so no modal box can halt the run.
void recordError(QWidget *, const QString &text) { g_errors << text; }

using Rad = std::vector<int>;

// Adds each single row of one coupon to `rader`, with the number of times it occurs. Called for
// several coupons with the same map, it shows both rows left out and rows played twice.
void expandera(const std::vector<std::vector<int>> &ben, std::map<Rad, int> &rader)
{
    // The start is one empty row, not none: each leg copies the rows so far once per horse. With
    // legs {1} and {2, 3} the list goes from {} to {1} to {1,2} and {1,3}. An empty leg leaves no
    // rows.
    std::vector<Rad> delar{{}};
    for (const auto &h : ben) {
        std::vector<Rad> nya;
        for (const Rad &d : delar)
            for (int s : h) {
                Rad r = d;
                r.push_back(s);
                nya.push_back(r);
            }
        delar = nya;
    }
    for (const Rad &r : delar)
        ++rader[r];
}

// Relies on the `pdftotext` program being installed. "-" sends the text to standard output and
// "-layout" keeps columns side by side. If the program cannot be started the text is empty, so the
// checks for expected words fail.
QString pdftext(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// "Slumpspel" on a fixture day: the drawing on opening, the refusal of other
// games, bankers and chosen horses, typed start numbers, the class table and
// the settings, the ranking and odds view with the horse card, the hand-over
// to a played system and its bet file, and every print read back from PDF.
class TestSlumpWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    // This moment comes back in the results: the bet file has "1212-093005" in its name, and the
    // class table proposes a start date one year earlier.
    FixedClock m_klocka{QDateTime(QDate(2026, 12, 12), QTime(9, 30, 5))};
    // One stream serves all tests, so adding or removing a drawing in one test changes what the
    // later ones draw. That is why they compare with the grid or the system and not with fixed
    // posts, unless the legs are fixed.
    SeededRandom m_rnd{20261212};
    // Becomes null if the window is deleted, so it cannot point to a window that is gone.
    QPointer<TfrmSlump> m_w;
    QTemporaryDir m_ut;

    TfrmSlump *oppna()
    {
        // The window loads and draws for the day in `curdagid`, so the caller sets that first. It
        // places itself in a subwindow of the MDI area, which is its parent widget.
        auto *w = new TfrmSlump(m_mdi.get(), *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        // Lets the showing and the activation take effect before the test reads the window.
        QCoreApplication::processEvents();
        return w;
    }
    static std::vector<int> ben(TfrmSlump *w, int leg)
    {
        std::vector<int> v;
        // Row 0 holds the heading, so the horses are read from row 1. The first two characters
        // hold the post both in drawn cells and in fetched ones. Empty cells are skipped, so gaps
        // do not show in the result.
        for (int r = 1; r <= 15; ++r) {
            const QString c = w->cell(leg, r);
            if (!c.trimmed().isEmpty())
                v.push_back(c.left(2).trimmed().toInt());
        }
        return v;
    }
    // Stores a reduction template with its coupons. A coupon has two or three guard columns; the
    // third is stored as NULL when it is not given.
    void mall(int nr, int garderade, const QList<QStringList> &kup)
    {
        db().exec("INSERT INTO redu (nr, typ, garderade, osym, antkup, anta, antb) VALUES (?, 'AB', ?, 0, ?, 1, 1)",
                  {nr, garderade, int(kup.size())});
        int kupnr = 0;
        for (const QStringList &k : kup) {
            ++kupnr;
            // The id is built from template and coupon number, 11 for coupon 1 of template 1,
            // which is unique for up to nine coupons per template.
            db().exec("INSERT INTO kup (id, nr, kupnr, gard1, gard2, gard3) VALUES (?, ?, ?, ?, ?, ?)",
                      {nr * 10 + kupnr, nr, kupnr, k.value(0), k.value(1), k.size() > 2 ? QVariant(k[2]) : QVariant()});
        }
    }
    // The print of item `val` as PDF text; empty when nothing is printed.
    QString utskrift(int val, const QString &namn)
    {
        // Replaces the choice of print: it marks item `val` and answers as if OK had been pressed.
        // The dialog is pictured once, for item 0.
        m_w->visaUtskriftval = [val](Tdlgrankutskrift &d) {
            if (val == 0)
                skarmbild(&d, "tdlgrankutskrift");
            d.setItemIndex(val);
            return int(QDialog::Accepted);
        };
        // Stays empty if no report is made, which is how `utskrifter` recognises the items that
        // print nothing.
        QString text;
        const QString pdf = m_ut.filePath(namn + QStringLiteral(".pdf"));
        // Takes the report in place of the preview. It refers to local variables of this call, so
        // it is good for the click below only, and each call sets its own.
        m_w->visaRapport = [&](const BandedReport &r) {
            ReportOutput::savePdf(r, pdf);
            text = pdftext(pdf);
        };
        m_w->ToolBtnPrint->click();
        return text;
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("slumpfonster"),
                                {.errorBox = recordError, .clock = &m_klocka, .swedishLocale = true});
        // Drawings started by a button take the shared generator, so it is replaced for the whole
        // process until `cleanupTestCase`.
        Random::setInstance(&m_rnd);
        m_f = std::make_unique<SuggestionFixture>(db());
        m_f->tom();
        for (const char *t : {"redu", "kup", "garanti", "bonghuv", "bong", "bonglopp", "ban", "path", "slump",
                              "kommstat", "kommreg"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The day stores the track code "S". This row supplies the name shown in the window, the
        // prints and the file name.
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        m_f->dag(1, "V75", 101, 10);
        // Post 2 wins every leg. The value 30 returns as "30%" in the print in post order.
        db().exec("UPDATE prog SET plac = '1', v25 = 45, v40 = 30 WHERE spar = 2");
        m_f->resultat(1, "2026-12-12", "S", "V75", {2, 2, 2, 2, 2, 2, 2}, {0, 5000, 300, 20, 0});
        // Day 2 has a game the window refuses.
        m_f->dag(2, "GS75", 201, 8, "2026-12-13");
        // Criterion 1 with a limit of 40 kr. Tests that change this row put it back for those that
        // follow.
        db().exec("UPDATE parm SET slumptyp = '1', slumprader = 40, favoritspel = '0' WHERE id = 1");
        db().exec("INSERT INTO kommreg (nr, kommentar1, kommentar2) VALUES (7, 'Vann senast', 'från spår 1')");
        // Ties comment 7 to post 4 of race 103, the third leg, which the comment print has to show
        // as "Häst 3-4".
        db().exec("INSERT INTO kommstat (id, tvlid, spar, kommid, typ, varde) VALUES (1, 103, 4, 7, 1, 1)");
    }
    void cleanupTestCase()
    {
        // The hooks and the generator are process-wide while what they refer to belongs to this
        // object, so they are taken away first.
        Random::setInstance(nullptr);
        SkrivSystemDialoger::setFraga({});
        SkrivSystemDialoger::setSystemval({});
        SkrivSystemDialoger::setNyttFonster({});
        BetFileCommands::setDialogRunner({});
        WindowOpeners::rensa();
        // Windows go before the fixture and the database, which they may still use while closing.
        m_mdi.reset();
        m_f.reset();
        closeFixture();
    }
    // Errors from one test or data row must not be counted in the next.
    void init() { g_errors.clear(); }

    void drarVidOppning()
    {
        // Has to be set before the window is made, since opening it loads this day and draws at
        // once.
        m_dm->curdagid = 1;
        m_w = oppna();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QCOMPARE(m_w->windowTitle(), QString("Slumpspel"));
        QCOMPARE(m_w->Edittyp->text(), QString("V75"));
        QCOMPARE(m_w->DBEdit1->text(), QString("2026-12-12"));
        QCOMPARE(m_w->DBEdit2->text(), QString("Solvalla"));
        QCOMPARE(m_w->StringGrid1->item(0, 0)->text(), QString("AVD 1 A M [K]"));
        QCOMPARE(m_w->StringGrid1->item(0, 6)->text(), QString("AVD 7  A M [K]"));
        const SlumpSystem &s = m_w->view().system();
        QVERIFY(s.fel.isEmpty());
        // The grid lists the horses in the order the system holds them, without sorting.
        for (int leg = 1; leg <= 7; ++leg)
            QCOMPARE(ben(m_w, leg), s.hastar[std::size_t(leg)]);
        QVERIFY(s.pris() < 40);
        QCOMPARE(m_w->StatusBar1->text(1), QStringLiteral(" Rader ") + QString::number(s.rader()));
        QCOMPARE(m_w->StatusBar1->text(4), QString(" Slumptyp Prognosvärde"));
        QVERIFY(m_w->ToolBtnBlixt->isEnabled());
        QVERIFY(m_w->ToolBtnRakna->isEnabled());
        // The drawing's own cell form: the post padded to four, then the name.
        QCOMPARE(m_w->cell(1, 1), QStringLiteral("%1Häst 1-%2").arg(QString::number(s.hastar[1][0]), -4).arg(s.hastar[1][0]));
        skarmbild(m_w, "slumpspel");
        // A cell is one line: the post and as much of the name as the column holds.
        QVERIFY(!m_w->StringGrid1->wordWrap());
        {
            const QString text = m_w->cell(5, 1);
            const QFontMetrics fm(m_w->StringGrid1->font());
            // Grid columns count from 0, so leg 5 is column 4.
            const int bredd = m_w->StringGrid1->columnWidth(4);
            QVERIFY2(fm.horizontalAdvance(text) <= bredd - 6, qPrintable(text + QStringLiteral(" / %1").arg(bredd)));
            m_w->parentWidget()->grab().save(QStringLiteral("/tmp/w49_slump.png"));
        }
    }

    void vagrarAndraSpel()
    {
        m_w->valjDag(2);
        // The refusal leaves no drawing to act on: the draw button is disabled and the grid is
        // emptied, while the settings can still be reached.
        QCOMPARE(g_errors, QStringList{"Enbart V86, V75,V65,V64,V5 och V4 kan väljas"});
        QVERIFY(!m_w->ToolBtnBlixt->isEnabled());
        QVERIFY(m_w->ToolBtnDlg->isEnabled());
        QVERIFY(m_w->cell(1, 1).isEmpty());
        g_errors.clear();
        // Also puts day 1 back in the window for the tests that follow.
        m_w->valjDag(1);
        QVERIFY(g_errors.isEmpty());
        QVERIFY(!m_w->cell(1, 1).isEmpty());
    }

    // "Val av spikar/sparlopp" as the user fills it: a post that is no whole
    // number is refused in Swedish, and the dialog stays with the keyboard in
    // the field and its text marked; nothing is taken for post 0.
    void spikdialogenAvvisar_data()
    {
        QTest::addColumn<QString>("spik");
        QTest::addColumn<QString>("fel");
        QTest::newRow("letters") << "x" << "'x' är inget heltal";
        QTest::newRow("decimal comma") << "1,5" << "'1,5' är inget heltal";
        QTest::newRow("beyond 32 bits") << "99999999999" << "'99999999999' är ett för stort heltal: ett heltal här ligger mellan -2 147 483 648 och 2 147 483 647";
        // This is a valid whole number, so it passes the number check and is refused by the next
        // one with another text.
        QTest::newRow("below zero") << "-3" << "Enbart siffror kan anges";
        QTest::newRow("a post") << "4" << "";
    }
    void spikdialogenAvvisar()
    {
        QFETCH(QString, spik);
        QFETCH(QString, fel);
        g_errors.clear();
        // Without bankers from before, a 0 afterwards shows that the refused text was not taken.
        m_w->view().val = {};
        QString fokus, markerat;
        bool oppen = false;
        // Plays the user instead of running the dialog modally: shows it, types, clicks OK and
        // returns its result. Whatever the test wants to know is read in here, as the dialog
        // exists only during the call.
        m_w->visaSpikdialog = [&](TDlgSpikar &d) {
            d.show();
            d.activateWindow();
            // Focus and typed keys go to the active window, so the typing has to wait for the
            // activation.
            QTest::qWaitForWindowActive(&d);
            d.Edit[2][0]->setFocus();
            QTest::keyClicks(d.Edit[2][0], spik);
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            // A refused OK leaves the dialog open; this is the difference between refused and
            // accepted.
            oppen = d.isVisible();
            if (QWidget *f = d.focusWidget()) {
                fokus = f->objectName();
                if (auto *e = qobject_cast<QLineEdit *>(f))
                    markerat = e->selectedText();
            }
            return d.result();
        };
        m_w->ToolBtnSpik->click();
        if (fel.isEmpty()) {
            QVERIFY(g_errors.isEmpty());
            QCOMPARE(m_w->view().val.spikar[2], 4);
            return;
        }
        QCOMPARE(g_errors, QStringList{fel});
        QVERIFY(oppen);
        QCOMPARE(fokus, QStringLiteral("Edit2"));
        // The whole faulty text is selected, so the next key replaces it.
        QCOMPARE(markerat, spik);
        QCOMPARE(m_w->view().val.spikar[2], 0);
    }

    void spikdialogen()
    {
        // Fills the fields directly and answers Accepted without pressing OK, so the checks behind
        // that button are not run. What is tested is how the answer is read: "x" must not become a
        // banker.
        m_w->visaSpikdialog = [](TDlgSpikar &d) {
            d.Edit[1][0]->setText("3");
            d.Edit[2][0]->setText("x"); // no number: no banker
            d.Edit[7][0]->setText("4");
            d.Edit[7][1]->setText("6");
            return int(QDialog::Accepted);
        };
        m_w->ToolBtnSpik->click();
        QCOMPARE(m_w->view().val.spikar[1], 3);
        QCOMPARE(m_w->view().val.spikar[2], 0);
        // Counts legs with chosen horses, not horses: two posts in leg 7 give 1.
        QCOMPARE(m_w->view().val.sparloppant(), 1);
        QCOMPARE(m_w->view().val.sparlopp[7][0], 4);
        QCOMPARE(m_w->view().val.sparlopp[7][1], 6);
        // Repeated because each click draws a new system, and the fixed legs have to come out the
        // same in all of them.
        for (int i = 0; i < 5; ++i) {
            m_w->ToolBtnBlixt->click();
            QCOMPARE(ben(m_w, 1), std::vector<int>{3});
            QCOMPARE(ben(m_w, 7), (std::vector<int>{4, 6}));
        }
        QVERIFY(g_errors.isEmpty());
    }

    // "Pris" in "Inställningar" is a whole number, grouped as a Swede writes
    // it: letters, a decimal or nothing are refused with a message, the
    // dialog stays open and nothing is stored.
    void installningarRaderArHeltal_data()
    {
        QTest::addColumn<QString>("text");
        // The value expected in the database afterwards. For refused texts it is the 40 set at the
        // start.
        QTest::addColumn<int>("rader");
        QTest::addColumn<QString>("fel");
        QTest::newRow("whole") << "80" << 80 << "";
        QTest::newRow("grouped") << "1 000" << 1000 << "";
        QTest::newRow("letters") << "många" << 40 << "'många' är inget heltal";
        QTest::newRow("decimal") << "12,5" << 40 << "'12,5' är inget heltal";
        QTest::newRow("empty") << "" << 40 << "'' är inget heltal";
        QTest::newRow("negative") << "-5" << 40 << "Pris måste vara ett heltal från 0 till 10 000 000";
    }
    void installningarRaderArHeltal()
    {
        QFETCH(QString, text);
        db().exec("UPDATE parm SET slumprader = 40 WHERE id = 1");
        bool oppen = false;
        // Types into the real dialog, so the field's own handling of keys takes part.
        m_w->visaInstallningar = [&](TdlgSlump &d) {
            d.show();
            // Gives up with a plain rejection if the window never appears.
            if (!QTest::qWaitForWindowExposed(&d))
                return int(QDialog::Rejected);
            d.Edit1->setFocus();
            // Clears the stored value first. In the row "empty" nothing is typed afterwards, so
            // the field is really empty when OK is clicked.
            QTest::keyClick(d.Edit1, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(d.Edit1, Qt::Key_Delete);
            QTest::keyClicks(d.Edit1, text);
            QTest::mouseClick(d.OKBtn, Qt::LeftButton);
            oppen = d.isVisible();
            return d.result();
        };
        m_w->ToolBtnDlg->click();
        QFETCH(QString, fel);
        QCOMPARE(g_errors, fel.isEmpty() ? QStringList() : QStringList{fel});
        // Open after the click exactly when an error is expected.
        QCOMPARE(oppen, !fel.isEmpty());
        QTEST(db().scalar("SELECT slumprader FROM parm WHERE id = 1").toInt(), "rader");
        g_errors.clear();
        db().exec("UPDATE parm SET slumprader = 40 WHERE id = 1");
    }

    void installningarOchSlumptal()
    {
        m_w->visaInstallningar = [](TdlgSlump &d) {
            skarmbild(&d, "tdlgslump");
            d.Kriterier->button(5)->setChecked(true);
            d.CheckBox1->setChecked(true);
            d.Edit1->setText("60");
            d.OKBtn->click();
            return d.result();
        };
        m_w->ToolBtnDlg->click();
        // New settings make the current drawing outdated, so it is no longer taken as calculated
        // until the next draw.
        QVERIFY(!m_w->view().slumpberaknad());
        QCOMPARE(db().scalar("SELECT slumprader FROM parm WHERE id = 1").toInt(), 60);
        m_w->ToolBtnBlixt->click();
        QCOMPARE(m_w->StatusBar1->text(4), QString(" Slumptyp Skrällar"));
        QCOMPARE(m_w->StatusBar1->text(5), QString(" Favoritspel"));
        // Back to the settings of `initTestCase`; the window is not asked to draw again here.
        db().exec("UPDATE parm SET slumptyp = '1', slumprader = 40, favoritspel = '0' WHERE id = 1");

        m_w->ToolBtnRakna->click();
        // The button opens a new subwindow that becomes the active one. The cast gives null if
        // some other window is in front.
        auto *t = qobject_cast<TfrmSlumptal *>(m_mdi->activeSubWindow()->widget());
        QVERIFY(t);
        QCOMPARE(t->windowTitle(), QString("Slumptal"));
        QCOMPARE(t->DateTimePicker1->date(), QDate(2025, 12, 12));
        // Makes the stored payout row one that is counted: odds in the first four legs and a
        // winner of rank 1.
        db().exec("UPDATE utd SET odds1 = 35, odds2 = 35, odds3 = 35, odds4 = 35, rank1 = 1 WHERE id = 1");
        t->ToolBtnBlixt->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QCOMPARE(t->DBGrid1->rowCount(), 170);
        // The first R row, after 40 P, 50 O and 50 L rows. Its count of 1 is the winner just set
        // in leg 1.
        QCOMPARE(t->DBGrid1->item(140, 0)->text(), QString("R"));
        QCOMPARE(t->DBGrid1->item(140, 2)->text(), QString("1"));
        // A count typed into the grid is stored at once.
        t->DBGrid1->item(141, 2)->setText("12");
        QCOMPARE(db().scalar("SELECT v75 FROM slump WHERE typ = 'R' AND nr = 2").toDouble(), 12.0);
        skarmbild(t, "slumptal");
        t->close();
        QCoreApplication::processEvents();
    }

    void hamtaHastnamn()
    {
        // The class table window was in front before, so the game window is made active again.
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_w->parentWidget()));
        QCoreApplication::processEvents();
        // Items are addressed by row and then column, so both posts go into leg 2: 8 in its third
        // row and 99, which has no start, in its fifth.
        m_w->StringGrid1->item(3, 1)->setText("8");
        m_w->StringGrid1->item(5, 1)->setText("99");
        m_w->ToolBtnHemta->click();
        QVERIFY(g_errors.isEmpty());
        const std::vector<int> leg2 = ben(m_w, 2);
        // The unknown 99 is gone and 8 has become the last horse of the leg, now with its name.
        QCOMPARE(leg2.back(), 8);
        QCOMPARE(m_w->cell(2, int(leg2.size())), QString(" 8  Häst 2-8"));
        std::array<int, 9> gard{};
        const qint64 rader = countrader(m_w->celler(), 7, gard);
        // After fetching names the text is " Rader:  ", with a colon and two blanks. After a
        // drawing it is " Rader " without them.
        QCOMPARE(m_w->StatusBar1->text(1), QStringLiteral(" Rader:  ") + QString::number(rader));
    }

    void rankOddsOchHastkort()
    {
        // The hook hands over the window as it is created, so the test need not look for it.
        QPointer<TfrmSpelRankOdds> ro;
        m_w->nyRankOdds = [&](TfrmSpelRankOdds &w) { ro = &w; };
        m_w->ToolBtnrank->click();
        QVERIFY(ro);
        QCOMPARE(ro->windowTitle(), QString("Spelförslag ranking och odds"));
        QCOMPARE(ro->Label1->text(), QString("2026-12-12"));
        QCOMPARE(ro->Label2->text(), QString("V75"));
        QCOMPARE(ro->Label3->text(), QString("Solvalla"));
        QCOMPARE(ro->StringGrid1->item(0, 2)->text(), QString("AVD 3  A M [K]"));
        QVERIFY(ro->StringGrid1->item(1, 0)->text().contains("Häst 1-1"));
        skarmbild(ro, "rankodds");

        WindowOpeners::rensa();
        // The signal is sent by hand, which does not move the selection as a real double-click
        // would. The current cell is therefore set first.
        ro->StringGrid1->setCurrentCell(1, 0);
        QList<WindowOpeners::Hastkort> oppnade;
        WindowOpeners::setHastkort([&](const WindowOpeners::Hastkort &h) { oppnade << h; });
        Q_EMIT ro->StringGrid1->cellDoubleClicked(1, 0);
        QCOMPARE(oppnade.size(), 1);
        // The fixture's id for post 1 in leg 1 is 11001.
        QCOMPARE(oppnade[0].horseid, 10000 + 1000 + 1);
        QCOMPARE(oppnade[0].datum, QString("2026-12-12"));
        QCOMPARE(oppnade[0].bana, QString("S"));
        ro->close();
        // The window's own grid opens the card of the horse double-clicked.
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_w->parentWidget()));
        QCoreApplication::processEvents();
        // The drawn horse depends on earlier tests, so the expected id is worked out from the
        // cell.
        const int spar = ben(m_w, 1).front();
        m_w->StringGrid1->setCurrentCell(1, 0);
        Q_EMIT m_w->StringGrid1->cellDoubleClicked(1, 0);
        QCOMPARE(oppnade.size(), 2);
        QCOMPARE(oppnade[1].horseid, 10000 + 1000 + spar);
        WindowOpeners::rensa();
        QVERIFY(g_errors.isEmpty());
    }

    // The comments button opens the legs' comments of the loaded day as they
    // stand: Slumpspel works none out.
    void kommentarer()
    {
        WindowOpeners::rensa();
        QList<WindowOpeners::Kommentaravd> oppnade;
        WindowOpeners::setKommentaravd([&](const WindowOpeners::Kommentaravd &k) { oppnade << k; });
        m_w->ToolBtnkomm->click();
        QCOMPARE(oppnade.size(), 1);
        QCOMPARE(oppnade[0].datum, QString("2026-12-12"));
        QCOMPARE(oppnade[0].bana, QString("S"));
        QCOMPARE(oppnade[0].typ, QString("V75"));
        // The fixture numbers the races of the day from 101, so seven legs end at 107.
        QCOMPARE(oppnade[0].first, 101);
        QCOMPARE(oppnade[0].last, 107);
        QVERIFY(!oppnade[0].skapa);
        WindowOpeners::rensa();
        QVERIFY(g_errors.isEmpty());
    }

    void utskrifter()
    {
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_w->parentWidget()));
        QCoreApplication::processEvents();
        // Read before printing, as the frame print is compared with these posts.
        const std::vector<int> leg1 = ben(m_w, 1);
        // Frame: leg 1's posts and the two best-ranked starts outside them.
        const QString ram = utskrift(0, "ram");
        QVERIFY2(ram.contains("Ram"), qPrintable(ram));
        QVERIFY2(ram.contains("V75 2026-12-12") && ram.contains("Solvalla"), qPrintable(ram));
        QStringList poster;
        std::vector<int> reserver;
        for (int p : leg1)
            poster << QString::number(p);
        // Trying posts upwards finds the best-ranked ones as long as the fixture ranks by post
        // number. With leg 1 holding 1 and 3 the reserves are 2 and 4, printed as "2-4".
        for (int p = 1; p <= 10 && reserver.size() < 2; ++p)
            if (std::find(leg1.begin(), leg1.end(), p) == leg1.end())
                reserver.push_back(p);
        QVERIFY2(ram.contains(poster.join(", ")), qPrintable(ram));
        QVERIFY2(ram.contains(QStringLiteral("%1-%2").arg(reserver[0]).arg(reserver[1])), qPrintable(ram));
        QVERIFY(ram.contains(m_w->StatusBar1->text(1).trimmed()));

        const QString nr = utskrift(1, "nrordning");
        QVERIFY(nr.contains("Ranking i nrordning"));
        QVERIFY(nr.contains("Häst 1-1") && nr.contains("Häst 7-10"));
        // The trailing blank keeps "Häst 1-1" from matching "Häst 1-10".
        QVERIFY(nr.indexOf("Häst 1-1 ") < nr.indexOf("Häst 1-2 "));
        QVERIFY(nr.contains("30%"));
        const QString rank = utskrift(2, "ranking");
        QVERIFY(rank.contains("Ranking i ordning efter ranking"));
        const QString forslag = utskrift(3, "forslag");
        QVERIFY(forslag.contains("Spelförslag"));
        const QString komm = utskrift(4, "kommentarer");
        QVERIFY2(komm.contains("Vann senast från spår 1"), qPrintable(komm));
        QVERIFY(komm.contains("Häst 3-4"));
        // These two items produce no report, so no text comes back; the error list below shows
        // that they do so without a message.
        QVERIFY(utskrift(6, "spelforslag2").isEmpty());
        QVERIFY(utskrift(5, "allalopp").isEmpty());
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        for (const char *n : {"ram", "nrordning", "ranking", "forslag", "kommentarer"})
            pdfbild(m_ut.filePath(QString::fromLatin1(n) + ".pdf"), QStringLiteral("slump_") + QString::fromLatin1(n));
    }

    // Bankers in five legs and chosen horses in two, no price to fill up to:
    // the drawn system is known. "Skriv system" with a template that plays
    // every row, "Skapa XML-fil till ATG", and the file reads back as those rows.
    void skrivSystemOchSpelfil()
    {
        // The template is for two guarded legs and has one coupon, which takes both groups in both
        // legs. Nothing is reduced, so all rows are played.
        mall(1, 2, {{"AB", "AB"}});
        // With a limit of 0 no horse is added by chance, so the system is known beforehand.
        db().exec("UPDATE parm SET slumprader = 0 WHERE id = 1");
        m_mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(m_w->parentWidget()));
        QCoreApplication::processEvents();
        SlumpVal val;
        // Slot 0 belongs to no leg; legs 1 to 5 get their own number as banker.
        val.spikar = {0, 1, 2, 3, 4, 5, 0, 0, 0};
        val.sparlopp[6] = {2, 3, 0};
        val.sparlopp[7] = {4, 5, 0};
        m_w->view().val = val;
        m_w->ToolBtnBlixt->click();
        const std::vector<std::vector<int>> dragna{{1}, {2}, {3}, {4}, {5}, {2, 3}, {4, 5}};
        for (int leg = 1; leg <= 7; ++leg)
            QCOMPARE(ben(m_w, leg), dragna[std::size_t(leg - 1)]);
        // Two legs with two horses each make 2 * 2 = 4 rows, and at 0.50 kr a row the price beside
        // it is 2.
        QCOMPARE(m_w->StatusBar1->text(1), QString(" Rader 4"));
        QCOMPARE(m_w->StatusBar1->text(2), QString("2"));
        // Post 2 wins every leg: it is drawn in legs 2 and 6.
        QCOMPARE(m_w->view().system().ratt, 2);
        // Lets the dialog calculate, picks system number 1 and accepts, the way a user would.
        SkrivSystemDialoger::setSystemval([&](TdlgSystemval &d) {
            d.show();
            d.ToolBtnBerakna->click();
            d.EditSystemnr->setText("1");
            d.OKBtn->click();
            return d.result();
        });
        QPointer<TfrmBong> bong;
        // Catches the bet slip window made for the written system, which is then used to create
        // the file.
        SkrivSystemDialoger::setNyttFonster([&](TfrmBong &b) { bong = &b; });
        m_w->ToolBtnBong->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QVERIFY(bong);
        QCOMPARE(bong->EditTyp->text(), QString("V75"));
        BetFileCommands::setDialogRunner([&](TDlgXML &d) {
            d.show();
            d.OKBtn->click();
            return d.result();
        });
        bong->ToolBtnXML->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        const QDir spel(QDir(m_dir.path()).filePath("spel"));
        // Made up of game, race date and track, then the day and time of the fixed clock.
        const QString namn = "V75 - 2026.12.12 - Solvalla (1212-093005).xml";
        // Hidden files are listed too, so a temporary file left beside the finished one would fail
        // the test.
        QCOMPARE(spel.entryList(QDir::Files | QDir::Hidden), QStringList{namn});
        // The file is read back into coupons and legs, so the comparison is made on rows and does
        // not depend on how they are split into coupons.
        const BetFileSamples::ReadFile r = BetFileSamples::readBack(spel.filePath(namn));
        QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
        std::map<Rad, int> ifilen, lovade;
        for (const BetFileSamples::ReadCoupon &c : r.coupons) {
            std::vector<std::vector<int>> b;
            for (const BetFileSamples::ReadLeg &l : c.legs)
                b.push_back(l.posts);
            expandera(b, ifilen);
        }
        expandera(dragna, lovade);
        // Only for the failure message: the rows found in the file, separated by bars.
        QString rader;
        for (const auto &[rad, n] : ifilen) {
            for (int p : rad)
                rader += QString::number(p) + QLatin1Char(' ');
            rader += QStringLiteral("| ");
        }
        // The maps compare the number of occurrences too, so a row played twice fails as well as
        // one left out.
        QVERIFY2(ifilen == lovade, qPrintable(rader));

        // The file as the operator gets it, byte for byte.
        QFile fil(spel.filePath(namn)), golden(QFINDTESTDATA("data/slumpspel_v75.xml"));
        QVERIFY(fil.open(QIODevice::ReadOnly));
        QVERIFY2(golden.open(QIODevice::ReadOnly), "data/slumpspel_v75.xml");
        QCOMPARE(fil.readAll(), golden.readAll());
    }

    // Frame 0, stored by "Skapa ram" of the bet-suggestion window, is chosen
    // in "Spara ram" and "Hämta ram" as any other frame of the day.
    void ramNollValjsSomAndra_data()
    {
        QTest::addColumn<bool>("spara"); // "Spara ram", else "Hämta ram"
        QTest::addColumn<int>("val");    // 0 Välj ram, 1 Ta bort ram
        QTest::addColumn<QString>("status");
        QTest::newRow("Hämta ram, Välj ram") << false << 0 << " Ram: 0";
        QTest::newRow("Hämta ram, Ta bort ram") << false << 1 << " Ram 0 är borttagen";
        QTest::newRow("Spara ram, Välj ram") << true << 0 << " Ram: 0";
        QTest::newRow("Spara ram, Ta bort ram") << true << 1 << " Ram: 0 borttagen";
    }
    void ramNollValjsSomAndra()
    {
        QFETCH(bool, spara);
        QFETCH(int, val);
        QFETCH(QString, status);
        db().execDirect("DELETE FROM ramh");
        db().execDirect("DELETE FROM ram");
        // Frame id and frame number differ: id 1 is frame 0 and id 2 is frame 1, both of day 1. No
        // system number is set.
        db().exec("INSERT INTO ramh (id, tvldag, nr, systemnr) VALUES (1, 1, 0, NULL), (2, 1, 1, NULL)");
        // Frame 0 holds post 3 in each leg and frame 1 post 5, so the grid tells which of them was
        // fetched.
        for (int leg = 1; leg <= 7; ++leg)
            db().exec("INSERT INTO ram (id, ramid, avd, spar) VALUES (?, 1, ?, 3), (?, 2, ?, 5)", {leg, leg, 10 + leg, leg});
        m_dm->curdagid = 1;
        TfrmSlump *w = oppna();
        // This test opens a window of its own. A failed check returns at once, so the closing is
        // left to a guard that runs on each way out.
        auto stang = qScopeGuard([w] { w->parentWidget()->close(); });
        g_errors.clear();
        // Kept from before the click, since fetching a frame replaces the cells and saving is
        // compared with these.
        const SlumpCeller dragna = w->celler();

        RamdialogSvar svar;
        // The answer has to be in place before the click, which opens the dialog and waits for it.
        svar.nasta(this, QStringLiteral("0"), val);
        (spara ? w->toolbtnsave : w->ToolBtnFetch)->click();
        // Without this a dialog that never opened would pass unnoticed. The next check shows that
        // both frames were offered.
        QVERIFY(svar.sett);
        QCOMPARE(svar.rader, QStringLiteral("0,1"));
        QVERIFY2(!svar.kvar, qPrintable(g_errors.join('\n')));
        QCOMPARE(g_errors, QStringList());
        QCOMPARE(w->StatusBar1->text(4), status);
        Ramlager &lager = w->view().lager();
        Spelram noll;
        if (val == 1) {
            // The two calls take different keys that both happen to be 1: `hamta` the frame id,
            // `antal` the race day. Frame 0 is gone and frame 1 is left.
            QVERIFY(!lager.hamta(1, noll));
            QCOMPARE(lager.antal(1), 1);
            return;
        }
        // No new frame: frame 0 is the one written or fetched.
        QCOMPARE(lager.antal(1), 2);
        QVERIFY(lager.hamta(1, noll));
        QCOMPARE(noll.nr, 0);
        if (spara)
            QVERIFY(noll.sammaHastar(w->view().ram(dragna)));
        else
            for (int leg = 1; leg <= 7; ++leg)
                QCOMPARE(ben(w, leg), std::vector<int>{3});
    }
};

// The widgets need a full application object, which this macro creates before the tests run.
QTEST_MAIN(TestSlumpWindow)
#include "tst_slumpwindow.moc"
