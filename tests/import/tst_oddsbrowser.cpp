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

    // The fixture's V75 day with `poster` starts in leg 3 (race 5), and a
    // browser window on that leg's start list.
    TfrmOddsBrowser *v75Avd3(int poster, const QByteArray &rubrik = QByteArray())
    {
        for (const char *t : {"tvldag", "tvl", "prog", "struken", "ban"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla')");
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2026-12-16', 'S', 'V75')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (5, '2026-12-16', 'S', 5, 3)");
        for (int spar = 1; spar <= poster; ++spar)
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (?, 5, ?, ?)", {50 + spar, 500 + spar, spar});
        QByteArray body = sida("startlista_v75_avd3.html");
        if (!rubrik.isEmpty())
            body.replace("<H2>V75-3 Solvalla 2026-12-16</H2>", rubrik);
        auto *w = new TfrmOddsBrowser(m_mdi.get(), *m_dm, [body] { return std::unique_ptr<HttpClient>(new FakeHttp(body)); });
        w->url = QStringLiteral("https://www.example.se/StartlistServlet?spelform=V75");
        w->typ = QStringLiteral("V75");
        w->datum = QStringLiteral("2026-12-16");
        w->bana = QStringLiteral("S");
        return w;
    }

    void legPageIsReadAndKept()
    {
        TfrmOddsBrowser *w = v75Avd3(4);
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

    // A post the race does not have is named in the status bar, not passed over.
    void postNotInTheRaceIsNamed()
    {
        TfrmOddsBrowser *w = v75Avd3(3);
        w->show();
        QVERIFY(w->initiera());
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        QVERIFY2(w->sparaknapp(), qPrintable(g_boxes.join('|')));
        QCOMPARE(w->StatusBar1->text(1), QStringLiteral(" Odds,Streck uppdaterat i Lopp 5 (1 startnummer fanns inte i loppet)"));
        w->close();
    }

    // Another track is any track of the track register: a heading that names
    // one besides Solvalla does not show the page is Solvalla's, and nothing is stored.
    void registerTrackInTheHeadingIsRefused()
    {
        TfrmOddsBrowser *w = v75Avd3(4, "<H2>V75-3 Sundbyholm 2026-12-16 (n&auml;sta: Solvalla)</H2>");
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (2, 'SH', 'Sundbyholm')");
        g_boxes.clear();
        QVERIFY(w->initiera());
        QTRY_VERIFY_WITH_TIMEOUT(!w->hamtar(), 10000);
        QVERIFY(!w->sparaknapp());
        QCOMPARE(g_boxes.size(), 1);
        QVERIFY2(g_boxes.first().contains(QStringLiteral("nämner även Sundbyholm")), qPrintable(g_boxes.first()));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE v25 IS NOT NULL").toInt(), 0);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM struken").toInt(), 0);
        w->close();
    }
};

QTEST_MAIN(TestOddsBrowser)
#include "tst_oddsbrowser.moc"
