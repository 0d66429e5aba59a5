/*
 * Lists the starts of a date that fall under an odds limit or over a bet-share limit, and notes
 * the races where none of those listed has rank 1 or time rank 1. One query fetches the rows; a
 * single pass then groups them by race and builds the memo lines.
 */
#include "Rankingkoll.h"

#include "Db.h"
#include "Tdm.h"

#include <QSqlQuery>
#include <QVariant>

Rankingkoll rankingkoll(Tdm &dm, const QString &datum, int oddsgrans, int streckgrans)
{
    Rankingkoll k;
    // A null v25 fails the odds test, so such a start comes in only through v40. The grouping
    // below needs the order by track and race.
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT t.bana, t.lopp, h.namn, p.spar, p.rank, p.ranktid, p.v39, p.v40, p.v25 FROM prog p "
                       "JOIN tvl t ON t.id = p.tvlid LEFT JOIN horse h ON h.id = p.horseid "
                       "WHERE t.datum = ? AND (t.v5 > 0 OR t.v75 > 0) AND (p.v25 < ? OR p.v40 > ?) "
                       "ORDER BY t.bana, t.lopp, p.v25"),
        {datum, oddsgrans, streckgrans});
    while (q.next()) {
        KollRad r;
        r.bana = q.value(0).toString().left(20);
        r.lopp = q.value(1).toInt();
        r.horse = q.value(2).toString().left(20);
        r.spar = q.value(3).toInt();
        r.rank = q.value(4).toInt();
        r.tidsrank = q.value(5).toInt();
        r.streck = q.value(6).toInt();
        r.streckp = q.value(7).toInt();
        r.odds = q.value(8).toInt();
        // Null odds read as 0 above; this flag keeps the two apart.
        r.utanOdds = q.value(8).isNull();
        k.rader << r;
    }
    // The rows already read stay in the result, but caption and memo are left empty.
    if (k.rader.isEmpty() || k.rader.first().utanOdds) {
        k.oddsSaknas = true;
        return k;
    }
    const QString odds = QString::number(oddsgrans);
    const QString streck = QString::number(streckgrans);
    k.caption = QStringLiteral("Ranking kontroll Streck% > ") + streck + QStringLiteral(" / Odds < ") + odds;

    QStringList rader;
    bool rubrik = false;
    // The heading goes in once, ahead of the first race that lacks a rank.
    auto lagg = [&](const QString &rad, bool sista) {
        if (!rubrik) {
            rubrik = true;
            rader << (sista ? QStringLiteral(" 1:a rank i lopp nedan har odds> ") + odds + QStringLiteral(" och streck% <") + streck
                            : QStringLiteral(" 1:a rank i lopp nedan har odds >") + odds + QStringLiteral(" och streck% <") + streck)
                  << QStringLiteral(" ");
        }
        rader << rad;
    };
    for (int i = 0; i < k.rader.size();) {
        // A race: the rows up to the next change of track or race number.
        int j = i;
        bool rank1 = false, tid1 = false;
        while (j < k.rader.size() && k.rader.at(j).lopp == k.rader.at(i).lopp && k.rader.at(j).bana == k.rader.at(i).bana) {
            // If the listed starts have ranks 2 and 4 and time ranks 1 and 3, the race gets a Rank
            // line but no Ranktid line.
            rank1 = rank1 || k.rader.at(j).rank == 1;
            tid1 = tid1 || k.rader.at(j).tidsrank == 1;
            ++j;
        }
        const bool sista = j >= k.rader.size();
        const QString lopp = QStringLiteral(" Bana ") + k.rader.at(i).bana + QStringLiteral(" Lopp ") + QString::number(k.rader.at(i).lopp);
        if (!rank1)
            lagg(lopp + QStringLiteral(" Rank."), sista);
        if (!tid1)
            lagg(lopp + QStringLiteral(" Ranktid."), sista);
        // The row at i always matches itself, so j has moved on and the loop ends.
        i = j;
    }
    if (rader.isEmpty())
        rader << QStringLiteral(" Vinnarrank finns i lopp som visas");
    k.memo = rader;
    return k;
}
