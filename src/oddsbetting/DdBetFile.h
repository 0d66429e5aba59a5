#pragma once

#include "BetFile.h"
#include "Kelly.h"

#include <QList>
#include <QString>

class DailyDoubleChoices;
class Tdm;

// The bet file of a daily or lunch double: one "DDCoupon" or "LDCoupon"
// element per coupon, carrying couponid, date, marks1, marks2 and stake as
// attributes, under the issuer every bet file has. The program writes the
// file itself; there is no template to copy and fill.

struct DdBetCoupon
{
    int couponid = 0;
    QString marks1; // 15 characters, "1" at each played post of leg 1
    QString marks2;
    int stake = 0; // kronor per row; written in full, also 100 or more
};

struct DdBetHead
{
    int id = 0;     // atghuv.id once stored
    QString datum;  // race date, yyyy-mm-dd
    QString bana;   // track code
    QString typ;    // "DD" or "LD"
    QList<DdBetCoupon> coupons;
};

namespace DdBetFile {

// The coupons the daily-double window hands in, at `stake` kronor per row.
// Single-row mode: one per coupon of the window's coupon list, in list order;
// an empty list gives the error "Inga kuponger har skapats". Horse mode: one
// coupon of every chosen horse, also put into the coupon list as coupon 1; a
// leg without a chosen horse gives the same error, as such a coupon is no
// bet. Returns the error text, empty on success.
QString kuponger(DailyDoubleChoices &choices, bool singleRowMode, int stake, DdBetHead &head);

// The coupons of the daily-double Kelly calculator: one per row marked
// `kellyvalue` that has a stake, in row order, with the leg-1 and leg-2 post
// and the stake rounded to whole kronor (halves to even). A marked row
// without a stake is no bet and gives no coupon.
QList<DdBetCoupon> kellykuponger(const QList<Kelly::DdRad> &rader, int kellyvalue);

// Stores the head (atghuv, id = highest + 1) and its coupons (atgkup) in one
// transaction and sets head.id. Throws DbError; nothing is stored then.
void spara(const Tdm &dm, DdBetHead &head);

// The operator's host in the schema address of the issuer when the setting names none.
inline constexpr const char *SchemaHost = "http://www.atg.se";
// The issuer of a file written now: the program's version, the time from the clock.
BetFileIssuer issuer(const QString &version, const QString &host = QString::fromLatin1(SchemaHost));

// The coupon element of the type: "DDCoupon" or "LDCoupon".
QString couponElement(const QString &typ);

// Writes the bet file `path` (under a temporary name, renamed when complete).
// Throws BetFileError with a text to show.
void write(const DdBetHead &head, const BetFileIssuer &issuer, const QString &path);
// The text write() would put in the file, for showing before it is saved.
// Throws BetFileError as write() does for a value the file cannot carry.
QString text(const DdBetHead &head, const BetFileIssuer &issuer);

} // namespace DdBetFile
