/*
 * Runs the curl client against an HTTP server on this machine and compares what get() returns or
 * throws with what the server logged. One server is started before the tests and shared by those
 * that need it, while each test makes its own client, so no login state passes between tests. The
 * log is read by path, which is why the tests fetch different files.
 */
#include "HttpClient.h"
#include "LocalHttpServer.h"

#include <QtTest>
#include <memory>

class TestHttpClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalHttpServer> m_server;

    HttpRequest request(const QString &path, std::optional<HttpAccount> account = std::nullopt) const
    {
        HttpRequest r;
        r.url = m_server->baseUrl() + path;
        r.account = account;
        r.timeoutSeconds = 10;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The password holds a colon and letters outside ASCII. Basic authentication joins user
        // and password with a colon, so only the first colon may be taken as the separator.
        m_server = std::make_unique<LocalHttpServer>(QStringLiteral("medlem"), QStringLiteral("trav:åäö"));
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        m_server->put(QStringLiteral("open/a.txt"), "Åby;S/Å;\r\n");
        for (const char *name : {"veckan.txt", "noaccount.txt", "otherhost.txt", "refused.txt"})
            m_server->put(QStringLiteral("medlem/") + QLatin1String(name), "2026-03-14 S Solvalla\n");
    }

    void publicFileIsFetchedWithoutCredentials()
    {
        CurlHttpClient http;
        const HttpResponse r = http.get(request("open/a.txt", HttpAccount{m_server->host(), "medlem", "trav:åäö"}));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, QByteArray("Åby;S/Å;\r\n"));
        const QStringList log = m_server->accessLog(1, "/open/a.txt");
        QCOMPARE(log.size(), 1);
        // The dash stands where the next test finds "Basic": an account was given, yet the single
        // request went out without it.
        QVERIFY2(log.last().startsWith("/open/a.txt - 200"), qPrintable(log.last()));
    }

    void accountIsOfferedOnlyAfterChallenge()
    {
        CurlHttpClient http;
        const HttpResponse r = http.get(request("medlem/veckan.txt", HttpAccount{m_server->host(), "medlem", "trav:åäö"}));
        QCOMPARE(r.body, QByteArray("2026-03-14 S Solvalla\n"));
        const QStringList log = m_server->accessLog(2, "/medlem/veckan.txt");
        // One get() makes two requests: the first is answered 401, the second carries the account
        // and gets 200. The caller sees only the second answer.
        QCOMPARE(log.size(), 2);
        QVERIFY2(log[0].startsWith("/medlem/veckan.txt - 401"), qPrintable(log[0]));
        QVERIFY2(log[1].startsWith("/medlem/veckan.txt Basic ") && log[1].endsWith(" 200"), qPrintable(log[1]));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("accountHost"); // empty: no account
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no account") << "medlem/noaccount.txt" << "" << "" << "HTTP/1.1 401 Unauthorized";
        QTest::newRow("account of another host") << "medlem/otherhost.txt" << "example.org" << "trav:åäö"
                                                 << "HTTP/1.1 401 Unauthorized";
        QTest::newRow("refused account") << "medlem/refused.txt" << "127.0.0.1" << "fel" << "HTTP/1.1 401 Unauthorized";
        // The account is right here, so the error carries the 404 that follows the login and not
        // the 401 of the challenge.
        QTest::newRow("missing file") << "medlem/260314s.txt" << "127.0.0.1" << "trav:åäö" << "HTTP/1.1 404 Not Found";
    }
    void failures()
    {
        QFETCH(QString, path);
        QFETCH(QString, accountHost);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        std::optional<HttpAccount> account;
        if (!accountHost.isEmpty())
            account = HttpAccount{accountHost, "medlem", password};
        CurlHttpClient http;
        try {
            http.get(request(path, account));
            // Reached only when get() returns normally. Without it a fetch that wrongly succeeded
            // would pass, since the comparison sits in the catch block.
            QFAIL("no error raised");
        } catch (const HttpError &e) {
            QCOMPARE(e.text(), expected);
        }
        // The 401 alone does not show whether the account was sent to the wrong host, so the log
        // must also be free of "Basic".
        if (accountHost == QLatin1String("example.org"))
            for (const QString &line : m_server->accessLog(1, "/" + path))
                QVERIFY2(!line.contains("Basic"), qPrintable(line));
    }

    void noServer()
    {
        CurlHttpClient http;
        HttpRequest r;
        // The test relies on nothing listening on port 1 of this machine.
        r.url = QStringLiteral("http://127.0.0.1:1/medlem/veckan.txt");
        r.timeoutSeconds = 5;
        QVERIFY_THROWS_EXCEPTION(HttpError, http.get(r));
    }
};

QTEST_GUILESS_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
