#pragma once

#include "SystemExpansion.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

class Progress;
class Tdm;

// The choice of a reduced system for one saved frame: the templates made for
// the frame's number of guarded legs, each priced on this very frame, sorted
// by price or net win, and the chosen number stored on the frame. Pricing
// works on the frame as read and never writes the frame itself: a choice the
// user cancels leaves the frame's system number as it was. Database errors
// arrive as DbError; every change is one transaction.
namespace SystemChoice {

// One template of the list: what the grid shows and the mark for evaluation.
struct Rad
{
    int nr = 0;
    QString typ;
    int garderade = 0;
    int osym = 0; // shown as "Effekt"
    int antkup = 0;
    qint64 pris = 0;
    qint64 vinst = 0; // total win minus price
    int utv = 0;
};

// Which templates the list holds. A number alone overrides the rest.
struct Villkor
{
    std::optional<int> nr;
    std::optional<int> garderade;
    std::optional<double> prisHogst; // price at most this, equality included
    QString typ;                    // empty: any
    bool tomt() const { return !nr && !garderade && !prisHogst && typ.isEmpty(); }
};

// A field of the selection holding a text that is no number, and what it is
// refused with ("'abc' är inget tal").
struct Urvalsfel
{
    enum Falt { Systemnr, Garderade, Pris } falt;
    QString text;
};

// The selection typed in the dialog: "Systemnr" when it holds a whole number
// decides alone; otherwise "Garderade", "Pris <" (a number) and "Typ" where
// filled in. Numbers are read as every field reads them (typatHeltal,
// typatTal: "1 500" and "5,5"). A field that is filled in but holds no
// number is named in `fel`, the first in the dialog's order, so that it is
// refused rather than passed over; the selection then names no template by
// that field.
Villkor villkor(const QString &systemnr, const QString &garderade, const QString &pris, const QString &typ,
                std::optional<Urvalsfel> *fel = nullptr);

// The templates meeting `v`, in number order.
QList<Rad> lasLista(Tdm &dm, const Villkor &v);

enum class Ordning { Nr, Pris, Vinst };
// "Nr" by number, "Pris" by price ascending, "Vinst" by net win descending;
// ties keep number order.
void sortera(QList<Rad> &rader, Ordning ordning);

// The frame's number of legs holding more than one horse.
int garderade(const Systemram &ram);

// Prices `rader` on the frame: each row gets the builder's price and its win
// minus that price, using the templates of `mallar` (the library as read); a
// number the library lacks prices at 0. The prices are stored in `redu` in
// one transaction. Stops without storing anything when `progress` is
// cancelled (returns false then). `vinstFinns` tells whether any template won.
bool prissatt(Tdm &dm, const Systemram &ram, const std::vector<Systemmall> &mallar, QList<Rad> &rader,
              Progress &progress, bool &vinstFinns);

// Marks for evaluation, walking `rader` in their order from the first while
// the net win is at least `grans`; with `taBortForst` every former mark goes
// first. One transaction. Returns the number marked.
int markera(Tdm &dm, const QList<Rad> &rader, double grans, bool taBortForst);

// Every template's price and net win back to 0, before a new frame is priced.
void aterstallPriser(Tdm &dm);

// The frame's chosen template, stored alone in one transaction. False when the
// frame is gone.
bool valjSystem(Tdm &dm, int ramid, int nr);
// The frame's stored template number; 0 when none or no such frame.
int systemnr(Tdm &dm, int ramid);

// Heading of the list print: "<datum>  <bana>" of the race day.
QString listrubrik(Tdm &dm, int tvldag);

} // namespace SystemChoice
