#include "Mtidform.h"

#include "KmTid.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

void mtidmedel_form(Tdm &dm, const QString &horseid, const QString &tvlid, const QString &mtid, QString &mtmedel,
                    QString &mtform)
{
    if (mtid.isEmpty())
        return;
    const int b = roundHalfEven(texttilltal(mtid));
    QSqlQuery &q = dm.timeStatement(
        QStringLiteral("SELECT v21 FROM prog WHERE horseid = ? AND tvlid <= ? ORDER BY tvlid DESC LIMIT 3"),
        {horseid, tvlid});
    double summa = 0;
    int antal = 0;
    while (q.next()) {
        summa += q.value(0).toInt();
        ++antal;
    }
    // Without a stored start there is nothing to divide by: the mean is 0, as for empty times.
    const int m = antal > 0 ? roundHalfEven(summa / antal) : 0;
    mtform = b == m ? QStringLiteral("1") : (b < m ? QStringLiteral("2") : QStringLiteral("0"));
    mtmedel = QString::number(m);
}
