/*
 * Generates a season of 30 days, gives its starts variables that depend on the placing, and runs
 * the whole chain over it: fit two equations, rank, estimate wins, build the vpla and winp2
 * tables, then rank again. The order matters, since the second ranking is the one whose figures
 * are checked, and it needs the tables built before it. The single test works on the database and
 * data module that initTestCase prepares, with the clock held at a fixed moment.
 */
#include "../../bench/SeasonGenerator.h"

#include "Clock.h"
#include "DbError.h"
#include "EquationFitter.h"
#include "P2Odds.h"
#include "PeriodRanking.h"
#include "Progress.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Vinstchans.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The program's own figures of a start on a generated season: once the
// equations are fitted with their win estimates and the win-chance and P2
// tables are built, a period ranking gives every ranked start its win chance
// and own odds, its SH values and its P2 value.
class TestEgnaOdds : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    QTemporaryDir m_hem;
    // Clock::setInstance keeps a pointer to this member, so cleanupTestCase sets the instance back
    // to null before the object goes away.
    FixedClock m_clock{QDateTime(QDate(2024, 12, 20), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v); }

    // Ranks everything between 1990 and 2099 and gathers the messages of the callback, so that a
    // failure shows their text. QVERIFY returns from this helper, not from the test that called
    // it: after a failed check here the caller goes on, with the failure recorded.
    void rankaAlla()
    {
        NullProgress p;
        QStringList fel;
        const PeriodRankingResultat r = rankaperiod(*m_dm, "1990-01-01", "2099-12-31", rankingtyper(), p, {},
                                                    [&fel](const QString &t) { fel << t; });
        QVERIFY2(fel.isEmpty(), qPrintable(fel.join('\n')));
        QVERIFY(r.lopp > 100);
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("egnaodds"));
            for (const char *t : {"tvldag", "tvl", "prog", "horse", "lopp", "omr", "tvlsum", "tvlkva", "mlr", "mlrrad",
                                  "vinnare", "winest", "vpla", "winp2"})
                exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
            SeasonGenerator::Size size;
            size.days = 30;
            size.horses = 500;
            size.seed = 41;
            SeasonGenerator::generate(db(), size);
            // Variables that follow the placing loosely, and the races' sums.
            exec("UPDATE prog SET v1 = CAST(plac AS SIGNED) * 5 + (id * 7919) MOD 23, "
                 "v12 = (8 - CAST(plac AS SIGNED)) * 400 + (id * 31) MOD 5000, v91 = 1 + id MOD 9");
            // Both tables are derived from v1 and v12 and must follow the UPDATE that sets them:
            // per race, tvlsum holds sums of absolute values and tvlkva sums of squares. Values 3
            // and -4 in one race would give 7 and 25.
            exec("INSERT INTO tvlsum (id, s1, s12) SELECT tvlid, SUM(ABS(v1)), SUM(ABS(v12)) FROM prog GROUP BY tvlid");
            exec("INSERT INTO tvlkva (id, s1, s12) SELECT tvlid, SUM(v1 * v1), SUM(v12 * v12) FROM prog GROUP BY tvlid");
            exec("UPDATE parm SET modell = 'XZZZ' WHERE id = 1");
            exec("UPDATE installning SET beroende = 1, placvinnare = 1, plac = 9, ekvgrp = 1, beraknavinnare = 0 WHERE id = 1");
            exec("DELETE FROM variab");
            exec("INSERT INTO variab (id, namn, tkn) VALUES (0, 'Beroende', ''), (1, 'Startpoäng', '+'), (2, 'Seger%', '+')");
            exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, berakfromdatum, "
                 "beraktomdatum, dagensdatum) VALUES (1, 1, 1, 'A', 'Z', 'Z', 'Z', '_', '1994-01-01', '2099-01-01', 1), "
                 "(2, 1, 1, 'V', 'Z', 'Z', 'Z', '_', '1994-01-01', '2099-01-01', 1)");
            int rad = 0;
            // Both equations get the same four variables, with mlrrad ids 1 to 4 for the first and
            // 5 to 8 for the second.
            for (int mlr : {1, 2})
                for (const auto &[varid, proc] : {std::pair{0, "_"}, std::pair{1, "_"}, std::pair{201, "_"}, std::pair{12, "P"}})
                    exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, ?, ?, ?, 'A')",
                         {++rad, mlr, varid, QString::fromLatin1(proc)});
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_dm->installningglobala();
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

    void everyRankedStartGetsItsOwnFigures()
    {
        NullProgress p;
        EquationFitter fitter(*m_dm, p);
        fitter.beraknaalla("XZZZ");
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr WHERE datum IS NOT NULL").toInt(), 2);
        rankaAlla();
        fitter.winestalla("XZZZ", m_hem.path());
        QVERIFY(scalar("SELECT COUNT(*) FROM winest WHERE odds > 0").toInt() > 0);

        const QString from = scalar("SELECT MIN(datum) FROM tvl").toString();
        const QString tom = scalar("SELECT MAX(datum) FROM tvl").toString();
        QVERIFY(berakvpla(*m_dm, from, tom) > 1000);
        for (const QString &typ : p2typer())
            berakwinp2(*m_dm, typ, from, tom);
        QVERIFY(scalar("SELECT COUNT(*) FROM vpla WHERE vinnare > 0").toInt() > 10);

        // Clears what the first ranking may have left, so that a value found further down was
        // written by the second one.
        exec("UPDATE prog SET v65 = NULL, v85 = NULL, v86 = NULL, v87 = NULL, v90 = NULL");
        // The time ranks of an earlier ranking under the time model, which v87 weighs.
        exec("UPDATE prog SET tidsrank = 1 + id MOD 7, ranktid = 1 + id MOD 12");
        rankaAlla();
        const int rankade = scalar("SELECT COUNT(*) FROM prog WHERE `rank` > 0").toInt();
        QVERIFY(rankade > 1000);
        for (const char *v : {"v65", "v85", "v86", "v87", "v90"})
            QVERIFY2(scalar(QStringLiteral("SELECT COUNT(*) FROM prog WHERE `rank` > 0 AND %1 IS NULL").arg(QLatin1String(v))).toInt() == 0,
                     v);
        // Each race's win chances add up to 100 % but for the rounding of each start's share.
        QSqlQuery q = db().exec("SELECT tvlid, SUM(v85), COUNT(*) FROM prog WHERE `rank` > 0 GROUP BY tvlid");
        int lopp = 0;
        while (q.next()) {
            ++lopp;
            const int summa = q.value(1).toInt();
            const int starter = q.value(2).toInt();
            // Rounding to whole percent moves each share by at most a half, so the sum may be off
            // by half the number of starts. With 12 starts 94 to 106 passes; 107 gives 14 against
            // 12 and fails.
            QVERIFY2(std::abs(summa - 100) * 2 <= starter,
                     qPrintable(QStringLiteral("lopp %1: %2 %").arg(q.value(0).toInt()).arg(summa)));
        }
        // Without this a query that returned no rows would pass, since the loop would check
        // nothing.
        QVERIFY(lopp > 100);
    }
};

QTEST_GUILESS_MAIN(TestEgnaOdds)
#include "tst_egnaodds.moc"
