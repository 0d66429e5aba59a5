#pragma once

#include "CappedText.h"
#include "OwningList.h"

#include <QDateTime>

class Tdm;

// The pool result of one race day and bet type (one row of utd).
class Tutd
{
public:
    int id = 0;
    QDateTime datum;
    CappedText<5> bana;
    CappedText<4> typ;
    int ratt8 = 0, ratt7 = 0, ratt6 = 0, ratt5 = 0, ratt4 = 0; // payout per row
    int vinnare[9] = {}; // winning start number of legs 1..8
    int ranksumma = 0;   // bet-share ranks of the winners over the loader's legs
};

class Tutds : public OwningList<Tutd>
{
public:
    // Appends one item per payout row dated from `dat1` to `dat2`
    // ("yyyy-mm-dd", both included), every bet type; ranksumma sums the
    // winners' bet-share ranks of legs 1..`loppant` (at most 8).
    void fetchtutds(Tdm &dm, const QString &dat1, const QString &dat2, int loppant);
    // The item with that id; nullptr when none.
    Tutd *getutd(int id) const;
};
