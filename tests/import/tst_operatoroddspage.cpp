/*
 * Checks how an odds page becomes a matrix and how it is fetched and saved. Generated pages carry
 * a number in each cell that tells its row and column, so a shifted value shows up as a wrong
 * number. Most data rows damage one sound page in a single way and name a fragment of the expected
 * message; a refused page must leave the result without odds. The fetch runs against a fake client
 * that records the request and gives back a prepared answer or error, so nothing goes over the
 * network.
 */
#include "DdOddsPageFixture.h"
#include "HttpClient.h"
#include "OperatorOddsPage.h"
#include "PageVariants.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The day and track the generated pages state in their heading. The reader compares them with what
// the caller asked for.
const QString DdDatum = QStringLiteral("2026-12-16");
const QString DdBana = QStringLiteral("Solvalla");

// Answers each request with the fields set by the test. An error that is set wins over the body
// and status.
class FakeHttp : public HttpClient
{
public:
    // Stays empty until get() is called, which lets a test prove that an address was refused
    // before any request went out.
    std::optional<HttpRequest> last;
    std::optional<HttpError> error;
    QByteArray body;
    int status = 200;
    QString location;
    HttpResponse get(const HttpRequest &request) override
    {
        // Stored before the throw, so the request can be inspected after a failure too.
        last = request;
        if (error)
            throw *error;
        return {status, body, location};
    }
};

// A file that cannot be opened gives a text of its own, so a missing file is not mistaken for an
// empty one.
QByteArray lasFil(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(saknas)");
}
} // namespace

// The reading of the operator's daily-double odds page and the fetching of
// a page into the html folder.
class TestOperatorOddsPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTheMatrix_data()
    {
        // The first table holds leg-2 posts 1 to 8 and a second one takes over from post 9, so the
        // sizes lie on both sides of that border and at the limits 1 and 15.
        QTest::addColumn<int>("ant1");
        QTest::addColumn<int>("ant2");
        QTest::newRow("8 x 8") << 8 << 8;
        QTest::newRow("fewer leg-2 starters than the table's columns") << 5 << 6;
        QTest::newRow("leg 2 of 9: post 9 from the second table") << 7 << 9;
        QTest::newRow("leg 2 of 12: posts 9 to 12 from the second table") << 10 << 12;
        QTest::newRow("15 x 15") << 15 << 15;
        QTest::newRow("one starter each") << 1 << 1;
    }
    void readsTheMatrix()
    {
        QFETCH(int, ant1);
        QFETCH(int, ant2);
        const DdOddssida r = lasDdOddssida(ddOddsPage(ant1, ant2, ddOddsCell), ant1, ant2, DdDatum, DdBana);
        QVERIFY2(r.ok, qPrintable(r.fel));
        QCOMPARE(r.tid, QStringLiteral("14:32"));
        // The turnover is given without the spaces that group its digits on the page.
        QCOMPARE(r.oms, QStringLiteral("1234567"));
        // Posts count from 1 in both directions. Row 2, column 3 must hold 203, and places beyond
        // the starters must be 0: with 5 x 6 starters, odds[5][7] is 0.
        for (int j = 1; j <= OddssidaPoster; ++j)
            for (int k = 1; k <= OddssidaPoster; ++k)
                QCOMPARE(r.odds[j][k], j <= ant1 && k <= ant2 ? j * 100 + k : 0);
        // Counts the combinations that have odds, 30 for 5 x 6.
        QCOMPARE(r.antal(), ant1 * ant2);
    }

    // The page's layout around its tables changes nothing: a layout table
    // around it, a declaration and a comment, a numbered table of links, a
    // table of the legs' starters labelled by post.
    void readsTheMatrixInItsLayout_data()
    {
        QTest::addColumn<QString>("sida");
        // Twelve leg-2 starters make the page use both tables, so each layout is tried on the
        // pair.
        const QString tolv = ddOddsPage(4, 12, ddOddsCell);
        for (const PageVariant &v : pageLayoutVariants(tolv))
            QTest::newRow(qPrintable(v.namn)) << v.sida;
        for (const PageVariant &v : pageHeadingControls(tolv, QStringLiteral("<h2>DD Solvalla 2026-12-16</h2>"), DdDatum, DdBana))
            QTest::newRow(qPrintable(v.namn)) << v.sida;
        // The rows of this table begin with post numbers as well, but it stands before the marker,
        // so 2140 must not be taken for odds.
        QTest::newRow("a table of starters labelled by post")
            << QString(tolv).replace(QStringLiteral("<!-- FÖRSTA"), QStringLiteral("<table><tr><td>1</td><td>Order By Stable</td><td>2140</td></tr>"
                                                                                    "<tr><td>2</td><td>Hail Mary</td><td>2160</td></tr></table>\n<!-- FÖRSTA"));
    }
    void readsTheMatrixInItsLayout()
    {
        QFETCH(QString, sida);
        const DdOddssida r = lasDdOddssida(sida, 4, 12, DdDatum, DdBana);
        QVERIFY2(r.ok, qPrintable(r.fel));
        QCOMPARE(r.antal(), 4 * 12);
        // The last cell of the second table; it is right only if no row or column has slipped.
        QCOMPARE(r.odds[4][12], 412);
    }

    // Cells without odds (scratched, not yet open) leave their combination at 0.
    void cellsWithoutOddsStayEmpty()
    {
        auto cell = [](int j, int k) {
            if (j == 2 && k == 3)
                return QStringLiteral("EJ");
            // Post 10 lies in the second table, so the empty cells cover both.
            if (j == 3 && k == 10)
                return QStringLiteral("-");
            if (j == 4 && k == 1)
                return QString();
            // The spaces around the number must not disturb the reading.
            return QStringLiteral(" %1 ").arg(j * 100 + k);
        };
        const DdOddssida r = lasDdOddssida(ddOddsPage(4, 10, cell), 4, 10, DdDatum, DdBana);
        QVERIFY2(r.ok, qPrintable(r.fel));
        QCOMPARE(r.odds[2][3], 0);
        QCOMPARE(r.odds[3][10], 0);
        QCOMPARE(r.odds[4][1], 0);
        // The neighbours of the empty cells keep their own numbers, so an empty cell still takes
        // up its place in the row.
        QCOMPARE(r.odds[2][4], 204);
        QCOMPARE(r.odds[3][9], 309);
        QCOMPARE(r.odds[4][10], 410);
        QCOMPARE(r.antal(), 4 * 10 - 3);
    }

    void timeAndTurnover_data()
    {
        QTest::addColumn<QString>("rad");
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("oms");
        // The page may write the time with a point or a colon; the result has a colon and two
        // digits for the hour, so 9:05 becomes 09:05.
        QTest::newRow("hh.mm") << "<p>Omsättning kl 14.32 <b>1 234 567</b> kr</p>" << "14:32" << "1234567";
        QTest::newRow("h:mm gets its leading zero") << "<p>Omsättning kl 9:05 <b>98 000</b> kr</p>" << "09:05" << "98000";
        // A page without the line is still read; time and turnover are left empty.
        QTest::newRow("no turnover line") << "<p>Odds</p>" << "" << "";
        QTest::newRow("kr in the turnover cell") << "<p>Omsättning kl 14.32 <b>1 234 567 kr</b></p>" << "14:32" << "1234567";
        // 4294967295 is the largest unsigned 32-bit number. One more is refused among the bad
        // pages.
        QTest::newRow("the largest turnover the column holds") << "<p>Omsättning kl 14.32 <b>4 294 967 295</b> kr</p>" << "14:32"
                                                               << "4294967295";
    }
    void timeAndTurnover()
    {
        QFETCH(QString, rad);
        QFETCH(QString, tid);
        QFETCH(QString, oms);
        const DdOddssida r = lasDdOddssida(ddOddsPage(3, 3, ddOddsCell, rad), 3, 3, DdDatum, DdBana);
        QVERIFY2(r.ok, qPrintable(r.fel));
        QCOMPARE(r.tid, tid);
        QCOMPARE(r.oms, oms);
        QCOMPARE(r.odds[3][3], 303);
    }

    void badPagesReadNothing_data()
    {
        // Each row has a page, the starters in the two legs as the caller states them, and a part
        // of the message that must come back.
        QTest::addColumn<QString>("sida");
        QTest::addColumn<int>("ant1");
        QTest::addColumn<int>("ant2");
        QTest::addColumn<QString>("fel");
        // A sound page with two tables, 8 posts in the first and 2 in the second; several rows
        // below cut it off or ask for the wrong number of starters.
        const QString hel = ddOddsPage(6, 10, ddOddsCell);
        QTest::newRow("error page") << "<html><body><h1>Tekniskt fel</h1><p>Omsättning kl 10.00 <b>1</b></p></body></html>"
                                    << 6 << 10 << "ingen DD-oddstabell";
        // A turnover the store's column cannot hold is refused, not cut.
        QTest::newRow("a turnover past the column's range")
            << ddOddsPage(6, 10, ddOddsCell, QStringLiteral("<p>Omsättning kl 14.32 <b>4 294 967 296</b> kr</p>")) << 6 << 10
            << "Omsättningen '4 294 967 296' är större än en omsättning som kan sparas";
        QTest::newRow("a turnover of 15 digits")
            << ddOddsPage(6, 10, ddOddsCell, QStringLiteral("<p>Omsättning kl 14.32 <b>123 456 789 012 345</b> kr</p>")) << 6 << 10
            << "större än en omsättning som kan sparas";
        QTest::newRow("the day's page without the table")
            << "<html><body><h1>DD Solvalla 2026-12-16</h1><p>Omsättning kl 10.00 <b>1</b></p></body></html>" << 6 << 10
            << "Sidan har ingen DD-oddstabell";
        QTest::newRow("cut off inside the table") << hel.left(hel.indexOf(QStringLiteral("&nbsp;4&nbsp;"))) << 6 << 10
                                                  << "ofullständig";
        // Both tables are whole here, yet the missing end of the page is enough to refuse it.
        QTest::newRow("cut off before the end tag") << hel.left(hel.indexOf(QStringLiteral("</body>"))) << 6 << 10
                                                    << "ofullständig";
        // The table is well formed but has no number in any cell, and that is an error rather than
        // an empty success.
        QTest::newRow("table without odds") << ddOddsPage(6, 10, [](int, int) { return QStringLiteral("-"); }) << 6 << 10
                                            << "inga odds";
        QTest::newRow("odds with a decimal comma") << ddOddsPage(3, 3, [](int, int) { return QStringLiteral("12,5"); })
                                                   << 3 << 3 << "inte är ett heltal";
        // A cell with digits is odds or nothing the page writes: "10S" or
        // "-105" is refused, not read as "no odds" like "-" or "EJ".
        QTest::newRow("odds with a letter") << ddOddsPage(3, 3, [](int j, int k) { return j == 2 && k == 2 ? QStringLiteral("10S") : ddOddsCell(j, k); })
                                            << 3 << 3 << "('10S') som inte är ett heltal";
        // Post 10 places the bad cell in the second table, while the row before has its bad cell
        // in the first.
        QTest::newRow("odds with a sign") << ddOddsPage(3, 10, [](int j, int k) { return j == 3 && k == 10 ? QStringLiteral("-105") : ddOddsCell(j, k); })
                                          << 3 << 10 << "('-105') som inte är ett heltal";
        QTest::newRow("marker and end, nothing between")
            << "<html><h2>DD Solvalla 2026-12-16</h2><!-- FÖRSTA TABELLEN --><table></table></html>" << 2 << 2 << "tar slut";
        // The page is sound; it is the caller's count of 0 that is refused.
        QTest::newRow("starters unknown") << hel << 0 << 10 << "Antalet startande";
        // The page says which day and track it is about in its heading.
        QTest::newRow("another day") << ddOddsPage(6, 10, ddOddsCell, ddOmsrad, QStringLiteral("<h2>DD Solvalla 2026-12-09</h2>")) << 6 << 10
                                     << "Sidan gäller 2026-12-09, inte 2026-12-16";
        QTest::newRow("another track") << ddOddsPage(6, 10, ddOddsCell, ddOmsrad, QStringLiteral("<h2>DD &Aring;by 2026-12-16</h2>")) << 6 << 10
                                       << "Sidan gäller inte Solvalla";
        QTest::newRow("no dated heading") << ddOddsPage(6, 10, ddOddsCell, ddOmsrad, QStringLiteral("<p>DD Solvalla 2026-12-16</p>")) << 6 << 10
                                          << "anger inte i sin rubrik";
        // Time and turnover are read whole, not as the digits among other text.
        QTest::newRow("a note in the turnover") << ddOddsPage(6, 10, ddOddsCell, QStringLiteral("<p>Omsättning kl 14.32 <b>1 234 567 (prel. 9)</b> kr</p>"))
                                                << 6 << 10 << "Omsättningen '1 234 567 (prel. 9)' är inget belopp";
        QTest::newRow("letters in the time") << ddOddsPage(6, 10, ddOddsCell, QStringLiteral("<p>Omsättning kl 14.3x2 <b>1 234 567</b> kr</p>"))
                                             << 6 << 10 << "tid '14.3x2' är ingen klocktid";
        // The early end tag closes the table in the middle of row 3, so the rows after it stand
        // outside any table.
        QTest::newRow("the table's end inside a cell") << ddOddsPage(6, 10, [](int j, int k) { return j == 3 && k == 2 ? QStringLiteral("302</table>") : ddOddsCell(j, k); })
                                                       << 6 << 10 << "tabellrad utanför tabellerna";
        // The matrix has room for 15 posts, so 16 is turned down before it can index past the end.
        QTest::newRow("more starters than posts") << hel << 6 << 16 << "Antalet startande";

        // Read to the parser's own end, the table whole and alone, the day and track of the page's own heading.
        const QString sex = ddOddsPage(6, 6, ddOddsCell);
        // Tells pageVariants() which line of the table to work on and which heading the page has.
        // Each variant comes back with its own expected message.
        const PageVariantPlace rad{pageLine(sex, QStringLiteral("<tr><td>&nbsp;2&nbsp;")), QStringLiteral("där raden för häst 3"),
                                   QStringLiteral("<h2>DD Solvalla 2026-12-16</h2>"), DdDatum, DdBana, QStringLiteral("Oddstabellen har raden '' där raden för häst 3")};
        for (const PageVariant &v : pageVariants(sex, rad))
            QTest::newRow(qPrintable(v.namn)) << v.sida << 6 << 6 << v.fel;
        // Where the layout has one table of odds after its marker (two with
        // more than 8 leg-2 starters), a further one leaves the odds unknown.
        const qsizetype t0 = sex.indexOf(QStringLiteral("<table>"));
        // The 8 is the length of the end tag, so the copy includes it and can be pasted in as a
        // complete table.
        const QString forsta = sex.mid(t0, sex.indexOf(QStringLiteral("</table>"), t0) + 8 - t0);
        // Six leg-2 starters need one table, so a second copy makes two and there is no telling
        // which one holds the odds.
        QTest::newRow("two tables of odds after the marker")
            << QString(sex).replace(forsta, forsta + u'\n' + forsta) << 6 << 6 << "2 oddstabeller efter DD-tabellens markering";
        const QString tolv = ddOddsPage(4, 12, ddOddsCell);
        const qsizetype a0 = tolv.indexOf(QStringLiteral("<!-- ANDRA TABELLEN -->"));
        const QString andra = tolv.mid(a0, tolv.indexOf(QStringLiteral("</table>"), a0) + 8 - a0);
        // Twelve leg-2 starters need two tables; doubling the second gives three.
        QTest::newRow("three tables of odds where the layout has two")
            << QString(tolv).replace(andra, andra + u'\n' + andra) << 4 << 12 << "3 oddstabeller efter DD-tabellens markering";
    }
    // A row doubled or left out, or a tag dropped, would move every later
    // odds to another combination: the page is refused instead.
    void shiftedRowsReadNothing_data()
    {
        QTest::addColumn<QString>("sida");
        QTest::addColumn<int>("ant1");
        QTest::addColumn<int>("ant2");
        QTest::addColumn<QString>("fel");
        // Eight leg-2 starters fit in one table, which keeps the damage below to that table alone.
        const QString atta = ddOddsPage(5, 8, ddOddsCell);
        // The text from the start of row 2 up to the start of row 3, taken out of the page itself
        // so that it can be inserted or removed exactly.
        const QString rad2 = atta.mid(atta.indexOf(QStringLiteral("<tr><td>&nbsp;2&nbsp;")),
                                      atta.indexOf(QStringLiteral("<tr><td>&nbsp;3&nbsp;"))
                                          - atta.indexOf(QStringLiteral("<tr><td>&nbsp;2&nbsp;")));
        QString dubbel = atta;
        // The reader now finds row 2 again where it expects horse 3.
        dubbel.insert(atta.indexOf(QStringLiteral("<tr><td>&nbsp;3&nbsp;")), rad2);
        QTest::newRow("a row doubled") << dubbel << 5 << 8 << "där raden för häst 3";
        QString utan = atta;
        utan.remove(rad2);
        // Here it finds row 3 where it expects horse 2.
        QTest::newRow("a row left out") << utan << 5 << 8 << "där raden för häst 2";
        QString tagg = atta;
        // Removes the four characters of the opening tag, so 203 joins the cell before it and the
        // row is one cell short.
        tagg.remove(tagg.indexOf(QStringLiteral("<td>203")), 4);
        QTest::newRow("a tag dropped") << tagg << 5 << 8 << "raden för häst 2";
        QString sista = atta;
        // No row follows the last one, so a wrong label further down cannot give the damage away;
        // the row's own cells must.
        sista.remove(sista.indexOf(QStringLiteral("<td>503")), 4);
        QTest::newRow("a tag dropped in the last row") << sista << 5 << 8 << "raden för häst 5";

        const QString tolv = ddOddsPage(4, 12, ddOddsCell);
        const qsizetype andra = tolv.indexOf(QStringLiteral("<!-- ANDRA TABELLEN -->"));
        QString andraUtan = tolv;
        // The search begins at the second table's marker because the first table has rows with the
        // same labels.
        const qsizetype b = andraUtan.indexOf(QStringLiteral("<tr><td>&nbsp;3&nbsp;"), andra);
        andraUtan.remove(b, andraUtan.indexOf(QStringLiteral("<tr><td>&nbsp;4&nbsp;"), andra) - b);
        QTest::newRow("a row left out of the second table") << andraUtan << 4 << 12 << "där raden för häst 3";
        QString andraTagg = tolv;
        // Column 10 exists only in the second table, so the number 210 picks out the right one.
        andraTagg.remove(andraTagg.indexOf(QStringLiteral("<td>210")), 4);
        QTest::newRow("a tag dropped in the second table") << andraTagg << 4 << 12 << "raden för häst 2";
        // The first table's heading names the leg-2 posts over the odds: posts
        // in another order, or a column more, cannot be read by place.
        QString ordning, omvand;
        for (int k = 1; k <= 8; ++k) {
            ordning += QStringLiteral("<th>%1</th>").arg(k);
            // Counts down while the other string counts up: k = 1 gives 8 and k = 8 gives 1.
            omvand += QStringLiteral("<th>%1</th>").arg(9 - k);
        }
        // Without this check a changed heading in the generated page would make the replacement do
        // nothing, and the row would test an undamaged page.
        QVERIFY(atta.contains(ordning));
        omvand = QString(atta).replace(ordning, omvand);
        QTest::newRow("the posts in the heading in another order") << omvand << 5 << 8 << "rubrikrad";
        // The number of columns is unchanged here; only the name of post 4 is blank, so counting
        // the cells would not reveal it.
        QTest::newRow("a post missing from the heading") << QString(atta).replace(QStringLiteral("<th>4</th>"), QStringLiteral("<th>&nbsp;</th>"))
                                                         << 5 << 8 << "namnger inte spåren 1–8";
    }
    void shiftedRowsReadNothing()
    {
        QFETCH(QString, sida);
        QFETCH(int, ant1);
        QFETCH(int, ant2);
        QFETCH(QString, fel);
        const DdOddssida r = lasDdOddssida(sida, ant1, ant2, DdDatum, DdBana);
        QVERIFY(!r.ok);
        // Besides the cause, the message must end by telling the user that no odds were changed.
        QVERIFY2(r.fel.contains(fel) && r.fel.endsWith(QStringLiteral("Inga odds är ändrade.")), qPrintable(r.fel));
        // Rows read before the damage must not remain in the result.
        QCOMPARE(r.antal(), 0);
    }

    void badPagesReadNothing()
    {
        QFETCH(QString, sida);
        QFETCH(int, ant1);
        QFETCH(int, ant2);
        QFETCH(QString, fel);
        const DdOddssida r = lasDdOddssida(sida, ant1, ant2, DdDatum, DdBana);
        QVERIFY(!r.ok);
        // Case is ignored because a fragment may stand first in the message or inside it.
        QVERIFY2(r.fel.contains(fel, Qt::CaseInsensitive), qPrintable(r.fel));
        QCOMPARE(r.antal(), 0);
        // Time and turnover are emptied too, even where the page had a valid time, as in the rows
        // with too large a turnover.
        QVERIFY(r.tid.isEmpty());
        QVERIFY(r.oms.isEmpty());
    }

    // Lines are joined without separators, whatever ends them.
    void lineBreaksInsideCells()
    {
        QString sida = ddOddsPage(2, 2, ddOddsCell);
        // Puts a line break between the cells, where the page otherwise has none.
        sida.replace(QStringLiteral("</td><td>"), QStringLiteral("</td>\r\n<td>"));
        const DdOddssida r = lasDdOddssida(sida, 2, 2, DdDatum, DdBana);
        QVERIFY2(r.ok, qPrintable(r.fel));
        QCOMPARE(r.odds[2][2], 202);
    }

    void decodesBothEncodings()
    {
        const QString sida = ddOddsPage(2, 2, ddOddsCell);
        QCOMPARE(oddssidaText(sida.toUtf8()), sida);
        // In windows-1252 a letter such as Ö is one byte, in UTF-8 two. The same page is therefore
        // given in both forms and must come out as the same text.
        QStringEncoder cp1252("windows-1252");
        QVERIFY(cp1252.isValid());
        const QByteArray gammal = cp1252(sida);
        // Proves that the page has letters on which the encodings differ; with plain ASCII the
        // test would show nothing.
        QVERIFY(gammal != sida.toUtf8());
        QCOMPARE(oddssidaText(gammal), sida);
        QVERIFY(lasDdOddssida(oddssidaText(gammal), 2, 2, DdDatum, DdBana).ok);
    }

    void fetchSavesThePage()
    {
        QTemporaryDir dir;
        // This folder does not exist in the new temporary directory, so the fetch has to create it
        // before saving.
        const QString mapp = dir.filePath(QStringLiteral("html/"));
        FakeHttp http;
        http.body = ddOddsPage(2, 2, ddOddsCell).toUtf8();
        const QString text = hamtaOddssida(http, QUrl(QStringLiteral("https://example.se/StartlistServlet?datum=20261215&bankod=S")), mapp);
        QCOMPARE(text, QString::fromUtf8(http.body));
        // The file holds the bytes as they were received, while the function returns them decoded
        // to text.
        QCOMPARE(lasFil(mapp + QStringLiteral("oddstemp.html")), http.body);
        QVERIFY(http.last);
        QCOMPARE(http.last->url, QStringLiteral("https://example.se/StartlistServlet?datum=20261215&bankod=S"));
        // The request must leave redirects unfollowed, carry no account and set a limit on the
        // size of the answer.
        QVERIFY(!http.last->followRedirects);
        QVERIFY(!http.last->account);
        QCOMPARE(http.last->maxBytes, MaxOddssidaBytes);
    }

    void fetchFailuresKeepTheSavedPage_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("fall"); // 0 answer, 1 status error, 2 too large, 3 redirect, 4 empty
        QTest::addColumn<QString>("fel");
        // The first three addresses have the wrong scheme or no host, and they are refused before
        // the client is called.
        QTest::newRow("file address") << "file:///etc/passwd" << 0 << "inte en webbadress";
        QTest::newRow("ftp address") << "ftp://example.se/x.html" << 0 << "inte en webbadress";
        QTest::newRow("no host") << "https:///x.html" << 0 << "inte en webbadress";
        QTest::newRow("error status") << "https://example.se/x" << 1 << "svarade med fel";
        QTest::newRow("too large") << "https://example.se/x" << 2 << "för stor";
        QTest::newRow("redirect") << "https://example.se/x" << 3 << "annan adress";
        QTest::newRow("empty answer") << "https://example.se/x" << 4 << "tom";
    }
    void fetchFailuresKeepTheSavedPage()
    {
        QFETCH(QString, url);
        QFETCH(int, fall);
        QFETCH(QString, fel);
        QTemporaryDir dir;
        // The folder is given with its closing slash, since the file name is joined directly to
        // it.
        const QString mapp = dir.path() + u'/';
        {
            // The inner block closes the file, so its content is on disk before the fetch starts.
            QFile f(mapp + QStringLiteral("oddstemp.html"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("tidigare");
        }
        FakeHttp http;
        http.body = "<html>ny</html>";
        // Cases 1 and 2 make the client throw; cases 3 and 4 return normally, and the fetch itself
        // must recognise them as failures.
        if (fall == 1)
            http.error = HttpError(QStringLiteral("HTTP/1.1 500 Internal Server Error"), HttpError::Status, 500);
        if (fall == 2)
            http.error = HttpError(QStringLiteral("too large"), HttpError::TooLarge);
        // As redirects are not followed, a 302 comes back as an ordinary response with its new
        // address in location.
        if (fall == 3) {
            http.status = 302;
            http.location = QStringLiteral("https://annan.example/");
        }
        if (fall == 4)
            http.body.clear();
        try {
            hamtaOddssida(http, QUrl(url), mapp);
            QFAIL("no error");
        } catch (const std::runtime_error &e) {
            // The expected words are not those the fake client threw, so the fetch has to word the
            // error for the user itself.
            QVERIFY2(QString::fromStdString(e.what()).contains(fel), e.what());
        }
        // The earlier page must survive each kind of failure, so nothing may be written until the
        // answer has been accepted.
        QCOMPARE(lasFil(mapp + QStringLiteral("oddstemp.html")), QByteArray("tidigare"));
        // No request was recorded, so the address was turned down before anything was sent.
        if (fall == 0)
            QVERIFY(!http.last);
    }
};

// These tests use no widgets, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(TestOperatorOddsPage)
#include "tst_operatoroddspage.moc"
