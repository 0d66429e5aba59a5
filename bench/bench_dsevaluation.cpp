// "Utvärdering Ranksumma" of a V75 system over generated past race days: each
// day seven legs of 12 starters with ranking values, bet-share ranks, shares
// and front/back classes, and a payout row whose winners are drawn weighted
// towards the best-ranked horses. The run builds each day's frame within the
// stake (reducing it by a rank-sum interval as it grows), grades the kept
// rows and writes the day's ek row. Prints days per second, the stake and
// winnings over the period, the statements sent and the peak memory.
//
//   bench_dsevaluation [race days, default 300] [stake in kr, default 500] [rounds, default 3]

#include "BenchSupport.h"
#include "BulkRows.h"
#include "DbError.h"
#include "Evaluation.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cstdio>

namespace {

void generate(const Db &db, int days)
{
    QRandomGenerator rng(4711);
    BulkRows dagar(QStringLiteral("tvldag"), {QStringLiteral("id"), QStringLiteral("datum"), QStringLiteral("bana"),
                                              QStringLiteral("typ"), QStringLiteral("oms")});
    BulkRows lopp(QStringLiteral("tvl"), {QStringLiteral("id"), QStringLiteral("datum"), QStringLiteral("bana"),
                                          QStringLiteral("lopp"), QStringLiteral("v5"), QStringLiteral("v75"),
                                          QStringLiteral("v86")});
    BulkRows prog(QStringLiteral("prog"), {QStringLiteral("id"), QStringLiteral("tvlid"), QStringLiteral("horseid"),
                                           QStringLiteral("spar"), QStringLiteral("pvalue"), QStringLiteral("rank"),
                                           QStringLiteral("v39"), QStringLiteral("v40"), QStringLiteral("v25")});
    BulkRows utd(QStringLiteral("utd"), {QStringLiteral("id"), QStringLiteral("datum"), QStringLiteral("bana"),
                                         QStringLiteral("typ"), QStringLiteral("vinnare1"), QStringLiteral("vinnare2"),
                                         QStringLiteral("vinnare3"), QStringLiteral("vinnare4"), QStringLiteral("vinnare5"),
                                         QStringLiteral("vinnare6"), QStringLiteral("vinnare7"), QStringLiteral("ratt7"),
                                         QStringLiteral("ratt6"), QStringLiteral("ratt5")});
    const QDate start(2024, 1, 6);
    for (int d = 1; d <= days; ++d) {
        const QString datum = start.addDays(7 * (d - 1) / 2 + (d % 2)).toString(Qt::ISODate);
        const QString bana = d % 2 ? QStringLiteral("S") : QStringLiteral("J");
        dagar.add({d, datum, bana, QStringLiteral("V75"), 50000000});
        QVariantList u{d, datum, bana, QStringLiteral("V75")};
        for (int leg = 1; leg <= 7; ++leg) {
            const int tvlid = d * 10 + leg;
            lopp.add({tvlid, datum, bana, leg, 0, leg, 0});
            // Ranking values ascending with some noise; the bet-share rank mostly follows.
            std::array<double, 12> pv{};
            for (int s = 0; s < 12; ++s)
                pv[std::size_t(s)] = 1 + s * 1.3 + rng.bounded(100) / 60.0;
            std::array<int, 12> ordning{};
            for (int s = 0; s < 12; ++s)
                ordning[std::size_t(s)] = s;
            std::sort(ordning.begin(), ordning.end(), [&](int a, int b) { return pv[std::size_t(a)] < pv[std::size_t(b)]; });
            for (int r = 0; r < 12; ++r) {
                const int s = ordning[std::size_t(r)];
                prog.add({tvlid * 100 + s + 1, tvlid, 100000 + tvlid * 100 + s, s + 1, pv[std::size_t(s)], r + 1,
                          std::min(12, r + 1 + int(rng.bounded(3)) - 1 > 0 ? r + 1 + int(rng.bounded(3)) - 1 : 1),
                          std::max(1, 40 / (r + 1)), 15 + r * 40});
            }
            // A winner among the best-ranked, now and then a long shot.
            const int w = rng.bounded(10) < 7 ? int(rng.bounded(3)) : int(rng.bounded(12));
            u << ordning[std::size_t(w)] + 1;
        }
        u << 100000 + int(rng.bounded(400000)) << 900 + int(rng.bounded(3000)) << 40 + int(rng.bounded(200));
        utd.add(u);
    }
    dagar.insert(db);
    lopp.insert(db);
    prog.insert(db);
    utd.insert(db);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? std::atoi(argv[1]) : 300;
    const double stake = argc > 2 ? std::atof(argv[2]) : 500;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    try {
        TestDb t(QStringLiteral("benchdsevaluation"));
        const Db &db = t.db();
        std::unique_ptr<Tdm> dm = t.attachDataModule();
        QElapsedTimer gen;
        gen.start();
        generate(db, days);
        std::printf("generated %d V75 race days (%d starts) in %.1f s\n", days, days * 7 * 12, gen.elapsed() / 1000.0);
        ds::EvalSettings s;
        s.typ = QStringLiteral("V75");
        s.datum1 = QStringLiteral("2024-01-01");
        s.datum2 = QStringLiteral("2030-12-31");
        s.prize = stake;
        s.filters.ranksummin = 9;
        s.filters.ranksummax = 30;
        s.grans = {3, 6, 10, 40};
        for (int r = 1; r <= rounds; ++r) {
            const Statements before = status(db);
            QElapsedTimer timer;
            timer.start();
            const ds::EvalResult res = ds::utvardera(*dm, s);
            const qint64 ms = timer.elapsed();
            const Statements st = status(db) - before;
            double insats = 0;
            for (const ds::EkRad &e : res.rader)
                insats += e.insats;
            std::printf("round %d: %d days in %lld ms = %.1f days/s; stake %.0f kr, won %lld kr, %s; "
                        "%lld requests (%lld select, %lld insert); peak %ld MB\n",
                        r, res.summa.dagar, ms, perSecond(res.summa.dagar, ms), insats, qlonglong(res.summa.vinst),
                        qPrintable(ds::antalRattText(res.summa)), st.requests, st.select, st.insert, peakMegabytes());
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
