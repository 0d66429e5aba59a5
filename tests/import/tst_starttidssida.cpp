/*
 * Checks how the operator's page of tracks becomes start times, from the HTTP request to the log
 * on disk. The parsing cases usually start from a saved page, change a piece of its HTML and hand
 * the text to lasStarttidssida with a fixed moment, so the result does not depend on the network
 * or the real clock. That result is either ok with the tracks in banor, or not ok with no tracks
 * and a message in fel. starttidLogg turns a good result into lines, and sparaStarttidLogg writes
 * such lines to a folder. The fetch is tested apart, through a client that answers from memory.
 */
#include "HttpClient.h"
#include "PageVariants.h"
#include "StartTimePage.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Stands in for the network: it answers any request with status 200 and the bytes in body, so a
// refused address must be refused by the caller and not by this client.
class FakeHttp : public HttpClient
{
public:
    // Empty until get has been called, which lets a test tell "no request was made" from "a
    // request with default values".
    std::optional<HttpRequest> last;
    QByteArray body;
    HttpResponse get(const HttpRequest &request) override
    {
        last = request;
        return {200, body, {}};
    }
};

// Reads a saved page as UTF-8 text. A missing file ends the whole test program through qFatal,
// because an empty string would look like a bad page and could let a refusal test pass for the
// wrong reason.
QString sida(const QString &namn)
{
    QFile f(QStringLiteral(PEL_SOURCE_DIR "/tests/data/import/") + namn);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(namn));
    return QString::fromUtf8(f.readAll());
}

// The 40 seconds are there on purpose: klocka and the log must show 14:05, and the start times
// must be counted from the whole minute.
const QDateTime Kl1405(QDate(2026, 12, 15), QTime(14, 5, 40));
} // namespace

// The operator's track-information page read into start times.
class TestStarttidssida : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsEveryTrackRow()
    {
        const StarttidSida s = lasStarttidssida(sida(QStringLiteral("starttid_banor.html")), Kl1405);
        QVERIFY2(s.ok, qPrintable(s.fel));
        QCOMPARE(s.klocka, QStringLiteral("14:05"));
        QCOMPARE(s.banor.size(), 3);
        QStringList lasta;
        for (const StarttidBana &b : s.banor)
            lasta << QStringList{b.namn, b.lopp, b.minuter, b.tid, b.forstaTid}.join(u'|');
        // Race 3 in 12 minutes at 14:05 starts 14:16 (a started minute counts
        // whole); 0 minutes is the clock time; a track between races gives no time.
        QCOMPARE(lasta, (QStringList{"Solvalla|3|12|14:16|12:45", "Jägersro|1|0|14:05|14:05", "Umeå||||18:20"}));
        // The log is the date followed by five lines for each track: name, clock, race, minutes
        // left and first start. The computed 14:16 is not among them, and a track between races
        // keeps its two empty lines, so the lines stay in groups of five.
        QCOMPARE(starttidLogg(s, Kl1405.date()),
                 (QStringList{"2026-12-15", "Solvalla", "14:05", "3", "12", "12:45", "Jägersro", "14:05", "1", "0", "14:05",
                              "Umeå", "14:05", "", "", "18:20"}));
    }

    // Rows are read as rows: the rules between the tracks may be there or
    // not, and every track is read either way.
    void rowsAreReadAsRows_data()
    {
        QTest::addColumn<QString>("text");
        const QString bra = sida(QStringLiteral("starttid_banor.html"));
        QTest::newRow("with rules") << bra;
        QTest::newRow("without rules") << sida(QStringLiteral("starttid_utan_avdelare.html"));
        // QString::replace changes the string it is called on, so the rows work on a copy and
        // leave bra whole for the rows after them.
        QTest::newRow("rules doubled")
            << QString(bra).replace(QStringLiteral("<TR><TD colspan=4><HR></TD></TR>"),
                                    QStringLiteral("<TR><TD colspan=4><HR></TD></TR><TR><TD colspan=4><HR></TD></TR>"));
        // Only the plain opening row tags and the cell ends before a line break are changed, so
        // the page mixes upper and lower case and its cells run together on one line.
        QTest::newRow("lower-case tags on one line")
            << QString(bra).replace(QStringLiteral("<TR>"), QStringLiteral("<tr>")).replace(QStringLiteral("</TD>\n"),
                                                                                           QStringLiteral("</td>"));
        for (const PageVariant &v : pageLayoutVariants(bra))
            QTest::newRow(qPrintable(v.namn)) << v.sida;
        // Changes around the heading that must still be accepted: each has to give the same three
        // tracks as the untouched page.
        for (const PageVariant &v : pageHeadingControls(bra, QStringLiteral("<H2>Dagens banor 2026-12-15</H2>"), QStringLiteral("2026-12-15"), QString()))
            QTest::newRow(qPrintable(v.namn)) << v.sida;
    }
    void rowsAreReadAsRows()
    {
        QFETCH(QString, text);
        const StarttidSida s = lasStarttidssida(text, Kl1405);
        QVERIFY2(s.ok, qPrintable(s.fel));
        QStringList lasta;
        for (const StarttidBana &b : s.banor)
            lasta << QStringList{b.namn, b.lopp, b.minuter, b.tid, b.forstaTid}.join(u'|');
        QCOMPARE(lasta, (QStringList{"Solvalla|3|12|14:16|12:45", "Jägersro|1|0|14:05|14:05", "Umeå||||18:20"}));
    }

    // A started minute counts whole, so the start is the clock plus the minutes less one: 9:55
    // with 60 gives 10:54. Zero is not reduced, so 0 and 1 both give the clock time.
    void minutesCell_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QTime>("klocka");
        QTest::addColumn<QString>("tid");
        QTest::newRow("12 at 14:05") << "12" << QTime(14, 5) << "14:16";
        QTest::newRow("zero") << "0" << QTime(14, 5) << "14:05";
        QTest::newRow("one") << "1" << QTime(14, 5) << "14:05";
        QTest::newRow("with unit") << "12 min" << QTime(14, 5) << "14:16";
        QTest::newRow("hour change") << "60" << QTime(9, 55) << "10:54";
        // Words or an empty cell mean that no time is known. The page is still ok and only tid is
        // empty, unlike a mixed value such as 1x2, which makes the whole page refused.
        QTest::newRow("race running") << "P&aring;g&aring;r" << QTime(14, 5) << "";
        QTest::newRow("empty") << "&nbsp;" << QTime(14, 5) << "";
        // 23:50 plus 29 minutes would be 00:19 the next day. tid holds a time without a date, so
        // it is left empty.
        QTest::newRow("past midnight") << "30" << QTime(23, 50) << "";
    }
    void minutesCell()
    {
        QFETCH(QString, cell);
        QFETCH(QTime, klocka);
        QString text = sida(QStringLiteral("starttid_banor.html"));
        // This cell is the minutes of Solvalla, the first track, which is why the result is read
        // from banor.first() below.
        text.replace(QStringLiteral("<TD>12</TD>"), QStringLiteral("<TD>") + cell + QStringLiteral("</TD>"));
        const StarttidSida s = lasStarttidssida(text, QDateTime(QDate(2026, 12, 15), klocka));
        QVERIFY2(s.ok, qPrintable(s.fel));
        QTEST(s.banor.first().tid, "tid");
    }

    // Pages that must store nothing say why.
    void badPagesReadNothing_data()
    {
        QTest::addColumn<QString>("text");
        // Holds a part of the expected message, not all of it; the test looks for it inside fel.
        QTest::addColumn<QString>("fel");
        const QString bra = sida(QStringLiteral("starttid_banor.html"));
        QTest::newRow("error page") << sida(QStringLiteral("starttid_felsida.html")) << "ingen tabell med starttider";
        // Everything from the third track's name onwards is dropped, so two whole rows come before
        // the cut. They must not be returned as a shorter list of tracks.
        QTest::newRow("cut page") << bra.left(bra.indexOf(QStringLiteral("Ume&aring;"))) << "ofullständig";
        QTest::newRow("table without its end") << QString(bra).remove(QStringLiteral("</TABLE>"))
                                               << "avslutas inte av sitt eget sluttecken";
        // A heading that names another day besides today does not show which day the page is about.
        QTest::newRow("today and yesterday in the heading")
            << QString(bra).replace(QStringLiteral("Dagens banor 2026-12-15"), QStringLiteral("Dagens banor 2026-12-15 (resultat 2026-12-14)"))
            << "Sidan gäller 2026-12-14, inte 2026-12-15";
        // Read to the parser's own end, the table whole and alone, the day of the page's own heading.
        const PageVariantPlace rad{pageLine(bra, QStringLiteral("<TR><TD>J&auml;gersro</TD>")),
                                   QStringLiteral("Banan Jägersro står två gånger"),
                                   QStringLiteral("<H2>Dagens banor 2026-12-15</H2>"), QStringLiteral("2026-12-15"), QString(), QStringLiteral("Raden för '' har inte tabellens 4 celler")};
        // Each shared variant brings its own expected message in v.fel, while rad gives the row,
        // heading and day that belong to this page.
        for (const PageVariant &v : pageVariants(bra, rad))
            QTest::newRow(qPrintable(v.namn)) << v.sida << v.fel;
        QTest::newRow("another day") << sida(QStringLiteral("starttid_igar.html")) << "Sidan gäller 2026-12-14, inte 2026-12-15";
        // The day is read from the heading, not from anywhere on the page.
        QTest::newRow("another day, today in its footer")
            << sida(QStringLiteral("starttid_igar.html")).replace(QStringLiteral("</BODY>"), QStringLiteral("<P>Sidan skapad 2026-12-15</P></BODY>"))
            << "Sidan gäller 2026-12-14, inte 2026-12-15";
        QTest::newRow("no day in its heading")
            << QString(bra).replace(QStringLiteral("<H2>Dagens banor 2026-12-15</H2>"), QStringLiteral("<H2>Dagens banor</H2><P>2026-12-15</P>"))
            << "anger inte i sin rubrik vilken dag";
        // Cuts out the table so that it can be put in twice. The end tag is 8 characters long, so
        // adding 9 also takes the character after it.
        const qsizetype t0 = bra.indexOf(QStringLiteral("<TABLE"));
        const QString tabell = bra.mid(t0, bra.indexOf(QStringLiteral("</TABLE>")) + 9 - t0);
        QTest::newRow("two tables of start times") << QString(bra).replace(tabell, tabell + tabell) << "2 tabeller med rubrikerna 1:a start";
        QTest::newRow("an open comment in a cell") << QString(bra).replace(QStringLiteral("<TD>12</TD>"), QStringLiteral("<TD>12<!--</TD>"))
                                                   << "tar aldrig slut";
        QTest::newRow("letters in race number") << QString(bra).replace(QStringLiteral("<B>3</B>"), QStringLiteral("<B>3b</B>"))
                                                << "Loppnumret '3b' för Solvalla";
        QTest::newRow("letters in minutes") << QString(bra).replace(QStringLiteral("<TD>12</TD>"), QStringLiteral("<TD>1x2</TD>"))
                                            << "Minuterna '1x2' för Solvalla";
        // The last character is the letter O, not a zero. The bad value is in the last track, and
        // the good rows before it must be dropped too.
        QTest::newRow("letters in first start") << QString(bra).replace(QStringLiteral("18:20"), QStringLiteral("18:2O"))
                                                << "'18:2O' för Umeå är ingen klocktid";
        // Has the form of a time but an hour above 23, so checking for digits and a colon is not
        // enough.
        QTest::newRow("no such clock time") << QString(bra).replace(QStringLiteral("12:45"), QStringLiteral("25:45"))
                                            << "ingen klocktid";
        QTest::newRow("row without a name") << QString(bra).replace(QStringLiteral("<TD>Solvalla</TD>"), QStringLiteral("<TD></TD>"))
                                            << "saknar banans namn";
        QTest::newRow("a row with an extra cell")
            << QString(bra).replace(QStringLiteral("<TD>Solvalla</TD>"), QStringLiteral("<TD>Solvalla</TD><TD>&nbsp;</TD>"))
            << "Raden för 'Solvalla' har inte tabellens 4 celler";
        QTest::newRow("a row with a cell too few")
            << QString(bra).replace(QStringLiteral("<TD>12</TD>"), QString()) << "Raden för 'Solvalla' har inte tabellens 4 celler";
        QTest::newRow("a letter for the race") << QString(bra).replace(QStringLiteral("<B>3</B>"), QStringLiteral("<B>S</B>"))
                                               << "Loppnumret 'S' för Solvalla";
        QTest::newRow("a letter for the minutes") << QString(bra).replace(QStringLiteral("<TD>12</TD>"), QStringLiteral("<TD>S</TD>"))
                                                  << "Minuterna 'S' för Solvalla";
        QTest::newRow("the next race's heading missing")
            << QString(bra).replace(QStringLiteral("N&auml;sta lopp"), QStringLiteral("Lopp")) << "saknar någon av kolumnerna";
        QTest::newRow("the minutes' heading in another word")
            << QString(bra).replace(QStringLiteral("Minuter kvar"), QStringLiteral("Tid kvar")) << "saknar någon av kolumnerna";
        QTest::newRow("a track twice")
            << QString(bra).replace(QStringLiteral("<TD>J&auml;gersro</TD>"), QStringLiteral("<TD>Solvalla</TD>"))
            << "Banan Solvalla står två gånger";
        // Noise: 10 MB of printable bytes, once with the table's marker inside.
        QByteArray brus(10 * 1024 * 1024, ' ');
        // A fixed seed gives the same noise in every run. The bytes are 32 + 0 to 94, that is 32
        // to 126, the printable ASCII characters.
        QRandomGenerator slump(7);
        for (char &c : brus)
            c = char(32 + slump.bounded(95));
        QTest::newRow("10 MB of noise") << QString::fromLatin1(brus) << "för stor";
        // Only 100000 characters are used, so the page gets past the size limit and its markup is
        // read. The expected message quotes what the noise contains, so another seed or length can
        // change it.
        QTest::newRow("noise after the marker")
            << QStringLiteral("<html><table><tr><th>1:a&nbsp;start</th></tr>") + QString::fromLatin1(brus.left(100000))
                   + QStringLiteral("</html>")
            << "\"<?\"";
    }
    void badPagesReadNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, fel);
        const StarttidSida s = lasStarttidssida(text, Kl1405);
        QVERIFY(!s.ok);
        // A refused page must not hand over the rows read before the fault, since a caller could
        // store half a day.
        QVERIFY(s.banor.isEmpty());
        QVERIFY2(s.fel.contains(fel), qPrintable(s.fel));
        QVERIFY(s.fel.endsWith(QStringLiteral("Inga starttider är ändrade.")));
    }

    // Today is today however the heading writes it. (A page that names no
    // day in its heading is refused: the operator's page names it.)
    void pageWithTodaysDate_data()
    {
        QTest::addColumn<QString>("rubrik");
        QTest::newRow("in words") << "Dagens banor tisdag 15 december 2026";
        QTest::newRow("day and month") << "Dagens banor 15/12";
        QTest::newRow("short month, no year") << "Dagens banor den 15 dec";
    }
    void pageWithTodaysDate()
    {
        QFETCH(QString, rubrik);
        QString text = sida(QStringLiteral("starttid_banor.html"));
        // Only the heading text is changed. Two of the forms have no year, so day and month must
        // be enough to match the date in Kl1405.
        text.replace(QStringLiteral("Dagens banor 2026-12-15"), rubrik);
        const StarttidSida s = lasStarttidssida(text, Kl1405);
        QVERIFY2(s.ok, qPrintable(s.fel));
        QCOMPARE(s.banor.size(), 3);
    }

    void fetchAsksForAPageOfTheOperatorAndSavesIt()
    {
        QTemporaryDir dir;
        // The folder does not exist yet; the fetch has to create it before it can save the page.
        // The slash at the end matters because the file name is added straight after it below.
        const QString mapp = dir.filePath(QStringLiteral("html/"));
        FakeHttp http;
        http.body = sida(QStringLiteral("starttid_banor.html")).toUtf8();
        // The servlet lies at the root of the host, so the path of the configured address must be
        // dropped and not extended.
        const QUrl adress = starttidAdress(QUrl(QStringLiteral("https://www.example.se/klassisk/")));
        QCOMPARE(adress.toString(), QStringLiteral("https://www.example.se/BanInfoServlet"));
        QCOMPARE(hamtaStarttidssida(http, adress, mapp), QString::fromUtf8(http.body));
        QVERIFY(http.last);
        // The request must not follow redirects, must carry no account and must have a size limit.
        QVERIFY(!http.last->followRedirects);
        QVERIFY(!http.last->account);
        QCOMPARE(http.last->maxBytes, MaxStarttidssidaBytes);
        QFile f(mapp + QStringLiteral("starttid.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), http.body);
        // FakeHttp would answer this address as well, so the exception has to come from the check
        // of the address in hamtaStarttidssida.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 hamtaStarttidssida(http, QUrl(QStringLiteral("file:///etc/passwd")), mapp));
    }

    void logIsWrittenWhole()
    {
        QTemporaryDir dir;
        const QString mapp = dir.filePath(QStringLiteral("html"));
        QCOMPARE(sparaStarttidLogg(mapp, {QStringLiteral("2026-12-15"), QStringLiteral("Umeå")}), QString());
        QFile f(mapp + QStringLiteral("/nutid.txt"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Each line ends in CR LF, the last one too, and the text is stored as UTF-8.
        QCOMPARE(QString::fromUtf8(f.readAll()), QStringLiteral("2026-12-15\r\nUmeå\r\n"));
        // The log must be the only file in the folder, so a temporary file used while writing may
        // not be left behind.
        QCOMPARE(QDir(mapp).entryList(QDir::Files), QStringList{"nutid.txt"});
    }
};

// Runs without a GUI application. The moc file is included below because the Q_OBJECT class is
// declared in this source file.
QTEST_GUILESS_MAIN(TestStarttidssida)
#include "tst_starttidssida.moc"
