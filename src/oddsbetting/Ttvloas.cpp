/*
 * Compares how much each starter's odds moved between an early and the last stored snapshot of a
 * race, turns that into a percentage and a class, and stores the class. The day is read into
 * memory first, then analysed without touching the database, then written race by race, so the
 * middle step can also run on data loaded elsewhere. Snapshot choice, class, percentage, bet money
 * and chart bar are free functions without shared state. Odds are held as ten times their value
 * throughout.
 */
#include "Ttvloas.h"

#include "BatchUpdate.h"
#include "Db.h"
#include "DbError.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

// With a limit of 500, turnovers 100, 400, 900, 1000 give start 2 and last 3. With 100, 400, 1000
// only the final one passes, so the two highest are taken instead: start 1, last 2.
Snapshotpar valjStartSnapshots(const std::vector<int> &kr, int startproc)
{
    Snapshotpar p;
    if (kr.empty())
        return p;
    const int maxkr = *std::max_element(kr.begin(), kr.end());
    const qint64 grans = omsattningsgrans(startproc, maxkr);
    std::vector<int> mangd;
    for (int i = 0; i < int(kr.size()); ++i)
        if (kr[std::size_t(i)] > grans)
            mangd.push_back(i);
    // 0 stands for "none past the limit". With a positive maximum it cannot equal `maxkr`, so the
    // fallback is skipped and the pair stays empty.
    const int forsta = mangd.empty() ? 0 : kr[std::size_t(mangd.front())];
    if (forsta == maxkr) {
        // The first snapshot past the limit is already the final one: the
        // race is measured between its two highest turnovers.
        std::vector<int> sorterad = kr;
        std::sort(sorterad.begin(), sorterad.end(), std::greater<int>());
        // A lone snapshot gets 0 here and becomes both start and last. Ties count as separate
        // snapshots: 300, 1000, 1000 gives 1000, and so positions 1 and 2.
        const int k2 = sorterad.size() > 1 ? sorterad[1] : 0;
        mangd.clear();
        for (int i = 0; i < int(kr.size()); ++i)
            if (kr[std::size_t(i)] >= k2)
                mangd.push_back(i);
    }
    if (mangd.empty())
        return p;
    // Both ends follow storage order, not turnover size.
    p.start = mangd.front();
    p.sista = mangd.back();
    return p;
}

// Last odds 99 are class 2, or class 3 if they lengthened to get there.
int oddsklass(int o, int diff)
{
    int k = -1;
    if (o >= 1 && o <= 49)
        k = 1;
    else if (o >= 50 && o <= 99)
        k = 2;
    else if (o >= 100 && o <= 199)
        k = 3;
    else if (o >= 200 && o <= 299)
        k = 4;
    else if (o >= 300 && o <= 399)
        k = 5;
    else if (o >= 400 && o <= 9000)
        k = 6;
    // Class 6 is the top and stays put, and −1 must not be lifted into a class.
    if (diff < 0 && k >= 1 && k <= 5)
        ++k;
    return k;
}

// Dividing by the larger of the two odds makes the measure symmetric: 50 to 40 gives 20, 40 to 50
// gives −20. If only the start odds are missing the result is −100, if only the last are missing
// 100, and if both are missing 0.
double oddsprocent(int odds1, int odds)
{
    const int diff = odds1 - odds;
    double p = 0;
    if (diff >= 0 && odds1 > 0)
        p = double(diff) / odds1 * 100;
    else if (diff < 0 && odds > 0)
        p = double(diff) / odds * 100;
    return std::clamp(p, -100.0, 100.0);
}

// S = 100000 at odds 40 gives 100000 × 25 / 100 × 0.8 = 20000 in total. S1 = 40000 at start odds
// 50 gives 6400, so `nu` is 13600.
Spelatperhast spelatperhast(qint64 S, qint64 S1, int odds, int odds1)
{
    Spelatperhast r;
    if (odds <= 0)
        return r;
    const double tot = double(S) * (1000.0 / odds) / 100 * 0.8;
    r.totalt = qint64(std::nearbyint(tot));
    if (odds1 > 0) {
        // The start amount is capped at the total, which keeps `nu` from going negative when the
        // odds lengthened sharply.
        const double f = std::min(double(S1) * (1000.0 / odds1) / 100 * 0.8, tot);
        r.nu = qint64(std::nearbyint(tot - f));
    }
    return r;
}

// A movement of 20 gives 50.8, rounded up to 51, so the bar runs from 235 to 286; −20 gives 185 to
// 235. Rounding outwards keeps small movements visible, and the 1e-9 stops floating-point noise
// just above a whole number from adding a unit.
Oddsstapel oddsstapel(double procchg)
{
    const double r = procchg > 0 ? procchg * 2.54 : procchg * 2.5;
    Oddsstapel s;
    if (r >= 0) {
        s.x1 = OddsstapelNoll;
        s.x2 = OddsstapelNoll + int(std::ceil(r - 1e-9));
        s.bla = true;
    } else {
        s.x1 = OddsstapelNoll - int(std::ceil(-r - 1e-9));
        s.x2 = OddsstapelNoll;
        s.bla = false;
    }
    return s;
}

// Races are added without clearing the list, so start from an empty one. The order is fixed:
// starters attach to races through `lopp`, and the analysis needs both in place.
void Ttvloas::lastvl(Tdm &dm, const QString &datum, const QString &bana)
{
    const Db &db = dm.db();
    const int startproc = db.scalar(QStringLiteral("SELECT startproc FROM parm WHERE id = 1")).toInt();
    const QString typ = dm.gettvltyp(datum, bana).left(4);
    QHash<int, Ttvloa *> lopp;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, bana, lopp, v5, v75, v65, v86, forstapris FROM tvl "
                                             "WHERE datum = ? AND bana = ? ORDER BY id"),
                              {datum, bana});
        while (q.next()) {
            Ttvloa *t = Add();
            t->id = q.value(0).toInt();
            t->datum = sqldatum(q.value(1)).left(10);
            t->bana = q.value(2).toString().left(5);
            t->lopp = qint16(q.value(3).toInt());
            t->typ = typ;
            t->v5 = qint16(q.value(4).toInt());
            t->v75 = qint16(q.value(5).toInt());
            t->v65 = qint16(q.value(6).toInt());
            t->v86 = qint16(q.value(7).toInt());
            t->forstapris = q.value(8).toInt();
            lopp.insert(t->id, t);
        }
    }
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT p.id, p.tvlid, p.horseid, h.namn, p.spar, p.plac, p.pvalue, p.v43, p.tidsrank "
                                             "FROM prog p JOIN tvl t ON t.id = p.tvlid JOIN horse h ON h.id = p.horseid "
                                             "WHERE t.datum = ? AND t.bana = ? ORDER BY p.tvlid, p.spar, p.id"),
                              {datum, bana});
        while (q.next()) {
            Ttvloa *t = lopp.value(q.value(1).toInt());
            if (!t)
                continue;
            Tprogoa *p = t->progoas.Add();
            p->id = q.value(0).toInt();
            p->tvlid = t->id;
            p->horseid = q.value(2).toInt();
            p->setNamn(q.value(3).toString());
            p->spar = qint16(q.value(4).toInt());
            p->setPlac(q.value(5).toString());
            p->pvalue = q.value(6).toDouble();
            p->m = qint16(q.value(7).toInt());
            p->tidsrank = q.value(8).toDouble();
        }
    }
    Toddsoas odds;
    odds.fetchodds(dm, datum, bana);
    analysera(startproc, odds);
    skriv(dm);
}

void Ttvloas::analysera(int startproc, const Toddsoas &odds)
{
    // Groups the snapshots by race in their incoming order, which is what the chosen positions
    // refer to. These are pointers into `odds`; the chosen two are copied below.
    QHash<int, QList<const Toddsoa *>> perLopp;
    for (int i = 0; i < odds.Count(); ++i)
        perLopp[odds.GetObject(i)->tvlid].append(odds.GetObject(i));
    for (int i = 0; i < Count(); ++i) {
        Ttvloa &t = *GetObject(i);
        t.oddsoas.clear();
        const QList<const Toddsoa *> bilder = perLopp.value(t.id);
        std::vector<int> kr;
        kr.reserve(std::size_t(bilder.size()));
        for (const Toddsoa *o : bilder)
            kr.push_back(o->kr);
        const Snapshotpar val = valjStartSnapshots(kr, startproc);
        // Two entries are added even when nothing was chosen, so the starter loop can read both
        // without a check.
        Toddsoa *start = t.oddsoas.Add();
        Toddsoa *sista = t.oddsoas.Add();
        if (val.finns()) {
            *start = *bilder.at(val.start);
            *sista = *bilder.at(val.sista);
            t.spelat1 = start->kr;
            t.odds1 = start->tid;
            t.spelat = sista->kr;
            t.odds = sista->tid;
        } else {
            t.spelat1 = t.spelat = 0;
            t.odds1.clear();
            t.odds.clear();
        }
        for (int j = 0; j < t.progoas.Count(); ++j) {
            Tprogoa &p = *t.progoas.GetObject(j);
            p.odds1 = start->odds(p.spar);
            p.odds = sista->odds(p.spar);
            // Positive means shortening. It must be set before the class, which depends on its
            // sign: 120 to 150 gives −30, −20 percent, and class 3 raised to 4.
            p.diff = qint16(p.odds1 - p.odds);
            p.procchg = oddsprocent(p.odds1, p.odds);
            p.analys = qint16(oddsklass(p.odds, p.diff));
        }
    }
}

void Ttvloas::skriv(Tdm &dm)
{
    for (int i = 0; i < Count(); ++i) {
        const Ttvloa &t = *GetObject(i);
        BatchUpdate rader({QStringLiteral("v26"), QStringLiteral("odds1")});
        for (int j = 0; j < t.progoas.Count(); ++j) {
            const Tprogoa &p = *t.progoas.GetObject(j);
            // Starters without a class are left out, so their stored `v26` and `odds1` remain
            // untouched.
            if (p.analys >= 1 && p.analys <= 6)
                rader.add(p.id, {int(p.analys), p.odds1});
        }
        if (rader.isEmpty())
            continue;
        // Catching inside the loop lets the next race go ahead after a refused one.
        try {
            Transaction tx(dm.db());
            rader.write(dm);
            tx.commit();
        } catch (const DbError &e) {
            fel << QStringLiteral("Lopp %1: %2").arg(t.lopp).arg(e.text());
        }
    }
}
