/*
 * Runs the start-time window against a local web server and a test database, with the clock fixed
 * at 14:05. The test puts a page on the server, shows the window and waits for its timer to fetch
 * the page, write the times to tvl and report them in the memo. It then closes the window, changes
 * the page and shows the same window again. The server's address must be in the settings file
 * before the window is created.
 */
#include "Clock.h"
#include "LocalHttpServer.h"
#include "TfrmStarttid.h"
#include "WindowTestFixture.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

namespace {
QString sida()
{
    QFile f(QStringLiteral(PEL_SOURCE_DIR "/tests/data/import/starttid_banor.html"));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file starttid_banor.html");
    return QString::fromUtf8(f.readAll());
}
} // namespace

// The start-time window on its own: the page is read when its timer ticks
// after the window shows, and read again when the window is shown again.
class TestStarttidFonster : public QObject, public WindowTestFixture
{
    Q_OBJECT

    FixedClock m_clock{QDateTime(QDate(2026, 12, 15), QTime(14, 5))};
    std::unique_ptr<LocalHttpServer> m_server;

    // Today's Solvalla races on one line, such as "3=13:25 4=-", where "-" stands for a race
    // without a stored time.
    QString tider() const
    {
        QStringList t;
        QSqlQuery q = db().exec(QStringLiteral("SELECT lopp, IFNULL(starttid, '-') FROM tvl WHERE datum = '2026-12-15' AND bana = 'S' "
                                               "ORDER BY lopp"));
        while (q.next())
            t << q.value(0).toString() + u'=' + q.value(1).toString();
        return t.join(u' ');
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("starttidfonster"), {.clock = &m_clock, .mdiSize = QSize()});
        m_server = std::make_unique<LocalHttpServer>(QStringLiteral("medlem"), QStringLiteral("trav"));
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        // Writes to the settings file in the fixture's own configuration folder, so the page is
        // fetched from the local server.
        QSettings s(m_config.path() + QStringLiteral("/Pelmoran/Pelmoran.ini"), QSettings::IniFormat);
        s.setValue(QStringLiteral("AtgKlassiskAdress"), m_server->baseUrl());
    }
    void cleanupTestCase()
    {
        m_server.reset();
        closeFixture();
    }

    void readsOnItsTimerAndAgainWhenShownAgain()
    {
        for (const char *t : {"tvl", "tvldag", "ban"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ, starttid) VALUES (1, '2026-12-15', 'S', 'V75', '12:45')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, starttid) VALUES (11, '2026-12-15', 'S', 1, '12:45'), "
                  "(12, '2026-12-15', 'S', 2, '13:05'), (13, '2026-12-15', 'S', 3, '13:25'), (14, '2026-12-15', 'S', 4, NULL)");
        m_server->put(QStringLiteral("BanInfoServlet"), sida().toUtf8());

        TfrmStarttid w(*m_dm);
        auto *timer = w.findChild<QTimer *>(QStringLiteral("Timer1"));
        QVERIFY(timer);
        w.show();
        QApplication::setActiveWindow(&w);
        // Opening never waits on the network: the page is read on the timer's tick.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 3000);
        QCOMPARE(tider(), QStringLiteral("1=12:45 2=13:05 3=13:25 4=-"));
        auto *memo = w.findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        QVERIFY(memo);
        // The page gives race 3 as 12 minutes away. Counted from 14:05 that is stored as 14:16,
        // one minute less than the plain sum, and race 4 follows 20 minutes later at 14:36.
        // Fetching runs through the event loop, so the test has to poll for the result.
        QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().contains(QStringLiteral("Solvalla: lopp 3 kl 14:16")), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(tider(), QStringLiteral("1=12:45 2=13:05 3=14:16 4=14:36"), 5000);
        QVERIFY(!timer->isActive());

        // Closing hides the window; shown again, it reads the page again on its next tick.
        w.close();
        QVERIFY(!w.isVisible());
        QString senare = sida();
        // With 20 minutes left, race 3 moves to 14:24 and race 4 to 14:44. The new page is on the
        // server before the window is shown, so the next tick cannot fetch the old one.
        senare.replace(QStringLiteral("<TD>12</TD>"), QStringLiteral("<TD>20</TD>"));
        m_server->put(QStringLiteral("BanInfoServlet"), senare.toUtf8());
        w.show();
        QApplication::setActiveWindow(&w);
        // Accepts either a timer still waiting or times already stored, since the tick may have
        // come and gone before this check runs.
        QTRY_VERIFY_WITH_TIMEOUT(timer->isActive() || tider().contains(QStringLiteral("3=14:24")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(tider(), QStringLiteral("1=12:45 2=13:05 3=14:24 4=14:44"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(memo->toPlainText().contains(QStringLiteral("Solvalla: lopp 3 kl 14:24")), 5000);
        w.close();
    }
};

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestStarttidFonster)
#include "tst_starttidfonster.moc"
