#pragma once

#include <QString>
#include <QStringList>

class Db;

// The data module's named providers: the contract between a
// window's client dataset and the table it reads and writes. A table name
// reaches SQL only from this fixed list.
struct ProviderDef
{
    QString name;         // "ProviderTvldag"
    QString table;        // the table written back to; empty: none (read only)
    QString baseSql;      // the base statement; empty: the client always gives one
    bool fixed = false;   // true: a client statement is ignored, the base rows arrive
    // The program quoted its generated column names only here; the dataset
    // quotes them everywhere, so a column named like a keyword never fails.
    bool quotesColumns = false;
    // ProviderBkup writes to whichever schema table its client statement reads.
    bool tableFromResult = false;
};

// What a write-back needs to know of a table: its columns and primary key, read
// once per database and table from information_schema.
struct TableInfo
{
    QString table;
    QStringList columns;      // in table order
    QStringList key;          // primary key, in key order; empty when the table has none
    QStringList blobColumns;  // TEXT and BLOB columns: never compared in a WHERE
    QString autoIncrement;    // the column the server numbers, if any

    bool operator==(const TableInfo &) const = default;

    bool hasColumn(const QString &name) const { return columns.contains(name, Qt::CaseInsensitive); }
    bool isKey(const QString &name) const { return key.contains(name, Qt::CaseInsensitive); }
    bool isBlob(const QString &name) const { return blobColumns.contains(name, Qt::CaseInsensitive); }
};

namespace Providers {

// The provider of that name (names compare without regard to case), or nullptr.
const ProviderDef *find(const QString &name);
QStringList names();

// ProviderHorse, ProviderProg and ProviderKommreg handle a failed write-back
// by switching to key-only location and writing the row once more.
bool hasUpdateErrorRule(const QString &name);

// Key-only location of updated and deleted rows, per provider name, for the
// rest of the run. Every provider starts out comparing all columns.
bool isKeyOnly(const QString &name);
void setKeyOnly(const QString &name, bool keyOnly = true);
// Back to comparing all columns everywhere (tests, database switch).
void resetKeyOnly();

// Columns and key of `table` in the connection's current database; cached.
// Throws DbError when the server refuses.
TableInfo tableInfo(const Db &db, const QString &table);
void clearTableInfoCache();

} // namespace Providers
