#pragma once

#include <QMap>
#include <QSqlRecord>
#include <QString>

class Db;

// `startvariabler`: the ninety-nine whole-number variables `v1` to `v99` of a
// start (`prog`), as they stood before its race, and their per-race sums `s1`
// to `s99` in `tvlsum` (sums of absolute values) and `tvlkva` (sums of
// squares). Regression terms name a variable by its number (+200 for a squared
// term). A NULL column means not computed yet and always counts as changed.

namespace Startvariabler {

constexpr int Antal = 99;

// What a variable's whole number measures.
enum class Enhet {
    Procent,      // whole percent 0..100 (register percentages as their statistics keep them)
    Antal,        // a count
    Pengar,       // money as the register or prize holds it
    Kmtid,        // tenths above one minute per km; 500 no time
    KmtidTecken,  // a km time, negative when it is an estimate
    Placering,    // a placing
    Medelplac,    // mean placing × 10; 90 when no line was counted
    Odds,         // tenths
    Rank,         // rank within the race or day, 1 first
    Hundradelar,  // percent × 100
    Tiondelar,    // percent × 10, or a value × 10
    Meter,
    Veckor,
    Klass,        // a class or code
    Poang,
    Figur,        // a figure of its own scale
    Fri           // nothing in the program writes it
};

// How the update of one start treats the column.
enum class Uppdatering {
    Alla,        // every start the update reaches
    Framtida,    // only starts without a result: a finished start keeps the figure as it stood before its race
    Andra        // written by imports, ranking, statistics runs or windows, not by the start update
};

struct Variabel
{
    int nr;
    const char *etikett; // column title in the start-list grid (v92: its register name; v93..v99: none)
    Enhet enhet;
    Uppdatering uppdatering;
};

// The catalogue entry of variable `nr` (1..99). Throws std::out_of_range otherwise.
const Variabel &variabel(int nr);

// "v1".."v99" and "s1".."s99": the only way a variable reaches SQL as a column
// name. Throw std::out_of_range outside 1..99.
QString kolumn(int nr);
QString summakolumn(int nr);

// The title of the variable (UTF-8 text), empty for v93..v99.
QString etikett(int nr);

// The schema keeps v76..v84 and v93..v99 unsigned: a negative value cannot be stored there.
bool utanTecken(int nr);

// v59, v98 and v99 are the user's: no step of the program writes them.
bool fri(int nr);

// Writes the variables `nya` (number -> value) of start `progid` with one
// UPDATE that holds only the columns whose value differs from `lagrad` (the
// start's stored row, at least the columns named) or whose stored value is
// NULL. Returns the number of columns written; nothing is run when none
// changed. Throws DbError.
int spara(const Db &db, int progid, const QSqlRecord &lagrad, const QMap<int, qint64> &nya);

} // namespace Startvariabler
