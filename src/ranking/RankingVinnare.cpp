/*
 * Reads the winners of a period with the value and rank one model gave them, and builds the code
 * that names a selection. vinnare and urvalskod both ask vald whether a choice was made, so an
 * empty text and "Z" mean the same in the query and in the code. vinnare builds its SQL text and
 * the list of bound values side by side, and the two must stay in the same order. bankoder stands
 * apart and reads the track codes.
 */
#include "RankingVinnare.h"
#include "DivisionExclusion.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>
#include <QVariant>

namespace RankingVinnare {

namespace {
bool vald(const QString &s)
{
    return !s.isEmpty() && s != QLatin1String("Z");
}
} // namespace

// Start method "A", distance "Z", division "C" and track "S" give "AZCZS": the fourth letter stays
// "Z" and the track follows it. With nothing chosen the code is "ZZZZZ".
QString urvalskod(const Urval &u)
{
    QString kod = QStringLiteral("ZZZZ");
    if (vald(u.startsatt))
        kod[0] = u.startsatt.at(0);
    if (vald(u.distans))
        kod[1] = u.distans.at(0);
    if (vald(u.division))
        kod[2] = u.division.at(0);
    return kod + (vald(u.bana) ? u.bana : QStringLiteral("Z"));
}

QList<Rad> vinnare(Tdm &dm, const Urval &u, int beroende)
{
    // Column names from these two fixed pairs only.
    const bool plac = beroende == 1;
    const QString rank = plac ? QStringLiteral("prog.`rank`") : QStringLiteral("prog.ranktid");
    const QString varde = plac ? QStringLiteral("prog.pvalue") : QStringLiteral("prog.tidsrank");
    // arg fills both places of %2. A start whose rank is NULL fails "> 0" and is left out, while
    // the LEFT JOIN keeps a winner without a horse row.
    QString sql = QStringLiteral("SELECT prog.horseid, prog.atgkod, tvl.datum, tvl.bana, tvl.lopp, prog.spar, "
                                 "tvl.startsatt, tvl.distans, tvl.division, %1 AS prognos, prog.v25 AS odds, "
                                 "%2 AS ranking, horse.namn FROM prog JOIN tvl ON tvl.id = prog.tvlid "
                                 "LEFT JOIN horse ON horse.id = prog.horseid "
                                 "WHERE prog.plac = '1' AND tvl.datum >= ? AND tvl.datum <= ? AND %2 > 0")
                      .arg(varde, rank);
    QVariantList v{isoText(u.fran), isoText(u.till)};
    const QList<QPair<QString, QString>> val{{QStringLiteral("tvl.startsatt"), u.startsatt},
                                             {QStringLiteral("tvl.distans"), u.distans},
                                             {QStringLiteral("tvl.division"), u.division},
                                             {QStringLiteral("tvl.bana"), u.bana}};
    // A chosen filter adds its placeholder and its value in the same pass, so the values follow
    // the two dates in the order of the question marks.
    for (const auto &[kolumn, varde2] : val)
        if (vald(varde2)) {
            sql += QStringLiteral(" AND ") + kolumn + QStringLiteral(" = ?");
            v << varde2;
        }
    const QStringList bort = DivisionExclusion::letters(u.bortdivisioner);
    // The letters are bound last, one for each placeholder that the size asks for.
    if (!bort.isEmpty()) {
        sql += QStringLiteral(" AND ") + DivisionExclusion::condition(QStringLiteral("tvl.division"), bort.size());
        for (const QString &c : bort)
            v << c;
    }
    sql += QStringLiteral(" ORDER BY tvl.datum, tvl.bana, tvl.lopp");
    QList<Rad> rader;
    QSqlQuery q = dm.db().exec(sql, v);
    while (q.next()) {
        Rad r;
        r.horseid = q.value(0).toInt();
        r.atgkod = q.value(1).toString();
        r.datum = isoText(q.value(2).toDate());
        r.bana = q.value(3).toString();
        r.lopp = q.value(4).toInt();
        r.spar = q.value(5).toInt();
        r.startsatt = q.value(6).toString();
        r.distans = q.value(7).toString();
        r.division = q.value(8).toString();
        r.prognos = q.value(9).toDouble();
        r.odds = q.value(10).toString();
        r.ranking = q.value(11).toInt();
        r.horse = q.value(12).toString();
        rader << r;
    }
    return rader;
}

QStringList bankoder(Tdm &dm)
{
    QStringList ut;
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT DISTINCT bankod FROM ban WHERE bankod IS NOT NULL AND bankod <> '' ORDER BY bankod"));
    while (q.next())
        ut << q.value(0).toString();
    return ut;
}

} // namespace RankingVinnare
