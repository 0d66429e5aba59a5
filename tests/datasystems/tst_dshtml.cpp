/*
 * Checks the texts, links, file names and two HTML pages that come out of one HtmlSystem. The
 * smaller tests call the text helpers straight on a system from v4() with a few fields changed.
 * The page tests render with kupongSida and ramSida, write with skrivHtmlFil, and hand the file to
 * lasa, which runs a Python script and returns its JSON; strangar then turns JSON arrays into
 * string lists for comparison. The page tests therefore need python3 at the fixed path and
 * PEL_SOURCE_DIR pointing at the source tree.
 */
#include "DsHtml.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace ds;

// The data system's coupon and frame pages: their guarantee texts, links and
// file names, and the pages parsed back by a strict HTML parser.
class TestDsHtml : public QObject
{
    Q_OBJECT

    static HtmlSystem v4()
    {
        // A system without limits: with four legs, a maximum of 4 per group and for front and back
        // restricts nothing, so no guarantee text is due. Each test narrows only the fields it is
        // about. The track name carries markup characters so that a page that forgets to escape
        // them fails the comparison.
        HtmlSystem s;
        s.typ = QStringLiteral("V4");
        s.datum = QStringLiteral("2026-12-12");
        s.bana = QStringLiteral("S");
        s.bannamn = QStringLiteral("Solvalla <&>");
        s.kr = QStringLiteral("48,00");
        s.loppant = 4;
        s.garmax = {4, 4, 4, 4};
        s.frammax = s.bakmax = 4;
        return s;
    }
    // Builds a coupon with the same horses and reserves in all four legs. The count doubles as the
    // write position, which relies on a new Coupon starting at zero: {1, 2} puts 1 at place 0 and
    // 2 at place 1 and leaves the count at 2.
    static Coupon kupong(int kup, std::initializer_list<int> poster, int r1, int r2)
    {
        Coupon c;
        c.kup = kup;
        for (int l = 0; l < 4; ++l) {
            for (int p : poster)
                c.post[std::size_t(l)][std::size_t(c.count[std::size_t(l)]++)] = p;
            // A reserve of 0 stands for none. The page tests below expect 0 and 4 to read back as
            // ", 4", 1 and 2 as "1, 2", and 2 and 0 as a plain "2".
            c.r1[std::size_t(l)] = r1;
            c.r2[std::size_t(l)] = r2;
        }
        return c;
    }
    // The page as a strict parser reads it.
    QJsonObject lasa(const QString &fil)
    {
        // Every failure ends as an empty object: a script that does not start, one that runs over
        // 30 seconds, a non-zero exit code, or output that is not JSON. Callers check isEmpty() or
        // compare values that an empty object cannot match.
        QProcess p;
        // The arguments go as a list without a shell, so a path with blanks stays one argument.
        // With PEL_SOURCE_DIR unset the script path would begin at the root folder.
        p.start(QStringLiteral("/usr/bin/python3"),
                {qEnvironmentVariable("PEL_SOURCE_DIR") + QStringLiteral("/tests/datasystems/data/lasahtml.py"), fil});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            // The script's own error text goes to the test log, since the empty object does not
            // say what went wrong.
            qWarning().noquote() << p.readAllStandardError();
            return {};
        }
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    static QStringList strangar(const QJsonValue &v)
    {
        // A missing key or a value that is not an array gives an empty list, and an element that
        // is not a string gives an empty string, so a wrong page shows up as a failed comparison
        // and not as a crash.
        QStringList out;
        for (const QJsonValue &x : v.toArray())
            out << x.toString();
        return out;
    }

private Q_SLOTS:
    void guaranteeTexts_data()
    {
        QTest::addColumn<QList<int>>("garmax");
        QTest::addColumn<QList<int>>("sidor"); // fram min, fram max, bak min, bak max
        // 0 means no rank-sum interval; for any other value the test sets the upper end to 30.
        QTest::addColumn<int>("rsmin");
        QTest::addColumn<QStringList>("grupper");
        QTest::addColumn<QString>("rs");
        QTest::addColumn<QString>("frambak");
        QTest::newRow("no limits") << QList<int>{4, 4, 4, 4} << QList<int>{0, 4, 0, 4} << 0 << QStringList{} << ""
                                   << "";
        // A maximum above the number of legs restricts as little as one equal to it, so 8 on four
        // legs must print nothing either.
        QTest::newRow("most of 8 on a V4") << QList<int>{8, 8, 8, 8} << QList<int>{0, 8, 0, 8} << 0 << QStringList{}
                                           << "" << "";
        // Only groups whose maximum is below the four legs get a line: A at 3 and C at 2 do, B and
        // D at 4 do not. The heading comes once, before the first of them.
        QTest::newRow("A and C") << QList<int>{3, 4, 2, 4} << QList<int>{0, 4, 0, 4} << 0
                                 << QStringList{QStringLiteral("Alla rätt om"), QStringLiteral("A = 0 - 3"),
                                                QStringLiteral(" C = 0 - 2")}
                                 << "" << "";
        // A side is named only when its range is narrower than 0 - 4. The minimum of 1 is enough
        // for the front, and the untouched back is left out.
        QTest::newRow("front only") << QList<int>{4, 4, 4, 4} << QList<int>{1, 4, 0, 4} << 20 << QStringList{}
                                    << "Ranksumma 20 - 30" << "Framspår 1 - 4";
        QTest::newRow("back only") << QList<int>{4, 4, 4, 4} << QList<int>{0, 4, 0, 3} << 0 << QStringList{} << ""
                                   << "Bakspår 0 - 3";
        QTest::newRow("both") << QList<int>{4, 4, 4, 4} << QList<int>{2, 4, 0, 1} << 0 << QStringList{} << ""
                              << "Framspår 2 - 4 Bakspår 0 - 1";
    }
    void guaranteeTexts()
    {
        QFETCH(QList<int>, garmax);
        QFETCH(QList<int>, sidor);
        QFETCH(int, rsmin);
        QFETCH(QStringList, grupper);
        QFETCH(QString, rs);
        QFETCH(QString, frambak);
        HtmlSystem s = v4();
        for (int g = 0; g < 4; ++g)
            s.garmax[std::size_t(g)] = garmax[g];
        s.frammin = sidor[0];
        s.frammax = sidor[1];
        s.bakmin = sidor[2];
        s.bakmax = sidor[3];
        s.ranksummin = rsmin;
        // Both ends stay 0 when there is no interval, otherwise the rows without one would carry a
        // lone upper limit.
        s.ranksummax = rsmin ? 30 : 0;
        QCOMPARE(htmlGruppRader(s), grupper);
        QCOMPARE(htmlRanksummaRad(s), rs);
        QCOMPARE(htmlFramBakRad(s), frambak);
    }

    void conditionTexts()
    {
        // Three kinds of upper limit on a four-leg system: a real one (2), one equal to the number
        // of legs (4) and none (0). The long form, which the coupon page uses, prints the interval
        // only for the first and says "minst" for the other two.
        HtmlSystem s = v4();
        s.villkor = {{{QStringLiteral("Ett"), QStringLiteral("Två")}, 1, 2}, {{QStringLiteral("Tre")}, 2, 4},
                     {{QStringLiteral("Fyra")}, 1, 0}};
        QCOMPARE(htmlVillkorRader(s, true),
                 (QStringList{QStringLiteral("Ett,Två vinner 1 - 2 lopp."), QStringLiteral("Tre vinner minst 2 lopp."),
                              QStringLiteral("Fyra vinner minst 1 lopp.")}));
        // The short form, used on the frame page, gives only the minimum, even for the condition 1
        // - 2, and has no full stop.
        QCOMPARE(htmlVillkorRader(s, false),
                 (QStringList{QStringLiteral("Ett,Två vinner minst 1 lopp"), QStringLiteral("Tre vinner minst 2 lopp"),
                              QStringLiteral("Fyra vinner minst 1 lopp")}));
    }

    // The link names the other file as it is written, whatever name the user chose.
    void links_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("kupongfil");
        // The columns are named after the page the link stands on, not the one it leads to:
        // "kupong" holds the frame page's file name and "ram" the coupon page's.
        QTest::addColumn<QString>("kupong");
        QTest::addColumn<QString>("ram");
        QTest::newRow("V75") << "V75" << "/h/html/V75.html" << "V75ramen.html" << "V75.html";
        QTest::newRow("GS75") << "GS75" << "/h/html/GS75.html" << "GS75ramen.html" << "GS75.html";
        QTest::newRow("V65") << "V65" << "/h/html/V65.html" << "V65ramen.html" << "V65.html";
        QTest::newRow("V64") << "V64" << "/h/html/V64.html" << "V64ramen.html" << "V64.html";
        QTest::newRow("V5") << "V5" << "/h/html/V5.html" << "V5ramen.html" << "V5.html";
        QTest::newRow("V4") << "V4" << "/h/html/V4.html" << "V4ramen.html" << "V4.html";
        QTest::newRow("no name: the proposed one") << "V64" << "" << "V64ramen.html" << "V64.html";
        // The folder is dropped and the rest is percent-encoded as UTF-8, so the blank becomes %20
        // and ö becomes %C3%B6. The coupon file keeps its own .HTML, while the frame file always
        // ends in "ramen.html".
        QTest::newRow("own name with a blank") << "V75" << "/h/a.b/Min lördag.HTML" << "Min%20l%C3%B6rdagramen.html"
                                               << "Min%20l%C3%B6rdag.HTML";
        // V86 gets no link on either page, even though a file name is given.
        QTest::newRow("V86") << "V86" << "/h/html/V86.html" << "" << "";
    }
    void links()
    {
        QFETCH(QString, typ);
        QFETCH(QString, kupongfil);
        QFETCH(QString, kupong);
        QFETCH(QString, ram);
        QCOMPARE(htmlLank(typ, kupongfil, true), kupong);
        QCOMPARE(htmlLank(typ, kupongfil, false), ram);
    }

    void fileNames_data()
    {
        QTest::addColumn<QString>("vald");
        QTest::addColumn<QString>("ram");
        QTest::addColumn<QString>("skv");
        QTest::newRow("default") << "/h/html/V75.html" << "/h/html/V75ramen.html" << "/h/html/V75_kup.skv";
        QTest::newRow("dot in folder") << "/h/a.b/GS75.html" << "/h/a.b/GS75ramen.html" << "/h/a.b/GS75_kup.skv";
        // Only a dot in the last part of the path starts an extension. Cutting at the last dot of
        // the whole path would turn "/h/a.b/mitt" into "/h/aramen.html".
        QTest::newRow("no extension") << "/h/a.b/mitt" << "/h/a.b/mittramen.html" << "/h/a.b/mitt_kup.skv";
    }
    void fileNames()
    {
        QFETCH(QString, vald);
        QFETCH(QString, ram);
        QFETCH(QString, skv);
        QCOMPARE(ramFilnamn(vald), ram);
        QCOMPARE(kupFilnamn(vald), skv);
    }

    // Both pages of a V4 with an A limit, a rank-sum interval, a front
    // condition and a horse condition, three coupons: written, then read
    // back as a reader's browser does.
    void pagesParsedBack()
    {
        // Only group A is limited, so exactly one group line is expected under the heading.
        HtmlSystem s = v4();
        s.garmax[0] = 2;
        s.ranksummin = 20;
        s.ranksummax = 30;
        s.frammin = 1;
        // The name holds markup characters and Ω, which ISO 8859-1 lacks, so both escaping and
        // numeric references are put to use.
        s.villkor = {{{QStringLiteral("Häst <&> Ω")}, 1, 2}};
        s.systarr2[0] = {QStringLiteral("1, 2"), QStringLiteral("3"), QString(), QString()};
        s.systarr2[1] = {QStringLiteral("1"), QString(), QString(), QString()};
        s.kuponger = {kupong(1, {1, 2}, 0, 4), kupong(2, {3}, 1, 2), kupong(3, {1}, 2, 0)};
        s.logo = QStringLiteral("https://example.se/logo.gif?a=1&b=2");
        s.webbplats = QStringLiteral("example.se");
        QTemporaryDir dir;
        const QString fil = dir.filePath(QStringLiteral("V4.html"));
        // The name must be in the system before the pages are rendered, because the link on each
        // page is derived from it.
        s.kupongfil = fil;
        skrivHtmlFil(fil, kupongSida(s));
        skrivHtmlFil(ramFilnamn(fil), ramSida(s));
        // The exact list also shows that writing leaves no other file behind in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{QStringLiteral("V4.html"), QStringLiteral("V4ramen.html")}));

        QFile f(fil);
        // Opened without the Text flag, so that the CR bytes reach the checks below unchanged.
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // 8-bit text with CR LF; what the code page lacks as a reference.
        QVERIFY(bytes.contains("Kostnad f\xf6r systemet = 48,00 kr</b></td>\r\n"));
        QVERIFY(bytes.contains("H\xe4st &lt;&amp;&gt; &#937;"));
        QVERIFY(!bytes.contains("\n\n"));
        // Equal counts mean that every LF has a CR before it.
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));

        const QJsonObject k = lasa(fil);
        // Stops here when the parser failed, before the many value checks would each point at the
        // wrong cause.
        QVERIFY(!k.isEmpty());
        QCOMPARE(k[u"title"].toString(), QStringLiteral("Travkupongerna"));
        QCOMPARE(k[u"charset"].toString(), QStringLiteral("text/html; charset=iso-8859-1"));
        QCOMPARE(k[u"links"].toArray().size(), 1);
        // The link finds the frame page written beside it (file names keep their case).
        QCOMPARE(k[u"links"][0][0].toString(), QStringLiteral("V4ramen.html"));
        // The link can be used undecoded as a file name only because "V4ramen.html" has nothing to
        // percent-encode.
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(k[u"links"][0][0].toString())));
        QCOMPARE(k[u"links"][0][1].toString(), QStringLiteral("visa bara ramen »"));
        QCOMPARE(strangar(k[u"heading"]), (QStringList{QStringLiteral("V4"), QStringLiteral("2026-12-12"),
                                                       QStringLiteral("S"), QStringLiteral("example.se")}));
        QCOMPARE(strangar(k[u"italics"]), (QStringList{QStringLiteral("Alla rätt om"), QStringLiteral("A = 0 - 2")}));
        // The frame: header, then the legs with their groups and the guarantee column.
        const QJsonArray ram = k[u"frame"].toArray();
        // Row 0 is the header, so the index equals the leg number.
        QCOMPARE(strangar(ram[1]), (QStringList{QStringLiteral("1"), QStringLiteral("1, 2"), QStringLiteral("3"),
                                                QString(), QString(), QStringLiteral(" ")}));
        QCOMPARE(strangar(ram[2]), (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral(" "),
                                                QStringLiteral(" "), QStringLiteral(" "), QStringLiteral("Alla rätt om")}));
        QCOMPARE(strangar(ram[4])[5], QStringLiteral(" "));
        // Rank sums first, the front/back line and the condition beside them.
        QCOMPARE(strangar(k[u"extended"]),
                 (QStringList{QStringLiteral("utökad garanti:"), QStringLiteral("Ranksumma 20 - 30"),
                              QStringLiteral("Framspår 1 - 4|Häst <&> Ω vinner 1 - 2 lopp.")}));
        // Three coupons: two in the first row, one alone in the second.
        const QJsonArray kup = k[u"coupons"].toArray();
        QCOMPARE(kup.size(), 3);
        QCOMPARE(kup[0][u"head"].toString(), QStringLiteral("Kupong 1"));
        QCOMPARE(kup[2][u"head"].toString(), QStringLiteral("Kupong 3"));
        QCOMPARE(kup[0][u"legs"].toArray().size(), 4);
        QCOMPARE(strangar(kup[0][u"legs"][0]), (QStringList{QStringLiteral("1"), QStringLiteral("1, 2"), QStringLiteral(", 4")}));
        QCOMPARE(strangar(kup[1][u"legs"][3]), (QStringList{QStringLiteral("4"), QStringLiteral("3"), QStringLiteral("1, 2")}));
        QCOMPARE(strangar(kup[2][u"legs"][0])[2], QStringLiteral("2"));
        QCOMPARE(k[u"couponRows"].toArray(), (QJsonArray{2, 1}));

        // The frame page has the full track name where the coupon page has the code "S", shows no
        // coupons, and words the condition in the short form.
        const QJsonObject r = lasa(ramFilnamn(fil));
        QVERIFY(!r.isEmpty());
        QCOMPARE(r[u"links"][0][0].toString(), QStringLiteral("V4.html"));
        QVERIFY(QFile::exists(QDir(dir.path()).filePath(r[u"links"][0][0].toString())));
        QCOMPARE(r[u"links"][0][1].toString(), QStringLiteral("visa kupongerna »"));
        QCOMPARE(strangar(r[u"heading"])[2], QStringLiteral("Solvalla <&>"));
        QCOMPARE(r[u"coupons"].toArray().size(), 0);
        QCOMPARE(strangar(r[u"extended"]),
                 (QStringList{QStringLiteral("utökad garanti:"), QStringLiteral("Ranksumma 20 - 30"),
                              QStringLiteral("Framspår 1 - 4|Häst <&> Ω vinner minst 1 lopp")}));
    }

    // Without a rank-sum interval the coupon page puts the front/back line
    // first; the frame page keeps the first place empty.
    void frontBackPlace()
    {
        // A back maximum of 2 out of four legs is the only restriction, so the front/back line is
        // the only text to place.
        HtmlSystem s = v4();
        s.bakmax = 2;
        QTemporaryDir dir;
        const QString fil = dir.filePath(QStringLiteral("V4.html"));
        s.kupongfil = fil;
        skrivHtmlFil(fil, kupongSida(s));
        skrivHtmlFil(ramFilnamn(fil), ramSida(s));
        QCOMPARE(strangar(lasa(fil)[u"extended"]), (QStringList{QStringLiteral("utökad garanti:"), QStringLiteral("Bakspår 0 - 2")}));
        QCOMPARE(strangar(lasa(ramFilnamn(fil))[u"extended"]),
                 (QStringList{QStringLiteral("utökad garanti:"), QString(), QStringLiteral("Bakspår 0 - 2")}));
    }

    // A page that cannot be written leaves no file and says why.
    void unwritableFolder()
    {
        // The subfolder "saknas" is never created, so opening the file for writing has to fail.
        QTemporaryDir dir;
        const QString fil = dir.filePath(QStringLiteral("saknas/V4.html"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, skrivHtmlFil(fil, kupongSida(v4())));
        QVERIFY(!QFile::exists(fil));
    }
};

// No widgets are used, so the test runs on a core application without a display.
QTEST_GUILESS_MAIN(TestDsHtml)
#include "tst_dshtml.moc"
