/*
 * Turns the frame, the suggestions, the ranking and the comment hits into plain rows for printing,
 * and counts the frame's odds. The functions that take a `Tdm` read through it and hand back a
 * finished list, so nothing is kept between calls. `rankordning` gives the order per leg from
 * which `ramRader` picks its reserves, and `oddsfordelning` counts by the bucket numbers of
 * `oddsFack`, which also index the labels of `oddsEtiketter`. `rankRader` and `kommentarRader`
 * take a range of race ids and number the legs from its first.
 */
#include "Spelutskrift.h"

#include "Db.h"
#include "TSpel.h"
#include "TspelF.h"
#include "Tdm.h"

#include <QSqlQuery>

#include <algorithm>

std::vector<UtskriftSpelRad> ramRader(const std::vector<std::vector<int>> &poster,
                                      const std::vector<std::vector<int>> &rankordning, const QString &pris)
{
    std::vector<UtskriftSpelRad> rader;
    for (std::size_t i = 0; i < poster.size(); ++i) {
        UtskriftSpelRad r;
        r.kupnr = 1;
        r.avd = int(i + 1);
        r.pris = pris;
        QStringList p;
        for (int s : poster[i])
            p << QString::number(s);
        r.info = p.join(QStringLiteral(", "));
        // The ranking is walked until two reserves are found, past the posts already in the leg:
        // posts 3 and 7 with the ranking 7, 1, 3, 5 give 1 and 5.
        std::vector<int> res;
        // `rankordning` may be shorter than `poster`; the legs past its end get no reserves.
        if (i < rankordning.size())
            for (int s : rankordning[i]) {
                if (res.size() == 2)
                    break;
                if (std::find(poster[i].begin(), poster[i].end(), s) == poster[i].end())
                    res.push_back(s);
            }
        // The hyphen is written even when a reserve is missing: one reserve gives "4-" and none
        // gives "-".
        r.reserv = (res.size() > 0 ? QString::number(res[0]) : QString()) + QLatin1Char('-')
            + (res.size() > 1 ? QString::number(res[1]) : QString());
        rader.push_back(r);
    }
    return rader;
}

std::vector<std::vector<int>> rankordning(const Tdm &dm, const std::vector<int> &tvlid, bool tid, bool minstEtt)
{
    std::vector<std::vector<int>> ut;
    for (int id : tvlid) {
        std::vector<int> v;
        if (id > 0) {
            // The column is one of two fixed names.
            const QString kol = tid ? QStringLiteral("tidsrank") : QStringLiteral("pvalue");
            // The lowest value comes first, and the start number settles ties so that the order is
            // the same from one print to the next.
            QSqlQuery q = dm.db().exec(QStringLiteral("SELECT spar FROM prog WHERE tvlid = ?%1 ORDER BY %2, spar")
                                           .arg(minstEtt ? QStringLiteral(" AND %1 >= 1").arg(kol) : QString(), kol),
                                       {id});
            while (q.next())
                v.push_back(q.value(0).toInt());
        }
        // An id of 0 or less adds an empty list instead of being skipped, so entry i still belongs
        // to `tvlid[i]` and to the same leg in `ramRader`.
        ut.push_back(v);
    }
    return ut;
}

std::vector<UtskriftSpelRad> forslagRader(Tdm &dm, const QString &datum, const QString &bana, const QString &typ,
                                          int antlopp)
{
    std::vector<UtskriftSpelRad> rader;
    // Coupon c uses stake c - 1 of these, so the list and the bound of the loop below must change
    // together.
    const double insatser[] = {100, 500, 1000, 2500};
    for (int c = 1; c <= 4; ++c) {
        TSpels lista;
        lista.fetchSpel(dm, datum, bana, typ, insatser[c - 1]);
        // With the legs outside the list loop the rows come out by coupon and then by leg,
        // whatever order the list has. Entries with a leg outside 1..`antlopp` are left out.
        for (int leg = 1; leg <= antlopp; ++leg)
            for (int i = 0; i < lista.Count(); ++i) {
                const TSpel &e = *lista.GetObject(i);
                if (e.avd != leg)
                    continue;
                UtskriftSpelRad r;
                r.kupnr = c;
                r.avd = leg;
                r.info = e.info;
                if (e.r1 > 0)
                    r.reserv = QString::number(e.r1);
                if (e.r2 > 0)
                    r.reserv += QStringLiteral(" - ") + QString::number(e.r2);
                r.pris = QString::number(e.pris);
                rader.push_back(r);
            }
    }
    return rader;
}

std::vector<UtskriftProgRad> rankRader(const Tdm &dm, int first, int last, const RankVal &val)
{
    std::vector<UtskriftProgRad> rader;
    if (first <= 0)
        return rader;
    const QString kol = val.tid ? QStringLiteral("tidsrank") : QStringLiteral("pvalue");
    // The left join keeps a start whose horse has no row in `horse`; its name is then empty.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT p.tvlid, p.spar, p.horseid, h.namn, p.v43, p.v21, p.rank, p.%1, "
                                              "p.v25, p.v40, p.plac, p.atgkod FROM prog p "
                                              "LEFT JOIN horse h ON h.id = p.horseid WHERE p.tvlid BETWEEN ? AND ? "
                                              "ORDER BY p.tvlid, p.%1, p.spar")
                                   .arg(kol),
                               {first, last});
    int forraTvl = 0;
    // The races' distances are looked up once the starts are read, so no query stays open under the look-ups.
    QList<std::pair<std::size_t, int>> distanser;
    while (q.next()) {
        UtskriftProgRad r;
        const int tvl = q.value(0).toInt();
        // With `first` 120, race 122 becomes 3.
        r.tvlid = tvl - first + 1;
        r.spar = q.value(1).toInt();
        r.horseid = q.value(2).toInt();
        r.horse = q.value(3).toString();
        if (!val.slump)
            r.tillagg = q.value(4).toString();
        r.maskintid = q.value(5).toInt();
        r.rank = q.value(6).toInt();
        r.pvalue = q.value(7).toDouble();
        r.odds = q.value(8).toString();
        const QString streck = q.value(9).toString().trimmed();
        // An empty or "0" value leaves the field empty, so neither "%" nor "0%" is printed.
        if (!streck.isEmpty() && streck != u"0")
            r.streck = streck + QLatin1Char('%');
        const QString plac = q.value(10).toString().trimmed();
        if (!val.slump)
            r.plac = val.vinnare ? (plac == u"1" ? plac : QString()) : plac;
        r.atgkod = q.value(11).toString();
        // `rader.size()` is the index this row gets when it is pushed below. The comparison with
        // `forraTvl` finds the first start of a race only because the query is ordered by race.
        if (!val.slump && (!val.vinnare || tvl != forraTvl))
            distanser << std::pair{rader.size(), tvl};
        forraTvl = tvl;
        rader.push_back(r);
    }
    for (const auto &[i, tvl] : std::as_const(distanser))
        rader[i].distans = dm.getstartsdist(val.typ, tvl);
    // Sorting must wait until the distances are filled in, since `distanser` points at rows by
    // their index in the query's order. With `vinnare` the distance thus follows the start ranked
    // first, also when another start number leads the race after the sort.
    if (val.ordning == RankOrdning::Nr)
        std::stable_sort(rader.begin(), rader.end(), [](const UtskriftProgRad &a, const UtskriftProgRad &b) {
            return a.tvlid != b.tvlid ? a.tvlid < b.tvlid : a.spar < b.spar;
        });
    return rader;
}

std::vector<UtskriftKommentarRad> kommentarRader(const Tdm &dm, int first, int last)
{
    std::vector<UtskriftKommentarRad> rader;
    if (first <= 0)
        return rader;
    // A hit whose text is not in `kommreg` falls away, while one without a start or a horse stays
    // with an empty name. `ks.id` keeps several hits on one start in a fixed order.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT ks.tvlid, ks.spar, h.namn, kr.kommentar1, kr.kommentar2 "
                                              "FROM kommstat ks JOIN kommreg kr ON kr.nr = ks.kommid "
                                              "LEFT JOIN prog p ON p.tvlid = ks.tvlid AND p.spar = ks.spar "
                                              "LEFT JOIN horse h ON h.id = p.horseid "
                                              "WHERE ks.tvlid BETWEEN ? AND ? ORDER BY ks.tvlid, ks.spar, ks.id"),
                               {first, last});
    while (q.next()) {
        UtskriftKommentarRad r;
        r.avd = q.value(0).toInt() - first + 1;
        r.spar = q.value(1).toInt();
        r.horse = q.value(2).toString();
        // The trim removes the joining space when one of the two texts is empty.
        r.kommentar = (q.value(3).toString() + QLatin1Char(' ') + q.value(4).toString()).trimmed();
        rader.push_back(r);
    }
    return rader;
}

std::vector<UtskriftGridRad> gridRader(const Tdm &dm, const std::vector<QStringList> &celler,
                                       const std::vector<int> &tvlid)
{
    std::vector<UtskriftGridRad> rader;
    const int legs = int(celler.size());
    std::vector<int> antal(std::size_t(legs), 0);
    for (int l = 0; l < legs; ++l)
        for (const QString &c : celler[std::size_t(l)])
            if (!c.trimmed().isEmpty())
                ++antal[std::size_t(l)];
    for (int r = 1; r <= 15; ++r) {
        UtskriftGridRad g;
        g.rank = r;
        bool med = false;
        for (int l = 0; l < legs; ++l) {
            QString h, k;
            if (antal[std::size_t(l)] >= r) {
                med = true;
                h = celler[std::size_t(l)].value(r - 1);
                const QString t = h.trimmed();
                // The start number is what stands before the first blank, so "7 Namn" gives 7. The
                // driver stays empty for a cell without a blank or a leading number, and for a leg
                // beyond `tvlid`.
                const qsizetype blank = t.indexOf(QLatin1Char(' '));
                bool ok = false;
                const int spar = blank > 0 ? t.left(blank).toInt(&ok) : 0;
                if (ok && spar > 0 && std::size_t(l) < tvlid.size())
                    k = dm.getkuskensnamn(spar, tvlid[std::size_t(l)]);
            }
            // Both lists grow for every leg, with empty text where there is nothing to show, so
            // that index leg - 1 holds in each row.
            g.hast << h;
            g.kusk << k;
        }
        if (med)
            rader.push_back(g);
    }
    return rader;
}

int oddsFack(int odds)
{
    if (odds < 0 || odds > 9999)
        return -1;
    if (odds >= 600)
        return 11;
    // Buckets fifty tenths wide named by their upper end; 350..399 goes with "400".
    if (odds < 350)
        return odds / 50;
    if (odds < 450)
        return 7;
    // From 450 a bucket is named by its lower end: 450..499 gives 8 ("450"), and 599 gives 149 /
    // 50 + 8 = 10 ("550").
    return (odds - 450) / 50 + 8;
}

const QStringList &oddsEtiketter()
{
    // The position of a label is the number `oddsFack` returns, so the two must be changed
    // together.
    static const QStringList e{"50", "100", "150", "200", "250", "300", "350", "400", "450", "500", "550", ">600"};
    return e;
}

std::array<int, 12> oddsfordelning(const TspelFs &ranking, const std::vector<std::vector<int>> &poster)
{
    std::array<int, 12> n{};
    // Row by row over the legs, as the grid is read.
    for (std::size_t rad = 0; rad < 15; ++rad)
        for (std::size_t leg = 0; leg < poster.size(); ++leg) {
            if (rad >= poster[leg].size())
                continue;
            const TspelF *e = ranking.getspelf(int(leg + 1), poster[leg][rad]);
            if (!e)
                continue;
            const QString odds = static_cast<const QString &>(e->odds).trimmed();
            bool ok = false;
            // Text that is not a whole number, such as "12,5", fails here and the horse is not
            // counted.
            const int v = odds.toInt(&ok);
            if (odds.isEmpty() || !ok)
                continue;
            const int f = oddsFack(v);
            if (f >= 0)
                ++n[std::size_t(f)];
        }
    return n;
}
