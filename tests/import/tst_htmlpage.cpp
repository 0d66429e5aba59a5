#include "HtmlPage.h"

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
        QTest::newRow("whole") << fore + efter << "";
        QTest::newRow("sloppy markup browsers take")
            << "<HTML><BODY><TABLE><TR><TD>1<TR><TD>2<TD>x<TR><TD>3</TABLE><P>a<P>b<B>c</I></BODY></HTML>" << "";
        QTest::newRow("a NUL byte") << fore + QChar(0) + efter << "tecken som ingen webbsida har";
        QTest::newRow("300 unclosed bold tags") << fore + QStringLiteral("<B>").repeated(300) + efter << "kan inte läsas till sitt slut";
        QTest::newRow("the table's end in a cell") << fore + QStringLiteral("</TABLE>") + efter << "tabellrad utanför tabellerna";
        QTest::newRow("an open comment in a cell") << fore + QStringLiteral("<!--") + efter << "tar aldrig slut";
        QTest::newRow("an open comment closed by a later one")
            << fore + QStringLiteral("<!--") + efter + QStringLiteral("<!-- x -->") << "döljer tabellrader";
        QTest::newRow("cut before its end") << fore << "ofullständig";
    }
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
        QVERIFY(en.findTable({QStringLiteral("Nr"), QStringLiteral("Odds")}, &tvetydig));
        QVERIFY(tvetydig.isEmpty());
        const HtmlPage tva(QStringLiteral("<html><body>") + t + t + QStringLiteral("</body></html>"));
        QVERIFY(!tva.findTable({QStringLiteral("Nr"), QStringLiteral("Odds")}, &tvetydig));
        QVERIFY2(tvetydig.contains(QStringLiteral("2 tabeller")), qPrintable(tvetydig));
    }

    // The day and the track are read from the headings, nowhere else.
    void dayAndTrackFromTheHeading_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("fel"); // empty: the page is about the day (and track)
        QTest::newRow("the day and track") << "<h2>V75 Solvalla 2026-12-16</h2>" << "Solvalla" << "";
        QTest::newRow("case and entities") << "<H1>Dagens lopp p&aring; SOLVALLA 2026-12-16</H1>" << "Solvalla" << "";
        QTest::newRow("a track name of two words") << "<h2>Bergs&aring;ker Norr 2026-12-16</h2>" << "Bergsåker Norr" << "";
        QTest::newRow("another day, the race day in the footer")
            << "<h2>Solvalla 2026-12-09</h2><p>Sidan skapad 2026-12-16</p>" << "Solvalla" << "Sidan gäller 2026-12-09, inte 2026-12-16";
        QTest::newRow("two days in the headings") << "<h2>Solvalla 2026-12-16</h2><h3>Solvalla 2026-12-09</h3>" << "Solvalla"
                                                  << "Sidan gäller 2026-12-09";
        QTest::newRow("the day only outside the heading") << "<h2>Solvalla</h2><p>2026-12-16</p>" << "Solvalla"
                                                          << "anger inte i sin rubrik";
        QTest::newRow("another track") << "<h2>&Aring;by 2026-12-16</h2><p>Solvalla</p>" << "Solvalla" << "Sidan gäller inte Solvalla";
        QTest::newRow("a longer name holding the track's") << "<h2>Solvallatravet 2026-12-16</h2>" << "Solvalla"
                                                           << "Sidan gäller inte Solvalla";
        QTest::newRow("no name for the track") << "<h2>Solvalla 2026-12-16</h2>" << "" << "Banans namn är okänt";
        QTest::newRow("the day of the day's tracks") << "<h2>Dagens banor 2026-12-16</h2>" << QString() << "";
    }
    void dayAndTrackFromTheHeading()
    {
        QFETCH(QString, body);
        QFETCH(QString, bana);
        QFETCH(QString, fel);
        const HtmlPage p(QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>"));
        QVERIFY2(p.ok(), qPrintable(p.fel()));
        const QString svar = QString(QTest::currentDataTag()) == u"the day of the day's tracks"
                                 ? pageDayFault(p, QStringLiteral("2026-12-16"))
                                 : pageDayTrackFault(p, QStringLiteral("2026-12-16"), bana);
        if (fel.isEmpty())
            QVERIFY2(svar.isEmpty(), qPrintable(svar));
        else
            QVERIFY2(svar.contains(fel), qPrintable(svar));
    }

    // What a browser does not show is no text of the page; a button's label is.
    void hiddenTextAndButtons()
    {
        const HtmlPage p(QStringLiteral("<html><body><table><tr><td>1<noscript>9</noscript></td></tr></table>"
                                        "<form><input type=\"submit\" value=\"Ny ranking\"></form></body></html>"));
        QCOMPARE(p.tables().first().rows.first().cells.first().text, QStringLiteral("1"));
        QVERIFY(p.runs().contains(QStringLiteral("Ny ranking")));
    }

    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimaler");
        QTest::addColumn<qint64>("tal"); // -1: does not read
        QTest::newRow("plain") << "789" << true << qint64(789);
        QTest::newRow("blank groups") << "1 234 567" << true << qint64(1234567);
        QTest::newRow("no-break groups") << QStringLiteral("12\u00a0345") << true << qint64(12345);
        QTest::newRow("point groups") << "1.234.567" << true << qint64(1234567);
        QTest::newRow("decimal comma") << "789,50" << true << qint64(789);
        QTest::newRow("decimal comma not taken") << "789,50" << false << qint64(-1);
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

QTEST_GUILESS_MAIN(TestHtmlPage)
#include "tst_htmlpage.moc"
