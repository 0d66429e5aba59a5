#pragma once

#include "RegisterModel.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

class Tdm;

// What the horse card shows of one horse, and how it saves it. The card
// holds no SQL: it asks here.

// "Ja" when the last time is not above the best, compared as texts.
QString rekordText(const QString &senaste, const QString &basta);
// "Ja" when the machine time is below the best, compared as texts.
QString maskintidBattreText(const QString &maskintid, const QString &basta);

struct HastkortData
{
    bool finns = false;
    QVariantMap horse;    // the horse row, by column
    QVariantMap hingst;   // the sire's row (empty without one)
    QVariantMap morfar;   // the dam sire's row
    QVariantMap tranare;  // the trainer's row
    QVariantMap agare;    // the owner's row
    int antalLopp = 0;    // past-race lines
    QString senaste, basta, maskintid;
    QString rekord, maskintidBattre;
    // The newest start's post-adjusted times and its km time.
    QString spartid, spartid2, restid;
    // Why the recounted V75 record was not stored (the server's text); empty
    // when it was, or was not recounted. The horse row then holds, and the
    // card shows, the counts stored before.
    QString v75Fel;
};

// Reads the horse `horseid` as of `datum` with the track `bana` for the time
// routine. `uppdateraV75` first recounts its V75 record (showing a horse from
// another window); the card's own search does not. A recount that is not
// stored is told in `v75Fel` and the horse is read as it is. Throws DbError.
HastkortData laddaHastkort(Tdm &dm, int horseid, const QString &datum, const QString &bana, bool uppdateraV75);

// The texts of the card's boxes to be saved: the horse's own fields by column,
// and the names of sire, dam sire, trainer and owner as typed.
struct HastkortAndring
{
    QVariantMap falt;
    QString hingst;
    QString morfar;
    QString tranare;
    QString agare;
};

// Saves the horse in one transaction: the fields, `aktiverad` = today; a sire
// or dam sire in upper case (registered when new; an empty box clears the
// link); a trainer or owner only for a horse without a registered one (a
// name ending in one comma loses it). The boxes' texts as saved are written
// back into `andring`. Throws DbError (nothing is saved then).
void sparaHastkort(Tdm &dm, int horseid, HastkortAndring &andring, const QDate &idag);

// The horse's past-race lines, newest first, with the leg of each race
// ("V75-3") worked out as a row is read; a new line is the horse's, and one
// without race number is not stored.
RegisterDef loppRegister(Tdm &dm, int horseid);

// The row of the first horse whose name is at or after `namn` in name order
// (ties by id), as the search dialog lists them.
int forstaHastFran(Tdm &dm, const QString &namn);

// The days dialog's check of its text: empty, not only digits, or more days
// than the database holds (from its first race day to `idag`; the text then
// becomes that number). Empty text when the number is accepted.
QString berakdgrFel(Tdm &dm, QString &text, const QDate &idag);
// The same check without the limit.
QString siffrorFel(const QString &text);
// Keeps the days of the driver and horse statistics in the data module and
// in the settings row. Throws DbError when the row refuses them.
void sparaKuskdgr(Tdm &dm, int dagar);
