#pragma once

#include "KmTimeForm.h"

#include <QString>
#include <QVariant>

class Tdm;

// Km-time texts and the factors of `omr`.
//
// A km time is stored as text: three digits of tenths above one minute ("152"
// is 1.15,2 per km), or two digits directly followed by the auto-start letter
// ("99a"), with "A" (auto start) and "G" (break) anywhere after the digits in
// either case. Converted times are written back right-aligned in three
// characters (" 99"), so that two time texts compare correctly as plain text.
//
// Two roundings are part of the stored results: converted km-time texts round
// halves away from zero; machine times and post-converted times round halves
// to the even neighbour.

// The time key: the first three characters, or the first two when those three
// hold the auto-start letter in either case.
QString timeKey(const QString &tid);
// The figure of a past line's time: the time key of the trimmed time as a whole
// number, with `tal` telling whether that key is a number at all.
int timeKeyValue(const QString &tid, bool &tal);
// The distance class of a distance text by its first character: K 1, M 2, L 3,
// S 4, anything else (also lower case) 0.
int distanceClass(QStringView distans);
// A past-race line marked "K" or "P" (either case) in its race number or its
// placing has no time that counts.
bool markedKP(const QString &lopp, const QString &placering);
// Halves to the even neighbour.
int roundHalfEven(double value);
// A converted time as a km-time text: whole tenths, halves away from zero,
// right-aligned in three characters.
QString kmTimeText(double value);
// A DATE column as "yyyy-mm-dd"; other values as their text, NULL as empty.
QString sqlDateText(const QVariant &value);

// The factor of row (`typ`, `dist`) of `omr`, compared exactly; 1 when there is
// no such row. The table is read once per run (Tdm::omrfaktorer).
double omrtal(Tdm &dm, const QString &typ, const QString &dist);

// The time brought to the normal time: track condition, break and start method
// divided out, one factor at a time, each step rounded. Empty when the time or
// distance cannot be converted; never reports anything.
QString normaltid(Tdm &dm, const QString &tid, const QString &distans);
// Whether a time and a distance have the form a normal time is worked out
// from (a time of figures, a distance of a known class): normaltid gives one
// for them unless the factors cannot be read. Asks nothing of the data module.
bool normaltidsform(const QString &tid, const QString &distans);

// The time with only its start method divided out. Empty when it cannot be
// converted; a failing step shows "Fel vid beräkning av normaltid".
QString normalMtid(Tdm &dm, const QString &tid, const QString &distans);

// A normal time taken back to the conditions of a distance text (the inverse of
// normaltid). Empty when it cannot be converted.
QString distanstid(Tdm &dm, const QString &tid, const QString &distans);

// Whether the track's times count for machine time. The date does not matter.
bool mtidbana(Tdm &dm, const QString &bana, const QString &datum);
