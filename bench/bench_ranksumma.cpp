// The rank-sum estimate over a generated season (about 900 race days, 10 000
// races, 110 000 starts): each start gets a bet-share rank and share from its
// odds (about one start in a hundred without a share, which leaves its day
// out when it won a leg), each race day's legs follow its bet type, and each day an
// all-correct payout of 50 * 1.25^rank sum with a random spread. Every bet
// type is fitted over the whole season as "Beräkna" does it: the candidate
// days, the fit, and the store of period, terms and days. Prints the time of
// each part, the days used, the statements sent and the plan of the day query
// (which indexes it uses).
//
//   bench_ranksumma [race days, default 900] [rounds, default 3]

#include "BenchSupport.h"
#include "DbError.h"
#include "Ranksumma.h"
#include "SeasonGenerator.h"
#include "TestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <cstdio>

namespace {

// Bet shares from the odds, and each day's legs by its bet type: V86 eight
// legs, V75 seven, V65 and V64 six, V5 five, V4 four.
void prepareSeason(const Db &db)
{
    db.exec(QStringLiteral("UPDATE prog p JOIN (SELECT id, RANK() OVER (PARTITION BY tvlid ORDER BY v25, spar) AS r "
                           "FROM prog) x ON x.id = p.id SET p.v39 = x.r, p.v40 = GREATEST(1, 40 DIV x.r)"));
    // A few starts without a bet share, so that some days are left out of the fit.
    db.exec(QStringLiteral("UPDATE prog SET v40 = NULL WHERE id % 97 = 0"));
    const struct { const char *typ; int legs; } legs[] = {{"V86", 8}, {"V75", 7}, {"V65", 6}, {"V64", 6}, {"V5", 5}, {"V4", 4}};
    for (const auto &l : legs) {
        const QString typ = QString::fromLatin1(l.typ);
        const QString v86 = typ == u"V86" ? QStringLiteral("IF(t.lopp <= ?, t.lopp, 0)") : QStringLiteral("0 + 0 * ?");
        const QString v75 = typ == u"V75" ? QStringLiteral("IF(t.lopp <= ?, t.lopp, 0)") : QStringLiteral("0 + 0 * ?");
        const QString v5 = typ != u"V86" && typ != u"V75" ? QStringLiteral("IF(t.lopp <= ?, t.lopp, 0)") : QStringLiteral("0 + 0 * ?");
        db.exec(QStringLiteral("UPDATE tvl t JOIN tvldag d ON d.datum = t.datum AND d.bana = t.bana "
                               "SET t.v86 = %1, t.v75 = %2, t.v5 = %3 WHERE d.typ = ?")
                    .arg(v86, v75, v5),
                {l.legs, l.legs, l.legs, typ});
    }
    // Each day's payout for all correct from the leg winners' ranks.
    QSqlQuery q = db.exec(QStringLiteral(
        "SELECT d.id, d.datum, d.bana, d.typ, SUM(p.v39) FROM tvldag d "
        "JOIN tvl t ON t.datum = d.datum AND t.bana = d.bana AND (t.v86 > 0 OR t.v75 > 0 OR t.v5 > 0) "
        "JOIN prog p ON p.tvlid = t.id AND p.plac = '1' GROUP BY d.id, d.datum, d.bana, d.typ"));
    QRandomGenerator rng(20240101);
    QVariantList v;
    int n = 0;
    auto flush = [&] {
        if (n == 0)
            return;
        QStringList rows;
        for (int i = 0; i < n; ++i)
            rows << QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?)");
        db.exec(QStringLiteral("INSERT INTO utd (id, datum, bana, typ, ratt8, ratt7, ratt6, ratt5, ratt4) VALUES ")
                    + rows.join(u','),
                v);
        v.clear();
        n = 0;
    };
    std::vector<QVariantList> days;
    while (q.next())
        days.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    for (const QVariantList &d : days) {
        const QString typ = d[3].toString();
        const int legs = typ == u"V86" ? 8 : typ == u"V75" ? 7 : typ == u"V5" ? 5 : typ == u"V4" ? 4 : 6;
        const double spread = std::pow(10.0, (rng.generateDouble() - 0.5) * 0.6);
        const qint64 payout = std::min<qint64>(2000000000, std::llround(50 * std::pow(1.25, d[4].toInt()) * spread));
        v << d[0] << d[1] << d[2] << typ;
        for (int k = 8; k >= 4; --k)
            v << (k == legs ? payout : 0);
        if (++n == 200)
            flush();
    }
    flush();
}

void explain(const Db &db)
{
    QSqlQuery q = db.exec(QStringLiteral(
        "EXPLAIN SELECT d.id, d.datum, d.bana, u.ratt7, SUM(CASE WHEN p.v39 > 0 THEN p.v39 ELSE 0 END) AS rs, "
        "SUM(CASE WHEN p.v40 IS NOT NULL THEN 1 ELSE 0 END) AS n FROM tvldag d JOIN utd u ON u.id = d.id "
        "JOIN tvl t ON t.datum = d.datum AND t.bana = d.bana AND t.v75 > 0 "
        "JOIN prog p ON p.tvlid = t.id AND p.plac = '1' "
        "WHERE d.typ = 'V75' AND d.datum >= '2000-01-01' AND d.datum <= '2030-12-31' AND u.ratt7 > 0 "
        "GROUP BY d.id, d.datum, d.bana, u.ratt7 HAVING rs > 0 ORDER BY rs, d.datum, d.bana, d.id"));
    const QSqlRecord r = q.record();
    while (q.next())
        std::printf("  plan: %-2s %-6s type %-7s key %-22s rows %s\n", qPrintable(q.value(r.indexOf("table")).toString()),
                    "", qPrintable(q.value(r.indexOf("type")).toString()),
                    qPrintable(q.value(r.indexOf("key")).toString()), qPrintable(q.value(r.indexOf("rows")).toString()));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 900;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    try {
        TestDb t(QStringLiteral("benchranksumma"));
        const Db &db = t.db();
        QElapsedTimer gen;
        gen.start();
        SeasonGenerator::Size size;
        size.days = days;
        const SeasonGenerator::Counts c = SeasonGenerator::generate(db, size);
        prepareSeason(db);
        std::printf("season: %lld race days, %lld races, %lld starts, %lld payouts, prepared in %.1f s\n", c.tvldag,
                    c.tvl, c.prog, db.scalar(QStringLiteral("SELECT COUNT(*) FROM utd")).toLongLong(),
                    gen.elapsed() / 1000.0);
        explain(db);

        for (int round = 1; round <= rounds; ++round) {
            double total = 0;
            for (int h = 1; h <= Ranksumma::Huvuden; ++h) {
                const Statements before = status(db);
                QElapsedTimer tid;
                tid.start();
                const std::vector<Ranksumma::Dag> dagar = Ranksumma::lasDagar(db, h, QStringLiteral("2000-01-01"),
                                                                              QStringLiteral("2030-12-31"));
                const double las = tid.nsecsElapsed() / 1e6;
                const Ranksumma::Anpassning f = Ranksumma::anpassa(dagar);
                const double fit = tid.nsecsElapsed() / 1e6 - las;
                if (f.ok())
                    Ranksumma::spara(db, h, f, QStringLiteral("2000-01-01"), QStringLiteral("2030-12-31"));
                const double all = tid.nsecsElapsed() / 1e6;
                total += all;
                const Statements s = status(db) - before;
                std::printf("round %d %-3s: %4zu candidate days, %4d used, F %9.1f, A %8.2f, R %.4f; "
                            "read %6.2f ms, fit %5.3f ms, store %6.2f ms, total %6.2f ms; %lld requests\n",
                            round, qPrintable(Ranksumma::huvudTyp(h)), dagar.size(), f.ant(), f.fvarde, f.a, f.r, las,
                            fit, all - las - fit, all, s.requests);
            }
            std::printf("round %d: all six bet types in %.1f ms, peak %ld MB\n", round, total, peakMegabytes());
        }
    } catch (const DbError &e) {
        std::printf("database: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
