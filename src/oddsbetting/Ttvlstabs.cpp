/*
 * Measures how unsteadily each starter's odds moved as the turnover grew, and marks with "X" the
 * starters to leave out. For a race day, the settings and starters are read, the snapshots are
 * chosen per race, and the values are computed in memory and then written. The computation hands
 * the writer a list of starter positions per race, so only starters that were actually computed
 * are stored. The remaining functions serve marking by hand and editing the settings row that the
 * computation reads.
 */
#include "Ttvlstabs.h"

#include "BatchUpdate.h"
#include "Db.h"
#include "DbError.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {
// The stability snapshots hold the odds of posts 1..15.
constexpr int StabSpar = 15;
// Counts places in the starter list, whereas `StabSpar` limits the post number.
constexpr int StabStarter = 15;
} // namespace

// With a limit of 500, turnovers 100, 400, 1000 leave one snapshot, so the second highest, 400,
// becomes the bar and positions 1 and 2 are returned. Unlike `valjStartSnapshots`, the fallback
// also applies when nothing passes the limit.
std::vector<int> valjStabSnapshots(const std::vector<int> &kr, int startproc)
{
    std::vector<int> mangd;
    if (kr.empty())
        return mangd;
    const int maxkr = *std::max_element(kr.begin(), kr.end());
    const qint64 grans = omsattningsgrans(startproc, maxkr);
    for (int i = 0; i < int(kr.size()); ++i)
        if (kr[std::size_t(i)] > grans)
            mangd.push_back(i);
    if (mangd.size() < 2) {
        std::vector<int> sorterad = kr;
        std::sort(sorterad.begin(), sorterad.end(), std::greater<int>());
        // Ties at the second highest are all kept: 400, 400, 1000 gives three positions. A single
        // snapshot is returned alone, which is too few for any stability value.
        const int k2 = sorterad.size() > 1 ? sorterad[1] : 0;
        mangd.clear();
        for (int i = 0; i < int(kr.size()); ++i)
            if (kr[std::size_t(i)] >= k2)
                mangd.push_back(i);
    }
    return mangd;
}

// `basta` 0 means none found yet. The strict comparison lets the earlier starter win a tie.
int favoritspar(const Tprogoas &starter, int tak)
{
    int spar = 0, basta = 0;
    for (int i = 0; i < starter.Count(); ++i) {
        const Tprogoa &p = *starter.GetObject(i);
        if (p.odds >= 10 && p.odds < tak && (basta == 0 || p.odds < basta)) {
            basta = p.odds;
            spar = p.spar;
        }
    }
    return spar;
}

// Works in two stages per starter: a spread and a trend from the snapshots, then the mark from the
// limits. Odds 50, 40, 40 at turnovers 1000, 2000, 3000 give a spread of 5 and a slope of −0.005.
// With `negodds` 20 the spread drops to 4, so a `stabilitet` setting of 45, meaning 4.5, leaves
// the starter unmarked.
std::vector<int> beraknaStabilitet(Ttvlstab &lopp, const Stabparm &p)
{
    std::vector<int> beraknade;
    const int n = lopp.oddsoas.Count();
    const int favorit = favoritspar(lopp.progoas, 9999);
    // Leaves before any starter is touched, so the values read from the database survive.
    if (n < 2)
        return beraknade;
    for (int j = 0; j < lopp.progoas.Count() && j < StabStarter; ++j) {
        Tprogoa &s = *lopp.progoas.GetObject(j);
        if (s.spar <= 0)
            continue;
        // The starter's own series: the snapshots where it had odds. One
        // without odds at some time is measured over the others, never over
        // another starter's odds or a drop to nothing.
        std::vector<double> x, y;
        for (int k = 0; k < n; ++k) {
            const Toddsoa &o = *lopp.oddsoas.GetObject(k);
            // A post above 15 gets an empty series. The starter is still computed, with spread and
            // slope 0, and its stored values are overwritten.
            const int v = s.spar <= StabSpar ? o.odds(s.spar) : 0;
            if (v > 0) {
                x.push_back(o.kr);
                y.push_back(v);
            }
        }
        double stab = 0, b = 0;
        const int m = int(x.size());
        if (m >= 2) {
            double mx = 0, my = 0;
            for (int k = 0; k < m; ++k) {
                mx += x[std::size_t(k)];
                my += y[std::size_t(k)];
            }
            mx /= m;
            my /= m;
            // Centred sums: the same line as the textbook form, without the
            // cancellation of large turnovers squared.
            double sxy = 0, sxx = 0, t = 0;
            for (int k = 0; k < m; ++k) {
                const double dx = x[std::size_t(k)] - mx;
                sxy += dx * (y[std::size_t(k)] - my);
                sxx += dx * dx;
                // Only steps between neighbouring snapshots count, so a steady drift scores lower
                // than the same odds jumping back and forth.
                if (k + 1 < m) {
                    const double d = y[std::size_t(k + 1)] - y[std::size_t(k)];
                    t += d * d;
                }
            }
            // `sxx` is 0 when all turnovers are equal; no slope can be drawn then, and 0 also
            // avoids the division.
            b = sxx != 0 ? sxy / sxx : 0;
            // With m points there are m − 1 steps: 50, 40, 40 gives √(100 / 4) = 5. At least two
            // points are needed, or the divisor would be 0.
            stab = std::sqrt(t / (2.0 * m - 2));
        }
        if (b < 0)
            stab = stab - p.negodds * stab / 100;
        QString bort;
        // The order matters: the first two rules set the mark and the last two take it away, so
        // the exemptions win. With the limit off, the mark ends up empty and a stored one is
        // erased.
        if (p.stabilitet > 0) {
            if (stab > p.stabilitet / 10)
                bort = QStringLiteral("X");
            if (s.odds >= 990)
                bort = QStringLiteral("X");
            // `favorit` is 0 when there is none, which matches nobody because posts of 0 or less
            // were skipped above.
            if (s.spar == favorit)
                bort.clear();
            // Uses the starter's stored odds, not the snapshots, but also requires a falling trend
            // in them. From 100 to 80 is a fall of 20 percent, enough when `posodds` is 20.
            // Testing `odds1` first prevents a division by zero.
            if (p.posodds > 0 && s.odds1 > 0 && b < 0 && double(s.odds1 - s.odds) * 100 / s.odds1 >= p.posodds
                && (p.stabmaxodds == 0 || s.odds < p.stabmaxodds))
                bort.clear();
        }
        s.stabilitet = stab;
        s.stabb = b;
        s.bort = bort;
        beraknade.push_back(j);
    }
    return beraknade;
}

// Without a settings row the defaults of `Stabparm` apply, which means no marking.
Stabparm Ttvlstabs::lasparm(const Tdm &dm)
{
    Stabparm p;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT startproc, stabilitet, negodds, posodds, stabmaxodds FROM parm WHERE id = 1"));
    if (q.next()) {
        p.startproc = q.value(0).toInt();
        p.stabilitet = q.value(1).toDouble();
        p.negodds = q.value(2).toDouble();
        p.posodds = q.value(3).toDouble();
        p.stabmaxodds = q.value(4).toInt();
    }
    return p;
}

// Races are added without clearing the list, so start from an empty one. Settings are read once,
// so every race of the day is measured against the same limits.
void Ttvlstabs::lastvl(Tdm &dm, const QString &datum, const QString &bana)
{
    const Db &db = dm.db();
    const Stabparm parm = lasparm(dm);
    const QString typ = dm.gettvltyp(datum, bana).left(4);
    QHash<int, Ttvlstab *> lopp;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, bana, lopp, v5, v75, v86 FROM tvl WHERE datum = ? AND bana = ? ORDER BY id"),
                              {datum, bana});
        while (q.next()) {
            Ttvlstab *t = Add();
            t->id = q.value(0).toInt();
            t->datum = sqldatum(q.value(1)).left(10);
            t->bana = q.value(2).toString().left(5);
            t->lopp = qint16(q.value(3).toInt());
            t->typ = typ;
            t->v5 = qint16(q.value(4).toInt());
            t->v75 = qint16(q.value(5).toInt());
            t->v86 = qint16(q.value(6).toInt());
            lopp.insert(t->id, t);
        }
    }
    {
        // Sorted by id within the race, so the starters within the limit of 15 are those with the
        // lowest ids, not the lowest posts.
        QSqlQuery q = db.exec(QStringLiteral("SELECT p.id, p.tvlid, p.horseid, h.namn, p.spar, p.plac, p.stabilitet, p.stabb, p.bort, "
                                             "p.pvalue, p.v25, p.tidsrank, p.odds1 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                             "JOIN horse h ON h.id = p.horseid WHERE t.datum = ? AND t.bana = ? ORDER BY p.tvlid, p.id"),
                              {datum, bana});
        while (q.next()) {
            Ttvlstab *t = lopp.value(q.value(1).toInt());
            if (!t)
                continue;
            Tprogoa *p = t->progoas.Add();
            p->id = q.value(0).toInt();
            p->tvlid = t->id;
            p->horseid = q.value(2).toInt();
            p->setNamn(q.value(3).toString());
            p->spar = qint16(q.value(4).toInt());
            p->setPlac(q.value(5).toString());
            p->stabilitet = q.value(6).toDouble();
            p->stabb = q.value(7).toDouble();
            p->setBort(q.value(8).toString());
            p->pvalue = q.value(9).toDouble();
            // Here the current odds and start odds come from the starter row, and `berakna` does
            // not replace them. The start odds column is the one `Ttvloas::skriv` fills, so the
            // fall rule depends on what was stored there.
            p->odds = q.value(10).toInt();
            p->tidsrank = q.value(11).toDouble();
            p->odds1 = q.value(12).toInt();
        }
    }
    Toddsoas odds;
    odds.fetchodds(dm, datum, bana);
    skriv(dm, berakna(parm, odds));
}

// Gives one entry per race in list order, empty for a race with too few snapshots, because `skriv`
// pairs races and entries by index.
std::vector<std::vector<int>> Ttvlstabs::berakna(const Stabparm &p, const Toddsoas &odds)
{
    QHash<int, QList<const Toddsoa *>> perLopp;
    for (int i = 0; i < odds.Count(); ++i)
        perLopp[odds.GetObject(i)->tvlid].append(odds.GetObject(i));
    std::vector<std::vector<int>> beraknade;
    for (int i = 0; i < Count(); ++i) {
        Ttvlstab &t = *GetObject(i);
        t.oddsoas.clear();
        const QList<const Toddsoa *> bilder = perLopp.value(t.id);
        std::vector<int> kr;
        for (const Toddsoa *o : bilder)
            kr.push_back(o->kr);
        const std::vector<int> val = valjStabSnapshots(kr, p.startproc);
        for (int k : val) {
            Toddsoa *o = t.oddsoas.Add();
            *o = *bilder.at(k);
            // Clears the odds above post 15 in the copy; the caller's snapshots are unchanged.
            for (int s = StabSpar + 1; s <= Toddsoa::Spar; ++s)
                o->n[std::size_t(s)] = 0;
        }
        t.odds1.clear();
        t.odds.clear();
        t.spelat1 = t.spelat = 0;
        // With a single chosen snapshot only the start fields are filled; the last time stays
        // empty and its turnover 0.
        if (!val.empty()) {
            t.odds1 = t.oddsoas.GetObject(0)->tid;
            t.spelat1 = t.oddsoas.GetObject(0)->kr;
        }
        if (val.size() > 1) {
            t.odds = t.oddsoas.GetObject(t.oddsoas.Count() - 1)->tid;
            t.spelat = t.oddsoas.GetObject(t.oddsoas.Count() - 1)->kr;
        }
        beraknade.push_back(beraknaStabilitet(t, p));
    }
    return beraknade;
}

// The race and starter lists must be unchanged since `berakna`, as both levels of `beraknade` are
// positions. `v56` gets the rounded value and `stabilitet` the exact one.
void Ttvlstabs::skriv(Tdm &dm, const std::vector<std::vector<int>> &beraknade)
{
    for (int i = 0; i < Count() && i < int(beraknade.size()); ++i) {
        const Ttvlstab &t = *GetObject(i);
        BatchUpdate rader({QStringLiteral("v56"), QStringLiteral("stabilitet"), QStringLiteral("stabb"), QStringLiteral("bort")});
        for (int j : beraknade[std::size_t(i)]) {
            const Tprogoa &p = *t.progoas.GetObject(j);
            rader.add(p.id, {avrundaJamn(p.stabilitet), p.stabilitet, p.stabb, p.bort});
        }
        if (rader.isEmpty())
            continue;
        // The race's marks go in together: Spelförslag never sees half a race marked.
        try {
            Transaction tx(dm.db());
            rader.write(dm);
            tx.commit();
        } catch (const DbError &e) {
            fel << QStringLiteral("Lopp %1: %2").arg(t.lopp).arg(e.text());
        }
    }
}

// 9999 stands for "does not qualify", and since `minst` starts there, such a row can never be
// chosen. Marked rows with stability 12 at odds 150 and 8 at odds 995 give the first, as the
// second is out on odds.
int laggTillHast(const std::vector<Stabrad> &rader)
{
    int val = -1;
    double minst = 9999;
    for (int i = 0; i < int(rader.size()); ++i) {
        const Stabrad &r = rader[std::size_t(i)];
        const double v = r.bort == QLatin1String("X") && r.odds < 990 ? r.stabilitet : 9999;
        if (v < minst) {
            minst = v;
            val = i;
        }
    }
    return val;
}

// The favourite is sought among all rows, marked ones included, and reported even when nobody can
// be removed. Without a favourite `fav` is −1, which excludes no row in the second pass.
int taBortHast(const std::vector<Stabrad> &rader, int *favorit)
{
    int fav = -1, lagst = 0;
    for (int i = 0; i < int(rader.size()); ++i) {
        const int o = rader[std::size_t(i)].odds;
        if (o >= 10 && o < 999 && (fav < 0 || o < lagst)) {
            fav = i;
            lagst = o;
        }
    }
    if (favorit)
        *favorit = fav;
    int val = -1;
    // Starting at 0 with a strict comparison leaves out starters whose stability is 0.
    double storst = 0;
    for (int i = 0; i < int(rader.size()); ++i) {
        const Stabrad &r = rader[std::size_t(i)];
        if (i == fav || r.bort == QLatin1String("X"))
            continue;
        if (r.stabilitet > storst) {
            storst = r.stabilitet;
            val = i;
        }
    }
    return val;
}

// A later `Ttvlstabs::lastvl` overwrites this mark for every starter it computes.
void sattBort(const Tdm &dm, int progid, const QString &bort)
{
    dm.db().exec(QStringLiteral("UPDATE prog SET bort = ? WHERE id = ?"), {bort, progid});
}

// "4,5" gives 45 and ",5" gives 5. "0,25" becomes 2.5 and rounds to 2.
std::optional<int> tolkaStabilitetsgrans(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.count(u',') > 1)
        return std::nullopt;
    for (QChar c : t)
        if (!c.isDigit() && c != u',')
            return std::nullopt;
    QString punkt = t;
    punkt.replace(u',', u'.');
    if (punkt == QLatin1String("."))
        return std::nullopt;
    if (punkt.startsWith(u'.'))
        punkt.prepend(u'0');
    bool ok = false;
    const double v = punkt.toDouble(&ok);
    // The bound keeps the result well inside the range of an int.
    if (!ok || v * 10 > 1e9)
        return std::nullopt;
    return avrundaJamn(v * 10);
}

// Above 100 percent the deduction in `beraknaStabilitet` would turn the stability negative, hence
// the cap.
void sparaStabparm(const Tdm &dm, const Stabparm &p)
{
    dm.db().exec(QStringLiteral("UPDATE parm SET startproc = ?, stabilitet = ?, negodds = ?, posodds = ?, stabmaxodds = ? WHERE id = 1"),
                 {p.startproc, p.stabilitet, std::min(p.negodds, 100.0), p.posodds, p.stabmaxodds});
}

// Leaves the other settings alone. `Ttvloas::lastvl` reads the same value, so a change affects
// both analyses.
void sparaStartproc(const Tdm &dm, int startproc)
{
    dm.db().exec(QStringLiteral("UPDATE parm SET startproc = ? WHERE id = 1"), {startproc});
}
