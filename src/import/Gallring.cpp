/*
 * Deletes old race days with their races and thins out odds snapshots. One choice, an Urval,
 * drives the pruning of days: dagvillkor turns it into an SQL condition that both omfang and
 * gallra use, so the counts in the question and the deletion select by the same rule. omfang and
 * gallra do not test the choice themselves, so kontrollera has to be asked first. gallra then
 * works day by day and adds up rows per table, which rapport puts into words. gallraOdds stands
 * apart and takes only a period and a number.
 */
#include "Gallring.h"

#include "CountedWord.h"
#include "Db.h"
#include "DbError.h"
#include "Progress.h"
#include "RaceRows.h"
#include "Tdm.h"
#include "UnitEnds.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>

namespace Gallring {

namespace {

// The chosen race days as a condition on `alias` (tvldag, "d" unless told) and its bound values.
QPair<QString, QVariantList> dagvillkor(const Urval &u, const QString &alias = QStringLiteral("d"))
{
    // The bound values are added in the order of their question marks: the two dates first, then
    // the track or the types.
    QString sql = QStringLiteral("d.datum BETWEEN ? AND ?");
    QVariantList v{u.from.toString(Qt::ISODate), u.tom.toString(Qt::ISODate)};
    // A chosen track outranks the ticked types. With neither a track nor a type missing from the
    // ticks, no type condition is added, so days of a type outside spelformer() are taken too.
    if (!u.bana.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND d.bana = ?");
        v << u.bana.trimmed();
    } else if (u.typer.size() < spelformer().size()) {
        QStringList fragor;
        for (const QString &t : u.typer)
            if (spelformer().contains(t)) {
                // At least one ticked type has to be in spelformer(), or the list comes out as an
                // empty IN ().
                fragor << QStringLiteral("?");
                v << t;
            }
        sql += QStringLiteral(" AND d.typ IN (%1)").arg(fragor.join(QStringLiteral(", ")));
    }
    // The condition is written for "d." and renamed afterwards. The track and the types are bound
    // values, so the replacement can't touch them.
    sql.replace(QStringLiteral("d."), alias + QLatin1Char('.'));
    return {sql, v};
}

// A race (`t`) belongs to every race day of its date and track: a V5 day and a V64 day on one track share the
// track's races. The races that go are those of the chosen days that no kept day shares; its bound values are the
// choice's twice.
QPair<QString, QVariantList> loppSomGar(const Urval &u)
{
    const auto [valda, v] = dagvillkor(u, QStringLiteral("d"));
    const auto [kvar, v2] = dagvillkor(u, QStringLiteral("k"));
    // With a V5 and a V64 day on one track and only V5 chosen, the V64 row makes the second EXISTS
    // true and the races stay. COALESCE counts a day whose condition is NULL, such as one without
    // a type, as kept; a bare NOT would give NULL and overlook it.
    return {QStringLiteral("EXISTS (SELECT 1 FROM tvldag d WHERE d.datum = t.datum AND d.bana = t.bana AND %1) AND NOT "
                           "EXISTS (SELECT 1 FROM tvldag k WHERE k.datum = t.datum AND k.bana = t.bana AND NOT "
                           "COALESCE((%2), FALSE))")
                .arg(valda, kvar),
            v + v2};
}

} // namespace

const QStringList &spelformer()
{
    static const QStringList s{QStringLiteral("V75"), QStringLiteral("V65"), QStringLiteral("V64"),
                               QStringLiteral("V5"),  QStringLiteral("V4"),  QStringLiteral("V86")};
    return s;
}

QString kontrollera(const Urval &u)
{
    if (u.bana.trimmed().isEmpty() && u.typer.isEmpty())
        return QStringLiteral("Välj tävlingar som ska gallras");
    // Equal dates pass: they make a period of one day, the only period a chosen track allows.
    if (!u.from.isValid() || !u.tom.isValid() || u.from > u.tom)
        return QStringLiteral("Tidsperioden är inte en period");
    if (!u.bana.trimmed().isEmpty() && u.from != u.tom)
        return QStringLiteral("Tidsperiod högst 1 dag om bana är vald");
    return QString();
}

Omfang omfang(Tdm &dm, const Urval &u)
{
    const auto [villkor, v] = dagvillkor(u);
    // Days and races need separate conditions: a chosen day may go while its races stay for
    // another day, so `lopp` can be 0 when `dagar` is not.
    const auto [lopp, lv] = loppSomGar(u);
    Omfang o;
    o.dagar = dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag d WHERE ") + villkor, v).toInt();
    o.lopp = dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvl t WHERE ") + lopp, lv).toInt();
    o.starter =
        dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE ") + lopp, lv).toInt();
    return o;
}

int antalDagar(Tdm &dm)
{
    return dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag")).toInt();
}

QString fraga(const Urval &u, const Omfang &o)
{
    QString vad;
    if (!u.bana.trimmed().isEmpty()) {
        vad = QStringLiteral("bana ") + u.bana.trimmed();
    } else {
        QStringList typer;
        // Walking spelformer() instead of the ticks gives the names a fixed order, whatever order
        // they were ticked in.
        for (const QString &t : spelformer())
            if (u.typer.contains(t))
                typer << t;
        vad = typer.join(QStringLiteral(", "));
    }
    return QStringLiteral("OK att starta gallring av ") + vad + QStringLiteral(" för perioden ") + u.from.toString(Qt::ISODate)
           + QStringLiteral(" tom ") + u.tom.toString(Qt::ISODate) + QStringLiteral(" ?\n\n")
           + QStringLiteral("%1 med %2 och %3 tas bort, med loppens odds, kommentarer, "
                            "summor, ekvationstermer, priser, strukna, spelstopp och kuskbyten. Utdelningar, tidigare lopp, "
                            "noteringar, sparade system och registren ändras inte.")
                 .arg(tavlingsdagar.count(o.dagar), CountedWord{QStringLiteral("lopp"), QStringLiteral("lopp")}.count(o.lopp),
                      CountedWord{QStringLiteral("start"), QStringLiteral("starter")}.count(o.starter));
}

Resultat gallra(Tdm &dm, const Urval &u, Progress *progress)
{
    const Db &db = dm.db();
    const auto [villkor, v] = dagvillkor(u);
    struct Dag
    {
        int id;
        QString datum, bana, namn;
    };
    // The days are read into a list before the first transaction, so the deletions don't run while
    // this query is still being stepped through.
    QList<Dag> valda;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT d.id, d.datum, d.bana, d.typ FROM tvldag d WHERE ") + villkor
                                  + QStringLiteral(" ORDER BY d.datum, d.bana, d.id"),
                              v);
        while (q.next()) {
            const QString datum = q.value(1).toDate().toString(Qt::ISODate);
            valda.append({q.value(0).toInt(), datum, q.value(2).toString(),
                          QStringList{datum, q.value(2).toString(), q.value(3).toString()}.join(u' ')});
        }
    }

    const QString loppen = QStringLiteral("t.datum = ? AND t.bana = ?");
    // Every row that names one of the races by its id goes with it (RaceRows.h); the races last.
    QList<QPair<QString, QString>> steg;
    for (const RaceTable &t : raceTables())
        steg.append({t.table, QStringLiteral("DELETE x FROM %1 x JOIN tvl t ON t.id = x.%2 WHERE ").arg(t.table, t.column) + loppen});
    // The deletes above find their rows by joining to tvl. With the races gone first, they would
    // match nothing and leave their rows behind.
    steg.append({QStringLiteral("tvl"), QStringLiteral("DELETE t FROM tvl t WHERE ") + loppen});
    // The rows that name the race day itself by its id.
    QList<QPair<QString, QString>> dagsteg;
    for (const RaceTable &t : raceDayTables())
        dagsteg.append({t.table, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(t.table, t.column)});

    // One zero entry per table, in the same order as each day's counts are filled below: race
    // tables, day tables, tvldag. The sums are added by position, so the two orders must stay
    // alike.
    Resultat r;
    for (const auto &[tabell, sql] : steg)
        r.antal << qMakePair(tabell, 0);
    for (const auto &[tabell, sql] : dagsteg)
        r.antal << qMakePair(tabell, 0);
    r.antal << qMakePair(QStringLiteral("tvldag"), 0);
    NullProgress ingen;
    Progress &p = progress ? *progress : ingen;
    ProgressScope scope(p);
    p.start(QStringLiteral(" Radering av ") + tavlingsdagar.count(valda.size()), int(valda.size()));
    // One race day, one transaction: a day is gone whole or still whole, whatever stops the run.
    for (const Dag &d : valda) {
        try {
            Transaction tx(db);
            Antal dag;
            // The races go with the last day of their date and track; a kept day keeps them.
            const bool delade = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag WHERE datum = ? AND bana = ? AND id <> ?"),
                                          {d.datum, d.bana, d.id})
                                    .toInt()
                                > 0;
            for (const auto &[tabell, sql] : steg)
                dag << qMakePair(tabell, delade ? 0 : db.execAffected(sql, {d.datum, d.bana}));
            for (const auto &[tabell, sql] : dagsteg)
                dag << qMakePair(tabell, db.execAffected(sql, {d.id}));
            dag << qMakePair(QStringLiteral("tvldag"), db.execAffected(QStringLiteral("DELETE FROM tvldag WHERE id = ?"), {d.id}));
            tx.commit();
            // Added only after the commit, so a day that is rolled back leaves no trace in the
            // totals.
            for (qsizetype i = 0; i < dag.size(); ++i)
                r.antal[i].second += dag[i].second;
            ++r.dagar;
        } catch (const DbError &e) {
            r.fel << d.namn + QStringLiteral(": ") + e.text();
        }
        // Asked after failed days as well, and outside the transaction, so a stop never cuts a day
        // in two.
        if (!p.advance()) {
            r.avbruten = true;
            break;
        }
    }
    // The data module's copies (the per-race sums, the race days) may hold
    // rows that are gone: the next import would write into those.
    if (r.dagar > 0)
        TdmCopies::rowsDeleted(dm);
    return r;
}

int gallraOdds(Tdm &dm, const QDate &from, const QDate &tom, int behall)
{
    // Without this, a `behall` of 0 would rank no snapshot and delete nothing anyway; the return
    // spares the transaction.
    if (behall < 1)
        return 0;
    Transaction t(dm.db());
    // The inner query ranks each race's snapshots by `kr`, and `grans` is the smallest among the
    // first `behall`. With 500, 400, 400, 300 and `behall` 2, `grans` is 400: both 400s stay and
    // 300 goes. A race with no more than `behall` ranked snapshots loses none. Rows without `kr`
    // are not ranked and stay, since NULL is never below the limit. The extra level is needed
    // because a row number can't be tested in the WHERE of the query that computes it.
    const int n = dm.db().execAffected(
        QStringLiteral("DELETE o FROM odds o JOIN ("
                       "  SELECT tvlid, MIN(kr) AS grans FROM ("
                       "    SELECT o2.tvlid, o2.kr, ROW_NUMBER() OVER (PARTITION BY o2.tvlid ORDER BY o2.kr DESC) AS nr"
                       "    FROM odds o2 JOIN tvl t ON t.id = o2.tvlid"
                       "    WHERE o2.kr IS NOT NULL AND EXISTS (SELECT 1 FROM tvldag d WHERE d.datum = t.datum AND "
                       "      d.bana = t.bana AND d.datum BETWEEN ? AND ?)"
                       "  ) x WHERE nr <= ? GROUP BY tvlid"
                       ") g ON g.tvlid = o.tvlid WHERE o.kr < g.grans"),
        {from.toString(Qt::ISODate), tom.toString(Qt::ISODate), behall});
    t.commit();
    return n;
}

QString rapport(const Antal &a)
{
    // What each table holds, in the user's words.
    static const QHash<QString, QString> namn{
        {QStringLiteral("prog"), QStringLiteral("Starter")},
        {QStringLiteral("odds"), QStringLiteral("Odds")},
        {QStringLiteral("kommentar"), QStringLiteral("Kommentarer")},
        {QStringLiteral("tvlsum"), QStringLiteral("Loppens summor")},
        {QStringLiteral("tvlkva"), QStringLiteral("Loppens kvadratsummor")},
        {QStringLiteral("tvlmlr"), QStringLiteral("Ekvationstermer")},
        {QStringLiteral("struken"), QStringLiteral("Strukna")},
        {QStringLiteral("stoppspel"), QStringLiteral("Spelstopp")},
        {QStringLiteral("kuskbyte"), QStringLiteral("Kuskbyten")},
        {QStringLiteral("pris"), QStringLiteral("Priser")},
        {QStringLiteral("kommstat"), QStringLiteral("Kommentarstatistik")},
        {QStringLiteral("vinnare"), QStringLiteral("Ekvationernas vinnare")},
        {QStringLiteral("oddslarm"), QStringLiteral("Oddslarm")},
        {QStringLiteral("ddais"), QStringLiteral("DD-odds")},
        {QStringLiteral("ddaishuv"), QStringLiteral("DD-oddshuvuden")},
        {QStringLiteral("ddodds"), QStringLiteral("Sparade DD-odds")},
        {QStringLiteral("ddoddshuv"), QStringLiteral("Sparade DD-oddshuvuden")},
        {QStringLiteral("tvl"), QStringLiteral("Lopp")},
        {QStringLiteral("tvldag"), QStringLiteral("Tävlingsdagar")},
    };
    const CountedWord rad{QStringLiteral("rad"), QStringLiteral("rader")};
    QStringList rader;
    // The lines follow the order of `a`, tables with 0 rows included; a table without a word above
    // is shown by its own name.
    for (const auto &[tabell, n] : a)
        rader << namn.value(tabell, tabell) + QStringLiteral(": ") + rad.count(n);
    return rader.join(u'\n');
}

} // namespace Gallring
