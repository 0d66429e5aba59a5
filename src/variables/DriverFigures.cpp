#include "DriverFigures.h"

#include "ClientDataSet.h"
#include "Tdm.h"

#include <QStringList>

void laddakuskstat(Tdm &dm, int forstatvlid, int fortvlid, const QList<int> &kuskar)
{
    ClientDataSet &ds = dm.dskuskstat();
    ds.close();
    if (kuskar.isEmpty())
        return;
    QStringList marks;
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
    kuskp = kusks = kuskbanp = kuskbans = kuskv75p = kuskv75s = 0;
    ClientDataSet &ds = dm.dskuskstat();
    if (!ds.isOpen())
        return;
    // The driver's rows are found by key rather than by filtering the whole set for every start.
    if (ds.indexFieldNames() != QLatin1String("kusk;tvlid"))
        ds.setIndexFieldNames(QStringLiteral("kusk;tvlid"));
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
    for (int row = ds.currentRow(); row < ds.recordCount() && ds.value(row, fKusk).toInt() == kusknr; ++row) {
        const bool vidBanan = ds.value(row, fBana).toString() == bana;
        const QVariant v75 = ds.value(row, fV75);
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
    if (starter > 0) {
        kuskp = kusks * 100 / starter;
        if (starter < 10)
            kuskp /= 5;
        if (banstarter > 0) {
            kuskbanp = kuskbans * 100 / banstarter;
            if (banstarter < 10)
                kuskbanp /= 5;
        }
        if (v75starter > 0) {
            kuskv75p = kuskv75s * 100 / v75starter;
            if (v75starter < 10)
                kuskv75p /= 5;
        }
    }
}
