/*
 * Checks berakwinp2, which sums the starts of a bet type's race days in a period into fifteen
 * winp2 rows, one per pvalue2 class, and stores the period in winp2huv. initTestCase loads one set
 * of race days, and the tests then calculate different bet types from it in the same database.
 * Expected values follow from the inserted starts: percent is wins per hundred starts and odds are
 * 1000 / percent, so 25 percent gives 40.
 */
#include "DbError.h"
#include "P2Odds.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// Win percent and odds per pvalue2 rank of one bet type.
class TestP2Odds : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after m_t, so that it is destroyed before the database it works on.
    std::unique_ptr<Tdm> m_dm;
    // The next prog id. It runs on through the starter calls, so that ids stay unique.
    int m_start = 1;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    void starter(int tvlid, int pvalue2, int antal, const char *plac)
    {
        for (int i = 0; i < antal; ++i, ++m_start)
            exec("INSERT INTO prog (id, tvlid, spar, pvalue2, plac) VALUES (?, ?, 1, ?, ?)",
                 {m_start, tvlid, pvalue2 > 0 ? QVariant(pvalue2) : QVariant(), QString::fromLatin1(plac)});
    }
    // The stored row as a list. A missing row gives an empty list, which cannot be mistaken for a
    // row of zeros.
    QVariantList rad(const char *typ, int rank) const
    {
        // The backquotes are needed because RANK is a reserved word in MySQL 8.
        QSqlQuery q = db().exec("SELECT ant, vinnare, procent, odds FROM winp2 WHERE typ = ? AND `rank` = ?",
                                {QString::fromLatin1(typ), rank});
        if (!q.next())
            return {};
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toDouble(), q.value(3).toInt()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("p2odds"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            // A V75 day at S and a V5 day at F on 2024-05-04, a V75 day at S before the period.
            exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-05-04', 'S', 'V75'), (2, '2024-05-04', 'F', 'V5'), "
                 "(3, '2024-01-06', 'S', 'V75')");
            exec("INSERT INTO tvl (id, datum, bana, lopp) VALUES (10, '2024-05-04', 'S', 1), (11, '2024-05-04', 'S', 9), "
                 "(20, '2024-05-04', 'F', 1), (30, '2024-01-06', 'S', 1)");
            starter(10, 3, 10, "1");
            starter(11, 3, 30, "4"); // a race of the day outside the legs counts too
            starter(10, 1, 1, "1");
            starter(10, 1, 124, "5");
            starter(10, 2, 1, "d");  // a start, not a win
            starter(10, 2, 1, "");   // not placed: not read
            starter(10, 16, 3, "1"); // the race's highest class: no rank
            starter(10, 0, 2, "1");  // without class
            starter(20, 5, 4, "1");  // another type's day
            starter(30, 5, 4, "1");  // before the period
            // The V75 row must be replaced by the calculation and the V86 row must survive it.
            exec("INSERT INTO winp2 (typ, `rank`, ant, vinnare, procent, odds) VALUES ('V86', 1, 9, 9, 100, 10), ('V75', 1, 1, 1, 1, 1)");
            exec("INSERT INTO winp2huv (typ, datum1, datum2) VALUES ('V75', '2020-01-01', '2020-12-31')");
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    void ranksOfAType()
    {
        berakwinp2(*m_dm, "V75", "2024-02-01", "2024-05-31");
        // Fifteen rows although only classes 1 to 3 have counted starts, and the V75 row inserted
        // beforehand is not left as a sixteenth.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM winp2 WHERE typ = 'V75'").toInt(), 15);
        QCOMPARE(rad("V75", 3), (QVariantList{40, 10, 25.0, 40}));
        // 1 win in 1 + 124 starts is 0.8 percent, and 1000 / 0.8 is 1250.
        QCOMPARE(rad("V75", 1), (QVariantList{125, 1, 0.8, 1250}));
        // Without wins: percent 0 and the type's highest odds, as they are above 999.
        QCOMPARE(rad("V75", 2), (QVariantList{1, 0, 0.0, 1250}));
        QCOMPARE(rad("V75", 5), (QVariantList{0, 0, 0.0, 1250}));
        QCOMPARE(rad("V75", 15), (QVariantList{0, 0, 0.0, 1250}));
        QCOMPARE(rad("V86", 1), (QVariantList{9, 9, 100.0, 10}));
        const P2Period p = laddawinp2huv(db(), "V75");
        QVERIFY(p.finns);
        QCOMPARE(p.datum1, QStringLiteral("2024-02-01"));
        QCOMPARE(p.datum2, QStringLiteral("2024-05-31"));

        // A second run over the same period must replace the rows with equal ones, not add to
        // them.
        const QString forst = tableDigest(db(), {"winp2", "winp2huv"});
        berakwinp2(*m_dm, "V75", "2024-02-01", "2024-05-31");
        QCOMPARE(tableDigest(db(), {"winp2", "winp2huv"}), forst);
    }

    void periodWithoutStarts()
    {
        berakwinp2(*m_dm, "V64", "2024-02-01", "2024-05-31");
        // MIN and MAX both at 999 show that all fifteen rows have that value.
        QSqlQuery q = db().exec("SELECT COUNT(*), SUM(ant), SUM(vinnare), SUM(procent), MIN(odds), MAX(odds) FROM winp2 WHERE typ = 'V64'");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 15);
        QCOMPARE(q.value(1).toInt(), 0);
        QCOMPARE(q.value(2).toInt(), 0);
        QCOMPARE(q.value(3).toDouble(), 0.0);
        QCOMPARE(q.value(4).toInt(), 999);
        QCOMPARE(q.value(5).toInt(), 999);
    }

    void ordinaryOddsKeep999()
    {
        // The highest calculated odds here are 10, below 999, so ranks without wins get 999 and
        // not the type's highest.
        berakwinp2(*m_dm, "V5", "2024-02-01", "2024-05-31");
        QCOMPARE(rad("V5", 5), (QVariantList{4, 4, 100.0, 10}));
        QCOMPARE(rad("V5", 1), (QVariantList{0, 0, 0.0, 999}));
    }

    void unknownTypeRefused()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, berakwinp2(*m_dm, "X'; DROP", "2024-02-01", "2024-05-31"));
    }
};

QTEST_GUILESS_MAIN(TestP2Odds)
#include "tst_p2odds.moc"
