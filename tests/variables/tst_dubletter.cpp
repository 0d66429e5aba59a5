/*
 * Checks the clean-up done by loppdubleter, the V75 figures written by updv75segrar and the counts
 * filled in by fixahastarperlopp, all against a real test database. Each test seeds only the
 * tables it needs, calls one of the three and compares the rows left, flattened to a string by
 * lista. One loppdubleter call covers past-race lines, horses, odds and trainers, so init empties
 * the tables before each test and each data row to keep the cases apart. Server triggers stand in
 * for refused writes, and a fixed clock decides what counts as today.
 */
#include "Clock.h"
#include "Dubletter.h"
#include "FieldSizes.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// Duplicate past-race lines, horses, odds snapshots and trainers; the V75
// record of a horse; the starter counts of races.
class TestDubletter : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Noon on 10 June 2025 is today for these tests. The V75 cases therefore count from 1 January
    // 2025, and 1 July 2025 is a future date in the starter counts.
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }

    // Flattens a result set for comparison: fields are joined by a colon and rows by a space, so
    // two rows of id and time read "1:152 2:149". NULL comes out as an empty field and no rows as
    // an empty string. The query needs its own ORDER BY when more than one row can come back.
    QString lista(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q = db().exec(sql, values);
        QStringList ut;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < q.record().count(); ++i)
                f << q.value(i).toString();
            ut << f.join(u':');
        }
        return ut.join(u' ');
    }
    // Races "datum bana lopp" separated by commas.
    void lopp(const QString &races)
    {
        // Ids continue from the highest in the table, so after init the first race listed gets id
        // 1, the next 2 and so on. The odds cases refer to races by these numbers.
        int id = db().scalar("SELECT COALESCE(MAX(id), 0) FROM tvl").toInt();
        for (const QString &r : races.split(u',', Qt::SkipEmptyParts)) {
            const QStringList f = r.trimmed().split(u' ');
            db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (?, ?, ?, ?)", {++id, f[0], f[1], f[2].toInt()});
        }
    }
    // `n` starts of a horse, in races of their own.
    void starter(int horseid, int n)
    {
        // The highest ids are read again for every start, so calls for several horses can follow
        // each other. The race number equals the new race id, which gives each start a race no
        // other start shares, and the date lies outside the March period the clean-up is run for.
        for (int i = 0; i < n; ++i) {
            const int tvl = db().scalar("SELECT COALESCE(MAX(id), 0) + 1 FROM tvl").toInt();
            db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (?, '2025-01-01', 'X', ?)", {tvl, tvl});
            const int prog = db().scalar("SELECT COALESCE(MAX(id), 0) + 1 FROM prog").toInt();
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (?, ?, ?, 1)", {prog, tvl, horseid});
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("dubletter"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        // The clock is a member of this object, so the global pointer to it is cleared before the
        // object goes away.
        Clock::setInstance(nullptr);
    }
    void init()
    {
        // Comes before the deletions, because a trigger left by the previous test could refuse
        // them. All the tests use this one trigger name, so a single drop is enough even when a
        // test stopped early on a failed check.
        db().execDirect("DROP TRIGGER IF EXISTS stoppa_radering");
        for (const char *t : {"tvl", "prog", "horse", "lopp", "odds", "tranare", "notering"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    void pastRaceLines_data()
    {
        QTest::addColumn<QString>("races");    // "datum bana lopp,..." in tvl
        QTest::addColumn<QStringList>("lines"); // "id horse datum bana lopp tid" of lopp
        QTest::addColumn<QString>("kvar");      // id:tid of the lines left
        QTest::addColumn<int>("borttagna");
        QTest::newRow("two identical lines of an existing race")
            << "2025-03-01 S 4" << QStringList{"1 7 2025-03-01 S 4 152", "2 7 2025-03-01 S 4 152"} << "1:152" << 1;
        QTest::newRow("the first names a race that does not exist")
            << "2025-03-01 S 4" << QStringList{"1 7 2025-03-01 S 2 152", "2 7 2025-03-01 S 4 152"} << "2:152" << 1;
        QTest::newRow("two different existing races")
            << "2025-03-01 S 4,2025-03-01 S 6" << QStringList{"1 7 2025-03-01 S 4 152", "2 7 2025-03-01 S 6 149"} << "1:152 2:149" << 0;
        // Only the first comma is taken out, so 15,2 becomes 152 while 1,5,0 becomes 15,0. No race
        // is needed in tvl for the rewrite.
        QTest::newRow("a comma leaves the time")
            << "" << QStringList{"1 7 2025-03-01 S 4 15,2", "2 7 2025-03-02 S 4 1,5,0"} << "1:152 2:15,0" << 0;
        QTest::newRow("three identical lines keep the first")
            << "2025-03-01 S 4"
            << QStringList{"1 7 2025-03-01 S 4 152", "2 7 2025-03-01 S 4 152", "3 7 2025-03-01 S 4 152"} << "1:152" << 2;
        QTest::newRow("a duplicate does not take the next race with it")
            << "2025-03-01 S 4,2025-03-01 S 6"
            << QStringList{"1 7 2025-03-01 S 4 152", "2 7 2025-03-01 S 4 152", "3 7 2025-03-01 S 6 149"} << "1:152 3:149" << 1;
        QTest::newRow("tracks compare in upper case")
            << "2025-03-01 S 4" << QStringList{"1 7 2025-03-01 s 4 152", "2 7 2025-03-01 S 4 152"} << "1:152" << 1;
        QTest::newRow("other horses and days are not compared")
            << "2025-03-01 S 4"
            << QStringList{"1 7 2025-03-01 S 4 152", "2 8 2025-03-01 S 4 152", "3 7 2025-03-02 S 4 152"} << "1:152 2:152 3:152" << 0;
        // These two would be both a rewrite and a duplicate in March; dated in February they keep
        // even the comma.
        QTest::newRow("lines outside the period are left")
            << "2025-02-01 S 4" << QStringList{"1 7 2025-02-01 S 4 15,2", "2 7 2025-02-01 S 4 152"} << "1:15,2 2:152" << 0;
    }
    void pastRaceLines()
    {
        QFETCH(QString, races);
        QFETCH(QStringList, lines);
        QFETCH(QString, kvar);
        QFETCH(int, borttagna);
        lopp(races);
        for (const QString &l : lines) {
            const QStringList f = l.split(u' ');
            db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid) VALUES (?, ?, ?, ?, ?, ?)",
                      {f[0].toInt(), f[1].toInt(), f[2], f[3], f[4].toInt(), f[5]});
        }
        // The return value counts removed lopp lines, which is why the case with only time
        // rewrites expects 0.
        QCOMPARE(loppdubleter(*m_dm, "2025-03-01", "2025-03-31"), borttagna);
        QCOMPARE(lista("SELECT id, tid FROM lopp ORDER BY id"), kvar);
    }

    void aLineThatWillNotGoTakesNoOtherWithIt()
    {
        lopp("2025-03-01 S 4,2025-03-01 S 6");
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid) VALUES (1, 7, '2025-03-01', 'S', 4, '152'), "
                  "(2, 7, '2025-03-01', 'S', 4, '152'), (3, 7, '2025-03-01', 'S', 6, '149')");
        db().execDirect("CREATE TRIGGER stoppa_radering BEFORE DELETE ON lopp FOR EACH ROW "
                        "IF OLD.id = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raderingen stoppad'; END IF");
        // The failed deletion is passed over, and the line of race 6 is no duplicate of race 4.
        QCOMPARE(loppdubleter(*m_dm, "2025-03-01", "2025-03-31"), 0);
        QCOMPARE(lista("SELECT id FROM lopp ORDER BY id"), QStringLiteral("1 2 3"));
    }

    // A line the table will not change or delete is passed over, and named with the server's text.
    void refusedLinesAreNamed_data()
    {
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("kvar");      // id:tid of the lines left
        QTest::addColumn<QStringList>("namnda"); // what the run names
        QTest::newRow("a delete") << "BEFORE DELETE ON lopp FOR EACH ROW IF OLD.id = 2 THEN "
                                     "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raderingen stoppad'; END IF"
                                  << "1:152 2:152 3:149"
                                  << QStringList{"lopp id 2 (2025-03-01 S lopp 4) togs inte bort: raderingen stoppad"};
        QTest::newRow("a time rewrite") << "BEFORE UPDATE ON lopp FOR EACH ROW IF OLD.id = 3 THEN "
                                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'tiden stoppad'; END IF"
                                        << "1:152 3:14,9"
                                        << QStringList{"lopp id 3 (2025-03-01 S lopp 6) fick inte tiden 149 för 14,9: tiden stoppad"};
    }
    void refusedLinesAreNamed()
    {
        QFETCH(QString, trigger);
        QFETCH(QString, kvar);
        QFETCH(QStringList, namnda);
        lopp("2025-03-01 S 4,2025-03-01 S 6");
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid) VALUES (1, 7, '2025-03-01', 'S', 4, '152'), "
                  "(2, 7, '2025-03-01', 'S', 4, '152'), (3, 7, '2025-03-01', 'S', 6, '14,9')");
        db().execDirect("CREATE TRIGGER stoppa_radering " + trigger);
        // Set up before the run so that it is there to collect the refusals; rows is read once the
        // run is over.
        RefusedRows avvisade(*m_dm);
        loppdubleter(*m_dm, "2025-03-01", "2025-03-31");
        QCOMPARE(lista("SELECT id, tid FROM lopp ORDER BY id"), kvar);
        QCOMPARE(avvisade.rows, namnda);
    }

    void horses_data()
    {
        QTest::addColumn<QStringList>("horses"); // "id namn fodd sex sire starts"; - for unknown
        QTest::addColumn<QString>("kvar");       // id:starts of the horses left
        // The starts of the horse that goes are moved, not lost: horse 2 ends with 3 + 5 = 8.
        QTest::newRow("the one with fewer starts goes")
            << QStringList{"1 ALFA 2018 V 5 3", "2 ALFA 2018 V 5 5"} << "2:8";
        // With 2 starts each the lower id gives way, and horse 2 ends with 4.
        QTest::newRow("equal starts: the one before goes")
            << QStringList{"1 ALFA 2018 V 5 2", "2 ALFA 2018 V 5 2"} << "2:4";
        // An unknown sire on one side does not prevent the merge when name, year and sex agree.
        // Horse 2 has no starts and goes, although it is the one whose sire is known.
        QTest::newRow("a horse without starts goes")
            << QStringList{"1 ALFA 2018 V - 4", "2 ALFA 2018 V 5 0"} << "1:4";
        QTest::newRow("three of one horse become one")
            << QStringList{"1 ALFA 2018 S - 2", "2 ALFA 2018 S - 5", "3 ALFA 2018 S - 1"} << "2:8";
        QTest::newRow("born in different years") << QStringList{"1 ALFA 2018 V 5 3", "2 ALFA 2012 V 5 5"} << "1:3 2:5";
        QTest::newRow("different sex") << QStringList{"1 ALFA 2018 S - 3", "2 ALFA 2018 H - 5"} << "1:3 2:5";
        QTest::newRow("different sires") << QStringList{"1 ALFA 2018 V 5 3", "2 ALFA 2018 V 6 5"} << "1:3 2:5";
        // Unlike the sire, a year of birth missing on one side is enough to keep the horses apart.
        QTest::newRow("year of birth known on one side only") << QStringList{"1 ALFA - V 5 3", "2 ALFA 2018 V 5 5"} << "1:3 2:5";
        QTest::newRow("nothing known but the name") << QStringList{"1 ALFA - - - 3", "2 ALFA - - - 5"} << "1:3 2:5";
        QTest::newRow("names differ") << QStringList{"1 ALFA 2018 V 5 3", "2 ALFAS 2018 V 5 5"} << "1:3 2:5";
        // Horse 2 fits both others, but once it has joined horse 1, which then has 3 + 1 = 4
        // starts, sires 5 and 6 still differ. Horse 3 must not be drawn in through it.
        QTest::newRow("a horse without a sire cannot join two sires")
            << QStringList{"1 ALFA 2018 V 5 3", "2 ALFA 2018 V - 1", "3 ALFA 2018 V 6 5"} << "1:4 3:5";
    }
    void horses()
    {
        QFETCH(QStringList, horses);
        QFETCH(QString, kvar);
        // A dash becomes a null QVariant, which is bound as SQL NULL and so stands for an unknown
        // value.
        auto varde = [](const QString &s) { return s == u"-" ? QVariant() : QVariant(s); };
        for (const QString &h : horses) {
            const QStringList f = h.split(u' ');
            db().exec("INSERT INTO horse (id, namn, fodd, sex, hingstid) VALUES (?, ?, ?, ?, ?)",
                      {f[0].toInt(), f[1], varde(f[2]), varde(f[3]), varde(f[4])});
            starter(f[0].toInt(), f[5].toInt());
        }
        // Merged horses are not part of the return value; there are no lopp lines here, so it
        // stays 0.
        QCOMPARE(loppdubleter(*m_dm, "2025-03-01", "2025-03-31"), 0);
        // Counting the starts per remaining horse checks two things at once: which horse was kept
        // and that the other's starts now point at it.
        QCOMPARE(lista("SELECT h.id, (SELECT COUNT(*) FROM prog p WHERE p.horseid = h.id) FROM horse h ORDER BY h.id"), kvar);
    }

    void mergedHorseKeepsItsHistory()
    {
        db().exec("INSERT INTO horse (id, namn, fodd, sex) VALUES (1, 'ALFA', 2018, 'V'), (2, 'ALFA', 2018, 'V')");
        starter(1, 1);
        starter(2, 3);
        // Horse 1 goes: its line of a race horse 2 also has is a duplicate, the other moves over.
        db().exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid) VALUES "
                  "(1, 1, '2024-05-01', 'S', 3, '151'), (2, 1, '2024-06-01', 'J', 2, '149'), (3, 2, '2024-05-01', 'S', 3, '151')");
        db().exec("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (1, 1, 1, 'Bra i spåret')");
        QCOMPARE(loppdubleter(*m_dm, "2025-03-01", "2025-03-31"), 1);
        QCOMPARE(lista("SELECT id, horseid FROM lopp ORDER BY id"), QStringLiteral("2:2 3:2"));
        QCOMPARE(lista("SELECT horseid, anm FROM notering"), QStringLiteral("2:Bra i spåret"));
        QCOMPARE(lista("SELECT DISTINCT horseid FROM prog"), QStringLiteral("2"));
    }

    void failedHorseMergeMovesNothing()
    {
        db().exec("INSERT INTO horse (id, namn, fodd, sex) VALUES (1, 'ALFA', 2018, 'V'), (2, 'ALFA', 2018, 'V')");
        starter(1, 2);
        starter(2, 3);
        db().execDirect("CREATE TRIGGER stoppa_radering BEFORE DELETE ON horse FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raderingen stoppad'");
        // A refused horse deletion ends the run with a DbError, unlike a refused line, which is
        // passed over. The counts 2 and 3 below show that no start is left moved to the other
        // horse.
        QVERIFY_THROWS_EXCEPTION(DbError, loppdubleter(*m_dm, "2025-03-01", "2025-03-31"));
        QCOMPARE(lista("SELECT h.id, (SELECT COUNT(*) FROM prog p WHERE p.horseid = h.id) FROM horse h ORDER BY h.id"),
                 QStringLiteral("1:2 2:3"));
    }

    void oddsSnapshots_data()
    {
        QTest::addColumn<QStringList>("odds"); // "id tvlid kr tid"
        QTest::addColumn<QString>("kvar");
        QTest::newRow("a repeated turnover goes") << QStringList{"1 2 100 10:00", "2 2 100 10:05", "3 2 150 10:10"} << "1 3";
        // Earliest is decided by tid and not by id: snapshot 2 was taken at 10:00 and stays,
        // snapshot 1 at 10:05 goes.
        QTest::newRow("the earliest of a turnover stays") << QStringList{"1 2 100 10:05", "2 2 100 10:00"} << "2";
        QTest::newRow("the same turnover in two races") << QStringList{"1 2 100 10:00", "2 3 100 10:00"} << "1 2";
        // Rows 1 and 3 go for having kr 0, although neither repeats a turnover within its race.
        QTest::newRow("no turnover at the start goes") << QStringList{"1 2 0 09:00", "2 2 50 09:30", "3 3 0 09:00"} << "2";
        // Race 1 is the one on 28 February, so its repeated turnover is not touched.
        QTest::newRow("races before the period are left") << QStringList{"1 1 100 10:00", "2 1 100 10:05"} << "1 2";
    }
    void oddsSnapshots()
    {
        QFETCH(QStringList, odds);
        QFETCH(QString, kvar);
        lopp("2025-02-28 S 1,2025-03-01 S 1,2025-03-01 S 2");
        for (const QString &o : odds) {
            const QStringList f = o.split(u' ');
            db().exec("INSERT INTO odds (id, tvlid, kr, tid) VALUES (?, ?, ?, ?)", {f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3]});
        }
        loppdubleter(*m_dm, "2025-03-01", "2025-03-31");
        QCOMPARE(lista("SELECT id FROM odds ORDER BY id"), kvar);
    }

    // Both rows have turnover 0 and would go if their race were in the period. With no race there
    // at all, the run must not fall back on clearing the odds of older races.
    void oddsWithoutRacesInThePeriod()
    {
        lopp("2025-02-28 S 1");
        db().exec("INSERT INTO odds (id, tvlid, kr, tid) VALUES (1, 1, 0, '09:00'), (2, 1, 0, '09:05')");
        loppdubleter(*m_dm, "2025-03-01", "2025-03-31");
        QCOMPARE(lista("SELECT id FROM odds ORDER BY id"), QStringLiteral("1 2"));
    }

    void trainers_data()
    {
        QTest::addColumn<QStringList>("tranare"); // "id|namn|starter|segrar"
        QTest::addColumn<QString>("kvar");        // id:starter:segrar:proc (-1: never written)
        // Starts and wins are summed and the percentage is worked out from the sums, without
        // decimals: 10 + 5 = 15 starts, 2 + 3 = 5 wins, 33 percent.
        QTest::newRow("two of one name add up")
            << QStringList{"1|Nils Ek|10|2", "2|Nils Ek|5|3"} << "1:15:5:33";
        // The empty trainer adds nothing, so the figures of the one kept are not rewritten and
        // proc still has the seeded -1.
        QTest::newRow("one without starts goes")
            << QStringList{"1|Nils Ek|10|2", "2|Nils Ek|0|0"} << "1:10:2:-1";
        // The lowest id is kept whatever the order of insertion or the number of starts: trainer 2
        // ends with 3 + 1 + 4 = 8 starts, 2 wins and 25 percent.
        QTest::newRow("three of one name") << QStringList{"4|Nils Ek|1|1", "2|Nils Ek|3|0", "9|Nils Ek|4|1"} << "2:8:2:25";
        QTest::newRow("different names stay") << QStringList{"1|Nils Ek|10|2", "2|Nils Eke|5|3"} << "1:10:2:-1 2:5:3:-1";
    }
    void trainers()
    {
        QFETCH(QStringList, tranare);
        QFETCH(QString, kvar);
        for (const QString &t : tranare) {
            const QStringList f = t.split(u'|');
            db().exec("INSERT INTO tranare (id, namn, starter, segrar, proc) VALUES (?, ?, ?, ?, -1)",
                      {f[0].toInt(), f[1], f[2].toInt(), f[3].toInt()});
        }
        loppdubleter(*m_dm, "2025-03-01", "2025-03-31");
        QCOMPARE(lista("SELECT id, starter, segrar, proc FROM tranare ORDER BY id"), kvar);
    }

    void horsesAndStartsFollowTheTrainer()
    {
        // Trainer 2 has no starts and goes, so horse 1 and start 1, which point at it, must change
        // to trainer 1. Horse 2 and start 2 already do and stay as they are.
        db().exec("INSERT INTO tranare (id, namn, starter, segrar) VALUES (1, 'Nils Ek', 10, 2), (2, 'Nils Ek', 0, 0)");
        db().exec("INSERT INTO horse (id, namn, tranarid) VALUES (1, 'ALFA', 2), (2, 'BETA', 1)");
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, tranarnr) VALUES (1, 1, 1, 1, 2), (2, 1, 2, 2, 1)");
        loppdubleter(*m_dm, "2025-03-01", "2025-03-31");
        QCOMPARE(lista("SELECT id, tranarid FROM horse ORDER BY id"), QStringLiteral("1:1 2:1"));
        QCOMPARE(lista("SELECT id, tranarnr FROM prog ORDER BY id"), QStringLiteral("1:1 2:1"));
    }

    void failedTrainerMergeChangesNothing()
    {
        db().exec("INSERT INTO tranare (id, namn, starter, segrar, proc) VALUES (1, 'Nils Ek', 10, 2, 20), (2, 'Nils Ek', 5, 3, 60)");
        db().exec("INSERT INTO horse (id, namn, tranarid) VALUES (1, 'ALFA', 2)");
        db().execDirect("CREATE TRIGGER stoppa_radering BEFORE DELETE ON tranare FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raderingen stoppad'");
        // The deletion is refused, so the summed figures and the horse's new trainer must not
        // remain either. A sum of 15 starts left on trainer 1 would be counted again in the next
        // run.
        QVERIFY_THROWS_EXCEPTION(DbError, loppdubleter(*m_dm, "2025-03-01", "2025-03-31"));
        QCOMPARE(lista("SELECT id, starter, segrar, proc FROM tranare ORDER BY id"), QStringLiteral("1:10:2:20 2:5:3:60"));
        QCOMPARE(lista("SELECT tranarid FROM horse"), QStringLiteral("2"));
    }

    void v75Record_data()
    {
        QTest::addColumn<QStringList>("starts"); // "datum v75 plac"
        QTest::addColumn<QString>("forvantat");  // starter:segrar:proc
        // A win in leg 1 counts neither as a start nor as a win, while legs 2 and 7 in the next
        // row do.
        QTest::newRow("only leg 1") << QStringList{"2025-03-01 1 1"} << "0:0:0";
        QTest::newRow("legs 2 and 7, one win") << QStringList{"2025-03-01 2 1", "2025-04-01 7 3"} << "2:1:50";
        QTest::newRow("not a V75 race") << QStringList{"2025-03-01 0 1", "2025-03-08 - 1"} << "0:0:0";
        QTest::newRow("new year's day counts, last year does not")
            << QStringList{"2025-01-01 3 1", "2024-12-31 3 1"} << "1:1:100";
        // The race on 10 June is on the clock's own date and is left out, win included; the one
        // the day before counts as a start without a win.
        QTest::newRow("today does not count") << QStringList{"2025-06-10 3 1", "2025-06-09 4 2"} << "1:0:0";
        // One win in three starts is stored as 33, without decimals. Plac 0 counts as a start but
        // not as a win.
        QTest::newRow("three starts, one win") << QStringList{"2025-02-01 2 1", "2025-03-01 3 2", "2025-04-01 4 0"} << "3:1:33";
    }
    void v75Record()
    {
        QFETCH(QStringList, starts);
        QFETCH(QString, forvantat);
        // The stored figures begin at 9, so a case expecting 0:0:0 passes only if the zeros are
        // really written.
        db().exec("INSERT INTO horse (id, namn, v75starter, v75segrar, v75proc) VALUES (5, 'ALFA', 9, 9, 9)");
        int id = 0;
        for (const QString &s : starts) {
            const QStringList f = s.split(u' ');
            ++id;
            db().exec("INSERT INTO tvl (id, datum, bana, lopp, v75) VALUES (?, ?, 'S', 1, ?)",
                      {id, f[0], f[1] == u"-" ? QVariant() : QVariant(f[1].toInt())});
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar, plac) VALUES (?, ?, 5, 1, ?)", {id, id, f[2]});
        }
        updv75segrar(*m_dm, "5");
        QCOMPARE(lista("SELECT v75starter, v75segrar, v75proc FROM horse WHERE id = 5"), forvantat);
    }

    void aRefusedV75RecordIsThrown()
    {
        db().exec("INSERT INTO horse (id, namn, v75starter, v75segrar, v75proc) VALUES (5, 'ALFA', 9, 9, 9)");
        db().execDirect("CREATE TRIGGER stoppa_radering BEFORE UPDATE ON horse FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raden stoppad'");
        QString fel;
        try {
            updv75segrar(*m_dm, "5");
        } catch (const DbError &e) {
            fel = e.text();
        }
        // Had nothing been thrown, fel would be empty and this would fail. The match is exact, so
        // the server's text must arrive with nothing added.
        QCOMPARE(fel, QStringLiteral("raden stoppad"));
        QCOMPARE(lista("SELECT v75starter, v75segrar, v75proc FROM horse"), QStringLiteral("9:9:9"));
    }

    void v75RecordOfABadIdChangesNothing()
    {
        db().exec("INSERT INTO horse (id, namn, v75starter, v75segrar, v75proc) VALUES (5, 'ALFA', 9, 9, 9)");
        // MySQL reads the text 5a as 5 when it compares it with a number, so horse 5 would be hit
        // if the id went unchecked into such a comparison. The call is expected to return without
        // throwing.
        updv75segrar(*m_dm, "5a");
        QCOMPARE(lista("SELECT v75starter, v75segrar, v75proc FROM horse"), QStringLiteral("9:9:9"));
    }

    void starterCounts_data()
    {
        QTest::addColumn<QString>("fran");
        QTest::addColumn<QString>("forvantat"); // id:antilopp per race
        // Race 2 is the only one to change, from 0 to its 3 starts. Race 3 keeps 5 because a count
        // that is already there is not corrected.
        QTest::newRow("races without a count get one") << "2025-03-01" << "1:0 2:3 3:5 4:0";
        QTest::newRow("a date in the future changes nothing") << "2025-07-01" << "1:0 2:0 3:5 4:0";
    }
    void starterCounts()
    {
        QFETCH(QString, fran);
        QFETCH(QString, forvantat);
        // Race 1 is before the date, race 3 already has a count (though it has 2 starts), race 4 has no starts.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, antilopp) VALUES (1, '2025-02-28', 'S', 1, 0), "
                  "(2, '2025-03-01', 'S', 1, 0), (3, '2025-03-01', 'S', 2, 5), (4, '2025-03-02', 'S', 1, 0)");
        db().exec("INSERT INTO prog (id, tvlid, spar) VALUES (1, 1, 1), (2, 2, 1), (3, 2, 2), (4, 2, 3), (5, 3, 1), (6, 3, 2)");
        fixahastarperlopp(*m_dm, fran);
        QCOMPARE(lista("SELECT id, antilopp FROM tvl ORDER BY id"), forvantat);
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The moc file is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestDubletter)
#include "tst_dubletter.moc"
