#include "HttpClient.h"
#include "PanelStatusBar.h"
#include "Sokvagar.h"
#include "Tdm.h"
#include "TfrmOddsBrowser.h"
#include "WindowTestFixture.h"
#include "WindowOpeners.h"

#include <QToolButton>

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {
QStringList g_boxes;
void recordBox(QWidget *, const QString &text) { g_boxes << text; }

class FakeHttp : public HttpClient
{
public:
    explicit FakeHttp(QByteArray body) : m_body(std::move(body)) {}
    HttpResponse get(const HttpRequest &) override { return {200, m_body, {}}; }

private:
    QByteArray m_body;
};

QByteArray sida(const char *namn)
{
    QFile f(QStringLiteral(PEL_SOURCE_DIR "/tests/data/import/") + QLatin1String(namn));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", namn);
    return f.readAll();
}
} // namespace

// "Odds Browser" on a V-game leg's start list: the page read and kept under the race's name.
class TestOddsBrowser : public QObject, public WindowTestFixture
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { PEL_OPEN_WINDOW_FIXTURE(QStringLiteral("oddsbrowser"), {.errorBox = recordBox}); }
    void cleanupTestCase() { closeFixture(); }

    void legPageIsReadAndKept()
    {
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2026-12-16', 'S', 'V75')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (5, '2026-12-16', 'S', 5, 3)");
        for (int spar = 1; spar <= 4; ++spar)
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (?, 5, ?, ?)", {50 + spar, 500 + spar, spar});
        const QByteArray body = sida("startlista_v75_avd3.html");
        auto *w = new TfrmOddsBrowser(m_mdi.get(), *m_dm, [body] { return std::unique_ptr<HttpClient>(new FakeHttp(body)); });
        w->url = QStringLiteral("https://www.example.se/StartlistServlet?spelform=V75");
        w->typ = QStringLiteral("V75");
        w->datum = QStringLiteral("2026-12-16");
        w->bana = QStringLiteral("S");
        w->lopp = QStringLiteral("1");
        QVERIFY(w->initiera());
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        QVERIFY2(w->sparaknapp(), qPrintable(g_boxes.join('|')));
        QCOMPARE(w->lopp, QStringLiteral("5"));
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Odds,Streck uppdaterat i Lopp 5"));
        QCOMPARE(db().scalar("SELECT v25 FROM prog WHERE id = 51").toInt(), 45);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM struken").toInt(), 1);
        const QDir html(m_dm->mapp(Sokvagar::Mapp::Html));
        QVERIFY(html.exists(QStringLiteral("streck_261216_S_5.html")));
        QVERIFY(!html.exists(QStringLiteral("oddstemp.html")));
        // "Gallra oddsfiler" opens the saved-pages window on the same folder.
        QString oppnad;
        WindowOpeners::setHtmlfiler([&oppnad](const QString &folder) { oppnad = folder; });
        w->ToolBtnBlixt->click();
        QCOMPARE(oppnad, m_dm->mapp(Sokvagar::Mapp::Html));
        WindowOpeners::rensa();
        w->close();
    }
};

QTEST_MAIN(TestOddsBrowser)
#include "tst_oddsbrowser.moc"
