#pragma once

#include <QList>
#include <QString>

class Db;
class Tdm;

// Lookup tables of the per-start variables, each rebuilt whole from the
// starts of a period: the front/back row categories of `framspar`, and the
// win percent per value of layoff (`uppehall`), breaks (`galopp`) and
// straight wins (`raka`).

// One row of `framspar`, in id order.
struct FramsparRad
{
    int id = 0;
    QString typ, startsatt, spar;
    int starter = 0, segrar = 0;
    double procent = 0;
};
// The 24 categories: per bet type V75, V65, V64, V5, V4, V86 auto back, auto
// front, volt back, volt front.
QList<FramsparRad> framsparkategorier();

// Rebuilds `framspar` from every start of every race day of a pool bet type
// from `from` on, in one transaction, and reloads the data module's `bfarr`.
// An auto-start race without a back row (no post above 8) counts nothing. A
// category without starts gets 0 %. Throws DbError.
void berakframspar(Tdm &dm, const QString &from);

// The three tables of one pattern.
enum class Lopvariabel { Uppehall, Galopp, Raka };
struct LopvariabelDef
{
    const char *tabell;   // table
    const char *variabel; // prog column counted
    const char *procent;  // percent column
    int sista;            // the last value
    bool sistaOchOver;    // the last value counts it and every value above
    bool fallande;        // the percent never rises from one value to the next
};
const LopvariabelDef &lopvariabel(Lopvariabel v);

struct LopvariabelRad
{
    int ant = 0, starter = 0, segrar = 0;
    int proc = 0; // hundredths of a percent
};
// The rows from the counts per value: a value without starts keeps the
// percent of the value below; in `galopp` a percent above that of the value
// below is held down to it (never for 0 breaks).
QList<LopvariabelRad> lopvariabelrader(Lopvariabel v, const QList<std::pair<int, int>> &startsegrar);

// Rebuilds the table from the starts with a result of the races from the
// first race on or after `from` (every race when none follows), in one
// transaction. Returns the rows written. Throws DbError.
QList<LopvariabelRad> beraklopvariabel(Tdm &dm, Lopvariabel v, const QString &from);

// The stored rows, for the windows' grids.
QList<FramsparRad> laddaframspar(const Db &db);
QList<LopvariabelRad> laddalopvariabel(const Db &db, Lopvariabel v);
