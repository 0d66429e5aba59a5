/*
 * Runs the text readers for result lists, day files and month files against small Swedish-format
 * samples and compares what comes back. Each slot whose name ends in _data fills a table, and Qt
 * Test calls the slot of the same base name once per row. The readers take decoded text and return
 * a struct with the parsed values and an error string, which is empty when the text was read.
 * Expected errors are mostly compared as whole strings, so wording, line number and the echoed
 * line are all pinned here. One group starts from saved bytes instead and passes them through
 * decodeMemberText first. The slots share no state, so they can run in any order.
 */
#include "MemberFiles.h"
#include "ResultFiles.h"

#include <QFile>
#include <QtTest>

// The readers of the result list, the day's result file, the month list and
// the month's result file: what each record gives, and the lines that make a
// file unreadable (nothing of such a file is handed on).
class TestResultFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The list reader keeps the dates it read before a bad line, unlike the day and month file
    // readers, which return no records on an error. A caller therefore has to look at the error
    // and not just at whether dates came back.
    void resultList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("error");
        QTest::newRow("CR LF") << "2025-06-05\r\n2025-06-07\r\n" << QStringList{"2025-06-05", "2025-06-07"} << "";
        // A missing final line break is accepted here, while a result file that ends the same way
        // is refused.
        QTest::newRow("last line without a break") << "2025-06-05\n2025-06-07" << QStringList{"2025-06-05", "2025-06-07"} << "";
        QTest::newRow("empty lines skipped") << "\r\n2025-06-05\r\n\r\n" << QStringList{"2025-06-05"} << "";
        // The message repeats the offending line in parentheses, without its line break.
        QTest::newRow("an error page") << "<html><body>Not Found</body></html>\r\n" << QStringList{}
                                       << "rad 1: inget datum (<html><body>Not Found</body></html>)";
        // The second line fails as a date, yet the date from the first line is still expected in
        // the result.
        QTest::newRow("cut in a date") << "2025-06-05\r\n2025-06" << QStringList{"2025-06-05"} << "rad 2: inget datum (2025-06)";
        // A byte-order mark in front, as the maker's editor may leave one: read as Windows-1252 and as UTF-8.
        QTest::newRow("byte-order mark") << QStringLiteral("ï»¿2025-06-05\r\n") << QStringList{"2025-06-05"} << "";
        // U+FEFF is what the three mark bytes EF BB BF become when decoded as UTF-8. The row above
        // holds the three characters the same bytes give in Windows-1252.
        QTest::newRow("byte-order mark, UTF-8") << QString(QChar(0xFEFF)) + "2025-06-05\r\n" << QStringList{"2025-06-05"} << "";
    }
    void resultList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, dates);
        QFETCH(QString, error);
        const ResultListRead r = readResultList(text);
        QCOMPARE(r.dates, dates);
        QCOMPARE(r.error, error);
    }

    // The name functions are called while the table is being built, so the test slot itself has
    // nothing left to do but compare two strings.
    void fileNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // The century and the dashes are dropped: 2025-06-07 becomes 250607 between "R" and
        // ".txt".
        QTest::newRow("day") << resultFileName("2025-06-07") << "R250607.txt";
        // The month comes in as six digits and loses its first two: 201908 gives 1908.
        QTest::newRow("month 201908") << monthFileName("201908") << "resm1908.txt";
        QTest::newRow("month 202512") << monthFileName("202512") << "resm2512.txt";
    }
    void fileNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }

    // Multiples of 20 from 20 to 120 map to the value divided by 20, so 60 gives 3. Both sides are
    // strings, and "0" stays "0".
    void handicapCode_data()
    {
        QTest::addColumn<QString>("v43");
        QTest::addColumn<QString>("tillagg");
        QTest::newRow("20") << "20" << "1";
        QTest::newRow("40") << "40" << "2";
        QTest::newRow("60") << "60" << "3";
        QTest::newRow("80") << "80" << "4";
        QTest::newRow("100") << "100" << "5";
        QTest::newRow("120") << "120" << "6";
        QTest::newRow("0") << "0" << "0";
        // The mapping ends at 120. By division 140 would give 7, but a value outside the table is
        // handed back unchanged.
        QTest::newRow("140 as it stands") << "140" << "140";
    }
    void handicapCode()
    {
        QFETCH(QString, v43);
        QFETCH(QString, tillagg);
        QCOMPARE(tillaggskod(v43), tillagg);
    }

    // Reads one file that holds every record kind and both date spellings, then checks the records
    // by position. The order of the sample lines matters, because the indexes below depend on it.
    void startRecords()
    {
        // In the second line the ";" that ends "&nbsp;" is also the one that closes the time
        // field. The time must come out empty and 120 must land in the odds. The blank third line
        // gives no record but still counts as a line, so nine lines yield eight records.
        const ResultFileRead r = readResultFile(QStringLiteral(
            "P;250607;ÅR;4;1;1;14,5;45;2;18;1500;Vann enkelt;\r\n"
            "P;20250607;ÅR;4;2;0;&nbsp;120;\r\n"
            "\r\n"
            "P;250607;ÅR;5;3;2;15,1;;;;;\r\n"
            "T;250607;ÅR;4;L;\r\n"
            "D3\r\n"
            "D;7;\r\n"
            "U;250607;ÅR;V75;12000;540;0;;\r\n"
            "U;250607;BO;V75;12000;540;80;;;0;\r\n"));
        QCOMPARE(r.error, QString());
        QCOMPARE(r.datum, QStringLiteral("2025-06-07"));
        // QCOMPARE leaves the slot when it fails, so this size check has to stand before the
        // indexing below; otherwise a short list would be read past its end.
        QCOMPARE(r.records.size(), 8);

        const ResultStart &a = r.records[0].start;
        // Line numbers count from 1, as in the error messages.
        QCOMPARE(r.records[0].line, 1);
        QCOMPARE(a.datum, QStringLiteral("2025-06-07"));
        QCOMPARE(a.bana, QStringLiteral("ÅR"));
        QCOMPARE(a.lopp, 4);
        QCOMPARE(a.spar, 1);
        QCOMPARE(a.plac, QStringLiteral("1"));
        // The time stays text with its decimal comma, while the odds are compared as an integer.
        QCOMPARE(a.tid, QStringLiteral("14,5"));
        QCOMPARE(a.odds.toInt(), 45);
        // This flag tells whether the line goes on after the odds, not whether those fields hold
        // anything. The first line has 2, 18 and 1500 there, the second stops after the odds, and
        // the third has the fields but leaves them empty.
        QVERIFY(a.andelar);
        QCOMPARE(a.streckrank.toInt(), 2);
        QCOMPARE(a.streckproc.toInt(), 18);
        QCOMPARE(a.antal.toInt(), 1500);
        QCOMPARE(a.notering, QStringLiteral("Vann enkelt"));

        const ResultStart &b = r.records[1].start;
        // The eight-digit 20250607 and the six-digit 250607 must end up as the same dashed date.
        QCOMPARE(b.datum, QStringLiteral("2025-06-07"));
        QCOMPARE(b.tid, QString());
        QCOMPARE(b.odds.toInt(), 120);
        QVERIFY(!b.andelar);
        QCOMPARE(b.notering, QString());

        const ResultStart &c = r.records[2].start;
        QCOMPARE(r.records[2].line, 4);
        QVERIFY(c.odds.isNull());
        // Empty fields become null values rather than 0, and the flag is still set because the
        // separators are there.
        QVERIFY(c.andelar && c.streckrank.isNull() && c.antal.isNull());

        QCOMPARE(r.records[3].kind, ResultRecord::Race);
        QCOMPARE(r.records[3].race.lopp, 4);
        QCOMPARE(r.records[3].race.banforh, QStringLiteral("L"));
        QCOMPARE(r.records[4].kind, ResultRecord::Scratched);
        // Both spellings of a scratching are read: "D3" with the number right after the letter,
        // and "D;7;" with it in a field of its own. The post sits on the record itself, not in its
        // start part.
        QCOMPARE(r.records[4].spar, 3);
        QCOMPARE(r.records[5].spar, 7);

        const ResultPayout &u7 = r.records[6].payout;
        QCOMPARE(u7.typ, QStringLiteral("V75"));
        QCOMPARE(u7.ratt7, QStringLiteral("12000"));
        QCOMPARE(u7.ratt6, QStringLiteral("540"));
        // Payouts are kept as text so that a stated "0" differs from an empty field. In this line
        // the third amount is "0" and the two after it are empty.
        QCOMPARE(u7.ratt5, QStringLiteral("0"));
        QCOMPARE(u7.ratt4, QString());
        QCOMPARE(u7.ratt8, QString());
        // The eighth field is the rest of the line without its first ";".
        const ResultPayout &u8 = r.records[7].payout;
        QCOMPARE(u8.ratt5, QStringLiteral("80"));
        QCOMPARE(u8.ratt4, QString());
        // After 80 the line goes on with ";;;0;". The first ";" closes 80, the second closes the
        // empty ratt4, and the third is the one that is dropped, which leaves 0 for ratt8.
        QCOMPARE(u8.ratt8, QStringLiteral("0"));
    }

    void unreadableResultFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        // A valid start that also fixes the file's day as 2025-06-07 for the lines added after it.
        const QString ok = QStringLiteral("P;250607;ÅR;4;1;1;14,5;45;\r\n");
        QTest::newRow("letters in the odds") << ok + "P;250607;ÅR;4;2;2;15,0;4x5;\r\n"
                                             << "rad 2: '4x5' är inget heltal (P;250607;ÅR;4;2;2;15,0;4x5;)";
        QTest::newRow("letters in the post") << "P;250607;ÅR;4;A;1;14,5;45;\r\n"
                                             << "rad 1: 'A' är inget heltal (P;250607;ÅR;4;A;1;14,5;45;)";
        // A blank used to group thousands is not accepted: "12 000" is no integer.
        QTest::newRow("letters in a payout") << ok + "U;250607;ÅR;V75;12 000;540;80;10;\r\n"
                                             << "rad 2: '12 000' är inget heltal (U;250607;ÅR;V75;12 000;540;80;10;)";
        QTest::newRow("unknown record") << ok + "X;250607;ÅR;\r\n" << "rad 2: okänd post (X;250607;ÅR;)";
        QTest::newRow("an error page") << "<html><head><title>503</title></head></html>\r\n"
                                       << "rad 1: okänd post (<html><head><title>503</title></head></html>)";
        // Two messages separate the cuts. When the odds field is missing or not closed by ";", the
        // line is "ofullständig"; when the odds are whole but a later field is left open, it is
        // "avkortad". These lines lack their line break too, but the more exact message comes
        // first.
        QTest::newRow("cut before the odds") << ok + "P;250607;ÅR;4;2;2;15,0" << "rad 2: raden är ofullständig (P;250607;ÅR;4;2;2;15,0)";
        // The odds read as 4 here, but without a closing ";" that could just as well be the first
        // digit of 45.
        QTest::newRow("cut inside a field") << ok + "P;250607;ÅR;4;2;2;15,0;4" << "rad 2: raden är ofullständig (P;250607;ÅR;4;2;2;15,0;4)";
        QTest::newRow("cut inside the shares") << ok + "P;250607;ÅR;4;2;2;15,0;45;3;1"
                                               << "rad 2: raden är avkortad (P;250607;ÅR;4;2;2;15,0;45;3;1)";
        // An unclosed 3 after the odds may be part of a longer number, so the line is refused
        // although its odds are complete.
        QTest::newRow("cut after a whole odds field") << ok + "P;250607;ÅR;4;2;2;15,0;45;3"
                                                      << "rad 2: raden är avkortad (P;250607;ÅR;4;2;2;15,0;45;3)";
        QTest::newRow("no date") << "P;2506;ÅR;4;1;1;14,5;45;\r\n" << "rad 1: '2506' är inget datum (P;2506;ÅR;4;1;1;14,5;45;)";
        // Six digits are not enough: 250231 has the right form, but February has no 31st.
        QTest::newRow("no such date") << "P;250231;ÅR;4;1;1;14,5;45;\r\n" << "rad 1: '250231' är inget datum (P;250231;ÅR;4;1;1;14,5;45;)";
        // "lätt bana" has nine characters against a limit of five.
        QTest::newRow("condition too long") << "T;250607;ÅR;4;lätt bana;\r\n"
                                            << "rad 1: banförhållandet 'lätt bana' är längre än 5 tecken (T;250607;ÅR;4;lätt bana;)";
        QTest::newRow("scratched without a post") << ok + "D\r\n" << "rad 2: spåret '' saknas eller är ogiltigt (D)";
        // This error concerns the file as a whole, so it carries neither a line number nor an
        // echoed line.
        QTest::newRow("nothing but scratchings") << "D3\r\n" << "filen innehåller inga resultat";
        // A whole record without its line break is refused all the same: the
        // reader cannot tell it from a fragment that reads as a record.
        QTest::newRow("scratching cut short") << ok + "D10\r\nD1" << "rad 3: sista raden saknar radslut, filen är ofullständig (D1)";
        QTest::newRow("last record without its break") << ok + "T;250607;ÅR;4;L;"
                                                        << "rad 2: sista raden saknar radslut, filen är ofullständig (T;250607;ÅR;4;L;)";
        // Each start, race and pool once: a second record would silently replace the first.
        QTest::newRow("doubled start") << ok + "P;250607;ÅR;4;1;2;15,0;45;\r\n"
                                       << "rad 2: spår 1 i lopp 4 på ÅR står redan på rad 1 (P;250607;ÅR;4;1;2;15,0;45;)";
        QTest::newRow("doubled start, other spelling") << ok + "P;250607;År;4;2;2;15,0;45;\r\nP;20250607;ÅR;4;1;2;15,0;45;\r\n"
                                                       << "rad 3: spår 1 i lopp 4 på ÅR står redan på rad 1 (P;20250607;ÅR;4;1;2;15,0;45;)";
        // The two lines differ in the condition, L against N. Date, track and race number are what
        // make them the same race.
        QTest::newRow("doubled race") << ok + "T;250607;ÅR;4;L;\r\nT;250607;ÅR;4;N;\r\n"
                                      << "rad 3: lopp 4 på ÅR står redan på rad 2 (T;250607;ÅR;4;N;)";
        QTest::newRow("doubled payout") << ok + "U;250607;ÅR;V75;12000;540;80;10;\r\nU;250607;ÅR;V5;;;800;10;\r\n"
                                        << "rad 3: utdelningen för ÅR står redan på rad 2 (U;250607;ÅR;V5;;;800;10;)";
        // Each value within what its column holds, and no odds, share, count or payout below 0.
        QTest::newRow("negative odds") << ok + "P;250607;ÅR;4;2;2;15,0;-45;\r\n"
                                       << "rad 2: oddset '-45' ligger utanför 0–2147483647 (P;250607;ÅR;4;2;2;15,0;-45;)";
        // 2147483648 is 2^31, the first value above the signed 32-bit maximum.
        QTest::newRow("odds past its column") << ok + "P;250607;ÅR;4;2;2;15,0;2147483648;\r\n"
                                              << "rad 2: oddset '2147483648' ligger utanför 0–2147483647 (P;250607;ÅR;4;2;2;15,0;2147483648;)";
        // Twenty nines are more than even 64 bits can hold, so the number cannot be quoted as
        // merely out of range for its field. It gets its own message, separate from the one for
        // text that is no integer.
        QTest::newRow("odds of twenty digits") << ok + "P;250607;ÅR;4;2;2;15,0;99999999999999999999;\r\n"
                                               << "rad 2: '99999999999999999999' är ett för stort heltal: ett heltal här ligger mellan -2 147 483 648 och 2 147 483 647 (P;250607;ÅR;4;2;2;15,0;99999999999999999999;)";
        QTest::newRow("negative share") << ok + "P;250607;ÅR;4;2;2;15,0;45;3;-1;200;\r\n"
                                        << "rad 2: streckprocenten '-1' ligger utanför 0–2147483647 (P;250607;ÅR;4;2;2;15,0;45;3;-1;200;)";
        // The count has a higher limit than the odds and payouts: 4294967295, the unsigned 32-bit
        // maximum. The row uses the next value, 2^32.
        QTest::newRow("count past its column") << ok + "P;250607;ÅR;4;2;2;15,0;45;3;1;4294967296;\r\n"
                                               << "rad 2: antalet '4294967296' ligger utanför 0–4294967295 (P;250607;ÅR;4;2;2;15,0;45;3;1;4294967296;)";
        QTest::newRow("payout past its column") << ok + "U;250607;ÅR;V75;2147483648;540;80;10;\r\n"
                                                << "rad 2: utdelningen '2147483648' ligger utanför 0–2147483647 (U;250607;ÅR;V75;2147483648;540;80;10;)";
        // The amount after the four others goes to ratt8 and is held to the same limit as they
        // are.
        QTest::newRow("payout for 8 past its column") << ok + "U;250607;ÅR;V86;1;1;1;1;2147483648;\r\n"
                                                      << "rad 2: utdelningen '2147483648' ligger utanför 0–2147483647 (U;250607;ÅR;V86;1;1;1;1;2147483648;)";
        QTest::newRow("negative payout") << ok + "U;250607;ÅR;V75;-5;540;80;10;\r\n"
                                         << "rad 2: utdelningen '-5' ligger utanför 0–2147483647 (U;250607;ÅR;V75;-5;540;80;10;)";
        // A track code with a blank or an invisible character would be another track.
        QTest::newRow("doubled start, no-break space in the track code")
            << ok + QStringLiteral("P;250607;ÅR\u00A0;4;1;2;15,0;45;\r\n")
            << QStringLiteral("rad 2: bankoden 'ÅR\u00A0' innehåller tecknet U+00A0, som inte hör hemma i en bankod (P;250607;ÅR\u00A0;4;1;2;15,0;45;)");
        // A zero-width space is not whitespace to Qt, so trimming would not remove it, and it
        // stands inside the code anyway. The message gives the code point because the character
        // cannot be seen in the quoted text.
        QTest::newRow("zero-width space in the track code")
            << ok + QStringLiteral("T;250607;Å\u200BR;4;L;\r\n")
            << QStringLiteral("rad 2: bankoden 'Å\u200BR' innehåller tecknet U+200B, som inte hör hemma i en bankod (T;250607;Å\u200BR;4;L;)");
        // An ordinary blank is named by its code point as well, U+0020.
        QTest::newRow("blank inside the track code") << ok + "U;250607;Å R;V75;1;1;1;1;\r\n"
                                                     << "rad 2: bankoden 'Å R' innehåller tecknet U+0020, som inte hör hemma i en bankod (U;250607;Å R;V75;1;1;1;1;)";
        // A byte no result file holds refuses it, wherever it stands.
        QTest::newRow("NUL in the odds") << ok + QStringLiteral("P;250607;ÅR;4;2;2;15,0;4") + QChar(0) + QStringLiteral("5;\r\n")
                                         << "rad 2: tecknet U+0000 hör inte hemma i en medlemsfil";
        QTest::newRow("NUL after the last record") << ok + QChar(0) << "rad 2: tecknet U+0000 hör inte hemma i en medlemsfil";
        // U+FFFD is what a decoder puts in place of bytes that are not valid UTF-8. The message
        // describes that cause instead of naming the code point.
        QTest::newRow("a stray byte of a UTF-8 file") << ok + QStringLiteral("T;250607;ÅR;4;L\uFFFD;\r\n")
                                                      << "rad 2: en byte som inte är UTF-8 i en fil skriven som UTF-8 hör inte hemma i en medlemsfil";
        QTest::newRow("an HTML error line after the last record")
            << ok + "<br /><b>Warning</b>: mysql_connect() in <b>/www/r.php</b>\r\n"
            << "rad 2: okänd post (<br /><b>Warning</b>: mysql_connect() in <b>/www/r.php</b>)";
        // One day's file: its first line names the day.
        QTest::newRow("start of another day") << ok + "P;250608;ÅR;4;2;2;15,0;45;\r\n"
                                              << "rad 2: raden gäller 2025-06-08, filen 2025-06-07 (P;250608;ÅR;4;2;2;15,0;45;)";
        // The day is checked for races and payouts as well as starts, and the eight-digit spelling
        // is converted before it is compared.
        QTest::newRow("race of another day") << ok + "T;20250606;ÅR;4;L;\r\n"
                                             << "rad 2: raden gäller 2025-06-06, filen 2025-06-07 (T;20250606;ÅR;4;L;)";
        // Month and day agree here; the year alone, 24 against 25, is enough to refuse the line.
        QTest::newRow("payout of another day") << ok + "U;240607;ÅR;V75;12000;540;80;10;\r\n"
                                               << "rad 2: raden gäller 2024-06-07, filen 2025-06-07 (U;240607;ÅR;V75;12000;540;80;10;)";
    }
    void unreadableResultFiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const ResultFileRead r = readResultFile(text);
        QCOMPARE(r.error, error);
        QVERIFY(r.records.isEmpty());
    }

    // A day's file is the day its name states: R251215.txt holding 2025-12-14
    // would store one day's results on another day's races.
    void resultFileOfItsName_data()
    {
        QTest::addColumn<QString>("filnamn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: read
        const QString dag = QStringLiteral("P;251215;S;4;1;1;14,5;45;\r\nT;251215;S;4;L;\r\nU;251215;S;V75;1;1;1;1;\r\n");
        QTest::newRow("the right day") << "R251215.txt" << dag << "";
        QTest::newRow("the right day, eight digits") << "R251215.txt" << "P;20251215;S;4;1;1;14,5;45;\r\n" << "";
        // When a file name is given, the message names the file and the day taken from its name.
        // Without one, the first line sets the day.
        QTest::newRow("the day before") << "R251215.txt" << "P;251214;S;4;1;1;14,5;45;\r\n"
                                        << "rad 1: raden gäller 2025-12-14, filen R251215.txt gäller 2025-12-15 (P;251214;S;4;1;1;14,5;45;)";
        QTest::newRow("another month") << "R251215.txt" << "T;251115;S;4;L;\r\n"
                                       << "rad 1: raden gäller 2025-11-15, filen R251215.txt gäller 2025-12-15 (T;251115;S;4;L;)";
        QTest::newRow("another year") << "R251215.txt" << "U;20241215;S;V75;1;1;1;1;\r\n"
                                      << "rad 1: raden gäller 2024-12-15, filen R251215.txt gäller 2025-12-15 (U;20241215;S;V75;1;1;1;1;)";
        QTest::newRow("the right day, then another") << "R251215.txt" << dag + "P;251214;S;5;1;1;14,5;45;\r\n"
                                                     << "rad 4: raden gäller 2025-12-14, filen R251215.txt gäller 2025-12-15 "
                                                        "(P;251214;S;5;1;1;14,5;45;)";
        // The text in this row and the next two is good; the name alone causes the refusal. 251315
        // would be month 13.
        QTest::newRow("no such day in the name") << "R251315.txt" << dag
                                                 << "filnamnet R251315.txt anger inget datum, filen kan inte kontrolleras mot sin dag";
        QTest::newRow("five digits in the name") << "R25121.txt" << dag
                                                 << "filnamnet R25121.txt anger inget datum, filen kan inte kontrolleras mot sin dag";
        QTest::newRow("letters in the name") << "R2512x5.txt" << dag
                                             << "filnamnet R2512x5.txt anger inget datum, filen kan inte kontrolleras mot sin dag";
    }
    void resultFileOfItsName()
    {
        QFETCH(QString, filnamn);
        QFETCH(QString, text);
        QFETCH(QString, error);
        const ResultFileRead r = readResultFile(text, filnamn);
        QCOMPARE(r.error, error);
        // Checks both directions at once: an expected error must leave no records, and a file that
        // reads must give some.
        QCOMPARE(r.records.isEmpty(), !error.isEmpty());
        // The rows that read are all for 2025-12-15, so a fixed date is enough and the table needs
        // no column for it.
        if (error.isEmpty())
            QCOMPARE(r.datum, QStringLiteral("2025-12-15"));
    }

    // Files that read whole: what may stand twice, and a byte-order mark.
    void readableResultFiles_data()
    {
        QTest::addColumn<QString>("text");
        // Counts records, not distinct things. Both D4 lines of the doubled scratching are kept,
        // so with the start before them that row expects 3.
        QTest::addColumn<int>("records");
        const QString ok = QStringLiteral("P;250607;ÅR;4;1;1;14,5;45;\r\n");
        QTest::newRow("byte-order mark") << QStringLiteral("ï»¿") + ok << 1;
        QTest::newRow("byte-order mark, UTF-8") << QString(QChar(0xFEFF)) + ok << 1;
        // A scratching given twice is one scratching.
        QTest::newRow("doubled scratching") << ok + "D4\r\nD4\r\n" << 3;
        // A post is unique within its race and track: post 1 may return in race 5 on ÅR and in
        // race 4 on BO.
        QTest::newRow("the same post in two races") << ok + "P;250607;ÅR;5;1;1;14,5;45;\r\nP;250607;BO;4;1;1;14,5;45;\r\n" << 3;
        QTest::newRow("payouts of two tracks") << ok + "U;250607;ÅR;V75;1;1;1;1;\r\nU;250607;BO;V5;;;1;1;\r\n" << 3;
    }
    void readableResultFiles()
    {
        QFETCH(QString, text);
        QFETCH(int, records);
        const ResultFileRead r = readResultFile(text);
        QCOMPARE(r.error, QString());
        QCOMPARE(r.records.size(), records);
        QCOMPARE(r.datum, QStringLiteral("2025-06-07"));
    }

    // Saved result files as the host sends them, in Windows-1252 and saved
    // again as UTF-8, read alike; the same file with a byte no result file
    // holds is refused whole.
    void savedResultFiles_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::addColumn<QByteArray>("fran"); // bytes replaced ...
        QTest::addColumn<QByteArray>("till"); // ... by these before reading
        QTest::addColumn<QString>("error");
        // Two empty byte arrays mean that the saved file is read without any edit.
        QTest::newRow("Windows-1252") << "R250607.txt" << QByteArray() << QByteArray() << QString();
        QTest::newRow("UTF-8") << "R250607_utf8.txt" << QByteArray() << QByteArray() << QString();
        // C3 85 is Å in UTF-8. A hex escape runs on for as long as hex digits follow, so these
        // literals depend on the next characters, R and P, not being any.
        QTest::newRow("UTF-8 with a byte-order mark") << "R250607_utf8.txt" << QByteArray("P;250607;\xC3\x85R;4;1;1")
                                                      << QByteArray("\xEF\xBB\xBFP;250607;\xC3\x85R;4;1;1") << QString();
        // E4 is ä in Windows-1252. In UTF-8 it opens a longer sequence that "r" cannot continue.
        // The file still counts as UTF-8 and is refused, rather than being read again as
        // Windows-1252.
        QTest::newRow("UTF-8 with a Windows-1252 letter") << "R250607_utf8.txt" << QByteArray("Spurtade")
                                                          << QByteArray("Sp\xE4rtade")
                                                          << "rad 7: en byte som inte är UTF-8 i en fil skriven som UTF-8 hör inte hemma i en medlemsfil";
        // QByteArrayLiteral takes its length from the literal. The plain constructor would stop at
        // the NUL and insert just "Va".
        QTest::newRow("NUL in a note") << "R250607.txt" << QByteArray("Vann") << QByteArrayLiteral("Va\0nn")
                                       << "rad 1: tecknet U+0000 hör inte hemma i en medlemsfil";
        // Windows-1252 assigns no character to 81, and the decoded text is expected to carry it as
        // U+0081.
        QTest::newRow("an unused code of Windows-1252") << "R250607.txt" << QByteArray(";L;") << QByteArray(";L\x81;")
                                                        << "rad 8: tecknet U+0081 hör inte hemma i en medlemsfil";
        QTest::newRow("an error page line after the last record")
            << "R250607.txt" << QByteArray("215;0;\r\n") << QByteArray("215;0;\r\n<b>Fatal error</b>\r\n")
            << "rad 10: okänd post (<b>Fatal error</b>)";
    }
    void savedResultFiles()
    {
        QFETCH(QString, namn);
        QFETCH(QByteArray, fran);
        QFETCH(QByteArray, till);
        QFETCH(QString, error);
        // PEL_SOURCE_DIR has to be a string literal supplied by the build, since it is joined to
        // the path by the compiler.
        QFile f(QStringLiteral(PEL_SOURCE_DIR "/tests/data/import/") + namn);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        if (!fran.isEmpty()) {
            // Without this check a pattern that no longer occurs in the saved file would leave the
            // bytes unedited, and the row would test something else than its name says.
            QVERIFY(bytes.contains(fran));
            bytes.replace(fran, till);
        }
        // Both saved copies are read under the same day-file name, so the name check applies
        // equally to the UTF-8 copy, whose own name has a suffix.
        const ResultFileRead r = readResultFile(decodeMemberText(bytes), QStringLiteral("R250607.txt"));
        QCOMPARE(r.error, error);
        if (!error.isEmpty()) {
            QVERIFY(r.records.isEmpty());
            // The checks below need records, and a refused file has none.
            return;
        }
        QCOMPARE(r.records.size(), 9);
        QCOMPARE(r.records.first().start.bana, QStringLiteral("ÅR"));
        // The accented letters are the point of this and the next check: a wrong choice of
        // encoding would change them while the record count stayed the same.
        QCOMPARE(r.records.first().start.notering, QStringLiteral("Vann lätt i mål"));
        QCOMPARE(r.records.at(4).race.banforh, QStringLiteral("Lätt"));
        QCOMPARE(r.records.last().payout.ratt7, QStringLiteral("215430"));
    }

    void monthList()
    {
        // The last month has no line break after it and is still accepted, as in the list of
        // dates.
        MonthListRead r = readMonthList(QStringLiteral("201907\r\n201908"));
        QCOMPARE(r.months, QStringList({"201907", "201908"}));
        QCOMPARE(r.error, QString());
        r = readMonthList(QStringLiteral("201907\r\n2019-08\r\n201909\r\n"));
        // Reading stops at the first bad line: 201907 is kept, and the valid 201909 after the bad
        // line is not taken.
        QCOMPARE(r.months, QStringList({"201907"}));
        // This message opens with the name of the list, a prefix the other readers' errors do not
        // have.
        QCOMPARE(r.error, QStringLiteral("Månadslistan: rad 2: ingen månad (2019-08)"));
        // Six digits are not enough, as there is no month 13. Only the presence of an error is
        // checked here, not its wording.
        r = readMonthList(QStringLiteral("201913\r\n"));
        QVERIFY(r.months.isEmpty());
        QVERIFY(!r.error.isEmpty());
    }

    void monthRecords()
    {
        // In month files the record letter and the first field run together, as in "T2019-08-01"
        // and "P3". Starts and scratchings carry no date or track, so they belong to the race line
        // above them.
        const MonthFileRead r = readMonthFile(QStringLiteral("T2019-08-01;S;1;L;\r\n"
                                                             "P3;1;14,5;45;12;2;15;1500;\r\n"
                                                             "P4;2;15,0;80;8;4;30;\r\n"
                                                             "D5\r\n"
                                                             "T2019-08-01;S;2\r\n"
                                                             "U2019-08-01;S;12000;540;80;10\r\n"
                                                             "U2019-08-01;J;12000;540;80;10;0;\r\n"));
        QCOMPARE(r.error, QString());
        QCOMPARE(r.forstaDatum, QStringLiteral("2019-08-01"));
        QCOMPARE(r.records.size(), 7);
        QCOMPARE(r.records[0].race.lopp, 1);
        QCOMPARE(r.records[0].race.banforh, QStringLiteral("L"));
        const MonthStart &p = r.records[1].start;
        QCOMPARE(p.spar, 3);
        QCOMPARE(p.plac, QStringLiteral("1"));
        QCOMPARE(p.tid, QStringLiteral("14,5"));
        // The field numbers do not follow the order on the line: 45;12;2;15;1500 fills v25, v40,
        // v39, v28 and v76 in turn.
        QCOMPARE(p.v25.toInt(), 45);
        QCOMPARE(p.v40.toInt(), 12);
        QCOMPARE(p.v39.toInt(), 2);
        QCOMPARE(p.v28.toInt(), 15);
        QCOMPARE(p.v76.toInt(), 1500);
        // The second start ends after 30, its v28, so the last field is null rather than 0.
        QVERIFY(r.records[2].start.v76.isNull());
        QCOMPARE(r.records[3].spar, 5);
        // Without a ";" after the track code's field the rest is the race number.
        QCOMPARE(r.records[4].race.lopp, 2);
        QCOMPARE(r.records[4].race.banforh, QString());
        // This payout line ends without a ";", and the last amount is still taken whole. The next
        // record has one more field after the 10, which becomes ratt8.
        QCOMPARE(r.records[5].payout.ratt4, QStringLiteral("10"));
        QCOMPARE(r.records[5].payout.ratt8, QString());
        QCOMPARE(r.records[6].payout.ratt4, QStringLiteral("10"));
        QCOMPARE(r.records[6].payout.ratt8, QStringLiteral("0"));
    }

    void unreadableMonthFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("letters in bet shares") << "T2019-08-01;S;1;L;\r\nP3;1;14,5;45;1a;2;15;\r\n"
                                               << "rad 2: '1a' är inget heltal (P3;1;14,5;45;1a;2;15;)";
        QTest::newRow("unknown record") << "T2019-08-01;S;1;L;\r\nQ3;1;\r\n" << "rad 2: okänd post (Q3;1;)";
        // The line stops after the fourth of its fields with no closing ";", so the 12 may itself
        // be cut short.
        QTest::newRow("cut start") << "T2019-08-01;S;1;L;\r\nP3;1;14,5;45;12" << "rad 2: raden är ofullständig (P3;1;14,5;45;12)";
        QTest::newRow("scratching cut short") << "T2019-08-01;S;1;L;\r\nD10\r\nD1"
                                              << "rad 3: sista raden saknar radslut, filen är ofullständig (D1)";
        // A month file has to open with a dated record. The reader looks for the date right after
        // the record letter and finds "3".
        QTest::newRow("no first date") << "P3;1;14,5;45;12;2;15;\r\n" << "rad 1: '3' är inget datum (P3;1;14,5;45;12;2;15;)";
        // The date belongs to the race's key here, because one month file covers many days.
        QTest::newRow("doubled race") << "T2019-08-01;S;1;L;\r\nP3;1;14,5;45;12;2;15;\r\nT2019-08-01;S;1;L;\r\n"
                                      << "rad 3: lopp 1 på S 2019-08-01 står redan på rad 1 (T2019-08-01;S;1;L;)";
        // Posts are compared within the race that the latest T line opened. A different placing
        // does not make it another start.
        QTest::newRow("doubled start") << "T2019-08-01;S;1;L;\r\nP3;1;14,5;45;12;2;15;\r\nP3;2;14,5;45;12;2;15;\r\n"
                                       << "rad 3: spår 3 i samma lopp står redan på rad 2 (P3;2;14,5;45;12;2;15;)";
        // Track codes are matched without regard to case, so "s" repeats "S", while the message
        // quotes the code as the line has it.
        QTest::newRow("doubled payout") << "T2019-08-01;S;1;L;\r\nU2019-08-01;S;1;1;1;1\r\nU2019-08-01;s;2;2;2;2\r\n"
                                        << "rad 3: utdelningen för s 2019-08-01 står redan på rad 2 (U2019-08-01;s;2;2;2;2)";
        QTest::newRow("race of another month") << "T2019-08-01;S;1;L;\r\nT2019-09-01;S;1;L;\r\n"
                                               << "rad 2: raden gäller 2019-09-01, filen månaden 2019-08 (T2019-09-01;S;1;L;)";
        // August in both lines, but 2018 against 2019: the year counts as part of the month.
        QTest::newRow("payout of another month") << "T2019-08-31;S;1;L;\r\nU2018-08-31;S;1;1;1;1\r\n"
                                                 << "rad 2: raden gäller 2018-08-31, filen månaden 2019-08 (U2018-08-31;S;1;1;1;1)";
        QTest::newRow("negative odds") << "T2019-08-01;S;1;L;\r\nP3;1;14,5;-45;12;2;15;\r\n"
                                       << "rad 2: oddset '-45' ligger utanför 0–2147483647 (P3;1;14,5;-45;12;2;15;)";
        // The last field checked here is v28, which the message calls place odds. It has the same
        // upper limit as the odds.
        QTest::newRow("place odds past its column") << "T2019-08-01;S;1;L;\r\nP3;1;14,5;45;12;2;2147483648;\r\n"
                                                    << "rad 2: platsoddset '2147483648' ligger utanför 0–2147483647 (P3;1;14,5;45;12;2;2147483648;)";
        QTest::newRow("payout past its column") << "T2019-08-01;S;1;L;\r\nU2019-08-01;S;2147483648;1;1;1\r\n"
                                                << "rad 2: utdelningen '2147483648' ligger utanför 0–2147483647 (U2019-08-01;S;2147483648;1;1;1)";
        QTest::newRow("no-break space in the track code") << QStringLiteral("T2019-08-01;S\u00A0;1;L;\r\n")
                                                          << QStringLiteral("rad 1: bankoden 'S\u00A0' innehåller tecknet U+00A0, som inte hör hemma i en bankod (T2019-08-01;S\u00A0;1;L;)");
        QTest::newRow("NUL") << QStringLiteral("T2019-08-01;S;1;L;\r\nP3;1;14") + QChar(0) + QStringLiteral(",5;45;12;2;15;\r\n")
                             << "rad 2: tecknet U+0000 hör inte hemma i en medlemsfil";
    }
    void readableMonthFiles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("records");
        const QString ok = QStringLiteral("T2019-08-01;S;1;L;\r\nP3;1;14,5;45;12;2;15;\r\n");
        QTest::newRow("byte-order mark") << QStringLiteral("ï»¿") + ok << 2;
        QTest::newRow("byte-order mark, UTF-8") << QString(QChar(0xFEFF)) + ok << 2;
        // A new T line starts a fresh set of posts, so post 3 may stand in race 1 and again in
        // race 2.
        QTest::newRow("the same post in two races") << ok + "T2019-08-01;S;2;L;\r\nP3;1;14,5;45;12;2;15;\r\n" << 4;
        QTest::newRow("doubled scratching") << ok + "D4\r\nD4\r\n" << 4;
        // Dates may move within the month: a file that opens on the 1st also takes a race and a
        // payout on the 31st.
        QTest::newRow("the whole month") << ok + "T2019-08-31;S;1;L;\r\nU2019-08-31;S;1;1;1;1\r\n" << 4;
    }
    void readableMonthFiles()
    {
        QFETCH(QString, text);
        QFETCH(int, records);
        const MonthFileRead r = readMonthFile(text);
        QCOMPARE(r.error, QString());
        QCOMPARE(r.records.size(), records);
        QCOMPARE(r.forstaDatum, QStringLiteral("2019-08-01"));
    }

    // A month's file is the month its name states.
    void monthFileOfItsName_data()
    {
        QTest::addColumn<QString>("filnamn");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error"); // empty: read
        const QString manad = QStringLiteral("T2025-12-01;S;1;L;\r\nP3;1;14,5;45;12;2;15;\r\nU2025-12-31;S;1;1;1;1\r\n");
        QTest::newRow("the right month") << "resm2512.txt" << manad << "";
        QTest::newRow("the month before") << "resm2512.txt" << "T2025-11-30;S;1;L;\r\n"
                                          << "rad 1: raden gäller 2025-11-30, filen resm2512.txt gäller månaden 2025-12 (T2025-11-30;S;1;L;)";
        QTest::newRow("another year") << "resm2512.txt" << "T2024-12-01;S;1;L;\r\n"
                                      << "rad 1: raden gäller 2024-12-01, filen resm2512.txt gäller månaden 2025-12 (T2024-12-01;S;1;L;)";
        QTest::newRow("the right month, then another") << "resm2512.txt" << manad + "U2026-01-02;S;1;1;1;1\r\n"
                                                       << "rad 4: raden gäller 2026-01-02, filen resm2512.txt gäller månaden 2025-12 "
                                                          "(U2026-01-02;S;1;1;1;1)";
        // Here and in the next row the text is good and the name is at fault: 2513 would be month
        // 13, and 251 is one digit short.
        QTest::newRow("no such month in the name") << "resm2513.txt" << manad
                                                   << "filnamnet resm2513.txt anger ingen månad, filen kan inte kontrolleras mot sin månad";
        QTest::newRow("three digits in the name") << "resm251.txt" << manad
                                                  << "filnamnet resm251.txt anger ingen månad, filen kan inte kontrolleras mot sin månad";
    }
    void monthFileOfItsName()
    {
        QFETCH(QString, filnamn);
        QFETCH(QString, text);
        QFETCH(QString, error);
        const MonthFileRead r = readMonthFile(text, filnamn);
        QCOMPARE(r.error, error);
        // A refused file must give no records, and an accepted one must give at least one.
        QCOMPARE(r.records.isEmpty(), !error.isEmpty());
    }

    // Qt Test pairs this slot with its table by name, so it does not matter that other slots stand
    // between them.
    void unreadableMonthFiles()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        const MonthFileRead r = readMonthFile(text);
        QCOMPARE(r.error, error);
        QVERIFY(r.records.isEmpty());
    }
};

// Supplies a main() with a QCoreApplication, so no display is needed. The .moc include has to
// follow the class, because Q_OBJECT is used in a .cpp file and the generated code needs the full
// definition.
QTEST_GUILESS_MAIN(TestResultFiles)
#include "tst_resultfiles.moc"
