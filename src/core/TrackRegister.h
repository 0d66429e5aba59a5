#pragma once

#include <QString>

class Tdm;

// The track register (`ban`) as lists and choices use it: a code shown as a
// name, a name chosen turned into its code, and a name registered as the
// race-day import meets it. Each throws DbError.

// What a list or a heading shows for a track code: the register's name, or
// the code itself where the register has none (never a blank line).
QString bannamnellerkod(const Tdm &dm, const QString &bankod);

// The code of a track the user chose in a list by the text it shows: the
// register's code for a name, or the text itself where the list showed a
// code the register has no name for (a race day's or a register row's
// code). An empty text is no choice: `kod` empty and no `fel`. A name
// without a code is refused with a text saying where to register it, never
// taken as "all tracks".
struct ValdBana
{
    QString kod;
    QString fel;
};
ValdBana valdbankod(const Tdm &dm, const QString &text);

// Registers the name of track `bankod` as the race-day import meets it: a new
// row (the next id, distance 100, no counts) as the home-track walk adds a
// code, or the name put on a row that carries only its code. A name the user
// gave stays, and a name registered for another code is not given twice.
// True when a row was written.
bool registreraban(Tdm &dm, const QString &bankod, const QString &bana);
