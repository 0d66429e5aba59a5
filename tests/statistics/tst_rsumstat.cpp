/*
 * Checks the rank-sum statistics at two levels. berakna2 reads race days from the database, takes
 * starts in rising pvalue order until each leg's winner is in the frame, and writes one rsumstat
 * row per usable day. The remaining tests call ranksummaallaratt, prisandel, beraknaram and
 * rattrader on lists built in memory, without the database. The database tests share one TestDb,
 * where dag adds race days under ids that must not collide.
 */
#include "Progress.h"
#include "RsRam.h"
#include "RsumStat.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The all-correct rank sums of past race days, and the frames a price buys.
class TestRsumStat : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    // The next tvl id and, below it, the next prog id. Both run on through the dag calls, since
    // several days are stored side by side.
    int m_tvl = 100;
    int m_prog = 1;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    // A race day whose legs hold starts of the given pvalues; a negative
    // pvalue is the leg's winner (placed "1").
    void dag(int id, const char *datum, const char *bana, const char *typ, const QList<QList<double>> &ben,
             double allaRatt, const char *benkolumn)
    {
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, ?, ?)",
             {id, QString::fromLatin1(datum), QString::fromLatin1(bana), QString::fromLatin1(typ)});
        // The number of legs picks the payout columns: V75 fills ratt7 with allaRatt and ratt6
        // with 10. An allaRatt of 0 makes the day a jackpot.
        const int ratt = QByteArray(typ) == "V86" ? 8 : QByteArray(typ) == "V75" ? 7 : 5;
        exec(QStringLiteral("INSERT INTO utd (id, datum, bana, typ, ratt%1, ratt%2) VALUES (?, ?, ?, ?, ?, 10)").arg(ratt).arg(ratt - 1),
             {id, QString::fromLatin1(datum), QString::fromLatin1(bana), QString::fromLatin1(typ), allaRatt});
        for (int b = 0; b < ben.size(); ++b) {
            const int tvl = m_tvl++;
            // A column name cannot be bound as a value, so it is put into the text. The leg number
            // also serves as the race number.
            exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, %1) VALUES (?, ?, ?, ?, ?)").arg(QLatin1String(benkolumn)),
                 {tvl, QString::fromLatin1(datum), QString::fromLatin1(bana), b + 1, b + 1});
            int spar = 1;
            // The sign only marks the winner and abs removes it again. A winner therefore needs a
            // pvalue other than 0, as 0 is not below 0.
            for (double p : ben.at(b))
                exec("INSERT INTO prog (id, tvlid, spar, pvalue, plac) VALUES (?, ?, ?, ?, ?)",
                     {m_prog++, tvl, spar++, std::abs(p), p < 0 ? QStringLiteral("1") : QStringLiteral("5")});
        }
    }
    // The stored row in the order typ, ranksum, rader, pris, vinst, or an empty list when the day
    // has none.
    QVariantList rad(int id) const
    {
        QSqlQuery q = db().exec("SELECT typ, ranksum, rader, pris, vinst FROM rsumstat WHERE id = ?", {id});
        if (!q.next())
            return {};
        return {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()};
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("rsumstat"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            // Day 1: the best of legs 1..6 win; leg 7's winner is its fifth, all
            // five ranked before the other legs' winners: 5 rows, 2.5 kr.
            QList<QList<double>> v75;
            // Leg b gets its winner at pvalue b and two others above 20, so the six winners come
            // at 1 to 6, after the 0.1 to 0.5 of leg 7.
            for (int b = 1; b <= 6; ++b)
                v75 << QList<double>{-double(b), 20.0 + b, 30.0 + b};
            v75 << QList<double>{0.1, 0.2, 0.3, 0.4, -0.5, 40};
            dag(1, "2024-03-02", "S", "V75", v75, 1000, "v75");
            dag(2, "2024-03-09", "S", "V75", v75, 0, "v75"); // jackpot
            QList<QList<double>> utan = v75;
            utan[3] = {5, 6}; // a leg without a winner
            dag(3, "2024-03-16", "S", "V75", utan, 1000, "v75");
            dag(4, "2023-03-16", "S", "V75", v75, 1000, "v75"); // before the period
            // A V86 day of seven V86 legs only.
            dag(5, "2024-03-06", "F", "V86", v75, 1000, "v86");
            exec("INSERT INTO rsumstat (id, typ, ranksum, rader, pris, vinst) VALUES (99, 4, 10, 1, 1, 1)"); // V65
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    void allCorrectFrames()
    {
        NullProgress p;
        const RsResultat r = berakna2(*m_dm, *rstyp("V75"), "2024-01-01", "2024-12-31", p);
        // Days 1, 2 and 3 lie in the period. Day 2 is the jackpot and day 3 lacks a winner in leg
        // 4, which leaves one day to write.
        QCOMPARE(r.dagar, 3);
        QCOMPARE(r.jackpot, 1);
        QCOMPARE(r.skrivna, 1);
        // Rank sum 6 + 5; 1 row of 7 correct and 4 of 6 correct.
        QCOMPARE(rad(1), (QVariantList{1, 11, 5, 2, 1040}));
        QVERIFY(rad(2).isEmpty());
        QVERIFY(rad(3).isEmpty());
        QVERIFY(rad(4).isEmpty());
        QCOMPARE(rad(99).value(0).toInt(), 4); // another type's row stays
        QCOMPARE(db().scalar("SELECT CONCAT(datum1, ' ', datum2) FROM rshuv WHERE id = 1").toString(),
                 QStringLiteral("2024-01-01 2024-12-31"));

        // Calculating the same period again must leave both tables with the same content.
        const QString forst = tableDigest(db(), {"rsumstat", "rshuv"});
        berakna2(*m_dm, *rstyp("V75"), "2024-01-01", "2024-12-31", p);
        QCOMPARE(tableDigest(db(), {"rsumstat", "rshuv"}), forst);

        // The day is counted but gives no row: it has seven legs where a V86 has eight, so no
        // frame can be all correct.
        const RsResultat v86 = berakna2(*m_dm, *rstyp("V86"), "2024-01-01", "2024-12-31", p);
        QCOMPARE(v86.dagar, 1);
        QCOMPARE(v86.jackpot, 0);
        QCOMPARE(v86.skrivna, 0);
    }

    // 5 rows cost 2.5 kr and 3 rows 1.5 kr, and both must become 2. Rounding halves up would give
    // 3 for the first, and cutting decimals 1 for the second, so the two together settle the rule.
    void priceRounding_data()
    {
        QTest::addColumn<int>("rader");
        QTest::addColumn<int>("pris");
        QTest::newRow("5 rows") << 5 << 2;
        QTest::newRow("3 rows") << 3 << 2;
    }
    // V75 rows at 0.5 kr: a half goes to the even krona.
    void priceRounding()
    {
        QFETCH(int, rader);
        QFETCH(int, pris);
        // Only the results are cleared. The race days of earlier data rows stay, which works
        // because id and date both follow rader: 1005 on 2025-01-05 and 1003 on 2025-01-03.
        exec("DELETE FROM rsumstat WHERE id >= 1000");
        QList<QList<double>> ben;
        for (int b = 1; b <= 6; ++b)
            ben << QList<double>{-double(b)};
        QList<double> sista;
        // Leg 7 gets rader - 1 losers before its winner at 0.9, all ahead of the other legs'
        // winners from 1 up. With 5 that is 0.1 to 0.4 and 0.9, so 5 x 1 rows. The losers stay
        // below 0.9 only while rader is at most 9.
        for (int i = 1; i < rader; ++i)
            sista << 0.1 * i;
        sista << -0.9;
        ben << sista;
        const int id = 1000 + rader;
        // The pointer from constData lives until the end of this statement, which covers the whole
        // dag call.
        dag(id, QStringLiteral("2025-01-0%1").arg(rader).toLatin1().constData(), "S", "V75", ben, 100, "v75");
        NullProgress p;
        berakna2(*m_dm, *rstyp("V75"), "2025-01-01", "2025-01-31", p);
        // value() on an empty list reads as 0, so a missing row fails here too.
        QCOMPARE(rad(id).value(2).toInt(), rader);
        QCOMPARE(rad(id).value(3).toInt(), pris);
    }

    void distributionAndShare()
    {
        // In each entry the second number is the rank sum, the fourth the price and the fifth the
        // winnings.
        const QList<RsRad> rader{{1, 10, 2, 1, 0}, {2, 10, 4, 2, 50}, {3, 12, 8, 4, 3}, {4, 150, 9, 99, 0}};
        const RsFordelning f = ranksummaallaratt(rader);
        QCOMPARE(f.rader, 4);
        QCOMPARE(f.minsta, 10);
        // The entry with rank sum 150 is counted in rader but does not stretch the distribution,
        // which ends at 12.
        QCOMPARE(f.storsta, 12);
        QCOMPARE(f.perSumma.value(10).totalt, 2);
        QCOMPARE(f.perSumma.value(10).vinst, 1);
        QCOMPARE(f.perSumma.value(10).merAnPris, 1);
        // Winnings of 3 for a price of 4 do not count as more than the price.
        QCOMPARE(f.perSumma.value(12).merAnPris, 0);
        // Prices 1 and 2 are within the limit of 2, which itself counts, and 4 and 99 are not. The
        // typed text appears without its blanks.
        QCOMPARE(prisandel(rader, 2, QStringLiteral(" 2 ")), QStringLiteral("För 2 kr alla rätt i 2 av 4 spel  =50,0%"));
    }

    // The frame a price buys, horse by horse in ranking order.
    void frameUnderPrice_data()
    {
        QTest::addColumn<double>("grans");
        QTest::addColumn<int>("maxhastar");
        QTest::addColumn<QList<int>>("gard");
        QTest::addColumn<double>("gpris");
        // Legs 1, 2; starts in order: 1, 2, 1, 2, 1 (the last a winner of leg 1).
        QTest::newRow("cost equal to the limit removes that horse") << 4.0 << 0 << QList<int>{2, 1} << 2.0;
        // The four first starts make 2 x 2 rows for 4 kr. The fifth would make 3 x 2, 6 kr, and is
        // taken out.
        QTest::newRow("just above") << 4.5 << 0 << QList<int>{2, 2} << 4.0;
        // One horse in leg 1 and none in leg 2 is 1 x 0 rows and costs nothing. The next start
        // would cost 1 kr, so it is refused.
        QTest::newRow("below one row: a leg stays empty") << 0.5 << 0 << QList<int>{1, 0} << 0.0;
        QTest::newRow("rankmax keeps what it took") << 100.0 << 1 << QList<int>{1, 1} << 1.0;
    }
    void frameUnderPrice()
    {
        QFETCH(double, grans);
        QFETCH(int, maxhastar);
        QFETCH(QList<int>, gard);
        QFETCH(double, gpris);
        const QList<RsStart> s{{1, false, 1}, {2, true, 4}, {1, false, 2}, {2, false, 5}, {1, true, 3}};
        RsVillkor v;
        v.prisgrans = grans;
        v.maxhastar = maxhastar;
        // Two legs at 1.0 per row, so gpris equals the number of rows.
        const RsRam r = beraknaram(s, 2, 1.0, v);
        // Legs are counted from 1 in gard, and index 0 is not used.
        QCOMPARE((QList<int>{r.gard[1], r.gard[2]}), gard);
        QCOMPARE(r.gpris, gpris);
    }

    void bankerAndDriverConditions()
    {
        // The last number of each start is its V75 wins, and the third is the horse number that
        // ends up in rankarr.
        const QList<RsStart> s{{1, false, 1, 0, 0, 0, 1}, {2, true, 4, 0, 0, 0, 3}, {1, true, 2, 0, 0, 0, 2},
                               {2, false, 5, 0, 0, 0, 2}, {1, false, 3, 0, 0, 0, 5}};
        RsVillkor v;
        v.prisgrans = 100;
        v.v75segrar = 2;
        RsRam r = beraknaram(s, 2, 1.0, v);
        QCOMPARE(r.gard[1], 2); // the start with 1 V75 win is passed over
        QCOMPARE(r.rankarr[1][1], 2);
        // A fresh set of conditions, so that the V75 limit does not carry over into the banker
        // case.
        v = RsVillkor{};
        v.prisgrans = 100;
        v.spik = 1;
        r = beraknaram(s, 2, 1.0, v);
        // Leg 1 stops at its first horse although it has three and the price would allow them,
        // while leg 2 takes both of its own.
        QCOMPARE(r.gard[1], 1);
        QCOMPARE(r.gard[2], 2);
    }

    // The rows within a rank-sum interval against a count of every row.
    void intervalRows()
    {
        RsRam r;
        r.antlopp = 4;
        // Index 0 is a filler. Horses per leg are 3, 2, 4 and 1, which makes 24 rows in all.
        const int gard[5] = {0, 3, 2, 4, 1};
        for (int b = 1; b <= 4; ++b) {
            r.gard[b] = gard[b];
            for (int k = 1; k <= gard[b]; ++k)
                r.rankarr[b][k] = 10 * b + k;
        }
        // By leg from index 1: leg 1 is won by its second horse, leg 2 by its first and leg 4 by
        // its only one. 99 matches no horse, as the horses are numbered 10 * leg + rank.
        const std::array<int, 9> vinnare{0, 12, 21, 99, 41, 0, 0, 0, 0};
        // Only four correct pays, and leg 3 cannot be hit, so the expected winnings are 0.
        const RsUtdelning ut{0, 0, 0, 0, 100};
        const RsIntervall i = rattrader(r, 6, 7, vinnare, ut);
        qint64 rader = 0;
        double vinst = 0;
        int maxratt = 0;
        for (int a = 1; a <= 3; ++a)
            for (int b = 1; b <= 2; ++b)
                for (int c = 1; c <= 4; ++c) {
                    // The last 1 is leg 4, whose only horse has rank 1. Sums 6 and 7 both belong
                    // to the interval, so a + b + c must be 5 or 6, which 5 + 6 = 11 rows fulfil.
                    const int summa = a + b + c + 1;
                    if (summa < 6 || summa > 7)
                        continue;
                    ++rader;
                    // Leg 4 is hit in every row, hence the fixed 1. The row 2, 1, 2, 1 has rank
                    // sum 6 and hits legs 1, 2 and 4.
                    const int traff = (10 + a == 12) + (20 + b == 21) + (30 + c == 99) + 1;
                    maxratt = std::max(maxratt, traff);
                    if (traff == 4)
                        vinst += 100;
                }
        QCOMPARE(i.rader, rader);
        QCOMPARE(i.vinst, vinst);
        QCOMPARE(i.maxratt, maxratt);
        QCOMPARE(i.maxratt, 3); // leg 3's winner is not in the frame
    }
};

QTEST_GUILESS_MAIN(TestRsumStat)
#include "tst_rsumstat.moc"
