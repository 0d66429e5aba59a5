#pragma once

#include <QString>

// How two horse names compare when a name from outside (an operator's page,
// a result file) is matched to a start the program holds: every check and
// every look-up that follows it goes through here, so a name a check has
// passed is also the name the look-up finds.
//
// The same horse is written in several ways: the race-day file stores
// "O'Neill Kronos" and "Kronos Boy (US)", the operator's result page writes
// "O´Neill Kronos" and "Kronos Boy". So the apostrophe forms ' ´ ` ‘ ’ ʼ are
// one mark, a country mark from the first "(" on is no part of the name,
// case does not count, and blanks (no-break spaces too) run together and
// trimmed do not either. Letters otherwise count as they stand: "Müller" is
// not "Myller".
//
// The register of horses keeps its own identity of a stored name (Tdm's
// register look-ups): there "Kronos Boy (US)" and "Kronos Boy" are two horses.

// The form two names are compared in: equal forms are the same horse.
QString horseNameKey(const QString &namn);

// Whether `a` and `b` name the same horse; an empty name is no horse's.
bool sameHorseName(const QString &a, const QString &b);

// A running text (a page's text) folded as horseNameKey folds a name, but
// with nothing cut: horseNameText(text).contains(horseNameKey(name)) finds
// the name in it.
QString horseNameText(const QString &text);
