/*
 * Checks the look-ups behind a start's figures against a real test database, with a fixed clock.
 * The database and data module are made once. Before each test function or data row the tables are
 * emptied and the module's settings and held data renewed, so each case inserts just the rows it
 * reads. The calls mostly return through reference arguments, so several tests pass preset
 * variables to show whether a value was written or left alone. Wider results are joined into one
 * string and compared whole, which makes a failure show all figures at once.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "DriverFigures.h"
#include "HorseForm.h"
#include "StartLookups.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The figures a start update draws from a horse's past lines, the driver-start
// set and the registers, on a test database.
class TestStartLookups : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after m_t because it works on that database: members are destroyed in reverse
    // order, so the module goes first.
    std::unique_ptr<Tdm> m_dm;
    // The day matches the race date "2025-06-10" that most tests pass.
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }

    // Not reset between tests. That does no harm, since lopp is emptied each time and the ids need
    // only be unique.
    int m_loppid = 0;
    // A past-race line of horse 1: date, track, race number, placing, distance, time.
    void rad(const QString &datum, const QString &bana, int lopp, const QString &plac, const QString &distans, const QString &tid,
             int horseid = 1)
    {
        exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, placering, distans, tid) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {++m_loppid, horseid, datum, bana, lopp, plac, distans, tid});
    }
    // Puts the form figures on one line in a fixed order. Each arg() fills the lowest-numbered
    // marker left, so the order of the calls must follow the numbers in the text.
    static QString figurer(const Horsestatistik &s)
    {
        return QStringLiteral("plats %1 seger %2 menkert %3 medel %4 galopp %5 raka %6 uppehall %7 | dist %8 %9 %10 %11 tid %12 "
                              "| banfh %13 %14 %15 %16 | auto %17 | v75 %18 %19 %20")
            .arg(s.platsp).arg(s.segerp).arg(s.menkert).arg(s.medelplac).arg(s.galopp).arg(s.raka).arg(s.uppehall)
            .arg(s.distmedel).arg(s.distseger).arg(s.distplats).arg(s.distsegrar).arg(s.disttid)
            .arg(s.banfhmedel).arg(s.banfhseger).arg(s.banfhplats).arg(s.banfhsegrar).arg(s.autokort)
            .arg(s.v75starter).arg(s.v75segrar).arg(s.v75proc);
    }

private Q_SLOTS:
    // Runs once, before the first test. The clock is installed before the database and module are
    // set up, so they already see the fixed time. A DbError becomes a failure here, and Qt Test
    // then runs none of the test functions.
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("startlookups"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The module is released before its database, and the clock is uninstalled because m_clock
        // dies with this object.
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }
    // Qt Test calls this before every test function and every data row. The order matters: tables
    // are emptied first, so that nothing renewed afterwards can pick up rows of an earlier case.
    void init()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "hingst", "tranare", "agare", "ban", "age", "lopp", "omr", "raka",
                              "galopp", "uppehall", "spar", "sparklass"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        dm().installningglobala();
        // Set after installningglobala() so that the tests run with these values whatever that
        // call does. An oplacerad of 8 is what a placing of "0" counts as in the mean placings.
        dm().kuskdgr = 180;
        dm().oplacerad = 8;
        dm().stangvarcacher();
        dm().glomomrtabeller();
        dm().dsraka->close();
    }

    // ---- driver figures ----

    void driverFigures_data()
    {
        QTest::addColumn<QStringList>("starter"); // track:V75 leg:placing of driver 7's earlier starts
        QTest::addColumn<QString>("figurer");      // kuskp kusks kuskbanp kuskbans kuskv75p kuskv75s at track S
        QStringList nio;
        for (int i = 0; i < 9; ++i)
            nio << (i < 3 ? "S:0:1" : "S:0:4");
        // Under ten starts the expected rate fits a fifth of the win percentage, cut to a whole
        // number: 3 of 9 is 33, giving 6. The tenth start in the next row brings the full rate, 3
        // of 10 giving 30.
        QTest::newRow("9 starter 3 segrar") << nio << "6 3 6 3 0 0";
        QTest::newRow("10 starter 3 segrar") << (QStringList(nio) << "S:0:5") << "30 3 30 3 0 0";
        QTest::newRow("inga starter på banan") << QStringList{"J:0:1", "J:0:2"} << "10 1 0 0 0 0";
        // Three groups from the same starts: 3 wins of 4 in all is 75, giving 15; 3 of 3 at S is
        // 100, giving 20; 1 of 2 in V75 legs is 50, giving 10. A leg of 0 and a NULL leg (N) both
        // stay out of the V75 group.
        QTest::newRow("V75-avdelningar") << QStringList{"S:3:1", "J:5:2", "S:N:1", "S:0:1"} << "15 3 20 3 10 1";
        // The placing is matched as exact text, so "01" and "10" are starts but not wins: 1 of 3
        // is 33, giving 6.
        QTest::newRow("bara placering 1 är seger") << QStringList{"S:0:01", "S:0:10", "S:0:1"} << "6 1 6 1 0 0";
        QTest::newRow("inga starter") << QStringList{} << "0 0 0 0 0 0";
    }
    void driverFigures()
    {
        QFETCH(QStringList, starter);
        QFETCH(QString, figurer);
        int id = 0;
        for (const QString &s : starter) {
            // Fields are track, V75 leg and placing, with N as the leg for NULL.
            const QStringList d = s.split(':');
            ++id;
            exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (?, '2025-06-01', ?, ?, ?)",
                 {id, d[0], id, d[1] == "N" ? QVariant() : QVariant(d[1].toInt())});
            exec("INSERT INTO prog (id, tvlid, spar, kusk, plac) VALUES (?, ?, 1, 7, ?)", {id, id, d[2]});
            // Another driver in the same races, and a start of driver 7 still without a result.
            exec("INSERT INTO prog (id, tvlid, spar, kusk, plac) VALUES (?, ?, 2, 8, '1')", {100 + id, id});
            // An empty placing must not count as a start. If it did, the nine-start case would
            // have 18 starts and leave the under-ten rule. The offsets 100 and 200 keep the ids of
            // the three drivers apart.
            exec("INSERT INTO prog (id, tvlid, spar, kusk, plac) VALUES (?, ?, 3, 7, '')", {200 + id, id});
        }
        // The race being updated. Its id lies above those of the earlier races, 1 to 10 at most,
        // since laddakuskstat() takes its history as a range of race ids.
        exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (50, '2025-06-10', 'S', 1)");
        laddakuskstat(dm(), 1, 50, {7, 8});
        int kp, ks, kbp, kbs, kvp, kvs;
        getKuskStatistik3(dm(), 50, 7, 0, "2025-06-10", "S", kp, ks, kbp, kbs, kvp, kvs);
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6").arg(kp).arg(ks).arg(kbp).arg(kbs).arg(kvp).arg(kvs), figurer);
    }

    void driverFiguresWithoutSet()
    {
        laddakuskstat(dm(), 1, 50, {});
        // Preset to 9 so that the zero sum shows the outputs are written even when no driver was
        // loaded.
        int kp = 9, ks = 9, kbp = 9, kbs = 9, kvp = 9, kvs = 9;
        getKuskStatistik3(dm(), 50, 7, 0, "2025-06-10", "S", kp, ks, kbp, kbs, kvp, kvs);
        QCOMPARE(kp + ks + kbp + kbs + kvp + kvs, 0);
    }

    // ---- horse form figures ----

    void formFigures()
    {
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-06-01', 'S', 'V75'), (2, '2025-04-20', 'S', 'V75'), "
             "(3, '2025-03-15', 'J', 'V64')");
        rad("2025-06-01", "S", 5, "1", "M", "145a");   // a V75 leg, won
        rad("2025-05-20", "S", 2, "k", "M", "130a");   // not counted at all
        rad("2025-05-10", "J", 4, "3", "MN", "150ag"); // a break, but placed
        rad("2025-04-20", "S", 6, "0", "K", "139a");   // a V75 leg, unplaced: counts as oplacerad
        rad("2025-04-01", "S", 1, "5", "LT", "160g");  // a break behind a newest win: not counted
        rad("2025-03-15", "J", 3, "2", "M", "148");    // volt start at the distance
        rad("2025-03-01", "J", 2, "1", "K", "99a");    // a time that is not three digits
        Horsestatistik s;
        gethorsestatistik2(dm(), 1, 1, 150, "2025-06-10", "M", "A", s);
        // Six lines count, with placings 1, 3, 8, 5, 2, 1. Four in the first three give 66 and two
        // wins 33; the newest five give 19 * 10 / 5 = 38. Nine days since the last race is 1 week.
        // MN counts as M, so the distance group is 1, 3, 2. The auto group is 1, 3, 8, 1, where 13
        // / 4 is cut to 3 before the factor ten, giving 30. The time "99a" is passed over, so 139
        // is the best short auto time.
        QCOMPARE(figurer(s), "plats 66 seger 33 menkert 43 medel 38 galopp 0 raka 1 uppehall 1 | dist 20 33 100 1 tid 145 "
                             "| banfh 30 50 75 2 | auto 139 | v75 2 1 50");
    }

    void breaksAndStraightWins()
    {
        rad("2025-06-01", "S", 1, "5", "M", "150g");
        rad("2025-05-20", "S", 1, "1", "M", "148");
        rad("2025-05-10", "S", 1, "1", "M", "148");
        rad("2025-05-01", "S", 1, "4", "M", "155G");
        rad("2025-04-01", "S", 1, "3", "M", "151g");
        Horsestatistik s;
        gethorsestatistik2(dm(), 1, 1, 150, "2025-06-10", "M", "V", s);
        // Three lines carry a break, but the one placed 3 is left out; the capital G counts like
        // the small one.
        QCOMPARE(s.galopp, 2);
        // The two wins lie behind a newest line placed 5, so there is no current run.
        QCOMPARE(s.raka, 0);
        QCOMPARE(s.disttid, 148);
        // (5 + 1 + 1 + 4 + 3) * 10 / 5 = 28.
        QCOMPARE(s.medelplac, 28);
        rad("2025-06-05", "S", 1, "1", "M", "147");
        // The newest line has placing P and is passed over, so the win two days earlier acts as
        // the newest: it clears the break count and starts a run of 1.
        rad("2025-06-07", "S", 1, "P", "M", "147");
        gethorsestatistik2(dm(), 1, 1, 150, "2025-06-10", "M", "V", s);
        QCOMPARE(s.galopp, 0);
        QCOMPARE(s.raka, 1);
        QCOMPARE(s.medelplac, 24); // (1+5+1+1+4) * 10 / 5
    }

    // All lines are wins, so raka equals the number of lines read and shows how far back the query
    // went.
    void windowGrowsWhileTwoLinesOrFewer()
    {
        // Two lines in the half year before the race and a third a year and a half back.
        rad("2025-05-01", "S", 1, "1", "M", "150");
        rad("2025-04-01", "S", 1, "1", "M", "150");
        rad("2024-01-01", "S", 1, "1", "M", "150");
        rad("2019-01-01", "S", 1, "1", "M", "150");
        Horsestatistik s;
        gethorsestatistik2(dm(), 1, 1, 150, "2025-06-10", "M", "V", s);
        // The widened window takes in the line from January 2024 but not the one from 2019, which
        // would make it 4.
        QCOMPARE(s.raka, 3);
        // Three lines in the first window: nothing older is read.
        rad("2025-03-01", "S", 1, "1", "M", "150", 2);
        rad("2025-02-01", "S", 1, "1", "M", "150", 2);
        rad("2025-01-01", "S", 1, "1", "M", "150", 2);
        // Just outside the half year, which begins around 10 December 2024. Reading it would give
        // 4.
        rad("2024-12-01", "S", 1, "1", "M", "150", 2);
        gethorsestatistik2(dm(), 1, 2, 150, "2025-06-10", "M", "V", s);
        QCOMPARE(s.raka, 3);
    }

    void estimatesFromBestTime()
    {
        exec("INSERT INTO omr (id, typ, dist, varde) VALUES (1, 'A', '1', 1.0), (2, 'A', '2', 1.25), (3, 'V', '3', 1.1)");
        rad("2025-06-01", "S", 1, "2", "M", "152a"); // an auto time, but the race is a volt start
        Horsestatistik s;
        // No volt time exists at the distance, so the time is estimated from the best time passed
        // in, 150. A negative result marks an estimate, as opposed to a time that was run.
        gethorsestatistik2(dm(), 1, 1, 150, "2025-06-10", "M", "V", s);
        QCOMPARE(s.disttid, -150); // "150V" at exactly M comes back unconverted
        // The auto line at M does not serve as a short auto time. The factors for auto distances 2
        // and 1 convert the best time from M to K instead.
        QCOMPARE(s.autokort, -120); // 150 / (1.25 / 1.0)
        gethorsestatistik2(dm(), 1, 1, 150, "2025-06-10", "L", "V", s);
        // From M to L in a volt start: 150 * 1.1 = 165.
        QCOMPARE(s.disttid, -165);
        gethorsestatistik2(dm(), 1, 1, 0, "2025-06-10", "L", "V", s);
        QCOMPARE(s.disttid, -500); // nothing to convert
        QCOMPARE(s.autokort, 0);
    }

    void withoutCountedLines()
    {
        rad("2025-06-01", "S", 1, "K", "M", "150");
        Horsestatistik s;
        gethorsestatistik2(dm(), 1, 1, 150, "2025-06-10", "M", "A", s);
        // The horse has a line, but placing K does not count. Mean placings then become 90 and the
        // short auto time 999, while rates and counts are 0.
        QCOMPARE(figurer(s), "plats 0 seger 0 menkert 0 medel 90 galopp 0 raka 0 uppehall 0 | dist 90 0 0 0 tid 0 "
                             "| banfh 90 0 0 0 | auto 999 | v75 0 0 0");
        // The horse is the third argument, so this is still horse 1 with its uncounted line. The
        // second argument and the blank distance differ, and now the means and the auto time are 0
        // as well. As s still held 90 and 999, this also shows that they are overwritten.
        gethorsestatistik2(dm(), 77, 1, 150, "2025-06-10", " ", "A", s);
        QCOMPARE(figurer(s), "plats 0 seger 0 menkert 0 medel 0 galopp 0 raka 0 uppehall 0 | dist 0 0 0 0 tid 0 "
                             "| banfh 0 0 0 0 | auto 0 | v75 0 0 0");
    }

    // ---- look-ups ----

    void countTables_data()
    {
        QTest::addColumn<QString>("tabell");
        QTest::addColumn<int>("antal");
        QTest::addColumn<int>("varde");
        // Counts above the table's last row use that row: 30 reads row 21, and 12 straight wins
        // read row 10. A gap inside the table, such as 5, gives 0.
        QTest::newRow("uppehåll 30 veckor läser rad 21") << "uppehall" << 30 << 800;
        QTest::newRow("uppehåll 3 veckor") << "uppehall" << 3 << 300;
        QTest::newRow("uppehåll utan rad") << "uppehall" << 5 << 0;
        QTest::newRow("raka 12 läser rad 10") << "raka" << 12 << 2500;
        QTest::newRow("raka 0") << "raka" << 0 << 900;
        // Computed from wins and starts in hundredths of a percent: 5 of 40 is 12.5 %, giving
        // 1250. The other two tables hold the figure ready in proc. A row with 0 starts gives 0
        // instead of a division by zero.
        QTest::newRow("galopp 2") << "galopp" << 2 << 1250;
        QTest::newRow("galopp rad utan starter") << "galopp" << 3 << 0;
        QTest::newRow("galopp utan rad") << "galopp" << 4 << 0;
    }
    void countTables()
    {
        QFETCH(QString, tabell);
        QFETCH(int, antal);
        QFETCH(int, varde);
        exec("INSERT INTO uppehall (ant, proc) VALUES (3, 300), (21, 800)");
        exec("INSERT INTO raka (ant, proc) VALUES (0, 900), (10, 2500)");
        exec("INSERT INTO galopp (ant, segrar, starter) VALUES (2, 5, 40), (3, 0, 0)");
        const int v = tabell == "uppehall" ? getdelay(dm(), antal) : tabell == "raka" ? getrakaproc(dm(), antal) : getgalopp(dm(), antal);
        QCOMPARE(v, varde);
    }

    void horseRegisterFigures()
    {
        // The empty hemmabana makes the look-up work out a home track. Starts and placings of two
        // years are added up: 10 starts, 3 of them won and 5 in the first three, giving 30 and 50.
        exec("INSERT INTO horse (id, hingstid, morfarid, tranarid, agarid, hemmabana, intakt, intaktii, intaktperstart, "
             "starteriar, starterfgar, pliar1, pliar2, pliar3, plfgar1, plfgar2, plfgar3) VALUES "
             "(1, 1, 2, 3, 4, '', 150000, 90000, 5000, 6, 4, 2, 1, 0, 1, 0, 1)");
        // Each row has one pair for the sire role and one for the dam sire role. Horse 1 must take
        // proc from row 1 and mproc from row 2, so a mix-up would show.
        exec("INSERT INTO hingst (id, proc, segrar, mproc, msegrar) VALUES (1, 12, 40, 1, 2), (2, 3, 4, 15, 60)");
        exec("INSERT INTO tranare (id, proc, segrar) VALUES (3, 20, 10)");
        exec("INSERT INTO agare (id, proc, segrar) VALUES (4, 8, 3)");
        exec("INSERT INTO ban (id, bankod, bana, proc, segrar) VALUES (1, 'S', 'Solvalla', 11, 300), (2, 'J', 'Jägersro', 9, 200)");
        // No home track yet: the track of most lines in the last year.
        rad("2025-01-01", "J", 1, "1", "M", "150");
        rad("2025-02-01", "J", 1, "1", "M", "150");
        rad("2025-03-01", "S", 1, "1", "M", "150");
        Horseuppgifter u;
        horseuppgifter(dm(), 1, "S", u);
        // The last pair, 9 and 200, belongs to J, the track of two of the three lines, although
        // "S" was passed in.
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10").arg(u.hproc).arg(u.hsegrar).arg(u.mproc).arg(u.msegrar).arg(u.tproc)
                     .arg(u.tsegrar).arg(u.aproc).arg(u.asegrar).arg(u.bproc).arg(u.bsegrar),
                 "12 40 15 60 20 10 8 3 9 200");
        QCOMPARE(QStringLiteral("%1 %2 %3 %4 %5 %6 %7").arg(u.platsp).arg(u.segerp).arg(u.intakt).arg(u.intakt2).arg(u.perstart)
                     .arg(u.agarnr).arg(u.tranarnr),
                 "50 30 150000 90000 5000 4 3");
        // The track found is also stored on the horse, so the look-up has a side effect. The
        // getresvag() call below depends on it: "0" at the home track.
        QCOMPARE(db().scalar("SELECT hemmabana FROM horse WHERE id = 1").toString(), "J");
        QCOMPARE(getresvag(dm(), 1, "J"), "0");
        // A missing horse: the win figures go to 0, the rest stay.
        u.hproc = 5;
        u.agarnr = 77;
        // Horse 2 has no row. A caller that reuses u therefore keeps the previous horse's owner
        // and must clear it itself if that matters.
        horseuppgifter(dm(), 2, "S", u);
        QCOMPARE(u.hproc, 0);
        QCOMPARE(u.agarnr, 77);
        QCOMPARE(getresvag(dm(), 2, "S"), "100");
    }

    void postFigures()
    {
        exec("INSERT INTO spar (id, bana, startsatt, distans, tillagg, spar, proc, segrar) VALUES "
             "(1, '_', 'A', 'M', 0, 4, 12, 30), (2, 'S', 'A', 'M', 0, 4, 15, 8)");
        exec("INSERT INTO sparklass (id, klass, startsatt, distans, tillagg, spar, proc, segrar) VALUES (1, 'B', 'V', 'K', 20, 2, 7, 3)");
        int p = -1, s = -1;
        sparstat(dm(), "_", "A", "M", 0, 4, p, s);
        QCOMPARE(QPair(p, s), QPair(12, 30));
        sparstat(dm(), "S", "A", "M", 0, 4, p, s);
        QCOMPARE(QPair(p, s), QPair(15, 8));
        // There is no fall-back to the row for a handicap of 0. Since the outputs stay untouched,
        // a caller must give them a starting value.
        sparstat(dm(), "S", "A", "M", 20, 4, p, s);
        QCOMPARE(QPair(p, s), QPair(15, 8)); // no row: left as it was
        sparklasstat(dm(), "B", "V", "K", 20, 2, p, s);
        QCOMPARE(QPair(p, s), QPair(7, 3));
    }

    void sexAndAgeAtTheRaceYear()
    {
        exec("INSERT INTO horse (id, sex, fodd) VALUES (1, 'H', 2020)");
        exec("INSERT INTO age (sex, alder, proc, segrar) VALUES ('H', 3, 12, 30), ('H', 5, 20, 50)");
        int p = -1, s = -1;
        // The age is the race year minus the birth year, not the age today: 2023 - 2020 = 3.
        getkonalder(dm(), 1, "2023-05-01", p, s);
        QCOMPARE(QPair(p, s), QPair(12, 30));
        getkonalder(dm(), 1, "2025-06-10", p, s);
        QCOMPARE(QPair(p, s), QPair(20, 50));
        // Age 4 has no row and the outputs are set to 0, unlike sparstat(), which leaves them as
        // they were.
        getkonalder(dm(), 1, "2024-06-10", p, s);
        QCOMPARE(QPair(p, s), QPair(0, 0));
    }

    void prizeFigures()
    {
        // Six starts of the horse; the newest five up to race 6 count, the oldest of them placed 2.
        const QList<QVariantList> starter = {{1, 1000, 10, "1"}, {2, 2000, 20, "2"}, {3, 3000, 30, "4"},
                                             {4, 4000, 40, "1"}, {5, 5000, 50, "x"}, {6, 6000, 60, ""}};
        for (const QVariantList &s : starter)
            exec("INSERT INTO prog (id, tvlid, spar, horseid, v57, v67, plac) VALUES (?, ?, 1, 1, ?, ?, ?)", {s[0], s[0], s[1], s[2], s[3]});
        // A later start than race 6. Its large prize would plainly shift the mean if it were
        // counted.
        exec("INSERT INTO prog (id, tvlid, spar, horseid, v57) VALUES (7, 7, 1, 1, 99999)");
        int medel = -1, poeng = -1, snitt = -1;
        prismedelcount(dm(), 6, 1, 6, medel, poeng, snitt);
        // Starts 2 to 6 give means of 4000 and 40. The points come from the oldest of them: the
        // expected values fit 100 for placing 2 plus a hundredth of its prize, 100 + 20 = 120. A
        // win fits 200, so start 1 alone gives 200 + 10 = 210.
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(medel).arg(poeng).arg(snitt), "4000 120 40");
        prismedelcount(dm(), 1, 1, 1, medel, poeng, snitt);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(medel).arg(poeng).arg(snitt), "1000 210 10");
        medel = snitt = 5;
        // Horse 2 has no starts: the points are set to 0, but both means keep the value they came
        // in with.
        prismedelcount(dm(), 1, 2, 1, medel, poeng, snitt);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(medel).arg(poeng).arg(snitt), "5 0 5");
        // The start's prize about to be stored counts in place of its stored one:
        // (2000 + 3000 + 4000 + 5000 + 11000) / 5; alone, it is also the oldest row.
        prismedelcount(dm(), 6, 1, 6, medel, poeng, snitt, 11000);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(medel).arg(poeng).arg(snitt), "5000 120 40");
        prismedelcount(dm(), 1, 1, 1, medel, poeng, snitt, 300);
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(medel).arg(poeng).arg(snitt), "300 203 10");
        exec("INSERT INTO tvl (id, datum, lopp, forstapris) VALUES (1, '2025-01-01', 1, 125000), (2, '2025-01-01', 2, 0)");
        QCOMPARE(getforstapris(dm(), 1), 125000);
        // A stored first prize of 0 and a missing race both give -1, so a caller cannot tell them
        // apart.
        QCOMPARE(getforstapris(dm(), 2), -1);
        QCOMPARE(getforstapris(dm(), 3), -1);
    }

    void straightWinsBeforeDate()
    {
        rad("2025-06-12", "S", 1, "4", "M", "150");
        rad("2025-06-01", "S", 1, "1", "M", "150");
        rad("2025-05-01", "S", 1, "1", "M", "150");
        rad("2025-04-01", "S", 1, "K", "M", "150");
        rad("2025-03-01", "S", 1, "1", "M", "150");
        // The line of 12 June lies after the date and is ignored. The win behind the K line is not
        // added, so the result is 2 and not 3.
        QCOMPARE(getrakasegrar(dm(), "1", "2025-06-10"), "2");
        // With the later date the newest line is placed 4, which ends the run at once. A horse
        // without lines also gives "0".
        QCOMPARE(getrakasegrar(dm(), "1", "2025-06-20"), "0");
        QCOMPARE(getrakasegrar(dm(), "2", "2025-06-20"), "0");
    }
};

// Makes a main() without a GUI application. The moc output is included below because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestStartLookups)
#include "tst_startlookups.moc"
