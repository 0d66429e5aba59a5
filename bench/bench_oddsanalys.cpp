// The odds analysis and the stability values over every race day of a
// generated season (about 900 race days, 10 000 races, 110 000 starts) with
// six stored odds snapshots a race (about 60 000 rows of `odds`): each day
// is read, analysed and written as the odds-analysis and stability windows
// load it (the day's races, starters and snapshots read once; the classes
// and start odds, then the stability values and marks written one
// transaction per race). Prints days, races and starts per second of each,
// the statements sent and peak memory.
//
//   bench_oddsanalys [race days, default 900]

#include "BenchSupport.h"
#include "Clock.h"
#include "SeasonGenerator.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Ttvloas.h"
#include "Ttvlstabs.h"
#include "UnitLib.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>

namespace {
constexpr int Bilder = 6;

// The odds of a post in snapshot k (0..5): a level of its own and a drift.
int odds(int tvlid, int spar, int k)
{
    return std::max(11, 20 + (tvlid * 31 + spar * 97) % 300 + k * ((tvlid + spar) % 7 - 3) * 5);
}

void snapshots(const Db &db)
{
    QList<QPair<int, int>> lopp; // race id, posts
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT tvlid, MAX(spar) FROM prog GROUP BY tvlid ORDER BY tvlid"));
        while (q.next())
            lopp << qMakePair(q.value(0).toInt(), std::min(20, q.value(1).toInt()));
    }
    int id = 0;
    QStringList rader;
    auto skriv = [&] {
        if (rader.isEmpty())
            return;
        QString kol = QStringLiteral("id, tvlid, kr, tid");
        for (int s = 1; s <= 20; ++s)
            kol += QStringLiteral(", n%1").arg(s);
        db.exec(QStringLiteral("INSERT INTO odds (%1) VALUES %2").arg(kol, rader.join(u',')));
        rader.clear();
    };
    for (const auto &[tvlid, spar] : std::as_const(lopp)) {
        for (int k = 0; k < Bilder; ++k) {
            QString r = QStringLiteral("(%1, %2, %3, '%4'").arg(++id).arg(tvlid).arg(50000 * (k + 1) * (k + 1)).arg(
                QStringLiteral("1%1:%2").arg(k).arg(k * 7 % 60, 2, 10, QLatin1Char('0')));
            for (int s = 1; s <= 20; ++s)
                r += s <= spar ? QStringLiteral(", %1").arg(odds(tvlid, s, k)) : QStringLiteral(", NULL");
            rader << r + u')';
        }
        if (rader.size() >= 600)
            skriv();
    }
    skriv();
    // The current odds are the last snapshot's.
    db.exec(QStringLiteral("UPDATE prog SET v25 = GREATEST(11, 20 + MOD(tvlid * 31 + spar * 97, 300) + %1 * (MOD(tvlid + spar, 7) - 3) * 5)")
                .arg(Bilder - 1));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 900;
    FixedClock clock(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
    Clock::setInstance(&clock);
    try {
        TestDb t(QStringLiteral("benchoddsanalys"));
        const Db &db = t.db();
        QElapsedTimer timer;
        timer.start();
        SeasonGenerator::Size size;
        size.days = days;
        size.horses = std::max(200, days * 40 / 3);
        const SeasonGenerator::Counts c = SeasonGenerator::generate(db, size);
        snapshots(db);
        const qint64 bilder = db.scalar(QStringLiteral("SELECT COUNT(*) FROM odds")).toLongLong();
        std::printf("season: %lld race days, %lld races, %lld starts, %lld snapshots, generated in %.1f s\n", c.tvldag, c.tvl,
                    c.prog, bilder, timer.elapsed() / 1000.0);
        db.exec(QStringLiteral("UPDATE parm SET startproc = 30, stabilitet = 50, negodds = 20, posodds = 20, stabmaxodds = 100 WHERE id = 1"));

        Tdm dm(nullptr, QString());
        dm.useConnection(t.connectionName());
        dm.installningglobala();
        QList<QPair<QString, QString>> dagar;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT datum, bana FROM tvldag ORDER BY id"));
            while (q.next())
                dagar << qMakePair(sqldatum(q.value(0)), q.value(1).toString());
        }

        auto kor = [&](const char *namn, auto steg) {
            const Statements fore = status(db);
            QElapsedTimer tt;
            tt.start();
            qint64 lopp = 0, starter = 0;
            int fel = 0;
            for (const auto &[datum, bana] : std::as_const(dagar)) {
                const auto [l, s, f] = steg(datum, bana);
                lopp += l;
                starter += s;
                fel += f;
            }
            const qint64 ms = tt.elapsed();
            const Statements efter = status(db);
            std::printf("%-18s %6.2f s  %7.0f days/s  %8.0f races/s  %9.0f starts/s  refused races %d\n", namn, ms / 1000.0,
                        perSecond(dagar.size(), ms), perSecond(lopp, ms), perSecond(starter, ms), fel);
            std::printf("%-18s statements: %lld select, %lld update, %lld round trips (%.1f a day)\n", "", efter.select - fore.select,
                        efter.update - fore.update, efter.requests - fore.requests,
                        dagar.isEmpty() ? 0.0 : double(efter.requests - fore.requests) / dagar.size());
        };
        struct Tal
        {
            qint64 lopp, starter;
            int fel;
        };
        kor("odds analysis", [&](const QString &datum, const QString &bana) {
            Ttvloas a;
            a.lastvl(dm, datum, bana);
            qint64 s = 0;
            for (int i = 0; i < a.Count(); ++i)
                s += a.GetObject(i)->progoas.Count();
            return Tal{a.Count(), s, int(a.fel.size())};
        });
        kor("stability values", [&](const QString &datum, const QString &bana) {
            Ttvlstabs a;
            a.lastvl(dm, datum, bana);
            qint64 s = 0;
            for (int i = 0; i < a.Count(); ++i)
                s += a.GetObject(i)->progoas.Count();
            return Tal{a.Count(), s, int(a.fel.size())};
        });
        const qint64 klass = db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog WHERE v26 BETWEEN 1 AND 6")).toLongLong();
        const qint64 bort = db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog WHERE bort = 'X'")).toLongLong();
        std::printf("starts with an odds class %lld, marked for removal %lld; peak memory %ld MB\n", klass, bort, peakMegabytes());
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    Clock::setInstance(nullptr);
    return 0;
}
