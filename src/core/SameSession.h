#pragma once

#include "Db.h"

#include <QSqlQuery>
#include <QString>

// For a loop that reads a query row by row while its body runs statements on
// the same connection: a statement of the body that found the connection lost
// opens it again, and the rows left of the query went with the old session.
// next() then ends the loop with the lost connection's error instead of
// reading on. Made where the query is run.
class SameSession
{
public:
    explicit SameSession(const Db &db);
    // Throws DbError when the connection was opened again since.
    void check() const;
    // check(), then the query's next row.
    bool next(QSqlQuery &q) const
    {
        check();
        return q.next();
    }

private:
    QString m_connectionName;
    quint64 m_generation;
};
