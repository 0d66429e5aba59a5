/*
 * Rates a new machine time against the mean of the horse's latest three starts, taken from the
 * race history copy when there is one for the race and from the database otherwise.
 */
#include "Mtidform.h"

#include "KmTid.h"
#include "RaceHistoryCache.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

void mtidmedel_form(Tdm &dm, const QString &horseid, const QString &tvlid, const QString &mtid, QString &mtmedel,
                    QString &mtform, const QVariant &egenV21)
{
    if (mtid.isEmpty())
        return;
    const int b = roundHalfEven(texttilltal(mtid));
    double summa = 0;
    int antal = 0;
    bool hnr = false, tnr = false;
    const int h = horseid.trimmed().toInt(&hnr);
    const int t = tvlid.trimmed().toInt(&tnr);
    // Ids that do not read as numbers skip the copy and go to the query.
    if (const RaceHistoryCache *kopia = hnr && tnr ? RaceHistoryCache::ofRace(dm, h, t) : nullptr) {
        for (const RaceHistoryCache::Start *s : kopia->starterTillLopp(h, t, 3)) {
            summa += (egenV21.isValid() && s->tvlid == t ? egenV21 : s->v21).toInt();
            ++antal;
        }
    } else {
        QSqlQuery &q = dm.timeStatement(
            QStringLiteral("SELECT v21, tvlid FROM prog WHERE horseid = ? AND tvlid <= ? ORDER BY tvlid DESC LIMIT 3"),
            {horseid, tvlid});
        while (q.next()) {
            const bool egen = egenV21.isValid() && tnr && q.value(1).toInt() == t;
            summa += (egen ? egenV21 : q.value(0)).toInt();
            ++antal;
        }
    }
    // Without a stored start there is nothing to divide by: the mean is 0, as for empty times.
    const int m = antal > 0 ? roundHalfEven(summa / antal) : 0;
    // New time "152" with stored 155 and 156 and `egenV21` 152: 463 / 3 rounds to 154, and 152 <
    // 154 gives "2".
    mtform = b == m ? QStringLiteral("1") : (b < m ? QStringLiteral("2") : QStringLiteral("0"));
    mtmedel = QString::number(m);
}
