/*
 * Turns one start's ranking value and number into an UPDATE of its prog row. sparkolumner picks
 * the columns and values, sparsats makes the statement of them, and the two save methods run it
 * for pvalue or tidsrank.
 */
#include "TRank.h"
#include "Db.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

qint64 TRank::tiondelar(double varde)
{
    // nearbyint follows the current rounding mode, which is to-nearest-even
    // unless someone changed it.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    // A tie goes to the even number: 12.25 gives 122.5 and so 122.
    const double r = std::nearbyint(varde * 10.0);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    // Infinity and NaN have no integer form; as 0 they also keep v88 or v89 out of the statement.
    if (!std::isfinite(r))
        return 0;
    return qint64(std::clamp(r, -9.0e18, 9.0e18));
}

double TRank::tvadecimaler(double varde)
{
    return QString::number(varde, 'f', 2).toDouble();
}

// The value column, then v88 and v89 only when their number is above 0, then
// the number column.
void TRank::sparkolumner(bool tid, QStringList &k, QVariantList &v) const
{
    k = {tid ? QStringLiteral("tidsrank") : QStringLiteral("pvalue")};
    v = {tvadecimaler(tid ? tidsrank : pvalue)};
    const qint64 v88 = tiondelar(pvalue);
    const qint64 v89 = tiondelar(tidsrank);
    // A value of 0.05 or less rounds to 0 tenths, and the column then keeps what it held.
    if (v88 > 0) {
        k << QStringLiteral("v88");
        v << v88;
    }
    if (v89 > 0) {
        k << QStringLiteral("v89");
        v << v89;
    }
    k << (tid ? QStringLiteral("ranktid") : QStringLiteral("rank"));
    v << (tid ? rankingtid : ranking);
}

void TRank::sparsats(bool tid, QString &sql, QVariantList &v) const
{
    QStringList k;
    sparkolumner(tid, k, v);
    QStringList satt;
    for (const QString &c : std::as_const(k))
        satt << (c == QLatin1String("rank") ? QStringLiteral("`rank`") : c) + QStringLiteral(" = ?");
    sql = QStringLiteral("UPDATE prog SET ") + satt.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?");
    // The id is bound last, to match the WHERE clause after the SET list.
    v << id;
}

void TRank::savepvalue(const Db &db) const
{
    QString sql;
    QVariantList v;
    sparsats(false, sql, v);
    db.exec(sql, v);
}

void TRank::savepvaluetid(const Db &db) const
{
    QString sql;
    QVariantList v;
    sparsats(true, sql, v);
    db.exec(sql, v);
}
