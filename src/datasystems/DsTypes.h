#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The data-system engine works on flat per-leg arrays that the window fills
// once from its frame grid and rank data; nothing in here reads the database
// or touches a widget. Legs and positions are counted from 0 inside the
// engine (leg 0 is the bet type's first leg, position 0 the frame-grid's
// first horse of the leg).
namespace ds {

constexpr int kMaxLegs = 8;
constexpr int kMaxHorses = 15;

// One frame horse of a leg, in frame-grid order (group A first).
struct FrameHorse
{
    int post = 0;      // start number 1..15
    int streck = 0;    // the rank-sum value: bet-share rank or rank
    int group = 0;     // 1..4 for A..D
    char spar = 0;     // 'F' front post, 'B' back post, 0 unknown
    double sh = 0;     // bet share as a fraction
    double kvar = 0;   // remaining-systems factor
};

struct Frame
{
    int legs = 0;         // 4..8
    double radpris = 1.0; // price of one row
    std::array<int, kMaxLegs> gard{};                                 // frame horses per leg
    std::array<std::array<FrameHorse, kMaxHorses>, kMaxLegs> horse{}; // positions 0..gard-1
    // All starters of each leg by ranking value, best first (reserves of group-pattern coupons).
    std::array<std::array<int, kMaxHorses>, kMaxLegs> systrank{};
    // All starters of each leg in rank-data order, best first (reserves of reduced coupons).
    std::array<std::array<int, kMaxHorses>, kMaxLegs> rankorder{};

    // Rows of the whole frame: the product of the horses per leg (0 when a leg is empty).
    std::uint64_t rows() const;
};

// A horse or driver condition: of the posts its rows name, at least min and
// at most max must be in a row. max 0 stands for the number of legs.
struct Condition
{
    int min = 0;
    int max = 0;
    std::vector<std::array<int, kMaxLegs>> rows; // required post per leg, 0 = none
};

// A points interval: the sum of the rank-sum values over the marked legs
// must lie within pmin..pmax.
struct PointsRow
{
    std::array<bool, kMaxLegs> leg{};
    int pmin = 0;
    int pmax = 0;
};

struct Filters
{
    std::vector<Condition> conditions;
    int ranksummin = 0; // 0 = no bound
    int ranksummax = 0; // 0 = no bound
    std::vector<PointsRow> points;
    std::array<int, kMaxLegs> poengintervall{}; // a leg counts in a points sum only while 0
    std::array<int, 4> garmin{0, 0, 0, 0};      // groups A..D
    std::array<int, 4> garmax{8, 8, 8, 8};
    int frontmin = 0, frontmax = 8, backmin = 0, backmax = 8;
    // The payout band on the row's share sum (sum of the horses' `sh`, leg
    // order) and the remaining-systems band on its figure (product of their
    // `kvar`, leg order). slh1 is the upper bound, slh2 the lower one.
    double slh1 = 0, slh2 = 0;     // 0 = no bound
    double radmin = 0, radmax = 0; // 0 = no bound
    bool hasBands() const { return slh1 > 0 || slh2 > 0 || radmin > 0 || radmax > 0; }
};

// Shares are whole percents, so a share sum equal to a two-decimal bound can
// land a hair beside it in binary; the band compares with this much slack.
constexpr double kShareSlack = 1e-9;
// The remaining-systems figure is compared with a slack relative to the bound.
constexpr double kKvarSlack = 1e-12;


enum class Status {
    Ok,
    EmptyFrame,   // a leg has no horses: the frame has no rows
    NoRowsKept,   // the conditions remove every row
    TooManyRows,  // more rows pass than the caller allows to keep
    Cancelled,    // the user stopped the run
};

// The text the window shows for a status other than Ok.
std::string statusText(Status s);

// "#0.00" of 100 - kept * 100 / rows; empty when the frame has no rows.
std::string reductionText(std::uint64_t kept, std::uint64_t rows);

// A coupon of a data system: the horses per leg in the coupon's own order
// and two reserves per leg (0 = none).
struct Coupon
{
    int kup = 0;                 // number in writing order from 1
    std::uint64_t firstRow = 0;  // row number of the coupon's first row
    std::array<int, kMaxLegs> count{};
    std::array<std::array<int, kMaxHorses>, kMaxLegs> post{};
    std::array<int, kMaxLegs> r1{}, r2{};
    std::uint64_t rows = 0;
    double kr = 0;
    int rsum = 0;                // rank sum of the first row
    std::string modell;          // group pattern of a group-pattern coupon
};

bool operator==(const Coupon &a, const Coupon &b);

// Row number n in enumeration order (leg 0 outermost) to a position per leg.
void rowPositions(const Frame &f, std::uint64_t row, std::array<int, kMaxLegs> &pos);

// A row's share sum and remaining-systems figure, folded leg by leg in leg
// order (the order every part of the program uses, so equal rows give equal
// doubles).
double shareSum(const Frame &f, const std::array<int, kMaxLegs> &pos);
double kvarFigure(const Frame &f, const std::array<int, kMaxLegs> &pos);

// "#0.00" formatting shared by the totals.
std::string format2(double v);

} // namespace ds

namespace ds {
// Both read the bet-type table of StartValues.cpp.
// Price of one row of a bet type: V86 0.25, V75 0.5, V4 2.0, every other 1.0.
double radprisFor(const std::string &typ);
// Legs of a bet type: V86 8, V75 and GS75 7, V65 and V64 6, V5 5, V4 4; 0 for an unknown type.
int legsFor(const std::string &typ);
} // namespace ds
