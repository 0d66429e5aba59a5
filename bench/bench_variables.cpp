// A generated season (about 900 race days, 10 000 races, 110 000 starts, each
// horse with about eight past-race lines before the season) in a new database,
// with sire, dam-sire, trainer, owner and track registers added; then:
// - the variables of every start, race day by race day in date order as the
//   update run takes them: the actual posts of each race, the day's driver
//   starts, then the start update of every start, one transaction per race;
//   on the new season, a second time, and once more on the unchanged season;
// - the walk-forward statistics from scratch (sires, trainers, owners, home
//   tracks, sex and age).
// Prints starts per second, statements per start and peak memory.
//
//   bench_variables [race days, default 900]

#include "ClientDataSet.h"
#include "Clock.h"
#include "DriverFigures.h"
#include "Progress.h"
#include "RegisterWalks.h"
#include "SeasonGenerator.h"
#include "SexAgeStatistics.h"
#include "StartUpdate.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TimeStatementScope.h"
#include "Verklspar.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

double perSecond(qint64 rows, qint64 ms) { return ms > 0 ? rows * 1000.0 / ms : 0; }

long peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

struct Statements
{
    qint64 select = 0, update = 0, insert = 0, del = 0, execute = 0, prepare = 0;
    qint64 total() const { return select + update + insert + del; }
};

Statements status(const Db &db)
{
    Statements s;
    QSqlQuery q = db.exec(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN "
                                         "('Com_select', 'Com_update', 'Com_insert', 'Com_delete', 'Com_stmt_execute', 'Com_stmt_prepare')"));
    while (q.next()) {
        const QString n = q.value(0).toString();
        const qint64 v = q.value(1).toLongLong();
        if (n == u"Com_select")
            s.select = v;
        else if (n == u"Com_update")
            s.update = v;
        else if (n == u"Com_insert")
            s.insert = v;
        else if (n == u"Com_delete")
            s.del = v;
        else if (n == u"Com_stmt_execute")
            s.execute = v;
        else
            s.prepare = v;
    }
    return s;
}

Statements operator-(const Statements &a, const Statements &b)
{
    return {a.select - b.select, a.update - b.update, a.insert - b.insert, a.del - b.del, a.execute - b.execute,
            a.prepare - b.prepare};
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

// Every race of the season in date order, as the update run takes them.
qint64 updateSeason(Tdm &dm, const QList<Race> &races, qint64 &starts, qint64 &failed, qint64 &msStartUpdates,
                    Statements &startStatements)
{
    const Db &db = dm.db();
    QElapsedTimer all;
    all.start();
    QString dag;
    QString typ;
    starts = failed = msStartUpdates = 0;
    startStatements = {};
    for (const Race &r : races) {
        if (r.datum + r.bana != dag) {
            dag = r.datum + r.bana;
            typ = dm.gettvltyp(r.datum, r.bana);
            int forsta = 0, sista = 0;
            dm.getfirstlasttvlid(r.datum, r.bana, forsta, sista);
            const int historik =
                dm.gettvlidfromdatum(QDate::fromString(r.datum, Qt::ISODate).addDays(-dm.kuskdgr).toString(Qt::ISODate));
            QList<int> kuskar;
            QSqlQuery k = db.exec(QStringLiteral("SELECT DISTINCT kusk FROM prog WHERE tvlid BETWEEN ? AND ? AND kusk > 0"),
                                  {forsta, sista});
            while (k.next())
                kuskar << k.value(0).toInt();
            laddakuskstat(dm, historik, forsta, kuskar);
        }
        try {
            Transaction tx(db);
            verklspar(dm, r.id, r.startsatt);
            ClientDataSet tvl(db);
            tvl.setProviderName(QStringLiteral("ProviderTvl"));
            tvl.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE id = ?"));
            tvl.setParams({r.id});
            tvl.open();
            ClientDataSet prog(db);
            prog.setProviderName(QStringLiteral("ProviderProg"));
            prog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar"));
            prog.setParams({r.id});
            prog.open();
            QElapsedTimer t;
            const Statements fore = status(db);
            t.start();
            for (int i = 0; i < prog.recordCount(); ++i) {
                prog.moveTo(i);
                uppdatprog(dm, typ, prog, tvl, false);
            }
            msStartUpdates += t.elapsed();
            const Statements d = status(db) - fore;
            startStatements.select += d.select - 1; // the status query itself
            startStatements.update += d.update;
            startStatements.insert += d.insert;
            startStatements.del += d.del;
            startStatements.execute += d.execute;
            startStatements.prepare += d.prepare;
            starts += prog.recordCount();
            tx.commit();
        } catch (const std::exception &e) {
            if (++failed == 1)
                std::fprintf(stderr, "race %d failed: %s\n", r.id, e.what());
        }
    }
    return all.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SeasonGenerator::Size size;
    if (argc > 1)
        size.days = std::max(1, atoi(argv[1]));
    size.horses = std::max(200, size.days * 12000 / 900);
    // The season lies in 2024; the runs look at it from the first days of 2025.
    FixedClock klocka(QDateTime(QDate(2025, 1, 10), QTime(12, 0)));
    Clock::setInstance(&klocka);

    try {
        TestDb t(QStringLiteral("bench_variables"));
        QElapsedTimer clock;
        clock.start();
        const SeasonGenerator::Counts c = SeasonGenerator::generate(t.db(), size);
        registers(t.db(), size.horses);
        std::printf("generated: %lld race days, %lld races, %lld starts, %lld horses, %lld past-race lines in %.1f s\n",
                    c.tvldag, c.tvl, c.prog, c.horse, c.lopp, clock.elapsed() / 1000.0);

        Tdm dm(nullptr, QString());
        dm.useConnection(t.connectionName());
        dm.installningglobala();
        dm.skapabakframarr();

        QList<Race> races;
        {
            QSqlQuery q = t.db().exec(QStringLiteral("SELECT id, datum, bana, startsatt FROM tvl ORDER BY datum, bana, id"));
            while (q.next())
                races.append({q.value(0).toInt(), q.value(1).toDate().toString(Qt::ISODate), q.value(2).toString(), q.value(3).toString()});
        }

        // The first pass stores a few inputs of the same start's own figures (its machine time
        // for the mean, its best time for the estimates, its prize for the prize mean); the
        // second takes them in, and the third finds the season unchanged.
        for (const char *gang : {"new season", "second pass", "unchanged season"}) {
            qint64 starts = 0, failed = 0, msStarts = 0;
            Statements st;
            // As the update run does: the time conversion keeps its statements prepared.
            TimeStatementScope forbereddaSatser(dm);
            const qint64 ms = updateSeason(dm, races, starts, failed, msStarts, st);
            std::printf("start update, %s: %lld starts of %lld races (%lld races failed) in %.1f s: %.0f starts/s overall, "
                        "%.0f starts/s in the start updates\n",
                        gang, starts, qint64(races.size()), failed, ms / 1000.0, perSecond(starts, ms), perSecond(starts, msStarts));
            std::printf("  statements per start: %.2f (select %.2f, update %.3f, insert %.3f, delete %.3f); "
                        "prepared executions %.2f, prepares %.2f\n",
                        starts ? double(st.total()) / starts : 0.0, starts ? double(st.select) / starts : 0.0,
                        starts ? double(st.update) / starts : 0.0, starts ? double(st.insert) / starts : 0.0,
                        starts ? double(st.del) / starts : 0.0, starts ? double(st.execute) / starts : 0.0,
                        starts ? double(st.prepare) / starts : 0.0);
        }

        NullProgress progress;
        const qint64 antal = t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM prog")).toLongLong();
        const std::pair<const char *, std::function<void()>> walks[] = {
            {"sires and dam sires", [&] { arvberak(dm, progress); }},
            {"trainers", [&] { tranarberak2(dm, progress); }},
            {"owners", [&] { agarberak3(dm, progress); }},
            {"home tracks", [&] { banberak(dm, progress); }},
            {"sex and age", [&] { konalderberak(dm, progress); }},
        };
        for (const auto &[namn, walk] : walks) {
            const Statements fore = status(t.db());
            clock.restart();
            walk();
            const qint64 ms = clock.elapsed();
            const Statements d = status(t.db()) - fore;
            std::printf("walk of %s: %lld starts in %.2f s: %.0f starts/s, %.2f statements per start\n", namn, antal, ms / 1000.0,
                        perSecond(antal, ms), double(d.total()) / antal);
        }
        std::printf("peak memory: %ld MB\n", peakMegabytes());
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        Clock::setInstance(nullptr);
        return 1;
    }
    Clock::setInstance(nullptr);
    return 0;
}
