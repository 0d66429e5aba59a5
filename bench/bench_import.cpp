// A season of race-day files (about 900 race days, 10 000 races, 110 000
// starts, each horse with about eight past-race lines), served by a local
// web server with basic authentication and imported into a new database.
// Prints the generation and import times, starts per second and peak memory.
//
//   bench_import [race days, default 900]

#include "BenchSupport.h"
#include "CredentialStore.h"
#include "FileNames.h"
#include "ImportMessages.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "Progress.h"
#include "RaceDayFileGenerator.h"
#include "RaceDayImport.h"
#include "Tdm.h"
#include "TestDb.h"
#include "WeekList.h"

#include <QCoreApplication>
#include <QDir>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QSqlQuery>

#include <QFile>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

namespace {

// Prints a line every `every` race days.
struct DayProgress : NullProgress
{
    QElapsedTimer *clock = nullptr;
    int done = 0, total = 0, every = 100;
    void start(const QString &, int t) override { total = t; }
    bool advance(int) override
    {
        if (++done % every == 0)
            std::printf("  %d/%d race days, %.1f s\n", done, total, clock->elapsed() / 1000.0), std::fflush(stdout);
        return true;
    }
};

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? std::max(1, atoi(argv[1])) : 900;
    MemoryCredentialStore store;
    CredentialStore::setInstance(&store);

    LocalHttpServer server(QStringLiteral("medlem"), QStringLiteral("bänk"));
    if (!server.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    // The files are written by a child process, so that the peak memory
    // measured here is the import's and not the generator's.
    QTemporaryDir work;
    const QString entriesFile = work.filePath(QStringLiteral("entries.txt"));
    const QString filesDir = work.filePath(QStringLiteral("filer"));
    QElapsedTimer t;
    t.start();
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        RaceDayFileGenerator::Size size;
        size.days = days;
        const RaceDayFileGenerator::Season season = RaceDayFileGenerator::generate(size);
        // A copy on disk besides: the floor reads the member files from there.
        QDir().mkpath(filesDir);
        for (const RaceDayFileGenerator::File &fil : season.files) {
            server.put(QStringLiteral("medlem/") + fil.name, fil.bytes);
            QFile kopia(filesDir + u'/' + fil.name);
            if (!kopia.open(QIODevice::WriteOnly) || kopia.write(fil.bytes) != fil.bytes.size())
                _exit(1);
        }
        QFile f(entriesFile);
        if (!f.open(QIODevice::WriteOnly))
            _exit(1);
        f.write(QStringLiteral("%1 %2 %3\n").arg(season.starts).arg(season.lines).arg(season.bytes).toUtf8());
        f.write(season.entries().join(u'\n').toUtf8());
        f.close();
        _exit(0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "generating the files failed\n");
        return 1;
    }
    QFile f(entriesFile);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    QStringList rows = QString::fromUtf8(f.readAll()).split(u'\n');
    const QStringList counts = rows.takeFirst().split(u' ');
    struct
    {
        QStringList entries;
        qint64 starts, lines, bytes;
    } season{rows, counts.value(0).toLongLong(), counts.value(1).toLongLong(), counts.value(2).toLongLong()};
    std::printf("generated %lld race days, %lld starts, %lld lines, %.1f MB in %.1f s\n", qint64(season.entries.size()),
                season.starts, season.lines, season.bytes / 1e6, t.elapsed() / 1000.0);
    const long kbBeforeImport = peakKb();

    try {
        TestDb db(QStringLiteral("bench_import"));
        // The data module connects as the program does, with its cached race days and sums.
        QTemporaryDir dir;
        QFile host(dir.filePath(QStringLiteral("plvhost.txt")));
        QFile base(dir.filePath(QStringLiteral("plvdb.txt")));
        if (!host.open(QIODevice::WriteOnly) || !base.open(QIODevice::WriteOnly))
            return 1;
        host.write("localhost\nroot\n");
        base.write(db.databaseName().toUtf8());
        host.close();
        base.close();
        Tdm dm(nullptr, dir.path());
        dm.DataModuleCreate();
        if (!dm.connected()) {
            std::fprintf(stderr, "the data module did not connect\n");
            return 1;
        }
        MemberArea area({QStringLiteral("http://127.0.0.1:%1").arg(server.port()), QStringLiteral("medlem"), QStringLiteral("bänk")});
        ImportMessages status;
        RaceDayImport run(dm, area, status);
        QElapsedTimer imp;
        imp.start();
        DayProgress dayProgress;
        dayProgress.clock = &imp;
        NullProgress lines;
        const RaceDayImportResult r = run.run(season.entries, dayProgress, lines);
        const double s = imp.elapsed() / 1000.0;
        if (r.outcome != RaceDayImportResult::Klar) {
            std::fprintf(stderr, "import stopped: %s\n", qPrintable(r.message));
            return 1;
        }
        const qint64 prog = db.db().scalar(QStringLiteral("SELECT COUNT(*) FROM prog")).toLongLong();
        const qint64 lopp = db.db().scalar(QStringLiteral("SELECT COUNT(*) FROM lopp")).toLongLong();
        const qint64 horse = db.db().scalar(QStringLiteral("SELECT COUNT(*) FROM horse")).toLongLong();
        std::printf("imported %d race days, %lld starts, %lld past races, %lld horses in %.1f s\n", r.racedays, prog, lopp, horse, s);
        std::printf("%.0f starts/s, %.0f lines/s, %d error boxes\n", prog / s, r.lines / s, status.errors);
        std::printf("peak memory %.1f MB (%.1f MB before the import)\n", peakKb() / 1024.0, kbBeforeImport / 1024.0);
        // What the run asked of the server over its connection.
        std::printf("statements:");
        for (const char *namn : {"Com_select", "Com_insert", "Com_update", "Com_savepoint", "Com_commit", "Com_stmt_prepare"}) {
            QSqlQuery q = dm.db().exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(namn)));
            if (q.next())
                std::printf(" %s %lld", namn + 4, q.value(1).toLongLong());
        }
        std::printf("\n");
        const qint64 satser = [&] {
            qint64 n = 0;
            for (const char *namn : {"Com_select", "Com_insert", "Com_update", "Com_delete", "Com_savepoint", "Com_rollback_to_savepoint"}) {
                QSqlQuery q = dm.db().exec(QStringLiteral("SHOW SESSION STATUS LIKE '%1'").arg(QLatin1String(namn)));
                if (q.next())
                    n += q.value(1).toLongLong();
            }
            return n;
        }();
        std::printf("%.2f statements per start (selects, inserts, updates, deletes, savepoints)\n", double(satser) / std::max<qint64>(1, prog));
        const QStringList tabeller{"tvldag", "tvl", "pris", "prog", "horse", "hingst", "tranare", "agare", "kusk", "lopp",
                                   "tvlsum", "tvlkva"};
        // The end rows' fingerprint: two builds that leave the same one left the same rows.
        std::printf("fingerprint: %s\n", qPrintable(tableDigest(db.db(), tabeller)));
        // The floor: the same end rows written to empty copies of the tables as
        // multi-row INSERTs in one transaction.
        QList<FloorTable> golv;
        for (const QString &t : tabeller) {
            db.db().execDirect(QStringLiteral("CREATE TABLE golv_%1 LIKE %1").arg(t));
            golv << floorRows(db.db(), QStringLiteral("golv_") + t, QStringLiteral("SELECT * FROM %1").arg(t), false);
        }
        const FloorResult f = writeFloor(db.db(), golv);
        std::printf("bulk floor: the same %lld rows by %lld multi-row INSERTs in one transaction in %.2f s (%.2f s of it the server's)\n",
                    f.rows, f.statements, f.ms / 1000.0, f.serverMs / 1000.0);
        std::printf("import / floor: %.1f x\n", f.ms > 0 ? s * 1000.0 / f.ms : 0.0);

        // The floor of the job's own form: one scan of its input (every member
        // file read from disk, split into lines and record fields), then the
        // end rows written to empty tables in one transaction, 1,000 rows to a
        // multi-row INSERT. Timed together.
        for (FloorTable &t : golv) {
            db.db().execDirect(QStringLiteral("DROP TABLE %1").arg(t.target));
            t.target.replace(QStringLiteral("golv_"), QStringLiteral("golv2_"));
            db.db().execDirect(QStringLiteral("CREATE TABLE %1 LIKE %2").arg(t.target, t.target.mid(6)));
        }
        QElapsedTimer skan;
        skan.start();
        qint64 falt = 0, lasta = 0;
        for (const QString &entry : season.entries) {
            QFile fil(filesDir + u'/' + raceDayFileName(entryDatum(entry), entryBana(entry)));
            if (!fil.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "the floor cannot read %s\n", qPrintable(fil.fileName()));
                return 1;
            }
            const QString text = QString::fromUtf8(fil.readAll());
            for (const QStringView rad : QStringView(text).split(u'\n')) {
                if (rad.isEmpty())
                    continue;
                ++lasta;
                falt += rad.mid(1).split(u';').size();
            }
        }
        const qint64 skanMs = skan.elapsed();
        const FloorResult f2 = writeFloor(db.db(), golv, 1000);
        const qint64 golvMs = skanMs + f2.ms;
        std::printf("job-form floor: %lld lines (%lld fields) scanned from disk in %.2f s, the same %lld rows by %lld "
                    "INSERTs of 1,000 rows in one transaction in %.2f s; together %.2f s\n",
                    lasta, falt, skanMs / 1000.0, f2.rows, f2.statements, f2.ms / 1000.0, golvMs / 1000.0);
        std::printf("import / job-form floor: %.1f x\n", golvMs > 0 ? s * 1000.0 / golvMs : 0.0);
        if (prog != season.starts)
            std::fprintf(stderr, "expected %lld starts\n", season.starts);
    } catch (const DbError &e) {
        std::fprintf(stderr, "database: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
