/*
 * Checks the reading of a TAB-separated notes file into the notes table, which replaces the notes
 * already there. Each test starts from one old note with id 7, writes or picks a file, calls
 * lasInNoteringar and compares the counts, the message and the table. A file that is accepted
 * numbers its notes from 1, while a refused one throws NotesFileError and must leave note 7 as it
 * was. The database, the fixed clock and the credential store are set up once, and the races and
 * horses inserted then are what the lines in the files are matched against.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "EgnaScript.h"
#include "NotesFile.h"
#include "Progress.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The notes text file read back into the notes table: whole or not at all.
class TestNotesFile : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Made from m_t and so released before it, both in cleanupTestCase() and by the order of the
    // members.
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;
    // This and the clock are installed as global instances by address, so they must be taken out
    // again before the test object goes.
    MemoryCredentialStore m_store;
    FixedClock m_clock{QDateTime(QDate(2024, 3, 20), QTime(12, 0))};

    // Usable only after initTestCase() has created m_t.
    const Db &db() const { return m_t->db(); }

    // Writes the bytes unchanged and returns the path. Calls without a name share noter.txt, which
    // is emptied first, so a short file never keeps the tail of a longer one.
    QString fil(const QByteArray &innehall, const QString &namn = QStringLiteral("noter.txt")) const
    {
        const QString s = m_dir.filePath(namn);
        QFile f(s);
        // The check ends the program with qFatal because QVERIFY returns without a value and
        // cannot be used in a function that returns a string.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("kan inte skriva %s", qPrintable(s));
        f.write(innehall);
        return s;
    }
    // The notes table: "id/horseid/tvlid/anm" in id order.
    QStringList noter() const
    {
        // A TAB inside a note is kept as it is, so the expected lists can show whether the reader
        // preserved it.
        QStringList ut;
        QSqlQuery q = db().exec(QStringLiteral("SELECT id, horseid, tvlid, anm FROM notering ORDER BY id"));
        while (q.next())
            ut << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toString());
        return ut;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Both instances are in place before the data module is connected, so that code which asks
        // for the time or for credentials from then on meets these.
        Clock::setInstance(&m_clock);
        CredentialStore::setInstance(&m_store);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("notesfile"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
            // The tables are emptied before the fixed rows go in, so the ids below are the only
            // ones a line can match.
            db().execDirect(QStringLiteral("DELETE FROM tvl"));
            // A line finds its race by date, track and race number: "2024-03-09 S 2" is 12 and
            // "2024-03-10 J 1" is 21. There is no race on 2024-03-11 or 2024-03-12, which the
            // tests for missing races rely on.
            db().exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp) VALUES (11, '2024-03-09', 'S', 1), (12, '2024-03-09', 'S', 2), "
                                     "(21, '2024-03-10', 'J', 1)"));
            db().execDirect(QStringLiteral("DELETE FROM horse"));
            // Notes can be stored for horses 1, 4, 5 and 6 only. The number 99999 is used further
            // down as a horse that does not exist.
            db().exec(QStringLiteral("INSERT INTO horse (id, namn) VALUES (1, 'Ett'), (4, 'Fyra'), (5, 'Fem'), (6, 'Sex')"));
        } catch (const DbError &e) {
            // A database that cannot be set up is reported as a failed test with a readable reason
            // instead of an exception escaping from the slot.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes before the database it is connected to, and the global instances
        // are cleared last, when neither of the two is left to use them.
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }
    void init()
    {
        db().execDirect(QStringLiteral("DELETE FROM notering"));
        // The id 7 is chosen so that the outcomes cannot be confused: a reload that went through
        // numbers from 1, so "7/1,11" style rows can only be the old note.
        db().exec(QStringLiteral("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (7, 1, 11, 'Gammal')"));
    }

    // Files read whole: the notes that are stored, and the lines without a race counted.
    void reload_data()
    {
        QTest::addColumn<QByteArray>("innehall");
        QTest::addColumn<QStringList>("vantat");
        // Counts the lines whose race is not in the database; they do not make the file fail as
        // long as another line can be stored.
        QTest::addColumn<int>("utanLopp");
        // A mixed export: each of the three kinds of line end.
        QTest::newRow("CR, LF och CR LF") << QByteArray("rubrik\r2024-03-09\tS\t1\t4\tEtt\n2024-03-09\tS\t2\t5\tTvå\r\n2024-03-10\tJ\t1\t6\tTre\r")
                                          << QStringList{"1/4/11/Ett", "2/5/12/Två", "3/6/21/Tre"} << 0;
        // The quotes around the fields go and the TAB inside the note stays. Splitting at each TAB
        // alone would give this line six pieces instead of five.
        QTest::newRow("citattecken och tabb i texten")
            << QByteArray("rubrik\r\n\"2024-03-09\"\t\"S\"\t2\t5\t\"Galopp\tsista 500\"\r\n2024-03-10\tJ\t1\t6\tBra\r\n")
            << QStringList{"1/5/12/Galopp\tsista 500", "2/6/21/Bra"} << 0;
        QTest::newRow("lopp som saknas") << QByteArray("rubrik\r\n2024-03-11\tS\t1\t5\tIngen\r\n2024-03-09\tS\t1\t4\tEtt\r\n\r\n")
                                         << QStringList{"1/4/11/Ett"} << 1;
        // The byte 0xE5 followed by "n" is not valid UTF-8, so the file is read as Windows-1252,
        // where that byte is "å".
        QTest::newRow("Windows-tecken") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\tL\xe5ngsam start\r\n")
                                        << QStringList{"1/4/11/Långsam start"} << 0;
        // The same note as in the row before, now stored as UTF-8: both encodings must give the
        // same text.
        QTest::newRow("UTF-8") << QByteArray("rubrik\n2024-03-09\tS\t1\t4\tLångsam start\n") << QStringList{"1/4/11/Långsam start"} << 0;
        // The first line is the header whatever it holds: column names with
        // digits, or what reads as a note, is passed over all the same.
        QTest::newRow("rubrik med siffror") << QByteArray("F1\tF2\tF3\tF4\tF5\r\n2024-03-09\tS\t1\t4\tEtt\r\n")
                                            << QStringList{"1/4/11/Ett"} << 0;
        // The first line would match race 11 and horse 4, yet only the second line is stored.
        // Expecting a single note shows that the first is not even counted.
        QTest::newRow("första raden ser ut som en anteckning")
            << QByteArray("2024-03-09\tS\t1\t4\tFörsta\r\n2024-03-10\tJ\t1\t5\tAndra\r\n") << QStringList{"1/5/21/Andra"} << 0;
        // The quotes around the date have to be removed before it is read as a date, or the line
        // would be refused.
        QTest::newRow("datum i citat") << QByteArray("rubrik\r\n\"2024-03-09\"\tS\t1\t4\tFörsta\r\n")
                                       << QStringList{"1/4/11/Första"} << 0;
        // First lines that come close to being a note. Several of them, such as 81 characters,
        // four fields or 09/03/2024, are refused when they stand further down in a file, but in
        // first place they must pass without a word. The literal with \x8B is split in two because
        // a hex escape takes in all hex digits that follow, and the 2 of the year is one.
        const QList<std::pair<const char *, QByteArray>> forstaRader{
            {"81 tecken", QByteArray("2024-03-09\tS\t1\t4\t") + QByteArray(81, 'x')},
            {"lopp 5a", "2024-03-09\tS\t5a\t4\tEtt"},
            {"annat datumformat", "09/03/2024\tS\t1\t4\tEtt"},
            {"fyra fält", "2024-03-09\tS\t1\t4"},
            {"bokstav före datumet", "X2024-03-09\tS\t1\t4\tEtt"},
            {"nollbrett blanksteg före datumet", "\xE2\x80\x8B" "2024-03-09\tS\t1\t4\tEtt"},
            {"bana först", "S\t2024-03-09\t1\t4\tEtt"},
            {"datum i ord", "nio mars 2024\tS\t1\t4\tEtt"},
        };
        // Each line is put in front of the same good note, so a row can only pass if the first
        // line is skipped and the second is stored as note 1.
        for (const auto &[namn, rad] : forstaRader)
            QTest::addRow("första raden: %s", namn) << rad + "\r\n2024-03-10\tJ\t1\t5\tAndra\r\n" << QStringList{"1/5/21/Andra"} << 0;
        // A header is whatever the export named its columns, quotes and all.
        QTest::newRow("rubrik i citat") << QByteArray("\"Datum\"\t\"Bana\"\t\"Lopp\"\t\"Id\"\t\"Anm\"\r\n2024-03-09\tS\t1\t4\tEtt\r\n")
                                        << QStringList{"1/4/11/Ett"} << 0;
        // A byte-order mark in front of a UTF-8 file is no part of its first line.
        QTest::newRow("BOM och rubrik med siffror") << QByteArray("\xEF\xBB\xBF" "F1\tF2\r\n2024-03-09\tS\t1\t4\tFörsta\r\n")
                                                   << QStringList{"1/4/11/Första"} << 0;
        // The letters outside ASCII are in the header only. They must neither disturb the skipping
        // of that line nor the reading of the plain one after it.
        QTest::newRow("rubrik med å, ä och ö") << QByteArray("Datum\tBana\tLopp\tHäst\tAnmärkning\r\n2024-03-09\tS\t1\t4\tEtt\r\n")
                                               << QStringList{"1/4/11/Ett"} << 0;
        // The program's own TAB export: quotes inside doubled, a formula-like note with its apostrophe.
        QTest::newRow("egen export, dubblade citat") << QByteArray("\"datum\"\t\"bana\"\t\"lopp\"\t\"horseid\"\t\"anm\"\r\n"
                                                                   "\"2024-03-09\"\t\"S\"\t1\t4\t\"Sa \"\"hej\"\"\tsen\"\r\n")
                                                     << QStringList{"1/4/11/Sa \"hej\"\tsen"} << 0;
        // The apostrophe is dropped in front of "=" and "-", the signs that make a spreadsheet
        // read a cell as a formula: '=1+1 comes back as =1+1.
        QTest::newRow("egen export, formel") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\t\"'=1+1\"\r\n2024-03-09\tS\t2\t5\t\"'-Galopp\"\r\n")
                                             << QStringList{"1/4/11/=1+1", "2/5/12/-Galopp"} << 0;
        // The counterpart of the row before: an apostrophe in front of a letter belongs to the
        // note. Both 'Bra' and 'x keep it, whether the field was quoted or not.
        QTest::newRow("apostrof som användaren skrev") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\t'Bra'\r\n2024-03-09\tS\t2\t5\t\"'x\"\r\n")
                                                       << QStringList{"1/4/11/'Bra'", "2/5/12/'x"} << 0;
        // Cut at each TAB this line has seven pieces. The last three are one note, and the quotes
        // are removed from the ends of the whole and not from the pieces.
        QTest::newRow("citerad anteckning med två tabbar") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\t\"a\tb\tc\"\r\n")
                                                           << QStringList{"1/4/11/a\tb\tc"} << 0;
        // The note is everything after the fourth TAB, its own TABs included, quoted or not.
        QTest::newRow("tabb i anteckningen") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\tEtt\tx\r\n")
                                             << QStringList{"1/4/11/Ett\tx"} << 0;
        // A TAB at the very end of a note is kept too, so the line must not be trimmed before it
        // is split.
        QTest::newRow("tabb sist i anteckningen") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\tEtt\r\n2024-03-09\tS\t2\t5\tTvå\t\r\n")
                                                  << QStringList{"1/4/11/Ett", "2/5/12/Två\t"} << 0;
        // The note begins and ends with a quote, so that outer pair is removed as if it were the
        // export's. The two in the middle stay, which gives Ett"\t"Två.
        QTest::newRow("två citerade delar") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\t\"Ett\"\t\"Två\"\r\n")
                                            << QStringList{"1/4/11/Ett\"\t\"Två"} << 0;
        // Without a closing quote at the end there is no pair to remove, and the opening one stays
        // as part of the note.
        QTest::newRow("citat bara i början") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\t\"Ett\tTvå\r\n")
                                             << QStringList{"1/4/11/\"Ett\tTvå"} << 0;
        // The mark before the header must not turn into a line or a note of its own; the count
        // stays at 1.
        QTest::newRow("BOM och rubrik") << QByteArray("\xEF\xBB\xBF" "Datum\tBana\r\n2024-03-09\tS\t1\t4\tFörsta\r\n")
                                        << QStringList{"1/4/11/Första"} << 0;
        // Two blanks without a line break look like a cut last line, but a rest of only blanks is
        // passed over and not refused.
        QTest::newRow("blanka efter sista radslutet") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\tEtt\r\n  ")
                                                      << QStringList{"1/4/11/Ett"} << 0;
        // Only the quotes a field was exported in go; those the user wrote stay.
        QTest::newRow("citat i texten") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\t\"Sa \"hej\" i mål\"\r\n"
                                                      "2024-03-09\tS\t2\t5\t5\" kortare\r\n")
                                        << QStringList{"1/4/11/Sa \"hej\" i mål", "2/5/12/5\" kortare"} << 0;
        // 79 letters and a horse: 80 characters, though 81 UTF-16 units.
        QTest::newRow("80 tecken med emoji") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\t") + QByteArray(79, 'x') + "\xF0\x9F\x90\x8E\r\n"
                                             << QStringList{"1/4/11/" + QString(79, u'x') + QString::fromUcs4(U"🐎")} << 0;
    }
    // Runs each file twice. The second round starts from what the first one stored, so the same
    // counts and the same ids from 1 mean that the notes are replaced and not added.
    void reload()
    {
        QFETCH(QByteArray, innehall);
        QFETCH(QStringList, vantat);
        QFETCH(int, utanLopp);
        NullProgress p;
        for (int varv = 0; varv < 2; ++varv) {
            const Noteringsinlasning r = lasInNoteringar(*m_dm, fil(innehall), p);
            // The number reported as read must equal the number of rows found in the table, so
            // lines that were passed over are not part of it.
            QCOMPARE(r.inlasta, int(vantat.size()));
            QCOMPARE(r.utanLopp, utanLopp);
            QCOMPARE(noter(), vantat);
        }
    }

    // A file that cannot be read whole changes nothing, and says where and why.
    void refused_data()
    {
        QTest::addColumn<QByteArray>("innehall");
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QString>("fel");
        // The file also lacks notes, but the message is about the extension: the name is checked
        // before the content. The comparison is case-sensitive, so .TXT does not pass.
        QTest::newRow("versal filändelse") << QByteArray("rubrik\r\n") << QStringLiteral("NOTER.TXT") << QStringLiteral("Ingen textfil är vald");
        QTest::newRow("fyra fält") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\tEtt\r\n2024-03-09\tS\t2\t5\r\n") << QStringLiteral("n.txt")
                                   << QStringLiteral("rad 3: raden har 4 fält");
        // Only the form year-month-day is taken as a date. The message quotes the field as it
        // stood, so the user can find it in the file.
        QTest::newRow("datum") << QByteArray("rubrik\r\n09/03/2024\tS\t1\t4\tEtt\r\n") << QStringLiteral("n.txt")
                               << QStringLiteral("rad 2: \"09/03/2024\" är inget datum");
        // The horse must be given by its number; a text in that field stops the file and is not
        // treated as a horse that is missing.
        QTest::newRow("häst") << QByteArray("rubrik\r\n2024-03-09\tS\t1\tfyra\tEtt\r\n") << QStringLiteral("n.txt")
                              << QStringLiteral("rad 2: hästens id \"fyra\" är inget tal");
        // One character above the limit of 80. The note is refused and not shortened, so no text
        // is lost unnoticed.
        QTest::newRow("för lång") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\t") + QByteArray(81, 'x') + "\r\n" << QStringLiteral("n.txt")
                                  << QStringLiteral("rad 2: anteckningen har 81 tecken");
        // Has 80 letters and one emoji: 81 characters but 82 UTF-16 units. The message must say
        // 81, which shows that characters are counted and not units.
        QTest::newRow("för lång med emoji") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\t") + QByteArray(80, 'x') + "\xF0\x9F\x90\x8E\r\n"
                                            << QStringLiteral("n.txt") << QStringLiteral("rad 2: anteckningen har 81 tecken");
        // An empty file is a failed save or the wrong file, and is refused.
        QTest::newRow("tom fil") << QByteArray() << QStringLiteral("n.txt") << QStringLiteral("filen är tom");
        // Line breaks alone hold no header and no note, so the file counts as empty and does not
        // get the message about missing notes.
        QTest::newRow("bara radbrytningar") << QByteArray("\r\n\r\n") << QStringLiteral("n.txt") << QStringLiteral("filen är tom");
        // The reload replaces every note: a header-only file would empty the table.
        QTest::newRow("bara rubrik") << QByteArray("datum\tbana\tlopp\thorseid\tanm\r\n") << QStringLiteral("n.txt")
                                     << QStringLiteral("n.txt: ingen rad i filen är en anteckning");
        // A file of one line has its header only.
        QTest::newRow("en rad som ser ut som en anteckning") << QByteArray("2024-03-09\tS\t1\t4\tEtt\r\n") << QStringLiteral("n.txt")
                                                             << QStringLiteral("n.txt: ingen rad i filen är en anteckning");
        // A file cut anywhere in its last line: that line has no line break.
        QTest::newRow("avklippt i sista anteckningen") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\tEtt\r\n2024-03-09\tS\t2\t5\t\"V")
                                                       << QStringLiteral("n.txt")
                                                       << QStringLiteral("n.txt, rad 3: sista raden saknar radslut, filen är avklippt");
        // The byte 0xC3 starts a two-byte letter in UTF-8 whose second half was cut off. Nothing
        // else here is outside ASCII, so the file is not taken for UTF-8 and the missing line
        // break is what gets reported.
        QTest::newRow("avklippt i en bokstav") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\tEtt\r\n2024-03-09\tS\t2\t5\tVann l\xC3")
                                               << QStringLiteral("n.txt")
                                               << QStringLiteral("n.txt, rad 3: sista raden saknar radslut, filen är avklippt");
        QTest::newRow("avklippt i en bokstav, UTF-8") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\tÅter\r\n2024-03-09\tS\t2\t5\tVann l\xC3")
                                                      << QStringLiteral("n.txt") << QStringLiteral("n.txt, rad 3: filen är skriven som UTF-8 men byten 0xC3");
        // The hardest cut to see: after the fourth TAB the line has all five fields, the last one
        // empty. Only the missing line break tells it from a whole line with an empty note.
        QTest::newRow("avklippt efter hästens id") << QByteArray("rubrik\r\n2024-03-09\tS\t1\t4\tEtt\r\n2024-03-09\tS\t2\t5\t")
                                                   << QStringLiteral("n.txt")
                                                   << QStringLiteral("n.txt, rad 3: sista raden saknar radslut, filen är avklippt");
        // The rule about the last line holds for the header as well when it is the only line, and
        // the line number is then 1.
        QTest::newRow("avklippt i rubriken") << QByteArray("Datum\tBa") << QStringLiteral("n.txt")
                                             << QStringLiteral("n.txt, rad 1: sista raden saknar radslut");
        // The year is written in Arabic-Indic digits. As the file's only line it is passed over as
        // the header, so the complaint is about missing notes and not about the date.
        QTest::newRow("arabiska siffror på enda raden") << QByteArray("\xD9\xA2\xD9\xA0\xD9\xA2\xD9\xA4-03-09\tS\t1\t4\tEtt\r\n")
                                                        << QStringLiteral("n.txt") << QStringLiteral("n.txt: ingen rad i filen är en anteckning");
        // The extra fields make no difference: a single line is the header whatever its number of
        // fields, and no note is left.
        QTest::newRow("sju fält på enda raden") << QByteArray("2024-03-09\tS\t1\t4\tEtt\t12\t13\r\n")
                                                << QStringLiteral("n.txt") << QStringLiteral("n.txt: ingen rad i filen är en anteckning");
        // A byte-order mark does not make a Windows-1252 file UTF-8: its letter is named.
        QTest::newRow("BOM i en Windows-1252-fil") << QByteArray("\xEF\xBB\xBF" "2024-03-09\tS\t1\t4\tL\xe5ngsam\r\n")
                                                   << QStringLiteral("n.txt") << QStringLiteral("n.txt, rad 1: filen är skriven som UTF-8 men byten 0xE5");
        // A missing race is normally just counted, but here it applies to both notes. Going on
        // would replace the old notes with nothing, so the file is refused and the message gives
        // the number of notes it had.
        QTest::newRow("inget lopp finns") << QByteArray("rubrik\r\n2024-03-11\tS\t1\t4\tA\r\n2024-03-12\tS\t1\t4\tB\r\n")
                                          << QStringLiteral("n.txt")
                                          << QStringLiteral("ingen av filens 2 anteckningar hör till ett lopp och en häst i databasen");
        // A stray byte right after the header is named, also in an otherwise plain file.
        QTest::newRow("lös byte i UTF-8 på rad 2") << QByteArray("rubrik\r2024-03-09\tS\t1\t4\t\xe4\r2024-03-09\tS\t1\t4\tå\r")
                                                   << QStringLiteral("n.txt") << QStringLiteral("n.txt, rad 2: filen är skriven som UTF-8 men byten 0xE4");
    }

    // Saved files as they were met: an export with CR alone ends its lines,
    // a one-line file of another kind, a UTF-8 file with one stray byte.
    void savedFiles_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QStringList>("vantat");
        // Empty when the file is to be read; otherwise a part of the message that the refusal must
        // contain.
        QTest::addColumn<QString>("fel");
        QTest::newRow("CR-radslut") << "noteringar_cr.txt" << QStringList{"1/4/11/Snabb i sista svängen", "2/5/21/Galopp efter 500 m"}
                                    << QString();
        // The expected table is note 7 from init(), since a refused file changes nothing.
        QTest::newRow("fil av fel slag") << "noteringar_fel_slag.txt" << QStringList{"7/1/11/Gammal"}
                                         << "noteringar_fel_slag.txt: ingen rad i filen är en anteckning";
        QTest::newRow("UTF-8 med lös byte") << "noteringar_utf8_los_byte.txt" << QStringList{"7/1/11/Gammal"}
                                            << "noteringar_utf8_los_byte.txt, rad 3: filen är skriven som UTF-8 men byten 0xE4 "
                                               "här är inte UTF-8";
    }
    void savedFiles()
    {
        QFETCH(QString, namn);
        QFETCH(QStringList, vantat);
        QFETCH(QString, fel);
        NullProgress p;
        // PEL_SOURCE_DIR is a string literal set by the build, joined to the path at compile time.
        // The files are read where they lie in the source tree and are not copied.
        const QString sokvag = QStringLiteral(PEL_SOURCE_DIR "/tests/data/racecard/") + namn;
        // Without this check a file that is absent could be mistaken for one that was refused
        // because of its content.
        QVERIFY(QFile::exists(sokvag));
        try {
            const Noteringsinlasning r = lasInNoteringar(*m_dm, sokvag, p);
            // Reaching this line means that nothing was thrown, so a row that expects a refusal
            // fails here.
            QVERIFY2(fel.isEmpty(), "filen lästes in");
            QCOMPARE(r.inlasta, int(vantat.size()));
        } catch (const NotesFileError &e) {
            QVERIFY2(!fel.isEmpty() && e.text().contains(fel), qPrintable(e.text()));
        }
        // Done after both outcomes: the new notes if the file was read, the old one if it was
        // refused.
        QCOMPARE(noter(), vantat);
    }

    // Notes exported with "Egna script" as a TAB file, under the column
    // names the script gave them (digits in them), read back as they were,
    // a TAB inside a note too.
    void ownScriptExportReadsBack()
    {
        // Removes the note from init(), so that the export holds just the two notes inserted here.
        db().execDirect(QStringLiteral("DELETE FROM notering"));
        db().exec(QStringLiteral("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (1, 4, 11, 'Galopp\tsista 500'), "
                                 "(2, 5, 21, 'Bra')"));
        const QString txt = m_dir.filePath(QStringLiteral("export.txt"));
        {
            // The block ends the dataset first and then the connection it was opened through,
            // before the table is emptied and read again.
            const ScriptKonnection k(db());
            ClientDataSet ds(db());
            // The reader goes by position, so the columns must come as date, track, race, horse
            // and note; the names F1 to F5 carry no meaning. The order by id lets the notes get
            // back the ids 1 and 2.
            oppnascript(k, ds,
                        QStringLiteral("SELECT t.datum AS F1, t.bana AS F2, t.lopp AS F3, n.horseid AS F4, n.anm AS F5 "
                                       "FROM notering n JOIN tvl t ON t.id = n.tvlid ORDER BY n.id"));
            sparatab(ds, txt);
        }
        // Emptied so that the notes found at the end can only have come from the exported file.
        db().execDirect(QStringLiteral("DELETE FROM notering"));
        NullProgress p;
        const Noteringsinlasning r = lasInNoteringar(*m_dm, txt, p);
        QCOMPARE(r.inlasta, 2);
        // The TAB in the first note has passed through the export's quoting and the reader's
        // splitting and is still one character inside the note.
        QCOMPARE(noter(), (QStringList{"1/4/11/Galopp\tsista 500", "2/5/21/Bra"}));
    }

    // Lines whose race or horse is missing are passed over, counted and named.
    void passedOverAreNamed()
    {
        NullProgress p;
        const Noteringsinlasning r = lasInNoteringar(
            *m_dm,
            fil("rubrik\r\n2024-03-09\tS\t1\t4\tFinns\r\n2024-03-11\tS\t1\t4\tInget lopp\r\n"
                "2024-03-09\tS\t2\t99999\tIngen häst\r\n2024-03-12\tS\t3\t4\tInte heller\r\n"),
            p);
        QCOMPARE(r.inlasta, 1);
        QCOMPARE(r.utanLopp, 2);
        QCOMPARE(r.raderUtanLopp, (QList<int>{3, 5}));
        QCOMPARE(r.utanHast, 1);
        QCOMPARE(r.raderUtanHast, QList<int>{4});
        // The ids of the missing horses are returned as well, since overhoppade() names them next
        // to their line numbers.
        QCOMPARE(r.hastarSomSaknas, QList<int>{99999});
        QCOMPARE(noter(), QStringList{"1/4/11/Finns"});
        const QString text = overhoppade(r);
        QVERIFY2(text.contains(QStringLiteral("2 rader hoppades över, loppet finns inte i databasen: rad 3, 5.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("1 rader hoppades över, hästen finns inte i databasen: rad 4 (häst 99999).")),
                 qPrintable(text));
        // With 3 notes read and nothing passed over the text is empty, so a caller can test it to
        // decide whether there is anything to tell.
        QVERIFY(overhoppade(Noteringsinlasning{3, 0, 0, {}, {}, {}}).isEmpty());
    }
    // Paired by its name with refused_data() above. Each row must throw, must say why, and must
    // leave the table as init() made it.
    void refused()
    {
        QFETCH(QByteArray, innehall);
        QFETCH(QString, namn);
        QFETCH(QString, fel);
        NullProgress p;
        try {
            lasInNoteringar(*m_dm, fil(innehall, namn), p);
            // Reached only if the read returned normally. QFAIL records the failure and returns;
            // it throws nothing, so the catch below does not take it for the expected refusal.
            QFAIL("filen lästes in");
        } catch (const NotesFileError &e) {
            QVERIFY2(e.text().contains(fel), qPrintable(e.text()));
        }
        // Compared by id and text, so it would also show an old note that was deleted and then put
        // back under a new number.
        QCOMPARE(noter(), QStringList{"7/1/11/Gammal"});
    }
};

// These tests use no widgets, so a QCoreApplication is enough and they can run without a display.
QTEST_GUILESS_MAIN(TestNotesFile)
#include "tst_notesfile.moc"
