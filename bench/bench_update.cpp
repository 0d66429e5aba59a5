// The variable update run ("Uppdatering variabler") over a generated season
// (about 900 race days, 10 000 races, 110 000 starts) with registers, ranking
// values and win-chance tables added: three runs over the whole season (new
// season, second pass, unchanged season), each printing starts per second and
// statements per start. Then, on a smaller generated period in two databases,
// the run against the same routines called start by start in the run's order,
// compared row by row (prog, tvl, tvlsum, tvlkva, tvldag), with the time of
// each step of the start-by-start reference.
//
//   bench_update [race days, default 900] [race days of the comparison, default 40] [whole-season runs, default 3]
//                [race days of the harder season, default 120] [race days of the imported season, default 120, 0: none]
//                [past races a horse of the imported season brings, default 8]
//
// Each new season's run is set beside its floors: the rows it changed or
// added, written by multi-row INSERT ... ON DUPLICATE KEY UPDATE in one
// transaction into copies of the tables as they were before the run; on its
// own (bulk floor) and, 1,000 rows to a statement, after one scan of every
// table the run reads (job-form floor). Each pass prints a checksum of every
// table it writes (end-row digest). The harder season has half its horses
// without a home track, forty past races a horse and the later races of each
// day outside the pool bets (class "U"); its last month follows step by step
// as the season's does. The imported season is made as a user's database
// is: generated race-day files read by the race-day import (start lists: no
// race of it has a result yet), then two passes (new season,
// second pass) with the same figures and floors, and the start-by-start
// reference over its last month step by step; then as many imported race days
// as the comparison has, run and start by start in two databases, compared row
// by row (with mtid). Every pass prints the rows the server read per start and,
// when the server runs on this machine, its CPU.
//
// Exit code 2 when the run and the start-by-start reference differ.

#include "BenchSupport.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DriverFigures.h"
#include "ImportMessages.h"
#include "KmTid.h"
#include "MemberFiles.h"
#include "PerRaceSums.h"
#include "Progress.h"
#include "RaceDayFileGenerator.h"
#include "RaceDayImport.h"
#include "RaceRanks.h"
#include "SeasonGenerator.h"
#include "StartUpdate.h"
#include "Tdm.h"
#include "TableCompare.h"
#include "TestDb.h"
#include "Tidsplac.h"
#include "TimeStatementScope.h"
#include "UpdateRun.h"
#include "Verklspar.h"
#include "WinChance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// CPU seconds of this process, and of the database server when it runs on this
// machine (its pid file readable; else -1): where the time of a run goes.
double clientCpu()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

int serverPid(const Db &db)
{
    QFile pidFile(db.scalar(QStringLiteral("SELECT @@pid_file")).toString());
    return pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toInt() : 0;
}

double serverCpu(const Db &db)
{
    const int pid = serverPid(db);
    if (pid <= 0)
        return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    // Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
    const QList<QByteArray> f = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (f.size() < 13)
        return -1;
    return (f.at(11).toLongLong() + f.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// What no race-day file brings and the run reads: the tracks of the horses'
// home tracks, the win-chance and P2 tables and the front/back post percentages.
void winTables(const Db &db)
{
    db.exec(QStringLiteral("INSERT INTO ban (id, bankod, bana, avstand, starter, segrar, proc) "
                           "SELECT ROW_NUMBER() OVER (ORDER BY b), b, CONCAT('Bana ', b), 100, 200, 20, 10 "
                           "FROM (SELECT DISTINCT hemmabana AS b FROM horse WHERE hemmabana <> '') x"));
    db.exec(QStringLiteral("INSERT INTO vpla (id, rank, ant, vinnare, proc, odds) SELECT a.seq, r.seq, 100, 10, 40.0 / r.seq, "
                           "r.seq * 25 FROM seq_8_to_14 a, seq_1_to_14 r WHERE r.seq <= a.seq"));
    for (const char *typ : {"V75", "V64", "V65", "V5", "V4", "V86", "DD"})
        db.exec(QStringLiteral("INSERT INTO winp2 (typ, rank, ant, vinnare, procent, odds) SELECT ?, seq, 50, 5, 30.0 / seq, seq * 20 "
                               "FROM seq_1_to_16"),
                {QString::fromLatin1(typ)});
    for (int i = 1; i <= 24; ++i)
        db.exec(QStringLiteral("INSERT INTO framspar (id, procent) VALUES (?, ?)"), {i, 2.5 * i});
}

// What the import and the ranking leave for the run: registers for every
// horse, ranking values and ranks, bet counts, win-chance and P2 tables and
// front/back post percentages.
void complete(const Db &db, int horses)
{
    const int hingstar = std::max(20, horses / 15);
    const int tranare = std::max(20, horses / 20);
    const int agare = std::max(20, horses / 4);
    auto fyll = [&db](const char *tabell, int antal) {
        db.exec(QStringLiteral("INSERT INTO %1 (id, namn, starter, segrar, proc) SELECT seq, CONCAT('Namn ', seq), seq MOD 90, "
                               "seq MOD 13, seq MOD 30 FROM seq_1_to_%2")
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
    db.exec(QStringLiteral("UPDATE prog SET pvalue = 1 + (id * 37 MOD 90) / 10, tidsrank = 1 + (id * 53 MOD 90) / 10, "
                           "v40 = id MOD 30, v76 = id MOD 500"));
    db.exec(QStringLiteral("UPDATE prog p JOIN (SELECT id, ROW_NUMBER() OVER (PARTITION BY tvlid ORDER BY pvalue, id) AS r, "
                           "ROW_NUMBER() OVER (PARTITION BY tvlid ORDER BY tidsrank, id) AS rt FROM prog) x ON x.id = p.id "
                           "SET p.rank = x.r, p.ranktid = x.rt"));
    winTables(db);
}

std::unique_ptr<Tdm> dataModule(const TestDb &t)
{
    std::unique_ptr<Tdm> dm = t.attachDataModule();
    dm->beroende = 1;
    dm->kuskdgr = 180;
    dm->oplacerad = 8;
    dm->tidstillagg = 20;
    dm->oplaceradtid = 15;
    dm->skapabakframarr();
    return dm;
}

// The tables a pass writes, copied before it, so that afterwards each column
// the pass changed can be named with the number of rows it changed there.
const char *const Skrivna[] = {"prog", "tvl", "tvlsum", "tvlkva", "tvldag", "horse", "mtid", "utlmtid"};

void copyTables(const Db &db)
{
    for (const char *t : Skrivna) {
        db.execDirect(QStringLiteral("DROP TABLE IF EXISTS fore_%1").arg(QLatin1String(t)));
        db.execDirect(QStringLiteral("CREATE TABLE fore_%1 AS SELECT * FROM %1").arg(QLatin1String(t)));
    }
}

// "prog v21 12, v74 3000; tvlsum s74 40": what the pass changed since copyTables, per column.
QString changedSinceCopy(const Db &db)
{
    QStringList ut;
    for (const char *t : Skrivna) {
        const QString tabell = QLatin1String(t);
        QStringList kolumner;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                                 "AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                                  {tabell});
            while (q.next())
                kolumner << q.value(0).toString();
        }
        if (kolumner.isEmpty())
            continue;
        const int fore = db.scalar(QStringLiteral("SELECT COUNT(*) FROM fore_%1").arg(tabell)).toInt();
        const int efter = db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tabell)).toInt();
        QStringList delar;
        if (fore != efter)
            delar << QStringLiteral("rows %1 -> %2").arg(fore).arg(efter);
        // The first column keys the rows; utlmtid's key is its first four.
        QString villkor = QStringLiteral("a.`%1` <=> b.`%1`").arg(kolumner.first());
        if (tabell == u"utlmtid")
            villkor = QStringLiteral("a.horseid = b.horseid AND a.datum = b.datum AND a.bana = b.bana AND a.lopp = b.lopp");
        QStringList summor;
        for (const QString &k : std::as_const(kolumner))
            summor << QStringLiteral("SUM(NOT (a.`%1` <=> b.`%1`))").arg(k);
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 a JOIN fore_%2 b ON %3").arg(summor.join(u','), tabell, villkor));
        if (q.next()) {
            for (int i = 0; i < kolumner.size(); ++i)
                if (q.value(i).toLongLong() > 0)
                    delar << kolumner.at(i) + QLatin1Char(' ') + q.value(i).toString();
        }
        if (!delar.isEmpty())
            ut << tabell + QLatin1Char(' ') + delar.join(QStringLiteral(", "));
    }
    return ut.isEmpty() ? QStringLiteral("nothing") : ut.join(QStringLiteral("; "));
}

// The tables the run reads: the races and starts with their horses and
// registers, the horses' past races, the race days, the sums and the tables
// of the win chances and post percentages.
const QStringList Lasta{"tvl",     "prog",   "tvldag",  "horse", "lopp", "age",  "mtid",    "tvlsum",
                        "tvlkva",  "kusk",   "tranare", "agare", "hingst", "ban", "vpla",   "winp2",    "framspar"};

// The floors of a pass: the rows it changed or added (against the copies
// copyTables made before it), written into copies of the tables as they were
// before the pass, by INSERT ... ON DUPLICATE KEY UPDATE of every column in
// one transaction: many rows to a statement (`bulk`, the writes alone), and
// 1,000 rows to a statement after one scan of every table the run reads
// (`jobForm`, scan and writes timed together).
struct UpdateFloors
{
    FloorResult bulk;
    ScanResult scan;
    FloorResult writes;
    qint64 jobFormMs() const { return scan.ms + writes.ms; }
};

UpdateFloors updateFloors(const Db &db)
{
    QList<FloorTable> tabeller;
    for (const char *t : Skrivna) {
        const QString tabell = QLatin1String(t);
        QStringList kolumner, nyckel;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                                 "AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                                  {tabell});
            while (q.next())
                kolumner << q.value(0).toString();
            q = db.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                                       "AND TABLE_NAME = ? AND INDEX_NAME = 'PRIMARY' ORDER BY SEQ_IN_INDEX"),
                        {tabell});
            while (q.next())
                nyckel << q.value(0).toString();
        }
        if (kolumner.isEmpty() || nyckel.isEmpty())
            continue;
        db.execDirect(QStringLiteral("DROP TABLE IF EXISTS golv_%1").arg(tabell));
        db.execDirect(QStringLiteral("CREATE TABLE golv_%1 LIKE %1").arg(tabell));
        db.execDirect(QStringLiteral("INSERT INTO golv_%1 SELECT * FROM fore_%1").arg(tabell));
        // The copy before the pass gets its key, so that the pass's rows find theirs.
        QStringList nycklar;
        for (const QString &k : std::as_const(nyckel))
            nycklar << QLatin1Char('`') + k + QLatin1Char('`');
        db.execDirect(QStringLiteral("ALTER TABLE fore_%1 ADD PRIMARY KEY (%2)").arg(tabell, nycklar.join(QLatin1Char(','))));
        QStringList pa, lika;
        for (const QString &k : std::as_const(nyckel))
            pa << QStringLiteral("a.`%1` = b.`%1`").arg(k);
        for (const QString &k : std::as_const(kolumner))
            lika << QStringLiteral("a.`%1` <=> b.`%1`").arg(k);
        tabeller << floorRows(db, QStringLiteral("golv_") + tabell,
                              QStringLiteral("SELECT a.* FROM %1 a LEFT JOIN fore_%1 b ON %2 WHERE b.`%3` IS NULL OR NOT (%4)")
                                  .arg(tabell, pa.join(QStringLiteral(" AND ")), nyckel.first(), lika.join(QStringLiteral(" AND "))),
                              true);
    }
    UpdateFloors f;
    f.bulk = writeFloor(db, tabeller);
    // The copies as they were before the pass again, for the second floor.
    for (const FloorTable &t : std::as_const(tabeller)) {
        db.execDirect(QStringLiteral("DELETE FROM %1").arg(t.target));
        db.execDirect(QStringLiteral("INSERT INTO %1 SELECT * FROM fore_%2").arg(t.target, t.target.mid(5)));
    }
    f.scan = scanTables(db, Lasta);
    f.writes = writeFloor(db, tabeller, 1000);
    return f;
}

void printFloors(const UpdateFloors &f, qint64 ms)
{
    std::printf("  bulk floor: the %lld rows it changed or added by %lld INSERT ... ON DUPLICATE KEY UPDATE in one "
                "transaction in %.2f s; run / floor: %.1f x\n",
                f.bulk.rows, f.bulk.statements, f.bulk.ms / 1000.0, f.bulk.ms > 0 ? double(ms) / f.bulk.ms : 0.0);
    std::printf("  job-form floor: one scan of the %lld tables it reads (%lld rows, %lld values) in %.2f s, the same %lld rows "
                "by %lld INSERT ... ON DUPLICATE KEY UPDATE of 1,000 rows in one transaction in %.2f s; together %.2f s; "
                "run / job-form floor: %.1f x\n",
                qlonglong(Lasta.size()), f.scan.rows, f.scan.values, f.scan.ms / 1000.0, f.writes.rows, f.writes.statements,
                f.writes.ms / 1000.0, f.jobFormMs() / 1000.0, f.jobFormMs() > 0 ? double(ms) / f.jobFormMs() : 0.0);
}

QStringList skrivnaTabeller()
{
    QStringList t;
    for (const char *namn : Skrivna)
        t << QLatin1String(namn);
    return t;
}

// Per step of the start-by-start reference: milliseconds and write statements sent.
struct Step
{
    qint64 ms = 0;
    qint64 writes = 0;
};
using StepTimes = std::map<std::string, Step>;

qint64 writeStatements(const Db &db)
{
    const Statements s = ::status(db);
    return s.update + s.insert + s.del;
}

// The same routines the run calls, one after another in the run's order, each
// timed. With `countWrites` the server's counters are read around every step as
// well (two statements per step), which the timed runs leave out.
void reference(Tdm &dm, const QString &from, const QString &tom, StepTimes &ms, bool countWrites = false)
{
    const Db &db = dm.db();
    dm.vidgasummor(from, QStringLiteral("1990-01-01"));
    hemmabanorForePerioden(dm, from, tom, QString());
    dm.stangvarcacher();
    TimeStatementScope satser(dm);
    QElapsedTimer t;
    auto steg = [&](const char *namn, const auto &f) {
        const qint64 fore = countWrites ? writeStatements(db) : 0;
        t.restart();
        f();
        ms[namn].ms += t.elapsed();
        if (countWrites)
            ms[namn].writes += writeStatements(db) - fore;
    };
    ClientDataSet dstvl(db);
    dstvl.setProviderName(QStringLiteral("ProviderTvl"));
    QVariantList params;
    dstvl.setCommandText(loppIOrdning(from, tom, QString(), params));
    dstvl.setParams(params);
    dstvl.open();
    QString datum, bana, typ;
    int forsta = 0, sista = 0;
    QList<int> dagens;
    for (int i = 0; i < dstvl.recordCount(); ++i) {
        dstvl.moveTo(i);
        const int tvlid = dstvl.asInteger(QStringLiteral("id"));
        const QString id = QString::number(tvlid);
        if (sqlDateText(dstvl.fieldByName(QStringLiteral("datum"))) != datum || dstvl.asString(QStringLiteral("bana")) != bana) {
            datum = sqlDateText(dstvl.fieldByName(QStringLiteral("datum")));
            bana = dstvl.asString(QStringLiteral("bana"));
            dagens.clear();
            int historik = 0;
            QList<int> kuskar;
            steg("day start: bet type, race ids, the day's drivers", [&] {
                typ = dm.gettvltyp(datum, bana);
                dm.getfirstlasttvlid(datum, bana, forsta, sista);
                historik = dm.gettvlidfromdatum(QDate::fromString(datum, Qt::ISODate).addDays(-dm.kuskdgr).toString(Qt::ISODate));
                QSqlQuery k = db.exec(QStringLiteral("SELECT DISTINCT kusk FROM prog WHERE tvlid BETWEEN ? AND ? AND kusk > 0"),
                                      {forsta, sista});
                while (k.next())
                    kuskar << k.value(0).toInt();
            });
            steg("day start: the drivers' history (laddakuskstat)", [&] { laddakuskstat(dm, historik, forsta, kuskar); });
        }
        dagens << tvlid;
        Transaction tx(db);
        steg("actual posts (verklspar)", [&] { verklspar(dm, tvlid, dstvl.asString(QStringLiteral("startsatt"))); });
        ClientDataSet dsprog(db);
        steg("time placings (setallstid)", [&] {
            QSqlQuery q = db.exec(QStringLiteral("SELECT plac, tidsplac, stid FROM prog WHERE tvlid = ? ORDER BY spar, id LIMIT 1"),
                                  {tvlid});
            if (q.next() && !q.value(0).toString().trimmed().isEmpty()
                && (q.value(1).isNull() || (q.value(1).toDouble() == 15 && !q.value(2).isNull() && q.value(2).toInt() == 0)))
                setallstid(dm, id, dstvl.asString(QStringLiteral("distans")));
        });
        steg("loading the race's starts", [&] {
            dsprog.setProviderName(QStringLiteral("ProviderProg"));
            dsprog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar, id"));
            dsprog.setParams({tvlid});
            dsprog.open();
        });
        const bool alla = !(Clock::instance().today() > QDate::fromString(datum, Qt::ISODate));
        steg("start updates (uppdatprog)", [&] {
            StartUpdateScope lasFramat(dm, tvlid);
            for (int s = 0; s < dsprog.recordCount(); ++s) {
                dsprog.moveTo(s);
                uppdatprog(dm, typ, dsprog, dstvl, alla);
            }
        });
        steg("track code of the starts", [&] {
            db.exec(QStringLiteral("UPDATE prog SET bana = ? WHERE bana IS NULL AND tvlid = ?"), {bana, tvlid});
        });
        steg("machine-time, post-time and earnings ranks", [&] {
            skapamtidrank(dm, id);
            skapaspartidrank(dm, id);
            skapaintaktrank(dm, id);
        });
        steg("win chance and own odds", [&] { updvinstchans(dm, tvlid); });
        steg("SH values", [&] { skapaSHRank(dm, id); });
        steg("pvalue2 and P2 percentage", [&] {
            skapawinp2(dm, id);
            updv90(dm, typ, id);
        });
        // The bet-count percentage reads s76; the sums then take it in.
        steg("per-race sums", [&] { summorkvadrater3(dm, tvlid); });
        steg("bet-count percentage", [&] { skapaantalstreckprocent(dm, id); });
        steg("per-race sums", [&] { summorkvadrater3(dm, tvlid); });
        steg("commit", [&] { tx.commit(); });
        const bool sist = i == dstvl.recordCount() - 1
                          || sqlDateText(dstvl.value(i + 1, QStringLiteral("datum"))) != datum
                          || dstvl.value(i + 1, QStringLiteral("bana")).toString() != bana;
        if (sist) {
            steg("day end: driver ranks, winners' share, the races' sums of the driver ranks", [&] {
                Transaction dagslut(db);
                skapakuskrank(dm, typ, forsta, sista);
                skapavinstsannolikhet(dm, dm.gettvldag(datum, bana), datum, bana, typ);
                for (int d : dagens)
                    summorkvadrater3(dm, d);
                dagslut.commit();
            });
        }
    }
}

void printSteps(const char *title, const StepTimes &st, int starts, bool countWrites = false)
{
    qint64 summa = 0;
    for (const auto &[namn, steg] : st)
        summa += steg.ms;
    std::printf("  %s:\n", title);
    for (const auto &[namn, steg] : st) {
        std::printf("    %-72s %7.2f s %5.1f %%", namn.c_str(), steg.ms / 1000.0, summa ? 100.0 * steg.ms / summa : 0.0);
        if (countWrites)
            std::printf("  %6.3f write statements per start", starts ? double(steg.writes) / starts : 0.0);
        std::printf("\n");
    }
}

// Rows the server's handlers read for this session so far (index and table reads of every kind).
qint64 rowsRead(const Db &db)
{
    qint64 n = 0;
    QSqlQuery q = db.execDirect(QStringLiteral("SHOW SESSION STATUS LIKE 'Handler_read%'"));
    while (q.next())
        n += q.value(1).toLongLong();
    return n;
}

// One update run over the period from `fran` to `tom`, pass `p` (the first a
// new season: its floors follow), with its figures. `vad` names the season
// in the lines when there is more than one.
void updatePass(const Db &db, Tdm &dm, const char *vad, const char *gang, int p, const QString &fran, const QString &tom)
{
    NullProgress progress;
    NullUpdateStatus status;
    copyTables(db);
    const bool debug = p == 0 && qEnvironmentVariableIsSet("BENCH_DEBUG");
    const QMap<QString, qint64> raknareFore = debug ? sessionCounters(db) : QMap<QString, qint64>();
    const qint64 lastaFore = rowsRead(db);
    const Statements fore = ::status(db);
    const double klientFore = clientCpu();
    const qint64 vantFore = waits();
    const double serverFore = serverCpu(db);
    QElapsedTimer clock;
    clock.start();
    const Uppdateringsresultat r = totaluppdatering(dm, fran, tom, QString(), progress, status);
    const qint64 ms = clock.elapsed();
    const double klient = clientCpu() - klientFore;
    const qint64 vant = waits() - vantFore;
    const double server = serverFore < 0 ? -1 : serverCpu(db) - serverFore;
    const Statements d = ::status(db) - fore;
    const qint64 lasta = rowsRead(db) - lastaFore;
    std::printf("update run, %s%s: %d starts of %d races on %d race days in %.1f s: %.0f starts/s; "
                "%d races and %d day ends failed%s%s\n",
                vad, gang, r.starter, r.lopp, r.dagar, ms / 1000.0, perSecond(r.starter, ms), r.felLopp, r.felDagslut,
                r.forstaFel.isEmpty() ? "" : ", first: ", qPrintable(r.forstaFel));
    const double n = r.starter ? double(r.starter) : 1.0;
    std::printf("  statements per start: %.2f (select %.2f, update %.3f, insert %.3f, delete %.3f); "
                "rows changed per start %.3f\n",
                d.total() / n, d.select / n, d.update / n, d.insert / n, d.del / n, d.rowsChanged / n);
    std::printf("  statements and prepares per start: %.2f (prepares %.2f); round trips (waits for the server) per race %.2f\n",
                (d.requests + d.prepare) / n, d.prepare / n, double(vant) / std::max(1, r.lopp));
    std::printf("  CPU: this program %.1f s (%.0f us per start), database server %s\n", klient, 1e6 * klient / n,
                server < 0 ? "not measured" : qPrintable(QStringLiteral("%1 s").arg(server, 0, 'f', 1)));
    std::printf("  rows read by the server per start: %.1f\n", lasta / n);
    if (p > 0)
        std::printf("  changed by this pass (rows per column): %s\n", qPrintable(changedSinceCopy(db)));
    if (debug) {
        std::printf("  the run's statements (BENCH_DEBUG):\n");
        printCounterChanges(raknareFore, sessionCounters(db), r.lopp, "race");
    }
    std::printf("  end-row digest (%s): %s\n", qPrintable(skrivnaTabeller().join(u',')),
                qPrintable(tableDigest(db, skrivnaTabeller())));
    if (p == 0)
        printFloors(updateFloors(db), ms);
}

// The start-by-start reference over `fran` to `tom`, each step timed.
void lastMonthSteps(const Db &db, Tdm &dm, const QString &fran, const QString &tom, const char *vad)
{
    StepTimes skala;
    const int starter =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum >= ? AND t.datum <= ?"),
                  {fran, tom})
            .toInt();
    QElapsedTimer clock;
    clock.start();
    reference(dm, fran, tom, skala);
    std::printf("start by start over the %sseason's last month: %d starts in %.1f s (%.0f starts/s)\n", vad, starter,
                clock.elapsed() / 1000.0, perSecond(starter, clock.elapsed()));
    printSteps("per step", skala, starter);
}

// Member files served from memory: the import reads them as it reads the member area's.
class FilesInMemory : public MemberFiles
{
public:
    QHash<QString, QByteArray> files;
    QString download(const QString &fileName) override { return decodeMemberText(files.value(fileName)); }
    QString host() const override { return QStringLiteral("bench"); }
};

// The race-day files of `days` generated race days of 2025, imported through
// the race-day import into each of `databases` as a user's database is made,
// then what no race-day file brings (the win-chance tables, the ranking's time
// ranks). Throws DbError when an import stops.
RaceDayImportResult importSeason(int days, const QList<const TestDb *> &databases, int pastLines)
{
    RaceDayFileGenerator::Size size;
    size.days = days;
    size.pastLines = pastLines;
    RaceDayFileGenerator::Season season = RaceDayFileGenerator::generate(size);
    FilesInMemory filer;
    for (const RaceDayFileGenerator::File &f : std::as_const(season.files))
        filer.files.insert(f.name, f.bytes);
    const QStringList entries = season.entries();
    season.files.clear();
    RaceDayImportResult imp;
    for (const TestDb *t : databases) {
        std::unique_ptr<Tdm> dm = dataModule(*t);
        ImportMessages meddelanden;
        NullProgress dagar, rader;
        imp = RaceDayImport(*dm, filer, meddelanden).run(entries, dagar, rader);
        if (imp.outcome != RaceDayImportResult::Klar)
            throw DbError(QStringLiteral("the import stopped: ") + imp.message);
        const Db &db = t->db();
        winTables(db);
        db.exec(QStringLiteral("UPDATE prog p JOIN (SELECT id, ROW_NUMBER() OVER (PARTITION BY tvlid ORDER BY tidsrank, id) AS rt FROM "
                               "(SELECT id, tvlid, 1 + (id * 53 MOD 90) / 10 AS tidsrank FROM prog) y) x ON x.id = p.id "
                               "SET p.tidsrank = 1 + (p.id * 53 MOD 90) / 10, p.ranktid = x.rt"));
    }
    return imp;
}

// A season imported as a user's database is made (importSeason); the update
// run over it twice (new season, second pass), its floors and the
// start-by-start reference over its last month, seen from the first days of
// 2026. Then, on `compareDays` such days in two databases, the run against the
// start-by-start reference, row by row; false when they differ.
bool importedSeason(int days, int compareDays, int pastLines)
{
    FixedClock klocka(QDateTime(QDate(2026, 1, 10), QTime(12, 0)));
    Clock *const forra = &Clock::instance();
    Clock::setInstance(&klocka);
    const auto aterstall = qScopeGuard([forra] { Clock::setInstance(forra); });
    {
        QElapsedTimer clock;
        clock.start();
        TestDb t(QStringLiteral("bench_update_imported"));
        const RaceDayImportResult imp = importSeason(days, {&t}, pastLines);
        const Db &db = t.db();
        std::unique_ptr<Tdm> dm = dataModule(t);
        auto antal = [&db](const char *sql) { return db.scalar(QLatin1String(sql)).toLongLong(); };
        std::printf("imported season: %d race days, %lld races, %lld starts, %lld horses, %lld past-race lines (%.1f a horse), "
                    "%lld lines not stored, in %.1f s\n",
                    imp.racedays, antal("SELECT COUNT(*) FROM tvl"), antal("SELECT COUNT(*) FROM prog"),
                    antal("SELECT COUNT(*) FROM horse"), antal("SELECT COUNT(*) FROM lopp"),
                    double(antal("SELECT COUNT(*) FROM lopp")) / std::max<qint64>(1, antal("SELECT COUNT(*) FROM horse")),
                    qint64(imp.ejSparade.size()), clock.elapsed() / 1000.0);
        const char *const gangar[] = {"new season", "second pass"};
        for (int p = 0; p < 2; ++p)
            updatePass(db, *dm, "imported season, ", gangar[p], p, QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"));
        lastMonthSteps(db, *dm, QStringLiteral("2025-12-01"), QStringLiteral("2025-12-31"), "imported ");
    }
    TestDb a(QStringLiteral("bench_update_imported_run"));
    TestDb b(QStringLiteral("bench_update_imported_ref"));
    importSeason(compareDays, {&a, &b}, pastLines);
    std::unique_ptr<Tdm> dma = dataModule(a);
    std::unique_ptr<Tdm> dmb = dataModule(b);
    NullProgress progress;
    NullUpdateStatus status;
    const Uppdateringsresultat r =
        totaluppdatering(*dma, QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), QString(), progress, status);
    StepTimes steps;
    reference(*dmb, QStringLiteral("2025-01-01"), QStringLiteral("2025-12-31"), steps);
    const QString skillnad = firstTableDifference(a.db(), b.db(), {"prog", "tvl", "tvlsum", "tvlkva", "tvldag", "mtid"}, "run",
                                                  "start by start");
    if (!skillnad.isEmpty()) {
        std::printf("DIFFERENCE on the imported comparison period: %s\n", qPrintable(skillnad));
        return false;
    }
    std::printf("imported comparison period: %d starts of %d races; the run and the start-by-start reference hold the same "
                "rows (prog, tvl, tvlsum, tvlkva, tvldag, mtid)\n",
                r.starter, r.lopp);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    SeasonGenerator::Size size;
    if (argc > 1)
        size.days = std::max(1, atoi(argv[1]));
    size.horses = std::max(200, size.days * 12000 / 900);
    // A fifth of the horses come without a home track, and the season's last
    // days are still to be run: their starts get the register figures, and a
    // horse without a home track gets one there.
    size.withoutHomeTrack = 0.2;
    size.unrunDays = std::max(1, size.days / 30);
    const int compareDays = argc > 2 ? std::max(1, atoi(argv[2])) : 40;
    const int passes = argc > 3 ? std::clamp(atoi(argv[3]), 0, 3) : 3;
    const int hardDays = argc > 4 ? std::max(1, atoi(argv[4])) : 120;
    const int importedDays = argc > 5 ? std::max(0, atoi(argv[5])) : 120;
    const int importedPastLines = argc > 6 ? std::max(1, atoi(argv[6])) : 8;
    // The season lies in 2024; the runs look at it from the first days of 2025.
    FixedClock klocka(QDateTime(QDate(2025, 1, 10), QTime(12, 0)));
    Clock::setInstance(&klocka);
    int exitCode = 0;

    try {
        {
            TestDb t(QStringLiteral("bench_update"));
            QElapsedTimer clock;
            clock.start();
            const SeasonGenerator::Counts c = SeasonGenerator::generate(t.db(), size);
            complete(t.db(), size.horses);
            std::printf("generated: %lld race days, %lld races, %lld starts, %lld horses, %lld past-race lines in %.1f s\n",
                        c.tvldag, c.tvl, c.prog, c.horse, c.lopp, clock.elapsed() / 1000.0);
            std::unique_ptr<Tdm> dm = dataModule(t);
            const char *const gangar[] = {"new season", "second pass", "unchanged season"};
            for (int p = 0; p < passes; ++p)
                updatePass(t.db(), *dm, "", gangar[p], p, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"));
            // Where the time goes at the size of a season: the last month, step by step (unchanged after the runs).
            lastMonthSteps(t.db(), *dm, QStringLiteral("2024-12-01"), QStringLiteral("2024-12-31"), "");
            std::printf("peak memory: %ld MB\n", peakMegabytes());
        }

        // A harder season: half the horses without a home track, forty past
        // races a horse before the season, and each day's races from the eighth
        // on outside the pool bets (class "U" once updated).
        {
            SeasonGenerator::Size hard = size;
            hard.days = hardDays;
            hard.horses = std::max(200, hardDays * 12000 / 900);
            hard.pastLines = 40;
            hard.withoutHomeTrack = 0.5;
            hard.firstOutsidePools = 8;
            hard.unrunDays = std::max(1, hardDays / 30);
            hard.seed = 20240315;
            TestDb t(QStringLiteral("bench_update_hard"));
            const SeasonGenerator::Counts c = SeasonGenerator::generate(t.db(), hard);
            complete(t.db(), hard.horses);
            std::unique_ptr<Tdm> dm = dataModule(t);
            NullProgress progress;
            NullUpdateStatus status;
            copyTables(t.db());
            const bool debug = qEnvironmentVariableIsSet("BENCH_DEBUG");
            const QMap<QString, qint64> raknareFore = debug ? sessionCounters(t.db()) : QMap<QString, qint64>();
            const qint64 lastaFore = rowsRead(t.db());
            const Statements fore = ::status(t.db());
            const double klientFore = clientCpu();
            const qint64 vantFore = waits();
            const double serverFore = serverCpu(t.db());
            QElapsedTimer clock;
            clock.start();
            const Uppdateringsresultat r = totaluppdatering(*dm, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"),
                                                            QString(), progress, status);
            const qint64 ms = clock.elapsed();
            const double klient = clientCpu() - klientFore;
            const qint64 vant = waits() - vantFore;
            const double server = serverFore < 0 ? -1 : serverCpu(t.db()) - serverFore;
            const Statements d = ::status(t.db()) - fore;
            const qint64 lasta = rowsRead(t.db()) - lastaFore;
            const double n = r.starter ? double(r.starter) : 1.0;
            std::printf("update run, harder season (%lld race days, %lld past-race lines, %d races of class U): %d starts in %.1f s: "
                        "%.0f starts/s; %d races failed; %.2f statements per start\n",
                        c.tvldag, c.lopp,
                        t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvl WHERE division = 'U'")).toInt(), r.starter,
                        ms / 1000.0, perSecond(r.starter, ms), r.felLopp, d.total() / n);
            std::printf("  statements and prepares per start: %.2f (prepares %.2f); round trips (waits for the server) per race %.2f; "
                        "CPU of this program %.1f s (%.0f us per start)\n",
                        (d.requests + d.prepare) / n, d.prepare / n, double(vant) / std::max(1, r.lopp), klient, 1e6 * klient / n);
            std::printf("  select %.2f, update %.3f, insert %.3f per start; CPU of the database server %s; rows read by the server "
                        "per start %.1f\n",
                        d.select / n, d.update / n, d.insert / n,
                        server < 0 ? "not measured" : qPrintable(QStringLiteral("%1 s").arg(server, 0, 'f', 1)), lasta / n);
            if (debug) {
                std::printf("  the run's statements (BENCH_DEBUG):\n");
                printCounterChanges(raknareFore, sessionCounters(t.db()), r.lopp, "race");
            }
            std::printf("  end-row digest (%s): %s\n", qPrintable(skrivnaTabeller().join(u',')),
                        qPrintable(tableDigest(t.db(), skrivnaTabeller())));
            printFloors(updateFloors(t.db()), ms);
            lastMonthSteps(t.db(), *dm, QStringLiteral("2024-12-01"), QStringLiteral("2024-12-31"), "harder ");
        }

        if (importedDays > 0 && !importedSeason(importedDays, compareDays, importedPastLines))
            exitCode = 2;

        // The comparison: the same smaller period in two databases.
        SeasonGenerator::Size small = size;
        small.days = compareDays;
        small.horses = std::max(200, compareDays * 12000 / 900);
        small.unrunDays = std::max(1, compareDays / 10);
        TestDb a(QStringLiteral("bench_update_run"));
        TestDb b(QStringLiteral("bench_update_ref"));
        for (const TestDb *t : {&a, &b}) {
            SeasonGenerator::generate(t->db(), small);
            complete(t->db(), small.horses);
        }
        std::unique_ptr<Tdm> dma = dataModule(a);
        std::unique_ptr<Tdm> dmb = dataModule(b);
        NullProgress progress;
        NullUpdateStatus status;
        QElapsedTimer clock;
        clock.start();
        const Uppdateringsresultat r =
            totaluppdatering(*dma, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), QString(), progress, status);
        const qint64 msRun = clock.elapsed();
        StepTimes steps;
        clock.restart();
        reference(*dmb, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), steps);
        const qint64 msRef = clock.elapsed();
        std::printf("comparison period: %d starts of %d races; run %.1f s (%.0f starts/s), start by start %.1f s (%.0f starts/s)\n",
                    r.starter, r.lopp, msRun / 1000.0, perSecond(r.starter, msRun), msRef / 1000.0,
                    perSecond(r.starter, msRef));
        printSteps("per step of the start-by-start reference, new period", steps, r.starter);
        const QString skillnad = firstTableDifference(a.db(), b.db(), {"prog", "tvl", "tvlsum", "tvlkva", "tvldag"}, "run", "start by start");
        if (skillnad.isEmpty()) {
            std::printf("the run and the start-by-start reference hold the same rows (prog, tvl, tvlsum, tvlkva, tvldag)\n");
        } else {
            std::printf("DIFFERENCE: %s\n", qPrintable(skillnad));
            exitCode = 2;
        }
        // What the routines still send once the period holds what they compute (counted, so not a speed).
        StepTimes igen;
        reference(*dmb, QStringLiteral("2024-01-01"), QStringLiteral("2024-12-31"), igen, true);
        printSteps("write statements per step of the start-by-start reference, unchanged period", igen, r.starter, true);
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        Clock::setInstance(nullptr);
        return 1;
    }
    Clock::setInstance(nullptr);
    return exitCode;
}
