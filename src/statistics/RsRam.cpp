/*
 * Builds the frame of horses that a price limit buys on one race day and works out what it pays.
 * ramstarter reads the starts in ranking order and spikben picks banker legs; beraknaram then
 * takes horses one at a time until the cost reaches the limit. The resulting RsRam goes to
 * raknaratt for the whole frame, or to rattrader for its rows within a rank-sum interval. Leg
 * arrays are indexed from 1, with slot 0 unused.
 */
#include "RsRam.h"

#include "Db.h"
#include "UnitLib.h"

#include <QSqlQuery>

#include <cmath>
#include <map>
#include <span>

int RsRam::ram() const
{
    int n = 0;
    for (int b = 1; b <= antlopp; ++b)
        n += vinnare[b];
    return n;
}

RsRam beraknaram(const QList<RsStart> &starter, int antlopp, double radpris, const RsVillkor &v)
{
    RsRam r;
    r.antlopp = antlopp;
    double kostnad = 0;
    for (const RsStart &s : starter) {
        if (kostnad >= v.prisgrans)
            break;
        const int b = s.ben;
        if (b < 1 || b > antlopp)
            continue;
        if ((v.maxhastar > 0 && r.gard[b] >= v.maxhastar) || r.gard[b] >= RsMaxHastar)
            continue;
        if ((v.v75segrar && s.v20 < *v.v75segrar) || (v.segrar && s.v18 < *v.segrar)
            || (v.v75procent && s.v19 < *v.v75procent) || (v.procent && s.v17 < *v.procent))
            continue;
        // Counts the starts that pass the conditions while their leg still lacks its winner, the
        // winner included. It stands before the banker check, so a horse turned away from a banker
        // leg adds to the sum too.
        if (!r.vinnare[b])
            ++r.ranksumma;
        // A banker leg keeps its best-ranked horse only.
        if ((b == v.spik || (v.spik2 && b == v.spik2)) && r.gard[b] >= 1)
            continue;
        const bool varVinnare = r.vinnare[b];
        if (s.vinnare)
            r.vinnare[b] = 1;
        ++r.gard[b];
        r.rankarr[b][r.gard[b]] = s.spar;
        // An empty leg makes the product 0, so the cost stays 0 until each leg has a horse. With
        // 2, 1, 3 and 1 horses at 2.0 a row it is 6 * 2.0 = 12.
        qint64 rader = 1;
        for (int l = 1; l <= antlopp; ++l)
            rader *= r.gard[l];
        kostnad = rader * radpris;
        if (kostnad < v.prisgrans)
            r.gpris = kostnad;
        else {
            // The horse that reached the limit goes out again.
            --r.gard[b];
            if (s.vinnare && !varVinnare)
                r.vinnare[b] = 0;
            break;
        }
    }
    r.maxrader = 1;
    for (int l = 1; l <= antlopp; ++l)
        r.maxrader *= r.gard[l];
    return r;
}

QList<RsStart> ramstarter(const Db &db, int first, int last)
{
    QList<RsStart> s;
    // The leg is the race's distance from first, so the legs must have consecutive ids: with first
    // 500, race 503 is leg 4.
    QSqlQuery q = db.exec(QStringLiteral("SELECT tvlid, plac, spar, v17, v18, v19, v20 FROM prog WHERE tvlid >= ? AND tvlid <= ? "
                                         "ORDER BY pvalue, id"),
                          {first, last});
    while (q.next())
        s.append({q.value(0).toInt() - first + 1, q.value(1).toString() == u"1", q.value(2).toInt(), q.value(3).toDouble(),
                  q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble()});
    return s;
}

std::pair<int, int> spikben(const Db &db, int first, int last, int antal)
{
    std::pair<int, int> r{0, 0};
    QSqlQuery q = db.exec(QStringLiteral("SELECT tvlid FROM prog WHERE tvlid >= ? AND tvlid <= ? AND `rank` = 2 "
                                         "ORDER BY pvalue DESC, id LIMIT 2"),
                          {first, last});
    if (antal >= 1 && q.next())
        r.first = q.value(0).toInt() - first + 1;
    if (antal >= 2 && q.next())
        r.second = q.value(0).toInt() - first + 1;
    return r;
}

qint64 raknaratt(const QString &typ, const RsRam &ram, const RsUtdelning &ut)
{
    qint64 r8 = 0, r7 = 0, r6 = 0, r5 = 0, r4 = 0;
    // The spans start at leg 1 and cover eight legs; those the type does not use hold 0.
    beraknavinstrader(typ, ram.ram(), std::span<const int>(ram.gard.data() + 1, 8),
                      std::span<const int>(ram.vinnare.data() + 1, 8), r8, r7, r6, r5, r4);
    return qint64(std::nearbyint(r8 * ut[0] + r7 * ut[1] + r6 * ut[2] + r5 * ut[3] + r4 * ut[4]));
}

RsIntervall rattrader(const RsRam &ram, int t1, int t2, const std::array<int, 9> &vinnarspar, const RsUtdelning &ut)
{
    // Rows counted by (rank sum, hits), leg by leg, instead of listing every row.
    std::map<std::pair<int, int>, qint64> rader{{{0, 0}, 1}};
    // Legs of 2 and 3 horses give 6 rows: rank sum 2 once, 3 twice, 4 twice and 5 once. An empty
    // leg leaves the map empty, and the result is then zero rows.
    for (int b = 1; b <= ram.antlopp; ++b) {
        std::map<std::pair<int, int>, qint64> nya;
        for (const auto &[nyckel, antal] : rader)
            for (int k = 1; k <= ram.gard[b]; ++k) {
                const int traff = ram.rankarr[b][k] == vinnarspar[b] ? 1 : 0;
                nya[{nyckel.first + k, nyckel.second + traff}] += antal;
            }
        rader = std::move(nya);
    }
    RsIntervall r;
    for (const auto &[nyckel, antal] : rader) {
        if (nyckel.first < t1 || nyckel.first > t2)
            continue;
        r.rader += antal;
        r.maxratt = std::max(r.maxratt, nyckel.second);
        if (nyckel.second >= 4 && nyckel.second <= 8)
            r.vinst += antal * ut[8 - nyckel.second];
    }
    return r;
}
