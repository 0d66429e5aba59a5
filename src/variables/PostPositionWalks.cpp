#include "PostPositionWalks.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"

#include "Berakdatum.h"
#include "ClientDataSet.h"
#include "Progress.h"
#include "RegisterWalks.h"
#include "StatisticResets.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>
#include <QStringList>

#include <vector>

namespace {

// The register's copy in batch mode for one walk. The walk deletes rows
// behind it at the end, and a failed walk leaves pending counts that the
// rollback took back, so the copy is closed in either case and read again at
// its next use.
class Kopia
{
public:
    Kopia(Tdm &dm, Tdm::VarCache which)
        : m_dm(dm)
        , m_which(which)
        , m_ds(dm.varcache(which))
    {
        m_ds.setApplyOnPost(false);
    }
    ~Kopia()
    {
        m_ds.cancelUpdates();
        m_ds.setApplyOnPost(true);
        m_dm.stangvarcache(m_which);
    }
    Kopia(const Kopia &) = delete;
    Kopia &operator=(const Kopia &) = delete;

    ClientDataSet &ds() { return m_ds; }
    // A counter that cannot be saved fails the walk: a stamp over lost counts would never be made good.
    void spara()
    {
        if (m_ds.applyUpdates() > 0)
            throw DbError(m_ds.lastError());
    }

private:
    Tdm &m_dm;
    Tdm::VarCache m_which;
    ClientDataSet &m_ds;
};

// The one UPDATE a start gets, with the columns that differ.
struct Uppdatering
{
    QStringList sets;
    QVariantList values;

    void satt(const char *kolumn, const QVariant &v)
    {
        sets << QString::fromLatin1(kolumn) + QStringLiteral(" = ?");
        values << v;
    }
    void skriv(Tdm &dm, int id)
    {
        if (sets.isEmpty())
            return;
        values << id;
        dm.preparedExec(QStringLiteral("UPDATE prog SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE id = ?"), values);
    }
};

// The row's figures into the start where it holds something else; a row
// without a win count gives 0 and 0.
void figurer(const ClientDataSet &ds, const QVariant &startProc, const QVariant &startVinst, const char *procKolumn,
             const char *vinstKolumn, Uppdatering &u)
{
    const QVariant segrar = ds.fieldByName(QStringLiteral("segrar"));
    const int vinster = segrar.toInt();
    const int proc = segrar.isNull() ? 0 : ds.fieldByName(QStringLiteral("proc")).toInt();
    if (startProc.isNull() || startVinst.isNull() || startProc.toInt() != proc || startVinst.toInt() != vinster) {
        u.satt(procKolumn, proc);
        u.satt(vinstKolumn, vinster);
    }
}

// Moves to the row of the key; a key met for the first time gets a row with
// the next id and empty counters.
void sparrad(ClientDataSet &ds, int &nastaId, const char *forstaFalt, const QString &forsta, const QString &startsatt,
             const QString &distans, int tillagg, int spar)
{
    if (ds.findKey({forsta, startsatt, distans, tillagg, spar}))
        return;
    ds.append();
    ds.setFieldValue(QStringLiteral("id"), ++nastaId);
    ds.setFieldValue(QString::fromLatin1(forstaFalt), forsta);
    ds.setFieldValue(QStringLiteral("startsatt"), startsatt);
    ds.setFieldValue(QStringLiteral("distans"), distans);
    ds.setFieldValue(QStringLiteral("tillagg"), tillagg);
    ds.setFieldValue(QStringLiteral("spar"), spar);
    ds.post();
}

// Auto starts have no handicap; rows that such starts were counted under are dropped.
void taBortAutoTillagg(Tdm &dm, const QString &sql)
{
    // A row left would stand in the table as counts of auto starts with handicap.
    dm.db().exec(sql);
}

struct Start
{
    int id = 0;
    QString startsatt;
    QString distans;
    QString klass;
    int spar = 0;
    int tillagg = 0;
    QString plac;
    QVariant proc1, vinst1, proc2, vinst2;
    QString datum;
    QString bana;
};

} // namespace

bool sparstatgiltig(const QString &startsatt, const QString &distans, int tillagg, int spar, int hogstaSpar)
{
    if (spar < 1 || spar > hogstaSpar)
        return false;
    if (!startsatt.startsWith(u'A') && !startsatt.startsWith(u'V'))
        return false;
    if (!distans.startsWith(u'K') && !distans.startsWith(u'L') && !distans.startsWith(u'M') && !distans.startsWith(u'S'))
        return false;
    return tillagg == 0 || tillagg == 20 || tillagg == 40 || tillagg == 80 || tillagg == 100;
}

namespace {
void sparberakEnhet(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    const DatabaseJob jobb(dm, QStringLiteral("spårstatistiken"));
    const QString rubrik = QStringLiteral("Beräkning av spårstatistik");
    dm.stangvarcache(Tdm::VarCache::Spar);
    progress.start(rubrik, 100);
    progress.advance(1);
    ProgressScope slut(progress);

    Transaction tx(dm.db());
    int nastaId = dm.getlastsparid();

    QString fran;
    QString stampelBana;
    getberak(dm, 8, fran, stampelBana);
    fran = fran.trimmed();
    const bool hadeDatum = !fran.isEmpty();
    if (!hadeDatum)
        tomstatistikspar(dm);
    QString vantar;
    const QString klart = resultatKlartTill(dm, fran, &vantar);

    // Opened after the reset, so that a walk from scratch counts from zero.
    Kopia kopia(dm, Tdm::VarCache::Spar);
    ClientDataSet &ds = kopia.ds();

    QString sql = QStringLiteral("SELECT p.id, t.startsatt, t.distans, p.verklspar, p.v43, p.plac, p.v35, p.v36, p.v37, p.v38, "
                                 "t.datum, t.bana FROM prog p JOIN tvl t ON t.id = p.tvlid");
    QVariantList params;
    if (hadeDatum) {
        sql += QStringLiteral(" WHERE t.datum > ?");
        params << fran;
    }
    sql += QStringLiteral(" ORDER BY p.id");
    std::vector<Start> starter;
    {
        QSqlQuery q = dm.db().exec(sql, params);
        while (q.next()) {
            Start s;
            s.id = q.value(0).toInt();
            s.startsatt = q.value(1).toString();
            s.distans = q.value(2).toString();
            s.spar = q.value(3).toInt();
            s.tillagg = q.value(4).toInt();
            s.plac = q.value(5).toString();
            s.proc1 = q.value(6);
            s.vinst1 = q.value(7);
            s.proc2 = q.value(8);
            s.vinst2 = q.value(9);
            s.datum = sqldatum(q.value(10));
            s.bana = q.value(11).toString();
            starter.push_back(std::move(s));
        }
    }
    progress.start(rubrik, int(starter.size()));

    int raknade = 0;
    int gatt = 0;
    for (const Start &s : starter) {
        if (sparstatgiltig(s.startsatt, s.distans, s.tillagg, s.spar, 15)) {
            const bool resultat = harresultat(s.plac);
            const bool raknas = resultat && s.datum <= klart;
            const bool vinst = arvinst(s.plac);
            Uppdatering u;

            sparrad(ds, nastaId, "bana", QStringLiteral("_"), s.startsatt, s.distans, s.tillagg, s.spar);
            figurer(ds, s.proc1, s.vinst1, "v35", "v36", u);
            if (s.startsatt.startsWith(u'A') && s.tillagg > 0)
                u.satt("v43", 0);
            if (raknas)
                raknastart(ds, "starter", "segrar", "proc", vinst, 10);

            // A combined day of two tracks has no track of its own to count under.
            const QString bana = s.bana.trimmed();
            if (resultat && bana.size() <= 2) {
                sparrad(ds, nastaId, "bana", versaler(bana), s.startsatt, s.distans, s.tillagg, s.spar);
                figurer(ds, s.proc2, s.vinst2, "v37", "v38", u);
                if (raknas)
                    raknastart(ds, "starter", "segrar", "proc", vinst, 10);
            }
            u.skriv(dm, s.id);
            if (raknas)
                ++raknade;
        }
        ++gatt;
        if (gatt % 100 == 0)
            progress.advance(100);
        if (gatt % 1000 == 0)
            kopia.spara();
    }
    kopia.spara();
    Resultatgrans stampad;
    if (hadeDatum || raknade > 0) {
        stampad = {hadeDatum ? qMax(klart, fran) : klart, vantar};
        stamplaberak(dm, 8, stampad.raknatTom);
    }
    taBortAutoTillagg(dm, QStringLiteral("DELETE FROM spar WHERE startsatt = 'A' AND tillagg > 0"));
    tx.commit();
    if (grans)
        *grans = stampad;
}
} // namespace

void sparberak(Tdm &dm, Progress &progress, Resultatgrans *grans)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return sparberakEnhet(dm, progress, grans); });
}

namespace {
void sparklassberakEnhet(Tdm &dm, Progress &progress)
{
    const DatabaseJob jobb(dm, QStringLiteral("spårklasstatistiken"));
    const QString rubrik = QStringLiteral("Beräkning av spårstatistik per klass");
    dm.stangvarcache(Tdm::VarCache::Klasspar);
    progress.start(rubrik, 100);
    progress.advance(1);
    ProgressScope slut(progress);

    Transaction tx(dm.db());
    int nastaId = dm.getlastsparklassid();
    tomstatistiksparklass(dm);
    Kopia kopia(dm, Tdm::VarCache::Klasspar);
    ClientDataSet &ds = kopia.ds();

    std::vector<Start> starter;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT p.id, t.startsatt, t.distans, t.division, p.verklspar, p.v43, p.plac, p.v78, "
                                                  "p.v79 FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE p.plac <> '' ORDER BY p.id"));
        while (q.next()) {
            Start s;
            s.id = q.value(0).toInt();
            s.startsatt = q.value(1).toString();
            s.distans = q.value(2).toString();
            s.klass = q.value(3).toString();
            s.spar = q.value(4).toInt();
            s.tillagg = q.value(5).toInt();
            s.plac = q.value(6).toString();
            s.proc1 = q.value(7);
            s.vinst1 = q.value(8);
            starter.push_back(std::move(s));
        }
    }
    progress.start(rubrik, int(starter.size()));

    int gatt = 0;
    for (const Start &s : starter) {
        if (!s.klass.trimmed().isEmpty() && harresultat(s.plac) && sparstatgiltig(s.startsatt, s.distans, s.tillagg, s.spar, 15)) {
            Uppdatering u;
            sparrad(ds, nastaId, "klass", s.klass, s.startsatt, s.distans, s.tillagg, s.spar);
            figurer(ds, s.proc1, s.vinst1, "v78", "v79", u);
            raknastart(ds, "starter", "segrar", "proc", arvinst(s.plac), 10);
            u.skriv(dm, s.id);
        }
        ++gatt;
        if (gatt % 1000 == 0) {
            progress.advance(1000);
            kopia.spara();
        }
    }
    kopia.spara();
    taBortAutoTillagg(dm, QStringLiteral("DELETE FROM sparklass WHERE startsatt = 'A' AND tillagg > 0"));
    tx.commit();
}
} // namespace

void sparklassberak(Tdm &dm, Progress &progress)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return sparklassberakEnhet(dm, progress); });
}
