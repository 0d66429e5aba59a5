/*
 * Checks how CsvWriter writes single cells and whole rows. The table-driven test sends each value
 * through the static textField twice, once with a semicolon and once with a tab as separator,
 * since some characters need quotes under just one of them. The other test fills two writers cell
 * by cell and compares the complete output, separators and line ends included.
 */
#include "CsvWriter.h"

#include <QtTest>

// The one writer of every delimited file: each value keeps its cell, and no
// text runs as a formula in the spreadsheet that opens the file.
class TestCsvWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textFields_data()
    {
        QTest::addColumn<QString>("varde");
        QTest::addColumn<QString>("semikolon");
        QTest::addColumn<QString>("tabb");
        QTest::newRow("plain") << "Åby" << "Åby" << "Åby";
        QTest::newRow("empty") << "" << "" << "";
        // Quoted only where the semicolon separates: left bare there, the text would split and its
        // second cell would begin with =1+1.
        QTest::newRow("separator ;") << "Bra;=1+1" << "\"Bra;=1+1\"" << "Bra;=1+1";
        QTest::newRow("separator TAB") << "a\tb" << "a\tb" << "\"a\tb\"";
        QTest::newRow("quote") << "5\" kortare" << "\"5\"\" kortare\"" << "\"5\"\" kortare\"";
        QTest::newRow("LF") << "a\n=1+1" << "\"a\n=1+1\"" << "\"a\n=1+1\"";
        QTest::newRow("CR") << "a\r=1+1" << "\"a\r=1+1\"" << "\"a\r=1+1\"";
        QTest::newRow("CR LF") << "a\r\nb" << "\"a\r\nb\"" << "\"a\r\nb\"";
        QTest::newRow("formula") << "=1+1" << "'=1+1" << "'=1+1";
        QTest::newRow("plus") << "+1+1" << "'+1+1" << "'+1+1";
        QTest::newRow("minus word") << "-x" << "'-x" << "'-x";
        QTest::newRow("at") << "@SUM(1)" << "'@SUM(1)" << "'@SUM(1)";
        // Leading white space does not hide a formula. The apostrophe goes in front of the white
        // space, and quotes are added only if the text also holds a line break or the separator in
        // use.
        QTest::newRow("blank before formula") << " =1+1" << "' =1+1" << "' =1+1";
        QTest::newRow("TAB before formula") << "\t=1+1" << "'\t=1+1" << "\"'\t=1+1\"";
        QTest::newRow("CR before formula") << "\r=1+1" << "\"'\r=1+1\"" << "\"'\r=1+1\"";
        QTest::newRow("LF before formula") << "\n@SUM(1)" << "\"'\n@SUM(1)\"" << "\"'\n@SUM(1)\"";
        // The apostrophe is part of the value, so it stands inside the outer quotes, while the
        // quotes of the formula itself are doubled.
        QTest::newRow("formula with separator") << "=HYPERLINK(\"x\";\"y\")" << "\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\""
                                                << "\"'=HYPERLINK(\"\"x\"\";\"\"y\"\")\"";
        // A minus sign alone does not make a formula: -12 and a single dash pass unchanged, while
        // -x above gets the apostrophe.
        QTest::newRow("negative number as text") << "-12" << "-12" << "-12";
        QTest::newRow("a dash alone") << "-" << "-" << "-";
        QTest::newRow("equals inside") << "Åsa = 3" << "Åsa = 3" << "Åsa = 3";
    }
    void textFields()
    {
        QFETCH(QString, varde);
        QFETCH(QString, semikolon);
        QFETCH(QString, tabb);
        QCOMPARE(CsvWriter::textField(varde, u';'), semikolon);
        QCOMPARE(CsvWriter::textField(varde, u'\t'), tabb);
    }

    void rows()
    {
        CsvWriter skv(u';');
        skv.text(QStringLiteral("Namn"));
        skv.text(QStringLiteral("Tal"));
        skv.endRow();
        skv.text(QStringLiteral("a;b"));
        skv.number(QStringLiteral("-2,5"));
        skv.endRow();
        // Empty values still take up their cells, so this row comes out as a lone separator and
        // its line end.
        skv.text(QString());
        skv.number(QString());
        skv.endRow();
        QCOMPARE(skv.result(), QStringLiteral("Namn;Tal\r\n\"a;b\";-2,5\r\n;\r\n"));
        QCOMPARE(skv.rows(), 3);
        // The second argument sets the line end; the writer above, made without it, ends its rows
        // with CR LF.
        CsvWriter tab(u'\t', QStringLiteral("\n"));
        tab.text(QStringLiteral("Åby"), CsvWriter::Quote::Always);
        // Quote::Always gives an empty text a pair of quotes; the number after it stays bare.
        tab.text(QString(), CsvWriter::Quote::Always);
        tab.number(QStringLiteral("12.5"));
        tab.text(QStringLiteral("=1"), CsvWriter::Quote::Always);
        tab.endRow();
        QCOMPARE(tab.result(), QStringLiteral("\"Åby\"\t\"\"\t12.5\t\"'=1\"\n"));
        // A number is never given an apostrophe; one holding the separator is quoted.
        QCOMPARE(CsvWriter::numberField(QStringLiteral("-3"), u';'), QStringLiteral("-3"));
        QCOMPARE(CsvWriter::numberField(QStringLiteral("2,5"), u','), QStringLiteral("\"2,5\""));
    }
};

QTEST_GUILESS_MAIN(TestCsvWriter)
#include "tst_csvwriter.moc"
