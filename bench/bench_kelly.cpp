// The Kelly back-test and the full limit sweep over a generated season
// (about 900 race days, 10 000 races, 110 000 starts), each with its load
// from the database:
// - the back-test: the starts of ranks 1 and 2 of the whole season with a
//   placing, in date, track, race and rank order, replayed with a bank that
//   carries from bet to bet;
// - the sweep: its starts read once, then phase 1 (59 runs), phase 2 from
//   the best lower limit and phase 3 (one run).
// Prints the time of each load and run, starts per second and peak memory.
//
//   bench_kelly [race days, default 900]

#include "BenchSupport.h"
#include "Clock.h"
#include "Kelly.h"
#include "KellyLager.h"
#include "SeasonGenerator.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 900;
    FixedClock clock(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
    Clock::setInstance(&clock);
    try {
        TestDb t(QStringLiteral("benchkelly"));
        const Db &db = t.db();
        QElapsedTimer timer;
        timer.start();
        SeasonGenerator::Size size;
        size.days = days;
        size.horses = std::max(200, days * 40 / 3);
        const SeasonGenerator::Counts c = SeasonGenerator::generate(db, size);
        // Ranks by placing with some noise, own odds around the operator's.
        db.exec(QStringLiteral(
            "UPDATE prog SET rank = 1 + (CAST(plac AS SIGNED) + (id * 7) MOD 4) MOD 12, "
            "v25 = 15 + (id * 7919) MOD 300, v65 = 12 + (id * 104729) MOD 280, v86 = 1 + (id * 31) MOD 40"));
        std::printf("season: %lld race days, %lld races, %lld starts, generated in %.1f s\n", c.tvldag, c.tvl, c.prog,
                    timer.elapsed() / 1000.0);
        auto dm = t.attachDataModule();
        const QString fran = QStringLiteral("2000-01-01"), till = QStringLiteral("2100-01-01");

        timer.restart();
        const std::vector<Kelly::Start> starter = KellyLager::period(*dm, fran, till, QString(), 2);
        const qint64 msLoad = timer.elapsed();
        Kelly::Installning inst;
        inst.kellygrans = 0.24;
        inst.plvfaktor = 2;
        inst.mininsats = 5;
        timer.restart();
        const Kelly::Utvardering u =
            Kelly::utvardera(starter, Kelly::Kalla::PlvOdds, Kelly::Urval{}, inst, 1e9, 4, {});
        const qint64 msRun = timer.elapsed();
        std::printf("back-test: %zu starts loaded in %lld ms (%.0f/s), replayed in %lld ms (%.0f/s): %d bets, %d wins\n",
                    starter.size(), msLoad, perSecond(qint64(starter.size()), msLoad), msRun,
                    perSecond(qint64(starter.size()), msRun), u.spel, u.vinster);

        timer.restart();
        const std::vector<Kelly::SvepStart> svep = KellyLager::svepstarter(*dm, fran, till, 2);
        const qint64 msSvepLoad = timer.elapsed();
        timer.restart();
        const Kelly::Svep s = Kelly::svepa(svep, 10000, 1, std::nullopt, std::nullopt);
        const qint64 msSvep = timer.elapsed();
        const int runs = s.korningar[1] + s.korningar[2] + s.korningar[3];
        std::printf("sweep: %zu starts loaded in %lld ms, %d runs in %lld ms (%.0f starts/s)\n", svep.size(),
                    msSvepLoad, runs, msSvep, perSecond(qint64(svep.size()) * runs, msSvep));
        if (s.basta[1])
            std::printf("  best lower limit %.0f (net %.0f)", s.basta[1]->minodds, s.basta[1]->netto);
        if (s.basta[2])
            std::printf(", upper %.0f (net %.0f)", s.basta[2]->maxodds, s.basta[2]->netto);
        std::printf("\npeak memory %ld MB\n", peakMegabytes());
    } catch (const DbError &e) {
        std::printf("database: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
