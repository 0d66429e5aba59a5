#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class Tdm;

// The rows of the four equation reports with their computed fields.

// A race won by an equation's first rank. The race's fields stay empty when
// the race is no longer stored.
struct VinnareRad
{
    int mlrid = 0;
    int tvlid = 0;
    int spar = 0;
    QString Datum;
    QString Bana;
    QString lopp;
    QString plac;
    QString tid;
    QString odds;  // v25 as stored, tenths
    QString horse;
};
// The vinnare rows of the equation, by race id. Throws DbError.
QList<VinnareRad> vinnarrader(Tdm &dm, int mlrid);

// An equation head with every column of mlr; vinnproc is null when no race was evaluated.
struct MlrHuvud
{
    bool finns = false;
    QHash<QString, QVariant> kolumner; // by column name
    QVariant vinnproc;
    QString text(const QString &kolumn) const;
};
MlrHuvud mlrhuvud(Tdm &dm, int mlrid);

// One term of an equation with its printed name.
struct MlrradRad
{
    int id = 0;
    int varid = 0;
    QString proc;
    // Null where the row holds nothing (the constant row's coefficient).
    QVariant medel;
    QVariant bvarde;
    QVariant varians;
    QVariant tvarde;
    QString sign;
    QString manuell;
    QString variabel;
};
QList<MlrradRad> mlrradrader(Tdm &dm, int mlrid);

// The variable catalogue as the reports name terms: a square is the name
// followed by "2" (nothing when the variable is missing); the constant row is
// "Placering" or "Tid" by the setting beroende.
class Variabelnamn
{
public:
    explicit Variabelnamn(Tdm &dm);
    QString namn(int varid) const;

private:
    QHash<int, QString> m_namn;
    int m_beroende;
};

// One line of the optimisation order of an equation.
struct OptvalRad
{
    int nr = 0;
    int varid = 0;
    QString proc;
    QString variabel;
    int vinnare = 0;
    double vinnarproc = 0;
    double fvarde = 0;
};
QList<OptvalRad> optvalrader(Tdm &dm, int mlrid);

// One rank number of an equation's win estimate.
struct WinestRad
{
    int rank = 0;
    int ant = 0;
    int vinnare = 0;
    double procent = 0;
    int odds = 0;
};
QList<WinestRad> winestrader(Tdm &dm, int mlrid);
