/*
 * Raises and updates alarms for falling odds during the odds import, and holds the SQL steps
 * behind the watch and alarm grids. kollaoddslarm takes one starter at a time: it activates the
 * day's watch, reads the day's alarms once into m_larm, asks larmbeslut what to do, and changes
 * the table and the cache together. Those caches are dropped at each new fetch, while the start
 * sets follow the unit of work through Enheter, so a day's start is final only when its unit is
 * committed. The functions in OddsbevakningLager keep no state and work straight on the tables.
 */
#include "Oddsbevakning.h"

#include "Clock.h"
#include "Db.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QLocale>
#include <QSqlQuery>

// The difference becomes a double before the division, so decimals survive: 30 to 29 gives about
// 3.33.
double larmfall(int gamla, int nya)
{
    return gamla != 0 ? double(gamla - nya) * 100 / gamla : 0;
}

// The order of the tests matters: an existing alarm is updated before the limits are looked at, so
// it also follows odds that rise or pass the ceiling, and its percent can turn negative.
Larmbeslut larmbeslut(const Oddsbevak &w, bool larmFinns, int gamla, int nya, bool avdelning)
{
    // Without odds before there is no fall to measure (and none to divide by).
    if (gamla <= 0)
        return Larmbeslut::Inget;
    if (larmFinns)
        return Larmbeslut::Uppdatera;
    const double fall = larmfall(gamla, nya);
    // With p_grans 20, a move from 50 to 40 is a fall of exactly 20 and passes, while 50 to 41 is
    // 18 and does not. With p_grans 0 a rise is still stopped by the first test.
    if (fall < 0 || fall < w.p_grans)
        return Larmbeslut::Inget;
    if (!avdelning && w.spelform != QLatin1String("Alla"))
        return Larmbeslut::Inget;
    if (w.o_grans > 0 && nya > w.o_grans)
        return Larmbeslut::Inget;
    return Larmbeslut::Nytt;
}

Oddsbevakning::Oddsbevakning(Tdm &dm) : m_dm(dm) {}

// A day counts as started as soon as it is noted, before the commit, so later checks in the same
// unit do not clear alarms that were just raised.
bool Oddsbevakning::startad(int dagid) const
{
    return m_startade.contains(dagid) || m_skickadeStarter.contains(dagid) || m_nyaStarter.contains(dagid);
}

// Empties m_nyaStarter for the next unit, whose starts must be kept apart from those still waiting
// for their answer.
void Oddsbevakning::Enheter::commitSent()
{
    m_w.m_skickadeStarter.unite(m_w.m_nyaStarter);
    m_w.m_nyaStarter.clear();
}

// `sent` picks the set the commit concerns: the days moved on by commitSent, or the days of the
// unit under way when that step was not taken. The other set is left alone.
void Oddsbevakning::Enheter::committed(bool sent)
{
    QSet<int> &tagna = sent ? m_w.m_skickadeStarter : m_w.m_nyaStarter;
    m_w.m_startade.unite(tagna);
    tagna.clear();
}

void Oddsbevakning::Enheter::undone(bool whole)
{
    // A day whose clearing was undone starts again at its next check, and
    // its alarms are read again as the table holds them.
    m_w.m_bevak.clear();
    m_w.m_larm.clear();
    // With no active watch, the next check of a watched day enters the start block in
    // kollaoddslarm again, the only place where a day is started and its alarms cleared.
    m_w.bevakid = 0;
    // A part of a unit rolled back to its savepoint leaves the clearing
    // that came before it; a refused commit of the unit sent before undoes
    // the unit after it as well.
    if (whole) {
        m_w.m_nyaStarter.clear();
        m_w.m_skickadeStarter.clear();
    }
}

// Watches and alarms are read anew at the next check, so edited limits take effect. The start sets
// stay, so a new fetch does not clear the alarms of a day already started.
void Oddsbevakning::nyHamtning()
{
    m_bevak.clear();
    m_larm.clear();
}

// A day without a watch is cached as an empty optional, so it too costs one query per fetch.
// Finding the key means "already read", whatever the optional holds.
std::optional<Oddsbevak> Oddsbevakning::bevakning(int dagid)
{
    const auto it = m_bevak.constFind(dagid);
    if (it != m_bevak.cend())
        return *it;
    std::optional<Oddsbevak> w;
    QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT id, datum, bana, typ, spelform, o_grans, p_grans, tabort FROM oddsbevak WHERE id = ?"),
                                 {dagid});
    if (q.next()) {
        w = Oddsbevak{};
        w->id = q.value(0).toInt();
        w->datum = q.value(1).toString();
        w->bana = q.value(2).toString();
        w->typ = q.value(3).toString();
        w->spelform = q.value(4).toString();
        w->o_grans = q.value(5).toInt();
        w->p_grans = q.value(6).toInt();
        w->tabort = q.value(7).toString();
    }
    m_bevak.insert(dagid, w);
    return w;
}

// Returns true only when an alarm row was inserted or updated. An unwatched day does not change
// bevakid, so it fails the comparison after the start block.
bool Oddsbevakning::kollaoddslarm(const OddsLarmFraga &f)
{
    const Db &db = m_dm.db();
    if (bevakid != f.curdagid) {
        if (bevakning(f.curdagid)) {
            bevakid = f.curdagid;
            // A day's watch starts once: a file with two watched days must
            // not clear their alarms at every turn between them.
            if (!startad(f.curdagid)) {
                m_nyaStarter.insert(f.curdagid);
                if (bevakning(f.curdagid)->tabort == QLatin1String("Ja")) {
                    db.exec(QStringLiteral("DELETE FROM oddslarm WHERE tvlid BETWEEN ? AND ?"), {f.tvl1, f.tvl2});
                    // The cached alarms must go with the rows: a key left behind would lead to
                    // Uppdatera, and the UPDATE would find no row.
                    m_larm.remove(f.curdagid);
                }
            }
        }
    }
    // Tested after the start block, so even a starter without old odds can start the day's watch
    // and clear its alarms.
    if (bevakid != f.curdagid || f.oldodds <= 0)
        return false;
    const Oddsbevak w = *bevakning(f.curdagid);

    if (!m_larm.contains(f.curdagid)) {
        // operator[] creates the entry even if no rows come back, so a day without alarms is not
        // queried again at every starter.
        QHash<QPair<int, int>, int> &larm = m_larm[f.curdagid];
        QSqlQuery q = db.exec(QStringLiteral("SELECT tvlid, spar, ant FROM oddslarm WHERE tvlid BETWEEN ? AND ?"), {f.tvl1, f.tvl2});
        while (q.next())
            larm.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toInt());
    }
    QHash<QPair<int, int>, int> &larm = m_larm[f.curdagid];
    const QPair<int, int> nyckel{f.tvlid, f.spar};
    const bool finns = larm.contains(nyckel);
    const Larmbeslut b = larmbeslut(w, finns, f.oldodds, f.odds, f.v5 > 0 || f.v75 > 0);
    const double fall = larmfall(f.oldodds, f.odds);
    const QDateTime nu = Clock::instance().now();
    if (b == Larmbeslut::Uppdatera) {
        // A null count is taken as 0 here, as toInt did when the alarms were read, so row and
        // cache count alike.
        db.exec(QStringLiteral("UPDATE oddslarm SET odds1 = ?, odds = ?, procent = ?, tid = ?, ant = COALESCE(ant, 0) + 1 "
                               "WHERE tvlid = ? AND spar = ?"),
                {f.oldodds, f.odds, fall, nu, f.tvlid, f.spar});
        larm[nyckel] = larm.value(nyckel) + 1;
        return true;
    }
    if (b == Larmbeslut::Nytt) {
        // Takes month and day out of a yyyy-mm-dd text, giving the mmdd form that tolkaLarm also
        // requires.
        const QString dag = f.datum.mid(5, 2) + f.datum.mid(8, 2);
        // v75 goes before v5 when both are set; a race in neither stores NULL as its leg.
        const QVariant avd = f.v75 > 0 ? QVariant(f.v75) : f.v5 > 0 ? QVariant(f.v5) : QVariant(QMetaType(QMetaType::Int));
        db.exec(QStringLiteral("INSERT INTO oddslarm (tvlid, spar, dag, bana, lopp, avd, odds1, odds, procent, tid, ant) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"),
                {f.tvlid, f.spar, dag, f.bana, f.lopp, avd, f.oldodds, f.odds, fall, nu});
        // Without this key the next check of the same post would insert a second row instead of
        // updating this one.
        larm.insert(nyckel, 1);
        return true;
    }
    return false;
}

namespace OddsbevakningLager {

// Watches dated `idag` itself stay, and the alarms in oddslarm are not touched.
int rensaGamla(const Tdm &dm, const QDate &idag)
{
    return dm.db().execAffected(QStringLiteral("DELETE FROM oddsbevak WHERE datum < ?"), {sqldatum(idag)});
}

// The watch takes the race day's id as its own. Fanns is also the answer when tvldag has no such
// day.
Tillagg laggTill(const Tdm &dm, int dagid, const QDate &idag)
{
    const Db &db = dm.db();
    QSqlQuery q = db.exec(QStringLiteral("SELECT datum, bana, typ FROM tvldag WHERE id = ?"), {dagid});
    if (!q.next())
        return Tillagg::Fanns;
    const QString datum = sqldatum(q.value(0));
    if (datum < sqldatum(idag))
        return Tillagg::Gammal;
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM oddsbevak WHERE id = ?"), {dagid}).toInt() > 0)
        return Tillagg::Fanns;
    // The two limits are not given here; while they are NULL they read as 0, which means no
    // ceiling and no smallest fall.
    db.exec(QStringLiteral("INSERT INTO oddsbevak (id, datum, bana, typ, spelform, tabort) VALUES (?, ?, ?, ?, 'Alla', 'Nej')"),
            {dagid, datum, q.value(1).toString(), q.value(2).toString()});
    return Tillagg::Ny;
}

// Negative percents arise when an existing alarm follows odds above the old ones. The values are
// bound in the order of their placeholders, so the track must be appended last.
int taBortStigande(const Tdm &dm, int forstaTvlid, const QString &bana)
{
    QString sql = QStringLiteral("DELETE FROM oddslarm WHERE tvlid >= ? AND procent < 0");
    QVariantList v{forstaTvlid};
    if (!bana.isEmpty()) {
        sql += QStringLiteral(" AND bana = ?");
        v << bana;
    }
    return dm.db().execAffected(sql, v);
}

} // namespace OddsbevakningLager

namespace OddsbevakningLager {

QList<Oddsbevak> lasBevakningar(const Tdm &dm, int franDagid)
{
    QList<Oddsbevak> l;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, datum, bana, typ, spelform, o_grans, p_grans, tabort FROM oddsbevak "
                                              "WHERE id >= ? ORDER BY id"),
                               {franDagid});
    while (q.next()) {
        Oddsbevak w;
        w.id = q.value(0).toInt();
        w.datum = q.value(1).toString();
        w.bana = q.value(2).toString();
        w.typ = q.value(3).toString();
        w.spelform = q.value(4).toString();
        w.o_grans = q.value(5).toInt();
        w.p_grans = q.value(6).toInt();
        w.tabort = q.value(7).toString();
        l << w;
    }
    return l;
}

// A column name cannot be a bound parameter, so it is picked from fixed literals; the value is
// bound and stored unchecked.
void sattFalt(const Tdm &dm, int id, Falt falt, const QVariant &varde)
{
    const char *kol = falt == Falt::Spelform ? "spelform" : falt == Falt::OGrans ? "o_grans" : falt == Falt::PGrans ? "p_grans" : "tabort";
    dm.db().exec(QStringLiteral("UPDATE oddsbevak SET %1 = ? WHERE id = ?").arg(QLatin1String(kol)), {varde, id});
}

void taBort(const Tdm &dm, int id)
{
    dm.db().exec(QStringLiteral("DELETE FROM oddsbevak WHERE id = ?"), {id});
}

QList<Oddslarmrad> lasLarm(const Tdm &dm, int franTvlid, const QString &bana)
{
    // The name comes from a subquery with LIMIT 1, so several prog rows for one post still give a
    // single alarm row, and a missing horse gives an empty name.
    QString sql = QStringLiteral("SELECT l.tvlid, l.spar, l.dag, l.bana, l.lopp, l.avd, l.odds1, l.odds, l.procent, l.tid, l.ant, "
                                 "(SELECT h.namn FROM prog p JOIN horse h ON h.id = p.horseid WHERE p.tvlid = l.tvlid AND p.spar = l.spar "
                                 "ORDER BY p.id LIMIT 1) FROM oddslarm l WHERE l.tvlid >= ?");
    QVariantList v{franTvlid};
    if (!bana.isEmpty()) {
        sql += QStringLiteral(" AND l.bana = ?");
        v << bana;
    }
    sql += QStringLiteral(" ORDER BY l.tvlid, l.spar");
    QList<Oddslarmrad> l;
    QSqlQuery q = dm.db().exec(sql, v);
    while (q.next()) {
        Oddslarmrad r;
        r.tvlid = q.value(0).toInt();
        r.spar = q.value(1).toInt();
        r.dag = q.value(2).toString();
        r.bana = q.value(3).toString();
        r.lopp = q.value(4).toInt();
        r.avd = q.value(5);
        r.odds1 = q.value(6).toInt();
        r.odds = q.value(7).toInt();
        r.procent = q.value(8).toDouble();
        r.tid = q.value(9).toDateTime();
        r.ant = q.value(10).toInt();
        r.namn = q.value(11).toString();
        l << r;
    }
    return l;
}

void taBortLarm(const Tdm &dm, int tvlid, int spar)
{
    dm.db().exec(QStringLiteral("DELETE FROM oddslarm WHERE tvlid = ? AND spar = ?"), {tvlid, spar});
}

// An accepted empty text gives an optional holding a null QVariant, stored as NULL; a refused text
// gives an empty optional. Callers must test the optional itself.
std::optional<QVariant> tolkaLarm(LarmFalt falt, const QString &text, QString *fel)
{
    const QString t = text.trimmed();
    const auto nej = [fel](const QString &m) -> std::optional<QVariant> {
        if (fel)
            *fel = m;
        return std::nullopt;
    };
    // toInt sets `ok` again, so a number too large for an int is refused as well.
    const auto heltal = [&t](bool &ok) {
        ok = numerisk(t) && !t.contains(u',');
        return ok ? t.toInt(&ok) : 0;
    };
    switch (falt) {
    case LarmFalt::Dag: {
        // The year is not stored; a leap year lets 0229 through.
        const QDate d = QDate::fromString(QStringLiteral("2000") + t, QStringLiteral("yyyyMMdd"));
        // An empty text fails the length test, so the day cannot be cleared.
        if (t.size() != 4 || !d.isValid())
            return nej(QStringLiteral("Dag anges som mmdd"));
        return QVariant(t);
    }
    case LarmFalt::Bana:
        if (t.size() > 5)
            return nej(QStringLiteral("Högst 5 tecken kan anges"));
        return t.isEmpty() ? QVariant() : QVariant(t);
    case LarmFalt::Lopp:
    case LarmFalt::Avd:
    case LarmFalt::Odds1:
    case LarmFalt::Odds:
    case LarmFalt::Antal: {
        if (t.isEmpty()) {
            if (falt == LarmFalt::Odds1 || falt == LarmFalt::Odds)
                return nej(QStringLiteral("Odds måste anges"));
            return QVariant();
        }
        bool ok = false;
        const int v = heltal(ok);
        if (!ok || ((falt == LarmFalt::Lopp || falt == LarmFalt::Avd) && v > 32767))
            return nej(QStringLiteral("Enbart heltal kan anges"));
        return QVariant(v);
    }
    case LarmFalt::Procent: {
        if (t.isEmpty())
            return QVariant();
        // Both the hyphen and the typographic minus sign count. "-12,5" is split into the sign and
        // "12,5", read with the Swedish decimal comma, and returned as -12.5.
        const bool minus = t.startsWith(u'-') || t.startsWith(QChar(0x2212));
        const QString belopp = minus ? t.mid(1) : t;
        bool ok = numerisk(belopp) && belopp.count(u',') <= 1;
        const double v = ok ? QLocale(QLocale::Swedish, QLocale::Sweden).toDouble(belopp, &ok) : 0;
        if (!ok)
            return nej(QStringLiteral("Enbart siffror kan användas"));
        return QVariant(minus ? -v : v);
    }
    case LarmFalt::Tid: {
        if (t.isEmpty())
            return QVariant();
        QDateTime d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid())
            d = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm"));
        if (!d.isValid())
            return nej(QStringLiteral("Tidpunkt anges som åååå-mm-dd tt:mm"));
        return QVariant(d);
    }
    }
    return nej(QStringLiteral("Enbart siffror kan användas"));
}

bool sattLarmFalt(const Tdm &dm, int tvlid, int spar, LarmFalt falt, const QVariant &varde)
{
    // Column names from this fixed list only.
    static const char *const Kolumn[] = {"dag", "bana", "lopp", "avd", "odds1", "odds", "procent", "tid", "ant"};
    const Db &db = dm.db();
    Transaction t(db);
    // FOR UPDATE locks the row, so it cannot be deleted between this check and the update.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM oddslarm WHERE tvlid = ? AND spar = ? FOR UPDATE"), {tvlid, spar}).isValid())
        return false;
    db.exec(QStringLiteral("UPDATE oddslarm SET %1 = ? WHERE tvlid = ? AND spar = ?").arg(QLatin1String(Kolumn[int(falt)])),
            {varde, tvlid, spar});
    t.commit();
    return true;
}

} // namespace OddsbevakningLager
