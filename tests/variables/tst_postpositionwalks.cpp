#include "Clock.h"
#include "PostPositionWalks.h"
#include "Progress.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// The post-position registers walked forward: which starts take part, what
// each start receives, what is counted, and what a walk leaves for the next.
class TestPostPositionWalks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};
    NullProgress m_progress;

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }

    // Two columns of starts 1..10 as "a/b" pairs, N for NULL.
    QString figurer(const char *vinst, const char *proc) const
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1, %2 FROM prog ORDER BY id").arg(QLatin1String(vinst), QLatin1String(proc)));
        auto t = [](const QVariant &v) { return v.isNull() ? QStringLiteral("N") : v.toString(); };
        while (q.next())
            out << t(q.value(0)) + QLatin1Char('/') + t(q.value(1));
        return out.join(QLatin1Char(' '));
    }
    // Every row of a register as "key:starter,segrar,proc", in key order.
    QString rader(const char *tabell, const char *forsta) const
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT %2, startsatt, distans, tillagg, spar, starter, segrar, proc FROM %1 "
                                               "ORDER BY %2, startsatt, distans, tillagg, spar")
                                    .arg(QLatin1String(tabell), QLatin1String(forsta)));
        auto t = [](const QVariant &v) { return v.isNull() ? QStringLiteral("N") : v.toString(); };
        while (q.next())
            out << q.value(0).toString() + q.value(1).toString() + q.value(2).toString() + t(q.value(3)) + QLatin1Char('-')
                       + t(q.value(4)) + QLatin1Char(':') + t(q.value(5)) + QLatin1Char(',') + t(q.value(6)) + QLatin1Char(',')
                       + t(q.value(7));
        return out.join(QLatin1Char(' '));
    }
    QString varde(const QString &sql) const
    {
        const QVariant v = db().scalar(sql);
        return v.isNull() ? QStringLiteral("N") : v.toString();
    }

    // Races on 1 May at S, 8 May on the combined day "S/Å" (volt, long), 15
    // May at "j" without a class, today (10 June) and 20 June.
    void historik()
    {
        for (const char *t : {"tvl", "prog", "spar", "sparklass"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("UPDATE berakdatum SET datum = NULL, bana = NULL");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES "
             "(1, '2025-05-01', 'S', 1, 'A', 'M', 'B'), (2, '2025-05-08', 'S/Å', 1, 'V', 'L', 'B'), "
             "(3, '2025-05-15', 'j', 1, 'A', 'M', NULL), (4, '2025-06-10', 'S', 1, 'A', 'M', 'B'), "
             "(5, '2025-06-20', 'S', 1, 'A', 'M', 'B')");
        // id, race, actual post, handicap, placing
        const QList<QVariantList> starter = {
            {1, 1, 1, 0, "1"},   // counted on both rows
            {2, 1, 13, 0, "2"},  // post 13: still a post of this walk
            {3, 1, 4, 60, "3"},  // 60 m: no such handicap row
            {4, 1, 5, 20, "1"},  // an auto start recorded with a handicap
            {5, 1, 2, 0, ""},    // no result
            {6, 2, 1, 0, "1"},   // two tracks in one code
            {7, 3, 5, 20, "4"},  // again auto with 20 m, now after a winner under 20 m
            {8, 3, 1, 0, "2"},   // a track code in lower case
            {9, 4, 1, 0, "1"},   // today's race, its result already in
            {10, 5, 1, 0, ""},   // a coming race
        };
        for (const QVariantList &s : starter)
            exec("INSERT INTO prog (id, tvlid, spar, verklspar, v43, plac) VALUES (?, ?, ?, ?, ?, ?)",
                 {s[0], s[1], s[2], s[2], s[3], s[4]});
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("postpositionwalks"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }
    void init()
    {
        m_clock.set(QDateTime(QDate(2025, 6, 10), QTime(12, 0)));
        historik();
        dm().stangvarcacher();
    }

    void qualifyingStart_data()
    {
        QTest::addColumn<QString>("startsatt");
        QTest::addColumn<QString>("distans");
        QTest::addColumn<int>("tillagg");
        QTest::addColumn<int>("spar");
        QTest::addColumn<int>("hogsta");
        QTest::addColumn<bool>("giltig");
        QTest::newRow("auto, short, post 1") << "A" << "K" << 0 << 1 << 15 << true;
        QTest::newRow("volt, long, 100 m") << "V" << "L" << 100 << 7 << 15 << true;
        QTest::newRow("40 and 80 m") << "V" << "S" << 40 << 3 << 15 << true;
        QTest::newRow("80 m") << "V" << "M" << 80 << 3 << 15 << true;
        QTest::newRow("60 m") << "V" << "M" << 60 << 3 << 15 << false;
        QTest::newRow("120 m") << "V" << "M" << 120 << 3 << 15 << false;
        QTest::newRow("post 15 of 15") << "A" << "M" << 0 << 15 << 15 << true;
        QTest::newRow("post 16") << "A" << "M" << 0 << 16 << 15 << false;
        QTest::newRow("post 13 of 12") << "A" << "M" << 0 << 13 << 12 << false;
        QTest::newRow("post 12 of 12") << "A" << "M" << 0 << 12 << 12 << true;
        QTest::newRow("no actual post") << "A" << "M" << 0 << 0 << 15 << false;
        QTest::newRow("unknown start method") << "X" << "M" << 0 << 1 << 15 << false;
        QTest::newRow("no start method") << "" << "M" << 0 << 1 << 15 << false;
        QTest::newRow("unknown distance") << "A" << "X" << 0 << 1 << 15 << false;
        QTest::newRow("lower case is not the letter") << "a" << "m" << 0 << 1 << 15 << false;
    }
    void qualifyingStart()
    {
        QFETCH(QString, startsatt);
        QFETCH(QString, distans);
        QFETCH(int, tillagg);
        QFETCH(int, spar);
        QFETCH(int, hogsta);
        QFETCH(bool, giltig);
        QCOMPARE(sparstatgiltig(startsatt, distans, tillagg, spar, hogsta), giltig);
    }

    void walkFromScratch()
    {
        // Counters left by an earlier walk: a walk from scratch does not build on them.
        exec("INSERT INTO spar (id, bana, startsatt, distans, tillagg, spar, starter, segrar, proc) VALUES "
             "(40, '_', 'A', 'M', 0, 1, 50, 50, 100)");
        sparberak(dm(), m_progress);
        // All tracks (v36 wins / v35 percentage): the start without a result and the coming
        // one get figures too; the 60 m start none. The second auto start under 20 m sees the
        // first one's win; today's winner sees 8 May's start but is not counted.
        QCOMPARE(figurer("v36", "v35"), "0/0 0/0 N/N 0/0 0/0 0/0 1/10 1/10 1/5 1/5");
        // Race track (v38 / v37): only starts with a result, and not on the combined day.
        QCOMPARE(figurer("v38", "v37"), "0/0 0/0 N/N 0/0 N/N N/N 0/0 0/0 1/10 N/N");
        // The auto starts lose their handicap; the rows they were counted under are gone.
        QCOMPARE(varde("SELECT GROUP_CONCAT(v43 ORDER BY id) FROM prog"), "0,0,60,0,0,0,0,0,0,0");
        QCOMPARE(rader("spar", "bana"),
                 "_AM0-1:2,1,5 _AM0-2:N,N,N _AM0-13:1,0,0 _VL0-1:1,1,10 JAM0-1:1,0,0 SAM0-1:1,1,10 SAM0-13:1,0,0");
        QCOMPARE(varde("SELECT GROUP_CONCAT(id) FROM spar WHERE bana = 'J'"), "49");
        QCOMPARE(varde("SELECT datum FROM berakdatum WHERE id = 8"), "2025-06-09");
        // The data module's copy is read again after the walk deleted rows behind it.
        QVERIFY(!dm().dsSpar().findKey({"_", "A", "M", 20, 5}));
        QVERIFY(dm().dsSpar().findKey({"_", "A", "M", 0, 1}));
        QCOMPARE(dm().dsSpar().fieldByName("starter").toInt(), 2);
    }

    void continuedWalkCountsEachResultOnce()
    {
        sparberak(dm(), m_progress);
        const QString forst = rader("spar", "bana");
        // The same day again: nothing counted twice, today's result still waits.
        sparberak(dm(), m_progress);
        QCOMPARE(rader("spar", "bana"), forst);
        // The next day today's winner is counted, once.
        m_clock.set(QDateTime(QDate(2025, 6, 11), QTime(9, 0)));
        sparberak(dm(), m_progress);
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM spar WHERE bana = '_' AND spar = 1 AND distans = 'M'"),
                 "3,2,6");
        QCOMPARE(varde("SELECT CONCAT(starter, ',', segrar, ',', proc) FROM spar WHERE bana = 'S' AND spar = 1"), "2,2,10");
        QCOMPARE(figurer("v36", "v35").section(' ', 9), "2/6");
        QCOMPARE(varde("SELECT datum FROM berakdatum WHERE id = 8"), "2025-06-10");
        sparberak(dm(), m_progress);
        QCOMPARE(varde("SELECT starter FROM spar WHERE bana = '_' AND spar = 1 AND distans = 'M'"), "3");
    }

    void failedWalkLeavesEverythingAsItWas()
    {
        sparberak(dm(), m_progress);
        const QString forst = rader("spar", "bana");
        m_clock.set(QDateTime(QDate(2025, 6, 11), QTime(9, 0)));
        exec("UPDATE prog SET v35 = NULL WHERE id = 10");
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id = 10 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF");
        auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS stopp"); });
        QVERIFY_THROWS_EXCEPTION(DbError, sparberak(dm(), m_progress));
        QCOMPARE(rader("spar", "bana"), forst);
        QCOMPARE(varde("SELECT datum FROM berakdatum WHERE id = 8"), "2025-06-09");
        QVERIFY(dm().dsSpar().findKey({"_", "A", "M", 0, 1}));
        QCOMPARE(dm().dsSpar().fieldByName("starter").toInt(), 2);
    }

    void perClassWalk()
    {
        sparklassberak(dm(), m_progress);
        // Every start with a result and a class, today's too; the coming one is left.
        QCOMPARE(figurer("v79", "v78"), "0/0 0/0 N/N 0/0 N/N 0/0 N/N N/N 1/10 N/N");
        QCOMPARE(rader("sparklass", "klass"), "BAM0-1:2,2,10 BAM0-13:1,0,0 BVL0-1:1,1,10");
        QCOMPARE(varde("SELECT datum FROM berakdatum WHERE id = 8"), "N");
        // Counted again from zero each time.
        sparklassberak(dm(), m_progress);
        QCOMPARE(rader("sparklass", "klass"), "BAM0-1:2,2,10 BAM0-13:1,0,0 BVL0-1:1,1,10");
        QCOMPARE(figurer("v79", "v78").section(' ', 8, 8), "1/10");
    }
};

QTEST_GUILESS_MAIN(TestPostPositionWalks)
#include "tst_postpositionwalks.moc"
