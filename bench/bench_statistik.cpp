// Every statistic of the Statistik menu over a generated season (about 900
// race days, 10 000 races, 110 000 starts): each start gets a ranking value,
// rank and P2 class from its odds, each race day's legs follow its bet type,
// and each day an all-correct payout. Prints the time of the season's load
// and of each statistic, with the statements it sent and the rows it wrote.
//
//   bench_statistik [race days, default 900]

#include "Abcd.h"
#include "BenchSupport.h"
#include "ClientDataSet.h"
#include "DbError.h"
#include "EgnaScript.h"
#include "Kuskstatistik.h"
#include "OvrigStatistik.h"
#include "P2Odds.h"
#include "Progress.h"
#include "RsumStat.h"
#include "SeasonGenerator.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Vinstchans.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <cstdio>
#include <functional>

namespace {

// Fills in the columns the statistics read, with a few set-based statements run in the server
// instead of one per row. Beyond the ranking, values are worked out from row ids with MOD, so the
// same generated rows give the same prepared season.
void prepareSeason(const Db &db)
{
    // The window functions sit in a derived table because an UPDATE's SET cannot hold them. With
    // id as last tie-breaker no two starts in a race share a rank. pvalue adds at most 0.6 to the
    // rank, so it sorts as the rank does. pvalue2 spreads the field over classes 1 to 16: with 11
    // starts, rank 1 gives 1, rank 2 gives 1 + 16 DIV 11 = 2 and rank 11 gives 1 + 160 DIV 11 =
    // 15.
    db.exec(QStringLiteral("UPDATE prog p JOIN (SELECT id, RANK() OVER (PARTITION BY tvlid ORDER BY v25, spar, id) AS r, "
                           "COUNT(*) OVER (PARTITION BY tvlid) AS n FROM prog) x ON x.id = p.id "
                           "SET p.`rank` = x.r, p.pvalue = x.r + (p.id MOD 7) / 10, p.pvalue2 = 1 + (x.r - 1) * 16 DIV x.n, "
                           "p.v46 = p.id MOD 30, p.v7 = p.id MOD 12, p.v29 = p.id MOD 13, p.kusk = 1 + p.id MOD 400"));
    const struct { const char *typ; int legs; } legs[] = {{"V86", 8}, {"V75", 7}, {"V65", 6}, {"V64", 6}, {"V5", 5}, {"V4", 4}};
    for (const auto &l : legs) {
        const QString typ = QString::fromLatin1(l.typ);
        // A bet type fills one of the three leg columns and zeroes the other two. The zero is
        // written with a placeholder so that the statement takes the same four values whichever
        // column is in use.
        const QString v86 = typ == u"V86" ? QStringLiteral("IF(t.lopp <= ?, t.lopp, 0)") : QStringLiteral("0 + 0 * ?");
        const QString v75 = typ == u"V75" ? QStringLiteral("IF(t.lopp <= ?, t.lopp, 0)") : QStringLiteral("0 + 0 * ?");
        // The four types other than V86 and V75 share this column. On a V64 day race 3 becomes leg
        // 3, while race 7 lies past the six legs and gets 0.
        const QString v5 = typ != u"V86" && typ != u"V75" ? QStringLiteral("IF(t.lopp <= ?, t.lopp, 0)") : QStringLiteral("0 + 0 * ?");
        db.exec(QStringLiteral("UPDATE tvl t JOIN tvldag d ON d.datum = t.datum AND d.bana = t.bana "
                               "SET t.v86 = %1, t.v75 = %2, t.v5 = %3 WHERE d.typ = ?")
                    .arg(v86, v75, v5),
                {l.legs, l.legs, l.legs, typ});
    }
    db.exec(QStringLiteral("UPDATE prog p JOIN tvl t ON t.id = p.tvlid SET p.bana = t.bana"));
    // Each day's payouts; about one day in twelve a jackpot.
    db.exec(QStringLiteral("INSERT INTO utd (id, datum, bana, typ, ratt8, ratt7, ratt6, ratt5, ratt4) "
                           "SELECT id, datum, bana, typ, IF(id MOD 12 = 0, 0, 50000 + id MOD 997 * 100), "
                           "IF(id MOD 12 = 0, 0, 20000 + id MOD 991 * 50), 400 + id MOD 97, 40 + id MOD 13, 10 FROM tvldag"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 days; the 900 applies only when no argument is given.
    const int days = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 900;
    try {
        TestDb t(QStringLiteral("benchstatistik"));
        const Db &db = t.db();
        // Declared after t, so it is destroyed before the test database it came from.
        std::unique_ptr<Tdm> dm = t.attachDataModule();
        QElapsedTimer gen;
        gen.start();
        SeasonGenerator::Size size;
        size.days = days;
        const SeasonGenerator::Counts c = SeasonGenerator::generate(db, size);
        prepareSeason(db);
        std::printf("load: %lld race days, %lld races, %lld starts generated and prepared in %.1f s\n", c.tvldag, c.tvl, c.prog,
                    gen.elapsed() / 1000.0);
        // The bounds span 110 years, so that the statistics are asked for the whole season and not
        // a part of it.
        const QString from = QStringLiteral("1990-01-01"), tom = QStringLiteral("2099-12-31");
        NullProgress p;
        // Runs one statistic and prints a line for it. kor does the work and returns the number
        // for the rows column, so anything it does to find that number is timed and counted as
        // well.
        auto mat = [&](const char *namn, const std::function<qint64()> &kor) {
            const Statements fore = status(db);
            QElapsedTimer tid;
            tid.start();
            const qint64 rader = kor();
            // Read before the second status call, which keeps the cost of asking for the counters
            // out of the time.
            const double s = tid.nsecsElapsed() / 1e9;
            const Statements d = status(db) - fore;
            std::printf("%-34s %8.3f s  %6lld rows  %5lld requests\n", namn, s, rader, d.requests);
        };
        mat("Vinster per rank (vpla)", [&] {
            berakvpla(*dm, from, tom);
            // This count runs inside the measured call and adds its own query to the time and the
            // requests.
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM vpla")).toLongLong();
        });
        mat("P2 Odds, six bet types (winp2)", [&] {
            for (const QString &typ : p2typer())
                berakwinp2(*dm, typ, from, tom);
            // Counted once after the last type, so the figure is what the table holds then, not a
            // sum over the six calls.
            return db.scalar(QStringLiteral("SELECT COUNT(*) FROM winp2")).toLongLong();
        });
        mat("Ranksumma-Statistik, six types", [&] {
            qint64 n = 0;
            for (const RsTyp &typ : rstyper())
                n += berakna2(*dm, typ, from, tom, p).skrivna;
            return n;
        });
        mat("Ranksumma per pris V75 (500 kr)", [&] {
            RsAnalys a;
            a.prisgrans = 500;
            // The figure here is the size of the returned result, not a count of rows read back
            // from a table.
            return qint64(ranksummaperpris(*dm, *rstyp(QStringLiteral("V75")), from, a, p).size());
        });
        mat("Fram/Bakspår (framspar)", [&] {
            berakframspar(*dm, from);
            // A fixed number, not a count: the line shows 24 rows whatever the call did.
            return qint64(24);
        });
        mat("Uppehåll, Galopp, Raka segrar", [&] {
            qint64 n = 0;
            for (Lopvariabel v : {Lopvariabel::Uppehall, Lopvariabel::Galopp, Lopvariabel::Raka})
                n += beraklopvariabel(*dm, v, from).size();
            return n;
        });
        mat("Kuskstatistik per bana (kuskban)", [&] { return qint64(kuskstatistik(*dm, 100000)); });
        mat("Statistik per ABCD, three groupings", [&] {
            qint64 n = 0;
            for (QChar typ : {u'D', u'A', u'E'}) {
                // Built anew for each grouping, so the three runs differ in typ alone.
                AbcdVal val;
                val.alla = true;
                val.typ = typ;
                val.utanDatum = true;
                val.modell = QStringLiteral("XXXZ");
                n += berakabcd(*dm, val);
            }
            return n;
        });
        // The script's connection and data set are created and destroyed within the call, so their
        // cost is measured together with the query and the file. Grouping by bana makes the row
        // figure a number of tracks, not of races.
        mat("Egna script: a query and its .skv", [&] {
            const ScriptKonnection k(db);
            ClientDataSet ds(db);
            oppnascript(k, ds, QStringLiteral("SELECT bana, COUNT(*) AS lopp, AVG(antilopp) AS snitt FROM tvl GROUP BY bana"));
            sparaskv(ds, QStringLiteral("/tmp/bench_statistik.skv"));
            return qint64(ds.recordCount());
        });
    } catch (const DbError &e) {
        // An error in the load or in a statistic ends the whole run with code 1; lines already
        // printed stand, and the remaining statistics are not run.
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
