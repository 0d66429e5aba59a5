/*
 * Works out a driver's wins and win percentages in total, at one track and in v75 races, counting
 * only starts that have a placing. There are two sources: laddakuskstat loads the rows of chosen
 * drivers into a data set that getKuskStatistik3 then searches, while a KuskHistorik reads a whole
 * range of races once and keeps it in memory. While a KuskHistorik is registered in Tdm,
 * getKuskStatistik3 takes its figures from there. Its window must then be set with fonster before
 * figures are asked for.
 */
#include "DriverFigures.h"

#include "ClientDataSet.h"
#include "Tdm.h"
#include "ExactText.h"

#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

namespace {
// A percentage from few starts says little: it is divided by 5 below 10 starts.
int dampad(int segrar, int starter)
{
    // No starts gives 0 and avoids a division by zero.
    if (starter <= 0)
        return 0;
    // Whole-number division drops the decimals at both steps. 1 win in 9 starts gives 11 and then
    // 2, while 1 win in 10 starts gives 10.
    const int p = segrar * 100 / starter;
    return starter < 10 ? p / 5 : p;
}
} // namespace

void laddakuskstat(Tdm &dm, int forstatvlid, int fortvlid, const QList<int> &kuskar)
{
    ClientDataSet &ds = dm.dskuskstat();
    ds.close();
    // An empty list would give IN (), which is not valid SQL. The set is left closed, and
    // getKuskStatistik3 then answers with zeros.
    if (kuskar.isEmpty())
        return;
    QStringList marks;
    // The values must come in the order of the question marks: first the two race ids, then one
    // value per driver. Three drivers give ?,?,? in the list and five values in all. Race fortvlid
    // itself is not included, so its own result does not count.
    QVariantList values{forstatvlid, fortvlid};
    for (int k : kuskar) {
        marks << QStringLiteral("?");
        values << k;
    }
    ds.setCommandText(QStringLiteral("SELECT p.tvlid, p.spar, p.kusk, p.plac, t.v75, t.bana FROM tvl t, prog p "
                                     "WHERE p.plac <> '' AND t.id = p.tvlid AND p.tvlid >= ? AND p.tvlid < ? "
                                     "AND p.kusk IN (%1) ORDER BY p.tvlid, p.kusk")
                          .arg(marks.join(QLatin1Char(','))));
    ds.setParams(values);
    // Ordered by driver at once: the figures look the day's drivers up by number, and
    // sorting a long history a second time at the day's first start costs as much as reading it.
    ds.setIndexFieldNames(QStringLiteral("kusk;tvlid"));
    ds.open();
}

void getKuskStatistik3(Tdm &dm, int tvlid, int kusknr, int tranarnr, const QString &datum, const QString &bana, int &kuskp,
                       int &kusks, int &kuskbanp, int &kuskbans, int &kuskv75p, int &kuskv75s)
{
    // The history takes over completely; the data set is neither read nor required to be open.
    if (dm.kuskhistorik) {
        dm.kuskhistorik->figurer(kusknr, bana, kuskp, kusks, kuskbanp, kuskbans, kuskv75p, kuskv75s);
        return;
    }
    kuskp = kusks = kuskbanp = kuskbans = kuskv75p = kuskv75s = 0;
    ClientDataSet &ds = dm.dskuskstat();
    if (!ds.isOpen())
        return;
    // The driver's rows are found by key rather than by filtering the whole set for every start.
    if (ds.indexFieldNames() != QLatin1String("kusk;tvlid"))
        ds.setIndexFieldNames(QStringLiteral("kusk;tvlid"));
    // A driver without rows keeps the zeros set above.
    if (!ds.findKey({kusknr}))
        return;
    const int fKusk = ds.fieldIndex(QStringLiteral("kusk"));
    const int fPlac = ds.fieldIndex(QStringLiteral("plac"));
    const int fV75 = ds.fieldIndex(QStringLiteral("v75"));
    const int fBana = ds.fieldIndex(QStringLiteral("bana"));
    if (fV75 < 0)
        ds.fieldByName(QStringLiteral("v75")); // a loader without the field: the missing-field error reaches the caller
    int starter = 0;
    int banstarter = 0;
    int v75starter = 0;
    // Starts at the row findKey found and stops at the first row of another driver. This needs the
    // index to begin with kusk, so that a driver's rows lie together.
    for (int row = ds.currentRow(); row < ds.recordCount() && ds.value(row, fKusk).toInt() == kusknr; ++row) {
        const bool vidBanan = ds.value(row, fBana).toString() == bana;
        const QVariant v75 = ds.value(row, fV75);
        // A null, empty or 0 value means that the race does not count as a v75 race.
        const bool iV75 = !v75.isNull() && !v75.toString().isEmpty() && v75.toString() != QLatin1String("0");
        ++starter;
        if (vidBanan)
            ++banstarter;
        if (iV75)
            ++v75starter;
        if (ds.value(row, fPlac).toString() == QLatin1String("1")) {
            ++kusks;
            if (vidBanan)
                ++kuskbans;
            if (iV75)
                ++kuskv75s;
        }
    }
    // Each percentage is based on its own number of starts, so a driver with 40 starts in all but
    // 4 at this track has only the track figure divided by 5.
    kuskp = dampad(kusks, starter);
    kuskbanp = dampad(kuskbans, banstarter);
    kuskv75p = dampad(kuskv75s, v75starter);
}

KuskHistorik::KuskHistorik(Tdm &dm, int franTvlid, int tillTvlid)
    : m_dm(dm)
{
    // Ascending race ids, so every driver's list comes out in order.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT p.tvlid, p.kusk, p.plac, t.v75, t.bana FROM tvl t, prog p "
                                              "WHERE p.plac <> '' AND t.id = p.tvlid AND p.tvlid >= ? AND p.tvlid <= ? "
                                              "AND p.kusk > 0 ORDER BY p.tvlid"),
                               {franTvlid, tillTvlid});
    q.setForwardOnly(true);
    while (q.next()) {
        Start s;
        s.tvlid = q.value(0).toInt();
        s.seger = q.value(2).toString() == QLatin1String("1");
        const QVariant v75 = q.value(3);
        s.v75 = !v75.isNull() && !v75.toString().isEmpty() && v75.toString() != QLatin1String("0");
        s.bana = q.value(4).toString();
        m_kuskar[q.value(1).toInt()].append(s);
    }
    // Registered last, when the lists are complete. If reading fails with an exception, the
    // pointer in Tdm is left as it was.
    m_dm.kuskhistorik = this;
}

KuskHistorik::~KuskHistorik()
{
    // Another history may have registered itself since; its pointer must not be cleared.
    if (m_dm.kuskhistorik == this)
        m_dm.kuskhistorik = nullptr;
}

// Sets the races that figurer counts: from forsta up to but not including fore. With 100 and 200
// the races 100 to 199 count, so the window can be moved for each race without reading the
// database again.
void KuskHistorik::fonster(int forsta, int fore)
{
    m_forsta = forsta;
    m_fore = fore;
}

void KuskHistorik::figurer(int kusknr, const QString &bana, int &kuskp, int &kusks, int &kuskbanp, int &kuskbans, int &kuskv75p,
                           int &kuskv75s) const
{
    kuskp = kusks = kuskbanp = kuskbans = kuskv75p = kuskv75s = 0;
    const auto it = m_kuskar.constFind(kusknr);
    if (kusknr <= 0 || it == m_kuskar.constEnd())
        return;
    const QVector<Start> &lista = *it;
    // The binary search needs the list in ascending race id, which the query's ORDER BY provides.
    // It skips the starts before the window, and the loop ends at the first one at or after
    // m_fore.
    auto fran = std::lower_bound(lista.begin(), lista.end(), m_forsta, [](const Start &s, int id) { return s.tvlid < id; });
    int starter = 0, banstarter = 0, v75starter = 0;
    for (auto s = fran; s != lista.end() && s->tvlid < m_fore; ++s) {
        const bool vidBanan = sameText(s->bana, bana);
        ++starter;
        if (vidBanan)
            ++banstarter;
        if (s->v75)
            ++v75starter;
        if (s->seger) {
            ++kusks;
            if (vidBanan)
                ++kuskbans;
            if (s->v75)
                ++kuskv75s;
        }
    }
    // Uses the same damping as getKuskStatistik3, so few starts are treated alike whichever source
    // is used.
    kuskp = dampad(kusks, starter);
    kuskbanp = dampad(kuskbans, banstarter);
    kuskv75p = dampad(kuskv75s, v75starter);
}
