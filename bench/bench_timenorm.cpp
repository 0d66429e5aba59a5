// A generated season (about 900 race days, 10 000 races, 110 000 starts, each
// horse with about eight past-race lines before the season) in a new database;
// then the two long runs of the time conversion on it:
// - the rebuild of the post-position conversion table from every start;
// - the machine-time references: for every start in date order its last, best
//   and machine time, which measures each race's reference the first time one
//   of its horses needs it, written back to the start as the machine-time
//   window does (one transaction per race day).
// Prints rows per second for each and the peak memory.
//
//   bench_timenorm [race days, default 900]

#include "Lasttid.h"
#include "OmrSparBygg.h"
#include "Progress.h"
#include "SeasonGenerator.h"
#include "Tdm.h"
#include "TestDb.h"
#include "TimeStatementScope.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SeasonGenerator::Size size;
    if (argc > 1)
        size.days = std::max(1, atoi(argv[1]));
    size.horses = std::max(200, size.days * 12000 / 900);

    try {
        TestDb t(QStringLiteral("bench_timenorm"));
        QElapsedTimer clock;
        clock.start();
        const SeasonGenerator::Counts c = SeasonGenerator::generate(t.db(), size);
        std::printf("generated: %lld race days, %lld races, %lld starts, %lld horses, %lld past-race lines in %.1f s\n",
                    c.tvldag, c.tvl, c.prog, c.horse, c.lopp, clock.elapsed() / 1000.0);

        Tdm dm(nullptr, QString());
        dm.useConnection(t.connectionName());
        dm.installningglobala();

        NullProgress progress;
        clock.restart();
        const OmrSparResultat r = diffar2(dm, progress);
        const qint64 msOmrspar = clock.elapsed();
        std::printf("omrspar rebuild: %lld start rows, %d horses with a reference, %d cells written in %.2f s: "
                    "%.0f start rows/s\n",
                    r.startrader, r.hastar, r.rader, msOmrspar / 1000.0, perSecond(r.startrader, msOmrspar));

        struct Start
        {
            int id, horseid, tvlid;
            QString v43, datum, bana, lopp, distans;
        };
        QList<Start> starter;
        {
            QSqlQuery q = t.db().exec(QStringLiteral(
                "SELECT p.id, p.horseid, p.tvlid, p.v43, t.datum, t.bana, t.lopp, t.distans "
                "FROM prog p JOIN tvl t ON t.id = p.tvlid ORDER BY t.datum, t.id, p.spar"));
            while (q.next())
                starter.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                                q.value(4).toDate().toString(QStringLiteral("yyyy-MM-dd")), q.value(5).toString(),
                                q.value(6).toString(), q.value(7).toString()});
        }
        t.db().exec(QStringLiteral("DELETE FROM mtid"));
        const auto statements = [&] {
            return t.db().scalar(QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                                "WHERE VARIABLE_NAME = 'COM_STMT_EXECUTE'")).toLongLong();
        };
        const qint64 satserFore = statements();
        clock.restart();
        qint64 skrivna = 0;
        TimeStatementScope forbereddaSatser(dm);
        std::unique_ptr<Transaction> dag;
        QString aktuellDag;
        for (const Start &s : starter) {
            const QString nyckel = s.datum + QLatin1Char('|') + s.bana;
            if (nyckel != aktuellDag) {
                if (dag)
                    dag->commit();
                dag = std::make_unique<Transaction>(t.db());
                aktuellDag = nyckel;
            }
            QString tid1, tid2, tid3, tid4, senplac;
            int sentvlid = 0;
            lasttid2(dm, s.horseid, s.datum, s.bana, s.lopp, s.v43, s.distans, s.tvlid, tid1, tid2, tid3, tid4, senplac,
                     sentvlid);
            if (tid3.trimmed().isEmpty())
                tid3 = tid1;
            if (tid1 >= u"100" && tid2 >= u"100" && tid3 >= u"100") {
                t.db().exec(QStringLiteral("UPDATE prog SET v21 = ?, v30 = ?, v41 = ?, v42 = ? WHERE id = ?"),
                            {tid3.trimmed().toInt(), tid4.toInt(), tid2.trimmed().toInt(), tid1.trimmed().toInt(), s.id});
                ++skrivna;
            }
        }
        if (dag)
            dag->commit();
        const qint64 msMtid = clock.elapsed();
        const qint64 satser = statements() - satserFore - 1;
        const int mtidRader = t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM mtid")).toInt();
        const int utlRader = t.db().scalar(QStringLiteral("SELECT COUNT(*) FROM utlmtid")).toInt();
        std::printf("machine-time references: %lld starts (%lld written), %d race references, %d foreign records "
                    "in %.2f s: %.0f starts/s, %.1f statements per start\n",
                    qint64(starter.size()), skrivna, mtidRader, utlRader, msMtid / 1000.0,
                    perSecond(starter.size(), msMtid), double(satser) / std::max<qsizetype>(1, starter.size()));
        std::printf("peak memory: %ld MB\n", peakMegabytes());
    } catch (const DbError &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
