#pragma once

#include <QString>

#include <vector>

class Db;

// The drivers of a race day's legs and their starts, for "Hästar per kusk".

struct KuskPaDagen
{
    int nr = 0;
    QString namn;
    int segrar = 0; // the driver figure the list is ordered by
};

// The distinct drivers of the starts in the bet type's legs of the race day,
// by the starts' driver figure, highest first (v20, the wins in V75 races,
// for V75; v18, the wins, for every other type, GS75 too); at most 81, the most the list
// holds. Races of the day that are not legs of the bet type are left out.
// Throws DbError.
std::vector<KuskPaDagen> kuskarPaDagen(const Db &db, const QString &datum, const QString &bana, const QString &typ);

// A driver's item in the list: "Namn   Rank 2   Segrar 14"; `plats` counts from 1.
QString kuskText(const KuskPaDagen &k, int plats);

struct KuskStart
{
    int avd = 0; // race id - first + 1
    int spar = 0;
    QString hast; // at most 20 characters
    int kusk = 0;
    int odds = 0;     // v25
    int streck = 0;   // v40
    double ranktal = 0; // pvalue
    int rank = 0;
    int mtidrank = 0; // v68
    int mtid = 0;     // v21
    QString vald;     // "X" when marked
    QString plac;     // placing, "1" for the winner
    double tidsrank = 0;
};

// The starts of driver `kusk` in the legs of bet type `typ` among the races
// first .. last, by leg and post, unmarked; `avd` is the race's leg number.
// Throws DbError.
std::vector<KuskStart> kuskensStarter(const Db &db, int kusk, const QString &typ, int first, int last);

// The colour of a start's row: the winner's own colour, or the band of its
// ranking value (the model's value: pvalue under `beroende` 1, the time rank
// otherwise).
struct KuskRadFarg
{
    bool vinnare = false;
    double varde = 0; // the value whose band colours the row when not a winner
};
KuskRadFarg kuskRadFarg(const KuskStart &s, int beroende);
