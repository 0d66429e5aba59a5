/*
 * Builds the row lists behind the four prints of a loaded race day. The frame print works from the
 * grid's cells and the starts already in memory, while the suggestions, the ranking and the
 * comments are read through the database module. The two that query by race id fetch the whole
 * span from the day's first race to its last and then map each id back to a leg, so a day without
 * races gives an empty list.
 */
#include "SlumpUtskrift.h"

#include "Db.h"
#include "Slumpspel.h"
#include "Spelforslag.h"
#include "TSpel.h"
#include "Tdm.h"

#include <QSqlQuery>

#include <algorithm>

std::vector<SlumpSpelRad> slumpRamRader(const Slumpspel &s, const SlumpCeller &celler, const QString &pris)
{
    std::vector<SlumpSpelRad> rader;
    for (int leg = 1; leg <= s.antlopp(); ++leg) {
        SlumpSpelRad r;
        r.kupnr = 1;
        r.avd = leg;
        r.pris = pris;
        QStringList poster;
        std::vector<int> iRamen;
        for (const QString &c : celler[std::size_t(leg)]) {
            // The first two characters hold the post, so a cell that is blank there is passed over
            // and appears neither in the text nor among the posts barred as reserves.
            const QString p = c.left(2).trimmed();
            if (p.isEmpty())
                continue;
            poster << p;
            iRamen.push_back(Spelforslag::cellspar(c));
        }
        r.info = poster.join(QStringLiteral(", "));
        std::vector<const SlumpStart *> ordning;
        for (const SlumpStart &st : s.dag().starter[std::size_t(leg)])
            if (st.pvalue >= 1)
                ordning.push_back(&st);
        // Lowest ranking value first. The stable sort leaves starts with equal values in the order
        // the day holds them, so the choice of reserves is the same on every print.
        std::stable_sort(ordning.begin(), ordning.end(),
                         [](const SlumpStart *a, const SlumpStart *b) { return a->pvalue < b->pvalue; });
        std::vector<int> reserver;
        for (const SlumpStart *st : ordning) {
            if (reserver.size() == 2)
                break;
            if (std::find(iRamen.begin(), iRamen.end(), st->spar) == iRamen.end())
                reserver.push_back(st->spar);
        }
        // Reserves are shown as a pair or not at all: a leg where only one ranked start remains
        // outside the grid gets an empty text. With posts 3 and 7 in the grid and the ranking 3,
        // 5, 7, 1, the text is "5-1".
        if (reserver.size() == 2)
            r.reserv = QString::number(reserver[0]) + QLatin1Char('-') + QString::number(reserver[1]);
        rader.push_back(r);
    }
    return rader;
}

std::vector<SlumpSpelRad> slumpForslagRader(Tdm &dm, const Slumpspel &s)
{
    std::vector<SlumpSpelRad> rader;
    const double insatser[] = {100, 500, 1000, 2500};
    for (int c = 1; c <= 4; ++c) {
        TSpels lista;
        lista.fetchSpel(dm, s.datum(), s.bana(), s.typ(), insatser[c - 1]);
        // The list is gone through once per leg, which groups the rows by leg within the coupon
        // and keeps the list's own order inside a leg.
        for (int leg = 1; leg <= s.antlopp(); ++leg)
            for (int i = 0; i < lista.Count(); ++i) {
                const TSpel &e = *lista.GetObject(i);
                if (e.avd != leg)
                    continue;
                SlumpSpelRad r;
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

std::vector<SlumpProgRad> slumpRankRader(const Tdm &dm, const Slumpspel &s, bool nrordning)
{
    std::vector<SlumpProgRad> rader;
    if (s.first() <= 0)
        return rader;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT p.tvlid, p.spar, h.namn, p.v21, p.rank, p.pvalue, p.v25, p.v40, "
                                              "p.atgkod FROM prog p LEFT JOIN horse h ON h.id = p.horseid "
                                              "WHERE p.tvlid BETWEEN ? AND ? ORDER BY p.tvlid, p.pvalue, p.spar"),
                               {s.first(), s.last()});
    while (q.next()) {
        // The id span can take in races that are not legs of this bet; they match no leg, stay at
        // 0 and are skipped.
        int leg = 0;
        for (int l = 1; l <= s.antlopp(); ++l)
            if (s.tvlid(l) == q.value(0).toInt())
                leg = l;
        if (leg == 0)
            continue;
        SlumpProgRad r;
        r.avd = leg;
        r.spar = q.value(1).toInt();
        r.horse = q.value(2).toString();
        r.maskintid = q.value(3).toInt();
        r.rank = q.value(4).toInt();
        r.pvalue = q.value(5).toDouble();
        r.odds = q.value(6).toString();
        // A missing share leaves the text empty instead of showing a lone "%".
        if (!q.value(7).isNull() && !q.value(7).toString().isEmpty())
            r.streck = q.value(7).toString() + QLatin1Char('%');
        r.atgkod = q.value(8).toString();
        rader.push_back(r);
    }
    // The query sorts by race id, which need not follow the leg numbers, so the rows are put in
    // leg order here. Being stable, the sort keeps the query's post order between starts of a leg
    // with equal ranking values.
    std::stable_sort(rader.begin(), rader.end(), [nrordning](const SlumpProgRad &a, const SlumpProgRad &b) {
        if (a.avd != b.avd)
            return a.avd < b.avd;
        return nrordning ? a.spar < b.spar : a.pvalue < b.pvalue;
    });
    return rader;
}

std::vector<SlumpKommentarRad> slumpKommentarRader(const Tdm &dm, const Slumpspel &s)
{
    std::vector<SlumpKommentarRad> rader;
    if (s.first() <= 0)
        return rader;
    // A hit whose comment number is not in kommreg drops out through the inner join, whereas a hit
    // without a matching start or horse remains with an empty name. Several hits on one start come
    // in the order of their ids.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT ks.tvlid, ks.spar, h.namn, kr.kommentar1, kr.kommentar2 "
                                              "FROM kommstat ks JOIN kommreg kr ON kr.nr = ks.kommid "
                                              "LEFT JOIN prog p ON p.tvlid = ks.tvlid AND p.spar = ks.spar "
                                              "LEFT JOIN horse h ON h.id = p.horseid "
                                              "WHERE ks.tvlid BETWEEN ? AND ? ORDER BY ks.tvlid, ks.spar, ks.id"),
                               {s.first(), s.last()});
    while (q.next()) {
        int leg = 0;
        for (int l = 1; l <= s.antlopp(); ++l)
            if (s.tvlid(l) == q.value(0).toInt())
                leg = l;
        if (leg == 0)
            continue;
        SlumpKommentarRad r;
        r.avd = leg;
        r.spar = q.value(1).toInt();
        r.horse = q.value(2).toString();
        // Trimming removes the joining space when one of the two parts is empty.
        r.kommentar = (q.value(3).toString() + QLatin1Char(' ') + q.value(4).toString()).trimmed();
        rader.push_back(r);
    }
    return rader;
}
