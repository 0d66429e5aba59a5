/*
 * Computes, per race day of a bet type, the smallest ranking-order frame that holds the winner of
 * each leg, and analyses the stored result. berakna2 fills `rsumstat` with rank sum, rows, price
 * and payout per day and saves the period in `rshuv`. rsrader reads those rows back for
 * ranksummaallaratt and prisandel, which condense them for the chart and a text line.
 * ranksummaperpris takes the same days but builds a new frame for each under a price limit and
 * conditions, using RsRam, and summeralista totals that list. RsTyp carries the legs, row price
 * and table numbers that tie the steps together.
 */
#include "RsumStat.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "RsRam.h"

#include "BetLegs.h"
#include "BulkRows.h"
#include "Db.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>

#include <array>
#include <cmath>
#include <span>

// A type has one number in `rsumstat` and another in `rshuv`, and the two can differ, so they must
// not be mixed up. The last two fields are alternatives: a fixed first date, or, where that is
// empty, a number of days back.
const QList<RsTyp> &rstyper()
{
    static const QList<RsTyp> t{
        {QStringLiteral("V75"), 7, 0.5, 1, 1, QStringLiteral("2002-01-01"), 0},
        {QStringLiteral("V65"), 6, 1.0, 2, 4, QString(), 900},
        {QStringLiteral("V64"), 6, 1.0, 3, 3, QStringLiteral("2002-01-01"), 0},
        {QStringLiteral("V5"), 5, 1.0, 4, 5, QString(), 600},
        {QStringLiteral("V4"), 4, 2.0, 5, 6, QString(), 900},
        {QStringLiteral("V86"), 8, 0.25, 6, 2, QStringLiteral("2011-11-30"), 0},
    };
    return t;
}

// The pointer goes into the static list and stays valid for the whole run. An unknown name gives
// nullptr, which the caller has to handle.
const RsTyp *rstyp(const QString &namn)
{
    for (const RsTyp &t : rstyper())
        if (t.namn == namn)
            return &t;
    return nullptr;
}

// The stored start of the period wins. Without a valid one the type's own default applies: for V5,
// whose fixed date is empty, 600 days before idag.
QDate rsperiodstart(const Db &db, const RsTyp &t, const QDate &idag)
{
    const QDate d = QDate::fromString(db.scalar(QStringLiteral("SELECT datum1 FROM rshuv WHERE id = ?"), {t.rshuvid}).toString(),
                                      QStringLiteral("yyyy-MM-dd"));
    if (d.isValid())
        return d;
    return t.standardfrom.isEmpty() ? idag.addDays(-t.dagarbakat) : QDate::fromString(t.standardfrom, QStringLiteral("yyyy-MM-dd"));
}

// Opens no transaction of its own. berakna2Enhet calls it inside the one that replaces the rows,
// so that period and rows change together. The upsert relies on id being a unique key.
void sparaperiod(const Db &db, const RsTyp &t, const QString &from, const QString &tom)
{
    db.exec(QStringLiteral("INSERT INTO rshuv (id, datum1, datum2) VALUES (?, ?, ?) "
                           "ON DUPLICATE KEY UPDATE datum1 = VALUES(datum1), datum2 = VALUES(datum2)"),
            {t.rshuvid, from, tom});
}

int antaldagar(const Db &db, const QString &typ, const QString &from)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag WHERE datum >= ? AND typ = ?"), {from, typ}).toInt();
}

namespace {

// The number of correct legs that is all correct, by type (the payout
// column ratt5 .. ratt8); the legs are the bet type's own (betLegs), five for
// a type without legs.
int allaratt(const QString &typ)
{
    const int n = betLegs(typ);
    return n > 0 ? n : 5;
}

struct Dag
{
    int id = 0;
    QString datum, bana;
    // True when the payout for all correct is missing or not above 0. Such a day is counted as a
    // jackpot and gets no row.
    bool jackpot = true;
    int v86lopp = 0;
    std::array<double, 5> ratt{}; // payout for 8, 7, 6, 5, 4 correct, by date and track
};

} // namespace

namespace {
// Two queries gather everything first: the days with their payouts, then the horses and winner's
// place per day and leg. The loop then joins them in memory, and the table is touched only at the
// end, in one short transaction.
RsResultat berakna2Enhet(Tdm &dm, const RsTyp &t, const QString &from, const QString &tom, Progress &progress)
{
    const DatabaseJob jobb(dm, QStringLiteral("ranksummastatistiken"));
    const Db &db = dm.db();
    RsResultat r;
    const QString ben = betLegColumn(t.namn);
    const QString ratt = QStringLiteral("ratt%1").arg(allaratt(t.namn));

    // The days, with what decides whether they count and the payouts their frames are paid by.
    QList<Dag> dagar;
    QHash<int, int> dagrad;
    {
        // `utd` is joined twice for two purposes. uj is the day's own row and decides the jackpot;
        // u is the row with the lowest id for the date and track and supplies the payouts.
        QSqlQuery q = db.exec(
            QStringLiteral("SELECT d.id, d.datum, d.bana, uj.%1, "
                           "(SELECT COUNT(*) FROM tvl v WHERE v.v86 > 0 AND v.datum = d.datum AND v.bana = d.bana), "
                           "u.ratt8, u.ratt7, u.ratt6, u.ratt5, u.ratt4 FROM tvldag d "
                           "LEFT JOIN utd uj ON uj.id = d.id "
                           "LEFT JOIN utd u ON u.id = (SELECT MIN(x.id) FROM utd x WHERE x.datum = d.datum AND x.bana = d.bana) "
                           "WHERE d.typ = ? AND d.datum >= ? AND d.datum <= ? ORDER BY d.datum, d.bana, d.id")
                .arg(ratt),
            {t.namn, from, tom});
        while (q.next()) {
            Dag d;
            d.id = q.value(0).toInt();
            d.datum = q.value(1).toDate().toString(QStringLiteral("yyyy-MM-dd"));
            d.bana = q.value(2).toString();
            d.jackpot = q.value(3).isNull() || q.value(3).toDouble() <= 0;
            d.v86lopp = q.value(4).toInt();
            for (int i = 0; i < 5; ++i)
                d.ratt[i] = q.value(5 + i).toDouble();
            dagrad.insert(d.id, int(dagar.size()));
            dagar << d;
        }
    }
    r.dagar = int(dagar.size());

    // Per day and leg, on the server: the starts of the legs numbered in
    // ranking order across the day, each leg's first winner, and the moment
    // the last leg's winner is taken. A leg holds the starters taken until
    // then; its winner's place within the leg is what it adds to the rank sum.
    QHash<int, std::array<int, 9>> gard, plats;
    {
        // g numbers the day's starters across all legs in ranking order, wg is the g of a leg's
        // winner and sist the largest wg. Say the order is leg 1, leg 2 (winner), leg 1 (winner):
        // sist is 3, so leg 1 holds 2 horses and leg 2 holds 1, the winners' places are 2 and 1,
        // and the rank sum is 3. klara must equal the number of legs, so a day where a leg has no
        // winner returns nothing. The leg number is the distance from the first race's id, which
        // needs consecutive ids within a day.
        QSqlQuery q = db.exec(
            QStringLiteral(
                "WITH d AS (SELECT id, datum, bana FROM tvldag WHERE typ = ? AND datum >= ? AND datum <= ?), "
                "lr AS (SELECT d.id AS dag, t.id, ROW_NUMBER() OVER (PARTITION BY d.id ORDER BY t.lopp, t.id) AS a, "
                "ROW_NUMBER() OVER (PARTITION BY d.id ORDER BY t.lopp DESC, t.id DESC) AS b "
                "FROM d JOIN tvl t ON t.datum = d.datum AND t.bana = d.bana AND t.%1 BETWEEN 1 AND ?), "
                "l AS (SELECT dag, MAX(IF(a = 1, id, NULL)) AS forsta, MAX(IF(b = 1, id, NULL)) AS sista FROM lr GROUP BY dag), "
                "s AS (SELECT l.dag, p.tvlid - l.forsta + 1 AS ben, p.plac, "
                "ROW_NUMBER() OVER (PARTITION BY l.dag ORDER BY p.pvalue, p.id) AS g "
                "FROM l JOIN prog p ON p.tvlid BETWEEN l.forsta AND l.sista WHERE p.tvlid - l.forsta + 1 BETWEEN 1 AND ?), "
                "w AS (SELECT dag, ben, MIN(IF(plac = '1', g, NULL)) AS wg FROM s GROUP BY dag, ben), "
                "tt AS (SELECT dag, MAX(wg) AS sist, COUNT(wg) AS klara FROM w GROUP BY dag) "
                "SELECT s.dag, s.ben, SUM(s.g <= tt.sist), SUM(s.g <= w.wg) FROM s "
                "JOIN tt ON tt.dag = s.dag AND tt.klara = ? JOIN w ON w.dag = s.dag AND w.ben = s.ben "
                "GROUP BY s.dag, s.ben")
                .arg(ben),
            {t.namn, from, tom, t.antlopp, t.antlopp, t.antlopp});
        while (q.next()) {
            const int dag = q.value(0).toInt();
            const int b = q.value(1).toInt();
            gard[dag][b] = q.value(2).toInt();
            plats[dag][b] = q.value(3).toInt();
        }
    }

    BulkRows rader(QStringLiteral("rsumstat"), {QStringLiteral("id"), QStringLiteral("typ"), QStringLiteral("ranksum"),
                                               QStringLiteral("rader"), QStringLiteral("pris"), QStringLiteral("vinst")});
    ProgressScope scope(progress);
    progress.start(QString(), r.dagar);
    for (const Dag &d : std::as_const(dagar)) {
        // Cancelling returns before the transaction opens, so the stored rows and period stay as
        // they were.
        if (!progress.advance(1)) {
            r.avbruten = true;
            return r;
        }
        // A V86 day without exactly eight marked races is passed over before the jackpot test, so
        // it is not counted as a jackpot either.
        if (t.namn == u"V86" && d.v86lopp != 8)
            continue;
        if (d.jackpot) {
            ++r.jackpot;
            continue;
        }
        // No entry means that the query found no winner for at least one leg, so there is no
        // complete frame to price.
        const auto g = gard.constFind(d.id);
        if (g == gard.cend())
            continue;
        std::array<int, 9> vinnare{};
        // The rows are the product of the horses per leg: 2, 1, 3, 1, 1, 2 and 1 horses make 12
        // rows, which at V75's 0.5 cost 6. The flags in vinnare are all 1 because the frame was
        // extended until it held each winner.
        qint64 antal = 1;
        int summa = 0;
        for (int b = 1; b <= t.antlopp; ++b) {
            antal *= (*g)[b];
            summa += plats[d.id][b];
            vinnare[b] = 1;
        }
        qint64 r8 = 0, r7 = 0, r6 = 0, r5 = 0, r4 = 0;
        // The per-leg arrays of the payout rows start at leg 1.
        beraknavinstrader(t.namn, t.antlopp, std::span<const int>(g->data() + 1, 8),
                          std::span<const int>(vinnare.data() + 1, 8), r8, r7, r6, r5, r4);
        // d.ratt runs from 8 correct down to 4, the same order as r8 to r4; a shift in either
        // would pay rows at the wrong level.
        const double vinst = r8 * d.ratt[0] + r7 * d.ratt[1] + r6 * d.ratt[2] + r5 * d.ratt[3] + r4 * d.ratt[4];
        // nearbyint follows the current rounding mode, by default half to even: 10 rows of V86
        // cost 2.5 and are stored as 2.
        rader.add({d.id, t.rsumstattyp, summa, antal, qint64(std::nearbyint(antal * t.radpris)), qint64(std::nearbyint(vinst))});
    }
    // Only this type's rows are replaced, and the new period is saved in the same transaction, so
    // the two cannot disagree after a failure halfway.
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM rsumstat WHERE typ = ?"), {t.rsumstattyp});
    rader.insert(db);
    sparaperiod(db, t, from, tom);
    tx.commit();
    r.skrivna = int(rader.size());
    return r;
}
} // namespace

// Each attempt builds its result from nothing, so the counts of a broken run are not added to
// those of the next.
RsResultat berakna2(Tdm &dm, const RsTyp &t, const QString &from, const QString &tom, Progress &progress)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return berakna2Enhet(dm, t, from, tom, progress); });
}

// An empty typ means a day of any type. Where several days share the first date, the track's name
// decides.
int startid(const Db &db, const QString &datum, const QString &typ)
{
    if (typ.isEmpty())
        return db.scalar(QStringLiteral("SELECT id FROM tvldag WHERE datum >= ? ORDER BY datum, bana LIMIT 1"), {datum}).toInt();
    return db.scalar(QStringLiteral("SELECT id FROM tvldag WHERE datum >= ? AND typ = ? ORDER BY datum, bana LIMIT 1"), {datum, typ})
        .toInt();
}

// The period is cut by id and not by date, so it follows the calendar only as far as day ids rise
// with the dates.
QList<RsRad> rsrader(const Db &db, const RsTyp &t, int fromid)
{
    QList<RsRad> r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, ranksum, rader, pris, vinst FROM rsumstat WHERE typ = ? AND id >= ? ORDER BY id"),
                          {t.rsumstattyp, fromid});
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toLongLong(), q.value(3).toLongLong(), q.value(4).toLongLong()});
    return r;
}

// Sorts the days into one bar per rank sum. merAnPris needs a payout strictly above the price, so
// a day that just earns back its price is left out of it. minsta and storsta follow the days
// inside the chart's range and keep their starting values when there are none.
RsFordelning ranksummaallaratt(const QList<RsRad> &rader)
{
    RsFordelning f;
    f.rader = int(rader.size());
    for (const RsRad &r : rader) {
        // The chart counts rank sums 0 .. 100; a day beyond still counts in the total.
        if (r.ranksum < 0 || r.ranksum > 100)
            continue;
        RsFordelning::Stapel &s = f.perSumma[r.ranksum];
        ++s.totalt;
        if (r.pris < r.vinst)
            ++s.merAnPris;
        if (r.vinst > 0)
            ++s.vinst;
        f.minsta = std::min(f.minsta, r.ranksum);
        f.storsta = std::max(f.storsta, r.ranksum);
    }
    return f;
}

// pris is what is compared and pristext is what is shown, so the caller must pass the same amount
// in both. A day costing exactly pris counts. 37 of 150 days give 24.67, written with the Swedish
// comma as 24,7%; an empty list gives 0,0%.
QString prisandel(const QList<RsRad> &rader, int pris, const QString &pristext)
{
    const int n = int(rader.size());
    int k = 0;
    for (const RsRad &r : rader)
        if (r.pris <= pris)
            ++k;
    const QLocale sv(QLocale::Swedish, QLocale::Sweden);
    return QStringLiteral("För ") + pristext.trimmed() + QStringLiteral(" kr alla rätt i ") + QString::number(k)
           + QStringLiteral(" av ") + QString::number(n) + QStringLiteral(" spel  =")
           + sv.toString(n > 0 ? k * 100.0 / n : 0.0, 'f', 1) + QStringLiteral("%");
}

// Splits at the first dash: "20 - 35" gives 20 and 35. A missing dash, or one in first place,
// returns false with t1 and t2 untouched; after that they are overwritten even when a part is not
// a number, so use them only on true. The order is not checked: with t1 above t2, rattrader
// matches no row.
bool lasintervall(const QString &text, int &t1, int &t2)
{
    const QString s = text.trimmed();
    const qsizetype i = s.indexOf(QLatin1Char('-'));
    if (i <= 0)
        return false;
    bool ok1 = false, ok2 = false;
    t1 = s.left(i).trimmed().toInt(&ok1);
    t2 = s.mid(i + 1).trimmed().toInt(&ok2);
    return ok1 && ok2;
}

// For each stored day from the period's start, builds the frame that the price limit buys, prices
// it, and adds the net to a running total. The list is in day id order, and the running total
// depends on that order.
QList<RsListrad> ranksummaperpris(Tdm &dm, const RsTyp &t, const QString &from, const RsAnalys &a, Progress &progress,
                                  bool *avbruten)
{
    const Db &db = dm.db();
    const QList<RsRad> rader = rsrader(db, t, startid(db, from, t.namn));
    QList<RsListrad> lista;
    ProgressScope scope(progress);
    progress.start(QString(), int(rader.size()));
    double ack = 0;
    // The limit and conditions are the same for all days and are set once; the banker legs belong
    // to the single day and are set inside the loop.
    RsVillkor v;
    v.prisgrans = a.prisgrans;
    v.maxhastar = a.maxhastar;
    v.segrar = a.segrar;
    v.procent = a.procent;
    v.v75segrar = a.v75segrar;
    v.v75procent = a.v75procent;
    if (avbruten)
        *avbruten = false;
    for (const RsRad &r : rader) {
        RsListrad l;
        l.id = r.id;
        l.rs = r.ranksum;
        // The columns are read by position: winners' posts for legs 1 to 8 at 3 to 10, payouts for
        // 8 down to 4 correct at 11 to 15. A day without a `utd` row still comes back through the
        // LEFT JOIN, and its posts and payouts then read as 0.
        QSqlQuery q = db.exec(QStringLiteral("SELECT d.datum, d.bana, d.typ, u.vinnare1, u.vinnare2, u.vinnare3, u.vinnare4, "
                                             "u.vinnare5, u.vinnare6, u.vinnare7, u.vinnare8, "
                                             "u.ratt8, u.ratt7, u.ratt6, u.ratt5, u.ratt4 FROM tvldag d "
                                             "LEFT JOIN utd u ON u.id = d.id WHERE d.id = ?"),
                              {r.id});
        // A day removed since the table was built has no frame: it is left out.
        if (q.next()) {
            l.datum = q.value(0).toDate().toString(QStringLiteral("yyyy-MM-dd"));
            l.bana = q.value(1).toString();
            l.typ = q.value(2).toString();
            std::array<int, 9> vinnarspar{};
            for (int b = 1; b <= 8; ++b)
                vinnarspar[b] = q.value(2 + b).toInt();
            RsUtdelning ut{};
            for (int i = 0; i < 5; ++i)
                ut[i] = q.value(11 + i).toDouble();
            // Legs and row price are those of the day's own type, with five legs at 1.0 for a type
            // that is not in rstyper().
            const RsTyp *dagtyp = rstyp(l.typ);
            const int antlopp = dagtyp ? dagtyp->antlopp : 5;
            const double radpris = dagtyp ? dagtyp->radpris : 1.0;
            int first = 0, last = 0;
            dm.getfirstlasttvlidtyp(l.datum, l.bana, l.typ, first, last);
            v.spik = v.spik2 = 0;
            if (a.spikar > 0) {
                // With one banker asked for, s2 is 0, which beraknaram takes as no second banker.
                const auto [s1, s2] = spikben(db, first, last, a.spikar);
                v.spik = s1;
                v.spik2 = s2;
            }
            const RsRam ram = beraknaram(ramstarter(db, first, last), antlopp, radpris, v);
            double gpris = ram.gpris, gvinst = 0;
            l.ram = ram.ram();
            // Holds for the whole frame, where the best row has as many correct as there are legs
            // with their winner. An interval may leave that row out, so the branch below replaces
            // it with the best row inside.
            l.ratt = l.ram;
            l.ramranksumma = ram.ranksumma;
            if (a.intervall) {
                // Only the rows inside the interval are bought and paid: 40 of them at 0.5 cost
                // 20, however large the frame is.
                const RsIntervall i = rattrader(ram, a.t1, a.t2, vinnarspar, ut);
                gvinst = i.vinst;
                gpris = i.rader * t.radpris;
                l.ratt = i.maxratt;
                // The payout for all correct: ut starts at 8 correct, so seven legs read ut[1] and
                // four legs ut[4].
                l.ut = qint64(std::nearbyint(ut[8 - antlopp]));
            } else {
                // The payouts of the frame are those of the day's date and track.
                RsUtdelning dagut{};
                QSqlQuery u = db.exec(QStringLiteral("SELECT ratt8, ratt7, ratt6, ratt5, ratt4 FROM utd WHERE datum = ? AND bana = ? "
                                                     "ORDER BY id LIMIT 1"),
                                      {l.datum, l.bana});
                if (u.next())
                    for (int i = 0; i < 5; ++i)
                        dagut[i] = u.value(i).toDouble();
                gvinst = double(raknaratt(l.typ, ram, dagut));
                l.ut = dm.getutdelningbyid(r.id, antlopp);
            }
            if (v.spik > 0)
                l.spik = QString::number(v.spik) + (v.spik2 > 0 ? QStringLiteral("-") + QString::number(v.spik2) : QString());
            l.pris = gpris;
            l.vinst = gvinst;
            // The running total includes the day itself: nets of 100 and then -30 give 100 and 70.
            l.netto = gvinst - gpris;
            ack += l.netto;
            l.ack = ack;
            lista << l;
        }
        // Asked after the day is finished, so a cancelled run returns the days done so far, the
        // current one included, with valid running totals.
        if (!progress.advance(1)) {
            if (avbruten)
                *avbruten = true;
            break;
        }
    }
    return lista;
}

// Expects the list in the order ranksummaperpris made it, since the total net is simply the ack of
// the last row.
RsListsumma summeralista(const QList<RsListrad> &lista, const RsAnalys &a)
{
    RsListsumma s;
    s.n = int(lista.size());
    for (const RsListrad &l : lista) {
        s.summaVinst += l.vinst;
        // The net is cut to whole units first, so a gain of 0.75 does not count as a winning game.
        if (qint64(l.netto) > 0)
            ++s.vinstspel;
        s.ack = l.ack;
        // Such a day is left out of the bars, but its payout and net are already in the totals
        // above.
        if (l.rs < 1 || l.rs > 100)
            continue;
        RsListsumma::Stapel &b = s.perSumma[l.rs];
        ++b.totalt;
        if (l.vinst > 0)
            ++b.vinst;
        // Unlike merAnPris in ranksummaallaratt, a payout equal to the price counts here.
        if (l.vinst >= l.pris)
            ++b.vinstpris;
        if (a.intervall && l.rs >= a.t1 && l.rs <= a.t2 && l.vinst >= l.pris)
            ++b.vald;
        b.netto += l.vinst - l.pris;
    }
    // ack is the sum of payout less price, so the difference is the sum of the prices: payouts 100
    // and 0 at prices 40 and 30 give ack 30 and a cost of 70.
    s.kostnad = s.summaVinst - s.ack;
    return s;
}
