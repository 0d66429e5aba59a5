/*
 * Grows a betting system one horse at a time and keeps the stage with the largest net gain. For
 * each race day, `starta` finds the race id range, reads the day's payouts and winners, then walks
 * the starts in ascending `pvalue` across all legs at once. After each added horse it prices the
 * system and asks `totvinst` how many rows hit each paid class, with `typ` giving the row price
 * and classes. The walk ends when the price passes the stake limit. Winners only decide the
 * payout, not which horse is added next.
 */
#include "BestBets.h"

#include "BetLegs.h"
#include "Progress.h"
#include "Tdm.h"

#include <QSqlQuery>

namespace BestBets {

Typ typ(const QString &t)
{
    Typ r;
    // Must run after `r` is assigned, since that assignment clears `betald`.
    auto paid = [&r](std::initializer_list<int> l) {
        for (int n : l)
            r.betald[std::size_t(n)] = true;
    };
    if (t == u"V86") {
        r = {8, 0.25, {}};
        paid({8, 7, 6});
    } else if (t == u"V75") {
        r = {7, 0.5, {}};
        paid({7, 6, 5});
    } else if (t == u"GS75") {
        r = {7, 1, {}};
        paid({7, 6, 5});
    } else if (t == u"V65" || t == u"V64") {
        r = {6, 1, {}};
        paid({6, 5, 4});
    } else if (t == u"V5") {
        r = {5, 1, {}};
        paid({5});
    } else if (t == u"V4") {
        r = {4, 2, {}};
        paid({4});
    }
    return r;
}

// Counts rows by formula instead of listing them. With g = 2,1,1,1,1,3 in a V64 and all legs won,
// S is 9 and L is 6: 1 row has six right, 9 - 6 = 3 have five, and 1 * 2 = 2 have four, which
// makes up all 6 rows.
std::array<qint64, 9> totvinst(const QString &t, const QList<int> &g, const QList<bool> &vunnen)
{
    std::array<qint64, 9> a{};
    const Typ ty = typ(t);
    const int L = int(g.size());
    qint64 S = 0;
    QList<int> missade;
    for (int i = 0; i < L; ++i) {
        S += g[i];
        if (!vunnen.value(i))
            missade << i;
    }
    // Drops counts outside the array, as L can exceed 8 when a whole day is taken and L - 2 can be
    // negative.
    auto satt = [&a](int ratt, qint64 n) {
        if (ratt >= 0 && ratt <= 8)
            a[std::size_t(ratt)] += n;
    };
    if (missade.isEmpty()) {
        satt(L, 1);
        satt(L - 1, S - L);
        qint64 par = 0;
        // Two legs wrong at once: each pair of legs gives its losing horses multiplied together.
        for (int i = 0; i < L; ++i)
            for (int j = i + 1; j < L; ++j)
                par += qint64(g[i] - 1) * (g[j] - 1);
        satt(L - 2, par);
    } else if (missade.size() == 1) {
        // Every row misses this leg, so the best class is L - 1. With the first leg of the example
        // lost, gm is 2: 2 rows have five right and 2 * (9 - 2 - 5) = 4 have four.
        const qint64 gm = g[missade[0]];
        satt(L - 1, gm);
        satt(L - 2, gm * (S - gm - (L - 1)));
    } else if (missade.size() == 2) {
        // With three or more legs lost no row reaches L - 2, the lowest class any type pays, so
        // the counts stay zero.
        satt(L - 2, qint64(g[missade[0]]) * g[missade[1]]);
    }
    for (int n = 0; n <= 8; ++n)
        if (!ty.betald[std::size_t(n)])
            a[std::size_t(n)] = 0;
    return a;
}

QList<Rad> starta(Tdm &dm, const QDate &fran, const QDate &till, double maxinsats, bool foreSpelstopp, Progress &progress,
                  QString &fel)
{
    const Db &db = dm.db();
    QList<Rad> rader;
    struct Dag
    {
        QString datum, bana, typ;
    };
    QList<Dag> dagar;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT DATE_FORMAT(datum, '%Y-%m-%d'), bana, typ FROM tvldag "
                                             "WHERE datum BETWEEN ? AND ? ORDER BY datum, bana"),
                              {fran.toString(Qt::ISODate), till.toString(Qt::ISODate)});
        while (q.next())
            dagar << Dag{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    }
    ProgressScope scope(progress);
    progress.start(QStringLiteral("Bästa spel"), int(dagar.size()));
    for (const Dag &d : dagar) {
        Rad rad;
        rad.datum = d.datum;
        rad.bana = d.bana;
        rad.typ = d.typ;
        const Typ ty = typ(d.typ);
        const bool alla = d.typ == u"TRI" || d.typ == u"Trio";
        // The day's leg races.
        QString villkor = QStringLiteral("datum = ? AND bana = ?");
        QVariantList v{d.datum, d.bana};
        if (!alla) {
            villkor += QStringLiteral(" AND %1 BETWEEN 1 AND ?").arg(betLegColumn(d.typ));
            v << std::max(ty.legs, 1);
        }
        QSqlQuery fl = db.exec(QStringLiteral("SELECT MIN(id), MAX(id) FROM tvl WHERE ") + villkor, v);
        // These defaults make `antlopp` 0 when no race matches, which skips the walk below.
        int first = 0, last = -1;
        if (fl.next() && !fl.value(0).isNull()) {
            first = fl.value(0).toInt();
            last = fl.value(1).toInt();
        }
        // Legs are numbered by id offset from `first`, so the day's leg races must have
        // consecutive ids in leg order.
        const int antlopp = last - first + 1;
        // Winners and payouts of the day.
        std::array<qint64, 9> utdelning{};
        QList<int> vinnare;
        bool harUtd = false;
        {
            QSqlQuery u = db.exec(QStringLiteral("SELECT ratt8, ratt7, ratt6, ratt5, ratt4, vinnare1, vinnare2, vinnare3, "
                                                 "vinnare4, vinnare5, vinnare6, vinnare7, vinnare8 FROM utd "
                                                 "WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"),
                                  {d.datum, d.bana});
            if (u.next()) {
                harUtd = true;
                // Columns run from ratt8 down to ratt4, so class n sits at 8 - n and the winners
                // start at column 5.
                for (int n = 8; n >= 4; --n)
                    utdelning[std::size_t(n)] = u.value(8 - n).toLongLong();
                for (int i = 0; i < 8; ++i)
                    vinnare << u.value(5 + i).toInt();
            }
        }
        const int topp = ty.legs > 0 ? ty.legs : 0;
        if (harUtd && topp >= 4)
            rad.anm = QString::number(utdelning[std::size_t(topp)]);
        QSqlQuery r = foreSpelstopp
            ? db.exec(QStringLiteral("SELECT tvlid, spar FROM stoppspel WHERE tvlid BETWEEN ? AND ? AND pvalue IS NOT NULL "
                                     "ORDER BY pvalue, tvlid, spar"),
                      {first, last})
            : db.exec(QStringLiteral("SELECT tvlid, spar FROM prog WHERE tvlid BETWEEN ? AND ? AND pvalue IS NOT NULL "
                                     "ORDER BY pvalue, tvlid, spar"),
                      {first, last});
        QList<QList<int>> sysmat(std::max(antlopp, 0));
        int k = 0;
        double bast = 0;
        bool nagon = false;
        while (antlopp > 0 && r.next()) {
            nagon = true;
            ++k;
            const int leg = r.value(0).toInt() - first;
            // A leg holds at most 15 horses; later ones are passed over but still count in `k`.
            if (leg >= 0 && leg < antlopp && sysmat[leg].size() < 15)
                sysmat[leg] << r.value(1).toInt();
            // The first `antlopp` starts are only collected; pricing begins with the next one.
            if (k <= antlopp)
                continue;
            // raknaratt
            QList<int> g;
            QList<bool> vunnen;
            qint64 raderna = 1;
            int antratt = 0;
            for (int i = 0; i < antlopp; ++i) {
                g << int(sysmat[i].size());
                // A leg still without horses makes the product 0, so the system has no rows and
                // costs nothing.
                raderna *= sysmat[i].size();
                const bool vann = harUtd && i < vinnare.size() && vinnare[i] > 0 && sysmat[i].contains(vinnare[i]);
                vunnen << vann;
                antratt += vann ? 1 : 0;
            }
            const double pris = double(raderna) * ty.radpris;
            qint64 vinstsumma = 0;
            if (harUtd) {
                const auto a = totvinst(d.typ, g, vunnen);
                for (int n = 4; n <= 8; ++n)
                    vinstsumma += a[std::size_t(n)] * utdelning[std::size_t(n)];
            }
            // Adding horses never lowers the price, so no later system could fit the stake either.
            if (pris > maxinsats)
                break;
            const double netto = double(vinstsumma) - pris;
            // Strictly greater, so on equal net gain the earlier system stays.
            if (vinstsumma > 0 && netto > 0 && netto > bast) {
                bast = netto;
                rad.insats = pris;
                rad.vinst = vinstsumma;
                rad.ratt = antratt;
            } else if (vinstsumma == 0 && antratt >= 1 && rad.vinst == 0) {
                rad.ratt = antratt;
            }
        }
        if (foreSpelstopp && !nagon) {
            fel = QStringLiteral("Ranking före spelstopp saknas");
            rader << rad;
            return rader;
        }
        rader << rad;
        // Checked after the day's line is stored, so a cancelled run keeps the day in hand.
        if (!progress.advance())
            break;
    }
    return rader;
}

} // namespace BestBets
