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
// Adds the rows of `omr` that a database made before they were seeded lacks:
// one per pair of typ and dist the conversion-factor window edits, factor 1.
// Returns the rows added. Throws DbError.
int fillConversionFactors(const Db &db);

// Creates the database when it is missing, with its tables and first rows, and
// widens the columns of one made by an older schema (widenColumns) and adds its
// missing conversion factors (fillConversionFactors). Returns true when it was new (or had no tables). `db` is connected to the server.
bool createIfMissing(const Db &db, const QString &name);

// Creates, empty, the tables the schema has added since databases were first
// made (the job lock's holders) where the connection's database lacks them, as
// the schema files define them; any other missing table is left missing, so a
// damaged database is not passed off as whole. One read of information_schema
// when there is nothing to do. Returns the tables made. Throws DbError.
QStringList addMissingTables(const Db &db);

// The names of the tables the schema files create, in file order.
QStringList tableNames();

// A column the schema has made wider since databases were first created: its
// definition and width as the schema files give them.
struct WiderColumn
{
    QString table;
    QString column;
    QString definition; // what follows the column's name, e.g. "VARCHAR(50)" or "BIGINT"
    int width = 0;      // characters of a text column, bytes of an integer column
    bool integer = false;
};

// The name columns a race-day file fills and the money and row-count columns of
// played and data systems (32-bit once, 64-bit now), with their definitions from
// the schema files. A column the files no longer define (or define without a
// width or an integer type) is left out.
QList<WiderColumn> widerColumns();

// Brings those columns of the connection's current database up to the schema's
// widths where they are narrower, with the schema's own definitions; a column as
// wide or wider, or of another kind (text where the schema has an integer), is
// left as it is. One read of information_schema when there is
// nothing to do. Returns the columns widened as "table.column". Throws DbError with
// the server's text (of every table that could not be altered); the tables that
// could be are widened all the same.
QStringList widenColumns(const Db &db);

// Gives `mtid` of a database made before it kept one machine-time row per race
// its unique key on (datum, bana, lopp): a race's duplicate rows are merged
// first into the one its look-ups read (the first, by id, with a latest time;
// else the first). One read of information_schema when the key is there.
// Returns the rows removed, -1 when nothing was to do. Throws DbError.
int keyMachineTimeRows(const Db &db);

} // namespace Schema
