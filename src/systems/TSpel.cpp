/*
 * Builds one bet per leg from a day's runners, read in a single ranking across the legs. Runners
 * join their leg until the price of the rows reaches p_pris; from then on the counts stand still
 * and later runners can only become reserves, two a leg.
 */
#include "TSpel.h"

#include "BetTypes.h"
#include "Db.h"
#include "Tdm.h"

#include <QSqlQuery>

void TSpels::fetchSpel(Tdm &dm, const QString &datum, const QString &bana, const QString &typ, double p_pris)
{
    const int legs = betLegs(typ);
    if (legs == 0)
        return;
    const QString varde = dm.beroende == 1 ? QStringLiteral("p.pvalue") : QStringLiteral("p.tidsrank");
    // Column names cannot be bound as parameters, so they are put into the text, while date, track
    // and leg count are bound.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT t.%1, p.spar FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                              "WHERE t.datum = ? AND t.bana = ? AND t.%1 BETWEEN 1 AND ? ORDER BY %2")
                                   .arg(betLegColumn(typ), varde),
                               {datum, bana, legs});
    const double radpris = getradpris(typ);
    int antal[9] = {};
    int reserv[9][3] = {};
    TSpel *ben[9] = {};
    auto fullt = [&] {
        for (int leg = 1; leg <= legs; ++leg)
            if (reserv[leg][2] == 0)
                return false;
        return true;
    };
    while (!fullt() && q.next()) {
        const int leg = q.value(0).toInt();
        const int spar = q.value(1).toInt();
        // The rows are counted before this runner is added. While some leg is still empty the
        // product, and so the price, is 0.
        qint64 rader = 1;
        for (int l = 1; l <= legs; ++l)
            rader *= antal[l];
        const double pris = double(rader) * radpris;
        if (pris >= p_pris) {
            const int slot = reserv[leg][1] == 0 ? 1 : reserv[leg][2] == 0 ? 2 : 0;
            if (slot == 0)
                continue;
            reserv[leg][slot] = spar;
            // A leg's reserves are kept even before the leg has a horse; only a
            // leg that has one shows them.
            if (ben[leg]) {
                (slot == 1 ? ben[leg]->r1 : ben[leg]->r2) = qint16(spar);
                ben[leg]->pris = pris;
            }
            continue;
        }
        ++antal[leg];
        if (!ben[leg]) {
            auto s = std::make_unique<TSpel>();
            s->avd = qint16(leg);
            s->info = QString::number(spar);
            s->pris = pris;
            // The pointer is taken before s is moved into the list, because later runners extend
            // the same bet through it.
            ben[leg] = s.get();
            Add(std::move(s));
        } else {
            ben[leg]->info = ben[leg]->info.text() + QStringLiteral(", ") + QString::number(spar);
            ben[leg]->pris = pris;
        }
    }
}
