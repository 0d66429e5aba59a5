// A generated season (about 900 race days, 10 000 races, 110 000 starts, each
// horse with about eight past-race lines) in a new database, its starts given
// variables and per-race sums; then, on the total equation of five terms (a
// plain, a squared, a negative-valued and two percent terms):
// - the fit over every start of the season,
// - the evaluation over every race (scoring, first rank won or placed),
// - the numbering of every race's starts with the fitted equation,
// - the win estimate per rank number from the stored ranks.
// Prints rows per second of each step and peak memory.
//
//   bench_ranking [race days, default 900]

#include "Clock.h"
#include "EquationFitter.h"
#include "Progress.h"
#include "SeasonGenerator.h"
#include "TRanks.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

double perSecond(qint64 rows, qint64 ms) { return ms > 0 ? rows * 1000.0 / ms : 0; }

long peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// Variables that follow the placing loosely, so that the fit explains
// something; about one in twenty v12 is empty.
void variables(const Db &db)
{
    db.exec(QStringLiteral(
        "UPDATE prog SET v1 = CAST(plac AS SIGNED) * 5 + (id * 7919) MOD 23, "
        "v5 = (id * 104729) MOD 1000 - 150, "
        "v12 = IF(id MOD 20 = 0, NULL, (8 - CAST(plac AS SIGNED)) * 400 + (id * 31) MOD 5000), "
        "v28 = 10 + (id * 17) MOD 40, v40 = 1 + (id * 13 + CAST(plac AS SIGNED) * 3) MOD 40"));
    db.exec(QStringLiteral("INSERT INTO tvlsum (id, s1, s5, s12, s40) SELECT tvlid, SUM(ABS(v1)), SUM(ABS(v5)), "
                           "SUM(ABS(v12)), SUM(ABS(v40)) FROM prog GROUP BY tvlid"));
    db.exec(QStringLiteral("INSERT INTO tvlkva (id, s1, s5, s12, s40) SELECT tvlid, SUM(v1 * v1), SUM(v5 * v5), "
                           "SUM(v12 * v12), SUM(v40 * v40) FROM prog GROUP BY tvlid"));
}

// Every race numbered with the stored equation, as the ranking writes it.
qint64 rankSeason(Tdm &dm, int mlrid)
{
    const Db &db = dm.db();
    QList<EquationTerm> termer;
    QSqlQuery t = db.exec(QStringLiteral("SELECT varid, proc, medel, bvarde FROM mlrrad WHERE mlrid = ? ORDER BY id"), {mlrid});
    while (t.next())
        termer << EquationTerm{t.value(0).toInt(), t.value(1).toString(), t.value(2).toDouble(), t.value(3).toDouble()};
    const EquationScorer scorer(termer);
    RaceSumReader summor(dm);
    summor.forbered(QStringLiteral("1994-01-01"), QString(), {});
    QStringList kol{QStringLiteral("id"), QStringLiteral("tvlid"), QStringLiteral("spar")};
    for (int n : scorer.variabler())
        kol << QStringLiteral("v%1").arg(n);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM prog ORDER BY tvlid, id").arg(kol.join(u',')));
    qint64 starts = 0;
    int lopp = -1;
    std::unique_ptr<TRanks> ranks;
    RaceSums sums;
    auto skriv = [&] {
        if (!ranks)
            return;
        Transaction tx(db);
        ranks->setrankingandsave(db, 1);
        tx.commit();
    };
    while (q.next()) {
        const int tvlid = q.value(1).toInt();
        if (tvlid != lopp) {
            skriv();
            ranks = std::make_unique<TRanks>(1);
            sums = summor.las(tvlid);
            lopp = tvlid;
        }
        StartVariables sv;
        for (int i = 0; i < scorer.variabler().size(); ++i)
            sv.v[std::size_t(scorer.variabler()[i])] = q.value(3 + i).toLongLong();
        auto r = std::make_unique<TRank>();
        r->id = q.value(0).toInt();
        r->nr = qint16(q.value(2).toInt());
        r->pvalue = scorer.varde(sv, sums);
        ranks->Add(std::move(r));
        ++starts;
    }
    skriv();
    return starts;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 900;
    FixedClock clock(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
    Clock::setInstance(&clock);
    try {
        TestDb t(QStringLiteral("benchrank"));
        const Db &db = t.db();
        QElapsedTimer timer;
        timer.start();
        SeasonGenerator::Size size;
        size.days = days;
        size.horses = std::max(200, days * 40 / 3);
        const SeasonGenerator::Counts c = SeasonGenerator::generate(db, size);
        variables(db);
        std::printf("season: %lld race days, %lld races, %lld starts, %lld past-race lines, generated in %.1f s\n",
                    c.tvldag, c.tvl, c.prog, c.lopp, timer.elapsed() / 1000.0);

        db.exec(QStringLiteral("UPDATE installning SET beroende = 1, placvinnare = 1, plac = 9, ekvgrp = 1, "
                               "beraknavinnare = 1 WHERE id = 1"));
        Tdm dm(nullptr, QString());
        dm.useConnection(t.connectionName());
        dm.installningglobala();
        db.exec(QStringLiteral("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) "
                               "VALUES (1, 1, 1, 'Z', 'Z', 'Z', 'Z', '_')"));
        db.exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (1, 1, 0, '_', 'A'), "
                               "(2, 1, 1, '_', 'A'), (3, 1, 201, '_', 'A'), (4, 1, 5, '_', 'A'), (5, 1, 12, 'P', 'A'), "
                               "(6, 1, 40, 'P', 'A')"));

        NullProgress progress;
        EquationFitter fitter(dm, progress);
        EquationSelection sel;
        sel.tomidag = true;

        timer.restart();
        const FitOutcome fit = fitter.berakna(sel);
        const qint64 msFit = timer.elapsed();
        if (!fit.meddelande.isEmpty()) {
            std::printf("fit refused: %s\n", qPrintable(fit.meddelande));
            return 1;
        }
        std::printf("fit: %d observations, F %.1f, %lld ms, %.0f observations/s\n", fit.antal, fit.fvarde, msFit,
                    perSecond(fit.antal, msFit));

        timer.restart();
        const Evaluation e = fitter.snittberak(fit.mlrid, sel);
        const qint64 msEval = timer.elapsed();
        std::printf("evaluation: %d races, first rank won %d and placed %d, %lld ms, %.0f starts/s, %.0f races/s\n",
                    e.antlopp, e.sumvinnare, e.antplats, msEval, perSecond(c.prog, msEval), perSecond(e.antlopp, msEval));

        timer.restart();
        const qint64 rankade = rankSeason(dm, fit.mlrid);
        const qint64 msRank = timer.elapsed();
        std::printf("numbering: %lld starts written, %lld ms, %.0f starts/s\n", rankade, msRank,
                    perSecond(rankade, msRank));

        QTemporaryDir hem;
        timer.restart();
        const int ant = fitter.winestberak(fit.mlrid, sel, hem.path());
        const qint64 msWinest = timer.elapsed();
        std::printf("win estimate: %d starts, %lld ms, %.0f starts/s\n", ant, msWinest, perSecond(ant, msWinest));
        std::printf("peak memory: %ld MB\n", peakMegabytes());
    } catch (const DbError &e) {
        std::printf("database error: %s\n", qPrintable(e.text()));
        return 1;
    }
    Clock::setInstance(nullptr);
    return 0;
}
