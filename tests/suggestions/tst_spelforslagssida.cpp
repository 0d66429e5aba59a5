#include "PageVariants.h"
#include "Spelsida.h"

#include <QFile>
#include <QtTest>

// The maker's bet-suggestion page: its address and the reading of its table
// from a saved page.
class TestSpelsida : public QObject
{
    Q_OBJECT

    static QString sida(const QString &namn)
    {
        QFile f(QFINDTESTDATA("../data/suggestions/" + namn));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll());
    }
    static QStringList text(const std::vector<SpelsidaHast> &h)
    {
        QStringList l;
        for (const SpelsidaHast &x : h)
            l << QStringLiteral("%1:%2 %3").arg(x.leg).arg(x.spar).arg(x.namn);
        return l;
    }

private Q_SLOTS:
    void adress_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("slut");
        QTest::newRow("V4") << "V4" << "mx4=15&sx4=0";
        QTest::newRow("V5") << "V5" << "mx5=15&sx5=0";
        QTest::newRow("V64") << "V64" << "mx6=15&sx6=0";
        QTest::newRow("GS75 like V75") << "GS75" << "mx7=15&sx7=0";
        QTest::newRow("V86") << "V86" << "mx8=15&sx8=0";
    }
    void adress()
    {
        QFETCH(QString, typ);
        QFETCH(QString, slut);
        const QUrl u = spelsidaAdress(QUrl("https://www.pelmoran.se/spelf.php"), "2026-12-12", "S", "Åby & Co=1", typ);
        const QString s = u.toString(QUrl::FullyEncoded);
        QVERIFY2(s.startsWith("https://www.pelmoran.se/spelf.php?datum=2026-12-12&bana=S&bannamn=%C3%85by%20%26%20Co%3D1&typ="
                              + typ + "&kr=500&rnk=Odds&mx1=15&sx1=0&mx2=15&sx2=0&mx3=15&sx3=0&mx4=15&sx4=0"),
                 qPrintable(s));
        QVERIFY2(s.endsWith(slut), qPrintable(s));
    }
    void adressBaraWebb()
    {
        QVERIFY(spelsidaAdress(QUrl("file:///etc/passwd"), "d", "b", "n", "V75").isEmpty());
        QVERIFY(spelsidaAdress(QUrl("https:///spelf.php"), "d", "b", "n", "V75").isEmpty());
        QVERIFY(!spelsidaAdress(QUrl("http://localhost:8080/spelf.php"), "d", "b", "n", "V75").isEmpty());
    }

    // The saved page: row 2 has "&nbsp;" in leg 2, so legs 1 and 3 still get
    // their horses; a cell without a name ("6") adds nothing; an empty first
    // cell ends the table; a no-break space in a name reads as the blank it
    // shows. The table is read as a tree: markup around or inside the cells
    // moves no horse to another leg or row.
    void sammaHastarHurSidanAnSkrivs_data()
    {
        QTest::addColumn<QString>("html");
        const QString s = sida("spelforslag_v75.html");
        QVERIFY(!s.isEmpty());
        QTest::newRow("the saved page") << s;
        QTest::newRow("bold in a cell") << QString(s).replace("<td>7 Sjuan</td>", "<td><b>7</b> Sjuan</td>");
        QTest::newRow("upper-case tags") << QString(s).replace("<td>", "<TD>").replace("</td>", "</TD>").replace("<tr>", "<TR>").replace("</tr>", "</TR>");
        QTest::newRow("tbody") << QString(s).replace("<table border=\"1\">", "<table border=\"1\"><tbody>").replace("</table>", "</tbody></table>");
        QTest::newRow("line breaks and attributes")
            << QString(s).replace("<td>", "\r\n  <td class=\"h\">").replace("</tr>", "\r\n</tr>");
        QTest::newRow("cells not closed") << QString(s).replace("</td>", "");
        QTest::newRow("an empty first cell with line breaks") << QString(s).replace("<tr><td></td>", "<tr><td>\r\n </td>");
        // The heading row is known by what it is, not by its place: a table
        // without one keeps its first horses.
        const QString rubrikrad = pageLine(s, "<tr><th>Avd 1</th>");
        QTest::newRow("the heading row in plain cells") << QString(s).replace("<th>", "<td>").replace("</th>", "</td>");
        QTest::newRow("the heading row in plain cells of other words")
            << QString(s).replace(rubrikrad, "<tr><td>Avdelning 1</td><td>V75-2</td><td>Tre</td><td></td><td>5:e</td><td>Avd 6</td><td>Sista</td></tr>\n");
        QTest::newRow("no heading row") << QString(s).remove(rubrikrad);
        for (const PageVariant &v : pageLayoutVariants(s))
            QTest::newRow(qPrintable(v.namn)) << v.sida;
    }
    void sammaHastarHurSidanAnSkrivs()
    {
        QFETCH(QString, html);
        const Spelforslagssida r = lasSpelforslagssida(html, 7);
        QVERIFY2(r.ok, qPrintable(r.fel));
        QCOMPARE(text(r.hastar),
                 (QStringList{"1:3 Häst Ett", "2:1 Tvåan", "3:7 Sjuan", "4:2 Fyra A", "5:5 Femman", "6:9 Sexan",
                              "7:4 Sjuan B", "1:8 Åttan", "3:11 Elva & Co", "1:12 Tolvan"}));
    }

    // A page that does not read says why and gives no horses.
    void sidaSomInteLases_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("fel");
        const QString s = sida("spelforslag_v75.html");
        QTest::newRow("no table") << "<html><body><table><tr><td>1 A</td></tr></table></body></html>" << "ingen spelförslagstabell";
        QTest::newRow("no page") << QString() << "kunde inte läsas";
        QTest::newRow("a row with a cell too few") << QString(s).replace("<td>1 Tvåan</td>", "") << "Rad 1 i spelförslagstabellen";
        QTest::newRow("a cell that is no horse") << QString(s).replace("<td>5 Femman</td>", "<td>Femman 5</td>")
                                                 << "'Femman 5' i rad 1, avdelning 5";
        QTest::newRow("a post beyond 15") << QString(s).replace("<td>5 Femman</td>", "<td>55 Femman</td>") << "'55 Femman'";
        QTest::newRow("cut off") << s.left(s.indexOf("Tolvan")) << "ofullständig";
        QTest::newRow("the table's end in a cell") << QString(s).replace("<td>2 Fyra A</td>", "<td>2 Fyra A</table></td>")
                                                   << "tabellrad utanför tabellerna";
        // Read to the parser's own end, the table whole and alone (the page
        // names no day or track of its own to check).
        const PageVariantPlace rad{pageLine(s, "<tr><td>8 Åttan</td>"), QString(), QString(), QString(), QString(), "Rad 3 i spelförslagstabellen har inte en cell för var och en"};
        for (const PageVariant &v : pageVariants(s, rad))
            QTest::newRow(qPrintable(v.namn)) << v.sida << v.fel;
        QTest::newRow("a row of horses in a second table after it")
            << QString(s).replace("</table>", "</table><table>" + pageLine(s, "<tr><td>3 Häst") + "</table>")
            << "en rad av tabellens slag utanför tabellen";
    }
    void sidaSomInteLases()
    {
        QFETCH(QString, html);
        QFETCH(QString, fel);
        const Spelforslagssida r = lasSpelforslagssida(html, 7);
        QVERIFY(!r.ok);
        QVERIFY(r.hastar.empty());
        QVERIFY2(r.fel.contains(fel), qPrintable(r.fel));
    }
};

QTEST_APPLESS_MAIN(TestSpelsida)
#include "tst_spelforslagssida.moc"
