/*
 * Builds small race calendars in a test database, runs the rank-sum fit over them and checks both
 * the returned fit and the rows left in rshuv, rsreg and rssum. dag writes one race day with its
 * races, horses and payout, and sasong places such days on an exact exponential curve, so the
 * right answer is known beforehand. The tests share one TestDb, made once in initTestCase; init
 * empties the tables before each test, so every test builds its own data. The last few tests need
 * no rows: they check bet-type lookups, default dates, grouping and number formatting.
 */
#include "DbError.h"
#include "Ranksumma.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <cmath>
#include <memory>

// The rank-sum estimate on a test database: race days with known winners'
// bet-share ranks and all-correct payouts, the fit of log10(payout) on the
// rank sum, and the three tables it stores.
class TestRanksumma : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Valid only once initTestCase has filled m_t, since it dereferences the pointer; exec and
    // scalar below depend on it too.
    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v); }

    // Payouts of a known curve: A * R^rank sum, whole kronor.
    static constexpr double A = 1000;
    static constexpr double R = 1.3;
    // Rounding moves a payout slightly off the curve, e.g. 1000 * 1.3^8 = 8157.31 becomes 8157, so
    // the recovered A and R are compared within a tolerance and not exactly.
    static qint64 kurva(int rs) { return std::llround(A * std::pow(R, rs)); }

    // Inget leaves the day usable. UtanAndel gives the winner of leg 2 a NULL share, TvaVinnare
    // adds a second horse with place 1 to leg 2, and UtanUtdelning leaves every payout column at
    // 0.
    enum Fel { Inget, UtanAndel, TvaVinnare, UtanUtdelning };

    // Race day `id` of `typ` on `datum`: one race per leg, the leg winner with
    // bet-share rank v39[leg], and a race outside the bet type whose winner
    // also has a bet share. `fel` spoils leg 2.
    void dag(int id, const QString &datum, const QString &typ, const QList<int> &v39, qint64 utdelning, Fel fel = Inget)
    {
        // The track name carries the id, so two days on the same date still differ in (datum,
        // bana).
        const QString bana = QStringLiteral("S%1").arg(id);
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, ?, ?)", {id, datum, bana, typ});
        // V65, V64, V5 and V4 share the column v5 for their leg numbers; V75 and V86 have one
        // each.
        const QString kol = typ == u"V86" ? QStringLiteral("v86") : typ == u"V75" ? QStringLiteral("v75") : QStringLiteral("v5");
        // Horse ids start after id * 1000 and race ids after id * 100, so days with different ids
        // do not collide: V75 day 1 has races 101 to 107 and 120, and horses 1001 to 1016. The
        // lambda captures the counter by reference, so it runs on from race to race.
        int progid = id * 1000;
        auto lopp = [&](int tvlid, int leg, int rank, bool andel) {
            // All three leg columns start at 0, meaning no leg, and the update below sets just the
            // one for typ. tvlid % 100 gives the race number: 107 is race 7, 120 is race 20.
            exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, v5, v75, v86) VALUES (?, ?, ?, ?, 0, 0, 0)"),
                 {tvlid, datum, bana, tvlid % 100});
            if (leg > 0)
                exec(QStringLiteral("UPDATE tvl SET %1 = ? WHERE id = ?").arg(kol), {leg, tvlid});
            // The winner keeps its rank in v39 even without a share; only v40 becomes NULL, so the
            // missing share is the one thing wrong with an UtanAndel day.
            exec("INSERT INTO prog (id, tvlid, spar, plac, v39, v40) VALUES (?, ?, 1, '1', ?, ?)",
                 {++progid, tvlid, rank, andel ? QVariant(20) : QVariant()});
            // A loser with a share counts nowhere.
            exec("INSERT INTO prog (id, tvlid, spar, plac, v39, v40) VALUES (?, ?, 2, '2', 1, 30)", {++progid, tvlid});
        };
        // Legs count from 1 and the list from 0, so leg 2, the one that can be spoiled, takes
        // v39[1].
        for (int leg = 1; leg <= v39.size(); ++leg)
            lopp(id * 100 + leg, leg, v39[leg - 1], !(fel == UtanAndel && leg == 2));
        // The extra winner has both a rank and a share, so only the number of winners in the leg
        // sets it apart from good data. It joins the race the loop above made for leg 2.
        if (fel == TvaVinnare)
            exec("INSERT INTO prog (id, tvlid, spar, plac, v39, v40) VALUES (?, ?, 3, '1', 4, 10)", {++progid, id * 100 + 2});
        // Leg 0 keeps this race outside the bet type; its rank of 9 would show in any rank sum
        // that took in too many races.
        lopp(id * 100 + 20, 0, 9, true);
        const int legs = int(v39.size());
        QVariantList v{id, datum, bana, typ};
        // n runs down in the column order ratt8 to ratt4 of the insert below, and only the column
        // for as many correct as there are legs gets the payout: a V75 day binds 0, utdelning, 0,
        // 0, 0.
        for (int n = 8; n >= 4; --n)
            v << (n == legs && fel != UtanUtdelning ? utdelning : 0);
        exec("INSERT INTO utd (id, datum, bana, typ, ratt8, ratt7, ratt6, ratt5, ratt4) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)", v);
    }
    // Seven V75 legs whose ranks sum to rs (the first leg takes the rest).
    static QList<int> v75(int rs) { return {rs - 6, 1, 1, 1, 1, 1, 1}; }
    // Days 1..n of V75 with rank sums 8, 11, 14, ... on the curve.
    void sasong(int n)
    {
        for (int i = 0; i < n; ++i) {
            // The first day is {2, 1, 1, 1, 1, 1, 1} with rank sum 8; the twelfth, i = 11, has
            // rank sum 41 with 35 in the first leg.
            const int rs = 8 + 3 * i;
            // Days are a week apart, so twelve of them end on 2025-03-23, inside the 2025 period
            // the tests ask for.
            dag(i + 1, QDate(2025, 1, 5).addDays(7 * i).toString(Qt::ISODate), QStringLiteral("V75"), v75(rs), kurva(rs));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ranksumma"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void init()
    {
        QVERIFY(m_t);
        // The trigger has to go before the deletes: failedDeleteLeavesTheStoredFit can stop at a
        // failed check with it still in place, and it would then block the emptying of rssum for
        // the tests that follow.
        db().execDirect("DROP TRIGGER IF EXISTS rssum_las");
        for (const char *t : {"tvldag", "tvl", "prog", "utd", "rshuv", "rsreg", "rssum"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }

    // Days on the curve A * R^x recover A and R, and every day is stored with
    // its rank sum, estimate and payout in rising rank-sum order.
    void knownCurveIsRecovered()
    {
        sasong(12);
        const Ranksumma::Anpassning f = Ranksumma::berakna(db(), 1, "2025-01-01", "2025-12-31");
        QCOMPARE(f.ant(), 12);
        QVERIFY(f.fvarde > 1000);
        // A is the curve's value at rank sum 0, outside the data's 8 to 41, so a small error in
        // the slope is magnified in it; its tolerance is wider than the one for R.
        QVERIFY2(std::fabs(f.a / A - 1) < 1e-3, qPrintable(QString::number(f.a)));
        QVERIFY2(std::fabs(f.r / R - 1) < 1e-4, qPrintable(QString::number(f.r)));
        QVERIFY(std::fabs(f.bvarde - std::log10(R)) < 1e-5);
        // The mean of 8, 11, ..., 41 is 8 + 3 times the mean of 0..11, that is 24.5.
        QCOMPARE(f.bmv, 8 + 3 * 5.5);
        QCOMPARE(f.dagar.front().ranksumma, 8);
        QCOMPARE(f.dagar.back().ranksumma, 41);
        QVERIFY(f.tvarde > 100);

        QCOMPARE(scalar("SELECT CONCAT(datum1, ' ', datum2) FROM rshuv WHERE id = 1").toString(),
                 QStringLiteral("2025-01-01 2025-12-31"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM rsreg WHERE id = 1").toInt(), 2);
        // QCOMPARE compares doubles by relative difference, so an expected 0.0 is met by nothing
        // but an exact zero.
        QCOMPARE(scalar("SELECT bvarde FROM rsreg WHERE id = 1 AND vnr = 0").toDouble(), 0.0);
        QVERIFY(std::fabs(scalar("SELECT bvarde FROM rsreg WHERE id = 1 AND vnr = 1").toDouble() - std::log10(R)) < 1e-5);
        QCOMPARE(scalar("SELECT medel FROM rsreg WHERE id = 1 AND vnr = 1").toDouble(), f.bmv);
        const std::vector<Ranksumma::Rad> rader = Ranksumma::lasRader(db(), 1);
        QCOMPARE(int(rader.size()), 12);
        for (int i = 0; i < 12; ++i) {
            const int rs = 8 + 3 * i;
            QCOMPARE(rader[std::size_t(i)].nr, i + 1);
            QCOMPARE(rader[std::size_t(i)].variabel, double(rs));
            QCOMPARE(rader[std::size_t(i)].utdelning, double(kurva(rs)));
            // The stored payout is the rounded one, but the estimate is held against the unrounded
            // curve, within a tenth of a percent.
            QVERIFY(std::fabs(rader[std::size_t(i)].skattning / (A * std::pow(R, rs)) - 1) < 1e-3);
        }
    }

    // The race outside the bet type does not add its winner to the rank sum.
    void onlyTheLegsCount()
    {
        dag(1, "2025-03-01", "V75", {3, 2, 1, 5, 4, 1, 2}, 5000);
        const std::vector<Ranksumma::Dag> d = Ranksumma::lasDagar(db(), 1, "2025-01-01", "2025-12-31");
        QCOMPARE(int(d.size()), 1);
        // 3 + 2 + 1 + 5 + 4 + 1 + 2 = 18; with the winner of race 20, rank 9, it would be 27.
        QCOMPARE(d[0].ranksumma, 18);
        QCOMPARE(d[0].vinnareMedAndel, 7);
        QVERIFY(d[0].anvands);
    }

    void spoiledDayIsLeftOut_data()
    {
        QTest::addColumn<int>("fel");
        QTest::addColumn<QString>("datum");
        QTest::addColumn<QString>("typ");
        QTest::newRow("a leg winner without a bet share") << int(UtanAndel) << "2025-06-01" << "V75";
        QTest::newRow("a leg with two winners") << int(TvaVinnare) << "2025-06-01" << "V75";
        QTest::newRow("no all-correct payout") << int(UtanUtdelning) << "2025-06-01" << "V75";
        QTest::newRow("the day before the period") << int(Inget) << "2024-12-31" << "V75";
        QTest::newRow("the day after the period") << int(Inget) << "2026-01-01" << "V75";
        // This day is complete and inside the period, with six legs and a payout in ratt6, so only
        // its type can keep it out.
        QTest::newRow("another bet type") << int(Inget) << "2025-06-01" << "V65";
    }
    // Five good days and a sixth that must not be among the days used; the
    // fit equals the one over the five alone.
    void spoiledDayIsLeftOut()
    {
        QFETCH(int, fel);
        QFETCH(QString, datum);
        QFETCH(QString, typ);
        sasong(5);
        // v75(30) needs seven legs, so the V65 row has its own list of six, with rank sum 29.
        const QList<int> r = typ == u"V75" ? v75(30) : QList<int>{24, 1, 1, 1, 1, 1};
        // The payout is nearly four times the curve's value at rank sum 30, about 2.62 million, so
        // a fit that let the day in would miss R as well as the day count. The id 50 stays clear
        // of the season's 1 to 5.
        dag(50, datum, typ, r, 9999999, Fel(fel));
        const Ranksumma::Anpassning f = Ranksumma::anpassa(Ranksumma::lasDagar(db(), 1, "2025-01-01", "2025-12-31"));
        QCOMPARE(f.ant(), 5);
        for (const Ranksumma::Dag &d : f.dagar)
            QVERIFY(d.tvldagid != 50);
        QVERIFY(std::fabs(f.r / R - 1) < 1e-4);
    }

    // The period's ends belong to it.
    void periodEndsAreIncluded()
    {
        sasong(4);
        // Four weekly days fall on 5, 12, 19 and 26 January, so the first and last lie exactly on
        // the limits.
        const std::vector<Ranksumma::Dag> d = Ranksumma::lasDagar(db(), 1, "2025-01-05", "2025-01-26");
        QCOMPARE(int(d.size()), 4);
    }

    void tooFewDaysStoreNothing_data()
    {
        QTest::addColumn<int>("dagar");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        // Two points determine a line exactly and leave nothing over to measure the fit's error
        // with, so no F value can come from them.
        QTest::newRow("two") << 2;
    }
    // Too few days for the solver: F value 0, and the stored fit of the head stays as it was.
    void tooFewDaysStoreNothing()
    {
        QFETCH(int, dagar);
        // The seeded fit has dates and values that the season's data would not give, so any write
        // by berakna shows up in the checks below.
        exec("INSERT INTO rshuv (id, datum1, datum2) VALUES (1, '2020-01-01', '2020-12-31')");
        exec("INSERT INTO rsreg (id, vnr, medel, bvarde) VALUES (1, 0, 3, 0), (1, 1, 20, 0.1)");
        exec("INSERT INTO rssum (id, nr, variabel, skattning, utdelning) VALUES (1, 1, 20, 100, 90)");
        sasong(dagar);
        const Ranksumma::Anpassning f = Ranksumma::berakna(db(), 1, "2025-01-01", "2025-12-31");
        QCOMPARE(f.fvarde, 0.0);
        QVERIFY(!f.ok());
        QCOMPARE(scalar("SELECT datum1 FROM rshuv WHERE id = 1").toString(), QStringLiteral("2020-01-01"));
        QCOMPARE(scalar("SELECT bvarde FROM rsreg WHERE id = 1 AND vnr = 1").toDouble(), 0.1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM rssum WHERE id = 1").toInt(), 1);
    }

    // Days of one rank sum only: the slope cannot be fitted, nothing is stored.
    void oneRankSumOnlyStoresNothing()
    {
        // Four days are enough by number, and their payouts differ from 1000 to 4000; what is
        // lacking is any spread in the rank sum.
        for (int i = 1; i <= 4; ++i)
            dag(i, QDate(2025, 2, i).toString(Qt::ISODate), "V75", v75(20), 1000 * i);
        const Ranksumma::Anpassning f = Ranksumma::berakna(db(), 1, "2025-01-01", "2025-12-31");
        QCOMPARE(f.fvarde, 0.0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM rshuv").toInt(), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM rssum").toInt(), 0);
    }

    // Two days of one rank sum are two rows with the same rank sum and estimate.
    void sameRankSumTwoRows()
    {
        sasong(4);
        // The season's third day already has rank sum 14 with payout 39374, so with these two
        // there are three rows of 14, one shared estimate and three payouts.
        dag(20, "2025-07-01", "V75", v75(14), 30000);
        dag(21, "2025-07-08", "V75", v75(14), 40000);
        Ranksumma::berakna(db(), 1, "2025-01-01", "2025-12-31");
        QSqlQuery q = db().exec("SELECT COUNT(*), COUNT(DISTINCT skattning), COUNT(DISTINCT utdelning) FROM rssum "
                                "WHERE id = 1 AND variabel = 14");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 3);
        QCOMPARE(q.value(1).toInt(), 1);
        QCOMPARE(q.value(2).toInt(), 3);
        QCOMPARE(scalar("SELECT COUNT(*) FROM rssum WHERE id = 1").toInt(), 6);
    }

    // A new fit replaces the head's rows and leaves the other heads' rows.
    void refitReplacesOnlyItsHead()
    {
        // Row 40 of head 1 lies beyond the six new rows: were it left behind, the count would be 7
        // and the largest nr 40.
        exec("INSERT INTO rssum (id, nr, variabel, skattning, utdelning) VALUES (1, 40, 99, 1, 1), (2, 1, 20, 100, 90)");
        sasong(6);
        Ranksumma::berakna(db(), 1, "2025-01-01", "2025-12-31");
        QCOMPARE(scalar("SELECT COUNT(*) FROM rssum WHERE id = 1").toInt(), 6);
        QCOMPARE(scalar("SELECT MAX(nr) FROM rssum WHERE id = 1").toInt(), 6);
        QCOMPARE(scalar("SELECT COUNT(*) FROM rssum WHERE id = 2").toInt(), 1);
    }

    // When the old rows cannot be deleted, the store stops with the server's
    // error and the head's period, terms and rows stay those of the last fit.
    void failedDeleteLeavesTheStoredFit()
    {
        exec("INSERT INTO rshuv (id, datum1, datum2) VALUES (1, '2020-01-01', '2020-12-31')");
        exec("INSERT INTO rsreg (id, vnr, medel, bvarde) VALUES (1, 0, 3, 0), (1, 1, 20, 0.1)");
        exec("INSERT INTO rssum (id, nr, variabel, skattning, utdelning) VALUES (1, 1, 20, 100, 90)");
        // A row trigger fires once for each row deleted, so the seeded rssum row above is needed
        // for the delete to fail at all.
        db().execDirect("CREATE TRIGGER rssum_las BEFORE DELETE ON rssum FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rssum is locked'");
        sasong(6);
        // Records that the error came, since without it a berakna that returned normally would
        // skip the catch block and its check unnoticed.
        bool kastat = false;
        try {
            Ranksumma::berakna(db(), 1, "2025-01-01", "2025-12-31");
        } catch (const DbError &e) {
            kastat = true;
            QVERIFY2(e.text().contains(QStringLiteral("rssum is locked")), qPrintable(e.text()));
        }
        db().execDirect("DROP TRIGGER rssum_las");
        QVERIFY(kastat);
        QCOMPARE(scalar("SELECT CONCAT(datum1, ' ', datum2) FROM rshuv WHERE id = 1").toString(),
                 QStringLiteral("2020-01-01 2020-12-31"));
        QCOMPARE(scalar("SELECT bvarde FROM rsreg WHERE id = 1 AND vnr = 1").toDouble(), 0.1);
        QCOMPARE(scalar("SELECT medel FROM rsreg WHERE id = 1 AND vnr = 0").toDouble(), 3.0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM rssum WHERE id = 1").toInt(), 1);
        // The failed store must also have ended its transaction, or later statements on this
        // shared connection would run inside it.
        QVERIFY(!db().transactionOpen());
    }

    void heads_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("huvud");
        QTest::addColumn<int>("lopp");
        QTest::newRow("V75") << "V75" << 1 << 7;
        QTest::newRow("GS75 reads V75") << "GS75" << 1 << 7;
        QTest::newRow("V65") << "V65" << 2 << 6;
        QTest::newRow("V64") << "V64" << 3 << 6;
        QTest::newRow("V5") << "V5" << 4 << 5;
        QTest::newRow("V4") << "V4" << 5 << 4;
        QTest::newRow("V86") << "V86" << 6 << 8;
        QTest::newRow("DD has none") << "DD" << 0 << 0;
    }
    void heads()
    {
        QFETCH(QString, typ);
        QFETCH(int, huvud);
        QFETCH(int, lopp);
        QCOMPARE(Ranksumma::huvudFor(typ), huvud);
        QCOMPARE(Ranksumma::huvudLopp(huvud), lopp);
        // GS75 shares head 1 with V75, so the way back from head to type gives V75 and can't be
        // checked against GS75.
        if (huvud > 0 && typ != u"GS75")
            QCOMPARE(Ranksumma::huvudTyp(huvud), typ);
    }

    // Each head's own legs and payout column: a V86, a V5 and a V4 day fit on their own.
    void otherHeadsUseTheirLegs_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("huvud");
        QTest::newRow("V86") << "V86" << 6;
        QTest::newRow("V64") << "V64" << 3;
        QTest::newRow("V5") << "V5" << 4;
        QTest::newRow("V4") << "V4" << 5;
    }
    void otherHeadsUseTheirLegs()
    {
        QFETCH(QString, typ);
        QFETCH(int, huvud);
        const int legs = Ranksumma::huvudLopp(huvud);
        for (int i = 0; i < 5; ++i) {
            // Parentheses make a list of `legs` ones; braces would make the two-element list
            // {legs, 1}. For V4 the first day becomes {2, 1, 1, 1}, with rank sum 5 and payout
            // 3713.
            QList<int> r(legs, 1);
            r[0] = 2 + 4 * i;
            const int rs = r[0] + legs - 1;
            dag(i + 1, QDate(2025, 3, 1 + i).toString(Qt::ISODate), typ, r, kurva(rs));
        }
        const Ranksumma::Anpassning f = Ranksumma::berakna(db(), huvud, "2025-01-01", "2025-12-31");
        QCOMPARE(f.ant(), 5);
        QVERIFY(std::fabs(f.r / R - 1) < 1e-3);
        QCOMPARE(scalar("SELECT COUNT(*) FROM rssum WHERE id = ?", {huvud}).toInt(), 5);
    }

    void defaultStarts_data()
    {
        QTest::addColumn<int>("huvud");
        QTest::addColumn<QDate>("oppnad");
        QTest::addColumn<QDate>("bytt");
        // Must be the same day as the one passed in defaultStarts, since the expected dates are
        // counted back from it; a fixed day keeps the result independent of when the test runs.
        const QDate idag(2026, 12, 15);
        QTest::newRow("V75") << 1 << idag.addDays(-3285) << QDate(2002, 1, 1);
        QTest::newRow("V65") << 2 << idag.addDays(-800) << idag.addDays(-1500);
        QTest::newRow("V64") << 3 << idag.addDays(-3285) << idag.addDays(-1500);
        QTest::newRow("V5") << 4 << idag.addDays(-600) << idag.addDays(-600);
        QTest::newRow("V4") << 5 << idag.addDays(-900) << idag.addDays(-900);
        QTest::newRow("V86") << 6 << QDate(2011, 11, 30) << QDate(2011, 11, 30);
    }
    void defaultStarts()
    {
        QFETCH(int, huvud);
        QFETCH(QDate, oppnad);
        QFETCH(QDate, bytt);
        QCOMPARE(Ranksumma::standardStart(huvud, QDate(2026, 12, 15)), oppnad);
        QCOMPARE(Ranksumma::standardStartByte(huvud, QDate(2026, 12, 15)), bytt);
    }

    // The distribution: one group per rank sum in row order, at most 101.
    void distribution_data()
    {
        QTest::addColumn<int>("distinkta");
        QTest::addColumn<int>("grupper");
        QTest::newRow("30 rank sums") << 30 << 30;
        QTest::newRow("101 rank sums") << 101 << 101;
        // Beyond 101 rank sums the rest is cut off: the groups are those of 1 to 101, and 102 to
        // 140 are left out.
        QTest::newRow("140 rank sums") << 140 << 101;
    }
    void distribution()
    {
        QFETCH(int, distinkta);
        QFETCH(int, grupper);
        std::vector<Ranksumma::Rad> rader;
        int nr = 0;
        // Rank sum v gets 1 + v % 3 rows, so the group sizes run 2, 3, 1, 2, 3, 1 and a count put
        // in the wrong group is noticed. Group i holds rank sum i + 1, hence the 1 + (i + 1) % 3
        // expected below.
        for (int v = 1; v <= distinkta; ++v)
            for (int k = 0; k < 1 + v % 3; ++k)
                rader.push_back({++nr, double(v), 1, 1});
        const auto g = Ranksumma::fordelning(rader);
        QCOMPARE(int(g.size()), grupper);
        for (int i = 0; i < grupper; ++i) {
            QCOMPARE(g[std::size_t(i)].first, i + 1);
            QCOMPARE(g[std::size_t(i)].second, 1 + (i + 1) % 3);
        }
    }

    void grouped_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("dec");
        QTest::addColumn<QString>("text");
        // The decimals are rounded, not cut: .8916 becomes ,892. The rows below also show padding
        // with zeros and a sign kept outside the grouping.
        QTest::newRow("F value") << 1234567.8916 << 3 << "1 234 567,892";
        QTest::newRow("small") << 12.5 << 1 << "12,5";
        QTest::newRow("whole") << 1234567.0 << 0 << "1 234 567";
        QTest::newRow("negative") << -1234.5 << 4 << "-1 234,5000";
        QTest::newRow("zero") << 0.0 << 4 << "0,0000";
    }
    void grouped()
    {
        QFETCH(double, v);
        QFETCH(int, dec);
        QFETCH(QString, text);
        QCOMPARE(Ranksumma::grupperat(v, dec), text);
    }
};

// Runs under a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestRanksumma)
#include "tst_ranksumma.moc"
