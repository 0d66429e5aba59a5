#pragma once

#include "Db.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>

// The first difference between the rows of the same tables in two databases
// (rows matched by their first column, every column compared as text, NULL
// apart from empty), empty when they hold the same rows. `a` and `b` name the
// two sides in the text.
QString firstTableDifference(const Db &a, const Db &b, std::initializer_list<const char *> tables, const QString &nameA,
                             const QString &nameB);

// Every row of a table as texts (NULL as "NULL"), keyed by its first column.
struct TableRows
{
    QStringList columns;
    QMap<QString, QStringList> rows;
};
TableRows tableRows(const Db &db, const char *table);

// Every row of a table as one line, "table:value|value|…" (NULL as "NULL"),
// in the order `orderBy` gives ("1, 2", "id").
QStringList tableLines(const Db &db, const char *table, const QString &orderBy);

// The columns whose value differs between two readings of one table, in rows
// present in both; "(rows)" when rows came or went.
QSet<QString> changedColumns(const TableRows &before, const TableRows &after);

// A short fingerprint of every row of each table (the rows as texts, NULL
// apart from empty, in sorted order), one "table rows digest" item per table:
// two databases, or one database before and after a change of the code,
// hold the same rows when the fingerprints agree.
QString tableDigest(const Db &db, std::initializer_list<const char *> tables);
