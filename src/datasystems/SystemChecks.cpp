/*
 * Tells how a system's coupons score against one picked row or the bet-share favourites, and
 * refreshes the frame's figures from loaded race data. The coupon checks work on what they are
 * handed and answer in ready-made Swedish text. The favourites are first read from the database
 * into an array indexed by leg minus 1, with 0 for a leg without one, and favouritesCheck takes
 * that array in the same form. No state is kept between calls: freshValues changes the caller's
 * grid in place, and sparaProgrank writes a setting to the database.
 */
#include "SystemChecks.h"

#include "Db.h"
#include "RankData.h"

#include <QSqlQuery>
#include <QVariant>

namespace ds {

QString kontrollEnkelrad(const std::vector<Coupon> &coupons, const std::array<int, kMaxLegs> &picks,
                         const QString &typ)
{
    // The tiers counted, best first; V5 and V4 always name the best coupon.
    std::vector<int> tiers;
    if (typ == u"V86")
        tiers = {8, 7, 6};
    else if (typ == u"V75" || typ == u"GS75")
        tiers = {7, 6, 5};
    else if (typ == u"V65")
        tiers = {6, 5};
    else if (typ == u"V64")
        tiers = {6, 5, 4};
    int best = 0, bestKup = 0, topKup = 0;
    // Indexed by the number of legs hit, 0 to kMaxLegs. That holds as long as a coupon lists a
    // post at most once per leg, since every match below adds to h.
    std::array<int, kMaxLegs + 1> count{};
    for (const Coupon &c : coupons) {
        int h = 0;
        // All kMaxLegs are walked whatever the bet type. The test on picks keeps a leg without a
        // pick (0) from counting as a hit.
        for (int l = 0; l < kMaxLegs; ++l)
            for (int p = 0; p < c.count[l]; ++p)
                h += picks[l] > 0 && c.post[l][p] == picks[l];
        // The strict comparison keeps the first coupon that reached the best result, while topKup
        // below is overwritten and ends as the last coupon with every leg right.
        if (h > best) {
            best = h;
            bestKup = c.kup;
        }
        ++count[h];
        if (!tiers.empty() && h == tiers.front())
            topKup = c.kup;
    }
    QStringList summary;
    for (int t : tiers)
        if (count[t] > 0)
            summary << QStringLiteral("%1x%2").arg(count[t]).arg(t);
    if (!summary.isEmpty()) {
        QString text = summary.join(QStringLiteral(", "));
        if (topKup > 0)
            text += QStringLiteral(". %1:an på kupong %2.").arg(tiers.front()).arg(topKup);
        return text;
    }
    // Reached when no coupon hit a counted tier: a V75 row with 4 legs at best on coupon 12 gives
    // "4 rätt på kupong 12.". With no hit at all both numbers stay 0.
    return QStringLiteral("%1 rätt på kupong %2.").arg(best).arg(bestKup);
}

std::array<int, kMaxLegs> readFavourites(const Db &db, const QString &datum, const QString &bana, const QString &typ)
{
    // Legs that the query returns no row for keep the 0 set here, which favouritesCheck skips.
    std::array<int, kMaxLegs> fav{};
    // A column name cannot be a bound value, so it is put into the SQL text, while the date and
    // the track are bound.
    const QString col = betLegColumn(typ); // from a fixed list
    // By leg, not by the order of the answer: a leg without a favourite, or
    // with two, leaves the other legs' favourites where they belong.
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.%1, MIN(p.spar) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                         "WHERE t.datum = ? AND t.bana = ? AND t.%1 > 0 AND p.v39 = 1 "
                                         "GROUP BY t.%1")
                              .arg(col),
                          {datum, bana});
    while (q.next()) {
        const int leg = q.value(0).toInt();
        if (leg >= 1 && leg <= kMaxLegs)
            fav[leg - 1] = q.value(1).toInt();
    }
    return fav;
}

FavouritesCheck favouritesCheck(const std::vector<Coupon> &coupons, const std::array<int, kMaxLegs> &favourites,
                                int legs)
{
    // Two tallies run side by side: n counts the favourites on one coupon, and inSystem remembers
    // over all coupons which legs have theirs somewhere. Favourites may therefore all be in the
    // system without any coupon holding them all.
    FavouritesCheck out;
    std::array<bool, kMaxLegs> inSystem{};
    int largest = 0, times = 0;
    QStringList kupList;
    for (const Coupon &c : coupons) {
        int n = 0;
        for (int l = 0; l < legs && l < kMaxLegs; ++l) {
            if (favourites[l] <= 0)
                continue;
            for (int p = 0; p < c.count[l]; ++p)
                if (c.post[l][p] == favourites[l]) {
                    ++n;
                    inSystem[l] = true;
                    break;
                }
        }
        // A new highest count discards the coupons listed so far, and the next test then lists
        // this one. Coupons with 2, 3 and 3 favourites end with largest 3, times 2 and the last
        // two coupon numbers.
        if (n > largest) {
            largest = n;
            times = 0;
            kupList.clear();
        }
        if (n == largest) {
            kupList << QString::number(c.kup);
            ++times;
        }
    }
    QStringList favText, missing;
    for (int l = 0; l < legs && l < kMaxLegs; ++l) {
        if (favourites[l] <= 0)
            continue;
        favText << QString::number(favourites[l]);
        if (!inSystem[l])
            missing << QStringLiteral("Avd %1 nr %2").arg(l + 1).arg(favourites[l]);
    }
    const QString kup = kupList.join(QStringLiteral(", "));
    out.lines << QStringLiteral(" Streckfavoriter: ") + favText.join(QStringLiteral(", ")) + u'.';
    if (missing.isEmpty()) {
        out.caption = QStringLiteral("Streckfavoriter");
        out.lines << QStringLiteral(" Alla streckfavoriter finns med i systemet.")
                  << QStringLiteral(" Max %1 streckfavoriter på samma kupong, %2 gånger.").arg(largest).arg(times)
                  << QStringLiteral(" Kupong: ") + kup + u'.';
    } else {
        out.caption = QStringLiteral("Favorit som saknas");
        out.lines << (missing.size() == 1 ? QStringLiteral(" En streckfavoriter saknas i systemet")
                                          : QStringLiteral(" %1 streckfavoriter saknas i systemet").arg(missing.size()))
                  << QStringLiteral(" ") + missing.join(QStringLiteral(", ")) + u'.'
                  << QStringLiteral(" %1 streckfavoriter på samma kupong %2 gånger.").arg(largest).arg(times)
                  << QStringLiteral(" Kupong: ") + kup + u'.';
    }
    return out;
}

void freshValues(std::vector<GridRow> &grid, const RankData &rank, int loppant)
{
    for (GridRow &row : grid)
        for (int l = 0; l < loppant && l < kMaxLegs; ++l) {
            if (row.post[l] == 0)
                continue;
            // Cleared before the search, so a horse that is no longer in the race data does not
            // keep its old figures.
            row.p[l] = 0;
            row.s[l] = 0;
            row.r[l] = 0;
            for (const RankStart &s : rank.starts)
                if (s.leg == l + 1 && s.post == row.post[l]) {
                    row.p[l] = s.pvalue;
                    // Like the hand-over from "Spelförslag": a starter
                    // without a bet-share rank counts by its rank, so the
                    // rank sums do not fall to 0 on a day without shares.
                    row.s[l] = s.streck != 0 ? s.streck : s.rank;
                    row.r[l] = s.rank;
                    break;
                }
        }
}

// The settings are one row with id 1. An UPDATE creates nothing, so that row has to exist for the
// choice to be stored.
void sparaProgrank(const Db &db, int progrank)
{
    db.exec(QStringLiteral("UPDATE installning SET progrank = ? WHERE id = 1"), {progrank});
}

} // namespace ds
