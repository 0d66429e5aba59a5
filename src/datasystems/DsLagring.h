#pragma once

#include "DsTypes.h"
#include "GroupPatterns.h"
#include "Groups.h"
#include "RankData.h"
#include "Villkor.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class Db;
class Tdm;
class UnansweredInsert;

// Stored data systems: a whole data system under one id in `system` and its
// six child tables. Each save and each deletion is one transaction, so the
// tables hold either the old system or the new one, never a mix; a load reads
// everything into plain values first, so a failed load changes nothing the
// caller holds.
namespace ds {

// The head row `system`.
struct StoredHead
{
    int id = 0;
    QDateTime datum;          // when the system was last saved
    int tvldagid = 0;         // the race day; kept from the first save
    std::uint64_t maxrader = 0;
    std::uint64_t kuponger = 0;
    int ranksummin = 0, ranksummax = 0; // 0 = open
    int progrank = 0;         // "Ranksumma enligt": 0 "Streck", 1 "Rank"
    double slh1 = 0, slh2 = 0; // share-sum band, 0 = open
    int bel1 = 0, bel2 = 0;    // the payouts entered with that band
    double radmax = 0, radmin = 0; // remaining-systems band, 0 = open
    int beroende = 1;          // the dependent variable at the first save; kept from then on
};

// A whole data system as it is stored.
struct StoredSystem
{
    StoredHead head;
    std::vector<GridRow> frame;                      // the group grid in key order
    SystGar systgar{0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8};
    // Conditions, points intervals and the legs outside them. A condition
    // is stored through its rows: a head without rows is not kept.
    VillkorData villkor;
    std::vector<Coupon> coupons;                     // in coupon order
};

// The limit boxes of a stored system in their own terms.
GroupLimits groupLimitsOf(const SystGar &systgar);

// Stores the system. `current` is the id of the window's current stored
// system, 0 for none. When that system still exists and is of the same race
// day it is rewritten under the same id, keeping its dependent variable;
// otherwise (a new system, one deleted since it was loaded, or a frame of
// another race day) the system is stored under a new id from the highest
// one, with `s.head.tvldagid` and `s.head.beroende`.
// Returns the id. Any database error throws DbError after the whole save is
// undone; `s` is not changed. A new system whose commit went unanswered is
// kept in `osvarad` until the server says whether it holds it (at once, or at
// the next save); a system it holds is the current one of the next save.
int saveSystem(const Tdm &dm, const StoredSystem &s, int current, const QDateTime &now, UnansweredInsert &osvarad);
// As above for a save that keeps nothing for a later try: a lost answer is asked about at once only.
int saveSystem(const Tdm &dm, const StoredSystem &s, int current, const QDateTime &now);

// Reads a stored system whole. DbError when it cannot be read or does not exist.
StoredSystem loadSystem(const Db &db, int id);

// Deletes a stored system with all its rows in one transaction; DbError
// (nothing deleted) when any of the deletes fails.
void deleteSystem(const Db &db, int id);

// A row of the list of stored systems: the race day's date, track and bet
// type, empty when the race day is gone.
struct StoredListRow
{
    int id = 0;
    int tvldagid = 0;
    QString tvldatum; // "yyyy-MM-dd"
    QString bana;
    QString typ;
    QDateTime sparad;
};
// Every stored system, newest (highest id) first.
std::vector<StoredListRow> listSystems(const Db &db);

// Edits made in that list, each in its own transaction. The saving time of a
// stored system; DbError when the system is gone (nothing changed).
void setSavedAt(const Db &db, int id, const QDateTime &datum);
// A new stored system of race day `tvldagid` with nothing in it yet, under the
// highest id + 1, which is returned.
int insertEmptySystem(const Db &db, int tvldagid, int beroende, const QDateTime &datum);
// As above for a list the user may save again: a system whose commit went
// unanswered is kept in `osvarad` until the server has said whether it holds
// it; one it holds of the same race day is the new system, and nothing is added.
int insertEmptySystem(const Db &db, UnansweredInsert &osvarad, int tvldagid, int beroende, const QDateTime &datum);
// The race day of a date ("yyyy-mm-dd") and track code, 0 when there is none.
int raceDayOf(const Db &db, const QString &datum, const QString &bana);

// Whether betting on a race day has closed at `now`: after the race date, or
// on it once the clock has passed the first leg's start time ("hh:mm"; an
// unknown start time keeps the day open).
bool betStopPassed(const QDate &raceDate, const QString &starttid, const QDateTime &now);

// Rank data of a system opened after its bet stop: the stored frame's own
// values for the frame's horses (leg, post, ranking value, bet-share rank,
// rank), with front/back, share, bet count and names from the race card
// where it still holds the start. `gard` gets the horses per leg.
RankData rankDataFromFrame(const Db &db, const QString &datum, const QString &bana, const QString &typ,
                           const std::vector<GridRow> &frame, std::array<int, kMaxLegs> &gard);

// The horses per leg of each group in a frame grid (arra..arrd) and in all (gard).
struct GroupCounts
{
    std::array<int, kMaxLegs> gard{}, arra{}, arrb{}, arrc{}, arrd{};
};
GroupCounts groupCounts(const std::vector<GridRow> &frame, int legs);

} // namespace ds
