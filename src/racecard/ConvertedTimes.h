#pragma once

#include <QList>
#include <QString>

class Tdm;

// The horse card's converted times: the horse's last ten usable past races
// with their km times converted to the conditions of the race the horse is
// looked at for.
namespace ConvertedTimes {

struct Rad
{
    QString datum;
    QString tid;     // digits (and commas), then "A" for auto start and "G" for a break
    QString dist;    // distance class letter
    QString tillagg;
    QString spar;
    QString plac;
    double omraknad = 0;
};

// The km-time text of a past race as the conversion reads it, or empty when
// the race is not used (its digits as a number are not above 49 and below
// 500): "152aG" -> "152AG".
QString tidtext(const QString &tid);

struct Villkor
{
    QString aktdatum;  // past races before this date
    QString starts;    // "A" or "V"
    QString dist;      // K, M, L or S
    QString spar;      // new post
    QString tillagg;   // new handicap in metres
};

// The rows, newest first: first races with a placing (not k, d or p), odds,
// actual post and distance; when none is usable, any race with placing,
// time, actual post and distance. Each converted. Throws DbError.
QList<Rad> lasRader(Tdm &dm, int horseid, const Villkor &v);
// The conversion of one row to the conditions.
double raknaom(Tdm &dm, const Rad &r, const Villkor &v);
// The lowest converted time, 500 when there is none.
double lagsta(const QList<Rad> &rader);

} // namespace ConvertedTimes
