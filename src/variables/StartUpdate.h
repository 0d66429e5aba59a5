#pragma once

#include <QString>

#include <memory>

class ClientDataSet;
class RaceHistoryCache;
class Tdm;

// Computes every variable of one start as it stood before its race and writes
// the columns whose value differs from the start row the caller loaded, in one
// UPDATE (an empty column always counts as changed; nothing is sent when
// nothing changed). A start without a result also gets the current register,
// post and earnings figures; a finished start keeps those the walk-forward
// statistics gave it.
//
// `dsprog` is positioned on the start (all `prog` columns), `dstvl` on its race
// (all `tvl` columns); neither is moved. `typ` is the race day's bet type.
// `alla` is what the callers pass and changes nothing. Before the first start
// of a race the caller sets the actual posts (verklspar) and loads the
// driver-start set (laddakuskstat), and wraps the race in one transaction.
//
// Figures that read what the update itself writes take the new values: the
// machine-time mean counts the start's new machine time, the prize mean its new
// prize per placing, and the time estimates (v63, v64) start from its new best
// time; the class "U" and a missing home track are settled before the figures
// that read them. So a second update of an unchanged start writes nothing.
//
// A volt start with an empty handicap gets 0, also in `dsprog`. A race outside
// the pool bets gets class "U", also in `dstvl`. When the update of the start
// or of the race's class is refused, the other still runs and the first
// refusal is thrown afterwards (DbError), so that a batch run can drop the race
// and go on and a window can show it once. Errors of the look-ups end the call.
void uppdatprog(Tdm &dm, const QString &typ, ClientDataSet &dsprog, ClientDataSet &dstvl, bool alla);

// While one lives, the start updates of race `tvlid` (and the time look-ups of
// its horses) may answer from copies read ahead for the whole race in a few
// statements, instead of asking the database start by start. Make it after the
// race's actual posts and time placings are written and before its first start
// is updated; drop it before anything else writes the race's horses' history.
// The results are the same with or without it.
class StartUpdateScope
{
public:
    StartUpdateScope(Tdm &dm, int tvlid);
    // The race's starts loaded by RaceHistoryCache::starterMedRegister serve the registers.
    StartUpdateScope(Tdm &dm, int tvlid, const ClientDataSet *starter);
    ~StartUpdateScope();
    StartUpdateScope(const StartUpdateScope &) = delete;
    StartUpdateScope &operator=(const StartUpdateScope &) = delete;

private:
    Tdm &m_dm;
    int m_tvlid;
    std::unique_ptr<RaceHistoryCache> m_kopia;
    RaceHistoryCache *m_forra;
};

// The odds class 1..6 of odds `odds` (tenths), one class higher (at most 6)
// when the earlier odds `oldodds` were above 0 and lower.
int getoddsanalys(int odds, int oldodds);
