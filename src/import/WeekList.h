#pragma once

#include "TextLines.h"

#include <QList>
#include <QString>

class MemberFiles;
class Tdm;

// One line of a member file, split as every text file the program reads
// whole is split (splitTextLines: CR LF, LF and CR are each one line break,
// an empty line is a line, as the line count of a race-day file counts it),
// after a byte-order mark in front. Every member reader splits its text here.
using MemberLine = TextLine;
QList<MemberLine> splitMemberLines(const QString &text);

// Where a member file's text holds a character no member file holds: a
// control character other than TAB, CR and LF (a NUL, a C1 code, the five
// bytes Windows-1252 leaves unused), a byte that was not UTF-8 in a UTF-8
// file (U+FFFD), a noncharacter. "rad N: …" in Swedish, empty when there is
// none. A byte-order mark in front is no fault.
QString memberTextFault(const QString &text);

// One race day of the week list `veckan.txt`: the whole line (what the user
// sees and chooses), its date (characters 1 to 10) and its track code as the
// listing reads it (the rest of the line trimmed, up to its first blank;
// empty when no blank follows the code).
struct WeekListLine
{
    QString text;
    QString datum;
    QString bana;
};

// Lines holding only blanks are skipped; reading stops at the first empty
// line, and a last line without a line break is not read.
QList<WeekListLine> readWeekList(const QString &text);

// How a week-list line's date and track code are read, by the listing (to
// see whether the day is stored) and by the import of a chosen entry alike:
// the date is characters 1 to 10, the track code the rest trimmed, up to its
// first blank (empty when no blank follows the code). A line with two blanks
// after the date is listed and imported with its code.
QString entryDatum(const QString &entry);
QString entryBana(const QString &entry);
// The track's name where the free text after the code begins with it
// ("2025-06-05 BO Bollnäs V64" gives "Bollnäs"): a word of letters only, of
// at least three, the first a capital; empty when the text begins otherwise.
QString entryBannamn(const QString &entry);

// Order of the list of chosen race days: by date, then track, Swedish letters
// after Z and case ignored.
bool entryLessThan(const QString &a, const QString &b);

// The week list as the window lists it.
struct WeekListEntry
{
    QString text;
    bool selected = false;
};
struct WeekListResult
{
    QString error; // the message to show; the lists then stay empty
    QList<WeekListEntry> entries;
};

// Fetches `veckan.txt` and lists the race days not yet in the database, each
// selected; with `alla` every race day, those already stored unselected.
// Errors: an empty answer, an error page, a transfer error (its own text).
WeekListResult loadWeekList(Tdm &dm, MemberFiles &files, bool alla);
