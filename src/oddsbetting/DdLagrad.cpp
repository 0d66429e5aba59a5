/*
 * Saves, loads and lists the odds sets of the daily-double window, one set per race day and double
 * type. On the way in, egenVarde and operatorVarde turn cell texts into whole numbers or nothing,
 * and nothing becomes a null column; on the way out ladda turns null back into empty text. The
 * head row decides whether a set exists, and the chosen horses share the odds table as an extra
 * row after the posts.
 */
#include "DdLagrad.h"

#include "Db.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

namespace DdLagrad {

namespace {
// Accepts whole numbers from 0 up: "35" gives 35, while "3,5", "-2" and empty text give no value.
std::optional<int> heltal(const QString &t)
{
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok || v < 0)
        return std::nullopt;
    return v;
}

QString kolumn(char sida, int c) { return QLatin1Char(sida) + QString::number(c); }
} // namespace

std::optional<int> egenVarde(const QString &cell)
{
    const QString t = cell.trimmed();
    if (t.isEmpty() || t == u"-")
        return std::nullopt;
    return heltal(t);
}

// A "0" is a value here and is stored as 0; only text that is no whole number becomes null.
std::optional<int> operatorVarde(const QString &cell)
{
    const QString t = cell.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    return heltal(t);
}

void spara(const Tdm &dm, const Set &set, bool hastar)
{
    const Db &db = dm.db();
    Transaction t(db);
    // Both tables are cleared for the key first, so rows of an earlier set with more posts cannot
    // linger beside the new ones.
    db.exec(QStringLiteral("DELETE FROM ddoddshuv WHERE tvldagid = ? AND typ = ?"), {set.tvldagid, set.typ});
    db.exec(QStringLiteral("DELETE FROM ddodds WHERE tvldagid = ? AND typ = ?"), {set.tvldagid, set.typ});
    // A turnover text that is no whole number is stored as null and does not stop the save.
    const auto oms = heltal(set.oms.trimmed());
    db.exec(QStringLiteral("INSERT INTO ddoddshuv (tvldagid, typ, dd1ant, dd2ant, tid, oms) VALUES (?, ?, ?, ?, ?, ?)"),
            {set.tvldagid, set.typ, set.dd1ant, set.dd2ant, set.tid.left(5), oms ? QVariant(*oms) : QVariant()});
    // Only the columns that hold a value are named, so the others stay null.
    const auto insert = [&](int rad, const QList<std::pair<QString, int>> &varden) {
        // The column list and the values must grow in step, as the placeholders are counted from
        // the values.
        QString kol = QStringLiteral("tvldagid, typ, rad");
        QVariantList v{set.tvldagid, set.typ, rad};
        for (const auto &[namn, varde] : varden) {
            kol += QStringLiteral(", ") + namn; // n1..n15 / a1..a15, never outside text
            v << varde;
        }
        db.exec(QStringLiteral("INSERT INTO ddodds (") + kol + QStringLiteral(") VALUES (") + Db::placeholders(v.size())
                    + QLatin1Char(')'),
                v);
    };
    // The limit of 15 keeps the indices inside the Set arrays and off row 16, which is reserved
    // for the horses.
    for (int r = 1; r <= qMin(set.dd1ant, 15); ++r) {
        QList<std::pair<QString, int>> varden;
        bool operatorFinns = false;
        for (int c = 1; c <= qMin(set.dd2ant, 15); ++c)
            if (const auto e = egenVarde(set.egen[r][c]))
                varden.append({kolumn('n', c), *e});
        for (int c = 1; c <= qMin(set.dd2ant, 15); ++c)
            if (const auto a = operatorVarde(set.operatorodds[r][c])) {
                varden.append({kolumn('a', c), *a});
                operatorFinns = true;
            }
        // Own odds alone do not save a row: with n1 = 35 and no operator value the row is dropped,
        // and ladda gives it back empty.
        if (operatorFinns)
            insert(r, varden);
    }
    if (hastar) {
        QList<std::pair<QString, int>> varden;
        // Here i is the place in the order of choice, not a post. Only the first two characters
        // are read, so "7 " gives 7 and "12" gives 12.
        for (int i = 1; i <= qMin(set.dd1ant, 15); ++i)
            if (const auto p = operatorVarde(set.egen[HastRad][i].left(2)))
                varden.append({kolumn('n', i), *p});
        for (int j = 1; j <= qMin(set.dd2ant, 15); ++j)
            if (const auto p = operatorVarde(set.operatorodds[HastRad][j].left(2)))
                varden.append({kolumn('a', j), *p});
        // Written even when no post could be read; the row then holds just its key.
        insert(HastRad, varden);
    }
    t.commit();
}

std::optional<Set> ladda(const Tdm &dm, int tvldagid, int typ)
{
    const Db &db = dm.db();
    QSqlQuery h = db.exec(QStringLiteral("SELECT dd1ant, dd2ant, tid, oms FROM ddoddshuv WHERE tvldagid = ? AND typ = ?"),
                          {tvldagid, typ});
    if (!h.next())
        return std::nullopt;
    Set s;
    s.tvldagid = tvldagid;
    s.typ = typ;
    s.dd1ant = h.value(0).toInt();
    s.dd2ant = h.value(1).toInt();
    s.tid = h.value(2).toString();
    s.oms = h.value(3).isNull() ? QString() : h.value(3).toString();
    h.finish();
    // Result order: rad at 0, n1..n15 at 1..15, a1..a15 at 16..30. That is why the operator value
    // is read at 15 + c below.
    QString kol = QStringLiteral("rad");
    for (char sida : {'n', 'a'})
        for (int c = 1; c <= 15; ++c)
            kol += QStringLiteral(", ") + kolumn(sida, c);
    QSqlQuery q = db.exec(QStringLiteral("SELECT ") + kol + QStringLiteral(" FROM ddodds WHERE tvldagid = ? AND typ = ? "
                                                                            "ORDER BY rad"),
                          {tvldagid, typ});
    while (q.next()) {
        const int r = q.value(0).toInt();
        // A row number outside 1..16 would index outside the arrays or fill the unused row 0.
        if (r < 1 || r > HastRad)
            continue;
        for (int c = 1; c <= 15; ++c) {
            const QVariant n = q.value(c);
            const QVariant a = q.value(15 + c);
            s.egen[r][c] = n.isNull() ? QString() : n.toString();
            s.operatorodds[r][c] = a.isNull() ? QString() : a.toString();
        }
    }
    return s;
}

QList<Rad> lista(const Tdm &dm)
{
    QList<Rad> ut;
    // The inner join leaves out a head whose race day is no longer in tvldag.
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT d.datum, d.bana, h.typ, h.tid, h.tvldagid FROM ddoddshuv h "
                                              "JOIN tvldag d ON d.id = h.tvldagid ORDER BY h.tvldagid DESC, h.typ"));
    while (q.next()) {
        Rad r;
        r.datum = sqldatum(q.value(0));
        r.bana = q.value(1).toString();
        r.typ = q.value(2).toInt();
        r.ddldnamn = r.typ == 1 ? QStringLiteral("DD") : QStringLiteral("LD");
        r.tid = q.value(3).toString();
        r.tvldagid = q.value(4).toInt();
        ut.append(r);
    }
    return ut;
}

} // namespace DdLagrad
