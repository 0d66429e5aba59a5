/*
 * Works out the horse and row counts of a coupon from its leg arrays, and searches and counts
 * coupons in a list.
 */
#include "Tranksum.h"

#include <algorithm>

int *Tranksum::avd(int leg)
{
    int *const legs[9] = {nullptr, avd1, avd2, avd3, avd4, avd5, avd6, avd7, avd8};
    return leg >= 1 && leg <= 8 ? legs[leg] : nullptr;
}

const int *Tranksum::avd(int leg) const { return const_cast<Tranksum *>(this)->avd(leg); }

void Tranksum::radberak()
{
    // Legs of 2, 0 and 3 horses give 6 rows: an empty leg leaves the product alone.
    rader = 1;
    for (int leg = 1; leg <= 8; ++leg) {
        const int *a = avd(leg);
        int n = 0;
        while (n < 15 && a[n + 1] > 0)
            ++n;
        gard[leg] = n;
        if (n > 0)
            rader *= n;
    }
}

Tranksum *Tranksums::getkupong(int kupnr) const
{
    // Coupon 5 belongs at index 4, so the search begins at index 3.
    for (int i = std::max(kupnr - 2, 0); i < Count(); ++i)
        if (GetObject(i)->kup == kupnr)
            return GetObject(i);
    return nullptr;
}

int Tranksums::getkupongantal() const
{
    int n = 0;
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i)->raderad == 0)
            ++n;
    return n;
}
