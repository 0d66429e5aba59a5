#pragma once

#include <QString>

// One starter's new odds as the odds import hands them to the odds watch.
struct OddsLarmFraga
{
    int tvlid = 0;
    int spar = 0;
    int oldodds = 0; // the start's odds before this fetch; 0 when it had none
    int odds = 0;    // the new odds, ten times the odds
    int v5 = 0;      // the race's leg numbers, 0 when it is no such leg
    int v75 = 0;
    QString datum;
    QString bana;
    int lopp = 0;
    int curdagid = 0; // the race day being fetched
    int tvl1 = 0;     // its first and last race id
    int tvl2 = 0;
};

// The odds watch, as the odds import sees it: asked once for every starter
// whose odds a fetch reads while the watch is on. The watch itself (its
// limits, its alarms) belongs to the odds-movement tools.
class OddsAlarmCheck
{
public:
    virtual ~OddsAlarmCheck() = default;
    // True when an alarm was raised or updated. Throws DbError when the
    // alarm could not be stored; the import then keeps the race as it was.
    virtual bool kollaoddslarm(const OddsLarmFraga &f) = 0;
    // Called when a fetch begins: what the watch read of the tables is read again.
    virtual void nyHamtning() {}
};
