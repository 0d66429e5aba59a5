#include "../suggestions/SuggestionFixture.h"
#include "DbError.h"
#include "DsFixture.h"
#include "Evaluation.h"
#include "Wizard.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// "Utvärdering Ranksumma": the grading of a day's kept rows, the bankers,
// and the run over past race days into table `ek`.
class TestDsEvaluation : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SuggestionFixture> m_f;
    const Db &db() const { return m_t->db(); }

    static std::vector<std::uint64_t> allRows(const ds::Frame &f)
    {
        std::vector<std::uint64_t> r(f.rows());
        for (std::uint64_t i = 0; i < r.size(); ++i)
            r[i] = i;
        return r;
    }
    // An `ek` row as text, NULL as "-".
    QStringList ek() const
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT datum, bana, insats, ackinsats, ratt, a7, a6, a5, a4, vinst, "
                                               "resultat, utdelning, spikwinner, rs, ramratt FROM ek ORDER BY datum"));
        while (q.next()) {
            QStringList r;
            for (int c = 0; c < 15; ++c)
                r << (q.value(c).isNull() ? QStringLiteral("-")
                                          : c == 0 ? q.value(c).toDate().toString(Qt::ISODate) : q.value(c).toString());
            out << r.join(u' ');
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tst_dsevaluation"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_f = std::make_unique<SuggestionFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void init()
    {
        m_f->tom();
        db().execDirect(QStringLiteral("DELETE FROM ek"));
    }

    // Every row of the frame counted by its correct legs, only the tiers the
    // type pays, the winnings from the payouts, the bankers that won on one row.
    void grading_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("legs");
        QTest::addColumn<QList<int>>("vinnare");
        QTest::addColumn<int>("ratt");
        QTest::addColumn<QList<qlonglong>>("antal"); // 4..8
        QTest::addColumn<qlonglong>("vinst");
        // Two horses a leg, the winner post 1 in every leg: C(n,k) rows with k right.
        QTest::newRow("V4") << "V4" << 4 << QList<int>{1, 1, 1, 1} << 4 << QList<qlonglong>{1, 0, 0, 0, 0} << 400LL;
        QTest::newRow("V64") << "V64" << 6 << QList<int>{1, 1, 1, 1, 1, 1} << 6 << QList<qlonglong>{15, 6, 1, 0, 0}
                             << 15 * 400LL + 6 * 500LL + 600LL;
        QTest::newRow("V65 pays no 4") << "V65" << 6 << QList<int>{1, 1, 1, 1, 1, 1} << 6
                                       << QList<qlonglong>{0, 6, 1, 0, 0} << 6 * 500LL + 600LL;
        QTest::newRow("V75") << "V75" << 7 << QList<int>{1, 1, 1, 1, 1, 1, 1} << 7 << QList<qlonglong>{0, 21, 7, 1, 0}
                             << 21 * 500LL + 7 * 600LL + 700LL;
        QTest::newRow("a leg lost") << "V4" << 4 << QList<int>{1, 3, 1, 1} << 3 << QList<qlonglong>{0, 0, 0, 0, 0} << 0LL;
    }
    void grading()
    {
        QFETCH(QString, typ);
        QFETCH(int, legs);
        QFETCH(QList<int>, vinnare);
        QFETCH(int, ratt);
        QFETCH(QList<qlonglong>, antal);
        QFETCH(qlonglong, vinst);
        ds::Frame f;
        switch (legs) {
        case 4: f = makeFrame({2, 2, 2, 2}); break;
        case 6: f = makeFrame({2, 2, 2, 2, 2, 2}); break;
        default: f = makeFrame({2, 2, 2, 2, 2, 2, 2}); break;
        }
        std::array<int, 9> v{};
        for (int l = 0; l < vinnare.size(); ++l)
            v[std::size_t(l + 1)] = vinnare[l];
        const std::array<int, 9> payout{0, 0, 0, 0, 400, 500, 600, 700, 800};
        std::array<int, ds::kMaxLegs> spikar{};
        spikar[0] = 1;
        const ds::DagBetyg b = ds::betygsatt(f, allRows(f), v, spikar, typ.toStdString(), payout);
        QCOMPARE(b.kept, f.rows());
        QCOMPARE(b.ratt, ratt);
        for (int t = 4; t <= 8; ++t)
            QCOMPARE(qlonglong(b.antal[std::size_t(t)]), antal[t - 4]);
        QCOMPARE(qlonglong(b.vinst), vinst);
        QCOMPARE(b.spikwinner, 1);
    }

    // Ranktal: the top horse of the leg whose second horse ranks worst; Streck:
    // the highest bet shares, two of one leg leaving one banker.
    void bankers()
    {
        m_f->dag(1, QStringLiteral("V4"), 100);
        std::array<int, ds::kMaxLegs> s = ds::valjSpikar(db(), QStringLiteral("2026-12-12"), QStringLiteral("S"),
                                                         QStringLiteral("V4"), 1, 1);
        QCOMPARE(s, (std::array<int, ds::kMaxLegs>{0, 0, 0, 1, 0, 0, 0, 0}));
        db().exec(QStringLiteral("UPDATE prog SET v40 = 1"));
        db().exec(QStringLiteral("UPDATE prog SET v40 = 50 WHERE id IN (10105, 10107)"));
        db().exec(QStringLiteral("UPDATE prog SET v40 = 40 WHERE id = 10303"));
        s = ds::valjSpikar(db(), QStringLiteral("2026-12-12"), QStringLiteral("S"), QStringLiteral("V4"), 3, 3);
        QCOMPARE(s, (std::array<int, ds::kMaxLegs>{0, 7, 0, 3, 0, 0, 0, 0}));
    }

    // Three V4 days, the third without a payout row. A stake of 40 kr holds
    // two horses a leg (16 rows at 2 kr); the third horse of leg 1 makes 48
    // kr even reduced and leaves again.
    void theRunOverPastDays()
    {
        m_f->dag(1, QStringLiteral("V4"), 100, 12, QStringLiteral("2026-11-01"));
        m_f->dag(2, QStringLiteral("V4"), 200, 12, QStringLiteral("2026-11-08"));
        m_f->dag(3, QStringLiteral("V4"), 300, 12, QStringLiteral("2026-11-15"));
        m_f->dag(4, QStringLiteral("V75"), 400, 12, QStringLiteral("2026-11-08"), QStringLiteral("J"));
        m_f->resultat(1, QStringLiteral("2026-11-01"), QStringLiteral("S"), QStringLiteral("V4"), {1, 2, 1, 1},
                      {0, 0, 0, 0, 500});
        m_f->resultat(2, QStringLiteral("2026-11-08"), QStringLiteral("S"), QStringLiteral("V4"), {3, 1, 2, 5},
                      {0, 0, 0, 0, 9000});
        db().exec(QStringLiteral("INSERT INTO ek (datum, bana) VALUES ('2020-01-01', 'X')"));
        ds::EvalSettings s;
        s.typ = QStringLiteral("V4");
        s.datum1 = QStringLiteral("2026-11-01");
        s.datum2 = QStringLiteral("2026-11-30");
        s.prize = 40;
        s.grans = {2.5, 4.5, 6.5, 20};
        const ds::EvalResult r = ds::utvardera(*m_dm, s);
        QCOMPARE(r.rader.size(), std::size_t(2));
        QCOMPARE(r.summa.utanResultat, 1);
        // Day 1: every winner in the frame; day 2: two, none of the rows more than two right.
        QCOMPARE(ek(), (QStringList{
                           QStringLiteral("2026-11-01 S 32 32 4 - - - 1 500 468 500 0 %1 4").arg(r.rader[0].rs),
                           QStringLiteral("2026-11-08 S 32 64 2 - - - - 0 436 9000 0 %1 2").arg(r.rader[1].rs)}));
        QCOMPARE(r.summa.dagar, 2);
        QCOMPARE(r.summa.insatsmin, 32.0);
        QCOMPARE(r.summa.insatsmax, 32.0);
        QCOMPARE(ds::antalRattText(r.summa), QStringLiteral("1x4"));

        // A rank-sum bound narrows every day's system; a rerun replaces the rows.
        db().exec(QStringLiteral("UPDATE prog SET v39 = spar"));
        s.filters.ranksummax = 5;
        const ds::EvalResult b = ds::utvardera(*m_dm, s);
        QCOMPARE(ek().size(), 2);
        QVERIFY(b.rader[0].insats < 32);
        QCOMPARE(b.rader[0].ratt, 4); // 1 + 2 + 1 + 1 is within 5
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ek WHERE bana = 'X'")).toInt(), 0);
    }

    // A narrow rank-sum interval: the first reduction past the stake keeps no
    // row, and the walk goes on. Posts are the rank-sum values, so with posts
    // 1-2 in every leg no row sums to 9; leg 1's third horse opens one, and
    // the walk stops when leg 4's third makes 16 rows (32 kr) above 18 kr.
    // The day plays the 9 rows of sum 9 and wins on the row 3-2-2-2.
    void aReductionWithoutRowsIsWalkedPast()
    {
        m_f->dag(1, QStringLiteral("V4"), 100, 12, QStringLiteral("2026-11-01"));
        m_f->resultat(1, QStringLiteral("2026-11-01"), QStringLiteral("S"), QStringLiteral("V4"), {3, 2, 2, 2},
                      {0, 0, 0, 0, 5000});
        db().exec(QStringLiteral("UPDATE prog SET v39 = spar"));
        ds::EvalSettings s;
        s.typ = QStringLiteral("V4");
        s.datum1 = QStringLiteral("2026-11-01");
        s.datum2 = QStringLiteral("2026-11-30");
        s.prize = 18;
        s.grans = {2.5, 4.5, 6.5, 20};
        s.filters.ranksummin = 9;
        s.filters.ranksummax = 9;
        const ds::EvalResult r = ds::utvardera(*m_dm, s);
        QCOMPARE(r.rader.size(), std::size_t(1));
        QCOMPARE(ek(), QStringList{QStringLiteral("2026-11-01 S 18 18 4 - - - 1 5000 4982 5000 0 %1 4").arg(r.rader[0].rs)});
    }

    // The settings of a bet type: inserted once, then updated.
    void settingsRow()
    {
        db().execDirect(QStringLiteral("DELETE FROM utvardering"));
        QVERIFY(!ds::readEvalRow(db(), 0));
        ds::saveEvalRow(db(), 0, {QStringLiteral("2026-11-01"), 20, 30, QStringLiteral("500"), 15, 1, 2});
        ds::saveEvalRow(db(), 0, {QStringLiteral("2026-10-01"), 21, 31, QStringLiteral("600"), 5, 0, 0});
        const std::optional<ds::EvalRow> r = ds::readEvalRow(db(), 0);
        QVERIFY(r);
        QCOMPARE(r->datum1, QStringLiteral("2026-10-01"));
        QCOMPARE(r->ranksummax, 31);
        QCOMPARE(r->insats, QStringLiteral("600"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM utvardering")).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(TestDsEvaluation)
#include "tst_dsevaluation.moc"
