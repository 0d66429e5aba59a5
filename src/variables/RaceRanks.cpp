#include "RaceRanks.h"
#include "DbRequests.h"
#include "BetLegs.h"

#include "BatchUpdate.h"
#include "ClientDataSet.h"
#include "RaceWrites.h"
#include "Tdm.h"

#include <QSqlQuery>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

int raceId(const QString &tvlid)
{
    return tvlid.trimmed().toInt();
}

struct Rad
{
    int id;
    QVariant varde;
    QVariant nu;
};

// The rows in the order of the read column (`fallande`: highest first; an empty
// value sorts below any number, as the database sorts it) and then of the id.
void ordna(QList<Rad> &rader, bool fallande)
{
    std::stable_sort(rader.begin(), rader.end(), [fallande](const Rad &a, const Rad &b) {
        if (a.varde.isNull() != b.varde.isNull())
            return fallande ? b.varde.isNull() : a.varde.isNull();
        if (!a.varde.isNull() && a.varde.toLongLong() != b.varde.toLongLong())
            return fallande ? a.varde.toLongLong() > b.varde.toLongLong() : a.varde.toLongLong() < b.varde.toLongLong();
        return a.id < b.id;
    });
}

// The race's rows of the read and written column, in the order of the read column
// and then of the id. Values the race's kept writes hold (RaceWrites) stand for
// the stored ones.
QList<Rad> rader(Tdm &dm, const char *las, const char *skrivs, bool fallande, int tvlid)
{
    const QString l = QLatin1String(las);
    const QString s = QLatin1String(skrivs);
    const QString sql = QStringLiteral("SELECT id, %1, %2 FROM prog WHERE tvlid = ? ORDER BY %1%3, id")
                            .arg(l, s, fallande ? QStringLiteral(" DESC") : QString());
    QList<Rad> out;
    QSqlQuery &q = dm.preparedExec(sql, {tvlid});
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1), q.value(2)});
    q.finish();
    const RaceWrites *kept = dm.raceWrites;
    if (!kept)
        return out;
    bool omordna = false;
    for (Rad &r : out) {
        if (const QVariant *v = kept->pending(r.id, l)) {
            r.varde = *v;
            omordna = true;
        }
        if (const QVariant *v = kept->pending(r.id, s))
            r.nu = *v;
    }
    if (omordna)
        ordna(out, fallande);
    return out;
}

// The same from the rows the caller loaded.
QList<Rad> rader(Tdm &dm, const ClientDataSet &dsprog, const char *las, const char *skrivs, bool fallande = false)
{
    const QString l = QLatin1String(las);
    const QString s = QLatin1String(skrivs);
    QList<Rad> out;
    out.reserve(dsprog.recordCount());
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const int id = dsprog.value(rad, QStringLiteral("id")).toInt();
        out.append({id, keptOrLoaded(dm.raceWrites, dsprog, rad, id, l), keptOrLoaded(dm.raceWrites, dsprog, rad, id, s)});
    }
    ordna(out, fallande);
    return out;
}

bool annat(const QVariant &nu, qint64 varde)
{
    return nu.isNull() || nu.toLongLong() != varde;
}

// The places are computed from one read of the race and only the starts whose
// place changed are written, in one statement.
void delad(Tdm &dm, const QList<Rad> &r, const char *skrivs)
{
    BatchUpdate nya({QLatin1String(skrivs)});
    int plats = 0;
    for (int n = 1; n <= r.size(); ++n) {
        const Rad &rad = r.at(n - 1);
        if (n == 1 || rad.varde.toInt() != r.at(n - 2).varde.toInt())
            plats = n;
        if (annat(rad.nu, plats))
            nya.add(rad.id, {plats});
    }
    nya.writeIgnoringErrors(dm);
}

void numrerad(Tdm &dm, const QList<Rad> &r, const char *skrivs)
{
    BatchUpdate nya({QLatin1String(skrivs)});
    for (int i = 1; i <= r.size(); ++i) {
        const Rad &rad = r.at(i - 1);
        if (annat(rad.nu, i))
            nya.add(rad.id, {i});
    }
    nya.writeIgnoringErrors(dm);
}

} // namespace

void skapamtidrank(Tdm &dm, const QString &tvlid)
{
    delad(dm, rader(dm, "v21", "v68", false, raceId(tvlid)), "v68");
}

void skapaspartidrank(Tdm &dm, const QString &tvlid)
{
    delad(dm, rader(dm, "v81", "v84", false, raceId(tvlid)), "v84");
}

void skapamtidrank(Tdm &dm, const ClientDataSet &dsprog)
{
    delad(dm, rader(dm, dsprog, "v21", "v68"), "v68");
}

void skapaspartidrank(Tdm &dm, const ClientDataSet &dsprog)
{
    delad(dm, rader(dm, dsprog, "v81", "v84"), "v84");
}

void skapaintaktrank(Tdm &dm, const QString &tvlid)
{
    numrerad(dm, rader(dm, "v12", "v91", true, raceId(tvlid)), "v91");
}

void skapaintaktrank(Tdm &dm, const ClientDataSet &dsprog)
{
    numrerad(dm, rader(dm, dsprog, "v12", "v91", true), "v91");
}

QHash<int, int> nyaIntaktranker(Tdm &dm, const ClientDataSet &dsprog)
{
    const QList<Rad> r = rader(dm, dsprog, "v12", "v91", true);
    QHash<int, int> nya;
    for (int i = 1; i <= r.size(); ++i)
        if (annat(r.at(i - 1).nu, i))
            nya.insert(r.at(i - 1).id, i);
    return nya;
}

void skapapoengrank(Tdm &dm, const QString &tvlid)
{
    numrerad(dm, rader(dm, "v92", "v94", true, raceId(tvlid)), "v94");
}

namespace {

// A start's driver and figure as whole numbers, and whether each is empty.
struct KuskFigur
{
    bool utanKusk;
    int kusk;
    bool utanFigur;
    int figur;
    bool operator==(const KuskFigur &) const = default;
};

} // namespace

QHash<int, int> kuskplatser(const QList<std::pair<QVariant, QVariant>> &starter)
{
    std::vector<KuskFigur> par;
    par.reserve(size_t(starter.size()));
    for (const auto &[kusk, figur] : starter)
        par.push_back({kusk.isNull(), kusk.toInt(), figur.isNull(), figur.toInt()});
    // Highest figure first, no figure last; then the lowest driver number, no number first.
    // Two pairs the order cannot tell apart are the same pair: each is ranked once.
    std::sort(par.begin(), par.end(), [](const KuskFigur &a, const KuskFigur &b) {
        if (a.utanFigur != b.utanFigur)
            return b.utanFigur;
        if (!a.utanFigur && a.figur != b.figur)
            return a.figur > b.figur;
        if (a.utanKusk != b.utanKusk)
            return a.utanKusk;
        return a.kusk < b.kusk;
    });
    par.erase(std::unique(par.begin(), par.end()), par.end());
    // Every start of a driver gets the driver's place; one that occurs with two figures
    // ends with the place of the later (lower) one.
    QHash<int, int> platser;
    int lagsta = 9999;
    int plats = 0;
    for (int n = 1; n <= int(par.size()); ++n) {
        const KuskFigur &p = par.at(size_t(n - 1));
        if (p.figur < lagsta) {
            plats = n;
            lagsta = p.figur;
        }
        if (!p.utanKusk)
            platser.insert(p.kusk, plats);
    }
    return platser;
}

QHash<int, int> kuskplatserParvis(const QList<std::pair<QVariant, QVariant>> &starter)
{
    QList<std::pair<QVariant, QVariant>> par;
    for (const auto &s : starter) {
        const auto lika = [&s](const std::pair<QVariant, QVariant> &p) {
            return p.first.isNull() == s.first.isNull() && p.first.toInt() == s.first.toInt()
                && p.second.isNull() == s.second.isNull() && p.second.toInt() == s.second.toInt();
        };
        if (std::none_of(par.cbegin(), par.cend(), lika))
            par.append(s);
    }
    // Highest figure first, no figure last; then the lowest driver number, no number first.
    std::sort(par.begin(), par.end(), [](const std::pair<QVariant, QVariant> &a, const std::pair<QVariant, QVariant> &b) {
        if (a.second.isNull() != b.second.isNull())
            return b.second.isNull();
        if (!a.second.isNull() && a.second.toInt() != b.second.toInt())
            return a.second.toInt() > b.second.toInt();
        if (a.first.isNull() != b.first.isNull())
            return a.first.isNull();
        return a.first.toInt() < b.first.toInt();
    });
    // Every start of a driver gets the driver's place; one that occurs with two figures
    // ends with the place of the later (lower) one.
    QHash<int, int> platser;
    int lagsta = 9999;
    int plats = 0;
    for (int n = 1; n <= par.size(); ++n) {
        const int figur = par.at(n - 1).second.toInt();
        if (figur < lagsta) {
            plats = n;
            lagsta = figur;
        }
        if (!par.at(n - 1).first.isNull())
            platser.insert(par.at(n - 1).first.toInt(), plats);
    }
    return platser;
}

QString kuskrankLasning(const QString &typ, int tvlid1, int tvlid2, const QList<int> &utom, QVariantList &varden)
{
    // One read of the range's starts; the drivers' distinct figures are ordered as
    // "SELECT DISTINCT kusk, figure ... ORDER BY figure DESC, kusk" orders them.
    // The figure's column is one of the owner's two fixed names.
    QString sql = QStringLiteral("SELECT id, kusk, %1, v72 FROM prog WHERE tvlid >= ? AND tvlid <= ?").arg(betWinsColumn(typ));
    varden = {tvlid1, tvlid2};
    if (!utom.isEmpty()) {
        sql += QStringLiteral(" AND tvlid NOT IN (%1)").arg(Db::placeholders(utom.size()));
        varden << Db::values(utom);
    }
    return sql;
}

void skapakuskrank(Tdm &dm, const QString &typ, int tvlid1, int tvlid2, const QList<int> &utom)
{
    QVariantList varden;
    const QString sql = kuskrankLasning(typ, tvlid1, tvlid2, utom, varden);
    QList<QVariantList> starter;
    {
        // Written out (whole numbers): the range differs from day to day, and
        // at the start of a day's end the begin goes with it.
        QSqlQuery q = DbRequests::readWritten(dm.db(), sql, varden);
        starter = DbRequests::allRows(q);
    }
    skapakuskrank(dm, starter);
}

void skapakuskrank(Tdm &dm, const QList<QVariantList> &starter)
{
    QList<std::pair<QVariant, QVariant>> figurer;
    figurer.reserve(starter.size());
    for (const QVariantList &s : starter)
        figurer.append({s.at(1), s.at(2)});
    const QHash<int, int> platser = kuskplatser(figurer);
    BatchUpdate nya({QStringLiteral("v72")});
    for (const QVariantList &s : starter) {
        const QVariant &kusk = s.at(1);
        if (kusk.isNull())
            continue;
        const int p = platser.value(kusk.toInt());
        if (annat(s.at(3), p))
            nya.add(s.at(0).toInt(), {p});
    }
    nya.writeIgnoringErrors(dm);
}

void skapaantalstreckprocent(Tdm &dm, const QString &tvlid)
{
    BatchUpdate nya({QStringLiteral("v77")});
    {
        QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT p.id, p.v76, s.s76, p.v77 FROM prog p, tvlsum s "
                                                      "WHERE p.tvlid = s.id AND p.v76 > 0 AND p.tvlid = ?"),
                                       {raceId(tvlid)});
        while (q.next()) {
            const double s76 = q.value(2).toDouble();
            if (s76 <= 0)
                continue;
            const int v77 = int(std::round(q.value(1).toDouble() * 100.0 / s76));
            if (annat(q.value(3), v77))
                nya.add(q.value(0).toInt(), {v77});
        }
    }
    nya.writeIgnoringErrors(dm);
}

void skapaantalstreckprocent(Tdm &dm, const ClientDataSet &dsprog)
{
    auto varde = [&dsprog, &dm](int rad, int id, const QString &kolumn) { return keptOrLoaded(dm.raceWrites, dsprog, rad, id, kolumn); };
    // The race's s76 as its sums hold it once they are computed from these starts.
    double s76 = 0;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad)
        s76 += double(std::llabs(varde(rad, dsprog.value(rad, QStringLiteral("id")).toInt(), QStringLiteral("v76")).toLongLong()));
    if (s76 <= 0)
        return;
    BatchUpdate nya({QStringLiteral("v77")});
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const int id = dsprog.value(rad, QStringLiteral("id")).toInt();
        const QVariant v76 = varde(rad, id, QStringLiteral("v76"));
        if (v76.isNull() || v76.toDouble() <= 0)
            continue;
        const int v77 = int(std::round(v76.toDouble() * 100.0 / s76));
        if (annat(varde(rad, id, QStringLiteral("v77")), v77))
            nya.add(id, {v77});
    }
    nya.writeIgnoringErrors(dm);
}
