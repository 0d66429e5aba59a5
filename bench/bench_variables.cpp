// Generated seasons (the full one of about 900 race days, 10 000 races,
// 110 000 starts, each horse with about eight past-race lines before the
// season) in new databases, with sire, dam-sire, trainer, owner and track
// registers added. The variable update run's work is done on them race day by
// race day in date order: the day's driver starts, then per race in one
// transaction the actual posts, every start's update and the race's ranks,
// SH values, P2 figures, sums, bet-count percentages and win chances, and at
// each day's end its driver, bet-share and earnings ranks; on the new season,
// a second time, and once more on the unchanged season.
// - Sameness, on a short season generated twice: once with every start asking
//   the database, once with each race's history read ahead; the tables must
//   hold the same after every pass (CHECKSUM TABLE), or the program exits 2.
// - Speed, on the full season with the read-ahead; then the walk-forward
//   statistics from scratch (sires, trainers, owners, home tracks, sex and age).
// Prints starts per second, statements per start and peak memory.
//
//   bench_variables [race days, default 900] [race days of the sameness season, default 60; 0 skips it]

#include "BenchSupport.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DriverFigures.h"
#include "PerRaceSums.h"
#include "Progress.h"
#include "RaceRanks.h"
#include "RegisterWalks.h"
#include "SeasonGenerator.h"
#include "SexAgeStatistics.h"
#include "StartUpdate.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TimeStatementScope.h"
#include "Verklspar.h"
#include "WinChance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace {

// This thread's CPU time in microseconds.
qint64 threadCpuUs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

// The process's own CPU time, user and system, in milliseconds.
qint64 cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000;
}

// Registers the generator leaves out: every horse gets a sire, a dam sire, a
// trainer and an owner, and every track code a row.
void registers(const Db &db, int horses)
{
    const int hingstar = std::max(20, horses / 15);
    const int tranare = std::max(20, horses / 20);
    const int agare = std::max(20, horses / 4);
    auto fyll = [&db](const char *tabell, int antal) {
        db.exec(QStringLiteral("INSERT INTO %1 (id, namn) SELECT seq, CONCAT('Namn ', seq) FROM seq_1_to_%2")
                    .arg(QLatin1String(tabell))
                    .arg(antal));
    };
    fyll("hingst", hingstar);
    fyll("tranare", tranare);
    fyll("agare", agare);
    db.exec(QStringLiteral("UPDATE horse SET hingstid = 1 + id MOD ?, morfarid = 1 + (id * 7) MOD ?, tranarid = 1 + (id * 3) MOD ?, "
                           "agarid = 1 + (id * 5) MOD ?, intakt = id * 37 MOD 900000, intaktperstart = id * 13 MOD 40000"),
            {hingstar, hingstar, tranare, agare});
    db.exec(QStringLiteral("UPDATE prog p JOIN horse h ON h.id = p.horseid SET p.agarnr = h.agarid, p.tranarnr = h.tranarid"));
    db.exec(QStringLiteral("INSERT INTO ban (id, bankod, bana, avstand) SELECT ROW_NUMBER() OVER (ORDER BY b), b, CONCAT('Bana ', b), 100 "
                           "FROM (SELECT DISTINCT hemmabana AS b FROM horse WHERE hemmabana <> '') x"));
}

struct Race
{
    int id;
    QString datum, bana, startsatt;
};

QList<Race> allRaces(const Db &db)
{
    QList<Race> races;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, bana, startsatt FROM tvl ORDER BY datum, bana, id"));
    while (q.next())
        races.append({q.value(0).toInt(), q.value(1).toDate().toString(Qt::ISODate), q.value(2).toString(), q.value(3).toString()});
    return races;
}

struct PassResult
{
    qint64 starts = 0, failed = 0, ms = 0, msStarts = 0, msRaceSteps = 0, msDayEnd = 0, msCpu = 0, msDayStart = 0,
           msPosts = 0, msLoad = 0, usScope = 0, usScopeCpu = 0, usStartsCpu = 0;
    Statements startStatements, raceStatements, allStatements;
};

// Every race of the season in date order, as the update run takes them: the
// day's driver starts at a new race day, then per race in one transaction the
// actual posts, every start's update (read ahead for the race when `scope`),
// and the race's ranks, SH values, P2 figures, sums, bet-count percentages and
// win chances; at the end of a day its driver, bet-share and earnings ranks.
PassResult updateSeason(Tdm &dm, const QList<Race> &races, bool scope, bool detail)
{
    const Db &db = dm.db();
    PassResult r;
    // Asking the server for its counters costs about as much as a race's own statements:
    // without `detail` they are read once for the pass and not split by kind of work.
    auto status = [&db, detail](bool always = false) { return detail || always ? ::status(db) : Statements{}; };
    const Statements passFore = status(true);
    const qint64 cpuFore = cpuMs();
    QElapsedTimer all;
    all.start();
    QString dag, datum, bana;
    QString typ;
    int forsta = 0, sista = 0;
    QList<int> dagensLopp;
    auto dagslut = [&] {
        QElapsedTimer t;
        t.start();
        try {
            Transaction tx(db);
            skapakuskrank(dm, typ, forsta, sista);
            skapavinstsannolikhet(dm, dm.gettvldag(datum, bana), datum, bana, typ);
            for (int id : std::as_const(dagensLopp))
                skapaintaktrank(dm, QString::number(id));
            tx.commit();
        } catch (const std::exception &) {
        }
        r.msDayEnd += t.elapsed();
    };
    for (const Race &race : races) {
        if (race.datum + race.bana != dag) {
            if (!dag.isEmpty())
                dagslut();
            QElapsedTimer dagstart;
            dagstart.start();
            dag = race.datum + race.bana;
            datum = race.datum;
            bana = race.bana;
            dagensLopp.clear();
            typ = dm.gettvltyp(race.datum, race.bana);
            dm.getfirstlasttvlid(race.datum, race.bana, forsta, sista);
            const int historik =
                dm.gettvlidfromdatum(QDate::fromString(race.datum, Qt::ISODate).addDays(-dm.kuskdgr).toString(Qt::ISODate));
            QList<int> kuskar;
            QSqlQuery k = db.exec(QStringLiteral("SELECT DISTINCT kusk FROM prog WHERE tvlid BETWEEN ? AND ? AND kusk > 0"),
                                  {forsta, sista});
            while (k.next())
                kuskar << k.value(0).toInt();
            laddakuskstat(dm, historik, forsta, kuskar);
            r.msDayStart += dagstart.elapsed();
        }
        dagensLopp << race.id;
        try {
            QElapsedTimer t;
            t.start();
            Transaction tx(db);
            verklspar(dm, race.id, race.startsatt);
            r.msPosts += t.restart();
            ClientDataSet tvl(db);
            tvl.setProviderName(QStringLiteral("ProviderTvl"));
            tvl.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE id = ?"));
            tvl.setParams({race.id});
            tvl.open();
            ClientDataSet prog(db);
            prog.setProviderName(QStringLiteral("ProviderProg"));
            prog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar, id"));
            prog.setParams({race.id});
            prog.open();
            r.msLoad += t.elapsed();
            Statements fore = status();
            t.restart();
            {
                QElapsedTimer ts;
                ts.start();
                const qint64 cpu0 = threadCpuUs();
                std::optional<StartUpdateScope> lasFramat;
                if (scope)
                    lasFramat.emplace(dm, race.id);
                r.usScope += ts.nsecsElapsed() / 1000;
                const qint64 cpu1 = threadCpuUs();
                r.usScopeCpu += cpu1 - cpu0;
                for (int i = 0; i < prog.recordCount(); ++i) {
                    prog.moveTo(i);
                    uppdatprog(dm, typ, prog, tvl, false);
                }
                r.usStartsCpu += threadCpuUs() - cpu1;
            }
            r.msStarts += t.elapsed();
            Statements d = status() - fore;
            d.select -= detail ? 1 : 0; // the status query itself
            r.startStatements = r.startStatements + d;

            fore = status();
            t.restart();
            const QString id = QString::number(race.id);
            skapamtidrank(dm, id);
            skapaspartidrank(dm, id);
            skapaSHRank(dm, id);
            if (dm.beroende == 1) {
                skapawinp2(dm, id);
                updv90(dm, typ, id);
            }
            summorkvadrater3(dm, race.id);
            skapaantalstreckprocent(dm, id);
            if (dm.dstvlsum->locate(QStringLiteral("id"), {race.id}))
                updvinstchans(dm, race.id);
            r.msRaceSteps += t.elapsed();
            d = status() - fore;
            d.select -= detail ? 1 : 0;
            r.raceStatements = r.raceStatements + d;
            r.starts += prog.recordCount();
            tx.commit();
        } catch (const std::exception &e) {
            if (++r.failed == 1)
                std::fprintf(stderr, "race %d failed: %s\n", race.id, e.what());
        }
    }
    if (!dag.isEmpty())
        dagslut();
    r.ms = all.elapsed();
    r.msCpu = cpuMs() - cpuFore;
    r.allStatements = status(true) - passFore;
    r.allStatements.select -= 1;
    return r;
}

void printPass(const char *what, const PassResult &r, qint64 races)
{
    const double n = r.starts ? double(r.starts) : 1.0;
    std::printf("%s: %lld starts of %lld races (%lld failed) in %.1f s: %.0f starts/s overall; "
                "start updates %.0f starts/s, race steps %.1f s, day ends %.1f s\n"
                "  (start updates %.1f s, of which reading ahead %.1f s with %.1f s CPU here, the updates %.1f s CPU here; "
                "day starts %.1f s, actual posts %.1f s, loading the race %.1f s)\n",
                what, r.starts, races, r.failed, r.ms / 1000.0, perSecond(r.starts, r.ms), perSecond(r.starts, r.msStarts),
                r.msRaceSteps / 1000.0, r.msDayEnd / 1000.0, r.msStarts / 1000.0, r.usScope / 1e6, r.usScopeCpu / 1e6,
                r.usStartsCpu / 1e6, r.msDayStart / 1000.0, r.msPosts / 1000.0,
                r.msLoad / 1000.0);
    if (r.startStatements.total() + r.raceStatements.total() > 0) {
        std::printf("  start updates, statements per start: %.2f (select %.2f, update %.3f, insert %.3f); prepares %.3f\n",
                    r.startStatements.total() / n, r.startStatements.select / n, r.startStatements.update / n,
                    r.startStatements.insert / n, r.startStatements.prepare / n);
        std::printf("  race steps, statements per start: %.2f (select %.2f, update %.3f, insert %.3f)\n",
                    r.raceStatements.total() / n, r.raceStatements.select / n, r.raceStatements.update / n,
                    r.raceStatements.insert / n);
    }
    std::printf("  all work, statements per start: %.2f (select %.2f, update %.3f, insert %.3f); "
                "prepared executions %.2f, prepares %.3f; CPU of this program %.1f s\n",
                r.allStatements.total() / n, r.allStatements.select / n, r.allStatements.update / n,
                r.allStatements.insert / n, r.allStatements.execute / n, r.allStatements.prepare / n, r.msCpu / 1000.0);
}

// Everything the update writes, as one figure per table.
QString checksums(const Db &db)
{
    QStringList ut;
    QSqlQuery q = db.exec(QStringLiteral("CHECKSUM TABLE prog, tvl, mtid, utlmtid, mtidchg, horse, tvlsum, tvlkva, tvldag EXTENDED"));
    while (q.next())
        ut << q.value(0).toString().section(QLatin1Char('.'), 1) + QLatin1Char('=') + q.value(1).toString();
    return ut.join(QLatin1Char(' '));
}

struct Season
{
    std::unique_ptr<TestDb> db;
    std::unique_ptr<Tdm> dm;
    QList<Race> races;
};

Season makeSeason(const QString &name, const SeasonGenerator::Size &size)
{
    Season s;
    s.db = std::make_unique<TestDb>(name);
    QElapsedTimer clock;
    clock.start();
    const SeasonGenerator::Counts c = SeasonGenerator::generate(s.db->db(), size);
    registers(s.db->db(), size.horses);
    std::printf("%s: %lld race days, %lld races, %lld starts, %lld horses, %lld past-race lines in %.1f s\n", qPrintable(name),
                c.tvldag, c.tvl, c.prog, c.horse, c.lopp, clock.elapsed() / 1000.0);
    s.dm = s.db->attachDataModule();
    s.dm->skapabakframarr();
    s.dm->vidgasummor(QStringLiteral("1990-01-01"), QStringLiteral("1990-01-01"));
    s.races = allRaces(s.db->db());
    return s;
}

SeasonGenerator::Size sizeOf(int days)
{
    SeasonGenerator::Size size;
    size.days = std::max(1, days);
    size.horses = std::max(200, size.days * 12000 / 900);
    return size;
}

const char *const Passes[] = {"new season", "second pass", "unchanged season"};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? atoi(argv[1]) : 900;
    const int refDays = argc > 2 ? atoi(argv[2]) : 60;
    // The season lies in 2024; the runs look at it from the first days of 2025.
    FixedClock klocka(QDateTime(QDate(2025, 1, 10), QTime(12, 0)));
    Clock::setInstance(&klocka);

    int rc = 0;
    try {
        // Sameness: the same generated period updated start by start from the database and with
        // the race's history read ahead gives the same tables after every pass.
        if (refDays > 0) {
            Season ref = makeSeason(QStringLiteral("bench_variables_ref"), sizeOf(refDays));
            Season fast = makeSeason(QStringLiteral("bench_variables_fast"), sizeOf(refDays));
            TimeStatementScope satserRef(*ref.dm);
            TimeStatementScope satserFast(*fast.dm);
            for (const char *gang : Passes) {
                const PassResult a = updateSeason(*ref.dm, ref.races, false, true);
                printPass(qPrintable(QStringLiteral("without read-ahead, ") + QLatin1String(gang)), a, ref.races.size());
                const PassResult b = updateSeason(*fast.dm, fast.races, true, true);
                printPass(qPrintable(QStringLiteral("with read-ahead, ") + QLatin1String(gang)), b, fast.races.size());
                const QString ca = checksums(ref.db->db());
                const QString cb = checksums(fast.db->db());
                std::printf("  checksums %s: %s\n", ca == cb ? "equal" : "DIFFER", qPrintable(ca));
                if (ca != cb) {
                    std::printf("  read-ahead:  %s\n", qPrintable(cb));
                    rc = 2;
                }
            }
        }

        if (days > 0) {
            Season s = makeSeason(QStringLiteral("bench_variables"), sizeOf(days));
            // As the update run does: the time conversion keeps its statements prepared.
            TimeStatementScope forbereddaSatser(*s.dm);
            for (const char *gang : Passes)
                printPass(gang, updateSeason(*s.dm, s.races, true, false), s.races.size());

            Tdm &dm = *s.dm;
            const Db &db = s.db->db();
            QElapsedTimer clock;
            NullProgress progress;
            const qint64 antal = db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog")).toLongLong();
            const std::pair<const char *, std::function<void()>> walks[] = {
                {"sires and dam sires", [&] { arvberak(dm, progress); }},
                {"trainers", [&] { tranarberak2(dm, progress); }},
                {"owners", [&] { agarberak3(dm, progress); }},
                {"home tracks", [&] { banberak(dm, progress); }},
                {"sex and age", [&] { konalderberak(dm, progress); }},
            };
            for (const auto &[namn, walk] : walks) {
                const Statements fore = status(db);
                clock.restart();
                walk();
                const qint64 ms = clock.elapsed();
                const Statements d = status(db) - fore;
                std::printf("walk of %s: %lld starts in %.2f s: %.0f starts/s, %.2f statements per start\n", namn, antal,
                            ms / 1000.0, perSecond(antal, ms), double(d.total()) / antal);
            }
        }
        std::printf("peak memory: %ld MB\n", peakMegabytes());
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        Clock::setInstance(nullptr);
        return 1;
    }
    Clock::setInstance(nullptr);
    return rc;
}
