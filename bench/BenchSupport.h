#pragma once

// What every benchmark prints: rows per second, peak memory and the server's
// statement counters of this session.

#include "Db.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSqlQuery>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

inline double perSecond(qint64 rows, qint64 ms) { return ms > 0 ? rows * 1000.0 / ms : 0; }

// This process's voluntary context switches so far: it gives up the processor
// when it waits for the server's answer, so their difference over a run counts
// its round trips (within the few other waits it has).
inline qint64 waits()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_nvcsw;
}

inline long peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

struct Statements
{
    qint64 select = 0, update = 0, insert = 0, del = 0, execute = 0, prepare = 0, rowsChanged = 0;
    // Every statement the client asked of the server (statements, prepares,
    // begins and commits): its round trips, unless statements went together
    // in one request (the odds run's units of work do).
    qint64 requests = 0;
    qint64 total() const { return select + update + insert + del; }
};

// This session's counts so far; differences of two readings measure a run.
inline Statements status(const Db &db)
{
    Statements s;
    QSqlQuery q = db.exec(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN "
                                         "('Com_select', 'Com_update', 'Com_insert', 'Com_insert_select', 'Com_delete', 'Com_stmt_execute', "
                                         "'Com_stmt_prepare', 'Handler_update', 'Questions')"));
    while (q.next()) {
        const QString n = q.value(0).toString();
        const qint64 v = q.value(1).toLongLong();
        if (n == u"Com_select")
            s.select = v;
        else if (n == u"Com_update")
            s.update = v;
        else if (n == u"Com_insert" || n == u"Com_insert_select")
            s.insert += v;
        else if (n == u"Com_delete")
            s.del = v;
        else if (n == u"Com_stmt_execute")
            s.execute = v;
        else if (n == u"Com_stmt_prepare")
            s.prepare = v;
        else if (n == u"Questions")
            s.requests = v;
        else
            s.rowsChanged = v;
    }
    return s;
}

inline Statements operator-(const Statements &a, const Statements &b)
{
    return {a.select - b.select,   a.update - b.update,   a.insert - b.insert,          a.del - b.del,
            a.execute - b.execute, a.prepare - b.prepare, a.rowsChanged - b.rowsChanged, a.requests - b.requests};
}

inline Statements operator+(const Statements &a, const Statements &b)
{
    return {a.select + b.select,   a.update + b.update,   a.insert + b.insert,          a.del + b.del,
            a.execute + b.execute, a.prepare + b.prepare, a.rowsChanged + b.rowsChanged, a.requests + b.requests};
}

// Every counter of this session, to list what a run asked of the server.
inline QMap<QString, qint64> sessionCounters(const Db &db)
{
    QMap<QString, qint64> m;
    QSqlQuery q = db.execDirect(QStringLiteral("SHOW SESSION STATUS"));
    while (q.next())
        m.insert(q.value(0).toString(), q.value(1).toLongLong());
    return m;
}

// The statement counters (Com_...) that changed between two readings, per `unit`.
inline void printCounterChanges(const QMap<QString, qint64> &before, const QMap<QString, qint64> &after, qint64 units,
                                const char *unit)
{
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (it.key().startsWith(QLatin1String("Com_")) && it.value() != before.value(it.key()))
            std::printf("    %-32s %10lld  %8.3f per %s\n", qPrintable(it.key()), it.value() - before.value(it.key()),
                        double(it.value() - before.value(it.key())) / double(std::max<qint64>(1, units)), unit);
}

// The floor the database itself sets for a run's writes: the same end rows
// sent as multi-row statements (INSERT ... VALUES, or with ON DUPLICATE KEY
// UPDATE of every column for rows that exist) in one transaction. The rows are
// read first; only their writing is timed.
struct FloorTable
{
    QString target;         // the table the rows are written to
    QStringList columns;
    QList<QVariantList> rows;
    bool upsert = false;    // ON DUPLICATE KEY UPDATE of every column
};

// The rows of `sql` (every column of one table), to be written to `target`.
inline FloorTable floorRows(const Db &db, const QString &target, const QString &sql, bool upsert)
{
    FloorTable t;
    t.target = target;
    t.upsert = upsert;
    QSqlQuery q = db.exec(sql);
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        t.columns << r.fieldName(i);
    while (q.next()) {
        QVariantList row;
        row.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            row << q.value(i);
        t.rows << row;
    }
    return t;
}

// One scan of a job's input: every row and column of `tables` fetched to the
// client, each value taken out of the result as the job takes those it uses.
struct ScanResult
{
    qint64 ms = 0;
    qint64 rows = 0;
    qint64 values = 0;
};

inline ScanResult scanTables(const Db &db, const QStringList &tables)
{
    ScanResult s;
    QElapsedTimer clock;
    clock.start();
    for (const QString &t : tables) {
        QSqlQuery q = db.execDirect(QStringLiteral("SELECT * FROM %1").arg(t));
        const int columns = q.record().count();
        while (q.next()) {
            for (int i = 0; i < columns; ++i)
                if (q.value(i).isValid())
                    ++s.values;
            ++s.rows;
        }
    }
    s.ms = clock.elapsed();
    return s;
}

// The end rows' fingerprint, one checksum a table: two builds that leave the
// same ones left the same rows.
inline QString tableDigest(const Db &db, const QStringList &tables)
{
    QStringList sums;
    QSqlQuery q = db.execDirect(QStringLiteral("CHECKSUM TABLE %1 EXTENDED").arg(tables.join(QStringLiteral(", "))));
    while (q.next())
        sums << q.value(1).toString();
    return sums.join(QLatin1Char(' '));
}

struct FloorResult
{
    qint64 ms = 0;
    qint64 rows = 0;
    qint64 statements = 0;
    qint64 serverMs = 0; // of `ms`, waiting for the server
};

// Writes the tables' rows in one transaction, about 4000 values to a statement,
// or `rowsPerStatement` rows when it is given.
inline FloorResult writeFloor(const Db &db, const QList<FloorTable> &tables, qsizetype rowsPerStatement = 0)
{
    FloorResult f;
    QElapsedTimer clock;
    clock.start();
    const QSqlDatabase conn = db.database();
    const QSqlDriver *driver = conn.driver();
    Transaction tx(db);
    for (const FloorTable &t : tables) {
        if (t.rows.isEmpty())
            continue;
        QStringList quoted, update;
        for (const QString &c : t.columns) {
            quoted << QLatin1Char('`') + c + QLatin1Char('`');
            update << QStringLiteral("`%1` = VALUES(`%1`)").arg(c);
        }
        const qsizetype perStatement =
            rowsPerStatement > 0 ? rowsPerStatement : std::max<qsizetype>(1, 4000 / t.columns.size());
        for (qsizetype from = 0; from < t.rows.size(); from += perStatement) {
            const qsizetype n = std::min(perStatement, t.rows.size() - from);
            // The values written into the text, escaped by the driver: the cheapest
            // statement the server reads.
            QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(t.target, quoted.join(QLatin1Char(',')));
            for (qsizetype r = 0; r < n; ++r) {
                if (r > 0)
                    sql += QLatin1Char(',');
                sql += QLatin1Char('(');
                const QVariantList &row = t.rows.at(from + r);
                for (qsizetype c = 0; c < row.size(); ++c) {
                    if (c > 0)
                        sql += QLatin1Char(',');
                    const QVariant &v = row.at(c);
                    if (v.isNull()) {
                        sql += QStringLiteral("NULL");
                    } else {
                        QSqlField field(QString(), v.metaType());
                        field.setValue(v);
                        sql += driver->formatValue(field);
                    }
                }
                sql += QLatin1Char(')');
            }
            if (t.upsert)
                sql += QStringLiteral(" ON DUPLICATE KEY UPDATE ") + update.join(QLatin1Char(','));
            QElapsedTimer server;
            server.start();
            db.execDirect(sql);
            f.serverMs += server.elapsed();
            ++f.statements;
        }
        f.rows += t.rows.size();
    }
    tx.commit();
    f.ms = clock.elapsed();
    return f;
}
