/*
 * Checks how the password after the first comma in plvdb.txt is taken out of the file and put into
 * a credential store. Each test writes the file in a fresh temporary folder, runs
 * ConfigFiles::movePasswordToStore against a store that accepts, refuses or alters the secret, and
 * then compares the result code, the bytes in the file and what the store holds. The helpers work
 * on raw bytes, so a changed line end counts as a difference.
 */
#include "NoKeyringStore.h"
#include "ConfigFiles.h"
#include "CredentialStore.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// A store that says yes and keeps something else.
class GarblingStore : public MemoryCredentialStore
{
public:
    // Passes on the base store's result, so the caller sees no failure; "hemligt" is held as
    // "hemligt?", which only reading it back reveals.
    bool write(const QString &key, const QString &secret) override
    {
        return MemoryCredentialStore::write(key, secret + QStringLiteral("?"));
    }
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // The marker keeps a deleted file from passing for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeAll(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // A failed check here returns from this helper only: the test is marked as failed, but by
    // default its remaining steps still run.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(data), data.size());
}
} // namespace

// Moving the password of plvdb.txt's old "name,password" form into the
// protected store: the file is rewritten without it only once the store
// holds it, and otherwise left exactly as it was.
class TestPasswordMove : public QObject
{
    Q_OBJECT

    const QString Key = CredentialStore::databaseKey(QStringLiteral("db.example"), QStringLiteral("bettor"));

private Q_SLOTS:
    void moves_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("stored"); // empty with "after" == "before": nothing to move
        QTest::newRow("name and password") << QByteArray("plv,hemligt\n") << QByteArray("plv\n") << "hemligt";
        QTest::newRow("two commas: all after the first") << QByteArray("plv,ab,cd\n") << QByteArray("plv\n") << "ab,cd";
        // The rewritten first line gets a line end even where the old one had none.
        QTest::newRow("no line end") << QByteArray("trav2024,pw") << QByteArray("trav2024\n") << "pw";
        QTest::newRow("CR LF and later lines kept") << QByteArray("plv,pw\r\nanteckning\r\n")
                                                    << QByteArray("plv\r\nanteckning\r\n") << "pw";
        QTest::newRow("Swedish letters") << QByteArray("travår,lösen€\n") << QByteArray("travår\n") << "lösen€";
        // An empty password is still a password: the comma goes and "" is stored.
        QTest::newRow("empty password") << QByteArray("plv,\n") << QByteArray("plv\n") << "";
        QTest::newRow("plain name: nothing") << QByteArray("plv\n") << QByteArray("plv\n") << QString();
        // A backslash ahead of the comma makes the whole line a name, so the comma belongs to it.
        QTest::newRow("backslash: a name, nothing") << QByteArray("C:\\data\\plv,x\n") << QByteArray("C:\\data\\plv,x\n")
                                                    << QString();
    }
    void moves()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, stored);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvdb.txt"));
        writeAll(path, before);
        // Whether the file changes decides this, not whether stored is empty: "plv," has an empty
        // password and must still count as moved.
        const bool hasPassword = before != after;
        QCOMPARE(ConfigFiles::plainTextPassword(path).has_value(), hasPassword);

        MemoryCredentialStore store;
        const ConfigFiles::PasswordMove r = ConfigFiles::movePasswordToStore(path, store, Key);
        QCOMPARE(r.result, hasPassword ? ConfigFiles::PasswordMove::Moved : ConfigFiles::PasswordMove::Nothing);
        QCOMPARE(readAll(path), after);
        // The optional tells an empty password, held as "", from nullopt, where nothing was
        // stored.
        QCOMPARE(store.read(Key), hasPassword ? std::optional<QString>(stored) : std::nullopt);
        QVERIFY(!ConfigFiles::plainTextPassword(path));
        // The connection set-up now finds the name alone and takes the password from the store.
        const auto line = ConfigFiles::readDbFile(path).line;
        QVERIFY(!line.password);
        // The first line without its CR: "plv\r\nanteckning\r\n" is cut after the first line feed
        // to "plv\r\n" and becomes "plv\n".
        QCOMPARE(line.database + u'\n', QString::fromUtf8(after.left(after.indexOf('\n') + 1)).remove(u'\r'));
        // Nothing of the temporary file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("plvdb.txt")});
    }

    void storeWithoutKeyringLeavesFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvdb.txt"));
        writeAll(path, "plv,hemligt\n");
        NoKeyringStore store;
        const ConfigFiles::PasswordMove r = ConfigFiles::movePasswordToStore(path, store, Key);
        QCOMPARE(r.result, ConfigFiles::PasswordMove::StoreFailed);
        // The keyring's English catch-all is no reason to show.
        QCOMPARE(r.reason, QString());
        // The cause stays available as a code, so a caller can still tell the user about the
        // keyring.
        QCOMPARE(store.lastFailure(), CredentialStore::Failure::NoKeyring);
        QCOMPARE(readAll(path), QByteArray("plv,hemligt\n"));
    }

    void storeThatKeepsSomethingElseLeavesFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("plvdb.txt"));
        writeAll(path, "plv,hemligt\n");
        GarblingStore store;
        const ConfigFiles::PasswordMove r = ConfigFiles::movePasswordToStore(path, store, Key);
        // With a write that reported success, this result has to come from comparing the stored
        // secret with the password before the file is touched.
        QCOMPARE(r.result, ConfigFiles::PasswordMove::StoreFailed);
        QCOMPARE(readAll(path), QByteArray("plv,hemligt\n"));
    }

    void missingFileIsNothing()
    {
        QTemporaryDir dir;
        MemoryCredentialStore store;
        const QString path = dir.filePath(QStringLiteral("plvdb.txt"));
        QCOMPARE(ConfigFiles::movePasswordToStore(path, store, Key).result, ConfigFiles::PasswordMove::Nothing);
        // Nothing to move must not create the file either.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!store.read(Key));
    }
};

QTEST_GUILESS_MAIN(TestPasswordMove)
#include "tst_passwordmove.moc"
