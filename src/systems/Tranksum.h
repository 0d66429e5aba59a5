#pragma once

#include "OwningList.h"

// One coupon or one single row of a data system. Legs and positions are
// counted from 1; element 0 of the arrays is not used.
class Tranksum
{
public:
    int id = 0;
    int kup = 0;
    int gard[9] = {}; // horses in legs 1..8
    // Start numbers of legs 1..8 from position 1 on; the first 0 ends a leg.
    int avd1[23] = {}, avd2[23] = {}, avd3[23] = {}, avd4[23] = {};
    int avd5[23] = {}, avd6[23] = {}, avd7[23] = {}, avd8[23] = {};
    int rader = 0;   // product of the non-zero gard values
    int raderad = 0; // 0 = kept, other = deleted by the reduction
    int rsum = 0;

    // The array of leg 1..8; nullptr for any other leg.
    int *avd(int leg);
    const int *avd(int leg) const;

    // Recomputes gard (at most 15 horses a leg) and rader from the legs' numbers.
    void radberak();
};

class Tranksums : public OwningList<Tranksum>
{
public:
    int getradantal() const { return Count(); }
    // The item with coupon number `kupnr`; nullptr when none. Coupons lie in
    // number order from 1, so the search starts just before where it should be.
    Tranksum *getkupong(int kupnr) const;
    // Items the reduction kept.
    int getkupongantal() const;
};
