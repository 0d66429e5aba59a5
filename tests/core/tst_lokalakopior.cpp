/*
 * Runs the LokalaKopior functions against a test database and files in a temporary folder,
 * checking both the files and the tables afterwards. A typical test saves a set with skrivKopior,
 * edits its files, changes the tables so that they differ from the files, and calls lasKopior. It
 * then compares a tableDigest taken before the read with one taken after: a good set must bring
 * the saved values back, and a refused one must leave the tables untouched. The last tests do the
 * same for tvl.skv and the three equation files. The database, the data module and the backup
 * folder are shared by the test functions, so what one leaves behind meets the next, except for
 * what init sets again.
 */
#include "DbError.h"
#include "LokalaKopior.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray lasFil(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the text "(saknas)" and not an empty array, so a missing
    // file and an empty one look different in a failed comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(saknas)");
}
void skrivFil(const QString &path, const QByteArray &text)
{
    QFile f(path);
    // WriteOnly empties an existing file first, so the text replaces the old content. Text mode is
    // left off on purpose of the tests: "\r\n" and a lone "\r" must reach the disk byte for byte.
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
}
// The file without its last line: a copy set as earlier versions wrote it,
// or a file cut at its last line end.
QByteArray utanSistaRaden(const QByteArray &text)
{
    // The search starts at size - 2 to step over the line break that ends the text. "a\r\nb\r\n"
    // has its last '\n' at 5, the search from 4 finds the one at 2, and left(3) gives "a\r\n".
    // With a single line nothing is found, -1 + 1 is 0, and the result is empty.
    return text.left(text.lastIndexOf('\n', text.size() - 2) + 1);
}
// lineEndsOfEveryKind pairs these names with its line ends by index, so the order here and the
// order of its array must stay the same.
const char *const Kopior[] = {"parm.txt", "installning.txt", "color.txt"};
} // namespace

// Settings copies written and read back, and tables re-imported from semicolon files.
class TestLokalaKopior : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Made from m_t by attachDataModule. Declared after it, so it is also destroyed first if
    // cleanupTestCase has not already released both.
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;

    const Db &db() const { return m_t->db(); }
    // The folder is not created anywhere in these tests: skrivKopior has to make it on the first
    // save. Later tests write over the files that are already there.
    QString mapp() const { return m_dir.filePath(QStringLiteral("backup")); }
    // Covers the three tables of a set in one value, so a single comparison shows whether a read
    // changed any of them.
    QString installningar() const { return tableDigest(db(), {"parm", "installning", "color"}); }
    // The set in the folder made as an earlier version wrote it: no end lines.
    void somTidigareVersion() const
    {
        // Call this once after a fresh skrivKopior. It takes the last line off whatever it is, so
        // a second call would remove a row of data.
        for (const char *fil : Kopior) {
            const QString path = mapp() + u'/' + QLatin1String(fil);
            skrivFil(path, utanSistaRaden(lasFil(path)));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("lokalakopior"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            // A DbError is turned into a readable failure here. When initTestCase fails, Qt Test
            // runs none of the test functions, so they need not check the two pointers.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes before the database it was attached to.
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        // Runs before every test function and every data row. The color table is built anew with
        // ids 0 to 6, but parm and installning only get the named columns set in their row with id
        // 1. Whatever else a test writes there stays for the following tests.
        db().exec("DELETE FROM color");
        for (int i = 0; i <= 6; ++i)
            db().exec("INSERT INTO color (id, r, g, b, lb, ub) VALUES (?, ?, 2, 3, ?, ?)", {i, 10 * i, i == 2 ? 2.5 : 0.0, 99});
        // The password gives copiesRoundTrip a known text to look for in parm.txt, where it must
        // not appear.
        db().exec("UPDATE parm SET modell = 'XZXZ', mailpassword = 'hemligt' WHERE id = 1");
        // The letter Å shows the encoding of the file, since it is one byte in Windows-1252 and
        // two in UTF-8.
        db().exec("UPDATE installning SET bortdivision = 'ÅB', overlagsen = 0.4 WHERE id = 1");
    }

    void copiesRoundTrip()
    {
        const LokalaKopior::Resultat s = LokalaKopior::skrivKopior(*m_dm, mapp());
        QCOMPARE(s.fel, QString());
        // One row of parm, one of installning and seven of color. The end lines are not counted.
        QCOMPARE(s.rader, 9);
        // The exact list also shows that no other visible file is left in the folder after a save.
        QCOMPARE(QDir(mapp()).entryList(QDir::Files), (QStringList{"color.txt", "installning.txt", "parm.txt"}));
        const QByteArray color = lasFil(mapp() + QStringLiteral("/color.txt"));
        // The row with id 2 from init: r is 10 * 2 = 20, and lb is 2.5, written with a decimal
        // comma. A semicolon also follows the last field, which the tests with cut files depend
        // on.
        QVERIFY2(color.contains("2;20;2;3;2,5;99;\r\n"), color.constData());
        // Seven rows and the set's end line, the same in each file.
        QCOMPARE(color.count('\n'), 8);
        // utanSistaRaden gives the rows, so what follows them is the end line with its line break.
        // After a part that differs between saves come the file names and their row counts, in the
        // order parm, installning, color.
        const QByteArray slut = color.mid(utanSistaRaden(color).size());
        QVERIFY2(slut.startsWith("#kopia;") && slut.endsWith(";parm;1;installning;1;color;7;\r\n"), slut.constData());
        for (const char *fil : Kopior)
            QVERIFY(lasFil(mapp() + u'/' + QLatin1String(fil)).endsWith(slut));
        QVERIFY(!lasFil(mapp() + QStringLiteral("/parm.txt")).contains("hemligt"));
        // Windows-1252 as the files always were.
        QVERIFY(lasFil(mapp() + QStringLiteral("/installning.txt")).contains("\xC5" "B;"));

        const QString fore = installningar();
        // One column in each table is changed, so a read that skipped a table would leave a digest
        // other than fore.
        db().exec("UPDATE color SET lb = 7 WHERE id = 2");
        db().exec("UPDATE parm SET modell = 'ZZZZ' WHERE id = 1");
        db().exec("UPDATE installning SET bortdivision = NULL WHERE id = 1");
        const LokalaKopior::Resultat l = LokalaKopior::lasKopior(*m_dm, mapp());
        QCOMPARE(l.fel, QString());
        QCOMPARE(l.rader, 9);
        // Read back whole, the mail password kept.
        QCOMPARE(installningar(), fore);
        QCOMPARE(db().scalar("SELECT lb FROM color WHERE id = 2").toDouble(), 2.5);
        // init and this test change the table by plain SQL, past the data module. Its own field is
        // therefore checked too: a right table beside an old value in the module would fail here.
        QCOMPARE(m_dm->bortdivision, QStringLiteral("ÅB"));
    }

    // Every column of the three tables, each type at its edges, reads back as it was written.
    void everyColumnTypeReadsBack()
    {
        // The values are hard to write as plain decimals: 17 digits, very large, very small, and
        // sums such as 0.1 + 0.2 that need every digit to come back as the same double.
        const QList<double> decimaler{12345678901234567.0, 1e-05, -12.5, 1.0 / 3, 1e20, 0.1 + 0.2, 1e-300, -2.5e15};
        // Counts on through the three tables. It alternates the integer limits, the highest for
        // even n and the lowest for odd, and steps through decimaler, starting over after its
        // eight values.
        int n = 0;
        for (const char *tabell : {"parm", "installning", "color"}) {
            // The columns are read from the schema, so a column added to one of the tables is
            // tested without a change here. The id must stay as it is, and mailpassword is not
            // part of the copy.
            QSqlQuery k = db().exec(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, CHARACTER_MAXIMUM_LENGTH FROM "
                                                   "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                                                   "AND COLUMN_NAME NOT IN ('id', 'mailpassword') ORDER BY ORDINAL_POSITION"),
                                    {QString::fromLatin1(tabell)});
            QStringList satt;
            QVariantList v;
            while (k.next()) {
                const QString typ = k.value(1).toString();
                // DATA_TYPE gives only the bare type name. The word "unsigned" is found in
                // COLUMN_TYPE, and it decides which limits apply.
                const bool osignerad = k.value(2).toString().contains(QLatin1String("unsigned"));
                satt << k.value(0).toString() + QStringLiteral(" = ?");
                if (typ == u"smallint")
                    v << (osignerad ? 65535 : (n % 2 ? -32768 : 32767));
                else if (typ == u"int")
                    v << (osignerad ? QVariant(4294967295LL) : QVariant(n % 2 ? -2147483647 - 1 : 2147483647));
                else if (typ == u"double")
                    v << decimaler.at(n % decimaler.size());
                else if (typ == u"varchar")
                    v << QStringLiteral("Åby € “x” – ok ä").left(k.value(3).toInt());
                else
                    QFAIL(qPrintable(QStringLiteral("%1.%2: typen %3 saknas i testet").arg(QLatin1String(tabell), k.value(0).toString(), typ)));
                // Reached for every column, since an unknown type has already ended the test with
                // QFAIL. A new type must get its own branch with edge values above before the test
                // passes again.
                ++n;
            }
            // There is no WHERE, so the seven rows of color get the same values and differ only in
            // id. The names in satt and the values in v were added in the same turn of the loop,
            // which keeps the placeholders matched.
            db().exec(QStringLiteral("UPDATE %1 SET %2").arg(QLatin1String(tabell), satt.join(QStringLiteral(", "))), v);
        }
        // One row of color holds NULL in every number column.
        db().exec("UPDATE color SET r = NULL, g = NULL, b = NULL, lb = NULL, ub = NULL WHERE id = 5");
        const QString fore = installningar();
        // The rows are kept beside the digest because changedColumns can then name the columns
        // that differ, where the digest only tells that something does.
        const TableRows parmFore = tableRows(db(), "parm"), installningFore = tableRows(db(), "installning"),
                        colorFore = tableRows(db(), "color");

        const LokalaKopior::Resultat s = LokalaKopior::skrivKopior(*m_dm, mapp());
        QCOMPARE(s.fel, QString());
        const QByteArray filer = lasFil(mapp() + QStringLiteral("/parm.txt")) + lasFil(mapp() + QStringLiteral("/installning.txt"))
                                 + lasFil(mapp() + QStringLiteral("/color.txt"));
        // No number may be written with an exponent. 1e20 must stand as a one with twenty zeros,
        // and 1.0 / 3 as 0,3333333333333333, the sixteen digits that read back to the same double.
        QVERIFY2(!filer.contains("e+") && !filer.contains("e-"), filer.constData());
        QVERIFY2(filer.contains(";100000000000000000000;") && filer.contains(";0,3333333333333333;"), filer.constData());

        // Some columns of each table are overwritten before the read, so that equal rows
        // afterwards prove that the values came from the files.
        db().exec("UPDATE color SET r = 1, lb = 1, ub = 1");
        db().exec("UPDATE parm SET stabilitet = 0, modell = 'X', startproc = 0 WHERE id = 1");
        db().exec("UPDATE installning SET bank = 0, safety = 0, kuskdgr = 0, mtidmaxfors = 0, atgpath = 'x' WHERE id = 1");
        const LokalaKopior::Resultat l = LokalaKopior::lasKopior(*m_dm, mapp());
        QCOMPARE(l.fel, QString());
        QCOMPARE(l.rader, 9);
        QCOMPARE(changedColumns(parmFore, tableRows(db(), "parm")), QSet<QString>{});
        QCOMPARE(changedColumns(installningFore, tableRows(db(), "installning")), QSet<QString>{});
        QCOMPARE(changedColumns(colorFore, tableRows(db(), "color")), QSet<QString>{});
        QCOMPARE(installningar(), fore);
    }

    // Copies of earlier versions wrote exponents; they read back.
    void exponentsOfOldCopiesRead()
    {
        QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
        const QString path = mapp() + QStringLiteral("/color.txt");
        // Only the row with id 2 holds "2,5;99;", so one lb and one ub are replaced. The number of
        // rows is unchanged and still agrees with the end lines.
        skrivFil(path, lasFil(path).replace("2,5;99;", "1,23456789012346e+16;1e-05;"));
        const LokalaKopior::Resultat r = LokalaKopior::lasKopior(*m_dm, mapp());
        QCOMPARE(r.fel, QString());
        QCOMPARE(db().scalar("SELECT lb FROM color WHERE id = 2").toDouble(), 1.23456789012346e16);
        QCOMPARE(db().scalar("SELECT ub FROM color WHERE id = 2").toDouble(), 1e-05);
    }

    // A letter Windows-1252 has no byte for refuses the copy, naming each value; no file changes.
    void lettersOutsideTheCodePageAreNamed()
    {
        QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
        const QByteArray parmFore = lasFil(mapp() + QStringLiteral("/parm.txt"));
        // The ó is left out of the expected message because Windows-1252 has it. The new modell in
        // the same row would show in parm.txt if the file were written in spite of the refusal.
        db().exec("UPDATE parm SET mailhost = 'C:/Łódź→x', modell = 'XZXY' WHERE id = 1");
        db().exec("UPDATE installning SET atgpath = 'Ωmega' WHERE id = 1");
        const LokalaKopior::Resultat r = LokalaKopior::skrivKopior(*m_dm, mapp());
        QVERIFY2(r.fel.contains(QStringLiteral("parm id 1, kolumnen mailhost: tecknen \"Łź→\" finns inte i Windows-1252")),
                 qPrintable(r.fel));
        // Checked in the same message as the parm value: the save must go on looking after its
        // first find and cover more than one table.
        QVERIFY2(r.fel.contains(QStringLiteral("installning id 1, kolumnen atgpath: tecknen \"Ω\"")), qPrintable(r.fel));
        QCOMPARE(r.rader, 0);
        QCOMPARE(lasFil(mapp() + QStringLiteral("/parm.txt")), parmFore);
        // 0x1A is the substitute character, which a converter may put in place of a letter it
        // cannot write. It must not reach the file.
        QVERIFY(!lasFil(mapp() + QStringLiteral("/parm.txt")).contains('\x1A'));
        // init does not reset these two columns. Left as they are, they would make skrivKopior
        // refuse in the tests that follow.
        db().exec("UPDATE parm SET mailhost = NULL WHERE id = 1");
        db().exec("UPDATE installning SET atgpath = NULL WHERE id = 1");
    }

    void badCopyIsRefusedWhole_data()
    {
        QTest::addColumn<QString>("fil");
        QTest::addColumn<QByteArray>("fran");
        QTest::addColumn<QByteArray>("till");
        QTest::addColumn<QString>("fel");
        QTest::newRow("letters in a bound") << "color.txt" << QByteArray("2,5;99;") << QByteArray("2,5x;99;")
                                            << "color.txt, rad 3: \"2,5x\" är inget värde för kolumnen lb";
        // An empty fran is the sign to remove the file and not edit it.
        QTest::newRow("missing file") << "installning.txt" << QByteArray() << QByteArray() << "Kan ej läsa filen";
    }
    void badCopyIsRefusedWhole()
    {
        QFETCH(QString, fil);
        QFETCH(QByteArray, fran);
        QFETCH(QByteArray, till);
        QFETCH(QString, fel);
        QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
        const QString path = mapp() + u'/' + fil;
        if (fran.isEmpty())
            QFile::remove(path);
        else
            skrivFil(path, lasFil(path).replace(fran, till));
        // parm.txt is whole in both cases and still holds XZXZ. If it were read in before the
        // fault in the other file stopped the rest, modell would change and the digest would
        // differ.
        db().exec("UPDATE parm SET modell = 'ZZZZ' WHERE id = 1");
        const QString fore = installningar();
        const LokalaKopior::Resultat r = LokalaKopior::lasKopior(*m_dm, mapp());
        QVERIFY2(r.fel.contains(fel), qPrintable(r.fel));
        QCOMPARE(installningar(), fore);
    }

    // A copy cut short (a full disk, a copy broken off) or left empty is
    // refused whole: its missing fields are not taken for an earlier
    // version's, which would reset the settings they hold.
    void cutOrEmptyCopyIsRefused_data()
    {
        QTest::addColumn<QString>("fil");
        QTest::addColumn<int>("del");   // of the file's semicolons, in tenths, kept
        QTest::addColumn<int>("extra"); // bytes kept after the last of them
        QTest::addColumn<QString>("fel");
        // In the first three cases the text ends without a line break. That tells a cut line from
        // a whole line with fewer fields, which copyOfAnEarlierVersionReads expects to be
        // accepted. The installning case even ends right after a semicolon, so a closing semicolon
        // alone does not make a line whole.
        QTest::newRow("parm cut mid-field") << "parm.txt" << 5 << 1 << "parm.txt, rad 1: raden slutar mitt i";
        QTest::newRow("installning cut after a field") << "installning.txt" << 7 << 0 << "installning.txt, rad 1: raden slutar mitt i";
        QTest::newRow("color cut in its fifth line") << "color.txt" << 6 << 2 << "color.txt, rad 5: raden slutar mitt i";
        QTest::newRow("color empty") << "color.txt" << 0 << 0 << "color.txt är tom";
        QTest::newRow("installning only a line end") << "installning.txt" << -1 << 0 << "installning.txt är tom";
    }
    void cutOrEmptyCopyIsRefused()
    {
        QFETCH(QString, fil);
        QFETCH(int, del);
        QFETCH(int, extra);
        QFETCH(QString, fel);
        QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
        const QString path = mapp() + u'/' + fil;
        // The end line is taken off first, so that only semicolons in the rows are counted and the
        // cut falls among the rows.
        const QByteArray hel = utanSistaRaden(lasFil(path));
        QByteArray kvar = "\r\n";
        if (del >= 0) {
            const qsizetype antal = hel.count(';') * del / 10;
            qsizetype slut = 0;
            for (qsizetype i = 0; i < antal; ++i)
                slut = hel.indexOf(';', slut) + 1;
            kvar = hel.left(slut + extra);
        }
        skrivFil(path, kvar);
        // The copies of earlier versions have no end line: the lines alone tell.
        for (const char *annan : Kopior)
            if (QLatin1String(annan) != fil)
                skrivFil(mapp() + u'/' + QLatin1String(annan), utanSistaRaden(lasFil(mapp() + u'/' + QLatin1String(annan))));
        db().exec("UPDATE parm SET modell = 'ZZZZ' WHERE id = 1");
        db().exec("UPDATE installning SET overlagsen = 0.7 WHERE id = 1");
        const QString fore = installningar();
        const LokalaKopior::Resultat r = LokalaKopior::lasKopior(*m_dm, mapp());
        QVERIFY2(r.fel.contains(fel), qPrintable(r.fel));
        QCOMPARE(r.rader, 0);
        QCOMPARE(installningar(), fore);
    }

    // A copy of an earlier version, whose whole lines hold fewer fields, still reads.
    void copyOfAnEarlierVersionReads()
    {
        QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
        somTidigareVersion();
        const QString path = mapp() + QStringLiteral("/installning.txt");
        QByteArray rad = lasFil(path);
        // After the chop the last field stands bare at the end, so each truncate at the last
        // semicolon takes away one field. Three go, and the closing semicolon and line break are
        // put back to make the line whole again.
        rad.chop(3); // ";\r\n"
        for (int i = 0; i < 3; ++i)
            rad.truncate(rad.lastIndexOf(';'));
        skrivFil(path, rad + ";\r\n");
        const LokalaKopior::Resultat r = LokalaKopior::lasKopior(*m_dm, mapp());
        QCOMPARE(r.fel, QString());
        // The row with fewer fields counts like the others: 1 + 1 + 7.
        QCOMPARE(r.rader, 9);
    }

    // A set the program wrote carries its end line in each file: a file cut
    // at a line end, a file of another set, or a cut end line refuses the
    // whole set, and no table changes.
    void copySetIsReadWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("fil");
        QTest::addColumn<int>("rader");   // lines of the file kept, from its start; -1: all
        QTest::addColumn<int>("slutbyte"); // bytes of its end line kept (no line break); -1: none
        QTest::addColumn<bool>("annanKopia"); // the file is from a set saved after the others
        QTest::addColumn<QString>("fel");
        // The expected messages name the file that lacks the end line and another file that has
        // it. For color that is parm.txt, and for parm.txt itself it is installning.txt.
        QTest::newRow("color cut at a line end, 3 of 7 rows") << "color.txt" << 3 << -1 << false
                                                              << "color.txt saknar kopians slutrad, som parm.txt har";
        QTest::newRow("color without its end line") << "color.txt" << 7 << -1 << false
                                                     << "color.txt saknar kopians slutrad, som parm.txt har";
        QTest::newRow("parm cut at its line end") << "parm.txt" << 1 << -1 << false
                                                  << "parm.txt saknar kopians slutrad, som installning.txt har";
        QTest::newRow("color cut inside its end line") << "color.txt" << 7 << 20 << false
                                                       << "color.txt, rad 8: kopians slutrad är avklippt";
        // 1000 is more than the length of the end line, so the whole line is kept and only its
        // line break goes.
        QTest::newRow("color cut before the end line's break") << "color.txt" << 7 << 1000 << false
                                                               << "color.txt, rad 8: kopians slutrad är avklippt";
        QTest::newRow("installning of another set") << "installning.txt" << -1 << -1 << true
                                                    << "hör till olika kopior";
        QTest::newRow("color a row short, another set's end line") << "color.txt" << 6 << -1 << true
                                                                   << "hör till olika kopior";
    }
    void copySetIsReadWholeOrNotAtAll()
    {
        QFETCH(QString, fil);
        QFETCH(int, rader);
        QFETCH(int, slutbyte);
        QFETCH(bool, annanKopia);
        QFETCH(QString, fel);
        const QString path = mapp() + u'/' + fil;
        QByteArray annan;
        if (annanKopia) {
            QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
            // The file is taken from the first save, and the second save then replaces the set on
            // disk. The tables are the same at both, so the end lines must differ between two
            // saves made straight after each other for the sets to be told apart.
            annan = lasFil(path);
        }
        QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
        QByteArray hel = annanKopia ? annan : lasFil(path);
        if (rader >= 0) {
            // Splitting at '\n' leaves the '\r' on each part and an empty part at the end. The end
            // line is therefore at size() - 2, and in the uncut color.txt at index 7.
            const QList<QByteArray> delar = hel.split('\n');
            QByteArray kvar;
            for (int i = 0; i < rader; ++i)
                kvar += delar.at(i) + '\n';
            // left(20) gives the start of the end line. left(1000) gives all of it with its '\r',
            // and chopped(1) then removes that too.
            if (slutbyte >= 0)
                kvar += delar.at(rader).left(slutbyte).chopped(slutbyte >= delar.at(rader).size() ? 1 : 0);
            else if (annanKopia)
                kvar += delar.at(delar.size() - 2) + '\n';
            hel = kvar;
        }
        skrivFil(path, hel);
        db().exec("UPDATE parm SET modell = 'ZZZZ' WHERE id = 1");
        db().exec("UPDATE color SET r = 77 WHERE id = 1");
        const QString fore = installningar();
        const LokalaKopior::Resultat r = LokalaKopior::lasKopior(*m_dm, mapp());
        QVERIFY2(r.fel.contains(fel), qPrintable(r.fel));
        QVERIFY2(r.fel.endsWith(QStringLiteral("Inget är inläst.")), qPrintable(r.fel));
        QCOMPARE(r.rader, 0);
        QCOMPARE(installningar(), fore);
    }

    // The three end lines are one line: a file cut at a line end whose own
    // end line was made to match its rows, or an end line naming its files
    // in another order, refuses the set as a cut file does.
    void endLinesAgreeWhole_data()
    {
        QTest::addColumn<QString>("fil");    // "*": every file of the set
        QTest::addColumn<int>("rader");      // data rows kept from the file's start; -1: all
        QTest::addColumn<QByteArray>("fran"); // text of the end line replaced ...
        QTest::addColumn<QByteArray>("till"); // ... by this
        QTest::addColumn<QString>("fel");
        // Here color.txt agrees with itself, three rows and a count of 3. Only the comparison with
        // the other two files, which still say 7, can reveal the cut.
        QTest::newRow("color cut to 3 rows, its end line saying 3")
            << "color.txt" << 3 << QByteArray(";color;7;") << QByteArray(";color;3;") << "olika slutrader";
        QTest::newRow("parm's end line counting color 6") << "parm.txt" << -1 << QByteArray(";color;7;")
                                                          << QByteArray(";color;6;") << "olika slutrader";
        QTest::newRow("installning's end line counting itself 2")
            << "installning.txt" << -1 << QByteArray(";installning;1;") << QByteArray(";installning;2;") << "olika slutrader";
        QTest::newRow("color cut to 6 rows, its own count 6, others 7")
            << "color.txt" << 6 << QByteArray(";color;7;") << QByteArray(";color;6;") << "olika slutrader";
        // In this case and the next the three end lines are changed alike, so comparing them with
        // each other finds nothing. The line itself must be held against the expected names and
        // their order.
        QTest::newRow("every end line naming the files in another order")
            << "*" << -1 << QByteArray(";parm;1;installning;1;") << QByteArray(";installning;1;parm;1;")
            << "kopians slutrad är avklippt eller felaktig";
        QTest::newRow("every end line naming a file that is not in the set")
            << "*" << -1 << QByteArray(";color;7;") << QByteArray(";farg;7;") << "kopians slutrad är avklippt eller felaktig";
    }
    void endLinesAgreeWhole()
    {
        QFETCH(QString, fil);
        QFETCH(int, rader);
        QFETCH(QByteArray, fran);
        QFETCH(QByteArray, till);
        QFETCH(QString, fel);
        QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
        for (const char *namn : Kopior) {
            if (fil != u"*" && fil != QLatin1String(namn))
                continue;
            const QString path = mapp() + u'/' + QLatin1String(namn);
            const QByteArray text = lasFil(path);
            QByteArray data = utanSistaRaden(text);
            QByteArray slut = text.mid(data.size());
            // Makes sure that the replacement has something to replace. Without it, a change in
            // the format of the end line would leave the set unedited and the case would no longer
            // test what its name says.
            QVERIFY(slut.contains(fran));
            slut.replace(fran, till);
            if (rader >= 0) {
                const QList<QByteArray> delar = data.split('\n');
                data.clear();
                for (int i = 0; i < rader; ++i)
                    data += delar.at(i) + '\n';
            }
            // Rows and end line were edited apart, so fran is never replaced among the rows, and
            // cutting rows does not touch the end line.
            skrivFil(path, data + slut);
        }
        db().exec("UPDATE parm SET modell = 'ZZZZ' WHERE id = 1");
        db().exec("UPDATE color SET r = 77 WHERE id = 1");
        const QString fore = installningar();
        const LokalaKopior::Resultat r = LokalaKopior::lasKopior(*m_dm, mapp());
        QVERIFY2(r.fel.contains(fel), qPrintable(r.fel));
        QVERIFY2(r.fel.endsWith(QStringLiteral("Inget är inläst.")), qPrintable(r.fel));
        QCOMPARE(r.rader, 0);
        QCOMPARE(installningar(), fore);
    }

    // CR LF, LF and a lone CR each end a line, in any file of the set: a set
    // saved by an editor that ends lines otherwise reads back every row.
    void lineEndsOfEveryKind_data()
    {
        QTest::addColumn<QByteArray>("parm");
        QTest::addColumn<QByteArray>("installning");
        QTest::addColumn<QByteArray>("color");
        QTest::newRow("CR LF as written") << QByteArray("\r\n") << QByteArray("\r\n") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n") << QByteArray("\n") << QByteArray("\n");
        QTest::newRow("CR alone") << QByteArray("\r") << QByteArray("\r") << QByteArray("\r");
        QTest::newRow("CR alone in color only") << QByteArray("\r\n") << QByteArray("\r\n") << QByteArray("\r");
        // The three end lines now differ in their line breaks but must still count as the same
        // line, so the breaks cannot be part of what is compared.
        QTest::newRow("one of each") << QByteArray("\r") << QByteArray("\n") << QByteArray("\r\n");
    }
    void lineEndsOfEveryKind()
    {
        QFETCH(QByteArray, parm);
        QFETCH(QByteArray, installning);
        QFETCH(QByteArray, color);
        QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
        const QString fore = installningar();
        const QByteArray radslut[] = {parm, installning, color};
        for (int i = 0; i < 3; ++i) {
            const QString path = mapp() + u'/' + QLatin1String(Kopior[i]);
            skrivFil(path, lasFil(path).replace("\r\n", radslut[i]));
        }
        // Removes the rows with ids 3 to 6. Reading back must put missing rows in again as well as
        // update the ones that remain.
        db().exec("DELETE FROM color WHERE id > 2");
        db().exec("UPDATE parm SET modell = 'ZZZZ' WHERE id = 1");
        db().exec("UPDATE installning SET bortdivision = NULL WHERE id = 1");
        const LokalaKopior::Resultat r = LokalaKopior::lasKopior(*m_dm, mapp());
        QCOMPARE(r.fel, QString());
        QCOMPARE(r.rader, 9);
        QCOMPARE(installningar(), fore);
    }

    // Fields beyond the table's columns are passed over: a copy from a
    // database with a column added reads, into the columns this one has.
    void surplusFieldsArePassedOver()
    {
        QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
        for (const char *fil : Kopior) {
            const QString path = mapp() + u'/' + QLatin1String(fil);
            const QByteArray text = lasFil(path);
            const QByteArray slut = text.mid(utanSistaRaden(text).size());
            QByteArray ny = utanSistaRaden(text);
            // Two fields are added to every row, one text and one number. The end line also closes
            // with ";\r\n", which is why it is set aside first and put back unchanged.
            ny.replace(";\r\n", ";extra;12,5;\r\n");
            skrivFil(path, ny + slut);
        }
        const QString fore = installningar();
        db().exec("UPDATE color SET lb = 7 WHERE id = 2");
        db().exec("UPDATE parm SET modell = 'ZZZZ' WHERE id = 1");
        const LokalaKopior::Resultat r = LokalaKopior::lasKopior(*m_dm, mapp());
        QCOMPARE(r.fel, QString());
        QCOMPARE(r.rader, 9);
        QCOMPARE(installningar(), fore);
        // An earlier version's copy with one too, and an equation file.
        somTidigareVersion();
        QCOMPARE(LokalaKopior::lasKopior(*m_dm, mapp()).fel, QString());
        QCOMPARE(installningar(), fore);
        db().exec("DELETE FROM ekvgrp");
        QTemporaryDir d;
        // A first line of only "rubrik" is accepted here, so the header of an equation file is not
        // checked, unlike that of tvl.skv. The file then has no rows to read.
        skrivFil(d.filePath(QStringLiteral("mlr.skv")), "rubrik\r\n");
        skrivFil(d.filePath(QStringLiteral("mlrrad.skv")), "rubrik\r\n");
        skrivFil(d.filePath(QStringLiteral("ekvgrp.skv")), "id;namn;ny\r\n3;Vinter;x;\r\n");
        QCOMPARE(LokalaKopior::lasEkvationer(*m_dm, d.path()).fel, QString());
        QCOMPARE(db().scalar("SELECT namn FROM ekvgrp WHERE id = 3").toString(), QStringLiteral("Vinter"));
    }

    // The three copies are one save: when the third cannot be written the
    // two before it stay as they were, and the message names the third.
    void copiesAreWrittenAsOneSet()
    {
        QCOMPARE(LokalaKopior::skrivKopior(*m_dm, mapp()).fel, QString());
        const QByteArray parm = lasFil(mapp() + QStringLiteral("/parm.txt"));
        const QByteArray installning = lasFil(mapp() + QStringLiteral("/installning.txt"));
        QVERIFY(QFile::remove(mapp() + QStringLiteral("/color.txt")));
        // A folder with the name of the file makes the third copy impossible to write, while the
        // other two could be.
        QVERIFY(QDir(mapp()).mkdir(QStringLiteral("color.txt")));
        db().exec("UPDATE parm SET modell = 'YYYY' WHERE id = 1");
        db().exec("UPDATE installning SET overlagsen = 0.9 WHERE id = 1");
        const LokalaKopior::Resultat r = LokalaKopior::skrivKopior(*m_dm, mapp());
        QVERIFY2(r.fel.startsWith(QStringLiteral("Kan inte skriva filen ") + mapp() + QStringLiteral("/color.txt")), qPrintable(r.fel));
        QCOMPARE(r.rader, 0);
        QCOMPARE(lasFil(mapp() + QStringLiteral("/parm.txt")), parm);
        QCOMPARE(lasFil(mapp() + QStringLiteral("/installning.txt")), installning);
        // Hidden files are listed too, so that a temporary file left from the broken save would be
        // seen.
        QCOMPARE(QDir(mapp()).entryList(QDir::Files | QDir::Hidden), (QStringList{"installning.txt", "parm.txt"}));
        // The backup folder is shared, and a later save there would fail for as long as this
        // folder stands in the way.
        QVERIFY(QDir(mapp()).rmdir(QStringLiteral("color.txt")));
    }

    void tvlSkvHeader_data()
    {
        QTest::addColumn<QByteArray>("rubrik");
        QTest::addColumn<QString>("fel");
        QTest::newRow("first field") << QByteArray("Dag;Bana;Lopp;Division") << "Fält 1 ska vara Datum ";
        QTest::newRow("third field") << QByteArray("Datum;Bana;Nr;Division") << "Fält 3 ska vara Lopp ";
        QTest::newRow("semicolon after Division") << QByteArray("Datum;Bana;Lopp;Division;") << "för många fält i filen";
        QTest::newRow("last field") << QByteArray("Datum;Bana;Lopp;Klass") << "Avslutande fält ska vara Division";
    }
    void tvlSkvHeader()
    {
        QFETCH(QByteArray, rubrik);
        QTemporaryDir d;
        // The data line is a good one in every case, so only the header can cause the refusal.
        skrivFil(d.filePath(QStringLiteral("tvl.skv")), rubrik + "\r\n261103;S;1;A\r\n");
        // QTEST compares the whole message with the fel column of the data row, and so the closing
        // spaces in the expected texts count.
        QTEST(LokalaKopior::lasTvlSkv(*m_dm, d.path()).fel, "fel");
    }

    void tvlSkvChangesTheClasses()
    {
        db().exec("DELETE FROM tvl");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, division) VALUES (1, '2026-11-03', 'S', 1, 'A'), "
                  "(2, '2026-11-03', 'S', 2, 'B'), (3, '2026-11-03', 'S', 3, 'C')");
        QTemporaryDir d;
        // The date is given with six digits and with eight, and both mean 2026-11-03.
        const QByteArray fil = "Datum;Bana;Lopp;Division\r\n261103;S;1;A\r\n20261103;S;2;E\r\n261103;S;3;F\r\n";
        skrivFil(d.filePath(QStringLiteral("tvl.skv")), fil);
        const QString fore = tableDigest(db(), {"tvl"});
        // One bad line anywhere refuses the file whole.
        skrivFil(d.filePath(QStringLiteral("tvl.skv")), fil + "2611x3;S;4;A\r\n");
        const LokalaKopior::Resultat fel = LokalaKopior::lasTvlSkv(*m_dm, d.path());
        QVERIFY2(fel.fel.contains(QStringLiteral("tvl.skv, rad 5: \"2611x3\" är inget datum")), qPrintable(fel.fel));
        QCOMPARE(tableDigest(db(), {"tvl"}), fore);
        skrivFil(d.filePath(QStringLiteral("tvl.skv")), fil);
        const LokalaKopior::Resultat r = LokalaKopior::lasTvlSkv(*m_dm, d.path());
        QCOMPARE(r.fel, QString());
        // Only changed rows are counted: lopp 1 already has division A, while B becomes E and C
        // becomes F.
        QCOMPARE(r.rader, 2);
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(division ORDER BY lopp SEPARATOR '') FROM tvl").toString(), QStringLiteral("AEF"));
    }

    void equationsUpdateOrInsertByTheirId()
    {
        db().exec("DELETE FROM mlr");
        db().exec("DELETE FROM mlrrad");
        db().exec("DELETE FROM ekvgrp");
        db().exec("INSERT INTO mlr (id, typ, bana, antal, fvarde) VALUES (5, 1, 'S', 100, 2.5)");
        QTemporaryDir d;
        // The row for id 5 has only its bana filled in and no closing semicolon, while the row for
        // id 7 has one. Both forms are read.
        skrivFil(d.filePath(QStringLiteral("mlr.skv")), "id;typ;startsatt;distans;division;bana;antal;bortfall;fvarde;datum\r\n"
                                                         "5;;;;;J;;;;\r\n7;2;A;M;;S;50;1;3,75;261103;\r\n");
        skrivFil(d.filePath(QStringLiteral("mlrrad.skv")), "id;mlrid;varid\r\n70;7;12;\r\n");
        skrivFil(d.filePath(QStringLiteral("ekvgrp.skv")), "id;namn\r\n3;Vinter;\r\n");
        const LokalaKopior::Resultat r = LokalaKopior::lasEkvationer(*m_dm, d.path());
        QCOMPARE(r.fel, QString());
        // Two rows from mlr.skv and one each from mlrrad.skv and ekvgrp.skv.
        QCOMPARE(r.rader, 4);
        // Id 5 existed: only its track changed. Id 7 is new; its six-digit date is a date.
        QCOMPARE(db().scalar("SELECT CONCAT_WS('|', typ, bana, antal, fvarde) FROM mlr WHERE id = 5").toString(),
                 QStringLiteral("1|J|100|2.5"));
        QCOMPARE(db().scalar("SELECT CONCAT_WS('|', typ, startsatt, bana, fvarde, datum) FROM mlr WHERE id = 7").toString(),
                 QStringLiteral("2|A|S|3.75|2026-11-03"));
        QCOMPARE(db().scalar("SELECT namn FROM ekvgrp WHERE id = 3").toString(), QStringLiteral("Vinter"));

        // A bad line in the last file refuses all three.
        skrivFil(d.filePath(QStringLiteral("mlr.skv")), "rubrik\r\n5;;;;;B;;;;\r\n");
        // mlr.skv and the row for id 3 here are good and would change the tables, so the digest
        // would show any part of the import that was kept.
        skrivFil(d.filePath(QStringLiteral("ekvgrp.skv")), "rubrik\r\n3;Sommar;\r\nx4;Höst;\r\n");
        const QString fore = tableDigest(db(), {"mlr", "mlrrad", "ekvgrp"});
        const LokalaKopior::Resultat fel = LokalaKopior::lasEkvationer(*m_dm, d.path());
        QVERIFY2(fel.fel.contains(QStringLiteral("ekvgrp.skv, rad 3: \"x4\" är inget värde för kolumnen id")), qPrintable(fel.fel));
        QCOMPARE(tableDigest(db(), {"mlr", "mlrrad", "ekvgrp"}), fore);
        // ekvgrp.skv still has its bad line, but the message must be about the missing file.
        QFile::remove(d.filePath(QStringLiteral("mlrrad.skv")));
        QVERIFY(LokalaKopior::lasEkvationer(*m_dm, d.path()).fel.endsWith(QStringLiteral("mlrrad.skv saknas")));
    }
};

// Makes a main without a GUI application, so the tests run with no display. The moc include below
// is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestLokalaKopior)
#include "tst_lokalakopior.moc"
