#include "HttpFetch.h"
#include "LocalHttpServer.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <thread>

// A GET that leaves the UI thread free, against a real local server with a
// slow answer, and the stop that cancels a transfer under way.
class TestHttpFetch : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> m_server;

    HttpRequest request(const QString &url) const
    {
        HttpRequest r;
        r.url = url;
        r.timeoutSeconds = 20;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<LocalHttpServer>(QStringLiteral("u"), QStringLiteral("p"));
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    }

    // The answer comes through finished() while the event loop has gone on:
    // start() returns at once and a timer keeps firing meanwhile.
    void theAnswerComesWhileTheLoopRuns()
    {
        const QString url = m_server->putSlow(QStringLiteral("sida"), "<html>svar</html>", 1000);
        HttpFetch fetch;
        std::optional<HttpResponse> svar;
        connect(&fetch, &HttpFetch::finished, this, [&svar](const HttpResponse &r) { svar = r; });
        int fel = 0;
        connect(&fetch, &HttpFetch::failed, this, [&fel] { ++fel; });
        int ticks = 0;
        QTimer takt;
        connect(&takt, &QTimer::timeout, this, [&ticks] { ++ticks; });
        takt.start(50);
        QElapsedTimer klocka;
        klocka.start();
        QVERIFY(fetch.start(std::make_unique<CurlHttpClient>(), request(url)));
        QVERIFY(klocka.elapsed() < 300);
        QVERIFY(fetch.running());
        QVERIFY(!fetch.start(std::make_unique<CurlHttpClient>(), request(url)));
        QTRY_VERIFY_WITH_TIMEOUT(svar.has_value(), 10000);
        QVERIFY(!fetch.running());
        QCOMPARE(svar->status, 200);
        QCOMPARE(svar->body, QByteArray("<html>svar</html>"));
        QCOMPARE(fel, 0);
        QVERIFY2(ticks >= 8, qPrintable(QString::number(ticks)));
    }

    // A cancel is told at once and the late answer never is.
    void cancelIsToldAtOnce()
    {
        const QString url = m_server->putSlow(QStringLiteral("avbryts"), "<html>sent</html>", 1000);
        HttpFetch fetch;
        int klar = 0;
        connect(&fetch, &HttpFetch::finished, this, [&klar] { ++klar; });
        std::optional<HttpError> fel;
        connect(&fetch, &HttpFetch::failed, this, [&fel](const HttpError &e) { fel = e; });
        QVERIFY(fetch.start(std::make_unique<CurlHttpClient>(), request(url)));
        fetch.cancel();
        QVERIFY(fel.has_value());
        QCOMPARE(fel->kind(), HttpError::Cancelled);
        QVERIFY(!fetch.running());
        QTest::qWait(1500);
        QCOMPARE(klar, 0);
        // The fetch can be used again.
        fel.reset();
        QVERIFY(fetch.start(std::make_unique<CurlHttpClient>(), request(m_server->baseUrl() + QStringLiteral("saknas"))));
        QTRY_VERIFY_WITH_TIMEOUT(fel.has_value(), 10000);
        QCOMPARE(fel->kind(), HttpError::Status);
        QCOMPARE(fel->status(), 404);
    }

    // The client stops a transfer under way when its request's flag is set,
    // long before the slow site answers.
    void theClientStopsOnTheFlag()
    {
        const QString url = m_server->putSlow(QStringLiteral("stopp"), "<html>sent</html>", 6000);
        auto flagga = std::make_shared<std::atomic<bool>>(false);
        HttpRequest r = request(url);
        r.cancel = flagga;
        std::thread satt([flagga] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            flagga->store(true);
        });
        QElapsedTimer klocka;
        klocka.start();
        CurlHttpClient http;
        std::optional<HttpError::Kind> slag;
        try {
            http.get(r);
        } catch (const HttpError &e) {
            slag = e.kind();
        }
        satt.join();
        QCOMPARE(slag, std::optional(HttpError::Cancelled));
        QVERIFY2(klocka.elapsed() < 3000, qPrintable(QString::number(klocka.elapsed())));
        // The same client fetches again without the flag.
        m_server->put(QStringLiteral("snabb.html"), "ok");
        QCOMPARE(http.get(request(m_server->baseUrl() + QStringLiteral("snabb.html"))).body, QByteArray("ok"));
    }
};

QTEST_MAIN(TestHttpFetch)
#include "tst_httpfetch.moc"
