#include "Berakdatum.h"

#include "Clock.h"
#include "Db.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

void getberak(Tdm &dm, int id, QString &datum, QString &bana)
{
    datum.clear();
    bana.clear();
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT datum, bana FROM berakdatum WHERE id = ?"), {id});
    if (q.next()) {
        datum = q.value(0).toString();
        bana = q.value(1).toString();
    }
}

void updberakdatum(Tdm &dm, int id, const QString &datum, const QString &bana)
{
    Q_UNUSED(datum);
    Q_UNUSED(bana);
    const QString igar = Clock::instance().today().addDays(-1).toString(QStringLiteral("yyyy-MM-dd"));
    dm.db().exec(QStringLiteral("UPDATE berakdatum SET datum = ? WHERE id = ?"), {igar, id});
}

QString resultatKlartTill(Tdm &dm, const QString &fran, QString *vantar)
{
    const QDate idag = Clock::instance().today();
    const QString igar = sqldatum(idag.addDays(-1));
    if (vantar)
        vantar->clear();
    // A race waits while a start of it still runs (a start recorded as
    // scratched gets no placing, also when it is still listed), none of its
    // starts has a placing, and its date has not had its results: the result
    // file brings a date's placings and payouts together, and the result
    // window no longer offers a date that has a payout row. A race the file
    // of its date gave no placing was not run, and nothing more comes for it.
    QString sql = QStringLiteral(
        "SELECT t.datum, t.bana, t.lopp FROM tvl t WHERE t.datum < ? "
        "AND EXISTS (SELECT 1 FROM prog p WHERE p.tvlid = t.id "
        "AND NOT EXISTS (SELECT 1 FROM struken s WHERE s.progid = p.id)) "
        "AND NOT EXISTS (SELECT 1 FROM prog p WHERE p.tvlid = t.id AND TRIM(COALESCE(p.plac, '')) <> '') "
        "AND NOT (EXISTS (SELECT 1 FROM utd u WHERE u.datum >= t.datum AND u.datum < t.datum + INTERVAL 1 DAY) "
        "AND EXISTS (SELECT 1 FROM tvl d JOIN prog p ON p.tvlid = d.id "
        "WHERE d.datum = t.datum AND TRIM(COALESCE(p.plac, '')) <> ''))");
    QVariantList params{sqldatum(idag)};
    if (!fran.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND t.datum > ?");
        params << fran.trimmed();
    }
    sql += QStringLiteral(" ORDER BY t.datum, t.bana, t.lopp LIMIT 1");
    QSqlQuery q = dm.db().exec(sql, params);
    if (!q.next())
        return igar;
    const QString datum = sqldatum(q.value(0));
    if (vantar)
        *vantar = datum + QLatin1Char(' ') + q.value(1).toString().trimmed() + QStringLiteral(" lopp ") + q.value(2).toString();
    return qMin(igar, sqldatum(QDate::fromString(datum, QStringLiteral("yyyy-MM-dd")).addDays(-1)));
}

QString vantarText(const Resultatgrans &g)
{
    if (g.vantarPa.isEmpty() || g.raknatTom.isEmpty())
        return QString();
    return QStringLiteral("resultaten är räknade t.o.m. %1, eftersom %2 saknar resultat").arg(g.raknatTom, g.vantarPa);
}

void stamplaberak(Tdm &dm, int id, const QString &tom)
{
    dm.db().exec(QStringLiteral("UPDATE berakdatum SET datum = ? WHERE id = ?"), {tom, id});
}
