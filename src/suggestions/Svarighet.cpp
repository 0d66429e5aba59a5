/*
 * Fits a straight line through past days' rank sums and payouts, then places one race day on the
 * scale those days span and stores the result as its grade. The index from formIndex links the
 * parts: it picks the row of former, the first date in periodStart and the columns that berakna
 * queries. The days berakna returns, with their estimates, are the input of the two bar averages
 * and of sortera, which work in memory without the database. A grade stored for one day can come
 * back in a later run as the grade of a past day.
 */
#include "Svarighet.h"

#include "BetLegs.h"
#include "Db.h"
#include "DbError.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "tmlr.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace svarighet {

const std::vector<Form> &former()
{
    // Rows are addressed by position, so moving one also means changing the cases in periodStart
    // and the fixed 1 for GS75 in formIndex. V65 and V64 share the column ratt6; the flag at the
    // end of their rows makes berakna add a condition on u.typ, which keeps their payouts apart.
    static const std::vector<Form> f{
        {"V86", 8, "ratt8", false}, {"V75", 7, "ratt7", false}, {"V65", 6, "ratt6", true},
        {"V64", 6, "ratt6", true},  {"V5", 5, "ratt5", true},   {"V4", 4, "ratt4", true},
    };
    return f;
}

int formIndex(const QString &typ)
{
    if (typ == u"GS75")
        return 1;
    for (std::size_t i = 0; i < former().size(); ++i)
        if (typ == QLatin1String(former()[i].typ))
            return int(i);
    // berakna answers this index with an empty Resultat before it runs any query.
    return -1;
}

QDate periodStart(int form, const QDate &today)
{
    switch (form) {
    case 0:
        return QDate(2011, 11, 21);
    case 2:
        return today.addDays(-800);
    case 4:
        return today.addDays(-350);
    case 5:
        return today.addDays(-700);
    // V75 and V64 (1 and 3) start here, and so does an index outside the table.
    default:
        return QDate(2000, 1, 1);
    }
}

Resultat berakna(const Db &db, int form, const QDate &fran, const QString &datum, const QString &bana, int beroende,
                 const QDate &today)
{
    Resultat r;
    if (form < 0 || form >= int(former().size()))
        return r;
    const Form &f = former()[std::size_t(form)];
    // Column names come from the fixed table above, never from outside text.
    const QString varde = beroende == 1 ? QStringLiteral("p.pvalue") : QStringLiteral("p.tidsrank");
    const QString rank = beroende == 1 ? QStringLiteral("p.`rank`") : QStringLiteral("p.ranktid");
    const QString ratt = QStringLiteral("u.") + QLatin1String(f.ratt);
    const QString ben = QStringLiteral("t.") + betLegColumn(QLatin1String(f.typ));

    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM utd u WHERE DATE(u.datum) = ? AND u.bana = ? ORDER BY u.id")
                                  .arg(ratt),
                              {datum, bana});
        if (q.next() && !q.value(0).isNull())
            r.dagensUtd = q.value(0).toDouble();
    }

    QString sql = QStringLiteral("SELECT SUM(%1) - ? AS rs, MAX(%2), t.datum, t.bana, MAX(d.grad) "
                                 "FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                 "JOIN utd u ON DATE(u.datum) = t.datum AND u.bana = t.bana "
                                 "JOIN tvldag d ON d.id = u.id "
                                 "WHERE %3 > 0 AND %2 > 0 AND t.datum >= ? AND t.datum < ? AND %4 = 2")
                      .arg(varde, ratt, ben, rank);
    // Bound in the order of the question marks: the legs inside the SELECT, then the two dates.
    // The bet type must come last because its condition is appended to the end of the WHERE text.
    QVariantList v{f.legs, sqldatum(fran), sqldatum(today)};
    if (f.utdtyp) {
        sql += QStringLiteral(" AND u.typ = ?");
        v << QString::fromLatin1(f.typ);
    }
    sql += QStringLiteral(" GROUP BY t.datum, t.bana ORDER BY rs, MAX(%1), t.datum, t.bana").arg(ratt);
    QSqlQuery q = db.exec(sql, v);
    while (q.next()) {
        Dag d;
        d.rs = q.value(0).toDouble();
        d.utd = q.value(1).toDouble();
        // A day whose rank sum is not above 0, or whose payout rounds to 0 (0.4, say), is dropped
        // before it can reach the line or the scale's min and max. A null sum reads as 0 and goes
        // the same way.
        if (!(d.rs > 0) || !(std::nearbyint(d.utd) > 0))
            continue;
        d.datum = sqldatum(q.value(2));
        d.bana = q.value(3).toString();
        if (!q.value(4).isNull())
            d.grad = q.value(4).toDouble();
        r.min = std::min(r.min, d.rs);
        r.max = std::max(r.max, d.rs);
        r.dagar.push_back(d);
    }
    q.finish();
    const int n = int(r.dagar.size());
    if (n == 0)
        return r;
    tmlr m;
    m.initiera(2, n);
    double summa = 0;
    for (const Dag &d : r.dagar) {
        // The payout goes in first as the value to explain, the rank sum second; the solution is
        // read below with that layout in mind.
        m.ladda({static_cast<long double>(d.utd), static_cast<long double>(d.rs)});
        summa += d.utd;
    }
    r.a = summa / n;
    const vector *svar = m.regression();
    // Without a line the caller still gets the days, their min and max and the mean payout, but
    // fvarde0 stays true and the stored grade is left untouched.
    if (!svar || m.fvalue == 0)
        return r;
    r.fvarde0 = false;
    r.b = double((*svar)[0][1]);
    r.xm = double((*svar)[1][1]);

    // The top of the scale is found again, now only among days whose estimate is not negative.
    // With a 500, b -100 and xm 20, a day at 24 is estimated at 100 and counts; one at 26 comes to
    // -100, gets the estimate 0 and leaves max alone.
    r.max = 0;
    for (Dag &d : r.dagar) {
        double e = r.a + r.b * (d.rs - r.xm);
        if (e < 0)
            e = 0;
        else if (d.rs > r.max)
            r.max = d.rs;
        d.skat = e;
    }

    QSqlQuery c = db.exec(QStringLiteral("SELECT SUM(%1), COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                         "WHERE t.datum = ? AND t.bana = ? AND %2 > 0 AND %3 = 2")
                              .arg(varde, ben, rank),
                          {datum, bana});
    // A day not ranked yet has no second-ranked starters: rank sum 0, which the scale raises to its minimum.
    if (c.next() && c.value(1).toInt() > 0)
        r.tick = c.value(0).toDouble() - f.legs;
    c.finish();
    if (r.tick < r.min)
        r.tick = r.min;
    r.diff = r.max - r.min;
    // A scale without width (no past day above the smallest rank sum pays on
    // the line) places no day on it: no grade is formed or stored.
    if (!(r.diff > 0))
        return r;
    // With min 10, max 30 and tick 15, p is 25 and the grade 75. A tick above max gives a p over
    // 100, which is kept as it is, while the grade stops at 0.
    r.p = (r.tick - r.min) * 100 / r.diff;
    r.svarighet = std::max(0.0, 100 - r.p);
    // Only the stored grade is rounded to three decimals; r.svarighet keeps its full precision.
    const double lagrad = std::round(r.svarighet * 1000.0) / 1000.0;
    db.exec(QStringLiteral("UPDATE tvldag SET grad = ? WHERE datum = ? AND bana = ?"), {lagrad, datum, bana});
    r.graderad = true;
    return r;
}

namespace {

double en(double x) { return std::round(x * 10.0) / 10.0; }

QString format(double v, int dec)
{
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    sv.setNumberOptions(QLocale::OmitGroupSeparator);
    return sv.toString(v, 'f', dec);
}

// Cuts lo to hi into K equal bars, each holding its lower bound but not its upper, and averages
// the payouts in each. A bar without days has the value 0 and an empty label, except the first,
// which is then labelled with lo.
std::optional<std::vector<Stapel>> snitt(const std::vector<Dag> &dagar, double lo, double hi, int K, bool grad)
{
    const double w = (hi - lo) / K;
    const double flo = en(lo), fhi = en(hi);
    std::vector<qint64> antal(std::size_t(K), 0);
    std::vector<long double> summa(std::size_t(K), 0);
    auto etikett = std::vector<QString>(std::size_t(K));
    bool nagon = false;
    for (const Dag &d : dagar) {
        if (grad && !d.grad)
            continue;
        const double x = grad ? *d.grad : d.rs;
        if (x < flo || x > fhi)
            continue;
        nagon = true;
        for (int k = 0; k < K; ++k)
            if (lo + k * w <= x && x < lo + (k + 1) * w) {
                ++antal[std::size_t(k)];
                summa[std::size_t(k)] += d.utd;
                // The 0.1 equals the bar width that snittPerRanksumma asks for, so a rank-sum
                // label is the bar's upper bound: for t 15 the first bar runs from 14.5 to 14.6
                // and reads 14,6. Changing that width means changing this too. A grade label is
                // the lower bound without decimals.
                etikett[std::size_t(k)] = grad ? format(lo + k * w, 0) : format(lo + k * w + 0.1, 1);
                break;
            }
    }
    if (!nagon)
        return std::nullopt;
    if (etikett[0].isEmpty())
        etikett[0] = format(lo, 0);
    std::vector<Stapel> s;
    for (int k = 0; k < K; ++k)
        s.push_back({etikett[std::size_t(k)],
                     antal[std::size_t(k)] ? std::nearbyint(double(summa[std::size_t(k)] / antal[std::size_t(k)])) : 0.0});
    return s;
}

} // namespace

std::optional<std::vector<Stapel>> snittPerGrad(const std::vector<Dag> &dagar, double g)
{
    // Both branches give a span of 10 and so bars of 0.5: g 60 covers 55 to 65, g 97 covers 90 to
    // 100.
    const double lo = g < 95 ? g - 5 : 90;
    const double hi = g < 95 ? g + 5 : 100;
    return snitt(dagar, lo, hi, 20, true);
}

std::optional<std::vector<Stapel>> snittPerRanksumma(const std::vector<Dag> &dagar, double t)
{
    return snitt(dagar, t - 0.5, t + 0.5, 10, false);
}

void sortera(std::vector<Dag> &dagar, Sortering s)
{
    auto grad = [](const Dag &d) { return d.grad ? *d.grad : -1e300; };
    switch (s) {
    case Sortering::Ranksumma:
        std::stable_sort(dagar.begin(), dagar.end(),
                         [](const Dag &a, const Dag &b) { return a.rs != b.rs ? a.rs < b.rs : a.utd < b.utd; });
        break;
    case Sortering::Utdelning:
        std::stable_sort(dagar.begin(), dagar.end(), [](const Dag &a, const Dag &b) { return a.utd > b.utd; });
        break;
    case Sortering::Svarighetsgrad:
        std::stable_sort(dagar.begin(), dagar.end(), [&](const Dag &a, const Dag &b) { return grad(a) > grad(b); });
        break;
    case Sortering::Datum:
        std::stable_sort(dagar.begin(), dagar.end(), [](const Dag &a, const Dag &b) { return a.datum > b.datum; });
        break;
    }
}

} // namespace svarighet

void svarighet::sattBeroende(Tdm &dm, int beroende)
{
    // The data module keeps the new value for the run even when it cannot be stored;
    // the caller says so.
    dm.beroende = beroende;
    dm.db().exec(QStringLiteral("UPDATE installning SET beroende = ? WHERE id = 1"), {beroende});
}
