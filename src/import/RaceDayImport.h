#pragma once

#include <QString>
#include <QStringList>

class ImportStatus;
class MemberFiles;
class Progress;
class Tdm;

struct RaceDayImportResult
{
    enum Outcome {
        Klar,      // every chosen race day imported; the window closes
        IngetValt, // nothing chosen
        Stoppad,   // the run stopped at a race day (missing file, error page, a failed day)
        FelIFil,   // a file held nothing but its line count; the window closes
        Avbruten,  // the user pressed Escape
    };
    Outcome outcome = Klar;
    // The error box to show; empty when there is none.
    QString message;
    int racedays = 0; // race days imported and kept
    int lines = 0;    // record lines read in the race days kept
    // The lines of the kept race days that could not be stored, whole or in
    // part: file, line number, the line and the reason. The end message lists them.
    QStringList ejSparade;
    // Race days whose commit went unanswered (the connection was lost) and
    // that the server was found to hold whole: counted as imported, and said.
    QStringList obesvarade;
    bool closeWindow() const { return outcome == Klar || outcome == FelIFil; }
};

// The race-day import run behind "Ladda tävlingar": for each chosen week-list
// entry, in the order given, it fetches the race-day file, hands its lines to
// the record handlers, computes the per-race sums and the trainer numbers of
// the starts, and after the last day counts the starters of the new races.
//
// Each race day is one transaction: a day that cannot be finished (its file
// missing or cut short, an error page, a race day or race that cannot be
// stored, a statement the run cannot go past, Escape) is undone whole and the
// run stops there; the days before it stay. A day whose transaction the
// server ends (a deadlock, a lock wait, a lost connection) is undone whole and
// read again a few times, on a connection opened again when it was lost; then
// the run stops there, naming the day (and the connection when it was lost).
// A day whose commit went and whose answer the lost connection took is
// looked up on the server once it answers again: found whole, it counts as
// imported, is named in the message (`obesvarade`) and the run goes on;
// not there, it is read again. No other job that writes derived data runs
// meanwhile (DatabaseJob).
// Any other line that cannot be stored is skipped, and the end message says which.
class RaceDayImport
{
public:
    RaceDayImport(Tdm &dm, MemberFiles &files, ImportStatus &status);

    // `days` counts the race days, `lines` the lines of the current file; when
    // either answers false the current day is undone and the run ends.
    RaceDayImportResult run(const QStringList &entries, Progress &days, Progress &lines);

private:
    Tdm &m_dm;
    MemberFiles &m_files;
    ImportStatus &m_status;
};
