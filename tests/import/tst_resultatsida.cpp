/*
 * Runs Qt Test cases on the reading and storing of the operator's payout and race result pages.
 * Page text comes from saved test files, often with one spot altered by a text replacement, and
 * goes through a recogniser, then a reader that returns values or an error text, then a store
 * function that writes to a test database. The fixture owns that database and a data module
 * attached to it, and refills a small race day before each test row, so tests don't depend on what
 * an earlier one stored. Results are checked with single-row queries, and "nothing changed" is
 * checked by comparing digests of the stored tables before and after.
 */
#include "DayTracks.h"
#include "DbError.h"
#include "OperatorResultPage.h"
#include "PageVariants.h"
#include "SampleRaceDays.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <QtTest>

namespace {
// Returns a test page decoded as UTF-8. The path is built from the source directory given at build
// time, so the working directory of the test run doesn't matter.
QString sida(const QString &namn)
{
    QFile f(QStringLiteral(PEL_SOURCE_DIR "/tests/data/import/") + namn);
    // The QVERIFY macros can't be used in a function that returns a value, and an empty page would
    // make the refusal tests fail for the wrong reason, so a missing file ends the whole run.
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing test file %s", qPrintable(namn));
    return QString::fromUtf8(f.readAll());
}

// The day the saved pages carry. Tests use it both as the day asked for and as the text to replace
// when a page shall be of another day, so it must stay the same as the date in the files.
const QString Datum = QStringLiteral("2026-12-16");
// The readers take the track's name, as the page's heading writes it, while the store functions
// take its code, 'S' in the rows that init() makes.
const QString Bana = QStringLiteral("Solvalla");

// A race result page of Bollnäs 2025-06-05 race `lopp`, one row per start:
// placing, post, the horse's name as the page writes it (HTML), odds, km time.
QString bollnasLoppsida(int lopp, const QList<QStringList> &rader)
{
    // The race number goes in twice, in the heading and in the print link: a single arg() call
    // fills both places marked %1.
    QString t = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n<HTML>\n<HEAD>\n"
                               "<TITLE>Loppresultat</TITLE>\n</HEAD>\n<BODY>\n<H2>Bolln&auml;s 2025-06-05 lopp %1</H2>\n"
                               "<A href=\"javascript:skrivut('/ResultatServlet?action=loppresultat&betType=VP&print=true&race=%1')\">"
                               "Skriv ut</A>\n<TABLE border=0>\n"
                               "<TR><TH>Plac</TH><TH>Nr</TH><TH>H&auml;st</TH><TH>Kusk</TH><TH>Odds</TH><TH>Km-tid</TH></TR>\n")
                    .arg(lopp);
    int id = 0;
    // Each list must have five values, since at(4) is read without a check. The markers are filled
    // in order: the first arg() takes %1 and %2, the counter takes the lowest one left, %3, and
    // the last call fills %4 to %6. The name goes in unescaped, so entities such as &#39; reach
    // the reader as a page would hold them.
    for (const QStringList &r : rader)
        t += QStringLiteral("<TR><TD>%1</TD><TD>%2</TD><TD><A href=\"/HastDetaljServlet?id=%3\">%4</A></TD>"
                            "<TD><A href=\"/KuskServlet?id=9\">K Kusk</A></TD><TD>%5</TD><TD>%6</TD></TR>\n")
                 .arg(r.at(0), r.at(1))
                 .arg(++id)
                 .arg(r.at(2), r.at(3), r.at(4));
    return t + QStringLiteral("</TABLE>\n</BODY>\n</HTML>\n");
}
} // namespace

// The operator's payout and race result pages: what is read from them, what
// is stored, and pages that must store nothing.
class TestResultatsida : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after m_t, so that it is also destroyed before the test database it was attached
    // to, even if cleanupTestCase() is not reached.
    std::unique_ptr<Tdm> m_dm;

    // Can be called once initTestCase() has made the test database; before that m_t is null.
    const Db &db() const { return m_t->db(); }
    // Gives the first row of a query as one string, its values joined with "|", so that a whole
    // row is compared at once, as in "1|145a|123". NULL is written out as a word to tell it from
    // an empty string, and a query without rows gives "(ingen rad)" rather than an empty text.
    // Further rows are not looked at, so the query should point out one row.
    QString rad(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q = db().exec(sql, values);
        if (!q.next())
            return QStringLiteral("(ingen rad)");
        QStringList v;
        for (int i = 0; i < q.record().count(); ++i)
            v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        return v.join(u'|');
    }
    // Covers the four tables the tests expect the store functions to write. A change in another
    // table, such as horse or tvl, doesn't show in the digest.
    QString digest() const { return tableDigest(db(), {"utd", "prog", "lopp", "notering"}); }

private Q_SLOTS:
    // Qt Test runs this once, before the tests, and runs none of them if it fails. The exception
    // is caught here because one that leaves a test slot would end the program without a readable
    // reason.
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("resultatsida"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    // Qt Test calls this before each test function and again for each data row, so a test may
    // rename horses or delete rows freely.
    void init()
    {
        // The table ban is not among these: the tests that need tracks in it empty it and fill it
        // themselves.
        for (const char *t : {"tvl", "tvldag", "prog", "horse", "lopp", "notering", "utd"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The race day has id 40, the same as the utd row below.
        // payoutWithoutRowGetsTheRaceDaysRow() depends on it: with the utd row gone, 40 can come
        // from here alone.
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (40, '2026-12-16', 'S', 'V86')");
        // Race 1 is the V86's first leg; race 5 is the race of the result page (no leg of the V86).
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v86, distans, banforh) VALUES "
                  "(401, '2026-12-16', 'S', 1, 1, 'M', 'L'), (405, '2026-12-16', 'S', 5, NULL, 'M', 'T')");
        // The doubled quote is SQL for one apostrophe, so horse 2 is stored as "O´Neill's Dream":
        // an accent for the first apostrophe and a plain one for the second, the form the reader
        // gives for that name.
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'Order By Stable'), (2, 'O´Neill''s Dream'), "
                  "(3, 'Jägersro Kid'), (4, 'Åsa O´Hara'), (5, 'Hemma Kvar')");
        // Race 5 has one start for each case: number 3 with 40 m handicap in v43, number 1 with
        // none, number 5 with 20 m, and number 6, a horse that is not on the result page and must
        // be left as it is. Race 1 has the single horse the payout page gives as the winner of leg
        // 1, number 3.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v43, atgkod, verklspar) VALUES "
                  "(4011, 401, 1, 3, 0, 'a1', 3), "
                  "(4051, 405, 2, 3, 40, 'b2', 3), (4052, 405, 3, 1, 0, 'c3', 1), (4053, 405, 4, 5, 20, 'd4', 5), "
                  "(4054, 405, 5, 6, 0, 'e5', 6)");
        // Jägersro Kid already has its line for the race (from the result file), the others have none.
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, placering, tid) VALUES "
                  "(70, 3, '2026-12-16', 'S', 5, 1, NULL, NULL), (71, 1, '2026-11-01', 'J', 2, 4, '1', '133a')");
        // A V86 page has no payout for 5 or 4 correct, so 55 and 44 are there to show that storing
        // the page leaves those two columns alone.
        db().exec("INSERT INTO utd (id, datum, bana, typ, ratt5, ratt4) VALUES (40, '2026-12-16', 'S', 'V86', 55, 44)");
    }
    // The data module goes first, as it was attached through the test database and must not
    // outlive it.
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    // The kind is held as an int, so the scoped enum needs no registration as a test data type.
    // The third row shows that the recogniser looks at the bet type as well: a V64 payout page is
    // unknown when V86 is asked for.
    void recognisesThePage_data()
    {
        QTest::addColumn<QString>("fil");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("slag");
        QTest::addColumn<QString>("lopp");
        QTest::newRow("race result") << "res_lopp5.html" << "V86" << int(Resultatsidtyp::Lopp) << "5";
        QTest::newRow("V86 payout") << "res_v86_utdelning.html" << "V86" << int(Resultatsidtyp::Utdelning) << "";
        QTest::newRow("payout of another type") << "res_v64_utdelning.html" << "V86" << int(Resultatsidtyp::Okand) << "";
        QTest::newRow("error page") << "starttid_felsida.html" << "V86" << int(Resultatsidtyp::Okand) << "";
    }
    // The race number is handed back through the pointer. It starts empty and is expected to stay
    // so for the pages that are not race results, so a caller can't pick up a number from a payout
    // page.
    void recognisesThePage()
    {
        QFETCH(QString, fil);
        QFETCH(QString, typ);
        QFETCH(int, slag);
        QString lopp;
        QCOMPARE(int(kannaResultatsida(sida(fil), typ, &lopp)), slag);
        QTEST(lopp, "lopp");
    }

    // Winners are listed for eight legs and payouts for 4 to 8 correct whatever the bet type, with
    // an empty string where the type has no such leg or payout. That lets one test body check all
    // the types.
    void readsThePayoutPage_data()
    {
        QTest::addColumn<QString>("fil");
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QStringList>("vinnare");
        QTest::addColumn<QStringList>("ratt"); // 4..8
        // Amounts are expected without grouping and currency: "1 234 567 kr" for 8 correct is read
        // as "1234567".
        QTest::newRow("V86") << "res_v86_utdelning.html" << "V86"
                             << QStringList{"3", "12", "1", "7", "5", "2", "9", "4"}
                             << QStringList{"", "", "789", "12345", "1234567"};
        QTest::newRow("V64") << "res_v64_utdelning.html" << "V64" << QStringList{"3", "12", "1", "7", "5", "2", "", ""}
                             << QStringList{"84", "1203", "45610", "", ""};
        // A dead heat, as a leg's second row or as two horses in one cell:
        // the winner read last stays, as the result import keeps it, and
        // the later legs keep their own winners.
        // GS75 is played over seven legs and pays 7, 6 and 5 correct, as V75.
        QTest::newRow("GS75") << "res_gs75_utdelning.html" << "GS75" << QStringList{"3", "12", "1", "7", "5", "2", "9", ""}
                              << QStringList{"", "61", "789", "12345", ""};
        // Compared with the plain V86 row, only legs 3 and 6 differ: 8 instead of 1 and 11 instead
        // of 2. Had a second winner been counted as a leg of its own, the legs after it would have
        // moved one step.
        QTest::newRow("dead heats") << "res_v86_dodlopp.html" << "V86"
                                    << QStringList{"3", "12", "8", "7", "5", "11", "9", "4"}
                                    << QStringList{"", "", "789", "12345", "1234567"};
    }
    // Rows as the page may write them: the same values whatever the layout around them.
    void payoutPageRowsAreReadAsRows_data()
    {
        // The winners are not a column here, because these variants must all give the same eight.
        // Only the payouts for 6, 7 and 8 correct differ between the rows.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ratt"); // 6..8
        const QString utd = sida(QStringLiteral("res_v86_utdelning.html"));
        // Must match the file to the letter, with its line end. A replacement that finds nothing
        // changes nothing and gives no error, and the test would then pass on the untouched page,
        // so the text is looked for first.
        const QString rad2 = QStringLiteral("<TR><TD>2</TD><TD class=\"vinnare-avdelning\">12&nbsp;<A href=\"/HastDetaljServlet?view=resultat&id=1001\">Mellby Free</A></TD></TR>\n");
        QVERIFY(utd.contains(rad2));
        // replace() and remove() change the string they are called on, so each variant starts from
        // a copy of the page. Here leg 2 stands twice with the same winner, which must be read as
        // one leg and not push leg 3 to the next place.
        QTest::newRow("a leg's row doubled") << QString(utd).replace(rad2, rad2 + rad2)
                                             << QStringList{"789", "12345", "1234567"};
        // A point groups thousands and a comma starts the decimals, so "1.234.567,00 kr" gives
        // 1234567. Decimals are cut off and not rounded: "789,50 kr" gives 789.
        QTest::newRow("grouping by points, decimals") << QString(utd).replace(QStringLiteral("1 234 567 kr"), QStringLiteral("1.234.567,00 kr"))
                                                                .replace(QStringLiteral("789 kr"), QStringLiteral("789,50 kr"))
                                                        << QStringList{"789", "12345", "1234567"};
        QTest::newRow("winners without a heading row") << QString(utd).remove(QStringLiteral("<TR><TH>Avd</TH><TH>Vinnare</TH></TR>\n"))
                                                       << QStringList{"789", "12345", "1234567"};
        // A payout cell with the word Jackpot is no error: the page is still accepted and the
        // value for 8 correct is empty.
        QTest::newRow("jackpot") << QString(utd).replace(QStringLiteral("1 234 567 kr"), QStringLiteral("Jackpot"))
                                 << QStringList{"789", "12345", ""};
    }
    // The arrays are indexed by the leg's number and by the number correct, so index 0 is not
    // used: vinnare[1] is leg 1 and ratt[8] is the payout for 8 correct. The reader's own error
    // text is printed if it refuses the page.
    void payoutPageRowsAreReadAsRows()
    {
        QFETCH(QString, text);
        const Utdelningssida u = lasUtdelningssida(text, QStringLiteral("V86"), Datum, Bana);
        QVERIFY2(u.ok, qPrintable(u.fel));
        QStringList vinnare, ratt;
        for (int k = 1; k <= 8; ++k)
            vinnare << u.vinnare[k];
        for (int n = 6; n <= 8; ++n)
            ratt << u.ratt[n];
        QCOMPARE(vinnare, (QStringList{"3", "12", "1", "7", "5", "2", "9", "4"}));
        QTEST(ratt, "ratt");
    }
    // Reads the saved pages unaltered. QTEST compares with the column of the same name, so the
    // order in which the two lists are built, legs 1 to 8 and then 4 to 8 correct, has to follow
    // the data function.
    void readsThePayoutPage()
    {
        QFETCH(QString, fil);
        QFETCH(QString, typ);
        const Utdelningssida u = lasUtdelningssida(sida(fil), typ, Datum, Bana);
        QVERIFY2(u.ok, qPrintable(u.fel));
        QStringList vinnare, ratt;
        for (int k = 1; k <= 8; ++k)
            vinnare << u.vinnare[k];
        for (int n = 4; n <= 8; ++n)
            ratt << u.ratt[n];
        QTEST(vinnare, "vinnare");
        QTEST(ratt, "ratt");
    }

    // Checks the reader by itself, without the database, so the row of Främling, a horse init()
    // doesn't store, is returned like the others. Odds are cut to whole tenths, not rounded: 12,34
    // is 123.4 tenths and gives 123. The placing "0" of the third row is a value of its own,
    // different from a missing placing.
    void readsTheRaceResultPage()
    {
        const Loppresultat r = lasLoppresultat(sida(QStringLiteral("res_lopp5.html")), Datum, Bana);
        QVERIFY2(r.ok, qPrintable(r.fel));
        QCOMPARE(r.lopp, QStringLiteral("5"));
        QStringList rader;
        for (const LoppresultatRad &h : r.rader)
            rader << QStringList{h.plac, h.namn, h.odds, h.tid}.join(u'|');
        // 12,34 is 123 tenths, 3,57 is 35; the country mark goes and the first apostrophe becomes "´".
        QCOMPARE(rader, (QStringList{"1|O´Neill's Dream|123|145a", "2|Jägersro Kid|57|148", "0|Åsa O´Hara|35|150",
                                     "4|Främling|250|152"}));
        QCOMPARE(r.marginal, QStringLiteral("1 längd"));
    }

    // A track of the register the caller hands in, named in the heading
    // besides ours, refuses the page; without the register it is no track.
    void registerTrackInTheHeadingRefusesThePage()
    {
        // Solvalla is still named, in the brackets, so the test for our own track is met and the
        // refusal has to come from the other track. The replacement needs the exact heading of the
        // saved file.
        const QString text = sida(QStringLiteral("res_lopp5.html"))
                                 .replace(QStringLiteral("<H2>Solvalla 2026-12-16 lopp 5</H2>"),
                                          QStringLiteral("<H2>Sundbyholm 2026-12-16 lopp 5 (n&auml;sta: Solvalla)</H2>"));
        const Loppresultat r = lasLoppresultat(text, Datum, Bana, {QStringLiteral("Sundbyholm"), QStringLiteral("Solvalla")});
        QVERIFY(!r.ok);
        QVERIFY2(r.fel.contains(QStringLiteral("nämner även Sundbyholm")), qPrintable(r.fel));
        // A refused page hands out no rows, so a caller that forgets to look at ok has nothing to
        // store from it.
        QVERIFY(r.rader.isEmpty());
        // The operator's tracks alone do not hold it: the register is what tells.
        QVERIFY(lasLoppresultat(text, Datum, Bana).ok);
    }

    // What a browser does not show is no part of a cell: a placing hidden
    // for pages without scripts adds no digit.
    void hiddenTextIsNoPartOfACell()
    {
        // If the hidden 9 were counted as text of the cell, the placing would be read as "19".
        const QString text = sida(QStringLiteral("res_lopp5.html"))
                                 .replace(QStringLiteral("plac\">1<"), QStringLiteral("plac\">1<NOSCRIPT>9</NOSCRIPT><"));
        const Loppresultat r = lasLoppresultat(text, Datum, Bana);
        QVERIFY2(r.ok, qPrintable(r.fel));
        QCOMPARE(r.rader.first().plac, QStringLiteral("1"));
    }

    // A start the page gives no placing keeps its values, and is named.
    void startWithoutPlacingIsNamed()
    {
        // Empties the placing cell of the horse placed second. Its time is still on the page, but
        // without a placing neither value is written to its start, so both remain NULL. The number
        // of starts stored falls from 3 to 2, and the horse's name is returned so that the user
        // can be told.
        const QString text = sida(QStringLiteral("res_lopp5.html")).replace(QStringLiteral("plac\">2<"), QStringLiteral("plac\"><"));
        const Loppresultat r = lasLoppresultat(text, Datum, Bana);
        QVERIFY2(r.ok, qPrintable(r.fel));
        const LoppresultatLagring s = sparaLoppresultat(*m_dm, Datum, QStringLiteral("S"), r);
        QCOMPARE(s.starter, 2);
        QCOMPARE(s.utanResultat, QStringList{QStringLiteral("Jägersro Kid")});
        QCOMPARE(rad("SELECT plac, tid FROM prog WHERE id = 4052"), QStringLiteral("NULL|NULL"));
    }

    // Each row is read by itself: a row left out, or the rules between the
    // rows gone, loses no other horse.
    void raceResultRowsAreReadAsRows_data()
    {
        // The expected result is the names alone, in page order; the values of the last row are
        // checked in the test itself.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("namn");
        const QString lopp = sida(QStringLiteral("res_lopp5.html"));
        // Finds the start of the row placed second by its three empty cells and its placing. The
        // row then runs up to and including its line end: starting at 100 with the line end at
        // 180, the length is 180 + 1 - 100 = 81. Taking the line end along leaves no blank line
        // when the row is removed.
        const qsizetype b = lopp.indexOf(QStringLiteral("<TR><TD class=\"a\"></TD><TD class=\"a\"></TD><TD class=\"a\"></TD><TD class=\"plac\">2"));
        const QString rad2 = lopp.mid(b, lopp.indexOf(u'\n', b) + 1 - b);
        QTest::newRow("a row left out") << QString(lopp).remove(rad2)
                                        << QStringList{"O´Neill's Dream", "Åsa O´Hara", "Främling"};
        QTest::newRow("no rules between the rows")
            << QString(lopp).remove(QStringLiteral("<TR><TD colspan=20><HR></TD></TR>\n"))
            << QStringList{"O´Neill's Dream", "Jägersro Kid", "Åsa O´Hara", "Främling"};
    }
    // The last row's odds and time are checked along with the names, because a row read with the
    // cells of its neighbour could still give the right name. The margin must be found in both
    // variants as well.
    void raceResultRowsAreReadAsRows()
    {
        QFETCH(QString, text);
        const Loppresultat r = lasLoppresultat(text, Datum, Bana);
        QVERIFY2(r.ok, qPrintable(r.fel));
        QStringList namn;
        for (const LoppresultatRad &h : r.rader)
            namn << h.namn;
        QTEST(namn, "namn");
        QCOMPARE(r.rader.last().odds, QStringLiteral("250"));
        QCOMPARE(r.rader.last().tid, QStringLiteral("152"));
        QCOMPARE(r.marginal, QStringLiteral("1 längd"));
    }

    // Follows the path a caller takes: ask whether the page belongs to the day, read it, store it.
    // The store function returns the id of the utd row it wrote.
    void storesThePayouts()
    {
        const QString text = sida(QStringLiteral("res_v86_utdelning.html"));
        QVERIFY(utdelningssidanHorTillDagen(*m_dm, text, Datum, QStringLiteral("S"), QStringLiteral("V86")));
        const Utdelningssida u = lasUtdelningssida(text, QStringLiteral("V86"), Datum, Bana);
        QCOMPARE(sparaUtdelning(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V86"), QStringLiteral("40"), u), 40);
        // Eight winners and 8, 7 and 6 correct; 5 and 4 correct stay as they were.
        QCOMPARE(rad("SELECT ratt8, ratt7, ratt6, ratt5, ratt4, vinnare1, vinnare2, vinnare3, vinnare4, vinnare5, vinnare6, "
                     "vinnare7, vinnare8 FROM utd WHERE id = 40"),
                 QStringLiteral("1234567|12345|789|55|44|3|12|1|7|5|2|9|4"));
        // Storing the same page once more must leave the tables exactly as they are: no second utd
        // row and no value altered.
        const QString efter = digest();
        sparaUtdelning(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V86"), QStringLiteral("40"), u);
        QCOMPARE(digest(), efter);
    }

    // Opened without a row, the page goes to the race day's row; a missing row is made.
    void payoutWithoutRowGetsTheRaceDaysRow()
    {
        // With utd empty and "0" as the row's id, the id has to come from the race day, 40. The
        // track code is given in lower case and is expected in the table as 'S'.
        db().exec("DELETE FROM utd");
        const Utdelningssida u = lasUtdelningssida(sida(QStringLiteral("res_v86_utdelning.html")), QStringLiteral("V86"), Datum, Bana);
        QCOMPARE(sparaUtdelning(*m_dm, Datum, QStringLiteral("s"), QStringLiteral("V86"), QStringLiteral("0"), u), 40);
        QCOMPARE(rad("SELECT DATE(datum), bana, typ, ratt8, vinnare8 FROM utd WHERE id = 40"),
                 QStringLiteral("2026-12-16|S|V86|1234567|4"));
        // There is no race day on the 17th and no row id is given, so there is nothing to tie a
        // new row to. The store function throws instead of making up a row.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, sparaUtdelning(*m_dm, QStringLiteral("2026-12-17"), QStringLiteral("S"),
                                                                    QStringLiteral("V86"), QString(), u));
        // A row the opener names but has not written yet is made, not lost.
        db().exec("DELETE FROM utd");
        // A given id other than 0 wins over the race day's: 41 is used for the new row, although
        // the race day has 40. The table was just emptied, so the query can do without a
        // condition.
        QCOMPARE(sparaUtdelning(*m_dm, Datum, QStringLiteral("s"), QStringLiteral("V86"), QStringLiteral("41"), u), 41);
        QCOMPARE(rad("SELECT DATE(datum), bana, typ, ratt8, vinnare8 FROM utd"), QStringLiteral("2026-12-16|S|V86|1234567|4"));
    }

    // The page and its heading are right for the day; what differs is the database, where the
    // horse in the first leg has been given another name. So the answer rests on the horses and
    // not on date and track alone.
    void payoutPageOfAnotherDayIsNotTheDays()
    {
        db().exec("UPDATE horse SET namn = 'Annan Häst' WHERE id = 1");
        QVERIFY(!utdelningssidanHorTillDagen(*m_dm, sida(QStringLiteral("res_v86_utdelning.html")), Datum,
                                             QStringLiteral("S"), QStringLiteral("V86")));
    }

    // A horse's result reaches its start however the page writes the name
    // the race-day file stored: the check of the page's rows and the look-up
    // of each start compare names the same way (apostrophe forms, a country
    // mark, case, blanks). The race day is Bollnäs's sample file, imported.
    void nameFormsFindTheirStart_data()
    {
        QTest::addColumn<QString>("filnamn"); // the name in the race-day file
        QTest::addColumn<QString>("sidnamn"); // the name on the page (HTML)
        // The name as the sample file already has it. The rows that use it vary the page instead,
        // and the last rows vary the file's name as well.
        const QString oneill = QStringLiteral("O'Neill Kronos");
        QTest::newRow("apostrophe as the file writes it") << oneill << "O&#39;Neill Kronos";
        QTest::newRow("acute accent") << oneill << "O&acute;Neill Kronos";
        QTest::newRow("right single quote") << oneill << "O&#8217;Neill Kronos";
        QTest::newRow("grave accent") << oneill << "O`Neill Kronos";
        // Upper and lower case are mixed, a non-breaking space and a plain one stand between the
        // words, and a blank follows the name. All of that must be levelled out before the names
        // are compared.
        QTest::newRow("case and blanks") << oneill << "o&#39;neill&nbsp; KRONOS ";
        QTest::newRow("a country mark on the page") << oneill << "O&acute;Neill Kronos (SE)";
        QTest::newRow("a country mark in the file") << "Kronos Boy (US)"
                                                    << "Kronos Boy (US)";
        QTest::newRow("a country mark in the file only") << "Kronos Boy (US)"
                                                         << "Kronos Boy";
        QTest::newRow("mark and apostrophe in the file") << "O'Neill Kronos (US)"
                                                         << "O&acute;Neill Kronos";
    }
    // Takes each name the whole way: race-day file, import, result page, stored result, and last
    // the check of a payout page for the same day. A difference in how any one of these steps
    // compares names makes the row fail.
    void nameFormsFindTheirStart()
    {
        QFETCH(QString, filnamn);
        QFETCH(QString, sidnamn);
        // The import fills more tables than init() empties, so these are cleared too; otherwise a
        // row would meet the horses and starts imported by the row before it.
        for (const char *t : {"tvldag", "tvl", "pris", "prog", "horse", "hingst", "tranare", "agare", "kusk", "lopp", "tvlsum",
                              "tvlkva", "ban"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Gives the code BO the name that the heading made by bollnasLoppsida() carries. Without
        // it the reader could not match the page to the track.
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'BO', 'Bollnäs')");
        using namespace SampleRaceDays;
        QByteArray fil = file(QStringLiteral("250605bo.txt"));
        // The sample file already holds the first name, so it is edited only for the others. The
        // search text includes the letter before the name and the semicolon after it, so that
        // exactly that field is replaced and the file's format is kept.
        if (filnamn != QLatin1String("O'Neill Kronos"))
            fil = edited(fil, QStringLiteral("PO'Neill Kronos;"), QStringLiteral("P") + filnamn + u';');
        QCOMPARE(import(*m_dm, QStringLiteral("2025-06-05 BO Bollnäs V64"), QStringLiteral("250605bo.txt"), fil), QString());
        // The import stores the name just as the file has it, with its plain apostrophe and
        // country mark. The difference from the page is therefore still there when the result is
        // stored, and has to be bridged by the comparison of names.
        QCOMPARE(rad("SELECT h.namn FROM prog p JOIN tvl t ON t.id = p.tvlid JOIN horse h ON h.id = p.horseid "
                     "WHERE t.bana = 'BO' AND t.lopp = 2"),
                 filnamn);

        // One start with placing 1, number 1, odds "4,0" and time "15,5a". They are expected in
        // the start as 1, 40 tenths and 155a, and placing and time also in the horse's own line
        // for the race.
        const Loppresultat r = lasLoppresultat(bollnasLoppsida(2, {{"1", "1", sidnamn, "4,0", "15,5a"}}), QStringLiteral("2025-06-05"),
                                               m_dm->getbana(QStringLiteral("BO")), m_dm->trackNames());
        QVERIFY2(r.ok, qPrintable(r.fel));
        const LoppresultatLagring s = sparaLoppresultat(*m_dm, QStringLiteral("2025-06-05"), QStringLiteral("BO"), r);
        // Zero unknown horses and one start stored: the name was found, and not merely passed
        // over.
        QCOMPARE(s.okanda, 0);
        QCOMPARE(s.starter, 1);
        QCOMPARE(rad("SELECT p.plac, p.tid, p.v25 FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.bana = 'BO' AND t.lopp = 2"),
                 QStringLiteral("1|155a|40"));
        QCOMPARE(rad("SELECT l.placering, l.tid FROM lopp l JOIN prog p ON p.horseid = l.horseid JOIN tvl t ON t.id = p.tvlid "
                     "WHERE t.bana = 'BO' AND t.lopp = 2 AND l.datum = '2025-06-05'"),
                 QStringLiteral("1|155a"));
        // The payout page of the day is the day's by the same comparison of
        // the first leg's horses ("O'Hara Boy (US)" stands as "O´Hara Boy").
        db().exec("UPDATE horse h JOIN prog p ON p.horseid = h.id JOIN tvl t ON t.id = p.tvlid "
                  "SET h.namn = 'O''Hara Boy (US)' WHERE t.bana = 'BO' AND t.lopp = 1 AND p.spar = 3");
        // The V64 page has Order By Stable as number 3 in leg 1. It gets the name that number 3 of
        // race 1 was just given, but with an accent and without the country mark.
        const QString utd = sida(QStringLiteral("res_v64_utdelning.html")).replace(QStringLiteral("Order By Stable"),
                                                                                   QStringLiteral("O&acute;Hara Boy"));
        // Makes sure the replacement took effect; with the old name left in the page, a failure
        // further down would point at the wrong cause.
        QVERIFY(utd.contains(QStringLiteral("O&acute;Hara Boy")));
        QVERIFY(utdelningssidanHorTillDagen(*m_dm, utd, QStringLiteral("2025-06-05"), QStringLiteral("BO"), QStringLiteral("V64")));
    }

    // A day run at two tracks (the combined day "S/J" of a V86 whose legs
    // run at Solvalla and Jägersro): a payout page naming both, or either,
    // is the day's; a track outside the day still makes it another's.
    void payoutPageOfATwoTrackDay_data()
    {
        // Each heading takes the place of the one in the saved V86 page, so everything below it is
        // the same in all the rows and only the tracks and the day decide.
        QTest::addColumn<QString>("rubrik");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<bool>("ok");
        QTest::newRow("both tracks in the heading") << "<H2>V86 Solvalla och J&auml;gersro 2026-12-16</H2>" << "S/J" << true;
        QTest::newRow("the legs' tracks in the lead text")
            << "<H2>V86 2026-12-16 Solvalla</H2><P>Avd 1-4 Solvalla, avd 5-8 J&auml;gersro</P>" << "S/J" << true;
        // Either track of the day is enough. The page does not have to name both.
        QTest::newRow("the second track only") << "<H2>V86 J&auml;gersro 2026-12-16</H2>" << "S/J" << true;
        // "S_J" must give the same two tracks as "S/J".
        QTest::newRow("the combined code written with _") << "<H2>V86 Solvalla och J&auml;gersro 2026-12-16</H2>" << "S_J" << true;
        QTest::newRow("a track outside the day") << "<H2>V86 Solvalla och &Aring;by 2026-12-16</H2>" << "S/J" << false;
        QTest::newRow("another track's page") << "<H2>V86 &Aring;by 2026-12-16</H2>" << "S/J" << false;
        // The same heading that is accepted for the day "S/J" is refused for the day "S", where
        // Jägersro is a track outside the day.
        QTest::newRow("a one-track day, the heading naming two") << "<H2>V86 Solvalla och J&auml;gersro 2026-12-16</H2>" << "S"
                                                                 << false;
        QTest::newRow("another day") << "<H2>V86 Solvalla och J&auml;gersro 2026-12-17</H2>" << "S/J" << false;
    }
    void payoutPageOfATwoTrackDay()
    {
        QFETCH(QString, rubrik);
        QFETCH(QString, bana);
        QFETCH(bool, ok);
        // init() leaves this table alone, so rows from other tests may be in it. Åby is added
        // although no day here runs there: the reader is handed all the register's names, and
        // needs this one to see that a heading names a foreign track.
        db().exec("DELETE FROM ban");
        db().exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla'), (2, 'J', 'Jägersro'), (3, 'Å', 'Åby')");
        // Turns the day's track code into names in the order of the code, "S/J" into Solvalla and
        // Jägersro. The reader gets these as the tracks it may accept, and the whole register as
        // the tracks it must watch for.
        const QStringList namn = dagensBannamn(*m_dm, bana);
        const QStringList vantade = bana == u"S" ? QStringList{"Solvalla"} : QStringList{"Solvalla", "Jägersro"};
        QCOMPARE(namn, vantade);
        const QString text = sida(QStringLiteral("res_v86_utdelning.html"))
                                 .replace(QStringLiteral("<H2>V86 Solvalla 2026-12-16</H2>"), rubrik);
        const Utdelningssida u = lasUtdelningssida(text, QStringLiteral("V86"), Datum, namn, m_dm->trackNames());
        QVERIFY2(u.ok == ok, qPrintable(u.fel));
        // An accepted page is checked at its last leg, to show that the changed heading did not
        // disturb the tables. A refused one must end by telling the user that nothing has been
        // saved.
        if (ok)
            QCOMPARE(u.vinnare[8], QStringLiteral("4"));
        else
            QVERIFY(u.fel.endsWith(QStringLiteral("Inget är sparat.")));
    }

    // Of the page's four horses three have a start in race 5. Främling has none and is counted as
    // unknown, which is allowed as long as the rest fit.
    void storesTheRaceResult()
    {
        const Loppresultat r = lasLoppresultat(sida(QStringLiteral("res_lopp5.html")), Datum, Bana);
        const LoppresultatLagring s = sparaLoppresultat(*m_dm, Datum, QStringLiteral("S"), r);
        QCOMPARE(s.starter, 3);
        QCOMPARE(s.okanda, 1);
        QCOMPARE(rad("SELECT plac, tid, v25 FROM prog WHERE id = 4051"), QStringLiteral("1|145a|123"));
        // Placing 0 is stored as a 0 and not as NULL, so it can be told from a start the page said
        // nothing about.
        QCOMPARE(rad("SELECT plac, tid, v25 FROM prog WHERE id = 4053"), QStringLiteral("0|150|35"));
        // The horse that is in the race but not on the page keeps its three empty values.
        QCOMPARE(rad("SELECT plac, tid, v25 FROM prog WHERE id = 4054"), QStringLiteral("NULL|NULL|NULL"));
        // The existing line is completed; the winner's new line has handicap 40 m as "2".
        QCOMPARE(rad("SELECT placering, tid, odds, verklspar FROM lopp WHERE id = 70"), QStringLiteral("2|148|57|1"));
        // The new line is put together from several places: numbers and kusk ("b2") from the
        // start, distans "MT" from the race's distans 'M' and banforh 'T', and placing, time and
        // odds from the page.
        QCOMPARE(rad("SELECT spar, verklspar, tillagg, placering, tid, kusk, odds, distans FROM lopp "
                     "WHERE horseid = 2 AND lopp = 5"),
                 QStringLiteral("3|3|2|1|145a|b2|123|MT"));
        // A handicap of 20 m becomes "1" where 40 m became "2", so the value counts steps of 20 m.
        QCOMPARE(rad("SELECT tillagg FROM lopp WHERE horseid = 4 AND lopp = 5"), QStringLiteral("1"));
        // The page's margin is kept as a note on the winner, horse 2, in race 405.
        QCOMPARE(rad("SELECT id, horseid, tvlid, anm FROM notering"), QStringLiteral("1|2|405|1 längd"));

        // The same page again: the lines are written again, no second note.
        const QString efter = digest();
        // The counters tell of new rows, so both are 0 the second time, and the digest shows that
        // writing the lines again gave the same content.
        const LoppresultatLagring igen = sparaLoppresultat(*m_dm, Datum, QStringLiteral("S"), r);
        QCOMPARE(igen.noteringar, 0);
        QCOMPARE(igen.nyaRader, 0);
        QCOMPARE(digest(), efter);
    }

    // Where the database holds the race's horses, the page's rows must be
    // them (number and name): another race's page stores nothing, however
    // its heading reads. One horse of four the race lacks is counted.
    void aPageOfAnotherRaceStoresNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        const QString lopp = sida(QStringLiteral("res_lopp5.html"));
        // Främling is unknown to the race from the start, so three replaced names make 4 of 4
        // wrong. In the next variant one replaced name makes 2 of 4, which is refused too, while
        // the unaltered page with 1 of 4 is stored.
        QTest::newRow("another race's horses") << QString(lopp)
                                                      .replace(QStringLiteral("O&#39;Neill&#39;s Dream (US)"), QStringLiteral("Annan Ett"))
                                                      .replace(QStringLiteral("J&auml;gersro Kid"), QStringLiteral("Annan Två"))
                                                      .replace(QStringLiteral("&Aring;sa O'Hara (DE)"), QStringLiteral("Annan Tre"))
                                               << "4 av sidans 4 hästar är inte loppets";
        QTest::newRow("two of four another race's") << QString(lopp).replace(QStringLiteral("J&auml;gersro Kid"), QStringLiteral("Annan Två"))
                                                    << "2 av sidans 4 hästar är inte loppets";
        // Lets two horses change names with each other, so both belong to the race but stand at
        // the wrong numbers. The detour over "X" is needed: replacing one name directly by the
        // other would leave both rows with the same name, and the next step would change them
        // both.
        QTest::newRow("the race's horses at other numbers")
            << QString(lopp)
                   .replace(QStringLiteral("J&auml;gersro Kid"), QStringLiteral("X"))
                   .replace(QStringLiteral("&Aring;sa O'Hara (DE)"), QStringLiteral("J&auml;gersro Kid"))
                   .replace(QStringLiteral(">X<"), QStringLiteral(">&Aring;sa O'Hara (DE)<"))
            << "sidan gäller ett annat lopp";
    }
    // The reader accepts these pages, as it has no database to compare with; the refusal must come
    // from the store function. The digest is taken before the call, so a row written before the
    // check would be found.
    void aPageOfAnotherRaceStoresNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, fel);
        const Loppresultat r = lasLoppresultat(text, Datum, Bana);
        QVERIFY2(r.ok, qPrintable(r.fel));
        const QString fore = digest();
        try {
            sparaLoppresultat(*m_dm, Datum, QStringLiteral("S"), r);
            QFAIL("another race's page was stored");
        } catch (const std::runtime_error &e) {
            QVERIFY2(QString::fromStdString(e.what()).contains(fel), e.what());
        }
        QCOMPARE(digest(), fore);
    }

    // The winners must be the legs' horses where the database holds them.
    void winnersOfAnotherDayStoreNothing()
    {
        // Only leg 1 has a start in the database, so this is the one winner that can be compared.
        // The other seven legs have no horses to be checked against and are accepted as they
        // stand, as storesThePayouts() shows.
        const QString text = sida(QStringLiteral("res_v86_utdelning.html")).replace(QStringLiteral("Order By Stable"), QStringLiteral("Annan Häst"));
        const Utdelningssida u = lasUtdelningssida(text, QStringLiteral("V86"), Datum, Bana);
        QVERIFY2(u.ok, qPrintable(u.fel));
        const QString fore = digest();
        try {
            sparaUtdelning(*m_dm, Datum, QStringLiteral("S"), QStringLiteral("V86"), QStringLiteral("40"), u);
            QFAIL("another day's winners were stored");
        } catch (const std::runtime_error &e) {
            // The message must name the leg, the number and the horse, so that the user can see
            // which winner doesn't fit.
            QVERIFY2(QString::fromStdString(e.what()).contains(QStringLiteral("avdelning 1: 3 Annan Häst")), e.what());
        }
        QCOMPARE(digest(), fore);
    }

    // Pages that are refused say why and leave every touched table as it was.
    // The page's layout around its tables changes nothing.
    void pagesReadInTheirLayout_data()
    {
        QTest::addColumn<QString>("text");
        // The row names are temporary strings. That is allowed because newRow() takes its own copy
        // before the statement ends.
        for (const PageVariant &v : pageLayoutVariants(sida(QStringLiteral("res_lopp5.html"))))
            QTest::newRow(qPrintable(QStringLiteral("race page: ") + v.namn)) << v.sida;
        for (const PageVariant &v : pageLayoutVariants(sida(QStringLiteral("res_v86_utdelning.html"))))
            QTest::newRow(qPrintable(QStringLiteral("payout page: ") + v.namn)) << v.sida;
        // Variants of the heading that must still be accepted, the counterpart to the refused
        // headings in badPagesChangeNoRow_data().
        for (const PageVariant &v : pageHeadingControls(sida(QStringLiteral("res_lopp5.html")), QStringLiteral("<H2>Solvalla 2026-12-16 lopp 5</H2>"), Datum, Bana))
            QTest::newRow(qPrintable(QStringLiteral("race page: ") + v.namn)) << v.sida;
        for (const PageVariant &v : pageHeadingControls(sida(QStringLiteral("res_v86_utdelning.html")), QStringLiteral("<H2>V86 Solvalla 2026-12-16</H2>"), Datum, Bana))
            QTest::newRow(qPrintable(QStringLiteral("payout page: ") + v.namn)) << v.sida;
    }
    // Both kinds of page share the one column, and the recogniser chooses the reader as it would
    // for a user's page. The values checked lie at the end of their tables or after them, where a
    // reading that lost its place would show.
    void pagesReadInTheirLayout()
    {
        QFETCH(QString, text);
        if (kannaResultatsida(text, QStringLiteral("V86")) == Resultatsidtyp::Utdelning) {
            const Utdelningssida u = lasUtdelningssida(text, QStringLiteral("V86"), Datum, Bana);
            QVERIFY2(u.ok, qPrintable(u.fel));
            QCOMPARE(u.vinnare[8], QStringLiteral("4"));
            QCOMPARE(u.ratt[6], QStringLiteral("789"));
        } else {
            const Loppresultat r = lasLoppresultat(text, Datum, Bana);
            QVERIFY2(r.ok, qPrintable(r.fel));
            QCOMPARE(r.rader.size(), 4);
            QCOMPARE(r.marginal, QStringLiteral("1 längd"));
        }
    }

    // Each row is a page with one fault and a part of the error text it must give. The text
    // matters as much as the refusal: a page refused for some other reason than the intended one
    // would otherwise pass.
    void badPagesChangeNoRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        const QString lopp = sida(QStringLiteral("res_lopp5.html"));
        const QString utd = sida(QStringLiteral("res_v86_utdelning.html"));
        QTest::newRow("error page") << sida(QStringLiteral("starttid_felsida.html")) << "kan inte sparas";
        // Cut in the middle of the last horse's row. The three rows before it are whole, but they
        // must not be taken for the full result.
        QTest::newRow("cut race page") << lopp.left(lopp.indexOf(QStringLiteral("Fr&auml;mling"))) << "ofullständig";
        QTest::newRow("cut payout page") << utd.left(utd.indexOf(QStringLiteral("Antal vinnare"))) << "ofullständig";
        QTest::newRow("letters in odds") << QString(lopp).replace(QStringLiteral("12,34"), QStringLiteral("12,3x"))
                                         << "Oddset '12,3x'";
        QTest::newRow("letters in time") << QString(lopp).replace(QStringLiteral("14,8"), QStringLiteral("1a,8"))
                                         << "Kilometertiden '1a,8'";
        QTest::newRow("letters in placing") << QString(lopp).replace(QStringLiteral("plac\">2<"), QStringLiteral("plac\">2b<"))
                                            << "Placeringen '2b'";
        // The middle character of the last group is the letter O and not a zero. Dropping what
        // isn't a digit would have given 1235, a believable but wrong amount.
        QTest::newRow("letters in payout") << QString(utd).replace(QStringLiteral("12 345 kr"), QStringLiteral("12 3O5 kr"))
                                           << "7 rätt ('12 3O5 kr')";
        QTest::newRow("letters in winner") << QString(utd).replace(QStringLiteral("\">9&nbsp;"), QStringLiteral("\">9b&nbsp;"))
                                           << "avdelning 7";
        // The row of the horse with number 1. Doubled, it is refused, unlike a doubled leg in the
        // winners' table, since a start number can occur once in a race.
        const qsizetype b = lopp.indexOf(QStringLiteral("<TR><TD class=\"a\"></TD><TD class=\"a\"></TD><TD class=\"a\"></TD><TD class=\"plac\">2"));
        const QString rad2 = lopp.mid(b, lopp.indexOf(u'\n', b) + 1 - b);
        QTest::newRow("a race row doubled") << QString(lopp).replace(rad2, rad2 + rad2) << "Startnummer 1 står två gånger";
        // One cell too many ahead of the number, and in the next variant one too few ahead of the
        // placing. In both, the values would be read from the neighbouring columns, so the row is
        // refused as a whole.
        QTest::newRow("a race row with an extra cell")
            << QString(lopp).replace(QStringLiteral("<TD class=\"spar\"><FONT>1</FONT></TD>"),
                                     QStringLiteral("<TD></TD><TD class=\"spar\"><FONT>1</FONT></TD>"))
            << "En rad i resultattabellen";
        QTest::newRow("a race row shifted a cell")
            << QString(lopp).replace(QStringLiteral("<TD class=\"a\"></TD><TD class=\"plac\">2</TD>"), QStringLiteral("<TD class=\"plac\">2</TD>"))
            << "En rad i resultattabellen";
        const QString rad3 = QStringLiteral("<TR><TD>3</TD><TD class=\"vinnare-avdelning\">1&nbsp;");
        QTest::newRow("leg 9 where leg 3 belongs") << QString(utd).replace(rad3, QStringLiteral("<TR><TD>9</TD><TD class=\"vinnare-avdelning\">1&nbsp;"))
                                                   << "raden '9' där avdelning 3 skulle stå";
        // With leg 5 gone, the row of leg 6 comes where 5 is expected. Counting rows instead of
        // reading the leg's number would give leg 5 the winner of leg 6.
        QTest::newRow("a leg left out")
            << QString(utd).remove(QStringLiteral("<TR><TD>5</TD><TD class=\"vinnare-avdelning\">5&nbsp;<A href=\"/HastDetaljServlet?view=resultat&id=1004\">Aetos Kronos</A></TD></TR>\n"))
            << "raden '6' där avdelning 5 skulle stå";
        QTest::newRow("payout page of another day") << QString(utd).replace(Datum, QStringLiteral("2026-12-09"))
                                                    << "Sidan gäller 2026-12-09, inte 2026-12-16";
        QTest::newRow("a garbled number correct") << QString(utd).replace(QStringLiteral("<TR><TD>7</TD><TD>8</TD>"), QStringLiteral("<TR><TD>7x</TD><TD>8</TD>"))
                                                  << "Utdelningstabellen har raden '7x'";
        // A V86 pays for 8, 7 and 6 correct, so a row for 5 is an error even though the utd table
        // has a column for it.
        QTest::newRow("a number correct the type does not pay")
            << QString(utd).replace(QStringLiteral("<TR><TD>6</TD><TD>212</TD>"), QStringLiteral("<TR><TD>5</TD><TD>212</TD>"))
            << "Utdelningstabellen har raden '5'";
        // The row for 6 is relabelled 7, so 7 stands twice and 6 is missing. Letting the later row
        // win would store the payout for 6 correct as that for 7.
        QTest::newRow("a payout row twice") << QString(utd).replace(QStringLiteral("<TR><TD>6</TD><TD>212</TD>"), QStringLiteral("<TR><TD>7</TD><TD>212</TD>"))
                                            << "Utdelningstabellen har raden '7'";
        // A point is a thousands mark and must be followed by three digits. Read by dropping the
        // point, "789.50" would become 78950, a hundred times too much.
        QTest::newRow("a decimal point in a payout") << QString(utd).replace(QStringLiteral("789 kr"), QStringLiteral("789.50 kr"))
                                                     << "6 rätt ('789.50 kr') är inget belopp";
        // Points and spaces are each accepted as grouping, but not both within one amount.
        QTest::newRow("mixed grouping in a payout") << QString(utd).replace(QStringLiteral("1 234 567 kr"), QStringLiteral("1.234 567 kr"))
                                                    << "8 rätt ('1.234 567 kr') är inget belopp";
        QTest::newRow("race page of another day") << QString(lopp).replace(Datum, QStringLiteral("2026-12-09")) << "2026-12-09";
        // A payout the store's column cannot hold is refused by the reader, naming its cell.
        QTest::newRow("a payout past the column's range") << QString(utd).replace(QStringLiteral("12 345 kr"), QStringLiteral("2 147 483 648 kr"))
                                                          << "Utdelningen för 7 rätt ('2 147 483 648 kr') är större än en utdelning som kan sparas";
        // The amount in the variant above, 2 147 483 648, is 2 to the power 31, one more than a
        // signed 32-bit integer holds. This one is far beyond that and checks that the size is
        // judged on the whole number, not on what is left after an overflow.
        QTest::newRow("a payout of 15 digits") << QString(utd).replace(QStringLiteral("1 234 567 kr"), QStringLiteral("123 456 789 012 345 kr"))
                                               << "Utdelningen för 8 rätt ('123 456 789 012 345 kr') är större";
        // The whole page follows the noise and would be readable by itself, so the refusal is due
        // to the size.
        QTest::newRow("10 MB of noise") << QString(10 * 1024 * 1024, u'#') + lopp << "för stor";

        // The day and the track are read where the page says what it is about: its heading.
        const QString fot = QStringLiteral("<P>Sidan skapad 2026-12-16</P>\n</BODY>");
        // The order of the two replacements matters: the dates are changed first and the footer is
        // added afterwards, so the footer keeps the day asked for while the heading has another.
        QTest::newRow("payout page of another day, the day in its footer")
            << QString(utd).replace(Datum, QStringLiteral("2026-12-09")).replace(QStringLiteral("</BODY>"), fot)
            << "Sidan gäller 2026-12-09, inte 2026-12-16";
        QTest::newRow("race page of another day, the day in its footer")
            << QString(lopp).replace(Datum, QStringLiteral("2026-12-09")).replace(QStringLiteral("</BODY>"), fot)
            << "Sidan gäller 2026-12-09, inte 2026-12-16";
        // The same words in a plain paragraph are not a heading, so the page doesn't count as
        // saying which day it is about.
        QTest::newRow("race page without a dated heading")
            << QString(lopp).replace(QStringLiteral("<H2>Solvalla 2026-12-16 lopp 5</H2>"), QStringLiteral("<P>Solvalla 2026-12-16 lopp 5</P>"))
            << "anger inte i sin rubrik vilken dag";
        QTest::newRow("race page of another track") << QString(lopp).replace(QStringLiteral("<H2>Solvalla"), QStringLiteral("<H2>&Aring;by"))
                                                    << "Sidan gäller inte Solvalla";
        QTest::newRow("payout page of another track") << QString(utd).replace(QStringLiteral("V86 Solvalla"), QStringLiteral("V86 &Aring;by"))
                                                      << "Sidan gäller inte Solvalla";
        // The track's name must match as a whole word; a search for the bare text would find
        // Solvalla inside the longer name.
        QTest::newRow("a track whose name holds the track's") << QString(utd).replace(QStringLiteral("V86 Solvalla"), QStringLiteral("V86 Solvallatravet"))
                                                              << "Sidan gäller inte Solvalla";

        // Two tables that both read as the one the page holds: which one is meant cannot be told.
        const qsizetype t0 = lopp.indexOf(QStringLiteral("<TABLE border=0>"));
        const QString tabell = lopp.mid(t0, lopp.indexOf(QStringLiteral("</TABLE>"), t0) + 9 - t0);
        QTest::newRow("two result tables") << QString(lopp).replace(tabell, tabell + tabell) << "2 tabeller med rubrikerna Plac";
        // The end tag is 8 characters, so adding 9 takes its line end along and the copy starts on
        // a line of its own. The winners' table is the page's first one without attributes.
        const qsizetype u0 = utd.indexOf(QStringLiteral("<TABLE>"));
        const QString vinnare = utd.mid(u0, utd.indexOf(QStringLiteral("</TABLE>"), u0) + 9 - u0);
        QTest::newRow("two winner tables") << QString(utd).replace(vinnare, vinnare + vinnare) << "två tabeller med vinnare";
        // The search goes on one character after the start of the first table, which makes this
        // the second one, the table of payouts.
        const qsizetype u1 = utd.indexOf(QStringLiteral("<TABLE>"), u0 + 1);
        const QString utdTabell = utd.mid(u1, utd.indexOf(QStringLiteral("</TABLE>"), u1) + 9 - u1);
        QTest::newRow("two payout tables") << QString(utd).replace(utdTabell, utdTabell + utdTabell) << "2 tabeller med rubrikerna Antal rätt";

        // A page whose reading stops early, or that loses rows on the way, is not taken for the rows read.
        const QString rad2cell = QStringLiteral("<TD class=\"spar\"><FONT>1</FONT></TD>");
        QTest::newRow("a NUL byte in a row") << QString(lopp).replace(rad2cell, QStringLiteral("<TD class=\"spar\"><FONT>1") + QChar(0) + QStringLiteral("</FONT></TD>"))
                                             << "tecken som ingen webbsida har";
        // Nests the tags so deep that the page can't be read to its end. What was read up to that
        // point must not be used.
        QTest::newRow("300 unclosed bold tags in a cell") << QString(lopp).replace(rad2cell, QStringLiteral("<TD class=\"spar\">") + QStringLiteral("<B>").repeated(300) + QStringLiteral("1</TD>"))
                                                          << "kan inte läsas till sitt slut";
        // The table ends early, which leaves the rows of the remaining horses outside it. They
        // must be noticed, or the result would be stored with horses missing.
        QTest::newRow("the table's end inside a cell") << QString(lopp).replace(QStringLiteral("<B>57</B>"), QStringLiteral("<B>57</B></TABLE>"))
                                                       << "tabellrad utanför tabellerna";
        QTest::newRow("an open comment inside a cell") << QString(lopp).replace(QStringLiteral("<B>57</B>"), QStringLiteral("<B>57</B><!--"))
                                                       << "tar aldrig slut";
        // Here the comment does end, at the "-->" of the one added before the body's end, but by
        // then it has swallowed the rest of the table. The variant above has no such end, and
        // therefore gives another message.
        QTest::newRow("an open comment closed by a later one")
            << QString(lopp).replace(QStringLiteral("<B>57</B>"), QStringLiteral("<B>57</B><!--")).replace(QStringLiteral("</BODY>"), QStringLiteral("<!-- slut --></BODY>"))
            << "döljer tabellrader";

        // A placing is a number of the race or a code, not a letter that looks like a digit.
        QTest::newRow("an l for a 1 as placing") << QString(lopp).replace(QStringLiteral("plac\">1<"), QStringLiteral("plac\">l<"))
                                                 << "Placeringen 'l'";
        // A whole number is not enough; it must also be one that a race can have.
        QTest::newRow("a placing no race has") << QString(lopp).replace(QStringLiteral("plac\">4<"), QStringLiteral("plac\">91<"))
                                               << "Placeringen '91'";

        // Read to the parser's own end, the table whole and alone, the day and track of the page's own heading.
        const PageVariantPlace start{pageLine(lopp, QStringLiteral("J&auml;gersro Kid")),
                                     QStringLiteral("Startnummer 1 står två gånger i resultattabellen"),
                                     QStringLiteral("<H2>Solvalla 2026-12-16 lopp 5</H2>"), Datum, Bana, QStringLiteral("En rad i resultattabellen")};
        // Runs the common set of damaged pages on the row of one horse. Each variant brings the
        // error text it expects, built from the texts handed over in the place.
        for (const PageVariant &v : pageVariants(lopp, start))
            QTest::newRow(qPrintable(QStringLiteral("race page: ") + v.namn)) << v.sida << v.fel;
        // The same set for the payout table, with the row for 7 correct as the line that is
        // damaged.
        const PageVariantPlace utdelning{pageLine(utd, QStringLiteral("<TR><TD>7</TD><TD>8</TD>")),
                                         QStringLiteral("Utdelningstabellen har raden '7'"),
                                         QStringLiteral("<H2>V86 Solvalla 2026-12-16</H2>"), Datum, Bana, QStringLiteral("Utdelningstabellen har raden ''")};
        for (const PageVariant &v : pageVariants(utd, utdelning))
            QTest::newRow(qPrintable(QStringLiteral("payout page: ") + v.namn)) << v.sida << v.fel;
        // The winners' table: a doubled leg is a dead heat, and a second table
        // of winners (the rows an unclosed table took) is named as such.
        const PageVariantPlace vinnarrad{pageLine(utd, QStringLiteral("Hail Mary")), QString(), QString(), Datum, Bana};
        // The variants are chosen by words in their names, so renaming one in the common set can
        // drop it from this test without a failure. An unclosed table gets its own expected text,
        // because the rows it takes in make it read as a second table of winners.
        for (const PageVariant &v : pageVariants(utd, vinnarrad))
            if (v.namn.contains(QStringLiteral("TABLE")) || v.namn.contains(QStringLiteral("nested"))
                || v.namn.contains(QStringLiteral("<?")))
                QTest::newRow(qPrintable(QStringLiteral("payout page, winners: ") + v.namn))
                    << v.sida << (v.namn.contains(QStringLiteral("unclosed")) ? QStringLiteral("två tabeller med vinnare") : v.fel);
    }
    // A page that is not recognised as a payout page, the error page among them, goes to the race
    // reader. The two store functions treat a refused page differently: the one for payouts
    // throws, the one for race results returns without writing. Both are called on purpose, to
    // show that the tables stay the same even if a caller doesn't look at ok.
    void badPagesChangeNoRow()
    {
        QFETCH(QString, text);
        QFETCH(QString, fel);
        const QString fore = digest();
        QString lasfel;
        if (kannaResultatsida(text, QStringLiteral("V86")) == Resultatsidtyp::Utdelning) {
            const Utdelningssida u = lasUtdelningssida(text, QStringLiteral("V86"), Datum, Bana);
            QVERIFY(!u.ok);
            lasfel = u.fel;
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, sparaUtdelning(*m_dm, Datum, QStringLiteral("S"),
                                                                        QStringLiteral("V86"), QStringLiteral("40"), u));
        } else {
            const Loppresultat r = lasLoppresultat(text, Datum, Bana);
            QVERIFY(!r.ok);
            QVERIFY(r.rader.isEmpty());
            lasfel = r.fel;
            sparaLoppresultat(*m_dm, Datum, QStringLiteral("S"), r);
        }
        QVERIFY2(lasfel.contains(fel), qPrintable(lasfel));
        QCOMPARE(digest(), fore);
    }

    // A read page is kept under its own name; a name in use, or one that
    // leaves the html folder, moves nothing.
    void readPageIsKeptUnderItsName()
    {
        // The folder and its files are removed when dir goes out of scope, also when a check fails
        // and leaves the test early.
        QTemporaryDir dir;
        const auto skriv = [&dir](const QString &namn, const QByteArray &text) {
            QFile f(dir.filePath(namn));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        // The freshly read page lies under the fixed name RESTemp.html. The other file has another
        // content, so that overwriting it would be seen.
        skriv(QStringLiteral("RESTemp.html"), "ny");
        skriv(QStringLiteral("RES_261216_S_5.html"), "gammal");
        // The short date is year, month and day with two digits each: 261216 is 2026-12-16. The
        // file name is built the other way, from the full date to the short one.
        QCOMPARE(resultatsidansDatum(QStringLiteral("261216")), Datum);
        QCOMPARE(loppresultatFilnamn(Datum, QStringLiteral("S"), QStringLiteral("5")), QStringLiteral("RES_261216_S_5.html"));
        // The two refused names come before the accepted one, because a successful move takes
        // RESTemp.html away. That the last move works shows that the refused ones left the file in
        // place.
        QVERIFY(!flyttaResultatsida(dir.path(), QStringLiteral("RES_261216_S_5.html")));
        QVERIFY(!flyttaResultatsida(dir.path(), QStringLiteral("../utanfor.html")));
        QVERIFY(flyttaResultatsida(dir.path(), QStringLiteral("Res_261216_S.html")));
        QFile kvar(dir.filePath(QStringLiteral("RES_261216_S_5.html")));
        QVERIFY(kvar.open(QIODevice::ReadOnly));
        QCOMPARE(kvar.readAll(), QByteArray("gammal"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Res_261216_S.html"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("RESTemp.html"))));
    }

    // A statement that fails part-way undoes the whole page.
    void failedStatementUndoesThePage()
    {
        // The trigger makes the insert of the margin note fail, while the starts and the horses'
        // lines are written in the same call. The digest must be the old one afterwards, so those
        // writes have to be undone together with the note.
        const QString fore = digest();
        db().execDirect("CREATE TRIGGER notering_stopp BEFORE INSERT ON notering FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'");
        // The outcome is kept in a flag and checked after the trigger is dropped. A failed QVERIFY
        // leaves the function at once, and a trigger left behind would stop the notes of the tests
        // that follow.
        bool kastat = false;
        try {
            sparaLoppresultat(*m_dm, Datum, QStringLiteral("S"), lasLoppresultat(sida(QStringLiteral("res_lopp5.html")), Datum, Bana));
        } catch (const DbError &) {
            kastat = true;
        }
        db().execDirect("DROP TRIGGER notering_stopp");
        QVERIFY(kastat);
        QCOMPARE(digest(), fore);
    }
};

// Gives the program a main() with a core application and no GUI, so the tests run without a
// display. The class is declared in a .cpp file, so the generated meta-object code has to be
// included below it.
QTEST_GUILESS_MAIN(TestResultatsida)
#include "tst_resultatsida.moc"
