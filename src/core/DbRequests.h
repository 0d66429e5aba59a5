#pragma once

#include "Db.h"

#include <QSqlQuery>
#include <QString>

#include <functional>

// Statements that go to the server in one request with what a unit of work
// keeps back under a WritePipeline (its begin, its writes), where a statement
// of Db would send that first on its own.
namespace DbRequests {

// As Db::write(), with `after` told also how many rows the statement met as
// duplicates and left as they were (as Db::keptDuplicates() tells it of that
// statement; -1 when the server said nothing of it), however long it waited.
void writeCounted(const Db &db, const QString &sql, std::function<void(qint64 changed, qint64 keptDuplicates)> after);

// A reading statement written out whole (nothing bound), run at once; its
// rows as Db::execDirect() gives them. At the start of a unit of work under a
// WritePipeline, where only the begin waits, the begin goes with it in one
// request; otherwise what waits goes first, as before any statement.
QSqlQuery readNow(const Db &db, const QString &sql);

} // namespace DbRequests
