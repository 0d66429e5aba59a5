#pragma once

#include "RegisterModel.h"

#include <QList>
#include <QString>

class Tdm;

// The odds snapshots register: a race day's races and each race's snapshots.
namespace OddsSnapshots {

struct Lopp
{
    int id = 0;
    QString lopp, startsatt, distans, division, banforh, v5, v75, forstapris;
};
struct Dag
{
    int id = 0;
    QString datum, bana, bannamn;
    QList<Lopp> lopp; // by race number
};

// The race day `dagid` with its races; id 0 when there is no such day. Throws DbError.
Dag lasDag(Tdm &dm, int dagid);

// The snapshots of one race, lowest turnover first: kr, tid, n1..n20. A new
// snapshot belongs to the race and gets the next id.
RegisterDef oddsRegister(int tvlid);

} // namespace OddsSnapshots
