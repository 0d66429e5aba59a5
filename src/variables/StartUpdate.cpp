#include "StartUpdate.h"

#include "ClientDataSet.h"
#include "DriverFigures.h"
#include "HorseForm.h"
#include "KmTid.h"
#include "Lasttid.h"
#include "Mtidform.h"
#include "RaceWrites.h"
#include "RaceHistoryCache.h"
#include "Spartid.h"
#include "StartLookups.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QStringList>

#include <array>
#include <optional>
#include <unordered_map>
#include <vector>

namespace {

// The set list of the start's UPDATE: only what differs from the loaded row.
// A column the start update names, interned once: its name, its number among
// the race's kept writes, and where the loaded starts last had it. The names are
// literals of this file, so their addresses identify them for the program's life.
struct Kolumn
{
    QString namn;
    int nummer = 0;
    int falt = -1;
};

Kolumn &kolumn(const char *k)
{
    // A node map: a column found stays where it is while others are added.
    static std::unordered_map<const char *, Kolumn> kolumner;
    // One place for each literal, by its address: a look-up mostly reads one.
    struct Traff
    {
        const char *k = nullptr;
        Kolumn *kolumn = nullptr;
    };
    static std::array<Traff, 256> traffar{};
    const quintptr a = quintptr(k);
    Traff &t = traffar[((a >> 2) ^ (a >> 10)) % traffar.size()];
    if (t.k == k)
        return *t.kolumn;
    auto it = kolumner.find(k);
    if (it == kolumner.end()) {
        const QString namn = QString::fromLatin1(k);
        it = kolumner.emplace(k, Kolumn{namn, RaceWrites::columnNumber(namn), -1}).first;
    }
    t = {k, &it->second};
    return it->second;
}

// The field named `namn`, found where it was the last time (`falt`) when the
// rows are laid out as then: its name is then the very text kept in `namn`,
// shared once it was found spelt the same, or spelt as it. Else it is looked up
// by name; false for an unknown field.
bool hittaFalt(const ClientDataSet &ds, QString &namn, int &falt)
{
    const QString *dar = falt >= 0 && falt < ds.fieldCount() ? &ds.field(falt).name : nullptr;
    if (!dar || dar->constData() != namn.constData()) {
        if (dar && *dar == namn)
            namn = *dar;
        else if (!dar || dar->compare(namn, Qt::CaseInsensitive) != 0) {
            falt = ds.fieldIndex(namn);
            return falt >= 0;
        }
    }
    return true;
}

// The current row's value of the field named `namn` (hittaFalt); an unknown
// field throws. Read where the row holds it when the field is a stored one,
// else into `kopia`: for the many columns each start compares.
const QVariant &aktuellt(const ClientDataSet &ds, QString &namn, int &falt, QVariant &kopia)
{
    if (!hittaFalt(ds, namn, falt)) {
        kopia = ds.fieldByName(namn); // throws for the unknown field
        return kopia;
    }
    if (const QVariant *v = ds.stored(ds.currentRow(), falt))
        return *v;
    kopia = ds.value(ds.currentRow(), falt);
    return kopia;
}

QVariant aktuellt(const ClientDataSet &ds, QString &namn, int &falt)
{
    QVariant kopia;
    return aktuellt(ds, namn, falt, kopia);
}

class Setlista
{
public:
    explicit Setlista(const ClientDataSet &prog) : m_prog(prog)
    {
        // A new start takes some eighty columns.
        m_kolumner.reserve(96);
        m_nummer.reserve(96);
        m_values.reserve(96);
    }

    void satt(const char *k, const QVariant &varde) { satt(kolumn(k), varde); }

    // A whole number: written when the stored one differs or is empty.
    void n(const char *k, qint64 varde)
    {
        Kolumn &c = kolumn(k);
        QVariant kopia;
        const QVariant &v = lagrat(c, kopia);
        if (v.isNull() || storedWhole(v) != varde)
            satt(c, varde);
    }

    // A text the routines return (a time, a placing): nothing when it is blank;
    // a whole number is compared as a number, so " 99" equals a stored 99.
    void t(const char *k, const QString &text)
    {
        const QStringView s = QStringView(text).trimmed();
        if (s.isEmpty())
            return;
        bool ok = false;
        const qint64 tal = heltal(s, ok);
        if (ok) {
            n(k, tal);
            return;
        }
        Kolumn &c = kolumn(k);
        QVariant kopia;
        if (lagrat(c, kopia).toString() != s)
            satt(c, s.toString());
    }

    // Two columns that go together (a count and the percentage that belongs to it): both are
    // written when either differs from what is stored.
    void par(const char *k1, qint64 v1, const char *k2, qint64 v2)
    {
        Kolumn &c1 = kolumn(k1);
        QVariant kopia1, kopia2;
        const QVariant &a = lagrat(c1, kopia1);
        Kolumn &c2 = kolumn(k2);
        const QVariant &b = lagrat(c2, kopia2);
        if (a.isNull() || b.isNull() || storedWhole(a) != v1 || storedWhole(b) != v2) {
            satt(c1, v1);
            satt(c2, v2);
        }
    }

    bool tom() const { return m_kolumner.empty(); }
    // The value written to column `k`, when it is among the items.
    const QVariant *skrivet(const char *k) const
    {
        const qsizetype i = m_nummer.indexOf(kolumn(k).nummer);
        return i < 0 ? nullptr : &m_values.at(i);
    }

    QString sql() const
    {
        QStringList sets;
        sets.reserve(qsizetype(m_kolumner.size()));
        for (const Kolumn *c : m_kolumner)
            sets << c->namn;
        return QStringLiteral("UPDATE prog SET ") + sets.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE id = ?");
    }
    QVariantList values(int id) const { return QVariantList(m_values) << id; }
    const QList<int> &columnNumbers() const { return m_nummer; }
    const QVariantList &columnValues() const { return m_values; }

private:
    // A text as QString::toLongLong reads it: the digits of most texts here
    // (a time, a placing) are read directly, anything else by it.
    static qint64 heltal(QStringView s, bool &ok)
    {
        const qsizetype forsta = s.startsWith(u'-') ? 1 : 0;
        const qsizetype siffror = s.size() - forsta;
        if (siffror > 0 && siffror <= 18) {
            qint64 v = 0;
            qsizetype i = forsta;
            for (; i < s.size() && s.at(i) >= u'0' && s.at(i) <= u'9'; ++i)
                v = v * 10 + (s.at(i).unicode() - u'0');
            if (i == s.size()) {
                ok = true;
                return forsta ? -v : v;
            }
        }
        return s.toLongLong(&ok);
    }

    const QVariant &lagrat(Kolumn &c, QVariant &kopia) const { return aktuellt(m_prog, c.namn, c.falt, kopia); }

    void satt(const Kolumn &c, QVariant varde)
    {
        m_kolumner.push_back(&c);
        m_nummer << c.nummer;
        m_values << std::move(varde);
    }

    const ClientDataSet &m_prog;
    std::vector<const Kolumn *> m_kolumner; // they stay in place (kolumn)
    QList<int> m_nummer; // RaceWrites::columnNumber of each of m_kolumner
    QVariantList m_values;
};

// A field this file reads from the starts (0) or the races (1), by its
// literal: its name made once, and where that data set last had it, so that a
// start's reads neither allocate a name nor look one up.
struct Falt
{
    QString namn;
    int falt = -1;
};

Falt &falt(const char *f, int dataset)
{
    // A node map: a field found stays where it is while others are added.
    static std::unordered_map<const char *, Falt> falten[2];
    // One place for each literal, by its address, as kolumn() keeps them.
    struct Traff
    {
        const char *f = nullptr;
        Falt *falt = nullptr;
    };
    static std::array<Traff, 128> traffar[2]{};
    const quintptr a = quintptr(f);
    Traff &t = traffar[dataset][((a >> 2) ^ (a >> 10)) % traffar[dataset].size()];
    if (t.f == f)
        return *t.falt;
    auto it = falten[dataset].find(f);
    if (it == falten[dataset].end())
        it = falten[dataset].emplace(f, Falt{QString::fromLatin1(f), -1}).first;
    t = {f, &it->second};
    return it->second;
}

bool tomt(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

} // namespace

StartUpdateScope::StartUpdateScope(Tdm &dm, int tvlid)
    : StartUpdateScope(dm, tvlid, nullptr)
{
}

StartUpdateScope::StartUpdateScope(Tdm &dm, int tvlid, const ClientDataSet *starter)
    : m_dm(dm)
    , m_tvlid(tvlid)
    , m_kopia(std::make_unique<RaceHistoryCache>(dm, tvlid, starter))
    , m_forra(dm.raceHistory)
{
    m_dm.raceHistory = m_kopia.get();
}

StartUpdateScope::~StartUpdateScope()
{
    m_dm.raceHistory = m_forra;
}

int getoddsanalys(int odds, int oldodds)
{
    int klass = 6;
    if (odds >= 10 && odds <= 49)
        klass = 1;
    else if (odds >= 50 && odds <= 99)
        klass = 2;
    else if (odds >= 100 && odds <= 199)
        klass = 3;
    else if (odds >= 200 && odds <= 299)
        klass = 4;
    else if (odds >= 300 && odds <= 399)
        klass = 5;
    if (oldodds > 0 && oldodds < odds && klass < 6)
        ++klass;
    return klass;
}

void uppdatprog(Tdm &dm, const QString &typ, ClientDataSet &dsprog, ClientDataSet &dstvl, bool alla)
{
    Q_UNUSED(alla);
    auto p = [&dsprog](const char *f) {
        Falt &c = falt(f, 0);
        return aktuellt(dsprog, c.namn, c.falt);
    };
    auto r = [&dstvl](const char *f) {
        Falt &c = falt(f, 1);
        return aktuellt(dstvl, c.namn, c.falt);
    };

    // ---- the race and the start
    const int tvlid = r("id").toInt();
    const QString datum = sqlDateText(r("datum"));
    const QString bana = text(r("bana"));
    const QString lopp = text(r("lopp"));
    const QString distans = text(r("distans"));
    const QString startsatt = text(r("startsatt"));
    QString division = text(r("division"));
    const int id = p("id").toInt();
    const int horseid = p("horseid").toInt();
    const int spar = p("spar").toInt();
    const QString verklspar = text(p("verklspar"));
    const QVariant v43 = p("v43");
    const int lagradBesta = p("v41").toInt(); // before this update
    const bool utanResultat = text(p("plac")).trimmed().isEmpty();

    // A race outside the pool bets is of class "U". It is settled before the
    // class post figures below read the class; else the race's first start would
    // read the old class and every later start (and every later update) "U".
    std::optional<DbError> klassfel;
    if (tomt(r("v5")) && tomt(r("v75")) && tomt(r("v86")) && division != QLatin1String("U")) {
        try {
            const QString sats =
                QStringLiteral("UPDATE tvl SET division = 'U' WHERE v5 IS NULL AND v75 IS NULL AND v86 IS NULL AND id = %1").arg(tvlid);
            qint64 andrade = 0;
            if (dm.retriesRefusedRaces && dm.db().writesWait()) {
                // In a run that runs a refused race again with its writes at once,
                // the class waits for the race's commit: the rows it changes are
                // those the loaded race gives, and a check after it refuses the race
                // should the table have changed otherwise.
                andrade = r("v5").isNull() && r("v75").isNull() && r("v86").isNull() ? 1 : 0;
                dm.db().write(sats);
                dm.db().write(QStringLiteral("IF ROW_COUNT() <> %1 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                             "'Loppets klass var inte den som lästes'; END IF")
                                  .arg(andrade));
            } else {
                // Written out whole: one request, with the begin of the race's transaction when that waits.
                andrade = dm.db().writeNow(sats);
            }
            if (andrade > 0) {
                division = QStringLiteral("U");
                // The race's other starts need not ask again. The table holds it already:
                // posting it through the loaded race would send it a second time.
                dstvl.setLoadedValue(dstvl.currentRow(), QStringLiteral("division"), division);
            }
        } catch (const DbError &e) {
            klassfel = e;
        }
    }

    // ---- the working values. A start without a result gets its register figures;
    // they are read first, since a horse without a home track gets one stored
    // there, and the travel class below reads it.
    Horseuppgifter u;
    if (utanResultat)
        horseuppgifter(dm, horseid, bana, u);
    QString tid1, tid2, tid3, tid4, senplac;
    int sentvlid = 0;
    lasttid2(dm, horseid, datum, bana, lopp, QString(), distans, tvlid, tid1, tid2, tid3, tid4, senplac, sentvlid);
    QString spartidsenaste, spartidbesta, spartidkvot, sparsegerp;
    lastspartid(dm, horseid, datum, startsatt, distans, QString::number(spar), verklspar, text(v43), spartidsenaste, spartidbesta,
                spartidkvot, sparsegerp);
    // No machine time, or none that makes sense, is stored as 500.
    QString mtid = tid3.trimmed();
    if (mtid.isEmpty() || mtid == QLatin1String("0") || mtid.contains(QLatin1Char('-')))
        mtid = QStringLiteral("500");
    // The mean of the latest machine times counts this start's with the time it
    // is stored with now, not the one an earlier update left.
    bool mtidTal = false;
    const int nyMtid = mtid.toInt(&mtidTal);
    QString mtmedel, mtform;
    mtidmedel_form(dm, QString::number(horseid), QString::number(tvlid), tid3, mtmedel, mtform, mtidTal ? QVariant(nyMtid) : QVariant());
    // Prize per placing of the last race; the prize mean below counts it for this start.
    std::optional<int> pris;
    if (!senplac.trimmed().isEmpty() && sentvlid > 0) {
        const int placering = texttillheltal(senplac);
        if (placering == dm.oplacerad) {
            pris = 0;
        } else {
            const int forsta = getforstapris(dm, sentvlid);
            if (forsta >= 0 && placering > 0)
                pris = forsta / placering;
        }
        if (pris && *pris < 0)
            pris.reset();
    }
    int prismedel = 0, poeng = 0, psnitt = 0;
    prismedelcount(dm, id, horseid, tvlid, prismedel, poeng, psnitt, pris ? QVariant(*pris) : QVariant());
    int konalder = 0, konaldersegrar = 0;
    getkonalder(dm, horseid, datum, konalder, konaldersegrar);
    const QString resvag = getresvag(dm, horseid, bana);
    int kuskp = 0, kusks = 0, kuskbanp = 0, kuskbans = 0, kuskv75p = 0, kuskv75s = 0;
    getKuskStatistik3(dm, tvlid, p("kusk").toInt(), p("tranarnr").toInt(), datum, bana, kuskp, kusks, kuskbanp, kuskbans, kuskv75p,
                      kuskv75s);
    // The estimates of the distance and short auto-start times (v63, v64) start
    // from the best time the start holds once this update is written: the one
    // stored before would make them depend on whether the start was updated
    // before (a new start has none).
    bool bestaTal = false;
    const int nyBesta = tid2.trimmed().toInt(&bestaTal);
    const int besta = bestaTal ? nyBesta : lagradBesta;
    Horsestatistik hs;
    gethorsestatistik2(dm, id, horseid, besta, datum, distans, startsatt, hs);
    int klassproc = 0, klasssegrar = 0;
    sparklasstat(dm, division, startsatt, distans, v43.toInt(), verklspar.toInt(), klassproc, klasssegrar);

    Setlista s(dsprog);

    // ---- handicap, leg and ranking values
    int tillagg = v43.toInt();
    if (startsatt == QLatin1String("V") && tomt(v43)) {
        s.satt("v43", 0);
        dsprog.setFieldValue(QStringLiteral("v43"), 0);
        dsprog.post();
        tillagg = 0;
    }
    const QVariant avd = r("v75");
    if (!tomt(avd) && avd.toInt() > 0 && (p("avdv75").isNull() || p("avdv75").toInt() != avd.toInt()))
        s.satt("avdv75", avd.toInt());
    const double pvalue = p("pvalue").toDouble();
    if (pvalue > 0)
        s.n("v88", roundHalfEven(pvalue * 10));
    const double tidsrank = p("tidsrank").toDouble();
    if (tidsrank > 0)
        s.n("v89", roundHalfEven(tidsrank * 10));

    // ---- straight wins and front or back post
    const int rakaproc = getrakaproc(dm, hs.raka);
    s.par("v29", hs.raka, "v69", rakaproc);
    static const QStringList Spelformer = {QStringLiteral("V75"), QStringLiteral("V65"), QStringLiteral("V64"),
                                           QStringLiteral("V5"),  QStringLiteral("V4"),  QStringLiteral("V86")};
    if (Spelformer.contains(typ)) {
        const int k = bakframindex(typ, startsatt, tillagg, spar);
        s.n("v73", dm.bfarr[k]);
    }

    // ---- the horse's own figures
    const int galoppproc = getgalopp(dm, hs.galopp);
    s.par("v7", hs.galopp, "v70", galoppproc);
    s.n("v27", hs.platsp);
    s.n("v33", hs.segerp);
    s.n("v13", konalder);
    s.n("v14", konaldersegrar);
    s.n("v26", getoddsanalys(p("v25").toInt(), p("odds1").toInt()));
    s.t("v31", resvag);
    const int delay = getdelay(dm, hs.uppehall);
    s.par("v46", hs.uppehall, "v71", delay);
    s.n("v60", hs.menkert);
    s.t("v21", mtid);
    s.t("v74", mtmedel.trimmed().isEmpty() ? QStringLiteral("500") : mtmedel);
    s.t("v75", mtform.trimmed().isEmpty() ? QStringLiteral("0") : mtform);
    s.n("v22", hs.medelplac);
    s.t("v41", tid2);
    s.t("v42", tid1);
    s.t("v80", spartidsenaste);
    s.t("v81", spartidbesta);
    s.t("v82", spartidkvot);
    s.t("v83", sparsegerp);

    int disttid = hs.disttid;
    if (disttid == 0)
        disttid = -500;
    if (disttid == -500)
        disttid = -besta;
    if (disttid == 500)
        disttid = -500;
    const QVariant v63 = p("v63");
    if ((v63.isNull() || v63.toInt() != disttid) && disttid != 0)
        s.satt("v63", disttid);
    int autokort = hs.autokort;
    if (autokort == 999)
        autokort = -besta;
    if (p("v64").toInt() != autokort && autokort != 0)
        s.satt("v64", autokort);

    s.t("v30", tid4);
    s.t("v34", senplac);
    if (pris)
        s.n("v57", *pris);
    s.n("v15", kuskbanp);
    s.n("v16", kuskbans);
    s.n("v17", kuskp);
    s.n("v18", kusks);
    s.n("v19", kuskv75p);
    s.n("v20", kuskv75s);
    s.n("v58", prismedel);
    s.n("v93", psnitt);
    s.n("v66", poeng);
    s.n("v50", hs.banfhmedel);
    s.n("v51", hs.banfhplats);
    s.n("v52", hs.banfhseger);
    s.n("v53", hs.distmedel);
    s.n("v54", hs.distplats);
    s.n("v55", hs.distseger);
    s.n("v61", hs.banfhsegrar);
    s.n("v62", hs.distsegrar);
    s.n("v47", hs.v75proc);
    s.n("v48", hs.v75segrar);
    s.n("v49", hs.v75starter);
    s.n("v78", klassproc);
    s.n("v79", klasssegrar);

    // ---- registers, only before the race: a finished start keeps what the walks gave it
    if (utanResultat) {
        int allaProc = 0, allaSegrar = 0, banProc = 0, banSegrar = 0;
        sparstat(dm, QStringLiteral("_"), startsatt, distans, tillagg, verklspar.toInt(), allaProc, allaSegrar);
        sparstat(dm, bana, startsatt, distans, tillagg, verklspar.toInt(), banProc, banSegrar);
        const QVariant agarnr = p("agarnr");
        if ((agarnr.isNull() || agarnr.toInt() != u.agarnr) && u.agarnr > 0)
            s.satt("agarnr", u.agarnr);
        s.n("v10", u.intakt);
        s.n("v11", u.intakt2);
        s.n("v12", u.perstart);
        s.n("v3", u.hproc);
        s.n("v4", u.hsegrar);
        s.n("v6", u.bsegrar);
        s.n("v5", u.bproc);
        s.n("v23", u.mproc);
        s.n("v24", u.msegrar);
        s.n("v44", u.tproc);
        s.n("v45", u.tsegrar);
        s.n("v1", u.aproc);
        s.n("v2", u.asegrar);
        s.n("v35", allaProc);
        s.n("v36", allaSegrar);
        s.n("v37", banProc);
        s.n("v38", banSegrar);
    }

    // ---- write
    std::optional<DbError> fel = klassfel;
    if (!s.tom()) {
        try {
            if (dm.raceWrites)
                dm.raceWrites->add(id, s.columnNumbers(), s.columnValues());
            else
                dm.preparedExec(s.sql(), s.values(id));
            // The read-ahead copy keeps the start columns the look-ups read.
            if (RaceHistoryCache *kopia = RaceHistoryCache::active(dm)) {
                for (const char *k : {"v21", "v57"})
                    if (const QVariant *v = s.skrivet(k))
                        kopia->startSkriven(id, QString::fromLatin1(k), *v);
            }
        } catch (const DbError &e) {
            if (!fel)
                fel = e;
        }
    }
    if (fel)
        throw *fel;
}
