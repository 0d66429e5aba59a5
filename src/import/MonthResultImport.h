#pragma once

#include <QString>
#include <QStringList>

class ImportStatus;
class MemberFiles;
class Progress;
class Tdm;

struct MonthListResult
{
    QString error;      // the message to show
    QStringList months; // the months read before any error, the earliest first
};

// Fetches `resmanad.txt`: the months whose result files are offered.
MonthListResult loadMonthList(MemberFiles &files);

struct MonthResultImportResult
{
    enum Outcome { Klar, Stoppad, Avbruten };
    Outcome outcome = Klar;
    QString message;     // the error box to show; empty when there is none
    int months = 0;      // month files imported and kept
    int antal = 0;       // record lines read in the months kept
    int ucnt = 0;        // starts whose placing, time, odds or bet shares changed
    int raderad = 0;     // scratched starts removed
    int utdelningar = 0; // payout rows written
    // Starts of the months kept whose time placings the table refused, passed
    // over: "resmYYMM.txt: table id N: reason"; told in `message` too.
    QStringList avvisade;
    // Month files whose commit went unanswered (the connection was lost) and
    // that were read in again on a connection opened again: said in the message.
    QStringList obesvarade;
    QString status0, status1; // the end texts of the two status panels
};

// The run behind "Resultat per månad": for each chosen month, in the order
// given, it fetches "resm<yymm>.txt" and brings the month's starts up to date
// where their values changed, removes scratched starters (recorded as
// scratched), updates the track conditions and the payout rows, and
// recomputes the time placings of the month's races. Past races, notes and
// leg winners are not written.
//
// Each month file is one transaction: a file that cannot be fetched, read or
// stored is not written at all and the run stops there with a message; the
// months before it stay written.
// A month whose transaction the server ends (a deadlock, a lock wait, a lost
// connection, also one that took the answer of its commit) is read in again,
// a few times, on a connection opened again: a second reading changes nothing
// of what a first one stored. No other job that writes derived data runs
// meanwhile (DatabaseJob).
class MonthResultImport
{
public:
    MonthResultImport(Tdm &dm, MemberFiles &files, ImportStatus &status);

    MonthResultImportResult run(const QStringList &months, Progress &monthProgress, Progress &lines);

private:
    Tdm &m_dm;
    MemberFiles &m_files;
    ImportStatus &m_status;
};
