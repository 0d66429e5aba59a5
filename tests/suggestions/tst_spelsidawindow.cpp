/*
 * Takes a suggestion page from a local web server, through the browser window, into the suggestion
 * frame. The main window builds the address from the day's data and opens the browser, which
 * fetches in the background; its button then saves the page and hands it over. Most of the state
 * is set up once and kept, so the order of the tests matters: the second starts from the frame the
 * first one filled, and the file test counts the page the first one saved. The slow page test
 * builds its browsers directly and leaves the frame alone.
 */
#include "HttpClient.h"
#include "LocalHttpServer.h"
#include "PanelStatusBar.h"
#include "Spelforslag.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TfrmSpelBrowser.h"
#include "TfrmSpelObj.h"
#include "Tfrmhtmlfiler.h"
#include "Skarmbilder.h"
#include "WindowTestFixture.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }
} // namespace

// "Spelförslag från webben" against a real local web server: the maker's page
// of the day shown as rich text, "Spara" keeps it in the html folder and puts
// its suggestion into the frame. And "HTML-filer" pruning the dated pages.
class TestSpelsidaWindow : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<SuggestionFixture> m_f;
    std::unique_ptr<LocalHttpServer> m_http;
    // The MDI area owns the window, so this pointer turns null by itself when cleanupTestCase()
    // drops the area.
    QPointer<TfrmSpelObj> m_w;

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come first: the database, the data module and the MDI area used below come from
        // this fixture.
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("spelsidafonster"), {.errorBox = recordError, .swedishLocale = true});
        m_http = std::make_unique<LocalHttpServer>("u", "p");
        QVERIFY2(m_http->error().isEmpty(), qPrintable(m_http->error()));
        QFile sida(QFINDTESTDATA("../data/suggestions/spelforslag_v75.html"));
        QVERIFY(sida.open(QIODevice::ReadOnly));
        m_http->put("spelf.php", sida.readAll());
        QSettings ini(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                          + "/Pelmoran/Pelmoran.ini",
                      QSettings::IniFormat);
        ini.setValue("Spelforslagssida", m_http->baseUrl() + "/spelf.php");
        // Writes the address out at once, before the main window is built and can look for it.
        ini.sync();
        m_f = std::make_unique<SuggestionFixture>(db());
        m_f->tom();
        db().execDirect("DELETE FROM ban");
        // The track's code and name return in the page address as bana=S and bannamn=Solvalla.
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        // Twelve starters a leg, because the page suggests posts as high as 12, and a horse
        // without a starter would have no name to show.
        m_f->dag(1, "V75", 101, 12);
        m_dm->beroende = 1;
        // Points at the day seeded just above, which the window must have loaded by the end of
        // this setup.
        m_dm->curdagid = 1;
        m_w = new TfrmSpelObj(m_mdi.get(), *m_dm);
        auto *sub = qobject_cast<QMdiSubWindow *>(m_w->parentWidget());
        sub->show();
        m_mdi->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
        QVERIFY(m_w->view().dagLaddad());
    }
    void cleanupTestCase()
    {
        // The area goes first and takes its windows with it, while the data module and the server
        // they use are still there.
        m_mdi.reset();
        m_f.reset();
        m_http.reset();
        closeFixture();
    }
    void init() { g_errors.clear(); }

    void sidanTillRamen()
    {
        QPointer<TfrmSpelBrowser> b;
        // The main window creates the browser itself, so this hook is how the test gets hold of
        // it.
        m_w->nyBrowser = [&](TfrmSpelBrowser &w) { b = &w; };
        QToolButton *knapp = m_w->findChild<QToolButton *>("ToolBtnSida");
        QVERIFY(knapp->isEnabled());
        knapp->click();
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QVERIFY(b);
        // The click only starts the fetch; hamtar() stays true until the page has come or the
        // fetch has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!b->hamtar(), 10000);
        QCOMPARE(b->windowTitle(), QString("Spel Browser"));
        // The whole address is compared, so the order of the parameters counts too. V75 has seven
        // legs and therefore seven mx and sx pairs, here with the values of a window nobody has
        // changed.
        QCOMPARE(b->url.toString(QUrl::FullyEncoded),
                 m_http->baseUrl() + "/spelf.php?datum=2026-12-12&bana=S&bannamn=Solvalla&typ=V75&kr=500&rnk=Odds"
                     "&mx1=15&sx1=0&mx2=15&sx2=0&mx3=15&sx3=0&mx4=15&sx4=0&mx5=15&sx5=0&mx6=15&sx6=0&mx7=15&sx7=0");
        QVERIFY(b->WebBrowser1->toPlainText().contains("Pelmoran spelförslag V75"));
        skarmbild(b, "spelbrowser");
        b->ToolBtnSearch->click();
        // A page that could be read closes the browser, and the pointer turns null once it has
        // been deleted.
        QTRY_VERIFY(!b);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
        QVERIFY(QFile::exists(QDir(m_dm->mapp(Sokvagar::Mapp::Html)).filePath("plvsqlspel.html")));
        // The page's horses, named from the ranking list; "&nbsp;" in leg 2 of row 2 left only that cell out.
        QCOMPARE(m_w->cell(1, 1), QString(" 3  Häst 1-3"));
        QCOMPARE(m_w->cell(1, 2), QString(" 8  Häst 1-8"));
        QCOMPARE(m_w->cell(1, 3), QString("12  Häst 1-12"));
        QCOMPARE(m_w->cell(2, 1), QString(" 1  Häst 2-1"));
        QVERIFY(m_w->cell(2, 2).isEmpty());
        QCOMPARE(m_w->cell(3, 2), QString("11  Häst 3-11"));
        QCOMPARE(m_w->cell(5, 1), QString(" 5  Häst 5-5"));
        QVERIFY(m_w->cell(5, 2).isEmpty());
        QCOMPARE(m_w->StatusBar1->text(1), QString(" Rader:  6"));
    }

    // A page that does not read leaves the frame the previous page gave, and says why.
    void sidaUtanTabellLamnarRamen()
    {
        // What the test before left in the frame is the starting point here, so this test cannot
        // run alone.
        QCOMPARE(m_w->cell(1, 1), QString(" 3  Häst 1-3"));
        // Replaces the page at the same address, so the window's setting can stay as it is.
        m_http->put("spelf.php", "<html><body>Inga spel idag</body></html>");
        QPointer<TfrmSpelBrowser> b;
        m_w->nyBrowser = [&](TfrmSpelBrowser &w) { b = &w; };
        m_w->findChild<QToolButton *>("ToolBtnSida")->click();
        QVERIFY(b);
        QTRY_VERIFY_WITH_TIMEOUT(!b->hamtar(), 10000);
        b->ToolBtnSearch->click();
        QCOMPARE(g_errors.size(), 1);
        QVERIFY2(g_errors.first().contains("ingen spelförslagstabell") && g_errors.first().contains("Ramen är inte ändrad"),
                 qPrintable(g_errors.first()));
        QCOMPARE(m_w->cell(1, 1), QString(" 3  Häst 1-3"));
        QCOMPARE(m_w->cell(3, 2), QString("11  Häst 3-11"));
        QCOMPARE(m_w->StatusBar1->text(1), QString(" Rader:  6"));
        // Unlike after a page that could be read, the browser stays open and the test has to close
        // it.
        QVERIFY(b);
        b->close();
    }

    // A slow site: the window answers while the page comes, Escape stops the
    // fetch at once and what would have come later is neither shown nor kept.
    void slowPageDoesNotHoldTheWindow()
    {
        constexpr int fordrojning = 1500;
        QFile sida(QFINDTESTDATA("../data/suggestions/spelforslag_v75.html"));
        QVERIFY(sida.open(QIODevice::ReadOnly));
        const QByteArray text = sida.readAll();
        // The first round lets the page arrive, the second stops it halfway. Each has its own
        // address and its own browser.
        for (const bool avbryt : {false, true}) {
            auto *b = new TfrmSpelBrowser(m_mdi.get(), *m_dm);
            qobject_cast<QMdiSubWindow *>(b->parentWidget())->show();
            b->url = QUrl(m_http->putSlow(avbryt ? "spelf_avbryts" : "spelf_langsam", text, fordrojning));
            b->antlopp = 7;
            int ticks = 0;
            QTimer takt;
            // The timer can fire only while events are handled, so the count shows whether the
            // window stayed responsive.
            connect(&takt, &QTimer::timeout, [&ticks] { ++ticks; });
            takt.start(50);
            QElapsedTimer klocka;
            klocka.start();
            QVERIFY(b->initiera());
            // Returning in under 750 ms of a 1500 ms delay shows that initiera() did not wait for
            // the page.
            QVERIFY2(klocka.elapsed() < fordrojning / 2, qPrintable(QString::number(klocka.elapsed())));
            QVERIFY(b->hamtar());
            // A second start is refused while a fetch is running.
            QVERIFY(!b->initiera());
            if (avbryt) {
                // The key goes to the text area and not to the window, so Escape has to work from
                // there as well.
                QTest::keyClick(b->WebBrowser1, Qt::Key_Escape);
                QVERIFY(!b->hamtar());
                QCOMPARE(b->StatusBar1->text(0), QString("Hämtningen avbröts"));
                // Waits 2000 ms, past the moment the page would have come, so a late answer would
                // have had time to show itself.
                QTest::qWait(fordrojning + 500);
                QVERIFY(b->WebBrowser1->toPlainText().isEmpty());
                QCOMPARE(b->StatusBar1->text(0), QString("Hämtningen avbröts"));
                // Nothing came, so nothing can be handed over.
                b->ToolBtnSearch->click();
                QCOMPARE(g_errors, QStringList{"Websidan finns inte!"});
                // The error was expected; without this the check shared by both rounds would fail.
                g_errors.clear();
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!b->hamtar(), 10000);
                // A 50 ms timer can fire about 30 times in 1500 ms; asking for 10 leaves room for
                // a busy machine.
                QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
                QVERIFY(b->WebBrowser1->toPlainText().contains("Pelmoran spelförslag V75"));
            }
            QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join('\n')));
            b->parentWidget()->close();
        }
    }

    void htmlfiler()
    {
        const QString mapp = m_dm->mapp(Sokvagar::Mapp::Html);
        QDir().mkpath(mapp);
        // The date is in the name as year, month and day, so 190810 is 10 August 2019. The third
        // file has no date.
        for (const char *n : {"odds_190810_S_5.html", "odds_190811_S_5.html", "oddstemp.html"}) {
            QFile f(QDir(mapp).filePath(QString::fromLatin1(n)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto *w = new Tfrmhtmlfiler(m_mdi.get(), mapp);
        QCOMPARE(w->windowTitle(), QString("HTML-filer"));
        QCOMPARE(w->FileListBox1->count(), 4); // with plvsqlspel.html
        skarmbild(w, "htmlfiler");
        // The chosen day itself is kept: 190810 is before it and goes, 190811 stays. Files without
        // a date in the name are not touched.
        w->DateTimePicker1->setDate(QDate(2019, 8, 11));
        w->ToolBtnBlixt->click();
        QCOMPARE(w->StatusBar1->text(0), QString(" Antal raderade: 1"));
        QStringList kvar;
        for (int i = 0; i < w->FileListBox1->count(); ++i)
            kvar << w->FileListBox1->item(i)->text();
        QCOMPARE(kvar, (QStringList{"odds_190811_S_5.html", "oddstemp.html", "plvsqlspel.html"}));
        w->close();
    }
};

QTEST_MAIN(TestSpelsidaWindow)
#include "tst_spelsidawindow.moc"
