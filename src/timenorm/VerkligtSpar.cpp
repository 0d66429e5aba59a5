/*
 * Copies the actual post, drawn post and handicap class of a period's volt starts to the matching
 * lines in `lopp`, and holds small helpers for typed times and handicaps. The run reads the
 * starts, reads the past-race lines into a hash, compares the two in memory and only then opens a
 * transaction for the updates. The public `verkligtspar` wraps this unit in a retry, so the unit
 * keeps its results in local variables and builds them afresh on each attempt.
 */
#include "VerkligtSpar.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "Db.h"
#include "DbError.h"
#include "KmTid.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QHash>
#include <QSqlQuery>

#include <vector>

QString provtidUtanKomma(const QString &tid)
{
    return kmTimeStoredForm(tid);
}

// With an A in the text only two characters are tested, as the letter may be the third: "15a" is
// judged by "15", while "152" is judged by all three.
bool provtidGiltig(const QString &tid)
{
    const QString t = tid.toUpper();
    return numerisk(t.left(t.contains(u'A') ? 2 : 3));
}

// Only exact distances have a class, so 30 or 120 m gives 0, the same as no handicap.
int tillaggsklass(int meter)
{
    switch (meter) {
    case 20: return 1;
    case 40: return 2;
    case 60: return 3;
    case 80: return 4;
    case 100: return 5;
    default: return 0;
    }
}

namespace {
VerkligtSparResultat verkligtsparEnhet(Tdm &dm, const QString &from, const QString &tom, Progress &progress,
                                       const std::function<void(int, const QString &)> &panel)
{
    const DatabaseJob jobb(dm, QStringLiteral("beräkningen av verkliga startspår"));
    // `panel` may be empty, and calling an empty `std::function` throws, so the status texts all
    // go through this check.
    auto visa = [&](int p, const QString &t) {
        if (panel)
            panel(p, t);
    };
    VerkligtSparResultat res;
    visa(1, QStringLiteral(" Öppnar tabell Lopp"));
    struct Start
    {
        QString datum, bana, lopp;
        int horseid, spar, v43;
        QVariant verklspar;
    };
    std::vector<Start> starter;
    {
        // The sort order matters beyond the status texts: the last row read is reported as the
        // last start in `res.sista`.
        QSqlQuery q = dm.db().exec(
            QStringLiteral("SELECT t.datum, t.bana, t.lopp, p.horseid, p.spar, p.v43, p.verklspar "
                           "FROM tvl t JOIN prog p ON p.tvlid = t.id "
                           "WHERE t.startsatt = 'V' AND t.datum >= ? AND t.datum <= ? "
                           "ORDER BY t.datum, t.bana, t.lopp, p.spar"),
            {from, tom});
        while (q.next())
            starter.push_back({sqlDateText(q.value(0)), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt(),
                               q.value(4).toInt(), q.value(5).toInt(), q.value(6)});
    }
    ProgressScope scope(progress);
    progress.start(QString(), int(starter.size()));

    // The separators keep neighbouring fields from running together, as in "12|2020-05-01|B|3".
    // Both queries pass their dates through `sqlDateText`, so that equal dates give equal text
    // here.
    auto nyckel = [](int horseid, const QString &datum, const QString &bana, const QString &lopp) {
        return QString::number(horseid) + u'|' + datum + u'|' + bana + u'|' + lopp;
    };
    struct Rad
    {
        int id;
        QVariant verklspar;
    };
    QHash<QString, Rad> rader;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, horseid, datum, bana, lopp, verklspar FROM lopp"));
        while (q.next()) {
            const QString k = nyckel(q.value(1).toInt(), sqlDateText(q.value(2)), q.value(3).toString(), q.value(4).toString());
            // The first line of a horse's race is the one the in-memory search finds.
            if (!rader.contains(k))
                rader.insert(k, {q.value(0).toInt(), q.value(5)});
        }
    }

    struct Andring
    {
        int id;
        QVariant verklspar;
        int spar, tillagg;
    };
    std::vector<Andring> andringar;
    int n = 0;
    for (const Start &s : starter) {
        ++n;
        if (n % 1000 == 0) {
            visa(1, u' ' + s.datum);
            visa(2, u' ' + s.bana + u' ' + s.lopp);
            visa(3, u' ' + QString::number(n));
        }
        // Stands before the skips below, so that the bar counts every start and reaches the total
        // set from `starter.size()`.
        progress.advance();
        auto it = rader.find(nyckel(s.horseid, s.datum, s.bana, s.lopp));
        // A start whose actual post is not known has nothing to give: it would only
        // wipe what the line knows.
        if (it == rader.end() || s.verklspar.isNull())
            continue;
        // A line with no post yet counts as different. When the posts agree the line is left out
        // altogether, even if its `spar` or `tillagg` differs from the start's.
        if (!it->verklspar.isNull() && it->verklspar.toInt() == s.verklspar.toInt())
            continue;
        andringar.push_back({it->id, s.verklspar, s.spar, tillaggsklass(s.v43)});
        // The line in memory takes the new post at once, so a second start with the same key is
        // compared with it and adds another change only if its post differs.
        it->verklspar = s.verklspar;
    }
    res.starter = int(starter.size());
    if (!andringar.empty()) {
        visa(1, QStringLiteral(" Lagrar i databas"));
        // All lines or none; a refusal ends the run with its reason, before it says it is done.
        Transaction tx(dm.db());
        for (const Andring &a : andringar)
            dm.db().execKept(QStringLiteral("UPDATE lopp SET verklspar = ?, spar = ?, tillagg = ? WHERE id = ?"),
                             {a.verklspar, a.spar, QString::number(a.tillagg), a.id});
        tx.commit();
        // Set after the commit, so the count is given only for changes that were stored.
        res.andrade = int(andringar.size());
    }
    // `back()` on an empty vector is undefined, so a period without starts leaves `sista` empty.
    if (!starter.empty()) {
        const Start &s = starter.back();
        res.sista = s.datum + u' ' + s.bana + u' ' + s.lopp;
        visa(1, u' ' + s.datum);
        visa(2, u' ' + s.bana + u' ' + s.lopp);
    }
    visa(3, QStringLiteral(" KLART!"));
    return res;
}
} // namespace

VerkligtSparResultat verkligtspar(Tdm &dm, const QString &from, const QString &tom, Progress &progress,
                                  const std::function<void(int, const QString &)> &panel)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return verkligtsparEnhet(dm, from, tom, progress, panel); });
}
