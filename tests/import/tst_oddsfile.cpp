/*
 * Feeds short texts, built in memory, to the two parsers readOddsFile and readDdOddsFile and
 * compares the returned content structures, then checks memberInt, inomHamtningstid,
 * senasteHamtningstid and RunGuard with plain values. Qt Test runs a slot once for each row of its
 * `_data` partner, and QFETCH picks the columns up by name, so a column's name and type must agree
 * in both. The slots share no state and can run in any order. The two parsers treat a bad line
 * differently: the odds file skips and counts it, while the daily-double file is refused whole.
 */
#include "DdOddsFile.h"
#include "OddsFile.h"
#include "OddsSchedule.h"

#include <QtTest>

// Test data columns travel as QVariant, so addColumn and QFETCH need the type registered. The
// macro must stand at namespace scope, ahead of its first use.
Q_DECLARE_METATYPE(OddsSource)

namespace {
// Ends the last row with a break too, so the text counts as uncut. Tests about cut files write
// their line breaks out by hand instead.
QString fil(const QStringList &rader, const QString &slut = QStringLiteral("\r\n"))
{
    return rader.join(slut) + slut;
}

// Shows an absent value as "-", so that it can't be mistaken for a stored 0 when the results are
// compared as text.
QString opt(const std::optional<int> &v)
{
    return v ? QString::number(*v) : QStringLiteral("-");
}
} // namespace

// The readers of the odds file and the daily-double odds file, and the
// timing rules of the odds windows, each on small texts.
class TestOddsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // In the column `tid`, "fel" stands for a text that must be refused; other values are the time
    // expected from the reader. An empty value means that the file is accepted without a time.
    void header_data()
    {
        QTest::addColumn<OddsSource>("source");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tid");
        QTest::newRow("http: after the first blank") << OddsSource::Http << "Oddsfil 14:35" << "14:35";
        // Over HTTP the time is what follows the first blank. Without a blank the time is empty,
        // but the file is still read; the same line over FTP gives 14:35.
        QTest::newRow("http: no blank, no time") << OddsSource::Http << "14:35" << "";
        QTest::newRow("http: seconds dropped") << OddsSource::Http << "Oddsfil 14:32:05" << "14:32";
        QTest::newRow("ftp: the whole line") << OddsSource::Ftp << "14:35" << "14:35";
        QTest::newRow("ftp: seconds dropped") << OddsSource::Ftp << "14:32:05" << "14:32";
        QTest::newRow("ftp: the member area's header") << OddsSource::Ftp << "Oddsfil 14:35" << "14:35";
        // The time is normalised to two digits for the hour and the minute: 9:5 becomes 09:05.
        QTest::newRow("ftp: one-digit parts") << OddsSource::Ftp << "9:5" << "09:05";
        // These three letters are the bytes EF BB BF of a UTF-8 byte-order mark, each read as one
        // Latin-1 character. The next row has the same mark decoded properly, as the single
        // character U+FEFF.
        QTest::newRow("ftp: byte-order mark") << OddsSource::Ftp << "\u00ef\u00bb\u00bf14:32" << "14:32";
        QTest::newRow("ftp: byte-order mark as a letter") << OddsSource::Ftp << "\uFEFF14:32" << "14:32";
        QTest::newRow("http: byte-order mark") << OddsSource::Http << "\u00ef\u00bb\u00bfOddsfil 14:32" << "14:32";
        // A file without its time line is no odds file.
        QTest::newRow("ftp: no time") << OddsSource::Ftp << "Oddsfil" << "fel";
        QTest::newRow("ftp: hour 24") << OddsSource::Ftp << "24:00" << "fel";
        QTest::newRow("ftp: a record") << OddsSource::Ftp << "P250607;ÅR;4;3;35;12;" << "fel";
        QTest::newRow("http: a record") << OddsSource::Http << "P250607;ÅR;4;3;35;12;" << "fel";
    }
    // The line under test is followed by one good record, which shows whether the reader went on
    // past the header or gave up the file.
    void header()
    {
        QFETCH(OddsSource, source);
        QFETCH(QString, line);
        QFETCH(QString, tid);
        const OddsFileContent c = readOddsFile(fil({line, "P250607;ÅR;5;1;20;3;"}), source);
        // A refused file must give a reason and no records, even though its second line is a good
        // one.
        if (tid == "fel") {
            QVERIFY(!c.fel.isEmpty());
            QCOMPARE(c.records.size(), 0);
            return;
        }
        // The reason is compared first, so that a failure prints why the file was refused and not
        // merely a wrong time.
        QCOMPARE(c.fel, QString());
        QCOMPARE(c.tid, tid);
        QCOMPARE(c.records.size(), 1);
    }

    // The reasons name the fields in Swedish, letters and all.
    void reasonsInSwedish()
    {
        // The same kind of fault ends up in different places: the odds file lists the line in
        // `felaktiga`, while the daily-double file below puts its reason in `fel`.
        const OddsFileContent c = readOddsFile(fil({"Oddsfil 12:00", "P250607;ÅR;4;x3;35;12;"}), OddsSource::Http);
        QCOMPARE(c.felaktiga.size(), 1);
        QVERIFY2(c.felaktiga.first().contains(QStringLiteral("(spåret \"x3\" är inget heltal)")), qPrintable(c.felaktiga.first()));
        const DdOddsFileContent d = readDdOddsFile(fil({"18:05", "D250607;ÅR;1;250;2x;2;"}));
        QVERIFY2(d.fel.contains(QStringLiteral("antalet hästar i avdelning 1")), qPrintable(d.fel));
    }

    // One P line read: scratched, odds, share, rank, place odds, count.
    void pRecord_data()
    {
        // The column `expected` packs seven values into one string, with 1 or 0 for the flags and
        // "-" for an absent number; "bad" means that the line must be skipped.
        QTest::addColumn<OddsSource>("source");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected"); // struken|odds|streck|harRank|rank|plats|antal
        // The track is written in lower case here, and the test expects "ÅR" from every good row,
        // so the reader must turn it into capitals.
        QTest::newRow("with rank") << OddsSource::Http << "P250607;år;4;3;35;12;2;14;1234;" << "0|35|12|1|2|14|1234";
        QTest::newRow("without rank") << OddsSource::Http << "P250607;ÅR;4;3;35;12;" << "0|35|12|0|-|-|-";
        // What sets harRank is that the rank field is there, not that it holds a number. The row
        // above ends after the share and so has no rank field at all.
        QTest::newRow("rank field empty") << OddsSource::Http << "P250607;ÅR;4;3;35;12;;;;" << "0|35|12|1|-|-|-";
        // Over HTTP, 999 in both the win odds and the place odds marks a scratched horse: the win
        // odds become absent, while the place odds stay 999. With place odds 25, as in the next
        // row, 999 is ordinary odds.
        QTest::newRow("http 999/999 scratched") << OddsSource::Http << "P250607;ÅR;4;3;999;0;;999;;" << "1|-|0|1|-|999|-";
        QTest::newRow("http 999 with place odds") << OddsSource::Http << "P250607;ÅR;4;3;999;0;;25;;" << "0|999|0|1|-|25|-";
        QTest::newRow("ftp EJ scratched") << OddsSource::Ftp << "P250607;ÅR;4;3;EJ;;" << "1|-|-|0|-|-|-";
        // The line is the same as in the HTTP row for 999/999, but here the horse is not
        // scratched: over FTP that is written EJ. The source therefore has to reach the record
        // parser.
        QTest::newRow("ftp 999/999 is odds 99.9") << OddsSource::Ftp << "P250607;ÅR;4;3;999;0;;999;;" << "0|999|0|1|-|999|-";
        QTest::newRow("http EJ is no number") << OddsSource::Http << "P250607;ÅR;4;3;EJ;;" << "bad";
        // An empty number is allowed and read as absent, whereas a field with a letter in it makes
        // the whole line bad.
        QTest::newRow("empty win odds") << OddsSource::Http << "P250607;ÅR;4;3;;5;" << "0|-|5|0|-|-|-";
        QTest::newRow("letter in post") << OddsSource::Http << "P250607;ÅR;4;x3;35;12;" << "bad";
        QTest::newRow("letter in odds") << OddsSource::Http << "P250607;ÅR;4;3;3a;12;" << "bad";
        QTest::newRow("decimal share") << OddsSource::Http << "P250607;ÅR;4;3;35;1,5;" << "bad";
        QTest::newRow("letter in count") << OddsSource::Http << "P250607;ÅR;4;3;35;12;2;14;12x;" << "bad";
        QTest::newRow("negative odds") << OddsSource::Http << "P250607;ÅR;4;3;-35;12;" << "bad";
        QTest::newRow("short record") << OddsSource::Http << "P250607;ÅR;4;3;" << "bad";
        QTest::newRow("bad date") << OddsSource::Http << "P2506;ÅR;4;3;35;12;" << "bad";
    }
    void pRecord()
    {
        QFETCH(OddsSource, source);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        // The header is row 1 and the tested line row 2. The race 5 record after it shows that
        // reading goes on past a bad line.
        const OddsFileContent c = readOddsFile(fil({"Oddsfil 12:00", line, "P250607;ÅR;5;1;20;3;"}), source);
        QVERIFY(!c.avkortad);
        if (expected == "bad") {
            // The line is passed over and counted; the next one is read.
            QCOMPARE(c.felaktiga.size(), 1);
            QVERIFY2(c.felaktiga.first().startsWith("rad 2: "), qPrintable(c.felaktiga.first()));
            QCOMPARE(c.records.size(), 1);
            QCOMPARE(c.records.first().lopp, 5);
            return;
        }
        QCOMPARE(c.felaktiga, QStringList());
        QCOMPARE(c.records.size(), 2);
        const OddsRecord &r = c.records.first();
        QCOMPARE(r.typ, QChar(u'P'));
        // Rows are counted from 1 with the header included, so the first record is on row 2.
        QCOMPARE(r.rad, 2);
        QCOMPARE(r.datum, "2025-06-07");
        QCOMPARE(r.bana, "ÅR");
        QCOMPARE(r.lopp, 4);
        QCOMPARE(r.spar, 3);
        const QString got = QStringList{r.struken ? "1" : "0", opt(r.odds), opt(r.streck), r.harRank ? "1" : "0",
                                        opt(r.streckrank), opt(r.platsodds), opt(r.antal)}
                                .join('|');
        QCOMPARE(got, expected);
    }

    void otherRecords()
    {
        // The O record gets 20 odds, 10 to 200 in steps of ten, with the second left empty.
        // Position 1 in the list must thus be absent and position 19 must be 200, which shows that
        // an empty field keeps its place.
        QStringList o20{"O20250607;ÅR;4;123456;14:30"};
        QString odds;
        for (int i = 1; i <= 20; ++i)
            odds += (i == 2 ? QString() : QString::number(10 * i)) + ';';
        o20.first() += ';' + odds;
        const QString text = fil({"Oddsfil 14:35", "D250607;år;5000000;", o20.first(), "K250607;ÅR;4;3;1234;ab1;",
                                  "X250607;ÅR;", "Q;"});
        const OddsFileContent h = readOddsFile(text, OddsSource::Http);
        QCOMPARE(h.records.size(), 3);
        QCOMPARE(h.records.at(0).typ, QChar(u'D'));
        QCOMPARE(h.records.at(0).bana, "ÅR");
        QCOMPARE(*h.records.at(0).oms, 5000000);
        const OddsRecord &o = h.records.at(1);
        QCOMPARE(o.datum, "2025-06-07");
        QCOMPARE(*o.oms, 123456);
        QCOMPARE(o.tid, "14:30");
        // A snapshot time with seconds keeps hours and minutes; one that is no time is no snapshot.
        QString o2 = o20.first();
        // The first replace changes the copy `o2`; the second works on a temporary copy, so `o20`
        // keeps its text. The record with ";1430;" is row 3 and is counted as faulty, leaving one
        // snapshot.
        const OddsFileContent sek = readOddsFile(fil({"Oddsfil 14:35", o2.replace(";14:30;", ";14:30:15;"),
                                                      QString(o20.first()).replace(";14:30;", ";1430;")}),
                                                 OddsSource::Http);
        QCOMPARE(sek.records.size(), 1);
        QCOMPARE(sek.records.first().tid, "14:30");
        QCOMPARE(sek.felaktiga.size(), 1);
        QVERIFY2(sek.felaktiga.first().startsWith("rad 3: "), qPrintable(sek.felaktiga.first()));
        QCOMPARE(o.oddslista.size(), 20);
        QCOMPARE(opt(o.oddslista.at(0)), "10");
        QCOMPARE(opt(o.oddslista.at(1)), "-");
        QCOMPARE(opt(o.oddslista.at(19)), "200");
        const OddsRecord &k = h.records.at(2);
        QCOMPARE(k.typ, QChar(u'K'));
        QCOMPARE(k.spar, 3);
        QCOMPARE(k.kusk, 1234);
        QCOMPARE(k.atgkod, "ab1");
        // The two unknown records are the X and the Q lines.
        QCOMPARE(h.okanda, 2);

        // Over FTP: 15 snapshot posts, and K is no record of that file.
        const OddsFileContent f = readOddsFile(text, OddsSource::Ftp);
        // Only D and O are left. The unknown count below is still 2, for X and Q, so a K line over
        // FTP is dropped without being counted.
        QCOMPARE(f.records.size(), 2);
        QCOMPARE(f.records.at(1).oddslista.size(), 15);
        QCOMPARE(f.okanda, 2);
    }

    void lineEndsAndCuts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("avkortad");
        const QString p = QStringLiteral("P250607;ÅR;4;3;35;12;2;14;1234;");
        // The three kinds of line break must give the same two records; a CR LF pair must not be
        // taken for two breaks.
        QTest::newRow("CR LF") << "O 1:00\r\n" + p + "\r\n" + p + "\r\n" << 2 << false;
        QTest::newRow("LF") << "O 1:00\n" + p + "\n" + p + "\n" << 2 << false;
        QTest::newRow("CR") << "O 1:00\r" + p + "\r" + p + "\r" << 2 << false;
        QTest::newRow("last line whole without a break") << "O 1:00\r\n" + p + "\r\n" + p << 2 << false;
        // Every line ends with a line break: a last line without one is
        // taken when it is a whole record, however short, and otherwise
        // refuses the whole file.
        QTest::newRow("short piece at the end") << "O 1:00\r\n" + p + "\r\nP250607;ÅR;4" << 1 << true;
        // Whether the last line is whole is judged by the fields its record type needs, not by its
        // length: this D record is complete with three.
        QTest::newRow("short whole record without a break") << "O 1:00\r\n" + p + "\r\nD250607;ÅR;5;" << 2 << false;
        QTest::newRow("short P record without a break") << "O 1:00\r\n" + p + "\r\nP250607;ÅR;4;3;5;1;" << 2 << false;
        // A P record may end after the share, or go on with rank, place odds and count. Here the
        // rank is there but the fields after it are missing, so the line is cut, although the
        // shorter form would have been whole.
        QTest::newRow("cut after a rank field") << "O 1:00\r\n" + p + "\r\nP250607;ÅR;4;3;35;12;2;" << 1 << true;
        QTest::newRow("cut in an O record") << "O 1:00\r\n" + p + "\r\nO250607;ÅR;4;100;14:30;11;12;" << 1 << true;
        QTest::newRow("cut in a field") << "O 1:00\r\n" + p + "\r\nP250607;ÅR;4;3;35;12;2;1" << 1 << true;
        QTest::newRow("cut in a number") << "O 1:00\r\n" + p + "\r\nP250607;ÅR;4;3;35;1x" << 1 << true;
        QTest::newRow("only the header") << "O 1:00\r\n" << 0 << false;
        // A text with no lines has nothing cut off, so the flag stays false.
        QTest::newRow("empty") << "" << 0 << false;
    }
    void lineEndsAndCuts()
    {
        QFETCH(QString, text);
        QFETCH(int, records);
        QFETCH(bool, avkortad);
        const OddsFileContent c = readOddsFile(text, OddsSource::Http);
        QCOMPARE(c.avkortad, avkortad);
        if (!avkortad)
            QCOMPARE(c.records.size(), records);
    }

    void memberNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        // Leading zeros are allowed; the text needn't be the shortest way to write the number.
        QTest::newRow("digits") << "0123" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("sign") << "+1" << false;
        QTest::newRow("blank inside") << "1 2" << false;
        // Refused although 1234567890 would fit in a 32-bit int: the number of digits sets the
        // limit, not the value.
        QTest::newRow("ten digits") << "1234567890" << false;
        // U+0661 is a digit to Unicode, so a test with QChar::isDigit would let it through. Only 0
        // to 9 may count.
        QTest::newRow("arabic-indic digit") << QString::fromUtf8("\u0661") << false;
    }
    void memberNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        int v = -1;
        QCOMPARE(memberInt(text, v), ok);
    }

    void ddFile()
    {
        // Three heads in one file: the first has two rows, the second one, and the third none,
        // because it gives 0 leg-1 starters. The second also has an eight-digit date, and the X
        // line between them is counted as unknown without refusing the file.
        const QString text = fil({"9:5", "D250607;ÅR;1;250000;2;4;", "O1;55;60;;70;80;90;", "O2;11;12;13;14;",
                                  "D20250607;ÅR;;1000;1;2;", "O1;5;6;", "X;", "D250607;ÅR;2;500;0;2;"});
        const DdOddsFileContent c = readDdOddsFile(text);
        QCOMPARE(c.fel, QString());
        QCOMPARE(c.tid, "09:05");
        QCOMPARE(c.heads.size(), 3);
        const DdOddsHead &h = c.heads.at(0);
        QCOMPARE(h.datum, "2025-06-07");
        QCOMPARE(h.bana, "ÅR");
        QCOMPARE(h.typ, 1);
        QCOMPARE(h.oms, 250000);
        QCOMPARE(h.dd1ant, 2);
        QCOMPARE(h.dd2ant, 4);
        QCOMPARE(h.rader.size(), 2);
        // Fields beyond the leg-2 starters are not read.
        QCOMPARE(h.rader.at(0).odds.size(), 4);
        // The first row holds 55, 60, an empty field, 70, 80 and 90. The head gives 4 leg-2
        // starters, so the list is 55, 60, absent, 70: the empty field takes a place and the last
        // two are dropped.
        QCOMPARE(opt(h.rader.at(0).odds.at(2)), "-");
        QCOMPARE(opt(h.rader.at(0).odds.at(3)), "70");
        // An empty type keeps the one before.
        QCOMPARE(c.heads.at(1).typ, 1);
        QCOMPARE(c.heads.at(2).typ, 2);
        QCOMPARE(c.heads.at(2).rader.size(), 0);
        QCOMPARE(c.okanda, 1);
    }

    void ddFileRefused_data()
    {
        // Each of these lines refuses the whole daily-double file, where the odds file would only
        // skip a bad line.
        QTest::addColumn<QString>("line");
        QTest::newRow("letter in turnover") << "D250607;ÅR;1;25x;3;4;";
        QTest::newRow("letter in starters") << "D250607;ÅR;1;250;3;y;";
        QTest::newRow("letter in odds") << "O1;5a;6;";
        QTest::newRow("short head") << "D250607;ÅR;1;";
        QTest::newRow("type neither 1 nor 2") << "D250607;ÅR;3;250;2;2;";
        QTest::newRow("track code with a quote") << "D250607;ÅR' OR 'a'='a;1;250;2;2;";
        QTest::newRow("track code of digits") << "D250607;12;1;250;2;2;";
    }
    void ddFileRefused()
    {
        QFETCH(QString, line);
        // The tested line is row 4, after the time, a head and its first odds row. What was read
        // before it was good, so the empty result shows that heads already read are dropped too.
        const DdOddsFileContent c = readDdOddsFile(fil({"18:05", "D250607;ÅR;1;250;2;2;", "O1;5;6;", line, "O2;7;8;"}));
        QVERIFY(c.fel.startsWith("rad 4: "));
        // Nothing of the file is kept.
        QCOMPARE(c.heads.size(), 0);
    }

    void ddTrackCodesTaken_data()
    {
        QTest::addColumn<QString>("bana");
        // Besides plain letters, a slash between letters is accepted in a track code.
        for (const char *b : {"S", "ÅR", "Bs", "S/Å", "Mp/Hd"})
            QTest::newRow(b) << QString::fromUtf8(b);
    }
    void ddTrackCodesTaken()
    {
        QFETCH(QString, bana);
        const DdOddsFileContent c = readDdOddsFile(fil({"18:05", "D250607;" + bana + ";2;250;1;2;", "O1;5;6;"}));
        QCOMPARE(c.fel, QString());
        QCOMPARE(c.heads.size(), 1);
        // The code comes back as written: "Bs" must not become "BS".
        QCOMPARE(c.heads.first().bana, bana);
    }

    // Cut last lines, a file that does not begin with its time, odds under no
    // head: nothing of the file is kept, and the line is named.
    void ddFileCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        // The closing semicolon is missing, so the 6 might be the start of a longer number, and
        // the row can't be trusted.
        QTest::newRow("cut in a field") << "18:05\r\nD250607;ÅR;1;250;2;2;\r\nO1;5;6" << "rad 3: ";
        // The row ends neatly after a semicolon but holds only one of the two odds that the head
        // promises.
        QTest::newRow("cut after a ;") << "18:05\r\nD250607;ÅR;1;250;2;2;\r\nO1;5;" << "rad 3: ";
        QTest::newRow("no time line") << "D250607;ÅR;1;250;2;2;\r\nO1;5;6;\r\n" << "rad 1: ";
        QTest::newRow("odds before any head") << "18:05\r\nO1;5;6;\r\nD250607;ÅR;1;250;2;2;\r\n" << "rad 2: ";
        // Cut exactly at a line end: nothing in the text shows it but the
        // leg-1 starters the head gives, one row each.
        QTest::newRow("cut at a line end, a row missing")
            << "18:05\r\nD250607;ÅR;1;250;2;2;\r\nO1;5;6;\r\n" << "rad 2: D250607;ÅR;1;250;2;2; (dubbeln har 1 av 2 rader";
        // The first double is complete with its single row. The second, on row 4, promises two
        // rows and has none, so row 4 is the one named.
        QTest::newRow("cut after a head")
            << "18:05\r\nD250607;ÅR;1;250;1;2;\r\nO1;5;6;\r\nD250607;ÅR;2;300;2;2;\r\n" << "rad 4: ";
        // The head on row 2 promises three rows and gets two before the next head comes. The
        // reason names the head that is short, not the row where the shortage shows.
        QTest::newRow("a head short of rows before the next")
            << "18:05\r\nD250607;ÅR;1;250;3;2;\r\nO1;5;6;\r\nO2;5;6;\r\nD250607;ÅR;2;300;1;2;\r\nO1;7;8;\r\n"
            << "rad 2: ";
    }
    void ddFileCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, fel);
        const DdOddsFileContent c = readDdOddsFile(text);
        QVERIFY2(c.fel.startsWith(fel), qPrintable(c.fel));
        QCOMPARE(c.heads.size(), 0);
    }

    void ddFileTime_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tid");
        QTest::newRow("h:m") << "9:5" << "09:05";
        QTest::newRow("seconds") << "18:05:33" << "18:05";
        QTest::newRow("byte-order mark") << "\u00ef\u00bb\u00bf18:05" << "18:05";
    }
    void ddFileTime()
    {
        QFETCH(QString, line);
        QFETCH(QString, tid);
        const DdOddsFileContent c = readDdOddsFile(fil({line, "D250607;ÅR;1;250;1;2;", "O1;5;6;"}));
        QCOMPARE(c.fel, QString());
        QCOMPARE(c.tid, tid);
        QCOMPARE(c.heads.size(), 1);
        // A complete last line without its break is read.
        QCOMPARE(readDdOddsFile(line + "\r\nD250607;ÅR;1;250;1;2;\r\nO1;5;6;").heads.value(0).rader.size(), 1);
    }

    void ddFileWide()
    {
        QString o = "O1;";
        for (int i = 1; i <= 16; ++i)
            o += QString::number(i) + ';';
        // The head gives 16 leg-2 starters and the row has 16 odds, so it is DdOddsColumns that
        // must decide the length of the list.
        const DdOddsFileContent c = readDdOddsFile(fil({"18:05", "D250607;ÅR;1;250;1;16;", o}));
        QCOMPARE(c.heads.first().rader.first().odds.size(), DdOddsColumns);
    }

    void fetchHours_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("fran");
        QTest::addColumn<QString>("till");
        QTest::addColumn<bool>("hamtar");
        // Both limits belong to the window: 07:00 and 22:00 are inside, 06:59 and 22:03 outside.
        QTest::newRow("21:58 weekday") << "21:58" << "07:00" << "22:00" << true;
        QTest::newRow("22:00 the last minute") << "22:00" << "07:00" << "22:00" << true;
        QTest::newRow("22:03 after") << "22:03" << "07:00" << "22:00" << false;
        QTest::newRow("06:59 before") << "06:59" << "07:00" << "22:00" << false;
        QTest::newRow("07:00 the first minute") << "07:00" << "07:00" << "22:00" << true;
        QTest::newRow("21:03 on a weekend") << "21:03" << "07:00" << "21:00" << false;
    }
    void fetchHours()
    {
        QFETCH(QString, tid);
        QFETCH(QString, fran);
        QFETCH(QString, till);
        QFETCH(bool, hamtar);
        // The date is a fixed Wednesday. The weekend row differs only in its limit of 21:00, since
        // the limits are passed in and not worked out from the day.
        const QDateTime nu(QDate(2025, 6, 4), QTime::fromString(tid, "HH:mm"));
        QCOMPARE(inomHamtningstid(nu, fran, till), hamtar);
    }

    void latestTime_data()
    {
        QTest::addColumn<QDate>("dag");
        QTest::addColumn<QString>("till");
        // The four days run from Friday to Monday, so both changes of the limit are covered: 22:00
        // to 21:00 on Saturday, and back on Monday.
        QTest::newRow("Friday") << QDate(2025, 6, 6) << "22:00";
        QTest::newRow("Saturday") << QDate(2025, 6, 7) << "21:00";
        QTest::newRow("Sunday") << QDate(2025, 6, 8) << "21:00";
        QTest::newRow("Monday") << QDate(2025, 6, 9) << "22:00";
    }
    void latestTime()
    {
        QFETCH(QDate, dag);
        QFETCH(QString, till);
        QCOMPARE(senasteHamtningstid(dag), till);
    }

    // A tick that comes while a run is under way is skipped, not run inside it.
    void guardSkipsTickInsideRun()
    {
        RunGuard g;
        int korda = 0;
        // Starts as true, so the check after the run passes only if the inner call really returned
        // false.
        bool inre = true;
        QVERIFY(g.run([&] {
            ++korda;
            inre = g.run([&] { ++korda; });
            // The refused inner call must not release the guard that the outer run still holds.
            QVERIFY(g.busy());
        }));
        QCOMPARE(korda, 1);
        QVERIFY(!inre);
        QVERIFY(!g.busy());
        // A run that throws leaves the guard free.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, g.run([] { throw std::runtime_error("x"); }));
        QVERIFY(!g.busy());
        // A run after the exception must be let in and counted, which takes `korda` from 1 to 2.
        QVERIFY(g.run([&] { ++korda; }));
        QCOMPARE(korda, 2);
    }
};

// The tests need no application object or event loop. The generated moc code has to be included
// below, because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(TestOddsFile)
#include "tst_oddsfile.moc"
