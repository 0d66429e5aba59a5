#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdexcept>

class Progress;
class Tdm;

// The notes text file: a header line, then per line the race's date, track
// and race number, the horse's id and the note, five fields separated by TAB
// (the note is everything after the fourth TAB, TABs included). The double quotes a text
// field was exported in are dropped; quotes inside a note stay, and a note
// quoted as the program's own TAB export quotes (quotes inside doubled, an
// apostrophe before a note a spreadsheet would run) reads back as it was.
// Read whole before anything is written.
struct NoteringRad
{
    int rad = 0; // the line's number in the file, 1-based
    QString datum;
    QString bana;
    int lopp = 0;
    int horseid = 0;
    QString anm;
};

// A file that cannot be read whole: its name, the line (1-based, 0 for the
// file as a whole) and the reason, in the message.
class NotesFileError : public std::runtime_error
{
public:
    NotesFileError(const QString &fil, int rad, const QString &orsak);
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The lines of a notes file (its bytes; UTF-8 when they are valid UTF-8,
// else the Windows code page the exports of old were written in). The first
// line is the header whatever it holds, and is passed over. Lines end in CR
// LF, LF or CR alone, the last one too. Throws
// NotesFileError for an empty file or one of which no line is a note (either
// would empty the notes table, the result import's notes with it), for a
// last line without its line break (a cut file), for a UTF-8 file with a
// byte that is not UTF-8 (naming its line), and on a line that is not five
// fields of the right kinds.
QList<NoteringRad> lasNoteringsfil(const QByteArray &bytes, const QString &fil);

struct Noteringsinlasning
{
    int inlasta = 0;   // notes stored
    int utanLopp = 0;  // lines whose race is not in the database
    int utanHast = 0;  // lines whose horse is not in the database
    // The lines passed over, by number: race missing, horse missing.
    QList<int> raderUtanLopp, raderUtanHast;
    QList<int> hastarSomSaknas; // the horse ids of raderUtanHast, line by line
};

// What the user is told after a reload that passed lines over; empty when
// every line was stored.
QString overhoppade(const Noteringsinlasning &r);

// "Läs in kommentarer från textfil": replaces every note of the database with
// the file's, numbered from 1, in one transaction; a line whose race or horse
// is not stored is passed over, counted and named; a file none of whose notes
// has its race and horse stored is refused. The path must name a ".txt" file
// ("Ingen textfil är vald" otherwise). Throws NotesFileError for the file,
// DbError for the database; either way the notes stay as they were.
Noteringsinlasning lasInNoteringar(Tdm &dm, const QString &sokvag, Progress &progress);
