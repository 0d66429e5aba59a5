#pragma once

#include <QList>
#include <QString>

class Tdm;

// The driver changes of one race day that the odds import recorded.
struct Kuskbyte
{
    int lopp = 0;  // the race's place in the day (its id less the day's first, plus one)
    int spar = 0;
    QString hast;
    QString kusk1; // the new driver's name
    QString kusk2; // the driver code stored with the change
};

// By race and post. Throws DbError.
QList<Kuskbyte> initierakbyte(Tdm &dm, const QString &datum, const QString &bana);
