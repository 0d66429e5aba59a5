/*
 * Tests the counts of starts and wins for front and back rows, and the win percent per value of
 * layoff, breaks and straight wins. Each database test inserts races and starts with known
 * placings, runs the calculation from a given date, and compares the stored rows, and at times the
 * returned ones, with figures worked out by hand. The percent rules are also tested alone on
 * literal counts. The tests share one database, so the value tables first clear the races and
 * starts left by the row categories.
 */
#include "OvrigStatistik.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The front/back row categories and the win percent per layoff, break and straight-win value.
class TestOvrigStatistik : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // Next id for the starts inserted through start(); valueTables sets its own ids instead.
    int m_prog = 1;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    // The placing is a QVariant so that a start can be stored with NULL, which is not the same as
    // an empty text.
    void start(int tvlid, int spar, int v43, const QVariant &plac)
    {
        exec("INSERT INTO prog (id, tvlid, spar, v43, plac) VALUES (?, ?, ?, ?, ?)", {m_prog++, tvlid, spar, v43, plac});
    }
    // Starts and wins of one category. A missing row gives -1, -1, which keeps it apart from a
    // category that exists with 0 starts.
    QPair<int, int> kat(int id) const
    {
        QSqlQuery q = db().exec("SELECT starter, segrar FROM framspar WHERE id = ?", {id});
        return q.next() ? QPair<int, int>{q.value(0).toInt(), q.value(1).toInt()} : QPair<int, int>{-1, -1};
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ovrigstatistik"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The module goes before the database it was attached through.
        m_dm.reset();
        m_t.reset();
    }

    void frontAndBackRows()
    {
        // A race has no link to its day here other than date and track, so races 1 to 3 fall under
        // V75, race 4 under GS75 and race 5 under V64.
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-03-02', 'S', 'V75'), (2, '2024-03-02', 'F', 'GS75'), "
             "(3, '2024-03-03', 'J', 'V64'), (4, '2020-01-01', 'S', 'V75')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt) VALUES (1, '2024-03-02', 'S', 1, 'A'), "
             "(2, '2024-03-02', 'S', 2, 'A'), (3, '2024-03-02', 'S', 3, 'V'), (4, '2024-03-02', 'F', 1, 'A'), "
             "(5, '2024-03-03', 'J', 1, 'V'), (6, '2020-01-01', 'S', 1, 'V')");
        // With autostart the back row begins at post 9. Race 2 goes no further than post 8, so its
        // front posts are left out as well.
        start(1, 9, 0, "1"); // auto back
        start(1, 8, 0, "2"); // auto front
        start(1, 1, 0, QVariant()); // no result: a start all the same
        start(2, 8, 0, "1");  // a race without a back row: nothing
        start(2, 1, 0, "2");
        start(3, 2, 20, "1"); // volt, handicap: back
        start(3, 8, 0, "3");  // volt post 8: back
        start(3, 7, 0, "4");  // volt post 7: front
        start(4, 10, 0, "1"); // GS75: nothing
        start(4, 1, 0, "2");
        start(5, 1, 0, "1"); // V64 volt front
        start(6, 1, 0, "1"); // before the period
        exec("INSERT INTO framspar (id, typ, startsatt, spar) VALUES (30, 'X', 'A', 'B')");
        // The run must also clear the stray row 30, so that just the ids 1 to 24 remain.
        berakframspar(*m_dm, "2024-01-01");
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM framspar").toString(),
                 QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24"));
        // Each bet type has four ids in a row: auto back, auto front, volt back, volt front. V75
        // comes first with 1 to 4, V64 third, so its volt front is 12, and V86 last with 21 to 24.
        QCOMPARE(kat(1), (QPair<int, int>{1, 1}));
        QCOMPARE(kat(2), (QPair<int, int>{2, 0}));
        QCOMPARE(kat(3), (QPair<int, int>{2, 1}));
        QCOMPARE(kat(4), (QPair<int, int>{1, 0}));
        QCOMPARE(kat(12), (QPair<int, int>{1, 1}));
        QCOMPARE(kat(21), (QPair<int, int>{0, 0}));
        // Of the 12 starts, two fall with race 2, two with GS75 and one with the period, which
        // leaves 7.
        QCOMPARE(db().scalar("SELECT SUM(starter) FROM framspar").toInt(), 7);
        QCOMPARE(db().scalar("SELECT procent FROM framspar WHERE id = 3").toDouble(), 50.0);
        QCOMPARE(db().scalar("SELECT procent FROM framspar WHERE id = 21").toDouble(), 0.0);
        // The array in the data module is indexed by category id and holds tenths of a percent:
        // 50.0 becomes 500.
        QCOMPARE(m_dm->bfarr[3], 500);
        QCOMPARE(db().scalar("SELECT CONCAT(typ, startsatt, spar) FROM framspar WHERE id = 24").toString(), QStringLiteral("V86VF"));
        const QString forst = tableDigest(db(), {"framspar"});
        berakframspar(*m_dm, "2024-01-01");
        QCOMPARE(tableDigest(db(), {"framspar"}), forst);
    }

    void percentRules_data()
    {
        QTest::addColumn<int>("v");
        QTest::addColumn<QList<int>>("proc");
        // Starts and wins per value 0, 1, 2, 3: 10/2, 0/0, 4/2, 5/0.
        QTest::newRow("uppehall") << int(Lopvariabel::Uppehall) << QList<int>{2000, 2000, 5000, 0};
        // Here the percent may not rise with the value: 4/2 would be 5000 but is held at the 2000
        // before it, while 5/0 still falls to 0.
        QTest::newRow("galopp held down") << int(Lopvariabel::Galopp) << QList<int>{2000, 2000, 2000, 0};
    }
    void percentRules()
    {
        QFETCH(int, v);
        QFETCH(QList<int>, proc);
        const QList<LopvariabelRad> r = lopvariabelrader(Lopvariabel(v), {{10, 2}, {0, 0}, {4, 2}, {5, 0}});
        for (int i = 0; i < proc.size(); ++i)
            QCOMPARE(r.at(i).proc, proc.at(i));
        // There are more rows than the four pairs passed in, and those beyond them count as having
        // no starts.
        QCOMPARE(r.at(4).proc, 0); // carried on from value 3
    }

    void valueTables()
    {
        // Slots run in the order declared, so the starts from frontAndBackRows are still there and
        // would be counted below.
        exec("DELETE FROM prog");
        exec("DELETE FROM tvl");
        exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (100, '2024-01-01', 'S', 1), (101, '2024-06-01', 'S', 1)");
        // v46 layoff weeks, v7 breaks, v29 straight wins.
        const struct { int v46, v7, v29; const char *plac; } s[] = {
            {0, 0, 0, "1"}, {0, 0, 0, "2"}, {21, 10, 10, "1"}, {30, 12, 14, "1"}, {30, 12, 14, ""}, {3, 2, 1, nullptr}};
        int id = 5000;
        for (const auto &x : s)
            exec("INSERT INTO prog (id, tvlid, spar, v46, v7, v29, plac) VALUES (?, 101, 1, ?, ?, ?, ?)",
                 {id++, x.v46, x.v7, x.v29, x.plac ? QVariant(QString::fromLatin1(x.plac)) : QVariant()});
        // Would make value 0 three starts instead of two if the period were not kept.
        exec("INSERT INTO prog (id, tvlid, spar, v46, v7, v29, plac) VALUES (4999, 100, 1, 0, 0, 0, '1')"); // before the period

        QList<LopvariabelRad> u = beraklopvariabel(*m_dm, Lopvariabel::Uppehall, "2024-03-01");
        // Values 0 to 21, where the last row gathers 21 and above.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM uppehall").toInt(), 22);
        QCOMPARE(u.at(0).starter, 2);
        QCOMPARE(u.at(0).proc, 5000);
        QCOMPARE(u.at(21).starter, 3); // 21 weeks or more; an empty placing is a start
        QCOMPARE(u.at(21).segrar, 2);
        // Two wins in three starts is 66.66 percent, cut off and not rounded to 6667.
        QCOMPARE(u.at(21).proc, 6666);
        QCOMPARE(u.at(3).starter, 0); // no result
        QCOMPARE(u.at(5).proc, 5000); // without starts: the value below

        beraklopvariabel(*m_dm, Lopvariabel::Galopp, "2024-03-01");
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM galopp").toInt(), 11);
        // Breaks have no gathering last row: the two starts with 12 breaks are left out, not added
        // to 10.
        QCOMPARE(db().scalar("SELECT starter FROM galopp WHERE ant = 10").toInt(), 1); // exactly 10
        beraklopvariabel(*m_dm, Lopvariabel::Raka, "2024-03-01");
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM raka").toInt(), 11);
        // Straight wins do gather at the top: 10, 14 and 14 make three starts.
        QCOMPARE(db().scalar("SELECT starter FROM raka WHERE ant = 10").toInt(), 3);

        // After the last race: every start counts.
        beraklopvariabel(*m_dm, Lopvariabel::Raka, "2030-01-01");
        // The two starts at value 0 in June and the one from January, which the earlier date had
        // kept out.
        QCOMPARE(db().scalar("SELECT starter FROM raka WHERE ant = 0").toInt(), 3);
        const QString forst = tableDigest(db(), {"raka"});
        beraklopvariabel(*m_dm, Lopvariabel::Raka, "2030-01-01");
        QCOMPARE(tableDigest(db(), {"raka"}), forst);
    }
};

QTEST_GUILESS_MAIN(TestOvrigStatistik)
#include "tst_ovrigstatistik.moc"
