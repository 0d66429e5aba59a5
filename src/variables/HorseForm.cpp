/*
 * Computes a horse's form figures ahead of a race from its earlier result lines: win and place
 * shares, average places, best times, winning streak and weeks since the last start. The lines
 * come newest first, from the run's in-memory copy or from one query, and a date window over them
 * is widened while it holds too few. One pass over the window gathers counts and sums, from which
 * the figures are then derived, with fallbacks where no line fits. The window cut, the streak and
 * the five-place average all depend on the newest-first order.
 */
#include "HorseForm.h"
#include "KmTimeForm.h"

#include "ClientDataSet.h"
#include "KmTid.h"
#include "RaceHistoryCache.h"
#include "Tdm.h"
#include "UnitLib.h"
#include "ExactText.h"

#include <QDate>
#include <QSqlQuery>

#include <algorithm>
#include <span>

namespace {

using Rad = RaceHistoryCache::Line;

// The horse's lines before `datum` from `fran` on, newest first, into `egna`
// unless the run's copy holds them. The bet type of the line's race day comes
// along, so that the V75 test costs no query per line.
std::span<const Rad> lasrader(Tdm &dm, int horseid, const QString &fran, const QString &datum, QList<Rad> &egna)
{
    if (const RaceHistoryCache *kopia = RaceHistoryCache::of(dm, horseid, datum)) {
        const std::span<const Rad> alla = kopia->linjer(horseid);
        size_t n = 0;
        while (n < alla.size() && !textBefore(alla[n].datum, fran))
            ++n;
        // The result views the copy's own storage and `egna` stays empty. In the query branch it
        // views `egna`, so the caller must keep that list alive and unchanged while it uses the
        // lines.
        return alla.first(n);
    }
    // LIMIT 1 holds the subquery to one value when a day and track has several `tvldag` rows. On
    // equal dates the higher id comes first, which settles which line is the newest.
    QSqlQuery &q = dm.preparedExec(
        QStringLiteral("SELECT l.datum, l.lopp, l.placering, l.distans, l.tid, "
                       "(SELECT d.typ FROM tvldag d WHERE d.datum = l.datum AND d.bana = l.bana ORDER BY d.id LIMIT 1) "
                       "FROM lopp l WHERE l.horseid = ? AND l.datum >= ? AND l.datum < ? ORDER BY l.datum DESC, l.id DESC"),
        {horseid, fran, datum});
    while (q.next()) {
        Rad r;
        r.datum = sqlDateText(q.value(0));
        r.loppnr = q.value(1).toInt();
        r.placering = q.value(2).toString();
        r.distans = q.value(3).toString();
        r.tid = kmTimeStoredForm(q.value(4).toString());
        r.typ = q.value(5).toString();
        egna.append(std::move(r));
    }
    return std::span<const Rad>(egna.constData(), size_t(egna.size()));
}

// The lines of a window: those dated on or after `fran`; the lines are newest first.
std::span<const Rad> fonster(std::span<const Rad> alla, const QString &fran)
{
    size_t n = 0;
    while (n < alla.size() && !textBefore(alla[n].datum, fran))
        ++n;
    return alla.first(n);
}

// The first three characters of a time text as a time above 100, or 0.
int tidsvarde(const QString &tid)
{
    const QString nyckel = tid.left(3);
    if (!numerisk(nyckel))
        return 0;
    // 114 comes back as 114, but 100 or less gives 0, which the callers take as no time.
    const int t = texttillheltal(nyckel);
    return t > 100 ? t : 0;
}

} // namespace

void gethorsestatistik2(Tdm &dm, int progid, int horseid, int v41, const QString &datum, const QString &distans,
                        const QString &startsatt, Horsestatistik &s)
{
    s = Horsestatistik();
    const QString loppdistans = versaler(distans.trimmed());
    // An empty text is contained in every string, so without this return every line would count as
    // run at the race's distance.
    if (loppdistans.isEmpty()) {
        dm.statustext(1, QStringLiteral("Distans saknas ") + datum + QStringLiteral(" progid=") + QString::number(progid));
        return;
    }
    const QDate loppdag = isoDatum(datum);
    const int dgr = dm.kuskdgr == 0 ? 180 : dm.kuskdgr;

    // The first window runs from the day after race date less kuskdgr days; while it holds two
    // lines or fewer it grows to one year, two years ... five years. One read covers them all.
    auto dag = [&loppdag](qint64 dagar) { return isoText(loppdag.addDays(-dagar)); };
    const QString forsta = dag(dgr - 1);
    QList<Rad> lasta;
    // ISO dates sort as text in date order, so the smaller text is the earlier day; a `kuskdgr`
    // beyond five years is still covered by the one read.
    const std::span<const Rad> alla = lasrader(dm, horseid, std::min(forsta, dag(5 * 365)), datum, lasta);
    std::span<const Rad> rader = fonster(alla, forsta);
    for (int i = 1; i <= 5 && rader.size() <= 2; ++i)
        rader = fonster(alla, dag(i * 365));

    const bool auto_ = startsatt == QLatin1String("A");
    const bool volt = startsatt == QLatin1String("V");
    int n = 0;
    bool wonlast = false;
    int segrar = 0, andra = 0, tredje = 0, placerade = 0;
    int v75segrar = 0, v75starter = 0;
    int totalt = 0;
    int p[6] = {};
    int distrader = 0, distsumma = 0, distsegrar = 0, distplacerade = 0;
    int normrader = 0, normsumma = 0, normsegrar = 0, normplacerade = 0;
    int minsta = 999;
    s.autokort = 999;
    for (const Rad &r : rader) {
        // The bet type belongs to the whole race day, so the race number narrows it to races 4 to
        // 10.
        const bool v75rad = r.typ == QLatin1String("V75") && r.loppnr >= 4 && r.loppnr <= 10;
        const QString plac = versaler(r.placering.trimmed());
        // Skipped before `n` moves, so these lines enter no count or average and the next line can
        // still be the newest one.
        if (plac == QLatin1String("K") || plac == QLatin1String("P"))
            continue;
        // The newest counted line sets the rest in whole weeks: 20 days give 2.
        if (n == 0) {
            if (r.datum.isEmpty())
                s.uppehall = 21;
            else
                s.uppehall = int(isoDatum(r.datum).daysTo(loppdag) / 7);
            wonlast = plac == QLatin1String("1");
        }
        const QString tid = versaler(r.tid);
        const QString ldist = versaler(r.distans);
        if (tid.contains(QLatin1Char('G')) && plac != QLatin1String("1") && plac != QLatin1String("2") && plac != QLatin1String("3")
            && n <= 10 && !wonlast)
            ++s.galopp;

        int g = (numerisk(plac) && plac != QLatin1String("0")) ? texttillheltal(plac) : dm.oplacerad;
        if (g == 1) {
            ++segrar;
            if (v75rad)
                ++v75segrar;
            // Equal only while every newer line was a win: places 1, 1, 3, 1 give 2, since at the
            // fourth line `n` is 3.
            if (s.raka == n)
                ++s.raka;
        } else if (g == 2) {
            ++andra;
        } else if (g == 3) {
            ++tredje;
        }
        if (g >= 1 && g <= 3)
            ++placerade;
        // Must come before the sums and `p`: a 0 in `p` means no line, and the `g <= 3` tests
        // below would take 0 as placed.
        if (g == 0)
            g = 9;
        if (v75rad)
            ++v75starter;
        ++n;
        if (n <= 5)
            p[n] = g;
        totalt += g;

        if (ldist.contains(loppdistans)) {
            // Times compare only within the race's own start method; a line whose time does not
            // fit still counts in the distance figures below.
            if ((auto_ && tid.contains(QLatin1Char('A'))) || (volt && !tid.contains(QLatin1Char('A')))) {
                const int t = tidsvarde(r.tid);
                if (t > 0 && t < minsta)
                    minsta = t;
            }
            ++distrader;
            distsumma += g;
            if (g == 1)
                ++distsegrar;
            if (g <= 3)
                ++distplacerade;
        }
        if (ldist.contains(QLatin1Char('K')) && tid.contains(QLatin1Char('A'))) {
            const int t = tidsvarde(r.tid);
            if (t > 0 && t < s.autokort)
                s.autokort = t;
        }
        const bool forhallande = ldist.contains(QLatin1Char('N')) || ldist.contains(QLatin1Char('V'))
            || ldist.contains(QLatin1Char('T'));
        if (!forhallande) {
            ++normrader;
            normsumma += g;
            if (g == 1)
                ++normsegrar;
            if (g <= 3)
                ++normplacerade;
        }
    }

    if (n == 0) {
        s.banfhmedel = s.distmedel = s.medelplac = 90;
        return;
    }
    s.platsp = placerade * 100 / n;
    s.segerp = segrar * 100 / n;
    // Weighted places per start, times ten: two wins and a third in four starts give (18 + 3) * 10
    // / 4 = 52.
    s.menkert = (9 * segrar + 5 * andra + 3 * tredje) * 10 / n;

    const int besta = v41 > 0 ? v41 : 0;
    if (minsta < 999) {
        s.disttid = minsta;
    } else {
        // No time at this distance and start method: one is converted from `v41` and negated, so
        // the sign tells it from a time taken from the lines; -500 means the conversion gave no
        // number.
        const QString tid = distanstid(dm, QString::number(besta) + startsatt, distans).trimmed();
        s.disttid = numerisk(tid) ? -texttillheltal(tid) : -500;
    }
    if (s.autokort == 999) {
        double a2 = dm.omrfaktor(u'A', 2);
        double a1 = dm.omrfaktor(u'A', 1);
        if (a2 == 0)
            a2 = 1;
        if (a1 == 0)
            a1 = 1;
        // Negative for the same reason. With `besta` 150, `a2` 1.5 and `a1` 0, the 0 becomes 1 and
        // the result is -100.
        s.autokort = -roundHalfEven(besta / (a2 / a1));
    }

    if (distrader > 0) {
        // Averages are kept in tenths: places 1, 2 and 9 give 120 / 3 = 40. Without a line at the
        // distance, the average over all counted lines stands in.
        s.distmedel = distsumma * 10 / distrader;
        s.distseger = distsegrar * 100 / distrader;
        s.distsegrar = distsegrar;
        s.distplats = distplacerade * 100 / distrader;
    } else {
        s.distmedel = totalt * 10 / n;
    }
    if (normrader > 0) {
        s.banfhmedel = normsumma * 10 / normrader;
        s.banfhseger = normsegrar * 100 / normrader;
        s.banfhsegrar = normsegrar;
        s.banfhplats = normplacerade * 100 / normrader;
    } else {
        s.banfhmedel = totalt * 10 / n;
    }
    if (v75starter > 0) {
        s.v75starter = v75starter;
        s.v75segrar = v75segrar;
        s.v75proc = v75segrar * 100 / v75starter;
    }
    int summa = 0;
    int antal = 0;
    for (int i = 1; i <= 5; ++i) {
        summa += p[i];
        if (p[i] > 0)
            ++antal;
    }
    // Averages the up to five newest places, in tenths: 1, 2, 3 and 3 give 22.5, which rounds to
    // the even 22.
    s.medelplac = antal == 0 ? 90 : roundHalfEven(summa * 10.0 / antal);
}

// Reads its arguments from the current rows, so both sets must already stand on the start and its
// race.
void gethorsestatistik2(Tdm &dm, const ClientDataSet &dsprog, const ClientDataSet &dstvl, Horsestatistik &s)
{
    gethorsestatistik2(dm, dsprog.fieldByName(QStringLiteral("id")).toInt(), dsprog.fieldByName(QStringLiteral("horseid")).toInt(),
                       dsprog.fieldByName(QStringLiteral("v41")).toInt(), sqlDateText(dstvl.fieldByName(QStringLiteral("datum"))),
                       dstvl.fieldByName(QStringLiteral("distans")).toString(), dstvl.fieldByName(QStringLiteral("startsatt")).toString(),
                       s);
}
