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

QString resultatKlartTill(Tdm &dm, const QString &fran)
{
    const QDate idag = Clock::instance().today();
    const QString igar = sqldatum(idag.addDays(-1));
    QString sql = QStringLiteral("SELECT MIN(t.datum) FROM tvl t WHERE t.datum < ? "
                                 "AND EXISTS (SELECT 1 FROM prog p WHERE p.tvlid = t.id) "
                                 "AND NOT EXISTS (SELECT 1 FROM prog p WHERE p.tvlid = t.id AND TRIM(COALESCE(p.plac, '')) <> '')");
    QVariantList params{sqldatum(idag)};
    if (!fran.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND t.datum > ?");
        params << fran.trimmed();
    }
    const QString vantar = sqldatum(dm.db().scalar(sql, params));
    if (vantar.isEmpty())
        return igar;
    return qMin(igar, sqldatum(QDate::fromString(vantar, QStringLiteral("yyyy-MM-dd")).addDays(-1)));
}

void stamplaberak(Tdm &dm, int id, const QString &tom)
{
    dm.db().exec(QStringLiteral("UPDATE berakdatum SET datum = ? WHERE id = ?"), {tom, id});
}
