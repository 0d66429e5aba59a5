/*
 * Counts wins and starts per driver and track from `prog` into `kuskban`, and reads one track's
 * rows back sorted for display. The server does the grouping and the percent in one INSERT ...
 * SELECT; laddakuskban just sorts and adds names, so its figures are as old as the latest
 * kuskstatistik run. kontrolleradagar checks a typed number of days, and sparakuskdgr keeps a
 * number of days in the data module and the settings row.
 */
#include "Kuskstatistik.h"

#include "Clock.h"
#include "Db.h"
#include "DbError.h"
#include "Tdm.h"

#include <QDate>
#include <QSqlQuery>

const QStringList &kuskbanor()
{
    static const QStringList b{
        QStringLiteral("Solvalla"),  QStringLiteral("Åby"),       QStringLiteral("Jägersro"),   QStringLiteral("Axevalla"),
        QStringLiteral("Bergsåker"), QStringLiteral("Eskilstuna"), QStringLiteral("Färjestad"), QStringLiteral("Gävle"),
        QStringLiteral("Hagmyren"),  QStringLiteral("Halmstad"),  QStringLiteral("Kalmar"),     QStringLiteral("Mantorp"),
        QStringLiteral("Romme"),     QStringLiteral("Örebro"),    QStringLiteral("Arvika"),     QStringLiteral("Bollnäs"),
        QStringLiteral("Boden"),     QStringLiteral("Dannero"),   QStringLiteral("Oviken"),     QStringLiteral("Lindesberg"),
        QStringLiteral("Lycksele"),  QStringLiteral("Rättvik"),   QStringLiteral("Skellefteå"), QStringLiteral("Solänget"),
        QStringLiteral("Tingsryd"),  QStringLiteral("Umeå"),      QStringLiteral("Visby"),      QStringLiteral("Åmål"),
        QStringLiteral("Årjäng"),    QStringLiteral("Östersund")};
    return b;
}

int kuskstatistik(Tdm &dm, int dagar)
{
    const Db &db = dm.db();
    const int tvlid = dm.gettvlidminus(dagar);
    Transaction tx(db);
    // DELETE and not TRUNCATE, which in MySQL commits on its own and would split the transaction.
    // The percent below is cut to a whole number: 2 wins in 3 starts give 200 DIV 3 = 66. A group
    // holds at least one start, so the divisor is never 0.
    db.exec(QStringLiteral("DELETE FROM kuskban"));
    // Numbered over every pair, those without a track included, so that the
    // stored pairs keep the numbers they were met in.
    const int n = db.execAffected(
        QStringLiteral("INSERT INTO kuskban (id, bana, kusk, segrar, starter, proc) "
                       "SELECT nr, bana, kusk, segrar, starter, segrar * 100 DIV starter FROM ("
                       "SELECT ROW_NUMBER() OVER (ORDER BY MIN(id)) AS nr, bana, kusk, SUM(plac = '1') AS segrar, "
                       "COUNT(*) AS starter FROM prog WHERE tvlid >= ? AND plac <> '' GROUP BY bana, kusk) x "
                       "WHERE COALESCE(bana, '') <> ''"),
        {tvlid});
    tx.commit();
    return n;
}

void sparakuskdgr(Tdm &dm, int dagar)
{
    if (dagar == dm.kuskdgr)
        return;
    dm.kuskdgr = dagar;
    dm.db().exec(QStringLiteral("UPDATE installning SET kuskdgr = ? WHERE id = 1"), {dagar});
}

QString kontrolleradagar(const QString &text, int sedan)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("Antal dagar måste anges");
    // Digits alone pass, so a sign, a decimal comma or a space between digits is refused.
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return QStringLiteral("Enbart siffror kan användas");
    if (t.toInt() > sedan)
        return QStringLiteral("Max antal dagar är ") + QString::number(sedan);
    return {};
}

QList<KuskbanRad> laddakuskban(const Db &db, const QString &bankod, bool procentordning)
{
    QList<KuskbanRad> r;
    // LEFT JOIN keeps a driver missing from `kusk`, with an empty name. Equal wins or percents are
    // ordered by b.id, which keeps the list the same from load to load.
    QSqlQuery q = db.exec(QStringLiteral("SELECT b.kusk, k.namn, b.segrar, b.starter, b.proc FROM kuskban b "
                                         "LEFT JOIN kusk k ON k.nr = b.kusk WHERE b.bana = ? ORDER BY ")
                              + (procentordning ? QStringLiteral("b.proc DESC, b.id") : QStringLiteral("b.segrar DESC, b.id")),
                          {bankod});
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()});
    return r;
}
