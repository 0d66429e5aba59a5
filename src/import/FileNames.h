#pragma once

#include <QString>

// The track code as it appears in a race-day file's name: Swedish letters and
// "/" are replaced by the maker's fixed table, every other code is used as it
// stands; the result is in lower case.
QString fileTrackCode(const QString &bana);

// "yymmdd" + file track code + ".txt", e.g. 2025-06-07 at "ÅR" -> "250607aj.txt".
QString raceDayFileName(const QString &datum, const QString &bana);
