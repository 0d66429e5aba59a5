#pragma once

#include <QList>
#include <QString>

class Tdm;

// The driver changes of a race day that the odds import recorded.
struct Kuskbyte
{
    int lopp = 0; // race id minus the day's first plus one
    int spar = 0;
    QString hast;
    QString kusk1; // the new driver's name
    QString kusk2; // the driver code stored with the change
};

// By race and post. Throws DbError.
QList<Kuskbyte> kuskbyten(Tdm &dm, const QString &datum, const QString &bana);
