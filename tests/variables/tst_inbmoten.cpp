/*
 * Checks inbmoten(), which counts how the horses of one race fared against each other in earlier
 * races and can also store those earlier starts as report rows. init() rebuilds the same race
 * before each test, tidigare() adds earlier races, and inbmoten() then runs on the data module.
 * The outcome is read back as text: resultat() gives the two figures of each start and rapport()
 * the stored rows. Earlier races must be in place before the call, since the figures are worked
 * out from the tables at that moment.
 */
#include "Inbmoten.h"
#include "DbError.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <stdexcept>

// Head-to-head meetings of a race's horses and the report rows they leave.
class TestInbmoten : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Ids for earlier races and starts begin above those of the race looked at, which uses race id
    // 1 and start ids 1 to 4.
    int m_nastaTvl = 10;
    int m_nastaProg = 100;

    const Db &db() const { return m_t->db(); }

    // The race looked at: 2025-06-10 at S, horses 1, 2 and 3 and one start of an unknown horse (id 0).
    static constexpr int Lopp = 1;
    static constexpr const char *Datum = "2025-06-10";

    // An earlier race: "datum bana lopp" and its starts "horse=plac" ("3=" for a blank placing).
    int tidigare(const QString &lopp, const QString &starter)
    {
        const QStringList l = lopp.split(u' ');
        const int id = m_nastaTvl++;
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (?, ?, ?, ?)", {id, l[0], l[1], l[2].toInt()});
        int spar = 0;
        for (const QString &s : starter.split(u',', Qt::SkipEmptyParts)) {
            const int horse = s.section(u'=', 0, 0).toInt();
            ++spar;
            // The post is the place in the list, not the horse number, and the other values are
            // built from both. Horse 2 at post 2 gets K2, 22 and 14,2, so a report row shows
            // exactly which start it was taken from.
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, atgkod, v25, tid) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                      {m_nastaProg++, id, horse, spar, s.section(u'=', 1), QStringLiteral("K%1").arg(horse), 10 * horse + spar,
                       QStringLiteral("14,%1").arg(spar)});
        }
        return id;
    }
    // "horse:v8/v9" for each start of the race, in start order.
    QString resultat() const
    {
        // v8 counts meetings lost and v9 meetings won. A figure left NULL comes out as empty text,
        // so it does not pass for 0.
        QSqlQuery q = db().exec("SELECT horseid, v8, v9 FROM prog WHERE tvlid = ? ORDER BY spar", {Lopp});
        QStringList ut;
        while (q.next())
            ut << QStringLiteral("%1:%2/%3").arg(q.value(0).toInt()).arg(q.value(1).toString(), q.value(2).toString());
        return ut.join(u' ');
    }
    QStringList rapport() const
    {
        // Ordering by id also shows the order in which rows were stored. NULL columns become empty
        // fields, as in "ANNAN|1||||".
        QSqlQuery q = db().exec("SELECT id, datum, bana, lopp, horse, spar, kusk, odds, tid, plac FROM inbmoten ORDER BY id");
        QStringList ut;
        while (q.next()) {
            QStringList f;
            for (int i = 0; i < 10; ++i)
                f << q.value(i).toString();
            ut << f.join(u'|');
        }
        return ut;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("inbmoten"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        for (const char *t : {"tvl", "prog", "horse", "inbmoten"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Horse 9 is registered but has no start in the race; the start with horse id 0 has no row
        // here.
        db().exec("INSERT INTO horse (id, namn) VALUES (1, 'ALFA'), (2, 'BETA'), (3, 'GAMMA'), (9, 'UTANFÖR')");
        db().exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (?, ?, 'S', 5)", {Lopp, Datum});
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar) VALUES (1, ?, 1, 1), (2, ?, 2, 2), (3, ?, 3, 3), (4, ?, 0, 4)",
                  {Lopp, Lopp, Lopp, Lopp});
        m_nastaTvl = 10;
        m_nastaProg = 100;
    }

    void meetings_data()
    {
        QTest::addColumn<QStringList>("lopp");     // "datum bana lopp|horse=plac,..."
        QTest::addColumn<QString>("forvantat");    // horse:v8/v9 per start of the race
        QTest::newRow("winner beats third") << QStringList{"2025-01-01 S 3|1=1,2=3"} << "1:0/1 2:1/0 3:0/0 0:0/0";
        // Horse 2 won and beat both others, 0/2. Horse 1 lost to it and beat horse 3, 1/1. Horse 3
        // lost twice, 2/0.
        QTest::newRow("three horses, one race") << QStringList{"2025-01-01 S 3|1=2,2=1,3=3"} << "1:1/1 2:0/2 3:2/0 0:0/0";
        // Both ends of the period are exclusive: an earlier race counts when it is fewer than 365
        // days back and before the race's own date.
        QTest::newRow("exactly 365 days earlier is outside") << QStringList{"2024-06-10 S 3|1=1,2=3"} << "1:0/0 2:0/0 3:0/0 0:0/0";
        QTest::newRow("364 days earlier is inside") << QStringList{"2024-06-11 S 3|1=1,2=3"} << "1:0/1 2:1/0 3:0/0 0:0/0";
        QTest::newRow("same date is outside") << QStringList{"2025-06-10 J 2|1=1,2=3"} << "1:0/0 2:0/0 3:0/0 0:0/0";
        QTest::newRow("a later race is outside") << QStringList{"2025-06-11 J 2|1=1,2=3"} << "1:0/0 2:0/0 3:0/0 0:0/0";
        QTest::newRow("two unplaced horses") << QStringList{"2025-01-01 S 3|1=0,2="} << "1:0/0 2:0/0 3:0/0 0:0/0";
        QTest::newRow("disqualified and unplaced") << QStringList{"2025-01-01 S 3|1=d,2=0"} << "1:0/0 2:0/0 3:0/0 0:0/0";
        // Placing 0 ranks behind every real placing although the number is lower, so horse 2 in
        // fifth beats horse 1.
        QTest::newRow("placed beats unplaced") << QStringList{"2025-01-01 S 3|1=0,2=5"} << "1:1/0 2:0/1 3:0/0 0:0/0";
        QTest::newRow("equal placings") << QStringList{"2025-01-01 S 3|1=2,2=2"} << "1:0/0 2:0/0 3:0/0 0:0/0";
        // Horse 1 beats horse 2 in the first and third race and loses the second, 4 against 2.
        // That makes 1/2 for horse 1 and the mirror image, 2/1, for horse 2.
        QTest::newRow("meetings add up over races")
            << QStringList{"2025-01-01 S 3|1=1,2=3", "2025-02-01 J 1|1=4,2=2", "2025-03-01 Ö 7|1=1,2=2"} << "1:1/2 2:2/1 3:0/0 0:0/0";
        QTest::newRow("a horse outside the field does not count") << QStringList{"2025-01-01 S 3|9=1,1=2"} << "1:0/0 2:0/0 3:0/0 0:0/0";
        // Id 0 is shared by all unknown horses, so the same id in two races does not mean the same
        // horse. The race's own start with id 0 must stay at 0/0.
        QTest::newRow("unknown horses are no horse")
            << QStringList{"2025-01-01 S 3|0=1,1=2", "2025-01-02 S 3|0=1,0=2"} << "1:0/0 2:0/0 3:0/0 0:0/0";
    }
    void meetings()
    {
        QFETCH(QStringList, lopp);
        QFETCH(QString, forvantat);
        for (const QString &l : lopp)
            tidigare(l.section(u'|', 0, 0), l.section(u'|', 1));
        inbmoten(*m_dm, Lopp, Datum, false);
        QCOMPARE(resultat(), forvantat);
    }

    void staleFiguresAreCleared()
    {
        // With no earlier race to count, the old figures must be overwritten with 0, not left
        // standing.
        db().exec("UPDATE prog SET v8 = 4, v9 = 2 WHERE tvlid = ?", {Lopp});
        inbmoten(*m_dm, Lopp, Datum, true);
        QCOMPARE(resultat(), QStringLiteral("1:0/0 2:0/0 3:0/0 0:0/0"));
        QVERIFY(rapport().isEmpty());
    }

    void withoutReportTheTableIsLeftAlone()
    {
        db().exec("INSERT INTO inbmoten (id, datum, bana, lopp, horse, spar) VALUES (5, '2025-01-01', 'S', 3, 'GAMLA', 8)");
        tidigare("2025-01-01 S 3", "1=1,2=3");
        const QStringList fore = rapport();
        inbmoten(*m_dm, Lopp, Datum, false);
        QCOMPARE(rapport(), fore);
        QCOMPARE(resultat(), QStringLiteral("1:0/1 2:1/0 3:0/0 0:0/0"));
    }

    void reportRowsAreStoredOnce()
    {
        // Three horses of the field met in one race: each start is one row, not one per horse that saw it.
        db().exec("INSERT INTO inbmoten (id, datum, bana, lopp, horse, spar) VALUES (7, '2020-01-01', 'X', 1, 'ANNAN', 1)");
        // Horse 9 ran third here but is not in the field, so it gets no report row.
        tidigare("2025-01-01 S 3", "1=2,2=1,3=0,9=3");
        inbmoten(*m_dm, Lopp, Datum, true);
        // New ids go on from the highest stored, 7. The order fits a walk through the field
        // storing each horse's opponents: horse 1 brings in BETA and GAMMA, and ALFA first turns
        // up as an opponent of horse 2.
        const QStringList forvantat{
            "7|2020-01-01|X|1|ANNAN|1||||",
            "8|2025-01-01|S|3|BETA|2|K2|22|14,2|1",
            "9|2025-01-01|S|3|GAMMA|3|K3|33|14,3|0",
            "10|2025-01-01|S|3|ALFA|1|K1|11|14,1|2",
        };
        QCOMPARE(rapport(), forvantat);
        // A second run, as for the next race of a day: nothing is stored twice.
        inbmoten(*m_dm, Lopp, Datum, true);
        QCOMPARE(rapport(), forvantat);
    }

    void earlierRunsRowsAreKept()
    {
        db().exec("INSERT INTO inbmoten (id, datum, bana, lopp, horse, spar, plac) VALUES (3, '2025-01-01', 'S', 3, 'BETA', 2, '3')");
        tidigare("2025-01-01 S 3", "1=1,2=3");
        inbmoten(*m_dm, Lopp, Datum, true);
        // BETA's start is already stored and keeps its row as it was, blank fields included. Only
        // ALFA is added, with the next id.
        QCOMPARE(rapport(), (QStringList{"3|2025-01-01|S|3|BETA|2||||3", "4|2025-01-01|S|3|ALFA|1|K1|11|14,1|1"}));
    }

    // A refused figure of a start leaves none of the race's report rows.
    void aRefusedFigureLeavesNoReportRow()
    {
        tidigare("2025-01-01 S 3", "1=1,2=3");
        // Only start 3 is refused, so the figures of the other starts could be written by
        // themselves. The checks below demand that none of them remain either: the figures and
        // report rows of a race are stored together or not at all.
        db().execDirect("CREATE TRIGGER nekas BEFORE UPDATE ON prog FOR EACH ROW IF NEW.id = 3 THEN "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raden nekas'; END IF");
        // The guard also runs when a failed check returns early. init() does not drop this
        // trigger, and one left behind would refuse updates of start 3 in later tests.
        const auto utanTrigger = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS nekas"); });
        QVERIFY_THROWS_EXCEPTION(DbError, inbmoten(*m_dm, Lopp, Datum, true));
        QVERIFY(rapport().isEmpty());
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE tvlid = ? AND v8 IS NOT NULL", {Lopp}).toInt(), 0);
    }

    void invalidDateRaises()
    {
        // Month 13 is no date; the call must raise instead of quietly finding no meetings.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, inbmoten(*m_dm, Lopp, "2025-13-01", false));
    }

    void lastId()
    {
        // An empty table gives 0. With ids 4 and 12 the answer is the highest, not the number of
        // rows.
        QCOMPARE(getlastinbmotenid(*m_dm), 0);
        db().exec("INSERT INTO inbmoten (id) VALUES (4), (12)");
        QCOMPARE(getlastinbmotenid(*m_dm), 12);
    }
};

// No widgets are involved, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestInbmoten)
#include "tst_inbmoten.moc"
