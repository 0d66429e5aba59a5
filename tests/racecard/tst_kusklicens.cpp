#include "LocalHttpServer.h"
#include "PanelStatusBar.h"
#include "RegisterModel.h"
#include "Tdm.h"
#include "TfrmKusk.h"
#include "WindowTestFixture.h"

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace {
QStringList g_errors;
void recordError(QWidget *, const QString &text) { g_errors << text; }

constexpr int Fordrojning = 1500; // how long the slow site takes to answer, ms
} // namespace

// "Visa kusk hos ATG" in the driver register against a slow local web
// server: the window answers while the licence pages come, and Escape stops
// the look-up with nothing more stored.
class TestKuskLicens : public QObject, public WindowTestFixture
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> m_server;
    QList<QUrl> m_oppnade;

    TfrmKusk *fonster(int nr)
    {
        auto *w = new TfrmKusk(m_mdi.get(), *m_dm);
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->show();
        else
            w->show();
        w->licensBas = QUrl(m_server->baseUrl() + QStringLiteral("langsam/"));
        w->oppnaSida = [this](const QUrl &u) { m_oppnade << u; };
        w->setCurrentRow(w->registerModel()->rowOfKey(nr));
        return w;
    }
    QString kusk(int nr) const
    {
        return db().scalar("SELECT CONCAT_WS(' ', COALESCE(licens, '-'), COALESCE(atgkod, '-'), COALESCE(kortnamn, '-'), "
                           "COALESCE(hembana, '-')) FROM kusk WHERE nr = ?",
                           {nr})
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("kusklicens"), {.errorBox = recordError});
        m_server = std::make_unique<LocalHttpServer>(QStringLiteral("u"), QStringLiteral("p"));
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        m_server->putSlow(QStringLiteral("SokLicensServlet"),
                          "<a href=\"LicensDetaljServlet?view=kusk&licensid=40123&organisation=STC\">Eng Anna</a></td>"
                          "<td>&nbsp;engan</td>",
                          Fordrojning);
        m_server->putSlow(QStringLiteral("LicensDetaljServlet"), "<tr><td><b>Hemmabana:</b>Solvalla</td></tr>", Fordrojning);
        db().execDirect("DELETE FROM kusk");
        db().execDirect("DELETE FROM ban");
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        db().exec("INSERT INTO kusk (nr, namn) VALUES (3, 'Eng Anna'), (700, 'Zorn Lisa')");
    }
    void cleanupTestCase()
    {
        m_mdi.reset();
        closeFixture();
        m_server.reset();
    }
    void init()
    {
        g_errors.clear();
        m_oppnade.clear();
    }

    // Both pages fetched while the window goes on: the search page gives
    // licence and code, the detail page the home track, then the page opens.
    void lookUpDoesNotHoldTheWindow()
    {
        TfrmKusk *w = fonster(3);
        int ticks = 0;
        QTimer takt;
        connect(&takt, &QTimer::timeout, [&ticks] { ++ticks; });
        takt.start(50);
        QElapsedTimer klocka;
        klocka.start();
        w->ToolButton1Click();
        QVERIFY2(klocka.elapsed() < Fordrojning / 2, qPrintable(QString::number(klocka.elapsed())));
        QVERIFY(w->hamtar());
        QVERIFY(w->StatusBar1->text(1).contains(QStringLiteral("Esc avbryter")));
        QCOMPARE(w->cursor().shape(), Qt::BusyCursor);
        // A second click while it runs starts nothing.
        w->ToolButton1Click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 15000);
        QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        QCOMPARE(kusk(3), QStringLiteral("40123 engan Eng A S"));
        QCOMPARE(m_oppnade.size(), 1);
        QVERIFY(m_oppnade.first().query().contains(QStringLiteral("licensid=40123")));
        QCOMPARE(w->cursor().shape(), Qt::ArrowCursor);
        w->parentWidget()->close();
    }

    // Escape stops the look-up at once: the answer that comes later stores
    // nothing, no box, no page opened.
    void escapeStopsTheLookUp()
    {
        TfrmKusk *w = fonster(700);
        const QString fore = kusk(700);
        w->ToolButton1Click();
        QVERIFY(w->hamtar());
        QTest::keyClick(w->DBGrid1, Qt::Key_Escape);
        QVERIFY(!w->hamtar());
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Hämtningen avbröts"));
        QTest::qWait(Fordrojning + 500);
        QCOMPARE(kusk(700), fore);
        QVERIFY2(g_errors.isEmpty(), qPrintable(g_errors.join(u'\n')));
        QVERIFY(m_oppnade.isEmpty());
        w->parentWidget()->close();
    }
};

QTEST_MAIN(TestKuskLicens)
#include "tst_kusklicens.moc"
