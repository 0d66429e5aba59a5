#include "Verklspar.h"

#include "BatchUpdate.h"
#include "ClientDataSet.h"
#include "Tdm.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace {

bool godkantTillagg(int meter)
{
    switch (meter) {
    case 0: case 20: case 40: case 60: case 80: case 100: case 120:
        return true;
    default:
        return false;
    }
}

} // namespace

QList<ActualPost> actualPosts(const QList<ActualPostStart> &starts, const QString &startsatt)
{
    QList<ActualPost> ut;
    const bool volt = startsatt == u"V";
    int antal = 0;
    int gruppvarde = 0;
    int gruppstart = 0;
    QList<int> gruppbyten; // per change: the start number minus 1 of the group's first horse
    int position = 0;
    int v32 = 0;

    for (const ActualPostStart &s : starts) {
        bool heltal = true;
        const int tillagg = s.v43.isNull() ? 0 : s.v43.toInt(&heltal);
        if (!heltal || !godkantTillagg(tillagg))
            continue;
        if (tillagg != gruppvarde) {
            gruppstart = antal;
            gruppbyten.append(s.spar - 1);
            position = 0;
            gruppvarde = tillagg;
        }
        ++position;
        ++antal;

        if (volt) {
            v32 = gruppstart;
            // The back row of the volt starts with the eighth horse of the group.
            const int bas = gruppbyten.isEmpty() ? 0 : gruppbyten.last();
            if (s.spar >= bas + 8) {
                if (s.spar == bas + 8)
                    gruppstart = antal - 1;
                v32 = gruppstart;
            }
            // Scratchings in the front row leave the places of the volt empty:
            // a horse does not move up past them.
            if (gruppbyten.isEmpty()) {
                const int d = s.spar - gruppstart;
                if (d == 4 || d == 5)
                    position = std::max(position, 3);
                else if (d == 6 || d == 7)
                    position = std::max(position, 6);
                else if (d == 8 || d == 9)
                    position = std::max(position, 8);
                else if (d >= 10 && d <= 12)
                    position = std::max(position, 10);
            }
        } else if (s.spar >= 9 && s.spar <= 15) {
            // The second row behind the car has the whole front row ahead of it.
            if (v32 == 0)
                v32 = antal - 1;
            position = std::max(position, 9);
        }

        if (startsatt.isEmpty() || (startsatt == u"A" && s.spar > 15))
            continue;
        ActualPost p;
        p.id = s.id;
        p.verklspar = position;
        p.v32 = v32;
        p.changesVerklspar = s.verklspar.isNull() || s.verklspar.toInt() != position;
        p.changesV32 = s.v32.isNull() || s.v32.toInt() != v32;
        ut.append(p);
    }
    return ut;
}

namespace {

// Writes the changed posts of a race, all in one statement; a start the server
// refuses keeps none of the others from being written. A start whose post
// stands gets it written again unchanged alongside its new v32, and the reverse.
QList<ActualPost> skrivPoster(Tdm &dm, const QList<ActualPostStart> &starts, const QString &startsatt)
{
    QList<ActualPost> andrade;
    for (const ActualPost &p : actualPosts(starts, startsatt))
        if (p.changesVerklspar || p.changesV32)
            andrade.append(p);
    if (andrade.isEmpty())
        return andrade;
    BatchUpdate b({QStringLiteral("verklspar"), QStringLiteral("v32")});
    for (const ActualPost &p : andrade)
        b.add(p.id, {p.verklspar, p.v32});
    b.writeIgnoringErrors(dm);
    return andrade;
}

} // namespace

void verklspar(Tdm &dm, int tvlid, const QString &startsatt)
{
    QList<ActualPostStart> starts;
    QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT id, spar, v32, v43, verklspar FROM prog WHERE tvlid = ? ORDER BY spar"),
                                   {tvlid});
    while (q.next())
        starts.append({q.value(0).toInt(), q.value(1).toInt(), q.value(3), q.value(4), q.value(2)});
    q.finish();
    skrivPoster(dm, starts, startsatt);
}

void verklspar(Tdm &dm, ClientDataSet &dsprog, const QString &startsatt)
{
    QList<ActualPostStart> starts;
    QHash<int, int> rad;
    for (int s = 0; s < dsprog.recordCount(); ++s) {
        const int id = dsprog.value(s, QStringLiteral("id")).toInt();
        rad.insert(id, s);
        starts.append({id, dsprog.value(s, QStringLiteral("spar")).toInt(), dsprog.value(s, QStringLiteral("v43")),
                       dsprog.value(s, QStringLiteral("verklspar")), dsprog.value(s, QStringLiteral("v32"))});
    }
    std::stable_sort(starts.begin(), starts.end(), [](const ActualPostStart &a, const ActualPostStart &b) { return a.spar < b.spar; });
    for (const ActualPost &p : skrivPoster(dm, starts, startsatt)) {
        dsprog.setLoadedValue(rad.value(p.id), QStringLiteral("verklspar"), p.verklspar);
        dsprog.setLoadedValue(rad.value(p.id), QStringLiteral("v32"), p.v32);
    }
}
