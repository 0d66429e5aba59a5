/*
 * Runs diffar2 on small made-up seasons and checks the omrspar table it builds: one row for each
 * type, distance and post. A horse's reference is its mean time in plain auto starts over M from
 * post 1, and a cell's varde is the mean over horses of their time divided by that reference. The
 * tests also cover a season without any reference, races of unknown class, a refused insert and a
 * conversion made after the rebuild. Helpers insert horses and starts, and the tables are emptied
 * before each test.
 */
#include "OmrSparBygg.h"
#include "Progress.h"
#include "Spartid.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QtTest>
#include <memory>

namespace {

// Keeps the announced total apart from the steps taken, so a test can see that the two agree and
// that finish was called. It lets the run go on to the end.
class RecordingProgress : public Progress
{
public:
    void start(const QString &, int total) override { this->total = total; }
    bool advance(int steps) override
    {
        advanced += steps;
        return true;
    }
    void setText(const QString &) override {}
    void finish() override { finished = true; }
    int total = -1;
    int advanced = 0;
    bool finished = false;
};

} // namespace

// Rebuilding the post-position conversion table from every horse's starts.
class TestOmrSparBygg : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Counters that give races and starts their ids. clear sets them to 0, so within a test the
    // n-th call of start creates start n.
    int m_tvlid = 0;
    int m_progid = 0;

    const Db &db() const { return m_t->db(); }

    // Empties every table the tests fill and restarts the ids, so each test and data row begins
    // with an empty season.
    void clear()
    {
        for (const char *t : {"horse", "tvl", "prog", "omrspar"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        m_tvlid = m_progid = 0;
    }
    void horses(const QList<int> &ids)
    {
        for (int id : ids)
            db().exec("INSERT INTO horse (id, namn) VALUES (?, ?)", {id, QStringLiteral("Häst %1").arg(id)});
    }
    // One start in a race of its own.
    void start(int horse, const QString &startsatt, const QString &distans, const QString &tid, int verklspar,
               const QString &plac = "3", int v43 = 0, const QVariant &banforh = {}, const QVariant &division = "B")
    {
        // Each call makes a new race, so two starts of a horse are independent. The post goes into
        // both spar and verklspar, and a default QVariant for banforh or division is stored as
        // NULL.
        ++m_tvlid;
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, banforh, division) "
                  "VALUES (?, '2024-03-01', 'S', ?, ?, ?, ?, ?)",
                  {m_tvlid, m_tvlid % 1000, startsatt, distans, banforh, division});
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, tid, v43, verklspar, plac) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                  {++m_progid, m_tvlid, horse, verklspar, tid, v43, verklspar, plac});
    }
    // A table from an earlier run with a recognisable factor for auto, M, post 1, so a test can
    // tell whether it was replaced or kept.
    void oldTable(double a21)
    {
        db().exec("INSERT INTO omrspar (id, typ, dist, spar, varde) VALUES (1, 'A', 2, 1, ?), (2, 'V', 2, 1, 1)", {a21});
    }
    QVariant cell(const QString &typ, int dist, int spar, const char *column) const
    {
        // The column name is put in the text because an identifier cannot be bound; the values
        // are. The result stays a QVariant so that a NULL cell can be told from 0.
        const QString sql = QStringLiteral("SELECT %1 FROM omrspar WHERE typ = ? AND dist = ? AND spar = ?").arg(QLatin1String(column));
        return db().scalar(sql, {typ, dist, spar});
    }
    int rows() const { return db().scalar("SELECT COUNT(*) FROM omrspar").toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("omrsparbygg"));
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
    void init() { clear(); }

    void nothingWithoutReference_data()
    {
        QTest::addColumn<bool>("withHorses");
        QTest::newRow("no horses") << false;
        QTest::newRow("no plain auto start from post 1") << true;
    }
    void nothingWithoutReference()
    {
        QFETCH(bool, withHorses);
        // Two old rows are there beforehand, so the final count of 0 shows that the run emptied
        // the table although it had nothing to put in.
        oldTable(0.5);
        if (withHorses) {
            horses({1, 2});
            // Each start misses the reference by one condition: volt instead of auto, post 2
            // instead of 1, and distance K instead of M.
            start(1, "V", "M", "150", 1);
            start(2, "A", "M", "150a", 2);
            start(2, "A", "K", "150a", 1);
        }
        NullProgress progress;
        const OmrSparResultat r = diffar2(*m_dm, progress);
        QCOMPARE(r.rader, 0);
        QCOMPARE(rows(), 0);
    }

    void everyCellFromASmallSeason()
    {
        horses({1, 2, 3, 4});
        // Horse 1: reference (150 + 152) / 2 = 151 from post 1 in plain auto starts over M.
        start(1, "A", "M", "150a", 1);
        // Second half of the reference: it counts in the mean of 151 and as a start of its own in
        // the cell's tid.
        start(1, "A", "M", "152a", 1);
        start(1, "A", "M", "154a", 2, "1");
        start(1, "V", "M", "160", 1, "2");
        // The fifth start of the season, stored with a leading "1." that is expected to be gone
        // afterwards.
        start(1, "A", "M", "1.152a", 3);
        // Lower-case g marks a break and condition N a slightly heavy track, so this start goes to
        // type VNG and not to V.
        start(1, "V", "M", "158g", 1, "3", 0, "N");
        // A 30 m handicap fits no type, while 60 and 80 on the next two lines both go to V3.
        start(1, "V", "M", "170", 1, "3", 30);
        start(1, "V", "M", "162", 1, "3", 60);
        start(1, "V", "M", "163", 2, "3", 80);
        // An upper-case G does not make it a break: the start is counted under plain V.
        start(1, "V", "M", "159G", 2);
        // These two lines straddle the lower limit for a time: 50 is left out and 51 is counted.
        start(1, "A", "M", "50a", 4);
        start(1, "A", "M", "51a", 6);
        start(1, "A", "M", "155a", 5);
        start(1, "A", "M", "150a", 7, "1", 0, {}, "K");
        start(1, "A", "M", "150a", 7, "1", 0, {}, {});
        start(1, "A", "M", "150a", 16);
        start(1, "A", "M", "15,2a", 8);
        start(1, "A", "X", "150a", 9);
        start(1, "A", "M", "140a", 10, "3", 20);
        start(1, "A", "M", "150a", 11, "3", 0, "X");
        // Horse 2: reference 140.
        start(2, "A", "M", "140a", 1);
        // 147 / 140 = 1.05, the second horse's share in the cell for auto, M, post 2.
        start(2, "A", "M", "147a", 2, "2");
        // Horse 3 has no reference: its win from post 5 counts nowhere.
        start(3, "A", "M", "150a", 5, "1");
        // Horse 4 has no starts at all.

        RecordingProgress progress;
        QMap<int, QString> panels;
        // The map keeps the last text of each panel, so what is checked below is how the panels
        // look when the run is over.
        const OmrSparResultat r = diffar2(*m_dm, progress, [&](int panel, const QString &text) { panels[panel] = text; });
        // 24 types x 4 distances x 15 posts = 1440. Every combination gets a row, with NULL values
        // where no start fell.
        QCOMPARE(r.rader, 1440);
        // Horses with a reference: 3 has none and 4 has no starts.
        QCOMPARE(r.hastar, 2);
        QCOMPARE(r.startrader, qint64(21));
        // Progress counts all four horses, also those that contribute nothing.
        QCOMPARE(progress.total, 4);
        QCOMPARE(progress.advanced, 4);
        QVERIFY(progress.finished);
        QCOMPARE(panels.value(2), QString(" KLART!"));
        QCOMPARE(panels.value(6), QString());

        QCOMPARE(rows(), 1440);
        // Together with the row count this shows that no combination occurs twice; the id check
        // below shows that the numbering starts at 1 again without gaps.
        QCOMPARE(db().scalar("SELECT COUNT(DISTINCT typ, dist, spar) FROM omrspar").toInt(), 1440);
        QCOMPARE(db().scalar("SELECT CONCAT(MIN(id), '-', MAX(id)) FROM omrspar").toString(), QString("1-1440"));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM omrspar WHERE dist BETWEEN 1 AND 4 AND spar BETWEEN 1 AND 15").toInt(), 1440);
        QCOMPARE(db().scalar("SELECT COUNT(DISTINCT typ) FROM omrspar").toInt(), 24);

        // The reference cell is exactly 1; two starts of one horse in a cell are one ratio but two times.
        QCOMPARE(cell("A", 2, 1, "varde").toDouble(), 1.0);
        QCOMPARE(cell("A", 2, 1, "tid").toDouble(), (150 + 152 + 140) / 3.0);
        QCOMPARE(cell("A", 2, 1, "segerp").toDouble(), 0.0);
        // Mean of one ratio from each horse: (1.0199 + 1.05) / 2. A mean of times divided by a
        // mean of references would give another value.
        QCOMPARE(cell("A", 2, 2, "varde").toDouble(), (154 / 151.0 + 147 / 140.0) / 2);
        // (154 + 147) / 2, taken over the starts and not relative to any reference.
        QCOMPARE(cell("A", 2, 2, "tid").toDouble(), 150.5);
        // Horse 1 won and horse 2 came second: one win in two starts.
        QCOMPARE(cell("A", 2, 2, "segerp").toDouble(), 50.0);
        // Volt cells are measured against the auto reference.
        QCOMPARE(cell("V", 2, 1, "varde").toDouble(), 160 / 151.0);
        QCOMPARE(cell("V", 2, 2, "varde").toDouble(), 159 / 151.0);
        QCOMPARE(cell("A", 2, 3, "varde").toDouble(), 152 / 151.0);
        // The run also rewrites the start itself: "1.152a" is now stored as "152a", the time the
        // cell above was computed from.
        QCOMPARE(db().scalar("SELECT tid FROM prog WHERE id = 5").toString(), QString("152a"));
        QCOMPARE(cell("VNG", 2, 1, "varde").toDouble(), 158 / 151.0);
        // No win percentage is stored for this type, although it has a start that gave a varde.
        QVERIFY(cell("VNG", 2, 1, "segerp").isNull());
        QCOMPARE(cell("V3", 2, 1, "varde").toDouble(), 162 / 151.0);
        QCOMPARE(cell("V3", 2, 2, "varde").toDouble(), 163 / 151.0);
        QCOMPARE(cell("A", 2, 6, "varde").toDouble(), 51 / 151.0);
        // Only starts of horses with a reference count: horse 3's win does not make 100 % of one start.
        QCOMPARE(cell("A", 2, 5, "tid").toDouble(), 155.0);
        QCOMPARE(cell("A", 2, 5, "segerp").toDouble(), 0.0);

        // A time stored with its comma (15,2a) counts as the same time without it.
        QCOMPARE(cell("A", 2, 8, "tid").toDouble(), 152.0);
        // Nothing else was counted: a 30 m handicap, time 50, class K and no class,
        // post 16, a distance X, an auto start with a handicap, condition X.
        const QString sql = "SELECT GROUP_CONCAT(CONCAT(typ, dist, '/', spar) ORDER BY typ, dist, spar) FROM omrspar "
                            "WHERE varde IS NOT NULL";
        // Type, distance and post run together: "V32/1" is type V3, distance 2, post 1. A start
        // counted by mistake would show up as an extra entry.
        QCOMPARE(db().scalar(sql).toString(), QString("A2/1,A2/2,A2/3,A2/5,A2/6,A2/8,V2/1,V2/2,V32/1,V32/2,VNG2/1"));
        QVERIFY(cell("K", 1, 1, "varde").isNull());
        // The last post of the last distance, a combination without starts: its row exists with
        // all three values NULL.
        QVERIFY(cell("V", 4, 15, "varde").isNull() && cell("V", 4, 15, "tid").isNull() && cell("V", 4, 15, "segerp").isNull());
    }

    // A race whose class is not known counts nowhere, whether the race-day
    // file left it out (NULL) or the race editor emptied it (an empty text, as
    // the editor stores an emptied field).
    void unknownClassCountsNowhere_data()
    {
        QTest::addColumn<QVariant>("division");
        QTest::addColumn<bool>("raknas");
        QTest::newRow("class B") << QVariant("B") << true;
        QTest::newRow("left out") << QVariant() << false;
        QTest::newRow("emptied") << QVariant("") << false;
        QTest::newRow("blanks") << QVariant("  ") << false;
        QTest::newRow("cold-blooded") << QVariant("K") << false;
    }
    void unknownClassCountsNowhere()
    {
        QFETCH(QVariant, division);
        QFETCH(bool, raknas);
        horses({1});
        // Reference (150 + 152) / 2 = 151, so a counted start from post 7 gives 153 / 151. No
        // other start uses that post, which makes the cell NULL when the class is rejected.
        start(1, "A", "M", "150a", 1);
        start(1, "A", "M", "152a", 1);
        start(1, "A", "M", "153a", 7, "1", 0, {}, division);
        NullProgress progress;
        diffar2(*m_dm, progress);
        QCOMPARE(cell("A", 2, 7, "varde").isNull(), !raknas);
        if (raknas)
            QCOMPARE(cell("A", 2, 7, "varde").toDouble(), 153 / 151.0);
    }

    // A refused row leaves the table as it was before the run.
    void failureKeepsTheOldTable()
    {
        oldTable(0.5);
        horses({1});
        start(1, "A", "M", "150a", 1);
        // Every insert into omrspar is refused, so the run fails after it has begun to replace the
        // table.
        db().execDirect("CREATE TRIGGER omrspar_nej BEFORE INSERT ON omrspar FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'nej'");
        NullProgress progress;
        bool failed = false;
        try {
            diffar2(*m_dm, progress);
        } catch (const DbError &) {
            failed = true;
        }
        // Dropped before the checks: a failed QVERIFY leaves the function at once, and a trigger
        // left behind would make the later tests fail too.
        db().execDirect("DROP TRIGGER omrspar_nej");
        QVERIFY(failed);
        // Both old rows are back with their 0.5, so emptying and filling are undone together.
        QCOMPARE(rows(), 2);
        QCOMPARE(cell("A", 2, 1, "varde").toDouble(), 0.5);
    }

    // Conversions made after a rebuild read the new table.
    void conversionsSeeTheNewTable()
    {
        oldTable(0.5);
        horses({1});
        start(1, "A", "M", "150a", 1);
        double spartid = 0, segerp = 0, kvot = 0;
        // 150 / 0.5 = 300 with the old factor. This first call also gives the conversion a chance
        // to hold on to the old table.
        omrspartid(*m_dm, "150a", "M", "1", "", "", "", "", spartid, segerp, kvot);
        QCOMPARE(spartid, 300.0);
        NullProgress progress;
        diffar2(*m_dm, progress);
        omrspartid(*m_dm, "150a", "M", "1", "", "", "", "", spartid, segerp, kvot);
        // The rebuilt reference cell is exactly 1, so the time comes back as 150; still holding
        // the old factor would give 300 again.
        QCOMPARE(spartid, 150.0);
    }
};

QTEST_GUILESS_MAIN(TestOmrSparBygg)
#include "tst_omrsparbygg.moc"
