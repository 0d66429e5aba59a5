#pragma once

#include "RegisterModel.h"

#include <QDate>
#include <QString>
#include <functional>

class Tdm;

// The trainers' statistics of a period, kept in `tranare2`: per trainer the
// starts with a result and the wins of races dated in the period. A start
// counts for its own trainer number, or, without one, for the trainer of its
// horse; a trainer not in the register is not counted. Trainers with fewer
// starts than the minimum get a damped percent (wins × 10 / starts).
namespace TrainerStatistics {

struct Period
{
    QDate fran;
    QDate till;
    int dagar = 100;
    int minstarter = 50;
};

// Counted on the server and written in one transaction that replaces the
// whole table: a rerun gives the same table. Returns the number of trainers.
// `status` hears what the run is doing, as (panel, text) of the window's
// status bar. Throws DbError.
int berakna(Tdm &dm, const Period &p, const std::function<void(int, const QString &)> &status = {});

// The period kept from one run of the program to the next in
// <program folder>/xml/trdatum.xml; the defaults (yesterday and the 100 days
// before, minimum 50) when the file is missing or has no period, and then
// the file is written with them.
Period lasPeriod(Tdm &dm, const QDate &idag);
// Saved through the program's safe save; an empty text when saved, otherwise why it was not.
QString sparaPeriod(Tdm &dm, const Period &p);
// A period of `dagar` days ending yesterday: from today − dagar − 1.
Period senasteDagar(const Period &p, int dagar, const QDate &idag);

// The list of the window: orders "Id", "Namn", "Procent".
RegisterDef tranare2Register();
// The restriction that hides trainers below the minimum.
QString minstRestriktion();

} // namespace TrainerStatistics
