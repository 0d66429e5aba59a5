/*
 * Presses the tool buttons of the race-day windows inside a real main window and checks that each
 * press leads to a window, a dialog or a page instead of a "no opener" message. One fixture, one
 * menu window and one set of registered openers serve the whole class, so the tests share a
 * database and close their windows before the next one starts. Outside effects are caught by
 * hooks: error boxes go to g_errors, pages to m_sidor and m_oddssidor. Dialogs that block a click
 * are answered from a timer, which keeps running in the dialog's own event loop.
 */
#include "ButtonDay.h"
#include "Clock.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DataSetModel.h"
#include "Menyfonster.h"
#include "PanelStatusBar.h"
#include "StartListEditor.h"
#include "TDlgBanprogram.h"
#include "TfrmKommAvd.h"
#include "Slumpspel.h"
#include "TfrmSlump.h"
#include "TfrmSpelObj.h"
#include "RankingView.h"
#include "TfrmRanking.h"
#include "TFrmTeeChart.h"
#include "TfrmHorse2.h"
#include "TfrmNotering.h"
#include "TfrmTavling.h"
#include "Tfrmmeny.h"
#include "WindowOpeners.h"
#include "WindowTestFixture.h"

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

namespace {
// Texts of error boxes since the last clear(). The tests clear it just before the press they
// check, so that messages from opening the window do not count.
QStringList g_errors;

// What the log says of a window asked for without its opener: never seen once
// the program has registered them all.
QString ingenOppnare() { return QStringLiteral("WindowOpeners: no opener registered"); }
// Stands in for the error box, which would otherwise wait for a user.
void recordError(QWidget *, const QString &text) { g_errors << text; }


// Closes each modal dialog and print preview the buttons open, noting its title.
class Stangare : public QObject
{
public:
    // A click that opens a modal dialog does not return until the dialog is closed, so the closing
    // must come from a timer. It looks every 20 ms and takes the active dialog, so nested ones go
    // from the innermost out.
    Stangare()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w)
                return;
            // Noted before closing, since the widget may be gone afterwards. A dialog still active
            // at the next tick is noted twice, so look for a title with contains(), not by count.
            titlar << w->windowTitle();
            if (auto *d = qobject_cast<QDialog *>(w))
                d->reject();
            else
                w->close();
        });
        m_timer.start();
    }
    QStringList titlar;

private:
    QTimer m_timer;
};
} // namespace

// Every button of "StartLista" and "Ranking" on a race day, with the windows
// registered as the program registers them: none is off for want of a
// window, and none says that its window is missing.
class TestAllaKnappar : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_klocka{buttonDayNoon()};
    std::unique_ptr<Tfrmmeny> m_meny;
    QList<QUrl> m_sidor;
    // Not cleared between tests: the size of 1 that startLista() expects covers what was opened
    // before it too.
    QList<WindowOpeners::Oddssida> m_oddssidor;

    void fixture() { insertButtonDay(db(), *m_dm); }

    template<typename W>
    W *oppna(W *w)
    {
        // The window must already sit in a QMdiSubWindow, as its constructor leaves it when given
        // an MDI area; the pointer is used unchecked.
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        sub->show();
        w->show();
        m_meny->mdiArea()->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        return w;
    }

    // Presses each button; none may be off, none may say its window is missing.
    void tryck(const QList<QToolButton *> &knappar, const std::function<QString()> &status, const QString &saknas)
    {
        // A failed QVERIFY2 returns from this helper only. The test is marked as failed, but the
        // caller goes on with its next line.
        for (QToolButton *b : knappar) {
            // click() does nothing on a disabled button, and the status check below would then
            // pass without anything having been tried.
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
            QVERIFY2(!b->toolTip().endsWith(saknas), qPrintable(b->objectName()));
            // Blocks for as long as the button's dialog is open, so the caller needs a live
            // Stangare.
            b->click();
            QCoreApplication::processEvents();
            QVERIFY2(status() != saknas, qPrintable(b->objectName()));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("allaknappar"), {.errorBox = recordError, .clock = &m_klocka, .mdiSize = QSize()});
        // The race day has to be stored before any window is built, as the windows read it when
        // they open.
        fixture();
        m_meny = std::make_unique<Tfrmmeny>();
        kopplaMenyfonster(*m_meny, *m_dm);
        // The operator's pages are not fetched here.
        WindowOpeners::setOddssida([this](const WindowOpeners::Oddssida &o) { m_oddssidor << o; });
        m_meny->resize(1400, 900);
        m_meny->show();
    }
    void cleanupTestCase()
    {
        // Cleanup also runs when initTestCase stopped early, and the main window may then not
        // exist.
        if (m_meny)
            m_meny->stangalla();
        // The openers outlive the test object, and one of them captures it. The main window goes
        // next, and the fixture last, because the windows hold references to its data module.
        WindowOpeners::rensa();
        m_meny.reset();
        closeFixture();
    }

    void ranking()
    {
        // Checked first, so that a missing registration is named here and not only met as a
        // failing button.
        QVERIFY2(WindowOpeners::saknade().isEmpty(), qPrintable(WindowOpeners::saknade().join(',')));
        auto *w = oppna(new TfrmRanking(m_meny->mdiArea(), *m_dm));
        w->oppnaSida = [this](const QUrl &u) { m_sidor << u; };
        QVERIFY(w->view().dayShown());
        Stangare stangare;
        tryck({w->ToolBtnEkvation, w->ToolBtnStapel1, w->ToolBtnStapel2, w->ToolBtnPrint, w->ToolBtnNotering,
               w->ToolBtnKommentar, w->ToolBtnVisakomm, w->ToolBtnAtg, w->ToolBtnKusk, w->ToolButton1, w->ToolBtnkoll,
               w->toolbtnkuskbyte, w->ToolBtnMoney, w->ToolBtnHelp2},
              [w] { return w->StatusBar1->currentMessage(); }, ingenOppnare());
        // The double clicks: notes, driver card, horse card.
        auto *m = w->DBGrid1->dataSetModel();
        for (const char *f : {"notering", "atgkod", "horse"}) {
            // The column is found by field name, so the grid's column order does not matter; a
            // field the grid lacks is skipped.
            const int c = m->columnOfField(QLatin1String(f));
            if (c < 0)
                continue;
            w->DBGrid1DblClick(m->index(0, c));
            QCoreApplication::processEvents();
            QVERIFY2(w->StatusBar1->currentMessage() != ingenOppnare(), f);
        }
        QStringList fonster;
        for (QMdiSubWindow *s : m_meny->mdiArea()->subWindowList())
            if (s->widget())
                fonster << s->widget()->objectName();
        for (const char *namn : {"frmNotering", "frmVisaKomm", "frmStrukna", "frmkoll", "frmKuskByte"})
            QVERIFY2(fonster.contains(QLatin1String(namn)), qPrintable(fonster.join(',')));
        // The horse card's notes: the horse's notes, read-only.
        TfrmHorse2 *kort = nullptr;
        for (QMdiSubWindow *s : m_meny->mdiArea()->subWindowList())
            if (auto *h = qobject_cast<TfrmHorse2 *>(s->widget()))
                kort = h;
        QVERIFY(kort);
        kort->ToolBtnNotering->click();
        TfrmNotering *las = nullptr;
        // Notes windows opened by the presses above may still be open; tvlid 0 tells the horse
        // card's window from those of a race.
        for (QMdiSubWindow *s : m_meny->mdiArea()->subWindowList())
            if (auto *n = qobject_cast<TfrmNotering *>(s->widget()); n && n->tvlid == 0)
                las = n;
        QVERIFY(las);
        QCOMPARE(las->horseid, 1);
        QVERIFY(!las->ToolBtnNy->isEnabled());
        // The status check cannot tell a button that did nothing from one that worked, so the
        // dialogs' titles are the proof that they were shown.
        QVERIFY2(stangare.titlar.contains("Banprogram"), qPrintable(stangare.titlar.join(',')));
        QVERIFY(stangare.titlar.contains("Rubrik i banprogram"));
        QVERIFY(stangare.titlar.contains("Prispengar"));
        QVERIFY(stangare.titlar.contains("Grafik grupper"));
        QVERIFY(stangare.titlar.contains("Visa kusk"));
        m_meny->stangalla();
    }

    void startLista()
    {
        auto *w = oppna(new TfrmTavling(m_meny->mdiArea(), *m_dm, m_dir.path()));
        w->oppnaSida = [this](const QUrl &u) { m_sidor << u; };
        QVERIFY(w->editor().dayShown());
        Stangare stangare;
        tryck({w->ToolBtnHelp, w->ToolBtnPrint, w->ToolBtnNotering, w->ToolBtnAtg, w->ToolBtnKusk, w->ToolBtnbill,
               w->ToolBtnMoney, w->ToolButton2, w->ToolButton1},
              [w] { return w->StatusBar1->currentMessage(); }, ingenOppnare());
        // Emitting the grid's signal, rather than calling the handler, tests the connection as
        // well.
        Q_EMIT w->DBGrid1->doubleClicked(w->DBGrid1->model()->index(0, 0));
        QVERIFY(w->StatusBar1->currentMessage() != ingenOppnare());
        auto *m = w->DBGrid2->dataSetModel();
        w->DBGrid2DblClick(m->index(0, m->columnOfField("atgkod")));
        QVERIFY(w->StatusBar1->currentMessage() != ingenOppnare());
        w->DBGrid2DblClick(m->index(0, m->columnOfField("va25")));
        QVERIFY(w->kolumndiagram());
        QStringList fonster;
        for (QMdiSubWindow *s : m_meny->mdiArea()->subWindowList())
            if (s->widget())
                fonster << s->widget()->objectName();
        for (const char *namn : {"frmNotering", "frmpoengsnitt"})
            QVERIFY2(fonster.contains(QLatin1String(namn)), qPrintable(fonster.join(',')));
        QVERIFY2(stangare.titlar.contains("Dialog"), qPrintable(stangare.titlar.join(',')));
        QVERIFY(stangare.titlar.contains("Prispengar"));
        QVERIFY(stangare.titlar.contains("Visa kusk"));
        QVERIFY2(!m_sidor.isEmpty(), "the driver's licence page");
        QCOMPARE(m_sidor.last().toString(),
                 QStringLiteral("https://www.travsport.se/LicensDetaljServlet?view=kusk&licensid=4711&organisation=STC"));
        // The race page: the date and the track name in lower case as path segments.
        QCOMPARE(m_oddssidor.size(), 1);
        QCOMPARE(m_oddssidor.first().url, QStringLiteral("https://www.atg.se/spel/2024-03-09/solvalla"));
        // The file name writes the date as yymmdd, 2024-03-09 giving 240309, and keeps the track's
        // capital letter, unlike the address.
        QCOMPARE(m_oddssidor.first().filename, QStringLiteral("Odds_240309_Solvalla_1.html"));
        // Reached through w, so it must be closed before stangalla() closes w.
        w->kolumndiagram()->close();
        m_meny->stangalla();
    }

    // The comments buttons of Spelförslag and Slumpspel open the legs' comments.
    // Spelförslag first works out the automatic comments of a day that has
    // none (rule 7 comments the start with the highest v27); hits stored for
    // the day are kept as they are, and Slumpspel never works any out.
    void kommentarer_data()
    {
        QTest::addColumn<bool>("slump");
        QTest::addColumn<bool>("lagrad");    // a hit stored for the day beforehand
        QTest::addColumn<QStringList>("vantat"); // kommstat afterwards: "tvlid/spar/kommid"
        QTest::newRow("Spelförslag, dag utan kommentarer") << false << false << QStringList{"11/1/7"};
        // The stored hit is in race 12 while the rule would hit race 11, so a recalculation would
        // show up as 11/1/7.
        QTest::newRow("Spelförslag, dag med kommentarer") << false << true << QStringList{"12/1/7"};
        QTest::newRow("Slumpspel, dag utan kommentarer") << true << false << QStringList{};
        QTest::newRow("Slumpspel, dag med kommentarer") << true << true << QStringList{"12/1/7"};
    }
    void kommentarer()
    {
        QFETCH(bool, slump);
        QFETCH(bool, lagrad);
        QFETCH(QStringList, vantat);
        // The rows share one database; hits left by the previous row would make this day look as
        // if it already had comments.
        db().exec("DELETE FROM kommstat");
        db().exec("DELETE FROM kommreg");
        db().exec("INSERT INTO kommreg (nr, kommentar) VALUES (7, 'Högst v27')");
        // Makes start 111, post 1 of race 11, the one with the highest v27, which gives the
        // expected 11/1/7.
        db().exec("UPDATE prog SET v27 = 90 WHERE id = 111");
        if (lagrad)
            db().exec("INSERT INTO kommstat (id, tvlid, spar, kommid, typ, varde) VALUES (1, 12, 1, 7, 1, 50)");
        if (slump) {
            // The day has two of the seven legs: the draw on opening says so.
            auto *w = oppna(new TfrmSlump(m_meny->mdiArea(), *m_dm));
            QVERIFY(w->view().dagLaddad());
            g_errors.clear();
            w->ToolBtnkomm->click();
        } else {
            auto *w = oppna(new TfrmSpelObj(m_meny->mdiArea(), *m_dm));
            // Answers yes to the window's questions without a box; no Stangare runs in this test.
            w->fraga = [](const QString &) { return true; };
            w->valjDag(1);
            QVERIFY(w->view().dagLaddad());
            g_errors.clear();
            w->findChild<QToolButton *>(QStringLiteral("ToolBtnKomm"))->click();
        }
        QCoreApplication::processEvents();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QStringList traffar;
        // Sorted, because the list is compared element by element.
        QSqlQuery q = db().exec(QStringLiteral("SELECT tvlid, spar, kommid FROM kommstat ORDER BY tvlid, spar"));
        while (q.next())
            traffar << QStringLiteral("%1/%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        QCOMPARE(traffar, vantat);
        // Relies on the comments window becoming the active one when it opens.
        auto *k = qobject_cast<TfrmKommAvd *>(m_meny->mdiArea()->activeSubWindow()->widget());
        QVERIFY(k);
        QCOMPARE(k->datum, QStringLiteral("2024-03-09"));
        QCOMPARE(k->bana, QStringLiteral("S"));
        QCOMPARE(k->typ, QStringLiteral("V75"));
        // The range runs over race ids, not leg numbers: the day's two legs are races 11 and 12.
        QCOMPARE(k->first, 11);
        QCOMPARE(k->last, 12);
        QVERIFY(k->ListView1->topLevelItemCount() > 0);
        m_meny->stangalla();
    }

    // A leg button of Spelförslag chooses the leg's horses and prints the race
    // program of that race for them.
    void banprogramFranAvdelning()
    {
        auto *w = oppna(new TfrmSpelObj(m_meny->mdiArea(), *m_dm));
        w->fraga = [](const QString &) { return true; };
        w->valjDag(1);
        // Accepts the window's own dialogs, such as the choice of horses, without showing them.
        w->visaModal = [](QDialog &) { return int(QDialog::Accepted); };
        QString lopp, spar, titel;
        QTimer las;
        // Reads the dialog's fields before rejecting it, which Stangare would not do. The timer
        // must run before the click, since the click waits for the dialog.
        connect(&las, &QTimer::timeout, this, [&] {
            if (auto *d = qobject_cast<TDlgBanprogram *>(QApplication::activeModalWidget())) {
                titel = d->windowTitle();
                lopp = d->EditLopp->text();
                spar = d->sparlista;
                d->reject();
            }
        });
        las.start(20);
        g_errors.clear();
        // The buttons are indexed by leg number from 1, so [2] is leg 2 and the dialog should show
        // race 2.
        w->AvdKnapp[2]->click();
        QCoreApplication::processEvents();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        // If the dialog never appeared the strings are still empty, and the comparison fails here.
        QCOMPARE(titel, QStringLiteral("Banprogram"));
        QCOMPARE(lopp, QStringLiteral("2"));
        QCOMPARE(spar, QStringLiteral("1"));
        m_meny->stangalla();
    }
};

QTEST_MAIN(TestAllaKnappar)
#include "tst_allaknappar.moc"
