#include "PerRaceSums.h"
#include "DbRequests.h"
#include "UnitRetry.h"
#include "DatabaseJob.h"
#include "Berakdatum.h"

#include "ClientDataSet.h"
#include "Db.h"
#include "Progress.h"
#include "RaceWrites.h"
#include "Tdm.h"
#include "UnitErrors.h"

#include <QDate>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <array>
#include <charconv>
#include <stdexcept>
#include <string>
#include <cmath>
#include <limits>

namespace {

constexpr int AntalVariabler = 99;

// Index 1..99; element 0 is unused so that sN and vN keep their numbers.
using Summor = std::array<qint64, AntalVariabler + 1>;

// The tables the totals are written to; names only ever come from here.
const char *const TabellSummor = "tvlsum";
const char *const TabellKvadrater = "tvlkva";

QString kolumner(QChar prefix)
{
    QStringList k;
    for (int n = 1; n <= AntalVariabler; ++n)
        k << prefix + QString::number(n);
    return k.join(QStringLiteral(", "));
}

const QString &variabelkolumner()
{
    static const QString k = kolumner(u'v');
    return k;
}

const QString &summakolumner()
{
    static const QString k = kolumner(u's');
    return k;
}

// "s1".."s99", at 0..98.
const QStringList &summanamn()
{
    static const QStringList namn = [] {
        QStringList k;
        for (int n = 1; n <= AntalVariabler; ++n)
            k << QStringLiteral("s%1").arg(n);
        return k;
    }();
    return namn;
}

// v1..v99 as the race's kept writes (RaceWrites) number them; element 0 unused.
const std::array<int, AntalVariabler + 1> &variabelnummer()
{
    static const std::array<int, AntalVariabler + 1> nummer = [] {
        std::array<int, AntalVariabler + 1> a{};
        for (int n = 1; n <= AntalVariabler; ++n)
            a[n] = RaceWrites::columnNumber(QStringLiteral("v%1").arg(n));
        return a;
    }();
    return nummer;
}

// The fields of `namn` in `ds`, as ClientDataSet::fieldIndexes gives them;
// `minne` keeps the last answer, which stands while each of its fields still
// bears its name as spelt (a plain compare of each name).
const QList<int> &faltFor(const ClientDataSet &ds, const QStringList &namn, QList<int> &minne)
{
    bool stammer = minne.size() == namn.size();
    for (qsizetype i = 0; i < namn.size() && stammer; ++i) {
        const int f = minne.at(i);
        stammer = f >= 0 && f < ds.fieldCount() && ds.field(f).name == namn.at(i);
    }
    if (!stammer)
        minne = ds.fieldIndexes(namn);
    return minne;
}

// A sum as the copy's field keeps it: a whole number that fits an INT
// field is given as one, which the copy takes as it is; any other as a
// qlonglong, which the copy converts as it does every value.
QVariant somFaltet(qint64 varde, const DataSetField &f)
{
    if (f.type.id() == QMetaType::Int && varde >= std::numeric_limits<int>::min() && varde <= std::numeric_limits<int>::max())
        return QVariant(int(varde));
    return QVariant::fromValue<qlonglong>(varde);
}

// One start's |vN| into the race's sums and squares.
void summera(Summor &s, Summor &k, int n, qint64 x)
{
    s[n] += x;
    // Earnings and prize money: their squares are of no use, the plain sum is kept.
    if (n == 10 || n == 11 || n == 12 || n == 58)
        k[n] += x;
    else
        k[n] += x * x;
}

// Writes one race's row. The data module's cached copy is written through
// when it holds the race, so that readers of the cache see the new totals; a
// race the cache does not hold is added to it, or, when the table has the row
// already, looked up in the table itself, so a stored row of an older race is
// updated and never inserted a second time. Only the columns whose value
// differs are written; an empty column counts as changed.
void skrivrad(Tdm &dm, ClientDataSet *cache, const char *tabell, int tvlid, const Summor &varden)
{
    const bool cacheOppen = cache && cache->isOpen();
    const QStringList &namn = summanamn();
    if (cacheOppen && cache->locate(QStringLiteral("id"), {tvlid})) {
        try {
            const int rad = cache->currentRow();
            thread_local QList<int> minne;
            const QList<int> &falt = faltFor(*cache, namn, minne);
            for (int n = 1; n <= AntalVariabler; ++n)
                if (falt.at(n - 1) < 0)
                    throw std::invalid_argument(("Fältet finns inte: " + namn.at(n - 1)).toStdString());
            for (int n = 1; n <= AntalVariabler; ++n) {
                const QVariant lagrad = cache->value(rad, falt.at(n - 1));
                if (lagrad.isNull() || storedWhole(lagrad) != varden[n])
                    cache->setFieldValue(falt.at(n - 1), QVariant::fromValue<qlonglong>(varden[n]));
            }
            cache->post();
        } catch (...) {
            cache->cancel();
            cache->cancelUpdates();
            throw;
        }
        return;
    }

    // A race the copy does not hold is seldom in the table either (the copy holds
    // the period's races): it is added to the copy at once, and only when the
    // table already has it is the table's row looked up and updated.
    if (cacheOppen) {
        std::array<int, AntalVariabler + 1> falt{};
        falt[0] = cache->fieldIndex(QStringLiteral("id"));
        thread_local QList<int> minne;
        const QList<int> &index = faltFor(*cache, namn, minne);
        for (int n = 1; n <= AntalVariabler; ++n)
            falt[n] = index.at(n - 1);
        for (int n = 0; n <= AntalVariabler; ++n)
            if (falt[n] < 0 || falt[n] >= cache->fieldCount() || cache->field(falt[n]).calculated)
                throw std::invalid_argument(("Fältet finns inte: " + (n == 0 ? QStringLiteral("id") : namn.at(n - 1))).toStdString());
        // Whole numbers, written out: one statement the server reads quickly.
        // The copy reads every column of the table, in the table's order: when
        // those are the id and the sums in turn, as the schema makes them, the
        // row's values need no list of names, which the server would look up
        // one by one (a third of its work on the statement).
        bool iOrdning = cache->fieldCount() == AntalVariabler + 1;
        for (int n = 0; n <= AntalVariabler && iOrdning; ++n)
            iOrdning = falt[n] == n && !cache->field(n).calculated;
        std::string sql;
        sql.reserve(64 + (AntalVariabler + 1) * 28);
        auto tal = [&sql](qint64 v) {
            char buf[24];
            sql.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
        };
        sql += "INSERT INTO ";
        sql += tabell;
        if (!iOrdning) {
            sql += " (id";
            for (int n = 1; n <= AntalVariabler; ++n) {
                sql += ", s";
                tal(n);
            }
            sql += ')';
        }
        sql += " VALUES (";
        tal(tvlid);
        for (int n = 1; n <= AntalVariabler; ++n) {
            sql += ", ";
            tal(varden[n]);
        }
        sql += ')';
        bool skrivet = false;
        try {
            // With the begin of the race's transaction when that waits, in one request.
            // In a run that runs a refused race again with its writes at once, it
            // waits for the race's commit: a refusal there is met where it goes at once.
            const QString sats = QString::fromLatin1(sql.data(), qsizetype(sql.size()));
            if (dm.retriesRefusedRaces && dm.db().writesWait())
                dm.db().write(sats);
            else
                dm.db().writeNow(sats);
            skrivet = true;
        } catch (const DbError &e) {
            // A row the table holds already is updated below; an error that
            // ends the race's transaction ends the race.
            if (!UnitErrors::refusedRow(e))
                throw;
        }
        if (skrivet) {
            QVariantList rad(cache->fieldCount());
            rad[falt[0]] = tvlid;
            for (int n = 1; n <= AntalVariabler; ++n)
                rad[falt[n]] = somFaltet(varden[n], cache->field(falt[n]));
            cache->appendLoaded(rad);
            return;
        }
    }
    const Db &db = dm.db();
    const QString t = QLatin1String(tabell);
    QSqlQuery &q = dm.preparedExec(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(summakolumner(), t), {tvlid});
    if (!q.next()) {
        q.finish();
        QVariantList values{tvlid};
        QStringList platser{QStringLiteral("?")};
        for (int n = 1; n <= AntalVariabler; ++n) {
            values << QVariant::fromValue<qlonglong>(varden[n]);
            platser << QStringLiteral("?");
        }
        db.exec(QStringLiteral("INSERT INTO %1 (id, %2) VALUES (%3)").arg(t, summakolumner(), platser.join(u',')), values);
        return;
    }
    QStringList set;
    QVariantList values;
    for (int n = 1; n <= AntalVariabler; ++n) {
        const QVariant lagrad = q.value(n - 1);
        if (lagrad.isNull() || lagrad.toLongLong() != varden[n]) {
            set << QStringLiteral("s%1 = ?").arg(n);
            values << QVariant::fromValue<qlonglong>(varden[n]);
        }
    }
    q.finish();
    if (set.isEmpty())
        return;
    values << tvlid;
    db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(t, set.join(QStringLiteral(", "))), values);
}

QString datumtext(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString().left(10);
}

// The value a start's kept writes (RaceWrites::pendingRow) hold for a column, or null.
const QVariant *kanda(const RaceWrites::KeptRow *start, int kolumn)
{
    return start ? start->value(kolumn) : nullptr;
}

} // namespace

void summorkvadrater3(Tdm &dm, int tvlid)
{
    if (tvlid == 0)
        return;
    Summor s{};
    Summor k{};
    // The same text for every race: prepared once and run again.
    static const QString sql = QStringLiteral("SELECT id, %1 FROM prog WHERE tvlid = ?").arg(variabelkolumner());
    // Values the race's kept writes hold (RaceWrites) stand for the stored ones.
    const RaceWrites *kept = dm.raceWrites;
    const auto &nummer = variabelnummer();
    QSqlQuery &q = dm.preparedExec(sql, {tvlid});
    while (q.next()) {
        const int id = q.value(0).toInt();
        const RaceWrites::KeptRow *rad = kept ? kept->pendingRow(id) : nullptr;
        for (int n = 1; n <= AntalVariabler; ++n) {
            const QVariant *v = kanda(rad, nummer[n]);
            summera(s, k, n, std::llabs(v ? storedWhole(*v) : storedWhole(q.value(n))));
        }
    }
    q.finish();
    skrivrad(dm, dm.dstvlsum, TabellSummor, tvlid, s);
    skrivrad(dm, dm.dsTvlKva, TabellKvadrater, tvlid, k);
}

void summorkvadrater3(Tdm &dm, int tvlid, const ClientDataSet &dsprog)
{
    if (tvlid == 0)
        return;
    Summor s{};
    Summor k{};
    // The loaded starts with what the race's kept writes hold, column by column.
    const auto &nummer = variabelnummer();
    std::array<int, AntalVariabler + 1> falt{};
    static const QStringList vnamn = [] {
        QStringList l;
        for (int n = 1; n <= AntalVariabler; ++n)
            l << QStringLiteral("v%1").arg(n);
        return l;
    }();
    thread_local QList<int> minne;
    const QList<int> &index = faltFor(dsprog, vnamn, minne);
    for (int n = 1; n <= AntalVariabler; ++n) {
        falt[n] = index.at(n - 1);
        if (falt[n] < 0)
            throw std::invalid_argument("Fältet finns inte: v" + std::to_string(n));
    }
    const int idfalt = dsprog.fieldIndex(QStringLiteral("id"));
    const RaceWrites *kept = dm.raceWrites;
    for (int rad = 0; rad < dsprog.recordCount(); ++rad) {
        const int id = dsprog.value(rad, idfalt).toInt();
        const RaceWrites::KeptRow *start = kept ? kept->pendingRow(id) : nullptr;
        for (int n = 1; n <= AntalVariabler; ++n) {
            const QVariant *v = kanda(start, nummer[n]);
            if (!v)
                v = dsprog.stored(rad, falt[n]);
            summera(s, k, n, std::llabs(v ? storedWhole(*v) : storedWhole(dsprog.value(rad, falt[n]))));
        }
    }
    skrivrad(dm, dm.dstvlsum, TabellSummor, tvlid, s);
    skrivrad(dm, dm.dsTvlKva, TabellKvadrater, tvlid, k);
}

namespace {

// The rows of many races' sums of one table (`varden` by race), as skrivrad
// writes each: through the data module's copy when it is open, else in the
// table. The races neither holds go in one statement.
void skrivrader(Tdm &dm, ClientDataSet *cache, const char *tabell, const QList<int> &lopp, const QHash<int, Summor> &varden)
{
    const Db &db = dm.db();
    const QString t = QLatin1String(tabell);
    auto rad = [&varden](int id) {
        std::string r = "(";
        r += std::to_string(id);
        const Summor &v = *varden.constFind(id);
        for (int n = 1; n <= AntalVariabler; ++n) {
            r += ',';
            r += std::to_string(v[n]);
        }
        r += ')';
        return r;
    };
    auto insert = [&t](const std::string &rader) {
        return QStringLiteral("INSERT INTO %1 (id, %2) VALUES ").arg(t, summakolumner())
               + QString::fromLatin1(rader.data(), qsizetype(rader.size()));
    };
    if (cache && cache->isOpen()) {
        std::array<int, AntalVariabler + 1> falt{};
        falt[0] = cache->fieldIndex(QStringLiteral("id"));
        for (int n = 1; n <= AntalVariabler; ++n)
            falt[n] = cache->fieldIndex(summanamn().at(n - 1));
        bool helt = true;
        for (int n = 0; n <= AntalVariabler; ++n)
            helt = helt && falt[n] >= 0 && falt[n] < cache->fieldCount() && !cache->field(falt[n]).calculated;
        // A race the copy holds is written through it; the new ones together.
        QList<int> nya;
        for (int id : lopp) {
            if (!helt || cache->locate(QStringLiteral("id"), {id}))
                skrivrad(dm, cache, tabell, id, *varden.constFind(id));
            else
                nya << id;
        }
        if (nya.isEmpty())
            return;
        std::string rader;
        for (int id : std::as_const(nya))
            rader += (rader.empty() ? "" : ",") + rad(id);
        try {
            db.writeNow(insert(rader));
        } catch (const DbError &e) {
            // A row the table holds already: each race as on its own, found
            // in the table and updated. An error that ends the unit ends it.
            if (!UnitErrors::refusedRow(e))
                throw;
            for (int id : std::as_const(nya))
                skrivrad(dm, cache, tabell, id, *varden.constFind(id));
            return;
        }
        for (int id : std::as_const(nya)) {
            QVariantList r(cache->fieldCount());
            r[falt[0]] = id;
            const Summor &v = *varden.constFind(id);
            for (int n = 1; n <= AntalVariabler; ++n)
                r[falt[n]] = QVariant::fromValue<qlonglong>(v[n]);
            cache->appendLoaded(r);
        }
        return;
    }
    // The rows the table holds: only the columns that differ are written, an
    // empty one counting as changed.
    QStringList ids;
    for (int id : lopp)
        ids << QString::number(id);
    QSet<int> finns;
    {
        QSqlQuery q = db.execDirect(QStringLiteral("SELECT id, %1 FROM %2 WHERE id IN (%3)").arg(summakolumner(), t, ids.join(u',')));
        while (q.next()) {
            const int id = q.value(0).toInt();
            if (finns.contains(id))
                continue;
            finns.insert(id);
            const Summor &v = *varden.constFind(id);
            QStringList set;
            for (int n = 1; n <= AntalVariabler; ++n) {
                const QVariant lagrad = q.value(n);
                if (lagrad.isNull() || lagrad.toLongLong() != v[n])
                    set << QStringLiteral("s%1 = %2").arg(n).arg(v[n]);
            }
            if (!set.isEmpty())
                db.execDirect(QStringLiteral("UPDATE %1 SET %2 WHERE id = %3").arg(t, set.join(QStringLiteral(", "))).arg(id));
        }
    }
    std::string rader;
    for (int id : lopp)
        if (!finns.contains(id))
            rader += (rader.empty() ? "" : ",") + rad(id);
    if (!rader.empty())
        db.execDirect(insert(rader));
}

} // namespace

namespace {
// Each race once, in the order given; race 0 is none.
QList<int> utanDubbletter(const QList<int> &tvlids)
{
    QList<int> lopp;
    QSet<int> sedda;
    for (int tvlid : tvlids) {
        if (tvlid == 0 || sedda.contains(tvlid))
            continue;
        sedda.insert(tvlid);
        lopp << tvlid;
    }
    return lopp;
}

// One start's values into its race's sums and squares; `v(n)` is its vN.
template <class V>
void summeraStart(Summor &s, Summor &k, V v)
{
    for (int n = 1; n <= AntalVariabler; ++n)
        summera(s, k, n, std::llabs(v(n)));
}
} // namespace

void summorkvadrater3(Tdm &dm, const QList<int> &tvlids)
{
    // A race's kept writes, or a run that may run a refused race again with
    // its writes at once, take each race as it comes.
    if (dm.raceWrites || (dm.retriesRefusedRaces && dm.db().writesWait())) {
        for (int tvlid : tvlids)
            summorkvadrater3(dm, tvlid);
        return;
    }
    const QList<int> lopp = utanDubbletter(tvlids);
    constexpr qsizetype PerSats = 500;
    for (qsizetype fran = 0; fran < lopp.size(); fran += PerSats) {
        const QList<int> del = lopp.mid(fran, PerSats);
        QStringList ids;
        QHash<int, Summor> summor, kvadrater;
        for (int id : del) {
            ids << QString::number(id);
            summor.insert(id, Summor{});
            kvadrater.insert(id, Summor{});
        }
        // Whole numbers only go into these statements: ids and sums, written out.
        {
            QSqlQuery q = dm.db().execDirect(
                QStringLiteral("SELECT tvlid, %1 FROM prog WHERE tvlid IN (%2)").arg(variabelkolumner(), ids.join(u',')));
            const auto rad = [&](const QVariantList &r) {
                const int id = r.at(0).toInt();
                // The columns are int: read as such, without the general conversion.
                summeraStart(summor[id], kvadrater[id], [&r](int n) {
                    const QVariant &v = r.at(n);
                    return v.typeId() == QMetaType::Int ? qint64(v.toInt()) : v.toLongLong();
                });
            };
            // A hundred values a start: read straight from the answer where it can be.
            if (!DbRequests::readRows(q, AntalVariabler + 1, [&](QVariantList &r) { rad(r); })) {
                QVariantList r;
                while (q.next()) {
                    r.clear();
                    for (int n = 0; n <= AntalVariabler; ++n)
                        r << q.value(n);
                    rad(r);
                }
            }
        }
        skrivrader(dm, dm.dstvlsum, TabellSummor, del, summor);
        skrivrader(dm, dm.dsTvlKva, TabellKvadrater, del, kvadrater);
    }
}

void summorkvadrater3(Tdm &dm, const QList<int> &tvlids, const QHash<int, QList<QVariantList>> &starter,
                      const QList<int> &variabler)
{
    if (dm.raceWrites || (dm.retriesRefusedRaces && dm.db().writesWait())) {
        summorkvadrater3(dm, tvlids);
        return;
    }
    const QList<int> lopp = utanDubbletter(tvlids);
    constexpr qsizetype PerSats = 500;
    for (qsizetype fran = 0; fran < lopp.size(); fran += PerSats) {
        const QList<int> del = lopp.mid(fran, PerSats);
        QHash<int, Summor> summor, kvadrater;
        for (int id : del) {
            Summor &s = summor[id];
            Summor &k = kvadrater[id];
            s = Summor{};
            k = Summor{};
            for (const QVariantList &r : starter.value(id))
                summeraStart(s, k, [&](int n) {
                    const int c = n - 1 < variabler.size() ? variabler.at(n - 1) : -1;
                    return c >= 0 && c < r.size() ? r.at(c).toLongLong() : qint64(0);
                });
        }
        skrivrader(dm, dm.dstvlsum, TabellSummor, del, summor);
        skrivrader(dm, dm.dsTvlKva, TabellKvadrater, del, kvadrater);
    }
}

QString summorkolumnLasning(int n, const QList<int> &tvlids, QVariantList &varden)
{
    varden.clear();
    if (tvlids.isEmpty() || n < 1 || n > AntalVariabler)
        return {};
    const bool vanlig = !(n == 10 || n == 11 || n == 12 || n == 58);
    const QString v = QStringLiteral("v%1").arg(n);
    const QString sn = QStringLiteral("s%1").arg(n);
    varden = Db::values(tvlids);
    // Each race's sum and squares as summorkvadrater3 counts them, with the stored columns.
    return QStringLiteral("SELECT s.id, SUM(ABS(IFNULL(p.%1, 0))), SUM(%2), s.%3, k.%3 FROM tvlsum s "
                          "JOIN tvlkva k ON k.id = s.id LEFT JOIN prog p ON p.tvlid = s.id "
                          "WHERE s.id IN (%4) GROUP BY s.id, s.%3, k.%3")
        .arg(v, vanlig ? QStringLiteral("IFNULL(p.%1, 0) * IFNULL(p.%1, 0)").arg(v) : QStringLiteral("ABS(IFNULL(p.%1, 0))").arg(v),
             sn, Db::placeholders(varden.size()));
}

void summorkolumn(Tdm &dm, int n, const QList<int> &tvlids)
{
    QVariantList varden;
    const QString sql = summorkolumnLasning(n, tvlids, varden);
    if (sql.isEmpty())
        return;
    QList<QVariantList> lopp;
    {
        QSqlQuery q = DbRequests::readWritten(dm.db(), sql, varden);
        lopp = DbRequests::allRows(q);
        q.finish();
    }
    summorkolumn(dm, n, lopp);
}

void summorkolumn(Tdm &dm, int n, const QList<QVariantList> &lopp)
{
    if (n < 1 || n > AntalVariabler)
        return;
    const QString sn = QStringLiteral("s%1").arg(n);
    struct Andring
    {
        int id;
        qint64 varde;
    };
    QList<Andring> summor, kvadrater;
    for (const QVariantList &r : lopp) {
        const int id = r.at(0).toInt();
        const qint64 s = r.at(1).toLongLong();
        const qint64 k = r.at(2).toLongLong();
        if (r.at(3).isNull() || r.at(3).toLongLong() != s)
            summor.append({id, s});
        if (r.at(4).isNull() || r.at(4).toLongLong() != k)
            kvadrater.append({id, k});
    }
    const struct
    {
        const char *tabell;
        const QList<Andring> &andringar;
        ClientDataSet *kopia;
    } tabeller[] = {{TabellSummor, summor, dm.dstvlsum}, {TabellKvadrater, kvadrater, dm.dsTvlKva}};
    for (const auto &t : tabeller) {
        if (t.andringar.isEmpty())
            continue;
        QString satt = QStringLiteral("UPDATE %1 SET %2 = CASE id").arg(QLatin1String(t.tabell), sn);
        QVariantList varden;
        for (const Andring &a : t.andringar) {
            satt += QStringLiteral(" WHEN ? THEN ?");
            varden << a.id << QVariant::fromValue<qlonglong>(a.varde);
        }
        satt += QStringLiteral(" END WHERE id IN (%1)").arg(Db::placeholders(t.andringar.size()));
        for (const Andring &a : t.andringar)
            varden << a.id;
        // Whole numbers, written out: the statement's text differs from day to day.
        const QString text = DbRequests::written(satt, varden);
        if (text.isEmpty())
            dm.db().exec(satt, varden);
        else
            DbRequests::readNow(dm.db(), text);
    }
    // The copies follow once both tables took the values.
    for (const auto &t : tabeller) {
        if (t.kopia && t.kopia->isOpen()) {
            for (const Andring &a : t.andringar)
                if (t.kopia->locate(QStringLiteral("id"), {a.id}))
                    t.kopia->setLoadedValue(t.kopia->currentRow(), sn, QVariant::fromValue<qlonglong>(a.varde));
        }
    }
}

void summorkvadrater(Tdm &dm, int tvlid, const QList<QSqlRecord> &dsprog)
{
    Summor s{};
    Summor k{};
    for (const QSqlRecord &rad : dsprog) {
        if (rad.value(QStringLiteral("tvlid")).toInt() != tvlid)
            break;
        for (int n = 1; n <= AntalVariabler; ++n) {
            const double a = std::fabs(rad.value(QStringLiteral("v%1").arg(n)).toDouble());
            // rint rounds halves to the even neighbour in the default rounding mode.
            s[n] += qint64(std::rint(a));
            const qint64 kv = qint64(std::rint(a * a));
            k[n] += kv;
        }
    }
    for (int n = 1; n <= AntalVariabler; ++n)
        if (k[n] < 1)
            k[n] = 0;
    skrivrad(dm, dm.dstvlsum, TabellSummor, tvlid, s);
    skrivrad(dm, dm.dsTvlKva, TabellKvadrater, tvlid, k);
}

Summorperiod summorperiod(Tdm &dm)
{
    const Db &db = dm.db();
    Summorperiod p;
    QString datum, bana;
    getberak(dm, 11, datum, bana);
    const QDate berak = QDate::fromString(datum.left(10), QStringLiteral("yyyy-MM-dd"));
    if (berak.isValid())
        p.from = berak.addDays(-7).toString(QStringLiteral("yyyy-MM-dd"));
    else
        p.from = datumtext(db.scalar(QStringLiteral("SELECT MIN(datum) FROM tvldag")));
    p.tom = datumtext(db.scalar(QStringLiteral("SELECT MAX(datum) FROM tvldag")));
    return p;
}

namespace {
Summorresultat allasummorEnhet(Tdm &dm, const QString &from, const QString &tom, Progress &progress)
{
    const DatabaseJob jobb(dm, QStringLiteral("summor och kvadrater"));
    const Db &db = dm.db();
    Summorresultat r;
    // The period's older races are to be found in the data module's sums too.
    dm.vidgasummor(from, QStringLiteral("1990-01-01"), QStringLiteral(" Öppnar summaregister"),
                   [&progress](const QString &text) { progress.setText(text); });

    struct Dag
    {
        QString datum, bana;
    };
    QList<Dag> dagar;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT DISTINCT datum, bana FROM tvldag WHERE datum >= ? AND datum <= ? "
                                             "ORDER BY datum, bana"),
                              {from, tom});
        while (q.next())
            dagar.append({datumtext(q.value(0)), q.value(1).toString()});
    }
    progress.start(QString(), int(dagar.size()));
    QString sistaDatum, sistaBana;
    for (const Dag &d : dagar) {
        if (!progress.advance()) {
            r.avbruten = true;
            break;
        }
        struct Lopp
        {
            int id;
            QString lopp;
        };
        QList<Lopp> lopp;
        {
            QSqlQuery q = db.exec(QStringLiteral("SELECT id, lopp FROM tvl WHERE datum = ? AND bana = ? ORDER BY lopp, id"),
                                  {d.datum, d.bana});
            while (q.next())
                lopp.append({q.value(0).toInt(), q.value(1).toString()});
        }
        for (const Lopp &l : lopp) {
            QList<QSqlRecord> dsprog;
            {
                QSqlQuery q = db.exec(QStringLiteral("SELECT * FROM prog WHERE tvlid = ? ORDER BY spar"), {l.id});
                while (q.next())
                    dsprog.append(q.record());
            }
            progress.setText(QStringLiteral(" ") + d.datum + QLatin1Char(' ') + d.bana + QLatin1Char(' ') + l.lopp);
            Transaction t(db);
            summorkvadrater(dm, l.id, dsprog);
            t.commit();
            ++r.lopp;
        }
        ++r.tavlingsdagar;
        sistaDatum = d.datum;
        sistaBana = d.bana;
    }
    progress.finish();
    if (!r.avbruten)
        updberakdatum(dm, 11, sistaDatum, sistaBana);
    return r;
}
} // namespace

Summorresultat allasummor(Tdm &dm, const QString &from, const QString &tom, Progress &progress)
{
    // The job makes its figures again from the rows: when the server ends a
    // unit of it (a deadlock, a lock wait, a lost connection) it runs again.
    return UnitRetry::again(dm.db(), [&] { return allasummorEnhet(dm, from, tom, progress); });
}
