/*
 * Computes the totals per race of the start variables on a test database and compares the stored
 * columns with worked figures: absolute values summed in tvlsum, squares in tvlkva. One data
 * module serves the whole class; before each slot the tables are emptied and its held sums
 * reopened, so a slot begins without rows of an earlier one. A slot inserts races and starts,
 * calls the function under test and reads the columns back as one comma-joined string. The data
 * module keeps its own copy of the sums, so rows written directly to the tables are unknown to it
 * until a reload.
 */
#include "Berakdatum.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "FieldSizes.h"
#include "PerRaceSums.h"
#include "Progress.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The per-race totals of the start variables, the sums window's period run
// and the starter counts, on a test database.
class TestSummor : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;
    MemoryCredentialStore m_store;
    // Makes yesterday 2025-06-09, and puts the start of the 180 days of held sums at 2024-12-12.
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }

    void lopp(int id, const QString &datum, const QString &bana, int nr, int antilopp = 0)
    {
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, antilopp) VALUES (?, ?, ?, ?, ?)", {id, datum, bana, nr, antilopp});
    }
    // A start with the given variables set ("v1=5,v10=-3"); the rest stay empty.
    void start(int id, int tvlid, int spar, const QString &varden)
    {
        QStringList kolumner{"id", "tvlid", "spar"};
        QVariantList values{id, tvlid, spar};
        // Empty parts are skipped, so an empty string gives a start with just id, tvlid and spar
        // set.
        for (const QString &par : varden.split(',', Qt::SkipEmptyParts)) {
            kolumner << par.section('=', 0, 0);
            values << par.section('=', 1).toInt();
        }
        db().exec(QStringLiteral("INSERT INTO prog (%1) VALUES (%2)")
                      .arg(kolumner.join(','), QStringList(QList<QString>(values.size(), "?")).join(',')),
                  values);
    }
    // Joins the asked columns in the order of n. NULL and a row that does not exist have texts of
    // their own, so a test can tell both from a stored 0.
    QString kolumner(const char *tabell, int id, const QList<int> &n) const
    {
        QStringList c;
        for (int k : n)
            c << QStringLiteral("s%1").arg(k);
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(c.join(','), QLatin1String(tabell)), {id});
        if (!q.next())
            return QStringLiteral("saknas");
        QStringList v;
        for (int i = 0; i < n.size(); ++i)
            v << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
        return v.join(',');
    }
    // The counters belong to one connection, so they are read on the data module's, where the sums
    // are written.
    qlonglong sessionStatus(const char *name) const
    {
        QSqlQuery q = m_dm->db().exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(name)));
        return q.next() ? q.value(1).toLongLong() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        CredentialStore::setInstance(&m_store);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("summor"));
            // The data module connects as at start-up, so its sum caches are open.
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
            QVERIFY(m_dm->dstvlsum->isOpen());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    // Reopens the data module's sums as the program holds them after start.
    void laddaom()
    {
        // The date is cleared along with the closing because a slot may have widened it: periodRun
        // leaves 1990-01-01, which would otherwise still be set at the next load.
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        m_dm->laddasummor();
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
        CredentialStore::setInstance(nullptr);
    }
    void init()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "tvlsum", "tvlkva"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // The rows stay and only lose their dates, since defaultPeriod updates row 11 and needs it
        // to exist.
        db().exec("UPDATE berakdatum SET datum = NULL");
        laddaom();
    }

    // Signs are dropped before adding: v1 gives 5 + 4 = 9 and 25 + 16 = 41, v11 gives 20 + 10 =
    // 30. The start without variables adds 0, and v3, which no start has, becomes 0 and not NULL.
    void sumsAndSquares()
    {
        lopp(1, "2025-06-07", "S", 1);
        start(1, 1, 1, "v1=5,v2=-3,v10=150000,v11=-20,v12=7,v58=4,v99=2");
        start(2, 1, 2, "v1=-4,v2=2,v10=90000,v11=10,v12=3,v58=-6");
        start(3, 1, 3, "");
        summorkvadrater3(*m_dm, 1);
        QCOMPARE(kolumner("tvlsum", 1, {1, 2, 3, 10, 11, 12, 58, 99}), "9,5,0,240000,30,10,10,2");
        // Earnings and prize money (10, 11, 12, 58) keep their plain sum among the squares.
        QCOMPARE(kolumner("tvlkva", 1, {1, 2, 3, 10, 11, 12, 58, 99}), "41,13,0,240000,30,10,10,4");
    }

    // A race nobody starts in still gets a row of zeros in both tables. Race id 0 writes nothing,
    // so the one row counted at the end is race 2's.
    void raceWithoutStarts()
    {
        lopp(2, "2025-06-07", "S", 2);
        summorkvadrater3(*m_dm, 2);
        QCOMPARE(kolumner("tvlsum", 2, {1, 50, 99}), "0,0,0");
        QCOMPARE(kolumner("tvlkva", 2, {1, 50, 99}), "0,0,0");
        summorkvadrater3(*m_dm, 0);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvlsum").toInt(), 1);
    }

    void rerunWritesNothing()
    {
        lopp(3, "2025-06-07", "S", 3);
        start(4, 3, 1, "v1=2,v76=1500");
        summorkvadrater3(*m_dm, 3);
        // MySQL's Com_ counters count statements, also those that change no row, so equal counters
        // mean that the second run issued no UPDATE or INSERT at all.
        const qlonglong updates = sessionStatus("Com_update");
        const qlonglong inserts = sessionStatus("Com_insert");
        summorkvadrater3(*m_dm, 3);
        QCOMPARE(sessionStatus("Com_update"), updates);
        QCOMPARE(sessionStatus("Com_insert"), inserts);
        QCOMPARE(kolumner("tvlkva", 3, {1, 76}), "4,2250000");

        // A changed start changes only its columns; an empty total counts as changed.
        db().exec("UPDATE prog SET v1 = -3 WHERE id = 4");
        db().exec("UPDATE tvlsum SET s40 = NULL WHERE id = 3");
        // The two direct updates bypass the held sums, which must be reloaded to see the NULL; the
        // counter is read after them so that they are not counted.
        laddaom();
        const qlonglong fore = sessionStatus("Com_update");
        summorkvadrater3(*m_dm, 3);
        // One UPDATE per table: tvlsum for s1 (2 to 3) and s40 (NULL to 0), tvlkva for s1 (4 to
        // 9).
        QCOMPARE(sessionStatus("Com_update"), fore + 2);
        QCOMPARE(kolumner("tvlsum", 3, {1, 40, 76}), "3,0,1500");
        QCOMPARE(kolumner("tvlkva", 3, {1, 40}), "9,0");
    }

    void storedRowOfAnOldRaceIsUpdated()
    {
        // A row that exists already is found whatever the race's date.
        lopp(4, "1995-03-01", "J", 1);
        start(5, 4, 1, "v1=7");
        // Inserted after init loaded the held sums, so these rows are found only in the tables.
        // The 99 must give way to 7 and 49, and the unset s2 be filled with 0.
        db().exec("INSERT INTO tvlsum (id, s1) VALUES (4, 99)");
        db().exec("INSERT INTO tvlkva (id, s1) VALUES (4, 99)");
        summorkvadrater3(*m_dm, 4);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvlsum WHERE id = 4").toInt(), 1);
        QCOMPARE(kolumner("tvlsum", 4, {1, 2}), "7,0");
        QCOMPARE(kolumner("tvlkva", 4, {1, 2}), "49,0");
    }

    void fromHeldRows()
    {
        // The rows a window holds may carry decimals: every variable is
        // squared, halves round to the even neighbour.
        lopp(5, "2025-06-07", "S", 5);
        QSqlRecord mall;
        mall.append(QSqlField("tvlid", QMetaType(QMetaType::Int)));
        for (int n = 1; n <= 99; ++n)
            mall.append(QSqlField(QStringLiteral("v%1").arg(n), QMetaType(QMetaType::Double)));
        auto rad = [&](int tvlid, double v1, double v10) {
            QSqlRecord r = mall;
            r.setValue("tvlid", tvlid);
            r.setValue("v1", v1);
            r.setValue("v10", v10);
            return r;
        };
        const QList<QSqlRecord> dsprog{rad(5, 2.5, 3), rad(5, -1.5, 4), rad(5, 0.5, 0), rad(6, 100, 100)};
        summorkvadrater(*m_dm, 5, dsprog);
        // |2.5| -> 2, |-1.5| -> 2, 0.5 -> 0; squares 6.25 -> 6, 2.25 -> 2, 0.25 -> 0. The row of race 6 is not read.
        QCOMPARE(kolumner("tvlsum", 5, {1, 10, 2}), "4,7,0");
        // Each start is rounded before it is added: 6 + 2 + 0 = 8, where rounding the sum 8.75
        // would give 9. Variable 10 is squared here, 9 + 16 = 25, while summorkvadrater3 would
        // store the plain 7.
        QCOMPARE(kolumner("tvlkva", 5, {1, 10, 2}), "8,25,0");
    }

    void dataModuleCacheIsWrittenThrough()
    {
        lopp(6, "1995-03-01", "J", 1);
        start(6, 6, 1, "v1=2");
        db().exec("INSERT INTO tvlsum (id, s1) VALUES (6, 1)");
        db().exec("INSERT INTO tvlkva (id, s1) VALUES (6, 1)");
        lopp(7, "2025-06-07", "S", 1);
        start(7, 7, 1, "v1=3");
        laddaom(); // from 180 days before today: race 7 on, not race 6
        // Race 6 has rows in the tables but not among the held ones, so the two runs below differ:
        // race 7 is new in both places, race 6 must be found in the tables.
        QVERIFY(!m_dm->dstvlsum->locate("id", {6}));

        summorkvadrater3(*m_dm, 7);
        summorkvadrater3(*m_dm, 6);
        QVERIFY(m_dm->dstvlsum->locate("id", {7}));
        QCOMPARE(m_dm->dstvlsum->fieldByName("s1").toInt(), 3);
        QVERIFY(m_dm->dsTvlKva->locate("id", {7}));
        QCOMPARE(m_dm->dsTvlKva->fieldByName("s1").toInt(), 9);
        QCOMPARE(kolumner("tvlkva", 7, {1}), "9");
        // The older race's stored row is updated, not inserted again.
        QCOMPARE(kolumner("tvlsum", 6, {1, 2}), "2,0");
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvlsum WHERE id = 6").toInt(), 1);

        db().exec("UPDATE prog SET v1 = -5 WHERE id = 7");
        summorkvadrater3(*m_dm, 7);
        QVERIFY(m_dm->dsTvlKva->locate("id", {7}));
        QCOMPARE(m_dm->dsTvlKva->fieldByName("s1").toInt(), 25);
        QCOMPARE(kolumner("tvlsum", 7, {1}), "5");
    }

    void periodRun()
    {
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-06-01', 'S', 'V75'), (2, '2025-06-03', 'J', 'V64'),"
                  " (3, '2025-06-08', 'S', 'V75')");
        lopp(10, "2025-06-01", "S", 1);
        lopp(11, "2025-06-03", "J", 1);
        lopp(12, "2025-06-03", "J", 2);
        lopp(13, "2025-06-08", "S", 1);
        start(20, 11, 1, "v3=-6");
        start(21, 12, 1, "v3=2");
        start(22, 13, 1, "v3=1");
        // Equal to the period's first day, so the run below need not widen the held sums and
        // reports nothing but its races.
        m_dm->summadatum = "2025-06-02";

        struct Texter : NullProgress
        {
            QStringList texts;
            int total = -1;
            void start(const QString &, int t) override { total = t; }
            void setText(const QString &t) override { texts << t; }
        } progress;
        // Of the three race days only 3 June lies in the period. Progress is counted in race days,
        // hence total 1, while a text is set for each of its two races.
        const Summorresultat r = allasummor(*m_dm, "2025-06-02", "2025-06-03", progress);
        QCOMPARE(r.tavlingsdagar, 1);
        QCOMPARE(r.lopp, 2);
        QCOMPARE(progress.total, 1);
        QCOMPARE(progress.texts, (QStringList{" 2025-06-03 J 1", " 2025-06-03 J 2"}));
        QCOMPARE(kolumner("tvlkva", 11, {3}), "36");
        QCOMPARE(kolumner("tvlsum", 12, {3}), "2");
        QCOMPARE(kolumner("tvlsum", 10, {3}), "saknas");
        QCOMPARE(kolumner("tvlsum", 13, {3}), "saknas");
        QCOMPARE(m_dm->summadatum, "2025-06-02");
        // The sums statistic is stamped as computed up to yesterday.
        QCOMPARE(db().scalar("SELECT datum FROM berakdatum WHERE id = 11").toString(), "2025-06-09");

        // A period that starts before the data module's sums date widens it,
        // and says so in the caller's own progress text.
        progress.texts.clear();
        allasummor(*m_dm, "2025-06-01", "2025-06-01", progress);
        QCOMPARE(m_dm->summadatum, "1990-01-01");
        QCOMPARE(progress.texts, (QStringList{" Öppnar summaregister", "", " 2025-06-01 S 1"}));
        QCOMPARE(kolumner("tvlsum", 10, {3}), "0");
    }

    void defaultPeriod()
    {
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-05-01', 'S', 'V75'), (2, '2025-06-08', 'J', 'V64')");
        Summorperiod p = summorperiod(*m_dm);
        QCOMPARE(p.from, "2025-05-01");
        QCOMPARE(p.tom, "2025-06-08");
        // Without a stamped date the period ran from the first race day to the last; with one it
        // starts a week earlier than the stamp, 4 June less 7 days.
        db().exec("UPDATE berakdatum SET datum = '2025-06-04' WHERE id = 11");
        p = summorperiod(*m_dm);
        QCOMPARE(p.from, "2025-05-28");
        QString datum, bana;
        getberak(*m_dm, 11, datum, bana);
        QCOMPARE(datum, "2025-06-04");
        // The string datum still holds the date from the call before, so this also shows that an
        // id without a stamped date empties the caller's strings.
        getberak(*m_dm, 99, datum, bana);
        QVERIFY(datum.isEmpty() && bana.isEmpty());
    }

    void starterCounts()
    {
        lopp(30, "2025-06-01", "S", 1);
        lopp(31, "2025-06-05", "S", 1);
        lopp(32, "2025-06-05", "S", 2, 9);
        lopp(33, "2025-06-06", "S", 3);
        start(40, 30, 1, "");
        start(41, 31, 1, "");
        start(42, 31, 2, "");
        start(43, 32, 1, "");
        // Race 30 lies before the given date and keeps 0, race 31 gets its two starters, race 32
        // keeps the 9 it had although it has one start, and race 33 has none to count.
        fixahastarperlopp(*m_dm, "2025-06-05");
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(antilopp ORDER BY id) FROM tvl").toString(), "0,2,9,0");
    }
};

QTEST_GUILESS_MAIN(TestSummor)
#include "tst_summor.moc"
