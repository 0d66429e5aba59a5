#include "ConfigFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestConfigFiles : public QObject
{
    Q_OBJECT

private:
    static void writeFile(const QString &path, const QByteArray &data)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
    }

private Q_SLOTS:
    void hostFile_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("user");
        QTest::newRow("no file") << false << QByteArray() << "localhost" << "root";
        QTest::newRow("host and user") << true << QByteArray("db.example\nbettor\n") << "db.example" << "bettor";
        QTest::newRow("only a host") << true << QByteArray("db.example\n") << "db.example" << "";
        QTest::newRow("host without line end") << true << QByteArray("db.example") << "db.example" << "";
        QTest::newRow("empty host line") << true << QByteArray("\nbettor\n") << "" << "bettor";
        QTest::newRow("empty user line") << true << QByteArray("db.example\n\n") << "db.example" << "";
        QTest::newRow("CRLF lines") << true << QByteArray("db.example\r\nbettor\r\n") << "db.example" << "bettor";
        QTest::newRow("empty file") << true << QByteArray() << "" << "";
    }
    void hostFile()
    {
        QFETCH(bool, exists);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvhost.txt"));
        if (exists)
            writeFile(path, content);
        const auto s = ConfigFiles::readHostFile(path);
        QTEST(s.host, "host");
        QTEST(s.user, "user");
    }

    void dbLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("database");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("password");
        QTest::newRow("plain name") << "plv" << "plv" << false << "";
        QTest::newRow("name and password") << "plv,hemligt" << "plv" << true << "hemligt";
        QTest::newRow("two commas") << "plv,ab,cd" << "plv" << true << "ab,cd";
        QTest::newRow("empty password") << "plv," << "plv" << true << "";
        QTest::newRow("backslash") << "C:\\data\\plv" << "C:\\data\\plv" << false << "";
        QTest::newRow("backslash before comma") << "C:\\data\\plv,x" << "C:\\data\\plv,x" << false << "";
        QTest::newRow("backslash after comma") << "plv,a\\b" << "plv,a\\b" << false << "";
    }
    void dbLine()
    {
        QFETCH(QString, line);
        QFETCH(bool, hasPassword);
        const auto r = ConfigFiles::parseDbLine(line);
        QTEST(r.database, "database");
        QCOMPARE(r.password.has_value(), hasPassword);
        if (hasPassword)
            QTEST(*r.password, "password");
    }

    void dbFileMissingIsCreated()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvdb.txt"));
        const auto r = ConfigFiles::readDbFile(path);
        QVERIFY(r.rewritten);
        QCOMPARE(r.line.database, QStringLiteral("plv"));
        QCOMPARE(ConfigFiles::firstLine(path).value_or(QString()), QStringLiteral("plv"));
    }

    void dbFileEmptyFirstLineIsRewritten()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvdb.txt"));
        writeFile(path, "\nother\n");
        const auto r = ConfigFiles::readDbFile(path);
        QVERIFY(r.rewritten);
        QCOMPARE(r.line.database, QStringLiteral("plv"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("plv\n"));
    }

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
        const QString path = dir.filePath(QStringLiteral("no/such/folder/plvdb.txt"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ConfigFiles::readDbFile(path));
    }
};

QTEST_GUILESS_MAIN(TestConfigFiles)
#include "tst_configfiles.moc"
