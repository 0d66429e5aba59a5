#pragma once

#include <QString>
#include <QStringList>

class Db;

// The tables, procedures and first rows of a database, from the files under
// db/ that are compiled into the program.
namespace Schema {

// Statements of one file: each ends with ";" at the end of a line. A procedure
// file (name beginning "proc_") is one statement and is sent whole.
QStringList splitStatements(const QString &fileName, const QString &text);

// Creates every missing table and procedure in the connection's database.
void apply(const Db &db);
// Inserts the rows a new database must hold.
void seed(const Db &db);

// Creates the database when it is missing, with its tables and first rows.
// Returns true when it was new (or had no tables). `db` is connected to the server.
bool createIfMissing(const Db &db, const QString &name);

// The names of the tables the schema files create, in file order.
QStringList tableNames();

} // namespace Schema
