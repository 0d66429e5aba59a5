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
// Beside each tick the floor the database itself sets: the same end rows (the
// columns the tick changed of the day's starts, race sums and race day, and
// the snapshots it added) written by a few bulk statements in one transaction,
// from the state before the tick; the ratio of the two is printed.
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
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"
#include "UnitLib.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// CPU time of this thread: the program's own share of a tick.
qint64 traadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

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

// The rows of a table that a tick may touch, by key, with every column.
struct Rader
{
    QStringList kolumner;
    QMap<qint64, QVariantList> rader;
};

Rader lasRader(const Db &db, const QString &tabell, const QString &villkor, const QVariantList &v)
{
    Rader r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM %1 WHERE %2").arg(tabell, villkor), v);
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        r.kolumner << rec.fieldName(i);
    while (q.next()) {
        QVariantList rad;
        for (int i = 0; i < rec.count(); ++i)
            rad << q.value(i);
        r.rader.insert(q.value(0).toLongLong(), rad);
    }
    return r;
}

bool sammaVarde(const QVariant &a, const QVariant &b)
{
    return a.isNull() == b.isNull() && (a.isNull() || a.toString() == b.toString());
}

// The columns (beside the key) in which some row of `till` differs from the same row of `fran`.
QList<int> andradeKolumner(const Rader &fran, const Rader &till)
{
    QList<int> k;
    for (int c = 1; c < till.kolumner.size(); ++c)
        for (auto it = till.rader.cbegin(); it != till.rader.cend(); ++it) {
            const auto f = fran.rader.constFind(it.key());
            if (f == fran.rader.cend() || !sammaVarde(f->at(c), it->at(c))) {
                k << c;
                break;
            }
        }
    return k;
}

// The rows of `till` that differ from `fran` in the columns `kol`: rows the
// table lacks go in whole in one INSERT, rows it has take those columns in one
// UPDATE joined to the new values. Returns the statements sent.
int bulk(const Db &db, const QString &tabell, const Rader &fran, const Rader &till, const QList<int> &kol)
{
    QList<qint64> nya, andrade;
    for (auto it = till.rader.cbegin(); it != till.rader.cend(); ++it) {
        const auto f = fran.rader.constFind(it.key());
        if (f == fran.rader.cend()) {
            nya << it.key();
            continue;
        }
        for (int c : kol)
            if (!sammaVarde(f->at(c), it->at(c))) {
                andrade << it.key();
                break;
            }
    }
    int satser = 0;
    if (!nya.isEmpty()) {
        QStringList namn;
        for (const QString &k : till.kolumner)
            namn << QStringLiteral("`%1`").arg(k);
        const QString rad = u'(' + Db::placeholders(namn.size()) + u')';
        QStringList rader;
        QVariantList v;
        for (qint64 n : nya) {
            rader << rad;
            v << till.rader.value(n);
        }
        db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(tabell, namn.join(u','), rader.join(u',')), v);
        ++satser;
    }
    if (!andrade.isEmpty() && !kol.isEmpty()) {
        const QString nyckel = till.kolumner.first();
        QStringList forsta{QStringLiteral("? AS `%1`").arg(nyckel)}, satt;
        for (int c : kol) {
            forsta << QStringLiteral("? AS `%1`").arg(till.kolumner.at(c));
            satt << QStringLiteral("t.`%1` = v.`%1`").arg(till.kolumner.at(c));
        }
        const QString rad = QStringLiteral("SELECT ") + Db::placeholders(kol.size() + 1);
        QStringList rader{QStringLiteral("SELECT ") + forsta.join(u',')};
        for (int i = 1; i < andrade.size(); ++i)
            rader << rad;
        QVariantList v;
        for (qint64 n : andrade) {
            v << n;
            for (int c : kol)
                v << till.rader.value(n).at(c);
        }
        db.exec(QStringLiteral("UPDATE %1 t JOIN (%2) v ON t.`%3` = v.`%3` SET %4")
                    .arg(tabell, rader.join(QStringLiteral(" UNION ALL ")), nyckel, satt.join(u',')),
                v);
        ++satser;
    }
    return satser;
}

// What a tick touches of the day: its starts, the races' sums, the race day, the snapshots.
struct Dagslage
{
    Rader prog, tvlsum, tvlkva, tvldag, odds;
};

Dagslage lasDag(const Db &db, int dagid, const QVariantList &lopp)
{
    const QString in = QStringLiteral(" IN (%1)").arg(Db::placeholders(lopp.size()));
    return {lasRader(db, QStringLiteral("prog"), QStringLiteral("tvlid") + in, lopp),
            lasRader(db, QStringLiteral("tvlsum"), QStringLiteral("id") + in, lopp),
            lasRader(db, QStringLiteral("tvlkva"), QStringLiteral("id") + in, lopp),
            lasRader(db, QStringLiteral("tvldag"), QStringLiteral("id = ?"), {dagid}),
            lasRader(db, QStringLiteral("odds"), QStringLiteral("tvlid") + in, lopp)};
}

// Writes the change from `fran` to `till` in bulk, one statement a table; the
// snapshots `till` lacks are removed. Returns the statements sent.
int skrivDag(const Db &db, const Dagslage &fran, const Dagslage &till)
{
    int satser = 0;
    const auto tabell = [&](const QString &namn, const Rader &f, const Rader &t) {
        satser += bulk(db, namn, f, t, andradeKolumner(f, t));
    };
    tabell(QStringLiteral("prog"), fran.prog, till.prog);
    tabell(QStringLiteral("tvlsum"), fran.tvlsum, till.tvlsum);
    tabell(QStringLiteral("tvlkva"), fran.tvlkva, till.tvlkva);
    tabell(QStringLiteral("tvldag"), fran.tvldag, till.tvldag);
    QList<int> alla;
    for (int c = 1; c < till.odds.kolumner.size(); ++c)
        alla << c;
    satser += bulk(db, QStringLiteral("odds"), fran.odds, till.odds, alla);
    QVariantList borta;
    for (auto it = fran.odds.rader.cbegin(); it != fran.odds.rader.cend(); ++it)
        if (!till.odds.rader.contains(it.key()))
            borta << it.key();
    if (!borta.isEmpty()) {
        db.exec(QStringLiteral("DELETE FROM odds WHERE id IN (%1)").arg(Db::placeholders(borta.size())), borta);
        ++satser;
    }
    return satser;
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

        const int dagensId = dagid;
        QList<int> loppIdn;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT id FROM tvl WHERE datum = ? AND bana = ? ORDER BY id"), {datum, bana});
            while (q.next())
                loppIdn << q.value(0).toInt();
        }
        const QVariantList loppV = Db::values(loppIdn);
        QList<double> kvoter;

        for (int tick = 1; tick <= ticks; ++tick) {
            const Dagslage fore = lasDag(db, dagensId, loppV);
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
            const Statements foreS = status(dm->db());
            NullImportStatus st;
            QElapsedTimer hel;
            Stopwatch watch(hel);
            hel.start();
            const qint64 cpuFore = traadCpu();
            const OddsImportResult r = OddsImport(*dm, st, watch).hamtaodds(area);
            const qint64 nsTotal = hel.nsecsElapsed();
            const qint64 nsCpu = traadCpu() - cpuFore;
            const Statements s = status(dm->db()) - foreS;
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
            std::printf("  statements: %lld select, %lld update, %lld insert, %lld delete; %lld asked in all, %lld rows changed\n",
                        s.select, s.update, s.insert, s.del, s.requests, s.rowsChanged);
            std::printf("  program CPU %.1f ms; the rest of the tick waits on the server and the web host\n", nsCpu * ms);

            // The floor: back to the state before the tick (not timed), then the
            // tick's end rows in bulk, in one transaction.
            const Dagslage efter = lasDag(db, dagensId, loppV);
            skrivDag(db, efter, fore);
            QElapsedTimer golv;
            golv.start();
            int satser = 0;
            {
                Transaction tx(db);
                satser = skrivDag(db, fore, efter);
                tx.commit();
            }
            const qint64 nsGolv = golv.nsecsElapsed();
            const double kvot = double(nsTotal) / double(std::max<qint64>(1, nsGolv));
            kvoter << kvot;
            std::printf("  floor: %.1f ms (%d bulk statements, one transaction); tick / floor = %.2f\n", nsGolv * ms, satser,
                        kvot);
        }
        // The first tick also warms the caches and the server: the median of the
        // others is the figure, the machine being shared and its noise large.
        QList<double> varma = kvoter.mid(1);
        std::sort(varma.begin(), varma.end());
        const double median = varma.isEmpty() ? 0 : varma.size() % 2 ? varma.at(varma.size() / 2)
                                                                     : (varma.at(varma.size() / 2 - 1) + varma.at(varma.size() / 2)) / 2;
        std::printf("tick / floor, median of ticks 2..%lld: %.2f (goal at most 2.5)\n", qlonglong(kvoter.size()), median);
        std::printf("peak memory: %ld MB\n", peakMegabytes());
        // Two builds that leave the same fingerprint left the same rows.
        std::printf("end rows: %s\n",
                    qPrintable(tableDigest(db, {"tvldag", "tvl", "prog", "tvlsum", "tvlkva", "odds", "struken"})));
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
