/*
 * Loads payout rows for a span of dates into a list, adding up the winners' bet-share ranks on the
 * way, and finds a loaded row by its id.
 */
#include "Tutd.h"

#include "Db.h"
#include "Tdm.h"

#include <QSqlQuery>

#include <algorithm>

void Tutds::fetchtutds(Tdm &dm, const QString &dat1, const QString &dat2, int loppant)
{
    // DATE() drops the time of day, so a row from the evening of dat2 is still included.
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT id, datum, bana, typ, ratt8, ratt7, ratt6, ratt5, ratt4, "
                       "vinnare1, vinnare2, vinnare3, vinnare4, vinnare5, vinnare6, vinnare7, vinnare8, "
                       "streck1, streck2, streck3, streck4, streck5, streck6, streck7, streck8 "
                       "FROM utd WHERE DATE(datum) BETWEEN ? AND ? ORDER BY id"),
        {dat1, dat2});
    // The cap keeps the sum inside the eight streck columns; a loppant of 0 or less leaves
    // ranksumma at 0.
    const int legs = std::min(loppant, 8);
    while (q.next()) {
        auto u = std::make_unique<Tutd>();
        u->id = q.value(0).toInt();
        u->datum = q.value(1).toDateTime();
        u->bana = q.value(2).toString();
        u->typ = q.value(3).toString();
        u->ratt8 = q.value(4).toInt();
        u->ratt7 = q.value(5).toInt();
        u->ratt6 = q.value(6).toInt();
        u->ratt5 = q.value(7).toInt();
        u->ratt4 = q.value(8).toInt();
        for (int leg = 1; leg <= 8; ++leg)
            u->vinnare[leg] = q.value(8 + leg).toInt();
        // With loppant 5 this adds columns 17 to 21, streck1 to streck5.
        for (int leg = 1; leg <= legs; ++leg)
            u->ranksumma += q.value(16 + leg).toInt();
        Add(std::move(u));
    }
}

Tutd *Tutds::getutd(int id) const
{
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i)->id == id)
            return GetObject(i);
    return nullptr;
}
