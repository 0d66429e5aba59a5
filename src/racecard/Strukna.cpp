/*
 * Reads the scratched starts with one joined query into a plain list, which can then be narrowed
 * in memory without asking the database again.
 */
#include "Strukna.h"
#include "BetLegs.h"

#include "Db.h"
#include "UnitLib.h"

#include <QSqlQuery>
#include <QVariant>

QList<StrukenStart> lasStrukna(const Db &db, const QString &typ)
{
    // The leg column of the bet type, one of the owner's fixed names.
    const QString ben = QStringLiteral("t.") + betLegColumn(typ);
    // A column name cannot be bound as a value, so the leg column is put into the text through %1.
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.datum, t.bana, t.lopp, %1, s.spar, h.namn, s.stryktid, s.progid "
                                         "FROM struken s JOIN tvl t ON t.id = s.tvlid LEFT JOIN horse h ON h.id = s.horseid "
                                         "ORDER BY t.datum, t.bana, t.lopp, t.id, s.spar")
                              .arg(ben));
    QList<StrukenStart> l;
    while (q.next()) {
        StrukenStart s;
        s.datum = sqldatum(q.value(0));
        s.bana = q.value(1).toString();
        s.lopp = q.value(2).toInt();
        // A NULL leg becomes 0, which the filter below counts as no leg.
        s.avd = q.value(3).toInt();
        s.spar = q.value(4).toInt();
        s.namn = q.value(5).toString();
        s.stryktid = q.value(6).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        s.progid = q.value(7).toInt();
        l << s;
    }
    return l;
}

QList<StrukenStart> filtreraStrukna(const QList<StrukenStart> &alla, bool aktuella, const QString &datum,
                                    const QString &bana, bool baraavd)
{
    if (!aktuella)
        return alla;
    QList<StrukenStart> l;
    // Dates are compared as text, so datum must be written as sqldatum gives it. With baraavd, avd
    // 3 stays and avd 0 goes.
    for (const StrukenStart &s : alla)
        if (s.datum == datum && s.bana == bana && (!baraavd || s.avd > 0))
            l << s;
    return l;
}
