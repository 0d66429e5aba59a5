#include "OddsImport.h"
#include "DatabaseJob.h"

#include "CountedWord.h"
#include "OddsNotifier.h"

#include "BatchUpdate.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "DbError.h"
#include "DdOddsFile.h"
#include "DriverFigures.h"
#include "HttpClient.h"
#include "ImportStatus.h"
#include "MemberFiles.h"
#include "OddsFtp.h"
#include "PerRaceSums.h"
#include "Progress.h"
#include "RaceRanking.h"
#include "RaceRanks.h"
#include "RefusedRows.h"
#include "SafeSave.h"
#include "SqlLiteral.h"
#include "StartUpdate.h"
#include "TableLayout.h"
#include "Tdm.h"
#include "UnitEnds.h"
#include "UnitErrors.h"
#include "UnitLib.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {
const QString OddsFil = QStringLiteral("oddsfil3.txt");
const QString DdOddsFil = QStringLiteral("ddoddsfil.txt");
const QString DdEjHamtad = QStringLiteral("Dagens dubbel-oddsen hämtades inte: ");

// How far back the driver-start set reaches for a new driver's figures, in race ids.
constexpr int KuskHistorikLopp = 4700;
// Tries of a unit of work (a race, a race day's turnover) whose transaction
// the server ended, before it counts as not stored.
constexpr int Forsok = 3;

struct Lopp
{
    int id = 0;
    QString datum, bana;
    int lopp = 0;
    int v5 = 0, v75 = 0, v86 = 0;
};

// A start as the import reads and writes it.
struct Start
{
    int id = 0;
    int spar = 0;
    int horseid = 0;
    int kusk = 0;
    QVariant v25, odds1, v26, v39, v40, v28, v76;
    // The columns of the odds group changed in memory and not yet written.
    QSet<QString> andrade;
};

// The odds columns, in the order they are written.
const char *const OddsKolumner[] = {"v25", "odds1", "v26", "v40", "v39", "v28", "v76"};

// The same names as texts kept for the run: the race's writes know them by them.
const QStringList &oddsnamn()
{
    static const QStringList namn = [] {
        QStringList l;
        for (const char *k : OddsKolumner)
            l << QString::fromLatin1(k);
        return l;
    }();
    return namn;
}

QVariant &kolumn(Start &s, QStringView n)
{
    if (n == QLatin1String("v25"))
        return s.v25;
    if (n == QLatin1String("odds1"))
        return s.odds1;
    if (n == QLatin1String("v26"))
        return s.v26;
    if (n == QLatin1String("v40"))
        return s.v40;
    if (n == QLatin1String("v39"))
        return s.v39;
    if (n == QLatin1String("v28"))
        return s.v28;
    return s.v76;
}

// One race's records, in file order.
struct LoppGrupp
{
    QString datum, bana;
    int lopp = 0;
    QList<const OddsRecord *> rader;
};

QString loppnyckel(const QString &datum, const QString &bana, int lopp)
{
    return datum + u'|' + bana + u'|' + QString::number(lopp);
}

// "14:05": two digits, a colon, two digits, and nothing that a statement could read otherwise.
bool arKlockslag(const QVariant &v)
{
    if (v.typeId() != QMetaType::QString)
        return false;
    const QString t = v.toString();
    const auto siffra = [&t](int i) { return t.at(i) >= u'0' && t.at(i) <= u'9'; };
    return t.size() == 5 && siffra(0) && siffra(1) && t.at(2) == u':' && siffra(3) && siffra(4);
}

bool lika(const QVariant &stored, const std::optional<int> &value)
{
    return !stored.isNull() && stored.toInt() == *value;
}

// Counts of one race, taken into the run's only when the race is stored.
struct Loppsiffror
{
    int uppdaterade = 0, strukna = 0, kuskbyten = 0, bilder = 0;
    bool larm = false; // the odds watch raised or updated an alarm
};

// A race's changes as the file gives them, not yet stored: they go in with
// the race's ranking, in its unit of work.
struct Vantande
{
    Lopp l;
    QHash<int, Start> starter; // by post, with their changed columns
    // The snapshots: the statement taking the key, and the insert.
    QList<std::pair<QString, QString>> bilder;
    Loppsiffror sum;
    // A race with a scratching, a driver change or odds the odds watch
    // checks: its records, applied inside its unit to the starts as stored
    // there (a new driver's figures are computed from the stored start, the
    // watch compares with the stored odds). `starter` and `bilder` are then empty.
    const LoppGrupp *grupp = nullptr;
    bool rankaStreck = false;
    // The race day for the odds watch: its id, its first and last race id.
    int dagid = 0, tvl1 = 0, tvl2 = 0;
};

void lasStartrader(const ClientDataSet &ds, QHash<int, QHash<int, Start>> &ut);

class Korning
{
public:
    Korning(Tdm &dm, ImportStatus &status, Progress &progress, OddsSource source, OddsImportResult &r, OddsAlarmCheck *larm)
        : m_dm(dm), m_db(dm.db()), m_status(status), m_progress(progress), m_source(source), m_r(r), m_larm(larm)
    {
    }

    void run(const OddsFileContent &file);
    // The lost connection's error once it could not be opened again: the run
    // stopped there. Empty while the connection holds.
    const QString &bruten() const { return m_bruten; }

private:
    void lasLopp(const QString &fran);
    void lasStarter(const QString &datum, const QString &bana);
    // The starts of a race day with every column, ordered by race and post. Throws DbError.
    std::unique_ptr<ClientDataSet> oppnaStarter(const QString &datum, const QString &bana);
    void dag(const OddsRecord &d);
    void lopp(const LoppGrupp &g, const Lopp &l, bool rankaStreck);
    // The race's records applied to its starts (`starter`, by post): the odds
    // and bet figures into the starts' changed columns, the snapshots into
    // `bilder`; scratchings, driver changes and alarms are written at once,
    // so only within the race's unit of work (`v`, a race whose records wait).
    void tillampa(const Vantande &v, QHash<int, Start> &starter, QList<std::pair<QString, QString>> &bilder, Loppsiffror &sum);
    // A race whose records wait, written within the caller's transaction onto
    // its starts as stored there (`starter`).
    void skrivGrupp(const Vantande &v, QHash<int, Start> starter, Loppsiffror &sum);
    void streckrank(const Lopp &l, const QMap<int, int> &andelar, QHash<int, Start> &starter);
    void kuskbyte(const Lopp &l, Start &s, const OddsRecord &k);
    void skrivOdds(QHash<int, Start> &starter);
    // Stores a race's changes that wait, on their own; false, and said, when refused.
    bool skrivVantande(int tvlid);
    void skrivAllaVantande();
    void lagg(const Loppsiffror &sum);
    // The snapshots with the race's commit, counted in `sum` when stored.
    void skrivBilder(const QList<std::pair<QString, QString>> &bilder, Loppsiffror &sum);
    // Ranks every race of the race days met, each in a unit of work with its
    // earnings ranks and its changes that wait.
    void ranka();
    // A race whose changes wait, named as not stored with `fel` and let go; false
    // when none of the race waits.
    bool slapp(int tvlid, const QString &fel);
    // After a unit of work failed with `e`: the data module's copies of the
    // sums and variables and the odds watch's of the alarms, which may hold
    // what was rolled back, are let go.
    // True when the unit is to be run again: the server ended its transaction
    // (a deadlock, a lock wait, a lost connection), it has had fewer than
    // Forsok tries (`forsok` counts them) and the connection is there again.
    // A lost connection that cannot be opened again stops the run (bruten).
    bool igen(const DbError &e, int &forsok);
    // The race day's id (0: none), asked once a run.
    int dagid(const QString &datum, const QString &bana);

    Tdm &m_dm;
    const Db &m_db;
    ImportStatus &m_status;
    Progress &m_progress;
    OddsSource m_source;
    OddsImportResult &m_r;
    OddsAlarmCheck *m_larm;
    // The race day of the races being read, for the odds watch.
    int m_dagid = 0, m_tvl1 = 0, m_tvl2 = 0;
    QHash<QString, Lopp> m_lopp;
    // The starts of the race day in hand per race, until the race takes them.
    QHash<int, QHash<int, Start>> m_starter;
    QPair<QString, QString> m_starterDag;
    // The races that took their starts since the day's were read.
    QSet<int> m_tagna;
    // The starts of each race day as read for the odds, kept for its ranking
    // unless a race of the day was written since.
    struct LastaStarter
    {
        std::unique_ptr<ClientDataSet> ds;
        bool inaktuella = false;
    };
    std::map<QPair<QString, QString>, LastaStarter> m_lastaStarter;
    QString m_tid;
    // Race days met (date, track), in the order met.
    QList<QPair<QString, QString>> m_dagar;
    // Today's race day per bet type, for the current race day when none is set.
    QHash<QString, int> m_dagensTyp;
    QHash<QPair<QString, QString>, int> m_dagidn;
    // The races whose changes wait for their ranking, by race id.
    std::map<int, std::unique_ptr<Vantande>> m_vantande;
    QString m_bruten;
};

bool Korning::igen(const DbError &e, int &forsok)
{
    for (ClientDataSet *ds : {m_dm.dstvlsum, m_dm.dsTvlKva})
        if (ds)
            ds->close();
    m_dm.summadatum.clear();
    m_dm.stangvarcacher();
    // So may the odds watch's of the alarms: a race run again must find its
    // alarms as the table holds them, not as the rolled-back unit left them.
    if (m_larm)
        m_larm->nyHamtning();
    if (!UnitErrors::endsUnit(e) || !UnitErrors::worthRetrying(e) || ++forsok >= Forsok)
        return false;
    try {
        m_db.reconnectIfLost();
        return true;
    } catch (const DbError &oppnas) {
        // Every unit after this one would wait for the server in vain.
        if (UnitErrors::connectionLost(e))
            m_bruten = oppnas.text();
        return false;
    }
}

void Korning::lagg(const Loppsiffror &sum)
{
    m_r.uppdaterade += sum.uppdaterade;
    m_r.strukna += sum.strukna;
    m_r.kuskbyten += sum.kuskbyten;
    m_r.bilder += sum.bilder;
    if (sum.larm)
        m_r.larm = true;
}

void Korning::skrivBilder(const QList<std::pair<QString, QString>> &bilder, Loppsiffror &sum)
{
    for (const auto &[nyckel, bild] : bilder) {
        m_db.write(nyckel);
        m_db.write(bild, [&sum](qint64 ny) {
            if (ny > 0)
                ++sum.bilder;
        });
    }
}

bool Korning::skrivVantande(int tvlid)
{
    const auto it = m_vantande.find(tvlid);
    if (it == m_vantande.end())
        return true;
    const std::unique_ptr<Vantande> v = std::move(it->second);
    m_vantande.erase(it);
    m_lastaStarter[{v->l.datum, v->l.bana}].inaktuella = true;
    if (!m_bruten.isEmpty()) {
        m_r.ejSparade << QStringLiteral("%1 %2 lopp %3: förbindelsen med databasen bröts").arg(v->l.datum, v->l.bana).arg(v->l.lopp);
        return false;
    }
    for (int forsok = 0;;) {
        // A try that fails leaves the race's changes and counts as they were.
        QHash<int, Start> starter = v->starter;
        Loppsiffror sum = v->sum;
        try {
            Transaction t(m_db);
            if (v->grupp) {
                // Its records onto its starts as the transaction reads them.
                ClientDataSet ds(m_db);
                ds.setProviderName(QStringLiteral("ProviderProg"));
                ds.setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar, id"));
                ds.setParams({tvlid});
                ds.open();
                QHash<int, QHash<int, Start>> lagrade;
                lasStartrader(ds, lagrade);
                skrivGrupp(*v, lagrade.value(tvlid), sum);
            } else {
                skrivBilder(v->bilder, sum);
                skrivOdds(starter);
            }
            t.commit();
            lagg(sum);
            return true;
        } catch (const DbError &e) {
            if (igen(e, forsok))
                continue;
            m_r.ejSparade << QStringLiteral("%1 %2 lopp %3: %4").arg(v->l.datum, v->l.bana).arg(v->l.lopp).arg(e.text());
            return false;
        }
    }
}

void Korning::skrivAllaVantande()
{
    while (!m_vantande.empty())
        skrivVantande(m_vantande.begin()->first);
}

int Korning::dagid(const QString &datum, const QString &bana)
{
    const QPair<QString, QString> k{datum, bana};
    auto it = m_dagidn.constFind(k);
    if (it == m_dagidn.cend())
        it = m_dagidn.insert(k, m_dm.gettvldag(datum, bana));
    return *it;
}

void Korning::lasLopp(const QString &fran)
{
    QSqlQuery &q = m_db.execKept(QStringLiteral("SELECT id, datum, bana, lopp, v5, v75, v86 FROM tvl WHERE datum >= ?"), {fran});
    while (q.next()) {
        Lopp l;
        l.id = q.value(0).toInt();
        l.datum = sqldatum(q.value(1));
        l.bana = q.value(2).toString();
        l.lopp = q.value(3).toInt();
        l.v5 = q.value(4).toInt();
        l.v75 = q.value(5).toInt();
        l.v86 = q.value(6).toInt();
        m_lopp.insert(loppnyckel(l.datum, l.bana, l.lopp), l);
    }
}

void Korning::dag(const OddsRecord &d)
{
    if (!d.oms || d.datum.size() != 10)
        return;
    for (int forsok = 0;;) try {
        Transaction t(m_db);
        // A date of digits and a track of letters and digits are written into
        // the statement, which then goes with the commit; anything else is bound.
        static const QRegularExpression datum(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
        static const QRegularExpression bana(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9ÅÄÖåäöÉéÜü]{1,10}")));
        if (datum.match(d.datum).hasMatch() && bana.match(d.bana).hasMatch())
            m_db.write(QStringLiteral("UPDATE tvldag SET oms = %1 WHERE datum = '%2' AND bana = '%3'").arg(*d.oms).arg(d.datum, d.bana));
        else
            m_db.execAffected(QStringLiteral("UPDATE tvldag SET oms = ? WHERE datum = ? AND bana = ?"), {*d.oms, d.datum, d.bana});
        t.commit();
        return;
    } catch (const DbError &e) {
        if (igen(e, forsok))
            continue;
        m_r.ejSparade << QStringLiteral("Omsättningen %1 %2: %3").arg(d.datum, d.bana, e.text());
        return;
    }
}

void Korning::streckrank(const Lopp &l, const QMap<int, int> &andelar, QHash<int, Start> &starter)
{
    const bool avdelning = m_source == OddsSource::Http ? (l.v5 > 0 || l.v75 > 0 || l.v86 > 0) : (l.v5 > 0 || l.v75 > 0);
    if (!avdelning)
        return;
    const int spar = snapshotPosts(m_source);
    QMap<int, int> kvar = andelar;
    // Largest share first; on equal shares the lower post, as the map is ordered by post.
    for (int rank = 1; rank <= spar; ++rank) {
        int basta = 0, andel = 0;
        for (auto it = kvar.cbegin(); it != kvar.cend(); ++it)
            if (it.key() >= 1 && it.key() <= spar && it.value() > andel) {
                basta = it.key();
                andel = it.value();
            }
        if (basta == 0)
            break;
        kvar[basta] = 0;
        auto s = starter.find(basta);
        if (s == starter.end() || lika(s->v39, rank))
            continue;
        s->v39 = rank;
        s->andrade.insert(QStringLiteral("v39"));
    }
}

// The race's changed odds columns in one statement: every start with a change
// takes the columns any start changed (the others keep their stored value).
void Korning::skrivOdds(QHash<int, Start> &starter)
{
    QStringList kolumner;
    for (const char *k : OddsKolumner)
        for (const Start &s : std::as_const(starter))
            if (s.andrade.contains(QLatin1String(k))) {
                kolumner << QLatin1String(k);
                break;
            }
    if (kolumner.isEmpty())
        return;
    BatchUpdate rader(kolumner);
    for (Start &s : starter) {
        if (s.andrade.isEmpty())
            continue;
        QVariantList v;
        for (const QString &k : std::as_const(kolumner))
            v << kolumn(s, k);
        rader.add(s.id, v);
        s.andrade.clear();
    }
    // The race's transaction fails whole on a refusal.
    rader.write(m_dm, true);
}

void Korning::kuskbyte(const Lopp &l, Start &s, const OddsRecord &k)
{
    m_db.exec(QStringLiteral("UPDATE prog SET kusk = ?, atgkod = ? WHERE id = ?"), {k.kusk, k.atgkod, s.id});
    // The start's figures with its new driver: his placed starts of the races before.
    laddakuskstat(m_dm, qMax(0, l.id - KuskHistorikLopp), l.id, {k.kusk});
    ClientDataSet dsprog(m_db);
    dsprog.setProviderName(QStringLiteral("ProviderProg"));
    dsprog.setCommandText(QStringLiteral("SELECT * FROM prog WHERE id = ?"));
    dsprog.setParams({s.id});
    ClientDataSet dstvl(m_db);
    dstvl.setProviderName(QStringLiteral("ProviderTvl"));
    dstvl.setCommandText(QStringLiteral("SELECT * FROM tvl WHERE id = ?"));
    dstvl.setParams({l.id});
    dsprog.open();
    dstvl.open();
    if (!dsprog.isEmpty() && !dstvl.isEmpty())
        uppdatprog(m_dm, m_dm.gettvltyp(l.datum, l.bana), dsprog, dstvl, true);
    m_dm.dskuskstat().close();
    m_db.exec(QStringLiteral("INSERT INTO kuskbyte (tvlid, spar, kusk, atgkod, fgkusk) VALUES (?, ?, ?, ?, ?)"),
              {l.id, s.spar, k.kusk, k.atgkod, s.kusk});
    s.kusk = k.kusk;
}

std::unique_ptr<ClientDataSet> Korning::oppnaStarter(const QString &datum, const QString &bana)
{
    auto dsprog = std::make_unique<ClientDataSet>(m_db);
    dsprog->setProviderName(QStringLiteral("ProviderProg"));
    dsprog->setCommandText(QStringLiteral("SELECT p.* FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE t.datum = ? "
                                          "AND t.bana = ? ORDER BY p.tvlid, p.spar, p.id"));
    dsprog->setParams({datum, bana});
    dsprog->open();
    return dsprog;
}

// The starts of every race of the race day, read once when the day's first
// race comes: each race changes only its own starts. They are read with every
// column, and the ranking takes them when no race of the day was written since.
void Korning::lasStarter(const QString &datum, const QString &bana)
{
    m_starter.clear();
    m_tagna.clear();
    // Until they are read, no race of the day takes its starts from m_starter,
    // which would find none and store nothing without a word.
    m_starterDag = {};
    LastaStarter &lasta = m_lastaStarter[{datum, bana}];
    lasta.ds.reset();
    lasta.ds = oppnaStarter(datum, bana);
    lasta.inaktuella = false;
    m_starterDag = {datum, bana};
    lasStartrader(*lasta.ds, m_starter);
}

// The starts of the rows `ds` shows, by race id and post.
void lasStartrader(const ClientDataSet &ds, QHash<int, QHash<int, Start>> &ut)
{
    const QList<int> f = ds.fieldIndexes({QStringLiteral("tvlid"), QStringLiteral("id"), QStringLiteral("spar"), QStringLiteral("horseid"),
                                          QStringLiteral("kusk"), QStringLiteral("v25"), QStringLiteral("odds1"), QStringLiteral("v26"),
                                          QStringLiteral("v39"), QStringLiteral("v40"), QStringLiteral("v28"), QStringLiteral("v76")});
    for (int i : f)
        if (i < 0)
            throw DbError(QStringLiteral("Startlistan saknar en kolumn som oddsen skrivs i."));
    for (int rad = 0; rad < ds.recordCount(); ++rad) {
        Start st;
        st.id = ds.value(rad, f.at(1)).toInt();
        st.spar = ds.value(rad, f.at(2)).toInt();
        st.horseid = ds.value(rad, f.at(3)).toInt();
        st.kusk = ds.value(rad, f.at(4)).toInt();
        st.v25 = ds.value(rad, f.at(5));
        st.odds1 = ds.value(rad, f.at(6));
        st.v26 = ds.value(rad, f.at(7));
        st.v39 = ds.value(rad, f.at(8));
        st.v40 = ds.value(rad, f.at(9));
        st.v28 = ds.value(rad, f.at(10));
        st.v76 = ds.value(rad, f.at(11));
        ut[ds.value(rad, f.at(0)).toInt()].insert(st.spar, st);
    }
}

void Korning::lopp(const LoppGrupp &g, const Lopp &l, bool rankaStreck)
{
    // A race met twice in one file is read again after its first writes.
    const bool skrivs = m_vantande.count(l.id) > 0;
    skrivVantande(l.id);
    auto v = std::make_unique<Vantande>();
    v->l = l;
    v->grupp = &g;
    v->rankaStreck = rankaStreck;
    v->dagid = m_dagid;
    v->tvl1 = m_tvl1;
    v->tvl2 = m_tvl2;
    // A scratching, a driver change (the new driver's figures are computed
    // from the stored start) or the odds watch (it compares with the stored
    // odds and stores alarms) needs the race's starts as its unit of work
    // reads them: the records wait and are applied there, before the
    // ranking. Else the odds are taken here and go in the ranking's one
    // write of the starts.
    bool vanta = !m_larm;
    for (const OddsRecord *rp : g.rader)
        if ((rp->typ == u'P' && rp->struken) || rp->typ == u'K')
            vanta = false;
    if (!vanta) {
        m_tagna.insert(l.id);
        m_vantande[l.id] = std::move(v);
        return;
    }
    if (skrivs || m_starterDag != qMakePair(l.datum, l.bana) || m_tagna.contains(l.id))
        lasStarter(l.datum, l.bana);
    v->starter = m_starter.take(l.id);
    m_tagna.insert(l.id);
    tillampa(*v, v->starter, v->bilder, v->sum);
    v->grupp = nullptr;
    m_vantande[l.id] = std::move(v);
}

void Korning::tillampa(const Vantande &lopp, QHash<int, Start> &starter, QList<std::pair<QString, QString>> &bilder, Loppsiffror &sum)
{
    int lastaStarter = 0;
    QMap<int, int> andelar;
    const int sparMax = snapshotPosts(m_source);
    const Lopp &l = lopp.l;
    for (const OddsRecord *rp : lopp.grupp->rader) {
        const OddsRecord &r = *rp;
        if (r.typ == u'P') {
            auto it = starter.find(r.spar);
            if (it == starter.end())
                continue;
            Start &s = *it;
            if (r.struken) {
                m_dm.struken(s.id, l.id, s.spar, s.horseid);
                ++sum.strukna;
                starter.erase(it);
                continue;
            }
            if (!r.odds)
                continue;
            ++lastaStarter;
            const int nya = *r.odds;
            const int lagrad = s.v25.toInt();
            if (m_larm) {
                OddsLarmFraga f;
                f.tvlid = l.id;
                f.spar = s.spar;
                f.oldodds = lagrad;
                f.odds = nya;
                f.v5 = l.v5;
                f.v75 = l.v75;
                f.datum = l.datum;
                f.bana = l.bana;
                f.lopp = l.lopp;
                f.curdagid = lopp.dagid;
                f.tvl1 = lopp.tvl1;
                f.tvl2 = lopp.tvl2;
                if (m_larm->kollaoddslarm(f))
                    sum.larm = true;
            }
            bool andrad = false;
            auto satt = [&](const char *kol, QVariant &lagratVarde, const std::optional<int> &v) {
                if (!v || lika(lagratVarde, v))
                    return;
                s.andrade.insert(QLatin1String(kol));
                lagratVarde = *v;
                andrad = true;
            };
            // The move is measured from the odds stored before; unchanged odds
            // keep the last move, so a file fetched twice measures nothing new.
            if (lagrad != nya || s.odds1.isNull() || s.v26.isNull()) {
                const int odds1 = lagrad > 0 ? lagrad : nya;
                satt("v25", s.v25, nya);
                satt("odds1", s.odds1, odds1);
                satt("v26", s.v26, getoddsanalys(nya, odds1));
            }
            satt("v40", s.v40, r.streck);
            if (r.harRank)
                satt("v39", s.v39, r.streckrank);
            satt("v28", s.v28, r.platsodds);
            satt("v76", s.v76, r.antal);
            if (andrad)
                ++sum.uppdaterade;
            if (r.streck && r.spar >= 1 && r.spar <= sparMax)
                andelar[r.spar] = *r.streck;
        } else if (r.typ == u'O') {
            if (!r.oms || (m_source == OddsSource::Http && *r.oms <= 0))
                continue;
            QString kol = QStringLiteral("id, tvlid, kr, tid");
            QVariantList varden{l.id, *r.oms, m_source == OddsSource::Http ? r.tid : m_tid};
            for (int i = 0; i < r.oddslista.size(); ++i) {
                kol += QStringLiteral(", n%1").arg(i + 1);
                varden << (r.oddslista.at(i) ? QVariant(*r.oddslista.at(i)) : QVariant(QMetaType(QMetaType::Int)));
            }
            // The key is taken from the table as the row goes in: another
            // window may have stored snapshots since this one opened. A race
            // keeps one snapshot per turnover, however often the file comes.
            varden << l.id << *r.oms;
            const QString sats = QStringLiteral("INSERT INTO odds (") + kol + QStringLiteral(") SELECT COALESCE(MAX(id), 0) + 1, %1")
                                 + QStringLiteral(" FROM odds HAVING NOT EXISTS (SELECT 1 FROM odds WHERE tvlid = %2 AND kr = %3)");
            // Numbers and the time the reader made of two of them ("14:05") are
            // written into the statement: one request. Anything else is bound.
            QStringList text;
            std::array<char, 40> buf;
            for (const QVariant &v : std::as_const(varden)) {
                const std::string_view t = sqlLiteral(v, buf);
                if (!t.empty())
                    text << QString::fromLatin1(t.data(), qsizetype(t.size()));
                else if (arKlockslag(v))
                    text << u'\'' + v.toString() + u'\'';
                else
                    break;
            }
            if (text.size() == varden.size()) {
                // It goes with the race's commit; a refusal fails the race. The
                // key and whether the turnover is stored are taken first, in a
                // statement of their own: an insert that reads its own table
                // copies what it reads to a temporary table first.
                const QString sista = text.takeLast(), nast = text.takeLast();
                const QString nyckel = QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1, EXISTS (SELECT 1 FROM odds WHERE tvlid = %1 "
                                                      "AND kr = %2) INTO @pel_oddsid, @pel_oddsfinns FROM odds")
                                           .arg(nast, sista);
                const QString bild = QStringLiteral("INSERT INTO odds (%1) SELECT @pel_oddsid, %2 FROM DUAL WHERE @pel_oddsfinns = 0")
                                         .arg(kol, text.join(QStringLiteral(", ")));
                bilder.append({nyckel, bild});
            } else {
                QSqlQuery &q = m_db.execKept(sats.arg(Db::placeholders(varden.size() - 2), QStringLiteral("?"), QStringLiteral("?")), varden);
                if (q.numRowsAffected() > 0)
                    ++sum.bilder;
                q.finish();
            }
        } else if (r.typ == u'K') {
            auto it = starter.find(r.spar);
            if (it == starter.end())
                continue;
            ++sum.kuskbyten;
            if (it->kusk != r.kusk) {
                // The new driver's figures are computed from the stored start: its odds go first.
                skrivOdds(starter);
                kuskbyte(l, *it, r);
            }
        }
    }
    if (lopp.rankaStreck && lastaStarter > 0)
        streckrank(l, andelar, starter);
}

void Korning::skrivGrupp(const Vantande &v, QHash<int, Start> starter, Loppsiffror &sum)
{
    // A new driver's figures are written by steps that pass refused rows
    // over: they meet each refusal where it happens.
    std::optional<WritesAtOnce> direkt;
    for (const OddsRecord *rp : v.grupp->rader)
        if (rp->typ == u'K' && !direkt)
            direkt.emplace(m_db);
    QList<std::pair<QString, QString>> bilder;
    tillampa(v, starter, bilder, sum);
    skrivBilder(bilder, sum);
    skrivOdds(starter);
}

// While one lives, what the per-race sums post to the data module's copies of
// `tvlsum` and `tvlkva` stays there until `skriv`: two computations of a race's
// sums reach the table as one write of each row.
class SummorSamlas
{
public:
    explicit SummorSamlas(Tdm &dm) : m_kopior{dm.dstvlsum, dm.dsTvlKva}
    {
        // The race's transaction fails whole on a refused row: the rows go with its commit.
        for (ClientDataSet *k : m_kopior)
            if (k) {
                k->setApplyOnPost(false);
                k->setWritesMayWait(true);
            }
    }
    ~SummorSamlas()
    {
        for (ClientDataSet *k : m_kopior)
            if (k) {
                k->setApplyOnPost(true);
                k->setWritesMayWait(false);
            }
    }
    SummorSamlas(const SummorSamlas &) = delete;
    SummorSamlas &operator=(const SummorSamlas &) = delete;

    // Throws DbError when the table refuses a row.
    void skriv() const
    {
        for (ClientDataSet *k : m_kopior)
            if (k && k->isOpen() && k->changeCount() > 0 && k->applyUpdates(0) > 0)
                throw DbError(k->lastError());
    }

private:
    std::array<ClientDataSet *, 2> m_kopior;
};

bool Korning::slapp(int tvlid, const QString &fel)
{
    const auto it = m_vantande.find(tvlid);
    if (it == m_vantande.end())
        return false;
    const Lopp &l = it->second->l;
    m_r.ejSparade << QStringLiteral("%1 %2 lopp %3: %4").arg(l.datum, l.bana).arg(l.lopp).arg(fel);
    m_vantande.erase(it);
    return true;
}

void Korning::ranka()
{
    m_status.setStatusText(0, QStringLiteral(" Rankar tävlingar"));
    // The races of every race day met, read once with every column; on a
    // connection opened again they are read again. When they cannot be read
    // no race is ranked, and the changes that wait for their ranking are not
    // stored either.
    struct Dag
    {
        QString datum, bana;
        std::unique_ptr<ClientDataSet> lopp;
    };
    std::vector<Dag> dagar;
    int antal = 0;
    for (int forsok = 0;;) try {
        dagar.clear();
        antal = 0;
        // A connection the server dropped since the last race is opened again.
        m_db.reconnectIfLost();
        for (const auto &[datum, bana] : std::as_const(m_dagar)) {
            if (dagid(datum, bana) == 0)
                continue;
            auto dstvl = std::make_unique<ClientDataSet>(m_db);
            dstvl->setProviderName(QStringLiteral("ProviderTvl"));
            dstvl->setCommandText(QStringLiteral("SELECT * FROM tvl WHERE datum = ? AND bana = ? ORDER BY lopp, id"));
            dstvl->setParams({datum, bana});
            dstvl->open();
            antal += dstvl->recordCount();
            dagar.push_back({datum, bana, std::move(dstvl)});
        }
        break;
    } catch (const DbError &e) {
        if (igen(e, forsok))
            continue;
        // Once the connection is gone for good, the races that wait are named with it at the end.
        if (!m_bruten.isEmpty()) {
            m_r.ejSparade << QStringLiteral("Rankningen: förbindelsen med databasen bröts");
            return;
        }
        m_r.ejSparade << QStringLiteral("Rankningen: %1").arg(e.text());
        while (!m_vantande.empty())
            slapp(m_vantande.begin()->first, e.text());
        return;
    }
    m_progress.start(QStringLiteral(" Rankar tävlingar"), antal);

    // Both dependent variables; the current one last, so that the own odds are its.
    const int nu = m_dm.beroende == 1 ? 1 : 2;
    const int andra = 3 - nu;
    // What every race asks again (the model mask, the equations, the win estimates) is read once.
    Rankningskorning korning(m_dm);
    // Each race's transaction below is rolled back whole on an error.
    korning.setInomAnroparensEnhet(true);
    // The data module reads its sums again itself when a race is rolled back.
    // The caller's writes handed to the next race ranked are no copy of the
    // server's: a race that failed before its ranking took them must not
    // leave them to the next one.
    auto slappMedskrivningar = [&korning] { korning.setMedskrivningar({}); };
    for (Dag &dag : dagar) {
        if (!m_bruten.isEmpty())
            break;
        ClientDataSet &dstvl = *dag.lopp;
        // The starts read for the odds, when nothing of the day was written
        // since; else the day's starts as the table holds them now.
        std::unique_ptr<ClientDataSet> starter;
        if (const auto lasta = m_lastaStarter.find({dag.datum, dag.bana});
            lasta != m_lastaStarter.end() && lasta->second.ds && !lasta->second.inaktuella)
            starter = std::move(lasta->second.ds);
        for (int forsok = 0; !starter;) try {
            starter = oppnaStarter(dag.datum, dag.bana);
        } catch (const DbError &e) {
            if (igen(e, forsok))
                continue;
            if (m_bruten.isEmpty()) {
                m_r.ejSparade << QStringLiteral("Rankningen av %1 %2: %3").arg(dag.datum, dag.bana, e.text());
                for (int rad = 0; rad < dstvl.recordCount(); ++rad)
                    slapp(dstvl.value(rad, QStringLiteral("id")).toInt(), e.text());
            }
            break;
        }
        if (!starter) {
            m_progress.advance(dstvl.recordCount());
            continue;
        }
        ClientDataSet &dsprog = *starter;
        const int tvlfalt = dsprog.fieldIndex(QStringLiteral("tvlid"));
        const int idfalt = dsprog.fieldIndex(QStringLiteral("id"));
        const int v91falt = dsprog.fieldIndex(QStringLiteral("v91"));
        const QList<int> oddsfalt = dsprog.fieldIndexes(oddsnamn());
        // The loaded starts may hold what a race rolled back wrote into them:
        // then they are read again before the next try or race. Whatever is
        // rolled back (the race's transaction, or a part of it), the table
        // tells best what they hold.
        bool lasOm = false;
        const KeptCopy startkopia(m_dm, KeptCopy::AlsoParts, [&lasOm] { lasOm = true; });
        auto staPa = [&](int tvlid) {
            if (lasOm) {
                dsprog.open();
                lasOm = false;
            }
            dsprog.setApplyOnPost(false);
            dsprog.setFilter([tvlfalt, tvlid](const DataSetRow &r) { return r.value(tvlfalt).toInt() == tvlid; });
        };
        // One race in a transaction of its own: its earnings ranks, its
        // changes that wait (odds with their snapshots, or its records with
        // scratchings, driver changes and alarms; counted in `sum`), its
        // ranking and its sums. `direkt`: the writes at once, a refused row
        // of a step that passes them over passed over.
        auto rankaLoppet = [&](int tvlid, Vantande *v, Loppsiffror &sum, bool direkt) {
            Transaction t(m_db);
            if (v && v->grupp) {
                // The records onto the race's starts as loaded (as stored:
                // nothing wrote them since), then the starts are read again
                // within the transaction, as its writes left them, for the
                // ranking. A try that fails reads them again (lasOm).
                QHash<int, QHash<int, Start>> lagrade;
                lasStartrader(dsprog, lagrade);
                skrivGrupp(*v, lagrade.value(tvlid), sum);
                lasOm = true;
                staPa(tvlid);
            }
            QHash<int, int> rader;
            for (int rad = 0; rad < dsprog.recordCount(); ++rad)
                rader.insert(dsprog.value(rad, idfalt).toInt(), rad);
            QHash<int, std::pair<QStringList, QVariantList>> med;
            if (v) {
                // The odds into the loaded starts, as the ranking reads them,
                // and into its write of the starts.
                for (Start &st : v->starter) {
                    const auto rad = rader.constFind(st.id);
                    if (st.andrade.isEmpty() || rad == rader.cend())
                        continue;
                    std::pair<QStringList, QVariantList> w;
                    for (qsizetype k = 0; k < oddsnamn().size(); ++k) {
                        const QString &kol = oddsnamn().at(k);
                        if (!st.andrade.contains(kol))
                            continue;
                        if (oddsfalt.at(k) < 0)
                            throw DbError(QStringLiteral("Startlistan saknar kolumnen %1.").arg(kol));
                        const QVariant &varde = kolumn(st, kol);
                        w.first << kol;
                        w.second << varde;
                        dsprog.setLoadedValue(*rad, oddsfalt.at(k), varde);
                    }
                    med.insert(st.id, w);
                }
                skrivBilder(v->bilder, sum);
            }
            // What depends on what: the earnings ranks (from the earnings
            // alone) come first, as the ranking would make them for a race
            // that lacks one; the sums take them in; the ranking reads the
            // sums; and the sums are taken again of what the ranking wrote.
            // So the race's sums are those of its starts as stored, and a
            // second load of the same file finds nothing to do.
            bool utanRank = false;
            for (int rad = 0; rad < dsprog.recordCount() && v91falt >= 0 && !utanRank; ++rad) {
                const QVariant v91 = dsprog.value(rad, v91falt);
                utanRank = v91.isNull() || v91.toInt() == 0;
            }
            if (utanRank && direkt) {
                // Each start on its own. A refused one ends the race's ranking:
                // passed over, it would keep a place the others were ranked
                // around, and a later load, finding every start with a place,
                // would never give it the right one.
                const QHash<int, int> nya = nyaIntaktranker(m_dm, dsprog);
                for (auto it = nya.cbegin(); it != nya.cend(); ++it) {
                    m_db.exec(QStringLiteral("UPDATE prog SET v91 = ? WHERE id = ?"), {it.value(), it.key()});
                    if (const auto rad = rader.constFind(it.key()); rad != rader.cend())
                        dsprog.setLoadedValue(*rad, v91falt, it.value());
                }
            } else if (utanRank) {
                // They go in the race's one write of its starts, with its odds.
                const QHash<int, int> nya = nyaIntaktranker(m_dm, dsprog);
                for (auto it = nya.cbegin(); it != nya.cend(); ++it) {
                    const auto rad = rader.constFind(it.key());
                    if (rad == rader.cend())
                        continue;
                    dsprog.setLoadedValue(*rad, v91falt, it.value());
                    std::pair<QStringList, QVariantList> &w = med[it.key()];
                    w.first << QStringLiteral("v91");
                    w.second << it.value();
                }
            }
            {
                // The ranking reads the sums from the data module's copies: the
                // sums before it go there, and the table takes the race's
                // sums once, as they stand after it.
                const SummorSamlas samlas(m_dm);
                summorkvadrater3(m_dm, tvlid, dsprog);
                korning.rankaLopp(tvlid, dstvl, dsprog, andra);
                const bool iTakt = korning.laddadeSomLagrade();
                // The last ranking writes the starts once, the odds and earnings ranks with them.
                korning.setMedskrivningar(std::move(med));
                korning.rankaLopp(tvlid, dstvl, dsprog, nu);
                // The sums of the starts as stored: the loaded ones when they
                // took every write, else the table's.
                if (iTakt && korning.laddadeSomLagrade())
                    summorkvadrater3(m_dm, tvlid, dsprog);
                else
                    summorkvadrater3(m_dm, tvlid);
                samlas.skriv();
            }
            t.commit();
        };
        for (int rad = 0; rad < dstvl.recordCount() && m_bruten.isEmpty(); ++rad) {
            dstvl.moveTo(rad);
            const int tvlid = dstvl.fieldByName(QStringLiteral("id")).toInt();
            const QString loppet =
                QStringLiteral("%1 %2 lopp %3").arg(dag.datum, dag.bana).arg(dstvl.fieldByName(QStringLiteral("lopp")).toInt());
            const auto vantar = m_vantande.find(tvlid);
            Vantande *v = vantar == m_vantande.end() ? nullptr : vantar->second.get();
            // The rows a ranked race's steps passed over, named with the race.
            auto avvisade = [&](const RefusedRows &rader) {
                for (const QString &a : rader.rows)
                    m_r.ejSparade << loppet + QStringLiteral(": ") + a;
            };
            for (int forsok = 0;;) try {
                RefusedRows forbigangna(m_dm);
                staPa(tvlid);
                // A try that fails leaves the race's counts as they were.
                Loppsiffror sum = v ? v->sum : Loppsiffror{};
                rankaLoppet(tvlid, v, sum, false);
                ++m_r.rankade;
                avvisade(forbigangna);
                if (v) {
                    lagg(sum);
                    m_vantande.erase(tvlid);
                }
                break;
            } catch (const DbError &e) {
                slappMedskrivningar();
                if (m_larm)
                    m_larm->nyHamtning();
                if (UnitErrors::endsUnit(e)) {
                    // The server ended the race's transaction: the race is run
                    // again whole, its changes with it, on a connection opened
                    // again when it was lost. A race that cannot be stored so
                    // keeps its changes out too and is named; once the connection
                    // is gone for good, the races that wait are named at the end.
                    if (igen(e, forsok))
                        continue;
                    if (m_bruten.isEmpty() && !slapp(tvlid, e.text()))
                        m_r.ejSparade << QStringLiteral("Rankningen av %1: %2").arg(loppet, e.text());
                    break;
                }
                // The table refused a row: the race's changes on their own, as if stored
                // before the ranking (a refusal is said as the race's); the
                // loaded starts are read again without what was rolled back;
                // and the race is ranked once more with its writes at once, so
                // that the steps that pass refused rows over do so.
                // Changes the table refuses on their own too are named there;
                // the race then keeps its ranking as it was, as its odds.
                if (v && !skrivVantande(tvlid))
                    break;
                try {
                    RefusedRows forbigangna(m_dm);
                    staPa(tvlid);
                    const WritesAtOnce direkt(m_db);
                    Loppsiffror ingen;
                    rankaLoppet(tvlid, nullptr, ingen, true);
                    ++m_r.rankade;
                    avvisade(forbigangna);
                } catch (const DbError &andra) {
                    slappMedskrivningar();
                    m_r.ejSparade << QStringLiteral("Rankningen av %1: %2").arg(loppet, andra.text());
                }
                break;
            }
            m_progress.advance();
        }
    }
    m_lastaStarter.clear();
    m_progress.finish();
}

void Korning::run(const OddsFileContent &file)
{
    m_tid = file.tid;
    m_r.tid = file.tid;
    m_r.felaktiga = int(file.felaktiga.size());
    m_r.okanda = file.okanda;

    QString fran;
    for (const OddsRecord &r : file.records)
        if (r.typ == u'P' && (fran.isEmpty() || r.datum < fran))
            fran = r.datum;
    if (!fran.isEmpty())
        lasLopp(fran);

    // The records of each race: its P lines and the O and K lines after them.
    QList<LoppGrupp> grupper;
    QList<const OddsRecord *> dagrader;
    for (const OddsRecord &r : file.records) {
        if (r.typ == u'D') {
            dagrader << &r;
            continue;
        }
        if (r.typ == u'P') {
            if (grupper.isEmpty() || grupper.last().datum != r.datum || grupper.last().bana != r.bana
                || grupper.last().lopp != r.lopp)
                grupper.append(LoppGrupp{r.datum, r.bana, r.lopp, {}});
            grupper.last().rader << &r;
            continue;
        }
        // O and K belong to the race of the P lines before them; the HTTP file
        // names the race day again, and a line of another day is not this race's.
        if (grupper.isEmpty())
            continue;
        if ((r.typ == u'K' || m_source == OddsSource::Http)
            && (r.datum != grupper.last().datum || r.bana != grupper.last().bana))
            continue;
        grupper.last().rader << &r;
    }

    m_progress.start(QString(), int(dagrader.size() + grupper.size()));
    for (const OddsRecord *d : std::as_const(dagrader)) {
        if (!m_bruten.isEmpty())
            break;
        dag(*d);
        m_progress.advance();
    }

    bool harRank = false;
    const QString idag = sqldatum(Clock::instance().today());
    QPair<QString, QString> forraDag;
    for (const LoppGrupp &g : std::as_const(grupper)) {
        if (!m_bruten.isEmpty())
            break;
        m_progress.advance();
        for (const OddsRecord *r : g.rader)
            if (r->typ == u'P' && r->harRank)
                harRank = true;
        const auto l = m_lopp.constFind(loppnyckel(g.datum, g.bana, g.lopp));
        if (l == m_lopp.cend())
            continue;
        m_status.setStatusText(0, QStringLiteral(" %1 %2 %3").arg(g.datum, g.bana).arg(g.lopp));
        const QPair<QString, QString> dagen{g.datum, g.bana};
        // A race tried again reads its day's starts again (lasStarter): the
        // rows as the table holds them after the rollback. What the race asks
        // of its day is asked within the tries too: a connection the server
        // dropped between two races is opened again there.
        for (int forsok = 0;;) try {
            if (dagen != forraDag && !m_dagar.contains(dagen)) {
                const QString typ = m_dm.gettvltyp(g.datum, g.bana);
                if (g.datum == idag && !m_dagensTyp.contains(typ))
                    m_dagensTyp.insert(typ, dagid(g.datum, g.bana));
                m_dagar << dagen;
                m_r.dagar << QStringLiteral("%1 %2 %3").arg(g.datum, g.bana, typ);
            }
            if (m_larm && dagen != forraDag) {
                m_dagid = dagid(g.datum, g.bana);
                // The span of the day's alarms: its lowest and highest race id,
                // whatever the order of the race numbers.
                QSqlQuery q = m_db.exec(QStringLiteral("SELECT MIN(id), MAX(id) FROM tvl WHERE datum = ? AND bana = ?"),
                                        {g.datum, g.bana});
                m_tvl1 = m_tvl2 = 0;
                if (q.next()) {
                    m_tvl1 = q.value(0).toInt();
                    m_tvl2 = q.value(1).toInt();
                }
            }
            forraDag = dagen;
            lopp(g, *l, !harRank);
            break;
        } catch (const DbError &e) {
            if (igen(e, forsok))
                continue;
            m_r.ejSparade << QStringLiteral("%1 %2 lopp %3: %4").arg(g.datum, g.bana).arg(g.lopp).arg(e.text());
            break;
        }
    }
    m_progress.finish();

    if (m_dm.curdagid == 0) {
        for (const char *typ : {"V75", "V65", "V64", "V5", "V4"}) {
            const int id = m_dagensTyp.value(QLatin1String(typ));
            if (id > 0) {
                m_dm.curdagid = id;
                break;
            }
        }
    }
    // A race's changes wait for its ranking and go in with it or not at all.
    // Those of races that are not ranked (their race day is not stored) are
    // stored on their own; once the connection is gone they are named as not
    // stored.
    try {
        if (m_bruten.isEmpty())
            ranka();
    } catch (const DbError &e) {
        m_r.ejSparade << QStringLiteral("Rankningen: %1").arg(e.text());
        while (!m_vantande.empty())
            slapp(m_vantande.begin()->first, e.text());
    }
    skrivAllaVantande();
}

QString bortfallText(const QStringList &rader, const QString &vad)
{
    return vad + listedLines(rader);
}

// The web host's page for a file it does not have.
bool arFilSaknas(const QString &svar)
{
    return !webbfeltext2(svar, QString()).isEmpty();
}

// The answer is no odds file: an error page, or nothing that looks like one.
QString felsida(const QString &svar, const QString &host)
{
    QString fel = webbfeltext2(svar, host);
    if (fel.isEmpty())
        fel = webbfeltext(svar);
    if (fel.isEmpty() && svar.trimmed().startsWith(u'<'))
        fel = QStringLiteral("Svaret från %1 är ingen oddsfil.").arg(host);
    return fel;
}
} // namespace

QString OddsImportResult::summering() const
{
    QString t = QStringLiteral(" Antal uppdaterade odds ") + QString::number(uppdaterade);
    if (strukna > 0)
        t += QStringLiteral(", strukna ") + QString::number(strukna);
    if (kuskbyten > 0)
        t += QStringLiteral(", kuskbyten ") + QString::number(kuskbyten);
    if (felaktiga > 0)
        t += QStringLiteral(", felaktiga rader ") + QString::number(felaktiga);
    if (okanda > 0)
        t += QStringLiteral(", okända rader ") + QString::number(okanda);
    if (!ejSparade.isEmpty())
        t += QStringLiteral(", ej sparade ") + QString::number(ejSparade.size());
    return t;
}

OddsImport::OddsImport(Tdm &dm, ImportStatus &status, Progress &progress)
    : m_dm(dm), m_status(status), m_progress(progress)
{
}

OddsImportResult OddsImport::apply(const OddsFileContent &file, OddsSource source)
{
    OddsImportResult r;
    r.tid = file.tid;
    if (file.avkortad) {
        r.outcome = OddsImportResult::Fel;
        r.message = QStringLiteral("Oddsfilen är ofullständig: sista raden är avbruten. Inget har ändrats; försök igen.");
        return r;
    }
    if (!file.fel.isEmpty()) {
        r.outcome = OddsImportResult::Fel;
        r.message = file.fel + QStringLiteral(" Inget har ändrats.");
        return r;
    }
    // The odds go in with their races' ranking: no other job may change those
    // races meanwhile, of this copy of the program or another. A timer's
    // fetch that finds the database taken tries again at its next tick.
    std::unique_ptr<DatabaseJob> jobb;
    try {
        QString upptagen;
        jobb = DatabaseJob::tryTake(m_dm, QStringLiteral("oddsimporten"), &upptagen);
        if (!jobb) {
            r.outcome = OddsImportResult::Upptagen;
            r.message = DatabaseJob::busyText(upptagen) + QStringLiteral(" Inget har ändrats.");
            m_status.setStatusText(0, QStringLiteral(" Väntar: databasen används av %1").arg(upptagen));
            return r;
        }
    } catch (const DbError &e) {
        r.outcome = OddsImportResult::Fel;
        r.message = e.text();
        return r;
    }
    if (m_larm)
        m_larm->nyHamtning();
    Korning k(m_dm, m_status, m_progress, source, r, m_larm);
    QString bruten;
    try {
        // Each race's writes go to the server with its commit, in one request.
        const WritePipeline samlat(m_dm.db());
        // A connection the server dropped since the last load is opened again.
        m_dm.db().reconnectIfLost();
        k.run(file);
        bruten = k.bruten();
    } catch (const DbError &e) {
        // Reading the races failed: nothing was written.
        if (UnitErrors::connectionLost(e))
            bruten = e.text();
        else
            r.ejSparade << e.text();
    }
    QStringList delar;
    // Said first: what the list below leaves out (the races after it) was not stored either.
    r.utanDatabas = !bruten.isEmpty();
    if (!bruten.isEmpty())
        delar << QStringLiteral("Förbindelsen med databasen bröts; importen avbröts: %1").arg(bruten);
    if (!file.felaktiga.isEmpty())
        delar << bortfallText(file.felaktiga, file.felaktiga.size() == 1 ? QStringLiteral("1 rad kunde inte läsas:")
                                                                          : QStringLiteral("%1 rader kunde inte läsas:")
                                                                                .arg(file.felaktiga.size()));
    if (!r.ejSparade.isEmpty())
        delar << bortfallText(r.ejSparade, QStringLiteral("Detta kunde inte sparas:"));
    r.message = delar.join(QStringLiteral("\n\n"));
    m_status.setStatusText(0, r.summering());
    if (r.uppdaterade > 0 || r.rankade > 0)
        OddsNotifier::instance().notifyImported();
    return r;
}

OddsImportResult OddsImport::hamtaodds(MemberFiles &files)
{
    OddsImportResult r;
    QString svar;
    try {
        svar = files.download(OddsFil);
    } catch (const HttpError &e) {
        if (!(e.kind() == HttpError::Status && e.status() == 404)) {
            r.outcome = OddsImportResult::Fel;
            r.message = e.text();
            return r;
        }
    }
    if (svar.isEmpty()) {
        r.outcome = OddsImportResult::IngenFil;
        r.message = QStringLiteral("Tävlingsfilen saknas på ") + files.host();
        return r;
    }
    const QString fel = felsida(svar, files.host());
    if (!fel.isEmpty()) {
        r.outcome = OddsImportResult::Fel;
        r.message = fel;
        return r;
    }
    const OddsFileContent fil = readOddsFile(svar, OddsSource::Http);
    m_status.setStatusText(1, QStringLiteral("  ") + fil.tid);
    return apply(fil, OddsSource::Http);
}

OddsImportResult OddsImport::laddaodds(FtpFiles &ftp, const QString &localFile)
{
    OddsImportResult r;
    // Nothing below changes the local copy or a table before the new file
    // was read to its end: every refusal says so.
    const QString oforandrat = QStringLiteral(" %1 och oddsen är oförändrade.").arg(QFileInfo(localFile).fileName());
    QByteArray data;
    try {
        data = ftp.download(OddsFil);
    } catch (const HttpError &e) {
        r.outcome = e.kind() == HttpError::Status && e.status() == 550 ? OddsImportResult::IngenFil : OddsImportResult::Fel;
        r.message = e.text() + QStringLiteral("\n\n") + oforandrat.trimmed();
        return r;
    }
    const QString text = decodeMemberText(data);
    if (text.isEmpty()) {
        r.outcome = OddsImportResult::IngenFil;
        r.message = QStringLiteral("Oddsfilen på FTP-värden %1 är tom.").arg(ftp.host()) + oforandrat;
        return r;
    }
    const QString fel = felsida(text, ftp.host());
    if (!fel.isEmpty()) {
        r.outcome = OddsImportResult::Fel;
        r.message = fel + QStringLiteral("\n\n") + oforandrat.trimmed();
        return r;
    }
    // A transfer the server closed as complete may still be cut: the file
    // replaces the local copy only when it reads as an odds file to its end.
    const OddsFileContent fil = readOddsFile(text, OddsSource::Ftp);
    if (fil.avkortad) {
        r.outcome = OddsImportResult::Fel;
        r.message = QStringLiteral("Oddsfilen från FTP-värden %1 kom inte fram hel (%2 byte): sista raden är avbruten.")
                        .arg(ftp.host())
                        .arg(data.size())
                    + oforandrat + QStringLiteral(" Försök igen.");
        return r;
    }
    if (!fil.fel.isEmpty()) {
        r.outcome = OddsImportResult::Fel;
        r.message = fil.fel + oforandrat;
        return r;
    }
    if (const QString skrivfel = SafeSave::saveBytes(localFile, data); !skrivfel.isEmpty()) {
        r.outcome = OddsImportResult::Fel;
        r.message = skrivfel + QStringLiteral("\n\n") + oforandrat.trimmed();
        return r;
    }
    return apply(fil, OddsSource::Ftp);
}

DdOddsImportResult laddaddodds(Tdm &dm, MemberFiles &files, Progress &progress)
{
    DdOddsImportResult r;
    QString svar;
    try {
        svar = files.download(DdOddsFil);
    } catch (const HttpError &e) {
        // Not every day has a double: a missing file says nothing. Nor does a
        // member area without a usable address: the odds file's load before
        // this one has said so. Any other failure is said, as the odds file's is.
        if (!(e.kind() == HttpError::Status && e.status() == 404) && e.kind() != HttpError::BadAddress) {
            r.ok = false;
            r.message = DdEjHamtad + e.text();
        }
        return r;
    }
    if (svar.isEmpty() || arFilSaknas(svar))
        return r;
    if (const QString fel = felsida(svar, files.host()); !fel.isEmpty()) {
        r.ok = false;
        r.message = DdEjHamtad + fel;
        return r;
    }
    const DdOddsFileContent fil = readDdOddsFile(svar);
    if (!fil.fel.isEmpty()) {
        r.ok = false;
        r.message = QStringLiteral("Dagens dubbel-oddsen sparades inte: ") + fil.fel;
        return r;
    }
    return sparaddodds(dm, fil, progress);
}

DdOddsImportResult sparaddodds(Tdm &dm, const DdOddsFileContent &fil, Progress &progress)
{
    DdOddsImportResult r;
    ProgressScope slut(progress);
    progress.start(QString(), int(fil.heads.size()));
    const Db &db = dm.db();
    try {
        Transaction t(db);
        for (const DdOddsHead &h : fil.heads) {
            progress.advance();
            const int dagid = dm.gettvldag(h.datum, h.bana);
            // Rows of a race day that is not stored would belong to no day.
            if (dagid == 0)
                continue;
            db.exec(QStringLiteral("DELETE FROM ddais WHERE tvldagid = ? AND typ = ?"), {dagid, h.typ});
            db.exec(QStringLiteral("DELETE FROM ddaishuv WHERE tvldagid = ? AND typ = ?"), {dagid, h.typ});
            db.exec(QStringLiteral("INSERT INTO ddaishuv (tvldagid, typ, oms, tid, dd1ant, dd2ant) VALUES (?, ?, ?, ?, ?, ?)"),
                    {dagid, h.typ, h.oms, fil.tid, h.dd1ant, h.dd2ant});
            ++r.heads;
            for (const DdOddsRow &rad : h.rader) {
                QString kol = QStringLiteral("tvldagid, typ, rad");
                QVariantList v{dagid, h.typ, rad.rad};
                for (int i = 0; i < rad.odds.size(); ++i) {
                    kol += QStringLiteral(", n%1").arg(i + 1);
                    v << (rad.odds.at(i) ? QVariant(*rad.odds.at(i)) : QVariant(QMetaType(QMetaType::Int)));
                }
                // A row given twice under one head keeps its last odds.
                db.exec(QStringLiteral("REPLACE INTO ddais (") + kol + QStringLiteral(") VALUES (") + Db::placeholders(v.size())
                            + u')',
                        v);
                ++r.rader;
            }
        }
        t.commit();
    } catch (const DbError &e) {
        r.ok = false;
        r.heads = r.rader = 0;
        r.message = QStringLiteral("Dagens dubbel-oddsen sparades inte: ") + e.text();
    }
    return r;
}

int tavlingsdagarIdag(Tdm &dm)
{
    return dm.db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM tvldag WHERE datum = ?"), {sqldatum(Clock::instance().today())})
        .toInt();
}
