#include "BestBets.h"
#include "Payouts.h"
#include "Progress.h"
#include "RegisterModel.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Vinnarrank.h"

#include <QtTest>

#include <memory>

// The payout register's runs, the best bets of a period and the rows of the
// winner-rank list.
class TestPayouts : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;

    const Db &db() const { return m_t->db(); }

    // A race day of `legs` legs numbered in `kolumn`, two starters a leg: post 1
    // ranked first and winning, post 2 ranked second.
    void dag(int id, const QString &datum, const QString &typ, const char *kolumn, int legs, int forstaTvl) const
    {
        db().exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, ?, 'S', ?)", {id, datum, typ});
        for (int leg = 1; leg <= legs; ++leg) {
            const int tvl = forstaTvl + leg - 1;
            db().exec(QStringLiteral("INSERT INTO tvl (id, datum, bana, lopp, %1) VALUES (?, ?, 'S', ?, ?)")
                          .arg(QLatin1String(kolumn)),
                      {tvl, datum, leg + 2, leg});
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, rank, pvalue, v25, v39, v28, v40) VALUES "
                      "(?, ?, 0, 1, '1', 1, ?, 45, 2, 15, 33), (?, ?, 0, 2, '2', 2, ?, 80, 1, 20, 40)",
                      {tvl * 10 + 1, tvl, 1.0 + leg / 100.0, tvl * 10 + 2, tvl, 2.0 + leg / 100.0});
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("payouts"));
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
    void init()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "utd", "stoppspel"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
    }

    void legsByType_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("legs");
        QTest::newRow("V86") << "V86" << 8;
        QTest::newRow("GS75") << "GS75" << 7;
        QTest::newRow("V64") << "V64" << 6;
        QTest::newRow("V5") << "V5" << 5;
        QTest::newRow("V4") << "V4" << 4;
        QTest::newRow("other") << "DD" << 0;
    }
    void legsByType()
    {
        QFETCH(QString, typ);
        QFETCH(int, legs);
        QCOMPARE(Payouts::avdelningar(typ), legs);
    }

    // A GS75 day takes its winners and their bet shares from its V75 legs;
    // choosing the day again does not make a second row.
    void gs75WinnersAndNoDoubleRow()
    {
        dag(1, "2026-03-07", "GS75", "v75", 7, 100);
        // A race of the day outside the legs.
        db().exec("INSERT INTO tvl (id, datum, bana, lopp, v75, v5) VALUES (99, '2026-03-07', 'S', 1, 0, 1)");
        db().exec("INSERT INTO prog (id, tvlid, spar, plac, rank) VALUES (991, 99, 9, '1', 9)");
        QCOMPARE(Payouts::valjDag(*m_dm, 1), 1);
        QCOMPARE(Payouts::valjDag(*m_dm, 1), 1);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM utd").toInt(), 1);
        QCOMPARE(db().scalar("SELECT CONCAT_WS(' ', DATE(datum), bana, typ) FROM utd").toString(),
                 QStringLiteral("2026-03-07 S GS75"));
        QVERIFY(Payouts::uppdaterautd(*m_dm, 1));
        QCOMPARE(db().scalar("SELECT CONCAT_WS(' ', vinnare1, rank1, progv1, odds1, streck1, plats1, vinnare7, "
                             "COALESCE(vinnare8, '-')) FROM utd")
                     .toString(),
                 QStringLiteral("1 1 1.01 45 2 15 1 -"));
        const QList<QVariant> p = Payouts::streckp(*m_dm, "2026-03-07", "S", "GS75");
        QCOMPARE(p.size(), 7);
        QCOMPARE(p.first().toInt(), 33);
        // A day chosen without a payout row of its own.
        QVERIFY(!Payouts::uppdaterautd(*m_dm, 42));
    }

    void fillEveryRow()
    {
        dag(1, "2026-03-07", "V75", "v75", 7, 100);
        dag(2, "2026-03-08", "V5", "v5", 5, 200);
        Payouts::valjDag(*m_dm, 1);
        Payouts::valjDag(*m_dm, 2);
        NullProgress p;
        QCOMPARE(Payouts::uppdateraAlla(*m_dm, p), 2);
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(CONCAT(typ, ':', vinnare5, ':', COALESCE(vinnare6, '-')) ORDER BY id) FROM utd")
                     .toString(),
                 QStringLiteral("V75:1:1,V5:1:-"));
    }

    // An emptied payout or winner figure is stored as 0.
    void emptiedFiguresBecomeZero()
    {
        dag(1, "2026-03-07", "V75", "v75", 7, 100);
        Payouts::valjDag(*m_dm, 1);
        db().exec("UPDATE utd SET ratt7 = 5000, vinnare2 = 4");
        RegisterModel m(db(), Payouts::utdRegister(*m_dm));
        m.open();
        QVERIFY(m.setData(m.index(0, m.columnOfField("ratt7")), QString()));
        QVERIFY(m.setData(m.index(0, m.columnOfField("vinnare2")), QString()));
        QCOMPARE(db().scalar("SELECT CONCAT(ratt7, ' ', vinnare2) FROM utd").toString(), QStringLiteral("0 0"));
        // A new row is stored with zeros where nothing was typed.
        const int r = m.appendRow();
        m.setData(m.index(r, m.columnOfField("datum")), "2026-03-09");
        QVERIFY(m.post(r));
        QCOMPARE(db().scalar("SELECT CONCAT(ratt8, ' ', vinnare8, ' ', rank3) FROM utd WHERE id = 2").toString(),
                 QStringLiteral("0 0 0"));
    }

    void winningRows_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QList<int>>("g");
        QTest::addColumn<QList<bool>>("vunnen");
        QTest::addColumn<QList<qint64>>("a"); // 8..4 correct
        QTest::newRow("V75 all won, one extra horse")
            << "V75" << QList<int>{2, 1, 1, 1, 1, 1, 1} << QList<bool>{1, 1, 1, 1, 1, 1, 1} << QList<qint64>{0, 1, 1, 0, 0};
        QTest::newRow("V64 leg of three missed")
            << "V64" << QList<int>{2, 1, 1, 3, 1, 1} << QList<bool>{1, 1, 1, 0, 1, 1} << QList<qint64>{0, 0, 0, 3, 3};
        QTest::newRow("V75 all won, pairs of extra horses")
            << "V75" << QList<int>{2, 3, 1, 1, 1, 1, 1} << QList<bool>{1, 1, 1, 1, 1, 1, 1} << QList<qint64>{0, 1, 3, 2, 0};
        QTest::newRow("V5 pays only 5 correct")
            << "V5" << QList<int>{2, 1, 1, 1, 1} << QList<bool>{1, 1, 1, 1, 1} << QList<qint64>{0, 0, 0, 1, 0};
        QTest::newRow("V86 two legs missed")
            << "V86" << QList<int>{2, 2, 1, 1, 1, 1, 1, 1} << QList<bool>{0, 0, 1, 1, 1, 1, 1, 1} << QList<qint64>{0, 0, 4, 0, 0};
    }
    void winningRows()
    {
        QFETCH(QString, typ);
        QFETCH(QList<int>, g);
        QFETCH(QList<bool>, vunnen);
        QFETCH(QList<qint64>, a);
        const auto r = BestBets::totvinst(typ, g, vunnen);
        QCOMPARE((QList<qint64>{r[8], r[7], r[6], r[5], r[4]}), a);
    }

    // The top seven ranked all won: the first frame (eight horses) costs 1 kr
    // and has one row with seven correct and one with six.
    void bestBetOfAV75Day()
    {
        dag(1, "2026-03-07", "V75", "v75", 7, 100);
        Payouts::valjDag(*m_dm, 1);
        Payouts::uppdaterautd(*m_dm, 1);
        db().exec("UPDATE utd SET ratt7 = 1000, ratt6 = 50, ratt5 = 10");
        NullProgress p;
        QString fel;
        QList<BestBets::Rad> r = BestBets::starta(*m_dm, QDate(2026, 3, 1), QDate(2026, 3, 31), 1, false, p, fel);
        QCOMPARE(fel, QString());
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].insats, 1.0);
        QCOMPARE(r[0].vinst, 1050);
        QCOMPARE(r[0].ratt, 7);
        QCOMPARE(r[0].anm, QStringLiteral("1000"));
        // With room for all fourteen horses (64 kr) the full frame pays best.
        r = BestBets::starta(*m_dm, QDate(2026, 3, 1), QDate(2026, 3, 31), 100, false, p, fel);
        QCOMPARE(r[0].insats, 64.0);
        QCOMPARE(r[0].vinst, 1000 + 7 * 50 + 21 * 10);
        // No ranking saved at bet stop: the run says so.
        r = BestBets::starta(*m_dm, QDate(2026, 3, 1), QDate(2026, 3, 31), 100, true, p, fel);
        QCOMPARE(fel, QStringLiteral("Ranking före spelstopp saknas"));
    }

    void winnerRankRows()
    {
        dag(1, "2026-03-07", "V86", "v86", 8, 100);
        dag(2, "2026-03-08", "V4", "v5", 4, 200);
        dag(3, "2025-01-08", "V86", "v86", 8, 300);
        for (int id : {1, 2, 3}) {
            Payouts::valjDag(*m_dm, id);
            Payouts::uppdaterautd(*m_dm, id);
        }
        db().exec("UPDATE utd SET rank5 = 0, rank6 = 0, rank7 = 0 WHERE typ = 'V4'");
        auto r = VinnarrankData::rader(*m_dm, QDate(2026, 1, 1), QDate(2026, 3, 8), {"V86"});
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0].value("datum"), QStringLiteral("2026-03-07"));
        QCOMPARE(r[0].value("r5") + r[0].value("r6") + r[0].value("r7"), QStringLiteral("111"));
        r = VinnarrankData::rader(*m_dm, QDate(2026, 1, 1), QDate(2026, 3, 8), {"V4", "V86"});
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[1].value("typ"), QStringLiteral("V4"));
        QCOMPARE(r[1].value("r5") + r[1].value("r6") + r[1].value("r7"), QString());
    }
};

QTEST_GUILESS_MAIN(TestPayouts)
#include "tst_payouts.moc"
