#pragma once

#include "DsTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Progress;

// Grading of a data system against the correct row of its race day: every
// coupon stands for the product of its horses per leg, each of those single
// rows counts the legs it has right, and the rows that reach a paying number
// of correct legs are counted, priced and listed. Nothing here reads the
// database; the race day's winners, payouts and scratchings come in as plain
// values (GradingDay.h reads them).
namespace ds {

// A scratched starter of the race day: leg of the bet type from 1, start number.
struct Scratched
{
    int leg = 0;
    int post = 0;
};

// One row of the payout table: payout in kr per row with `antratt` legs right.
struct PayoutRow
{
    int antratt = 0;
    int kr = 0;
};

// The numbers of correct legs a full grading counts, best first:
// V86 8 7 6, V75 and GS75 7 6 5, V65 6 5, V64 6 5 4, V5 5, V4 4.
std::vector<int> tiersFor(const std::string &typ);

// The payout table of a payout row, falling: 8 (V86 only), 7, 6, 5, and 4
// (not for V75, GS75 and V65), each only when its payout is positive.
// ratt[n] is the payout per row with n right.
std::vector<PayoutRow> payoutTable(const std::string &typ, const std::array<int, 9> &ratt);

// The scratched starters that stand in the frame, in leg and start-number
// order; the others can stand on no coupon.
std::vector<Scratched> scratchedInFrame(const std::vector<Scratched> &scratched, const Frame &frame);

// The coupons with the reserves in place of scratched horses, as the pool
// gives them: per coupon and leg the first scratched horse on the coupon (by
// start number) takes R1 and the second R2; a third gets nothing. A reserve
// only replaces the horse when it won its leg, which grades the same as
// entering it always. winners[l] is the winner of leg l + 1 (0 = not known:
// nothing is replaced in that leg). The coupons given are not changed.
std::vector<Coupon> withReserves(std::vector<Coupon> coupons, int legs, const std::vector<Scratched> &scratched,
                                 const std::vector<int> &winners);

struct GradingInput
{
    std::string typ;
    int legs = 0;
    // Winners of legs 1..k, read from the correct row up to its first empty
    // cell: k below `legs` grades a day in progress.
    std::vector<int> correct;
    std::vector<PayoutRow> payouts;    // empty: no amounts
    std::vector<Scratched> scratched;  // those in the frame (scratchedInFrame)
    // Rows listed at most; counting goes on past it. A day in progress with
    // few legs run lists nearly every row of the system.
    std::uint64_t maxListed = 2000000;
};

// A result line: "3 x 7 rätt" and, where it has one, its amount in kr.
struct ResultLine
{
    std::string antratt;
    bool hasKr = false;
    std::int64_t kr = 0;
};

// A single row that counts: its horses, how many legs it has right, its
// coupon and what it pays.
struct WinningRow
{
    std::uint64_t id = 0; // position among all single rows, from 0
    std::array<int, kMaxLegs> post{};
    int antratt = 0;
    int kup = 0;
    bool hasKr = false;
    int kr = 0;
    std::int64_t sumkr = 0; // the winnings of its coupon
};

struct GradingResult
{
    bool full = false;          // every leg has a winner
    int k = 0;                  // legs of the correct row read
    int maxratt = 0;            // most legs right of any single row
    std::uint64_t singleRows = 0;
    std::array<std::uint64_t, kMaxLegs + 1> count{}; // single rows by legs right
    std::vector<ResultLine> lines;
    std::int64_t totalt = 0;
    std::vector<WinningRow> rows; // by number of legs right falling, coupon, id
    bool truncated = false;       // more rows counted than listed
    std::vector<std::pair<int, std::int64_t>> perCoupon; // coupon, its winnings; coupons with a listed row
    bool vinstrader = false;      // there are rows worth listing
    bool utskrift = false;        // a full grading that pays
    std::string status;           // " Max antal rätt = n. Ingen vinst." when a full grading pays nothing
    bool cancelled = false;       // the user stopped the run: nothing else holds
};

// Grades the coupons (reserves already in place) against the input. The
// progress advances once per coupon and may stop the run.
GradingResult grade(const std::vector<Coupon> &coupons, const GradingInput &in, Progress *progress = nullptr);

// The two orders of the winning rows: by legs right (falling), coupon, id;
// or by the coupon's winnings (falling), coupon, legs right (falling), id.
void sortByRatt(std::vector<WinningRow> &rows);
void sortByVinst(std::vector<WinningRow> &rows);

} // namespace ds
