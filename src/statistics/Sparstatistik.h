#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class Db;
class Tdm;

// The post-position and sex-and-age statistics that the per-start variables
// keep, as their windows list and chart them.

struct SparRad
{
    QString startsatt, distans;
    int tillagg = 0, spar = 0, segrar = 0, starter = 0, proc = 0;
};
// The rows of one track ("_": all tracks together) or one class, in the
// order start method, distance, handicap, post.
QList<SparRad> laddaspar(const Db &db, const QString &bankod);
QList<SparRad> laddasparklass(const Db &db, const QString &klass);
// The track names of the race days, leaving out combined days (codes of 3 characters or more).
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
