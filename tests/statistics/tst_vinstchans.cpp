#include "Clock.h"
#include "Progress.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Vinstchans.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The win chance per field size and rank, and the period it was measured over.
class TestVinstchans : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    int m_nasta = 1;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    void tom()
    {
        for (const char *t : {"prog", "tvl", "vpla"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec("UPDATE vinsttid SET datum1 = NULL, datum2 = NULL, antal = NULL");
    }
    // A race of `starter` starts ranked 1 .. starter, the start of rank
    // `vinnare` first; `antilopp` as stored (0: still to be counted).
    void lopp(const char *datum, int starter, int vinnare, int antilopp, bool spel = true)
    {
        const int id = m_nasta++;
        exec("INSERT INTO tvl (id, datum, bana, lopp, v75, antilopp) VALUES (?, ?, 'S', 1, ?, ?)",
             {id, QString::fromLatin1(datum), spel ? 1 : 0, antilopp});
        int plats = 2;
        for (int r = 1; r <= starter; ++r)
            exec("INSERT INTO prog (id, tvlid, spar, `rank`, plac) VALUES (?, ?, ?, ?, ?)",
                 {id * 100 + r, id, r, r, r == vinnare ? QStringLiteral("1") : QString::number(plats++)});
    }
    struct Rad
    {
        int vinnare;
        double proc;
        int odds;
    };
    QMap<std::pair<int, int>, Rad> vpla() const
    {
        QMap<std::pair<int, int>, Rad> m;
        QSqlQuery q = db().exec("SELECT id, `rank`, vinnare, proc, odds FROM vpla");
        while (q.next())
            m.insert({q.value(0).toInt(), q.value(1).toInt()}, {q.value(2).toInt(), q.value(3).toDouble(), q.value(4).toInt()});
        return m;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("vinstchans"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }
    void init() { tom(); }

    // Field size 4: ranks 1 and 5 won once each; 11: rank 1 four times of
    // five; 12: rank 1 once; 10 (stored as 0, counted): 30 % / 25 % / 45 %.
    void percentsAndOdds()
    {
        lopp("2024-03-01", 4, 1, 4);
        lopp("2024-03-01", 5, 5, 4); // the winner ranked above the field size
        for (int i = 0; i < 5; ++i)
            lopp("2024-03-02", 11, i < 4 ? 1 : 2, 11);
        lopp("2024-03-03", 12, 1, 12);
        for (int i = 0; i < 20; ++i)
            lopp("2024-03-04", 10, i < 6 ? 1 : i < 11 ? 2 : 3, 0);
        // Not counted: before the period, outside the pool bets, a placing "2" only.
        lopp("2024-01-01", 12, 2, 12);
        lopp("2024-03-05", 12, 3, 12, false);
        const int antal = berakvpla(*m_dm, "2024-02-01", "2024-03-10");
        QCOMPARE(antal, 4 + 5 + 55 + 12 + 200);
        const auto v = vpla();
        QCOMPARE(v.value({10, 1}).odds, 33);  // 30 %
        QCOMPARE(v.value({10, 2}).odds, 40);  // 25 %
        QCOMPARE(v.value({10, 2}).proc, 25.0);
        QCOMPARE(v.value({10, 3}).odds, 22);
        QCOMPARE(v.value({12, 1}).odds, 10);  // 100 %
        QCOMPARE(v.value({12, 1}).proc, 100.0);
        QCOMPARE(v.value({11, 1}).odds, 12);  // 12.5: the half goes to the even neighbour
        QCOMPARE(v.value({11, 2}).odds, 50);
        QCOMPARE(v.value({4, 5}).vinnare, 1);  // above the field size, stored because it won
        QCOMPARE(v.value({4, 5}).proc, 50.0);
        QVERIFY(!v.contains({4, 6}));
        QVERIFY(!v.contains({12, 13}));
        // Every field size of the span has its ranks; a size without winners only zeros.
        for (int i = 4; i <= 12; ++i)
            for (int r = 1; r <= i; ++r)
                QVERIFY2(v.contains({i, r}), qPrintable(QStringLiteral("%1/%2").arg(i).arg(r)));
        QCOMPARE(v.value({7, 3}).vinnare, 0);
        QCOMPARE(v.value({7, 3}).odds, 999);
        QCOMPARE(v.value({12, 2}).odds, 999);
        QVERIFY(!v.contains({3, 1}));
        QVERIFY(!v.contains({13, 1}));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM tvl WHERE antilopp = 10").toInt(), 20);

        const Vinsttid t = laddavinsttid(db());
        QCOMPARE(t.datum1, QStringLiteral("2024-02-01"));
        QCOMPARE(t.datum2, QStringLiteral("2024-03-10"));
        QCOMPARE(t.antal, antal);

        // A rerun gives the same table.
        const QString forst = tableDigest(db(), {"vpla", "vinsttid"});
        berakvpla(*m_dm, "2024-02-01", "2024-03-10");
        QCOMPARE(tableDigest(db(), {"vpla", "vinsttid"}), forst);
    }

    void noWinnerLeavesTableEmpty()
    {
        lopp("2024-03-01", 4, 0, 4);
        exec("INSERT INTO vpla (id, `rank`, vinnare, proc, odds) VALUES (8, 1, 3, 30, 33)");
        QCOMPARE(berakvpla(*m_dm, "2024-02-01", "2024-03-10"), 4);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM vpla").toInt(), 0);
        QCOMPARE(laddavinsttid(db()).antal, 4);
        QCOMPARE(laddavinsttid(db()).datum1, QStringLiteral("2024-02-01"));
    }

    void periodEndNeverBeforeYesterday_data()
    {
        QTest::addColumn<QDate>("tom");
        QTest::addColumn<QDate>("slut");
        QTest::newRow("earlier") << QDate(2024, 5, 1) << QDate(2024, 5, 19);
        QTest::newRow("yesterday") << QDate(2024, 5, 19) << QDate(2024, 5, 19);
        QTest::newRow("today") << QDate(2024, 5, 20) << QDate(2024, 5, 20);
    }
    void periodEndNeverBeforeYesterday()
    {
        QFETCH(QDate, tom);
        QFETCH(QDate, slut);
        QCOMPARE(vplaslut(tom, QDate(2024, 5, 20)), slut);
    }

    void chartBars()
    {
        QList<VplaRad> rader;
        for (int r = 1; r <= 12; ++r)
            rader.append({r, 0, r == 1 ? 30.5 : r == 2 ? 21.5 : 1.0, 0});
        const QList<Stapel> s = vplastaplar(rader);
        QCOMPARE(s.size(), 15);
        QCOMPARE(s.at(0).varde, 30); // halves to even
        QCOMPARE(s.at(1).varde, 22);
        QCOMPARE(s.at(11).etikett, QStringLiteral("12"));
        QCOMPARE(s.at(12).etikett, QString());
        QCOMPARE(s.at(14).varde, 0);
    }

    // The table into the starts: each start of the period gets its field
    // size's percent and odds for its rank.
    void writtenIntoStarts()
    {
        for (int i = 0; i < 4; ++i)
            lopp("2024-03-04", 4, i < 3 ? 1 : 2, 0);
        lopp("2024-04-01", 4, 1, 4); // after the period: not written
        berakvpla(*m_dm, "2024-03-01", "2024-03-10");
        NullProgress p;
        const Vinstchansskrivning s = skrivvinstchans(*m_dm, "2024-03-01", "2024-03-10", p);
        QCOMPARE(s.lopp, 4);
        QCOMPARE(s.avbruten, false);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = '2024-03-04' "
                             "AND p.`rank` = 1 AND p.v85 = 80 AND p.v65 = 12")
                     .toInt(),
                 4);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = '2024-04-01' "
                             "AND p.v85 IS NOT NULL")
                     .toInt(),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestVinstchans)
#include "tst_vinstchans.moc"
