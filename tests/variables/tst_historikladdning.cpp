#include "ClientDataSet.h"
#include "Clock.h"
#include "Progress.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TotalStatistik.h"
#include "UpdateRun.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

namespace {
class TystaPaneler : public StatusPanels
{
public:
    void setPanelText(int, const QString &) override {}
};
} // namespace

// History loaded the way a new user loads it: the race days as the race-day
// import leaves them (no actual posts, horses without a home track), then
// their results, then the runs. Whichever run comes first, every run race
// gets the register figures the fit needs; only the earnings, which exist
// only as the register holds them today, stay empty for run races.
class TestHistorikladdning : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }
    int antal(const QString &sql) const { return db().scalar(sql).toInt(); }

    // Three race days in May at two tracks: four horses, each with past races
    // before the period and with owner, trainer, sire and dam sire.
    void tavlingsdagar()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "horse", "hingst", "tranare", "agare", "ban", "age", "spar", "sparklass",
                              "lopp", "tvlsum", "tvlkva", "utlmtid"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        exec("UPDATE berakdatum SET datum = NULL, bana = NULL");
        exec("INSERT INTO hingst (id, namn) VALUES (1, 'Far'), (2, 'Morfar')");
        exec("INSERT INTO tranare (id, namn) VALUES (1, 'T1'), (2, 'T2')");
        exec("INSERT INTO agare (id, namn) VALUES (1, 'A1'), (2, 'A2')");
        exec("INSERT INTO ban (id, bankod, bana) VALUES (1, 'S', 'Solvalla'), (2, 'J', 'Jägersro')");
        exec("INSERT INTO horse (id, namn, hingstid, morfarid, tranarid, agarid, sex, fodd, intakt, intaktii, intaktperstart) VALUES "
             "(1, 'Ett', 1, 2, 1, 1, 'H', 2019, 500000, 90000, 25000), (2, 'Två', 1, 2, 2, 2, 'V', 2018, 300000, 10000, 15000), "
             "(3, 'Tre', 2, 1, 1, 2, 'S', 2019, 100000, 0, 5000), (4, 'Fyra', 2, 1, 2, 1, 'H', 2020, 50000, 0, 2500)");
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-05-03', 'S', 'V75'), (2, '2025-05-10', 'J', 'V64'), "
             "(3, '2025-05-17', 'S', 'V75')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, forstapris) VALUES "
             "(1, '2025-05-03', 'S', 1, 'A', 'M', 'B', 50000), (2, '2025-05-03', 'S', 2, 'V', 'L', 'B', 40000), "
             "(3, '2025-05-10', 'J', 1, 'A', 'K', 'B', 30000), (4, '2025-05-17', 'S', 1, 'A', 'M', 'B', 60000)");
        // id, race, horse, post, driver, handicap
        const QList<QVariantList> starter = {
            {1, 1, 1, 1, 11, 0}, {2, 1, 2, 2, 12, 0}, {3, 1, 3, 3, 13, 0},  {4, 2, 4, 1, 14, 0},
            {5, 2, 1, 2, 11, 20}, {6, 3, 2, 1, 12, 0}, {7, 3, 3, 2, 13, 0}, {8, 3, 4, 3, 14, 0},
            {9, 4, 1, 1, 11, 0}, {10, 4, 2, 2, 12, 0}, {11, 4, 3, 3, 13, 0}, {12, 4, 4, 4, 14, 0},
        };
        for (const QVariantList &s : starter)
            exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, v43, plac) VALUES (?, ?, ?, ?, ?, ?, '')",
                 {s[0], s[1], s[2], s[3], s[4], s[5]});
        exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, tid, distans, placering) VALUES "
             "(1, 1, '2025-04-01', 'S', 1, '152', 'M', '3'), (2, 2, '2025-04-05', 'J', 2, '155', 'M', '1'), "
             "(3, 3, '2025-04-05', 'J', 3, '158', 'K', '2'), (4, 4, '2025-04-12', 'S', 1, '160', 'L', '5')");
    }

    // The results of every race, as the result import stores them.
    void resultat()
    {
        const QList<QVariantList> plac = {{1, "1"}, {2, "2"}, {3, "3"}, {4, "1"}, {5, "2"}, {6, "0"},
                                          {7, "1"}, {8, "2"}, {9, "2"}, {10, "1"}, {11, "4"}, {12, "3"}};
        for (const QVariantList &p : plac)
            exec("UPDATE prog SET plac = ?, tid = '155', v25 = 50 WHERE id = ?", {p[1], p[0]});
    }

    void uppdatering()
    {
        NullProgress p;
        NullUpdateStatus status;
        const Uppdateringsresultat r =
            totaluppdatering(*m_dm, QStringLiteral("2025-05-01"), QStringLiteral("2025-05-31"), QString(), p, status);
        QVERIFY2(r.felLopp == 0 && r.felDagslut == 0, qPrintable(r.forstaFel));
    }
    void totalstatistiken()
    {
        NullProgress p;
        TystaPaneler status;
        const Totalstatistikresultat r = totalstatistik(*m_dm, p, status);
        QVERIFY2(r.fel == 0, qPrintable(r.forstaFel));
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("historikladdning"));
            m_dm = m_t->attachDataModule();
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

    void runRacesGetTheirFigures_data()
    {
        QTest::addColumn<bool>("uppdateringForst");
        QTest::newRow("race days, results, Uppdatering, Totalstatistik") << true;
        // "Hämta resultat + beräkna statistik" runs the statistics straight after the results.
        QTest::newRow("race days, results with statistics, Uppdatering") << false;
    }
    void runRacesGetTheirFigures()
    {
        QFETCH(bool, uppdateringForst);
        tavlingsdagar();
        resultat();
        // The data module as after start: no copy of the tables before it.
        m_dm->stangvarcacher();
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        if (uppdateringForst) {
            uppdatering();
            totalstatistiken();
        } else {
            totalstatistiken();
            uppdatering();
        }

        // Every start has the figures of its registers as before its race.
        for (const char *v : {"v1", "v2", "v3", "v4", "v5", "v6", "v13", "v14", "v23", "v24", "v35", "v36", "v37", "v38", "v44",
                              "v45", "verklspar"}) {
            const QString sql = QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM prog WHERE %1 IS NULL").arg(QLatin1String(v));
            QVERIFY2(db().scalar(sql).isNull(), qPrintable(QStringLiteral("%1 tom för start %2").arg(v, db().scalar(sql).toString())));
        }
        // The horses have the home track the start update stores: the track of their past races.
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(hemmabana ORDER BY id) FROM horse").toString(), QStringLiteral("S,J,J,S"));
        // Whichever run came first, the travel class knows the home track: 0 at home.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid JOIN horse h ON h.id = p.horseid "
                       "WHERE t.bana = h.hemmabana AND p.v31 = 0"),
                 7);
        // Figures as they stood before each race: sire 1 (horses 1 and 2) has
        // no start before race 1, and before race 4 the win of race 1 among 4 starts.
        QCOMPARE(db().scalar("SELECT CONCAT_WS('/', v4, v3) FROM prog WHERE id = 1").toString(), QStringLiteral("0/0"));
        QCOMPARE(db().scalar("SELECT CONCAT_WS('/', v4, v3) FROM prog WHERE id = 9").toString(), QStringLiteral("1/2"));
        // Post 1 of an auto start over the middle distance at Solvalla: race 1 won it.
        QCOMPARE(db().scalar("SELECT CONCAT_WS('/', v36, v38) FROM prog WHERE id = 9").toString(), QStringLiteral("1/1"));
        // The earnings are the register's of today, which hold the race's own prize: never for a run race.
        QCOMPARE(antal("SELECT COUNT(*) FROM prog WHERE v10 IS NOT NULL OR v11 IS NOT NULL OR v12 IS NOT NULL"), 0);
    }

    // The post figures of every start, whichever of the runs comes first, also
    // for a start from a post the statistics keep no count of.
    void postFiguresDoNotDependOnTheOrderOfTheRuns()
    {
        enum Steg { Uppdatering, Resultat, Totalstatistik };
        const QList<QPair<QString, QList<Steg>>> ordningar = {
            {QStringLiteral("Uppdatering, results, Totalstatistik"), {Uppdatering, Resultat, Totalstatistik}},
            {QStringLiteral("results, Totalstatistik, Uppdatering"), {Resultat, Totalstatistik, Uppdatering}},
            {QStringLiteral("results, Uppdatering, Totalstatistik"), {Resultat, Uppdatering, Totalstatistik}},
        };
        QString forsta;
        for (const auto &[namn, steg] : ordningar) {
            tavlingsdagar();
            // A second race on 17 May with thirteen starters behind the car.
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, forstapris) VALUES "
                 "(5, '2025-05-17', 'S', 2, 'A', 'M', 'B', 40000)");
            for (int i = 1; i <= 13; ++i) {
                exec("INSERT INTO horse (id, namn, sex, fodd) VALUES (?, ?, 'V', 2019)", {100 + i, QStringLiteral("Häst %1").arg(i)});
                exec("INSERT INTO prog (id, tvlid, horseid, spar, kusk, v43, plac) VALUES (?, 5, ?, ?, 20, 0, '')", {100 + i, 100 + i, i});
            }
            m_dm->stangvarcacher();
            m_dm->dstvlsum->close();
            m_dm->dsTvlKva->close();
            m_dm->summadatum.clear();
            for (Steg st : steg) {
                switch (st) {
                case Uppdatering: uppdatering(); break;
                case Totalstatistik: totalstatistiken(); break;
                case Resultat:
                    resultat();
                    exec("UPDATE prog SET plac = CAST(spar AS CHAR), tid = '155', v25 = 50 WHERE tvlid = 5");
                    break;
                }
                if (QTest::currentTestFailed())
                    return;
            }
            QCOMPARE(db().scalar("SELECT verklspar FROM prog WHERE id = 113").toInt(), 13);
            const QString figurer = db().scalar("SELECT GROUP_CONCAT(CONCAT_WS('/', id, COALESCE(v35, 'N'), COALESCE(v36, 'N'), "
                                                "COALESCE(v37, 'N'), COALESCE(v38, 'N')) ORDER BY id SEPARATOR ' ') FROM prog")
                                        .toString();
            // No statistics for the post: 0, as the update before the race gives it.
            QVERIFY2(figurer.endsWith(QLatin1String(" 113/0/0/0/0")), qPrintable(namn + QStringLiteral(": ") + figurer));
            if (forsta.isEmpty())
                forsta = figurer;
            QVERIFY2(figurer == forsta, qPrintable(namn + QStringLiteral(":\n") + figurer + QStringLiteral("\n") + forsta));
        }
    }
};

QTEST_GUILESS_MAIN(TestHistorikladdning)
#include "tst_historikladdning.moc"
