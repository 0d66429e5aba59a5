#pragma once

#include <QList>
#include <QString>

class Db;

// The scratched starts (`struken`) with their race and horse, for the list
// "Strukna hästar".
struct StrukenStart
{
    QString datum, bana;
    int lopp = 0;
    int avd = 0; // the race's leg number in the day's bet type, 0 when it is no leg
    int spar = 0;
    QString namn;
    QString stryktid;
    int progid = 0;
};

// Every scratched start, in race order; `typ` decides which leg number shows.
// Throws DbError.
QList<StrukenStart> lasStrukna(const Db &db, const QString &typ);

// "Aktuella": the starts of the race day (and with `baraavd` only its bet
// legs); "Alla" keeps every start.
QList<StrukenStart> filtreraStrukna(const QList<StrukenStart> &alla, bool aktuella, const QString &datum,
                                    const QString &bana, bool baraavd);
