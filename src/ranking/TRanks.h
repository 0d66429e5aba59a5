#pragma once

#include "OwningList.h"
#include "TRank.h"

class Db;

// The starts of one race with their ranking values; owns its items.
class TRanks : public OwningList<TRank>
{
public:
    // `beroende` as the data module holds it: 1 reads pvalue, anything else tidsrank.
    explicit TRanks(int beroende = 1) : m_beroende(beroende) {}
    // Numbers the items 1, 2, ... by increasing pvalue (of equal values the
    // earlier in the list first) and writes each at once. A value of 10000 or
    // more is never numbered. A failing update is passed over, unless the list
    // stops on errors.
    void setrankingandsave(const Db &db, int typ);
    // The same by tidsrank, into rankingtid, ranktid.
    void setrankingandsavetid(const Db &db, int typ);
    // The same numbering without writing, for a caller that stores the whole
    // race in one statement (TRank::sparkolumner of each item marked klar).
    void setranking(int typ);
    void setrankingtid(int typ);
    // How many items have a value not above `pvarde`: a start is first only
    // when its value is strictly the lowest.
    int vinnarrank(double pvarde) const;
    // On: the first update the table refuses ends the numbering and its
    // DbError reaches the caller, who rolls the race back as a whole; passing
    // it over would leave the race with a hole in its numbers and the old
    // values of the start. Off by default.
    void setStopOnError(bool on) { m_stopOnError = on; }

private:
    // `db` null: numbered only.
    void numrera(const Db *db, bool tid);

    int m_beroende;
    bool m_stopOnError = false;
};
