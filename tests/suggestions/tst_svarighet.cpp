#include "DbError.h"
#include "Svarighet.h"
#include "SuggestionFixture.h"
#include "TestDb.h"

#include <QtTest>

#include <cmath>
#include <memory>

using namespace svarighet;

// "Svårighetsgrad": the line of payout on rank sum over past V75 days, the
// grade of the current day on that scale, and the average-win bars.
class TestSvarighet : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<SuggestionFixture> m_f;
    const Db &db() const { return m_t->db(); }
    const QDate m_idag{2026, 12, 15};

    // A V75 day whose legs' second-ranked starters sum to a rank sum of `rs`,
    // with `utd` kr for seven correct (a payout row only when `utd` >= 0).
    void dag(int id, const QString &datum, double rs, int utd) const
    {
        m_f->dag(id, "V75", id * 10, 2, datum, "S");
        db().exec("UPDATE prog SET pvalue = ? WHERE tvlid BETWEEN ? AND ? AND `rank` = 2",
                  {1 + rs / 7, id * 10, id * 10 + 6});
        if (utd >= 0)
            m_f->resultat(id, datum, "S", "V75", {}, {0, utd});
    }
    QVariant grad(int id) const { return db().scalar("SELECT grad FROM tvldag WHERE id = ?", {id}); }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("svarighet"));
            m_f = std::make_unique<SuggestionFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_f.reset();
        m_t.reset();
    }
    void init() { m_f->tom(); }

    // Two usable days (a jackpot day and a day of rank sum 0 do not count): no line, nothing stored.
    void tooFewDays()
    {
        dag(1, "2026-11-01", 2, 100000);
        dag(2, "2026-11-08", 3, 50000);
        dag(3, "2026-11-15", 4, 0);
        dag(4, "2026-11-22", 0, 70000);
        dag(9, "2026-12-12", 2.5, -1);
        const Resultat r = berakna(db(), 1, QDate(2000, 1, 1), "2026-12-12", "S", 1, m_idag);
        QVERIFY(r.fvarde0);
        QCOMPARE(int(r.dagar.size()), 2);
        QVERIFY(!r.graderad);
        QVERIFY(grad(9).isNull());
    }

    // Five past days on a falling line; the day's rank sum placed on their scale.
    void gradeOfTheDay_data()
    {
        QTest::addColumn<double>("rs");
        QTest::addColumn<bool>("rankad");
        QTest::addColumn<double>("svarighet");
        QTest::newRow("middle") << 3.0 << true << 50.0;
        QTest::newRow("a quarter") << 2.0 << true << 75.0;
        QTest::newRow("not ranked: 100") << 0.0 << false << 100.0;
        QTest::newRow("above the scale: 0") << 9.0 << true << 0.0;
    }
    void gradeOfTheDay()
    {
        QFETCH(double, rs);
        QFETCH(bool, rankad);
        QFETCH(double, svarighet);
        const int utd[] = {500000, 400000, 300000, 200000, 100000};
        for (int i = 0; i < 5; ++i)
            dag(1 + i, QStringLiteral("2026-11-%1").arg(1 + i, 2, 10, QLatin1Char('0')), 1 + i, utd[i]);
        dag(9, "2026-12-12", rs, -1);
        if (!rankad)
            db().exec("UPDATE prog SET `rank` = NULL WHERE tvlid BETWEEN 90 AND 96");
        // A day after today does not count.
        dag(8, "2026-12-20", 9, 900000);
        const Resultat r = berakna(db(), 1, QDate(2000, 1, 1), "2026-12-12", "S", 1, m_idag);
        QVERIFY(!r.fvarde0);
        QCOMPARE(int(r.dagar.size()), 5);
        QVERIFY(qAbs(r.b + 100000) < 1e-6);
        QVERIFY(qAbs(r.xm - 3) < 1e-9);
        QCOMPARE(r.a, 300000.0);
        QVERIFY(qAbs(r.min - 1) < 1e-9 && qAbs(r.max - 5) < 1e-9);
        QVERIFY(qAbs(r.svarighet - svarighet) < 1e-6);
        QVERIFY(r.graderad);
        QVERIFY(qAbs(grad(9).toDouble() - svarighet) < 1e-9);
        // Each past day gets its own estimate on the line.
        QVERIFY(qAbs(r.dagar[0].skat - 500000) < 1e-3);
    }

    // A period starting later leaves the earlier days out.
    void periodStart()
    {
        QCOMPARE(svarighet::periodStart(0, m_idag), QDate(2011, 11, 21));
        QCOMPARE(svarighet::periodStart(2, m_idag), m_idag.addDays(-800));
        QCOMPARE(formIndex("GS75"), 1);
        QCOMPARE(formIndex("V4"), 5);
        for (int i = 0; i < 5; ++i)
            dag(1 + i, QStringLiteral("2026-11-%1").arg(1 + i, 2, 10, QLatin1Char('0')), 1 + i, 500000 - 100000 * i);
        const Resultat r = berakna(db(), 1, QDate(2026, 11, 3), "2026-12-12", "S", 1, m_idag);
        QCOMPARE(int(r.dagar.size()), 3);
    }

    // The average-win bars: ranges, bands and labels.
    void averageWinPerGrade_data()
    {
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("lo");
        QTest::addColumn<double>("bredd");
        QTest::newRow("95: fixed range") << 95.0 << 90.0 << 0.5;
        QTest::newRow("94.99") << 94.99 << 89.99 << 0.5;
        QTest::newRow("3: below 0 stays empty") << 3.0 << -2.0 << 0.5;
    }
    void averageWinPerGrade()
    {
        QFETCH(double, g);
        QFETCH(double, lo);
        QFETCH(double, bredd);
        std::vector<Dag> d(3);
        d[0].grad = lo + 2.1 * bredd;
        d[0].utd = 1000;
        d[1].grad = lo + 2.2 * bredd;
        d[1].utd = 2001;
        d[2].grad = lo + 10 * bredd + 0.01;
        d[2].utd = 7;
        const auto s = snittPerGrad(d, g);
        QVERIFY(s);
        QCOMPARE(int(s->size()), 20);
        QCOMPARE((*s)[2].varde, 1500.0); // 1500.5 to the even neighbour
        QCOMPARE((*s)[10].varde, 7.0);
        // An empty first band is labelled with the range's lower end, whole.
        QLocale sv(QLocale::Swedish, QLocale::Sweden);
        QCOMPARE((*s)[0].etikett, sv.toString(lo, 'f', 0));
        QVERIFY((*s)[1].etikett.isEmpty());
        QCOMPARE((*s)[0].varde, 0.0);
        // Nothing near: no bars.
        std::vector<Dag> langt(1);
        langt[0].grad = g + 20;
        QVERIFY(!snittPerGrad(langt, g));
    }
    void averageWinPerRankSum()
    {
        std::vector<Dag> d(2);
        d[0].rs = 3.05;
        d[0].utd = 100;
        d[1].rs = 3.42;
        d[1].utd = 300;
        const auto s = snittPerRanksumma(d, 3.0);
        QVERIFY(s);
        QCOMPARE(int(s->size()), 10);
        // Bands of 0.1 from 2.5, labelled with their upper bound.
        QCOMPARE((*s)[5].etikett, QStringLiteral("3,1"));
        QCOMPARE((*s)[5].varde, 100.0);
        QCOMPARE((*s)[9].etikett, QStringLiteral("3,5"));
        // The empty first band: its lower bound 2.5 as a whole number, halves away from zero.
        QCOMPARE((*s)[0].etikett, QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(TestSvarighet)
#include "tst_svarighet.moc"
