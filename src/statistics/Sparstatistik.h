#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class ClientDataSet;
class Db;
class Tdm;

// The post-position and sex-and-age statistics that the per-start variables
// keep, as their windows list and chart them.

struct SparRad
{
    QString startsatt, distans;
    int tillagg = 0, spar = 0, segrar = 0, starter = 0, proc = 0;
};
// The window's own dataset of `spar` (per track) or `sparklass` (per class),
// in index order and written back row by row as the user posts or deletes.
// Throws DbError.
void oppnaspar(ClientDataSet &ds, bool perKlass);
// Shows only the rows of one track code ("_": all tracks) or class code.
void filtreraspar(ClientDataSet &ds, bool perKlass, const QString &kod);
// The visible rows in index order, as the chart and the sums read them.
QList<SparRad> sparrader(const ClientDataSet &ds);
// A row the user inserts into `spar`: the next free id, read just before it is
// needed, and the track shown so the posted row stays in view. Throws DbError.
void nyspar(ClientDataSet &ds, Tdm &dm, const QString &bankod);
// The track names of the race days (a code where the register has no name),
// leaving out combined days (codes of 3 characters or more).
QStringList sparbanor(Tdm &dm);
// The names of the class register.
QStringList klassnamn(const Db &db);

// The chart's choice: "Auto" or "Volt", a distance ("Kort", "Medel", "Lång",
// "Stayer") and, for volt starts, a handicap.
struct SparGrafval
{
    QString startsatt, distans;
    int tillagg = 0;
};
// The first 12 rows of the choice; `titel` gets the chart's title (`urval`
// is the track or class shown, added unless it is "Alla").
QList<SparRad> sparstaplar(const QList<SparRad> &rader, const SparGrafval &val, const QString &urval, QString &titel);

struct AgeRad
{
    QString sex;
    int alder = 0, segrar = 0, starter = 0, proc = 0;
};
QList<AgeRad> laddaage(const Db &db);
// The percents of stallions, geldings and mares ("H", "V", "S") at the ages 2 .. 15.
std::array<std::array<int, 14>, 3> agestaplar(const QList<AgeRad> &rader);
