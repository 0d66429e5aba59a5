#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class Progress;
class Tdm;

// The texts of the update window's three status panels: 0 the race day being
// updated, 1 the track and race number, 2 what is being opened meanwhile.
class UpdateStatus
{
public:
    virtual ~UpdateStatus() = default;
    virtual void setPanel(int panel, const QString &text) = 0;
};

class NullUpdateStatus : public UpdateStatus
{
public:
    void setPanel(int, const QString &) override {}
};

struct Uppdateringsresultat
{
    int lopp = 0;          // races written
    int starter = 0;       // starts of the races that got through
    int dagar = 0;         // race days
    int felLopp = 0;       // races stopped by an error and rolled back
    int felDagslut = 0;    // race days whose day-end steps stopped at an error
    QString forstaFel;     // the database's text of the first of those errors
    // Each race and day's end that failed: "yyyy-mm-dd track lopp N: reason",
    // or "yyyy-mm-dd track dagens avslutning: reason".
    QStringList misslyckade;
    // Machine-time rows of past races that the table refused, passed over:
    // the races they belong to, once each, "yyyy-mm-dd track lopp N: reason".
    // The races that measured them were written without them.
    QStringList nekadeMaskintider;
    // Rows the table refused that the steps of a written race or day's end
    // passed over, each "yyyy-mm-dd track lopp N: table id M: reason" (or
    // "yyyy-mm-dd track dagens avslutning: ..."). The race was written without
    // them: those rows hold what they held before.
    QStringList avvisade;
    // Races ("yyyy-mm-dd track lopp N") another client deleted after the run
    // read the period, before their turn: nothing written, not counted.
    QStringList borttagna;
    int nyaForbindelser = 0; // times the connection was lost and opened again between races
    QString sistaDatum;    // date of the last race, "yyyy-mm-dd"; empty for an empty period
    bool avbruten = false; // stopped by the user before the end of the period
    // Why the run could not go on (the connection could not be opened again,
    // the server takes no writes): empty when it went to the end of the
    // period or the user stopped it. Then `ejUpptagna` races of the period
    // were never taken up, and `ejAvslutade` names the race day ("yyyy-mm-dd
    // track") whose day-end steps were not done.
    QString stoppad;
    int ejUpptagna = 0;
    QStringList ejAvslutade;
    // The date ("yyyy-mm-dd") from which the period is to be run again when
    // the run stopped: that of the first race (or day's end) that failed or
    // was not taken up. A race that stays failed stops the run, since the
    // later races read its starts. Empty when nothing is left.
    QString igenFran;
    // Races ("yyyy-mm-dd track lopp N") and day ends ("yyyy-mm-dd track dagens
    // avslutning") whose commit was sent but whose answer the lost connection
    // took with it, with no server to ask since: each is written whole or not
    // at all, and which cannot be known. Counted neither as written nor as failed.
    QStringList ovissa;
};

// What a run that could not go on says: why, what it wrote, what it left.
// Empty when it was not stopped so.
QString avbrottstext(const Uppdateringsresultat &r);

// What a run refused because another update run holds the database says.
QString upptagenText();
// The run's name among the jobs that hold the database (DatabaseJob).
QString jobbnamn();

// The period's races from `from` to `tom` ("yyyy-mm-dd"), of track `bana`
// only unless it is blank, in the order the run takes them: by date, the race
// days of a date by their first race id, each day's races by number. Taking a
// date's race days in the order of their ids, not of their track codes, lets
// the figures that count a horse's starts by race id (the machine-time and
// prize means) find its earlier start of the same date written. A statement
// for a ClientDataSet of `tvl` with `params` to bind.
QString loppIOrdning(const QString &from, const QString &tom, const QString &bana, QVariantList &params);

// A horse without a home track gets one stored by the update of its first start
// without a result (Tdm::horseuppgifter), and the travel class of every start
// reads it. So that the period's earlier starts of such a horse read the same
// home track as its later ones, the run stores them all first: for each horse
// without one that has a start in the period (of track `bana` unless blank),
// the home track its first start there would store. Horses whose starts were
// all loaded with their results (history) get one too: else their travel class
// would stay "no home track" and, until a total statistics run stored one, they
// would be outside the home-track statistic.
void hemmabanorForePerioden(Tdm &dm, const QString &from, const QString &tom, const QString &bana);

// Recomputes every race from `from` to `tom` ("yyyy-mm-dd"), of track `bana`
// only unless it is blank, race day by race day in date order (loppIOrdning):
// the actual posts, the time placings of a run race still without them, every
// start's variables, the machine-time, post-time and earnings ranks, win chance
// and own odds, the SH values, in the placing model pvalue2 and the P2
// percentage, the bet-count percentage and the per-race sums; at the end of
// each race day the driver ranks, the day's winners' bet share, and the driver
// ranks taken into the sums of the day's races. Each figure comes after those
// it reads, so a second run over the same period writes nothing.
//
// Each race is one transaction, and so are the day-end steps of each day: an
// error ends the steps of that race (or day end), rolls them back, is counted
// and named in the result, and the run stops there (`stoppad`), since the
// later races read the starts of the earlier ones; `igenFran` names the day
// from which the period is to be run again. A deadlock victim, a lock
// waited for in vain and a lost connection are tried again a few times; a
// lost connection is opened again between races, and what the run keeps of
// the server's rows is read anew before the next race. The driver figures of
// a day are counted over the placed starts of its drivers in the `kuskdgr`
// days before it; a day without a driver number gets none (all 0). Sums of
// races older than the data module's `summadatum` are opened first, and the
// period's horses without a home track get theirs (hemmabanorForePerioden).
// The progress counts races.
// When advance() answers false the run stops at the end of the race day it is
// on, after that day's end steps, so that no day is left with the driver ranks
// of half its races; `avbruten` then says so and the counts say how far it
// got. A connection that cannot be opened again, or a server that takes no
// writes, ends the run at the race it is on; `stoppad` then says why and the
// result what was left. The day-end steps rank the drivers of the day's
// races that were written: a race that failed is left as it was.
// One update run at a time works on a database: the run holds a named lock
// of the server (on its connection) while it runs, and a second run, of this
// program or another, is refused with DbError(upptagenText()) before it
// writes anything; so is a run while another job holds the database
// (DatabaseJob), with the name of that job and its computer. Throws DbError otherwise only when the races of the
// period cannot be read.
Uppdateringsresultat totaluppdatering(Tdm &dm, const QString &from, const QString &tom, const QString &bana, Progress &progress,
                                      UpdateStatus &status);
