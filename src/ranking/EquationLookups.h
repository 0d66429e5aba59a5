#pragma once

#include <QList>
#include <QString>

class Tdm;

// Look-ups of stored equations that the program keeps on the data module.

// True when equation `mlrid` has a term of `varid` with that `proc`.
bool mlrradexist(Tdm &dm, int mlrid, int varid, const QString &proc);
// True when the active group and dependent variable hold a head with exactly these keys.
bool mlrexist(Tdm &dm, const QString &starts, const QString &dist, const QString &division, const QString &bana,
              const QString &bortdiv);
// True when equation `mlrid` holds the partner of the term: its square for a
// plain term, the plain term for a square.
bool kvadratfinns(Tdm &dm, int mlrid, int varid);

// One stored equation head as lists show it.
struct EquationHead
{
    int id = 0;
    QString startsatt, distans, division, bana, bortdivision;
    int typ = 0;
};

// The heads of the active group and dependent variable, ordered by their keys
// and excluded classes (the order of the equation picker). Throws DbError.
QList<EquationHead> ekvationshuvuden(Tdm &dm);
// The heads of the active group for both dependent variables, in the same order. Throws DbError.
QList<EquationHead> gruppekvationer(Tdm &dm);

// The model mask of the settings row `parm` (four letters, "X" or "Z").
QString parmmodell(Tdm &dm);

// Whether the four keys fit the mask: a "Z" in the mask asks for key "Z",
// any other letter for a key other than "Z". A mask shorter than four fits nothing.
bool passarmodell(const QString &modell, const QString &startsatt, const QString &distans, const QString &division,
                  const QString &bana);
