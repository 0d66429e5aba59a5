/*
 * Checks that a save either replaces its target whole or leaves the earlier file as it was. A
 * SafeSave object takes data through write() or device(), and commit() then tells whether the
 * target was replaced; the one-call functions are judged by the message they return or throw and
 * by the files afterwards. Disk faults are real ones, made on a SmallDisk that must report
 * mounted() before use. The usual order is to put the old file, cause the fault, save, compare the
 * old bytes, and let others() look for leftovers.
 */
#include "SafeSave.h"
#include "SettingsSave.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A missing file gives a marker, so it cannot equal an expected empty or old content.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<saknas>");
    return f.readAll();
}

void put(const QString &path, const QByteArray &bytes)
{
    // The file is closed when the helper returns, so the bytes are written out before the test's
    // next step.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The files in a folder besides the ones named: a temporary left behind shows here.
QStringList others(const QString &dir, const QStringList &known)
{
    QStringList res;
    // Hidden is needed because a temporary file may have a name that starts with a dot. Folders
    // are not listed.
    const QStringList all = QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &n : all)
        if (!known.contains(n))
            res << n;
    return res;
}

const QByteArray Gammal = "gammal fil som ska finnas kvar\n";

} // namespace

// A slot ending in _data supplies the rows for the slot it is named after. Each test makes its own
// folder or disk, so none relies on what another left behind.
class TestSafeSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failureKeepsOldFile_data();
    void failureKeepsOldFile();
    void failedDeviceWriteIsRemembered();
    void notARegularFile();
    void replacesAndKeepsPermissions();
    void writesThroughALink();
    void cancelKeepsOldFile();
    void reasons_data();
    void reasons();
    void throwsTheMessage();
    void settingsKeepOtherKeys();
    void settingsOnAFullDisk();
    void setIsAllOrNone_data();
    void setIsAllOrNone();
};

void TestSafeSave::failureKeepsOldFile_data()
{
    // kind picks the fault that the test sets up; reason is the end of the expected message.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("data larger than the disk") << "stor" << "disken är full";
    QTest::newRow("disk already full") << "full" << "disken är full";
    // Creating a file without a free inode fails with ENOSPC, as on a full disk, hence the same
    // text.
    QTest::newRow("no inode left") << "inoder" << "disken är full";
    QTest::newRow("read-only disk") << "skrivskyddad" << "disken är skrivskyddad";
    QTest::newRow("renderer failed") << "eget" << "sidan kunde inte ritas";
}

// Every way a save can fail leaves the earlier file as it was, no temporary beside it, and a Swedish reason.
void TestSafeSave::failureKeepsOldFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // The disk holds 64 KiB: too little for the 256 KiB of "stor", while the 4096 bytes of the
    // other kinds would fit if nothing else were wrong.
    SmallDisk disk(64 * 1024, kind == QLatin1String("inoder") ? 4 : 0);
    QVERIFY2(disk.mounted(), qPrintable(disk.error()));
    const QString target = disk.filePath(QStringLiteral("spel.xml"));
    // The old file has to be in place before the disk is filled or made read-only, as it could not
    // be written afterwards.
    put(target, Gammal);
    QStringList known{QStringLiteral("spel.xml")};

    QByteArray bytes(4096, 'x');
    if (kind == QLatin1String("stor")) {
        bytes = QByteArray(256 * 1024, 'x');
    } else if (kind == QLatin1String("full")) {
        QVERIFY(disk.fill());
        // The file that fill() leaves on the disk is expected there, not a leftover of the save.
        known << QStringLiteral("fyllnad");
    } else if (kind == QLatin1String("inoder")) {
        // Use up every inode with empty files; the disk then has room for no new file at all.
        for (int i = 0; i < 100; ++i) {
            QFile f(disk.filePath(QStringLiteral("tom%1").arg(i)));
            if (!f.open(QIODevice::WriteOnly))
                break;
            known << QStringLiteral("tom%1").arg(i);
        }
    } else if (kind == QLatin1String("skrivskyddad")) {
        QVERIFY(disk.remountReadOnly());
    }

    SafeSave f(target);
    bool ok = f.write(bytes);
    // The write itself went well here; the caller reports its own error, and commit() must refuse
    // because of it.
    if (kind == QLatin1String("eget"))
        f.fail(reason);
    // commit() stands first so that it runs even when the write has failed; with ok first, &&
    // would skip it and its refusal would go untested.
    ok = f.commit() && ok;
    QVERIFY(!ok);
    QCOMPARE(f.errorString(), QStringLiteral("Kan inte skriva filen ") + target + QStringLiteral(": ") + reason);
    QCOMPARE(readAll(target), Gammal);
    QCOMPARE(others(disk.path(), known), QStringList());
}

// A writer that streams through the device and never looks at a result still cannot commit a cut file.
void TestSafeSave::failedDeviceWriteIsRemembered()
{
    SmallDisk disk;
    QVERIFY2(disk.mounted(), qPrintable(disk.error()));
    const QString target = disk.filePath(QStringLiteral("rapport.txt"));
    put(target, Gammal);
    {
        SafeSave f(target);
        QTextStream ts(f.device());
        // Each line is 19 characters plus the number, 468 890 bytes in all, which is meant to
        // overrun the disk.
        for (int i = 0; i < 20000; ++i)
            ts << "rad " << i << " med lite text\n";
        // QTextStream keeps text in a buffer of its own; without the flush the last part would not
        // have reached the device when commit() decides.
        ts.flush();
        QVERIFY(!f.commit());
        QCOMPARE(f.errorString(), QStringLiteral("Kan inte skriva filen %1: disken är full").arg(target));
    }
    // Read after the block has ended, so that whatever the SafeSave destructor does is included in
    // what is checked.
    QCOMPARE(readAll(target), Gammal);
    QCOMPARE(others(disk.path(), {QStringLiteral("rapport.txt")}), QStringList());
}

// A device is never replaced by a plain file, and a path that refuses every write says so.
void TestSafeSave::notARegularFile()
{
    // On Linux every write to this device fails with ENOSPC. The expected message names the kind
    // of file instead, so that check must win over the write error.
    const QString full = QStringLiteral("/dev/full");
    QVERIFY(QFileInfo(full).exists());
    SafeSave f(full);
    QVERIFY(!f.write("x"));
    QVERIFY(!f.commit());
    QCOMPARE(f.errorString(), QStringLiteral("Kan inte skriva filen /dev/full: det är ingen vanlig fil"));
    struct stat st {};
    // Asks the system again after the attempt: a file renamed over the path would show up here as
    // a regular file instead of a character device.
    QCOMPARE(::stat("/dev/full", &st), 0);
    QVERIFY(S_ISCHR(st.st_mode));

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("mapp")));
    QCOMPARE(SafeSave::saveBytes(dir.filePath(QStringLiteral("mapp")), "x"),
             QStringLiteral("Kan inte skriva filen %1: det finns en mapp med det namnet").arg(dir.filePath(QStringLiteral("mapp"))));
    // saveBytes does not create a missing folder; it reports it.
    QCOMPARE(SafeSave::saveBytes(dir.filePath(QStringLiteral("saknas/fil.txt")), "x"),
             QStringLiteral("Kan inte skriva filen %1: mappen finns inte").arg(dir.filePath(QStringLiteral("saknas/fil.txt"))));
    // An empty path gets the same reason, with nothing where the name would stand.
    QCOMPARE(SafeSave::saveBytes(QString(), "x"), QStringLiteral("Kan inte skriva filen : mappen finns inte"));
}

void TestSafeSave::replacesAndKeepsPermissions()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("inst.txt"));
    put(target, Gammal);
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(SafeSave::saveBytes(target, "ny\n"), QString());
    QCOMPARE(readAll(target), QByteArray("ny\n"));
    // The mask 0x7077 keeps the owner, group and other digits and drops the 0x0700 digit, which Qt
    // fills with the current user's own rights. A file readable and writable by its owner may give
    // 0x6600, which becomes 0x6000, that is ReadOwner and WriteOwner.
    QCOMPARE(QFile::permissions(target) & QFileDevice::Permissions(0x7077), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(others(dir.path(), {QStringLiteral("inst.txt")}), QStringList());

    // An empty file is a file like any other.
    QCOMPARE(SafeSave::saveBytes(dir.filePath(QStringLiteral("tom.txt")), QByteArray()), QString());
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("tom.txt"))));
}

void TestSafeSave::writesThroughALink()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("riktig.txt"));
    const QString link = dir.filePath(QStringLiteral("lank.txt"));
    put(real, Gammal);
    QVERIFY(QFile::link(real, link));
    QCOMPARE(SafeSave::saveBytes(link, "ny\n"), QString());
    // Replacing the path as given would have put a plain file where the link was and left the old
    // text in the file it points to.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(real), QByteArray("ny\n"));
}

void TestSafeSave::cancelKeepsOldFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("a.txt"));
    put(target, Gammal);
    {
        SafeSave f(target);
        QVERIFY(f.write("halv"));
        f.cancel();
        // A cancelled save cannot be committed, even though its write succeeded.
        QVERIFY(!f.commit());
    }
    {
        // Nothing can be asked of this object once it is gone; the checks after the block show
        // that its destructor removed the temporary file and left the target alone.
        SafeSave f(target);
        QVERIFY(f.write("halv"));
        // Dropped without commit, as when a writer throws halfway.
    }
    QCOMPARE(readAll(target), Gammal);
    QCOMPARE(others(dir.path(), {QStringLiteral("a.txt")}), QStringList());
}

void TestSafeSave::reasons_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<QString>("text");
    QTest::newRow("ENOSPC") << ENOSPC << "disken är full";
    QTest::newRow("EDQUOT") << EDQUOT << "användarens diskutrymme är slut";
    QTest::newRow("EROFS") << EROFS << "disken är skrivskyddad";
    QTest::newRow("EACCES") << EACCES << "behörighet saknas";
    QTest::newRow("EPERM") << EPERM << "behörighet saknas";
    QTest::newRow("ENOENT") << ENOENT << "mappen finns inte";
    QTest::newRow("EIO") << EIO << "skrivfel på disken";
    QTest::newRow("EFBIG") << EFBIG << "filen blir för stor";
    QTest::newRow("ENAMETOOLONG") << ENAMETOOLONG << "namnet är för långt";
    // A number without a text of its own is shown as it is, so the message still says something
    // that can be looked up.
    QTest::newRow("unknown number") << 9999 << "systemfel nr 9999";
}

void TestSafeSave::reasons()
{
    QFETCH(int, err);
    QFETCH(QString, text);
    QCOMPARE(SafeSave::reason(err), text);
    // The system's own wording, often English, must not slip into the Swedish message; letter case
    // is ignored so that a changed first letter does not hide it.
    QVERIFY(!SafeSave::reason(err).contains(QString::fromLocal8Bit(std::strerror(err)), Qt::CaseInsensitive));
}

void TestSafeSave::throwsTheMessage()
{
    SmallDisk disk;
    QVERIFY2(disk.mounted(), qPrintable(disk.error()));
    const QString target = disk.filePath(QStringLiteral("rapport.html"));
    put(target, Gammal);
    try {
        SafeSave::saveBytesOrThrow(target, QByteArray(256 * 1024, 'x'));
        // Reached only if nothing was thrown, which would mean that 256 KiB had been accepted.
        QFAIL("no error");
    } catch (const std::exception &e) {
        // what() carries bytes; they are read as UTF-8 because the message has Swedish letters.
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Kan inte skriva filen %1: disken är full").arg(target));
    }
    QCOMPARE(readAll(target), Gammal);
}

// A settings change keeps every other key of the file, and a new reader sees the change.
void TestSafeSave::settingsKeepOtherKeys()
{
    QTemporaryDir dir;
    // The folder mapp does not exist yet. Unlike saveBytes, saveSettings must create it for the
    // first save to succeed.
    const QString ini = dir.filePath(QStringLiteral("mapp/inst.ini"));
    // The comma in the caption matters: in an INI file QSettings reads an unquoted comma as a list
    // separator, so the value must come back as one string.
    QCOMPARE(saveSettings(ini, {{QStringLiteral("TfrmA/Top"), 10}, {QStringLiteral("TfrmA/Caption"), QStringLiteral("Åby, V75")}}),
             QString());
    // Top goes from 10 to 11, while Caption is not mentioned and must survive from the first call.
    QCOMPARE(saveSettings(ini, {{QStringLiteral("TfrmB/Top"), 20}, {QStringLiteral("TfrmA/Top"), 11},
                                {QStringLiteral("TfrmB/InitMax"), true}}),
             QString());
    const QSettings s(ini, QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("TfrmA/Top")).toInt(), 11);
    QCOMPARE(s.value(QStringLiteral("TfrmA/Caption")).toString(), QStringLiteral("Åby, V75"));
    QCOMPARE(s.value(QStringLiteral("TfrmB/Top")).toInt(), 20);
    QCOMPARE(s.value(QStringLiteral("TfrmB/InitMax")).toBool(), true);
    QCOMPARE(others(QFileInfo(ini).absolutePath(), {QStringLiteral("inst.ini")}), QStringList());
}

void TestSafeSave::settingsOnAFullDisk()
{
    SmallDisk disk;
    QVERIFY2(disk.mounted(), qPrintable(disk.error()));
    const QString ini = disk.filePath(QStringLiteral("inst.ini"));
    QCOMPARE(saveSettings(ini, {{QStringLiteral("medlem/webbvard"), QStringLiteral("www.example.se")}}), QString());
    // The raw bytes are kept for comparison, so a file rewritten with the same values in another
    // form would also be noticed.
    const QByteArray fore = readAll(ini);
    QVERIFY(disk.fill());
    // The 3000-character value needs more room than the filled disk has.
    QCOMPARE(saveSettings(ini, {{QStringLiteral("medlem/ftpvard"), QString(3000, QLatin1Char('f'))}}),
             QStringLiteral("Kan inte skriva filen %1: disken är full").arg(ini));
    QCOMPARE(readAll(ini), fore);
}

void TestSafeSave::setIsAllOrNone_data()
{
    // message is the end of the expected text, from the file's name on; an empty one means that
    // all three files are to be replaced.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("all written") << "ok" << QString();
    // The failing file is last, so a.txt and b.txt could already have been replaced if each were
    // finished on its own.
    QTest::newRow("third is a folder") << "mapp" << "c.txt: det finns en mapp med det namnet";
    QTest::newRow("disk full at the second") << "full" << "b.txt: disken är full";
}

// Files saved together are replaced together: when one of them cannot be
// written none is replaced, the message names that one, and no temporary or
// kept copy is left behind.
void TestSafeSave::setIsAllOrNone()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    SmallDisk disk;
    QVERIFY2(disk.mounted(), qPrintable(disk.error()));
    QStringList known{QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")};
    put(disk.filePath(QStringLiteral("a.txt")), "gammal a\n");
    put(disk.filePath(QStringLiteral("b.txt")), "gammal b\n");
    if (kind == u"mapp") {
        QVERIFY(QDir(disk.path()).mkdir(QStringLiteral("c.txt")));
        // c.txt is a folder in this case, and others() lists files only.
        known.removeLast();
    } else {
        put(disk.filePath(QStringLiteral("c.txt")), "gammal c\n");
    }
    if (kind == u"full") {
        // Room for one new file beside the old ones, not for two.
        QVERIFY(disk.fill());
        known << QStringLiteral("fyllnad");
        QFile fyllnad(disk.filePath(QStringLiteral("fyllnad")));
        // The 5 bytes of "ny a\n" still take a whole block. The 4096 bytes given back are
        // therefore used up by the new a.txt, and b.txt is the first to fail, as the row expects.
        QVERIFY(fyllnad.resize(fyllnad.size() - 4096));
    }
    const QString fel = SafeSave::saveTogether({{disk.filePath(QStringLiteral("a.txt")), "ny a\n"},
                                                {disk.filePath(QStringLiteral("b.txt")), "ny b\n"},
                                                {disk.filePath(QStringLiteral("c.txt")), "ny c\n"}});
    if (message.isEmpty()) {
        QCOMPARE(fel, QString());
        for (const char *n : {"a", "b", "c"})
            QCOMPARE(readAll(disk.filePath(QLatin1String(n) + QStringLiteral(".txt"))), QByteArray("ny ") + n + "\n");
    } else {
        // The folder's path differs from run to run, so only the start and the end of the message
        // are compared.
        QVERIFY2(fel.startsWith(QStringLiteral("Kan inte skriva filen ")) && fel.endsWith(message), qPrintable(fel));
        QCOMPARE(readAll(disk.filePath(QStringLiteral("a.txt"))), QByteArray("gammal a\n"));
        QCOMPARE(readAll(disk.filePath(QStringLiteral("b.txt"))), QByteArray("gammal b\n"));
        // In the "mapp" case there is no old c.txt to read back.
        if (kind != u"mapp")
            QCOMPARE(readAll(disk.filePath(QStringLiteral("c.txt"))), QByteArray("gammal c\n"));
    }
    QCOMPARE(others(disk.path(), known), QStringList());
}

QTEST_GUILESS_MAIN(TestSafeSave)
#include "tst_safesave.moc"
