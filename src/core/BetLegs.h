#pragma once

#include <QString>
#include <QStringList>

// What a pool bet type is for each purpose: its legs, where a race keeps its
// leg number, which driver wins rank its drivers, and which race days and
// payout rows count as the bet. Every look-up, check and write that picks a
// race by its leg or a day by its bet asks here, so a reader never looks in
// a column other than the one the race-day import and the windows fill.

// Legs of the bet type: "V86" 8, "V75" and "GS75" 7, "V65" and "V64" 6, "V5" 5,
// "V4" 4; 0 for any other text.
int betLegs(const QString &typ);

// The column of `tvl` holding a race's leg number in the bet type: "v86",
// "v75" (also "GS75") or "v5" (V65, V64, V5, V4 and any other text: the
// race-day file gives those legs in one field). One of these three fixed
// names, never outside text. `tvl.v65` holds no leg: no import fills it.
QString betLegColumn(const QString &typ);

// The driver wins that rank the drivers of a day's legs: "v20" (the driver's
// wins in V75 races) for "V75" and "GS75", "v18" (all wins) for every other
// type. One of these two fixed names.
QString betWinsColumn(const QString &typ);

// The race-day types (`tvldag.typ`) and payout-row types (`utd.typ`) whose
// turnover and payouts count as the bet type's: "V75" and "GS75" are one
// seven-leg pool and count together; every other type counts only itself.
QStringList betPoolTypes(const QString &typ);
