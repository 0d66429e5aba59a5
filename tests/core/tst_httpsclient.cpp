/*
 * Drives the curl client over TLS and checks its answers and error kinds, often together with the
 * server's access log. The certificates come first: the server is built from them, and a client
 * that shall trust it gets their authority file. Most tests share one server, and those on host
 * names and redirects start another. Qt Test runs the slots in the order they are declared, which
 * matters for /medlem/veckan.txt: the first test expects no log lines for it and the next exactly
 * two.
 */
#include "HttpClient.h"
#include "LocalHttpsServer.h"

#include <QElapsedTimer>
#include <QtTest>
#include <memory>

namespace {
// The servers demand the same pair that request() sends, so a 401 that remains at the end means
// the account was held back, not that it was wrong.
const QString User = QStringLiteral("medlem");
const QString Password = QStringLiteral("trav:åäö");
} // namespace

// The libcurl client against a real HTTPS server with a certificate made for
// the test: certificates are verified (authority and host name), a private
// authority is trusted only when its file is handed over, the account never
// follows a redirect to another host, and an answer over the size limit is
// refused whether or not the server announces its length.
class TestHttpsClient : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestCertificates> m_certs;
    // Declared after m_certs and therefore destroyed before it, so the server goes before the
    // certificates it was built from.
    std::unique_ptr<LocalHttpsServer> m_server;

    HttpRequest request(const QString &path, bool withAccount = true) const
    {
        HttpRequest r;
        r.url = m_server->baseUrl() + path;
        if (withAccount)
            r.account = HttpAccount{QStringLiteral("127.0.0.1"), User, Password};
        r.timeoutSeconds = 20;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_certs = std::make_unique<TestCertificates>();
        QVERIFY2(m_certs->error().isEmpty(), qPrintable(m_certs->error()));
        m_server = std::make_unique<LocalHttpsServer>(*m_certs, User, Password);
        QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
        m_server->put(QStringLiteral("medlem/veckan.txt"), "2026-03-14 S Solvalla\r\n");
    }

    void untrustedCertificateIsRefusedBeforeAnyRequest()
    {
        CurlHttpClient http; // the system's authorities only
        try {
            http.get(request(QStringLiteral("medlem/veckan.txt")));
            QFAIL("no error raised");
        } catch (const HttpError &e) {
            // The kind tells a refused certificate from other failures. Of the text only the word
            // "certificate" is required.
            QCOMPARE(e.kind(), HttpError::Certificate);
            QVERIFY2(e.text().contains(QLatin1String("certificate")), qPrintable(e.text()));
        }
        // The handshake failed: no request, so no account, ever reached the server.
        QCOMPARE(m_server->accessLog(QStringLiteral("/medlem/veckan.txt")), QStringList());
    }

    void trustedAuthorityFetches()
    {
        CurlHttpClient http(m_certs->caFile());
        const HttpResponse r = http.get(request(QStringLiteral("medlem/veckan.txt")));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, QByteArray("2026-03-14 S Solvalla\r\n"));
        const QStringList log = m_server->accessLog(QStringLiteral("/medlem/veckan.txt"));
        QCOMPARE(log.size(), 2);
        QVERIFY2(log[0].endsWith(QLatin1String(" - 401")), qPrintable(log[0]));
        QVERIFY2(log[1].contains(QLatin1String(" Basic ")) && log[1].endsWith(QLatin1String(" 200")), qPrintable(log[1]));
    }

    void hostNameIsChecked()
    {
        // Signed by the trusted authority, but for "localhost" only: 127.0.0.1 is another name.
        TestCertificates certs({QStringLiteral("DNS:localhost")});
        QVERIFY2(certs.error().isEmpty(), qPrintable(certs.error()));
        LocalHttpsServer server(certs, User, Password);
        QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
        server.put(QStringLiteral("open.txt"), "x");
        CurlHttpClient http(certs.caFile());
        HttpRequest r;
        r.url = server.baseUrl() + QStringLiteral("open.txt");
        try {
            http.get(r);
            QFAIL("no error raised");
        } catch (const HttpError &e) {
            QCOMPARE(e.kind(), HttpError::Certificate);
        }
        // The same client, server and certificate, with only the name in the URL changed. That
        // this fetch succeeds shows that the refusal above came from the name and not from the
        // signature.
        r.url = QStringLiteral("https://localhost:%1/open.txt").arg(server.port());
        QCOMPARE(http.get(r).body, QByteArray("x"));
    }

    void accountDoesNotFollowRedirectToAnotherServer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::newRow("another host name") << "localhost";
        // The same address, another port: another server, which gets no account either.
        QTest::newRow("same address, another port") << "127.0.0.1";
    }
    void accountDoesNotFollowRedirectToAnotherServer()
    {
        QFETCH(QString, host);
        // Built from the same certificates and account as the first server, so neither an unknown
        // authority nor a wrong password can be the reason for the 401 expected below.
        LocalHttpsServer other(*m_certs, User, Password);
        QVERIFY2(other.error().isEmpty(), qPrintable(other.error()));
        other.put(QStringLiteral("medlem/flyttad.txt"), "y");
        // The row "another host name" gives medlem/flytt-1.txt and the other row
        // medlem/flytt-2.txt, so each has its own redirect and log lines on the shared server.
        const QString path = QStringLiteral("medlem/flytt-%1.txt").arg(QTest::currentDataTag()[0] == 'a' ? 1 : 2);
        m_server->redirect(path, QStringLiteral("https://%1:%2/medlem/flyttad.txt").arg(host).arg(other.port()));
        CurlHttpClient http(m_certs->caFile());
        HttpRequest r = request(path);
        r.followRedirects = true;
        try {
            http.get(r);
            QFAIL("the other server answered without being asked for the account");
        } catch (const HttpError &e) {
            QCOMPARE(e.kind(), HttpError::Status);
            // A 401 from the second server means that the redirect was followed and that the
            // client had no account to offer there.
            QCOMPARE(e.status(), 401);
        }
        const QStringList first = m_server->accessLog(QLatin1Char('/') + path);
        // The first server must have received the account, otherwise its absence at the second
        // would prove nothing.
        QVERIFY2(!first.isEmpty() && first.last().contains(QLatin1String(" Basic ")), qPrintable(first.join(u'\n')));
        const QStringList log = other.accessLog(QStringLiteral("/medlem/flyttad.txt"));
        // The loop below passes on an empty log, so the request must first be shown to have
        // arrived.
        QVERIFY(!log.isEmpty());
        for (const QString &line : log)
            QVERIFY2(line.endsWith(QLatin1String(" - 401")), qPrintable(line));
    }

    void redirectNotFollowedTellsWhere()
    {
        m_server->redirect(QStringLiteral("medlem/bort.txt"), QStringLiteral("https://localhost:1/medlem/x.txt"));
        CurlHttpClient http(m_certs->caFile());
        const HttpResponse r = http.get(request(QStringLiteral("medlem/bort.txt")));
        // A redirect that is not followed is returned as an ordinary response, unlike 401, which
        // raises HttpError. The target on port 1 need not exist.
        QCOMPARE(r.status, 302);
        QCOMPARE(r.location, QStringLiteral("https://localhost:1/medlem/x.txt"));
    }

    void sizeLimit_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("sized"); // Content-Length announced, else chunked
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("taken");
        // Must equal the maxBytes set in sizeLimit(). The limit itself is allowed: 300000 bytes
        // are taken and 300001 refused, with or without an announced length.
        const qint64 limit = 300000;
        QTest::newRow("sized, at the limit") << "medlem/a.txt" << true << limit << true;
        QTest::newRow("sized, one byte over") << "medlem/b.txt" << true << limit + 1 << false;
        QTest::newRow("unsized, at the limit") << "medlem/c.txt" << false << limit << true;
        QTest::newRow("unsized, one byte over") << "medlem/d.txt" << false << limit + 1 << false;
        QTest::newRow("unsized, far over") << "medlem/e.txt" << false << qint64(50) * 1024 * 1024 << false;
    }
    void sizeLimit()
    {
        QFETCH(QString, path);
        QFETCH(bool, sized);
        QFETCH(qint64, size);
        QFETCH(bool, taken);
        // put() is for the rows with an announced length. With putStream() no length is known
        // beforehand, so the client can find the excess only while the body arrives.
        if (sized)
            m_server->put(path, QByteArray(int(size), 'x'));
        else
            m_server->putStream(path, size);
        CurlHttpClient http(m_certs->caFile());
        HttpRequest r = request(path);
        r.maxBytes = 300000;
        if (taken) {
            QCOMPARE(http.get(r).body.size(), size);
            return;
        }
        try {
            http.get(r);
            QFAIL("an answer over the limit was taken");
        } catch (const HttpError &e) {
            // Both ways over the limit end in the same kind, so a caller need not know whether a
            // length was announced.
            QCOMPARE(e.kind(), HttpError::TooLarge);
        }
    }

    void answerOfThreeHundredMegabytesIsRefusedUnread()
    {
        // A sparse file: the server announces 300 MB, and the client stops at the announcement.
        m_server->putSparse(QStringLiteral("medlem/stor.txt"), qint64(300) * 1024 * 1024);
        CurlHttpClient http(m_certs->caFile());
        HttpRequest r = request(QStringLiteral("medlem/stor.txt"));
        // 20971520 bytes against an announced 314572800, so the length alone is enough to refuse
        // the answer.
        r.maxBytes = 20 * 1024 * 1024;
        try {
            http.get(r);
            QFAIL("a 300 MB answer was taken");
        } catch (const HttpError &e) {
            QCOMPARE(e.kind(), HttpError::TooLarge);
        }
        // The same client fetches the next file normally.
        QCOMPARE(http.get(request(QStringLiteral("medlem/veckan.txt"))).body, QByteArray("2026-03-14 S Solvalla\r\n"));
    }

    void plainHttpToTheTlsPortIsNoSecureChannel()
    {
        CurlHttpClient http(m_certs->caFile());
        HttpRequest r;
        r.url = QStringLiteral("http://127.0.0.1:%1/medlem/veckan.txt").arg(m_server->port());
        r.timeoutSeconds = 10;
        // The port speaks only TLS, so the unencrypted request must fail. Just the exception type
        // is checked, not its kind.
        QVERIFY_THROWS_EXCEPTION(HttpError, http.get(r));
    }
};

QTEST_GUILESS_MAIN(TestHttpsClient)
#include "tst_httpsclient.moc"
