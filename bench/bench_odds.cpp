// One odds tick of a V75 day on a generated season (about 900 race days,
// 10 000 races, 110 000 starts): the odds file of the day's last race day
// (about 11 races, 120 starts, 7 V75 legs; a P line per start, an O line per
// race) is served by a local lighttpd with basic authentication and loaded
// from the member area, fetch to ranked races, as the odds window's timer
// does it; each tick brings new odds and a higher turnover. Every race of the
// day is ranked on a total equation of four terms (one on the pool odds) and
// gets its own odds. Prints the time of each tick split into the fetch, the
// reading of the file, the odds updates and the ranking, and the statements
// sent to the server.
//
//   bench_odds [race days, default 900] [ticks, default 5]

#include "BenchSupport.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "HttpClient.h"
#include "ImportStatus.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "OddsFile.h"
#include "OddsImport.h"
#include "Progress.h"
#include "SeasonGenerator.h"
#include "Tdm.h"
#include "TestDb.h"
#include "UnitLib.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Notes when the ranking of the races begins.
class Stopwatch : public Progress
{
public:
    explicit Stopwatch(const QElapsedTimer &t) : m_t(t) {}
    void start(const QString &text, int) override
    {
        if (text.contains(QLatin1String("Rankar")))
            rankStart = m_t.nsecsElapsed();
    }
    bool advance(int) override { return true; }
    void setText(const QString &) override {}
    void finish() override {}
    qint64 rankStart = -1;

private:
    const QElapsedTimer &m_t;
};

struct Start
{
    int id, lopp, spar;
};

QByteArray oddsfil(const QString &datum, const QString &bana, const QList<Start> &starter, const QList<int> &lopp, int tick)
{
    const QString d = QString(datum).remove(u'-');
    QString t = QStringLiteral("Oddsfil 14:%1\r\n").arg(10 + tick, 2, 10, QLatin1Char('0'));
    t += QStringLiteral("D%1;%2;%3;\r\n").arg(d, bana).arg(1000000 + tick * 50000);
    for (int l : lopp) {
        QString odds;
        for (const Start &s : starter) {
            if (s.lopp != l)
                continue;
            const int o = 15 + (s.id * 7919 + tick * 131) % 400;
            t += QStringLiteral("P%1;%2;%3;%4;%5;%6;\r\n").arg(d, bana).arg(l).arg(s.spar).arg(o).arg(1 + (s.id * 13 + tick) % 40);
        }
        for (int p = 1; p <= 20; ++p) {
            const Start *s = nullptr;
            for (const Start &x : starter)
                if (x.lopp == l && x.spar == p)
                    s = &x;
            odds += (s ? QString::number(15 + (s->id * 7919 + tick * 131) % 400) : QString()) + u';';
        }
        t += QStringLiteral("O%1;%2;%3;%4;14:%5;%6\r\n").arg(d, bana).arg(l).arg(20000 * (tick + 1)).arg(10 + tick).arg(odds);
    }
    return t.toLatin1();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 900;
    const int ticks = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    MemoryCredentialStore store;
    CredentialStore::setInstance(&store);
    try {
        TestDb t(QStringLiteral("benchodds"));
        const Db &db = t.db();
        QElapsedTimer timer;
        timer.start();
        SeasonGenerator::Size size;
        size.days = days;
        size.horses = std::max(200, days * 40 / 3);
        size.unrunDays = 1;
        const SeasonGenerator::Counts c = SeasonGenerator::generate(db, size);
        db.exec(QStringLiteral(
            "UPDATE prog SET v1 = CAST(IF(plac = '', '5', plac) AS SIGNED) * 5 + (id * 7919) MOD 23, "
            "v5 = (id * 104729) MOD 1000 - 150, v25 = 20 + (id * 31) MOD 300, v40 = 1 + (id * 13) MOD 40"));
        db.exec(QStringLiteral("INSERT INTO tvlsum (id, s1, s5, s25, s40) SELECT tvlid, SUM(ABS(v1)), SUM(ABS(v5)), "
                               "SUM(ABS(v25)), SUM(ABS(v40)) FROM prog GROUP BY tvlid"));
        db.exec(QStringLiteral("INSERT INTO tvlkva (id, s1, s5, s25, s40) SELECT tvlid, SUM(v1 * v1), SUM(v5 * v5), "
                               "SUM(v25 * v25), SUM(v40 * v40) FROM prog GROUP BY tvlid"));
        std::printf("season: %lld race days, %lld races, %lld starts, generated in %.1f s\n", c.tvldag, c.tvl, c.prog,
                    timer.elapsed() / 1000.0);

        // The last race day, still to be run, is today's V75 day.
        const int dagid = db.scalar(QStringLiteral("SELECT MAX(id) FROM tvldag")).toInt();
        QSqlQuery d = db.exec(QStringLiteral("SELECT datum, bana FROM tvldag WHERE id = ?"), {dagid});
        d.next();
        const QString datum = sqldatum(d.value(0));
        const QString bana = d.value(1).toString();
        db.exec(QStringLiteral("UPDATE tvldag SET typ = 'V75' WHERE id = ?"), {dagid});
        db.exec(QStringLiteral("UPDATE tvl SET v5 = 0, v86 = 0, v75 = IF(lopp BETWEEN 4 AND 10, lopp - 3, 0), "
                               "starttid = CONCAT(LPAD(12 + lopp DIV 2, 2, '0'), ':', IF(lopp MOD 2 = 0, '00', '30')) "
                               "WHERE datum = ? AND bana = ?"),
                {datum, bana});
        FixedClock clock(QDateTime(isoDatum(datum), QTime(14, 0)));
        Clock::setInstance(&clock);

        db.exec(QStringLiteral("UPDATE installning SET beroende = 1, placvinnare = 1, plac = 9, ekvgrp = 1, "
                               "beraknavinnare = 1 WHERE id = 1"));
        db.exec(QStringLiteral("UPDATE parm SET modell = 'XXXX' WHERE id = 1"));
        db.exec(QStringLiteral("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) "
                               "VALUES (1, 1, 1, 'Z', 'Z', 'Z', 'Z', '_')"));
        db.exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (1, 1, 0, '_', 2, 0), "
                               "(2, 1, 1, '_', 9, 0.3), (3, 1, 25, '_', 100, 0.01), (4, 1, 40, 'P', 10, -0.05)"));
        for (int r = 1; r <= 20; ++r)
            db.exec(QStringLiteral("INSERT INTO winest (mlrid, `rank`, odds) VALUES (1, ?, ?)"), {r, 20 + r * 15});

        QTemporaryDir dir;
        std::unique_ptr<Tdm> dm = t.connectDataModule(dir.path());
        if (!dm) {
            std::printf("data module not connected\n");
            return 1;
        }

        QList<Start> starter;
        QList<int> lopp;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT p.id, t.lopp, p.spar FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                                 "WHERE t.datum = ? AND t.bana = ? ORDER BY t.lopp, p.spar"),
                                  {datum, bana});
            while (q.next()) {
                starter << Start{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
                if (lopp.isEmpty() || lopp.last() != q.value(1).toInt())
                    lopp << q.value(1).toInt();
            }
        }
        std::printf("odds day: %s %s, %lld races, %lld starts, 7 V75 legs\n", qPrintable(datum), qPrintable(bana),
                    qlonglong(lopp.size()), qlonglong(starter.size()));

        LocalHttpServer server(QStringLiteral("medlem"), QStringLiteral("hemligt"));
        if (!server.error().isEmpty()) {
            std::printf("web server: %s\n", qPrintable(server.error()));
            return 1;
        }
        const MemberAccount konto{QStringLiteral("http://127.0.0.1:%1").arg(server.port()), QStringLiteral("medlem"),
                                  QStringLiteral("hemligt")};

        for (int tick = 1; tick <= ticks; ++tick) {
            const QByteArray fil = oddsfil(datum, bana, starter, lopp, tick);
            server.put(QStringLiteral("medlem/oddsfil3.txt"), fil);

            // The parts alone: the fetch and the reading.
            MemberArea area(konto);
            QElapsedTimer del;
            del.start();
            const QString text = area.download(QStringLiteral("oddsfil3.txt"));
            const qint64 nsFetch = del.nsecsElapsed();
            del.restart();
            const OddsFileContent innehall = readOddsFile(text, OddsSource::Http);
            const qint64 nsRead = del.nsecsElapsed();

            // The tick as the window runs it.
            const Statements fore = status(dm->db());
            NullImportStatus st;
            QElapsedTimer hel;
            Stopwatch watch(hel);
            hel.start();
            const OddsImportResult r = OddsImport(*dm, st, watch).hamtaodds(area);
            const qint64 nsTotal = hel.nsecsElapsed();
            const Statements s = status(dm->db()) - fore;
            if (!r.message.isEmpty()) {
                std::printf("tick %d: %s\n", tick, qPrintable(r.message));
                return 1;
            }
            const double ms = 1e-6;
            std::printf("tick %d: %.1f ms fetch to ranked races (%d odds changed, %d snapshots, %d races ranked, %lld bytes, "
                        "%lld records)\n",
                        tick, nsTotal * ms, r.uppdaterade, r.bilder, r.rankade, qlonglong(fil.size()),
                        qlonglong(innehall.records.size()));
            std::printf("  fetch %.1f ms, reading %.1f ms, odds updates %.1f ms, ranking %.1f ms (%.1f ms a race)\n",
                        nsFetch * ms, nsRead * ms, (watch.rankStart - nsFetch - nsRead) * ms,
                        (nsTotal - watch.rankStart) * ms, (nsTotal - watch.rankStart) * ms / std::max(1, r.rankade));
            std::printf("  statements: %lld select, %lld update, %lld insert, %lld delete; %lld requests, %lld rows changed\n",
                        s.select, s.update, s.insert, s.del, s.requests, s.rowsChanged);
        }
        std::printf("peak memory: %ld MB\n", peakMegabytes());
    } catch (const DbError &e) {
        std::printf("database error: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const HttpError &e) {
        std::printf("transfer error: %s\n", qPrintable(e.text()));
        return 1;
    }
    Clock::setInstance(nullptr);
    CredentialStore::setInstance(nullptr);
    return 0;
}
