#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ImportStatus;
class MemberFiles;
class Progress;
class Tdm;

// The result list as "Hämta resultat" shows it.
struct ResultListEntry
{
    QString datum;
    bool selected = false;
};
struct ResultListResult
{
    QString error; // the message to show; the lists then stay empty
    QList<ResultListEntry> entries;
    bool nothingNew() const { return error.isEmpty() && entries.isEmpty(); }
};

// Fetches `resultatfil.txt` and lists the dates that have no payout row yet,
// each selected; with `alla` every date, those without payout rows selected.
ResultListResult loadResultList(Tdm &dm, MemberFiles &files, bool alla);

struct ResultImportResult
{
    enum Outcome {
        Klar,      // every chosen date imported
        Stoppad,   // the run stopped at a date (missing file, error page, a file that cannot be read or stored)
        Avbruten,  // the user pressed Escape
    };
    Outcome outcome = Klar;
    QString message;      // the error box to show; empty when there is none
    int files = 0;        // result files imported and kept
    int uppdaterade = 0;  // starts whose placing, time, odds or bet shares changed
    int raderad = 0;      // scratched starts removed
    int noteringar = 0;   // winner's notes added
    int lopprader = 0;    // past races added
    int utdelningar = 0;  // payout rows written
    int vinnarrader = 0;  // payout rows whose winner columns changed
    QStringList dodaLopp; // legs with a dead heat
    // Result files whose commit went unanswered (the connection was lost) and
    // that were read in again on a connection opened again: said in the message.
    QStringList obesvarade;
    QString status;       // the end text of the status bar
    // Where the run's time went, in milliseconds: fetching the files, reading
    // them, taking in their records, the time placings, writing each file's
    // rows and committing it, the leg winners.
    struct Tider
    {
        qint64 hamta = 0, las = 0, poster = 0, tider = 0, skriv = 0, vinnare = 0;
    } ms;
};

// The result import run behind "Hämta resultat": for each chosen date, in
// the order given, it fetches "R<yymmdd>.txt" and writes each starter's
// placing, time, odds and bet shares, the winner's note, the horse's past
// race, the races' track conditions, the scratched starters (recorded as
// scratched and removed) and the payouts, then the time placings of the
// day's races. After the last date the winner columns of the payout rows
// from the earliest date on are filled (every row when no date was chosen).
//
// Each result file is one transaction: a file that cannot be fetched, read
// or stored is not written at all, the run stops there with a message, and
// the files before it stay written and get their winners. Its records change
// the rows in memory; each changed row is written once, at the end of the file.
// A file whose transaction the server ends (a deadlock, a lock wait, a lost
// connection, also one that took the answer of its commit) is read in again,
// a few times, on a connection opened again: a second reading changes nothing
// of what a first one stored. No other job that writes derived data runs
// meanwhile (DatabaseJob).
class ResultImport
{
public:
    ResultImport(Tdm &dm, MemberFiles &files, ImportStatus &status);

    // `files` counts the dates, `lines` the records of the current file; when
    // either answers false the current file is undone and the run ends.
    ResultImportResult run(const QStringList &dates, Progress &files, Progress &lines);

private:
    Tdm &m_dm;
    MemberFiles &m_files;
    ImportStatus &m_status;
};
