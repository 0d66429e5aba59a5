// The results of a month on a generated season (about 900 race days; the
// last month's days not yet run), served by a local web server with basic
// authentication: the day's result files of every race day of the month
// through "Hämta resultat", a second load of the same files, and the month's
// file through "Resultat per månad". Prints files and lines per second and
// where the time goes (fetching, reading, the writes, the time placings, the
// leg winners), the server's statement counts and peak memory.
//
//   bench_results [race days, default 900] [race days of the month, default 76]

#include "BenchSupport.h"
#include "Clock.h"
#include "CredentialStore.h"
#include "ImportStatus.h"
#include "LocalHttpServer.h"
#include "MemberFiles.h"
#include "MonthResultImport.h"
#include "Progress.h"
#include "ResultFiles.h"
#include "ResultImport.h"
#include "ResultPayouts.h"
#include "SeasonGenerator.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tidsplac.h"
#include "HttpClient.h"
#include "UnitLib.h"

#include <QCoreApplication>
#include <QMap>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <random>

namespace {

struct Quiet : ImportStatus
{
    void setStatusText(int, const QString &) override {}
    void showError(const QString &text) override { std::fprintf(stderr, "fel: %s\n", qPrintable(text)); }
};

struct Files
{
    QStringList dates;
    qint64 lines = 0, bytes = 0;
    int monthLines = 0;
    QString month; // "yyyymm" of the month file
};

// The result files of the days from `fran` on, and the month file of those days' month.
Files writeFiles(const Db &db, LocalHttpServer &server, const QString &fran)
{
    Files f;
    std::mt19937 rng(4711);
    const auto upTo = [&](int n) { return int(rng() % unsigned(n)); };
    QHash<QString, QStringList> dag;   // date -> lines of its R file
    QMap<QString, QStringList> manader; // "yyyy-mm" -> lines of its month file
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.datum, t.bana, t.lopp, p.spar, d.typ FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                         "JOIN tvldag d ON d.datum = t.datum AND d.bana = t.bana "
                                         "WHERE t.datum >= ? ORDER BY t.datum, t.bana, t.lopp, p.spar"),
                          {fran});
    QString forraLopp, forraDag;
    QString forraTyp, forraBana, forraDatum;
    int plac = 0;
    const auto utdelning = [&](const QString &datum, const QString &bana, const QString &typ) {
        const QString k = kortdatum(datum);
        dag[datum] << QStringLiteral("U;%1;%2;%3;%4;%5;%6;%7;").arg(k, bana, typ).arg(upTo(90000)).arg(upTo(3000)).arg(upTo(400)).arg(upTo(50));
        manader[datum.left(7)] << QStringLiteral("U%1;%2;%3;%4;%5;%6").arg(datum, bana).arg(upTo(90000)).arg(upTo(3000)).arg(upTo(400)).arg(upTo(50));
    };
    while (q.next()) {
        const QString datum = sqldatum(q.value(0));
        const QString bana = q.value(1).toString();
        const int lopp = q.value(2).toInt();
        const int spar = q.value(3).toInt();
        const QString k = kortdatum(datum);
        QStringList &manad = manader[datum.left(7)];
        const QString dagNyckel = datum + bana;
        if (dagNyckel != forraDag) {
            if (!forraDag.isEmpty())
                utdelning(forraDatum, forraBana, forraTyp);
            forraDag = dagNyckel;
            forraDatum = datum;
            forraBana = bana;
            forraTyp = q.value(4).toString();
        }
        const QString loppNyckel = dagNyckel + QString::number(lopp);
        if (loppNyckel != forraLopp) {
            forraLopp = loppNyckel;
            plac = 0;
            const char *forh[] = {"L", "N", "T", "G"};
            dag[datum] << QStringLiteral("T;%1;%2;%3;%4;").arg(k, bana).arg(lopp).arg(QLatin1String(forh[upTo(4)]));
            manad << QStringLiteral("T%1;%2;%3;%4;").arg(datum, bana).arg(lopp).arg(QLatin1String(forh[upTo(4)]));
        }
        ++plac;
        const QString p = plac <= 7 ? QString::number(plac) : QStringLiteral("0");
        const QString tid = QStringLiteral("1%1,%2").arg(2 + upTo(8)).arg(upTo(10));
        const int odds = 15 + upTo(600), rank = 1 + upTo(12), proc = upTo(60), antal = upTo(90000);
        if (spar == 12 && upTo(3) == 0) {
            dag[datum] << QStringLiteral("D12");
            manad << QStringLiteral("D12");
            continue;
        }
        dag[datum] << QStringLiteral("P;%1;%2;%3;%4;%5;%6;%7;%8;%9;%10;%11")
                          .arg(k, bana)
                          .arg(lopp)
                          .arg(spar)
                          .arg(p, tid)
                          .arg(odds)
                          .arg(rank)
                          .arg(proc)
                          .arg(antal)
                          .arg(p == u"1" ? QStringLiteral("Vann lätt;") : QString());
        manad << QStringLiteral("P%1;%2;%3;%4;%5;%6;%7;%8;").arg(spar).arg(p, tid).arg(odds).arg(proc).arg(rank).arg(15 + upTo(100)).arg(antal);
    }
    if (!forraDag.isEmpty())
        utdelning(forraDatum, forraBana, forraTyp);
    for (auto it = dag.constBegin(); it != dag.constEnd(); ++it) {
        const QByteArray text = (it.value().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
        server.put(QStringLiteral("medlem/") + resultFileName(it.key()), text);
        f.dates << it.key();
        f.lines += it.value().size();
        f.bytes += text.size();
    }
    f.dates.sort();
    // The month file of the last month, starting with the month's first day.
    QStringList manad = manader.last();
    const QString forsta = manader.lastKey() + QStringLiteral("-01");
    manad.prepend(QStringLiteral("T%1;XX;1;L;").arg(forsta));
    f.month = forsta.left(4) + forsta.mid(5, 2);
    server.put(QStringLiteral("medlem/") + monthFileName(f.month),
               (manad.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    f.monthLines = int(manad.size());
    return f;
}

Statements status_of(const Db &db)
{
    return status(db);
}

void printStatements(const char *what, const Statements &s)
{
    std::printf("  %s: select %lld, update %lld, insert %lld, delete %lld, round trips %lld\n", what, s.select, s.update,
                s.insert, s.del, s.requests);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int days = argc > 1 ? std::max(10, atoi(argv[1])) : 900;
    const int monthDays = argc > 2 ? std::max(1, atoi(argv[2])) : 76;
    MemoryCredentialStore store;
    CredentialStore::setInstance(&store);
    FixedClock clock(QDateTime(QDate(2025, 1, 15), QTime(12, 0)));
    Clock::setInstance(&clock);

    LocalHttpServer server(QStringLiteral("medlem"), QStringLiteral("bänk"));
    if (!server.error().isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    try {
        TestDb t(QStringLiteral("bench_results"));
        const Db &db = t.db();
        QElapsedTimer clk;
        clk.start();
        SeasonGenerator::Size size;
        size.days = days;
        size.unrunDays = monthDays;
        const SeasonGenerator::Counts c = SeasonGenerator::generate(db, size);
        std::printf("season: %lld race days, %lld races, %lld starts, %lld past races in %.1f s\n", c.tvldag, c.tvl, c.prog,
                    c.lopp, clk.elapsed() / 1000.0);
        const QString fran = sqldatum(
            db.scalar(QStringLiteral("SELECT MIN(t.datum) FROM tvl t JOIN prog p ON p.tvlid = t.id WHERE p.plac = ''")));
        clk.restart();
        const Files f = writeFiles(db, server, fran);
        std::printf("files: %lld result files from %s, %lld lines, %.1f MB; the month file %d lines (%.1f s)\n",
                    qint64(f.dates.size()), qPrintable(fran), f.lines, f.bytes / 1e6, f.monthLines, clk.elapsed() / 1000.0);

        Tdm dm(nullptr, QString());
        dm.useConnection(t.connectionName());
        const MemberAccount konto{QStringLiteral("http://127.0.0.1:%1").arg(server.port()), QStringLiteral("medlem"),
                                  QStringLiteral("bänk")};
        Quiet status;

        // The parts on their own: fetching and reading every file.
        MemberArea area(konto);
        QStringList texter;
        clk.restart();
        for (const QString &d : f.dates)
            texter << area.download(resultFileName(d));
        const qint64 msHamta = clk.elapsed();
        clk.restart();
        qint64 poster = 0;
        for (const QString &text : texter)
            poster += readResultFile(text).records.size();
        const qint64 msLas = clk.elapsed();

        // The run.
        Statements fore = status_of(db);
        clk.restart();
        NullProgress p1, p2;
        ResultImport run(dm, area, status);
        const ResultImportResult r = run.run(f.dates, p1, p2);
        const qint64 msKorning = clk.elapsed();
        const Statements korning = status_of(db) - fore;
        if (r.outcome != ResultImportResult::Klar) {
            std::fprintf(stderr, "the run stopped: %s\n", qPrintable(r.message));
            return 1;
        }

        // What the run's time placings and leg winners cost when there is nothing left to write.
        QList<QPair<int, QString>> lopp;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT id, distans FROM tvl WHERE datum >= ?"), {fran});
            while (q.next())
                lopp.append({q.value(0).toInt(), q.value(1).toString()});
        }
        clk.restart();
        for (const auto &[id, distans] : lopp)
            setallstid(dm, QString::number(id), distans);
        const qint64 msTider = clk.elapsed();
        clk.restart();
        const LegWinners w = uppdaterautd(dm, fran);
        const qint64 msVinnare = clk.elapsed();

        std::printf("Hämta resultat: %d files, %lld records, %d starts updated, %d scratched, %d notes, %d past races, "
                    "%d payout rows, %d rows of winners, %lld dead heats in %.2f s\n",
                    r.files, poster, r.uppdaterade, r.raderad, r.noteringar, r.lopprader, r.utdelningar, r.vinnarrader,
                    qint64(r.dodaLopp.size()), msKorning / 1000.0);
        std::printf("  %.1f files/s, %.0f lines/s\n", perSecond(r.files, msKorning), perSecond(f.lines, msKorning));
        std::printf("  where the time goes: fetching %lld ms, reading %lld ms, the records' writes %lld ms, the new past "
                    "races %lld ms, the time placings and commits %lld ms, the leg winners %lld ms\n",
                    r.ms.hamta, r.ms.las, r.ms.poster, r.ms.nyaLopp, r.ms.tider, r.ms.vinnare);
        std::printf("  with nothing left to write: fetching all %lld ms, reading all %lld ms, time placings of %lld races %lld ms, "
                    "leg winners of %d rows %lld ms\n",
                    msHamta, msLas, qint64(lopp.size()), msTider, w.rows, msVinnare);
        printStatements("statements", korning);

        fore = status_of(db);
        clk.restart();
        const ResultImportResult igen = run.run(f.dates, p1, p2);
        const qint64 msIgen = clk.elapsed();
        std::printf("the same files again: %d starts updated, %d past races in %.2f s (%.1f files/s)\n", igen.uppdaterade,
                    igen.lopprader, msIgen / 1000.0, perSecond(igen.files, msIgen));
        printStatements("statements", status_of(db) - fore);

        const QString manad = f.month;
        fore = status_of(db);
        clk.restart();
        MonthResultImport manadsrun(dm, area, status);
        const MonthResultImportResult m = manadsrun.run({manad}, p1, p2);
        const qint64 msManad = clk.elapsed();
        if (m.outcome != MonthResultImportResult::Klar) {
            std::fprintf(stderr, "the month run stopped: %s\n", qPrintable(m.message));
            return 1;
        }
        std::printf("Resultat per månad %s: %d lines, %d starts updated, %d scratched, %d payout rows in %.2f s (%.0f lines/s)\n",
                    qPrintable(manad), m.antal, m.ucnt, m.raderad, m.utdelningar, msManad / 1000.0, perSecond(m.antal, msManad));
        printStatements("statements", status_of(db) - fore);
        std::printf("peak memory %ld MB\n", peakMegabytes());
        return 0;
    } catch (const DbError &e) {
        std::fprintf(stderr, "database: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const HttpError &e) {
        std::fprintf(stderr, "member area: %s\n", qPrintable(e.text()));
        return 1;
    }
}
