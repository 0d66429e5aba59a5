/*
 * Checks how ConfigFiles reads two small text files: one with host, port, user and CA file, the
 * other with a database name and an optional password. Host and database lines are tested through
 * tables of contents and expected fields, while separate tests cover how the database file is
 * created or rewritten. Tests that touch the disk work in their own QTemporaryDir, which is
 * deleted when the test function ends, so no row sees files from another. Input that must be
 * refused is expected to throw std::runtime_error.
 */
#include "ConfigFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

class TestConfigFiles : public QObject
{
    Q_OBJECT

private:
    // Returns void because QVERIFY leaves the function with a plain return on failure. The file is
    // opened without the Text flag, so line ends reach the disk exactly as the row gives them.
    // Leaving the function closes the file, which flushes the data before the caller reads it.
    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private Q_SLOTS:
    // The lines are read by position: host with optional port, user, CA file. Port 0 means that
    // the line named no port. Contents are wrapped in QByteArray because a bare literal would be
    // stored as a QString and not fit the column type.
    void hostFile_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("caName"); // relative to the file's folder; empty: none
        // The defaults localhost and root apply only when the file is missing. A file that exists
        // but is empty gives an empty host and user, and a file with only a host leaves the user
        // empty instead of root.
        QTest::newRow("no file") << false << QByteArray() << "localhost" << 0 << "root" << "";
        QTest::newRow("host and user") << true << QByteArray("db.example\nbettor\n") << "db.example" << 0 << "bettor" << "";
        QTest::newRow("only a host") << true << QByteArray("db.example\n") << "db.example" << 0 << "" << "";
        QTest::newRow("host without line end") << true << QByteArray("db.example") << "db.example" << 0 << "" << "";
        QTest::newRow("empty host line") << true << QByteArray("\nbettor\n") << "" << 0 << "bettor" << "";
        QTest::newRow("empty user line") << true << QByteArray("db.example\n\n") << "db.example" << 0 << "" << "";
        QTest::newRow("CRLF lines") << true << QByteArray("db.example\r\nbettor\r\n") << "db.example" << 0 << "bettor"
                                    << "";
        QTest::newRow("empty file") << true << QByteArray() << "" << 0 << "" << "";
        QTest::newRow("address and port") << true << QByteArray("127.0.0.1:33071\nbettor\n") << "127.0.0.1" << 33071
                                          << "bettor" << "";
        QTest::newRow("name and port, CRLF") << true << QByteArray("db.example:3307\r\nbettor\r\n") << "db.example"
                                             << 3307 << "bettor" << "";
        // An IPv6 address holds colons itself, so ::1 must not be split into host and port. A port
        // needs brackets, as in [::1]:3307, and the brackets are not part of the resulting host.
        QTest::newRow("IPv6 alone") << true << QByteArray("::1\nbettor\n") << "::1" << 0 << "bettor" << "";
        QTest::newRow("IPv6 and port") << true << QByteArray("[::1]:3307\nbettor\n") << "::1" << 3307 << "bettor" << "";
        QTest::newRow("IPv6 in brackets") << true << QByteArray("[fe80::1]\n") << "fe80::1" << 0 << "" << "";
        QTest::newRow("CA file") << true << QByteArray("db.example:3307\nbettor\nca.pem\n") << "db.example" << 3307
                                 << "bettor" << "ca.pem";
        // An editor leaves blanks unseen; the server would take them for part of the name.
        QTest::newRow("blanks around host and user") << true << QByteArray(" db.example:3307 \t\nbettor \t \r\n") << "db.example"
                                                     << 3307 << "bettor" << "";
        QTest::newRow("blanks before the user") << true << QByteArray("db.example\n  bettor\n") << "db.example" << 0
                                                << "bettor" << "";
        QTest::newRow("empty CA line") << true << QByteArray("db.example\nbettor\n\n") << "db.example" << 0 << "bettor"
                                       << "";
    }
    void hostFile()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QFETCH(QString, caName);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvhost.txt"));
        // Without this step the path names a file that does not exist, which is the case with the
        // defaults; writing empty content would test the empty file instead.
        if (exists)
            writeFile(path, content);
        const auto s = ConfigFiles::readHostFile(path);
        QTEST(s.host, "host");
        QTEST(s.port, "port");
        QTEST(s.user, "user");
        // The CA name is resolved against the folder of the host file, not the working directory.
        // That folder is new for each row, so the expected path is built here and cannot be a
        // table column. Without a CA line the field must be empty.
        QCOMPARE(s.sslCa, caName.isEmpty() ? QString() : QFileInfo(dir.filePath(caName)).absoluteFilePath());
    }

    // A bad port must stop the reading, not fall back to port 0, which would look like a line
    // without a port. That is also why a written 0 is refused. 65536 is one above the highest TCP
    // port, and +3306 is refused although QString::toInt would accept the sign.
    void hostFileWithBadPortIsRefused_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("letters") << QByteArray("db.example:abc");
        QTest::newRow("empty port") << QByteArray("db.example:");
        QTest::newRow("zero") << QByteArray("db.example:0");
        QTest::newRow("too large") << QByteArray("db.example:65536");
        QTest::newRow("sign") << QByteArray("db.example:+3306");
        QTest::newRow("open bracket") << QByteArray("[::1:3306");
        QTest::newRow("text after bracket") << QByteArray("[::1]3306");
    }
    void hostFileWithBadPortIsRefused()
    {
        QFETCH(QByteArray, line);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvhost.txt"));
        writeFile(path, line + "\nbettor\n");
        // Passes for std::runtime_error or a type derived from it; no exception, or one of another
        // type, fails the row.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ConfigFiles::readHostFile(path));
    }

    // The line is split at the first comma, so plv,ab,cd gives the password ab,cd. A backslash
    // before that comma keeps the whole line as the name: C:\\data\\plv,x has no password, while
    // plv,a\\b has one.
    void dbLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain name") << "plv" << "plv" << false << "";
        QTest::newRow("name and password") << "plv,hemligt" << "plv" << true << "hemligt";
        QTest::newRow("two commas") << "plv,ab,cd" << "plv" << true << "ab,cd";
        // A comma with nothing after it gives a password that is present but empty, unlike plv
        // alone, which has none. The hasPassword column keeps the two apart.
        QTest::newRow("empty password") << "plv," << "plv" << true << "";
        QTest::newRow("backslash") << "C:\\data\\plv" << "C:\\data\\plv" << false << "";
        QTest::newRow("backslash before comma") << "C:\\data\\plv,x" << "C:\\data\\plv,x" << false << "";
        // A password may hold a backslash; only a folder path before the comma makes the line a name.
        QTest::newRow("backslash after comma") << "plv,a\\b" << "plv" << true << "a\\b";
        QTest::newRow("backslash and comma in password") << "plv,a\\b,c" << "plv" << true << "a\\b,c";
    }
    void dbLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, hasPassword);
        const auto r = ConfigFiles::parseDbLine(line);
        QTEST(r.database, "database");
        // Comparing has_value first ends the test on a mismatch, so the optional is dereferenced
        // below only when it holds a password.
        QCOMPARE(r.password.has_value(), hasPassword);
        if (hasPassword)
            QTEST(*r.password, "password");
    }

    // Reading a missing file also creates it: the default name plv is returned, rewritten reports
    // the write, and the first line is read back from disk to prove it.
    void dbFileMissingIsCreated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvdb.txt"));
        const auto r = ConfigFiles::readDbFile(path);
        QVERIFY(r.rewritten);
        QCOMPARE(r.line.database, QStringLiteral("plv"));
        QCOMPARE(ConfigFiles::firstLine(path).value_or(QString()), QStringLiteral("plv"));
    }

    // An empty first line counts as no name, even if text follows. The file is replaced as a
    // whole, so the line other is gone and just plv remains.
    void dbFileEmptyFirstLineIsRewritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvdb.txt"));
        writeFile(path, "\nother\n");
        const auto r = ConfigFiles::readDbFile(path);
        QVERIFY(r.rewritten);
        QCOMPARE(r.line.database, QStringLiteral("plv"));
        QFile f(path);
        // Opened without the Text flag, so the comparison covers the exact bytes, including a
        // single \\n as line end.
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("plv\n"));
    }

    // A first line with a name is used as it stands, so rewritten stays false and the default plv
    // does not replace trav2024.
    void dbFileCommaFormKeepsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvdb.txt"));
        writeFile(path, "trav2024,pw\n");
        const auto r = ConfigFiles::readDbFile(path);
        QVERIFY(!r.rewritten);
        QCOMPARE(r.line.database, QStringLiteral("trav2024"));
        QCOMPARE(r.line.password.value_or(QString()), QStringLiteral("pw"));
    }

    void dbFileThatCannotBeWrittenThrows()
    {
        QTemporaryDir dir;
        // The parent folders do not exist and opening a QFile does not create them, so the default
        // file cannot be written. The caller must get an exception, not a default name that was
        // never saved.
        const QString path = dir.filePath(QStringLiteral("no/such/folder/plvdb.txt"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ConfigFiles::readDbFile(path));
    }
};

// This defines main, so the file needs a test program of its own and cannot be linked together
// with another test that does the same.
QTEST_GUILESS_MAIN(TestConfigFiles)
#include "tst_configfiles.moc"
