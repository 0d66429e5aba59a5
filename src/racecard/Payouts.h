#pragma once

#include "RegisterModel.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Progress;
class Tdm;

// The payout register `utd`: one row per V-game race day with its payouts
// and each leg's winner with the figures the program gave it.
namespace Payouts {

// The legs a bet type has, as betLegs counts them; 0 for another type,
// whose columns are left as they are.
int avdelningar(const QString &typ);

// Columns: datum, bana, typ, ratt8..ratt4, then per leg 1..8 vinnare, rank,
// progv, odds, streck, plats and the calculated bet share streckp.
// An emptied payout or winner figure is stored as 0.
RegisterDef utdRegister(Tdm &dm);
// The grid column of a leg's first field (vinnare n).
int forstaKolumn(int avd);
constexpr int FaltPerAvd = 7;

// The payout row of a race day: the existing row of its date and track, or a
// new one with the race day's id, date, track and type. Returns the row's
// id, 0 when the race day does not exist. Throws DbError.
int valjDag(Tdm &dm, int tvldagid);

// Fills the row's date, track, type and its legs' winners from the stored
// results (a dead heat: the last winner read). One transaction. False when
// the row has no race day. Throws DbError.
bool uppdaterautd(Tdm &dm, int utdid);
// The same for every row with a race day, failing rows passed over; the
// number of race days written. Each day that failed goes into `misslyckade`
// with the server's reason.
int uppdateraAlla(Tdm &dm, Progress &progress, QStringList *misslyckade = nullptr);

// The winners' bet shares (v40) of a day's legs, in race order, at most 8.
QList<QVariant> streckp(Tdm &dm, const QString &datum, const QString &bana, const QString &typ);

// The distribution of a type's top payouts (8 correct for V86, 7 for V75, 6
// for V65 and V64, 5 for V5, 4 for V4) dated from `fran` to `till`: eleven
// classes of equal width from the smallest payout above 0 to the largest
// (counted up to 1 000 000), each with its number of race days and a label
// of its mean payout ("000" for its last three digits). Throws DbError.
struct Klass
{
    QString etikett;
    int antal = 0;
};
QList<Klass> fordelning(Tdm &dm, const QString &typ, const QDate &fran, const QDate &till);

} // namespace Payouts
