/*
 * Saves, loads, lists and deletes systems in the database, and rebuilds rank data and group counts
 * from a stored frame. A system is one head row in the table system plus rows in six child tables
 * that carry its id. saveSystem settles an earlier unanswered commit, then in one transaction
 * updates the head and clears its old child rows, or inserts a new head, and writes the child rows
 * afresh. loadSystem reads the head first and then the same tables through the ladda functions,
 * whose column positions and sort orders must fit what the spara functions wrote. The remaining
 * functions look up a race day and judge whether betting has closed.
 */
#include "DsLagring.h"

#include "BetLegs.h"

#include "Db.h"
#include "Tdm.h"
#include "UnansweredInsert.h"
#include "UnitLib.h"

#include <QSqlQuery>
#include <QTime>
#include <QVariant>

#include <algorithm>
#include <map>
#include <tuple>

namespace ds {

namespace {

// An empty cell or an open bound travels as NULL.
QVariant orNull(int v) { return v ? QVariant(v) : QVariant(QMetaType(QMetaType::Int)); }
QVariant orNull(double v) { return v != 0 ? QVariant(v) : QVariant(QMetaType(QMetaType::Double)); }

// Box numbers in the table start at 1 while the array starts at 0, so gar[0] is stored as cboxnr 1
// and gar[11] as cboxnr 12. laddafrandbsystgar turns this back.
void sparaidbsystgar(const Db &db, int id, const std::array<int, 12> &gar)
{
    for (int i = 0; i < 12; ++i)
        db.exec(QStringLiteral("INSERT INTO systgar (huvid, cboxnr, cbox_ix) VALUES (?, ?, ?)"), {id, i + 1, gar[std::size_t(i)]});
}

// Writes one row per grid row, with four blocks of leg columns: avd1 onwards, then p, s and r. The
// values must be appended in the same order as the column names are built here, since they are
// bound by position.
void sparaidbsystram(const Db &db, int id, const std::vector<GridRow> &frame)
{
    QString cols = QStringLiteral("id, huvid, typ");
    for (const char *c : {"avd", "p", "s", "r"})
        for (int l = 1; l <= kMaxLegs; ++l)
            cols += QStringLiteral(", %1%2").arg(QLatin1String(c)).arg(l);
    cols += QStringLiteral(", ranktal");
    // The placeholders count three leading columns, four per leg and ranktal: 36 for eight legs. A
    // new column needs a name, a value and a change to this count.
    const QString sql = QStringLiteral("INSERT INTO systram (%1) VALUES (%2)").arg(cols, Db::placeholders(3 + 4 * kMaxLegs + 1));
    int n = 0;
    for (const GridRow &row : frame) {
        // The running number keeps the grid's own order on loading.
        QVariantList v{++n, id, QString::fromStdString(row.key)};
        // The post decides for the whole leg: where it is 0, p, s and r are stored as NULL as
        // well, so an empty cell can be told from a horse whose figures are 0.
        for (int l = 0; l < kMaxLegs; ++l)
            v << (row.post[l] ? QVariant(QString::number(row.post[l])) : QVariant(QMetaType(QMetaType::QString)));
        for (int l = 0; l < kMaxLegs; ++l)
            v << (row.post[l] ? QVariant(row.p[l]) : QVariant(QMetaType(QMetaType::Double)));
        for (int l = 0; l < kMaxLegs; ++l)
            v << (row.post[l] ? QVariant(row.s[l]) : QVariant(QMetaType(QMetaType::Int)));
        for (int l = 0; l < kMaxLegs; ++l)
            v << (row.post[l] ? QVariant(row.r[l]) : QVariant(QMetaType(QMetaType::Int)));
        v << row.ranktal;
        db.exec(sql, v);
    }
}

// Each member of a condition becomes a row, and the condition's own id, kind and bounds are
// repeated on all of them. A condition without members therefore leaves no row and will not be
// there after loading. The column systemid holds the system's id and huvid the condition's, unlike
// the other tables where huvid is the system.
void sparaidbsystvillkor(const Db &db, int id, const std::vector<Villkor> &villkor)
{
    const QString sql = QStringLiteral("INSERT INTO systvillkor (systemid, huvid, subid, typ, nr, namn, min, max, "
                                       "avd1, avd2, avd3, avd4, avd5, avd6, avd7, avd8) VALUES (%1)")
                            .arg(Db::placeholders(16));
    for (const Villkor &h : villkor)
        for (const VillkorRad &m : h.rader) {
            QVariantList v{id, h.id, m.subid, typText(h.typ), m.nr, m.namn, h.min, h.max};
            for (int p : m.avd)
                v << orNull(p);
            db.exec(sql, v);
        }
}

// Each coupon gives one row in systhuv and one in systrad for every leg that has horses. The
// coupon number kup ties the two together on loading.
void sparaidbsystrad(const Db &db, int id, const std::vector<Coupon> &coupons)
{
    QString cols = QStringLiteral("huvid, kup, avd");
    for (int i = 1; i <= kMaxHorses; ++i)
        cols += QStringLiteral(", N%1").arg(i);
    cols += QStringLiteral(", R1, R2");
    const QString rad = QStringLiteral("INSERT INTO systrad (%1) VALUES (%2)").arg(cols, Db::placeholders(3 + kMaxHorses + 2));
    for (const Coupon &c : coupons) {
        db.exec(QStringLiteral("INSERT INTO systhuv (huvid, kup, rad, kr, keep, modell) VALUES (?, ?, ?, ?, ?, ?)"),
                {id, c.kup, qulonglong(c.rows), c.kr, 0, QString::fromStdString(c.modell)});
        for (int l = 0; l < kMaxLegs; ++l) {
            // A leg without horses gets no row. Loading leaves such a leg as a new Coupon has it.
            if (c.count[l] == 0)
                continue;
            QVariantList v{id, c.kup, l + 1};
            // Columns past the count are stored as NULL, whatever post holds there, because
            // loading finds the end of the horses at the first empty column.
            for (int i = 0; i < kMaxHorses; ++i)
                v << (i < c.count[l] ? QVariant(c.post[l][i]) : QVariant(QMetaType(QMetaType::Int)));
            v << orNull(c.r1[l]) << orNull(c.r2[l]);
            db.exec(rad, v);
        }
    }
}

// The marks are stored as text, "X" for a set leg and NULL for an unset one. The twelve
// placeholders are four leading columns and eight legs.
void sparaidbpoengint(const Db &db, int id, const std::vector<PoengRad> &points)
{
    const QString sql = QStringLiteral("INSERT INTO poengint (id, subid, pmin, pmax, avd1, avd2, avd3, avd4, avd5, avd6, "
                                       "avd7, avd8) VALUES (%1)")
                            .arg(Db::placeholders(12));
    for (const PoengRad &p : points) {
        QVariantList v{id, p.subid, p.pmin, p.pmax};
        for (bool x : p.avd)
            v << (x ? QVariant(QStringLiteral("X")) : QVariant(QMetaType(QMetaType::QString)));
        db.exec(sql, v);
    }
}

// The six child tables and the column that names the system in each.
constexpr struct { const char *table; const char *key; } kChildren[] = {
    {"systhuv", "huvid"}, {"systrad", "huvid"}, {"systgar", "huvid"},
    {"poengint", "id"}, {"systvillkor", "systemid"}, {"systram", "huvid"},
};

// Clears the child rows but not the head. Callers run it inside their transaction, so that no
// other client sees a head without its rows. Table and column names cannot be bound as values, so
// they are put into the text from the constant list and just the id is bound.
void deleteChildren(const Db &db, int id)
{
    for (const auto &c : kChildren)
        db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(c.table), QLatin1String(c.key)), {id});
}

// The order must match the column lists of both the UPDATE and the INSERT in saveSystem, from
// datum to radmin, thirteen values in all. The UPDATE adds the id after them; the INSERT puts id,
// tvldagid and beroende before them, which makes its sixteen.
QVariantList headValues(const StoredHead &h, const std::array<int, kMaxLegs> &poengintervall, const QDateTime &now)
{
    return {now, qulonglong(h.maxrader), qulonglong(h.kuponger), h.ranksummin, h.ranksummax, h.progrank,
            poengintText(poengintervall), orNull(h.slh1), orNull(h.slh2), orNull(h.bel1), orNull(h.bel2),
            orNull(h.radmax), orNull(h.radmin)};
}

} // namespace

// The boxes lie in pairs, least then most: A at 0 and 1, B at 2 and 3, up to D at 6 and 7. The
// last four of the twelve are not group limits and are left alone here.
GroupLimits groupLimitsOf(const SystGar &systgar)
{
    GroupLimits g;
    for (int i = 0; i < 4; ++i) {
        g.garmin[std::size_t(i)] = systgar[std::size_t(2 * i)];
        g.garmax[std::size_t(i)] = systgar[std::size_t(2 * i + 1)];
    }
    return g;
}

// Returns the id the system is stored under, which can differ from current, so the caller must go
// on with the returned one. A current of 0 or less asks for a new system. The head and all child
// rows go into a single transaction.
int saveSystem(const Tdm &dm, const StoredSystem &s, int current, const QDateTime &now, UnansweredInsert &osvarad)
{
    const Db &db = dm.db();
    // A new system whose commit went unanswered and that the server holds is
    // the one this save stores again, under its id.
    if (const int held = osvarad.settle(db))
        current = held;
    Transaction tx(db);
    // COALESCE keeps two cases apart: a head without a race day reads as 0, while a head that is
    // gone gives an invalid value. FOR UPDATE locks the row so that it cannot be deleted or
    // changed before this transaction ends.
    int id = 0;
    // The stored race day of the current system: invalid when it is gone.
    const QVariant dag = current > 0 ? db.scalar(QStringLiteral("SELECT COALESCE(tvldagid, 0) FROM system WHERE id = ? FOR UPDATE"), {current})
                                     : QVariant();
    // A frame of another race day put into the window since would be stored
    // under the old day's card; such a system is a new one.
    if (dag.isValid() && (s.head.tvldagid == 0 || dag.toInt() == 0 || dag.toInt() == s.head.tvldagid)) {
        // Replacing the child rows whole avoids comparing old and new ones. With stored day 12, a
        // system of day 12 is overwritten here and one of day 15 takes the other branch; a 0 on
        // either side counts as a match.
        id = current;
        deleteChildren(db, id);
        QVariantList v = headValues(s.head, s.villkor.poengintervall, now);
        v << id;
        db.exec(QStringLiteral("UPDATE system SET datum = ?, maxrader = ?, kuponger = ?, ranksummin = ?, ranksummax = ?, "
                               "progrank = ?, poengint = ?, slh1 = ?, slh2 = ?, bel1 = ?, bel2 = ?, radmax = ?, radmin = ? "
                               "WHERE id = ?"),
                v);
    } else {
        // A system deleted since it was loaded is stored again whole rather than
        // leaving its rows under an id without a head.
        id = dm.getlastsystemid() + 1;
        // The race day and beroende are written here alone; the UPDATE above leaves the stored
        // ones as they are.
        QVariantList v{id, s.head.tvldagid, s.head.beroende};
        v << headValues(s.head, s.villkor.poengintervall, now);
        db.exec(QStringLiteral("INSERT INTO system (id, tvldagid, beroende, datum, maxrader, kuponger, ranksummin, "
                               "ranksummax, progrank, poengint, slh1, slh2, bel1, bel2, radmax, radmin) VALUES (%1)")
                    .arg(Db::placeholders(16)),
                v);
    }
    // From here both branches are alike: the id has a head and no child rows of its own yet, so
    // the inserts need no check for old ones.
    sparaidbsystgar(db, id, s.systgar);
    sparaidbsystram(db, id, s.frame);
    sparaidbsystvillkor(db, id, s.villkor.villkor);
    sparaidbsystrad(db, id, s.coupons);
    sparaidbpoengint(db, id, s.villkor.poeng);
    // When the id is the caller's own, an ordinary commit is enough. A different id goes through
    // osvarad, which gets the means to recognise the row if the commit is never answered.
    if (id == current) {
        tx.commit();
        return id;
    }
    // The head as this save wrote it, not a system another client stored under the id since.
    osvarad.commit(tx, db, id, [head = s.head, now](const Db &d, int key) {
        // The operator <=> also treats two NULLs as equal, where = would give NULL and no match.
        // The time may differ by one whole second, so a datum that lost its fraction on storing is
        // still recognised. head and now are captured by value, so the check does not depend on s
        // still existing.
        return d.scalar(QStringLiteral("SELECT COUNT(*) FROM system WHERE id = ? AND tvldagid <=> ? AND beroende <=> ? AND "
                                       "maxrader <=> ? AND kuponger <=> ? AND ABS(TIMESTAMPDIFF(SECOND, datum, ?)) <= 1"),
                        {key, head.tvldagid, head.beroende, qulonglong(head.maxrader), qulonglong(head.kuponger), now})
                   .toInt()
            == 1;
    });
    return id;
}

// For callers that keep no UnansweredInsert between saves. Its state ends with this call, so a
// later save through this overload cannot recognise an unanswered commit.
int saveSystem(const Tdm &dm, const StoredSystem &s, int current, const QDateTime &now)
{
    UnansweredInsert osvarad;
    return saveSystem(dm, s, current, now, osvarad);
}

namespace {

// Appends the rows to frame in their saved order, which the running id gives. With eight legs the
// columns are typ at 0, posts at 1 to 8, p at 9 to 16, s at 17 to 24, r at 25 to 32 and ranktal at
// 33. NULL cells read as 0, which is how an empty leg is marked in a GridRow.
void laddafrandbsystram(const Db &db, int id, std::vector<GridRow> &frame)
{
    QString cols = QStringLiteral("typ");
    for (const char *c : {"avd", "p", "s", "r"})
        for (int l = 1; l <= kMaxLegs; ++l)
            cols += QStringLiteral(", %1%2").arg(QLatin1String(c)).arg(l);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1, ranktal FROM systram WHERE huvid = ? ORDER BY id").arg(cols), {id});
    while (q.next()) {
        GridRow r;
        r.key = q.value(0).toString().toStdString();
        for (int l = 0; l < kMaxLegs; ++l) {
            r.post[l] = q.value(1 + l).toString().trimmed().toInt();
            r.p[l] = q.value(1 + kMaxLegs + l).toDouble();
            r.s[l] = q.value(1 + 2 * kMaxLegs + l).toInt();
            r.r[l] = q.value(1 + 3 * kMaxLegs + l).toInt();
        }
        r.ranktal = q.value(1 + 4 * kMaxLegs).toDouble();
        frame.push_back(r);
    }
}

void laddafrandbsystgar(const Db &db, int id, std::array<int, 12> &gar)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT cboxnr, cbox_ix FROM systgar WHERE huvid = ? ORDER BY cboxnr"), {id});
    while (q.next()) {
        const int nr = q.value(0).toInt();
        // A box number outside 1 to 12 would write past the array and is ignored. A box without a
        // row keeps the value the caller's array had.
        if (nr >= 1 && nr <= 12)
            gar[std::size_t(nr - 1)] = q.value(1).toInt();
    }
}

// Folds the member rows back into conditions: a new one starts whenever typ or huvid differs from
// the last. This relies on the ORDER BY, because unsorted rows could split one condition into
// several. Rows with huvid 1, 1 and 2 of one kind give two conditions, with two members and one.
void laddafrandbsystvillkor(const Db &db, int id, std::vector<Villkor> &villkor)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT typ, huvid, subid, nr, namn, min, max, avd1, avd2, avd3, avd4, avd5, "
                                         "avd6, avd7, avd8 FROM systvillkor WHERE systemid = ? ORDER BY typ, huvid, subid"),
                          {id});
    while (q.next()) {
        // The kind as stored: a kind the reduction does not know must stay one,
        // not turn into a horse condition that rows can pass.
        const char typ = typFranText(q.value(0).toString());
        const int huvid = q.value(1).toInt();
        // The head's bounds are those of its first row.
        if (villkor.empty() || villkor.back().typ != typ || villkor.back().id != huvid) {
            Villkor h;
            h.typ = typ;
            h.id = huvid;
            h.min = q.value(5).toInt();
            h.max = q.value(6).toInt();
            villkor.push_back(h);
        }
        VillkorRad m;
        m.subid = q.value(2).toInt();
        m.nr = q.value(3).toInt();
        m.namn = q.value(4).toString();
        for (int l = 0; l < kMaxLegs; ++l)
            m.avd[l] = q.value(7 + l).toInt();
        villkor.back().rader.push_back(m);
    }
}

// Reads the coupon heads first and then fills in their legs, finding each coupon by its number.
void laddafrandbsystrad(const Db &db, int id, std::vector<Coupon> &coupons)
{
    std::map<int, std::size_t> byKup;
    QSqlQuery h = db.exec(QStringLiteral("SELECT kup, rad, kr, modell FROM systhuv WHERE huvid = ? ORDER BY kup"), {id});
    while (h.next()) {
        Coupon c;
        c.kup = h.value(0).toInt();
        c.rows = h.value(1).toULongLong();
        c.kr = h.value(2).toDouble();
        c.modell = h.value(3).toString().toStdString();
        // The map holds positions rather than pointers, because push_back may move the coupons in
        // memory. The position is taken before the push, when size() is the index the new coupon
        // will get.
        byKup[c.kup] = coupons.size();
        coupons.push_back(c);
    }
    QString cols;
    for (int i = 1; i <= kMaxHorses; ++i)
        cols += QStringLiteral(", N%1").arg(i);
    QSqlQuery r = db.exec(QStringLiteral("SELECT kup, avd%1, R1, R2 FROM systrad WHERE huvid = ? ORDER BY kup, avd").arg(cols),
                          {id});
    while (r.next()) {
        const auto it = byKup.find(r.value(0).toInt());
        const int avd = r.value(1).toInt();
        // A leg row without a coupon head, or with a leg number outside 1 to kMaxLegs, is skipped,
        // since there is no place in the arrays for it.
        if (it == byKup.end() || avd < 1 || avd > kMaxLegs)
            continue;
        Coupon &c = coupons[it->second];
        const int l = avd - 1;
        // The horses run up to the first empty column.
        int n = 0;
        // N1 = 4, N2 = 7 and an empty N3 give a count of 2, and anything in N4 is not read. The
        // bound on n is tested first, so the loop never takes R1 for a horse.
        while (n < kMaxHorses && r.value(2 + n).toInt() > 0) {
            c.post[l][n] = r.value(2 + n).toInt();
            ++n;
        }
        c.count[l] = n;
        c.r1[l] = r.value(2 + kMaxHorses).toInt();
        c.r2[l] = r.value(3 + kMaxHorses).toInt();
    }
}

// Restores the marks that sparaidbpoengint wrote. Blanks around the X and a small x are accepted
// too, and NULL or other text counts as unset.
void laddafrandbpoengint(const Db &db, int id, std::vector<PoengRad> &points)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT subid, pmin, pmax, avd1, avd2, avd3, avd4, avd5, avd6, avd7, avd8 "
                                         "FROM poengint WHERE id = ? ORDER BY subid"),
                          {id});
    while (q.next()) {
        PoengRad p;
        p.id = id;
        p.subid = q.value(0).toInt();
        p.pmin = q.value(1).toInt();
        p.pmax = q.value(2).toInt();
        for (int l = 0; l < kMaxLegs; ++l)
            p.avd[l] = q.value(3 + l).toString().trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0;
        points.push_back(p);
    }
}

} // namespace

// Throws DbError when the head is gone, before any child table is read. Missing child rows are no
// error; the matching part then stays as a new StoredSystem has it.
StoredSystem loadSystem(const Db &db, int id)
{
    StoredSystem s;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, tvldagid, maxrader, kuponger, ranksummin, ranksummax, progrank, "
                                         "poengint, slh1, slh2, bel1, bel2, radmax, radmin, beroende FROM system WHERE id = ?"),
                          {id});
    if (!q.next())
        throw DbError(QStringLiteral("Systemet med nr %1 finns inte längre.").arg(id));
    StoredHead &h = s.head;
    h.id = q.value(0).toInt();
    h.datum = q.value(1).toDateTime();
    h.tvldagid = q.value(2).toInt();
    h.maxrader = q.value(3).toULongLong();
    h.kuponger = q.value(4).toULongLong();
    h.ranksummin = q.value(5).toInt();
    h.ranksummax = q.value(6).toInt();
    h.progrank = q.value(7).toInt();
    // The intervals are stored in the head row but belong to the conditions in memory, hence the
    // other target.
    s.villkor.poengintervall = poengintFranText(q.value(8).toString());
    h.slh1 = q.value(9).toDouble();
    h.slh2 = q.value(10).toDouble();
    h.bel1 = q.value(11).toInt();
    h.bel2 = q.value(12).toInt();
    h.radmax = q.value(13).toDouble();
    h.radmin = q.value(14).toDouble();
    // A NULL here means 1, unlike the other numbers, where NULL reads as 0.
    h.beroende = q.value(15).isNull() ? 1 : q.value(15).toInt();
    laddafrandbsystram(db, id, s.frame);
    laddafrandbsystgar(db, id, s.systgar);
    laddafrandbsystvillkor(db, id, s.villkor.villkor);
    laddafrandbsystrad(db, id, s.coupons);
    laddafrandbpoengint(db, id, s.villkor.poeng);
    return s;
}

// Children and head go in one transaction, so no other client finds a head stripped of its rows.
// An id that does not exist deletes nothing and raises no error.
void deleteSystem(const Db &db, int id)
{
    Transaction tx(db);
    deleteChildren(db, id);
    db.exec(QStringLiteral("DELETE FROM system WHERE id = ?"), {id});
    tx.commit();
}

// Lists the highest id first. The LEFT JOIN keeps systems whose race day is missing from tvldag;
// their date, track and bet type then come out empty.
std::vector<StoredListRow> listSystems(const Db &db)
{
    std::vector<StoredListRow> out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT s.id, s.tvldagid, d.datum, d.bana, d.typ, s.datum FROM system s "
                                         "LEFT JOIN tvldag d ON d.id = s.tvldagid ORDER BY s.id DESC"));
    while (q.next()) {
        StoredListRow r;
        r.id = q.value(0).toInt();
        r.tvldagid = q.value(1).toInt();
        if (!q.value(2).isNull())
            r.tvldatum = q.value(2).toDate().toString(QStringLiteral("yyyy-MM-dd"));
        r.bana = q.value(3).toString();
        r.typ = q.value(4).toString();
        r.sparad = q.value(5).toDateTime();
        out.push_back(r);
    }
    return out;
}

// The row is read and locked first because an UPDATE that matches no row is not an error in SQL.
// Without this check a system deleted in the meantime would look as if it had been saved.
void setSavedAt(const Db &db, int id, const QDateTime &datum)
{
    Transaction tx(db);
    if (!db.scalar(QStringLiteral("SELECT id FROM system WHERE id = ? FOR UPDATE"), {id}).isValid())
        throw DbError(QStringLiteral("Systemet med nr %1 finns inte längre.").arg(id));
    db.exec(QStringLiteral("UPDATE system SET datum = ? WHERE id = ?"), {datum, id});
    tx.commit();
}

int insertEmptySystem(const Db &db, int tvldagid, int beroende, const QDateTime &datum)
{
    UnansweredInsert osvarad;
    return insertEmptySystem(db, osvarad, tvldagid, beroende, datum);
}

// If an earlier insert went unanswered but was stored, its id is returned instead of adding a
// second empty system. That holds only when it belongs to the same race day; otherwise a new row
// is made.
int insertEmptySystem(const Db &db, UnansweredInsert &osvarad, int tvldagid, int beroende, const QDateTime &datum)
{
    if (const int held = osvarad.settle(db))
        if (db.scalar(QStringLiteral("SELECT tvldagid FROM system WHERE id = ?"), {held}).toInt() == tvldagid)
            return held;
    // The three functions passed on choose the id, insert the row and recognise it later. An empty
    // table gives id 1. The last one captures its values by copy, as it may be needed in a later
    // call through osvarad.
    return osvarad.insert(
        db, [&db] { return db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM system FOR UPDATE")).toInt(); },
        [&](int id) {
            db.exec(QStringLiteral("INSERT INTO system (id, datum, tvldagid, maxrader, kuponger, ranksummin, ranksummax, "
                                   "beroende) VALUES (?, ?, ?, 0, 0, 0, 0, ?)"),
                    {id, datum, tvldagid, beroende});
        },
        // The row as this save wrote it, not a system another client stored under the id since.
        [tvldagid, beroende, datum](const Db &d, int id) {
            // Requiring maxrader = 0 means that a row since filled with a saved system is no
            // longer taken for the empty one inserted here.
            return d.scalar(QStringLiteral("SELECT COUNT(*) FROM system WHERE id = ? AND tvldagid <=> ? AND beroende <=> ? "
                                           "AND maxrader = 0 AND ABS(TIMESTAMPDIFF(SECOND, datum, ?)) <= 1"),
                            {id, tvldagid, beroende, datum})
                       .toInt()
                == 1;
        });
}

// Returns 0 for an unreadable date, a blank track or no match, so 0 must not be used as a race day
// id. If several rows match, the lowest id is taken, which keeps the answer the same from call to
// call.
int raceDayOf(const Db &db, const QString &datum, const QString &bana)
{
    const QDate d = QDate::fromString(datum.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid() || bana.trimmed().isEmpty())
        return 0;
    const QVariant v = db.scalar(QStringLiteral("SELECT id FROM tvldag WHERE datum = ? AND bana = ? ORDER BY id LIMIT 1"),
                                 {d, bana.trimmed()});
    return v.isValid() ? v.toInt() : 0;
}

// The date decides first, and the start time matters only on the race day itself. With a start of
// "18:20:00" the text is cut to "18:20"; at exactly 18:20 betting still counts as open, and after
// that as closed. An invalid date or start time gives false on that day.
bool betStopPassed(const QDate &raceDate, const QString &starttid, const QDateTime &now)
{
    if (!raceDate.isValid())
        return false;
    if (now.date() != raceDate)
        return now.date() > raceDate;
    const QTime start = QTime::fromString(starttid.trimmed().left(5), QStringLiteral("H:mm"));
    if (!start.isValid())
        return false;
    return now.time() > start;
}

// Rebuilds rank data for a stored frame. The ranking figures of out.starts come from the frame as
// it was saved, while names and other details come from the race card in the database. gard is
// reset and then receives the number of horses per leg.
RankData rankDataFromFrame(const Db &db, const QString &datum, const QString &bana, const QString &typ,
                           const std::vector<GridRow> &frame, std::array<int, kMaxLegs> &gard)
{
    gard.fill(0);
    const int legs = legsFor(typ.toStdString());
    std::map<int, QString> framspar;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, spar FROM framspar"));
        while (q.next())
            framspar[q.value(0).toInt()] = q.value(1).toString();
    }
    struct Card
    {
        QString bf, horse, kusk;
        double sh = 0;
        qint64 v76 = 0;
    };
    // Keyed by leg and post, the pair a grid cell also has, so each cell can find its starter
    // below.
    std::map<std::pair<int, int>, Card> card;
    std::vector<std::tuple<int, double, int>> byValue; // leg, pvalue, post
    // A column name cannot be bound as a value, so it is set into the SQL text, where one arg call
    // fills both places. The column holds the race's leg number in this bet, and the test for 1 or
    // more leaves out races that are not part of it.
    const QString col = betLegColumn(typ); // from a fixed list
    QSqlQuery q = db.exec(QStringLiteral("SELECT t.%1, p.spar, t.startsatt, p.v43, h.namn, k.namn, p.v40, p.v76, p.pvalue "
                                         "FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                         "LEFT JOIN horse h ON h.id = p.horseid LEFT JOIN kusk k ON k.nr = p.kusk "
                                         "WHERE t.datum = ? AND t.bana = ? AND t.%1 >= 1")
                              .arg(col),
                          {datum, bana});
    while (q.next()) {
        Card c;
        const int post = q.value(1).toInt();
        const int cat = bakframindex(typ, q.value(2).toString(), q.value(3).toInt(), post);
        const auto f = framspar.find(cat);
        if (cat > 0 && f != framspar.end())
            c.bf = f->second;
        c.horse = q.value(4).toString();
        c.kusk = q.value(5).toString();
        // The figure is stored in hundredths: 1250 becomes 12.5.
        c.sh = q.value(6).toDouble() / 100.0;
        c.v76 = q.value(7).toLongLong();
        card[{q.value(0).toInt(), post}] = c;
        byValue.emplace_back(q.value(0).toInt(), q.value(8).toDouble(), post);
    }
    RankData out;
    int id = 0;
    for (const GridRow &row : frame)
        for (int l = 0; l < legs && l < kMaxLegs; ++l) {
            if (row.post[l] == 0)
                continue;
            ++gard[l];
            RankStart s;
            // The ids run from 1 in frame order and are given before the sort, so they do not
            // follow the final order of out.starts.
            s.id = ++id;
            s.leg = l + 1;
            s.post = row.post[l];
            s.ranktal = s.pvalue = row.p[l];
            s.streck = row.s[l];
            s.rank = row.r[l];
            const auto c = card.find({s.leg, s.post});
            // A horse missing from the card is still included, with its saved figures but without
            // name, driver or the other card details.
            if (c != card.end()) {
                s.bf = c->second.bf;
                s.horse = c->second.horse;
                s.kusk = c->second.kusk;
                s.sh = c->second.sh;
                s.v76 = c->second.v76;
            }
            out.starts.push_back(s);
        }
    // Best ranking value first, as the live rank data stand.
    std::stable_sort(out.starts.begin(), out.starts.end(),
                     [](const RankStart &a, const RankStart &b) { return a.ranktal < b.ranktal; });
    // Every starter of the race card by ranking value, as for a live system.
    std::sort(byValue.begin(), byValue.end());
    // Counts the places filled per leg. Since byValue is sorted by leg, then value, then post,
    // each leg receives its posts from the lowest value up, with ties going to the lower post: in
    // leg 2, post 5 at 3.1 and post 9 at 1.8 give 9, 5. This uses every starter on the card, not
    // just those in the frame.
    std::array<int, kMaxLegs> n{};
    for (const auto &[leg, value, post] : byValue)
        if (leg >= 1 && leg <= kMaxLegs && n[leg - 1] < kMaxHorses)
            out.systrank[leg - 1][n[leg - 1]++] = post;
    return out;
}

// Counts the horses per leg, in total and by group.
GroupCounts groupCounts(const std::vector<GridRow> &frame, int legs)
{
    GroupCounts g;
    for (const GridRow &row : frame) {
        // The first letter of the key gives the group: a key starting with A gives 1 and one
        // starting with D gives 4. An empty key or another letter matches no group, so its horses
        // count in gard alone and the four groups may add up to less than the total.
        const int group = row.key.empty() ? 0 : row.key[0] - 'A' + 1;
        for (int l = 0; l < legs && l < kMaxLegs; ++l) {
            if (row.post[l] == 0)
                continue;
            ++g.gard[l];
            switch (group) {
            case 1: ++g.arra[l]; break;
            case 2: ++g.arrb[l]; break;
            case 3: ++g.arrc[l]; break;
            case 4: ++g.arrd[l]; break;
            default: break;
            }
        }
    }
    return g;
}

} // namespace ds
