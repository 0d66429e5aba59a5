#pragma once

#include "OwningList.h"
#include "Tranking.h"

#include <QString>

class Tdm;

// The rows of the ranking window; owns its items.
class Trankings : public OwningList<Tranking>
{
public:
    explicit Trankings(Tdm &dm) : m_dm(dm) {}
    // Appends one row per start of race `lopp` of the race day, best first by
    // the model's value. `first` and `last` are not used. Always false.
    // Throws DbError.
    bool fetchranking(const QString &datum, const QString &bana, const QString &typ, int first, int last, int lopp);
    // Refreshes values, odds, bet shares, win chance and placing from the
    // race's starts; a start whose post has no row ends the refresh.
    void uppdatera(int tvlid);
    // The first row whose post, read as a whole number, is `spar`; null when none.
    Tranking *getrankobjbyspar(int spar) const;

private:
    Tdm &m_dm;
};
