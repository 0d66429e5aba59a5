#pragma once

#include "CappedText.h"
#include "OwningList.h"

class Tdm;

// One leg of a printed price-capped system with its reserves.
class TSpel
{
public:
    qint16 avd = 0;
    CappedText<40> info; // the leg's start numbers in ranking order, ", " between
    qint16 r1 = 0, r2 = 0;
    double pris = 0; // the system's price when this leg last changed
};

class TSpels : public OwningList<TSpel>
{
public:
    // One item per leg of a system built in ranking order over all legs
    // together until its price reaches `p_pris`; the starts met after that
    // fill the legs' reserve slots.
    void fetchSpel(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, double p_pris);
};
