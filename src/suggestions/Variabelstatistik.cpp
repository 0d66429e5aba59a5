/*
 * Counts starts and winners in equal classes over a variable's range and finds the limit that
 * catches a wanted share of the winners. exekvera reads the range and the starts and hands them to
 * klassa; grans then walks the classes of that result, and dittUrval turns its class number into
 * the shares to show. Both need the same result and the same sign, which variabler supplies as
 * `plus`.
 */
#include "Variabelstatistik.h"
#include "Tdm.h"

#include <QSqlQuery>

#include <cfenv>
#include <cmath>

namespace Variabelstatistik {

// The index counts from 0 while Klass.nr counts from 1. With 3 of 12 winners in the class the
// share is 25.
double Resultat::andel(int i) const
{
    return vinnare > 0 && i >= 0 && i < klasser.size() ? klasser[i].win * 100.0 / vinnare : 0;
}

int antalKlasser(double maximum)
{
    if (maximum >= 20)
        return 20;
    // nearbyint follows the current rounding mode, so the mode is set for this one call and then
    // put back for the rest of the thread.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double c = std::nearbyint(maximum + 0.5);
    std::fesetround(mode);
    return int(c);
}

Resultat klassa(const QList<Start> &starter, double minimum, double maximum)
{
    Resultat r;
    r.minimum = minimum;
    r.maximum = maximum;
    const int c = antalKlasser(maximum);
    if (c <= 0)
        return r;
    // The number of classes depends on the maximum alone, the width on the whole range: 5 to 25
    // gives 20 classes of width 1.
    const double w = (maximum - minimum) / c;
    for (int i = 1; i <= c; ++i)
        r.klasser << Klass{i, minimum + (i - 1) * w, minimum + i * w, 0, 0};
    for (const Start &s : starter)
        for (Klass &k : r.klasser)
            if (s.varde >= k.grans1 && s.varde < k.grans2) {
                ++k.tot;
                if (s.vinnare) {
                    ++k.win;
                    // Counted only when a class takes the start, so the shares of all classes add
                    // up to 100.
                    ++r.vinnare;
                }
                break;
            }
    return r;
}

bool grans(const Resultat &r, bool plus, int procent, double &granstal, int &g)
{
    const int c = int(r.klasser.size());
    double s = 0;
    for (int steg = 0; steg < c; ++steg) {
        const int i = plus ? steg : c - 1 - steg;
        s += r.andel(i);
        // With shares 50, 30 and 20, `plus` and 70 wanted, the sum reaches 80 in class 2, so g is
        // 2. When the share is never reached, granstal and g keep the caller's values.
        if (s >= procent) {
            granstal = r.klasser[i].grans2;
            g = i + 1;
            return true;
        }
    }
    return false;
}

QList<double> dittUrval(const Resultat &r, bool plus, int g)
{
    QList<double> ut;
    for (int i = 0; i < r.klasser.size(); ++i) {
        const bool med = plus ? i + 1 <= g : i + 1 > g;
        ut << (med ? r.andel(i) : 0.0);
    }
    return ut;
}

QList<Post> variabler(const Tdm &dm)
{
    QList<Post> ut;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, namn, tkn FROM variab ORDER BY id"));
    while (q.next()) {
        const int id = q.value(0).toInt();
        Post p;
        p.id = id;
        p.text = id == 0 ? QStringLiteral("0 Ranking") : QString::number(id) + QLatin1Char(' ') + q.value(1).toString();
        p.plus = id == 0 || q.value(2).toString() != QLatin1String("-");
        ut << p;
    }
    return ut;
}

Resultat exekvera(const Tdm &dm, int varid, const QDate &from, const QDate &tom, int lopp)
{
    // The column comes from this pattern only: pvalue or v1..v99.
    const QString kol = varid >= 1 && varid <= 99 ? QStringLiteral("p.v%1").arg(varid) : QStringLiteral("p.pvalue");
    QString villkor = QStringLiteral(" FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE p.plac <> '' AND t.datum >= ? AND t.datum <= ?");
    if (lopp == 0)
        villkor += QStringLiteral(" AND t.v75 >= 1");
    else if (lopp == 1)
        villkor += QStringLiteral(" AND t.v86 >= 1");
    else if (lopp >= 2 && lopp <= 5)
        villkor += QStringLiteral(" AND t.v5 >= 1");
    const QVariantList varden{from.toString(QStringLiteral("yyyy-MM-dd")), tom.toString(QStringLiteral("yyyy-MM-dd"))};
    const Db &db = dm.db();
    // Both queries use the same conditions and bound values, so the range fits the starts read
    // below. An aggregate gives a row even when nothing matches; a null maximum is what tells that
    // there are no values.
    QSqlQuery mm = db.exec(QStringLiteral("SELECT MIN(%1), MAX(%1)").arg(kol) + villkor, varden);
    Resultat r;
    if (!mm.next() || mm.value(1).isNull())
        return r;
    QList<Start> starter;
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, p.plac").arg(kol) + villkor, varden);
    while (q.next())
        // An empty value has no place in the range.
        if (!q.value(0).isNull())
            starter << Start{q.value(0).toDouble(), q.value(1).toString().trimmed() == QLatin1String("1")};
    r = klassa(starter, mm.value(0).toDouble(), mm.value(1).toDouble());
    // klassa stored the bounds as doubles; the database's own values replace them for display.
    r.minimum = mm.value(0);
    r.maximum = mm.value(1);
    return r;
}

} // namespace Variabelstatistik
