#include "GroupPatterns.h"
#include "Groups.h"
#include "RankData.h"
#include "Reduction.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

// The rank data of a race day read once into the engine's per-leg arrays:
// the order under the two dependent variables, the starters' order for the
// reserves, the front/back letter, the share and the remaining-systems
// factor, and a frame built from the group grid and reduced.
class TestDsRankData : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    // 2024-05-04 at S: V75 legs 1 and 2 (leg 1 auto start, leg 2 volte) and a
    // race outside the bet type; the same races count as GS75. Per start:
    // post, pvalue, tidsrank, rank, ranktid, v39, v40, v43, v76.
    void day()
    {
        for (const char *t : {"prog", "tvl", "horse", "kusk", "framspar"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, v75, v5) VALUES "
             "(1, '2024-05-04', 'S', 5, 'A', 1, 0), (2, '2024-05-04', 'S', 6, 'V', 2, 0), "
             "(3, '2024-05-04', 'S', 7, 'A', 0, 0), (4, '2024-05-05', 'S', 5, 'A', 1, 0)");
        const struct { int id, tvl, spar; double pvalue, tid; int rank, ranktid, v39, v40, v43, v76; } s[] = {
            {1, 1, 1, 3.0, 1.5, 2, 1, 2, 30, 0, 3000},
            {2, 1, 9, 1.0, 2.5, 1, 3, 1, 50, 0, 5000},
            {3, 1, 4, 2.0, 0.5, 3, 2, 3, 20, 0, 2000},
            {4, 2, 2, 1.5, 3.5, 1, 2, 2, 40, 0, 4000},
            {5, 2, 8, 2.5, 0.7, 2, 1, 1, 60, 20, 6000},
            {6, 3, 1, 0.1, 0.1, 1, 1, 1, 99, 0, 9900},
            {7, 4, 1, 0.2, 0.2, 1, 1, 1, 99, 0, 9900},
        };
        for (const auto &r : s)
            exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, pvalue, tidsrank, `rank`, ranktid, v39, v40, v43, v76) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {r.id, r.tvl, r.id, r.spar, r.id, r.pvalue, r.tid, r.rank, r.ranktid, r.v39, r.v40, r.v43, r.v76});
        for (int i = 1; i <= 7; ++i) {
            exec("INSERT INTO horse (id, namn) VALUES (?, ?)", {i, QStringLiteral("Häst %1").arg(i)});
            exec("INSERT INTO kusk (nr, namn) VALUES (?, ?)", {i, QStringLiteral("Kusk %1").arg(i)});
        }
        // V75: auto back 1, auto front 2, volte back 3, volte front 4.
        exec("INSERT INTO framspar (id, typ, startsatt, spar) VALUES (1, 'V75', 'A', 'B'), (2, 'V75', 'A', 'F'), "
             "(3, 'V75', 'V', 'B'), (4, 'V75', 'V', 'F')");
    }

    static QString order(const ds::RankData &r)
    {
        QStringList out;
        for (const ds::RankStart &s : r.starts)
            out << QStringLiteral("%1:%2").arg(s.leg).arg(s.post);
        return out.join(u' ');
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tst_dsrankdata"));
            day();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }

    void rankData_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("beroende");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("ranks");
        QTest::newRow("V75 by ranking value") << "V75" << 1 << "1:9 2:2 1:4 2:8 1:1" << "B F F B F" << "1 1 3 2 2";
        QTest::newRow("V75 under the time model: by time rank")
            << "V75" << 2 << "1:4 2:8 1:1 1:9 2:2" << "F B F B F" << "2 1 1 3 2";
        // GS75 has no front/back category: no letter rather than a stray one.
        QTest::newRow("GS75 reads the v75 legs, no letters") << "GS75" << 1 << "1:9 2:2 1:4 2:8 1:1" << "    " << "1 1 3 2 2";
    }
    void rankData()
    {
        QFETCH(QString, typ);
        QFETCH(int, beroende);
        const ds::RankData r = ds::readRankData(db(), QStringLiteral("2024-05-04"), QStringLiteral("S"), typ, beroende);
        QTEST(order(r), "order");
        QStringList letters, ranks;
        for (const ds::RankStart &s : r.starts) {
            letters << s.bf;
            ranks << QString::number(s.rank);
        }
        QTEST(letters.join(u' '), "letters");
        QTEST(ranks.join(u' '), "ranks");
        // The starters' order for the reserves is by ranking value under either model.
        QCOMPARE(r.systrank[0][0], 9);
        QCOMPARE(r.systrank[0][1], 4);
        QCOMPARE(r.systrank[0][2], 1);
        QCOMPARE(r.systrank[1][0], 2);
        QCOMPARE(r.systrank[1][1], 8);
        QCOMPARE(r.systrank[0][3], 0);
        QCOMPARE(r.starts.front().id, 1);
        QCOMPARE(r.starts.front().horse, QStringLiteral("Häst %1").arg(r.starts.front().post == 9 ? 2 : 3));
    }

    // The frame from the group grid: the rank-sum value by bet-share rank or
    // rank, the remaining-systems factor of leg 1 the bet count and of later
    // legs the share; reserves in rank-data order.
    void frameFromGrid_data()
    {
        QTest::addColumn<int>("progrank");
        QTest::newRow("Streck") << 0;
        QTest::newRow("Rank") << 1;
    }
    void frameFromGrid()
    {
        QFETCH(int, progrank);
        const ds::RankData r = ds::readRankData(db(), QStringLiteral("2024-05-04"), QStringLiteral("S"), QStringLiteral("V75"), 1);
        std::vector<ds::GroupStart> starts;
        for (const ds::RankStart &s : r.starts)
            starts.push_back({s.leg - 1, s.post, s.pvalue, s.streck, s.rank});
        const ds::Limits grans{1.0, 2.0, 2.5, 3.0};
        // The frame: posts 9 and 4 in leg 1, 2 and 8 in leg 2.
        const auto inFrame = [](int leg, int post) {
            return (leg == 0 && (post == 9 || post == 4)) || (leg == 1 && (post == 2 || post == 8));
        };
        const std::vector<ds::GridRow> grid = ds::buildGroupGrid(starts, inFrame, grans);
        const ds::Frame f = ds::buildFrame(grid, r, QStringLiteral("V75"), progrank);
        QCOMPARE(f.legs, 7);
        QCOMPARE(f.radpris, 0.5);
        QCOMPARE(f.gard[0], 2);
        QCOMPARE(f.gard[1], 2);
        QCOMPARE(f.horse[0][0].post, 9); // A1
        QCOMPARE(f.horse[0][1].post, 4); // B1
        QCOMPARE(f.horse[1][0].post, 2); // B1
        QCOMPARE(f.horse[1][1].post, 8); // C1
        QCOMPARE(f.horse[0][0].group, 1);
        QCOMPARE(f.horse[1][1].group, 3);
        // Post 4 of leg 1: bet-share rank 3, rank 3; post 8 of leg 2: v39 1, rank 2.
        QCOMPARE(f.horse[1][1].streck, progrank == 1 ? 2 : 1);
        QCOMPARE(f.horse[0][0].kvar, 5000.0);
        QCOMPARE(f.horse[1][0].kvar, 0.4);
        QCOMPARE(f.horse[1][0].sh, 0.4);
        QCOMPARE(f.horse[0][0].spar, 'B');
        QCOMPARE(f.horse[1][1].spar, 'B');
        QCOMPARE(f.rankorder[0][0], 9);
        QCOMPARE(f.rankorder[0][1], 4);
        QCOMPARE(f.rankorder[0][2], 1);
    }
};

QTEST_GUILESS_MAIN(TestDsRankData)
#include "tst_dsrankdata.moc"
