#include "Connection.h"
#include "CredentialStore.h"
#include "Db.h"
#include "DbError.h"
#include "LocalDbServer.h"
#include "LocalHttpsServer.h"
#include "NoKeyringStore.h"
#include "Schema.h"
#include "Tdm.h"
#include "TdmHost.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
class RecordingHost : public TdmHost
{
public:
    void setStatusPanel(int panel, const QString &text) override { panels[panel] = text; }
    void showError(const QString &text) override { errors << text; }
    QMap<int, QString> panels;
    QStringList errors;
};

const QString User = QStringLiteral("pelnet");
const QString PlainUser = QStringLiteral("pelplain"); // may log in without TLS
// A backslash and a comma: the old "name,password" form must carry both.
const QString Password = QStringLiteral("Tr\\v,2026x");
const QString Database = QStringLiteral("pelnet");
} // namespace

// The database over a network: a server of its own on 127.0.0.1 at a port of
// its own, with TLS, and an account with a password that must use TLS.
class TestNetworkConnection : public QObject
{
    Q_OBJECT

    TestCertificates m_certs;
    TestCertificates m_otherCa; // signed nothing the server holds
    TestCertificates m_otherName{{QStringLiteral("DNS:annan.example")}}; // a certificate for another host
    LocalDbServer m_server;
    NoKeyringStore m_noKeyring;

    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

    QString key(const QString &host = QStringLiteral("127.0.0.1")) const
    {
        return CredentialStore::databaseKey(host, User, m_server.port());
    }

    // Runs the data module's set-up on plvhost.txt lines and a plvdb.txt line.
    std::unique_ptr<Tdm> connect(const QTemporaryDir &dir, const QByteArray &hostLines, const QByteArray &dbLine,
                                 RecordingHost &host)
    {
        writeFile(dir.filePath("plvhost.txt"), hostLines);
        writeFile(dir.filePath("plvdb.txt"), dbLine + "\n");
        auto dm = std::make_unique<Tdm>(&host, dir.path());
        dm->DataModuleCreate();
        return dm;
    }

    QByteArray hostLines(const QString &host, const QString &ca = QString(), const QString &user = User) const
    {
        QByteArray t = QStringLiteral("%1:%2\n%3\n").arg(host).arg(m_server.port()).arg(user).toUtf8();
        if (!ca.isEmpty())
            t += ca.toUtf8() + '\n';
        return t;
    }

private Q_SLOTS:
    void initTestCase()
    {
        CredentialStore::setInstance(&m_noKeyring);
        QVERIFY2(m_certs.error().isEmpty(), qPrintable(m_certs.error()));
        QVERIFY2(m_otherCa.error().isEmpty(), qPrintable(m_otherCa.error()));
        QVERIFY2(m_otherName.error().isEmpty(), qPrintable(m_otherName.error()));
        QVERIFY2(m_server.start(m_certs.certFile(), m_certs.keyFile()), qPrintable(m_server.error()));
        QString sqlPassword = Password;
        sqlPassword.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
        QByteArray sql;
        // A TCP client from 127.0.0.1 may be seen by either name.
        for (const char *from : {"localhost", "127.0.0.1"})
            sql += QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY '%3' REQUIRE SSL;"
                                  "GRANT ALL PRIVILEGES ON *.* TO '%1'@'%2';")
                       .arg(User, QLatin1String(from), sqlPassword)
                       .toUtf8()
                + QStringLiteral("CREATE USER '%1'@'%2' IDENTIFIED BY '%3'; GRANT ALL PRIVILEGES ON *.* TO '%1'@'%2';")
                      .arg(PlainUser, QLatin1String(from), sqlPassword)
                      .toUtf8();
        QVERIFY2(m_server.sql(sql), qPrintable(m_server.error()));
        // The schema goes in over the same kind of connection the program makes.
        try {
            Connection::open(QStringLiteral("schema"), {QStringLiteral("127.0.0.1"), User, Password, {}, m_server.port(),
                                                        m_certs.caFile()});
            Schema::createIfMissing(Db(QStringLiteral("schema")), Database);
            Connection::close(QStringLiteral("schema"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
    }
    void cleanupTestCase() { CredentialStore::setInstance(nullptr); }
    void init()
    {
        for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")})
            CredentialStore::heldInMemory().remove(key(host));
    }

    // A port on the host line; the password given without a keyring is held
    // for the run; the connection is encrypted whether or not a CA is named.
    void connectsWithPortPasswordAndTls_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("namesCa");
        QTest::newRow("address and port, TLS offered") << "127.0.0.1" << false;
        QTest::newRow("address and port, CA named") << "127.0.0.1" << true;
        QTest::newRow("localhost and port") << "localhost" << true;
    }
    void connectsWithPortPasswordAndTls()
    {
        QFETCH(QString, host);
        QFETCH(bool, namesCa);
        // What the password dialog does without a keyring.
        QVERIFY(!CredentialStore::keep(key(host), Password));
        QCOMPARE(CredentialStore::readKept(key(host)), std::optional<QString>(Password));

        QTemporaryDir dir;
        RecordingHost rec;
        auto dm = connect(dir, hostLines(host, namesCa ? m_certs.caFile() : QString()), Database.toUtf8(), rec);
        QCOMPARE(rec.errors, QStringList());
        QVERIFY(dm->connected());
        QCOMPARE(dm->hostport, m_server.port());
        QCOMPARE(rec.panels.value(3), QStringLiteral(" Databas = ") + Database);
        QVERIFY(!dm->db().scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                                "WHERE VARIABLE_NAME = 'Ssl_cipher'"))
                     .toString()
                     .isEmpty());
    }

    // The old form's password holds a backslash and a comma; the name alone is shown.
    void commaFormPasswordWithBackslash()
    {
        QTemporaryDir dir;
        RecordingHost rec;
        auto dm = connect(dir, hostLines(QStringLiteral("127.0.0.1")), (Database + u',' + Password).toUtf8(), rec);
        QCOMPARE(rec.errors, QStringList());
        QVERIFY(dm->connected());
        QCOMPARE(dm->aktivdb, Database);
        QCOMPARE(rec.panels.value(3), QStringLiteral(" Databas = ") + Database);
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("ca"); // "own", "other", a missing file, or empty
        QTest::addColumn<QString>("heldPassword");
        QTest::addColumn<QStringList>("parts");
        const QString whereToSet = QStringLiteral("Inställningar → Databaslösenord");
        QTest::newRow("certificate of another CA") << "other" << Password
                                                   << QStringList{"krypterade förbindelsen (TLS)", "CA-filen", "TLS/SSL"};
        QTest::newRow("CA file missing") << "saknas.pem" << Password << QStringList{"saknas.pem", "finns inte"};
        QTest::newRow("wrong password") << "own" << "fel\\lösen,ord"
                                        << QStringList{"lösenordet är fel", whereToSet, "Access denied"};
        QTest::newRow("no password") << "" << ""
                                     << QStringList{"inget lösenord är angivet", whereToSet, "using password: NO"};
    }
    void refusals()
    {
        QFETCH(QString, ca);
        QFETCH(QString, heldPassword);
        QFETCH(QStringList, parts);
        if (ca == QLatin1String("own"))
            ca = m_certs.caFile();
        else if (ca == QLatin1String("other"))
            ca = m_otherCa.caFile();
        if (!heldPassword.isEmpty())
            CredentialStore::keep(key(), heldPassword);
        QTemporaryDir dir;
        RecordingHost rec;
        auto dm = connect(dir, hostLines(QStringLiteral("127.0.0.1"), ca), Database.toUtf8(), rec);
        QVERIFY(!dm->connected());
        QCOMPARE(rec.errors.size(), 1);
        for (const QString &part : parts)
            QVERIFY2(rec.errors.first().contains(part), qPrintable(rec.errors.first()));
        QVERIFY(!rec.errors.first().contains(Password));
        QVERIFY(!rec.errors.first().contains(QStringLiteral("fel\\lösen")));
    }

    // A server without TLS that keeps what it is sent: with a CA named the
    // login stops at the server's greeting, before the user or the password
    // leaves; without one the user's name goes, but its ask for the password
    // in clear over plain TCP ends the login with the password unsent.
    void plainServerIsToldNothing_data()
    {
        QTest::addColumn<bool>("namesCa");
        QTest::newRow("CA named") << true;
        QTest::newRow("no CA") << false;
    }
    void plainServerIsToldNothing()
    {
        QFETCH(bool, namesCa);
        PlainLoginServer plain;
        QVERIFY2(plain.error().isEmpty(), qPrintable(plain.error()));
        QString error;
        try {
            Connection::open(QStringLiteral("plain"), {QStringLiteral("127.0.0.1"), User, Password, Database,
                                                       plain.port(), namesCa ? m_certs.caFile() : QString()});
        } catch (const DbError &e) {
            error = e.text();
        }
        Connection::close(QStringLiteral("plain"));
        const QByteArray received = plain.received();
        if (namesCa) {
            QVERIFY2(error.contains(QStringLiteral("servern erbjuder ingen kryptering")), qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral("innan lösenordet skickades")), qPrintable(error));
            QCOMPARE(received, QByteArray());
        } else {
            // It asked for the password in clear over plain TCP: the login stopped there.
            QVERIFY(received.contains(User.toUtf8()));
            QVERIFY2(!received.contains(Password.toUtf8()), received.constData());
            QVERIFY2(error.contains(QStringLiteral("lösenordet i klartext över en okrypterad förbindelse")),
                     qPrintable(error));
            QVERIFY2(error.contains(QStringLiteral("rad 3 i plvhost.txt")), qPrintable(error));
        }
        QVERIFY(!error.contains(Password));
    }

    // A certificate of the named CA that names another host: the login stops
    // after the certificate, and the message says which name did not match.
    void certificateOfAnotherHost()
    {
        QVERIFY2(m_server.start(m_otherName.certFile(), m_otherName.keyFile()), qPrintable(m_server.error()));
        CredentialStore::keep(key(), Password);
        QTemporaryDir dir;
        RecordingHost rec;
        auto dm = connect(dir, hostLines(QStringLiteral("127.0.0.1"), m_otherName.caFile()), Database.toUtf8(), rec);
        QVERIFY(!dm->connected());
        QCOMPARE(rec.errors.size(), 1);
        const QString error = rec.errors.first();
        QVERIFY2(error.contains(QStringLiteral("serverns certifikat gäller inte namnet \"127.0.0.1\"")), qPrintable(error));
        QVERIFY(!error.contains(Password));
        // No login reached the server, so no account was refused.
        QVERIFY(!error.contains(QStringLiteral("Access denied")));
    }

    // Last: the server is started again without TLS.
    void serverWithoutTls()
    {
        QVERIFY2(m_server.start(), qPrintable(m_server.error()));
        CredentialStore::keep(key(), Password);
        CredentialStore::keep(CredentialStore::databaseKey(QStringLiteral("127.0.0.1"), PlainUser, m_server.port()), Password);
        {
            // A named CA demands encryption; the client library would go on in plain text.
            QTemporaryDir dir;
            RecordingHost rec;
            auto dm = connect(dir, hostLines(QStringLiteral("127.0.0.1"), m_certs.caFile(), PlainUser), Database.toUtf8(),
                              rec);
            QVERIFY(!dm->connected());
            QCOMPARE(rec.errors.size(), 1);
            QVERIFY2(rec.errors.first().contains(QStringLiteral("servern erbjuder ingen kryptering")),
                     qPrintable(rec.errors.first()));
        }
        {
            // The account must use TLS, which this server does not offer.
            QTemporaryDir dir;
            RecordingHost rec;
            auto dm = connect(dir, hostLines(QStringLiteral("127.0.0.1")), Database.toUtf8(), rec);
            QVERIFY(!dm->connected());
            QCOMPARE(rec.errors.size(), 1);
            QVERIFY2(rec.errors.first().contains(QStringLiteral("kräver en krypterad förbindelse (TLS)")),
                     qPrintable(rec.errors.first()));
        }
    }
};

QTEST_GUILESS_MAIN(TestNetworkConnection)
#include "tst_networkconnection.moc"
