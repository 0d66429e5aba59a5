#pragma once

#include "Db.h"

#include <QSqlQuery>
#include <QString>

#include <functional>

// Statements that go to the server in one request with what a unit of work
// keeps back under a WritePipeline (its begin, its writes), where a statement
// of Db would send that first on its own.
namespace DbRequests {

// A reading statement written out whole (nothing bound), run at once on the
// connection as it is (as the data module's kept statements run: a lost
// connection is not opened again under it); its rows as Db::execDirect()
// gives them. At the start of a unit of work under a WritePipeline, where
// only the begin waits, the begin goes with it in one request; otherwise what
// waits goes first, as before any statement.
QSqlQuery readNow(const Db &db, const QString &sql);

// `sql` with each "?" outside quotes replaced by its value of `values` written
// in (SqlLiteral's sqlValueText: numbers as they are, a text as a hexadecimal
// literal nothing in it can end, an empty value as NULL): a statement that
// costs one request instead of a prepare, a reset and an execute when its
// text changes from call to call. Empty when a value must be bound (a date,
// an infinite number) or the places and values differ in number.
QString written(const QString &sql, const QVariantList &values);

// A read of `sql` with `values`: written in and run as readNow() runs it
// where they can be (the begin that waits goes with it), bound otherwise.
QSqlQuery readWritten(const Db &db, const QString &sql, const QVariantList &values);

// Writes written out whole, sent in one request without waiting for the
// answer: the caller goes on while the server runs them, in order, up to the
// first it refuses. The answer is read by the connection's next statement, the
// next sendAhead(), or readAhead(), before anything else goes; an error of the
// writes sent before is thrown here, before these go. An error that ends the
// unit ends it wherever it is read; any other error read by another statement
// is kept for readAhead() or, unseen there, fails the transaction's commit.
// Where the connection takes one statement per request, each goes on its own
// once the one before it is answered.
void sendAhead(const Db &db, const QStringList &statements);
// Reads the answer of the statement sent ahead, if one waits, and throws its
// error (or one another statement read and kept).
void readAhead(const Db &db);

// The rows of a read that readNow() or readWritten() gave and that nothing
// has read yet, `columns` values of each, handed to `row` one by one: each
// value as QSqlQuery::value() gives it (its type, NULL of the column's type),
// read straight from the client library's copy of the answer, without
// QSqlQuery's per-value round. False, with nothing read, when the answer is
// not held so (a bound statement's, another driver's) or a column is of a
// kind not read here (decimals, times, bytes, bits): the caller then reads
// it through the query. Either way the query is at its end for next().
bool readRows(QSqlQuery &q, int columns, const std::function<void(QVariantList &row)> &row);

// Every row of the read that nothing has read yet, each with every column of
// the answer as QSqlQuery::value() gives it.
QList<QVariantList> allRows(QSqlQuery &q);

} // namespace DbRequests
