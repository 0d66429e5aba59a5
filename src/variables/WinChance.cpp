#include "WinChance.h"
#include "DbRequests.h"
#include "BetLegs.h"

#include "BatchUpdate.h"
#include "ClientDataSet.h"
#include "RaceWrites.h"
#include "RefusedRows.h"
#include "Tdm.h"
#include "UnitErrors.h"

#include <QSqlQuery>

#include <QHash>

#include <climits>
#include <cmath>
#include <optional>
#include <tuple>

namespace {

int raceId(const QString &tvlid)
{
    return tvlid.trimmed().toInt();
}

// A write whose refusal the step passes over: the rows stay as they were and
// are named (`tabell`, `rad`) to the run's RefusedRows. An error that ends the
// unit of work is the caller's: after it nothing more may be written in it.
bool tyst(Tdm &dm, const QString &tabell, const QString &rad, const QString &sql, const QVariantList &values)
{
    try {
        // Written out where it can be: one request instead of a reset and an execute.
        const QString text = DbRequests::written(sql, values);
        if (text.isEmpty())
            dm.preparedExec(sql, values);
        else
            DbRequests::readNow(dm.db(), text);
        return true;
    } catch (const DbError &e) {
        if (!UnitErrors::refusedRow(e))
            throw;
        RefusedRows::note(dm, tabell, rad, e);
        return false;
    }
}

QString loppetsStarter(int tvlid)
{
    return QStringLiteral("starterna i lopp-id %1").arg(tvlid);
}

} // namespace

namespace {

struct VinstStart
{
    int id;
    QVariant rank, spar, v85, v65;
};

// The win chance and own odds of a race's starts from the win-chance table by
// field size and rank; the race's field size is set first when it differs.
void vinstchans(Tdm &dm, int tvlid, const QVariant &antilopp, const QList<VinstStart> &starter)
{
    ClientDataSet &vpla = dm.dsvpla();
    const int n = int(starter.size());
    if (!starter.isEmpty() && antilopp.toInt() != n)
        dm.preparedExec(QStringLiteral("UPDATE tvl SET antilopp = ? WHERE id = ?"), {n, tvlid});
    // The values go to every start of the same post; when two starts share one, the later one's values stand.
    QHash<int, std::pair<int, QVariant>> perSpar;
    for (const VinstStart &s : starter) {
        if (s.rank.isNull() || s.spar.isNull() || !vpla.findKey({n, s.rank}))
            continue;
        perSpar.insert(s.spar.toInt(), {int(std::nearbyint(vpla.fieldByName(QStringLiteral("proc")).toDouble())),
                                        vpla.fieldByName(QStringLiteral("odds"))});
    }
    BatchUpdate nya({QStringLiteral("v85"), QStringLiteral("v65")});
    for (const VinstStart &s : starter) {
        if (s.spar.isNull())
            continue;
        const auto it = perSpar.constFind(s.spar.toInt());
        if (it == perSpar.cend())
            continue;
        const QVariant &odds = it->second;
        const bool lika85 = !s.v85.isNull() && s.v85.toLongLong() == it->first;
        const bool lika65 = s.v65.isNull() == odds.isNull() && (odds.isNull() || s.v65.toLongLong() == odds.toLongLong());
        if (!lika85 || !lika65)
            nya.add(s.id, {it->first, odds});
    }
    nya.writeIgnoringErrors(dm);
}

} // namespace

void updvinstchans(Tdm &dm, int tvlid)
{
    QList<VinstStart> starter;
    QVariant antilopp;
    {
        // Every start of a stored race joins its race row, so the rows are the race's starts.
        QSqlQuery &q = dm.preparedExec(
            QStringLiteral("SELECT t.antilopp, p.rank, p.spar, p.id, p.v85, p.v65 FROM tvl t, prog p WHERE p.tvlid = t.id AND t.id = ?"),
            {tvlid});
        while (q.next()) {
            if (starter.isEmpty())
                antilopp = q.value(0);
            starter.append({q.value(3).toInt(), q.value(1), q.value(2), q.value(4), q.value(5)});
        }
    }
    vinstchans(dm, tvlid, antilopp, starter);
}

void updvinstchans(Tdm &dm, const ClientDataSet &dsprog, const ClientDataSet &dstvl)
{
    const RaceWrites *kept = dm.raceWrites;
    QList<VinstStart> starter;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const int id = dsprog.value(rad, QStringLiteral("id")).toInt();
        auto varde = [&](const QString &kolumn) { return keptOrLoaded(kept, dsprog, rad, id, kolumn); };
        starter.append({id, varde(QStringLiteral("rank")), varde(QStringLiteral("spar")), varde(QStringLiteral("v85")),
                        varde(QStringLiteral("v65"))});
    }
    vinstchans(dm, dstvl.fieldByName(QStringLiteral("id")).toInt(), dstvl.fieldByName(QStringLiteral("antilopp")), starter);
}

void updvinstchansII(Tdm &dm, int tvlid)
{
    Transaction tx(dm.db());
    QList<std::pair<double, QVariant>> starter;
    double summa = 0;
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT pvalue, spar FROM prog WHERE tvlid = ?"), {tvlid});
        while (q.next()) {
            const double pvalue = q.value(0).toDouble();
            starter.append({pvalue, q.value(1)});
            if (pvalue > 0)
                summa += 1.0 / pvalue;
        }
    }
    if (summa > 0) {
        for (const auto &[pvalue, spar] : starter) {
            const int v92 = pvalue > 0 ? int(std::nearbyint((1.0 / pvalue) * 100.0 / summa)) : 0;
            dm.db().exec(QStringLiteral("UPDATE prog SET v92 = ? WHERE tvlid = ? AND spar = ?"), {v92, tvlid, spar});
        }
    }
    tx.commit();
}

bool skapawinp2(Tdm &dm, ClientDataSet &dsprog, int tvlid)
{
    // The procedure's arithmetic on the loaded values: doubles throughout, the
    // integer part taken toward zero. A quotient just beside a whole number,
    // where one rounding step decides the class, leaves the class in doubt.
    bool finns = false;
    double tmax = 0, tmin = 0;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const QVariant p = dsprog.value(rad, QStringLiteral("pvalue"));
        if (p.isNull())
            continue;
        const double v = p.toDouble();
        tmax = finns ? std::max(tmax, v) : v;
        tmin = finns ? std::min(tmin, v) : v;
        finns = true;
    }
    // A race without any ranking value has no class: the procedure empties them.
    bool saker = true;
    bool star = true;
    QList<QVariant> klasser;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const QVariant p = dsprog.value(rad, QStringLiteral("pvalue"));
        const QVariant lagrad = dsprog.value(rad, QStringLiteral("pvalue2"));
        if (p.isNull()) {
            klasser << QVariant();
            star = star && lagrad.isNull();
            continue;
        }
        double klass = 1;
        if (tmax > 0) {
            const double x = (p.toDouble() - tmin) * 15.99 / tmax;
            const double rest = x - std::floor(x);
            if (!std::isfinite(x) || (rest > 0 && rest < 1e-9) || rest > 1 - 1e-9) {
                saker = false;
                break;
            }
            klass = std::trunc(x) + 1;
        }
        klasser << klass;
        star = star && !lagrad.isNull() && lagrad.toDouble() == klass;
    }
    if (saker && star)
        return false;
    // Sure classes go with the race's kept writes, as the procedure would write them.
    if (saker && dm.raceWrites) {
        QList<int> ids;
        QList<QVariantList> varden;
        for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
            const QVariant lagrad = dsprog.value(rad, QStringLiteral("pvalue2"));
            const QVariant &klass = klasser.at(rad);
            if (lagrad.isNull() == klass.isNull() && (klass.isNull() || lagrad.toDouble() == klass.toDouble()))
                continue;
            ids << dsprog.value(rad, QStringLiteral("id")).toInt();
            varden << QVariantList{klass};
            dsprog.setLoadedValue(rad, QStringLiteral("pvalue2"), klass);
        }
        dm.raceWrites->addStep({QStringLiteral("pvalue2")}, ids, varden, true);
        return false;
    }
    try {
        // The procedure reads the ranking values from the table.
        if (const RaceWrites *kept = dm.raceWrites)
            kept->sendPending({QStringLiteral("pvalue")});
        dm.db().execDirect(QStringLiteral("CALL skapa_pvalue2(%1)").arg(tvlid));
    } catch (const DbError &e) {
        if (!UnitErrors::refusedRow(e))
            throw;
        RefusedRows::note(dm, QStringLiteral("prog"), loppetsStarter(tvlid) + QStringLiteral(" (P2-klass)"), e);
        return true;
    }
    if (!saker)
        return true;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad)
        dsprog.setLoadedValue(rad, QStringLiteral("pvalue2"), klasser.at(rad));
    return false;
}

void skapawinp2(Tdm &dm, const QString &tvlid)
{
    const int id = raceId(tvlid);
    // The classes the procedure would give, compared with the stored ones in the
    // procedure's own arithmetic: a race whose classes stand is not called at all.
    try {
        QSqlQuery &q = dm.preparedExec(
            QStringLiteral("SELECT COUNT(*) FROM prog p, (SELECT MAX(pvalue) AS tmax, MIN(pvalue) AS tmin FROM prog WHERE tvlid = ?) m "
                           "WHERE p.tvlid = ? AND NOT (p.pvalue2 <=> IF(m.tmax IS NULL, NULL, "
                           "IF(m.tmax <= 0, IF(p.pvalue IS NULL, NULL, 1), TRUNCATE((p.pvalue - m.tmin) * 15.99 / m.tmax, 0) + 1)))"),
            {id, id});
        if (q.next() && q.value(0).toInt() == 0)
            return;
    } catch (const DbError &) {
    }
    // A CALL cannot be prepared over this driver: the id, a whole number, is written into it.
    try {
        dm.db().execDirect(QStringLiteral("CALL skapa_pvalue2(%1)").arg(id));
    } catch (const DbError &e) {
        if (!UnitErrors::refusedRow(e))
            throw;
        RefusedRows::note(dm, QStringLiteral("prog"), loppetsStarter(id) + QStringLiteral(" (P2-klass)"), e);
    }
}

namespace {

// The P2 percentage of each start by bet type and P2 class; only changed ones are written.
void p2procent(Tdm &dm, const QString &typ, const QList<std::tuple<int, QVariant, QVariant>> &starter)
{
    ClientDataSet &winp2 = dm.dswinp2();
    BatchUpdate nya({QStringLiteral("v90")});
    for (const auto &[id, pvalue2, nu] : starter) {
        if (pvalue2.isNull() || !winp2.findKey({typ, int(pvalue2.toDouble())}))
            continue;
        const int v90 = int(std::nearbyint(winp2.fieldByName(QStringLiteral("procent")).toDouble()));
        if (nu.isNull() || nu.toLongLong() != v90)
            nya.add(id, {v90});
    }
    nya.writeIgnoringErrors(dm);
}

} // namespace

void updv90(Tdm &dm, const QString &typ, const QString &tvlid)
{
    QList<std::tuple<int, QVariant, QVariant>> starter;
    {
        QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT id, pvalue2, v90 FROM prog WHERE tvlid = ?"), {raceId(tvlid)});
        while (q.next())
            starter.append({q.value(0).toInt(), q.value(1), q.value(2)});
    }
    p2procent(dm, typ, starter);
}

void updv90(Tdm &dm, const QString &typ, const ClientDataSet &dsprog)
{
    const RaceWrites *kept = dm.raceWrites;
    QList<std::tuple<int, QVariant, QVariant>> starter;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const int id = dsprog.value(rad, QStringLiteral("id")).toInt();
        starter.append({id, dsprog.value(rad, QStringLiteral("pvalue2")), keptOrLoaded(kept, dsprog, rad, id, QStringLiteral("v90"))});
    }
    p2procent(dm, typ, starter);
}

void gettvlsum8687(Tdm &dm, const QString &tvlid, int &sum1, int &sum2)
{
    QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT SUM(v86), SUM(v87) FROM prog WHERE tvlid = ?"), {raceId(tvlid)});
    sum1 = sum2 = 0;
    if (q.next()) {
        sum1 = q.value(0).toInt();
        sum2 = q.value(1).toInt();
    }
}

namespace {

// A race's SH values as the three statements below would leave them, worked out
// from one read: whether they would leave every start as it is. Any doubt (a
// value out of the column's range, a quotient too near a half to be sure how
// the database rounds it) counts as a change.
struct ShStart
{
    QVariant v86, v87, ra86, ra87;
};

QList<ShStart> shStarter(Tdm &dm, int tvlid)
{
    QList<ShStart> starter;
    QSqlQuery &q = dm.preparedExec(
        QStringLiteral("SELECT v86, v87, CASE WHEN pvalue * v65 = 0 THEN 0 ELSE `rank` * 1000 / (pvalue * v65) END, "
                       "CASE WHEN tidsrank * v65 = 0 THEN 0 ELSE 1000 * ranktid / (tidsrank * v65) END FROM prog WHERE tvlid = ?"),
        {tvlid});
    while (q.next())
        starter.append({q.value(0), q.value(1), q.value(2), q.value(3)});
    return starter;
}

// The same quotients from loaded rows, in the statement's own arithmetic: the
// ranking values are doubles, so every product and quotient is one; the rank
// times 1000 is a whole number first. Any empty operand gives an empty quotient.
QList<ShStart> shStarter(Tdm &dm, const ClientDataSet &dsprog)
{
    const RaceWrites *kept = dm.raceWrites;
    QList<ShStart> starter;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const int id = dsprog.value(rad, QStringLiteral("id")).toInt();
        auto varde = [&](const QString &kolumn) { return keptOrLoaded(kept, dsprog, rad, id, kolumn); };
        const QVariant v65 = varde(QStringLiteral("v65"));
        auto kvot = [&v65](const QVariant &varde, const QVariant &placering) -> QVariant {
            if (varde.isNull() || v65.isNull())
                return {};
            const double namnare = varde.toDouble() * double(v65.toLongLong());
            if (namnare == 0)
                return 0.0;
            if (placering.isNull())
                return {};
            return double(placering.toLongLong() * 1000) / namnare;
        };
        starter.append({varde(QStringLiteral("v86")), varde(QStringLiteral("v87")),
                        kvot(varde(QStringLiteral("pvalue")), varde(QStringLiteral("rank"))),
                        kvot(varde(QStringLiteral("tidsrank")), varde(QStringLiteral("ranktid")))});
    }
    return starter;
}

// The new v86 and v87 of each start (empty: NULL), or nothing when in doubt.
using ShVarden = QList<std::pair<std::optional<qint64>, std::optional<qint64>>>;

std::optional<ShVarden> shNya(const QList<ShStart> &starter)
{
    constexpr double Max = 2147483647.5, Min = -2147483648.5;
    // A double goes into an integer column rounded halves to even.
    auto heltal = [](const QVariant &v, std::optional<qint64> &ut) {
        if (v.isNull()) {
            ut.reset();
            return true;
        }
        const double d = v.toDouble();
        if (!(d < Max && d > Min))
            return false;
        ut = qint64(std::nearbyint(d));
        return true;
    };
    // A quotient of whole numbers is a decimal, which goes into an integer column rounded halves away from zero.
    auto skalad = [](qint64 v, qint64 summa, qint64 &ut) {
        const qint64 a = v * 100;
        const qint64 helt = a / summa;
        const qint64 rest = a < 0 ? -(a % summa) : a % summa;
        const qint64 delare = summa < 0 ? -summa : summa;
        bool uppat = false;
        if (rest * 10000 % delare == 0) {
            uppat = rest * 10000 / delare >= 5000;
        } else {
            // Four decimals are kept: just below a half they may round either way.
            const qint64 femsiffror = rest * 100000 / delare;
            if (femsiffror >= 49990 && femsiffror <= 50010)
                return false;
            uppat = femsiffror > 50000;
        }
        const bool negativ = (a < 0) != (summa < 0);
        ut = helt + (uppat ? (negativ ? -1 : 1) : 0);
        return true;
    };
    QList<std::optional<qint64>> r86, r87;
    qint64 s1 = 0, s2 = 0;
    for (const ShStart &s : std::as_const(starter)) {
        std::optional<qint64> a, b;
        if (!heltal(s.ra86, a) || !heltal(s.ra87, b))
            return std::nullopt;
        s1 += a.value_or(0);
        s2 += b.value_or(0);
        r86 << a;
        r87 << b;
    }
    if (s1 > INT_MAX || s1 < INT_MIN || s2 > INT_MAX || s2 < INT_MIN)
        return std::nullopt;
    ShVarden nya;
    for (qsizetype i = 0; i < starter.size(); ++i) {
        std::optional<qint64> n86 = r86.at(i), n87 = r87.at(i);
        qint64 v = 0;
        if (s1 != 0 && n86) {
            if (!skalad(*n86, s1, v))
                return std::nullopt;
            n86 = v;
        }
        if (s2 != 0 && n87) {
            if (!skalad(*n87, s2, v))
                return std::nullopt;
            n87 = v;
        }
        // A value the integer column cannot hold fails the statement: left to the database.
        if ((n86 && (*n86 > INT_MAX || *n86 < INT_MIN)) || (n87 && (*n87 > INT_MAX || *n87 < INT_MIN)))
            return std::nullopt;
        nya.append({n86, n87});
    }
    return nya;
}

bool lika(const QVariant &lagrad, const std::optional<qint64> &ny)
{
    return lagrad.isNull() ? !ny : (ny && lagrad.toLongLong() == *ny);
}

bool shOforandrade(const QList<ShStart> &starter)
{
    const std::optional<ShVarden> nya = shNya(starter);
    if (!nya)
        return false;
    for (qsizetype i = 0; i < starter.size(); ++i)
        if (!lika(starter.at(i).v86, nya->at(i).first) || !lika(starter.at(i).v87, nya->at(i).second))
            return false;
    return true;
}

// The SH values of a race as the statements give them: the quotients, then
// each as a percentage of the race's sum.
void skrivSH(Tdm &dm, int id)
{
    // A start without own odds or ranking value has nothing to divide by: it gets 0
    // instead of failing the statement for the whole race.
    tyst(dm, QStringLiteral("prog"), loppetsStarter(id),
         QStringLiteral("UPDATE prog SET v86 = CASE WHEN pvalue * v65 = 0 THEN 0 ELSE `rank` * 1000 / (pvalue * v65) END, "
                        "v87 = CASE WHEN tidsrank * v65 = 0 THEN 0 ELSE 1000 * ranktid / (tidsrank * v65) END WHERE tvlid = ?"),
         {id});
    int s1 = 0;
    int s2 = 0;
    try {
        gettvlsum8687(dm, QString::number(id), s1, s2);
    } catch (const DbError &) {
    }
    if (s1 != 0 && s2 != 0)
        tyst(dm, QStringLiteral("prog"), loppetsStarter(id),
             QStringLiteral("UPDATE prog SET v86 = v86 * 100 / ?, v87 = v87 * 100 / ? WHERE tvlid = ?"), {s1, s2, id});
    else if (s1 != 0)
        tyst(dm, QStringLiteral("prog"), loppetsStarter(id), QStringLiteral("UPDATE prog SET v86 = v86 * 100 / ? WHERE tvlid = ?"),
             {s1, id});
    else if (s2 != 0)
        tyst(dm, QStringLiteral("prog"), loppetsStarter(id), QStringLiteral("UPDATE prog SET v87 = v87 * 100 / ? WHERE tvlid = ?"),
             {s2, id});
}

} // namespace

void skapaSHRank(Tdm &dm, const QString &tvlid)
{
    const int id = raceId(tvlid);
    try {
        if (shOforandrade(shStarter(dm, id)))
            return;
    } catch (const DbError &) {
    }
    skrivSH(dm, id);
}

void skapaSHRank(Tdm &dm, ClientDataSet &dsprog, int tvlid)
{
    const QList<ShStart> starter = shStarter(dm, dsprog);
    const std::optional<ShVarden> nya = shNya(starter);
    if (nya) {
        // Worked out for sure: the changed values go as the other steps' do, with
        // the race's kept writes when it has them (the own odds they read may be
        // among those, not yet in the table).
        BatchUpdate andrade({QStringLiteral("v86"), QStringLiteral("v87")});
        for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
            const auto &[n86, n87] = nya->at(rad);
            if (lika(starter.at(rad).v86, n86) && lika(starter.at(rad).v87, n87))
                continue;
            const QVariant a = n86 ? QVariant(*n86) : QVariant();
            const QVariant b = n87 ? QVariant(*n87) : QVariant();
            andrade.add(dsprog.value(rad, QStringLiteral("id")).toInt(), {a, b});
            // Without kept writes they go to the table at once: the loaded rows take them too.
            if (!dm.raceWrites) {
                dsprog.setLoadedValue(rad, QStringLiteral("v86"), a);
                dsprog.setLoadedValue(rad, QStringLiteral("v87"), b);
            }
        }
        andrade.writeIgnoringErrors(dm);
        return;
    }
    // In doubt the statements decide; they read the table, which must hold the
    // race's kept own odds and ranking values first.
    if (const RaceWrites *kept = dm.raceWrites) {
        try {
            kept->sendPending({QStringLiteral("v65"), QStringLiteral("pvalue"), QStringLiteral("rank"),
                               QStringLiteral("tidsrank"), QStringLiteral("ranktid")});
        } catch (const DbError &e) {
            // The kept writes meet their refusal again, and are named, when the race writes them.
            if (!UnitErrors::refusedRow(e))
                throw;
        }
    }
    skrivSH(dm, tvlid);
    // The loaded rows take what the statements stored.
    QHash<int, int> rader;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad)
        rader.insert(dsprog.value(rad, QStringLiteral("id")).toInt(), rad);
    QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT id, v86, v87 FROM prog WHERE tvlid = ?"), {tvlid});
    while (q.next()) {
        const auto rad = rader.constFind(q.value(0).toInt());
        if (rad == rader.cend())
            continue;
        dsprog.setLoadedValue(*rad, QStringLiteral("v86"), q.value(1));
        dsprog.setLoadedValue(*rad, QStringLiteral("v87"), q.value(2));
    }
    q.finish();
}

QString vinstsannolikhetLasning(const QString &datum, const QString &bana, const QString &typ, QVariantList &varden)
{
    varden = {datum, bana};
    return QStringLiteral("SELECT p.v40 / 100 FROM prog p, tvl t WHERE p.tvlid = t.id AND t.datum = ? AND t.bana = ?")
           + QStringLiteral(" AND p.plac = '1' AND t.%1 > 0").arg(betLegColumn(typ));
}

void skapavinstsannolikhet(Tdm &dm, int id, const QString &datum, const QString &bana, const QString &typ)
{
    QVariantList varden;
    const QString sql = vinstsannolikhetLasning(datum, bana, typ, varden);
    QList<QVariantList> vinnare;
    {
        QSqlQuery q = DbRequests::readWritten(dm.db(), sql, varden);
        vinnare = DbRequests::allRows(q);
    }
    skapavinstsannolikhet(dm, id, vinnare);
}

void skapavinstsannolikhet(Tdm &dm, int id, const QList<QVariantList> &vinnare, bool medCommit)
{
    double sh = 0;
    for (const QVariantList &v : vinnare)
        sh += v.at(0).toDouble();
    if (sh <= 0)
        return;
    const QString sql = QStringLiteral("UPDATE tvldag SET sh = ? WHERE id = ? AND NOT (sh <=> ?)");
    const QVariantList varden{sh, id, sh};
    if (medCommit && dm.db().writesWait()) {
        const QString text = DbRequests::written(sql, varden);
        if (!text.isEmpty()) {
            dm.db().write(text);
            return;
        }
    }
    tyst(dm, QStringLiteral("tvldag"), QStringLiteral("id %1").arg(id), sql, varden);
}
