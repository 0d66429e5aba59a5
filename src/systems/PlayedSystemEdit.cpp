/*
 * Checks one coupon typed by the user, stores it and brings its system's totals up to date.
 * sparaKupong validates and works out price, hits and payout before it opens the transaction;
 * inside it the coupon and its legs are written first, because the system's sums are then read
 * back from the stored rows. A new coupon is committed through an UnansweredInsert, so that a
 * retry after a lost answer finds the first coupon instead of adding a second.
 */
#include "PlayedSystems.h"

#include "BetTypes.h"
#include "Db.h"
#include "Tdm.h"
#include "UnansweredInsert.h"
#include "UnitLib.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

namespace PlayedSystems {

QString kontrolleraKupong(const QString &typ, const Kupong &k)
{
    const int legs = betLegs(typ);
    const int hogst = typ == u"V4" ? 20 : 15;
    if (legs == 0)
        return QStringLiteral("Spelformen ") + typ + QStringLiteral(" har inga kuponger.");
    std::set<int> lopp;
    for (const Kupongben &b : k.ben) {
        // insert() reports whether the leg number was new, so one test catches both a number out
        // of range and a repeated leg.
        if (b.lopp < 1 || b.lopp > legs || !lopp.insert(b.lopp).second)
            return QStringLiteral("Avdelning %1 finns inte eller finns två gånger på kupongen.").arg(b.lopp);
        if (b.poster.empty())
            return QStringLiteral("Avdelning %1 saknar hästar.").arg(b.lopp);
        std::set<int> sett;
        // Distinct start numbers within the limit also cap a leg at 15 or 20 horses, so the
        // columns n1 to n20 are enough when it is stored.
        for (int p : b.poster)
            if (p < 1 || p > hogst || !sett.insert(p).second)
                return QStringLiteral("Avdelning %1: startnummer %2 går inte att spela.").arg(b.lopp).arg(p);
        for (int r : {b.r1, b.r2})
            if (r != 0 && (r < 1 || r > hogst || sett.count(r)))
                return QStringLiteral("Avdelning %1: reserv %2 går inte att spela.").arg(b.lopp).arg(r);
    }
    // The numbers are distinct and within 1 to legs, so an equal count means that no leg is
    // missing.
    if (int(lopp.size()) != legs)
        return QStringLiteral("Kupongen saknar avdelningar.");
    return {};
}

int sparaKupong(Tdm &dm, int ramid, Kupong k)
{
    // This tracker lasts for one call only. A caller that wants to retry after an unanswered
    // commit must keep its own and use the other overload.
    UnansweredInsert osvarad;
    return sparaKupong(dm, ramid, std::move(k), osvarad);
}

int sparaKupong(Tdm &dm, int ramid, Kupong k, UnansweredInsert &osvarad)
{
    const Db &db = dm.db();
    // A new coupon whose commit went unanswered and that the server holds is
    // the coupon this try adds: it is there already, whole.
    if (k.id == 0)
        if (const int held = osvarad.settle(db))
            return held;
    QString datum, bana, typ, bannamn;
    dm.datumbanafromramid(ramid, datum, bana, typ, bannamn);
    const QString fel = kontrolleraKupong(typ, k);
    if (!fel.isEmpty())
        throw std::invalid_argument(fel.toStdString());
    // The leg rows get rising ids in this order. PlayedSystemBetFile reads them by id and numbers
    // them by position, so the sort is what makes legno equal lopp in the bet file.
    std::sort(k.ben.begin(), k.ben.end(), [](const Kupongben &a, const Kupongben &b) { return a.lopp < b.lopp; });

    // The race day's winners and payouts, as the expansion counts them.
    int vinnare[9] = {};
    // Both arrays are indexed by the number itself, 1 to 8 for legs and 4 to 8 for correct legs.
    // Without a utd row they stay 0: no leg hits and nothing is paid.
    qint64 ratt[9] = {};
    const int tvldag = db.scalar(QStringLiteral("SELECT tvldag FROM ramh WHERE id = ?"), {ramid}).toInt();
    QSqlQuery u = db.exec(QStringLiteral("SELECT vinnare1, vinnare2, vinnare3, vinnare4, vinnare5, vinnare6, vinnare7, "
                                         "vinnare8, ratt4, ratt5, ratt6, ratt7, ratt8 FROM utd WHERE id = ?"),
                          {tvldag});
    if (u.next()) {
        for (int leg = 1; leg <= 8; ++leg)
            vinnare[leg] = u.value(leg - 1).toInt();
        for (int t = 4; t <= 8; ++t)
            ratt[t] = u.value(8 + t - 4).toLongLong();
    }
    int antal[8] = {}, traff[8] = {};
    int traffar = 0;
    // Rows are the product of the horses per leg: 2, 1, 3 and 4 horses give 24 rows. Eight legs of
    // 15 horses give 2,562,890,625, more than an int holds.
    qint64 rader = 1;
    for (const Kupongben &b : k.ben) {
        antal[b.lopp - 1] = int(b.poster.size());
        rader *= qint64(b.poster.size());
        const bool hit = vinnare[b.lopp] > 0
            && std::find(b.poster.begin(), b.poster.end(), vinnare[b.lopp]) != b.poster.end();
        traff[b.lopp - 1] = hit ? 1 : 0;
        traffar += hit ? 1 : 0;
    }
    const qint64 pris = couponPrice(rowsPrice(typ, rader));
    qint64 r[9] = {};
    // Below the lowest paying level the counts stay 0: a V75 coupon with 4 hits is not expanded,
    // since 5 is the least that pays.
    if (betLowestPaying(typ) > 0 && traffar >= betLowestPaying(typ))
        beraknavinstrader(typ, traffar, std::span<const int>(antal, 8), std::span<const int>(traff, 8), r[8], r[7], r[6],
                          r[5], r[4]);
    qint64 vinst = 0;
    for (int t = 4; t <= 8; ++t)
        vinst += r[t] * ratt[t];

    Transaction tx(db);
    const bool ny = k.id == 0;
    if (ny) {
        k.id = dm.getlastbongid() + 1;
        // A coupon number of 0 asks for the next one in this system; COALESCE makes the first
        // coupon number 1.
        if (k.kupnr == 0)
            k.kupnr = db.scalar(QStringLiteral("SELECT COALESCE(MAX(kupnr), 0) + 1 FROM bong WHERE bonghuvid = ?"), {ramid})
                          .toInt();
        db.exec(QStringLiteral("INSERT INTO bong (id, kupnr, bonghuvid) VALUES (?, ?, ?)"), {k.id, k.kupnr, ramid});
    } else {
        // The id comes from the caller, so it must belong to this system before its legs are
        // deleted. The exception leaves before any write.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM bong WHERE id = ? AND bonghuvid = ?"), {k.id, ramid}).toInt() == 0)
            throw std::invalid_argument("Kupongen hör inte till systemet.");
        // The legs are replaced as a whole: the old rows go and new ones with new ids are inserted
        // below.
        db.exec(QStringLiteral("DELETE FROM bonglopp WHERE bongid = ?"), {k.id});
    }
    db.exec(QStringLiteral("UPDATE bong SET pris = ?, vinst = ?, ant8 = ?, ant7 = ?, ant6 = ?, ant5 = ?, ant4 = ? "
                           "WHERE id = ?"),
            {pris, vinst, r[8], r[7], r[6], r[5], r[4], k.id});
    int loppid = dm.getlastbongloppid();
    for (const Kupongben &b : k.ben) {
        QString kol = QStringLiteral("id, bongid, lopp, r1, r2");
        // A reserve of 0 is stored as null, which reads back as 0.
        QVariantList v{++loppid, k.id, b.lopp, b.r1 > 0 ? QVariant(b.r1) : QVariant(), b.r2 > 0 ? QVariant(b.r2) : QVariant()};
        for (std::size_t i = 0; i < b.poster.size(); ++i) {
            kol += QStringLiteral(", n%1").arg(i + 1);
            v << b.poster[i];
        }
        db.exec(QStringLiteral("INSERT INTO bonglopp (%1) VALUES (%2)").arg(kol, Db::placeholders(v.size())), v);
    }

    // The system again from all its coupons: its price is the sum of their
    // prices as stored, so "Totalt" is what the coupons add up to.
    qint64 sumPris = 0, sumVinst = 0, s7 = 0, s6 = 0, s5 = 0, s4 = 0;
    // This has to follow the update of bong above, so that the sums include the coupon just saved.
    QSqlQuery b = db.exec(QStringLiteral("SELECT pris, vinst, ant7, ant6, ant5, ant4 FROM bong WHERE bonghuvid = ?"), {ramid});
    while (b.next()) {
        sumPris += b.value(0).toLongLong();
        sumVinst += b.value(1).toLongLong();
        s7 += b.value(2).toLongLong();
        s6 += b.value(3).toLongLong();
        s5 += b.value(4).toLongLong();
        s4 += b.value(5).toLongLong();
    }
    // The fee of each coupon from its unrounded price, as the expansion counts it.
    double avgift = 0;
    {
        QString antalHastar;
        // Each comparison counts as 1 or 0, so their sum is the number of horses in the leg.
        for (int n = 1; n <= 20; ++n)
            antalHastar += QStringLiteral("%1(IFNULL(l.n%2, 0) > 0)").arg(n > 1 ? QStringLiteral(" + ") : QString()).arg(n);
        QSqlQuery q = db.exec(QStringLiteral("SELECT l.bongid, %1 FROM bonglopp l JOIN bong b ON b.id = l.bongid "
                                             "WHERE b.bonghuvid = ? ORDER BY l.bongid")
                                  .arg(antalHastar),
                              {ramid});
        int bong = -1;
        qint64 kuprader = 0;
        // Books the fee of the coupon just finished. It runs when the coupon id changes and once
        // after the loop for the last coupon; the first call has bong -1 and adds nothing. The fee
        // uses the unrounded price: 3 V75 rows count as 1.5 kr here, though the stored price is 2.
        auto lagg = [&] {
            const double opris = rowsPrice(typ, kuprader);
            if (bong >= 0 && couponPrice(opris) > 0)
                avgift += getinlavg(opris);
        };
        while (q.next()) {
            if (q.value(0).toInt() != bong) {
                lagg();
                bong = q.value(0).toInt();
                kuprader = 1;
            }
            kuprader *= q.value(1).toLongLong();
        }
        lagg();
    }
    // The fee is rounded once, on the sum, so rounding differences of single coupons do not add
    // up.
    db.exec(QStringLiteral("UPDATE bonghuv SET pris = ?, vinst = ?, ant7 = ?, ant6 = ?, ant5 = ?, ant4 = ?, inlavg = ? "
                           "WHERE ramid = ?"),
            {sumPris, sumVinst, s7, s6, s5, s4, double(qint64(std::nearbyint(avgift))), ramid});
    if (!ny) {
        tx.commit();
        return k.id;
    }
    // The check recognises the new coupon by id, system and number together, since the id alone
    // could be a coupon someone else stored. It captures ramid and kupnr by value, so it can still
    // be run after this call has returned.
    osvarad.commit(tx, db, k.id, [ramid, kupnr = k.kupnr](const Db &d, int id) {
        return d.scalar(QStringLiteral("SELECT COUNT(*) FROM bong WHERE id = ? AND bonghuvid = ? AND kupnr = ?"), {id, ramid, kupnr})
                   .toInt()
            == 1;
    });
    return k.id;
}

} // namespace PlayedSystems
