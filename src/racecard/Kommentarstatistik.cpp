/*
 * Keeps the success figures of the comment rules in `kommreg`, derived from the hits in
 * `kommstat`. berakna wraps beraknaEnhet, which clears the figures, brings placings and odds from
 * the starts into the hits, sums them per rule, derives percentages and ranks, and writes each
 * rule back. regler reads the result for display and is also the working copy during the
 * calculation. sparaTexter changes only the rules' texts, and sparaPlaceringar fills in placings
 * in another table, `kommentar`.
 */
#include "Kommentarstatistik.h"
#include "DatabaseJob.h"

#include "Db.h"
#include "DbError.h"
#include "Progress.h"
#include "SvenskaTal.h"
#include "Tdm.h"
#include "UnitRetry.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace Kommentarstatistik {

QString Regel::medel() const
{
    // `plac` is a sum of placings, not a single one: a sum of 35 over 10 hits gives 3.5. Without
    // hits the text is empty, which avoids a division by zero.
    return antal >= 1 ? SvenskaTal::tal(double(plac) / antal, 1) : QString();
}

QString Regel::platsproc() const
{
    // The factor 100.0 makes this a floating-point division: 1 of 3 gives 33.3, not 33.
    return antal >= 1 ? SvenskaTal::tal(plats * 100.0 / antal, 1) : QString();
}

QList<Regel> regler(Tdm &dm, Ordning ordning)
{
    // The sort text is one of four fixed strings, since a column name cannot be bound. The rule
    // number comes last so that equal values keep a fixed order.
    QString ordna = QStringLiteral("nr");
    switch (ordning) {
    case Ordning::Nr: break;
    case Ordning::Proc: ordna = QStringLiteral("proc DESC, nr"); break;
    case Ordning::Vinstkr: ordna = QStringLiteral("vinstkr DESC, nr"); break;
    case Ordning::Totproc: ordna = QStringLiteral("totproc DESC, nr"); break;
    }
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT nr, kommentar, kommentar1, kommentar2, antal, vinster, plats, ackvinstodds, "
                                              "plac, totantal, totvinster, totproc, proc, snittodds, vinstkr, sort, vinstkrsort "
                                              "FROM kommreg ORDER BY ")
                               + ordna);
    QList<Regel> ut;
    while (q.next()) {
        Regel r;
        r.nr = q.value(0).toInt();
        r.kommentar = q.value(1).toString();
        r.kommentar1 = q.value(2).toString();
        r.kommentar2 = q.value(3).toString();
        r.antal = q.value(4).toInt();
        r.vinster = q.value(5).toInt();
        r.plats = q.value(6).toInt();
        r.ackvinstodds = q.value(7).toInt();
        r.plac = q.value(8).toInt();
        r.totantal = q.value(9).toInt();
        r.totvinster = q.value(10).toInt();
        r.totproc = q.value(11).toInt();
        r.proc = q.value(12).toDouble();
        r.snittodds = q.value(13).toDouble();
        r.vinstkr = q.value(14).toDouble();
        r.sort = q.value(15).toInt();
        r.vinstkrsort = q.value(16).toInt();
        ut << r;
    }
    return ut;
}

namespace {
void beraknaEnhet(Tdm &dm, Progress &progress);
} // namespace

void berakna(Tdm &dm, Progress &progress)
{
    const DatabaseJob jobb(dm, QStringLiteral("beräkningen av kommentarstatistik"));
    const Db &db = dm.db();
    ProgressScope scope(progress);
    // The whole statistics is one unit: a deadlock, a lock wait or a lost
    // connection runs it again from the start.
    UnitRetry::run(db, [&] {
        // The progress is started inside the unit, so a repeated run counts from zero again.
        progress.start(QStringLiteral(" Kommentarstatistik"), 24);
        beraknaEnhet(dm, progress);
    });
}

namespace {
void beraknaEnhet(Tdm &dm, Progress &progress)
{
    const Db &db = dm.db();
    // The figures are cleared first and filled in again at the end, so the steps between belong to
    // one unit. advance()'s answer is not used in this function, so a request to stop does not end
    // it halfway.
    db.exec(QStringLiteral("UPDATE kommreg SET antal = 0, vinster = 0, vinstkr = 0, vinstkrsort = 0, ackvinstodds = 0, plats = 0, "
                           "plac = 0, proc = 0, snittodds = 0, sort = 0, totantal = 0, totvinster = 0"));
    progress.advance();
    // The placings and final odds of the hits whose races have been run.
    db.exec(QStringLiteral("UPDATE kommstat k JOIN prog p ON p.tvlid = k.tvlid AND p.spar = k.spar SET k.plac = p.plac "
                           "WHERE (k.plac IS NULL OR k.plac = '') AND p.plac IS NOT NULL AND p.plac <> ''"));
    progress.advance();
    // A hit's odds are its start's final odds: they are known once the race
    // has been run, and they replace any odds a run took before that. A hit
    // whose race has not been run has none yet.
    db.exec(QStringLiteral("UPDATE kommstat k JOIN prog p ON p.tvlid = k.tvlid AND p.spar = k.spar "
                           "SET k.odds = IF(p.plac IS NOT NULL AND p.plac <> '', p.v25, NULL) "
                           "WHERE NOT (k.odds <=> IF(p.plac IS NOT NULL AND p.plac <> '', p.v25, NULL))"));
    progress.advance();
    // This has to follow the copying of placings above and come before the next statement, which
    // converts only the digits 1 to 9. The three marks thus count as a ninth place in the sum
    // behind the average.
    db.exec(QStringLiteral("UPDATE kommstat SET plac = '9' WHERE plac IN ('0', 'O', 'd')"));
    progress.advance();
    // CAST turns the text into a number that can be summed. A placing text outside this list
    // leaves `numplac` as it was.
    db.exec(QStringLiteral("UPDATE kommstat SET numplac = CAST(plac AS UNSIGNED) WHERE plac IN ('1','2','3','4','5','6','7','8','9')"));
    progress.advance();

    struct Tal
    {
        // The order of the fields must match columns 1 to 7 of the query below, because the rows
        // are filled in by position. The first two cover all hits of a rule, the others only those
        // with typ 1 or higher.
        int totantal = 0, totvinster = 0, antal = 0, vinster = 0, plats = 0, ackvinstodds = 0, plac = 0;
    };
    QHash<int, Tal> tal;
    {
        // "A placing" is a non-empty plac, as stored.
        QSqlQuery q = db.exec(QStringLiteral(
            "SELECT kommid, "
            "SUM(plac IS NOT NULL AND plac <> ''), "
            "SUM(plac = '1'), "
            "SUM(typ >= 1 AND plac IS NOT NULL AND plac <> ''), "
            "SUM(typ >= 1 AND plac = '1'), "
            "SUM(typ >= 1 AND plac IN ('1', '2', '3')), "
            "COALESCE(SUM(CASE WHEN typ >= 1 AND plac = '1' THEN odds END), 0), "
            "COALESCE(SUM(CASE WHEN typ >= 1 AND plac IS NOT NULL AND plac <> '' THEN numplac END), 0) "
            "FROM kommstat WHERE kommid BETWEEN 1 AND 20 GROUP BY kommid"));
        // Each SUM over a condition counts the hits for which it is true. If a sum has only nulls
        // to add it is null itself, and toInt() makes that 0.
        while (q.next())
            tal.insert(q.value(0).toInt(), Tal{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                                               q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt()});
    }
    // The grouped query did the counting for all rules in one go, so these steps are reported
    // together.
    for (int i = 0; i < 15; ++i)
        progress.advance();

    // Reading in rule-number order matters: the ranking below leaves ties in the order of this
    // list.
    QList<Regel> rader = regler(dm, Ordning::Nr);
    for (Regel &r : rader) {
        // A rule without hits, or with a number outside 1 to 20, gets zeros. The range is the same
        // as in the query.
        const Tal x = r.nr >= 1 && r.nr <= 20 ? tal.value(r.nr) : Tal{};
        r.totantal = x.totantal;
        r.totvinster = x.totvinster;
        r.antal = x.antal;
        r.vinster = x.vinster;
        r.plats = x.plats;
        r.ackvinstodds = x.ackvinstodds;
        r.plac = x.plac;
        // With 40 hits and 10 wins this gives 25. The zero test keeps a rule without placed hits
        // from dividing by zero.
        r.proc = r.antal > 0 ? double(r.vinster) / r.antal * 100 : 0;
        if (r.totantal > 0)
            r.totproc = int(std::lround(double(r.totvinster) / r.totantal * 100));
        r.snittodds = r.vinster > 0 ? double(r.ackvinstodds) / r.vinster : 0;
        // With 40 hits, 10 wins and summed winning odds of 320, `snittodds` is 32 and this gives
        // 10 * 32 - 40 * 10 = -80. Scaled to 100 hits below, it becomes -200, so rules with few
        // and many hits can be compared.
        r.vinstkr = r.vinster * r.snittodds - r.antal * 10.0;
        if (r.antal > 0)
            r.vinstkr = r.vinstkr * 100 / r.antal;
    }
    // Ranks: equal values keep the rule-number order.
    QList<int> index(rader.size());
    for (int i = 0; i < index.size(); ++i)
        index[i] = i;
    // Sorts a copy of the indexes and not the rules, so `rader` stays in number order for the
    // second ranking. Values of 20, 35 and 20 for rules 1, 2 and 3 give the ranks 2, 1 and 3.
    auto rangordna = [&](auto varde, auto satt) {
        QList<int> ix = index;
        std::stable_sort(ix.begin(), ix.end(), [&](int a, int b) { return varde(rader.at(a)) > varde(rader.at(b)); });
        for (int k = 0; k < ix.size(); ++k)
            satt(rader[ix.at(k)], k + 1);
    };
    rangordna([](const Regel &r) { return r.proc; }, [](Regel &r, int k) { r.sort = k; });
    rangordna([](const Regel &r) { return r.vinstkr; }, [](Regel &r, int k) { r.vinstkrsort = k; });
    for (const Regel &r : std::as_const(rader))
        db.exec(QStringLiteral("UPDATE kommreg SET antal = ?, vinster = ?, plats = ?, ackvinstodds = ?, plac = ?, totantal = ?, "
                               "totvinster = ?, totproc = ?, proc = ?, snittodds = ?, vinstkr = ?, sort = ?, vinstkrsort = ? "
                               "WHERE nr = ?"),
                {r.antal, r.vinster, r.plats, r.ackvinstodds, r.plac, r.totantal, r.totvinster, r.totproc, r.proc, r.snittodds,
                 r.vinstkr, r.sort, r.vinstkrsort, r.nr});
    for (int i = 0; i < 3; ++i)
        progress.advance();
}
} // namespace

QList<double> vinstandelar(const QList<Regel> &regler)
{
    // Rule n is at index n - 1, and a rule missing from the list keeps 0.
    QList<double> v(20, 0.0);
    for (const Regel &r : regler)
        if (r.nr >= 1 && r.nr <= 20)
            v[r.nr - 1] = double(int(r.proc));
    return v;
}

void sparaTexter(Tdm &dm, const QList<Regel> &regler)
{
    const Db &db = dm.db();
    // The commit comes after the last rule, so a statement that throws on the way skips it and the
    // texts are not saved in part.
    Transaction t(db);
    for (const Regel &r : regler)
        db.exec(QStringLiteral("UPDATE kommreg SET kommentar = ?, kommentar1 = ?, kommentar2 = ? WHERE nr = ?"),
                {r.kommentar.left(60), r.kommentar1.left(60), r.kommentar2.left(60), r.nr});
    t.commit();
}

Placeringar sparaPlaceringar(Tdm &dm, Progress &progress)
{
    const Db &db = dm.db();
    // The rows are collected first, which closes the query before the updates start and gives the
    // progress its total.
    QList<std::pair<int, std::pair<int, int>>> rader;
    {
        // Every writer of comment texts leaves plac NULL until this run
        // fills it; an empty text means the same. A race's heading has no
        // start and so no placing to take.
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, tvlid, spar FROM kommentar WHERE (plac IS NULL OR plac = '') "
                                             "AND spar IS NOT NULL ORDER BY id"));
        while (q.next())
            rader << std::pair{q.value(0).toInt(), std::pair{q.value(1).toInt(), q.value(2).toInt()}};
    }
    ProgressScope scope(progress);
    progress.start(QStringLiteral(" Placeringar"), int(rader.size()));
    Placeringar r;
    for (const auto &[id, lopp] : rader) {
        // A refusal ends the run with its reason; the rows done stand, and the next run takes the rest.
        const QString plac = dm.getplacering(lopp.first, lopp.second);
        // A start without a placing leaves the row as it is, so the next run's query finds it
        // again. `sparade` therefore counts the rows filled, not those looked at.
        if (!plac.isEmpty()) {
            db.exec(QStringLiteral("UPDATE kommentar SET plac = ? WHERE id = ?"), {plac.left(2), id});
            ++r.sparade;
        }
        // The stop is looked at after the row in hand has been dealt with, so `sparade` already
        // includes it when `avbruten` is set.
        if (!progress.advance()) {
            r.avbruten = true;
            break;
        }
    }
    return r;
}

} // namespace Kommentarstatistik
