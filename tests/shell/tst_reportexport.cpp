/*
 * Builds one small grouped report in memory, saves it through ReportOutput in several formats, and
 * reads the files back with readers that share little with the writers. initTestCase fills the
 * table and the bands once, and the later tests read that report or a copy of it without changing
 * it. The expected rows stand in one place, expected(), which the XML, LibreOffice and RTF tests
 * compare against, so a change to the report's rows or bands must be made there too. Other tests
 * check single cells, delimited text with awkward values, saves that fail, and the name the save
 * dialog returns.
 */
#include "SpreadsheetReadBack.h"
#include "report/BandedReport.h"
#include "report/ReportOutput.h"
#include "report/ReportTable.h"
#include "SmallDisk.h"
#include "SpreadsheetXml.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <stdexcept>

// A report saved as a spreadsheet workbook and as RTF, read back: the
// workbook by its XML and by a real spreadsheet program (LibreOffice
// converting it to CSV), the RTF by a reader of its own.
class TestReportExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The column names are what groupField and the items' field names refer to, and addRow gives
    // its values in this order. The table is declared before the report that points to it, so it
    // is destroyed after it.
    ReportTable m_rows{{QStringLiteral("lopp"), QStringLiteral("hast"), QStringLiteral("odds"), QStringLiteral("nr")}};
    BandedReport m_report;

    // What every export writes: title, header, group heads and details; never the page footer.
    static QList<QStringList> expected()
    {
        // Cells are written as the report shows them, with decimal commas. Row 3 is the first
        // detail row, after title, header and the first group head, and some tests index it
        // directly. The two rows of "Lopp 1" share one group head.
        return {{QStringLiteral("Vinnare på Åby – Öppet lopp")},
                {QStringLiteral("Häst"), QStringLiteral("Odds"), QStringLiteral("Nr")},
                {QStringLiteral("Lopp 1")},
                {QStringLiteral("Ärlig Östan"), QStringLiteral("12,50"), QStringLiteral("007")},
                {QStringLiteral("<b>Fet</b> & \"Citat\" {x} \\ y"), QStringLiteral("3"), QStringLiteral("1")},
                {QStringLiteral("Lopp 2")},
                {QStringLiteral("Åsa €"), QStringLiteral("-0,5"), QStringLiteral("12 kr")}};
    }

    // The text of an RTF document: paragraphs as lines, tabs as tabs; the
    // font table and document info left out, \u taken with its one-character
    // fallback skipped, \'hh as Windows-1252.
    static QString rtfText(const QByteArray &rtf, QString &fel)
    {
        // The caller passes an empty fel and must look at it before trusting the text. On
        // unbalanced groups it is filled in, and the text gathered so far is still returned.
        QString ut;
        // Works as a stack with one entry for each open group plus a bottom entry for the level
        // outside them, so last() is valid as long as the braces balance.
        QList<bool> hoppa{false}; // per group: its text is not document text
        int fallback = 0;
        auto lagg = [&](const QString &s) {
            if (fallback > 0) {
                --fallback;
                return;
            }
            if (!hoppa.last())
                ut += s;
        };
        // Latin-1 would not do here: the byte 80 is "€" in Windows-1252 but a control character in
        // Latin-1.
        auto cp1252 = QStringDecoder("windows-1252");
        for (qsizetype i = 0; i < rtf.size(); ++i) {
            const char c = rtf[i];
            if (c == '{') {
                // A new group inherits the state of the one around it, so the single font groups
                // inside a font table are skipped along with it.
                hoppa.append(hoppa.last());
            } else if (c == '}') {
                hoppa.removeLast();
                // The bottom entry went too, so there was one closing brace too many. Going on
                // would call last() on an empty list.
                if (hoppa.isEmpty()) {
                    fel = QStringLiteral("för många }");
                    return ut;
                }
            } else if (c == '\r' || c == '\n') {
            } else if (c == '\\') {
                // A backslash as the very last byte gives 0 here instead of a read past the end.
                const char n = i + 1 < rtf.size() ? rtf[i + 1] : 0;
                if (n == '\\' || n == '{' || n == '}') {
                    // An escaped backslash or brace is text and must not reach the group handling
                    // above. The extra step keeps the second character from being read again.
                    lagg(QString(QLatin1Char(n)));
                    ++i;
                } else if (n == '\'') {
                    lagg(cp1252.decode(QByteArray::fromHex(rtf.mid(i + 2, 2))));
                    // The backslash is at i and the two hex digits at i + 2 and i + 3. Three steps
                    // here and the loop's own one land on the byte after them.
                    i += 3;
                } else {
                    // A control word is letters, then an optional signed number, then at most one
                    // blank that belongs to the word and is not text. In "\tx3402\tx5102" the
                    // first round gives the word "tx" and the number "3402", and stops at the next
                    // backslash.
                    qsizetype j = i + 1;
                    while (j < rtf.size() && std::isalpha(uchar(rtf[j])))
                        ++j;
                    const QByteArray ord = rtf.mid(i + 1, j - i - 1);
                    qsizetype k = j;
                    if (k < rtf.size() && rtf[k] == '-')
                        ++k;
                    while (k < rtf.size() && std::isdigit(uchar(rtf[k])))
                        ++k;
                    const QByteArray tal = rtf.mid(j, k - j);
                    if (k < rtf.size() && rtf[k] == ' ')
                        ++k;
                    // The loop adds one, so the next byte read is the one at k.
                    i = k - 1;
                    // Whole words are compared, so "pard" is not taken for "par", and words not
                    // named here, such as "tx", give no text. The mark set for a font table or
                    // document info lasts until the closing brace of that group removes its entry.
                    if (ord == "fonttbl" || ord == "info")
                        hoppa.last() = true;
                    else if (ord == "par")
                        lagg(QStringLiteral("\n"));
                    else if (ord == "tab")
                        lagg(QStringLiteral("\t"));
                    else if (ord == "line")
                        lagg(QStringLiteral("\n"));
                    else if (ord == "u") {
                        // RTF writes the number as a signed 16-bit value, so code units above
                        // 32767 come as negative numbers. For example, -10179 turns back into
                        // 0xD83D.
                        const char16_t u = char16_t(tal.toShort());
                        lagg(QString(QChar(u)));
                        // Set after the character itself is added. Set before, it would swallow
                        // the character and let the fallback through.
                        fallback = 1;
                    }
                }
            } else
                lagg(QString(QLatin1Char(c)));
        }
        // Just the bottom entry is left when each opened group has been closed.
        if (hoppa.size() != 1)
            fel = QStringLiteral("grupperna går inte jämnt ut");
        return ut;
    }

private Q_SLOTS:
    // Qt Test runs this once before the other tests, and a failure here stops them from running on
    // a half-built report.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The three rows carry the awkward values between them: a decimal comma and leading zeros
        // first, then characters with a meaning of their own in XML or RTF, and last a "€" that
        // Latin-1 lacks, a negative number and a number followed by a unit.
        m_rows.addRow({QStringLiteral("Lopp 1"), QStringLiteral("Ärlig Östan"), QStringLiteral("12,50"), QStringLiteral("007")});
        m_rows.addRow({QStringLiteral("Lopp 1"), QStringLiteral("<b>Fet</b> & \"Citat\" {x} \\ y"), QStringLiteral("3"),
                       QStringLiteral("1")});
        m_rows.addRow({QStringLiteral("Lopp 2"), QStringLiteral("Åsa €"), QStringLiteral("-0,5"), QStringLiteral("12 kr")});
        // Differs on purpose from the text in the title band, which is the one expected() lists.
        // Colons and square brackets are not allowed in the name of an Excel sheet.
        m_report.title = QStringLiteral("Vinnare: [Åby]");
        m_report.source = &m_rows;
        m_report.groupField = QStringLiteral("lopp");
        // An item has either a fixed text or the name of a field, and the other is left empty.
        auto item = [](double x, const QString &text, const QString &field = {}, bool bold = false) {
            ReportItem it;
            it.x = x;
            it.width = 40;
            it.text = text;
            it.field = field;
            it.bold = bold;
            return it;
        };
        // Header and detail items use the same x values, 0, 60 and 90, so headings and values fall
        // in the same columns. The tab stops checked in rtfReadsBack come from these numbers, and
        // the page footer is there to show that it stays out of the exports.
        m_report.bands = {
            {ReportBand::Title, 8, {item(0, QStringLiteral("Vinnare på Åby – Öppet lopp"), {}, true)}},
            {ReportBand::PageHeader, 5, {item(0, QStringLiteral("Häst")), item(60, QStringLiteral("Odds")), item(90, QStringLiteral("Nr"))}},
            {ReportBand::GroupHeader, 5, {item(0, {}, QStringLiteral("lopp"), true)}},
            {ReportBand::Detail, 5, {item(0, {}, QStringLiteral("hast")), item(60, {}, QStringLiteral("odds")), item(90, {}, QStringLiteral("nr"))}},
            {ReportBand::PageFooter, 5, {item(0, QStringLiteral("Sida")), item(20, {}, QStringLiteral("#page"))}},
        };
    }

    // A text counts as a number only if storing it as one loses nothing a reader would miss. A
    // decimal comma becomes a point and surrounding blanks go, while the other texts are kept as
    // they stand.
    void numbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tal");
        QTest::addColumn<QString>("cell");
        QTest::newRow("heltal") << "12" << true << "12";
        QTest::newRow("decimalkomma") << "12,50" << true << "12.50";
        QTest::newRow("decimalpunkt") << "0.25" << true << "0.25";
        QTest::newRow("negativt") << "-3,5" << true << "-3.5";
        QTest::newRow("blanka runt") << " 7 " << true << "7";
        QTest::newRow("noll") << "0" << true << "0";
        // As a number this would turn into 7, so a text with leading zeros stays a text, whereas a
        // lone "0" is a number.
        QTest::newRow("inledande nolla") << "007" << false << "007";
        QTest::newRow("enhet") << "12 kr" << false << "12 kr";
        // Has both a point and a comma, so there is no single decimal sign to read it by.
        QTest::newRow("kilometertid") << "1.14,5" << false << "1.14,5";
        QTest::newRow("exponent") << "1e5" << false << "1e5";
        QTest::newRow("tomt") << "" << false << "";
        QTest::newRow("minus ensamt") << "-" << false << "-";
        // A double holds 15 significant decimal digits faithfully but not 16 in general, so the
        // limit runs between this row and the next.
        QTest::newRow("för många siffror") << "1234567890123456" << false << "1234567890123456";
        QTest::newRow("femton siffror") << "123456789012345" << true << "123456789012345";
    }
    // The verdict and the written cell are checked separately, since the cell's type attribute and
    // its text must both follow the verdict.
    void numbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, tal);
        QFETCH(QString, cell);
        QCOMPARE(SpreadsheetXml::isNumber(text), tal);
        QCOMPARE(SpreadsheetXml::cell(text),
                 QStringLiteral("<Cell><Data ss:Type=\"%1\">%2</Data></Cell>")
                     .arg(tal ? QStringLiteral("Number") : QStringLiteral("String"), cell));
    }

    // In the control character row the literal is cut in pieces because a hex escape takes as many
    // hex digits as follow: "\x01b" would be the single character 0x1B.
    void escape_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("xml");
        QTest::newRow("märkning") << "<a href=\"x\">&</a>" << "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;";
        QTest::newRow("svenska") << "Åäö" << "Åäö";
        // XML 1.0 cannot carry these; left in, the whole workbook would not open.
        QTest::newRow("styrtecken") << QStringLiteral("a\x01" "b\x1f" "c") << "abc";
        // Tab and line feed are below 0x20 too, but XML 1.0 allows them, so they must survive the
        // removal of control characters.
        QTest::newRow("tab och radbrytning") << "a\tb\nc" << "a\tb\nc";
        // Half a surrogate pair is no character and is dropped, while the complete pair in the
        // next row is two QChars and must come through whole. The filter therefore has to look at
        // neighbours and not at one QChar at a time.
        QTest::newRow("ensamt surrogat") << QString(QChar(0xD800)) + QStringLiteral("x") << "x";
        QTest::newRow("surrogatpar") << QString::fromUcs4(U"🐎") << QString::fromUcs4(U"🐎");
    }
    void escape()
    {
        QFETCH(QString, text);
        QFETCH(QString, xml);
        QCOMPARE(SpreadsheetXml::escape(text), xml);
    }

    // Reads the XML directly, so both the text of a cell and whether it was stored as a number can
    // be compared.
    void spreadsheetParsesBack()
    {
        const QString fil = m_dir.filePath(QStringLiteral("rapport.xml"));
        ReportOutput::saveSpreadsheet(m_report, fil);
        QString fel;
        const auto rader = workbookRows(fil, fel);
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        const QList<QStringList> vantat = expected();
        // The sizes are compared before the indexing, here and for the cells of a row, because a
        // failed QCOMPARE leaves the test before an index can run past the end.
        QCOMPARE(rader.size(), vantat.size());
        for (qsizetype r = 0; r < vantat.size(); ++r) {
            QCOMPARE(rader[r].size(), vantat[r].size());
            for (qsizetype c = 0; c < vantat[r].size(); ++c) {
                // The expected kind comes from isNumber itself, so a wrong verdict there could
                // agree with itself in this loop. The two fixed checks after the loop do not
                // depend on it.
                const bool tal = SpreadsheetXml::isNumber(vantat[r][c]);
                QCOMPARE(rader[r][c].second, tal);
                QCOMPARE(rader[r][c].first, tal ? SpreadsheetXml::numberText(vantat[r][c]) : vantat[r][c]);
            }
        }
        QVERIFY(rader[3][1].second); // "12,50"
        QVERIFY(!rader[3][2].second); // "007" keeps its zeros
    }

    // Shows that a real spreadsheet program accepts the workbook, which well-formed XML alone does
    // not prove.
    void spreadsheetOpensInLibreOffice()
    {
        const QString fil = m_dir.filePath(QStringLiteral("kalkyl.xml"));
        ReportOutput::saveSpreadsheet(m_report, fil);
        QString fel;
        const QList<QStringList> csv = libreOfficeCsv(fil, fel);
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        const QList<QStringList> vantat = expected();
        QCOMPARE(csv.size(), vantat.size());
        for (qsizetype r = 0; r < vantat.size(); ++r)
            for (qsizetype c = 0; c < vantat[r].size(); ++c) {
                // Just a lower limit, since a row with few cells, such as the title, may come back
                // filled out with empty ones to the width of the sheet.
                QVERIFY2(c < csv[r].size(), qPrintable(csv[r].join(QLatin1Char('|'))));
                // Numbers are compared by value because the program writes them in its own form:
                // "12,50" goes in as 12.50 and comes back as 12.5. Texts must match exactly, which
                // is what holds "007" to its zeros.
                const QString v = vantat[r][c];
                if (SpreadsheetXml::isNumber(v))
                    QCOMPARE(csv[r][c].toDouble(), SpreadsheetXml::numberText(v).toDouble());
                else
                    QCOMPARE(csv[r][c], v);
            }
        QCOMPARE(csv[3][1], QStringLiteral("12.5")); // a number, not the text "12,50"
    }

    // A CSV cell that a spreadsheet would run as a formula is written so that it shows as text.
    void delimitedText_data()
    {
        // A text that starts with =, +, - or @ gets an apostrophe in front, unless it is a signed
        // number or a dash alone. The sign matters in first place, so the = inside "Åsa = 3" is
        // left alone.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cell");
        QTest::newRow("formula") << "=1+1" << "'=1+1";
        QTest::newRow("link") << "=HYPERLINK(\"http://x.example\";\"y\")" << "'=HYPERLINK(\"http://x.example\";\"y\")";
        QTest::newRow("plus") << "+1+1" << "'+1+1";
        QTest::newRow("minus") << "-2+3" << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("a word after a dash") << "-Åby" << "'-Åby";
        QTest::newRow("negative number") << "-0,5" << "-0,5";
        QTest::newRow("negative whole number") << "-12" << "-12";
        QTest::newRow("plus before a number") << "+5" << "+5";
        // Two signs make no number, so this is treated as a formula although "+5" and "-12" are
        // not.
        QTest::newRow("plus and minus") << "+-5" << "'+-5";
        QTest::newRow("a dash alone") << "-" << "-";
        QTest::newRow("ordinary text") << "Åsa = 3" << "Åsa = 3";
        QTest::newRow("empty") << "" << "";
    }
    void delimitedText()
    {
        QFETCH(QString, text);
        // QTEST compares with the value of the named column in the current row, so that column
        // needs no QFETCH.
        QTEST(SpreadsheetXml::delimitedText(text), "cell");
    }

    // Checks the same rule as delimitedText in the program that would run the formulas, with texts
    // and amounts side by side.
    void csvOpensInLibreOfficeAsText()
    {
        ReportTable rader{{QStringLiteral("hast"), QStringLiteral("belopp")}};
        rader.addRow({QStringLiteral("=1+1"), QStringLiteral("-0,5")});
        rader.addRow({QStringLiteral("=HYPERLINK(\"http://x.example\";\"Klicka\")"), QStringLiteral("+5")});
        rader.addRow({QStringLiteral("@SUM(1;2)"), QStringLiteral("-12")});
        // This cell pairs the shown text "-1 500" with the value -1500 and must arrive as a
        // number. The text beside it holds both the separator and quotes, so it also tests the
        // quoting.
        rader.addCells({QStringLiteral("-Åby; \"citat\""), ReportCell(QStringLiteral("-1 500"), -1500)});
        BandedReport r;
        r.title = QStringLiteral("Formler");
        r.source = &rader;
        ReportItem hast;
        hast.width = 40;
        hast.field = QStringLiteral("hast");
        // Copied for its width, so the position and the field must be set afterwards or both items
        // would show the same column.
        ReportItem belopp = hast;
        belopp.x = 60;
        belopp.field = QStringLiteral("belopp");
        // With a detail band alone, the file holds nothing but the rows.
        r.bands = {{ReportBand::Detail, 5, {hast, belopp}}};
        const QString fil = m_dir.filePath(QStringLiteral("formler.csv"));
        ReportOutput::saveText(r, fil, QLatin1Char(';'));
        // In the filter string below, 59 and 34 are the character codes of the semicolon and the
        // double quote. The Swedish setting is what makes "-0,5" a number when the file is read.
        QString fel;
        // As a user opens it: semicolons, UTF-8, Swedish numbers.
        const QList<QStringList> csv = libreOfficeCsv(fil, fel, QStringLiteral("CSV:59,34,76,1,,1053"));
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        // Texts as texts, never computed; numbers as numbers (written with a point by the conversion).
        const QList<QStringList> vantat{{"'=1+1", "-0.5"},
                                        {"'=HYPERLINK(\"http://x.example\";\"Klicka\")", "5"},
                                        {"'@SUM(1;2)", "-12"},
                                        {"'-Åby; \"citat\"", "-1500"}};
        // Comparing the whole lists also shows that no title, heading or extra cell was written.
        QCOMPARE(csv, vantat);
    }

    // A value holding CR, LF, the separator or a quote stays in its cell and
    // its row in both the CSV and the TAB text, and nothing after it runs as
    // a formula. One row per case, read back by LibreOffice once per file.
    void delimitedValuesKeepTheirCells()
    {
        // In the cases that begin with CR or TAB the apostrophe goes before that character, so the
        // check for a formula has to look past it to the = behind.
        const QList<std::pair<QString, QString>> fall{
            // the value, the cell as shown with its line breaks left out
            {QStringLiteral("a\r=1+1"), QStringLiteral("a=1+1")},
            {QStringLiteral("a\r\n=1+1"), QStringLiteral("a=1+1")},
            {QStringLiteral("a\n=1+1"), QStringLiteral("a=1+1")},
            {QStringLiteral("\r=1+1"), QStringLiteral("'=1+1")},
            {QStringLiteral("\t=1+1"), QStringLiteral("'\t=1+1")},
            {QStringLiteral("Bra;=1+1"), QStringLiteral("Bra;=1+1")},
            {QStringLiteral("Bra\t=1+1"), QStringLiteral("Bra\t=1+1")},
            {QStringLiteral("x\";=1+1"), QStringLiteral("x\";=1+1")},
        };
        ReportTable rader{{QStringLiteral("hast"), QStringLiteral("nr")}};
        // The running number in the second column shows whether a row held together: had a value
        // split its row or cell, the number would be in the wrong place or the row count too high.
        for (qsizetype i = 0; i < fall.size(); ++i)
            rader.addRow({fall.at(i).first, QString::number(i + 1)});
        BandedReport r;
        r.title = QStringLiteral("Celler");
        r.source = &rader;
        ReportItem hast;
        hast.width = 40;
        hast.field = QStringLiteral("hast");
        ReportItem nr = hast;
        nr.x = 60;
        nr.field = QStringLiteral("nr");
        r.bands = {{ReportBand::Detail, 5, {hast, nr}}};
        const QString fil = m_dir.filePath(QStringLiteral("celler.csv"));
        ReportOutput::saveText(r, fil, u';');
        QString fel;
        const QList<QStringList> csv = libreOfficeCsv(fil, fel, QStringLiteral("CSV:59,34,76,1,,1053"));
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        QCOMPARE(csv.size(), fall.size());
        for (qsizetype i = 0; i < fall.size(); ++i) {
            QCOMPARE(csv.at(i).size(), 2);
            // Line breaks are removed before comparing, since the conversion may write them in
            // another form. Their exact bytes are checked in the TAB text further down.
            QCOMPARE(QString(csv.at(i).at(0)).remove(u'\r').remove(u'\n'), fall.at(i).second);
            QCOMPARE(csv.at(i).at(1), QString::number(i + 1));
        }
        // The TAB text by the same writer: the same cells, quoted where a TAB, a quote or a line break is inside.
        const QString txt = m_dir.filePath(QStringLiteral("celler.txt"));
        ReportOutput::saveText(r, txt, u'\t');
        // Opened without QIODevice::Text, so CR and LF come through as the bytes written.
        QFile f(txt);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // A quote inside a quoted cell is doubled. "Bra;=1+1" has no quotes here because the
        // semicolon is not the separator in this file, while the value with a TAB now needs them.
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("\"a\r=1+1\"\t1\n\"a\r\n=1+1\"\t2\n\"a\n=1+1\"\t3\n\"'\r=1+1\"\t4\n\"'\t=1+1\"\t5\n"
                                "Bra;=1+1\t6\n\"Bra\t=1+1\"\t7\n\"x\"\";=1+1\"\t8\n"));
    }

    // Tab stops in RTF are in twips, 1440 to an inch of 25.4 mm. 60 mm is 60 * 1440 / 25.4 =
    // 3401.6, written as 3402, and 90 mm is 5102.4, written as 5102.
    void rtfReadsBack()
    {
        const QString fil = m_dir.filePath(QStringLiteral("rapport.rtf"));
        ReportOutput::saveRtf(m_report, fil);
        QFile f(fil);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray rtf = f.readAll();
        QVERIFY(rtf.startsWith("{\\rtf1"));
        // Characters outside ASCII must be written as escapes, so that the text does not depend on
        // the code page a reader assumes.
        for (const char c : rtf)
            QVERIFY2(uchar(c) < 0x80, "RTF ska vara 7-bitars");
        // These two look at the raw bytes because rtfText skips the fallbacks, so a wrong one
        // would not show in the text it returns.
        QVERIFY(rtf.contains("\\u196\\'c4")); // "Ä" with its Windows-1252 fallback
        QVERIFY(rtf.contains("\\u8364\\'80")); // "€" with its Windows-1252 byte
        QString fel;
        const QString text = rtfText(rtf, fel);
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        QStringList vantat;
        for (const QStringList &rad : expected())
            vantat << rad.join(QLatin1Char('\t'));
        // The last row ends with a paragraph mark as well, hence the extra line break at the end.
        QCOMPARE(text, vantat.join(QLatin1Char('\n')) + QLatin1Char('\n'));
        // Tab stops at the texts' places in the band: 60 and 90 mm.
        QVERIFY(rtf.contains("\\tx3402\\tx5102"));
    }

    // A report saved again on a disk that runs out of room: the earlier file stays whole and the user reads why.
    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("namn");
        // True means the disk is filled before the second save starts. False means there is some
        // room left and the second save uses it up while writing.
        QTest::addColumn<bool>("fyllFörst");
        QTest::newRow("pdf, disk full before") << "rapport.pdf" << true;
        QTest::newRow("pdf, disk full half-way") << "rapport.pdf" << false;
        QTest::newRow("text, disk full before") << "rapport.txt" << true;
        QTest::newRow("kalkyl, disk full before") << "rapport.xml" << true;
        QTest::newRow("html, disk full before") << "rapport.html" << true;
        QTest::newRow("rtf, disk full before") << "rapport.rtf" << true;
    }
    // Saves once with room enough, remembers the bytes, makes the second save fail, and then
    // checks three things: the message, the unchanged file, and that no half-written file is left
    // beside it.
    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(QString, namn);
        QFETCH(bool, fyllFörst);
        // The file name alone picks the writer, and a name with none of the listed endings goes to
        // RTF.
        auto spara = [&namn](const BandedReport &r, const QString &fil) {
            if (namn.endsWith(QLatin1String(".pdf")))
                ReportOutput::savePdf(r, fil);
            else if (namn.endsWith(QLatin1String(".txt")))
                ReportOutput::saveText(r, fil, QLatin1Char('\t'));
            else if (namn.endsWith(QLatin1String(".xml")))
                ReportOutput::saveSpreadsheet(r, fil);
            else if (namn.endsWith(QLatin1String(".html")))
                ReportOutput::saveHtml(r, fil);
            else
                ReportOutput::saveRtf(r, fil);
        };
        // A PDF of the small report takes some 18 kB, with its font.
        SmallDisk disk(fyllFörst ? 256 * 1024 : 32 * 1024);
        // The 32 kB disk takes the first PDF of some 18 kB and then has at most about 14 kB left,
        // too little for the large report.
        QVERIFY2(disk.mounted(), qPrintable(disk.error()));
        const QString fil = disk.filePath(namn);
        spara(m_report, fil);
        QFile f(fil);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Kept in memory to be compared byte for byte after the failed save.
        const QByteArray tidigare = f.readAll();
        f.close();
        QVERIFY(!tidigare.isEmpty());
        // The first save must itself be complete, or the later comparison would only show that a
        // broken file stayed broken. The trimming allows for a line break after the end mark.
        if (namn.endsWith(QLatin1String(".pdf")))
            QVERIFY(tidigare.startsWith("%PDF") && tidigare.trimmed().endsWith("%%EOF"));

        // The half-way case: a report many times the size of the first, on a disk only a little larger than that.
        ReportTable stor{{QStringLiteral("lopp"), QStringLiteral("hast"), QStringLiteral("odds"), QStringLiteral("nr")}};
        // The copy still points to m_rows, so in the cases with a full disk the same small report
        // is saved again. The large table is declared outside the branch below because the report
        // points to it until the save is over.
        BandedReport storRapport = m_report;
        if (fyllFörst) {
            QVERIFY(disk.fill());
        } else {
            // Twelve rows to a group: i = 0 gives "Lopp 1" number 1, i = 12 gives "Lopp 2" number
            // 1, and i = 999 ends in "Lopp 84" number 4.
            for (int i = 0; i < 1000; ++i)
                stor.addRow({QStringLiteral("Lopp %1").arg(i / 12 + 1), QStringLiteral("Häst nummer %1 med ett långt namn").arg(i),
                             QStringLiteral("%1,50").arg(i), QString::number(i % 12 + 1)});
            storRapport.source = &stor;
        }
        // If the save succeeds, QFAIL leaves the test. An exception of another type is not caught
        // here, so that fails the test as well.
        try {
            spara(storRapport, fil);
            QFAIL("sparades på en full disk");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Kan inte skriva filen %1: disken är full").arg(fil));
        }
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), tidigare);
        // Hidden files are listed too, so a temporary file left behind under a dotted name would
        // be found. The name "fyllnad" is allowed to remain, and removing it from the list does
        // nothing where it is absent.
        QStringList kvar = QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        kvar.removeAll(QStringLiteral("fyllnad"));
        QCOMPARE(kvar, QStringList{namn});
    }

    void unwritableFolderThrowsAndLeavesNothing_data()
    {
        QTest::addColumn<QString>("namn");
        QTest::newRow("kalkyl") << "saknas/rapport.xml";
        QTest::newRow("rtf") << "saknas/rapport.rtf";
    }
    // The folder "saknas" is not created in the temporary folder. If a writer created it by
    // itself, the save would succeed and the missing exception would fail the test.
    void unwritableFolderThrowsAndLeavesNothing()
    {
        QFETCH(QString, namn);
        const QString fil = m_dir.filePath(namn);
        bool kastat = false;
        try {
            if (namn.endsWith(QLatin1String(".xml")))
                ReportOutput::saveSpreadsheet(m_report, fil);
            else
                ReportOutput::saveRtf(m_report, fil);
        } catch (const std::runtime_error &) {
            kastat = true;
        }
        QVERIFY(kastat);
        QVERIFY(!QFile::exists(fil));
    }

    // The preview's "Spara": a name typed without an ending gets the ending of
    // the kind of file chosen, so a PDF is a ".pdf" the desktop opens.
    void savedNameGetsItsEnding_data()
    {
        // An index into the dialog's list of name filters, so the rows depend on the order of that
        // list: 0 is PDF, 1 is text and 3 is HTML.
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("skrivet");
        QTest::addColumn<QString>("fil");
        QTest::newRow("PDF") << 0 << "rapport" << "rapport.pdf";
        QTest::newRow("PDF med ändelse") << 0 << "rapport.pdf" << "rapport.pdf";
        QTest::newRow("text") << 1 << "lista" << "lista.txt";
        // A bare name gets ".htm", but a typed ".html" is kept as it is, as the next row shows.
        QTest::newRow("HTML") << 3 << "sida" << "sida.htm";
        QTest::newRow("HTML med ändelse") << 3 << "sida.html" << "sida.html";
    }
    void savedNameGetsItsEnding()
    {
        QFETCH(int, typ);
        QFETCH(QString, skrivet);
        // A new empty folder for each row, so no earlier file with the same name can raise a
        // question about overwriting.
        QTemporaryDir dir;
        ReportOutput::SaveDialog d(nullptr, QStringLiteral("Spara rapport"));
        // The system's own dialog has no Qt widgets inside, so the name field could not be found
        // and typed into.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setDirectory(dir.path());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.selectNameFilter(d.nameFilters().at(typ));
        // Typed into the name field, as the user does.
        auto *namn = d.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // The object name looked up belongs to Qt's own file dialog, so this stops the test if the
        // field is not found under that name.
        QVERIFY(namn);
        namn->setText(skrivet);
        QFETCH(QString, fil);
        // Called directly in place of a click on the button. The ending must be in place by the
        // time selectedFiles() is read.
        d.accept();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.selectedFiles(), QStringList{QDir(dir.path()).filePath(fil)});
    }
};

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
