#include "Berakdatum.h"

#include "Clock.h"
#include "Db.h"
#include "Tdm.h"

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
