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
