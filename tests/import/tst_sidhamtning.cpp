#include "Clock.h"
#include "HttpClient.h"
#include "LocalHttpServer.h"
#include "PanelStatusBar.h"
#include "SampleRaceDays.h"
#include "Sokvagar.h"
#include "TfrmOddsBrowser.h"
#include "TfrmStarttid.h"
#include "Tfrmutdbrowser.h"
#include "V86XPress.h"
#include "WindowKeys.h"
#include "WindowTestFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }

constexpr int Fordrojning = 1500; // how long the slow site takes to answer, ms

QByteArray testfil(const char *namn)
{
    QFile f(QStringLiteral(PEL_SOURCE_DIR "/tests/data/import/") + QLatin1String(namn));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", namn);
    return f.readAll();
}

// Counts the timer's ticks while it runs: ticks only come while the UI
// thread is free to take them.
struct Takt
{
    QTimer timer;
    int ticks = 0;
    Takt()
    {
        timer.setInterval(50);
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start();
    }
};
} // namespace

// The operator's pages fetched by the windows without holding the UI
// thread: a slow site leaves the window answering, Escape cancels, and the
// start-time window does not fetch again each time it becomes active.
class TestSidhamtning : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> m_server;
    FixedClock m_clock{QDateTime(QDate(2026, 12, 15), QTime(14, 5, 40))};
    int m_klienter = 0; // clients the windows asked for: one a fetch

    std::function<std::unique_ptr<HttpClient>()> raknad()
    {
        return [this] {
            ++m_klienter;
            return std::unique_ptr<HttpClient>(new CurlHttpClient());
        };
    }

    TfrmOddsBrowser *oddsBrowser(const QString &url)
    {
        auto *w = new TfrmOddsBrowser(m_mdi.get(), *m_dm, raknad());
        w->url = url;
        w->typ = QStringLiteral("V75");
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        return w;
    }
    Tfrmutdbrowser *utdBrowser(const QString &url)
    {
        auto *w = new Tfrmutdbrowser(m_mdi.get(), *m_dm, raknad());
        w->url = url;
        w->typ = QStringLiteral("V86");
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->show();
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        prepareFixture({.errorBox = recordBox, .clock = &m_clock});
        m_server = std::make_unique<LocalHttpServer>(QStringLiteral("u"), QStringLiteral("p"));
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        {
            QSettings s(m_config.path() + QStringLiteral("/Pelmoran/Pelmoran.ini"), QSettings::IniFormat);
            s.setValue(QStringLiteral("AtgKlassiskAdress"), m_server->baseUrl());
        }
        m_server->put(QStringLiteral("BanInfoServlet"), testfil("starttid_banor.html"));
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("sidhamtning"));
        // The program's keys: Escape closes a window of its own.
        WindowKeys::install(*qApp);
    }
    void cleanupTestCase()
    {
        if (m_mdi)
            m_mdi->closeAllSubWindows();
        closeFixture();
        m_server.reset();
    }
    void init()
    {
        g_boxes.clear();
        m_klienter = 0;
    }

    // While the slow site takes its time the odds browser answers: the call
    // returns at once, timers fire, the status says what is fetched and the
    // cursor is busy; then the page comes, is saved and shown.
    void oddsBrowserStaysResponsive()
    {
        const QByteArray sida = testfil("startlista_v75_avd3.html");
        TfrmOddsBrowser *w = oddsBrowser(m_server->putSlow(QStringLiteral("odds_v75"), sida, Fordrojning));
        Takt takt;
        QElapsedTimer klocka;
        klocka.start();
        QVERIFY(w->initiera());
        QVERIFY2(klocka.elapsed() < Fordrojning / 2, qPrintable(QString::number(klocka.elapsed())));
        QVERIFY(w->hamtar());
        QVERIFY(w->StatusBar1->text(0).startsWith(QStringLiteral("Hämtar ")));
        QCOMPARE(w->cursor().shape(), Qt::BusyCursor);
        // A second fetch is not started over the running one.
        QVERIFY(!w->initiera());
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        QVERIFY2(takt.ticks >= 10, qPrintable(QString::number(takt.ticks)));
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join(u'|')));
        QCOMPARE(w->Memo1->toPlainText(), QString::fromUtf8(sida));
        QVERIFY(w->StatusBar1->text(0).startsWith(QStringLiteral("Sparad som ")));
        QVERIFY(QFile::exists(QDir(m_dm->mapp(Sokvagar::Mapp::Html)).filePath(QStringLiteral("oddstemp.html"))));
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(m_klienter, 1);
        w->parentWidget()->close();
    }

    // Escape, wherever the focus is in the window, cancels the fetch at once;
    // the page that comes later is neither saved nor shown nor read.
    void escapeCancels_data()
    {
        QTest::addColumn<QString>("fonster");
        QTest::newRow("odds browser") << "odds";
        QTest::newRow("result browser") << "utd";
    }
    void escapeCancels()
    {
        QFETCH(QString, fonster);
        const QString html = m_dm->mapp(Sokvagar::Mapp::Html);
        QDir(html).removeRecursively();
        const QString url = m_server->putSlow(fonster, testfil("res_v86_utdelning.html"), Fordrojning);
        QWidget *w = nullptr;
        QPlainTextEdit *memo = nullptr;
        PanelStatusBar *status = nullptr;
        std::function<bool()> hamtar;
        if (fonster == u"odds") {
            auto *o = oddsBrowser(url);
            QVERIFY(o->initiera(true));
            w = o, memo = o->Memo1, status = o->StatusBar1, hamtar = [o] { return o->hamtar(); };
        } else {
            auto *u = utdBrowser(url);
            u->ToolBtnSearch->click(); // fetches, then reads
            w = u, memo = u->Memo1, status = u->StatusBar1, hamtar = [u] { return u->hamtar(); };
        }
        QVERIFY(hamtar());
        QElapsedTimer klocka;
        klocka.start();
        QTest::keyClick(memo, Qt::Key_Escape);
        QVERIFY(!hamtar());
        QVERIFY(klocka.elapsed() < Fordrojning / 2);
        QCOMPARE(status->text(0), QStringLiteral("Hämtningen avbröts"));
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        // Past the time the site would have answered: nothing of it arrives.
        QTest::qWait(Fordrojning + 500);
        QCOMPARE(status->text(0), QStringLiteral("Hämtningen avbröts"));
        QVERIFY(memo->toPlainText().isEmpty());
        QVERIFY(QDir(html).entryList(QDir::Files).isEmpty());
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join(u'|')));
        // Escape without a fetch running is left to the window.
        QTest::keyClick(memo, Qt::Key_Escape);
        QCOMPARE(status->text(0), QStringLiteral("Hämtningen avbröts"));
        w->parentWidget()->close();
    }

    // A site that answers with an error is told in the box.
    void aFailedFetchIsTold()
    {
        Tfrmutdbrowser *w = utdBrowser(m_server->baseUrl() + QStringLiteral("finns_inte"));
        QVERIFY(w->initiera());
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        QCOMPARE(w->StatusBar1->text(0), QStringLiteral("Sidan kunde inte hämtas"));
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.first().startsWith(QStringLiteral("Resultatsidan kunde inte hämtas: servern svarade med fel.")),
                 qPrintable(g_boxes.first()));
        // An address that is no web address starts nothing.
        w->url = QStringLiteral("file:///etc/passwd");
        QVERIFY(!w->initiera());
        QCOMPARE(g_boxes.size(), 2);
        QVERIFY(g_boxes.last().startsWith(QStringLiteral("Sidans adress är inte en webbadress")));
        w->parentWidget()->close();
    }

    // The payout page of a V86 run at two tracks, opened for the combined day
    // "S/J" as the payout register opens it, names both tracks in its
    // heading: it is the day's page and is stored on the combined day's row.
    void payoutPageOfATwoTrackDayIsStored()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "utd", "ban"})
            m_dm->db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_dm->db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla'), (2, 'J', 'Jägersro')");
        m_dm->db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2026-12-16', 'S', 'V86'), "
                        "(2, '2026-12-16', 'J', 'V86')");
        for (int avd = 1; avd <= 8; ++avd)
            m_dm->db().exec("INSERT INTO tvl (id, datum, bana, lopp, v86) VALUES (?, '2026-12-16', ?, ?, ?)",
                            {avd, avd <= 4 ? QStringLiteral("S") : QStringLiteral("J"), avd + 2, avd});
        m_dm->db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Order By Stable')");
        m_dm->db().exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (1, 1, 1, 3)");
        QVERIFY(V86XPress::skapa(*m_dm, QDate(2026, 12, 16), QStringLiteral("S/J"), QStringLiteral("V86")).gjort);

        QString sida = QString::fromUtf8(testfil("res_v86_utdelning.html"));
        sida.replace(QStringLiteral("<H2>V86 Solvalla 2026-12-16</H2>"),
                     QStringLiteral("<H2>V86 Solvalla och J&auml;gersro 2026-12-16</H2><P>Avd 1-4 Solvalla, avd 5-8 J&auml;gersro</P>"));
        m_server->put(QStringLiteral("utdelning_sj"), sida.toUtf8());
        Tfrmutdbrowser *w = utdBrowser(m_server->baseUrl() + QStringLiteral("utdelning_sj"));
        w->datum = QStringLiteral("2026-12-16");
        w->bana = QStringLiteral("S/J");
        w->id = QStringLiteral("0");
        w->filename = QStringLiteral("Res_261216_SJ.html");
        QVERIFY(w->initiera());
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        QTest::mouseClick(w->ToolBtnSearch, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join(u'\n')));
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Utdelning och vinnare har uppdaterats"));
        const int dagid = m_dm->db().scalar("SELECT id FROM tvldag WHERE bana = 'S/J'").toInt();
        QCOMPARE(m_dm->db().scalar("SELECT CONCAT(bana, ' ', ratt8, ' ', vinnare1, ' ', vinnare8) FROM utd WHERE id = ?", {dagid})
                     .toString(),
                 QStringLiteral("S/J 1234567 3 4"));
        w->parentWidget()->close();
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "utd", "ban"})
            m_dm->db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    // A V65 run at Bollnäs and Solvalla: both days imported from the sample
    // race-day file (Solvalla's made of Bollnäs's with its code), and the
    // combined day "BO/S" made of their legs.
    void tvabanedag()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "utd", "ban", "odds", "lopp", "tvlsum", "tvlkva"})
            m_dm->db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        using namespace SampleRaceDays;
        const QByteArray bo = edited(file(QStringLiteral("250605bo.txt")), QStringLiteral("D2025-06-05;BO;V64;"),
                                     QStringLiteral("D2025-06-05;BO;V65;"));
        QCOMPARE(import(*m_dm, QStringLiteral("2025-06-05 BO Bollnäs V65"), QStringLiteral("250605bo.txt"), bo), QString());
        QByteArray s = edited(bo, QStringLiteral("D2025-06-05;BO;V65;"), QStringLiteral("D2025-06-05;S;V65;"));
        s = edited(s, QStringLiteral("T2025-06-05;BO;1;V;L;B;T;1;"), QStringLiteral("T2025-06-05;S;1;V;L;B;T;3;"));
        s = edited(s, QStringLiteral("T2025-06-05;BO;2;A;M;B;T;2;"), QStringLiteral("T2025-06-05;S;2;A;M;B;T;4;"));
        QCOMPARE(import(*m_dm, QStringLiteral("2025-06-05 S Solvalla V65"), QStringLiteral("250605s.txt"), s), QString());
        QVERIFY(V86XPress::skapa(*m_dm, QDate(2025, 6, 5), QStringLiteral("BO/S"), QStringLiteral("V65")).gjort);
    }
    QString loppets(const QString &bana, int lopp, const char *kolumner) const
    {
        return m_dm->db()
            .scalar(QStringLiteral("SELECT CONCAT_WS('|', %1) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                   "WHERE t.datum = '2025-06-05' AND t.bana = ? AND t.lopp = ? AND p.spar = 1")
                        .arg(QLatin1String(kolumner)),
                    {bana, lopp})
            .toString();
    }

    // The result page of Solvalla's race 2, opened on the combined day: read
    // against both tracks of the day and stored on Solvalla's race 2, from
    // which the combined day takes its results ("Kopiera resultat").
    void resultPageOfATwoTrackDayIsStoredOnItsTracksRace()
    {
        tvabanedag();
        if (QTest::currentTestFailed())
            return;
        const QString sida = QStringLiteral(
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML>\n<HEAD>\n<TITLE>Loppresultat</TITLE>\n"
            "</HEAD>\n<BODY>\n<H2>Solvalla 2025-06-05 lopp 2</H2>\n"
            "<A href=\"javascript:skrivut('/ResultatServlet?action=loppresultat&betType=VP&print=true&race=2')\">Skriv ut</A>\n"
            "<TABLE border=0>\n<TR><TH>Plac</TH><TH>Nr</TH><TH>H&auml;st</TH><TH>Kusk</TH><TH>Odds</TH><TH>Km-tid</TH></TR>\n"
            "<TR><TD>1</TD><TD>1</TD><TD><A href=\"/HastDetaljServlet?id=1\">O'Neill Kronos</A></TD>"
            "<TD><A href=\"/KuskServlet?id=9\">K Kusk</A></TD><TD>4,0</TD><TD>15,5a</TD></TR>\n</TABLE>\n</BODY>\n</HTML>\n");
        m_server->put(QStringLiteral("resultat_bos"), sida.toUtf8());
        const QString bo = loppets(QStringLiteral("BO"), 2, "p.plac, p.tid, p.v25");
        const QString kombinerad = loppets(QStringLiteral("BO/S"), 4, "p.plac, p.tid, p.v25");
        Tfrmutdbrowser *w = utdBrowser(m_server->baseUrl() + QStringLiteral("resultat_bos"));
        w->typ = QStringLiteral("V65");
        w->datum = QStringLiteral("2025-06-05");
        w->bana = QStringLiteral("BO/S");
        w->id = QStringLiteral("0");
        QVERIFY(w->initiera());
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        QTest::mouseClick(w->ToolBtnSearch, Qt::LeftButton);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join(u'\n')));
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Resultat uppdaterat för lopp 2 (Solvalla)"));
        QCOMPARE(loppets(QStringLiteral("S"), 2, "p.plac, p.tid, p.v25"), QStringLiteral("1|155a|40"));
        QCOMPARE(loppets(QStringLiteral("BO"), 2, "p.plac, p.tid, p.v25"), bo);
        QCOMPARE(loppets(QStringLiteral("BO/S"), 4, "p.plac, p.tid, p.v25"), kombinerad);
        w->parentWidget()->close();
    }

    // The odds page of Solvalla's race 2, opened on the combined day: its
    // odds go to Solvalla's race 2 ("Kopiera odds" takes them on).
    void oddsPageOfATwoTrackDayIsStoredOnItsTracksRace()
    {
        tvabanedag();
        if (QTest::currentTestFailed())
            return;
        QString sida = QString::fromUtf8(testfil("startlista_vp_lopp5.html"));
        sida.replace(QStringLiteral("Solvalla 2026-12-16 lopp 5"), QStringLiteral("Solvalla 2025-06-05 lopp 2"))
            .replace(QStringLiteral("datum=20261216"), QStringLiteral("datum=20250605"))
            .replace(QStringLiteral("lopp=5"), QStringLiteral("lopp=2"))
            .replace(QStringLiteral("Order By Stable"), QStringLiteral("O'Neill Kronos"));
        sida.remove(QRegularExpression(QStringLiteral("<TR><TD class=\"startnummer\"[^\n]*>[23]</TD>[^\n]*\n")));
        QVERIFY(!sida.contains(QStringLiteral("Mellby Free")) && !sida.contains(QStringLiteral("Hail Mary")));
        m_server->put(QStringLiteral("odds_bos"), sida.toUtf8());
        TfrmOddsBrowser *w = oddsBrowser(m_server->baseUrl() + QStringLiteral("odds_bos"));
        w->typ = QStringLiteral("V65");
        w->datum = QStringLiteral("2025-06-05");
        w->bana = QStringLiteral("BO/S");
        // "Spara": fetched, then read and stored.
        QTest::mouseClick(w->ToolBtnSearch, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        QVERIFY2(g_boxes.isEmpty(), qPrintable(g_boxes.join(u'\n')));
        QCOMPARE(loppets(QStringLiteral("S"), 2, "p.v25"), QStringLiteral("45"));
        QVERIFY2(w->StatusBar1->text(1).startsWith(QStringLiteral(" Odds,Platsodds uppdaterat i Lopp 2")),
                 qPrintable(w->StatusBar1->text(1)));
        w->parentWidget()->close();
    }

    // The start-time window reads the page when it is opened, on the user's
    // "Hämta starttider" and on its timer, never again merely because it
    // became active; a timer tick during a fetch starts no second one.
    void startTimesAreFetchedOnOpeningNotOnActivation()
    {
        TfrmStarttid w(*m_dm, raknad());
        w.Timer1->setInterval(20);
        w.show();
        QTRY_COMPARE(m_klienter, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.hamtar(), 10000);
        QVERIFY2(w.StatusBar1->text(0).startsWith(QStringLiteral("Starttider lästa kl")), qPrintable(w.Memo1->toPlainText()));
        QVERIFY(w.Memo1->toPlainText().contains(QStringLiteral("Solvalla: lopp 3 kl 14:16")));

        for (int i = 0; i < 3; ++i) {
            QEvent aktiv(QEvent::WindowActivate);
            QCoreApplication::sendEvent(&w, &aktiv);
            w.activateWindow();
            QTest::qWait(100);
        }
        QVERIFY(!w.Timer1->isActive());
        QCOMPARE(m_klienter, 1);

        // Closed (hidden) and opened again: read again.
        w.close();
        QVERIFY(!w.isVisible());
        w.show();
        QTRY_COMPARE(m_klienter, 2);
        QTRY_VERIFY_WITH_TIMEOUT(!w.hamtar(), 10000);

        // The user's own refresh.
        w.ToolBtnHamta->click();
        QCOMPARE(m_klienter, 3);
        QTRY_VERIFY_WITH_TIMEOUT(!w.hamtar(), 10000);
        w.hide();
    }

    // A page that cannot be reached is told in Swedish, by what went wrong;
    // the network library's own text follows only as the detail.
    void startTimesUnreachableSaysWhy()
    {
        TfrmStarttid w(*m_dm, raknad());
        w.show();
        w.Timer1->stop();
        // Nothing listens on port 1 of the machine itself.
        w.url = QStringLiteral("http://127.0.0.1:1/BanInfoServlet");
        QVERIFY(w.spara3());
        QTRY_VERIFY_WITH_TIMEOUT(!w.hamtar(), 10000);
        QCOMPARE(w.StatusBar1->text(0), QStringLiteral("Inga starttider är ändrade"));
        QCOMPARE(w.Memo1->toPlainText().section(QLatin1Char('\n'), 0, 0),
                 QStringLiteral("Starttidssidan kunde inte hämtas: ingen kontakt med servern. Kontrollera datorns "
                                "förbindelse med Internet."));
        w.hide();
    }

    void startTimesSlowSite()
    {
        TfrmStarttid w(*m_dm, raknad());
        w.Timer1->stop();
        w.show();
        w.Timer1->stop();
        w.url = m_server->putSlow(QStringLiteral("BanInfoServlet"), testfil("starttid_banor.html"), Fordrojning);
        Takt takt;
        QElapsedTimer klocka;
        klocka.start();
        QVERIFY(w.spara3());
        QVERIFY(klocka.elapsed() < Fordrojning / 2);
        QVERIFY(w.hamtar());
        QVERIFY(w.StatusBar1->text(0).startsWith(QStringLiteral("Hämtar starttider 14:05")));
        // The timer's tick in the middle of the fetch does nothing.
        w.Timer1Timer();
        QVERIFY(!w.spara3());
        QCOMPARE(m_klienter, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!w.hamtar(), 10000);
        QVERIFY2(takt.ticks >= 10, qPrintable(QString::number(takt.ticks)));
        QVERIFY2(w.StatusBar1->text(0).startsWith(QStringLiteral("Starttider lästa kl")), qPrintable(w.Memo1->toPlainText()));

        // Escape cancels; the window says so and stores nothing.
        QVERIFY(w.spara3());
        QTest::keyClick(w.Memo1, Qt::Key_Escape);
        QVERIFY(!w.hamtar());
        QCOMPARE(w.StatusBar1->text(0), QStringLiteral("Inga starttider är ändrade"));
        QVERIFY2(w.Memo1->toPlainText().contains(QStringLiteral("hämtningen avbröts")), qPrintable(w.Memo1->toPlainText()));
        QTest::qWait(Fordrojning + 500);
        QCOMPARE(w.StatusBar1->text(0), QStringLiteral("Inga starttider är ändrade"));
        QVERIFY(g_boxes.isEmpty());
        w.hide();
    }

    // In the start-time window, a window of its own that Escape closes, the
    // first Escape stops the fetch and the window stays; the page that would
    // have come is neither saved nor read. The next Escape closes the window.
    void escapeInTheStartTimeWindowStopsTheFetchFirst()
    {
        const QString html = m_dm->mapp(Sokvagar::Mapp::Html);
        QDir(html).removeRecursively();
        TfrmStarttid w(*m_dm, raknad());
        w.show();
        w.Timer1->stop();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.url = m_server->putSlow(QStringLiteral("BanInfoServlet"), testfil("starttid_banor.html"), Fordrojning);
        QVERIFY(w.spara3());
        QTest::keyClick(w.Memo1, Qt::Key_Escape);
        QVERIFY(!w.hamtar());
        QVERIFY(w.isVisible());
        QCOMPARE(w.StatusBar1->text(0), QStringLiteral("Inga starttider är ändrade"));
        QTest::qWait(Fordrojning + 500);
        QCOMPARE(w.StatusBar1->text(0), QStringLiteral("Inga starttider är ändrade"));
        QVERIFY(!QFile::exists(QDir(html).filePath(QStringLiteral("starttid.txt"))));
        QVERIFY(g_boxes.isEmpty());
        QTest::keyClick(w.Memo1, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
    }
};

QTEST_MAIN(TestSidhamtning)
#include "tst_sidhamtning.moc"
