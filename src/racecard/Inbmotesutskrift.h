#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Progress;
class Tdm;

// The printed head-to-head meetings and the rank list of a race day, and the
// meetings run of "Inbördes möten" over a day or a period.
namespace Inbmotesutskrift {

// The heading of a race's meetings: "V64-3" on a V64 day for leg 3, "Lopp 5"
// for a race without a leg, empty for a day of another bet type.
QString rubrik(const QString &typ, int lopp, int v5, int v75);

struct Mote
{
    QString datum, bana, lopp, spar, horse, kusk, odds, tid, plac;
};
// The rows of `inbmoten` by race and post. Throws DbError.
QList<Mote> moten(Tdm &dm);
// Empties `inbmoten`. Throws DbError: a report printed after a failure would
// show earlier rows as this race's.
void tomMoten(Tdm &dm);

struct Lopp
{
    int id = 0;
    QString datum, bana;
    int lopp = 0;
};
// The races of "Inbördes möten": with a track code those of `from` at that
// track, else those of `from` to `tom`. Throws DbError.
QList<Lopp> loppen(Tdm &dm, const QString &from, const QString &tom, const QString &bana);
// Runs the meetings of each race for the report table; the progress counts
// races and its text names the race. Returns the races run (Escape stops
// after the race in hand). Throws DbError.
int korMoten(Tdm &dm, const QList<Lopp> &lopp, Progress &progress);

// ---- the rank list ----
enum class Sortering { Spar, Rank, Streck, Odds, PlvOdds, MTid };
QString sorteringstext(Sortering s);
// The columns of the rank list, in print order.
const QStringList &ranklistfalt();
// One row per start of the race day (`bana`, `datum`), races in number
// order, starts in the chosen order; `baraAvd`: only races that are legs of
// the day's bet type. Starts whose horse has no trainer row are left out.
// Each row holds the texts of ranklistfalt(). Throws DbError.
QList<QStringList> ranklista(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, bool baraAvd,
                             Sortering sortering);
// Refreshes the trainer of the race's starts from their horses. Throws DbError.
void uppdateraTranare(Tdm &dm, int tvlid);
// Which races (by their index in `starterPerLopp`) begin on a new page: a race
// begins one when 20 to 30 rows were printed since the last such break.
QList<bool> sidbrytningar(const QList<int> &starterPerLopp);

} // namespace Inbmotesutskrift
