#pragma once

#include <QList>
#include <QString>

class MemberFiles;
class Tdm;

// One line of a member file. A line ends at the first CR or LF; that
// character and one LF right behind it form the line break, so CR LF, LF and
// CR all end a line. `terminated` is false only for a last line that has no
// line break.
struct MemberLine
{
    QString text;
    bool terminated = true;
};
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

// How the import reads a chosen entry again: the date is characters 1 to 10,
// the track code the text from character 12 up to the next blank, trimmed.
// A line with two blanks after the date thus has an empty track code here.
QString entryDatum(const QString &entry);
QString entryBana(const QString &entry);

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
