// The results of a month on a generated season (about 900 race days; the
// last month's days not yet run), served by a local web server with basic
// authentication: the day's result files of every race day of the month
// through "Hämta resultat", a second load of the same files, and the month's
// file through "Resultat per månad". Prints files and lines per second and
// where the time goes (fetching, reading, the records, the time placings, the
// writes, the leg winners), the server's statement counts and peak memory.
// Beside the first load it measures a floor: the same end rows written by
// bulk statements in one transaction into a copy of the season taken before
// the run, checked to end equal, and prints the run's time against it.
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
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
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

// ---- the floor: the run's end rows written by bulk statements ----

// Every table of `schema` that has rows.
QStringList tabeller(const Db &db, const QString &schema)
{
    QStringList t;
    QSqlQuery q = db.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? "
                                         "AND TABLE_TYPE = 'BASE TABLE' ORDER BY TABLE_NAME"),
                          {schema});
    while (q.next())
        t << q.value(0).toString();
    return t;
}

QString q_(const QString &namn)
{
    return u'`' + namn + u'`';
}

// The same rows in both schemas, `fran` copied whole into `till`.
void kopiera(const Db &db, const QString &fran, const QString &till)
{
    db.exec(QStringLiteral("SET SESSION foreign_key_checks = 0"));
    for (const QString &t : tabeller(db, fran)) {
        db.exec(QStringLiteral("DELETE FROM %1.%2").arg(q_(till), q_(t)));
        db.exec(QStringLiteral("INSERT INTO %1.%2 SELECT * FROM %3.%2").arg(q_(till), q_(t), q_(fran)));
    }
    db.exec(QStringLiteral("SET SESSION foreign_key_checks = 1"));
}

qint64 checksum(const Db &db, const QString &schema, const QString &t)
{
    QSqlQuery q = db.exec(QStringLiteral("CHECKSUM TABLE %1.%2").arg(q_(schema), q_(t)));
    return q.next() ? q.value(1).toLongLong() : -1;
}

// The statements that bring `fore` (the copy taken before the run) to the
// rows of `efter` (the run's end state): per table, one DELETE of the rows
// gone, multi-row INSERTs of the new rows, and multi-row UPDATEs of the
// changed rows joined to their new values, carrying only the key and the
// columns that changed in any row. Built before the clock starts: the floor is the
// writing, not the finding out what to write.
struct Golv
{
    struct Sats
    {
        QString sql;
        QVariantList varden;
    };
    QList<Sats> satser;
    QStringList tabeller; // the tables that differ
    qint64 rader = 0;     // rows deleted, inserted or changed
    QString fel;          // a table the floor cannot write (no primary key)
};

Golv byggGolv(const Db &db, const QString &efter, const QString &fore)
{
    Golv g;
    for (const QString &t : tabeller(db, efter)) {
        if (checksum(db, efter, t) == checksum(db, fore, t))
            continue;
        g.tabeller << t;
        QStringList nyckel, kolumner;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = ? "
                                                 "AND TABLE_NAME = ? AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY ORDINAL_POSITION"),
                                  {efter, t});
            while (q.next())
                nyckel << q.value(0).toString();
        }
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                                                 "WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                                  {efter, t});
            while (q.next())
                kolumner << q.value(0).toString();
        }
        if (nyckel.isEmpty()) {
            g.fel += QStringLiteral(" %1 has no primary key;").arg(t);
            continue;
        }
        QStringList pa;
        for (const QString &k : nyckel)
            pa << QStringLiteral("a.%1 = b.%1").arg(q_(k));
        const QString join = pa.join(QStringLiteral(" AND "));
        const QString A = q_(efter) + u'.' + q_(t), B = q_(fore) + u'.' + q_(t);
        const auto rader = [&](const QString &sql, int n) {
            QList<QVariantList> ut;
            QSqlQuery q(db.database());
            q.setNumericalPrecisionPolicy(QSql::HighPrecision);
            if (!q.exec(sql))
                throw DbError(q.lastError().text());
            while (q.next()) {
                QVariantList r;
                for (int i = 0; i < n; ++i)
                    r << q.value(i);
                ut << r;
            }
            return ut;
        };
        const auto lista = [](const QStringList &k, const QString &pre) {
            QStringList ut;
            for (const QString &c : k)
                ut << pre + q_(c);
            return ut.join(QStringLiteral(", "));
        };
        const auto skriv = [&](const QStringList &kol, const QList<QVariantList> &data, bool upsert) {
            if (data.isEmpty())
                return;
            const int perSats = std::max<int>(1, std::min<int>(1000, 30000 / int(kol.size())));
            const QString rad = u'(' + Db::placeholders(int(kol.size())) + u')';
            for (qsizetype fran = 0; fran < data.size(); fran += perSats) {
                const qsizetype n = std::min<qsizetype>(perSats, data.size() - fran);
                Golv::Sats sats;
                QStringList r;
                for (qsizetype i = fran; i < fran + n; ++i) {
                    r << rad;
                    sats.varden += data.at(i);
                }
                // Changed rows: joined by their key to a derived table of their new values.
                if (upsert) {
                    QStringList forsta, satt, pa;
                    for (const QString &c : kol) {
                        forsta << QStringLiteral("? AS %1").arg(q_(c));
                        if (nyckel.contains(c))
                            pa << QStringLiteral("b.%1 = v.%1").arg(q_(c));
                        else
                            satt << QStringLiteral("b.%1 = v.%1").arg(q_(c));
                    }
                    r.removeFirst();
                    sats.sql = QStringLiteral("UPDATE %1.%2 b JOIN (SELECT %3%4) v ON %5 SET %6")
                                   .arg(q_(fore), q_(t), forsta.join(QStringLiteral(", ")),
                                        r.isEmpty() ? QString() : QStringLiteral(" UNION ALL VALUES ") + r.join(u','),
                                        pa.join(QStringLiteral(" AND ")), satt.join(QStringLiteral(", ")));
                    g.satser << sats;
                    continue;
                }
                sats.sql = QStringLiteral("INSERT INTO %1.%2 (%3) VALUES %4").arg(q_(fore), q_(t), lista(kol, QString()), r.join(u','));
                g.satser << sats;
            }
            g.rader += data.size();
        };

        // Rows gone.
        QList<QVariantList> borta =
            rader(QStringLiteral("SELECT %1 FROM %2 b LEFT JOIN %3 a ON %4 WHERE a.%5 IS NULL")
                      .arg(lista(nyckel, QStringLiteral("b.")), B, A, join, q_(nyckel.first())),
                  int(nyckel.size()));
        if (!borta.isEmpty()) {
            Golv::Sats sats;
            QStringList villkor;
            if (nyckel.size() == 1) {
                for (const QVariantList &r : borta)
                    sats.varden << r.first();
                sats.sql = QStringLiteral("DELETE FROM %1 WHERE %2 IN (%3)").arg(B, q_(nyckel.first()), Db::placeholders(borta.size()));
                g.satser << sats;
                g.rader += borta.size();
                borta.clear();
            }
            for (const QVariantList &r : borta) {
                QStringList v;
                for (int i = 0; i < nyckel.size(); ++i) {
                    v << q_(nyckel.at(i)) + QStringLiteral(" = ?");
                    sats.varden << r.at(i);
                }
                villkor << u'(' + v.join(QStringLiteral(" AND ")) + u')';
            }
            if (!villkor.isEmpty()) {
                sats.sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(B, villkor.join(QStringLiteral(" OR ")));
                g.satser << sats;
                g.rader += borta.size();
            }
        }
        // New rows, whole.
        skriv(kolumner,
              rader(QStringLiteral("SELECT %1 FROM %2 a LEFT JOIN %3 b ON %4 WHERE b.%5 IS NULL")
                        .arg(lista(kolumner, QStringLiteral("a.")), A, B, join, q_(nyckel.first())),
                    int(kolumner.size())),
              false);
        // Changed rows: the columns that changed in any row.
        QStringList summor;
        for (const QString &c : kolumner)
            summor << QStringLiteral("SUM(NOT (a.%1 <=> b.%1))").arg(q_(c));
        QStringList andrade;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM %2 a JOIN %3 b ON %4").arg(summor.join(QStringLiteral(", ")), A, B, join));
            q.next();
            for (int i = 0; i < kolumner.size(); ++i)
                if (q.value(i).toLongLong() > 0)
                    andrade << kolumner.at(i);
        }
        if (andrade.isEmpty())
            continue;
        QStringList kol = nyckel;
        QStringList skiljer;
        for (const QString &c : andrade) {
            if (!kol.contains(c))
                kol << c;
            skiljer << QStringLiteral("NOT (a.%1 <=> b.%1)").arg(q_(c));
        }
        skriv(kol,
              rader(QStringLiteral("SELECT %1 FROM %2 a JOIN %3 b ON %4 WHERE %5")
                        .arg(lista(kol, QStringLiteral("a.")), A, B, join, skiljer.join(QStringLiteral(" OR "))),
                    int(kol.size())),
              true);
    }
    return g;
}

// The statements with their values written in by the driver's own quoting:
// a statement of thousands of bound values costs more to bind than to run,
// and the floor is what the server needs to write the rows.
QStringList literalSql(const Db &db, const Golv &g)
{
    QSqlDriver *driver = db.database().driver();
    QStringList ut;
    for (const Golv::Sats &s : g.satser) {
        QString sql;
        sql.reserve(s.sql.size() + s.varden.size() * 8);
        qsizetype v = 0;
        for (const QChar c : s.sql) {
            if (c != u'?') {
                sql += c;
                continue;
            }
            const QVariant &x = s.varden.at(v++);
            QSqlField f(QString(), x.metaType());
            f.setValue(x);
            sql += driver->formatValue(f);
        }
        ut << sql;
    }
    return ut;
}

// Writes the floor's statements in one transaction; returns the milliseconds.
qint64 skrivGolv(const Db &db, const QStringList &satser, QMap<QString, qint64> &perTabell)
{
    QElapsedTimer klocka, sats;
    klocka.start();
    db.begin();
    for (const QString &s : satser) {
        sats.start();
        db.execDirect(s);
        // "INSERT INTO `schema`.`table` ..." or "DELETE FROM `schema`.`table` ...": the second quoted name.
        perTabell[s.section(u'`', 3, 3)] += sats.nsecsElapsed();
    }
    db.commit();
    return klocka.elapsed();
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

        // The state before the run, kept in a schema of its own for the floor.
        TestDb golvDb(QStringLiteral("bench_results_floor"));
        clk.restart();
        kopiera(db, t.databaseName(), golvDb.databaseName());
        std::printf("the season copied for the floor in %.1f s\n", clk.elapsed() / 1000.0);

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
        for (qsizetype i = 0; i < texter.size(); ++i)
            poster += readResultFile(texter.at(i), resultFileName(f.dates.at(i))).records.size();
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
        std::printf("  where the time goes: fetching %lld ms, reading %lld ms, taking in the records %lld ms, the time "
                    "placings %lld ms, writing the files' rows and commits %lld ms, the leg winners %lld ms\n",
                    r.ms.hamta, r.ms.las, r.ms.poster, r.ms.tider, r.ms.skriv, r.ms.vinnare);
        std::printf("  with nothing left to write: fetching all %lld ms, reading all %lld ms, time placings of %lld races %lld ms, "
                    "leg winners of %d rows %lld ms\n",
                    msHamta, msLas, qint64(lopp.size()), msTider, w.rows, msVinnare);
        printStatements("statements", korning);

        // The floor: the same end rows, written by bulk statements in one transaction.
        {
            const Golv g = byggGolv(db, t.databaseName(), golvDb.databaseName());
            // The end state, to compare with another build's run of the same season.
            QStringList summor;
            for (const QString &tab : g.tabeller)
                summor << QStringLiteral("%1 %2").arg(tab).arg(checksum(db, t.databaseName(), tab));
            std::printf("  end state: %s\n", qPrintable(summor.join(QStringLiteral(", "))));
            if (!g.fel.isEmpty())
                std::printf("  floor: left out:%s\n", qPrintable(g.fel));
            const QStringList satser = literalSql(db, g);
            const Statements golvFore = status_of(db);
            QMap<QString, qint64> perTabell;
            const qint64 msGolv = skrivGolv(db, satser, perTabell);
            const Statements golvSatser = status_of(db) - golvFore;
            bool lika = true;
            for (const QString &tab : g.tabeller)
                if (checksum(db, t.databaseName(), tab) != checksum(db, golvDb.databaseName(), tab)) {
                    std::printf("  floor: %s differs from the run's end state\n", qPrintable(tab));
                    lika = false;
                }
            std::printf("  floor: %lld rows of %s in %lld statements, %lld ms%s\n", g.rader,
                        qPrintable(g.tabeller.join(QStringLiteral(", "))), qint64(g.satser.size()), msGolv,
                        lika ? "" : " (NOT the same end state)");
            printStatements("floor statements", golvSatser);
            QStringList delar;
            for (auto it = perTabell.constBegin(); it != perTabell.constEnd(); ++it)
                delar << QStringLiteral("%1 %2 ms").arg(it.key()).arg(it.value() / 1000000);
            std::printf("  floor by table: %s\n", qPrintable(delar.join(QStringLiteral(", "))));
            std::printf("  the run against the floor: %.1fx (the run's database work without fetching and reading: %.1fx)\n",
                        msGolv > 0 ? double(msKorning) / double(msGolv) : 0.0,
                        msGolv > 0 ? double(msKorning - r.ms.hamta - r.ms.las) / double(msGolv) : 0.0);
        }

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
