#include "UpdateRun.h"
#include "BetLegs.h"

#include "ClientDataSet.h"
#include "Connection.h"
#include "DatabaseJob.h"
#include "DbRequests.h"
#include "CountedWord.h"
#include "Clock.h"
#include "DriverFigures.h"
#include "KmTid.h"
#include "PerRaceSums.h"
#include "PreparedStatements.h"
#include "Progress.h"
#include "RaceHistoryCache.h"
#include "RaceRanks.h"
#include "RaceWrites.h"
#include "RefusedRows.h"
#include "Spartid.h"
#include "SqlLiteral.h"
#include "StartUpdate.h"
#include "Tdm.h"
#include "Tidsplac.h"
#include "UnitErrors.h"
#include "UnitLib.h"
#include "TimeStatementScope.h"
#include "UnitEnds.h"
#include "Verklspar.h"
#include "WinChance.h"

#include <QDate>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>

namespace {

QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// A run race whose first start (in post order) has no time placing yet, or the
// one a race without any usable time gets, has its time placings computed.
bool behoverTidsplac(const ClientDataSet &dsprog)
{
    if (dsprog.recordCount() == 0)
        return false;
    const QString plac = text(dsprog.value(0, QStringLiteral("plac"))).trimmed();
    const QVariant tidsplac = dsprog.value(0, QStringLiteral("tidsplac"));
    const QVariant stid = dsprog.value(0, QStringLiteral("stid"));
    if (plac.isEmpty())
        return false;
    return tidsplac.isNull() || (tidsplac.toDouble() == 15 && !stid.isNull() && stid.toInt() == 0);
}

struct Dag
{
    QString datum, bana, typ;
    int tvldag = 0; // the race day's row
    int forsta = 0, sista = 0;
    QList<int> lopp;     // the run's races of the day
    QList<int> summerade; // those whose sums were written
    QList<int> felade;    // those that failed, left as they were
    QList<int> utanBana; // its updated races with starts that have no track code
    bool startad = false;
    QList<int> allaLopp; // every race of the day, in the run's order
    // The driver ranks the day's end will give, when they could be worked out
    // at its start: each race then writes its starts' v72 with their other
    // columns, and the day's end finds nothing left to change.
    QHash<int, int> kuskplatser;
    bool kuskplatserKanda = false;
};

// The first race id from a date on (Tdm::gettvlidfromdatum) for the run's days,
// from one read of the lowest race id of each date from the first day's date on.
class ForstaLopp
{
public:
    ForstaLopp(Tdm &dm, const QString &fran)
    {
        QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT datum, MIN(id) FROM tvl WHERE datum >= ? GROUP BY datum ORDER BY datum"),
                                       {fran});
        while (q.next()) {
            m_datum << sqlDateText(q.value(0));
            m_minsta << q.value(1).toInt();
        }
        q.finish();
        m_fran = fran;
        // Each date's lowest id of it and every later date.
        for (qsizetype i = m_minsta.size() - 2; i >= 0; --i)
            m_minsta[i] = std::min(m_minsta.at(i), m_minsta.at(i + 1));
    }
    // False for a date before the first read.
    bool fran(const QString &datum, int &id) const
    {
        if (datum < m_fran)
            return false;
        const auto it = std::lower_bound(m_datum.cbegin(), m_datum.cend(), datum);
        id = it == m_datum.cend() ? 0 : m_minsta.at(it - m_datum.cbegin());
        return true;
    }

private:
    QString m_fran;
    QStringList m_datum;
    QList<int> m_minsta;
};

QString historikFran(const Tdm &dm, const QString &datum)
{
    return isoText(isoDatum(datum).addDays(-dm.kuskdgr));
}

void dagstart(Tdm &dm, Dag &dag, KuskHistorik &kuskar, const ForstaLopp *forstaLopp)
{
    // The race day's row (its bet type and id) and its first and last race in
    // race order (Tdm::getfirstlasttvlid), in one read written out whole, so
    // that the day costs one request instead of a prepared read, a reset and a
    // prepare. Read ahead with the day's starts it costs none: the day's end
    // before is then answered while the day's first race is worked out.
    {
        HorseHistoryStore::Dagstart dagen;
        if (!HorseHistoryStore::taDagstart(dm, dag.datum, dag.bana, dagen)) {
            QSqlQuery q = dm.db().execDirect(HorseHistoryStore::dagstartSql(dag.datum, dag.bana));
            if (q.next()) {
                dagen.typ = q.value(0);
                dagen.tvldag = q.value(1).toInt();
                dagen.forsta = q.value(2).toInt();
                dagen.sista = q.value(3).toInt();
            }
        }
        dag.typ = text(dagen.typ);
        dag.tvldag = dagen.tvldag;
        dag.forsta = dagen.forsta;
        dag.sista = dagen.sista;
    }
    const QString fran = historikFran(dm, dag.datum);
    int historik = 0;
    if (!forstaLopp || !forstaLopp->fran(fran, historik))
        historik = dm.gettvlidfromdatum(fran);
    kuskar.fonster(historik, dag.forsta);
    dag.startad = true;
}

// The race ids of the race day that begins at row `forsta` of the run's races.
QList<int> dagensLopp(const ClientDataSet &dstvl, int forsta)
{
    const QString datum = sqlDateText(dstvl.value(forsta, QStringLiteral("datum")));
    const QString bana = text(dstvl.value(forsta, QStringLiteral("bana")));
    QList<int> lopp;
    for (int j = forsta; j < dstvl.recordCount(); ++j) {
        if (sqlDateText(dstvl.value(j, QStringLiteral("datum"))) != datum || text(dstvl.value(j, QStringLiteral("bana"))) != bana)
            break;
        lopp << dstvl.value(j, QStringLiteral("id")).toInt();
    }
    return lopp;
}

// The day's starts with their registers (races `lopp`), not yet read.
std::unique_ptr<ClientDataSet> dagensStarterTom(Tdm &dm, const QList<int> &lopp)
{
    auto ds = std::make_unique<ClientDataSet>(dm.db());
    ds->setProviderName(QStringLiteral("ProviderProg"));
    ds->setCommandText(RaceHistoryCache::starterMedRegister(int(lopp.size())));
    ds->setParams(Db::values(lopp));
    return ds;
}

QList<int> dagensHastar(const ClientDataSet &ds)
{
    QList<int> hastar;
    const int falt = ds.fieldIndex(QStringLiteral("horseid"));
    hastar.reserve(ds.recordCount());
    for (int rad = 0; rad < ds.recordCount(); ++rad) {
        const QVariant *v = ds.stored(rad, falt);
        hastar << (v ? v->toInt() : ds.value(rad, falt).toInt());
    }
    return hastar;
}

// The starts of the race day that begins at row `forsta` of the run's races,
// as read ahead, with the day's horses the run has not met taken into the
// run's store from what was read ahead with them, and the lines their machine
// times are measured from: without a statement where they were read ahead, so
// that it is done while the server writes the day before's last races. Null
// when nothing usable was read ahead; the day's start then reads them.
std::unique_ptr<ClientDataSet> taDagensStarter(Tdm &dm, const ClientDataSet &dstvl, int forsta)
{
    const QList<int> lopp = dagensLopp(dstvl, forsta);
    try {
        auto ds = dagensStarterTom(dm, lopp);
        if (!HorseHistoryStore::taStarter(dm, lopp, *ds, false))
            return nullptr;
        ds->setApplyOnPost(false);
        const QList<int> hastar = dagensHastar(*ds);
        HorseHistoryStore::lasHastar(dm, hastar, true);
        // Nothing the day's end before writes is read there (the lines, and
        // the placed starts of races the run did not write whole); the day's
        // start finds them gone through. Should it fail, the day's start tries.
        try {
            HorseHistoryStore::lasLoppLinjer(dm, hastar, sqlDateText(dstvl.value(forsta, QStringLiteral("datum"))));
        } catch (const DbError &) {
        }
        return ds;
    } catch (const DbError &) {
        return nullptr;
    }
}

// The starts of the race day that begins at row `forsta` of the run's races,
// with their registers, in one read; each race then sees its own through a
// filter. A race writes only its own starts, so a later race's rows are as the
// table holds them when its turn comes. The day's horses the run has not met
// are read with their history at once. Null when the read fails: then each
// race reads its own. `tagna`: the day's starts as taDagensStarter took them.
std::unique_ptr<ClientDataSet> lasDagensStarter(Tdm &dm, const ClientDataSet &dstvl, int forsta,
                                                std::unique_ptr<ClientDataSet> tagna)
{
    const QVariant datum = dstvl.value(forsta, QStringLiteral("datum"));
    const QList<int> lopp = dagensLopp(dstvl, forsta);
    try {
        std::unique_ptr<ClientDataSet> ds = std::move(tagna);
        if (!ds) {
            ds = dagensStarterTom(dm, lopp);
            // Read ahead, while the day before was worked out, when nothing the run
            // wrote since may have changed them.
            if (!HorseHistoryStore::taStarter(dm, lopp, *ds))
                ds->open();
            ds->setApplyOnPost(false);
        }
        const QList<int> hastar = dagensHastar(*ds);
        HorseHistoryStore::lasHastar(dm, hastar);
        // The next race day's horses the store does not know are read ahead
        // while this day's races are worked out.
        {
            const int nasta = forsta + int(lopp.size());
            QList<int> nastaLopp;
            QString nastaDatum;
            QString nastaBana;
            if (nasta < dstvl.recordCount()) {
                nastaDatum = sqlDateText(dstvl.value(nasta, QStringLiteral("datum")));
                nastaBana = text(dstvl.value(nasta, QStringLiteral("bana")));
                for (int j = nasta; j < dstvl.recordCount(); ++j) {
                    if (sqlDateText(dstvl.value(j, QStringLiteral("datum"))) != nastaDatum
                        || text(dstvl.value(j, QStringLiteral("bana"))) != nastaBana)
                        break;
                    nastaLopp << dstvl.value(j, QStringLiteral("id")).toInt();
                }
            }
            HorseHistoryStore::begarNasta(dm, nastaLopp, nastaDatum, nastaBana);
        }
        // What the past races the day's machine times are measured in are
        // measured from (lines of races outside the race table, placed starts
        // of those in it). Should it not come, each race's view reads what its
        // horses lack, where an error is the race's.
        try {
            HorseHistoryStore::lasLoppLinjer(dm, hastar, sqlDateText(datum));
        } catch (const DbError &) {
        }
        return ds;
    } catch (const DbError &) {
        return nullptr;
    }
}

// The day's driver ranks as skapakuskrank will give them at the day's end: the
// figures are those every start's update gives it (the driver's wins in the
// day's history window), the places those of every start of the races from the
// day's first race id to its last. Known only when those races are the day's
// own (no race of another day among their ids) and the day's starts were read
// at once; else the day's end writes the ranks as before.
void forutsagKuskrank(Tdm &dm, Dag &dag, const ClientDataSet &starter)
{
    dag.kuskplatserKanda = false;
    QList<int> lopp = dag.allaLopp;
    std::sort(lopp.begin(), lopp.end());
    if (lopp.isEmpty() || starter.isFiltered() || lopp.first() != dag.forsta || lopp.last() != dag.sista
        || dag.sista - dag.forsta + 1 != lopp.size())
        return;
    // The V75 wins (v20) rank the drivers where the bet type ranks them so.
    const bool v75 = betWinsColumn(dag.typ) == u"v20";
    const int kuskfalt = starter.fieldIndex(QStringLiteral("kusk"));
    const int tvlfalt = starter.fieldIndex(QStringLiteral("tvlid"));
    const int tranarfalt = starter.fieldIndex(QStringLiteral("tranarnr"));
    if (kuskfalt < 0 || tvlfalt < 0 || tranarfalt < 0)
        return;
    QList<std::pair<QVariant, QVariant>> figurer;
    QHash<int, int> perKusk; // a driver's figure is the same at every start of the day
    for (int rad = 0; rad < starter.recordCount(); ++rad) {
        const QVariant kusk = starter.value(rad, kuskfalt);
        const int nr = kusk.toInt();
        auto it = perKusk.constFind(nr);
        if (it == perKusk.cend()) {
            int kuskp = 0, kusks = 0, kuskbanp = 0, kuskbans = 0, kuskv75p = 0, kuskv75s = 0;
            getKuskStatistik3(dm, starter.value(rad, tvlfalt).toInt(), nr, starter.value(rad, tranarfalt).toInt(), dag.datum,
                              dag.bana, kuskp, kusks, kuskbanp, kuskbans, kuskv75p, kuskv75s);
            it = perKusk.insert(nr, v75 ? kuskv75s : kusks);
        }
        figurer.append({kusk, *it});
    }
    dag.kuskplatser = kuskplatser(figurer);
    dag.kuskplatserKanda = true;
}

// The race's starts' foreseen driver ranks, with the race's other writes.
void skrivKuskrank(const Dag &dag, const ClientDataSet &dsprog, RaceWrites &skrivningar)
{
    const int kuskfalt = dsprog.fieldIndex(QStringLiteral("kusk"));
    const int idfalt = dsprog.fieldIndex(QStringLiteral("id"));
    QList<int> ids;
    QList<QVariantList> varden;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const QVariant kusk = dsprog.value(rad, kuskfalt);
        if (kusk.isNull())
            continue;
        const int id = dsprog.value(rad, idfalt).toInt();
        const int plats = dag.kuskplatser.value(kusk.toInt());
        const QVariant nu = keptOrLoaded(&skrivningar, dsprog, rad, id, QStringLiteral("v72"));
        if (nu.isNull() || nu.toLongLong() != plats) {
            ids << id;
            varden << QVariantList{plats};
        }
    }
    // As the day's end writes them: a row refused is passed over.
    skrivningar.addStep({QStringLiteral("v72")}, ids, varden, true);
}

// Reads written out whole, sent in one request (with the begin that waits):
// each one's rows, every column as the query gives it; an empty text reads
// nothing. Where a value must be bound, or the unit's writes go at once, each
// goes on its own.
QList<QList<QVariantList>> lasIEtt(const Db &db, const QList<std::pair<QString, QVariantList>> &lasningar)
{
    QList<QList<QVariantList>> svar(lasningar.size());
    QStringList texter;
    QList<qsizetype> vilka;
    for (qsizetype i = 0; i < lasningar.size(); ++i) {
        if (lasningar.at(i).first.isEmpty())
            continue;
        texter << DbRequests::written(lasningar.at(i).first, lasningar.at(i).second);
        vilka << i;
    }
    // Where writes wait for the commit the connection takes several statements in a request.
    if (texter.size() < 2 || texter.contains(QString()) || !db.writesWait()) {
        for (qsizetype i : std::as_const(vilka)) {
            QSqlQuery q = DbRequests::readWritten(db, lasningar.at(i).first, lasningar.at(i).second);
            svar[i] = DbRequests::allRows(q);
        }
        return svar;
    }
    QSqlQuery q = DbRequests::readNow(db, texter.join(QStringLiteral(";\n")));
    for (qsizetype k = 0; k < vilka.size(); ++k) {
        if (k > 0 && !q.nextResult())
            failStatement(db.connectionName(),
                          q.lastError().isValid() ? DbError(q.lastError()) : DbError(DbError::unexplainedText()));
        svar[vilka.at(k)] = DbRequests::allRows(q);
    }
    return svar;
}

// `commitSkickad` is set once the day's commit is sent: a lost connection
// after that may have taken the answer of a day's end that went through.
// `samlat`: the day's writes wait for its commit and go with it, a refusal
// there failing the day's end whole (the caller then runs it again with
// `samlat` false, where each write meets its refusal where it happens and
// passes refused rows over).
// With `vantar` the commit goes without waiting for its answer where it can
// (Db::sendCommit), and `*vantar` says whether the answer waits.
void dagslut(Tdm &dm, const Dag &dag, bool &commitSkickad, bool samlat, bool *vantar = nullptr)
{
    std::optional<WritesAtOnce> direkt;
    if (!samlat)
        direkt.emplace(dm.db());
    Transaction tx(dm.db());
    // The starts of the races in the id range are written: a later day's
    // read ahead among them is read again.
    HorseHistoryStore::progSkrivs(dm, dag.forsta, dag.sista);
    // The day's reads in one request, the begin with them. The races' sums
    // are read as they stand before the driver ranks are written: when the
    // ranks change nothing (each race wrote those the day's end gives), that
    // is what they stand at after.
    QVariantList kuskVarden, vinstVarden, summorVarden;
    const QString kusk = kuskrankLasning(dag.typ, dag.forsta, dag.sista, dag.felade, kuskVarden);
    const QString vinst = vinstsannolikhetLasning(dag.datum, dag.bana, dag.typ, vinstVarden);
    const QString summor = summorkolumnLasning(72, dag.summerade, summorVarden);
    const QList<QList<QVariantList>> svar = lasIEtt(dm.db(), {{kusk, kuskVarden}, {vinst, vinstVarden}, {summor, summorVarden}});
    bool rankerAndrade = false;
    {
        RaceWrites skrivningar(dm);
        // A race that failed keeps its starts as they were, driver ranks too,
        // and its drivers do not count among the day's.
        skapakuskrank(dm, svar.at(0));
        rankerAndrade = !skrivningar.isEmpty();
        skrivningar.write();
    }
    // The driver ranks come after the races' sums: these take them in now, or
    // they would hold those of the run before.
    if (rankerAndrade)
        summorkolumn(dm, 72, dag.summerade);
    else if (!summor.isEmpty())
        summorkolumn(dm, 72, svar.at(2));
    skapavinstsannolikhet(dm, dag.tvldag, svar.at(1), samlat);
    commitSkickad = true;
    if (vantar)
        *vantar = tx.sendCommit();
    else
        tx.commit();
}

// The updated races' starts without a track code get their race's, in one
// statement for the day. The track code of the starts is a convenience: when
// the table refuses it the starts stay without it. Any other error (a lock
// wait, a lost connection) is the caller's.
void sparaBana(Tdm &dm, const QList<int> &lopp)
{
    if (lopp.isEmpty())
        return;
    for (int id : lopp)
        HorseHistoryStore::progSkrivs(dm, id, id);
    const QVariantList varden = Db::values(lopp);
    try {
        const QString sql = QStringLiteral("UPDATE prog p JOIN tvl t ON t.id = p.tvlid SET p.bana = t.bana "
                                           "WHERE p.bana IS NULL AND p.tvlid IN (%1)")
                                .arg(Db::placeholders(varden.size()));
        // The race ids written in: the list differs from day to day.
        const QString text = DbRequests::written(sql, varden);
        if (text.isEmpty())
            dm.preparedExec(sql, varden);
        else
            DbRequests::readNow(dm.db(), text);
    } catch (const DbError &e) {
        if (!UnitErrors::refusedRow(e))
            throw;
        RefusedRows::note(dm, QStringLiteral("prog"), QStringLiteral("banan för starterna i %1").arg(
                              CountedWord{QStringLiteral("lopp"), QStringLiteral("lopp")}.count(lopp.size())), e);
    }
}

QString feltext(const std::exception &e)
{
    if (const auto *db = dynamic_cast<const DbError *>(&e))
        return db->text();
    return QString::fromUtf8(e.what());
}

// Why a run whose connection was opened again cannot go on.
QString tagenText()
{
    return QStringLiteral("en annan uppdatering av variabler tog databasen medan förbindelsen var bruten");
}

// One update run at a time on a database: two at once would each decide from
// their own copies what the other is writing. The server's named lock, held
// by the run's connection, keeps out a run of another copy of the program; a
// second run on the same connection (another window of this program) would
// be granted the same lock again, so the runs of the program are counted too.
class EnKorning
{
public:
    explicit EnKorning(const Db &db)
        : m_db(db)
        , m_namn(db.connectionName())
    {
        if (pagaende().contains(m_namn) || !ta())
            throw DbError(upptagenText());
        pagaende().insert(m_namn);
        // The lock goes with a lost connection: a reopened one takes it again
        // before the run's next statement, or is not used.
        // The server lets a killed session's lock go as that session ends,
        // which may be a moment after the new connection is open: the retake
        // waits that moment before it says another run took the database.
        m_hall.emplace(m_namn, [this] { return ta(2); }, tagenText());
    }
    ~EnKorning()
    {
        m_hall.reset();
        pagaende().remove(m_namn);
        try {
            m_db.exec(QStringLiteral("DO RELEASE_LOCK(%1)").arg(Namn));
        } catch (const DbError &) {
            // A connection that is gone has let go of it.
        }
    }
    EnKorning(const EnKorning &) = delete;
    EnKorning &operator=(const EnKorning &) = delete;
    // Takes the lock at once (or within `sekunder`) or not at all; a connection opened again has lost it.
    bool ta(int sekunder = 0) const
    {
        return m_db.scalar(QStringLiteral("SELECT GET_LOCK(%1, %2)").arg(QLatin1String(Namn)).arg(sekunder)).toInt() == 1;
    }

private:
    static QSet<QString> &pagaende()
    {
        static QSet<QString> s;
        return s;
    }
    // A lock name is at most 64 characters: a long database name goes as its digest.
    static constexpr const char *Namn = "CONCAT('pelmoran.uppdatering.', IF(CHAR_LENGTH(DATABASE()) <= 40, DATABASE(), MD5(DATABASE())))";
    const Db &m_db;
    QString m_namn;
    std::optional<SessionHold> m_hall;
};

} // namespace

QString jobbnamn()
{
    return QStringLiteral("uppdateringen av variabler");
}

QString upptagenText()
{
    return QStringLiteral("En annan uppdatering av variabler pågår redan i databasen. Försök igen när den är klar.");
}

QString avbrottstext(const Uppdateringsresultat &r)
{
    if (r.stoppad.isEmpty())
        return {};
    QString t = QStringLiteral("Körningen avbröts: %1.\n%2 lopp uppdaterades med %3 %4 innan dess.")
                    .arg(r.stoppad)
                    .arg(r.lopp)
                    .arg(r.starter)
                    .arg(r.starter == 1 ? QStringLiteral("start") : QStringLiteral("starter"));
    QStringList kvar;
    if (r.ejUpptagna > 0)
        kvar << QStringLiteral("%1 lopp togs inte upp").arg(r.ejUpptagna);
    if (!r.ejAvslutade.isEmpty())
        kvar << QStringLiteral("dagens avslutning gjordes inte för %1").arg(r.ejAvslutade.join(QStringLiteral(", ")));
    if (!kvar.isEmpty())
        t += QLatin1Char(' ') + kvar.join(QStringLiteral(" och ")) + QLatin1Char('.');
    if (!r.ovissa.isEmpty())
        t += QStringLiteral(" Om %1 sparades går inte att avgöra: databasen svarade aldrig på sparandet.")
                 .arg(r.ovissa.join(QStringLiteral(", ")));
    if (!r.igenFran.isEmpty())
        t += QStringLiteral(" Kör uppdateringen igen från %1.").arg(r.igenFran);
    t.front() = t.front().toUpper();
    return t;
}

namespace {

// The race days of the period with their first race id (`d`), for joining their races (`t`).
QString dagarIPerioden(const QString &from, const QString &tom, const QString &bana, QVariantList &params)
{
    QString sql = QStringLiteral("JOIN (SELECT datum, bana, MIN(id) AS forsta FROM tvl WHERE datum >= ? AND datum <= ?");
    params = {from, tom};
    const QString banakod = bana.trimmed();
    if (!banakod.isEmpty()) {
        sql += QStringLiteral(" AND bana = ?");
        params << banakod;
    }
    return sql + QStringLiteral(" GROUP BY datum, bana) d ON d.datum = t.datum AND d.bana <=> t.bana ");
}

const QString Ordning = QStringLiteral("ORDER BY t.datum, d.forsta, t.lopp, t.id");

} // namespace

QString loppIOrdning(const QString &from, const QString &tom, const QString &bana, QVariantList &params)
{
    return QStringLiteral("SELECT t.* FROM tvl t ") + dagarIPerioden(from, tom, bana, params) + Ordning;
}

void hemmabanorForePerioden(Tdm &dm, const QString &from, const QString &tom, const QString &bana)
{
    QVariantList params;
    // In the run's order of races, so each horse's first start comes first.
    const QString sql = QStringLiteral("SELECT p.horseid, t.bana FROM tvl t ") + dagarIPerioden(from, tom, bana, params)
                        + QStringLiteral("JOIN prog p ON p.tvlid = t.id JOIN horse h ON h.id = p.horseid "
                                         "WHERE TRIM(IFNULL(h.hemmabana, '')) = '' ")
                        + Ordning + QStringLiteral(", p.spar, p.id");
    QList<std::pair<int, QString>> hastar;
    {
        QSet<int> sedda;
        QSqlQuery q = dm.db().exec(sql, params);
        while (q.next()) {
            const int horseid = q.value(0).toInt();
            if (!sedda.contains(horseid)) {
                sedda.insert(horseid);
                hastar.append({horseid, text(q.value(1))});
            }
        }
    }
    // Each horse's home track as updhorsehembana works it out (the track of most of its
    // lines in the last year, else its first such race's track), for many horses at once:
    // one read and one write for each few hundred.
    const QString fran = sqldatum(Clock::instance().today().addDays(-365));
    for (qsizetype i = 0; i < hastar.size(); i += 500) {
        const QList<std::pair<int, QString>> del = hastar.mid(i, 500);
        QVariantList ids;
        QHash<int, QString> hemma;
        for (const auto &[horseid, loppbana] : del) {
            ids << horseid;
            hemma.insert(horseid, loppbana);
        }
        {
            QSqlQuery q = dm.db().exec(QStringLiteral("SELECT horseid, bana, COUNT(*) AS antal, MAX(datum) AS senast FROM lopp "
                                                      "WHERE horseid IN (%1) AND datum > ? GROUP BY horseid, bana "
                                                      "ORDER BY horseid, antal DESC, senast DESC, bana")
                                           .arg(Db::placeholders(ids.size())),
                                       QVariantList(ids) << fran);
            QSet<int> klara;
            while (q.next()) {
                const int horseid = q.value(0).toInt();
                if (!klara.contains(horseid) && q.value(2).toInt() > 0) {
                    klara.insert(horseid);
                    hemma.insert(horseid, q.value(1).toString());
                }
            }
        }
        QString sql = QStringLiteral("UPDATE horse SET hemmabana = CASE id");
        QVariantList varden;
        for (const auto &[horseid, loppbana] : del) {
            sql += QStringLiteral(" WHEN ? THEN ?");
            varden << horseid << hemma.value(horseid);
        }
        sql += QStringLiteral(" END WHERE id IN (%1)").arg(Db::placeholders(ids.size()));
        dm.db().exec(sql, varden << ids);
    }
}

Uppdateringsresultat totaluppdatering(Tdm &dm, const QString &from, const QString &tom, const QString &bana, Progress &progress,
                                      UpdateStatus &status)
{
    const Db &db = dm.db();
    Uppdateringsresultat r;
    const EnKorning ensam(db);
    // Nor does any other job that writes derived data run meanwhile, of this copy of the program or another.
    const DatabaseJob jobb(dm, jobbnamn());
    // The run's reading ahead of its race days (with the store below): its
    // connection opens meanwhile, so that the first day's read starts at once.
    HorseHistoryPrefetch forut(dm);

    dm.vidgasummor(from, QStringLiteral("1990-01-01"), QStringLiteral(" Öppnar summor"),
                   [&status](const QString &text) { status.setPanel(2, text); });
    try {
        hemmabanorForePerioden(dm, from, tom, bana);
    } catch (const DbError &) {
        // Then each such horse gets its home track at its first start without a result.
    }
    // What was imported since the registers were read must be seen.
    dm.stangvarcacher();
    TimeStatementScope tidssatser(dm);
    // A race's begin goes with its first statement, and its write of the
    // starts with its commit: fewer requests a race.
    // Two races' commits go unanswered at a time: the server writes one
    // while the next waits behind it, and the run works out the one after.
    const WritePipeline samlat(db, 2);
    // A race refused at its commit is run again with its writes at once (below).
    const QScopedValueRollback<bool> omkorning(dm.retriesRefusedRaces, true);
    // The post-time conversion table is only read by the run: each cell once.
    SpartidCeller spartidceller(dm);

    ClientDataSet dstvl(db);
    dstvl.setProviderName(QStringLiteral("ProviderTvl"));
    QVariantList params;
    dstvl.setCommandText(loppIOrdning(from, tom, bana, params));
    dstvl.setParams(params);
    dstvl.open();

    const int antal = dstvl.recordCount();
    // The horses' history, read once for the run and kept from race to race. A
    // season of some 110 000 starts and 200 000 past-race lines, with the lines
    // of the horses met in its past races, stays below the bound; a store that
    // reaches it starts afresh and reads the horses again (a bound of 300 000
    // rows did so five times in such a season, a sixth of the run's time).
    HorseHistoryStore hastar(1000000);
    hastar.lasForut(&forut);
    // Its rows are the server's as the run wrote them: a race undone takes them with it.
    const KeptCopy hastarKopia(dm, [&hastar] { hastar.clear(); });
    HorseHistoryStore *const forraHastar = dm.horseHistory;
    dm.horseHistory = &hastar;
    const auto aterstall = qScopeGuard([&dm, forraHastar] { dm.horseHistory = forraHastar; });
    // The first day's starts and horses are read ahead while the drivers' starts are read.
    if (antal > 0)
        HorseHistoryStore::begarNasta(dm, dagensLopp(dstvl, 0), sqlDateText(dstvl.value(0, QStringLiteral("datum"))),
                                      text(dstvl.value(0, QStringLiteral("bana"))));
    // The drivers' finished starts from the first day's history window to the
    // period's last race, read once; each day counts its own window of them.
    std::unique_ptr<KuskHistorik> kuskar;
    std::unique_ptr<ForstaLopp> forstaLopp;
    if (antal > 0) {
        int sistaId = 0;
        for (int i = 0; i < antal; ++i)
            sistaId = std::max(sistaId, dstvl.value(i, QStringLiteral("id")).toInt());
        const QString fran = historikFran(dm, sqlDateText(dstvl.value(0, QStringLiteral("datum"))));
        forstaLopp = std::make_unique<ForstaLopp>(dm, fran);
        int historik = 0;
        forstaLopp->fran(fran, historik);
        kuskar = std::make_unique<KuskHistorik>(dm, historik, sistaId);
    }
    progress.start(QString(), antal);
    const QDate idag = Clock::instance().today();

    auto notera = [&r](const std::exception &e) {
        if (r.forstaFel.isEmpty())
            r.forstaFel = feltext(e);
    };
    // A race or a day's end that failed, by date, track and race, with its reason.
    auto misslyckat = [&](int rad, const QString &vad, const std::exception &e) {
        notera(e);
        r.misslyckade << sqlDateText(dstvl.value(rad, QStringLiteral("datum"))) + QLatin1Char(' ')
                             + text(dstvl.value(rad, QStringLiteral("bana"))) + QLatin1Char(' ') + vad + QStringLiteral(": ")
                             + feltext(e);
    };
    // A race whose commit went unanswered and whose state no server could tell since.
    auto ovisstLopp = [&](int rad) {
        const QString datum = sqlDateText(dstvl.value(rad, QStringLiteral("datum")));
        if (r.igenFran.isEmpty() || datum < r.igenFran)
            r.igenFran = datum;
        r.ovissa << sqlDateText(dstvl.value(rad, QStringLiteral("datum"))) + QLatin1Char(' ')
                        + text(dstvl.value(rad, QStringLiteral("bana"))) + QStringLiteral(" lopp ")
                        + text(dstvl.value(rad, QStringLiteral("lopp")));
    };
    // A refused machine-time row is named as its own race's, once however many races measure it.
    QSet<QString> nekadeLopp;
    auto nekadMaskintid = [&](const HorseHistoryStore::NekadMtid &n) {
        const QString loppet = n.datum + QLatin1Char(' ') + n.bana.trimmed() + QStringLiteral(" lopp ") + n.lopp.trimmed();
        if (nekadeLopp.contains(loppet))
            return;
        nekadeLopp.insert(loppet);
        r.nekadeMaskintider << loppet + QStringLiteral(": maskintiden sparades inte: ") + n.fel;
    };
    Dag dag;
    std::unique_ptr<ClientDataSet> dagensStarter;
    // The next day's starts as read ahead, taken while the server wrote the
    // day's last race (null: the next day's start reads them).
    std::unique_ptr<ClientDataSet> nastaStarter;
    int dagRad = 0; // the row of the current day's first race

    // After a lost connection nothing the run keeps of the server's rows can
    // be trusted: a commit whose answer never came may or may not have gone
    // through. Between races the connection is opened again and every copy
    // is read anew before the next race is worked out; the race whose commit
    // went unanswered is run again from the rows as the server holds them
    // (a race that got through writes nothing the second time).
    const QString forbindelse = db.connectionName();
    quint64 generation = Connection::generation(forbindelse);
    bool ovisst = false;
    bool utanServer = false; // the run cannot go on (r.stoppad says why): it ends
    auto stanna = [&](const QString &varfor) {
        utanServer = true;
        if (r.stoppad.isEmpty())
            r.stoppad = varfor;
    };
    // The period is right again once it is run from the first race (or day's
    // end) not known to be written: the earliest date of those.
    auto igenFran = [&r](const QString &datum) {
        if (r.igenFran.isEmpty() || datum < r.igenFran)
            r.igenFran = datum;
    };
    auto radensDatum = [&](int rad) { return sqlDateText(dstvl.value(rad, QStringLiteral("datum"))); };
    // A race that stays failed ends the run: the later races read its starts
    // (their machine times, their form) and would be written from rows the
    // race should have changed. The run stops there, and says from which day
    // the period is to be run again.
    auto stannaVidLopp = [&](int rad, const std::exception &e) {
        igenFran(radensDatum(rad));
        stanna(QStringLiteral("%1 %2 lopp %3 kunde inte uppdateras (%4), och de senare loppen bygger på dess starter")
                   .arg(radensDatum(rad), text(dstvl.value(rad, QStringLiteral("bana"))),
                        text(dstvl.value(rad, QStringLiteral("lopp"))), feltext(e)));
    };
    auto forbindIgen = [&] {
        if (!ovisst && Connection::generation(forbindelse) == generation)
            return;
        if (ovisst)
            db.takeLateRefusal();
        status.setPanel(2, QStringLiteral(" Ny förbindelse"));
        const auto tom = qScopeGuard([&status] { status.setPanel(2, QString()); });
        // A server that is starting again is given a moment.
        for (int forsok = 1;; ++forsok) {
            try {
                db.reconnectIfLost();
                break;
            } catch (const DbError &e) {
                if (!UnitErrors::connectionLost(e) || forsok == 3) {
                    stanna(QStringLiteral("förbindelsen med databasen kunde inte öppnas igen (%1)").arg(e.text()));
                    throw;
                }
                QThread::msleep(1000);
            }
        }
        // The reopen took the run's lock again before anything else ran on the connection.
        if (Connection::generation(forbindelse) != generation) {
            generation = Connection::generation(forbindelse);
            ++r.nyaForbindelser;
        }
        dagensStarter.reset();
        nastaStarter.reset();
        // The classes of the day's races as the server holds them.
        QList<int> dagens;
        for (int j = dagRad; j < antal && j < dagRad + dag.allaLopp.size(); ++j)
            dagens << dstvl.value(j, QStringLiteral("id")).toInt();
        if (!dagens.isEmpty()) {
            QHash<int, QVariant> klass;
            QSqlQuery q = db.exec(QStringLiteral("SELECT id, division FROM tvl WHERE id IN (%1)").arg(Db::placeholders(dagens.size())),
                                  Db::values(dagens));
            while (q.next())
                klass.insert(q.value(0).toInt(), q.value(1));
            for (int j = dagRad; j < dagRad + dagens.size(); ++j) {
                const auto k = klass.constFind(dstvl.value(j, QStringLiteral("id")).toInt());
                if (k != klass.cend())
                    dstvl.setLoadedValue(j, QStringLiteral("division"), *k);
            }
        }
        ovisst = false;
    };
    // Whether an error says the connection was lost.
    auto forlorad = [](const std::exception &e) {
        const auto *fel = dynamic_cast<const DbError *>(&e);
        return fel && UnitErrors::connectionLost(*fel);
    };

    // A race whose commit went without waiting for its answer: the next races
    // are worked out while the server writes it. What the race left in the
    // run's bookkeeping, to be undone should the commit be refused.
    struct Skickat
    {
        int rad = 0;
        int tvlid = 0;
        QVariant division;
        int starter = 0;
        bool utanBana = false;
        int avvisade = 0; // the rows it named as refused, last in r.avvisade
    };
    // The races sent so, oldest first (at most the pipeline's depth): each
    // leaves as the server's answer says it was taken. One refused undoes
    // those sent after it as well (the server did not go on to them).
    struct Skickade : UnitListener
    {
        QList<Skickat> lopp;
        void committed(bool sent) override
        {
            if (sent && !lopp.isEmpty())
                lopp.removeFirst();
        }
        void undone(bool) override {}
    } skickade;
    const KeptCopy skickadeHors(dm, &skickade);
    // The races sent before were refused at a commit (rolled back on the
    // server), or their answers lost: what they left in the run is undone, and
    // the caller runs them again, in the order they are returned.
    auto angraSkickade = [&]() -> QList<int> {
        QList<int> rader;
        while (!skickade.lopp.isEmpty()) {
            const Skickat s = skickade.lopp.takeLast();
            r.starter -= s.starter;
            --r.lopp;
            r.avvisade.resize(r.avvisade.size() - s.avvisade);
            dag.summerade.removeOne(s.tvlid);
            if (s.utanBana)
                dag.utanBana.removeOne(s.tvlid);
            dstvl.setLoadedValue(s.rad, QStringLiteral("division"), s.division);
            rader.prepend(s.rad);
        }
        return rader;
    };
    // A run that cannot go on leaves the races undone so with the rest.
    int restenFran = -1;

    // Whether the commits of the races sent before went unanswered because the
    // connection was lost (not refused): the server may hold them whole.
    bool skickatObesvarat = false;

    // A day's end whose commit went without waiting for its answer: the next
    // race is worked out while the server writes it, and its commit reads the
    // answer first. The day as it was ended, to end it again should the
    // commit be refused or its answer be lost.
    struct DagSkickad
    {
        Dag dag;
        int rad = 0;      // the day's last race
        int avvisade = 0; // the rows it named as refused, last in r.avvisade
    };
    std::optional<DagSkickad> dagSkickad;
    // Its answer came and it was taken. The reading ahead asked meanwhile
    // may have read the starts it wrote before they were written: they are
    // read again, as after any day's end.
    auto dagslutTagen = [&] {
        if (!dagSkickad)
            return;
        HorseHistoryStore::progSkrivs(dm, dagSkickad->dag.forsta, dagSkickad->dag.sista);
        dagSkickad.reset();
    };
    // It was refused (rolled back on the server) or its answer lost: what it
    // left in the run is undone, and the caller ends the day again.
    auto angraDagslut = [&]() -> DagSkickad {
        const DagSkickad s = *dagSkickad;
        dagSkickad.reset();
        r.avvisade.resize(r.avvisade.size() - s.avvisade);
        return s;
    };
    // Without a server a day's end sent before whose answer is missing is
    // named as not known, one refused as failed.
    auto dagslutUtanServer = [&](const DbError &sent) {
        const DagSkickad s = angraDagslut();
        igenFran(s.dag.datum);
        if (UnitErrors::connectionLost(sent)) {
            r.ovissa << s.dag.datum + QLatin1Char(' ') + s.dag.bana + QStringLiteral(" dagens avslutning");
            return;
        }
        ++r.felDagslut;
        misslyckat(s.rad, QStringLiteral("dagens avslutning"), sent);
        stanna(QStringLiteral("dagens avslutning för %1 %2 kunde inte göras (%3), och de senare dagarna bygger på den")
                   .arg(s.dag.datum, s.dag.bana, sent.text()));
    };
    // Runs race `i` of the period, from attempt `forstaForsok`. False when the
    // races (or the day's end) sent before it turned out refused or
    // unanswered: this race is undone too, and all are to be run again.
    // `obesvarat`: a commit of the race went unanswered before, so that the
    // server may hold it written.
    auto korLopp = [&](int i, int forstaForsok, bool obesvarat) -> bool {
        dstvl.moveTo(i);
        const int tvlid = dstvl.asInteger(QStringLiteral("id"));
        const QString id = QString::number(tvlid);
        const QString datum = sqlDateText(dstvl.fieldByName(QStringLiteral("datum")));
        const QString loppbana = text(dstvl.fieldByName(QStringLiteral("bana")));
        const QString lopp = text(dstvl.fieldByName(QStringLiteral("lopp")));
        const QString startsatt = text(dstvl.fieldByName(QStringLiteral("startsatt")));
        const QString distans = text(dstvl.fieldByName(QStringLiteral("distans")));
        QVariant division = dstvl.fieldByName(QStringLiteral("division"));

        // Under the run's pipeline a race's writes wait for its commit, and a
        // refusal comes from there, where a step that passes refused rows over
        // cannot meet it. A race that fails so is run once more with each
        // write at once, from its starts as the table holds them; what fails
        // then is the race's own failure, unless it ended the race's
        // transaction (a deadlock, a lock wait, a lost connection): that is
        // tried again twice more.
        for (int forsok = forstaForsok;; ++forsok) {
            bool iLoppet = false; // past the day's start, in the race's own unit of work
            bool commitSkickad = false;
            std::optional<WritesAtOnce> direkt;
            if (forsok >= 2)
                direkt.emplace(db);
            // The rows the race's steps pass over: named once the race is written.
            RefusedRows avvisade(dm);
            try {
                forbindIgen();
                // As the server holds it, when the connection was opened again.
                division = dstvl.value(i, QStringLiteral("division"));
                dstvl.moveTo(i);
                // A day whose start failed tries again at its next race.
                if (!dag.startad) {
                    dagstart(dm, dag, *kuskar, forstaLopp.get());
                    if (dagensStarter)
                        forutsagKuskrank(dm, dag, *dagensStarter);
                }

                Transaction tx(db);
                iLoppet = true;
                // The race as the server holds it, kept so until its commit: another
                // client that deletes it waits for the race. A race deleted since the
                // period was read has nothing to write: it is not counted, and what
                // the run keeps of the races it measures is read again without it
                // (the unit's rollback, as it leaves, has the data module forget it).
                // When the race's writes wait for its commit, the lock waits with
                // them as the first statement after the begin (the id is a whole
                // number, written in): the race costs no request before its first
                // read or its commit, and the server finishes the race before it
                // meanwhile. A race found deleted there is refused at its commit
                // and run again with its writes at once, where the read below
                // finds it gone.
                if (db.writesWait()) {
                    db.write(QStringLiteral("IF NOT EXISTS (SELECT id FROM tvl WHERE id = %1 LOCK IN SHARE MODE) THEN "
                                            "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Loppet finns inte längre'; END IF")
                                 .arg(tvlid));
                } else if (db.rowsNow(QStringLiteral("SELECT id FROM tvl WHERE id = %1 LOCK IN SHARE MODE").arg(tvlid)) == 0) {
                    r.borttagna << datum + QLatin1Char(' ') + loppbana + QStringLiteral(" lopp ") + lopp;
                    return true;
                }
                status.setPanel(1, QStringLiteral(" ") + loppbana + QLatin1Char(' ') + lopp);
                // The race's starts are read once (with the day's, when those could be
                // read). Their rows are written through the race's kept writes, sent in
                // one statement before the commit; the loaded rows and the steps that
                // read the table take what is kept.
                ClientDataSet egna(db);
                // Once more, the race's starts as the table holds them.
                ClientDataSet *starter = forsok == 1 ? dagensStarter.get() : nullptr;
                if (starter) {
                    const int falt = starter->fieldIndex(QStringLiteral("tvlid"));
                    starter->setFilter([falt, tvlid](const DataSetRow &rad) {
                        const QVariant *v = rad.stored(falt);
                        return (v ? v->toInt() : rad.value(falt).toInt()) == tvlid;
                    });
                } else {
                    egna.setProviderName(QStringLiteral("ProviderProg"));
                    egna.setCommandText(RaceHistoryCache::starterMedRegister());
                    egna.setParams({tvlid});
                    egna.open();
                    egna.setApplyOnPost(false);
                    starter = &egna;
                }
                ClientDataSet &dsprog = *starter;
                RaceWrites skrivningar(dm);
                verklspar(dm, dsprog, startsatt);
                if (behoverTidsplac(dsprog))
                    setallstid(dm, dsprog, distans);

                const bool alla = !(idag > isoDatum(datum));
                {
                    StartUpdateScope lasFramat(dm, tvlid, &dsprog);
                    for (int s = 0; s < dsprog.recordCount(); ++s) {
                        dsprog.moveTo(s);
                        uppdatprog(dm, dag.typ, dsprog, dstvl, alla);
                    }
                }

                // The race's derived figures, each after those it reads: the earnings rank
                // needs only the starts' own figures; the SH values read the own odds of
                // the win chance; the sums come last and take in every figure of the race
                // (the day's driver ranks follow at the day's end). The win chance is
                // computed for a race that has sums, which it has once they are written below.
                skapamtidrank(dm, dsprog);
                skapaspartidrank(dm, dsprog);
                skapaintaktrank(dm, dsprog);
                if (dm.dstvlsum && dm.dstvlsum->isOpen())
                    updvinstchans(dm, dsprog, dstvl);
                skapaSHRank(dm, dsprog, tvlid);
                if (dm.beroende == 1) {
                    if (skapawinp2(dm, dsprog, tvlid))
                        updv90(dm, dag.typ, id);
                    else
                        updv90(dm, dag.typ, dsprog);
                }
                skapaantalstreckprocent(dm, dsprog);
                if (dag.kuskplatserKanda)
                    skrivKuskrank(dag, dsprog, skrivningar);
                summorkvadrater3(dm, tvlid, dsprog);
                QList<HorseHistoryStore::Placering> placeringar = HorseHistoryStore::placeringar(dm, dsprog);
                HorseHistoryStore::skrivMtid(dm);
                const QList<HorseHistoryStore::NekadMtid> nekade = HorseHistoryStore::nekadeMtid(dm);
                // Starts without a track code get their race's with the race's write when
                // each of them is written; else at the day's end.
                bool utanBana = false;
                bool allaSkrivs = true;
                qsizetype egnaSkrivs = 0; // the race's own starts among the rows written
                const int banfalt = dsprog.fieldIndex(QStringLiteral("bana"));
                const int idfalt = dsprog.fieldIndex(QStringLiteral("id"));
                for (int s = 0; s < dsprog.recordCount(); ++s) {
                    const bool skrivs = skrivningar.holds(dsprog.value(s, idfalt).toInt());
                    egnaSkrivs += skrivs ? 1 : 0;
                    if (dsprog.value(s, banfalt).isNull()) {
                        utanBana = true;
                        allaSkrivs = allaSkrivs && skrivs;
                    }
                }
                // When every row written is the race's own, the race's track code is
                // read once for the statement (the race's id written in) instead of
                // once for each of its starts.
                if (utanBana && allaSkrivs)
                    skrivningar.addAssignment(QStringLiteral("bana"),
                                              egnaSkrivs == skrivningar.rowsHeld()
                                                  ? QStringLiteral("IFNULL(bana, (SELECT t.bana FROM tvl t WHERE t.id = %1))").arg(tvlid)
                                                  : QStringLiteral("IFNULL(bana, (SELECT t.bana FROM tvl t WHERE t.id = prog.tvlid))"));
                // The race's writes are put together while the server may still
                // be writing the race sent before: under the run's pipeline they
                // wait for the commit, and no answer is needed to make them.
                const bool helt = skrivningar.write();
                // The first attempt's commit goes without waiting for its answer,
                // which a later race's commit reads (or the next statement that
                // is not a race's write).
                bool vantar = false;
                commitSkickad = true;
                // Behind a day's end still waiting for its answer the race goes
                // only once that is read: a refusal there fails this commit,
                // and the day's end is ended again before the race.
                if (dagSkickad)
                    db.settle();
                if (forsok == 1)
                    vantar = tx.sendCommit();
                else
                    tx.commit();
                // The answer of a day's end sent before was read first: refused, it
                // would have failed this commit.
                dagslutTagen();
                if (helt)
                    HorseHistoryStore::loppSkrivet(dm, tvlid, std::move(placeringar));
                dag.summerade << tvlid;
                ++r.lopp;
                for (const QString &a : std::as_const(avvisade.rows))
                    r.avvisade << datum + QLatin1Char(' ') + loppbana + QStringLiteral(" lopp ") + lopp + QStringLiteral(": ") + a;
                for (const HorseHistoryStore::NekadMtid &n : nekade)
                    nekadMaskintid(n);
                r.starter += dsprog.recordCount();
                const bool dagensBana = utanBana && !skrivningar.assignmentsWritten();
                if (dagensBana)
                    dag.utanBana << tvlid;
                if (vantar)
                    skickade.lopp.append(Skickat{i, tvlid, division, int(dsprog.recordCount()), dagensBana, int(avvisade.rows.size())});
                return true;
            } catch (const std::exception &e) {
                // What the race wrote is undone (the data module forgot its copies).
                if (dagensStarter)
                    dagensStarter->cancel();
                // A refused commit of the race (or day's end) sent before undoes this one as well.
                const std::optional<DbError> sent = !skickade.lopp.isEmpty() || dagSkickad ? db.takeLateRefusal() : std::nullopt;
                if (!sent)
                    dagslutTagen();
                ovisst = ovisst || forlorad(e) || (sent && UnitErrors::connectionLost(*sent));
                // A commit whose answer the lost connection took with it may have gone through.
                obesvarat = obesvarat || (commitSkickad && forlorad(e));
                const auto *fel = dynamic_cast<const DbError *>(&e);
                // A deadlock victim, a lock that was waited for in vain and a
                // lost connection are tried again, a few times, with the
                // connection opened again first when it was lost.
                const bool igen = !utanServer
                                  && (sent || (forsok == 1 && (iLoppet || ovisst) && fel)
                                      || (fel && UnitErrors::worthRetrying(*fel) && forsok < 4));
                // The race's class as read: the table's was rolled back with the race.
                if (igen && iLoppet)
                    dstvl.setLoadedValue(i, QStringLiteral("division"), division);
                if (sent && utanServer && dagSkickad) {
                    dagslutUtanServer(*sent);
                } else if (sent && utanServer) {
                    const QList<int> rader = angraSkickade();
                    if (UnitErrors::connectionLost(*sent)) {
                        // Whether the races sent before got through cannot be known.
                        for (int rad : rader)
                            ovisstLopp(rad);
                    } else if (!rader.isEmpty()) {
                        // The first was refused; the server went no further with those after it.
                        const int rad = rader.first();
                        ++r.felLopp;
                        dag.felade << dstvl.value(rad, QStringLiteral("id")).toInt();
                        misslyckat(rad, QStringLiteral("lopp ") + text(dstvl.value(rad, QStringLiteral("lopp"))), *sent);
                        stannaVidLopp(rad, *sent);
                        if (rader.size() > 1)
                            restenFran = rader.at(1);
                    }
                } else if (sent) {
                    skickatObesvarat = UnitErrors::connectionLost(*sent);
                    return false;
                }
                if (igen)
                    continue;
                // Its commit went unanswered and no server could be asked since:
                // the race may be written whole or not at all, never in part.
                if (obesvarat && utanServer) {
                    ovisstLopp(i);
                    return true;
                }
                ++r.felLopp;
                dag.felade << tvlid;
                misslyckat(i, QStringLiteral("lopp ") + lopp, e);
                if (fel && UnitErrors::serverReadOnly(*fel))
                    stanna(QStringLiteral("databasen tar inte emot ändringar (%1)").arg(fel->text()));
                stannaVidLopp(i, e);
                return true;
            }
        }
        return true;
    };

    // Ends day `d` (its last race at row `rad`) from attempt `forstaForsok`;
    // `obesvarad`: a commit of it went unanswered before. The day's end is one
    // unit of work too: tried again after a deadlock, a lock waited for in
    // vain or a lost connection. Its first attempt's writes wait for its
    // commit, and with `utanVantan` the commit goes without waiting for its
    // answer (dagSkickad).
    auto korDagslut = [&](const Dag &d, int rad, int forstaForsok, bool obesvarad, bool utanVantan) {
        for (int forsok = forstaForsok;; ++forsok) {
            bool commitSkickad = false;
            RefusedRows avvisade(dm);
            try {
                forbindIgen();
                bool vantar = false;
                dagslut(dm, d, commitSkickad, forsok == 1, utanVantan && forsok == 1 ? &vantar : nullptr);
                sparaBana(dm, d.utanBana);
                for (const QString &a : std::as_const(avvisade.rows))
                    r.avvisade << d.datum + QLatin1Char(' ') + d.bana + QStringLiteral(" dagens avslutning: ") + a;
                if (vantar)
                    dagSkickad = DagSkickad{d, rad, int(avvisade.rows.size())};
                return;
            } catch (const std::exception &e) {
                ovisst = ovisst || forlorad(e);
                obesvarad = obesvarad || (commitSkickad && forlorad(e));
                const auto *fel = dynamic_cast<const DbError *>(&e);
                if (fel && UnitErrors::worthRetrying(*fel) && forsok < 3)
                    continue;
                // Its writes waited for the commit: a refusal there is met
                // again with each write at once, where refused rows are
                // passed over.
                if (fel && UnitErrors::refusedRow(*fel) && forsok == 1)
                    continue;
                // As a race's: whether the day's end went through cannot be known.
                if (obesvarad && utanServer) {
                    r.ovissa << d.datum + QLatin1Char(' ') + d.bana + QStringLiteral(" dagens avslutning");
                    igenFran(d.datum);
                    return;
                }
                ++r.felDagslut;
                misslyckat(rad, QStringLiteral("dagens avslutning"), e);
                if (fel && UnitErrors::serverReadOnly(*fel))
                    stanna(QStringLiteral("databasen tar inte emot ändringar (%1)").arg(fel->text()));
                // As a failed race: the later days read its drivers' ranks.
                igenFran(d.datum);
                stanna(QStringLiteral("dagens avslutning för %1 %2 kunde inte göras (%3), och de senare dagarna bygger på den")
                           .arg(d.datum, d.bana, feltext(e)));
                return;
            }
        }
    };
    // The answer of a day's end sent before, where no race's commit read it:
    // taken, or the day ended again (without a server: named).
    auto dagslutBesvaras = [&] {
        if (!dagSkickad)
            return;
        const std::optional<DbError> sent = db.takeLateRefusal();
        if (!sent) {
            dagslutTagen();
            return;
        }
        ovisst = ovisst || UnitErrors::connectionLost(*sent);
        if (utanServer) {
            dagslutUtanServer(*sent);
            return;
        }
        const DagSkickad s = angraDagslut();
        korDagslut(s.dag, s.rad, 2, UnitErrors::connectionLost(*sent), false);
    };

    // The races sent before, refused or unanswered, run again in order with
    // each write at once. A run that cannot go on names those it did not run
    // again as not known when their answers were lost (the server may hold
    // them), else leaves them with the rest.
    auto korSkickadeIgen = [&](bool obesvarat) {
        const QList<int> rader = angraSkickade();
        for (qsizetype k = 0; k < rader.size(); ++k) {
            korLopp(rader.at(k), 2, obesvarat);
            if (!utanServer)
                continue;
            if (obesvarat) {
                for (qsizetype j = k + 1; j < rader.size(); ++j)
                    ovisstLopp(rader.at(j));
            } else if (k + 1 < rader.size()) {
                restenFran = rader.at(k + 1);
            }
            return;
        }
    };

    for (int i = 0; i < antal; ++i) {
        const int tvlid = dstvl.value(i, QStringLiteral("id")).toInt();
        const QString datum = sqlDateText(dstvl.value(i, QStringLiteral("datum")));
        const QString loppbana = text(dstvl.value(i, QStringLiteral("bana")));
        r.sistaDatum = datum;

        if (datum != dag.datum || loppbana != dag.bana) {
            dagRad = i;
            dag = Dag();
            dag.datum = datum;
            dag.bana = loppbana;
            ++r.dagar;
            status.setPanel(0, QStringLiteral("  ") + datum);
            dagensStarter = lasDagensStarter(dm, dstvl, i, std::move(nastaStarter));
            for (int j = i; j < antal; ++j) {
                if (sqlDateText(dstvl.value(j, QStringLiteral("datum"))) != datum || text(dstvl.value(j, QStringLiteral("bana"))) != loppbana)
                    break;
                dag.allaLopp << dstvl.value(j, QStringLiteral("id")).toInt();
            }
        }
        dag.lopp << tvlid;

        // Without a server the rest of the period is left as it is, and the
        // day's end too: it would rank the day over races never written.
        auto lamnaResten = [&](int fran) {
            r.ejUpptagna = antal - (restenFran >= 0 ? std::min(fran, restenFran) : fran);
            r.ejAvslutade << dag.datum + QLatin1Char(' ') + dag.bana;
            igenFran(dag.datum);
        };
        if (!korLopp(i, 1, false)) {
            // All once more with each write at once, from the rows as the table holds them.
            if (dagSkickad) {
                const DagSkickad forra = angraDagslut();
                korDagslut(forra.dag, forra.rad, 2, skickatObesvarat, false);
            } else {
                korSkickadeIgen(skickatObesvarat);
            }
            if (utanServer) {
                lamnaResten(i);
                break;
            }
            korLopp(i, 2, false);
        }
        if (utanServer) {
            lamnaResten(i + 1);
            break;
        }

        if (!progress.advance())
            r.avbruten = true;

        bool sistaForDagen = i == antal - 1;
        if (!sistaForDagen) {
            const QVariant nastaDatum = dstvl.value(i + 1, QStringLiteral("datum"));
            const QVariant nastaBana = dstvl.value(i + 1, QStringLiteral("bana"));
            sistaForDagen = sqlDateText(nastaDatum) != dag.datum || text(nastaBana) != dag.bana;
        }
        if (sistaForDagen) {
            // The day's last race is answered before the day's end counts its races.
            if (!skickade.lopp.isEmpty()) {
                // Meanwhile the next day's starts read ahead are taken, when none of
                // its races is among those whose starts the day's end writes (the
                // race ids from the day's first race to its last): nothing the run
                // writes before the next day's start changes them then.
                if (dag.startad && i + 1 < antal) {
                    const int lagsta = std::min(dag.forsta, dag.sista), hogsta = std::max(dag.forsta, dag.sista);
                    const QList<int> nasta = dagensLopp(dstvl, i + 1);
                    if (std::none_of(nasta.cbegin(), nasta.cend(), [&](int id) { return id >= lagsta && id <= hogsta; }))
                        nastaStarter = taDagensStarter(dm, dstvl, i + 1);
                    // The day's starts are let go now, while the server still
                    // writes: a race of the day run again reads its own.
                    dagensStarter.reset();
                }
                if (const std::optional<DbError> sent = db.takeLateRefusal()) {
                    // The races are run again: the next day's start reads their starts.
                    nastaStarter.reset();
                    ovisst = ovisst || UnitErrors::connectionLost(*sent);
                    korSkickadeIgen(UnitErrors::connectionLost(*sent));
                }
            }
            // A day's end sent before and not answered yet (no race of this day
            // was committed since) is answered before this day's end.
            dagslutBesvaras();
            if (utanServer) {
                lamnaResten(i + 1);
                break;
            }
        }
        if (sistaForDagen && dag.startad) {
            // Its commit goes without waiting when a race of the run follows to
            // be worked out meanwhile, and nothing is written after it.
            korDagslut(dag, i, 1, false, i + 1 < antal && !r.avbruten && dag.utanBana.isEmpty());
        }
        if (utanServer) {
            r.ejUpptagna = antal - i - 1;
            break;
        }
        // A stop waits for the day's end: its driver ranks and winners' share
        // are counted over all of its races.
        if (r.avbruten && sistaForDagen)
            break;
    }

    dagslutBesvaras();
    if (!r.sistaDatum.isEmpty())
        status.setPanel(0, QStringLiteral("  ") + r.sistaDatum);
    progress.finish();
    return r;
}
