/*
 * Works out a time-based placing for the placed starts of one race and stores it in `prog`. Both
 * `setallstid` variants gather the starts in id order, one from a query and one from rows already
 * loaded, together with the values now stored. They pass these to `andrade`, which runs the
 * calculation in `tidsplaceringar` and keeps only results that differ from the stored ones.
 * `skriv` then sends those as one batch, and its count of refused rows is what the callers return.
 */
#include "Tidsplac.h"

#include "BatchUpdate.h"
#include "ClientDataSet.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// The handicap goes in as whole steps of 20 m: 40 m becomes "2", and integer division makes 30 m
// "1" and 10 m "0".
QString efterTillagg(const Tidsplacstart &s, const QString &distans)
{
    return tillaggstid(s.tid, QString::number(s.v43 / 20), distans);
}

bool placerad(const QString &plac)
{
    return !plac.trimmed().isEmpty();
}

// The race's changed starts in one statement. Returns the number refused.
int skriv(Tdm &dm, const QList<Tidsplacering> &rader)
{
    // The values added for a start follow the order of these column names, so a change to one list
    // must be made in the other.
    BatchUpdate b({QStringLiteral("stid"), QStringLiteral("diff"), QStringLiteral("tidsplac")});
    for (const Tidsplacering &p : rader)
        b.add(p.id, {texttillheltal(p.stid), p.diff, p.tidsplac});
    return b.writeIgnoringErrors(dm);
}

} // namespace

QList<Tidsplacering> tidsplaceringar(const QList<Tidsplacstart> &starts, const QString &distans, int tidstillagg,
                                     int oplaceradtid)
{
    QList<Tidsplacstart> ordning;
    for (const Tidsplacstart &s : starts)
        if (placerad(s.plac))
            ordning.append(s);
    // The sort is stable so that starts with equal placings keep the order they were given in.
    // That order decides which start counts as the one just before another.
    std::stable_sort(ordning.begin(), ordning.end(),
                     [](const Tidsplacstart &a, const Tidsplacstart &b) { return a.plac.trimmed() < b.plac.trimmed(); });

    // The times compare as text, as they are stored: all of them have three digits.
    QString minst = QStringLiteral("999");
    // Stays empty when no placed start has a time, which is how the code below tells that there is
    // no slowest time to build on.
    QString storst;
    QList<QString> tider;
    tider.reserve(ordning.size());
    for (const Tidsplacstart &s : ordning) {
        // An empty time is appended too, since `tider` is read by the same index as `ordning` in
        // the second pass.
        const QString t = efterTillagg(s, distans);
        tider.append(t);
        if (t.isEmpty())
            continue;
        if (t < minst)
            minst = t;
        if (t > storst)
            storst = t;
    }
    // The time given to a start without one: the slowest in the race plus `tidstillagg`. With
    // times 152 to 172 and an addition of 20 it is 192.
    const int a = storst.isEmpty() ? 0 : texttillheltal(storst) + tidstillagg;
    const int b = texttillheltal(minst);
    const int d = b;

    QList<Tidsplacering> ut;
    QString foregaende;
    for (qsizetype i = 0; i < ordning.size(); ++i) {
        const Tidsplacstart &start = ordning.at(i);
        const QString plac = start.plac.trimmed();
        // Placings are tested as text below, so "10" lies within "1" to "9" while "0" does not. An
        // empty time sorts before any other, so a handicapped start without a time also takes the
        // time of the one before it.
        QString s = tider.at(i);
        // A start with a handicap is never given a better time than the one placed just before it.
        if (s < foregaende && start.v43 / 20 >= 1 && plac >= QLatin1String("1") && plac <= QLatin1String("9"))
            s = foregaende;
        if (s.isEmpty())
            s = QString::number(a);
        // Done last, so that the winner gets the best time whatever its own says: with 155 for the
        // winner and 153 for the second, both get 153 and the winner's `diff` is 0.
        if (plac == QLatin1String("1"))
            s = minst;
        const int c = texttillheltal(s);
        Tidsplacering p;
        p.id = start.id;
        p.stid = s;
        p.diff = c - d;
        // The second test also keeps the division below from dividing by zero. With best time 152,
        // a = 192 and `oplaceradtid` 11, a time of 172 gives 20 * 10 / 40 + 1 = 6, and 192 gives
        // 11.
        if (c == d || a == b)
            p.tidsplac = 1;
        else
            p.tidsplac = double((c - d) * (oplaceradtid - 1)) / double(a - b) + 1;
        ut.append(p);
        // The adjusted time is carried on, not the start's own, so one raised time can raise
        // several handicapped starts in a row.
        foregaende = s;
    }
    return ut;
}

namespace {

// Kept as variants because a stored null must be told apart from a stored 0.
struct Lagrad
{
    QVariant stid, diff, tidsplac;
};

// The placings that differ from what the starts hold.
QList<Tidsplacering> andrade(Tdm &dm, const QList<Tidsplacstart> &starts, const QHash<int, Lagrad> &lagrat, const QString &distans)
{
    QList<Tidsplacering> ut;
    for (const Tidsplacering &p : tidsplaceringar(starts, distans, dm.tidstillagg, dm.oplaceradtid)) {
        // An id missing from `lagrat` gives null variants, and any null counts as a difference.
        // Without the null tests, a null `diff` would read as 0 and pass for the best time's
        // correct value.
        const Lagrad l = lagrat.value(p.id);
        if (!l.stid.isNull() && !l.diff.isNull() && !l.tidsplac.isNull() && l.stid.toInt() == texttillheltal(p.stid)
            && l.diff.toInt() == p.diff && l.tidsplac.toDouble() == p.tidsplac)
            continue;
        ut.append(p);
    }
    return ut;
}

} // namespace

int setallstid(Tdm &dm, const QString &tvlid, const QString &distans)
{
    QList<Tidsplacstart> starts;
    QHash<int, Lagrad> lagrat;
    {
        QSqlQuery &q = dm.preparedExec(
            QStringLiteral("SELECT id, plac, tid, v43, stid, diff, tidsplac FROM prog WHERE tvlid = ? ORDER BY id"), {tvlid});
        while (q.next()) {
            const int id = q.value(0).toInt();
            starts.append({id, q.value(1).toString(), q.value(2).toString(), q.value(3).toInt()});
            lagrat.insert(id, {q.value(4), q.value(5), q.value(6)});
        }
    }
    return skriv(dm, andrade(dm, starts, lagrat, distans));
}

int setallstid(Tdm &dm, ClientDataSet &dsprog, const QString &distans)
{
    QList<Tidsplacstart> starts;
    QHash<int, Lagrad> lagrat;
    // Remembers each id's row in `dsprog`, since sorting `starts` by id breaks the link between
    // list position and row.
    QHash<int, int> rad;
    for (int s = 0; s < dsprog.recordCount(); ++s) {
        const int id = dsprog.value(s, QStringLiteral("id")).toInt();
        rad.insert(id, s);
        starts.append({id, dsprog.value(s, QStringLiteral("plac")).toString(), dsprog.value(s, QStringLiteral("tid")).toString(),
                       dsprog.value(s, QStringLiteral("v43")).toInt()});
        lagrat.insert(id, {dsprog.value(s, QStringLiteral("stid")), dsprog.value(s, QStringLiteral("diff")),
                           dsprog.value(s, QStringLiteral("tidsplac"))});
    }
    // In the order of the ids, as the table is read.
    std::stable_sort(starts.begin(), starts.end(), [](const Tidsplacstart &a, const Tidsplacstart &b) { return a.id < b.id; });
    const QList<Tidsplacering> nya = andrade(dm, starts, lagrat, distans);
    const int vagrade = skriv(dm, nya);
    // Only the changed placings are copied back; rows that already held the right values are not
    // touched.
    for (const Tidsplacering &p : nya) {
        const int s = rad.value(p.id);
        dsprog.setLoadedValue(s, QStringLiteral("stid"), texttillheltal(p.stid));
        dsprog.setLoadedValue(s, QStringLiteral("diff"), p.diff);
        dsprog.setLoadedValue(s, QStringLiteral("tidsplac"), p.tidsplac);
    }
    return vagrade;
}
