#pragma once

#include <QStringList>

#include <QString>

#include <functional>

class ClientDataSet;
class Progress;
class StartListEditor;

// "Uppdatera variabler" of the start-list editor: every figure of the race on
// screen brought up to date in one run (actual posts, the variables of each
// start, the race's ranks, sums, own odds, SH values, P2 class and odds, bet
// percentages and, once it is run, its converted times).

// What a race's starts say about the ranks that the import makes for a whole
// race day: missing when any start lacks them (0 or empty), not only the
// first; results exist when any start has a placing.
struct Loppmarken
{
    bool resultat = false;
    bool utanKuskrank = false;  // v72
    bool utanMtidrank = false;  // v68
    bool utanSpartidrank = false; // v84
};
Loppmarken loppmarken(const ClientDataSet &dsprog);

// Runs the update for the editor's current race, as one unit of work: stored
// whole, or, on an error, left as it was and the error (DbError) thrown. The
// progress counts the starts and two steps; `status` gets the texts of the
// window's fourth status panel. At the end the editor's starters are loaded
// again. The caller makes sure no edit is pending (they would be lost with the
// reload) and that a race is shown. Returns the rows the table refused that
// the race's steps passed over ("table id N: reason"): the race was stored
// without them. When the commit's answer is lost the race is worked out once
// more on a connection opened again (a race that got through writes nothing
// anew); when the server cannot be reached for that, the DbError says that
// whether the race was stored is not known.
QStringList uppdateravariabler(StartListEditor &editor, Progress &progress, const std::function<void(const QString &)> &status);
