/*
 * Keeps selections and their templates of conditions in the database, builds a betting system from
 * them and computes limits for the conditions. A selection (`sqlurval`) points at a template
 * (`mallhuv` with rows in `mallrad`), and own picks hang on the selection and a leg. `skapaSystem`
 * turns a template and the picks into a query and a grid without storing anything, while
 * `optimera` fills a template from past winners and leaves the saving to `sparaMall` or
 * `sparaUrval`. New numbers are the highest plus one, and most inserts go through
 * `UnansweredInsert` with a check that tells whether the row is there. Only fixed or numbered
 * column names enter the SQL text; values are bound.
 */
#include "SqlUrval.h"

#include "BetTypes.h"
#include "Db.h"
#include "Tdm.h"
#include "UnansweredInsert.h"
#include "UnitLib.h"

#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <map>

namespace sqlurval {

namespace {

// A start variable's column: one of v1..v99 of `prog`, by number only.
QString startkolumn(int vnr) { return vnr >= 1 && vnr <= 99 ? QStringLiteral("p.v%1").arg(vnr) : QString(); }

// The column a ranking condition names; empty for a name that is none of the four.
QString rankkolumn(const QString &namn)
{
    if (namn == u"Ranktal")
        return QStringLiteral("p.pvalue");
    if (namn == u"Tidsrank")
        return QStringLiteral("p.tidsrank");
    if (namn == u"Rank")
        return QStringLiteral("p.`rank`");
    if (namn == u"Ranktid")
        return QStringLiteral("p.ranktid");
    return QString();
}

// The operator as a fixed text; anything else is no operator.
QString operatorn(const QString &op)
{
    // The text returned goes straight into the SQL, so only these two literals may come out.
    // `skapaSystem` drops a condition for which this is empty.
    const QString t = op.trimmed();
    if (t == u"<=")
        return QStringLiteral("<=");
    if (t == u">=")
        return QStringLiteral(">=");
    return QString();
}

// The leg number's column in `tvl` for the game. The prefix means that a query using it must name
// that table `t`; a value above 0 is taken as a race that belongs to the game.
QString ben(const QString &typ) { return QStringLiteral("t.") + betLegColumn(typ); }

// `sql` must select the highest number in use. The callers wrap it in COALESCE, so an empty table
// gives 0 and the first number is 1, which leaves 0 free to mean none.
int nasta(const Db &db, const QString &sql) { return db.scalar(sql).toInt() + 1; }

// The variables of the limit computation: 1..76 but 56, 59 and 60.
std::vector<int> gransvariabler()
{
    // `optimera` builds its expressions in this order and reads the results back by position, so
    // the list must be the same throughout a run.
    std::vector<int> v;
    for (int n = 1; n <= 76; ++n)
        if (n != 56 && n != 59 && n != 60)
            v.push_back(n);
    return v;
}

} // namespace

// A variable marked "+" has an upper limit; any other sign, also an empty one, gives a lower
// limit.
QString opForTecken(const QString &tkn) { return tkn.trimmed() == u"+" ? QStringLiteral("<=") : QStringLiteral(">="); }

std::optional<Villkor> postaVariabel(const Tdm &dm, const QString &namn, double varde)
{
    QString tkn, id;
    // The number and the sign come back through `tkn` and `id`; an empty `id` is taken as an
    // unknown name.
    dm.getvariabelidtkn(namn.trimmed(), tkn, id);
    if (id.isEmpty())
        return std::nullopt;
    Villkor v;
    v.vnr = id.toInt();
    v.namn = namn.trimmed();
    v.op = opForTecken(tkn);
    v.varde = varde;
    return v;
}

QStringList variabelnamn(const Db &db)
{
    QStringList l;
    QSqlQuery q = db.exec(QStringLiteral("SELECT namn FROM variab WHERE namn IS NOT NULL ORDER BY namn"));
    while (q.next())
        l << q.value(0).toString();
    return l;
}

// The columns are read by position, so a query passed here must select id, datum, bana, typ and
// mallnr in that order.
static Urval urvalAv(const QSqlQuery &q)
{
    return {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toInt()};
}

std::optional<Urval> forstaUrval(const Db &db, const QString &datum, const QString &bana)
{
    // `urvalen` sorts by id, so the first is the one with the lowest number.
    const QList<Urval> l = urvalen(db, datum, bana);
    if (l.isEmpty())
        return std::nullopt;
    return l.first();
}

QList<Urval> urvalen(const Db &db, const QString &datum, const QString &bana)
{
    QList<Urval> l;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, bana, typ, mallnr FROM sqlurval WHERE datum = ? AND bana = ? "
                                         "ORDER BY id"),
                          {datum, bana});
    while (q.next())
        l << urvalAv(q);
    return l;
}

Urval lasUrval(const Db &db, int id)
{
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, datum, bana, typ, mallnr FROM sqlurval WHERE id = ?"), {id});
    // An unknown id gives a default `Urval`, not an error.
    return q.next() ? urvalAv(q) : Urval{};
}

int nyttUrval(const Db &db, const QString &datum, const QString &bana, const QString &typ, int mallnr)
{
    const int id = nasta(db, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM sqlurval"));
    db.exec(QStringLiteral("INSERT INTO sqlurval (id, datum, bana, typ, mallnr) VALUES (?, ?, ?, ?, ?)"),
            {id, datum, bana, typ, mallnr});
    return id;
}

void sattMall(const Db &db, int urvid, int mallnr)
{
    db.exec(QStringLiteral("UPDATE sqlurval SET mallnr = ? WHERE id = ?"), {mallnr, urvid});
}

namespace {

int laggTillMall(const Db &db, const QString &namn, int beroende)
{
    // The number is returned because the selection made next has to point at it.
    const int nr = nasta(db, QStringLiteral("SELECT COALESCE(MAX(nr), 0) FROM mallhuv"));
    db.exec(QStringLiteral("INSERT INTO mallhuv (nr, namn, beroende, antvar, anttvl) VALUES (?, ?, ?, 1, 1)"),
            {nr, namn, beroende});
    return nr;
}

int nastaUrval(const Db &db) { return nasta(db, QStringLiteral("SELECT COALESCE(MAX(id), 0) FROM sqlurval")); }

void laggTillUrval(const Db &db, int id, const QString &datum, const QString &bana, const QString &typ, int mallnr)
{
    db.exec(QStringLiteral("INSERT INTO sqlurval (id, datum, bana, typ, mallnr) VALUES (?, ?, ?, ?, ?)"),
            {id, datum, bana, typ, mallnr});
}

// Whether the server holds the selection a save sent under `id`: of the day
// as sent, not one another client added under the id since.
UnansweredInsert::Holds urvaletFinns(const QString &datum, const QString &bana)
{
    // The day and track are copied into the check, so it does not depend on the arguments still
    // being alive when it is run.
    return [datum, bana](const Db &d, int id) {
        return d.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlurval WHERE id = ? AND datum = ? AND bana = ?"),
                        {id, datum, bana})
                   .toInt()
            == 1;
    };
}

} // namespace

int nyMall(const Db &db, const QString &namn, int beroende)
{
    // The object lives for this call only, so an insert left unanswered here is not remembered by
    // the next call. A caller that wants that passes its own to the overload below.
    UnansweredInsert osvarad;
    return nyMall(db, osvarad, namn, beroende);
}

int nyMall(const Db &db, UnansweredInsert &osvarad, const QString &namn, int beroende)
{
    // Three steps are handed over: find the next number, insert under it, and check whether that
    // very template is stored under it.
    return osvarad.insert(
        db, [&db] { return nasta(db, QStringLiteral("SELECT COALESCE(MAX(nr), 0) FROM mallhuv")); },
        [&](int nr) {
            db.exec(QStringLiteral("INSERT INTO mallhuv (nr, namn, beroende, antvar, anttvl) VALUES (?, ?, ?, 1, 1)"),
                    {nr, namn, beroende});
        },
        [namn, beroende](const Db &d, int nr) {
            // `<=>` also holds between two NULLs, so a template stored without a name can still be
            // recognised.
            return d.scalar(QStringLiteral("SELECT COUNT(*) FROM mallhuv WHERE nr = ? AND namn <=> ? AND beroende = ?"),
                            {nr, namn, beroende})
                       .toInt()
                == 1;
        });
}

Urval skapaForstaUrval(const Db &db, const QString &datum, const QString &bana, const QString &typ, int beroende)
{
    UnansweredInsert fraga;
    const int id = fraga.insert(
        db, [&db] { return nastaUrval(db); },
        [&](int id) {
            // The first template whose name begins with the type is reused; only when there is
            // none is a new one made, with the type as its name.
            int mall = forstaMall(db, typ);
            if (mall == 0)
                mall = laggTillMall(db, typ, beroende);
            laggTillUrval(db, id, datum, bana, typ, mall);
        },
        urvaletFinns(datum, bana));
    // The selection is read back instead of put together here, so the caller gets its fields, the
    // template number among them, as they are stored.
    return lasUrval(db, id);
}

Urval nyttUrval(const Db &db, UnansweredInsert &osvarad, const QString &datum, const QString &bana, const QString &typ,
                int beroende)
{
    // The template is named for the selection it is made with.
    const QString namn = typ + QLatin1Char('-') + QString::number(urvalen(db, datum, bana).size() + 1);
    const UnansweredInsert::Holds urvalet = urvaletFinns(datum, bana);
    const int id = osvarad.insert(
        db, [&db] { return nastaUrval(db); },
        [&](int id) { laggTillUrval(db, id, datum, bana, typ, laggTillMall(db, namn, beroende)); },
        [urvalet, namn](const Db &d, int id) {
            // Besides the day, the selection must point at a template with the name sent, which
            // tells it from another selection made for the same day under that id.
            return urvalet(d, id)
                && d.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlurval u JOIN mallhuv m ON m.nr = u.mallnr "
                                           "WHERE u.id = ? AND m.namn = ?"),
                            {id, namn})
                           .toInt()
                       == 1;
        });
    return lasUrval(db, id);
}

int sparaUrval(const Db &db, int urvid, const QString &datum, const QString &bana, const QString &typ, const Mall &m)
{
    // Covers both the selection and its template. `sparaMall` opens a `Transaction` of its own
    // inside this one, so the class has to allow nesting.
    Transaction tx(db);
    int nytt = 0;
    // An existing selection is only pointed at the template. Without one, a new selection is made
    // if no selection uses the template yet; otherwise just the template is saved and the result
    // is 0.
    if (urvid > 0) {
        sattMall(db, urvid, m.nr);
    } else if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlurval WHERE mallnr = ?"), {m.nr}).toInt() == 0) {
        nytt = nastaUrval(db);
        laggTillUrval(db, nytt, datum, bana, typ, m.nr);
    }
    sparaMall(db, m);
    // A template saved to a selection that was there already may or may not
    // be stored after a lost answer; a new selection is asked about.
    UnansweredInsert fraga;
    fraga.commit(tx, db, nytt > 0 ? QList<int>{nytt} : QList<int>{}, urvaletFinns(datum, bana));
    return nytt;
}

int forstaMall(const Db &db, const QString &typ)
{
    // The lowest number wins. The prefix is compared here and not in SQL, so upper and lower case
    // differ: "V75" finds "V75-2" but not "v75".
    QSqlQuery q = db.exec(QStringLiteral("SELECT nr, namn FROM mallhuv ORDER BY nr"));
    while (q.next())
        if (q.value(1).toString().startsWith(typ))
            return q.value(0).toInt();
    return 0;
}

QList<Mall> mallar(const Db &db, int beroende)
{
    // Only the heads are read; `variabler` and `rank` stay empty until `lasMall` fetches the whole
    // template.
    QList<Mall> l;
    QSqlQuery q = db.exec(QStringLiteral("SELECT nr, namn, beroende, antvar, anttvl FROM mallhuv WHERE beroende = ? "
                                         "ORDER BY nr"),
                          {beroende});
    while (q.next()) {
        Mall m;
        m.nr = q.value(0).toInt();
        m.namn = q.value(1).toString();
        m.beroende = q.value(2).toInt();
        m.antvar = q.value(3).toInt();
        m.anttvl = q.value(4).toInt();
        l << m;
    }
    return l;
}

Mall lasMall(const Tdm &dm, int nr)
{
    const Db &db = dm.db();
    Mall m;
    QSqlQuery h = db.exec(QStringLiteral("SELECT nr, namn, beroende, antvar, anttvl FROM mallhuv WHERE nr = ?"), {nr});
    // A template that does not exist comes back as a default `Mall`.
    if (!h.next())
        return m;
    m.nr = h.value(0).toInt();
    m.namn = h.value(1).toString();
    m.beroende = h.value(2).toInt();
    m.antvar = h.value(3).toInt();
    m.anttvl = h.value(4).toInt();
    h.finish();
    QSqlQuery q = db.exec(QStringLiteral("SELECT vnr, variabel, op, varde FROM mallrad WHERE mallnr = ? ORDER BY vnr"), {nr});
    QList<std::pair<QString, double>> variabler;
    while (q.next()) {
        const int vnr = q.value(0).toInt();
        // Numbers from 200 up are ranking conditions, the range `optimera` uses for its two. They
        // are taken as stored, unlike the variables below.
        if (vnr > 199)
            m.rank << Villkor{vnr, q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()};
        else
            variabler << std::pair{q.value(1).toString(), q.value(3).toDouble()};
    }
    // The rows are gathered first and the query closed, because `postaVariabel` makes a look-up of
    // its own for each name.
    q.finish();
    // A variable is rebuilt from its name, so its number and operator follow `variab` as it is now
    // and not what the row holds. A name no longer found there is left out of the template.
    for (const auto &[namn, varde] : std::as_const(variabler))
        if (const auto v = postaVariabel(dm, namn, varde))
            m.variabler << *v;
    return m;
}

void sparaMall(const Db &db, const Mall &m)
{
    Transaction tx(db);
    // The head is written only when something differs. `<=>` makes the comparison true or false
    // even for NULL; with plain `=` a NULL name would make the condition unknown and the row would
    // never be updated. `beroende` is not changed here.
    db.exec(QStringLiteral("UPDATE mallhuv SET namn = ?, antvar = ?, anttvl = ? WHERE nr = ? "
                           "AND NOT (namn <=> ? AND antvar <=> ? AND anttvl <=> ?)"),
            {m.namn, m.antvar, m.anttvl, m.nr, m.namn, m.antvar, m.anttvl});
    // The rows are replaced as a whole, and the transaction keeps the old ones if an insert below
    // fails.
    db.exec(QStringLiteral("DELETE FROM mallrad WHERE mallnr = ?"), {m.nr});
    // A number stands once in a template: a second row of it keeps the first's place.
    QList<int> sedda;
    // The variables go first, so a number found in both lists is stored as the variable.
    for (const QList<Villkor> *l : {&m.variabler, &m.rank})
        for (const Villkor &v : *l) {
            if (sedda.contains(v.vnr))
                continue;
            sedda << v.vnr;
            db.exec(QStringLiteral("INSERT INTO mallrad (mallnr, vnr, variabel, op, varde) VALUES (?, ?, ?, ?, ?)"),
                    {m.nr, v.vnr, v.namn, v.op, v.varde});
        }
    tx.commit();
}

QList<Egen> egna(const Db &db, int urvid)
{
    QList<Egen> l;
    QSqlQuery q = db.exec(QStringLiteral("SELECT avd, spar, namn FROM sqlurvegna WHERE urvid = ? ORDER BY avd, spar"),
                          {urvid});
    while (q.next())
        l << Egen{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()};
    return l;
}

void sparaEgna(const Db &db, int urvid, int avd, const QList<Egen> &picks)
{
    Transaction tx(db);
    // Only this leg's picks are replaced. An empty `picks` clears the leg, and the rows take the
    // leg from `avd`, not from the `avd` inside each pick.
    db.exec(QStringLiteral("DELETE FROM sqlurvegna WHERE urvid = ? AND avd = ?"), {urvid, avd});
    for (const Egen &e : picks)
        db.exec(QStringLiteral("INSERT INTO sqlurvegna (urvid, avd, spar, namn) VALUES (?, ?, ?, ?)"),
                {urvid, avd, e.spar, e.namn});
    tx.commit();
}

double radpris(const QString &typ)
{
    if (typ == u"V86")
        return 0.25;
    if (typ == u"V75")
        return 0.5;
    if (typ == u"V4")
        return 2.0;
    // The price of one row for the types not named above.
    return 1.0;
}

Korning skapaSystem(const Db &db, const QString &datum, const QString &bana, const QString &typ, int antlopp,
                    int beroende, const Mall &m, const QList<Egen> &egnaHastar, const std::array<bool, 9> &endastEgna)
{
    Korning k;
    const QString b = ben(typ);
    // Counts the starts in the game's legs before any condition, as the base for `raderade` at the
    // end.
    const int starter = db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                                 "WHERE t.datum = ? AND t.bana = ? AND %1 > 0")
                                      .arg(b),
                                  {datum, bana})
                            .toInt();
    // Puts a horse in the next free place of its leg's column. `antal[avd]` is the number of
    // places taken in the leg, so the legs fill independently of each other while sharing the rows
    // of the grid. Index 0 is unused, and a leg outside 1..8 is ignored.
    auto placera = [&k](int avd, const QString &text, double ranktal) {
        if (avd < 1 || avd > 8)
            return;
        const int c = ++k.antal[std::size_t(avd)];
        // No leg has more places than there are rows, so `c` is at most one past the end and a
        // single new row is enough.
        if (c > int(k.rader.size())) {
            Rad r;
            r.ranktal = ranktal > 0 ? ranktal : 0;
            k.rader.push_back(r);
        } else if (ranktal > 0) {
            Rad &r = k.rader[std::size_t(c - 1)];
            // A row keeps the lowest positive value among its horses: 0, then 4.2, then 3.1 leaves
            // 3.1. An own pick comes with 0 and does not affect it.
            if (r.ranktal == 0 || r.ranktal > ranktal)
                r.ranktal = ranktal;
        }
        k.rader[std::size_t(c - 1)].avd[std::size_t(avd)] = text;
    };
    // The own picks are placed before the query's horses and so stand at the top of their legs.
    for (const Egen &e : egnaHastar)
        placera(e.avd, QString::number(e.spar) + QLatin1Char(' ') + e.namn, 0);

    // `beroende` 1 ranks by `pvalue`, any other value by `tidsrank`. The same column gives the
    // order and the value shown for the row.
    const QString rankcol = beroende == 1 ? QStringLiteral("p.pvalue") : QStringLiteral("p.tidsrank");
    QString sql = QStringLiteral("SELECT %1, p.spar, h.namn, %2 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                 "LEFT JOIN horse h ON h.id = p.horseid WHERE t.datum = ? AND t.bana = ? AND %1 >= 1")
                      .arg(b, rankcol);
    QVariantList v{datum, bana};
    // Legs marked for own picks only are kept out of the query, so nothing is added below the
    // picks there.
    for (int l = 1; l <= 8; ++l)
        if (endastEgna[std::size_t(l)]) {
            sql += QStringLiteral(" AND %1 <> ?").arg(b);
            v << l;
        }
    // Adds a condition to the SQL and its value to `v` together, which keeps the placeholders and
    // the values in step. A condition with an unknown column, an unknown operator or a value of 0
    // or less is passed over, so 0 works as "not set".
    auto villkor = [&](const QString &kolumn, const Villkor &c) {
        const QString op = operatorn(c.op);
        if (kolumn.isEmpty() || op.isEmpty() || !(c.varde > 0))
            return;
        sql += QStringLiteral(" AND %1 %2 ?").arg(kolumn, op);
        v << c.varde;
    };
    for (const Villkor &c : m.variabler)
        villkor(startkolumn(c.vnr), c);
    for (const Villkor &c : m.rank)
        villkor(rankkolumn(c.namn), c);
    // Best value first over all legs at once; as `placera` fills each leg downwards, every column
    // then has its horses in ranking order.
    sql += QStringLiteral(" ORDER BY %1, %2, p.spar").arg(rankcol, b);
    QSqlQuery q = db.exec(sql, v);
    while (q.next())
        placera(q.value(0).toInt(), QString::number(q.value(1).toInt()) + QLatin1Char(' ') + q.value(2).toString(),
                q.value(3).toDouble());

    // The number of rows is the product of the horses per leg: 2, 3 and 1 horses give 6 rows,
    // which at 0.25 cost 1.50. One leg without horses makes it 0, as does an `antlopp` of 0.
    qint64 r = antlopp > 0 ? 1 : 0;
    int summa = 0;
    for (int l = 1; l <= std::min(antlopp, 8); ++l) {
        r *= k.antal[std::size_t(l)];
        summa += k.antal[std::size_t(l)];
    }
    k.antalRader = r;
    k.pris = double(r) * radpris(typ);
    k.raderade = starter - summa;
    return k;
}

QList<Grans> gransTabell(const Db &db)
{
    QList<Grans> l;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, namn, tkn FROM variab WHERE id <> 0 AND id NOT IN (56, 59, 60) ORDER BY id"));
    while (q.next()) {
        Grans g;
        g.vnr = q.value(0).toInt();
        g.variabel = q.value(1).toString();
        g.op = q.value(2).toString();
        // Start values that `optimera` replaces. `g.op` holds the sign from `variab`, not an
        // operator; `optimera` translates it with `opForTecken`.
        g.grans = g.op.trimmed() == u"-" ? 99999999 : 0;
        l << g;
    }
    return l;
}

Period period(const Db &db, const QString &typ, const QString &datum, int N)
{
    Period p{datum, datum};
    // The day itself is one of the N, so below 2 the period is that day alone.
    if (N < 2)
        return p;
    // Counted in race days, as the window's "Datum" list counts them: two days
    // of the type on one date are two of the N.
    QSqlQuery q = db.exec(QStringLiteral("SELECT datum FROM tvldag WHERE typ = ? AND datum < ? "
                                         "ORDER BY datum DESC LIMIT ?"),
                          {typ, datum, N - 1});
    // The days come newest first and each overwrites the last, so the oldest remains. N = 3
    // fetches up to two earlier days; with none, the period starts on `datum`.
    while (q.next())
        p.fran = sqldatum(q.value(0));
    return p;
}

QList<Dag> perioddagar(const Db &db, const QString &typ, const QString &datum, const QString &bana, int N)
{
    QList<Dag> l;
    // A single day is also tied to its track, while a longer period takes the type's days at any
    // track. The inner query picks the N latest days before MIN finds their first date, and all
    // days from that date on are listed, so two on the first date can give more than N.
    QSqlQuery q = N < 2 ? db.exec(QStringLiteral("SELECT id, datum, bana FROM tvldag WHERE typ = ? AND datum = ? AND bana = ?"),
                                  {typ, datum, bana})
                        : db.exec(QStringLiteral("SELECT id, datum, bana FROM tvldag WHERE typ = ? AND datum <= ? AND "
                                                 "datum >= COALESCE((SELECT MIN(datum) FROM (SELECT datum FROM tvldag "
                                                 "WHERE typ = ? AND datum <= ? ORDER BY datum DESC LIMIT ?) s), ?) "
                                                 "ORDER BY datum, bana"),
                                  {typ, datum, typ, datum, N, datum});
    while (q.next())
        l << Dag{q.value(0).toInt(), sqldatum(q.value(1)), q.value(2).toString()};
    return l;
}

// Sets limits that the period's winners just meet, counts how many starts fall outside each, and
// puts the variables that remove the most into `m`. `granser` is updated in place and the
// condition lists of `m` are replaced; its number and name are left alone and nothing is saved.
void optimera(const Tdm &dm, const QString &typ, const QString &datum, int N, int antvar, const QList<int> &strukna,
              QList<Grans> &granser, Mall &m)
{
    const Db &db = dm.db();
    const Period p = period(db, typ, datum, N);
    const QString b = ben(typ);
    const std::vector<int> vars = gransvariabler();
    std::map<int, QString> tecken;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT id, tkn FROM variab"));
        while (q.next())
            tecken[q.value(0).toInt()] = q.value(1).toString().trimmed();
    }
    auto plus = [&tecken](int n) { return tecken.count(n) && tecken[n] == u"+"; };

    // These two come before the variables, which is why the results below are read from column i +
    // 2.
    QStringList uttryck{QStringLiteral("MAX(p.pvalue)"), QStringLiteral("MAX(p.`rank`)")};
    // A "+" variable needs the winners' highest value as its upper limit, the others the lowest as
    // their lower limit.
    for (int n : vars)
        uttryck << QStringLiteral("%1(%2)").arg(plus(n) ? QStringLiteral("MAX") : QStringLiteral("MIN"), startkolumn(n));
    QString sql = QStringLiteral("SELECT %1 FROM prog p JOIN tvl t ON t.id = p.tvlid "
                                 "JOIN tvldag d ON d.datum = t.datum AND d.bana = t.bana "
                                 "WHERE d.typ = ? AND %2 > 0 AND p.plac = '1' AND t.datum >= ? AND t.datum <= ?")
                      .arg(uttryck.join(QStringLiteral(", ")), b);
    QVariantList v{typ, p.fran, p.till};
    // An empty list must add nothing, since `NOT IN ()` is not valid in MySQL.
    if (!strukna.isEmpty()) {
        QStringList fragor;
        for (int id : strukna) {
            fragor << QStringLiteral("?");
            v << id;
        }
        sql += QStringLiteral(" AND d.id NOT IN (%1)").arg(fragor.join(QLatin1Char(',')));
    }
    QSqlQuery w = db.exec(sql, v);
    std::map<int, qint64> varde;
    double maxpvalue = 0, maxrank = 0;
    // The query has no grouping and gives one row even without winners; its NULL values then read
    // as 0.
    if (w.next()) {
        maxpvalue = w.value(0).toDouble();
        maxrank = w.value(1).toDouble();
        for (std::size_t i = 0; i < vars.size(); ++i)
            varde[vars[i]] = qint64(std::trunc(w.value(int(i) + 2).toDouble()));
    }
    w.finish();

    // The numbers lie above 199 so that `lasMall` reads the two back as ranking conditions, and
    // the names are ones `rankkolumn` knows.
    m.rank = {Villkor{200, QStringLiteral("Ranktal"), QStringLiteral("<="), maxpvalue},
              Villkor{201, QStringLiteral("Rank"), QStringLiteral("<="), maxrank}};

    QStringList rakna;
    QVariantList rv;
    for (int n : vars) {
        // Strictly beyond the limit, so a start equal to it stays: with an upper limit of 12, a
        // start with 13 is counted and one with 12 is not.
        rakna << QStringLiteral("SUM(CAST(%1 AS SIGNED) %2 ?)").arg(startkolumn(n), plus(n) ? QStringLiteral(">") : QStringLiteral("<"));
        rv << varde[n];
    }
    // The dates are added last because their placeholders come after those of the sums.
    rv << p.fran << p.till;
    QSqlQuery c = db.exec(QStringLiteral("SELECT %1 FROM prog p JOIN tvl t ON t.id = p.tvlid WHERE %2 > 0 AND t.datum >= ? "
                                         "AND t.datum <= ?")
                              .arg(rakna.join(QStringLiteral(", ")), b),
                          rv);
    std::map<int, qint64> bort;
    if (c.next())
        for (std::size_t i = 0; i < vars.size(); ++i)
            bort[vars[i]] = c.value(int(i)).toLongLong();
    c.finish();
    for (Grans &g : granser) {
        g.bort = 0;
        // A variable outside the computation keeps the limit it had, with a count of 0.
        if (varde.count(g.vnr)) {
            g.grans = varde[g.vnr];
            g.bort = bort[g.vnr];
        }
    }
    // A copy is sorted, so the caller's table keeps its order. Ties keep that order too: counts of
    // 5, 9 and 9 with `antvar` 2 choose the second and the third.
    QList<Grans> ordning = granser;
    std::stable_sort(ordning.begin(), ordning.end(), [](const Grans &a, const Grans &b) { return a.bort > b.bort; });
    m.variabler.clear();
    for (const Grans &g : std::as_const(ordning)) {
        // At least one variable is taken, even for an `antvar` of 0 or less, as long as `granser`
        // has one.
        if (m.variabler.size() >= std::max(antvar, 1))
            break;
        m.variabler << Villkor{g.vnr, g.variabel, opForTecken(g.op), double(g.grans)};
    }
}

QList<Dag> dagarOverUtdelning(const Db &db, const QString &typ, const QString &fran, const QString &till, qint64 belopp)
{
    // The payout column for all legs right. It comes from these fixed names because a column
    // cannot be bound as a value; a type not listed uses `ratt4`.
    const char *kol = typ == u"V86" ? "ratt8"
                      : (typ == u"V75" || typ == u"GS75") ? "ratt7"
                      : (typ == u"V65" || typ == u"V64") ? "ratt6"
                      : typ == u"V5" ? "ratt5"
                                     : "ratt4";
    QList<Dag> l;
    QSqlQuery q = db.exec(QStringLiteral("SELECT u.id, DATE(u.datum), u.bana, u.%1 FROM utd u WHERE u.typ = ? "
                                         "AND DATE(u.datum) >= ? AND DATE(u.datum) <= ? AND u.%1 >= ?")
                              .arg(QLatin1String(kol)),
                          {typ, fran, till, belopp});
    while (q.next()) {
        const qint64 utd = q.value(3).toLongLong();
        // The query lets equal amounts through and this takes them away again, except when both
        // are 0: with `belopp` 1000 a payout of 1000 is left out and 1001 is listed, while 0 lists
        // the days without a payout too.
        if (utd > belopp || (utd == 0 && belopp == 0))
            l << Dag{q.value(0).toInt(), sqldatum(q.value(1)), q.value(2).toString()};
    }
    return l;
}

} // namespace sqlurval
