#include "ClientDataSet.h"
#include "Clock.h"
#include "RaceRanking.h"
#include "RankingView.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Trankings.h"

#include <QtTest>

#include <memory>

// The ranking window's work without its widgets: which race it opens a race
// day on, ranking under either model, the equation facts and the sums.
class TestRankingView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_dir;
    FixedClock m_clock{QDateTime(QDate(2024, 5, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QVariant cell(const QString &sql) const { return db().scalar(sql); }

    // Day 1 (V86): races 11..13, leg 1 is race 2. Day 2 (GS75): races 21..23.
    // Day 3 (V75, 1999): races 31, 32 with no leg 1. One total equation of
    // each model in group 1 on variable 12, and one placing equation for
    // volt starts of class B that only the placing model of race 12 fits.
    void fixture()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "mlr", "mlrrad", "ekvgrp", "tvlsum", "tvlkva"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec("UPDATE parm SET modell = 'ZZZZ'");
        exec("UPDATE installning SET beroende = 1, ekvgrp = 1, bortdivision = NULL WHERE id = 1");
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-05-04', 'S', 'V86'), "
             "(2, '2024-05-05', 'J', 'GS75'), (3, '1999-05-05', 'S', 'V75')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v5, v75, v86) VALUES "
             "(11, '2024-05-04', 'S', 1, 'A', 'M', 'B', 0, 1, 0), (12, '2024-05-04', 'S', 2, 'V', 'M', 'B', 0, 0, 1), "
             "(13, '2024-05-04', 'S', 3, 'A', 'M', 'B', 0, 0, 2), (21, '2024-05-05', 'J', 1, 'A', 'M', 'B', 1, 1, 1), "
             "(22, '2024-05-05', 'J', 2, 'A', 'M', 'B', 0, 2, 0), (23, '2024-05-05', 'J', 3, 'A', 'M', 'B', 0, 3, 0), "
             "(31, '1999-05-05', 'S', 1, 'A', 'M', 'B', 0, 0, 0), (32, '1999-05-05', 'S', 2, 'A', 'M', 'B', 0, 0, 0)");
        exec("INSERT INTO horse (id, namn) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Gamma')");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, v12, v91, rank, ranktid) VALUES "
             "(121, 12, 1, 1, 6, 1, 1, 3), (122, 12, 2, 2, 3, 1, 3, 1), (123, 12, 3, 3, 3, 1, 2, 2), "
             "(311, 31, 1, 1, 2, 1, 1, 1), (312, 31, 2, 2, 7, 1, 2, 2)");
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, antal) VALUES "
             "(1, 1, 1, 'Z', 'Z', 'Z', 'Z', 10), (2, 1, 2, 'Z', 'Z', 'Z', 'Z', 20), (3, 1, 1, 'V', 'Z', 'B', 'Z', 30)");
        exec("INSERT INTO mlrrad (id, mlrid, varid, medel, proc, bvarde) VALUES "
             "(1, 1, 12, 0, '_', 1), (2, 2, 12, 0, '_', -1), (3, 3, 12, 0, '_', 2)");
        m_dm->installningglobala();
        m_dm->curdagid = 0;
        m_dm->curtvlid = 0;
    }

    static QList<int> ranks(const RankingView &v, const char *field)
    {
        QList<int> r;
        const ClientDataSet &ds = *v.dsprogobj();
        for (int i = 0; i < ds.recordCount(); ++i)
            r << ds.value(i, QString::fromLatin1(field)).toInt();
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("rankingview"));
            m_dm = m_t->connectDataModule(m_dir.path());
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }
    void init() { fixture(); }

    // Without a current race the window walks the day's races to leg 1 of its
    // bet type; a day of another type ends on its last race.
    void activationWalksToLegOne_data()
    {
        QTest::addColumn<int>("dag");
        QTest::addColumn<int>("lopp");
        QTest::newRow("V86 day: the race whose v86 is 1") << 1 << 12;
        QTest::newRow("GS75 day: the last race") << 2 << 23;
        QTest::newRow("V75 day without leg 1: the last race") << 3 << 32;
    }
    void activationWalksToLegOne()
    {
        QFETCH(int, dag);
        QFETCH(int, lopp);
        RankingView v(*m_dm);
        m_dm->curdagid = dag;
        QVERIFY(v.activate());
        QCOMPARE(v.currentRace(), lopp);
        QCOMPARE(m_dm->curtvlid, lopp);
        // Active again on the same race: nothing to load.
        QVERIFY(!v.activate());
    }

    // The picker's day opens on leg 1 of its type, or on its first race when
    // the type has none.
    void chosenDayOpensOnLegOne_data()
    {
        QTest::addColumn<int>("dag");
        QTest::addColumn<int>("lopp");
        QTest::newRow("V86") << 1 << 12;
        QTest::newRow("V75 without leg 1") << 3 << 31;
    }
    void chosenDayOpensOnLegOne()
    {
        QFETCH(int, dag);
        QFETCH(int, lopp);
        RankingView v(*m_dm);
        QVERIFY(v.openChosenDay(dag));
        QCOMPARE(v.currentRace(), lopp);
        QCOMPARE(m_dm->curdagid, dag);
        QCOMPARE(m_dm->curtvlid, lopp);
        QVERIFY(!v.openChosenDay(99));
        QVERIFY(!v.dayShown());
    }

    // Switched to the time model, ranking writes the time values and the rows
    // follow them; of two equal values the start ranked better before wins.
    void rankingUnderBothModels()
    {
        RankingView v(*m_dm);
        QVERIFY(v.openChosenDay(1));
        QCOMPARE(v.ranka({}), int(RankadEgenEkvation));
        // The total equation, v12: values 4, 1, 1. Of the two equal values the
        // start ranked 2 before (post 3) gets 1.
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 123").toInt(), 1);
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 122").toInt(), 2);
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 121").toInt(), 3);
        QCOMPARE(cell("SELECT pvalue FROM prog WHERE id = 121").toDouble(), 4.0);
        QCOMPARE(ranks(v, "Rank").last(), 3);
        QCOMPARE(v.dsprogobj()->value(2, QStringLiteral("horse")).toString(), QStringLiteral("Alfa"));

        v.setBeroende(2);
        QCOMPARE(cell("SELECT beroende FROM installning WHERE id = 1").toInt(), 2);
        QCOMPARE(v.ranka({}), int(RankadEgenEkvation));
        // The time equation, -v12: values 1, 4, 4; post 2 was ranked before post 3.
        QCOMPARE(cell("SELECT ranktid FROM prog WHERE id = 121").toInt(), 1);
        QCOMPARE(cell("SELECT ranktid FROM prog WHERE id = 122").toInt(), 2);
        QCOMPARE(cell("SELECT ranktid FROM prog WHERE id = 123").toInt(), 3);
        QCOMPARE(cell("SELECT tidsrank FROM prog WHERE id = 123").toDouble(), 4.0);
        QCOMPARE(v.dsprogobj()->value(0, QStringLiteral("horse")).toString(), QStringLiteral("Alfa"));
        QCOMPARE(ranks(v, "ranktid").first(), 1);
        // The placing values stay as the placing ranking left them.
        QCOMPARE(cell("SELECT rank FROM prog WHERE id = 121").toInt(), 3);
        v.setBeroende(1);
    }

    // Ranked with the total equation: the facts shown are those of the race's
    // own key again, with empty figures, for no equation has that key.
    void totalEquationShowsTheRacesOwnKey()
    {
        exec("UPDATE parm SET modell = 'XXXZ'");
        exec("DELETE FROM mlr WHERE id = 3");
        RankingView v(*m_dm);
        QVERIFY(v.openChosenDay(1));
        QCOMPARE(v.ranka({}), int(RankadTotalekvation));
        const RankingView::Ekvationsfakta f = v.nymodell();
        QCOMPARE(f.ekv, QStringLiteral("VMBZ"));
        QCOMPARE(f.ant, QString());
        QCOMPARE(v.modell(), QStringLiteral("VMBZ"));
    }

    // Each row is painted in the colour of the database's band of its value,
    // the winner in the winners' colour.
    void rowColoursComeFromTheColourTable()
    {
        exec("UPDATE prog SET pvalue = 1.2, plac = NULL WHERE id = 121");
        exec("UPDATE prog SET pvalue = 3.0, plac = '1' WHERE id = 122");
        exec("UPDATE prog SET pvalue = 4.0, plac = '2' WHERE id = 123");
        RankingView v(*m_dm);
        QVERIFY(v.openChosenDay(1));
        const auto farg = [&v](int row) {
            quint8 r = 0, g = 0, b = 0;
            v.radfarg(row, r, g, b);
            return QList<int>{r, g, b};
        };
        // The seeded table: band 1 below 1.5 (184, 233, 169), band 4 from 4 (253, 181, 170), winners (147, 135, 252).
        QCOMPARE(farg(0), (QList<int>{184, 233, 169}));
        QCOMPARE(farg(1), (QList<int>{147, 135, 252}));
        QCOMPARE(farg(2), (QList<int>{253, 181, 170}));
        QVERIFY(v.visaPlacering());
    }

    // A race older than the sums held in memory has them all read first, once.
    void oldRaceWidensTheSums()
    {
        m_dm->summadatum = QStringLiteral("2024-01-01");
        QStringList sagt;
        RankingView v(*m_dm);
        QVERIFY(v.openChosenDay(3));
        v.ranka([&sagt](const QString &t) { sagt << t; });
        QCOMPARE(m_dm->summadatum, QStringLiteral("1990-01-01"));
        QCOMPARE(sagt, (QStringList{" Öppnar summaregister", QString()}));
        sagt.clear();
        QVERIFY(v.openChosenDay(1));
        v.ranka([&sagt](const QString &t) { sagt << t; });
        QCOMPARE(sagt, QStringList());
        QCOMPARE(m_dm->summadatum, QStringLiteral("1990-01-01"));
    }

    // The header: the day's type and turnover are written, the race's fields
    // stay in the window's list for its next ranking.
    void savingTheHeader()
    {
        RankingView v(*m_dm);
        QVERIFY(v.openChosenDay(1));
        v.sparaHuvud({QStringLiteral("V75"), QStringLiteral("123"), QStringLiteral("T"), QStringLiteral("4"),
                      QStringLiteral("5"), QStringLiteral("L"), QStringLiteral("A")});
        QCOMPARE(cell("SELECT typ FROM tvldag WHERE id = 1").toString(), QStringLiteral("V75"));
        QCOMPARE(cell("SELECT oms FROM tvldag WHERE id = 1").toInt(), 123);
        QCOMPARE(cell("SELECT startsatt FROM tvl WHERE id = 12").toString(), QStringLiteral("V"));
        QCOMPARE(v.dsTvl()->asString(QStringLiteral("startsatt")), QStringLiteral("A"));
        QCOMPARE(v.typ(), QStringLiteral("V75"));
        // With the start method changed here, equation 3 no longer fits: the total equation ranks.
        exec("UPDATE parm SET modell = 'XZXZ'");
        QCOMPARE(v.ranka({}), int(RankadTotalekvation));
    }
};

QTEST_GUILESS_MAIN(TestRankingView)
#include "tst_rankingview.moc"
