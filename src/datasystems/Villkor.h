#pragma once

#include "DsTypes.h"
#include "Groups.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// The conditions and points intervals of a data system as the window holds
// them. The shapes follow the stored tables one to one, so a save writes
// them field by field and a load fills them back the same way:
//
//   systvillkor  one row per VillkorRad: systemid, huvid = Villkor::id,
//                subid, typ, nr, namn, min/max of the head, avd1..avd8
//   poengint     one row per PoengRad: id, subid, avd1..avd8 ("X" or
//                empty), pmin, pmax
//   system.poengint  the eight poengintervall flags as digits ("01000000")
//   systgar      cboxnr 1..12 with the limit boxes' item index
//
// Nothing here reads the database or touches a widget.
namespace ds {

// The kinds of condition in the order the reduction takes them. A head of
// any other kind (an older program's or a hand-edited row) is kept as it was
// stored, and can never be counted as passed: with it no row is kept.
constexpr char kHast = 'H';
constexpr char kKusk = 'K';
constexpr char kNoll = '0';

// Whether the reduction can count a head of this kind as passed.
bool kandTyp(char typ);
// The kind as stored (one character; '\0' for an empty kind) and back. A kind
// beyond Latin-1 reads as '\0', which is no known kind either.
QString typText(char typ);
char typFranText(const QString &text);

// One named horse (or driver) of a condition. `avd` is what the condition
// holds for the horse in each leg: its post when the horse starts in that
// leg among the system's horses, else 0. It is refreshed from the frame at
// every reduction; between reductions it is the last compiled state, and it
// is what storage keeps.
struct VillkorRad
{
    int subid = 0;                  // number within the head, from 1
    int nr = 0;                     // horse id (horse.id) or driver number (kusk.nr)
    QString namn;                   // horse name (20) or driver name (30)
    std::array<int, kMaxLegs> avd{}; // post per leg 1..8, 0 = none

    bool operator==(const VillkorRad &) const = default;
};

// A condition head with its rows: of the legs the row's horses (drivers)
// win, at least `min` and at most `max`. A head posted with max 0 gets the
// number of legs.
struct Villkor
{
    char typ = kHast;   // 'H' horse, 'K' driver; see kandTyp for the others
    int id = 0;         // "Villkor nr", numbered within its kind
    int min = 1;
    int max = 0;
    std::vector<VillkorRad> rader; // in subid order

    bool operator==(const Villkor &) const = default;
};

// A points interval: the sum of the rank-sum values of the marked legs'
// horses within pmin..pmax. Row 1 is group 1 (legs with few horses), row 2
// group 2.
struct PoengRad
{
    int id = 0;                        // the data system's id
    int subid = 0;                     // from 1
    std::array<bool, kMaxLegs> avd{};  // leg 1..8 marked ("X")
    int pmin = 0;
    int pmax = 0;

    bool operator==(const PoengRad &) const = default;
};

// Everything of the window's conditions that is saved with the system.
struct VillkorData
{
    std::vector<Villkor> villkor;              // horse and driver heads, each kind in id order
    std::vector<PoengRad> poeng;               // in subid order
    std::array<int, kMaxLegs> poengintervall{}; // 1 = the leg takes part in no points interval

    bool operator==(const VillkorData &) const = default;
};

// The item index of the twelve limit boxes, cboxnr 1..12 at index 0..11:
// group A..D minimum and maximum, front minimum and maximum, back minimum
// and maximum. The index equals the number shown.
using SystGar = std::array<int, 12>;

} // namespace ds

namespace ds {

// ---- working on the conditions ----

// A start of the race day as the conditions need it.
struct DagStart
{
    int leg = 0;       // leg within the bet type, from 1
    int post = 0;
    int horseid = 0;
    QString hast;
    int kusknr = 0;
    QString kusk;
    int kuskvarde = 0; // the driver's figure that orders the driver pick list
};

// The heads of one kind, in the order they stand.
std::vector<const Villkor *> huvuden(const VillkorData &v, char typ);
int antalHuvuden(const VillkorData &v, char typ);
Villkor *finnHuvud(VillkorData &v, char typ, int id);

// A new head of a kind: min 1, numbered one above the highest number of the
// kind, so a number freed by a deletion is never given to a second head.
Villkor &nyttHuvud(VillkorData &v, char typ);
// A new row of a head, numbered one above the head's highest subid.
VillkorRad &nyRad(Villkor &h);
// A head is posted: a max of 0 becomes the number of legs.
void postaHuvud(Villkor &h, int loppant);

// Fills the rows' posts from the day's starts: for each start of the named
// horse (driver) whose post is one of the system's horses in its leg, that
// post; every other leg 0. A row without such a start keeps its nr and name
// and matches nothing.
void kompilera(VillkorData &v, const std::vector<DagStart> &dag, const Frame &f);

// The reduction's conditions (horse heads, then driver heads, then the
// heads of kind "0", each in id order), points rows and leg flags. A head of
// an unknown kind becomes a condition without rows, which no row passes.
void fyllFilter(const VillkorData &v, Filters &flt);

// Horse pick list: the horse of every filled cell of the group grid, row by
// row and leg by leg over `loppant` legs. Driver pick list: every driver of
// the day once, the highest figure first.
struct Val
{
    QString namn;
    int nr = 0;
    int avd = 0;  // leg (horses only)
    int spar = 0; // post (horses only)
};
std::vector<Val> hastLista(const std::vector<DagStart> &dag, const std::vector<GridRow> &grid, int loppant);
std::vector<Val> kuskLista(const std::vector<DagStart> &dag);

// ---- counters ----

// Groups A..D with an active limit; front and back with an active limit.
int gruppantal(const SystGar &g, int loppant);
int frambakantal(const SystGar &g, int loppant);

// ---- points intervals ----

// The two groups of legs of the points intervals, neither holding a ticked
// leg: group 1 the legs with at most `sparlopp` horses, group 2 the others.
struct PoengGrupper
{
    int orgkortmin = 0, orgkortmax = 0; // group 1: its number of legs, the sum of their horses
    int orglongmin = 0, orglongmax = 0; // group 2
    std::array<bool, kMaxLegs> kort{}, lang{};
};

// "Ny beräkning": sets poengintervall from the ticked legs and rewrites the
// first two rows with the widest interval of their group (a group without
// legs leaves its row as it is). Never adds a row.
PoengGrupper nyBerakning(VillkorData &v, const std::array<int, kMaxLegs> &pgard,
                         const std::array<bool, kMaxLegs> &tickad, int loppant, int sparlopp);

// "Poängintervall" on an empty table: ticks the one-horse legs (flag 1), and
// writes row 1 over group 1 and row 2 over group 2 where the group has legs.
// Legs with more than one horse belong to group 1 up to `sparlopp` horses.
// The group-2 row is `subid` 2 also when it is the only row, since OK checks
// each group's limits by that number.
PoengGrupper forberedPoeng(VillkorData &v, const std::array<int, kMaxLegs> &pgard, int loppant, int sparlopp,
                           int systemid, std::array<bool, kMaxLegs> &tickad);

// The `subid` of a new points row: the number of rows + 1, or one above the
// highest `subid` when that is higher, so that no two rows share one.
int nyttPoengSubid(const VillkorData &v);

// The checks of OK in the points dialog, in order; empty when it may close.
// `leg` is the leg (1..8) whose column gets the focus after a collision, 0 otherwise.
struct PoengFel
{
    QStringList meddelanden;
    int leg = 0;
};
PoengFel poengKontroll(const VillkorData &v, const std::array<bool, kMaxLegs> &tickad, int loppant,
                       const PoengGrupper &org);

// The leg flags as stored: one digit per leg ("01000000"), and back.
QString poengintText(const std::array<int, kMaxLegs> &flaggor);
std::array<int, kMaxLegs> poengintFranText(const QString &text);

// ---- the printout of "Skapade Villkor" ----

struct UtskriftRad
{
    QString typ, id, subid, namn, min, max;
    std::array<QString, kMaxLegs> avd;
};
std::vector<UtskriftRad> villkorUtskrift(const VillkorData &v, int ranksummin, int ranksummax, const SystGar &g,
                                         int loppant);

} // namespace ds
