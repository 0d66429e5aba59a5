/*
 * Checks how HtmlPage turns markup into tables, rows, cells and runs of text, and how the checks
 * built on it decide whether a page belongs to the expected day, track and race. ok() tells
 * whether a page was read to its end, with the reason in fel(); findTable and tableFault deal with
 * one table, and pageDayFault, pageDayTrackFault and pageStartersFault compare the contents with
 * what was expected. Those three and tableFault answer with an empty text when all is well. The
 * larger tests are pairs, where the _data method fills the rows and its namesake runs once per
 * row, looking for a piece of the Swedish message.
 */
#include "HtmlPage.h"

// The macro makes the type known to QVariant, which carries QList<PageStarter> through addColumn
// and QFETCH. It has to stand before the first use of either.
Q_DECLARE_METATYPE(PageStarter)

#include <QtTest>

// The one reader of the operator's pages as trees: tables, rows and cells
// by their place, and the page's numbers.
class TestHtmlPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Cells are addressed by the column they begin at, spans counted; rules
    // are blank rows; text outside the cells of a row is kept apart.
    void tablesRowsAndCells()
    {
        const HtmlPage p(QStringLiteral(
            "<html><body><!-- A --><p>F&ouml;re</p><table><tr><th colspan=2>&nbsp;</th><th>Nr</th><th>H&auml;st</th></tr>"
            "<tr><td colspan=4><hr></td></tr>"
            "<tr><td>a</td><td>b</td><td><b>3</b></td><td>5&nbsp;<a href=\"/x?1\">Ett</a> 7 <a href=\"/x?2\">Tv&aring;</a></td>"
            "</tr><tr><td>1</td>l&ouml;s</tr></table></body></html>"));
        QVERIFY(p.ok());
        QCOMPARE(p.tables().size(), 1);
        const PageTable &t = p.tables().first();
        QCOMPARE(t.comment, QStringLiteral("A"));
        // The words are matched without regard to case, nr against Nr. The spanning cell takes
        // columns 0 and 1, so Nr begins at 2 and Häst at 3; counted as cells they would be 1 and
        // 2.
        const std::optional<PageHeading> h = p.findTable({QStringLiteral("nr"), QStringLiteral("Häst")});
        QVERIFY(h);
        QCOMPARE(h->row, 0);
        QCOMPARE(h->columns, (QList<int>{2, 3}));
        QCOMPARE(t.rows.at(0).columns(), 4);
        QVERIFY(t.rows.at(1).blank());
        const PageRow &rad = t.rows.at(2);
        QCOMPARE(rad.at(2)->text, QStringLiteral("3"));
        QCOMPARE(rad.at(3)->text, QStringLiteral("5 Ett 7 Två"));
        QCOMPARE(rad.at(3)->links.size(), 2);
        // before holds the text since the previous link, 7, and not all that stands ahead of the
        // link in the cell, 5 Ett 7.
        QCOMPARE(rad.at(3)->links.at(1).before, QStringLiteral("7"));
        QCOMPARE(rad.at(3)->links.at(1).text, QStringLiteral("Två"));
        QCOMPARE(rad.at(3)->links.at(1).href, QStringLiteral("/x?2"));
        QCOMPARE(t.rows.at(3).loose, QStringLiteral("lös"));
        QVERIFY(!p.findTable({QStringLiteral("Nr"), QStringLiteral("Odds")}));
        QVERIFY(p.runs().startsWith(QStringLiteral("Före")));
    }

    // The text is decoded before it is parsed: a page that says it is
    // Windows-1252 keeps its letters.
    void decodedTextWhateverThePageSays()
    {
        const HtmlPage p(QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                                        "</head><body><table><tr><td>Jägersro Å</td></tr></table></body></html>"));
        QCOMPARE(p.tables().first().rows.first().cells.first().text, QStringLiteral("Jägersro Å"));
    }

    // Markup nested without end reads as a page or as none, and nothing else.
    void deepNestingReads()
    {
        // Four elements are opened 200,000 times and never closed. A reader that called itself
        // once per level could use up the stack here, which would end the whole test program and
        // not just fail one check.
        const HtmlPage p(QStringLiteral("<html><body>") + QStringLiteral("<div><table><tr><td>").repeated(200000)
                         + QStringLiteral("x</body></html>"));
        QVERIFY(p.runs().size() <= 1);
        QVERIFY(!p.ok());
    }

    // A page whose reading stops early, or that loses rows on the way, is
    // no page: the rows before the stop are not taken for the whole.
    void notReadToItsEnd_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("fel"); // empty: the page reads
        const QString fore = QStringLiteral("<html><body><h2>Solvalla 2026-12-16</h2><table><tr><td>1</td></tr><tr><td>2");
        const QString efter = QStringLiteral("</td></tr><tr><td>3</td></tr></table><p>Slut</p></body></html>");
        // fore stops inside the cell of the second row and efter goes on from there, so text put
        // between the two lands in that cell. Together they make three rows, the number the test
        // method expects of every page that reads.
        QTest::newRow("whole") << fore + efter << "";
        // No cell or row is closed here and B is ended by the wrong tag, yet the reading must find
        // three rows: 1, then 2 and x, then 3.
        QTest::newRow("sloppy markup browsers take")
            << "<HTML><BODY><TABLE><TR><TD>1<TR><TD>2<TD>x<TR><TD>3</TABLE><P>a<P>b<B>c</I></BODY></HTML>" << "";
        QTest::newRow("a NUL byte") << fore + QChar(0) + efter << "tecken som ingen webbsida har";
        QTest::newRow("300 unclosed bold tags") << fore + QStringLiteral("<B>").repeated(300) + efter << "kan inte läsas till sitt slut";
        // The early end tag closes the table while the second row is still open, so the row with 3
        // stands outside any table and would be missing from the count.
        QTest::newRow("the table's end in a cell") << fore + QStringLiteral("</TABLE>") + efter << "tabellrad utanför tabellerna";
        QTest::newRow("an open comment in a cell") << fore + QStringLiteral("<!--") + efter << "tar aldrig slut";
        // The comment opened in the cell ends first where the later one does, and so takes the
        // third row and the page's end along.
        QTest::newRow("an open comment closed by a later one")
            << fore + QStringLiteral("<!--") + efter + QStringLiteral("<!-- x -->") << "döljer tabellrader";
        QTest::newRow("cut before its end") << fore << "ofullständig";
        // The page's end is the parser's: its own "</html>" read as markup,
        // every byte consumed, nothing hidden by a "<?".
        const QString skript = QStringLiteral("<html><head><script>var s = \"</html>\";</script></head>");
        // This part stops after a whole row, so the rows themselves show no cut. The only sign is
        // that the page's end tag was never read as markup, and the next cases offer its letters
        // in a script, a comment and an attribute to see that a search of the text is not enough.
        const QString rader = QStringLiteral("<body><h2>Solvalla 2026-12-16</h2><table><tr><td>1</td></tr><tr><td>2</td></tr>");
        QTest::newRow("cut after a whole row, </html> in a script") << skript + rader << "ofullständig";
        QTest::newRow("cut after a whole row, </html> in a comment")
            << QStringLiteral("<html><head><!-- </html> --></head>") + rader << "ofullständig";
        QTest::newRow("cut in an attribute that ends with </html>")
            << QStringLiteral("<html>") + rader + QStringLiteral("<a title=\"x</html>") << "attributvärde";
        QTest::newRow("cut in a script that ends with </html>")
            << QStringLiteral("<html>") + rader + QStringLiteral("<script>var s = \"</html>") << "skript";
        QTest::newRow("a NUL byte between two tags") << fore + QStringLiteral("</td></tr>") + QChar(0) + QStringLiteral("<tr><td>3</td></tr></table></body></html>")
                                                     << "tecken som ingen webbsida har";
        // HTML treats everything from such an opening to the next closing angle bracket as a
        // comment, here the end tag of the cell. The closed form in the next case is refused as
        // well, while an XML declaration ahead of the page is accepted.
        QTest::newRow("<? in a cell") << fore + QStringLiteral("<?") + efter << "\"<?\"";
        QTest::newRow("a processing instruction in a cell") << fore + QStringLiteral("<?php echo 12 ?>") + efter << "\"<?\"";
        QTest::newRow("an XML declaration before the page")
            << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + fore + efter << "";
        // Blanks and comments may follow the end tag; elements, a second page and a document type
        // may not. A second page would otherwise bring its own rows in beside the first's.
        QTest::newRow("a comment after the end") << fore + efter + QStringLiteral("\n<!-- 12 ms -->\n") << "";
        QTest::newRow("content after the end") << fore + efter + QStringLiteral("<p>mer</p>") << "innehåll efter sitt slut";
        QTest::newRow("a second page after the end") << fore + efter + fore + efter << "innehåll efter sitt slut";
        QTest::newRow("</html> in the body before the rest") << fore + QStringLiteral("</html>") + efter << "innehåll efter sitt slut";
        QTest::newRow("a second document type after the end") << fore + efter + QStringLiteral("<!DOCTYPE html>") << "innehåll efter sitt slut";
        QTest::newRow("a second document type after the end, upper case")
            << fore + efter + QStringLiteral("\n<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n") << "innehåll efter sitt slut";
        QTest::newRow("a document type inside the page") << fore + QStringLiteral("<!DOCTYPE html>") + efter << "andra dokumenttyp";
        QTest::newRow("a document type before the page") << QStringLiteral("<!DOCTYPE html>\n") + fore + efter << "";
    }
    // For a page that should read, ok() is not enough: the row count of 3 catches a reading that
    // drops or adds a row without saying so. For the others a part of the message is compared, so
    // a page refused for the wrong reason fails too.
    void notReadToItsEnd()
    {
        QFETCH(QString, html);
        QFETCH(QString, fel);
        const HtmlPage p(html);
        if (fel.isEmpty()) {
            QVERIFY2(p.ok(), qPrintable(p.fel()));
            QCOMPARE(p.tables().first().rows.size(), 3);
        } else {
            QVERIFY(!p.ok());
            QVERIFY2(p.fel().contains(fel), qPrintable(p.fel()));
        }
    }

    // Two tables that both match leave no table to read; one is found as before.
    void oneTableOrNone()
    {
        const QString t = QStringLiteral("<table><tr><th>Nr</th><th>Odds</th></tr><tr><td>1</td><td>5</td></tr></table>");
        QString tvetydig;
        const HtmlPage en(QStringLiteral("<html><body>") + t + QStringLiteral("</body></html>"));
        // One match leaves tvetydig empty. The same variable is used for both calls, and being
        // empty after the first shows that the later text, with the number of matching tables,
        // comes from the second.
        QVERIFY(en.findTable({QStringLiteral("Nr"), QStringLiteral("Odds")}, &tvetydig));
        QVERIFY(tvetydig.isEmpty());
        const HtmlPage tva(QStringLiteral("<html><body>") + t + t + QStringLiteral("</body></html>"));
        QVERIFY(!tva.findTable({QStringLiteral("Nr"), QStringLiteral("Odds")}, &tvetydig));
        QVERIFY2(tvetydig.contains(QStringLiteral("2 tabeller")), qPrintable(tvetydig));
    }

    // The rows of the table read are all its rows and the only rows of its
    // kind: the table ends with its own end tag, no cell holds a table, no
    // other table has such a row.
    void tableReadWholeAndAlone_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("fel"); // empty: the table's rows are the data
        // Every page here must pass ok(), as the test method asks first; the faults concern one
        // table and not the page. As before, text put between fore and efter lands in a cell, this
        // time in the first cell of the row numbered 2.
        const QString fore = QStringLiteral("<html><body><table><tr><th>Nr</th><th>Odds</th></tr><tr><td>1</td><td>5</td></tr><tr><td>2");
        const QString efter = QStringLiteral("</td><td>6</td></tr><tr><td>3</td><td>7</td></tr></table><p>Slut</p></body></html>");
        QTest::newRow("whole") << fore + efter << "";
        // mid(12) cuts off the 12 characters of the html and body start tags, so the table itself
        // ends up in the second cell of an outer one, and the replacement closes that outer table.
        // Being inside a table is no fault; holding one is.
        QTest::newRow("inside a layout table") << QStringLiteral("<html><body><table><tr><td>Meny</td><td>") + fore.mid(12)
                                                      + QString(efter).replace(QStringLiteral("</table>"), QStringLiteral("</table></td></tr></table>"))
                                               << "";
        // The extra table has one column and no number, so the test's rule does not take its row
        // for a data row. The last case below differs just there: 4 and 8 make a row of the same
        // kind.
        QTest::newRow("a table of other rows after it") << QString(fore + efter).replace(QStringLiteral("<p>Slut</p>"), QStringLiteral("<table><tr><td>Slut</td></tr></table>"))
                                                        << "";
        // The end tag in efter closes the inner table, which leaves the outer one without an end
        // tag of its own.
        QTest::newRow("an unclosed TABLE in a cell") << fore + QStringLiteral("<TABLE>") + efter << "avslutas inte av sitt eget sluttecken";
        QTest::newRow("a table in a cell") << fore + QStringLiteral("<table><tr><td>x</td></tr></table>") + efter << "innehåller en tabell";
        QTest::newRow("a second table with a row of its kind")
            << QString(fore + efter).replace(QStringLiteral("<p>Slut</p>"), QStringLiteral("<table><tr><td>4</td><td>8</td></tr></table>"))
            << "en rad av tabellens slag utanför tabellen";
    }
    void tableReadWholeAndAlone()
    {
        QFETCH(QString, html);
        QFETCH(QString, fel);
        const HtmlPage p(html);
        QVERIFY2(p.ok(), qPrintable(p.fel()));
        const std::optional<PageHeading> h = p.findTable({QStringLiteral("Nr"), QStringLiteral("Odds")});
        QVERIFY(h);
        // The caller decides what a data row is: two columns, and a first text that begins with a
        // digit. 1 and 5 fit, the heading Nr and Odds does not. The test for an empty text must
        // come before at(0), which needs at least one character.
        const QString svar = p.tableFault(h->table, [](const PageRow &r) {
            return r.columns() == 2 && !r.textAt(0).isEmpty() && r.textAt(0).at(0).isDigit();
        });
        if (fel.isEmpty())
            QVERIFY2(svar.isEmpty(), qPrintable(svar));
        else
            QVERIFY2(svar.contains(fel), qPrintable(svar));
    }

    // A rule spans the table; a row of fewer cells with nothing in them is a stump.
    void spacerRows()
    {
        // After the heading come a rule over three columns, three empty cells, a row without
        // cells, and a row with one empty cell. The first three are spacers for a width of 3; the
        // last is blank but only one column wide, so it is not.
        const HtmlPage p(QStringLiteral("<html><body><table><tr><th>A</th><th>B</th><th>C</th></tr><tr><td colspan=3><hr></td></tr>"
                                        "<tr><td></td><td></td><td></td></tr><tr></tr><tr><td></td></tr></table></body></html>"));
        const QList<PageRow> &r = p.tables().first().rows;
        QVERIFY(r.at(1).spacer(3));
        QVERIFY(r.at(2).spacer(3));
        QVERIFY(r.at(3).spacer(3));
        QVERIFY(r.at(4).blank());
        QVERIFY(!r.at(4).spacer(3));
    }

    // The day and the track are read from the page's heading, nowhere else.
    void dayAndTrackFromTheHeading_data()
    {
        // Every page is compared with 2026-12-16, a Wednesday, which the weekday cases depend on.
        // The pages hold no table, so the method passes -1 as the table's place.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("fel"); // empty: the page is about the day (and track)
        QTest::newRow("the day and track") << "<h2>V75 Solvalla 2026-12-16</h2>" << "Solvalla" << "";
        QTest::newRow("case and entities") << "<H1>Dagens lopp p&aring; SOLVALLA 2026-12-16</H1>" << "Solvalla" << "";
        QTest::newRow("a track name of two words") << "<h2>Bergs&aring;ker Norr 2026-12-16</h2>" << "Bergsåker Norr" << "";
        // A search of the whole page for the expected day would succeed on the footer; the
        // heading's day has to decide, and the message gives both days.
        QTest::newRow("another day, the race day in the footer")
            << "<h2>Solvalla 2026-12-09</h2><p>Sidan skapad 2026-12-16</p>" << "Solvalla" << "Sidan gäller 2026-12-09, inte 2026-12-16";
        QTest::newRow("two days in the headings") << "<h2>Solvalla 2026-12-16</h2><h3>Solvalla 2026-12-09</h3>" << "Solvalla"
                                                  << "Sidan gäller 2026-12-09";
        QTest::newRow("the day only outside the heading") << "<h2>Solvalla</h2><p>2026-12-16</p>" << "Solvalla"
                                                          << "anger inte i sin rubrik";
        QTest::newRow("another track") << "<h2>&Aring;by 2026-12-16</h2><p>Solvalla</p>" << "Solvalla" << "Sidan gäller inte Solvalla";
        QTest::newRow("a longer name holding the track's") << "<h2>Solvallatravet 2026-12-16</h2>" << "Solvalla"
                                                           << "Sidan gäller inte Solvalla";
        // Without a name the track cannot be compared, and that is reported as a fault instead of
        // passing.
        QTest::newRow("no name for the track") << "<h2>Solvalla 2026-12-16</h2>" << "" << "Banans namn är okänt";
        QTest::newRow("the day of the day's tracks") << "<h2>Dagens banor 2026-12-16</h2>" << QString() << "";
        // A day written in words or numbers is a stated day.
        QTest::newRow("today in words") << "<h2>Solvalla onsdag 16 december 2026 lopp 5</h2>" << "Solvalla" << "";
        QTest::newRow("today as day and month") << "<h2>Solvalla 16/12</h2>" << "Solvalla" << "";
        QTest::newRow("today with points") << "<h2>Solvalla 16.12.2026</h2>" << "Solvalla" << "";
        QTest::newRow("another day in words, today in an H6 footer")
            << "<h2>Solvalla onsdag 9 december 2026 lopp 5</h2><p>x</p><h6>Solvalla 2026-12-16</h6>" << "Solvalla"
            << "Sidan gäller 9 december 2026, inte 2026-12-16";
        QTest::newRow("another day, short month") << "<h2>Solvalla 9 dec</h2>" << "Solvalla" << "Sidan gäller 9 dec, inte";
        // The date is right, but a weekday beside it is a statement of its own and is checked
        // against the calendar.
        QTest::newRow("another weekday") << "<h2>Solvalla tisdag 2026-12-16</h2>" << "Solvalla"
                                         << "Sidan gäller en tisdag, inte 2026-12-16 (en onsdag)";
        QTest::newRow("today and another day in the heading") << "<h2>Solvalla 2026-12-16 (resultat 2026-12-14)</h2>" << "Solvalla"
                                                              << "Sidan gäller 2026-12-14, inte 2026-12-16";
        // Which text a browser shows cannot be known without the page's
        // style sheets: every day stated before the table counts, shown or not.
        QTest::newRow("a hidden h1 of today, a visible div of another day")
            << "<div class=\"rubrik\">Solvalla 2026-12-09</div><h1 style=\"display:none\">Solvalla 2026-12-16</h1>" << "Solvalla"
            << "Sidan gäller 2026-12-09, inte 2026-12-16";
        QTest::newRow("a visible div of another day before the heading of today")
            << "<div><b>Solvalla</b> 9 december 2026</div><h1 style=\"DISPLAY: none\">x</h1><h2>Solvalla 2026-12-16</h2>"
            << "Solvalla" << "Sidan gäller 9 december 2026, inte 2026-12-16";
        QTest::newRow("a visible div of today before the heading of today")
            << "<div>Solvalla 2026-12-16</div><h2>Solvalla 2026-12-16 lopp 5</h2>" << "Solvalla" << "";
        QTest::newRow("a hidden heading of another day") << "<h1 hidden>Solvalla 2026-12-09</h1><h2>Solvalla 2026-12-16</h2>"
                                                         << "Solvalla" << "Sidan gäller 2026-12-09, inte 2026-12-16";
        QTest::newRow("a heading hidden by its parent")
            << "<div style=\"visibility: hidden\"><h1>Solvalla 2026-12-16</h1></div><h2>&Aring;by 2026-12-16</h2>" << "Solvalla"
            << "nämner även Åby";
        // A first heading with neither day nor track is passed over for the next one. In the case
        // after it the first heading names the track, so it is the page's heading, and the day in
        // the later H6 cannot make up for what it lacks.
        QTest::newRow("the site's heading before the page's") << "<h1>ATG</h1><h2>Solvalla 2026-12-16</h2>" << "Solvalla" << "";
        QTest::newRow("a heading without the day, today in an H6 footer") << "<h2>Solvalla lopp 5</h2><p>x</p><h6>Solvalla 2026-12-16</h6>"
                                                                          << "Solvalla" << "anger inte i sin rubrik";
        // A heading that names another track besides ours proves nothing.
        QTest::newRow("a second track in the heading") << "<h2>V75-3 Bergs&aring;ker 2026-12-16 (n&auml;sta omg&aring;ng: Solvalla)</h2>"
                                                       << "Solvalla" << "nämner även Bergsåker";
        QTest::newRow("another track before the heading") << "<div>J&auml;gersro 2026-12-16</div><h2>Solvalla 2026-12-16</h2>"
                                                          << "Solvalla" << "nämner även Jägersro";
    }
    void dayAndTrackFromTheHeading()
    {
        QFETCH(QString, body);
        QFETCH(QString, bana);
        QFETCH(QString, fel);
        const HtmlPage p(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"));
        QVERIFY2(p.ok(), qPrintable(p.fel()));
        // The choice of function hangs on the data tag's text. If the tag is renamed in the data
        // method but not here, the row goes to pageDayTrackFault without a track to ask for.
        const QString svar = QString(QTest::currentDataTag()) == u"the day of the day's tracks"
                                 ? pageDayFault(p, QStringLiteral("2026-12-16"), -1)
                                 : pageDayTrackFault(p, QStringLiteral("2026-12-16"), bana, -1);
        if (fel.isEmpty())
            QVERIFY2(svar.isEmpty(), qPrintable(svar));
        else
            QVERIFY2(svar.contains(fel), qPrintable(svar));
    }

    // The text of an element is read whole: markup inside a word or a day
    // does not split it, invisible characters are no part of it, and a day
    // is a day in every form a page writes one. Every day and track stated
    // before the table counts, shown or not; after it only the headings.
    void daysAndTracksReadWhole_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("fel"); // empty: the page is about the day and track
        QTest::addColumn<QString>("huvud"); // the page's head
        // h alone is a page of the right day and track. Cases that put h first and expect a fault
        // therefore get it from what is added.
        const QString h = QStringLiteral("<h2>V75-3 Solvalla 2026-12-16</h2>");
        // Our own day and track, however written.
        QTest::newRow("the track split by a span") << "<h2>V75-3 Sol<span>valla</span> 2026-12-16</h2>" << "Solvalla" << "" << QString();
        // Reading the pieces of text one by one would see 2026-12- and 16 apart; they have to be
        // joined before a day is looked for.
        QTest::newRow("the day split by bold") << "<h2>V75-3 Solvalla 2026-12-<b>16</b></h2>" << "Solvalla" << "" << QString();
        QTest::newRow("the track with a soft hyphen") << "<h2>Bergs&shy;&aring;ker 2026-12-16</h2>" << "Bergsåker" << "" << QString();
        // Here å is written as the letter a followed by U+030A, the combining ring, and must
        // compare equal to the single character in the expected name.
        QTest::newRow("the track decomposed") << QStringLiteral("<h2>Bergsa\u030Aker 2026-12-16</h2>") << "Bergsåker" << "" << QString();
        QTest::newRow("the track with a zero-width space") << "<h2>Berg&#8203;s&aring;ker 2026-12-16</h2>" << "Bergsåker" << "" << QString();
        QTest::newRow("the day with non-breaking hyphens") << QStringLiteral("<h2>Solvalla 2026\u201112\u201116</h2>") << "Solvalla" << "" << QString();
        QTest::newRow("the day in English") << "<h2>Solvalla Wednesday, December 16, 2026</h2>" << "Solvalla" << "" << QString();
        QTest::newRow("the day with slashes") << "<h2>Solvalla 2026/12/16</h2>" << "Solvalla" << "" << QString();
        QTest::newRow("the day with a two-digit year") << "<h2>Solvalla 16.12.26</h2>" << "Solvalla" << "" << QString();
        // Only the weekday and the day's number are given, and both agree with the day expected.
        // The 9th alone, further down, is refused although it names no month either.
        QTest::newRow("the day as the 16th") << "<h2>Solvalla onsdag den 16:e</h2>" << "Solvalla" << "" << QString();
        QTest::newRow("the day in full-width digits") << QStringLiteral("<h2>Solvalla \uFF11\uFF16 december 2026</h2>") << "Solvalla" << "" << QString();
        // Both numbers look like days written with points, but 35 and 234 are no months.
        QTest::newRow("a time and an amount are no day") << h + "<p>Oms&auml;ttning 14.35 1.234.567 kr</p>" << "Solvalla" << "" << QString();
        // Another day before the table, however written.
        QTest::newRow("a lead block, the day in bold") << h + "<p>Solvalla onsdag <b>9</b> december 2026</p>" << "Solvalla"
                                                       << "Sidan gäller 9 december 2026, inte 2026-12-16" << QString();
        QTest::newRow("a lead block, the day in a span") << h + "<p>2026-12-<span>09</span></p>" << "Solvalla"
                                                         << "Sidan gäller 2026-12-09, inte" << QString();
        // The message quotes the day in the form the page used. Odd characters are replaced before
        // that: the cases with non-breaking hyphens and minus signs are quoted with plain hyphens,
        // and the Arabic-Indic digit as 9.
        QTest::newRow("slashes") << h + "<p>2026/12/09</p>" << "Solvalla" << "Sidan gäller 2026/12/09" << QString();
        QTest::newRow("day first with dashes") << h + "<p>09-12-2026</p>" << "Solvalla" << "Sidan gäller 09-12-2026" << QString();
        QTest::newRow("points and a two-digit year") << h + "<p>9.12.26</p>" << "Solvalla" << "Sidan gäller 9.12.26" << QString();
        QTest::newRow("English, month first") << h + "<p>december 9, 2026</p>" << "Solvalla" << "Sidan gäller december 9, 2026" << QString();
        QTest::newRow("non-breaking hyphens") << h + QStringLiteral("<p>2026\u201112\u201109</p>") << "Solvalla" << "Sidan gäller 2026-12-09" << QString();
        QTest::newRow("minus signs") << h + QStringLiteral("<p>2026\u221212\u221209</p>") << "Solvalla" << "Sidan gäller 2026-12-09" << QString();
        QTest::newRow("Arabic-Indic digits") << h + QStringLiteral("<p>\u0669 december 2026</p>") << "Solvalla" << "Sidan gäller 9 december 2026" << QString();
        // Read as 12 September or as December 9, this is not the 16th of December, so the order
        // need not be settled to refuse it.
        QTest::newRow("a day read two ways") << h + "<p>12/09/2026</p>" << "Solvalla" << "Sidan gäller 12/09/2026" << QString();
        QTest::newRow("Norwegian") << h + "<p>l&oslash;rdag 12. desember</p>" << "Solvalla" << "Sidan gäller 12. desember" << QString();
        QTest::newRow("the 9th alone") << h + "<p>den 9:e</p>" << "Solvalla" << "Sidan gäller den 9:e" << QString();
        QTest::newRow("yesterday") << h + "<p>Resultat fr&aring;n ig&aring;r</p>" << "Solvalla" << "Sidan gäller igår" << QString();
        QTest::newRow("another weekday shortened") << h + "<p>tis 16/12</p>" << "Solvalla" << "Sidan gäller en tisdag" << QString();
        QTest::newRow("another weekday in English") << h + "<p>Tuesday</p>" << "Solvalla" << "Sidan gäller en tisdag" << QString();
        // Another track before the table, however written.
        QTest::newRow("another track split by a span") << h + "<div>Berg<span>s&aring;ker</span></div>" << "Solvalla" << "nämner även Bergsåker" << QString();
        QTest::newRow("another track with a soft hyphen") << h + "<div>Bergs&shy;&aring;ker</div>" << "Solvalla" << "nämner även Bergsåker" << QString();
        QTest::newRow("another track decomposed") << h + QStringLiteral("<div>Bergsa\u030Aker</div>") << "Solvalla" << "nämner även Bergsåker" << QString();
        QTest::newRow("another track with a zero-width space") << h + "<div>Bergs&#8203;&aring;ker</div>" << "Solvalla" << "nämner även Bergsåker" << QString();
        QTest::newRow("another track half in bold") << h + "<div><b>J&auml;g</b>ersro</div>" << "Solvalla" << "nämner även Jägersro" << QString();
        // Joined without a blank, the text would read 2026-12-16Romme, and the name must be found
        // all the same. In the next case two days meet in the same way, and the second must be
        // seen.
        QTest::newRow("another track in a block of its own after the day")
            << "<h2>V75-3 Solvalla 2026-12-16<span style=\"display:block\">Romme</span></h2>" << "Solvalla" << "nämner även Romme" << QString();
        QTest::newRow("another day in a block of its own after today")
            << "<h2>V75-3 Solvalla 2026-12-16<span style=\"display:block\">2026-12-09</span></h2>" << "Solvalla" << "Sidan gäller 2026-12-09" << QString();
        QTest::newRow("another track in a hidden block") << h + "<div style=\"display:none\">Romme</div>" << "Solvalla" << "nämner även Romme" << QString();
        QTest::newRow("another track in the title") << h << "Solvalla" << "nämner även Romme"
                                                    << "<head><title>Romme 2026-12-16</title></head>";
        // After the table only the headings count: the rows name horses, not tracks.
        QTest::newRow("a track in the table") << h + "<table><tr><td>1</td><td>J&auml;gersro Kid</td></tr></table>" << "Solvalla" << "" << QString();
        // The headings after the table can bring a fault but not cure one: the other day in this
        // footer is refused, while in the next case the right heading stands too late to be the
        // page's own.
        QTest::newRow("another day in a footer heading") << h + "<table><tr><td>1</td></tr></table><h6>2026-12-09</h6>" << "Solvalla"
                                                         << "Sidan gäller 2026-12-09" << QString();
        QTest::newRow("a heading of today only after the table") << "<table><tr><td>1</td></tr></table>" + h << "Solvalla"
                                                                 << "anger inte i sin rubrik" << QString();
    }
    void daysAndTracksReadWhole()
    {
        QFETCH(QString, body);
        QFETCH(QString, bana);
        QFETCH(QString, fel);
        QFETCH(QString, huvud);
        // The table added last follows each body. Where the body has a table of its own, that one
        // comes first, and the 0 handed to pageDayTrackFault means it and not the added one.
        const QString text = QStringLiteral("<html>") + huvud + QStringLiteral("<body>") + body
                             + QStringLiteral("<table><tr><th>Nr</th></tr></table></body></html>");
        const HtmlPage p(text);
        QVERIFY2(p.ok(), qPrintable(p.fel()));
        const QString svar = pageDayTrackFault(p, QStringLiteral("2026-12-16"), bana, 0);
        if (fel.isEmpty())
            QVERIFY2(svar.isEmpty(), qPrintable(svar));
        else
            QVERIFY2(svar.contains(fel), qPrintable(svar));
    }

    // A page's rows are the race's when the race has starts of their
    // numbers and names; a few the race lacks are its own changes.
    void startersOfTheRace_data()
    {
        QTest::addColumn<QList<PageStarter>>("sidan");
        QTest::addColumn<QList<PageStarter>>("loppet");
        QTest::addColumn<QString>("fel"); // empty: the rows are the race's
        const QList<PageStarter> loppet{{1, "Order By Stable", {}}, {2, "O´Neill's Dream", {}}, {3, "Hail Mary", {}}, {4, "Propulsion", {}}};
        QTest::newRow("the race's starts") << loppet << loppet << "";
        // Case, a country in parentheses, the kind of apostrophe and a soft hyphen where the race
        // has a blank must not make two names differ.
        QTest::newRow("the names as a page writes them")
            << QList<PageStarter>{{1, "ORDER BY STABLE (US)", {}}, {2, "O'Neill´s Dream", {}}, {3, QStringLiteral("Hail\u00ADMary"), {}}, {4, "Propulsion", {}}}
            << loppet << "";
        // One unknown horse of four is let through, two of four in the next case are not, and
        // neither is one of one further down: the share counts, not just the number.
        QTest::newRow("one of four the race lacks") << QList<PageStarter>{{1, "Order By Stable", {}}, {2, "O´Neill's Dream", {}}, {3, "Hail Mary", {}}, {7, "Främling", {}}}
                                                    << loppet << "";
        QTest::newRow("two of four the race lacks") << QList<PageStarter>{{1, "Order By Stable", {}}, {2, "O´Neill's Dream", {}}, {6, "Annan", {}}, {7, "Främling", {}}}
                                                    << loppet << "2 av sidans 4 hästar";
        QTest::newRow("another race's horses") << QList<PageStarter>{{1, "Annan Ett", {}}, {2, "Annan Två", {}}, {3, "Annan Tre", {}}, {4, "Annan Fyra", {}}}
                                               << loppet << "4 av sidans 4 hästar";
        // All four names are the race's, but none stands at its own number, so number and name
        // have to match together.
        QTest::newRow("the race's horses at other numbers")
            << QList<PageStarter>{{1, "Propulsion", {}}, {2, "Hail Mary", {}}, {3, "O´Neill's Dream", {}}, {4, "Order By Stable", {}}} << loppet << "sidan gäller ett annat lopp";
        QTest::newRow("one row, not the race's") << QList<PageStarter>{{1, "Annan Ett", {}}} << loppet << "1 av sidans 1";
        // With no names held there is nothing to contradict the page, so it passes; the same goes
        // for a race with no starts in the last case.
        QTest::newRow("starts whose names are not known") << QList<PageStarter>{{1, "Vem Som Helst", {}}, {2, "X", {}}}
                                                         << QList<PageStarter>{{1, QString(), {}}, {2, QString(), {}}} << "";
        QTest::newRow("no starts held for the race") << QList<PageStarter>{{1, "Annan Ett", {}}} << QList<PageStarter>() << "";
    }
    void startersOfTheRace()
    {
        QFETCH(QList<PageStarter>, sidan);
        QFETCH(QList<PageStarter>, loppet);
        QFETCH(QString, fel);
        const QString svar = pageStartersFault(sidan, loppet);
        if (fel.isEmpty())
            QVERIFY2(svar.isEmpty(), qPrintable(svar));
        else
            QVERIFY2(svar.contains(fel), qPrintable(svar));
    }

    // Another track is any track the program knows: the names of its track
    // register are handed in, and the operator's tracks count without them.
    void anotherTrackFromTheRegister_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QStringList>("banor"); // the register's names
        QTest::addColumn<QString>("fel");       // empty: the page is about the day and track
        // The underscore is there because register is a reserved word in C++. Solvalla is in the
        // list too, so the expected track must be left out when other tracks are looked for.
        const QStringList register_{"Sundbyholm", "Charlottenlund", "Solvalla"};
        QTest::newRow("a register track besides ours") << "<h2>V75-3 Sundbyholm 2026-12-16 (n&auml;sta omg&aring;ng: Solvalla)</h2>"
                                                       << "Solvalla" << register_ << "nämner även Sundbyholm";
        QTest::newRow("a register track before the heading")
            << "<div>Charlottenlund 2026-12-16</div><h2>Solvalla 2026-12-16</h2>" << "Solvalla" << register_
            << "nämner även Charlottenlund";
        QTest::newRow("a register track, another case") << "<h2>Solvalla 2026-12-16 och SUNDBYHOLM</h2>" << "Solvalla" << register_
                                                        << "nämner även Sundbyholm";
        // A heading that names a track is the page's heading even without a day.
        QTest::newRow("a heading of a register track first") << "<h1>Sundbyholm</h1><h2>Solvalla 2026-12-16</h2>" << "Solvalla"
                                                             << register_ << "anger inte i sin rubrik";
        QTest::newRow("our own track from the register") << "<h2>V75 Sundbyholm 2026-12-16</h2>" << "Sundbyholm" << register_ << "";
        QTest::newRow("an operator's track the register lacks")
            << "<h2>V75-3 Bergs&aring;ker 2026-12-16 (n&auml;sta omg&aring;ng: Solvalla)</h2>" << "Solvalla" << register_
            << "nämner även Bergsåker";
        // A name of one or two letters is a code (a home track nobody named): no heading word.
        QTest::newRow("a code in the register") << "<h2>V75 Solvalla 2026-12-16 avd E</h2>" << "Solvalla"
                                                << QStringList{"E", "ÅR"} << "";
        QTest::newRow("no register: the operator's tracks") << "<h2>V75-3 Bergs&aring;ker 2026-12-16 (Solvalla)</h2>" << "Solvalla"
                                                            << QStringList() << "nämner även Bergsåker";
    }
    void anotherTrackFromTheRegister()
    {
        QFETCH(QString, body);
        QFETCH(QString, bana);
        QFETCH(QStringList, banor);
        QFETCH(QString, fel);
        // The register is handed to the page when it is built, not to the comparison, which takes
        // only the track expected.
        const HtmlPage p(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"), banor);
        QVERIFY2(p.ok(), qPrintable(p.fel()));
        const QString svar = pageDayTrackFault(p, QStringLiteral("2026-12-16"), bana, -1);
        if (fel.isEmpty())
            QVERIFY2(svar.isEmpty(), qPrintable(svar));
        else
            QVERIFY2(svar.contains(fel), qPrintable(svar));
    }

    // What a browser does not show is no text of the page; a button's label is.
    void hiddenTextAndButtons()
    {
        // If the noscript text were read, the cell would say 19. The label is an attribute's value
        // and not text between tags, so it has to be picked up separately.
        const HtmlPage p(QStringLiteral("<html><body><table><tr><td>1<noscript>9</noscript></td></tr></table>"
                                        "<form><input type=\"submit\" value=\"Ny ranking\"></form></body></html>"));
        QCOMPARE(p.tables().first().rows.first().cells.first().text, QStringLiteral("1"));
        QVERIFY(p.runs().contains(QStringLiteral("Ny ranking")));
    }

    // -1 can stand for no number because a sign does not read, as the case of -105 shows, so a
    // negative result cannot be meant.
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimaler");
        QTest::addColumn<qint64>("tal"); // -1: does not read
        QTest::newRow("plain") << "789" << true << qint64(789);
        QTest::newRow("blank groups") << "1 234 567" << true << qint64(1234567);
        QTest::newRow("no-break groups") << QStringLiteral("12\u00a0345") << true << qint64(12345);
        QTest::newRow("point groups") << "1.234.567" << true << qint64(1234567);
        // The decimals are cut off, not rounded: 789,50 gives 789. The flag decides whether they
        // are allowed at all, and false makes the same text unreadable.
        QTest::newRow("decimal comma") << "789,50" << true << qint64(789);
        QTest::newRow("decimal comma not taken") << "789,50" << false << qint64(-1);
        // A point only separates groups, and a group after the first has three digits; 50 has two.
        // The same rule stops 1 23, and 1.234 567 fails because it mixes two separators.
        QTest::newRow("decimal point") << "789.50" << true << qint64(-1);
        QTest::newRow("mixed groups") << "1.234 567" << true << qint64(-1);
        QTest::newRow("short group") << "1 23" << true << qint64(-1);
        QTest::newRow("letter") << "12 3O5" << true << qint64(-1);
        QTest::newRow("sign") << "-105" << true << qint64(-1);
        QTest::newRow("empty") << "" << true << qint64(-1);
    }
    void wholeNumbers()
    {
        QFETCH(QString, text);
        QFETCH(bool, decimaler);
        QFETCH(qint64, tal);
        const std::optional<qint64> v = pageWholeNumber(text, decimaler);
        QCOMPARE(v.value_or(-1), tal);
    }
};

// A main without a GUI will do, since the pages are built from text and no window is opened. The
// moc file is included because the class with Q_OBJECT is declared in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestHtmlPage)
#include "tst_htmlpage.moc"
