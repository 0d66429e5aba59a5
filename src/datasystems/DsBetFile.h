#pragma once

#include "BetFile.h"
#include "DsTypes.h"

#include <QString>

#include <vector>

// The bet file of a data system: its coupons as the pool operator's coupons
// of the race day. The layout (declaration, issuer tag, betcoupons, CR LF,
// escaping, temporary name and rename) is the one bet-file writer's; what
// goes into the tags is this file's own and differs from the played systems'
// file: the issuer's attributes come in another order (V4 in an order of its
// own, with a bare schema name), a V4 coupon's attributes in reverse, and a
// leg without reserves carries no reserve attributes.
namespace ds {

struct DsBetFileChoice
{
    int betmultiplier = 1;
    bool reserves = true; // "Med Reserver"
    int from = 0;         // "Skicka kuponger from nr": the first coupon sent; 0 = all
    // The schema location named by every type but V4 (a setting); empty:
    // schemaLocation() of the issuer's web-service host.
    QString schemaLocation;
};

inline constexpr const char *SchemaPath = "/servuces/schemas/filebet/1.8.2/atg_filebetting.xsd";
// V4's issuer names the schema by its file name alone.
inline constexpr const char *V4SchemaLocation = "atg_filebetting.xsd";

// The default schema location: the operator's web-service host (e.g.
// "http://www.atg.se") over https with SchemaPath.
QString schemaLocation(const QString &webserviceHost);

// The issuer's attributes in this file's order. Every type but V4:
// schemaversion, createdtime, createddate, version, product, company,
// xsi:noNamespaceSchemaLocation (`location`), xmlns:xsi. V4: createdtime,
// product, schemaversion, createddate, version, company,
// xsi:noNamespaceSchemaLocation ("atg_filebetting.xsd"), xmlns:xsi.
BetFileAttributes issuerAttributes(const QString &typ, const BetFileIssuer &issuer, const QString &location);

// A coupon's attributes: the played systems' order, but for V4 couponid,
// date, trackcode, betmultiplier. Empty for a type without a coupon element.
BetFileAttributes couponAttributes(const QString &typ, int betmultiplier, const QString &trackcode,
                                   const QString &date, int couponid);

// A leg: with reserves chosen and both reserves there, r1, legno, r2, marks;
// with neither (or reserves not chosen), legno, marks. A leg with one reserve
// keeps it (r1, legno, r2, marks, the missing one empty): the grading takes a
// lone reserve in for a scratched horse, so the bet must carry it too.
BetFileAttributes legAttributes(int legno, const QString &marks, bool reserves, int r1, int r2);

// Writes the coupons as the bet file `path`. A coupon's couponid is its
// place in the list (1 for the first), also when the coupons before `from`
// are left out; legno counts the legs 1..`legs`. Refuses, leaving nothing at
// `path`, a bet type without a coupon element, a multiplier outside 1..100,
// a start number the marks cannot show (the coupon would be sent without
// that horse), and a file that would hold no coupon (no coupons, no legs, or
// `from` beyond the last coupon). Returns the number of coupons written.
// Throws BetFileError.
int writeBetFile(const std::vector<Coupon> &coupons, const QString &typ, int legs, const QString &bana,
                 const QString &datum, const DsBetFileChoice &choice, const BetFileIssuer &issuer,
                 const QString &path);

} // namespace ds
