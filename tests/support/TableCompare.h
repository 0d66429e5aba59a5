#pragma once

#include "Db.h"

#include <QString>

#include <initializer_list>

// The first difference between the rows of the same tables in two databases
// (rows matched by their first column, every column compared as text, NULL
// apart from empty), empty when they hold the same rows. `a` and `b` name the
// two sides in the text.
QString firstTableDifference(const Db &a, const Db &b, std::initializer_list<const char *> tables, const QString &nameA,
                             const QString &nameB);
