#include "NoKeyringStore.h"
#include "CredentialStore.h"
#include "HttpClient.h"
#include "FtpClient.h"
#include "MemberFiles.h"
#include "OddsFtp.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Records the request and answers with a set body or throws a set error.
class FakeHttp : public HttpClient
{
public:
    std::optional<HttpRequest> last;
    std::optional<HttpError> error;
    QByteArray body = "2026-03-14 S Solvalla\r\n";
    int status = 200;
    QString location;
    HttpResponse get(const HttpRequest &request) override
    {
        last = request;
        if (error)
            throw *error;
        return {status, body, location};
    }
};

// Records whether a transfer was asked for.
class FakeFtp : public FtpClient
{
public:
    std::optional<FtpRequest> last;
    QByteArray retrieve(const FtpRequest &request) override
    {
        last = request;
        return "14:35\r\n";
    }
};
} // namespace

// The member area's address, the request it makes, the words it uses when a
// file cannot be fetched, and where the account is kept.
class TestMemberArea : public QObject
{
    Q_OBJECT

    QTemporaryDir m_config;

private Q_SLOTS:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8()); }
    void cleanup() { CredentialStore::setInstance(nullptr); }

    void address_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("url"); // empty: refused
        QTest::newRow("host alone is https") << "www.travdata.example" << "https://www.travdata.example/";
        QTest::newRow("https as written") << "https://www.travdata.example/" << "https://www.travdata.example/";
        QTest::newRow("http as written") << "http://www.travdata.example" << "http://www.travdata.example/";
        QTest::newRow("scheme in capitals") << "HTTPS://www.travdata.example" << "https://www.travdata.example/";
        QTest::newRow("host and port") << "  127.0.0.1:8443 " << "https://127.0.0.1:8443/";
        QTest::newRow("http with port") << "http://127.0.0.1:8080//" << "http://127.0.0.1:8080/";
        QTest::newRow("folder below the host") << "https://example.com/trav" << "https://example.com/trav/";
        QTest::newRow("empty") << "   " << "";
        QTest::newRow("ftp") << "ftp://www.travdata.example" << "";
        QTest::newRow("account in the address") << "https://medlem:hemligt@www.travdata.example" << "";
        QTest::newRow("query") << "https://www.travdata.example/?a=1" << "";
    }
    void address()
    {
        QFETCH(QString, written);
        QFETCH(QString, url);
        QString why;
        const QUrl u = memberBaseUrl(written, &why);
        QCOMPARE(u.isValid() ? u.toString() : QString(), url);
        QCOMPARE(why.isEmpty(), !url.isEmpty());
    }

    void request_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("accountHost");
        QTest::newRow("https written: no http:// in front") << "https://www.travdata.example" << "https://www.travdata.example/medlem/veckan.txt"
                                                            << "www.travdata.example";
        QTest::newRow("no scheme: https") << "www.travdata.example:8443" << "https://www.travdata.example:8443/medlem/veckan.txt"
                                          << "www.travdata.example";
        QTest::newRow("http kept") << "http://127.0.0.1:8080" << "http://127.0.0.1:8080/medlem/veckan.txt" << "127.0.0.1";
    }
    void request()
    {
        QFETCH(QString, written);
        QFETCH(QString, url);
        QFETCH(QString, accountHost);
        FakeHttp http;
        MemberArea area({written, QStringLiteral("medlem"), QStringLiteral("pw")}, &http);
        QCOMPARE(area.download(QStringLiteral("veckan.txt")), QStringLiteral("2026-03-14 S Solvalla\r\n"));
        QVERIFY(http.last);
        QCOMPARE(http.last->url, url);
        QVERIFY(!http.last->followRedirects);
        QCOMPARE(http.last->maxBytes, qint64(20) * 1024 * 1024);
        QVERIFY(http.last->account);
        QCOMPARE(http.last->account->host, accountHost);
    }

    void fileNameStaysBelowTheFolder()
    {
        FakeHttp http;
        MemberArea area({QStringLiteral("https://h.example"), QString(), QString()}, &http);
        area.download(QStringLiteral("../x?y.txt"));
        QCOMPARE(http.last->url, QStringLiteral("https://h.example/medlem/..%2Fx%3Fy.txt"));
        QVERIFY(!http.last->account);
    }

    void messages_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("technical");
        QTest::addColumn<QString>("message");
        QTest::newRow("no address: nothing is sent")
            << "" << "medlem" << -1 << 0 << ""
            << "Webbadressen till medlemsområdet saknas. Ange webbadress och konto under Medlemskonto (Import → Nya tävlingar).";
        QTest::newRow("host not found")
            << "medlem.example" << "medlem" << int(HttpError::HostNotFound) << 0 << "Could not resolve host: medlem.example"
            << "Webbvärden medlem.example hittades inte. Kontrollera webbadressen under Medlemskonto och datorns "
               "förbindelse med Internet.\n\nCould not resolve host: medlem.example";
        QTest::newRow("account refused")
            << "https://t.example" << "medlem" << int(HttpError::Status) << 401 << "HTTP/1.1 401 Unauthorized"
            << "Medlemskontot godtogs inte av t.example. Kontrollera användare och lösenord under Medlemskonto.\n\n"
               "HTTP/1.1 401 Unauthorized";
        QTest::newRow("no account given")
            << "https://t.example" << "" << int(HttpError::Status) << 401 << "HTTP/1.1 401 Unauthorized"
            << "t.example begär ett medlemskonto. Ange webbadress och konto under Medlemskonto (Import → Nya tävlingar).\n\nHTTP/1.1 401 Unauthorized";
        QTest::newRow("certificate")
            << "t.example:8443" << "medlem" << int(HttpError::Certificate) << 0
            << "SSL certificate problem: unable to get local issuer certificate"
            << "Certifikatet från t.example:8443 godtogs inte, så ingen säker förbindelse upprättades och inget hämtades. "
               "Kontrollera webbadressen under Medlemskonto.\n\nSSL certificate problem: unable to get local issuer "
               "certificate";
        QTest::newRow("too large")
            << "t.example" << "medlem" << int(HttpError::TooLarge) << 0 << "Maximum file size exceeded"
            << "Svaret på veckan.txt från t.example är större än 20 MB och kan inte vara en medlemsfil; det lästes inte.\n\n"
               "Maximum file size exceeded";
        QTest::newRow("missing file")
            << "t.example" << "medlem" << int(HttpError::Status) << 404 << "HTTP/1.1 404 Not Found"
            << "Filen veckan.txt finns inte på t.example. Adressen som frågades var https://t.example/medlem/veckan.txt. "
               "Kontrollera webbadressen under Medlemskonto: den ska vara webbplatsens egen adress, och medlemsfilerna "
               "hämtas från dess mapp medlem/.\n\nHTTP/1.1 404 Not Found";
        QTest::newRow("missing file under the member folder's address")
            << "http://t.example/Medlem" << "medlem" << int(HttpError::Status) << 404 << "HTTP/1.1 404 Not Found"
            << "Filen veckan.txt finns inte på t.example. Adressen som frågades var http://t.example/Medlem/medlem/veckan.txt. "
               "Webbadressen under Medlemskonto slutar på /medlem: ange webbplatsens egen adress, utan /medlem, för "
               "medlemsfilerna hämtas från dess mapp medlem/.\n\nHTTP/1.1 404 Not Found";
        QTest::newRow("no connection")
            << "t.example" << "medlem" << int(HttpError::NoConnection) << 0 << "Failed to connect to t.example port 443"
            << "Ingen kontakt med t.example över Internet. Kontrollera webbadressen under Medlemskonto och datorns "
               "förbindelse med Internet.\n\nFailed to connect to t.example port 443";
    }
    void messages()
    {
        QFETCH(QString, written);
        QFETCH(QString, user);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, technical);
        QFETCH(QString, message);
        FakeHttp http;
        if (kind >= 0)
            http.error = HttpError(technical, HttpError::Kind(kind), status);
        MemberArea area({written, user, QStringLiteral("pw")}, &http);
        try {
            area.download(QStringLiteral("veckan.txt"));
            QFAIL("no error raised");
        } catch (const HttpError &e) {
            QCOMPARE(e.text(), message);
            if (kind >= 0)
                QCOMPARE(int(e.kind()), kind);
        }
        QCOMPARE(http.last.has_value(), kind >= 0);
    }

    // The FTP host is checked as the web address is: a query, a fragment, a
    // path or a user would fetch something else than the odds file.
    void ftpHost_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("url"); // empty: refused, nothing asked of the server
        QTest::newRow("host") << "ftp.example.com" << "ftp://ftp.example.com/medlem/oddsfil3.txt";
        QTest::newRow("host and port") << " 127.0.0.1:2121 " << "ftp://127.0.0.1:2121/medlem/oddsfil3.txt";
        QTest::newRow("query") << "host:21?x=1" << "";
        QTest::newRow("fragment") << "host#x" << "";
        QTest::newRow("path") << "host/pub" << "";
        QTest::newRow("user") << "user@host" << "";
        QTest::newRow("blank inside") << "ho st" << "";
        QTest::newRow("scheme") << "ftp://host" << "";
        QTest::newRow("empty") << "" << "";
    }
    void ftpHost()
    {
        QFETCH(QString, setting);
        QFETCH(QString, url);
        FakeFtp ftp;
        FtpArea area(setting, {QString(), QStringLiteral("medlem"), QStringLiteral("pw")}, &ftp);
        try {
            area.download(QStringLiteral("oddsfil3.txt"));
            QVERIFY2(!url.isEmpty(), "an unusable host was taken");
            QCOMPARE(ftp.last->url, url);
        } catch (const HttpError &e) {
            QVERIFY2(url.isEmpty(), qPrintable(e.text()));
            QCOMPARE(e.kind(), HttpError::BadAddress);
            QVERIFY2(e.text().contains(QStringLiteral("FTP-värd")), qPrintable(e.text()));
            QVERIFY(!ftp.last);
        }
        QCOMPARE(ftpHostOf(setting).isEmpty(), url.isEmpty());
    }

    void redirectIsNoMemberFile()
    {
        // The answer to a redirect is not taken for the file, and nothing follows it.
        FakeHttp http;
        http.status = 302;
        http.body = "<html>Moved</html>";
        http.location = QStringLiteral("https://annan.example/medlem/veckan.txt");
        MemberArea area({QStringLiteral("t.example"), QStringLiteral("medlem"), QStringLiteral("pw")}, &http);
        try {
            area.download(QStringLiteral("veckan.txt"));
            QFAIL("a redirect was taken for the file");
        } catch (const HttpError &e) {
            QCOMPARE(e.kind(), HttpError::Status);
            QCOMPARE(e.status(), 302);
            QCOMPARE(e.text(), QStringLiteral("t.example skickade vidare begäran om veckan.txt till en annan adress. Medlemsfiler "
                                              "hämtas bara från webbadressen under Medlemskonto och medlemskontot lämnas "
                                              "aldrig till någon annan server; kontrollera webbadressen.\n\nHTTP/1.1 302, "
                                              "Location: https://annan.example/medlem/veckan.txt"));
        }
        QVERIFY(!http.last->followRedirects);
    }

    void noHostWithTheRealClientNamesNoHost()
    {
        // libcurl would take "medlem" of "http:///medlem/…" for the host.
        MemberArea area({QString(), QStringLiteral("medlem"), QStringLiteral("pw")});
        try {
            area.download(QStringLiteral("veckan.txt"));
            QFAIL("no error raised");
        } catch (const HttpError &e) {
            QVERIFY2(!e.text().contains(QLatin1String("resolve")), qPrintable(e.text()));
            QVERIFY2(e.text().contains(QLatin1String("Ange webbadress och konto under Medlemskonto")), qPrintable(e.text()));
        }
    }

    void withoutKeyringSettingsAreSavedAndPasswordKeptInMemory()
    {
        NoKeyringStore store;
        CredentialStore::setInstance(&store);
        const MemberAccountSaved r = saveMemberAccount(
            {QStringLiteral(" https://www.travdata.example/ "), QStringLiteral("medlem "), QStringLiteral("trav:åäö")});
        QVERIFY(r.settings);
        QVERIFY(!r.passwordStored);
        QVERIFY2(r.passwordMessage.startsWith(QStringLiteral("Ingen nyckelring körs")), qPrintable(r.passwordMessage));
        QVERIFY2(r.passwordMessage.contains(QStringLiteral("hålls i minnet tills programmet avslutas")), qPrintable(r.passwordMessage));
        // The keyring's English catch-all is not put beside the Swedish words.
        QVERIFY2(!r.passwordMessage.contains(QLatin1String("Unknown error")), qPrintable(r.passwordMessage));
        QVERIFY2(r.passwordMessage.endsWith(QStringLiteral("starta en nyckelring.")), qPrintable(r.passwordMessage));

        const MemberAccount a = loadMemberAccount();
        QCOMPARE(a.webbvard, QStringLiteral("https://www.travdata.example"));
        QCOMPARE(a.anvandare, QStringLiteral("medlem"));
        QCOMPARE(a.losenord, QStringLiteral("trav:åäö"));
        QFile ini(memberSettingsPath());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.contains("anvandare=medlem"));
        QVERIFY(!text.contains("trav:"));
        // Nothing else beside the settings file either.
        QCOMPARE(QDir(QFileInfo(memberSettingsPath()).path()).entryList(QDir::Files), QStringList{"pelmoran.ini"});

        // With a keyring the password goes there and memory lets go of it.
        MemoryCredentialStore keyring;
        CredentialStore::setInstance(&keyring);
        const MemberAccountSaved r2 = saveMemberAccount(
            {QStringLiteral("https://www.travdata.example"), QStringLiteral("medlem"), QStringLiteral("nytt")});
        QVERIFY(r2.settings && r2.passwordStored && r2.passwordMessage.isEmpty());
        QCOMPARE(keyring.read(memberPasswordKey(QStringLiteral("https://www.travdata.example"), QStringLiteral("medlem"))),
                 std::optional<QString>(QStringLiteral("nytt")));
        CredentialStore::setInstance(&store);
        QCOMPARE(loadMemberAccount().losenord, QString());
    }

    // No password typed: nothing to store, so no warning that it cannot be
    // stored, and a password kept before for that login is let go.
    void noPasswordNoWarning()
    {
        NoKeyringStore store;
        CredentialStore::setInstance(&store);
        QVERIFY(!saveMemberAccount({QStringLiteral("https://www.travdata.example"), QStringLiteral("medlem"), QStringLiteral("pw")})
                     .passwordStored);
        QCOMPARE(loadMemberAccount().losenord, QStringLiteral("pw"));
        const MemberAccountSaved r =
            saveMemberAccount({QStringLiteral("https://www.travdata.example"), QStringLiteral("medlem"), QString()});
        QVERIFY(r.settings);
        QVERIFY(r.passwordStored);
        QCOMPARE(r.passwordMessage, QString());
        QCOMPARE(loadMemberAccount().losenord, QString());
        QCOMPARE(loadMemberAccount().anvandare, QStringLiteral("medlem"));
    }
};

QTEST_GUILESS_MAIN(TestMemberArea)
#include "tst_memberarea.moc"
