/*
 * Stores payout records in the table utd and fills in the leg winners of its rows. utdelningDag
 * and utdelningManad share one path: look up the row by date and track, insert it when there is
 * none, otherwise update it only if a payout differs; they disagree on what an empty or zero field
 * means. uppdaterautd then reads the winners of legs 1 to 8 from the starts and writes the columns
 * that changed. It needs the placings stored first, and no function here opens a transaction, so
 * the caller's decides what is kept.
 */
#include "ResultPayouts.h"

#include "BetLegs.h"

#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

namespace {

// An empty field becomes a typed NULL; text that is not a number becomes 0, since toLongLong gives
// 0 on failure.
QVariant tal(const QString &falt)
{
    return falt.isEmpty() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(falt.toLongLong());
}

QVariant tomtOmNoll(const QString &falt)
{
    return falt == u"0" ? QVariant(QMetaType(QMetaType::LongLong)) : tal(falt);
}

// A payout of 0 and an empty one both say that nothing was paid out for
// that many correct: a new row keeps "0" empty, and loading the same record
// into it again must not turn it into 0.
bool skiljerUtdelning(const QVariant &lagrat, const QVariant &nytt)
{
    return (lagrat.isNull() ? 0 : lagrat.toLongLong()) != (nytt.isNull() ? 0 : nytt.toLongLong());
}

// Unlike skiljerUtdelning, this tells NULL from 0: a stored NULL against 0 is a difference.
bool skiljer(const QVariant &lagrat, const QVariant &nytt)
{
    if (lagrat.isNull() || nytt.isNull())
        return lagrat.isNull() != nytt.isNull();
    return lagrat.toLongLong() != nytt.toLongLong();
}

struct Rad
{
    int id = 0;
    // Filled by position in lasRad, so this order must match its SELECT, with ratt8 last.
    QVariant ratt7, ratt6, ratt5, ratt4, ratt8;
};

bool lasRad(const Db &db, const ResultPayout &u, Rad &rad)
{
    QSqlQuery &q = db.execKept(QStringLiteral("SELECT id, ratt7, ratt6, ratt5, ratt4, ratt8 FROM utd "
                                              "WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"),
                               {u.datum, u.bana});
    const bool finns = q.next();
    if (finns)
        rad = {q.value(0).toInt(), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)};
    // The values are already copied into rad; finish ends the result set of a query that lives on
    // after this function.
    q.finish();
    return finns;
}

// A new payout row under the race day's id; none without a race day.
bool nyRad(Tdm &dm, const ResultPayout &u, const QString &typ)
{
    // The new row takes its id from the race day, not from a counter, and 0 means no race day was
    // found.
    const int id = dm.gettvldagfromdatumbana(u.datum, u.bana);
    if (id == 0)
        return false;
    dm.db().execAffected(QStringLiteral("INSERT INTO utd (id, datum, bana, typ, ratt7, ratt6, ratt5, ratt4, ratt8) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {id, u.datum, u.bana, typ, tomtOmNoll(u.ratt7), tomtOmNoll(u.ratt6), tomtOmNoll(u.ratt5),
                          tal(u.ratt4), tal(u.ratt8)});
    return true;
}

} // namespace

bool utdelningDag(Tdm &dm, const ResultPayout &u)
{
    const Db &db = dm.db();
    Rad rad;
    if (!lasRad(db, u, rad))
        return nyRad(dm, u, u.typ);
    // A record without one of its payouts leaves the row as it is.
    if (u.ratt7.isEmpty() || u.ratt6.isEmpty() || u.ratt5.isEmpty() || u.ratt4.isEmpty())
        return false;
    // An empty ratt8 does not stop the update as the other four do. It counts as 0, which
    // skiljerUtdelning treats as equal to a stored NULL.
    const QVariant r8 = u.ratt8.isEmpty() ? QVariant(0LL) : tal(u.ratt8);
    const QVariant r7 = tal(u.ratt7), r6 = tal(u.ratt6), r5 = tal(u.ratt5), r4 = tal(u.ratt4);
    if (!skiljerUtdelning(rad.ratt8, r8) && !skiljerUtdelning(rad.ratt7, r7) && !skiljerUtdelning(rad.ratt6, r6)
        && !skiljerUtdelning(rad.ratt5, r5) && !skiljerUtdelning(rad.ratt4, r4))
        return false;
    // One differing payout writes all five, so a NULL beside it can become 0 here.
    db.execAffected(QStringLiteral("UPDATE utd SET ratt8 = ?, ratt7 = ?, ratt6 = ?, ratt5 = ?, ratt4 = ? WHERE id = ?"),
                    {r8, r7, r6, r5, r4, rad.id});
    return true;
}

// Here a "0" leaves the stored value alone, and only the columns that differ are written. True
// means that a row was inserted or updated.
bool utdelningManad(Tdm &dm, const ResultPayout &u)
{
    const Db &db = dm.db();
    Rad rad;
    if (!lasRad(db, u, rad))
        return nyRad(dm, u, dm.gettvltyp(u.datum, u.bana));
    if (u.ratt7.isEmpty() || u.ratt6.isEmpty() || u.ratt5.isEmpty())
        return false;
    QStringList kolumner;
    QVariantList varden;
    // Adds a column and its value in step, so the placeholders and the bound values keep the same
    // order.
    const auto satt = [&](const char *kolumn, const QVariant &lagrat, const QString &falt, bool tomtTillats) {
        if (falt == u"0" || (tomtTillats && falt.isEmpty()))
            return;
        const QVariant v = tal(falt);
        if (!skiljer(lagrat, v))
            return;
        kolumner << QLatin1String(kolumn) + QStringLiteral(" = ?");
        varden << v;
    };
    satt("ratt7", rad.ratt7, u.ratt7, false);
    satt("ratt6", rad.ratt6, u.ratt6, false);
    satt("ratt5", rad.ratt5, u.ratt5, false);
    satt("ratt4", rad.ratt4, u.ratt4, true);
    satt("ratt8", rad.ratt8, u.ratt8, true);
    if (kolumner.isEmpty())
        return false;
    // The id goes last because its placeholder stands after the SET list.
    varden << rad.id;
    db.execAffected(QStringLiteral("UPDATE utd SET %1 WHERE id = ?").arg(kolumner.join(QStringLiteral(", "))), varden);
    return true;
}

LegWinners uppdaterautd(Tdm &dm, const QString &fromDatum)
{
    const Db &db = dm.db();
    // The six columns of a leg's winner, in this order for every leg.
    static const char *const Falt[] = {"vinnare", "rank", "progv", "odds", "streck", "plats"};
    constexpr int AntalFalt = 6;
    // 48 names, leg by leg: vinnare1 to plats1 at 0 to 5, vinnare2 at 6, and so on. The index
    // arithmetic below relies on this order.
    QStringList kolumner;
    for (int n = 1; n <= 8; ++n)
        for (const char *f : Falt)
            kolumner << QStringLiteral("%1%2").arg(QLatin1String(f)).arg(n);

    struct Utdrad
    {
        int id;
        QString datum, bana, typ;
        QVariantList varden; // kolumner, in order
    };
    QList<Utdrad> rader;
    {
        // An empty fromDatum takes in every row dated from year 1 on.
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, bana, typ, %1 FROM utd WHERE datum >= ? ORDER BY datum, bana, id")
                                  .arg(kolumner.join(QStringLiteral(", "))),
                              {fromDatum.isEmpty() ? QStringLiteral("0001-01-01") : fromDatum});
        while (q.next()) {
            Utdrad r{q.value(0).toInt(), sqldatum(q.value(1)), q.value(2).toString(), q.value(3).toString(), {}};
            for (int i = 0; i < kolumner.size(); ++i)
                r.varden << q.value(4 + i);
            rader << r;
        }
    }

    LegWinners ut;
    ut.rows = int(rader.size());
    for (Utdrad &r : rader) {
        const QString avd = betLegColumn(r.typ);
        // Winners of each leg by post: the lowest post comes first, whatever order the server keeps.
        QSqlQuery &q = db.execKept(QStringLiteral("SELECT t.%1, p.spar, p.rank, p.pvalue, p.v25, p.v39, p.v28 "
                                                  "FROM tvl t JOIN prog p ON p.tvlid = t.id "
                                                  "WHERE t.datum = ? AND t.bana = ? AND t.%1 BETWEEN 1 AND 8 AND p.plac = '1' "
                                                  "ORDER BY t.%1, p.spar")
                                       .arg(avd),
                                   {r.datum, r.bana});
        // Starts as a copy of the stored values, so a leg for which no winner is found keeps what
        // it has.
        QVariantList nya = r.varden;
        int forraAvd = 0;
        QStringList vinnare;
        // Reports the leg just finished when it has more than one winner. With posts 4 and 7 the
        // message names both and says that 4 is kept.
        const auto dodlopp = [&] {
            if (vinnare.size() > 1)
                ut.dodaLopp << QStringLiteral("%1 %2 avdelning %3: dött lopp mellan spår %4; spår %5 sparas som vinnare")
                                   .arg(r.datum, r.bana)
                                   .arg(forraAvd)
                                   .arg(vinnare.join(QStringLiteral(" och ")), vinnare.first());
        };
        while (q.next()) {
            const int n = q.value(0).toInt();
            // Only the first row of a leg sets its columns; later ones just add their post to
            // vinnare. On the first row the list is still empty, so dodlopp reports nothing.
            if (n != forraAvd) {
                dodlopp();
                forraAvd = n;
                vinnare.clear();
                // Leg 3 gives 12, so its columns are 12 to 17. The query's limit of 1 to 8 keeps
                // the index within the 48.
                const int b = (n - 1) * AntalFalt;
                nya[b] = q.value(1);
                nya[b + 1] = q.value(2);
                nya[b + 2] = q.value(3);
                nya[b + 3] = q.value(4);
                nya[b + 4] = q.value(5);
                nya[b + 5] = q.value(6);
            }
            vinnare << q.value(1).toString();
        }
        // The last leg has no following leg to trigger its report.
        dodlopp();
        q.finish();

        QStringList satt;
        QVariantList varden;
        for (int i = 0; i < kolumner.size(); ++i) {
            const QVariant &a = r.varden.at(i), &b = nya.at(i);
            // Position 2 of each leg, progv, is compared with its decimals, the other five as
            // whole numbers. NULL equals only NULL.
            const bool lika = (a.isNull() && b.isNull())
                || (!a.isNull() && !b.isNull()
                    && (i % AntalFalt == 2 ? a.toDouble() == b.toDouble() : a.toLongLong() == b.toLongLong()));
            if (lika)
                continue;
            satt << kolumner.at(i) + QStringLiteral(" = ?");
            varden << b;
        }
        if (satt.isEmpty())
            continue;
        varden << r.id;
        db.execAffected(QStringLiteral("UPDATE utd SET %1 WHERE id = ?").arg(satt.join(QStringLiteral(", "))), varden);
        ++ut.changed;
    }
    return ut;
}
