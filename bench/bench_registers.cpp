// The registers and the horse card on a generated season (about 900 race
// days, 10 000 races, 110 000 starts) with 30 000 horses: how long each
// register takes to open and show its first screen, how long a prefix search
// answers, how long the horse card of a horse with 200 past races takes to
// read, and the trainer statistics and best bets of a year.
//
//   bench_registers [race days, default 900]

#include "BenchSupport.h"
#include "BestBets.h"
#include "DriverRegister.h"
#include "HorseCard.h"
#include "Payouts.h"
#include "Progress.h"
#include "RegisterModel.h"
#include "Registers.h"
#include "SeasonGenerator.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TrainerStatistics.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <functional>

namespace {

// Reads the whole of /proc/loadavg as one trimmed line. Where the file can't be opened the answer
// is "?", so the benchmark still runs and only the printed figure is lost.
QString load()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QStringLiteral("?");
}

// Best of three: the figure the user sees once the server has the table in memory.
double ms(const std::function<void()> &f)
{
    // Starts far above a plausible run time, so the first round always replaces it.
    double bast = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        bast = std::min(bast, t.nsecsElapsed() / 1e6);
    }
    return bast;
}

// Opens the register and reads the rows of a first screen (30), as the grid would.
void oppna(const Db &db, const RegisterDef &s, const QString &prefix = QString())
{
    // A new model for each call, so every round of ms() pays for opening the register again. With
    // a prefix, setFilter() takes the place of open(); the two are never both called here.
    RegisterModel m(db, s);
    if (!prefix.isEmpty())
        m.setFilter(prefix);
    else
        m.open();
    // A register with fewer than 30 rows is read to its end, an empty one not at all. The values
    // are thrown away; only the reading counts.
    for (int r = 0; r < std::min(30, m.rowCount()); ++r)
        for (int c = 0; c < m.columnCount(); ++c)
            m.data(m.index(r, c));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SeasonGenerator::Size size;
    // Text that is no number gives 0 from atoi and is raised to 1 day. Without an argument the
    // generator's own default stands.
    if (argc > 1)
        size.days = std::max(1, atoi(argv[1]));
    size.horses = 30000;
    try {
        TestDb t(QStringLiteral("bench_registers"));
        const Db &db = t.db();
        QElapsedTimer clock;
        clock.start();
        const SeasonGenerator::Counts c = SeasonGenerator::generate(db, size);
        // Registers of a realistic size, and a horse with 200 past races.
        db.exec("INSERT INTO tranare (id, namn, segrar, starter, proc) SELECT seq, CONCAT('TRÄNARE ', LPAD(seq, 5, '0')), "
                "seq % 50, 100, seq % 40 FROM seq_1_to_3000");
        // The seq_1_to_N tables come from MariaDB's Sequence engine. The zero padding decides what
        // a prefix search hits: "ÄGARE 1" matches 10000 to 19999, 10 000 rows, and "TRÄNARE 01"
        // matches 01000 to 01999, 1 000 rows.
        db.exec("INSERT INTO agare (id, namn) SELECT seq, CONCAT('ÄGARE ', LPAD(seq, 5, '0')) FROM seq_1_to_20000");
        db.exec("INSERT INTO hingst (id, namn, proc, mproc) SELECT seq, CONCAT('HINGST ', LPAD(seq, 4, '0')), seq % 30, seq % 20 "
                "FROM seq_1_to_2000");
        db.exec("INSERT INTO kusk (nr, namn) SELECT seq, CONCAT('Kusk ', LPAD(seq, 4, '0')) FROM seq_1_to_2500");
        // The modulo keeps each reference within the ids inserted above, and the 1 + avoids 0,
        // which has no row: id 3000 gets tranarid 1. The factor 7 sets the two hingst references
        // apart: id 1 gets hingstid 2 and morfarid 8.
        db.exec("UPDATE horse SET tranarid = 1 + id % 3000, agarid = 1 + id % 20000, hingstid = 1 + id % 2000, "
                "morfarid = 1 + (id * 7) % 2000");
        // The same formula as horse.tranarid, so a start and its horse name the same trainer.
        db.exec("UPDATE prog SET tranarnr = 1 + horseid % 3000");
        const int hast = db.scalar("SELECT MIN(id) FROM horse").toInt();
        // The highest id in use, or 0 for an empty table. The new rows take the 200 ids after it
        // and can't collide with generated ones.
        const int forsta = db.scalar("SELECT COALESCE(MAX(id), 0) FROM lopp").toInt();
        // One race every nine days backwards, from 2023-12-23 (seq 1) to 2019-01-27 (seq 200), all
        // before the date the horse card is opened for below.
        db.exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, distans, tid, placering, odds, kusk, verklspar) "
                "SELECT ? + seq, ?, DATE_SUB('2024-01-01', INTERVAL seq * 9 DAY), 'S', 1 + seq % 12, 1 + seq % 12, '2140', "
                "CONCAT(150 + seq % 9), CONCAT(1 + seq % 9), '45', 'kusk', 1 + seq % 12 FROM seq_1_to_200",
                {forsta, hast});
        // Payout rows of the V75 days.
        db.exec("INSERT INTO utd (id, datum, bana, typ, ratt7, ratt6, ratt5) SELECT id, datum, bana, typ, 100000, 500, 50 "
                "FROM tvldag WHERE typ IN ('V75', 'V86', 'V64', 'V5', 'V4')");
        // The counts are those the generator returned, so the 200 races added afterwards are not
        // in them, while the time includes all the inserts above.
        std::printf("generated: %lld race days, %lld races, %lld starts, %lld horses, %lld past-race lines in %.1f s\n",
                    c.tvldag, c.tvl, c.prog, c.horse, c.lopp, clock.elapsed() / 1000.0);
        std::printf("load average before the runs: %s\n", qPrintable(load()));

        Tdm dm(nullptr, QString());
        // Puts dm on the test database's connection before its first use below.
        dm.useConnection(t.connectionName());
        dm.installningglobala();

        RegisterDef hastar;
        hastar.table = QStringLiteral("horse");
        hastar.key = QStringLiteral("id");
        hastar.columns = {RegisterDef::Column{QStringLiteral("namn"), QStringLiteral("Namn")}};
        hastar.orders = {RegisterDef::Order{QStringLiteral("Namn"), QStringLiteral("namn")}};
        hastar.searchField = QStringLiteral("namn");

        // One line of the printed table. An empty prefix makes oppna() open the whole register
        // instead of searching.
        struct Fall
        {
            const char *namn;
            RegisterDef regdef;
            QString prefix;
        };
        const QList<Fall> fall = {
            {"horses (30 000) open", hastar, {}},
            {"horses prefix, 11 111 rows", hastar, QStringLiteral("Häst 1")},
            {"horses prefix, 11 rows", hastar, QStringLiteral("Häst 299")},
            {"trainers open", tranareRegister(), {}},
            {"trainers prefix search", tranareRegister(), QStringLiteral("TRÄNARE 01")},
            {"owners open", agareRegister(), {}},
            {"owners prefix search", agareRegister(), QStringLiteral("ÄGARE 1")},
            {"stallions open", hingstRegister(), {}},
            {"stallion's offspring", hastarRegister(HastarAv::Hingst, 7), {}},
            {"tracks open", banRegister(), {}},
            {"drivers open", DriverRegister::kuskRegister(), {}},
            {"payouts open", Payouts::utdRegister(dm), {}},
        };
        // Capturing by reference works because ms() has finished calling the lambda before it
        // returns.
        for (const Fall &f : fall)
            std::printf("%-28s %8.1f ms\n", f.namn, ms([&] { oppna(db, f.regdef, f.prefix); }));

        // One figure for both parts of the card: loading the horse and showing the first 30 of its
        // past races.
        const double kort = ms([&] {
            laddaHastkort(dm, hast, QStringLiteral("2024-06-01"), QStringLiteral("S"), true);
            oppna(db, loppRegister(dm, hast));
        });
        std::printf("%-28s %8.1f ms (200 past races)\n", "horse card", kort);

        // The year ends at the last generated race day, not today, so the period covers the season
        // whenever the benchmark is run.
        const QDate till = QDate::fromString(db.scalar("SELECT MAX(datum) FROM tvldag").toDate().toString(Qt::ISODate), Qt::ISODate);
        const QDate fran = till.addDays(-365);
        NullProgress p;
        int tranare = 0;
        // Each of the three rounds overwrites the count, so the one printed is from the last
        // round, while the time is from the fastest.
        const double ts = ms([&] { tranare = TrainerStatistics::berakna(dm, {fran, till, 365, 50}); });
        std::printf("%-28s %8.1f ms (%d trainers)\n", "trainer statistics, a year", ts, tranare);
        QList<BestBets::Rad> rader;
        QString fel;
        const double bb = ms([&] { rader = BestBets::starta(dm, fran, till, 10000, false, p, fel); });
        std::printf("%-28s %8.1f ms (%lld race days)\n", "best bets, a year", bb, qlonglong(rader.size()));
        // Read again to set against the figure before the runs: a clear rise can mean that other
        // work on the machine disturbed the times.
        std::printf("load average after the runs: %s; peak memory %ld MB\n", qPrintable(load()), peakMegabytes());
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
