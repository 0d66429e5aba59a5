#pragma once

#include <QString>

// The legs of a pool bet type and where a race keeps its leg number. Every
// look-up, check and write that picks a race by its leg asks here, so a
// reader never looks in a column other than the one the race-day import and
// the windows fill.

// Legs of the bet type: "V86" 8, "V75" and "GS75" 7, "V65" and "V64" 6, "V5" 5,
// "V4" 4; 0 for any other text.
int betLegs(const QString &typ);

// The column of `tvl` holding a race's leg number in the bet type: "v86",
// "v75" (also "GS75") or "v5" (V65, V64, V5, V4 and any other text: the
// race-day file gives those legs in one field). One of these three fixed
// names, never outside text. `tvl.v65` holds no leg: no import fills it.
QString betLegColumn(const QString &typ);
