/*
 * Reads the stored win percentages per starting post and per sex and age, and shapes them for
 * lists and charts. The caller opens the dataset with oppnaspar, narrows it with filtreraspar,
 * copies the visible rows with sparrader and hands that list to sparstaplar, which picks the
 * chart's rows without a new query. The same perKlass must go to the opening and the filtering,
 * since it decides both the table and the key field. laddaage and agestaplar are a separate pair
 * working the same way on the age table.
 */
#include "Sparstatistik.h"

#include "ClientDataSet.h"
#include "Db.h"
#include "Tdm.h"
#include "TrackRegister.h"

#include <QSqlQuery>

void oppnaspar(ClientDataSet &ds, bool perKlass)
{
    ds.close();
    ds.setProviderName(perKlass ? QStringLiteral("ProviderKlasspar") : QStringLiteral("ProviderSparFrm"));
    ds.setIndexFieldNames(perKlass ? QStringLiteral("klass;startsatt;distans;tillagg;spar")
                                   : QStringLiteral("bana;startsatt;distans;tillagg;spar"));
    ds.open();
}

void filtreraspar(ClientDataSet &ds, bool perKlass, const QString &kod)
{
    const QString falt = perKlass ? QStringLiteral("klass") : QStringLiteral("bana");
    // The field name and code are captured by value because the dataset keeps the filter after
    // this call has returned.
    ds.setFilter([falt, kod](const DataSetRow &r) { return r.value(falt).toString() == kod; });
    ds.first();
}

QList<SparRad> sparrader(const ClientDataSet &ds)
{
    QList<SparRad> r;
    if (!ds.isOpen())
        return r;
    // The order of the names is the order of SparRad's members: f[0] to f[6] fill the aggregate
    // below by position.
    const QList<int> f = ds.fieldIndexes({QStringLiteral("startsatt"), QStringLiteral("distans"), QStringLiteral("tillagg"),
                                          QStringLiteral("spar"), QStringLiteral("segrar"), QStringLiteral("starter"),
                                          QStringLiteral("proc")});
    r.reserve(ds.recordCount());
    for (int i = 0; i < ds.recordCount(); ++i)
        r.append({ds.value(i, f[0]).toString(), ds.value(i, f[1]).toString(), ds.value(i, f[2]).toInt(), ds.value(i, f[3]).toInt(),
                  ds.value(i, f[4]).toInt(), ds.value(i, f[5]).toInt(), ds.value(i, f[6]).toInt()});
    return r;
}

void nyspar(ClientDataSet &ds, Tdm &dm, const QString &bankod)
{
    ds.setFieldValue(QStringLiteral("id"), dm.getlastsparid() + 1);
    // Only a null track is filled in, so one already entered is kept.
    if (ds.fieldByName(QStringLiteral("bana")).isNull())
        ds.setFieldValue(QStringLiteral("bana"), bankod);
}

QStringList sparbanor(Tdm &dm)
{
    QStringList koder;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT DISTINCT bana FROM tvldag ORDER BY bana"));
        while (q.next())
            if (q.value(0).toString().size() < 3)
                koder << q.value(0).toString();
    }
    QStringList namn;
    // The names come in the order of the codes, which need not be alphabetical.
    for (const QString &k : std::as_const(koder))
        namn << bannamnellerkod(dm, k);
    return namn;
}

QStringList klassnamn(const Db &db)
{
    QStringList n;
    QSqlQuery q = db.exec(QStringLiteral("SELECT namn FROM klass ORDER BY kod"));
    while (q.next())
        n << q.value(0).toString();
    return n;
}

QList<SparRad> sparstaplar(const QList<SparRad> &rader, const SparGrafval &val, const QString &urval, QString &titel)
{
    const bool autostart = val.startsatt == u"Auto";
    titel = autostart ? QStringLiteral("Autostart ") : QStringLiteral("Voltstart ");
    if (!autostart && val.tillagg != 0)
        titel += QStringLiteral(" Tillägg ") + QString::number(val.tillagg) + QStringLiteral(" m. ");
    titel += val.distans + QStringLiteral(" distans");
    if (urval != u"Alla")
        titel += QStringLiteral("  ") + urval;
    // The rows hold only the first letter of the distance, so "Kort" is matched as "K".
    const QString d = val.distans.left(1);
    QList<SparRad> r;
    for (const SparRad &s : rader) {
        // The handicap is compared for volt starts only; an auto row matches whatever its tillagg.
        const bool tas = autostart ? (s.startsatt == u"A" && s.distans == d)
                                   : (s.startsatt == u"V" && s.distans == d && s.tillagg == val.tillagg);
        if (tas && r.size() < 12)
            r << s;
    }
    return r;
}

QList<AgeRad> laddaage(const Db &db)
{
    QList<AgeRad> r;
    QSqlQuery q = db.exec(QStringLiteral("SELECT sex, alder, segrar, starter, proc FROM age ORDER BY sex, alder"));
    while (q.next())
        r.append({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()});
    return r;
}

std::array<std::array<int, 14>, 3> agestaplar(const QList<AgeRad> &rader)
{
    std::array<std::array<int, 14>, 3> v{};
    for (const AgeRad &a : rader) {
        const int s = a.sex == u"H" ? 0 : a.sex == u"V" ? 1 : a.sex == u"S" ? 2 : -1;
        if (s < 0 || a.alder < 2 || a.alder > 15)
            continue;
        // Age 2 goes to index 0 and age 15 to index 13. An age without a row stays 0, just like a
        // stored 0 percent.
        v[s][a.alder - 2] = a.proc;
    }
    return v;
}
