#pragma once

#include <QDate>
#include <QList>
#include <QString>

class Tdm;

// The bars of the horse card's chart of a horse's form.
namespace HorseChart {

enum Slag { Tider, Placeringar, Odds, Maskintid };

struct Punkt
{
    QString etikett;
    double varde = 0;
};

// The chart's first title line: the kind ("Tider  " ... with two blanks) and the name.
QString rubrik(Slag s, const QString &namn);

// Tider, Placeringar, Odds: one bar per past race dated after `fran`, oldest
// first, labelled yymm. Maskintid: the machine time as of each past race of
// the last 730 days (labelled mmdd) that is a number between 0 and 500, and
// today's when the card shows a machine time (`kortetsMaskintid`) and the last
// bar is older than today. Throws DbError.
QList<Punkt> punkter(Tdm &dm, int horseid, Slag s, const QDate &fran, const QString &kortetsMaskintid, const QDate &idag);

} // namespace HorseChart
