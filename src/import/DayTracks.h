#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Tdm;

// The tracks of a race day, as every page reader and its window asks for
// them: a one-track day's track, or the two tracks of a combined two-track
// code ("S/J", split as V86XPress::banor splits it). A page of the combined
// day is read against both names and stored on its own track's races.
struct DagensBana
{
    QString kod;
    QString namn; // the register's name; empty when it has none
};

// Throws DbError.
QList<DagensBana> dagensBanor(Tdm &dm, const QString &bana);
QStringList dagensBannamn(const QList<DagensBana> &banor);
QStringList dagensBannamn(Tdm &dm, const QString &bana);
// The code of the day's track named `namn` (as a page reader found it in
// the page's heading); a one-track day's code whatever `namn` is, empty when
// no track of the day has that name.
QString dagensBankod(const QList<DagensBana> &banor, const QString &namn);
