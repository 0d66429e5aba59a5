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
    const double r = std::nearbyint(varde * 10.0);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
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
void TRank::sparsats(bool tid, QString &sql, QVariantList &v) const
{
    sql = tid ? QStringLiteral("UPDATE prog SET tidsrank = ?") : QStringLiteral("UPDATE prog SET pvalue = ?");
    v = {tvadecimaler(tid ? tidsrank : pvalue)};
    const qint64 v88 = tiondelar(pvalue);
    const qint64 v89 = tiondelar(tidsrank);
    if (v88 > 0) {
        sql += QStringLiteral(", v88 = ?");
        v << v88;
    }
    if (v89 > 0) {
        sql += QStringLiteral(", v89 = ?");
        v << v89;
    }
    sql += tid ? QStringLiteral(", ranktid = ? WHERE id = ?") : QStringLiteral(", rank = ? WHERE id = ?");
    v << (tid ? rankingtid : ranking) << id;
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
