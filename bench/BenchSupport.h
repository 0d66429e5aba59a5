#pragma once

// What every benchmark prints: rows per second, peak memory and the server's
// statement counters of this session.

#include "Db.h"

#include <QSqlQuery>

#include <sys/resource.h>

inline double perSecond(qint64 rows, qint64 ms) { return ms > 0 ? rows * 1000.0 / ms : 0; }

inline long peakMegabytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

struct Statements
{
    qint64 select = 0, update = 0, insert = 0, del = 0, execute = 0, prepare = 0, rowsChanged = 0;
    // Everything the client asked of the server (statements, prepares, begins and commits): its round trips.
    qint64 requests = 0;
    qint64 total() const { return select + update + insert + del; }
};

// This session's counts so far; differences of two readings measure a run.
inline Statements status(const Db &db)
{
    Statements s;
    QSqlQuery q = db.exec(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN "
                                         "('Com_select', 'Com_update', 'Com_insert', 'Com_delete', 'Com_stmt_execute', "
                                         "'Com_stmt_prepare', 'Handler_update', 'Questions')"));
    while (q.next()) {
        const QString n = q.value(0).toString();
        const qint64 v = q.value(1).toLongLong();
        if (n == u"Com_select")
            s.select = v;
        else if (n == u"Com_update")
            s.update = v;
        else if (n == u"Com_insert")
            s.insert = v;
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
