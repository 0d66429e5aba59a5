#include "DbError.h"
#include "SqlUrval.h"
#include "SuggestionFixture.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

using namespace sqlurval;

// "SQL Urval & Ranking": templates and their conditions, own picks, the run,
// and the limits taken from recent winners. The catalogue is the seeded one:
// "Galopp" (7) has the sign "+", "AgareP" (1) the sign "-".
class TestSqlUrval : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SuggestionFixture> m_f;
    const Db &db() const { return m_t->db(); }

    Korning kor(const Mall &m, const QList<Egen> &egna = {}, std::array<bool, 9> endast = {}, const QString &typ = "V75")
    {
        return skapaSystem(db(), "2026-12-12", "S", typ, 7, 1, m, egna, endast);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("sqlurval"));
            m_dm = m_t->attachDataModule();
            m_f = std::make_unique<SuggestionFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        m_f->tom();
        for (const char *t : {"mallhuv", "mallrad", "sqlurval", "sqlurvegna"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Day 1, V75, ten starters a leg; v7 (Galopp) = start number, v1 (AgareP) = 100 - 10 * start number.
        m_f->dag(1, "V75", 101, 10);
        db().exec("UPDATE prog SET v7 = spar, v1 = 100 - 10 * spar");
    }

    // Every limit 0: every starter, nothing removed; the rows are the product of the field sizes.
    void allLimitsZero()
    {
        Mall m;
        m.variabler << Villkor{7, "Galopp", "<=", 0};
        m.rank << Villkor{200, "Ranktal", "<=", 0};
        const Korning k = kor(m);
        QCOMPARE(k.raderade, 0);
        QCOMPARE(k.antalRader, qint64(10000000));
        QCOMPARE(k.pris, 5000000.0);
        QCOMPARE(int(k.rader.size()), 10);
        QCOMPARE(k.rader[0].avd[3], QStringLiteral("1 Häst 3-1"));
        QCOMPARE(k.rader[0].ranktal, 1.01);
    }

    // Conditions: Galopp <= 3 and AgareP >= 40 keep starts 1..3; a leg without a match gives no rows.
    void conditions()
    {
        Mall m;
        m.variabler << Villkor{7, "Galopp", "<=", 3} << Villkor{1, "AgareP", ">=", 40};
        Korning k = kor(m);
        QCOMPARE(k.antal[1], 3);
        QCOMPARE(k.antalRader, qint64(2187));
        QCOMPARE(k.raderade, 70 - 21);
        m.rank << Villkor{201, "Rank", "<=", 2};
        QCOMPARE(kor(m).antalRader, qint64(128));
        db().exec("UPDATE prog SET v7 = 9 WHERE tvlid = 104");
        k = kor(m);
        QCOMPARE(k.antalRader, qint64(0));
        QCOMPARE(k.pris, 0.0);
    }

    // Nothing typed reaches the statement: an unknown name is no condition,
    // an operator outside the two is none, and a ranking name outside the four adds nothing.
    void typedTextIsNoSql()
    {
        QVERIFY(!postaVariabel(*m_dm, "Galopp; DELETE FROM prog", 3));
        Mall m;
        m.variabler << Villkor{7, "Galopp", "<= 0 OR 1=1 --", 3} << Villkor{150, "x", "<=", 3};
        m.rank << Villkor{200, "pvalue) OR (1=1", "<=", 1};
        QCOMPARE(kor(m).antalRader, qint64(10000000));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog").toInt(), 70);
    }

    // A condition typed with ">=" for a "+" variable is stored with "<=", and read back so.
    void operatorFollowsTheSign()
    {
        const std::optional<Villkor> v = postaVariabel(*m_dm, "Galopp", 2);
        QVERIFY(v);
        QCOMPARE(v->vnr, 7);
        QCOMPARE(v->op, QStringLiteral("<="));
        QCOMPARE(postaVariabel(*m_dm, "AgareP", 2)->op, QStringLiteral(">="));
        Mall m;
        m.nr = nyMall(db(), "V75", 1);
        m.namn = "V75-egen";
        m.variabler << Villkor{7, "Galopp", ">=", 2};
        m.rank << Villkor{200, "Ranktal", "<=", 3.5};
        // The stored row takes the catalogue's operator when read back.
        sparaMall(db(), m);
        QCOMPARE(db().scalar("SELECT namn FROM mallhuv WHERE nr = ?", {m.nr}).toString(), QStringLiteral("V75-egen"));
        const Mall l = lasMall(*m_dm, m.nr);
        QCOMPARE(l.variabler.size(), 1);
        QCOMPARE(l.variabler[0].op, QStringLiteral("<="));
        QCOMPARE(l.rank.size(), 1);
        QCOMPARE(l.rank[0].varde, 3.5);
        QCOMPARE(forstaMall(db(), "V75"), m.nr);
    }

    // Own picks come first in their leg; a ticked leg holds only them.
    void ownPicks()
    {
        const int id = nyttUrval(db(), "2026-12-12", "S", "V75");
        sparaEgna(db(), id, 3, {Egen{3, 9, "Häst 3-9"}, Egen{3, 10, "Häst 3-10"}});
        Mall m;
        m.variabler << Villkor{7, "Galopp", "<=", 2};
        std::array<bool, 9> endast{};
        Korning k = kor(m, egna(db(), id), endast);
        QCOMPARE(k.antal[3], 4);
        QCOMPARE(k.rader[0].avd[3], QStringLiteral("9 Häst 3-9"));
        QCOMPARE(k.rader[2].avd[3], QStringLiteral("1 Häst 3-1"));
        endast[3] = true;
        k = kor(m, egna(db(), id), endast);
        QCOMPARE(k.antal[3], 2);
        // Unticking every pick of the leg removes them.
        sparaEgna(db(), id, 3, {});
        QVERIFY(egna(db(), id).isEmpty());
        QCOMPARE(forstaUrval(db(), "2026-12-12", "S")->id, id);
    }

    // Two V75 days on one date count as two race days: the period and the
    // "Datum" list start on the same date, and winners before it stay out.
    void periodCountsRaceDays_data()
    {
        QTest::addColumn<int>("N");
        QTest::addColumn<QString>("fran");
        QTest::addColumn<int>("dagar");
        QTest::newRow("N 2") << 2 << "2026-12-05" << 3; // both days of the first date
        QTest::newRow("N 3") << 3 << "2026-12-05" << 3;
        QTest::newRow("N 4") << 4 << "2026-11-28" << 4;
        QTest::newRow("N 9") << 9 << "2026-11-28" << 4;
    }
    void periodCountsRaceDays()
    {
        QFETCH(int, N);
        QFETCH(QString, fran);
        QFETCH(int, dagar);
        m_f->dag(2, "V75", 201, 10, "2026-12-05", "S");
        m_f->dag(3, "V75", 301, 10, "2026-12-05", "J");
        m_f->dag(4, "V75", 401, 10, "2026-11-28");
        db().exec("UPDATE prog SET v7 = spar, v1 = 100 - 10 * spar");
        QCOMPARE(period(db(), "V75", "2026-12-12", N).fran, fran);
        const QList<Dag> lista = perioddagar(db(), "V75", "2026-12-12", "S", N);
        QCOMPARE(lista.size(), dagar);
        QCOMPARE(lista.first().datum, fran);
        // A winner of the earlier date (start 9 in every leg) enters the limits only when the period reaches it.
        db().exec("UPDATE prog SET plac = '1' WHERE (tvlid BETWEEN 101 AND 107 AND spar = 2) "
                  "OR (tvlid BETWEEN 401 AND 407 AND spar = 9)");
        QList<Grans> g = gransTabell(db());
        Mall m;
        optimera(*m_dm, "V75", "2026-12-12", N, 1, {}, g, m);
        const auto galopp = std::find_if(g.begin(), g.end(), [](const Grans &x) { return x.vnr == 7; });
        QCOMPARE(galopp->grans, qint64(fran == u"2026-11-28" ? 9 : 2));
    }

    // On a GS75 day the legs come from the V75 column and a row costs 1.0.
    void gs75()
    {
        m_f->tom();
        m_f->dag(1, "GS75", 101, 3, "2026-12-12", "S", "V75");
        const Korning k = kor(Mall{}, {}, {}, "GS75");
        QCOMPARE(k.antalRader, qint64(2187));
        QCOMPARE(k.pris, 2187.0);
    }

    // The limits from the winners: two earlier V75 days and the day itself with three days;
    // a day left out gives no winners but its starters still count.
    void limitsFromWinners()
    {
        m_f->dag(2, "V75", 201, 10, "2026-12-05");
        m_f->dag(3, "V75", 301, 10, "2026-11-28");
        m_f->dag(4, "V75", 401, 10, "2026-11-21");
        db().exec("UPDATE prog SET v7 = spar, v1 = 100 - 10 * spar");
        // Winners: start 2 on day 1, start 4 on day 2, start 8 on day 3 (outside the period of 3 days), every leg.
        db().exec("UPDATE prog SET plac = '1' WHERE (tvlid BETWEEN 101 AND 107 AND spar = 2) "
                  "OR (tvlid BETWEEN 201 AND 207 AND spar = 4) OR (tvlid BETWEEN 401 AND 407 AND spar = 8)");
        QCOMPARE(period(db(), "V75", "2026-12-12", 3).fran, QStringLiteral("2026-11-28"));
        QCOMPARE(perioddagar(db(), "V75", "2026-12-12", "S", 3).size(), 3);
        QList<Grans> g = gransTabell(db());
        QVERIFY(std::none_of(g.begin(), g.end(), [](const Grans &x) { return x.vnr == 0 || x.vnr == 56; }));
        Mall m;
        optimera(*m_dm, "V75", "2026-12-12", 3, 2, {}, g, m);
        auto grans = [&g](int vnr) { return std::find_if(g.begin(), g.end(), [vnr](const Grans &x) { return x.vnr == vnr; }); };
        // Galopp "+": the largest winner value, 4; AgareP "-": the smallest, 100 - 40 = 60.
        QCOMPARE(grans(7)->grans, qint64(4));
        QCOMPARE(grans(1)->grans, qint64(60));
        // Starters of the three days beyond the limits: starts 5..10 for Galopp, 5..10 for AgareP.
        QCOMPARE(grans(7)->bort, qint64(3 * 7 * 6));
        QCOMPARE(m.rank.size(), 2);
        QCOMPARE(m.rank[0].namn, QStringLiteral("Ranktal"));
        QCOMPARE(m.rank[1].varde, 4.0);
        QCOMPARE(m.variabler.size(), 2);
        // The kept conditions are the variables that remove the most, with their limits and signs.
        qint64 mest = 0;
        for (const Grans &x : std::as_const(g))
            mest = std::max(mest, x.bort);
        QCOMPARE(grans(m.variabler[0].vnr)->bort, mest);
        QCOMPARE(m.variabler[0].varde, double(grans(m.variabler[0].vnr)->grans));
        QCOMPARE(m.variabler[0].op, opForTecken(grans(m.variabler[0].vnr)->op));
        // Leaving day 2 out: its winners go, its starters stay counted.
        optimera(*m_dm, "V75", "2026-12-12", 3, 2, {2}, g, m);
        QCOMPARE(grans(7)->grans, qint64(2));
        QCOMPARE(grans(7)->bort, qint64(3 * 7 * 8));
        // Payout marking: the days whose top payout is above the amount.
        m_f->resultat(2, "2026-12-05", "S", "V75", {}, {0, 600000});
        m_f->resultat(3, "2026-11-28", "S", "V75", {}, {0, 400000});
        const QList<Dag> over = dagarOverUtdelning(db(), "V75", "2026-11-28", "2026-12-12", 500000);
        QCOMPARE(over.size(), 1);
        QCOMPARE(over[0].datum, QStringLiteral("2026-12-05"));
    }
};

QTEST_GUILESS_MAIN(TestSqlUrval)
#include "tst_sqlurval.moc"
