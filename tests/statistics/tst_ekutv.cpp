#include "EkUtvardering.h"
#include "Progress.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The economic back-test of full systems within a stake, with bankers.
class TestEkUtv : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    int m_tvl = 1, m_prog = 1;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    // A V5 day of five legs of three starts, pvalue 1, 2, 3 in each leg; the
    // winner of each leg given by its place in the ranking (1..3).
    void dag(int id, const char *datum, const char *bana, const QList<int> &vinnare, double ratt5, double ratt8 = 0)
    {
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, ?, 'V5')", {id, QString::fromLatin1(datum), QString::fromLatin1(bana)});
        exec("INSERT INTO utd (id, datum, bana, typ, ratt8, ratt5) VALUES (?, ?, ?, 'V5', ?, ?)",
             {id, QString::fromLatin1(datum), QString::fromLatin1(bana), ratt8, ratt5});
        for (int b = 1; b <= 5; ++b) {
            const int tvl = m_tvl++;
            exec("INSERT INTO tvl (id, datum, bana, lopp, v5) VALUES (?, ?, ?, ?, ?)", {tvl, QString::fromLatin1(datum), QString::fromLatin1(bana), b, b});
            for (int s = 1; s <= 3; ++s)
                exec("INSERT INTO prog (id, tvlid, spar, pvalue, v25, plac) VALUES (?, ?, ?, ?, ?, ?)",
                     {m_prog++, tvl, s, s + b / 10.0, 10.0 * s, vinnare.at(b - 1) == s ? QStringLiteral("1") : QStringLiteral("5")});
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ekutv"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_dm->beroende = 1;
            dag(1, "2024-03-02", "S", {1, 1, 1, 1, 1}, 100);
            dag(2, "2024-03-02", "S", {1, 1, 1, 1, 1}, 100);   // same date and track: no second row
            dag(3, "2024-03-09", "S", {1, 1, 1, 1, 3}, 100);   // the fifth leg missed: nothing won
            dag(4, "2024-03-16", "S", {1, 1, 1, 1, 1}, 0, 500); // only ratt8: skipped
            dag(5, "2023-03-16", "S", {1, 1, 1, 1, 1}, 100);   // before the period
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    void backTest()
    {
        EkVal val;
        val.typ = "V5";
        val.from = "2024-01-01";
        // Day 1 (its races are day 2's too): two horses a leg, 32 rows; day 3:
        // the best of each leg and the second of every leg, 32 rows, the third of leg 1 would make 48.
        val.insats = 40;
        NullProgress p;
        const EkResultat r = skapaekutv(*m_dm, val, p);
        QCOMPARE(r.dagar, 4);
        QCOMPARE(r.rader, 2);
        QSqlQuery q = db().exec("SELECT datum, insats, ackinsats, ratt, vinst, resultat, utdelning FROM ek ORDER BY datum");
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toDouble(), 32.0);
        QCOMPARE(q.value(3).toInt(), 5);
        QCOMPARE(q.value(4).toInt(), 100);
        QCOMPARE(q.value(5).toInt(), 68);
        QCOMPARE(q.value(6).toInt(), 100);
        QVERIFY(q.next());
        QCOMPARE(q.value(3).toInt(), 4);
        QCOMPARE(q.value(4).toInt(), 0);
        QCOMPARE(q.value(5).toInt(), 36); // the full stake lost
        QCOMPARE(q.value(2).toDouble(), 64.0);
        const QString forst = tableDigest(db(), {"ek"});
        skapaekutv(*m_dm, val, p);
        QCOMPARE(tableDigest(db(), {"ek"}), forst);
    }

    void bankers_data()
    {
        QTest::addColumn<int>("spiktyp");
        QTest::addColumn<QList<int>>("spikben");
        // Odds: the two lowest odds are both in leg 1; the second banker goes to another leg.
        QTest::newRow("odds") << int(Spiktyp::Odds) << QList<int>{1, 2};
        // Ranktal: the largest gap between a leg's two best.
        QTest::newRow("ranktal") << int(Spiktyp::Ranktal) << QList<int>{3, 2};
    }
    void bankers()
    {
        QFETCH(int, spiktyp);
        QFETCH(QList<int>, spikben);
        QList<EkStart> s;
        auto start = [&](int ben, int spar, double varde, double v25, bool vinner) {
            EkStart e;
            e.ben = ben;
            e.spar = spar;
            e.varde = varde;
            e.harVarde = true;
            e.v25 = v25;
            e.harV25 = true;
            e.plac = vinner ? "1" : "4";
            s << e;
        };
        start(1, 1, 1.0, 1.5, true);
        start(1, 2, 1.1, 1.6, false);
        start(2, 1, 1.2, 2.0, false);
        start(3, 1, 1.3, 5.0, true);
        start(2, 2, 2.5, 3.0, true);
        start(4, 1, 1.4, 6.0, true);
        start(5, 1, 1.5, 7.0, true);
        start(3, 2, 4.0, 9.0, false);
        EkVal v;
        v.typ = "V5";
        v.insats = 100;
        v.spikar = 2;
        v.spiktyp = Spiktyp(spiktyp);
        const EkDag d = ekram(s, v);
        QList<int> ben;
        for (int b = 1; b <= 5; ++b)
            if (d.spik[b])
                ben << b;
        std::sort(spikben.begin(), spikben.end());
        QCOMPARE(ben, spikben);
        for (int b : spikben)
            QCOMPARE(d.gard[b], 1);
    }
};

QTEST_GUILESS_MAIN(TestEkUtv)
#include "tst_ekutv.moc"
