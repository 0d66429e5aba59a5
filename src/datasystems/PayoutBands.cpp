#include "PayoutBands.h"

#include "BetLegs.h"
#include "Db.h"

#include <QLocale>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>

namespace ds {

bool bandDataMissing(const Frame &f, bool kvar)
{
    for (int l = 0; l < f.legs; ++l) {
        if (f.gard[l] <= 0)
            continue;
        bool any = false;
        for (int k = 0; k < f.gard[l]; ++k)
            any |= (kvar ? f.horse[l][k].kvar : f.horse[l][k].sh) > 0;
        if (!any)
            return true;
    }
    return false;
}

int shhuvId(const std::string &typ)
{
    if (typ == "V86")
        return 1;
    if (typ == "V75" || typ == "GS75")
        return 2;
    if (typ == "V65")
        return 3;
    if (typ == "V64")
        return 4;
    if (typ == "V5")
        return 5;
    return 6;
}

std::optional<PayoutModel> readPayoutModel(const Db &db, int id)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT A, R FROM shhuv WHERE id = ?"), {id});
    if (!q.next())
        return std::nullopt;
    return PayoutModel{q.value(0).toDouble(), q.value(1).toDouble()};
}

double PayoutModel::payout(double s) const { return a * std::exp(r * s); }

std::optional<double> shareBound(const PayoutModel &m, double payout)
{
    // S in whole hundredths, so the steps do not drift from the two decimals shown.
    // Below 0 the bound is 0 whatever the search would find, so it stops there.
    for (int i = 600; i >= 0; --i) {
        const double x = i / 100.0;
        if (!(m.payout(x) < payout))
            return x;
    }
    // A model whose payout rises as S falls reaches any payout below 0: the
    // bound is 0. Any other would never reach it.
    if (m.usable())
        return 0.0;
    return std::nullopt;
}

double vinstandel(const std::string &typ)
{
    if (typ == "V86" || typ == "V75" || typ == "GS75" || typ == "V64")
        return 0.26;
    // The bet-suggestion window's payout band uses 0.39 for V65 as well; the
    // same wanted payout then gives the same band in both windows.
    if (typ == "V65")
        return 0.39;
    if (typ == "V5" || typ == "V4")
        return 0.70;
    return 0;
}

Turnovers readTurnovers(const Db &db, const QString &datum, const QString &bana, const QString &typ,
                        const QDate &today)
{
    Turnovers t;
    QString weekday;
    if (typ == u"V75") {
        const QDate d = QDate::fromString(datum, QStringLiteral("yyyy-MM-dd"));
        // DAYOFWEEK: Saturday is 7.
        weekday = d.dayOfWeek() == Qt::Saturday ? QStringLiteral(" AND DAYOFWEEK(datum) = 7")
                                                 : QStringLiteral(" AND DAYOFWEEK(datum) <> 7");
    }
    const QVariant avg = db.scalar(
        QStringLiteral("SELECT AVG(oms) FROM tvldag WHERE typ = ? AND oms > 0 AND datum < ?") + weekday,
        {typ, today.toString(QStringLiteral("yyyy-MM-dd"))});
    if (avg.isValid() && !avg.isNull())
        t.avgoms = static_cast<qint64>(std::nearbyint(avg.toDouble()));
    // The day's own row is the day's whatever pool it is asked as: a GS75 day
    // read as a V75 pool (or the other way round) still has its turnover.
    QStringList platser;
    QVariantList varden{datum, bana};
    for (const QString &ty : betPoolTypes(typ)) {
        platser << QStringLiteral("?");
        varden << ty;
    }
    const QVariant akt = db.scalar(QStringLiteral("SELECT oms FROM tvldag WHERE datum = ? AND bana = ? AND typ IN (%1) "
                                                  "ORDER BY id LIMIT 1")
                                       .arg(platser.join(QStringLiteral(", "))),
                                   varden);
    if (akt.isValid() && !akt.isNull())
        t.aktoms = akt.toLongLong();
    return t;
}

double kvarForPayout(double vinstandel, double turnover, double payout)
{
    return payout > 0 ? vinstandel * turnover / payout : 0;
}

namespace {
QString grouped(double v, int decimals)
{
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    QString s = sv.toString(v, 'f', decimals);
    // The program groups thousands with plain spaces.
    s.replace(QChar(0x00a0), u' ');
    return s;
}
} // namespace

QString format00(double v)
{
    QLocale sv(QLocale::Swedish, QLocale::Sweden);
    sv.setNumberOptions(QLocale::OmitGroupSeparator);
    return sv.toString(v, 'f', 2);
}

QString formatGrouped0(double v) { return grouped(v, 0); }
QString formatGrouped1(double v) { return grouped(v, 1); }
QString formatGrouped2(double v) { return grouped(v, 2); }

} // namespace ds
