// The optimiser's refit run on a generated season (300 race days by default):
// a 10-term equation tried with each of 40 test variables (20 variables raw
// and in percent), refitted and evaluated over every race, once with the fast
// observations (the selection read once, the cross products of all columns
// formed in one walk, each candidate solved from them) and once with the
// tests' reference (each candidate reads the selection again, loads its own
// solver and fits; each race is read with its own statements). Both must
// store the same results; prints both times, the ratio and the load.
//
//   bench_optimizer [race days, default 300]

#include "BenchSupport.h"
#include "Clock.h"
#include "EquationOptimizer.h"
#include "OptimeringReferens.h"
#include "Progress.h"
#include "SeasonGenerator.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Variables that follow the placing loosely, each with its own noise.
void variables(const Db &db)
{
    QStringList set, sum, kva;
    // One multiplier for each variable, taken as primtal[n - 1]; raising the 30 below needs more
    // entries here.
    static const int primtal[] = {7919, 104729, 31, 17, 13, 7, 101, 211, 307, 401, 503, 601, 701, 809, 907,
                                  1009, 1103, 1201, 1301, 1409, 1511, 1601, 1709, 1801, 1901, 2003, 2111, 2203, 2309, 2411};
    for (int n = 1; n <= 30; ++n) {
        // The first part falls as plac grows and the MOD part is the noise. For n = 1, plac 2 and
        // id 5 it is (12 - 2) * 2 + 39595 MOD 43 = 20 + 35 = 55. The cast keeps 12 - plac signed
        // for placings above 12, and GREATEST then cuts negative results to 0.
        set << QStringLiteral("v%1 = GREATEST(0, (12 - CAST(plac AS SIGNED)) * %2 + (id * %3) MOD %4)")
                   .arg(n)
                   .arg(n % 7 + 1)
                   .arg(primtal[n - 1])
                   .arg(40 + n * 3);
        // Only v11 to v30, which testlista also enters with 'P', get sums per race; v1 to v10 are
        // in the equation with '_' alone.
        if (n > 10) {
            sum << QStringLiteral("SUM(ABS(v%1))").arg(n);
            kva << QStringLiteral("SUM(v%1 * v%1)").arg(n);
        }
    }
    // Must run before the two inserts below, which sum the stored values.
    db.exec(QStringLiteral("UPDATE prog SET ") + set.join(u','));
    QStringList kol;
    // Same ascending order as sum and kva were filled in, since the inserts match columns and
    // expressions by position.
    for (int n = 11; n <= 30; ++n)
        kol << QStringLiteral("s%1").arg(n);
    db.exec(QStringLiteral("INSERT INTO tvlsum (id, %1) SELECT tvlid, %2 FROM prog GROUP BY tvlid").arg(kol.join(u','), sum.join(u',')));
    db.exec(QStringLiteral("INSERT INTO tvlkva (id, %1) SELECT tvlid, %2 FROM prog GROUP BY tvlid").arg(kol.join(u','), kva.join(u',')));
}

void testlista(const Db &db)
{
    // Emptied first because main calls this before each of the two runs; both then start from the
    // same 40 rows with ids 1 to 40.
    db.exec(QStringLiteral("DELETE FROM optvar"));
    int id = 0;
    // The two forms of a variable lie next to each other: id 1 is v11 with '_', id 2 is v11 with
    // 'P', id 40 is v30 with 'P'.
    for (int n = 11; n <= 30; ++n)
        for (const char *p : {"_", "P"})
            db.exec(QStringLiteral("INSERT INTO optvar (id, varid, proc) VALUES (?, ?, ?)"), {++id, n, QString::fromLatin1(p)});
}

bool nara(long double a, long double b)
{
    // The tolerance scales with the larger magnitude: at 1000000 a difference of 0.0005 passes, as
    // the limit is 0.001. Zero against any other finite number fails.
    const long double m = std::max(std::fabs(a), std::fabs(b));
    return m == 0 || std::fabs(a - b) <= 1e-9L * m;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Line buffering shows each result as it is printed, also when stdout is a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int days = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 300;
    FixedClock clock(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
    Clock::setInstance(&clock);
    try {
        TestDb t(QStringLiteral("benchopt"));
        const Db &db = t.db();
        QElapsedTimer timer;
        timer.start();
        SeasonGenerator::Size size;
        size.days = days;
        // 300 days give 4000 horses; 15 days or fewer give the minimum of 200.
        size.horses = std::max(200, days * 40 / 3);
        const SeasonGenerator::Counts c = SeasonGenerator::generate(db, size);
        // Works on the rows of prog, so the season must exist first; its time is part of the
        // generation time printed below.
        variables(db);
        std::printf("season: %lld race days, %lld races, %lld starts, generated in %.1f s\n", c.tvldag, c.tvl, c.prog,
                    timer.elapsed() / 1000.0);

        db.exec(QStringLiteral("UPDATE installning SET beroende = 1, placvinnare = 1, plac = 9, ekvgrp = 1 WHERE id = 1"));
        db.exec(QStringLiteral("UPDATE variab SET tkn = '-' WHERE id BETWEEN 1 AND 30"));
        Tdm dm(nullptr, QString());
        dm.useConnection(t.connectionName());
        dm.installningglobala();
        db.exec(QStringLiteral("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) "
                               "VALUES (1, 1, 1, 'Z', 'Z', 'Z', 'Z', '_')"));
        db.exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (1, 1, 0, '_', 'A')"));
        // Row id 1 is taken by varid 0 above, so v1 gets id 2 and v10 id 11.
        for (int n = 1; n <= 10; ++n)
            db.exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, 1, ?, '_', 'A')"),
                    {n + 1, n});
        OptKorning k;
        k.mlrid = 1;
        // First and last race date, so that the period covers the whole season.
        k.from = db.scalar(QStringLiteral("SELECT MIN(datum) FROM tvl")).toDate().toString(QStringLiteral("yyyy-MM-dd"));
        k.tom = db.scalar(QStringLiteral("SELECT MAX(datum) FROM tvl")).toDate().toString(QStringLiteral("yyyy-MM-dd"));
        k.bortdivision = QStringLiteral("_");

        NullProgress progress;
        OptResultat res[2];
        qint64 ms[2];
        QStringList optres[2];
        // Index 0 is the fast run and 1 the reference in kallor, namn, res, ms and optres alike;
        // the ratio at the end relies on it.
        const OptKalla kallor[2] = {snabbaObservationer, OptimeringReferens::skapa};
        const char *namn[2] = {"fast", "reference"};
        for (int i = 0; i < 2; ++i) {
            testlista(db);
            EquationOptimizer opt(dm, progress, kallor[i]);
            // The counters are read outside the timed stretch, and the test list is written before
            // them, so neither adds to the run's time.
            const Statements fore = status(db);
            timer.restart();
            res[i] = opt.berakna(k);
            ms[i] = timer.elapsed();
            const Statements efter = status(db);
            // Read after the second counter reading, so this query is not counted as the run's.
            // The fixed order matters because the lists are compared position by position.
            QSqlQuery q = db.exec(QStringLiteral("SELECT varid, proc, sign, antvinnare, antlopp, antplats FROM optres ORDER BY id"));
            while (q.next())
                optres[i] << QStringLiteral("%1|%2|%3|%4|%5|%6")
                                 .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                      q.value(3).toString(), q.value(4).toString(), q.value(5).toString());
            std::printf("%-9s: %d candidates over %d starts in %.2f s (%.1f candidates/s), %lld statements, peak %ld MB\n",
                        namn[i], int(res[i].kandidater.size()), res[i].totantal, ms[i] / 1000.0,
                        perSecond(res[i].kandidater.size(), ms[i]), efter.total() - fore.total(), peakMegabytes());
        }
        // Equal candidate counts are checked first, as the loop below uses one index for both
        // results.
        bool lika = optres[0] == optres[1] && res[0].kandidater.size() == res[1].kandidater.size();
        int utvarderade = 0;
        // Stops at the first difference, so utvarderade covers all candidates only when the
        // results agree.
        for (int i = 0; lika && i < res[0].kandidater.size(); ++i) {
            const OptKandidat &a = res[0].kandidater[i], &b = res[1].kandidater[i];
            // Counts must match exactly; the computed figures only within the tolerance of nara,
            // since two ways of calculating round differently.
            lika = a.antal == b.antal && a.fit.ok == b.fit.ok && nara(a.fit.fvalue, b.fit.fvalue)
                   && a.snitt.sumvinnare == b.snitt.sumvinnare && nara(a.snitt.rank, b.snitt.rank)
                   && nara(a.snitt.ranktal, b.snitt.ranktal);
            for (std::size_t j = 0; lika && j < a.fit.b.size(); ++j)
                lika = nara(a.fit.b[j], b.fit.b[j]) && nara(a.fit.t[j], b.fit.t[j]);
            utvarderade += a.utvarderad;
        }
        // The load averages over 1, 5 and 15 minutes show whether other work may have disturbed
        // the times; they stay 0 if the call fails.
        double load[3] = {};
        getloadavg(load, 3);
        // Reference time over fast time: 12000 ms against 400 ms prints 30.0x. A fast run below
        // one millisecond prints 0.0 instead of dividing by zero.
        std::printf("same results: %s (%d candidates evaluated); fast run %.1fx faster; load %.2f %.2f %.2f\n",
                    lika ? "yes" : "NO", utvarderade, ms[0] > 0 ? double(ms[1]) / ms[0] : 0.0, load[0], load[1], load[2]);
        // A difference in the results gives exit code 1, so a calling script notices it; a
        // database error ends with the same code.
        return lika ? 0 : 1;
    } catch (const DbError &e) {
        std::printf("database error: %s\n", qPrintable(e.text()));
        return 1;
    }
}
