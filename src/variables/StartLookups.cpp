/*
 * Looks up the figures a start's update needs about its horse, post position, race and counts.
 * Table figures come from key searches in the data module's in-memory copies. Figures from the
 * horse's history come from the active RaceHistoryCache when it can answer, else from a prepared
 * query, so the two paths have to agree. Order matters for a start without a home track:
 * horseuppgifter may store one, which getresvag then reads for the travel class.
 */
#include "StartLookups.h"

#include "ClientDataSet.h"
#include "RaceHistoryCache.h"
#include "SexAgeStatistics.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

int heltal(const ClientDataSet &ds, const char *falt)
{
    return ds.fieldByName(QString::fromLatin1(falt)).toInt();
}

// proc and segrar of the row with `key` in a copy indexed by id; false when there is none.
bool registerrad(ClientDataSet &ds, int key, const char *proc, const char *segrar, int &p, int &s)
{
    // An empty id field reads as 0 through heltal and counts as no row, without a search. p and s
    // are then left alone, so the caller has to set them beforehand.
    if (key == 0 || !ds.findKey({key}))
        return false;
    p = heltal(ds, proc);
    s = heltal(ds, segrar);
    return true;
}

// The register searches pass a bare id to findKey, which matches it against the index in force;
// under another index the id would be compared with the wrong column. The index is set only when
// it differs, so repeated calls leave it as it is.
ClientDataSet &idordnad(ClientDataSet &ds)
{
    if (ds.indexFieldNames() != QLatin1String("id"))
        ds.setIndexFieldNames(QStringLiteral("id"));
    return ds;
}

} // namespace

void horseuppgifter(Tdm &dm, int id, const QString &bana, Horseuppgifter &u)
{
    u.hproc = u.hsegrar = u.mproc = u.msegrar = u.tproc = u.tsegrar = 0;
    u.aproc = u.asegrar = u.bproc = u.bsegrar = u.platsp = u.segerp = 0;
    ClientDataSet &h = idordnad(dm.dshorse());
    if (!h.findKey({id}))
        return;
    u.intakt = heltal(h, "intakt");
    u.intakt2 = heltal(h, "intaktii");
    u.perstart = heltal(h, "intaktperstart");
    u.agarnr = heltal(h, "agarid");
    u.tranarnr = heltal(h, "tranarid");
    // This year's and last year's starts count together. A horse with none keeps both shares at 0,
    // which also avoids a division by zero.
    const int starter = heltal(h, "starteriar") + heltal(h, "starterfgar");
    if (starter > 0) {
        const int forsta = heltal(h, "pliar1") + heltal(h, "plfgar1");
        const int placerade = forsta + heltal(h, "pliar2") + heltal(h, "pliar3") + heltal(h, "plfgar2") + heltal(h, "plfgar3");
        // Multiplied before the whole-number division, which would otherwise give 0 for nearly
        // every horse: 3 placed of 8 starts give 300 / 8 = 37.
        u.platsp = placerade * 100 / starter;
        u.segerp = forsta * 100 / starter;
    }
    const int hingstid = heltal(h, "hingstid");
    const int morfarid = heltal(h, "morfarid");
    QString hemmabana = h.fieldByName(QStringLiteral("hemmabana")).toString().trimmed();

    ClientDataSet &hingst = idordnad(dm.DSHingst());
    registerrad(hingst, hingstid, "proc", "segrar", u.hproc, u.hsegrar);
    // The dam's sire is searched in the same copy as the sire, but has his own pair of columns
    // there.
    registerrad(hingst, morfarid, "mproc", "msegrar", u.mproc, u.msegrar);
    registerrad(idordnad(dm.dstranare()), u.tranarnr, "proc", "segrar", u.tproc, u.tsegrar);
    registerrad(idordnad(dm.dsagare()), u.agarnr, "proc", "segrar", u.aproc, u.asegrar);

    if (hemmabana.isEmpty()) {
        hemmabana = updhorsehembana(dm, QString::number(id), bana);
        HorseHistoryStore::hemmabanaSkrivs(dm, id, hemmabana);
        // getresvag asks this cache before the table, so it has to learn of the new home track
        // too.
        if (RaceHistoryCache *kopia = RaceHistoryCache::active(dm))
            kopia->hemmabanaSatt(id, hemmabana);
        // The copy learns the stored home track too, so the horse's next start does not ask again.
        // The table holds it already: writing it through the copy would send it a second time.
        if (h.findKey({id}))
            h.setLoadedValue(h.currentRow(), QStringLiteral("hemmabana"), hemmabana);
    }
    if (!hemmabana.isEmpty()) {
        ClientDataSet &ban = dm.dsban();
        if (ban.locate(QStringLiteral("bankod"), {hemmabana}, ClientDataSet::CaseInsensitive)) {
            u.bproc = heltal(ban, "proc");
            u.bsegrar = heltal(ban, "segrar");
        }
    }
}

void sparstat(Tdm &dm, const QString &bana, const QString &startsatt, const QString &distans, int tillagg, int spar, int &proc,
              int &segrar)
{
    ClientDataSet &ds = dm.dsSpar();
    // The five values are matched by position, so their order must be that of the copy's index.
    if (ds.findKey({bana, startsatt, distans, tillagg, spar})) {
        proc = heltal(ds, "proc");
        segrar = heltal(ds, "segrar");
    }
}

void sparklasstat(Tdm &dm, const QString &klass, const QString &startsatt, const QString &distans, int tillagg, int spar,
                  int &proc, int &segrar)
{
    ClientDataSet &ds = dm.dsklasspar();
    if (ds.findKey({klass, startsatt, distans, tillagg, spar})) {
        proc = heltal(ds, "proc");
        segrar = heltal(ds, "segrar");
    }
}

void getkonalder(Tdm &dm, int horseid, const QString &datum, int &konalder, int &konaldersegrar)
{
    konalder = 0;
    konaldersegrar = 0;
    if (const RaceHistoryCache *kopia = RaceHistoryCache::of(dm, horseid, datum)) {
        kopia->konalder(horseid, konalder, konaldersegrar);
        return;
    }
    // The age is the race's year less fodd: a race in 2024 and fodd 2019 read the row with alder 5
    // for the horse's sex.
    QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT a.proc, a.segrar FROM horse h JOIN age a "
                                              "ON a.sex = TRIM(h.sex) AND a.alder = ? - h.fodd WHERE h.id = ?"),
                               {datum.left(4).toInt(), horseid});
    if (q.next()) {
        konalder = q.value(0).toInt();
        konaldersegrar = q.value(1).toInt();
    }
}

QString getresvag(Tdm &dm, int horseid, const QString &bana)
{
    QString hemmabana;
    const RaceHistoryCache *kopia = RaceHistoryCache::active(dm);
    // Once the cache holds the horse its answer stands, even an empty home track; the query is
    // only for horses it does not hold.
    if (kopia && kopia->harHast(horseid)) {
        kopia->hemmabana(horseid, hemmabana);
    } else {
        QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT hemmabana FROM horse WHERE id = ?"), {horseid});
        hemmabana = q.next() ? q.value(0).toString().trimmed() : QString();
    }
    if (hemmabana.isEmpty())
        return QStringLiteral("100");
    return QString::number(getbanavstand(bana, hemmabana));
}

int getforstapris(Tdm &dm, int tvlid)
{
    int pris = 0;
    QVariant kand;
    const RaceHistoryCache *kopia = RaceHistoryCache::active(dm);
    if (kopia && kopia->forstapris(tvlid, kand)) {
        pris = kand.toInt();
    } else {
        QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT forstapris FROM tvl WHERE id = ?"), {tvlid});
        pris = q.next() ? q.value(0).toInt() : 0;
    }
    // The -1 lets uppdatprog tell an unknown prize from a real one: it then leaves v57 unwritten
    // instead of storing 0.
    return pris > 0 ? pris : -1;
}

void prismedelcount(Tdm &dm, int id, int horseid, int tvlid, int &prismedel, int &poeng, int &psnitt, const QVariant &egenV57)
{
    auto v57 = [id, &egenV57](int start, const QVariant &lagrad) { return (egenV57.isValid() && start == id ? egenV57 : lagrad).toInt(); };
    qint64 summa57 = 0;
    qint64 summa67 = 0;
    int antal = 0;
    int sista57 = 0;
    QString sistaPlac;
    if (const RaceHistoryCache *kopia = RaceHistoryCache::ofRace(dm, horseid, tvlid)) {
        for (const RaceHistoryCache::Start *s : kopia->starterTillLopp(horseid, tvlid, 5)) {
            summa57 += v57(s->id, s->v57);
            summa67 += s->v67.toInt();
            ++antal;
            // Overwritten on each turn: the rows come newest first, so what remains after the loop
            // is the oldest row, which the points are built on. The query branch relies on the
            // same order.
            sista57 = v57(s->id, s->v57);
            sistaPlac = s->plac;
        }
    } else {
        QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT id, v57, v67, plac, tvlid FROM prog WHERE horseid = ? AND tvlid <= ? "
                                                  "ORDER BY tvlid DESC LIMIT 5"),
                                   {horseid, tvlid});
        while (q.next()) {
            summa57 += v57(q.value(0).toInt(), q.value(1));
            summa67 += q.value(2).toInt();
            ++antal;
            sista57 = v57(q.value(0).toInt(), q.value(1));
            sistaPlac = q.value(3).toString();
        }
    }
    if (antal == 0) {
        poeng = 0;
        return;
    }
    // An empty v57 adds 0 but still counts in the divisor, and the fraction is dropped: 500, 300
    // and empty give 800 / 3 = 266.
    prismedel = int(summa57 / antal);
    psnitt = int(summa67 / antal);
    int bonus = 0;
    switch (texttillheltal(sistaPlac)) {
    case 1: bonus = 200; break;
    case 2: bonus = 100; break;
    case 3: bonus = 65; break;
    case 4: bonus = 25; break;
    case 5: bonus = 15; break;
    default: break;
    }
    // An oldest row with v57 2500 and second place gives 25 + 100 = 125.
    poeng = sista57 / 100 + bonus;
}

int getrakaproc(Tdm &dm, int antraka)
{
    ClientDataSet &ds = *dm.dsraka;
    if (!ds.isOpen())
        ds.open();
    if (!ds.findKey({std::min(antraka, 10)}))
        return 0;
    return heltal(ds, "proc");
}

int getgalopp(Tdm &dm, int ant)
{
    ClientDataSet &ds = dm.dsgalopp();
    if (!ds.findKey({ant}))
        return 0;
    const qint64 starter = heltal(ds, "starter");
    if (starter == 0)
        return 0;
    // Widened to 64 bits because the product would overflow an int above 214748 wins. 12 wins in
    // 250 starts give 120000 / 250 = 480, that is 4.80 percent.
    return int(qint64(heltal(ds, "segrar")) * 10000 / starter);
}

int getdelay(Tdm &dm, int uppehall)
{
    ClientDataSet &ds = dm.dsuppehall();
    if (!ds.findKey({std::min(uppehall, 21)}))
        return 0;
    return heltal(ds, "proc");
}

QString getrakasegrar(Tdm &dm, const QString &horseid, const QString &datum)
{
    QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT placering FROM lopp WHERE horseid = ? AND datum < ? ORDER BY datum DESC"),
                               {horseid.trimmed().toInt(), datum});
    int raka = 0;
    // The row must be fetched before its value is read, so the order of the two tests matters. An
    // empty placing ends the count like any other: 1, 1, 3, 1 from the newest on give 2.
    while (q.next() && q.value(0).toString().trimmed() == QLatin1String("1"))
        ++raka;
    return QString::number(raka);
}
