#pragma once

#include "OddsAlarmCheck.h"
#include "UnitEnds.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QVariant>
#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

class Clock;
class Tdm;

// One watched race day (a row of `oddsbevak`).
struct Oddsbevak
{
    int id = 0;
    QString datum, bana, typ;
    QString spelform; // "Alla" or "=Typ"
    int o_grans = 0;  // odds ceiling, ten times the odds; 0 none
    int p_grans = 0;  // smallest fall in percent
    QString tabort;   // "Ja": the day's alarms are cleared when the watch starts
};

// The fall of the odds in percent, (old − new) × 100 / old; negative when they rose.
double larmfall(int gamla, int nya);

enum class Larmbeslut {
    Inget,     // nothing is written
    Nytt,      // a new alarm row
    Uppdatera, // the existing alarm follows the new odds
};
// The alarm rule for one starter whose odds went from `gamla` to `nya` under
// watch `w`: an existing alarm follows every check; a new one needs a fall of
// at least `p_grans`, a leg race unless every race is watched, and new odds
// at or below the ceiling. Without odds before (0) nothing happens.
Larmbeslut larmbeslut(const Oddsbevak &w, bool larmFinns, int gamla, int nya, bool avdelning);

// The odds watch during the odds import: raises and updates the alarms of
// `oddslarm`. Lives as long as the odds window, so a day's watch starts
// (and, with "Ja", clears the day's alarms) once.
class Oddsbevakning : public OddsAlarmCheck
{
public:
    explicit Oddsbevakning(Tdm &dm);

    bool kollaoddslarm(const OddsLarmFraga &f) override;
    void nyHamtning() override;

    // The race day whose watch is active; 0 at first.
    int bevakid = 0;

private:
    std::optional<Oddsbevak> bevakning(int dagid);
    bool startad(int dagid) const;

    // What the watch keeps of the alarm table lasts only as long as the
    // unit of work that read or wrote it: the data module tells it when
    // one is undone, and when one is committed.
    struct Enheter : UnitListener
    {
        explicit Enheter(Oddsbevakning &w) : m_w(w) {}
        void commitSent() override;
        void committed(bool sent) override;
        void undone(bool whole) override;
        Oddsbevakning &m_w;
    };

    Tdm &m_dm;
    // Watches read in this fetch, by race-day id (none: not watched).
    QHash<int, std::optional<Oddsbevak>> m_bevak;
    // The alarms of the days met in this fetch: (race id, post) → count of checks.
    QHash<int, QHash<QPair<int, int>, int>> m_larm;
    // Days whose watch has started in this window's life, in a committed unit.
    QSet<int> m_startade;
    // Days whose watch started in the unit under way, and in the one whose
    // commit is still answering: started only once the commit is taken.
    QSet<int> m_nyaStarter, m_skickadeStarter;
    Enheter m_enheter{*this};
    KeptCopy m_kopia{m_dm, &m_enheter};
};

// The watch dialog's stored steps.
namespace OddsbevakningLager {
// Deletes the watches dated before `idag`; gives how many.
int rensaGamla(const Tdm &dm, const QDate &idag);
enum class Tillagg { Ny, Fanns, Gammal };
// A new watch for the race day `dagid` ("Alla", "Nej"), unless it has one or
// is dated before `idag`. Throws DbError.
Tillagg laggTill(const Tdm &dm, int dagid, const QDate &idag);
// Deletes the shown alarms with rising odds of the race ids from `forstaTvlid`
// on (of track `bana` when not empty); gives how many.
int taBortStigande(const Tdm &dm, int forstaTvlid, const QString &bana);
} // namespace OddsbevakningLager

// One alarm as the alarm window lists it, with the horse's name.
struct Oddslarmrad
{
    int tvlid = 0;
    int spar = 0;
    QString dag, bana;
    int lopp = 0;
    QVariant avd;
    int odds1 = 0, odds = 0;
    double procent = 0;
    QDateTime tid;
    int ant = 0;
    QString namn;
};

namespace OddsbevakningLager {
// The watches of race days from `franDagid` on, by id.
QList<Oddsbevak> lasBevakningar(const Tdm &dm, int franDagid);
// The columns of a watch the dialog's grid edits.
enum class Falt { Spelform, OGrans, PGrans, Tabort };
void sattFalt(const Tdm &dm, int id, Falt falt, const QVariant &varde);
void taBort(const Tdm &dm, int id);
// The alarms from race id `franTvlid` on (every alarm with 0), of track
// `bana` when not empty, by race and post.
QList<Oddslarmrad> lasLarm(const Tdm &dm, int franTvlid, const QString &bana);
void taBortLarm(const Tdm &dm, int tvlid, int spar);
// The columns of an alarm the alarm window's grid edits; race id and post
// are its key, the name belongs to the horse.
enum class LarmFalt { Dag, Bana, Lopp, Avd, Odds1, Odds, Procent, Tid, Antal };
// A text typed into the grid as the column's value: "mmdd" of a real day,
// a track code of at most five characters, whole numbers (not negative) for
// race, leg, odds and count, a percent with the decimal comma (negative when
// the odds rose), a time "yyyy-mm-dd hh:mm" with or without seconds. Empty
// clears a column that may be empty; the two odds may not be. Nothing when
// the text is refused; `fel` then holds the message.
std::optional<QVariant> tolkaLarm(LarmFalt falt, const QString &text, QString *fel = nullptr);
// Stores one column of the alarm (`tvlid`, `spar`): one statement, so one
// transaction. False when there is no such alarm.
bool sattLarmFalt(const Tdm &dm, int tvlid, int spar, LarmFalt falt, const QVariant &varde);
} // namespace OddsbevakningLager
