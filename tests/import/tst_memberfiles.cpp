/*
 * Compares the results of reading member files with tables of expected values. The main path runs
 * from bytes to text, from text to lines, from a line to its fields and from a field to a column
 * value; week-list entries take a side path that ends in a date, a track code and a file name. Qt
 * Test calls a test slot once for each row its _data slot adds, and QFETCH looks a value up by
 * column name and type, so both must match addColumn. The class holds no state, so slots and rows
 * can run alone or in any order.
 */
#include "FileNames.h"
#include "MemberFiles.h"
#include "RaceDayRecords.h"
#include "TableLayout.h"
#include "WeekList.h"

#include <QtTest>

// The text rules of member files: lines, week-list entries, file names and
// the values a record field turns into.
class TestMemberFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weekList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("entries"); // "whole line|datum|bana"
        QTest::newRow("CR LF lines") << "2025-06-05 BO Bollnäs V64\r\n2025-06-07 ÅR Årjäng\r\n"
                                     << QStringList{"2025-06-05 BO Bollnäs V64|2025-06-05|BO",
                                                    "2025-06-07 ÅR Årjäng|2025-06-07|ÅR"};
        // LF, CR LF and a lone CR end a week-list line. The second entry here ends with a lone CR,
        // and a reader that knew LF alone would return two entries instead of three.
        QTest::newRow("LF and CR end lines too") << "2025-06-05 BO x\n2025-06-06 S x\r2025-06-07 J x\n"
                                                 << QStringList{"2025-06-05 BO x|2025-06-05|BO", "2025-06-06 S x|2025-06-06|S",
                                                                "2025-06-07 J x|2025-06-07|J"};
        // An entry counts once its line break is there: the second line has a date and a code but
        // no break, so one entry comes back. splitMemberLines differs, as it returns such a line
        // and marks it.
        QTest::newRow("last line without a break is lost") << "2025-06-05 BO x\r\n2025-06-07 ÅR x"
                                                           << QStringList{"2025-06-05 BO x|2025-06-05|BO"};
        QTest::newRow("reading stops at an empty line") << "2025-06-05 BO x\r\n\r\n2025-06-07 ÅR x\r\n"
                                                        << QStringList{"2025-06-05 BO x|2025-06-05|BO"};
        // An empty line ends the list, as the row above shows, while a line of blanks or tabs is
        // passed over. Trimming lines before the test for emptiness would merge the two cases and
        // stop this text at its first line.
        QTest::newRow("blank lines are skipped") << "   \r\n2025-06-05 BO x\r\n\t\r\n2025-06-07 ÅR x\r\n"
                                                 << QStringList{"2025-06-05 BO x|2025-06-05|BO", "2025-06-07 ÅR x|2025-06-07|ÅR"};
        QTest::newRow("no blank after the code: empty code") << "2025-06-05 BO\r\n" << QStringList{"2025-06-05 BO|2025-06-05|"};
        QTest::newRow("two blanks after the date: listed with its code") << "2025-06-05  BO x\r\n"
                                                                         << QStringList{"2025-06-05  BO x|2025-06-05|BO"};
        QTest::newRow("short line") << "2025-06\r\n" << QStringList{"2025-06|2025-06|"};
        QTest::newRow("empty text") << "" << QStringList{};
        QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "2025-06-05 BO x\r\n"
                                         << QStringList{"2025-06-05 BO x|2025-06-05|BO"};
    }
    void weekList()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, entries);
        QStringList got;
        for (const WeekListLine &w : readWeekList(text))
            got << w.text + u'|' + w.datum + u'|' + w.bana;
        QCOMPARE(got, entries);
    }

    // entryDatum and entryBana get the entry's text alone and have to reach the same date and code
    // as readWeekList did when it listed the line, so some rows repeat cases from weekList_data.
    void entryReadAgain_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("bana");
        QTest::newRow("plain") << "2025-06-07 ÅR Årjäng V75" << "2025-06-07" << "ÅR";
        QTest::newRow("two blanks: the code as listed") << "2025-06-05  BO x" << "2025-06-05" << "BO";
        QTest::newRow("a tab before the code") << "2025-06-05\tBO x" << "2025-06-05" << "BO";
        QTest::newRow("no blank after the code") << "2025-06-05 BO" << "2025-06-05" << "";
        QTest::newRow("combined day") << "2025-06-07 S/Å x" << "2025-06-07" << "S/Å";
    }
    void entryReadAgain()
    {
        QFETCH(QString, entry);
        QFETCH(QString, datum);
        QFETCH(QString, bana);
        QCOMPARE(entryDatum(entry), datum);
        QCOMPARE(entryBana(entry), bana);
    }

    void chosenListOrder()
    {
        // The date decides first, then Swedish letter order: S, Å, Ä, Ö. Comparing character codes
        // would put Ä (U+00C4) before ÅR, as Å is U+00C5, so the list holds these letters on the
        // same day.
        QStringList l{"2025-06-07 ÖS x", "2025-06-07 ÅR x", "2025-06-07 S x", "2025-06-05 BO x", "2025-06-07 Ä x"};
        std::sort(l.begin(), l.end(), entryLessThan);
        QCOMPARE(l, (QStringList{"2025-06-05 BO x", "2025-06-07 S x", "2025-06-07 ÅR x", "2025-06-07 Ä x", "2025-06-07 ÖS x"}));
    }

    // The name is the date as yymmdd, then the file form of the code, then .txt: 2025-06-07 gives
    // 250607. Codes in the table have a fixed form and others are lower-cased.
    void fileName_data()
    {
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("name");
        // Å alone becomes a, yet ÅR becomes aj, so the name cannot be built letter by letter; the
        // code is looked up as a whole.
        QTest::newRow("ÅR is aj, not ar") << "2025-06-07" << "ÅR" << "250607aj.txt";
        QTest::newRow("S/Å") << "2025-06-07" << "S/Å" << "250607s_a.txt";
        QTest::newRow("other codes as they stand, lower case") << "2025-06-05" << "BO" << "250605bo.txt";
        QTest::newRow("Å") << "2019-08-10" << "Å" << "190810a.txt";
        QTest::newRow("Ö/Å") << "2019-08-10" << "Ö/Å" << "190810o_a.txt";
        QTest::newRow("Å_Ö") << "2019-08-10" << "Å_Ö" << "190810a_o.txt";
        QTest::newRow("RÄ") << "2019-08-10" << "RÄ" << "190810ra.txt";
        QTest::newRow("not in the table: lower-cased") << "2019-08-10" << "ÄB" << "190810äb.txt";
        QTest::newRow("only exact codes are replaced") << "2019-08-10" << "ÅRX" << "190810årx.txt";
    }
    void fileName()
    {
        QFETCH(QString, datum);
        QFETCH(QString, bana);
        QFETCH(QString, name);
        QCOMPARE(raceDayFileName(datum, bana), name);
    }

    void lines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines"); // a trailing "~" marks a line without its break
        QTest::newRow("CR LF") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("empty line between CR LF pairs") << "a\r\n\r\nb\r\n" << QStringList{"a", "", "b"};
        QTest::newRow("LF LF is two breaks") << "a\n\nb\n" << QStringList{"a", "", "b"};
        QTest::newRow("LF CR is two breaks") << "a\n\rb\n" << QStringList{"a", "", "b"};
        QTest::newRow("CR LF LF: a break, then an empty line") << "a\r\n\nb\r\n" << QStringList{"a", "", "b"};
        // A break ends a line and does not open a new one: three breaks give three lines, and
        // nothing follows the last.
        QTest::newRow("LF only, empty last line") << "a\nb\n\n" << QStringList{"a", "b", ""};
        QTest::newRow("mixed breaks") << "a\r\nb\nc\rd\r\n" << QStringList{"a", "b", "c", "d"};
        QTest::newRow("CR CR is two") << "a\r\rb\r" << QStringList{"a", "", "b"};
        QTest::newRow("last line without break") << "a\nb" << QStringList{"a", "b~"};
        QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "a\r\nb\r\n" << QStringList{"a", "b"};
        // The bytes EF BB BF read as Windows-1252 turn into these three characters, so the mark
        // has to be recognised in this shape as well.
        QTest::newRow("byte-order mark read as Windows-1252") << QString::fromUtf8("ï»¿a\r\n") << QStringList{"a"};
    }
    void lines()
    {
        QFETCH(QString, text);
        QStringList got;
        for (const MemberLine &l : splitMemberLines(text))
            got << l.text + (l.terminated ? QString() : QStringLiteral("~"));
        QFETCH(QStringList, lines);
        QCOMPARE(got, lines);
    }

    void fields_data()
    {
        QTest::addColumn<QString>("rest");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("every field ends with ;") << "a;b;;c;" << QStringList{"a", "b", "", "c"};
        // The semicolon closes a field and does not separate two, so a;b holds one field and b is
        // dropped.
        QTest::newRow("text after the last ; is no field") << "a;b" << QStringList{"a"};
        QTest::newRow("blanks around are dropped") << " a ; b ;" << QStringList{"a", "b"};
        QTest::newRow("nothing") << "" << QStringList{};
    }
    void fields()
    {
        QFETCH(QString, rest);
        QFETCH(QStringList, fields);
        const RecordFields f(rest);
        QCOMPARE(f.count(), fields.size());
        for (int i = 0; i < fields.size(); ++i)
            QCOMPARE(f.at(i), fields.at(i));
        // One past the last field reads as an empty string; for a record with no fields that is
        // index 0.
        QCOMPARE(f.at(fields.size()), QString());
    }

    void values_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value"); // invalid QVariant: BadValue expected
        const QVariant bad;
        QTest::newRow("decimal comma") << int(TableLayout::Decimal) << "12,5" << QVariant(12.5);
        QTest::newRow("decimal point") << int(TableLayout::Decimal) << "3.25" << QVariant(3.25);
        QTest::newRow("decimal, negative") << int(TableLayout::Decimal) << "-0,75" << QVariant(-0.75);
        QTest::newRow("decimal, both marks") << int(TableLayout::Decimal) << "1.234,5" << bad;
        QTest::newRow("decimal, text") << int(TableLayout::Decimal) << "x" << bad;
        QTest::newRow("text keeps its point") << int(TableLayout::Text) << "15.3" << QVariant(QStringLiteral("15.3"));
        QTest::newRow("text keeps its comma") << int(TableLayout::Text) << "14,5" << QVariant(QStringLiteral("14,5"));
        QTest::newRow("text with apostrophe") << int(TableLayout::Text) << "Stall O'Hara AB" << QVariant(QStringLiteral("Stall O'Hara AB"));
        QTest::newRow("whole number") << int(TableLayout::Integer) << "-3" << QVariant(qlonglong(-3));
        QTest::newRow("whole number with blanks") << int(TableLayout::Integer) << " 150000 " << QVariant(qlonglong(150000));
        QTest::newRow("no decimals for an integer") << int(TableLayout::Integer) << "2,5" << bad;
        QTest::newRow("no letters for an integer") << int(TableLayout::Integer) << "12a" << bad;
    }
    void values()
    {
        QFETCH(int, kind);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        // The return is needed: the call further down would throw BadValue again, this time
        // uncaught, and fail the row.
        if (!value.isValid()) {
            QVERIFY_THROWS_EXCEPTION(BadValue, columnValue(TableLayout::Kind(kind), field));
            return;
        }
        const QVariant got = columnValue(TableLayout::Kind(kind), field);
        QVERIFY2(sameValue(TableLayout::Kind(kind), got, value), qPrintable(got.toString()));
        QCOMPARE(got.toString(), value.toString());
    }

    void blankFieldIsNull()
    {
        for (auto kind : {TableLayout::Integer, TableLayout::Decimal, TableLayout::Text, TableLayout::Date}) {
            QVERIFY(columnValue(kind, QString()).isNull());
            QVERIFY(columnValue(kind, QStringLiteral("  ")).isNull());
        }
        // Null and 0 must differ: QVariant gives 0 when a null is converted to a number, so a
        // comparison through numbers would miss a change between 0 and blank.
        QVERIFY(!sameValue(TableLayout::Integer, QVariant(qlonglong(0)), columnValue(TableLayout::Integer, QString())));
        QVERIFY(sameValue(TableLayout::Date, QVariant(QDate(2025, 6, 7)), QVariant(QStringLiteral("2025-06-07"))));
    }

    void decoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // 0xC5 opens a two-byte UTF-8 sequence, but the r after it cannot continue one. The bytes
        // are thus not UTF-8 and are read as Windows-1252.
        QTest::newRow("Swedish letters") << QByteArray("\xC5rj\xE4ng \xD6rnfj\xE4ll") << QStringLiteral("Årjäng Örnfjäll");
        QTest::newRow("quote and euro") << QByteArray("Don\x92t Stop \x80uro") << QStringLiteral("Don’t Stop €uro");
        QTest::newRow("the rest of 0x80..0x9F")
            << QByteArray("\x82\x84\x85\x8A\x8C\x8E\x91\x93\x94\x96\x97\x99\x9A\x9C\x9E\x9F")
            << QStringLiteral("‚„…ŠŒŽ‘“”–—™šœžŸ");
        // Windows-1252 assigns nothing to these five bytes. They pass through as U+0081 and so on,
        // which lets memberTextFault name them later.
        QTest::newRow("unused codes keep their value") << QByteArray("\x81\x8D\x8F\x90\x9D")
                                                       << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
        // A file that is valid UTF-8 is read as UTF-8: saved so by an editor.
        QTest::newRow("UTF-8") << QByteArray("\xC3\x85R \xC3\x96rnfj\xC3\xA4ll") << QStringLiteral("ÅR Örnfjäll");
        QTest::newRow("UTF-8 with a byte-order mark") << QByteArray("\xEF\xBB\xBF\xC3\x96") << QStringLiteral("Ö");
        // The literal is split because a hex escape takes in every hex digit that follows, and d
        // is one: \xB3d would be a single value too large for a char.
        QTest::newRow("UTF-8 outside Windows-1252") << QByteArray("\xC5\x81\xC3\xB3" "d\xC5\xBA") << QStringLiteral("Łódź");
        // UTF-8 with a stray byte is neither: the stray byte stays a mark the readers refuse.
        QTest::newRow("UTF-8 with a stray byte") << QByteArray("\xC3\x96rnfj\xE4ll") << QStringLiteral("Örnfj\uFFFDll");
        QTest::newRow("UTF-8 cut in a letter") << QByteArray("\xC3\x96rnfj\xC3") << QStringLiteral("Örnfj\uFFFD");
        // One byte no UTF-8 reader accepts changes nothing around it.
        QTest::newRow("0xFF among letters") << QByteArray("\xC5R;\xFF;\xD6") << QStringLiteral("ÅR;ÿ;Ö");
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(decodeMemberText(bytes), text);
    }

    // A byte no member file holds refuses the file, naming its line.
    void textFaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("fel"); // empty: the text is fine
        QTest::newRow("Windows-1252") << QByteArray("1\r\nH;\xD6rnfj\xE4ll;\r\n") << QString();
        QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" "1\nH;\xC3\x96rnfj\xC3\xA4ll;\n") << QString();
        QTest::newRow("TAB and no-break space") << QByteArray("P;A\tB;\xA0;\r\n") << QString();
        // QByteArrayLiteral takes the length from the literal. QByteArray(const char *) would stop
        // at the NUL, and the text would end after P;Br with nothing to find.
        QTest::newRow("NUL in a name") << QByteArrayLiteral("1\r\nP;Br\0un;1;\r\n") << "rad 2: tecknet U+0000";
        QTest::newRow("bell") << QByteArray("1\r\n\x07\r\n") << "rad 2: tecknet U+0007";
        QTest::newRow("DEL") << QByteArray("x\x7F\r\n") << "rad 1: tecknet U+007F";
        QTest::newRow("an unused code of Windows-1252") << QByteArray("1\r2\r\x81\r") << "rad 3: tecknet U+0081";
        // C3 96 marks the text as UTF-8, so the stray E4 decodes to the replacement character. The
        // byte's value is lost by then, which is why the message speaks of a byte and gives no
        // code.
        QTest::newRow("UTF-8 with a stray byte") << QByteArray("1\n\xC3\x96\n\xE4\n") << "rad 3: en byte som inte är UTF-8";
        // The decoded character is judged, not the byte: 0x85 alone would be an ellipsis in
        // Windows-1252, but C2 85 is the control U+0085.
        QTest::newRow("C1 control as UTF-8") << QByteArray("\xC2\x85x\n") << "rad 1: tecknet U+0085";
        QTest::newRow("byte-order mark inside") << QByteArray("a\n\xEF\xBB\xBF" "b\n") << "rad 2: tecknet U+FEFF";
        QTest::newRow("noncharacter") << QByteArray("a\r\n\xEF\xBF\xBE\r\n") << "rad 2: tecknet U+FFFE";
    }
    void textFaults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, fel);
        const QString t = memberTextFault(decodeMemberText(bytes));
        // An empty fel needs a branch of its own, since startsWith with an empty string is true
        // for every message and would hide a fault.
        QVERIFY2(fel.isEmpty() ? t.isEmpty() : t.startsWith(fel), qPrintable(t));
    }
};

QTEST_GUILESS_MAIN(TestMemberFiles)
#include "tst_memberfiles.moc"
