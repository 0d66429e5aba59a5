/*
 * Checks how the program's folders are stored, completed and looked up. Paths are saved to the
 * single row of the path table with a trailing separator, and an empty path is kept empty, which
 * makes folder() fall back to a place below the program folder. The first tests work on objects in
 * memory; the later ones save and load through one shared database, and insertsRowWhenMissing
 * deletes the row itself to get its starting point.
 */
#include "Sokvagar.h"
#include "TestDb.h"

#include <QtTest>
#include <memory>

class TestSokvagar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;

private Q_SLOTS:
    void initTestCase()
    {
        try {
            // A database that cannot be set up throws DbError, which is turned into a failure
            // showing the setup text.
            m_t = std::make_unique<TestDb>(QStringLiteral("sokvagar"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase() { m_t.reset(); }

    void trailingSeparator_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Adding a separator here would turn "no folder chosen" into the root folder.
        QTest::newRow("empty stays empty") << QString() << QString();
        QTest::newRow("added") << "/home/a/spel" << "/home/a/spel/";
        QTest::newRow("kept") << "/home/a/spel/" << "/home/a/spel/";
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("relative") << "spel" << "spel/";
    }
    void trailingSeparator()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(Sokvagar::withTrailingSeparator(in), out);
    }

    void defaultsBelowProgramFolder_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expected");
        // Spel is the program folder itself; the other kinds each have a subfolder.
        QTest::newRow("spel") << int(Sokvagar::Mapp::Spel) << "/opt/plv/";
        QTest::newRow("script") << int(Sokvagar::Mapp::Script) << "/opt/plv/script/";
        QTest::newRow("html") << int(Sokvagar::Mapp::Html) << "/opt/plv/html/";
        QTest::newRow("xml") << int(Sokvagar::Mapp::Xml) << "/opt/plv/xml/";
        QTest::newRow("backup") << int(Sokvagar::Mapp::Backup) << "/opt/plv/backup/";
    }
    void defaultsBelowProgramFolder()
    {
        // The enum travels through the data table as an int and is cast back below, so it needs no
        // metatype declaration.
        QFETCH(int, kind);
        QFETCH(QString, expected);
        const Sokvagar empty;
        // The program folder may come with or without its last separator; the result must be the
        // same, with no doubled slash.
        QCOMPARE(empty.folder(Sokvagar::Mapp(kind), QStringLiteral("/opt/plv")), expected);
        QCOMPARE(empty.folder(Sokvagar::Mapp(kind), QStringLiteral("/opt/plv/")), expected);
    }

    void storedFolderWins()
    {
        Sokvagar s;
        s.backup = QStringLiteral("/mnt/kopior");
        s.spel = QStringLiteral("/mnt/spel/");
        QCOMPARE(s.folder(Sokvagar::Mapp::Backup, QStringLiteral("/opt/plv")), QStringLiteral("/mnt/kopior/"));
        QCOMPARE(s.folder(Sokvagar::Mapp::Spel, QStringLiteral("/opt/plv")), QStringLiteral("/mnt/spel/"));
        // Each folder falls back on its own: xml is empty here and gets the default although two
        // others are set.
        QCOMPARE(s.folder(Sokvagar::Mapp::Xml, QStringLiteral("/opt/plv")), QStringLiteral("/opt/plv/xml/"));
    }

    void saveAddsSeparatorAndKeepsEmpty()
    {
        Sokvagar s;
        s.data = QStringLiteral("/data");
        s.spel = QStringLiteral("/spel/");
        // The letter å must survive the way to the database and back.
        s.script = QStringLiteral("/home/åsa/script");
        s.html = QString();
        s.xml = QStringLiteral("/xml");
        s.backup = QString();
        // save returns the paths as they were stored, so the caller sees the added separators
        // without loading again.
        const Sokvagar stored = Sokvagar::save(m_t->db(), s);
        QCOMPARE(stored.data, QStringLiteral("/data/"));
        QCOMPARE(stored.spel, QStringLiteral("/spel/"));

        const Sokvagar back = Sokvagar::load(m_t->db());
        QCOMPARE(back.data, QStringLiteral("/data/"));
        QCOMPARE(back.spel, QStringLiteral("/spel/"));
        QCOMPARE(back.script, QStringLiteral("/home/åsa/script/"));
        QCOMPARE(back.html, QString());
        QCOMPARE(back.xml, QStringLiteral("/xml/"));
        QCOMPARE(back.backup, QString());
        // An empty backup folder means the one below the program folder.
        QCOMPARE(back.folder(Sokvagar::Mapp::Backup, QStringLiteral("/opt/plv")), QStringLiteral("/opt/plv/backup/"));
        // Saving must reuse the row, not add another.
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM path")).toInt(), 1);
    }

    void insertsRowWhenMissing()
    {
        m_t->db().exec(QStringLiteral("DELETE FROM path"));
        // Loading with no row is no error: it gives empty paths, and folder() then answers with
        // the defaults.
        const Sokvagar none = Sokvagar::load(m_t->db());
        QCOMPARE(none.spel, QString());
        QCOMPARE(none.folder(Sokvagar::Mapp::Spel, QStringLiteral("/opt/plv")), QStringLiteral("/opt/plv/"));

        Sokvagar s;
        s.html = QStringLiteral("/webb");
        Sokvagar::save(m_t->db(), s);
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT COUNT(*) FROM path")).toInt(), 1);
        // The new row must get id 1.
        QCOMPARE(m_t->db().scalar(QStringLiteral("SELECT html FROM path WHERE id = 1")).toString(), QStringLiteral("/webb/"));
    }

    void failingSaveThrowsServerText()
    {
        Sokvagar s;
        // The server has to refuse the value rather than cut it, since a shortened path would
        // point to another folder.
        s.spel = QString(60, QLatin1Char('x')); // the column holds 50 characters
        try {
            Sokvagar::save(m_t->db(), s);
            // Reached if the save went through. QFAIL does not raise a DbError, so it cannot end
            // up in the catch below.
            QFAIL("no error");
        } catch (const DbError &e) {
            // The server's message names the column, which tells the user which folder is too
            // long.
            QVERIFY2(e.text().contains(QStringLiteral("spel")), qPrintable(e.text()));
        }
    }
};

QTEST_GUILESS_MAIN(TestSokvagar)
#include "tst_sokvagar.moc"
