/*
 * Tests the driver table per track, the stored number of days, and the bars picked for the post
 * and the sex-and-age charts. The database tests share one test database and one data module,
 * opened before the first test and released after the last, while the clock stands still so that a
 * period counted back in days has a known start. The chart tests pass literal rows and check the
 * bars they get back, without the database.
 */
#include "Clock.h"
#include "Kuskstatistik.h"
#include "Sparstatistik.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// Drivers per track, and the post and sex-and-age statistics as charted.
class TestKuskSpar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Noon on 10 June 2024. Counted from here, 40 days back is 1 May, the very date of race 2, and
    // 60 days back is 11 April, 20 days before it.
    FixedClock m_clock{QDateTime(QDate(2024, 6, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

private Q_SLOTS:
    void initTestCase()
    {
        // The clock is set through a pointer to a member of this object, so cleanupTestCase has to
        // put back nullptr before the object goes.
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("kuskspar"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module was attached through the test database, so it is released before it.
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }

    void driversPerTrack()
    {
        exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (1, '2023-01-01', 'S', 1), (2, '2024-05-01', 'S', 1), "
             "(3, '2024-05-02', 'J', 1)");
        exec("INSERT INTO kusk (nr, namn) VALUES (7, 'Örjan Kihlström'), (8, 'Björn Goop')");
        const struct { int id, tvl; const char *bana; int kusk; const char *plac; } s[] = {
            {1, 1, "S", 7, "1"},  // before the period
            {2, 2, "S", 8, "2"}, {3, 2, "S", 7, "1"}, {4, 3, "J", 7, "3"}, {5, 3, "J", 7, "1"},
            {6, 3, "J", 8, ""},   // no result
            {7, 3, "", 9, "1"},   // no track: counted, not stored
            {8, 3, "J", 8, "d"}};
        for (const auto &x : s)
            exec("INSERT INTO prog (id, tvlid, spar, bana, kusk, plac) VALUES (?, ?, 1, ?, ?, ?)",
                 {x.id, x.tvl, QString::fromLatin1(x.bana), x.kusk, QString::fromLatin1(x.plac)});
        // Race 2 lies on the first day of the period and counts. Placing "d" is a start without a
        // win, but an empty placing is no start, so driver 8 at J ends at 0/1 and is first met
        // after the pair without a track.
        QCOMPARE(kuskstatistik(*m_dm, 40), 4);
        QSqlQuery q = db().exec("SELECT id, bana, kusk, segrar, starter, proc FROM kuskban ORDER BY id");
        QStringList rader;
        while (q.next())
            rader << QStringLiteral("%1 %2 %3 %4/%5 %6").arg(q.value(0).toInt()).arg(q.value(1).toString()).arg(q.value(2).toInt())
                         .arg(q.value(3).toInt()).arg(q.value(4).toInt()).arg(q.value(5).toInt());
        // In the order first met; the pair without a track keeps its number unused.
        QCOMPARE(rader, (QStringList{"1 S 8 0/1 0", "2 S 7 1/1 100", "3 J 7 1/2 50", "5 J 8 0/1 0"}));
        const QList<KuskbanRad> j = laddakuskban(db(), "J", false);
        QCOMPARE(j.size(), 2);
        QCOMPARE(j.at(0).namn, QStringLiteral("Örjan Kihlström"));
        const QString forst = tableDigest(db(), {"kuskban"});
        // A second run must leave the same table, so old rows are replaced and not added to.
        kuskstatistik(*m_dm, 40);
        QCOMPARE(tableDigest(db(), {"kuskban"}), forst);
        // No race in the first days of the period: every start.
        QCOMPARE(kuskstatistik(*m_dm, 60), 4);
        // The two starts are the one in May and the one from 2023; a cut at 11 April would have
        // left 1.
        QCOMPARE(db().scalar("SELECT starter FROM kuskban WHERE bana = 'S' AND kusk = 7").toInt(), 2);
    }

    void daysChecked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("letters") << "12a" << false;
        QTest::newRow("too many") << "401" << false;
        QTest::newRow("fine") << "180" << true;
    }
    void daysChecked()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        // The check answers with a text, and an empty one means that the days are accepted. 401 is
        // one above the limit given here.
        QCOMPARE(kontrolleradagar(text, 400).isEmpty(), ok);
    }

    void daysStoredWhenChanged()
    {
        // The module holds 180 and the table 5, on purpose unlike, so that a write shows. Saving
        // 180 equals the module's value and leaves the 5; saving 90 changes both.
        m_dm->kuskdgr = 180;
        exec("UPDATE installning SET kuskdgr = 5 WHERE id = 1");
        sparakuskdgr(*m_dm, 180);
        QCOMPARE(db().scalar("SELECT kuskdgr FROM installning WHERE id = 1").toInt(), 5);
        sparakuskdgr(*m_dm, 90);
        QCOMPARE(db().scalar("SELECT kuskdgr FROM installning WHERE id = 1").toInt(), 90);
        QCOMPARE(m_dm->kuskdgr, 90);
    }

    void postChart()
    {
        QList<SparRad> r;
        // The last field is the percent, set equal to the post so that each bar can be told apart.
        // Posts 13 and 14 must fall outside the chart.
        for (int spar = 1; spar <= 14; ++spar)
            r.append({"A", "M", 0, spar, 1, 10, spar});
        for (int t : {0, 20})
            r.append({"V", "M", t, 1, 1, 10, 50 + t});
        QString titel;
        // The handicap of 20 has no effect with autostart: the rows carry 0 and are still found,
        // and the title leaves it out, as it does "Alla".
        QList<SparRad> s = sparstaplar(r, {"Auto", "Medel", 20}, "Alla", titel);
        QCOMPARE(s.size(), 12);
        QCOMPARE(s.last().spar, 12);
        QCOMPARE(titel, QStringLiteral("Autostart Medel distans"));
        // With volt the handicap does select: of the two rows only the one at 20 m fits, with
        // percent 50 + 20 = 70.
        s = sparstaplar(r, {"Volt", "Medel", 20}, "Solvalla", titel);
        QCOMPARE(s.size(), 1);
        QCOMPARE(s.at(0).proc, 70);
        QCOMPARE(titel, QStringLiteral("Voltstart  Tillägg 20 m. Medel distans  Solvalla"));
        QVERIFY(sparstaplar(r, {"Volt", "Kort", 0}, "Alla", titel).isEmpty());
    }

    void sexAndAgeChart()
    {
        // The first index is the sex, H at 0 and S at 2, and the second is the age less 2, so age
        // 3 lands at 1 and age 15 at 13, the last slot. Age 16 and the unknown sex X must be left
        // out.
        const auto v = agestaplar({{"H", 3, 1, 10, 10}, {"S", 15, 1, 10, 20}, {"V", 16, 1, 10, 30}, {"X", 4, 1, 10, 40}});
        QCOMPARE(v[0].size(), std::size_t(14));
        QCOMPARE(v[0][1], 10);
        QCOMPARE(v[2][13], 20);
        for (int s = 0; s < 3; ++s)
            for (int a = 0; a < 14; ++a)
                QVERIFY(v[s][a] != 30 && v[s][a] != 40);
    }
};

QTEST_GUILESS_MAIN(TestKuskSpar)
#include "tst_kuskspar.moc"
