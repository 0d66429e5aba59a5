#pragma once

#include "OddsAlarmCheck.h"
#include "OddsFile.h"

#include <QString>
#include <QStringList>

class FtpFiles;
class ImportStatus;
class MemberFiles;
class Progress;
class Tdm;
struct DdOddsFileContent;

struct OddsImportResult
{
    enum Outcome {
        Klar,       // the file was read and applied (races that failed are in ejSparade)
        IngenFil,   // no answer, an empty answer or a missing file: nothing changed
        Fel,        // an error page, a refused account, a file cut short: nothing changed
        Upptagen,   // another job holds the database (DatabaseJob): nothing changed; a timer tries at its next tick
    };
    Outcome outcome = Klar;
    // The error box to show; empty when there is none.
    QString message;
    QString tid; // the file's time

    int uppdaterade = 0; // starts whose odds or bet figures changed
    int strukna = 0;     // starts scratched
    int kuskbyten = 0;   // driver changes read for starts found
    int bilder = 0;      // odds snapshots stored
    int felaktiga = 0;   // lines passed over: a number field that is no whole number, a short record
    int okanda = 0;      // lines with a letter the import does not read
    // Race days met, "yyyy-mm-dd BANA TYP", in the order met.
    QStringList dagar;
    // Races and race days whose changes could not be stored or ranked, with the reason.
    QStringList ejSparade;
    int rankade = 0; // races ranked
    bool larm = false; // the odds watch raised or updated an alarm
    bool utanDatabas = false; // the connection with the database was lost: the import stopped

    // " Antal uppdaterade odds N[, strukna N][, kuskbyten N]...", for the status bar.
    QString summering() const;
};

// Applies the odds member file to the races already in the database: odds,
// bet shares and counts of the starts, scratchings, snapshots, driver
// changes; then ranks every race of every race day it met and gives the
// races their own odds again.
//
// Each race is one unit of work: its odds, scratchings, snapshot, driver
// changes, alarms and bet-share ranks wait for the race's ranking and go in
// with it, its earnings ranks and its sums, or not at all: a race the server
// cannot take whole (after its tries, a lost connection opened again between
// them) keeps what it had and is named. When the table refuses a row of the
// ranking, the race's changes go in on their own and the race is ranked once
// more; changes refused on their own too are named, and the race is then not
// ranked either. A refused earnings rank fails the race's ranking, named.
// A line the reader could not take is passed over and counted; the races
// met are ranked all the same.
class OddsImport
{
public:
    OddsImport(Tdm &dm, ImportStatus &status, Progress &progress);

    OddsImportResult apply(const OddsFileContent &file, OddsSource source);

    // The member-area road: fetches "oddsfil3.txt" and applies it.
    OddsImportResult hamtaodds(MemberFiles &files);
    // The FTP road: fetches "medlem/oddsfil3.txt", reads it, and only when it
    // reads to its end saves it as `localFile` (replacing the older copy) and
    // applies it. A failed or cut transfer, or a file that is no odds file,
    // leaves the older copy and the tables as they were, and says so.
    OddsImportResult laddaodds(FtpFiles &ftp, const QString &localFile);

    // While set, every starter whose odds the file gives is checked against
    // the odds watch; the alarms go in with their race.
    void setLarmkontroll(OddsAlarmCheck *kontroll) { m_larm = kontroll; }

private:
    Tdm &m_dm;
    OddsAlarmCheck *m_larm = nullptr;
    ImportStatus &m_status;
    Progress &m_progress;
};

struct DdOddsImportResult
{
    bool ok = true;
    QString message; // the error box; empty when none
    int heads = 0;
    int rader = 0;
};

// Fetches the daily-double odds file "ddoddsfil.txt" and stores it in
// `ddaishuv` and `ddais`: each double's head and rows replace those stored
// before for its race day and type. The file is one unit of work: a line
// that cannot be read stores nothing of it. A missing or empty file is
// passed over in silence (not every day has a double); a refused account, a
// server error, a redirect or an error page is said in the message.
DdOddsImportResult laddaddodds(Tdm &dm, MemberFiles &files, Progress &progress);
// Stores a daily-double odds file already read: each head with its rows
// replaces what was stored for its race day and type, under the file's time;
// heads of race days not in the database are passed over. One unit of work.
DdOddsImportResult sparaddodds(Tdm &dm, const DdOddsFileContent &file, Progress &progress);

// How many race days today has; the odds windows ask it when they open, so a
// database that does not answer is said at once. Throws DbError.
int tavlingsdagarIdag(Tdm &dm);
