/*
 * Checks how the operator's saved start-list pages are read and stored in a real test database. A
 * page's text goes through lasSpelsida, which either parses it or gives a reason in `fel`, and
 * then through sparaSpelsida, which writes to the rows of race 5. The tests then compare those
 * rows, or a digest of the tables taken before and after. One database and one data module serve
 * the whole run, while init() refills the race before each test and each data row, so no test
 * depends on what another one stored.
 */
#include "DbError.h"
#include "PageVariants.h"
#include "StartlistOddsPage.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Stops the whole run when the file is missing. An empty text would otherwise be refused by the
// reader like any bad page, and could be taken for a result.
QString sida(const QString &namn)
{
    QFile f(QStringLiteral(PEL_SOURCE_DIR "/tests/data/import/") + namn);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(namn));
    return QString::fromUtf8(f.readAll());
}
// The same day is written out in the rows init() inserts and stands in the test pages, so all of
// them have to change together. `Bana` is the track's name as the page's heading gives it; the
// tables hold the code 'S', which is handed to the store separately.
const QString Datum = QStringLiteral("2026-12-16");
const QString Bana = QStringLiteral("Solvalla");
} // namespace

// The operator's start lists with odds: a V-game leg and a single race.
class TestSpelsida : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after m_t so that it is destroyed first: the data module is attached to the test
    // database and must not outlive it.
    std::unique_ptr<Tdm> m_dm;

    const Db &db() const { return m_t->db(); }
    // Gives one string per start still in the race, the post first and then up to three columns of
    // `kolumner`, as in "1 45 31 2". A scratched start has no row in prog and so shows up as a
    // post left out. Column names cannot be bound as parameters, which is why they are put into
    // the SQL text while tvlid is bound.
    QStringList starter(int tvlid, const char *kolumner) const
    {
        QStringList r;
        QSqlQuery q = db().exec(QStringLiteral("SELECT spar, %1 FROM prog WHERE tvlid = ? ORDER BY spar").arg(QLatin1String(kolumner)),
                                {tvlid});
        while (q.next()) {
            QStringList v;
            // Reading past the last selected column gives an invalid QVariant, which ends the
            // loop, so callers may ask for fewer than three columns. A NULL column is valid but
            // null, and becomes "-" instead of ending the row early.
            for (int i = 0; i < 4 && q.value(i).isValid(); ++i)
                v << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            r << v.join(u' ');
        }
        return r;
    }
    // Covers just the three tables a page may write here. A change in tvl or tvldag would not show
    // in it.
    QString digest() const { return tableDigest(db(), {"prog", "struken", "odds"}); }

private Q_SLOTS:
    void initTestCase()
    {
        // An exception that left this slot would end the program, so a database that cannot be set
        // up is turned into an ordinary test failure carrying its own message.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("spelsida"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes before the database it is attached to, the same order as the
        // members' own destruction.
        m_dm.reset();
        m_t.reset();
    }
    // Race 5 is leg 3 of the day's V75 and the single race of the VP page.
    void init()
    {
        // Starts from empty tables, since rows a test scratched or snapshots it stored would
        // change the counts of the next one. The horse table is not among them; the test that
        // needs horses fills it itself.
        for (const char *t : {"tvldag", "tvl", "prog", "struken", "odds"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2026-12-16', 'S', 'V75')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (3, '2026-12-16', 'S', 3, 1), (5, '2026-12-16', 'S', 5, 3)");
        // Posts 1 to 4 get prog ids 51 to 54 and horse ids 501 to 504, so an id in a result tells
        // its post at once: 52 and 502 both belong to post 2. The odds and share columns are left
        // unset and read as "-" until a page fills them.
        for (int spar = 1; spar <= 4; ++spar)
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (?, 5, ?, ?)", {50 + spar, 500 + spar, spar});
    }

    void vGameLegPage()
    {
        const Spelsida s = lasSpelsida(sida(QStringLiteral("startlista_v75_avd3.html")), QStringLiteral("V75"), Datum, Bana);
        QVERIFY2(s.ok, qPrintable(s.fel));
        QVERIFY(!s.vp);
        QCOMPARE(s.avd, QStringLiteral("3"));
        QCOMPARE(s.tid, QStringLiteral("14:35"));
        QCOMPARE(s.oms, QStringLiteral("1234567"));
        // The track goes in as its code here, while the reader above was given its name. The leg
        // number found in the page is turned into a race through tvl.v75, where race 5 holds 3.
        const SpelsidaLagring r = sparaSpelsida(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V75"), s);
        // Heading "V75-3": leg 3 is race 5, whatever race the opener had.
        QCOMPARE(r.lopp, QStringLiteral("5"));
        QCOMPARE(r.strukna, 1);
        // "EJ": recorded as scratched and gone, and not numbered among the shares.
        QCOMPARE(db().scalar("SELECT CONCAT(progid, ' ', tvlid, ' ', spar, ' ', horseid) FROM struken").toString(),
                 QStringLiteral("52 5 2 502"));
        // The columns are the odds, the share in percent and the start's rank by share. Shares 31,
        // 8 and 61 give ranks 2, 3 and 1. Post 2 is scratched, so it has no row and takes no rank.
        QCOMPARE(starter(5, "v25, v40, v39"), (QStringList{"1 45 31 2", "3 123 8 3", "4 27 61 1"}));

        // The same page again: the scratched start is gone already, not missing from the race.
        const QString efter = digest();
        const SpelsidaLagring igen = sparaSpelsida(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V75"), s);
        QCOMPARE(igen.saknade, 0);
        QCOMPARE(igen.redanStrukna, 1);
        // Equal digests mean the second reading added no further row to struken and left odds,
        // shares and ranks as they were.
        QCOMPARE(digest(), efter);
    }

    // The page's layout around its tables changes nothing.
    void pagesReadInTheirLayout_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("starter");
        const QString v75 = sida(QStringLiteral("startlista_v75_avd3.html"));
        const QString vp = sida(QStringLiteral("startlista_vp_lopp5.html"));
        // The expected number counts the rows read from the page, not those stored. The leg page
        // gives 4 because its scratched start is read as a row too, and the single-race page lists
        // 3.
        for (const PageVariant &v : pageLayoutVariants(v75))
            QTest::newRow(qPrintable(QStringLiteral("leg page: ") + v.namn)) << v.sida << 4;
        for (const PageVariant &v : pageLayoutVariants(vp))
            QTest::newRow(qPrintable(QStringLiteral("single-race page: ") + v.namn)) << v.sida << 3;
        for (const PageVariant &v : pageHeadingControls(v75, QStringLiteral("<H2>V75-3 Solvalla 2026-12-16</H2>"), Datum, Bana))
            QTest::newRow(qPrintable(QStringLiteral("leg page: ") + v.namn)) << v.sida << 4;
        for (const PageVariant &v : pageHeadingControls(vp, QStringLiteral("<H2>Solvalla 2026-12-16 lopp 5</H2>"), Datum, Bana))
            QTest::newRow(qPrintable(QStringLiteral("single-race page: ") + v.namn)) << v.sida << 3;
        // The added table has eight cells in its row and begins with a 1, just as a start's row
        // might. A reader that picked rows by their width would count 5 starts instead of 4.
        QTest::newRow("leg page with the last starts of a horse as wide as the start list")
            << QString(v75).replace(QStringLiteral("</BODY>"), QStringLiteral("<TABLE><TR><TD>1</TD><TD>2026-12-02</TD><TD>S</TD><TD>5</TD>"
                                                                              "<TD>2140</TD><TD>3</TD><TD>14,5</TD><TD>45</TD></TR></TABLE></BODY>"))
            << 4;
    }
    void pagesReadInTheirLayout()
    {
        QFETCH(QString, text);
        QFETCH(int, starter);
        const Spelsida s = lasSpelsida(text, QStringLiteral("V75"), Datum, Bana);
        QVERIFY2(s.ok, qPrintable(s.fel));
        QCOMPARE(s.starter.size(), starter);
    }

    void singleRacePageAndItsSnapshot()
    {
        const QString text = sida(QStringLiteral("startlista_vp_lopp5.html"));
        // "V75" is the day's game and is passed for this page as well. The page's own bet type
        // decides that it is read as a single race, which `vp` then tells.
        const Spelsida s = lasSpelsida(text, QStringLiteral("V75"), Datum, Bana);
        QVERIFY2(s.ok, qPrintable(s.fel));
        QVERIFY(s.vp);
        QCOMPARE(s.lopp, QStringLiteral("5"));
        const SpelsidaLagring r = sparaSpelsida(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V75"), s);
        QVERIFY(r.snapshot);
        // Place odds 21-34 give 34; "9,5" is 95 tenths.
        QCOMPARE(starter(5, "v25, v28"), (QStringList{"1 45 18", "2 210 34", "3 95 13", "4 - -"}));
        // One snapshot row holds the turnover, the time and the win odds by post. CONCAT_WS skips
        // NULL arguments, so without IFNULL an empty n4 would vanish from the text and the test
        // could not tell that post 4 was left unset.
        QCOMPARE(db().scalar("SELECT CONCAT_WS(' ', kr, tid, n1, n2, n3, IFNULL(n4, '-')) FROM odds").toString(),
                 QStringLiteral("1234567 14:35 45 210 95 -"));
        // The same page again, same turnover: no second snapshot, nothing else changes.
        const QString efter = digest();
        QVERIFY(!sparaSpelsida(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V75"), lasSpelsida(text, QStringLiteral("V75"), Datum, Bana)).snapshot);
        QCOMPARE(digest(), efter);
    }

    void badPagesChangeNoRow_data()
    {
        QTest::addColumn<QString>("text");
        // A fragment that the reader's message must contain. It ties each row to its own reason,
        // so a page refused for some other fault still fails the test.
        QTest::addColumn<QString>("fel");
        const QString v75 = sida(QStringLiteral("startlista_v75_avd3.html"));
        QTest::newRow("another bet type") << QString(v75).replace(QStringLiteral("spelform=V75"), QStringLiteral("spelform=V64"))
                                          << "Enbart spelform VP eller V75 kan användas.";
        QTest::newRow("no bet type") << QString(v75).remove(QStringLiteral("&spelform=V75"))
                                     << "Enbart filer med spelform VP eller V75 kan sparas.";
        QTest::newRow("error page") << sida(QStringLiteral("starttid_felsida.html")) << "kan sparas";
        // The text ends just before the fourth horse's name, in the middle of the table. The three
        // whole rows before it must not be accepted as a short race.
        QTest::newRow("cut page") << v75.left(v75.indexOf(QStringLiteral("Propulsion"))) << "ofullständig";
        QTest::newRow("letters in odds") << QString(v75).replace(QStringLiteral("<B>123</B>"), QStringLiteral("<B>12x</B>"))
                                         << "Oddset '12x' för häst 3";
        // The character after the 6 is a small letter L, not the digit 1, so the cell looks right
        // but is no number.
        QTest::newRow("letters in share") << QString(v75).replace(QStringLiteral("61%"), QStringLiteral("6l%"))
                                          << "Streckandelen '6l%' för häst 4";
        // The whole good page follows the noise, so the refusal has to come from the size and not
        // from a missing table.
        QTest::newRow("10 MB of noise") << QString(10 * 1024 * 1024, u'<') + v75 << "för stor";
        QTest::newRow("leg page of another day") << QString(v75).replace(Datum, QStringLiteral("2026-12-09"))
                                                 << "Sidan gäller 2026-12-09, inte 2026-12-16";
        const QString vp = sida(QStringLiteral("startlista_vp_lopp5.html"));
        QTest::newRow("single-race page of another day") << QString(vp).replace(Datum, QStringLiteral("2026-12-09"))
                                                         << "Sidan gäller 2026-12-09, inte 2026-12-16";
        // Cuts out the first start's row from its <TR> up to and including the line break.
        // Doubling it gives two well-formed rows with number 1, where just the repeated number is
        // wrong.
        const qsizetype b = v75.indexOf(QStringLiteral("<TR><TD class=\"startnummer\""));
        const QString rad1 = v75.mid(b, v75.indexOf(u'\n', b) + 1 - b);
        QTest::newRow("a row doubled") << QString(v75).replace(rad1, rad1 + rad1) << "Startnummer 1 står två gånger";
        QTest::newRow("a row with an extra cell") << QString(v75).replace(QStringLiteral("<TD>2140</TD>"), QStringLiteral("<TD>2140</TD><TD></TD>"))
                                                  << "Raden för häst '1' har inte tabellens celler";
        QTest::newRow("letters for the post") << QString(v75).replace(QStringLiteral("cccccc\">3<"), QStringLiteral("cccccc\">3b<"))
                                              << "Startnumret '3b'";
        QTest::newRow("letters in place odds") << QString(vp).replace(QStringLiteral("21-34"), QStringLiteral("21-3A"))
                                               << "Platsoddset '21-3A' för häst 2";
        QTest::newRow("a decimal point in the turnover") << QString(v75).replace(QStringLiteral("1 234 567 kr"), QStringLiteral("1234.50 kr"))
                                                         << "Omsättningen '1234.50 kr'";

        // A value the store's column cannot hold is refused by the reader, naming its cell.
        QTest::newRow("a turnover past the column's range") << QString(v75).replace(QStringLiteral("1 234 567 kr"), QStringLiteral("2 147 483 648 kr"))
                                                            << "Omsättningen '2 147 483 648 kr' är större än en omsättning som kan sparas";
        // The row above is 2 147 483 648, one more than a signed 32-bit integer can hold. This one
        // is far past that range, so the limit has to be tested on the full number and not after
        // it has been cut down to the column's size.
        QTest::newRow("a turnover of 15 digits") << QString(vp).replace(QStringLiteral("1 234 567 kr"), QStringLiteral("123 456 789 012 345 kr"))
                                                 << "är större än en omsättning som kan sparas";
        QTest::newRow("single-race odds past the snapshot's column") << QString(vp).replace(QStringLiteral("<B>45</B>"), QStringLiteral("<B>99999</B>"))
                                                                     << "Oddset '99999' för häst 1 är större än ett odds som kan sparas";
        // Odds are kept in tenths, so 3276,8 becomes 32768, one past the largest signed 16-bit
        // value. 3276,7 becomes 32767 and is the highest that fits.
        QTest::newRow("single-race odds of 3276,8") << QString(vp).replace(QStringLiteral("<B>45</B>"), QStringLiteral("<B>3276,8</B>"))
                                                    << "Oddset '3276,8' för häst 1 är större än ett odds som kan sparas (högst 3276,7)";

        const QString fot = QStringLiteral("<P>Sidan skapad 2026-12-16</P>\n</BODY>");
        // The order of the two replacements matters. The footer is put in last, so it keeps the
        // asked-for day while the heading has the other one. The heading's day must decide, even
        // when the right date stands elsewhere on the page.
        QTest::newRow("leg page of another day, the day in its footer")
            << QString(v75).replace(Datum, QStringLiteral("2026-12-09")).replace(QStringLiteral("</BODY>"), fot)
            << "Sidan gäller 2026-12-09, inte 2026-12-16";
        QTest::newRow("leg page of another track") << QString(v75).replace(QStringLiteral("V75-3 Solvalla"), QStringLiteral("V75-3 &Aring;by"))
                                                   << "Sidan gäller inte Solvalla";
        QTest::newRow("single-race page of another track") << QString(vp).replace(QStringLiteral("<H2>Solvalla"), QStringLiteral("<H2>J&auml;gersro"))
                                                           << "Sidan gäller inte Solvalla";
        const qsizetype t0 = v75.indexOf(QStringLiteral("<TABLE>\n<TR><TH>Nr"));
        // The 9 takes in the eight characters of </TABLE> and the one after it, so the copy
        // follows the first table as a complete table of its own.
        const QString tabell = v75.mid(t0, v75.indexOf(QStringLiteral("</TABLE>"), t0) + 9 - t0);
        QTest::newRow("two start tables") << QString(v75).replace(tabell, tabell + tabell) << "2 tabeller med rubrikerna Nr";
        // The early end tag closes the table in the third horse's row. The rows that follow then
        // stand outside any table, and must be reported instead of quietly dropped.
        QTest::newRow("the table's end inside a cell") << QString(v75).replace(QStringLiteral("<B>123</B>"), QStringLiteral("<B>123</B></TABLE>"))
                                                       << "tabellrad utanför tabellerna";
        QTest::newRow("a share above all of the pool") << QString(v75).replace(QStringLiteral("61%"), QStringLiteral("161%"))
                                                       << "mer än 100 %";
        // Cut down to a whole number this would be 100 and pass, so the limit has to be tested
        // before the decimals are dropped.
        QTest::newRow("a share of 100,9 %") << QString(v75).replace(QStringLiteral("61%"), QStringLiteral("100,9 %"))
                                            << "Streckandelen '100,9 %' för häst 4 är mer än 100 %";

        // Read to the parser's own end, the table whole and alone, the day and track of the page's own heading.
        const PageVariantPlace avd{pageLine(v75, QStringLiteral("Hail Mary")), QStringLiteral("Startnummer 3 står två gånger"),
                                   QStringLiteral("<H2>V75-3 Solvalla 2026-12-16</H2>"), Datum, Bana, QStringLiteral("Raden för häst '' har inte tabellens celler")};
        // The variants bring their own expected message in `fel`, some of it given by the place
        // built above.
        for (const PageVariant &v : pageVariants(v75, avd))
            QTest::newRow(qPrintable(QStringLiteral("leg page: ") + v.namn)) << v.sida << v.fel;
        const PageVariantPlace lopp{pageLine(vp, QStringLiteral("Mellby Free")), QStringLiteral("Startnummer 2 står två gånger"),
                                    QStringLiteral("<H2>Solvalla 2026-12-16 lopp 5</H2>"), Datum, Bana, QStringLiteral("Raden för häst '' har inte tabellens celler")};
        for (const PageVariant &v : pageVariants(vp, lopp))
            QTest::newRow(qPrintable(QStringLiteral("single-race page: ") + v.namn)) << v.sida << v.fel;
    }
    void badPagesChangeNoRow()
    {
        QFETCH(QString, text);
        QFETCH(QString, fel);
        const QString fore = digest();
        const Spelsida s = lasSpelsida(text, QStringLiteral("V75"), Datum, Bana);
        QVERIFY(!s.ok);
        QVERIFY2(s.fel.contains(fel), qPrintable(s.fel));
        QVERIFY(s.starter.isEmpty());
        // The refused page is handed to the store all the same. The store has to respect `ok`
        // itself, and not rely on its caller to stop first.
        sparaSpelsida(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V75"), s);
        QCOMPARE(digest(), fore);
    }

    // A post the race does not have is counted, not passed over in silence.
    void postNotInTheRaceIsCounted()
    {
        const QString text = sida(QStringLiteral("startlista_v75_avd3.html")).replace(QStringLiteral("cccccc\">4<"), QStringLiteral("cccccc\">7<"));
        const Spelsida s = lasSpelsida(text, QStringLiteral("V75"), Datum, Bana);
        QVERIFY2(s.ok, qPrintable(s.fel));
        const SpelsidaLagring r = sparaSpelsida(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V75"), s);
        // The page's four starts are all accounted for: posts 1 and 3 stored, post 2 scratched,
        // post 7 missing from the race. Post 4 is no longer named by the page and keeps its unset
        // columns.
        QCOMPARE(r.starter, 2);
        QCOMPARE(r.strukna, 1);
        QCOMPARE(r.saknade, 1);
        QCOMPARE(starter(5, "v25, v40"), (QStringList{"1 45 31", "3 123 8", "4 - -"}));
    }

    // Where the database holds the race's horses, the page's rows must be
    // them (number and name): another race's page stores nothing, however
    // its heading reads; the race's own page, read twice, stores as before.
    void aPageOfAnotherRaceStoresNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel"); // empty: the page is the race's
        const QString v75 = sida(QStringLiteral("startlista_v75_avd3.html"));
        const QString vp = sida(QStringLiteral("startlista_vp_lopp5.html"));
        QTest::newRow("the leg's page") << v75 << "";
        QTest::newRow("the race's page") << vp << "";
        QTest::newRow("another race's horses") << QString(v75)
                                                      .replace(QStringLiteral("Order By Stable"), QStringLiteral("Annan Ett"))
                                                      .replace(QStringLiteral("Mellby Free"), QStringLiteral("Annan Två"))
                                                      .replace(QStringLiteral("Hail Mary"), QStringLiteral("Annan Tre"))
                                                      .replace(QStringLiteral("Propulsion"), QStringLiteral("Annan Fyra"))
                                               << "4 av sidans 4 hästar är inte loppets";
        // Mellby Free keeps its name and number, so one horse in common is not enough for the page
        // to be taken as the race's.
        QTest::newRow("half of the horses another race's") << QString(vp)
                                                                  .replace(QStringLiteral("Order By Stable"), QStringLiteral("Annan Ett"))
                                                                  .replace(QStringLiteral("Hail Mary"), QStringLiteral("Annan Tre"))
                                                           << "sidan gäller ett annat lopp";
        // Swaps the names of posts 1 and 4 and of posts 2 and 3. X1 and X3 hold one name of each
        // pair meanwhile; without them the second replacement would leave both posts with the same
        // name. All four horses belong to the race, but none stands at its own number.
        QTest::newRow("the race's horses at other numbers") << QString(v75)
                                                                   .replace(QStringLiteral("Order By Stable"), QStringLiteral("X1"))
                                                                   .replace(QStringLiteral("Propulsion"), QStringLiteral("Order By Stable"))
                                                                   .replace(QStringLiteral("X1"), QStringLiteral("Propulsion"))
                                                                   .replace(QStringLiteral("Hail Mary"), QStringLiteral("X3"))
                                                                   .replace(QStringLiteral("Mellby Free"), QStringLiteral("Hail Mary"))
                                                                   .replace(QStringLiteral("X3"), QStringLiteral("Mellby Free"))
                                                            << "sidan gäller ett annat lopp";
    }
    void aPageOfAnotherRaceStoresNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, fel);
        // The ids are those init() gives the starts in prog, so each post now has a name to
        // compare with the page's.
        db().exec("DELETE FROM horse");
        db().exec("INSERT INTO horse (id, namn) VALUES (501, 'Order By Stable'), (502, 'Mellby Free'), (503, 'Hail Mary'), "
                  "(504, 'Propulsion')");
        const Spelsida s = lasSpelsida(text, QStringLiteral("V75"), Datum, Bana);
        QVERIFY2(s.ok, qPrintable(s.fel));
        const QString fore = digest();
        if (fel.isEmpty()) {
            QVERIFY(sparaSpelsida(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V75"), s).starter > 0);
            // A start the first reading scratched is still the race's.
            sparaSpelsida(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V75"), s);
            return;
        }
        // The reader accepted the page, as checked above, because it does not know the race's
        // horses. The refusal comes from the store, as an exception, and the digest afterwards
        // shows that nothing was written before it was thrown.
        try {
            sparaSpelsida(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V75"), s);
            QFAIL("another race's page was stored");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromStdString(e.what()).contains(fel), e.what());
        }
        QCOMPARE(digest(), fore);
    }

    void keptUnderItsName()
    {
        // The name is built from the kind of page, the day as yymmdd, the track's code and the
        // race: 2026-12-16 becomes 261216. A new Spelsida has `vp` unset and gives "streck";
        // setting it gives "odds", so the two pages of one race do not overwrite each other.
        Spelsida s;
        QCOMPARE(spelsidaFilnamn(s, Datum, QStringLiteral("S"), QStringLiteral("5")), QStringLiteral("streck_261216_S_5.html"));
        s.vp = true;
        QCOMPARE(spelsidaFilnamn(s, Datum, QStringLiteral("S"), QStringLiteral("5")), QStringLiteral("odds_261216_S_5.html"));
    }
};

QTEST_GUILESS_MAIN(TestSpelsida)
#include "tst_spelsida.moc"
