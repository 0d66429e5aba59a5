#pragma once

#include "OwningList.h"

#include <QtGlobal>

class Tdm;

// One coupon of a played system (tables bong and bonglopp). Legs are counted
// from 1: row and column 0 of the arrays are not legs.
class Tbong
{
public:
    int id = 0;
    int bonghuvid = 0; // the played system, equal to the frame id ramh.id
    int kupnr = 0;     // coupon number inside the reduced system
    // Whole kr. A coupon's winnings (and a dear coupon's price times a
    // template's many coupons) pass 2,147,483,647 kr, so neither is 32-bit.
    qint64 pris = 0;
    qint64 vinst = 0;
    int ant8 = 0, ant7 = 0, ant6 = 0, ant5 = 0, ant4 = 0; // rows with 8 .. 4 correct legs
    // [leg][0]: the id of the leg's bonglopp row; [leg][1..20]: start numbers
    // from element 1 on; 0 or less is a free slot.
    int horseno[9][21] = {};
    // [leg][1], [leg][2]: first and second reserve; 0 = none.
    qint16 reserv[9][3] = {};

    // Horses on the coupon's leg (the filled slots from element 1).
    int antal(int leg) const;

    // Writes the coupon and one bonglopp row per leg that has a start number or
    // a reserve, all or nothing. A failing statement throws DbError and leaves
    // nothing of the coupon behind: a system never shows as stored with a
    // coupon missing.
    void savebong(Tdm &dm) const;
};

class Tbongs : public OwningList<Tbong>
{
};
