/*
 * Reads the payout rows of a period from `utd` into maps of text by column name, for the types
 * chosen by the caller.
 */
#include "Vinnarrank.h"
#include "Tdm.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace VinnarrankData {

QStringList typer()
{
    return {QStringLiteral("V75"), QStringLiteral("V65"), QStringLiteral("V64"), QStringLiteral("V5"), QStringLiteral("V4"),
            QStringLiteral("V86")};
}

QList<QHash<QString, QString>> rader(Tdm &dm, const QDate &fran, const QDate &till, const QStringList &valda)
{
    QList<QHash<QString, QString>> l;
    // Without types the list is empty and the server is not asked, as IN needs at least one value.
    if (valda.isEmpty())
        return l;
    // The upper bound is the day after `till`, exclusive: with `till` the 10th, a row stamped
    // 18:30 on the 10th still comes in. The dates are bound before the types, as the placeholders
    // stand.
    QVariantList v{fran.toString(Qt::ISODate), till.addDays(1).toString(Qt::ISODate)};
    for (const QString &t : valda)
        v << t;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT * FROM utd WHERE datum >= ? AND datum < ? AND typ IN (")
                                   + Db::placeholders(valda.size()) + QStringLiteral(") ORDER BY datum, bana"),
                               v);
    while (q.next()) {
        QHash<QString, QString> h;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) {
            const QVariant x = q.value(i);
            h.insert(r.fieldName(i), x.metaType().id() == QMetaType::QDateTime ? x.toDateTime().date().toString(Qt::ISODate)
                                                                               : x.toString());
        }
        // A `rank5` of "0" gives an empty `r5`, while `rank5` itself keeps its "0".
        for (int n : {5, 6, 7}) {
            const QString rank = h.value(QStringLiteral("rank%1").arg(n));
            h.insert(QStringLiteral("r%1").arg(n), rank == u"0" ? QString() : rank);
        }
        l << h;
    }
    return l;
}

} // namespace VinnarrankData
