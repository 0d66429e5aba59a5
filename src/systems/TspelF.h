#pragma once

#include "CappedText.h"
#include "OwningList.h"

#include <QString>

class Tdm;

// One starter of a bet type's legs with its ranking, odds and bet share.
class TspelF
{
public:
    int avd = 0; // leg number; 0 for a race in the range that is no leg
    CappedText<2> spar;
    CappedText<20> horse;
    int horseid = 0;
    CappedText<6> atgkod;
    double pvalue = 0; // pvalue, or tidsrank under the time model
    CappedText<4> odds;   // odds x 10 (v25)
    CappedText<2> streck; // bet share in percent (v40)
    CappedText<3> mtid;   // machine time (v21)
    CappedText<2> plac;
    CappedText<1> bort;
    CappedText<4> unibet; // own odds x 10 (v65)
    int progid = 0;
    int streckrank = 0; // v39
    int rank = 0;       // rank, or ranktid under the time model
};

class TspelFs : public OwningList<TspelF>
{
public:
    // Appends one starter per start of the race day's races with id from
    // `first` to `last`, ordered by pvalue (ranktyp 0), by tidsrank (1) or as
    // the database returns them (any other). The result is always false;
    // callers test Count. A database error throws DbError; starters appended
    // before it stay.
    bool fetchspelF(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, int first, int last,
                    int ranktyp);
    // The same from the ranking saved at bet stop (stoppspel); rank is the
    // starter's place inside its leg in the chosen order.
    bool fetchspelFStopp(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, int first, int last,
                         int ranktyp);

    // Fields of the first starter with leg `avd` and start number `nr`; 0 or
    // the empty text when there is none. A start number of that leg that is
    // no number throws std::invalid_argument.
    double getpvalue(int avd, int nr) const;
    int getstreckrank(int avd, int nr) const;
    int getrank(int avd, int nr) const;
    QString getnamn(int avd, int nr) const;
    // The first starter with leg `avd` and start number `spar`; nullptr when none.
    TspelF *getspelf(int avd, int spar) const;
};
