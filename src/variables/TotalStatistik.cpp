#include "TotalStatistik.h"

#include "Berakdatum.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DatabaseJob.h"
#include "Lasttid.h"
#include "PerRaceSums.h"
#include "PostPositionWalks.h"
#include "RefusedRows.h"
#include "Progress.h"
#include "RegisterWalks.h"
#include "SexAgeStatistics.h"
#include "StartUpdate.h"
#include "StatisticResets.h"
#include "Tdm.h"
#include "TimeStatementScope.h"
#include "UnitEnds.h"
#include "UnitErrors.h"
#include "UnitLib.h"
#include "Verklspar.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QThread>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace {

// The statistics the run computes, by their berakdatum number.
enum Statistik {
    Agare = 1,
    KonAlder = 2,
    Hemmabana = 3,
    Hingst = 4,
    Spar = 8,
    Tranare = 9,
    Maskintid = 10,
};
constexpr int HogstaStatistik = 15;
constexpr std::array<int, 6> Registerstatistik{Agare, KonAlder, Hemmabana, Hingst, Spar, Tranare};
constexpr std::array<int, 5> Hastsstatistik{Agare, KonAlder, Hemmabana, Hingst, Tranare};

// The register copies of the run in batch mode. Counter changes stay in memory
// while a race is worked on and are written at its end, inside its
// transaction; after a rollback the copies are dropped and read again, so that
// they never hold a count the database does not.
class Registerkopior
{
public:
    explicit Registerkopior(Tdm &dm) : m_dm(dm) {}
    ~Registerkopior()
    {
        for (Kopia &k : m_kopior) {
            if (!k.ds)
                continue;
            if (!m_ok) {
                k.ds->cancelUpdates();
                m_dm.stangvarcache(k.which);
            }
            k.ds->setApplyOnPost(true);
            if (k.ds->isOpen())
                k.ds->setIndexFieldNames(k.index);
        }
    }
    Registerkopior(const Registerkopior &) = delete;
    Registerkopior &operator=(const Registerkopior &) = delete;

    ClientDataSet &hingst() { return kopia(0, Tdm::VarCache::Hingst, "id"); }
    ClientDataSet &agare() { return kopia(1, Tdm::VarCache::Agare, "id"); }
    ClientDataSet &tranare() { return kopia(2, Tdm::VarCache::Tranare, "id"); }
    ClientDataSet &ban() { return kopia(3, Tdm::VarCache::Ban, "bankod"); }
    ClientDataSet &age() { return kopia(4, Tdm::VarCache::Age, "sex;alder"); }
    ClientDataSet &spar() { return kopia(5, Tdm::VarCache::Spar, "bana;startsatt;distans;tillagg;spar"); }

    void spara()
    {
        for (Kopia &k : m_kopior)
            if (k.ds && k.ds->isOpen() && k.ds->applyUpdates() > 0)
                throw DbError(k.ds->lastError());
    }
    void slapp()
    {
        for (Kopia &k : m_kopior) {
            if (!k.ds)
                continue;
            k.ds->cancelUpdates();
            m_dm.stangvarcache(k.which);
        }
    }
    void klar() { m_ok = true; }

private:
    struct Kopia
    {
        Tdm::VarCache which = Tdm::VarCache::Count;
        ClientDataSet *ds = nullptr;
        QString index; // the copy's own index, given back at the end
    };

    ClientDataSet &kopia(int i, Tdm::VarCache which, const char *index)
    {
        Kopia &k = m_kopior[size_t(i)];
        if (k.ds && k.ds->isOpen())
            return *k.ds;
        ClientDataSet &ds = m_dm.varcache(which);
        if (!k.ds)
            k.index = ds.indexFieldNames();
        k.which = which;
        k.ds = &ds;
        ds.setIndexFieldNames(QString::fromLatin1(index));
        ds.setApplyOnPost(false);
        return ds;
    }

    Tdm &m_dm;
    std::array<Kopia, 6> m_kopior;
    bool m_ok = false;
};

// The start columns the run reads, in the order of the select list.
enum Kolumn {
    KId, KHorseid, KPlac, KVerklspar, KV43,
    KV1, KV2, KV3, KV4, KV5, KV6, KV13, KV14, KV21, KV23, KV24, KV30,
    KV34, KV35, KV36, KV37, KV38, KV41, KV42, KV44, KV45,
    AntalKolumner
};
const char *const Startkolumner = "id, horseid, plac, verklspar, v43, v1, v2, v3, v4, v5, v6, v13, v14, v21, v23, v24, v30, "
                                  "v34, v35, v36, v37, v38, v41, v42, v44, v45";

struct Hast
{
    QString hemmabana;
    int fodd = 0;
    QString sex;
    int hingstid = 0;
    int morfarid = 0;
    int agarid = 0;
    int tranarid = 0;
};

struct Lopp
{
    int id = 0;
    int lopp = 0;
    QString startsatt;
    QString distans;
    int konhv = 0;
};

// The one UPDATE a start gets, with the columns whose value differs.
class Uppdatering
{
public:
    explicit Uppdatering(const QVariantList &start) : m_start(start) {}

    void heltal(const char *kolumn, int lagradIndex, qint64 varde)
    {
        const QVariant &lagrad = m_start.at(lagradIndex);
        if (lagrad.isNull() || lagrad.toLongLong() != varde)
            satt(kolumn, varde);
    }
    // A register value; a counter that is still empty gives 0.
    void register_(const char *kolumn, int lagradIndex, const ClientDataSet &ds, const char *falt)
    {
        heltal(kolumn, lagradIndex, ds.fieldByName(QString::fromLatin1(falt)).toLongLong());
    }
    // A text of the time routines: nothing when blank; a whole number compared as a number.
    void text(const char *kolumn, int lagradIndex, const QString &varde)
    {
        const QString s = varde.trimmed();
        if (s.isEmpty())
            return;
        bool ok = false;
        const qint64 tal = s.toLongLong(&ok);
        if (ok)
            heltal(kolumn, lagradIndex, tal);
        else if (m_start.at(lagradIndex).toString() != s)
            satt(kolumn, s);
    }
    void satt(const char *kolumn, const QVariant &varde)
    {
        m_sets << QString::fromLatin1(kolumn) + QStringLiteral(" = ?");
        m_values << varde;
    }
    void skriv(Tdm &dm, int id)
    {
        if (m_sets.isEmpty())
            return;
        m_values << id;
        dm.preparedExec(QStringLiteral("UPDATE prog SET ") + m_sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"),
                        m_values);
    }

private:
    const QVariantList &m_start;
    QStringList m_sets;
    QVariantList m_values;
};

// The statistics' stored dates as the run read them; they hold for the whole run.
class Statistikdatum
{
public:
    // A statistic whose row is missing reads as never computed.
    QString datum(int id) const { return m_datum.value(id); }
    bool galler(int id, const QString &dag) const
    {
        const QString d = datum(id);
        return d.isEmpty() || d < dag;
    }
    bool finns(int id) const { return m_datum.contains(id); }
    void satt(int id, const QString &datum) { m_datum.insert(id, datum); }

private:
    QHash<int, QString> m_datum;
};

// Everything that lives for one run.
class Korning
{
public:
    Korning(Tdm &dm, Progress &progress, StatusPanels &status)
        : m_dm(dm)
        , m_progress(progress)
        , m_status(status)
        , m_reg(dm)
        , m_kopior(dm, KeptCopy::AlsoParts, [this] { glomKopior(); })
    {
    }

    Totalstatistikresultat kor();

private:
    struct Tavlingsdag
    {
        QString datum;
        QVariant bana;
    };

    bool stoppa()
    {
        if (!m_progress.advance(0))
            m_stopp = true;
        return m_stopp;
    }
    void stampla(const QString &tom);
    void tavlingsdag(const Tavlingsdag &dag);
    void lopp(const Tavlingsdag &dag, const Lopp &l);
    void start(const Tavlingsdag &dag, const Lopp &l, const QVariantList &s, const Hast *h);
    void register_(Uppdatering &u, ClientDataSet &ds, int nyckel, const char *procKol, int procIndex, const char *vinstKol,
                   int vinstIndex, const char *starter, const char *segrar, const char *proc, bool raknas, bool vinst,
                   int troskel);
    static void nyRad(ClientDataSet &ds, std::initializer_list<std::pair<const char *, QVariant>> varden);
    static QString feltext(const std::exception &e);
    void nastaNycklar();
    // Whether the server holds the walk of `datum` committed.
    bool datumSparat(const QString &datum);
    // Opens a lost connection again, a few times while the server starts.
    void forbindIgen();
    void glomKopior();

    Tdm &m_dm;
    Progress &m_progress;
    StatusPanels &m_status;
    Registerkopior m_reg;
    Statistikdatum m_berak;
    QString m_klart; // the last day whose races all have their results: counted up to and stamped
    int m_nastaSparId = 0;
    int m_nastaBanId = 0;
    bool m_stopp = false;
    bool m_slut = false; // stopped on a day after m_klart: the current race was the last
    bool m_hemmabanorSatta = false; // the data module's copy of the horses no longer holds them
    QString m_felLopp; // the race (or race day) whose failure ended its date
    Totalstatistikresultat m_res;
    // Each race is a savepoint of its date's transaction: what its rollback,
    // or the date's, took back is forgotten as the server tells of it.
    KeptCopy m_kopior;
};

void Korning::stampla(const QString &tom)
{
    // Never back: a statistic stamped later than this was not counted on the days between.
    m_dm.db().exec(QStringLiteral("UPDATE berakdatum SET datum = ? WHERE COALESCE(TRIM(datum), '') < ?"), {tom, tom});
    m_res.raknatTom = tom;
}

// A register row met for the first time: its key values, and counters at 0.
void Korning::nyRad(ClientDataSet &ds, std::initializer_list<std::pair<const char *, QVariant>> varden)
{
    ds.append();
    for (const auto &[falt, v] : varden)
        ds.setFieldValue(QString::fromLatin1(falt), v);
    ds.setFieldValue(QStringLiteral("starter"), 0);
    ds.setFieldValue(QStringLiteral("segrar"), 0);
    ds.setFieldValue(QStringLiteral("proc"), 0);
    ds.post();
}

// Figures into the start, then the start into the row when it counts.
void Korning::register_(Uppdatering &u, ClientDataSet &ds, int nyckel, const char *procKol, int procIndex, const char *vinstKol,
                        int vinstIndex, const char *starter, const char *segrar, const char *proc, bool raknas, bool vinst,
                        int troskel)
{
    if (nyckel <= 0 || !ds.findKey({nyckel}))
        return;
    u.register_(procKol, procIndex, ds, proc);
    u.register_(vinstKol, vinstIndex, ds, segrar);
    if (raknas)
        raknastart(ds, starter, segrar, proc, vinst, troskel);
}

void Korning::start(const Tavlingsdag &dag, const Lopp &l, const QVariantList &s, const Hast *h)
{
    const QString &datum = dag.datum;
    const QString plac = s.at(KPlac).toString();
    const bool raknas = harresultat(plac) && datum <= m_klart;
    const bool vinst = arvinst(plac);
    Uppdatering u(s);

    if (h) {
        if (m_berak.galler(Hingst, datum)) {
            ClientDataSet &ds = m_reg.hingst();
            register_(u, ds, h->hingstid, "v3", KV3, "v4", KV4, "starter", "segrar", "proc", raknas, vinst, 10);
            register_(u, ds, h->morfarid, "v23", KV23, "v24", KV24, "mstarter", "msegrar", "mproc", raknas, vinst, 10);
        }
        if (m_berak.galler(Agare, datum))
            register_(u, m_reg.agare(), h->agarid, "v1", KV1, "v2", KV2, "starter", "segrar", "proc", raknas, vinst, 10);
        if (m_berak.galler(Tranare, datum))
            register_(u, m_reg.tranare(), h->tranarid, "v44", KV44, "v45", KV45, "starter", "segrar", "proc", raknas, vinst, 10);
        const QString hemma = versaler(h->hemmabana.trimmed());
        if (m_berak.galler(Hemmabana, datum) && !hemma.isEmpty()) {
            ClientDataSet &ds = m_reg.ban();
            if (!ds.findKey({hemma}))
                nyRad(ds, {{"id", ++m_nastaBanId}, {"bankod", hemma}, {"bana", hemma}, {"avstand", 100}});
            u.register_("v5", KV5, ds, "proc");
            u.register_("v6", KV6, ds, "segrar");
            if (raknas)
                raknastart(ds, "starter", "segrar", "proc", vinst, 20);
        }
        const QString sex = versaler(h->sex.trimmed());
        const int alder = datum.left(4).toInt() - h->fodd;
        if (m_berak.galler(KonAlder, datum) && !sex.isEmpty() && h->fodd > 0 && alder >= 2 && alder <= 15) {
            ClientDataSet &ds = m_reg.age();
            if (!ds.findKey({sex, alder}))
                nyRad(ds, {{"sex", sex}, {"alder", alder}});
            u.register_("v13", KV13, ds, "proc");
            u.register_("v14", KV14, ds, "segrar");
            // Only races with a stallion or gelding among the starters are counted.
            if (raknas && l.konhv > 0)
                raknastart(ds, "starter", "segrar", "proc", vinst, 20);
        }
    }

    const int spar = s.at(KVerklspar).toInt();
    const int tillagg = s.at(KV43).toInt();
    if (m_berak.galler(Spar, datum) && sparstatgiltig(l.startsatt, l.distans, tillagg, spar, 12)) {
        // Auto starts have no handicap; the start is still counted under the one it had.
        if (l.startsatt.startsWith(u'A') && tillagg > 0)
            u.heltal("v43", KV43, 0);
        struct Sparrad
        {
            QString bana;
            const char *procKol;
            int procIndex;
            const char *vinstKol;
            int vinstIndex;
        };
        const QString bana = dag.bana.toString().trimmed();
        for (const Sparrad &r : {Sparrad{QStringLiteral("_"), "v35", KV35, "v36", KV36}, Sparrad{bana, "v37", KV37, "v38", KV38}}) {
            if (r.bana.isEmpty())
                continue;
            ClientDataSet &ds = m_reg.spar();
            if (!ds.findKey({r.bana, l.startsatt, l.distans, tillagg, spar}))
                nyRad(ds, {{"id", ++m_nastaSparId}, {"bana", r.bana}, {"startsatt", l.startsatt}, {"distans", l.distans},
                           {"tillagg", tillagg}, {"spar", spar}});
            u.register_(r.procKol, r.procIndex, ds, "proc");
            u.register_(r.vinstKol, r.vinstIndex, ds, "segrar");
            if (raknas)
                raknastart(ds, "starter", "segrar", "proc", vinst, 10);
        }
    } else if (m_berak.galler(Spar, datum)) {
        // A post this run keeps no count of (post 13 to 15, a 60 m handicap) has no figures: 0, as the update
        // of the start before its race gives it, so that the order of the runs does not matter. Figures the
        // post-position walk gave it stay.
        const std::pair<const char *, int> kolumner[] = {{"v35", KV35}, {"v36", KV36}, {"v37", KV37}, {"v38", KV38}};
        for (const auto &[kolumn, index] : kolumner)
            if (s.at(index).isNull())
                u.satt(kolumn, 0);
    }

    if (m_berak.galler(Maskintid, datum)) {
        QString tid1, tid2, tid3, tid4, senplac;
        int sentvlid = 0;
        lasttid2(m_dm, s.at(KHorseid).toInt(), datum, dag.bana.toString(), QString::number(l.lopp), s.at(KV43).toString(), l.distans,
                 l.id, tid1, tid2, tid3, tid4, senplac, sentvlid);
        stoppa();
        u.text("v21", KV21, tid3.trimmed().isEmpty() ? tid1 : tid3);
        u.text("v30", KV30, tid4);
        u.text("v41", KV41, tid2);
        u.text("v42", KV42, tid1);
        u.text("v34", KV34, senplac);
    }

    u.skriv(m_dm, s.at(KId).toInt());
}

void Korning::lopp(const Tavlingsdag &dag, const Lopp &l)
{
    ++m_res.lopp;
    m_status.setPanelText(1, QStringLiteral(" ") + dag.datum + QLatin1Char(' ') + dag.bana.toString() + QLatin1Char(' ')
                                 + QString::number(l.lopp));
    m_status.setPanelText(2, QStringLiteral(" Beräknade ") + QString::number(m_res.lopp));

    // Rows the race's steps pass over, named once it is written.
    RefusedRows avvisade(m_dm);
    try {
        Transaction tx(m_dm.db());
        std::vector<QVariantList> starter;
        auto lasStarter = [&] {
            starter.clear();
            QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT %1 FROM prog WHERE tvlid = ? ORDER BY spar, id")
                                             .arg(QLatin1String(Startkolumner)),
                                         {l.id});
            while (q.next()) {
                QVariantList rad;
                rad.reserve(AntalKolumner);
                for (int i = 0; i < AntalKolumner; ++i)
                    rad << q.value(i);
                starter.push_back(std::move(rad));
            }
        };
        lasStarter();
        // History loaded with its results has never been through the update
        // run, which sets the actual posts; without them the post statistics
        // would pass the race over, and the stamp below would keep it so.
        // The actual post comes from the race card alone.
        if (m_berak.galler(Spar, dag.datum)
            && std::any_of(starter.begin(), starter.end(), [](const QVariantList &s) { return s.at(KVerklspar).isNull(); })) {
            verklspar(m_dm, l.id, l.startsatt);
            lasStarter();
        }
        QHash<int, Hast> hastar;
        const bool hastbehov = std::any_of(Hastsstatistik.begin(), Hastsstatistik.end(),
                                           [&](int id) { return m_berak.galler(id, dag.datum); });
        if (hastbehov && !starter.empty()) {
            QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT h.id, h.hemmabana, h.fodd, h.sex, h.hingstid, h.morfarid, h.agarid, "
                                                        "h.tranarid FROM horse h WHERE h.id IN (SELECT horseid FROM prog WHERE tvlid = ?)"),
                                         {l.id});
            while (q.next())
                hastar.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toInt(), q.value(3).toString(), q.value(4).toInt(),
                                                   q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt()});
        }
        // A horse gets its home track at the update of a start without a
        // result; a horse whose starts were all loaded with their results never
        // had one, and would stay outside the home-track statistic for good.
        // It gets the one the update would have stored (the track of most of
        // its races in the last year, else this race's track).
        if (m_berak.galler(Hemmabana, dag.datum)) {
            for (auto it = hastar.begin(); it != hastar.end(); ++it) {
                if (it->hemmabana.trimmed().isEmpty()) {
                    it->hemmabana = updhorsehembana(m_dm, QString::number(it.key()), dag.bana.toString().trimmed());
                    m_hemmabanorSatta = true;
                }
            }
        }
        {
            std::optional<StartUpdateScope> lasning;
            if (m_berak.galler(Maskintid, dag.datum) && !starter.empty())
                lasning.emplace(m_dm, l.id);
            for (const QVariantList &s : starter) {
                stoppa();
                const auto h = hastar.constFind(s.at(KHorseid).toInt());
                start(dag, l, s, h == hastar.constEnd() ? nullptr : &*h);
            }
        }
        summorkvadrater3(m_dm, l.id);
        m_reg.spara();
        tx.commit();
        for (const QString &a : std::as_const(avvisade.rows))
            m_res.avvisade << dag.datum + QLatin1Char(' ') + dag.bana.toString() + QStringLiteral(" lopp ") + QString::number(l.lopp)
                                  + QStringLiteral(": ") + a;
    } catch (...) {
        // The later races count on from what this one should have counted:
        // its date is undone whole (the caller), never passed over.
        m_felLopp = dag.datum + QLatin1Char(' ') + dag.bana.toString().trimmed() + QStringLiteral(" lopp ") + QString::number(l.lopp);
        throw;
    }
}

QString Korning::feltext(const std::exception &e)
{
    const auto *db = dynamic_cast<const DbError *>(&e);
    return db ? db->text() : QString::fromLocal8Bit(e.what());
}

void Korning::nastaNycklar()
{
    // The next keys are read again: a rolled-back date may have taken some.
    // A read of the server, so not among what a rollback forgets (which
    // must not touch the server).
    m_nastaSparId = m_dm.getlastsparid();
    m_nastaBanId = m_dm.getlastbanid();
}

bool Korning::datumSparat(const QString &datum)
{
    // A date up to the last one with every result is committed with the stamp
    // that covers it: after its commit no statistic is stamped before it, and
    // before it the earliest one still is (the walk starts after it).
    if (datum > m_klart)
        return false;
    return m_dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM berakdatum WHERE COALESCE(TRIM(datum), '') < ?"), {datum}).toInt() == 0;
}

void Korning::forbindIgen()
{
    // A server that is starting again is given a moment.
    for (int forsok = 1;; ++forsok) {
        try {
            m_dm.db().reconnectIfLost();
            return;
        } catch (const DbError &e) {
            if (!UnitErrors::connectionLost(e) || forsok == 3)
                throw;
            QThread::msleep(1000);
        }
    }
}

// What a rollback took back must not stay in the run's copies: the register
// copies, counted into and written at the race's end, are closed and opened
// at their next use; so are the machine-time logs, written through at once.
// (The data module reads its sums again itself, and forgets the logs itself
// when a whole unit is undone, not a race's savepoint alone.)
void Korning::glomKopior()
{
    m_reg.slapp();
    m_dm.stangTidkopior();
}

void Korning::tavlingsdag(const Tavlingsdag &dag)
{
    std::vector<Lopp> lista;
    try {
        QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT id, lopp, startsatt, distans, konhv FROM tvl WHERE datum = ? AND bana <=> ? "
                                                    "ORDER BY lopp, id"),
                                     {dag.datum, dag.bana});
        while (q.next())
            lista.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), q.value(4).toInt()});
    } catch (...) {
        m_felLopp = dag.datum + QLatin1Char(' ') + dag.bana.toString().trimmed();
        throw;
    }
    for (const Lopp &l : lista) {
        // After the last day with every result nothing is counted, so the run may stop between two races.
        if (stoppa() && dag.datum > m_klart) {
            m_slut = true;
            return;
        }
        lopp(dag, l);
    }
}

Totalstatistikresultat Korning::kor()
{
    const Db &db = m_dm.db();

    // Each reopen of the connection, by the run or by a statement outside its units, is told.
    const quint64 forbindelse = Connection::generation(db.connectionName());
    m_dm.stangvarcacher();
    updkonhv(m_dm, m_progress);

    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum FROM berakdatum WHERE id BETWEEN 1 AND ? ORDER BY id"), {HogstaStatistik});
        while (q.next())
            m_berak.satt(q.value(0).toInt(), q.value(1).toString().trimmed());
    }
    // The earliest date: the run walks the race days after it. A register
    // statistic whose row is missing counts as never computed, as its own walk takes it.
    QString fran;
    bool forst = true;
    for (int id = 1; id <= HogstaStatistik; ++id) {
        const bool register_ = std::find(Registerstatistik.begin(), Registerstatistik.end(), id) != Registerstatistik.end();
        if (!register_ && !m_berak.finns(id))
            continue;
        const QString d = m_berak.datum(id);
        if (forst || d < fran)
            fran = d;
        forst = false;
    }

    // A result that has not arrived holds the count back to the day before it, so that a later run counts it.
    m_klart = resultatKlartTill(m_dm, fran, &m_res.vantarPa);

    // Counted from zero over every race day: emptied first, loaded after.
    for (int id : Registerstatistik) {
        if (!m_berak.datum(id).isEmpty())
            continue;
        switch (id) {
        case Agare: tomstatistikagare(m_dm); break;
        case KonAlder: tomstatistikkonalder(m_dm); break;
        case Hemmabana: tomstatistikban(m_dm); break;
        case Hingst: tomstatistikhingst(m_dm); break;
        case Spar: tomstatistikspar(m_dm); break;
        case Tranare: tomstatistiktranare(m_dm); break;
        }
    }

    // The sums of the races walked are written through the data module's copy,
    // which must hold them. Without a date the walk starts at the first race day.
    const QString forstaDatum = fran.isEmpty() ? sqldatum(db.scalar(QStringLiteral("SELECT MIN(datum) FROM tvldag"))) : fran;
    m_dm.vidgasummor(forstaDatum, QStringLiteral("1990-01-01"), QStringLiteral(" Öppnar summor"),
                     [this](const QString &text) { m_status.setPanelText(2, text); });
    m_nastaSparId = m_dm.getlastsparid();
    m_nastaBanId = m_dm.getlastbanid();

    m_status.setPanelText(1, QStringLiteral(" Öppnar tabeller"));
    std::vector<Tavlingsdag> dagar;
    {
        QString sql = QStringLiteral("SELECT DISTINCT datum, bana FROM tvldag");
        QVariantList params;
        if (!fran.isEmpty()) {
            sql += QStringLiteral(" WHERE datum > ?");
            params << fran;
        }
        sql += QStringLiteral(" ORDER BY datum, bana");
        QSqlQuery q = db.exec(sql, params);
        while (q.next())
            dagar.push_back({sqldatum(q.value(0)), q.value(1)});
    }
    m_status.setPanelText(0, QStringLiteral(" Antal: ") + QString::number(dagar.size()));
    m_progress.start(QString(), int(dagar.size()));

    TimeStatementScope tidsatser(m_dm);
    // A date's races and the stamp that covers them commit together, as one
    // unit: a race counts on from the counts of every race before it, so a
    // race that fails takes its whole date with it. A deadlock, a lock waited
    // for in vain and a lost connection have the date walked again (on a
    // connection opened again); a date that stays failed ends the run there,
    // stamped up to the day before it, so that the next run starts with it.
    QString ejGatt; // the first date not walked after a stop
    size_t gatt = 0; // the race days the progress has passed
    bool slut = false;
    for (size_t i = 0; i < dagar.size() && !slut;) {
        const QString datum = dagar[i].datum;
        size_t j = i;
        while (j < dagar.size() && dagar[j].datum == datum)
            ++j;
        if (gatt <= i) {
            gatt = i + 1;
            if (!m_progress.advance(1))
                m_stopp = true;
        }
        if (m_stopp) {
            ejGatt = datum;
            break;
        }
        const int loppFore = m_res.lopp;
        const int dagarFore = m_res.tavlingsdagar;
        const qsizetype avvisadeFore = m_res.avvisade.size();
        for (int forsok = 1;; ++forsok) {
            bool commitSkickad = false;
            m_felLopp.clear();
            try {
                Transaction tx(db);
                for (size_t k = i; k < j; ++k) {
                    if (k > i) {
                        if (gatt <= k) {
                            gatt = k + 1;
                            if (!m_progress.advance(1))
                                m_stopp = true;
                        }
                        // After the last day with every result nothing is counted, so the run may stop between two days.
                        if (m_stopp && datum > m_klart) {
                            slut = true;
                            break;
                        }
                    }
                    tavlingsdag(dagar[k]);
                    ++m_res.tavlingsdagar;
                    if (m_slut) {
                        slut = true;
                        break;
                    }
                }
                stampla(qMin(datum, m_klart));
                commitSkickad = true;
                tx.commit();
                break;
            } catch (const std::exception &e) {
                // The rollback has had the run's copies forgotten.
                const auto *fel = dynamic_cast<const DbError *>(&e);
                const bool forlorad = fel && UnitErrors::connectionLost(*fel);
                bool igen = fel && (forlorad || UnitErrors::worthRetrying(*fel)) && forsok < 3;
                QString varfor = feltext(e);
                if (forlorad) {
                    try {
                        forbindIgen();
                        // A commit whose answer the lost connection took with it
                        // may have gone through: the server is asked.
                        if (commitSkickad && datumSparat(datum))
                            break;
                    } catch (const DbError &e2) {
                        igen = false;
                        varfor = e2.text();
                    }
                }
                m_res.lopp = loppFore;
                m_res.tavlingsdagar = dagarFore;
                m_res.avvisade.resize(avvisadeFore);
                m_slut = false;
                slut = false;
                if (igen) {
                    try {
                        nastaNycklar();
                        continue;
                    } catch (const DbError &e2) {
                        varfor = e2.text();
                    }
                }
                ++m_res.fel;
                if (m_res.forstaFel.isEmpty())
                    m_res.forstaFel = varfor;
                m_res.stoppadVid = (m_felLopp.isEmpty() ? datum : m_felLopp) + QStringLiteral(": ") + varfor;
                ejGatt = datum;
                slut = true;
                break;
            }
        }
        i = j;
    }
    m_reg.klar();
    if (m_hemmabanorSatta)
        m_dm.stangvarcache(Tdm::VarCache::Horse);

    m_res.avbruten = m_stopp && m_res.stoppadVid.isEmpty();
    m_res.nyaForbindelser = int(Connection::generation(db.connectionName()) - forbindelse);
    if (m_stopp)
        m_status.setPanelText(1, QStringLiteral(" Beräkningen avbryts av användaren!"));
    // Every day before the first one not walked is done, also those without races.
    QString tom = m_klart;
    if (!ejGatt.isEmpty())
        tom = qMin(sqldatum(QDate::fromString(ejGatt, QStringLiteral("yyyy-MM-dd")).addDays(-1)), m_klart);
    stampla(tom);
    m_progress.finish();
    m_status.setPanelText(2, QStringLiteral(" KLART!"));
    return m_res;
}

} // namespace

Totalstatistikresultat totalstatistik(Tdm &dm, Progress &progress, StatusPanels &status)
{
    // No other job writes the starts and registers it counts from meanwhile.
    const DatabaseJob jobb(dm, QStringLiteral("totalstatistiken"));
    Korning k(dm, progress, status);
    return k.kor();
}
