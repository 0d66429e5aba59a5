#include "RegisterWalks.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "Berakdatum.h"
#include "ClientDataSet.h"
#include "Clock.h"
#include "Progress.h"
#include "StatisticResets.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <array>

namespace {

// A register copy in batch mode for the length of a walk: counter changes stay
// in memory until saved. When the walk fails the copy is dropped, so that its
// next use reads what the rollback left in the table.
class RegisterBatch
{
public:
    RegisterBatch(Tdm &dm, Tdm::VarCache which, const char *index)
        : m_dm(dm)
        , m_which(which)
        , m_ds(dm.varcache(which))
        , m_index(m_ds.indexFieldNames())
    {
        m_ds.setIndexFieldNames(QString::fromLatin1(index));
        m_ds.setApplyOnPost(false);
    }
    ~RegisterBatch()
    {
        m_ds.setApplyOnPost(true);
        if (m_ds.isOpen())
            m_ds.setIndexFieldNames(m_index);
        if (!m_ok) {
            m_ds.cancelUpdates();
            m_dm.stangvarcache(m_which);
        }
    }
    RegisterBatch(const RegisterBatch &) = delete;
    RegisterBatch &operator=(const RegisterBatch &) = delete;

    ClientDataSet &ds() { return m_ds; }
    // A counter that cannot be saved fails the walk: a stamp over lost counts would never be made good.
    void save()
    {
        if (m_ds.applyUpdates() > 0)
            throw DbError(m_ds.lastError());
    }
    void done() { m_ok = true; }

private:
    Tdm &m_dm;
    Tdm::VarCache m_which;
    ClientDataSet &m_ds;
    QString m_index;
    bool m_ok = false;
};

// Appends the row's figures to the start's update where the start holds something else.
void figurer(const ClientDataSet &ds, const char *segrar, const char *proc, const QVariant &startVinst,
             const QVariant &startProc, const char *vinstKolumn, const char *procKolumn, QStringList &sets, QVariantList &values)
{
    const QVariant s = ds.fieldByName(QString::fromLatin1(segrar));
    const QVariant p = ds.fieldByName(QString::fromLatin1(proc));
    if (!s.isNull() && (startVinst.isNull() || startVinst.toInt() != s.toInt())) {
        sets << QString::fromLatin1(vinstKolumn) + QStringLiteral(" = ?");
        values << s.toInt();
    }
    if (!p.isNull() && (startProc.isNull() || startProc.toInt() != p.toInt())) {
        sets << QString::fromLatin1(procKolumn) + QStringLiteral(" = ?");
        values << p.toInt();
    }
}

void skrivstart(Tdm &dm, int id, const QStringList &sets, QVariantList values)
{
    if (sets.isEmpty())
        return;
    values << id;
    dm.preparedExec(QStringLiteral("UPDATE prog SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"), values);
}

// One register role of a walk: which key of the horse (or the start) finds the
// row, the start's columns it writes and the row's counters.
struct Roll
{
    int nyckel;             // index among the keys
    const char *vinst;      // prog column of the wins
    const char *proc;       // prog column of the percentage
    const char *rStarter;
    const char *rSegrar;
    const char *rProc;
};

struct Vandring
{
    int statistik = 0;                       // berakdatum id read for the start date; 0: always from scratch
    int stampa = 0;                          // berakdatum id stamped at the end
    const char *rubrik = "";
    Tdm::VarCache registret = Tdm::VarCache::Count;
    void (*tom)(Tdm &) = nullptr;
    const char *hastnycklar = nullptr;       // "SELECT id, key... FROM horse"; nullptr: the start holds the key
    const char *startnyckel = "p.horseid";
    int antalnycklar = 1;
    QList<Roll> roller;
    int troskel = 10;
    QString franDatum;                       // with statistik 0: the races after this date
};

struct Start
{
    int id;
    int nyckel;
    QString plac;
    QString datum;
    QVariantList varden; // per role: wins, percentage
};

void vandra(Tdm &dm, Progress &progress, const Vandring &v, Resultatgrans *grans)
{
    Transaction tx(dm.db());

    // From the stored date, or from scratch with the counters emptied first.
    QString fran = v.franDatum;
    bool hadeDatum = false;
    if (v.statistik > 0) {
        QString bana;
        getberak(dm, v.statistik, fran, bana);
        fran = fran.trimmed();
        hadeDatum = !fran.isEmpty();
    }
    if (!hadeDatum && v.tom)
        v.tom(dm);
    // Results are counted up to the last day that has them all; the days after it are taken again next time.
    QString vantar;
    const QString klart = resultatKlartTill(dm, fran, &vantar);

    // Loaded after the reset, so that a walk from scratch counts from zero.
    RegisterBatch reg(dm, v.registret, "id");
    ClientDataSet &ds = reg.ds();

    QHash<int, std::array<int, 2>> hastar;
    if (v.hastnycklar) {
        QSqlQuery q = dm.db().exec(QString::fromLatin1(v.hastnycklar));
        while (q.next()) {
            std::array<int, 2> k{0, 0};
            for (int i = 0; i < v.antalnycklar; ++i)
                k[size_t(i)] = q.value(1 + i).toInt();
            hastar.insert(q.value(0).toInt(), k);
        }
    }

    QStringList kolumner;
    for (const Roll &r : v.roller)
        kolumner << QStringLiteral("p.") + QString::fromLatin1(r.vinst) << QStringLiteral("p.") + QString::fromLatin1(r.proc);
    QString sql = QStringLiteral("SELECT p.id, %1, p.plac, %2, t.datum FROM prog p JOIN tvl t ON t.id = p.tvlid")
                      .arg(QString::fromLatin1(v.startnyckel), kolumner.join(QStringLiteral(", ")));
    QVariantList params;
    if (!fran.isEmpty()) {
        sql += QStringLiteral(" WHERE t.datum > ?");
        params << fran;
    }
    sql += QStringLiteral(" ORDER BY p.id");

    std::vector<Start> starter;
    {
        QSqlQuery q = dm.db().exec(sql, params);
        const int n = int(kolumner.size());
        while (q.next()) {
            Start s{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), sqldatum(q.value(3 + n)), {}};
            for (int i = 0; i < n; ++i)
                s.varden << q.value(3 + i);
            starter.push_back(std::move(s));
        }
    }

    progress.start(QString::fromUtf8(v.rubrik), int(starter.size()));
    ProgressScope slut(progress);
    int raknade = 0;
    int gatt = 0;
    for (const Start &s : starter) {
        std::array<int, 2> nycklar{s.nyckel, 0};
        bool hittad = true;
        if (v.hastnycklar) {
            const auto it = hastar.constFind(s.nyckel);
            hittad = it != hastar.constEnd();
            if (hittad)
                nycklar = *it;
        }
        if (hittad) {
            const bool raknas = harresultat(s.plac) && s.datum <= klart;
            const bool vinst = arvinst(s.plac);
            QStringList sets;
            QVariantList values;
            for (int r = 0; r < v.roller.size(); ++r) {
                const Roll &roll = v.roller.at(r);
                const int nyckel = nycklar[size_t(roll.nyckel)];
                if (nyckel <= 0 || !ds.findKey({nyckel}))
                    continue;
                figurer(ds, roll.rSegrar, roll.rProc, s.varden.at(2 * r), s.varden.at(2 * r + 1), roll.vinst, roll.proc, sets, values);
                if (raknas)
                    raknastart(ds, roll.rStarter, roll.rSegrar, roll.rProc, vinst, v.troskel);
            }
            skrivstart(dm, s.id, sets, values);
            if (raknas)
                ++raknade;
        }
        ++gatt;
        if (gatt % 20 == 0)
            progress.advance(20);
        if (gatt % 4000 == 0)
            reg.save();
    }
    reg.save();
    Resultatgrans stampad;
    if (v.statistik == 0 || hadeDatum || raknade > 0) {
        stampad = {hadeDatum ? qMax(klart, fran) : klart, vantar};
        stamplaberak(dm, v.stampa, stampad.raknatTom);
    }
    tx.commit();
    if (grans)
        *grans = stampad;
    reg.done();
}

} // namespace

int dampadproc(int segrar, int starter, int troskel)
{
    if (starter <= 0)
        return 0;
    int proc = segrar * 100 / starter;
    if (starter < troskel)
        proc /= 10;
    return proc;
}

void raknastart(ClientDataSet &ds, const char *starter, const char *segrar, const char *proc, bool vinst, int troskel)
{
    const int s = ds.fieldByName(QString::fromLatin1(starter)).toInt() + 1;
    const int w = ds.fieldByName(QString::fromLatin1(segrar)).toInt() + (vinst ? 1 : 0);
    ds.setFieldValue(QString::fromLatin1(starter), s);
    ds.setFieldValue(QString::fromLatin1(segrar), w);
    ds.setFieldValue(QString::fromLatin1(proc), dampadproc(w, s, troskel));
    ds.post();
}

bool harresultat(const QString &plac)
{
    return !plac.trimmed().isEmpty();
}

bool arvinst(const QString &plac)
{
    return plac.trimmed() == QLatin1String("1");
}

namespace {
void arvberakEnhet(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    const DatabaseJob jobb(dm, QStringLiteral("hingststatistiken"));
    Vandring v;
    v.statistik = v.stampa = 4;
    v.rubrik = "Beräkning av hingstar";
    v.registret = Tdm::VarCache::Hingst;
    v.tom = tomstatistikhingst;
    v.hastnycklar = "SELECT id, hingstid, morfarid FROM horse";
    v.antalnycklar = 2;
    v.roller = {{0, "v4", "v3", "starter", "segrar", "proc"}, {1, "v24", "v23", "mstarter", "msegrar", "mproc"}};
    vandra(dm, progress, v, grans);
}
} // namespace

void arvberak(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return arvberakEnhet(dm, progress, grans); });
}

namespace {
void tranarberak2Enhet(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    const DatabaseJob jobb(dm, QStringLiteral("tränarstatistiken"));
    Vandring v;
    v.statistik = v.stampa = 9;
    v.rubrik = "Beräkning av tränare";
    v.registret = Tdm::VarCache::Tranare;
    v.tom = tomstatistiktranare;
    v.hastnycklar = "SELECT id, tranarid FROM horse";
    v.roller = {{0, "v45", "v44", "starter", "segrar", "proc"}};
    vandra(dm, progress, v, grans);
}
} // namespace

void tranarberak2(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return tranarberak2Enhet(dm, progress, grans); });
}

namespace {
void agarberak3Enhet(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    const DatabaseJob jobb(dm, QStringLiteral("ägarstatistiken"));
    Vandring v;
    v.stampa = 1;
    v.rubrik = "Beräkning av ägare";
    v.registret = Tdm::VarCache::Agare;
    v.tom = tomstatistikagare;
    v.startnyckel = "p.agarnr";
    v.roller = {{0, "v2", "v1", "starter", "segrar", "proc"}};
    v.franDatum = sqldatum(Clock::instance().today().addDays(-1825));
    vandra(dm, progress, v, grans);
}
} // namespace

void agarberak3(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return agarberak3Enhet(dm, progress, grans); });
}

namespace {
void banberakEnhet(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    const DatabaseJob jobb(dm, QStringLiteral("hemmabanestatistiken"));
    progress.start(QStringLiteral("Beräkning av banor"), 0);
    ProgressScope slut(progress);
    Transaction tx(dm.db());

    QString fran;
    QString bana;
    getberak(dm, 3, fran, bana);
    fran = fran.trimmed();
    const bool hadeDatum = !fran.isEmpty();
    if (!hadeDatum) {
        tomstatistikban(dm);
        // The rows earlier walks made carry their code as name; they are made again as the codes are met.
        dm.db().exec(QStringLiteral("DELETE FROM ban WHERE CHAR_LENGTH(COALESCE(bana, '')) <= 2"));
        dm.stangvarcache(Tdm::VarCache::Ban);
    }
    QString vantar;
    const QString klart = resultatKlartTill(dm, fran, &vantar);

    RegisterBatch reg(dm, Tdm::VarCache::Ban, "bankod");
    ClientDataSet &ds = reg.ds();

    QHash<int, QString> hemmabanor;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, hemmabana FROM horse"));
        while (q.next())
            hemmabanor.insert(q.value(0).toInt(), q.value(1).toString());
    }

    QString sql = QStringLiteral("SELECT p.id, p.horseid, p.plac, p.v6, p.v5, t.datum FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                 "WHERE p.plac <> ''");
    QVariantList params;
    if (hadeDatum) {
        sql += QStringLiteral(" AND t.datum > ?");
        params << fran;
    }
    sql += QStringLiteral(" ORDER BY p.id");

    QSqlQuery q = dm.db().exec(sql, params);
    int raknade = 0;
    int gatt = 0;
    while (q.next()) {
        const auto h = hemmabanor.constFind(q.value(1).toInt());
        if (h != hemmabanor.constEnd()) {
            const int id = q.value(0).toInt();
            const QString plac = q.value(2).toString();
            const QString datum = sqldatum(q.value(5));
            const bool raknas = harresultat(plac) && datum <= klart;
            QString kod = h->trimmed();
            if (kod.isEmpty())
                kod = QStringLiteral("EJ");
            kod = versaler(kod);
            if (ds.findKey({kod})) {
                QStringList sets;
                QVariantList values;
                figurer(ds, "segrar", "proc", q.value(3), q.value(4), "v6", "v5", sets, values);
                // A start that cannot take its figures fails the walk, as in the other walks:
                // a stamp over it would never make it good.
                skrivstart(dm, id, sets, values);
                if (raknas)
                    raknastart(ds, "starter", "segrar", "proc", arvinst(plac), 20);
            } else {
                if (q.value(3).isNull() || q.value(4).isNull() || q.value(3).toInt() != 0 || q.value(4).toInt() != 0)
                    dm.preparedExec(QStringLiteral("UPDATE prog SET v5 = 0, v6 = 0 WHERE id = ?"), {id});
                // Saved at once, with what is pending, so that the next new code gets the next id.
                const bool vinst = raknas && arvinst(plac);
                ds.append();
                ds.setFieldValue(QStringLiteral("id"), dm.getlastbanid() + 1);
                ds.setFieldValue(QStringLiteral("bankod"), kod);
                ds.setFieldValue(QStringLiteral("bana"), kod);
                ds.setFieldValue(QStringLiteral("starter"), raknas ? 1 : 0);
                ds.setFieldValue(QStringLiteral("segrar"), vinst ? 1 : 0);
                ds.setFieldValue(QStringLiteral("proc"), vinst ? 10 : 0);
                ds.post();
                reg.save();
            }
            if (raknas)
                ++raknade;
        }
        ++gatt;
        if (gatt % 20 == 0)
            progress.advance(20);
        if (gatt % 2000 == 0)
            reg.save();
    }
    reg.save();
    Resultatgrans stampad;
    if (hadeDatum || raknade > 0) {
        stampad = {hadeDatum ? qMax(klart, fran) : klart, vantar};
        stamplaberak(dm, 3, stampad.raknatTom);
    }
    tx.commit();
    if (grans)
        *grans = stampad;
    reg.done();
}
} // namespace

void banberak(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return banberakEnhet(dm, progress, grans); });
}
