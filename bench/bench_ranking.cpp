// A generated season (about 900 race days, 10 000 races, 110 000 starts, each
// horse with about eight past-race lines) in a new database, its starts given
// variables and per-race sums; then, on the total equation of five terms (a
// plain, a squared, a negative-valued and two percent terms):
// - the fit over every start of the season,
// - the evaluation over every race (scoring, first rank won or placed),
// - the numbering of every race's starts with the fitted equation,
// - the win estimate per rank number from the stored ranks,
// - the ranking of every race as the imports and the period run rank it
//   (rankaLopp: equation choice, scores, numbering, win-chance steps, own
//   odds, one transaction per race), once race by race and once as the period
//   run does it, each from the same stored state; the two must store the same rows;
// - the floor the database itself sets for the period run: the same end rows
//   (every row the run changed, with its end values) written from the same
//   stored state by bulk statements in one transaction, and the run's time as
//   a multiple of it; and the floor of the run's own form: one scan of every
//   table it reads, fetched, then the same statements.
// Prints rows per second of each step, the statements sent and peak memory.
//
//   bench_ranking [race days, default 900]
//
// With BENCH_DEBUG set, the server's statement counters of the period run are listed too.

#include "BenchSupport.h"
#include "Clock.h"
#include "EquationFitter.h"
#include "PeriodRanking.h"
#include "RaceRanking.h"
#include "Progress.h"
#include "SeasonGenerator.h"
#include "TRanks.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>

namespace {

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

// This process's CPU time, user and system, in microseconds.
qint64 cpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The columns a ranking writes, and those it reads that it may write.
const char *const Rankkolumner = "pvalue, v88, `rank`, tidsrank, v89, ranktid, v85, v65, v92, v86, v87, pvalue2, v90, v91";

// The equations of the race's keys (one per start method, the fitted terms)
// and the tables the win-chance steps read, as a season's database holds them.
void rankingtabeller(const Db &db, int mlrid)
{
    for (const auto &[id, startsatt] : {std::pair{900001, "A"}, std::pair{900002, "V"}}) {
        db.exec(QStringLiteral("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, antal, "
                               "berakfromdatum, datum, antlopp, bortfall, antplats) SELECT ?, ekvgrp, typ, ?, 'Z', 'Z', 'Z', "
                               "bortdivision, antal, berakfromdatum, datum, antlopp, bortfall, antplats FROM mlr WHERE id = ?"),
                {id, QString::fromLatin1(startsatt), mlrid});
        db.exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde, varians, tvarde, sign, manuell) "
                               "SELECT id + ?, ?, varid, proc, medel, bvarde * ?, varians, tvarde, sign, manuell FROM mlrrad WHERE mlrid = ?"),
                {(id - 900000) * 1000000, id, startsatt[0] == 'A' ? 1.1 : 0.9, mlrid});
        db.exec(QStringLiteral("INSERT INTO winest (mlrid, `rank`, ant, vinnare, procent, odds) "
                               "SELECT ?, `rank`, ant, vinnare, procent, odds FROM winest WHERE mlrid = ?"),
                {id, mlrid});
    }
    db.exec(QStringLiteral("UPDATE parm SET modell = 'XZZZ' WHERE id = 1"));
    for (int n = 1; n <= 16; ++n)
        for (int r = 1; r <= n; ++r)
            db.exec(QStringLiteral("INSERT INTO vpla (id, `rank`, ant, vinnare, proc, odds) VALUES (?, ?, 100, ?, ?, ?)"),
                    {n, r, 100 / (r + 1), 100.0 / (r + 1), 10 * (r + 1)});
    for (const char *typ : {"V75", "V64", "V65", "V5", "V4", "V86"})
        for (int k = 1; k <= 16; ++k)
            db.exec(QStringLiteral("INSERT INTO winp2 (typ, `rank`, ant, vinnare, procent, odds) VALUES (?, ?, 100, ?, ?, ?)"),
                    {QString::fromLatin1(typ), k, 40 / k, 40.0 / k, 25 * k});
    // The earnings ranks the variable update leaves.
    db.exec(QStringLiteral("UPDATE prog p JOIN (SELECT id, ROW_NUMBER() OVER (PARTITION BY tvlid ORDER BY v12 DESC, id) AS r "
                           "FROM prog) x ON x.id = p.id SET p.v91 = x.r"));
    db.exec(QStringLiteral("CREATE TABLE prog_fore AS SELECT id, %1 FROM prog").arg(QLatin1String(Rankkolumner)));
    db.exec(QStringLiteral("CREATE TABLE tvl_fore AS SELECT id, antilopp FROM tvl"));
    db.exec(QStringLiteral("CREATE TABLE tvlsum_fore AS SELECT * FROM tvlsum"));
    db.exec(QStringLiteral("CREATE TABLE tvlkva_fore AS SELECT * FROM tvlkva"));
}

// Back to the state before the first ranking.
void aterstall(const Db &db)
{
    QStringList satt;
    for (const QString &k : QString::fromLatin1(Rankkolumner).split(QStringLiteral(", ")))
        satt << QStringLiteral("p.%1 = f.%1").arg(k);
    db.exec(QStringLiteral("UPDATE prog p JOIN prog_fore f ON f.id = p.id SET ") + satt.join(QStringLiteral(", ")));
    db.exec(QStringLiteral("UPDATE tvl t JOIN tvl_fore f ON f.id = t.id SET t.antilopp = f.antilopp"));
    for (const char *t : {"tvlsum", "tvlkva"}) {
        db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        db.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %1_fore").arg(QLatin1String(t)));
    }
}

// What a ranking may have changed: a checksum of each table it writes.
QString kontrollsummor(const Db &db)
{
    QStringList s;
    QSqlQuery q = db.exec(QStringLiteral("CHECKSUM TABLE prog, tvl, tvlsum, tvlkva EXTENDED"));
    while (q.next())
        s << q.value(1).toString();
    return s.join(u',');
}

// The rows a run changed, as bulk statements that write their end values:
// multi-row INSERT ... ON DUPLICATE KEY UPDATE of 1000 rows each, the values as
// the server gives them back as literals. Made from the end state (`efter`
// tables) against the state before (`_fore` tables), before any is timed.
QStringList golvsatser(const Db &db)
{
    QStringList satser;
    auto byggt = [&](const QString &tabell, const QStringList &nycklar, const QStringList &kolumner, const QString &fran) {
        QStringList citerade;
        for (const QString &k : nycklar + kolumner)
            citerade << QStringLiteral("QUOTE(e.%1)").arg(k);
        QStringList lika, satt;
        for (const QString &k : kolumner) {
            lika << QStringLiteral("e.%1 <=> f.%1").arg(k);
            satt << QStringLiteral("%1 = VALUES(%1)").arg(k);
        }
        QSqlQuery q = db.exec(QStringLiteral("SELECT CONCAT('(', CONCAT_WS(',', %1), ')') FROM %2 WHERE NOT (%3) ORDER BY e.id")
                                  .arg(citerade.join(u','), fran, lika.join(QStringLiteral(" AND "))));
        QStringList rader;
        auto tom = [&] {
            if (rader.isEmpty())
                return;
            satser << QStringLiteral("INSERT INTO %1 (%2) VALUES %3 ON DUPLICATE KEY UPDATE %4")
                          .arg(tabell, (nycklar + kolumner).join(u','), rader.join(u','), satt.join(u','));
            rader.clear();
        };
        while (q.next()) {
            rader << q.value(0).toString();
            if (rader.size() == 1000)
                tom();
        }
        tom();
    };
    QStringList rank;
    for (const QString &k : QString::fromLatin1(Rankkolumner).split(QStringLiteral(", ")))
        rank << k;
    byggt(QStringLiteral("prog"), {QStringLiteral("id"), QStringLiteral("tvlid"), QStringLiteral("spar")}, rank,
          QStringLiteral("prog_efter e JOIN prog_fore f ON f.id = e.id"));
    byggt(QStringLiteral("tvl"), {QStringLiteral("id"), QStringLiteral("datum"), QStringLiteral("bana"), QStringLiteral("lopp")},
          {QStringLiteral("antilopp")}, QStringLiteral("tvl_efter e JOIN tvl_fore f ON f.id = e.id"));
    for (const char *t : {"tvlsum", "tvlkva"}) {
        QStringList s;
        for (int n = 1; n <= 99; ++n)
            s << QStringLiteral("s%1").arg(n);
        // A row the run added has no row before: every column differs from NULL but its own NULLs.
        byggt(QLatin1String(t), {QStringLiteral("id")}, s,
              QStringLiteral("%1_efter e LEFT JOIN %1_fore f ON f.id = e.id").arg(QLatin1String(t)));
    }
    return satser;
}

void skrivStatements(const char *namn, const Statements &s, qint64 lopp)
{
    std::printf("  %s per race: %.1f statements asked, %.1f selects, %.1f updates, %.1f statements executed, %.2f prepared\n", namn,
                double(s.requests) / lopp, double(s.select) / lopp, double(s.update) / lopp, double(s.execute) / lopp,
                double(s.prepare) / lopp);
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

        // ---- every race ranked as the imports and the period run rank it ----
        rankingtabeller(db, fit.mlrid);
        // The races the period run ranks: those of the dates with a race day of its bet types.
        QList<int> lopp;
        {
            QStringList typer;
            for (const QString &t : rankingtyper())
                typer << QLatin1Char('\'') + t + QLatin1Char('\'');
            QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM tvl WHERE datum IN (SELECT datum FROM tvldag WHERE typ IN (%1)) "
                                                 "ORDER BY datum, id")
                                      .arg(typer.join(u',')));
            while (q.next())
                lopp << q.value(0).toInt();
        }
        auto franBorjan = [&] {
            aterstall(db);
            dm.dstvlsum->close();
            dm.dsTvlKva->close();
            dm.summadatum.clear();
            dm.stangvarcacher();
        };
        struct Pass
        {
            qint64 ms = 0;
            Statements s;
            QString summor;
            int antal = 0;
            qint64 cpuMs = 0; // this program's own work
            qint64 waits = 0; // about one a round trip
        };
        auto kor = [&](const char *namn, const std::function<int()> &run) {
            franBorjan();
            Pass p;
            const Statements fore = status(db);
            const qint64 cpuFore = cpuUs();
            const qint64 vantFore = waits();
            timer.restart();
            const int antal = run();
            p.ms = timer.elapsed();
            p.waits = waits() - vantFore;
            p.cpuMs = (cpuUs() - cpuFore) / 1000;
            p.s = status(db) - fore;
            std::printf("%s: %d races, %lld ms, %.0f races/s\n", namn, antal, p.ms, perSecond(antal, p.ms));
            skrivStatements(namn, p.s, std::max(antal, 1));
            p.summor = kontrollsummor(db);
            p.antal = antal;
            return p;
        };
        auto lika = [](const Pass &a, const Pass &b) {
            return a.summor == b.summor ? QStringLiteral("yes (checksums of prog, tvl, tvlsum, tvlkva ") + a.summor + u')'
                                        : QStringLiteral("NO: ") + a.summor + QStringLiteral(" against ") + b.summor;
        };
        // What one round trip to the server costs now: the figures below are many of them.
        double rundtur = 0; // microseconds
        {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < 2000; ++i)
                db.scalar(QStringLiteral("SELECT 1"));
            rundtur = t.nsecsElapsed() / 2000.0 / 1000.0;
            std::printf("server round trip: %.0f us (2000 statements of SELECT 1)\n", rundtur);
        }
        int resultat[4] = {};
        const Pass stegvis = kor("ranking step by step, race by race (rankaLoppStegvis)", [&] {
            for (int tvlid : std::as_const(lopp))
                ++resultat[rankaLoppStegvis(dm, tvlid) & 3];
            return int(lopp.size());
        });
        std::printf("  results: %d own equation, %d total, %d none\n", resultat[0], resultat[2], resultat[3]);
        const Pass ensam = kor("ranking race by race (rankaLopp)", [&] {
            for (int tvlid : std::as_const(lopp))
                rankaLopp(dm, tvlid);
            return int(lopp.size());
        });
        std::printf("  stores the same rows as step by step: %s\n", qPrintable(lika(stegvis, ensam)));
        const bool debug = qEnvironmentVariableIsSet("BENCH_DEBUG");
        QMap<QString, qint64> f0, f1;
        const Pass period = kor("period run (rankaperiod)", [&] {
            NullProgress np;
            // With BENCH_DEBUG the counters are read around the run, inside its time.
            if (debug)
                f0 = sessionCounters(db);
            const int n = rankaperiod(dm, QStringLiteral("1990-01-01"), QStringLiteral("2099-12-31"), rankingtyper(), np, {},
                                      [](const QString &t) { std::printf("race failed: %s\n", qPrintable(t)); })
                              .lopp;
            if (debug)
                f1 = sessionCounters(db);
            return n;
        });
        std::printf("  stores the same rows as step by step: %s\n", qPrintable(lika(stegvis, period)));
        // ---- the floor: the period run's end rows by bulk statements ----
        db.exec(QStringLiteral("CREATE TABLE prog_efter AS SELECT id, tvlid, spar, %1 FROM prog").arg(QLatin1String(Rankkolumner)));
        db.exec(QStringLiteral("CREATE TABLE tvl_efter AS SELECT id, datum, bana, lopp, antilopp FROM tvl"));
        db.exec(QStringLiteral("CREATE TABLE tvlsum_efter AS SELECT * FROM tvlsum"));
        db.exec(QStringLiteral("CREATE TABLE tvlkva_efter AS SELECT * FROM tvlkva"));
        const QStringList satser = golvsatser(db);
        const qint64 andrade = db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog_efter e JOIN prog_fore f ON f.id = e.id WHERE NOT (%1)")
                                             .arg([] {
                                                 QStringList l;
                                                 for (const QString &k : QString::fromLatin1(Rankkolumner).split(QStringLiteral(", ")))
                                                     l << QStringLiteral("e.%1 <=> f.%1").arg(k);
                                                 return l.join(QStringLiteral(" AND "));
                                             }()))
                                   .toLongLong();
        const Pass golv = kor("floor: the same end rows by bulk statements in one transaction", [&] {
            Transaction tx(db);
            for (const QString &sql : satser)
                db.execDirect(sql);
            tx.commit();
            return int(lopp.size());
        });
        std::printf("  %lld start rows changed, %lld statements\n", andrade, qlonglong(satser.size()));
        std::printf("  stores the same rows as the period run: %s\n", qPrintable(lika(period, golv)));
        std::printf("period run against its floor: %lld ms against %lld ms, %.2f times\n", period.ms, golv.ms,
                    golv.ms > 0 ? double(period.ms) / double(golv.ms) : 0.0);
        // The floor of the job's own form: one scan of every table the run
        // reads, fetched, then the same statements; timed together.
        const QStringList lasta{"tvl", "prog", "tvldag", "tvlsum", "tvlkva", "mlr", "mlrrad", "winest", "vpla", "winp2"};
        ScanResult skan;
        const Pass golv2 = kor("job-form floor: one scan of the tables the run reads, then the same statements", [&] {
            skan = scanTables(db, lasta);
            Transaction tx(db);
            for (const QString &sql : satser)
                db.execDirect(sql);
            tx.commit();
            return int(lopp.size());
        });
        std::printf("  the scan: %lld tables, %lld rows, %lld values in %lld ms\n", qlonglong(lasta.size()), skan.rows, skan.values,
                    skan.ms);
        std::printf("  stores the same rows as the period run: %s\n", qPrintable(lika(period, golv2)));
        std::printf("period run against its job-form floor: %lld ms against %lld ms, %.2f times\n", period.ms, golv2.ms,
                    golv2.ms > 0 ? double(period.ms) / double(golv2.ms) : 0.0);
        std::printf("end-row digest of the period run (prog, tvl, tvlsum, tvlkva): %s\n", qPrintable(period.summor));
        for (const Pass *p : {&stegvis, &ensam, &period}) {
            const double n = std::max(p->antal, 1);
            std::printf("  time per race: %.2f ms: %.2f ms this program's work, about %.2f ms its %.1f round trips (%.1f statements), "
                        "the rest the server's work on its statements\n",
                        p->ms / n, p->cpuMs / n, p->waits / n * rundtur / 1000.0, p->waits / n, p->s.requests / n);
        }
        if (debug) {
            std::printf("  the period run's statements:\n");
            printCounterChanges(f0, f1, period.antal, "race");
        }
        std::printf("peak memory: %ld MB\n", peakMegabytes());
    } catch (const DbError &e) {
        std::printf("database error: %s\n", qPrintable(e.text()));
        return 1;
    }
    Clock::setInstance(nullptr);
    return 0;
}
