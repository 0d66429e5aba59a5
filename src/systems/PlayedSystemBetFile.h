#pragma once

#include "BetFile.h"

#include <QString>

#include <vector>

class Tdm;

// The bet file of a played system: its stored coupons (bong, bonglopp) as the
// pool operator's coupons of the race day's V game.

struct PlayedSystemLeg
{
    int lopp = 0;           // leg of the race day (bonglopp.lopp)
    std::vector<int> posts; // the start numbers of n1 .. n20, in slot order
    int r1 = 0, r2 = 0;     // reserves; 0 = none
};

struct PlayedSystemCoupon
{
    int id = 0;    // bong.id
    int kupnr = 0; // coupon number inside the reduced system
    std::vector<PlayedSystemLeg> legs; // bonglopp rows in id order
};

struct PlayedSystem
{
    int ramid = 0;
    QString typ;     // empty: the frame has no race day, so there is no system to write
    QString datum;   // yyyy-mm-dd
    QString bana;    // track code
    QString bannamn; // track name
    std::vector<PlayedSystemCoupon> coupons; // bong rows in id order
};

// What the user chose in the bet-file dialog.
struct BetFileChoice
{
    int betmultiplier = 1;
    bool reserves = true; // "Med Reserver"
};

namespace PlayedSystemBetFile {

// The played system of frame `ramid` with its race day; every coupon of the
// system, also one without legs. Throws DbError.
PlayedSystem read(const Tdm &dm, int ramid);

// Writes `system` as the bet file `path`: coupon ids 1, 2, ... in coupon
// order, legno 1, 2, ... in leg order. Returns the number of coupons written.
// Refuses, with nothing left at `path`, a bet type without a coupon element, a
// multiplier outside 1..100 and a start number the marks cannot show (outside
// 1..15, 1..20 for V4): a file that silently leaves a horse out is not the
// bet the user made; nor is a file without a coupon written. Throws BetFileError.
int write(const PlayedSystem &system, const BetFileChoice &choice, const BetFileIssuer &issuer, const QString &path);

// The folder bet files of played systems go to: the spel entry of the path
// row, else "spel/" below the program folder. Ends with "/".
QString folder(const Tdm &dm);
// The same with the default folder made when it is missing; the user's own
// folder is not made: a mistyped entry should not grow folders. Throws
// BetFileError when the default folder cannot be made.
QString readyFolder(const Tdm &dm);

// Stores a folder typed in the bet-file dialog as the program-wide bet-file
// folder (Tdm::atgpath and installning.atgpath of row 1) when it differs. The
// folder is a bound value. Returns whether the row was written. Throws
// DbError when the update is refused: the row stays as it was and the folder
// stays in Tdm for this run, and the dialog says it was not stored.
bool sparaatgpath(Tdm &dm, const QString &folder);

} // namespace PlayedSystemBetFile
