#include "Clock.h"
#include "RankingChart.h"
#include "RankingSideData.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// What the ranking window reads and writes beside the ranking: the chart of a
// race, the notes of a horse, the automatic comments of a day and the prizes.
class TestRankingWindowData : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2024, 5, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    // Race 31 (race 1 of S on 2024-05-04) with three starts ranked 1, 2, 3.
    void fixture()
    {
        for (const char *t : {"tvl", "prog", "horse", "mlr", "mlrrad", "tvlsum", "tvlkva", "notering", "kommentar",
                              "kommstat", "kommreg", "kusk", "pris", "lopp"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec("UPDATE parm SET modell = 'ZZZZ'");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES "
             "(31, '2024-05-04', 'S', 1, 'A', 'M', 'B'), (32, '2024-05-04', 'S', 2, 'V', 'L', 'B')");
        exec("INSERT INTO horse (id, namn) VALUES (1, 'Alfa'), (2, 'Beta'), (3, 'Gamma')");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, rank, v12, v25, v40) VALUES "
             "(311, 31, 1, 1, 4, 1, 3, 50, 100), (312, 31, 2, 2, 4, 2, -1, 60, 60), (313, 31, 3, 3, 5, 3, 0, 70, 40), "
             "(321, 32, 1, 1, 4, 1, 0, 0, 0)");
        m_dm->ekvgrp = 1;
        m_dm->beroende = 1;
        m_dm->rankmin = 2;
    }

    // The total equation of group 1: a constant of 5, a plain and a squared
    // term of variable 12, a percent term of the odds (whose race sum is 0)
    // and a percent term of the bet share.
    void equation()
    {
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana) VALUES (7, 1, 1, 'Z', 'Z', 'Z', 'Z')");
        exec("INSERT INTO mlrrad (id, mlrid, varid, medel, proc, bvarde) VALUES "
             "(1, 7, 0, 5, '_', 0), (2, 7, 40, 10, 'P', 2), (3, 7, 12, 2, '_', 0.5), (4, 7, 212, 4, '_', 0.1), "
             "(5, 7, 25, 0, 'P', 1)");
        exec("INSERT INTO tvlsum (id, s25, s40) VALUES (31, 0, 200)");
        exec("INSERT INTO tvlkva (id, s12) VALUES (31, 10)");
    }

    ClientDataSet &race(ClientDataSet &ds, int id) const
    {
        ds.setProviderName(QStringLiteral("ProviderTvl"));
        ds.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE id = ?"));
        ds.setParams({id});
        ds.open();
        return ds;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("rankingwindowdata"));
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
        Clock::setInstance(nullptr);
    }
    void init() { fixture(); }

    // Each line starts at the constant and adds one term after another in name
    // order, scaled by (c + rankmin) / c; the last start in rank order comes first.
    void chartFollowsTheTermsOfEachStart()
    {
        equation();
        ClientDataSet tvl(db());
        const RankingDiagram g = nygrafik(*m_dm, race(tvl, 31), QStringLiteral("2024-05-04"), QStringLiteral("Solvalla"));
        QVERIFY(!g.ingenEkvation);
        QCOMPARE(g.antalStarter, 3);
        QCOMPARE(g.serier.size(), 3);
        const QStringList titlar{g.serier.at(0).titel, g.serier.at(1).titel, g.serier.at(2).titel};
        QCOMPARE(titlar, (QStringList{"Gamma", "Beta", "Alfa"}));
        // h = (5 + 2) / 5 = 1.4. Terms: IntaktPerStart, IntaktPerStart2, Odds % (sum 0: no point), StreckP %.
        const QList<QList<double>> vantat = {{5, 3.6, 3.04, 31.04}, {5, 4.3, 3.88, 59.88}, {5, 5.7, 6.4, 118.4}};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(g.serier.at(i).punkter.size(), vantat.at(i).size());
            for (int k = 0; k < vantat.at(i).size(); ++k)
                QVERIFY2(qAbs(g.serier.at(i).punkter.at(k) - vantat.at(i).at(k)) < 1e-9,
                         qPrintable(QStringLiteral("serie %1 punkt %2: %3").arg(i).arg(k).arg(g.serier.at(i).punkter.at(k))));
        }
        QCOMPARE(g.lista, (QStringList{" 0  Placering", " 1 IntaktPerStart", " 2 IntaktPerStart2", " 3 Odds %",
                                       " 4 StreckP %"}));
        QCOMPARE(g.caption, QStringLiteral(" Grafik  Beroende variabel Placering"));
        QCOMPARE(g.titel, QStringLiteral("Ranking 2024-05-04  Solvalla  1"));
        QCOMPARE(g.ekv, QStringLiteral("ZZZZ"));
    }

    // No equation fits the race's key: the chart says so, instead of running
    // its term query without an equation and showing the server's refusal.
    void chartWithoutEquationSaysSoWithoutError()
    {
        equation();
        exec("UPDATE parm SET modell = 'XXZZ'");
        ClientDataSet tvl(db());
        RankingDiagram g;
        try {
            g = nygrafik(*m_dm, race(tvl, 31), QStringLiteral("2024-05-04"), QStringLiteral("Solvalla"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        QVERIFY(g.ingenEkvation);
        QCOMPARE(g.ekv, QStringLiteral("AMZZ"));
        QVERIFY(g.serier.isEmpty());
        // Another group has nothing either.
        exec("UPDATE parm SET modell = 'ZZZZ'");
        m_dm->ekvgrp = 2;
        ClientDataSet tvl2(db());
        QVERIFY(nygrafik(*m_dm, race(tvl2, 31), QString(), QString()).ingenEkvation);
    }

    // The notes show without their trailing line ends, and what is stored stays as it was.
    void readingNotesRewritesNothing()
    {
        exec("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (1, 1, 31, ?), (2, 1, 32, ?), (3, 2, 31, 'Annan')",
             {QStringLiteral("Galopperade\r\n"), QStringLiteral("\r\n")});
        const QList<RankingSideData::Notering> n = RankingSideData::noteringar(*m_dm, 1);
        QCOMPARE(n.size(), 2);
        QCOMPARE(n.at(0).anm, QStringLiteral("Galopperade"));
        QCOMPARE(n.at(0).tvlid, 31);
        QCOMPARE(n.at(1).anm, QString());
        QCOMPARE(db().scalar("SELECT anm FROM notering WHERE id = 1").toString(), QStringLiteral("Galopperade\r\n"));
        QCOMPARE(db().scalar("SELECT anm FROM notering WHERE id = 2").toString(), QStringLiteral("\r\n"));
    }

    // The day's comments are replaced by the texts of its rule hits.
    void commentsOfTheDay()
    {
        exec("INSERT INTO kusk (nr, namn) VALUES (5, 'KIHLSTRÖM ÖRJAN')");
        exec("INSERT INTO kommreg (nr, kommentar1, kommentar2) VALUES "
             "(3, '@ vann senast, @@ gånger.', '@ i form.'), (19, '@ snitt @@.', ''), (10, '@ kör från spår #.', ''), "
             "(7, '@ har @@.', ''), (5, '@ har @@ raka segrar.', '')");
        exec("INSERT INTO kommstat (id, tvlid, spar, kommid, typ, varde) VALUES "
             "(1, 31, 1, 3, 1, 2), (2, 31, 2, 19, 1, 12), (3, 31, 3, 10, 1, 4), (4, 31, 1, 7, 1, 0), "
             "(5, 31, 1, 3, 1, 2), (6, 31, 2, 3, 0, 9), (7, 32, 1, 3, 2, 1), (8, 31, 2, 5, 1, 0)");
        // Beta won its last two races.
        exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, placering) VALUES "
             "(1, 2, '2024-04-20', 'S', 1, '1'), (2, 2, '2024-04-01', 'S', 1, '1'), (3, 2, '2024-03-01', 'S', 1, '3'), "
             "(4, 2, '2024-05-04', 'S', 1, '5')");
        exec("INSERT INTO kommentar (id, tvlid, spar, anm) VALUES (40, 31, 1, 'gammal'), (41, 99, 1, 'annan dag')");

        QCOMPARE(RankingSideData::skapakommentarer(*m_dm, QStringLiteral("2024-05-04"), 31, 32), 5);
        QSqlQuery q = db().exec("SELECT id, tvlid, spar, anm FROM kommentar ORDER BY id");
        QStringList rader;
        while (q.next())
            rader << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                         .arg(q.value(3).toString());
        QCOMPARE(rader, (QStringList{"41 99 1 annan dag", "42 31 1 Alfa vann senast, 2 gånger.", "43 31 2 Beta snitt 1,2.",
                                     "44 31 2 Beta har 2 raka segrar.", "45 31 3 Örjan Kihlström kör från spår 3.",
                                     "46 32 1 Alfa i form."}));
    }

    void prizesOfTheRace()
    {
        exec("INSERT INTO pris (tvlid, typ, pris1, pris2, pris3, pris4, pris5, pris6, pris7, pris8) VALUES "
             "(31, 6, 100000, 50000, 25000, 12000, 8000, 0, 0, NULL), (31, 1, 7, 0, 0, 0, 0, 0, 0, 0)");
        const QList<RankingSideData::Pris> v86 = RankingSideData::prislista(*m_dm, 31, QStringLiteral("V86"));
        QCOMPARE(v86.size(), 5);
        QCOMPARE(v86.at(0).placering, 1);
        QCOMPARE(v86.at(0).pris, 100000);
        QCOMPARE(v86.at(4).placering, 5);
        QCOMPARE(v86.at(4).pris, 8000);
        QCOMPARE(RankingSideData::prislista(*m_dm, 31, QStringLiteral("GS75")).size(), 1);
        QVERIFY(RankingSideData::prislista(*m_dm, 31, QStringLiteral("V64")).isEmpty());
        QVERIFY(RankingSideData::prislista(*m_dm, 32, QStringLiteral("V86")).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRankingWindowData)
#include "tst_rankingwindowdata.moc"
