#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class ClientDataSet;
class Progress;
class Random;
class Tdm;
class UnansweredInsert;

namespace SystemGenerator {
struct Resultat;
}

// The library of reduced-system templates (`redu`, its coupons in `kup` and
// its guarantee lines in `garanti`): what the template window and the
// generator change in it. Each change is one transaction: it is stored
// whole or not at all. Database errors arrive as DbError.
namespace TemplateStore {

// The positions (1 = top of the frame's list) of a guarded leg that a coupon
// column plays: groups A..F take `antal` positions each in that order, and
// a position is played when its group's letter occurs in the column.
QList<int> positioner(const std::array<int, 6> &antal, const QString &kolumn);

// The guarantee text: its lines in `rad` order, each ended by CR LF, cut
// at 500 characters.
inline constexpr int GarantiLangd = 500;
QString garantitext(Tdm &dm, int nr);
QStringList garantirader(Tdm &dm, int nr);

bool finns(Tdm &dm, int nr);

// Copies template `fran` to number `till`: the template row (without price,
// win, evaluation mark and reduction), its coupons with their numbers and its
// guarantee lines renumbered 1, 2, 3. A number that is taken is refused and
// nothing is written: the copy never adds to another template. Returns the
// refusal, empty when copied.
QString kopiera(Tdm &dm, int fran, int till);

// Turns template `nr` into a chance system of `procent` per cent: each
// coupon is kept with that chance, the ones to delete drawn from `slump`.
// The number deleted is (100 - procent) x coupons / 100 rounded to the
// nearest, halves to the even, at least one below 100 per cent, none at 100.
// Returns the refusal (already a chance system, no coupons), empty when made.
struct Chansutfall
{
    QString fel;
    int fore = 0;
    int raderade = 0;
};
int chansRaderas(int procent, int kuponger);
Chansutfall skapaChanssystem(Tdm &dm, int nr, int procent, Random &slump, Progress &progress);

// Stray line ends: a `gard7` loses up to four trailing control characters
// and "N" becomes empty; guarantee lines lose their carriage returns.
// Returns whether any coupon changed.
bool fixakup2(Tdm &dm);

// Deletes a template with its guarantee lines and coupons.
void taBort(Tdm &dm, int nr);

// Coupons whose first column was never typed (rows appended in the window
// and left without a letter), and their removal.
int tommaKuponger(Tdm &dm);
void taBortTommaKuponger(Tdm &dm);

// A new coupon row of template `nr`: the next id and the next coupon number.
struct NyKupong
{
    int id = 0;
    int kupnr = 0;
};
NyKupong nyKupong(Tdm &dm, int nr);

// Stores a generated template under the next free number above the highest
// and returns that number. `n` is the number of guarded legs.
int lagraGenererat(Tdm &dm, const SystemGenerator::Resultat &r, int n);

// The template window's datasets: every template in number order, and every
// coupon in coupon-number order (the window shows those of the current
// template). Throw DbError.
void oppnaMallar(ClientDataSet &redu, ClientDataSet &kup);
// The guarantee rows of one template in line order, for its guarantee window.
void oppnaGaranti(ClientDataSet &garanti, int systemnr);
// A coupon row of template `nr` stored at once without letters; returns its id.
int laggTillKupong(Tdm &dm, int nr);
// As above for a window the user may press again: a row whose commit went
// unanswered is kept in `osvarad` until the server has said whether it holds
// it; when it does, that row is the new coupon and nothing is added.
int laggTillKupong(Tdm &dm, UnansweredInsert &osvarad, int nr);

// One template as the print shows it.
struct Mall
{
    int nr = 0;
    QString typ;
    QString konstr;
    QString garderade;
    QString osym;
    QString antkup;
    std::array<QString, 6> antal; // A..F, empty where the template has none
    QStringList garanti;
    QList<QStringList> kuponger; // coupon number, then columns 1..7
};
Mall lasMall(Tdm &dm, int nr);

// The rows of the choice dialog: number, type, guarded legs and reduction.
struct Listrad
{
    int nr = 0;
    QString typ;
    QString garderade;
    QString rf;
};
QList<Listrad> systemlista(Tdm &dm);

// Counts for the window's status bar.
int antalMallar(Tdm &dm);
int antalMarkerade(Tdm &dm);

} // namespace TemplateStore
