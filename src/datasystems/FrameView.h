#pragma once

#include "DsTypes.h"
#include "RankData.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class Db;

// The texts of the frame view "Visa Ramen": per leg a heading and two rows
// per horse (post and name, then the driver), either for the frame's horses
// in frame-grid order or for all starters of the leg in ranking order.
namespace ds {

constexpr int kViewRows = 2 * kMaxHorses; // horse rows below the heading

enum class ViewLayout {
    Ramen,      // the frame's horses
    AllaHastar, // every starter of the leg
};

struct FrameViewGrid
{
    std::array<QString, kMaxLegs> heading;
    // cells[leg][r] is grid row r + 1 of the leg's column.
    std::array<std::array<QString, kViewRows>, kMaxLegs> cells;
};

// Start method and distance class of a leg as its heading shows them: the first two characters.
QString legNote(const QString &startsatt, const QString &distans);
// " Avd " + leg + " " + note.
QString headingText(int leg, const QString &note);
// The post right-aligned in two characters, a blank and the name.
QString horseText(int post, const QString &name);

// A frame post the rank data has no start for (a scratched horse): the name
// to show, or empty.
using MissingName = std::function<QString(int leg, int post)>;

// The grid of the legs 1..`legs`. In the "Ramen" layout position n of a leg
// is the frame's n-th horse; in "Alla hästar" position n is the n-th starter
// by ranking value (`systrank`). A post without a start in `rank` gets its
// name from `missing` and no driver.
FrameViewGrid frameViewGrid(ViewLayout layout, int legs, const Frame &ram, const RankData &rank,
                            const std::array<QString, kMaxLegs> &notes, const MissingName &missing = {});

// The rows of the frame as shown: the product over the legs of the filled
// horse rows of their columns; 0 in the "Alla hästar" layout.
std::uint64_t beraknaram(const FrameViewGrid &g, int legs, ViewLayout layout);

// The status panels: " Ram " + rows + " rader", " Kostnad " + cost + "  " + rows
// + " rader", " Reducering " + reduction.
QString ramText(std::uint64_t rows);
QString kostnadText(const QString &kr, const QString &rader);
QString reduceringText(const QString &red);

// The first two characters of the post text of a horse row, as a number (0 when none).
int postOfCell(const QString &cell);

// The notes per leg (start method and distance class) of the race day's legs of `typ`.
std::array<QString, kMaxLegs> readLegNotes(const Db &db, const QString &datum, const QString &bana,
                                           const QString &typ);
// The winners per leg from the day's payout row; 0 where none is known yet.
std::array<int, kMaxLegs> readWinners(const Db &db, const QString &datum, const QString &bana, int legs);
// The name of the horse scratched from post `post` of leg `leg` of the race day, or empty.
QString readStrukenNamn(const Db &db, const QString &datum, const QString &bana, const QString &typ, int leg,
                        int post);

} // namespace ds

namespace ds {

// The occurrence figure of a frame horse after a reduction: on how many of
// the coupons the post stands in the leg, and the reduction that leaves:
// " Avd 2 Nr 5  Reducering 75,0% Finns på 1 kuponger". With no coupon left
// the horse stands on none: 100,0 %.
QString forekomstText(const std::vector<Coupon> &kuponger, int avd, int nr);

} // namespace ds
