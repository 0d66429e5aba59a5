/*
 * Fills a test database with a small set of conversion factors and checks the time conversion
 * against sums worked out by hand. The cells of omrspar are inserted once, before the data module
 * is attached, and are shared by the tests; the tests of past lines empty lopp and insert their
 * own lines first. A single conversion divides the time by the factor of the old start's cell and
 * multiplies it by that of the new one. The history tests check which lines of a horse count and
 * how the results are rounded to text. A last group compares a direct reading of the time text
 * with the chain of string helpers it has to agree with.
 */
#include "KmTid.h"
#include "KmTimeForm.h"
#include "Spartid.h"
#include "Tdm.h"
#include "TestDb.h"
#include "UnitLib.h"

#include <QRandomGenerator>
#include <QtTest>
#include <memory>
#include <stdexcept>

// Past km times carried over to another post, start method and handicap with
// the cells of omrspar.
class TestSpartid : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Obtained from m_t and released before it: as the later member it is also destroyed first if
    // cleanupTestCase does not run.
    std::unique_ptr<Tdm> m_dm;
    // Counts on through all the tests. Emptying lopp does not set it back, so a line's id differs
    // with the tests run before it, and no test should rely on one.
    int m_loppid = 0;

    const Db &db() const { return m_t->db(); }

    // Adds one factor. Without segerp an invalid QVariant is bound, which stores NULL; the
    // conversion then has to give the percentage 0.
    void cell(const QString &typ, int dist, int spar, double varde, const QVariant &segerp = {})
    {
        // COALESCE turns the NULL that MAX gives for an empty table into 0, so the first cell gets
        // id 1.
        const int id = db().scalar("SELECT COALESCE(MAX(id), 0) + 1 FROM omrspar").toInt();
        db().exec("INSERT INTO omrspar (id, typ, dist, spar, varde, segerp) VALUES (?, ?, ?, ?, ?, ?)",
                  {id, typ, dist, spar, varde, segerp});
    }
    // Adds one past line for a horse. Track and race number are the same for all lines, so a
    // horse's lines are told apart by date and id. Passing {} as verklspar stores NULL, which is
    // not the same case as 0: see secondPass and handicapLines.
    void line(int horse, const QString &datum, const QString &tid, int spar, const QVariant &verklspar,
              const QString &placering, const QString &odds, const QString &tillagg = "", const QString &distans = "M")
    {
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, verklspar, distans, tillagg, placering, tid, odds) "
                  "VALUES (?, ?, ?, 'S', 1, ?, ?, ?, ?, ?, ?, ?)",
                  {++m_loppid, horse, datum, spar, verklspar, distans, tillagg, placering, tid, odds});
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A database that cannot be set up throws DbError. It is caught here so that the run ends
        // with the text from setupFailure instead of an uncaught exception.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("spartid"));
            // Distance class 2 answers to the letter M in the rows below, 1 to K and 3 to L. This
            // cell is the old start of many rows: 152 / 1.04 = 146.15.
            cell("V", 2, 1, 1.04, 10);
            cell("A", 2, 1, 0.98, 12.5);
            cell("A", 2, 3, 1.0, 8);
            // Factor without a percentage, used to show that the time is converted while
            // percentage and quotient become 0.
            cell("A", 2, 5, 1.0);
            cell("AG", 2, 1, 1.1);
            cell("VN", 2, 1, 1.05);
            cell("AT", 2, 1, 1.08);
            cell("V1", 2, 1, 1.02, 5);
            cell("V1G", 2, 1, 1.12);
            cell("V1N", 2, 1, 1.06);
            // Handicap, condition and break together have a cell of their own. There is no cell
            // VNG for the same case without a handicap, and the row "break on a heavy track"
            // depends on that.
            cell("V1NG", 2, 1, 1.15);
            cell("V1", 2, 4, 0.99, 6);
            // Factor 1 keeps the times 50 and 45 as they are, so those rows meet the limit of the
            // quotient exactly.
            cell("V", 1, 1, 1.0, 10);
            // Factor 2 is there to make a half: halfToEven divides 293 by it and gets 146.5.
            cell("V", 3, 1, 2.0, 0);
            cell("A", 3, 1, 1.0, 0);
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes before the database it was attached to.
        m_dm.reset();
        m_t.reset();
    }

    // The first four columns describe the run start, the next three the start to convert to, and
    // the last three what must come out. The expected values are written as the same sums the
    // conversion makes, so no rounding enters here. An empty nydist means that the time is only
    // taken to the reference, that is, divided by the old factor.
    void omrspartid_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("dist");
        QTest::addColumn<QString>("spar");
        QTest::addColumn<QString>("tillagg");
        QTest::addColumn<QString>("nydist");
        QTest::addColumn<QString>("nyttspar");
        QTest::addColumn<QString>("nytillagg");
        QTest::addColumn<double>("spartid");
        QTest::addColumn<double>("segerp");
        QTest::addColumn<double>("kvot");
        // 152 / 1.04 * 0.98 = 143.23; 12.5 * 100 / 93.23 = 13.41.
        QTest::newRow("volt post 1 to auto post 1") << "152" << "M" << "1" << "" << "AM" << "1" << "0"
                                                    << 152 / 1.04 * 0.98 << 12.5 << 12.5 * 100 / (152 / 1.04 * 0.98 - 50);
        // With no new start the percentage comes from the old cell: 10 * 100 / 96.15 = 10.40.
        QTest::newRow("to the reference only") << "152" << "M" << "1" << "" << "" << "" << ""
                                               << 152 / 1.04 << 10.0 << 10 * 100 / (152 / 1.04 - 50);
        // The distance is read without regard to blanks and case, and the handicap "0" counts as
        // none.
        QTest::newRow("empty post is post 1") << "152" << " m " << "" << "0" << "" << "" << ""
                                              << 152 / 1.04 << 10.0 << 10 * 100 / (152 / 1.04 - 50);
        QTest::newRow("post 0 is post 1") << "152" << "M" << "0" << "" << "" << "" << "" << 152 / 1.04 << 10.0
                                          << 10 * 100 / (152 / 1.04 - 50);
        // The break picks the factor of AG, 152 / 1.1 = 138.18, but the percentage 12.5 is that of
        // the plain cell A; the cell AG holds none.
        QTest::newRow("auto break") << "152ag" << "M" << "1" << "" << "" << "" << "" << 152 / 1.1 << 12.5
                                    << 12.5 * 100 / (152 / 1.1 - 50);
        QTest::newRow("slightly heavy") << "152" << "MN" << "1" << "" << "" << "" << "" << 152 / 1.05 << 10.0
                                        << 10 * 100 / (152 / 1.05 - 50);
        QTest::newRow("V after the distance is N") << "152" << "MV" << "1" << "" << "" << "" << "" << 152 / 1.05 << 10.0
                                                   << 10 * 100 / (152 / 1.05 - 50);
        // For an auto start T has its own cell AT, while the handicap row below finds V1N with the
        // same MT.
        QTest::newRow("heavy auto") << "152a" << "MT" << "1" << "" << "" << "" << "" << 152 / 1.08 << 12.5
                                    << 12.5 * 100 / (152 / 1.08 - 50);
        QTest::newRow("handicap") << "152" << "M" << "1" << "1" << "" << "" << "" << 152 / 1.02 << 5.0
                                  << 5 * 100 / (152 / 1.02 - 50);
        QTest::newRow("handicap and break") << "152g" << "M" << "1" << "1" << "" << "" << "" << 152 / 1.12 << 5.0
                                            << 5 * 100 / (152 / 1.12 - 50);
        QTest::newRow("handicap and condition") << "152" << "MT" << "1" << "1" << "" << "" << "" << 152 / 1.06 << 5.0
                                                << 5 * 100 / (152 / 1.06 - 50);
        QTest::newRow("handicap, condition, break") << "152g" << "MN" << "1" << "1" << "" << "" << "" << 152 / 1.15
                                                    << 5.0 << 5 * 100 / (152 / 1.15 - 50);
        // The old cell is not found, so the time comes back untouched with percentage and quotient
        // 0. The new cell A exists but must not be used on a time that was not taken to the
        // reference first.
        QTest::newRow("break on a heavy track") << "152g" << "MT" << "1" << "" << "AM" << "1" << "0" << 152.0 << 0.0 << 0.0;
        QTest::newRow("handicap class 4") << "152" << "M" << "1" << "4" << "AM" << "1" << "0" << 152.0 << 0.0 << 0.0;
        QTest::newRow("no distance class") << "152" << "X" << "1" << "" << "AM" << "1" << "0" << 152.0 << 0.0 << 0.0;
        // The new handicap is given in metres: 20 leads to type V1, here at post 4. 152 / 1.04 *
        // 0.99 = 144.69 and 6 * 100 / 94.69 = 6.34.
        QTest::newRow("volt with 20 m") << "152" << "M" << "1" << "" << "VM" << "4" << "20" << 152 / 1.04 * 0.99 << 6.0
                                        << 6 * 100 / (152 / 1.04 * 0.99 - 50);
        // A new cell that is not found differs from an old one: the time stays at the reference,
        // 146.15, and keeps the old cell's percentage 10.
        QTest::newRow("auto with a handicap has no cell") << "152" << "M" << "1" << "" << "AM" << "1" << "20" << 152 / 1.04
                                                          << 10.0 << 10 * 100 / (152 / 1.04 - 50);
        // The new cell is found but has no percentage, so the result is 0 and not the 12.5 of the
        // old cell. The time is 152 / 0.98 * 1.0 = 155.10.
        QTest::newRow("cell without a percentage") << "152a" << "M" << "1" << "" << "AM" << "5" << "" << 152 / 0.98
                                                   << 0.0 << 0.0;
        // At 50 or below the quotient would divide by zero or turn negative.
        QTest::newRow("time 50") << "50" << "K" << "1" << "" << "" << "" << "" << 50.0 << 10.0 << 0.0;
        QTest::newRow("time 45") << "45" << "K" << "1" << "" << "" << "" << "" << 45.0 << 10.0 << 0.0;
    }
    void omrspartid()
    {
        QFETCH(QString, tid);
        QFETCH(QString, dist);
        QFETCH(QString, spar);
        QFETCH(QString, tillagg);
        QFETCH(QString, nydist);
        QFETCH(QString, nyttspar);
        QFETCH(QString, nytillagg);
        QFETCH(double, spartid);
        QFETCH(double, segerp);
        QFETCH(double, kvot);
        // Start values that no row expects, so an output left unwritten fails even where 0 is the
        // right answer.
        double st = -1, sg = -1, kv = -1;
        ::omrspartid(*m_dm, tid, dist, spar, tillagg, nydist, nyttspar, nytillagg, st, sg, kv);
        QCOMPARE(st, spartid);
        QCOMPARE(sg, segerp);
        QCOMPARE(kv, kvot);
        // With the cells kept, as an update run keeps them: the second time every
        // cell (up to three categories) comes from what was kept.
        SpartidCeller celler(*m_dm);
        for (int gang = 0; gang < 2; ++gang) {
            // Set back in each round; otherwise the values of the round before would pass for new
            // ones.
            st = sg = kv = -1;
            ::omrspartid(*m_dm, tid, dist, spar, tillagg, nydist, nyttspar, nytillagg, st, sg, kv);
            QCOMPARE(st, spartid);
            QCOMPARE(sg, segerp);
            QCOMPARE(kv, kvot);
        }
    }

    void worked()
    {
        double st = 0, sg = 0, kv = 0;
        ::omrspartid(*m_dm, "152", "M", "1", "", "AM", "1", "0", st, sg, kv);
        // The same start as the first row of omrspartid, now rounded: 143.23 becomes 143 and 13.41
        // * 10 becomes 134. These are the first and third figures lastspartid gives for a 152
        // line.
        QCOMPARE(roundHalfEven(st), 143);
        QCOMPARE(roundHalfEven(kv * 10), 134);
    }

    // Each row spoils one argument of a conversion that otherwise works. An empty new post is an
    // error here because a new distance, AM, is given; an empty old post would count as 1.
    void badInput_data()
    {
        QTest::addColumn<QString>("tid");
        QTest::addColumn<QString>("spar");
        QTest::addColumn<QString>("nyttspar");
        QTest::newRow("post not a number") << "152" << "x" << "1";
        QTest::newRow("no digits") << "abc" << "1" << "1";
        QTest::newRow("no new post") << "152" << "1" << "";
    }
    void badInput()
    {
        QFETCH(QString, tid);
        QFETCH(QString, spar);
        QFETCH(QString, nyttspar);
        double st = 0, sg = 0, kv = 0;
        // Passes only for std::invalid_argument or a type derived from it; returning normally
        // fails the test.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 ::omrspartid(*m_dm, tid, "M", spar, "", "AM", nyttspar, "0", st, sg, kv));
    }

    // The expected text is newest time, best time, quotient in tenths and win percentage, each a
    // rounded whole number. The percentage 12.5 is shown as 12, since halves go to the even
    // neighbour.
    void lastspartid_data()
    {
        QTest::addColumn<int>("antal");
        QTest::addColumn<QString>("startsatt");
        QTest::addColumn<QString>("distans");
        QTest::addColumn<QString>("tillagg");
        QTest::addColumn<QString>("expected");
        // Lines of horse 80, newest first: 152 and 148 from post 1 with odds.
        QTest::newRow("newest and best") << 6 << "A" << "M" << "0" << "143|139|134|12";
        // With one line to look at, the 148 line falls outside and the best time is the newest:
        // 143 instead of 139.
        QTest::newRow("N = 1") << 1 << "A" << "M" << "0" << "143|143|134|12";
        // No cell answers to distance S, so both times stay at the reference: 152 / 1.04 = 146.15
        // and 148 / 1.04 = 142.31. The quotient is 10 * 100 / 96.15 = 10.40, shown as 104.
        QTest::newRow("new cell missing") << 6 << "A" << "S" << "0" << "146|142|104|10";
    }
    void lastspartid()
    {
        QFETCH(int, antal);
        QFETCH(QString, startsatt);
        QFETCH(QString, distans);
        QFETCH(QString, tillagg);
        db().exec("DELETE FROM lopp");
        line(80, "2024-04-20", "152", 1, 1, "3", "45");
        line(80, "2024-04-10", "148", 1, 1, "1", "20");
        // Run the day after the date passed in. If it were counted, its 120 would be both newest
        // and best.
        line(80, "2024-05-02", "120", 1, 1, "1", "20");
        // The number of lines to search is read from the data module, which the tests share, so it
        // has to be set before the call.
        m_dm->bestatidantal = antal;
        QString senaste, besta, kvot, segerp;
        ::lastspartid(*m_dm, 80, "2024-05-01", startsatt, distans, "1", "1", tillagg, senaste, besta, kvot, segerp);
        QTEST(QStringList({senaste, besta, kvot, segerp}).join('|'), "expected");
    }

    // Lines without odds or placed "d" count only when no line has both: then to the drawn post.
    void secondPass()
    {
        db().exec("DELETE FROM lopp");
        line(81, "2024-04-20", "152", 1, 1, "d", "45");
        line(81, "2024-04-10", "150", 1, 1, "2", "");
        // Has neither odds nor an actual post and stays out even of this second choice: 149 / 1.04
        // = 143.27 would otherwise make the best time 143 instead of 144.
        line(81, "2024-04-05", "149", 1, {}, "2", "");
        m_dm->bestatidantal = 6;
        QString senaste, besta, kvot, segerp;
        ::lastspartid(*m_dm, 81, "2024-05-01", "A", "M", "3", "1", "0", senaste, besta, kvot, segerp);
        // 152 / 1.04 = 146.15 and 150 / 1.04 = 144.23 at post 3 (factor 1, 8 %): 8 * 100 / 96.15.
        QCOMPARE(QStringList({senaste, besta, kvot, segerp}).join('|'), QString("146|144|83|8"));
    }

    // A handicap line is converted from its actual post; without one its handicap is dropped.
    void handicapLines()
    {
        db().exec("DELETE FROM lopp");
        // The drawn post 9 has no cell, so the percentage can only be right if the actual post 4
        // is used.
        line(82, "2024-04-20", "152", 9, 4, "3", "45", "1");
        m_dm->bestatidantal = 6;
        QString senaste, besta, kvot, segerp;
        ::lastspartid(*m_dm, 82, "2024-05-01", "V", "M", "4", "4", "20", senaste, besta, kvot, segerp);
        // Old cell V1 at post 4 (0.99), new cell V1 at post 4 (0.99): the time comes back.
        QCOMPARE(senaste, QString("152"));
        // The time alone would not tell: omrspartid also returns 152 unchanged when the old cell
        // is not found, but then with percentage 0.
        QCOMPARE(segerp, QString("6"));
        // No WHERE is needed, as lopp holds just the one line. An actual post of 0 counts as none,
        // and the drawn post is set to 1 so that the plain V cell is found.
        db().exec("UPDATE lopp SET verklspar = 0, spar = 1");
        ::lastspartid(*m_dm, 82, "2024-05-01", "V", "M", "4", "4", "20", senaste, besta, kvot, segerp);
        // Without an actual post the line counts as a plain volt start from post 1: 152 / 1.04 * 0.99.
        QCOMPARE(senaste, QString("145"));
    }

    // The post-converted time rounds halves to the even neighbour: 293 / 2 = 146.5.
    void halfToEven()
    {
        db().exec("DELETE FROM lopp");
        // Distance L takes 293 through V with factor 2 and then A with factor 1, giving exactly
        // 146.5. Rounding halves upwards would show 147.
        line(83, "2024-04-20", "293", 1, 1, "3", "45", "", "L");
        QString senaste, besta, kvot, segerp;
        ::lastspartid(*m_dm, 83, "2024-05-01", "A", "L", "1", "1", "0", senaste, besta, kvot, segerp);
        QCOMPARE(senaste, QString("146"));
        // Both L cells have percentage 0, and the outputs are then written as "0", not left empty.
        QCOMPARE(kvot, QString("0"));
        QCOMPARE(segerp, QString("0"));
    }

    // A newest line without a win percentage takes it from the next one.
    void percentageFromAnOlderLine()
    {
        db().exec("DELETE FROM lopp");
        // Post 5 has factor 1 and no percentage. The new start is an auto start with a handicap,
        // which has no cell, so this line stays at 152 / 1.0 = 152. It still gives the newest
        // time, while quotient and percentage come from the line below it.
        line(84, "2024-04-20", "152a", 5, 5, "3", "45");
        line(84, "2024-04-10", "150a", 1, 1, "3", "45");
        QString senaste, besta, kvot, segerp;
        ::lastspartid(*m_dm, 84, "2024-05-01", "A", "M", "1", "1", "20", senaste, besta, kvot, segerp);
        // 150 / 0.98 = 153.06: 12.5 * 100 / 103.06 = 12.13; 12.5 rounds to the even 12.
        QCOMPARE(QStringList({senaste, kvot, segerp}).join('|'), QString("152|121|12"));
    }

    // A past line's time read in place equals the time as the stored form, the
    // capitals, the digits, the whole number and the key make it, one after the other.
    void lineTimeReadInPlace_data()
    {
        QTest::addColumn<QString>("tid");
        // Covers the letters alone and in both cases, commas in odd places, a leading zero,
        // blanks, values on both sides of 50 and 500, and the largest 32-bit int with the number
        // after it.
        for (const char *t : {"", "152", "15,2", "1,5,2", "152a", "152AG", "15g", "15G", "15a", "15ag", "5", "5a", "5g", "a",
                              "g", ",", ",,", "7,,", "0150", "499", "500", "50", "49", " 152 ", "99999999999", "2147483647",
                              "2147483648", "1:15,2a", "x1y2z3", "15,G", "1,5G"})
            QTest::newRow(t) << QString::fromLatin1(t);
        // Random texts of the characters a time is made of, and a few it is not.
        QRandomGenerator slump(20261218);
        // The comma stands twice and is therefore drawn twice as often as any other character.
        const QString tecken = QStringLiteral("0123456789,,aAgGkx :-");
        // The generator starts from a fixed seed, so each run tests the same 3000 texts and a
        // failure can be repeated.
        for (int i = 0; i < 3000; ++i) {
            QString t;
            // bounded(7) gives 0 to 6, so empty texts are drawn too.
            for (int n = int(slump.bounded(7)); n > 0; --n)
                t += tecken.at(slump.bounded(int(tecken.size())));
            // The number keeps the row names apart when the same text is drawn twice, and the text
            // itself shows which input failed.
            QTest::newRow(qPrintable(QStringLiteral("slump %1 '%2'").arg(i).arg(t))) << t;
        }
    }
    void lineTimeReadInPlace()
    {
        QFETCH(QString, tid);
        // The expected values are built the long way, one helper after the other. spartidLinjetid
        // gets the raw text and must reach the same result, so a change in any of these helpers
        // has to be followed there.
        const QString t = versaler(kmTimeStoredForm(tid));
        const QString siffror = siffrorkomma(t);
        // The letters are put after the digits, A before G, whatever their order in the text:
        // digits 152 with both letters become "152AG" before the key is made.
        QString tidtext = siffror;
        if (t.contains(u'A'))
            tidtext += u'A';
        if (t.contains(u'G'))
            tidtext += u'G';
        const SpartidLinjetid l = spartidLinjetid(tid);
        QCOMPARE(l.varde, texttillheltal(siffror));
        QCOMPARE(l.auto_, t.contains(u'A'));
        QCOMPARE(l.galopp, t.contains(u'G'));
        QCOMPARE(l.nyckel, numerisk(timeKey(tidtext)));
    }

    void noLinesLeavesOutputs()
    {
        // Four different texts, so that a cleared or swapped output shows. Horse 99 gets no line
        // in any of these tests, so lopp need not be emptied. A caller has to give the outputs
        // their values beforehand, since they are left as they were.
        QString senaste = "a", besta = "b", kvot = "c", segerp = "d";
        ::lastspartid(*m_dm, 99, "2024-05-01", "A", "M", "1", "1", "0", senaste, besta, kvot, segerp);
        QCOMPARE(QStringList({senaste, besta, kvot, segerp}).join('|'), QString("a|b|c|d"));
    }
};

// Runs without a GUI application, as nothing here opens a window. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestSpartid)
#include "tst_spartid.moc"
