#pragma once

#include <QDate>
#include <QString>

class Tdm;

// A V4 or V5 bet type added by hand to a race day already imported: a new
// race-day row of that type, and the day's races from leg 1 on numbered as
// its legs. The races keep their other leg columns, so the day offers the
// new bet type beside its own.
namespace ExtraSpelform {

struct Resultat
{
    QString fel;   // empty when the bet type was added
    QString falt;  // the control the message concerns ("EditLoppnr", "ComboTyp", "EditBankod", "DateTimePicker1")
    int tvldagid = 0;
    int avdelningar = 0; // legs marked (a leg past the day's last race marks nothing)
};

// Checks, then writes the race-day row and the legs in one transaction; a
// day that already has the bet type is refused. Throws DbError (after
// rolling back).
Resultat spara(Tdm &dm, const QDate &datum, const QString &bankod, const QString &typ, const QString &loppnr);

} // namespace ExtraSpelform
