// The automatic comments over a generated season (about 900 race days, 10 000
// races, 110 000 starts): the twenty rules run day by day as "Beräkna ny
// kommentarstatistik" runs them, then the statistics run "Lägg till
// kommentarstatistik" over every hit, twice (the second on unchanged data,
// which must give the same table). Prints races per second, hits per second,
// peak memory and the statements per race day.
//
//   bench_kommentarer [race days, default 900]
//
// Exit code 2 when the rerun of the statistics gives another table.

#include "BenchSupport.h"
#include "CommentRules.h"
#include "Kommentarstatistik.h"
#include "Progress.h"
#include "Random.h"
#include "SeasonGenerator.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {
class TystProgress : public Progress
{
public:
    void start(const QString &, int) override {}
    bool advance(int = 1) override { return true; }
    void setText(const QString &) override {}
    void finish() override {}
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SeasonGenerator::Size size;
    if (argc > 1)
        size.days = QString::fromLocal8Bit(argv[1]).toInt();
    TestDb t(QStringLiteral("bench_kommentarer"));
    const Db &db = t.db();
    QElapsedTimer klocka;
    klocka.start();
    const SeasonGenerator::Counts n = SeasonGenerator::generate(db, size);
    // The figures the rules read, drawn once with a fixed seed.
    db.exec(QStringLiteral("UPDATE prog SET v3 = FLOOR(RAND(7) * 20), v9 = FLOOR(RAND() * 10), v10 = FLOOR(RAND() * 900000), "
                           "v11 = FLOOR(RAND() * 600000), v12 = FLOOR(RAND() * 50), v13 = FLOOR(RAND() * 40), "
                           "v15 = FLOOR(RAND() * 40), v19 = FLOOR(RAND() * 40), v21 = FLOOR(RAND() * 300), "
                           "v22 = FLOOR(RAND() * 300), v25 = 11 + FLOOR(RAND() * 400), v27 = FLOOR(RAND() * 30), "
                           "v29 = FLOOR(RAND() * 30), v33 = FLOOR(RAND() * 30), v40 = FLOOR(RAND() * 60), "
                           "v41 = FLOOR(RAND() * 300), v42 = FLOOR(RAND() * 300)"));
    std::printf("season: %lld race days, %lld races, %lld starts, loaded in %.1f s\n", n.tvldag, n.tvl, n.prog,
                klocka.elapsed() / 1000.0);

    std::unique_ptr<Tdm> dm = t.attachDataModule();
    const QString from = db.scalar(QStringLiteral("SELECT MIN(datum) FROM tvl")).toDate().toString(Qt::ISODate);
    const QString tom = db.scalar(QStringLiteral("SELECT MAX(datum) FROM tvl")).toDate().toString(Qt::ISODate);
    SeededRandom slump(4711);
    TystProgress progress;

    Statements fore = status(db);
    klocka.restart();
    const Kommentarperiod p = kommentarperiod(*dm, from, tom, progress, slump);
    const qint64 ms = klocka.elapsed();
    Statements efter = status(db);
    std::printf("comment rules: %d race days, %lld races in %.1f s = %.0f races/s, %d hits = %.0f hits/s, "
                "%.1f statements per race day, %lld failed days\n",
                p.dagar, n.tvl, ms / 1000.0, perSecond(n.tvl, ms), p.antalKommentarer, perSecond(p.antalKommentarer, ms),
                p.dagar ? double(efter.total() - fore.total()) / p.dagar : 0.0, qint64(p.fel.size()));

    QString forsta;
    for (int varv = 1; varv <= 2; ++varv) {
        fore = status(db);
        klocka.restart();
        Kommentarstatistik::berakna(*dm, progress);
        const qint64 sms = klocka.elapsed();
        efter = status(db);
        std::printf("statistics run %d: %d hits in %.2f s = %.0f hits/s, %lld statements\n", varv, p.antalKommentarer,
                    sms / 1000.0, perSecond(p.antalKommentarer, sms), efter.total() - fore.total());
        const QString digest = tableDigest(db, {"kommreg", "kommstat"});
        if (varv == 1)
            forsta = digest;
        else if (digest != forsta) {
            std::printf("the rerun of the statistics gave another table\n");
            return 2;
        }
    }
    std::printf("peak memory: %ld MB\n", peakMegabytes());
    return 0;
}
