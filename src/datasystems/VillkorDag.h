#pragma once

#include "Villkor.h"

#include <QString>

#include <vector>

class Db;

namespace ds {

// Every start of the race day's legs of a bet type with its horse and
// driver, by leg and post. The driver's figure is `v20` for V86, V75 and
// GS75 and `v18` for the other bet types.
std::vector<DagStart> readDagStarter(const Db &db, const QString &datum, const QString &bana, const QString &typ);

// The id of a registered horse (driver number of a registered driver) by
// name, case aside; 0 when no one has that name. Nothing is added.
int hastIdForNamn(const Db &db, const QString &namn);
int kuskNrForNamn(const Db &db, const QString &namn);

} // namespace ds
