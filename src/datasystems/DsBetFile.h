#pragma once

#include "BetFile.h"
#include "DsTypes.h"

#include <QString>

#include <vector>

// The bet file of a data system: its coupons as the pool operator's coupons
// of the race day, through the one bet-file writer.
namespace ds {

struct DsBetFileChoice
{
    int betmultiplier = 1;
    bool reserves = true; // "Med Reserver"
    int from = 0;         // "Skicka kuponger from nr": the first coupon sent; 0 = all
};

// Writes the coupons as the bet file `path`. A coupon's couponid is its
// place in the list (1 for the first), also when the coupons before `from`
// are left out; legno counts the legs 1..`legs`. A leg carries each reserve
// it has (with reserves chosen); the other stays empty. Refuses, leaving
// nothing at `path`, a bet type without a coupon element, a multiplier
// outside 1..100 and a start number the marks cannot show. Returns the number
// of coupons written. Throws BetFileError.
int writeBetFile(const std::vector<Coupon> &coupons, const QString &typ, int legs, const QString &bana,
                 const QString &datum, const DsBetFileChoice &choice, const BetFileIssuer &issuer,
                 const QString &path);

} // namespace ds
