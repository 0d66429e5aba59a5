/*
 * Keeps the lists used when variables are tested for an equation. Candidates from the variable
 * catalogue, the saved set (opttest) or an equation's last results (optres) are put into the
 * single test list, optvar, and from there a variable can be moved into the equation's terms,
 * mlrrad. Operations that replace or move rows run in a transaction, so they take effect whole or
 * not at all. The remaining functions read rows for display, adding names, percentages and
 * wrong-sign flags, or write back single edited fields.
 */
#include "OptimeringListor.h"
#include "EquationLookups.h"
#include "Tdm.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace OptimeringListor {

namespace {

// Serves single inserts; the functions that fill the whole list read the last id once and count on
// from it themselves.
int nastaOptvarid(const Tdm &dm) { return dm.getlastoptvarid() + 1; }

// The variables' names and signs, read once for a list with a row per
// variable, named as Tdm::getvariabelnamn and getvariabeltkn name them: an id
// above 200 is the square of the variable id - 200, its name ending in "2".
class Variabler
{
public:
    explicit Variabler(const Tdm &dm)
    {
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, namn, tkn FROM variab"));
        while (q.next())
            m_rader.insert(q.value(0).toInt(), {q.value(1).toString(), q.value(2).toString()});
    }
    // An unknown id gives an empty name. For a square the base name is tested first, so that an
    // unknown variable does not come out as a bare "2"; id 243 gives the name of 43 followed by
    // "2".
    QString namn(int varid) const
    {
        if (varid > 200) {
            const QString enkel = m_rader.value(varid - 200).first;
            return enkel.isEmpty() ? QString() : enkel + QLatin1Char('2');
        }
        return m_rader.value(varid).first;
    }
    // A square has no sign of its own and takes that of its base variable.
    QString tkn(int varid) const { return m_rader.value(varid > 200 ? varid - 200 : varid).second; }

private:
    QHash<int, std::pair<QString, QString>> m_rader;
};

} // namespace

// The running number counts the rows put out, not the ids. With squares, ids 1 and 2 give rows 1
// to 4 with ids 1, 201, 2 and 202, and the skipped ids leave no gap in the numbering.
QList<Variabel> skapavariabler(const Tdm &dm, bool kvadrat)
{
    QList<Variabel> ut;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, namn FROM variab WHERE id > 0 ORDER BY id"));
    int lopnr = 0;
    while (q.next()) {
        const int id = q.value(0).toInt();
        if (id == 59 || id == 60)
            continue;
        const QString namn = q.value(1).toString();
        ut << Variabel{++lopnr, namn, id};
        if (kvadrat)
            ut << Variabel{++lopnr, namn + QLatin1Char('2'), id + 200};
    }
    return ut;
}

bool tillatenvariabel(int typ, int id)
{
    static const QList<int> utomOdds{25, 26, 28, 39, 40, 76, 77};
    // These are the ids that choice 3 refuses, not the ones it lets through.
    static const QList<int> sakra{56, 59, 60, 73, 76, 77, 85, 86, 87, 88, 89};
    // A square follows its base variable: 225 is judged as 25 and is refused under choice 1.
    const int n = id > 200 ? id - 200 : id;
    if (typ == 1)
        return !utomOdds.contains(n);
    if (typ == 3)
        return !sakra.contains(n);
    return true;
}

void tomtestvariabler(const Tdm &dm) { dm.db().exec(QStringLiteral("DELETE FROM optvar")); }

// The result counts rows in optvar, and each accepted variable gives two of them, so ten accepted
// variables return 20.
int hemtaalla(const Tdm &dm, const QList<Variabel> &variabler, int typ, const QString &startsatt)
{
    const Db &db = dm.db();
    // The list is replaced whole or stays as it was.
    Transaction tr(db);
    // Emptied inside the transaction, so a failing insert further down also brings the old rows
    // back.
    tomtestvariabler(dm);
    int id = dm.getlastoptvarid();
    for (const Variabel &v : variabler) {
        if (v.id <= 0 || !tillatenvariabel(typ, v.id))
            continue;
        // The ids are compared as they stand, so the square 243 has to be named beside 43.
        if (startsatt == QLatin1String("A") && (v.id == 43 || v.id == 243))
            continue;
        // One statement stores the raw row ('_') and the percent row ('P'). If the last id is 10,
        // they get 11 and 12, and `id` then moves on by two to match.
        db.exec(QStringLiteral("INSERT INTO optvar (id, varid, proc) VALUES (?, ?, '_'), (?, ?, 'P')"),
                {id + 1, v.id, id + 2, v.id});
        id += 2;
    }
    tr.commit();
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM optvar")).toInt();
}

namespace {
// Replaces the test list with the rows `sql` reads (varid, proc), in one
// unit: a list half filled, or emptied and never filled, is no list the user chose.
int fyllTestlista(const Tdm &dm, const QString &sql, const QVariantList &varden)
{
    // `sql` must not read optvar, which is emptied before the query runs, and it must give varid
    // first and proc second.
    const Db &db = dm.db();
    Transaction tr(db);
    tomtestvariabler(dm);
    QList<std::pair<int, QString>> rader;
    {
        // The rows are collected in memory and the query goes out of scope before the inserts
        // begin on the same database object.
        QSqlQuery q = db.exec(sql, varden);
        while (q.next())
            rader << std::pair{q.value(0).toInt(), q.value(1).toString()};
    }
    int id = dm.getlastoptvarid();
    for (const auto &[varid, proc] : std::as_const(rader))
        db.exec(QStringLiteral("INSERT INTO optvar (id, varid, proc) VALUES (?, ?, ?)"), {++id, varid, proc});
    tr.commit();
    return int(rader.size());
}
} // namespace

// Reading in id order restores the order in which the set was saved. An empty saved set empties
// the test list and returns 0.
int hemtaegna(const Tdm &dm)
{
    return fyllTestlista(dm, QStringLiteral("SELECT varid, proc FROM opttest ORDER BY id"), {});
}

void sparatestvariabler(const Tdm &dm)
{
    const Db &db = dm.db();
    // The saved set is replaced whole: a copy that fails leaves the old set.
    Transaction tr(db);
    db.exec(QStringLiteral("DELETE FROM opttest"));
    // The ids are copied along with the rows, which lets hemtaegna read them back in the same
    // order. Saving an empty test list leaves an empty saved set.
    db.exec(QStringLiteral("INSERT INTO opttest (id, varid, proc) SELECT id, varid, proc FROM optvar ORDER BY id"));
    tr.commit();
}

// A duplicate is the same varid with the same proc, so the raw and the percent form of one
// variable can both stand in the list.
bool laggtill(const Tdm &dm, int varid, const QString &proc)
{
    const Db &db = dm.db();
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM optvar WHERE varid = ? AND proc = ?"), {varid, proc}).toInt() > 0)
        return false;
    db.exec(QStringLiteral("INSERT INTO optvar (id, varid, proc) VALUES (?, ?, ?)"), {nastaOptvarid(dm), varid, proc});
    return true;
}

bool flyttatillekvation(const Tdm &dm, int mlrid, int optvarid)
{
    const Db &db = dm.db();
    QSqlQuery q = db.exec(QStringLiteral("SELECT varid, proc FROM optvar WHERE id = ?"), {optvarid});
    // A test row that is gone, or that has no varid, is turned away before anything is written.
    if (!q.next() || q.value(0).isNull())
        return false;
    const int varid = q.value(0).toInt();
    const QString proc = q.value(1).toString();
    // The term counts as held only when proc matches too: an equation with the raw form can still
    // take the percent form.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM mlrrad WHERE mlrid = ? AND varid = ? AND proc = ?"),
                  {mlrid, varid, proc})
            .toInt()
        > 0)
        return false;
    // The insert and the delete belong together: without the transaction, a failure between them
    // would leave the variable both in the equation and in the test list.
    Transaction tr(db);
    db.exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, ?, ?, ?, 'A')"),
            {dm.getlastmlrradid() + 1, mlrid, varid, proc});
    db.exec(QStringLiteral("DELETE FROM optvar WHERE id = ?"), {optvarid});
    tr.commit();
    return true;
}

// An equation without rows in optres leaves the test list empty and returns 0.
int hamtaoptres(const Tdm &dm, int mlrid)
{
    return fyllTestlista(dm, QStringLiteral("SELECT varid, proc FROM optres WHERE mlrid = ? ORDER BY id"), {mlrid});
}

// The id 0 stands for the constant row, which is named after the dependent variable: 1 gives
// "Placering", any other value "Tid".
QString visatnamn(const Tdm &dm, int varid, int beroende)
{
    if (varid == 0)
        return beroende == 1 ? QStringLiteral("Placering") : QStringLiteral("Tid");
    return dm.getvariabelnamn(varid);
}

QList<Optres> optresrader(const Tdm &dm, int mlrid)
{
    QList<Optres> ut;
    const Variabler variabler(dm);
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, varid, proc, sign, fvarde, rank, ranktal, vinnare, antvinnare, "
                                              "antlopp, snittodds, antplats, platsodds FROM optres WHERE mlrid = ? "
                                              "ORDER BY id"),
                               {mlrid});
    while (q.next()) {
        Optres r;
        r.id = q.value(0).toInt();
        r.varid = q.value(1).toInt();
        r.proc = q.value(2).toString();
        r.sign = q.value(3).toString();
        // The figures stay QVariant so that an empty one can be told from 0, a difference sortera
        // relies on.
        r.fvarde = q.value(4);
        r.rank = q.value(5);
        r.ranktal = q.value(6);
        r.vinnare = q.value(7);
        r.antvinnare = q.value(8);
        r.antlopp = q.value(9);
        r.snittodds = q.value(10);
        r.antplats = q.value(11);
        r.platsodds = q.value(12);
        // Without races the percentage stays empty instead of dividing by zero. With 30 places in
        // 120 races it is 25.
        if (!r.antlopp.isNull() && r.antlopp.toInt() > 0)
            r.platsproc = r.antplats.toDouble() / r.antlopp.toInt() * 100;
        r.variabel = variabler.namn(r.varid);
        r.tkn = variabler.tkn(r.varid);
        ut << r;
    }
    return ut;
}

Ordning sortering(int val)
{
    static const Ordning ordningar[] = {{QStringLiteral("fvarde"), true},     {QStringLiteral("rank"), false},
                                        {QStringLiteral("ranktal"), false},   {QStringLiteral("vinnare"), true},
                                        {QStringLiteral("snittodds"), true},  {QStringLiteral("antplats"), true},
                                        {QStringLiteral("platsodds"), true}};
    // A choice outside the list is moved to the nearest end: -1 sorts by fvarde and 9 by
    // platsodds.
    return ordningar[std::clamp(val, 0, 6)];
}

// Rows with equal figures keep their previous order, because the sort is stable.
void sortera(QList<Optres> &rader, int val)
{
    const Ordning o = sortering(val);
    auto falt = [&](const Optres &r) -> const QVariant & {
        if (o.falt == u"fvarde")
            return r.fvarde;
        if (o.falt == u"rank")
            return r.rank;
        if (o.falt == u"ranktal")
            return r.ranktal;
        if (o.falt == u"vinnare")
            return r.vinnare;
        if (o.falt == u"snittodds")
            return r.snittodds;
        if (o.falt == u"antplats")
            return r.antplats;
        return r.platsodds;
    };
    // An empty figure counts as the lowest, as the dataset's index takes it.
    std::stable_sort(rader.begin(), rader.end(), [&](const Optres &a, const Optres &b) {
        const QVariant &x = falt(a), &y = falt(b);
        const bool xn = x.isNull(), yn = y.isNull();
        // Falling order puts empty figures last and rising order puts them first. Two empty ones
        // compare as equal, as the sort's ordering rule demands. The figures 5, empty, 3 become 5,
        // 3, empty when falling and empty, 3, 5 when rising.
        if (xn || yn)
            return o.fallande ? (!xn && yn) : (xn && !yn);
        return o.fallande ? x.toDouble() > y.toDouble() : x.toDouble() < y.toDouble();
    });
}

// The selection follows dm.ekvgrp and dm.beroende as they are at the call, so the list must be
// read again after either changes.
QList<Huvud> huvuden(const Tdm &dm)
{
    QList<Huvud> ut;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, startsatt, distans, division, bana, bortdivision, antal, antlopp, "
                                              "fvarde, bortfall, snittodds, antplats, platsodds, berakfromdatum, "
                                              "beraktomdatum, dagensdatum FROM mlr WHERE ekvgrp = ? AND typ = ? ORDER BY id"),
                               {dm.ekvgrp, dm.beroende});
    while (q.next()) {
        Huvud h;
        h.id = q.value(0).toInt();
        h.startsatt = q.value(1).toString();
        h.distans = q.value(2).toString();
        h.division = q.value(3).toString();
        h.bana = q.value(4).toString();
        h.bortdivision = q.value(5).toString();
        h.antal = q.value(6);
        h.antlopp = q.value(7);
        h.fvarde = q.value(8);
        h.bortfall = q.value(9);
        h.snittodds = q.value(10);
        h.antplats = q.value(11);
        h.platsodds = q.value(12);
        // A missing date becomes an empty string, since an invalid QDate formats to nothing.
        h.from = q.value(13).toDate().toString(QStringLiteral("yyyy-MM-dd"));
        h.tom = q.value(14).toDate().toString(QStringLiteral("yyyy-MM-dd"));
        h.dagensdatum = q.value(15).toInt() == 1;
        // An empty antlopp reads as 0, so both percentages then stay empty. With antlopp 200, a
        // bortfall of 50 gives winproc 25.
        if (h.antlopp.toInt() > 0) {
            h.winproc = h.bortfall.toDouble() / h.antlopp.toInt() * 100;
            h.platsproc = h.antplats.toDouble() / h.antlopp.toInt() * 100;
        }
        ut << h;
    }
    return ut;
}

void sparaDatum(const Tdm &dm, int mlrid, const QString &from, const QString &tom, bool dagensdatum)
{
    dm.db().exec(QStringLiteral("UPDATE mlr SET berakfromdatum = ?, beraktomdatum = ?, dagensdatum = ? WHERE id = ?"),
                 {from, tom, dagensdatum ? 1 : 0, mlrid});
}

// `id` is the row's own id in mlrrad, not the varid, so only that one term changes even when its
// variable stands in the equation in both forms.
void sparaTerm(const Tdm &dm, int id, const QVariant &bvarde, const QString &manuell)
{
    dm.db().exec(QStringLiteral("UPDATE mlrrad SET bvarde = ?, manuell = ? WHERE id = ?"), {bvarde, manuell, id});
}

void sparaBortdivision(const Tdm &dm, int mlrid, const QString &bortdivision)
{
    dm.db().exec(QStringLiteral("UPDATE mlr SET bortdivision = ? WHERE id = ?"), {bortdivision, mlrid});
}

// Works in three passes: the rows are read, then named, and last checked for a coefficient that
// goes against the variable's sign.
QList<Term> termrader(Tdm &dm, int mlrid)
{
    QList<Term> ut;
    const Variabler variabler(dm);
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, varid, proc, medel, bvarde, varians, tvarde, sign, manuell "
                                              "FROM mlrrad WHERE mlrid = ? ORDER BY varid, proc, id"),
                               {mlrid});
    while (q.next()) {
        Term t;
        t.id = q.value(0).toInt();
        t.varid = q.value(1).toInt();
        t.proc = q.value(2).toString();
        t.medel = q.value(3);
        t.bvarde = q.value(4);
        t.varians = q.value(5);
        t.tvarde = q.value(6);
        t.sign = q.value(7).toString();
        t.manuell = q.value(8).toString();
        ut << t;
    }
    // The names are looked up once the terms are read, so no query stays open under the look-ups.
    for (Term &t : ut)
        t.variabel = t.varid == 0 ? visatnamn(dm, 0, dm.beroende) : variabler.namn(t.varid);
    for (Term &t : ut) {
        // The constant row has no expected sign and keeps feltecken false.
        if (t.varid == 0)
            continue;
        const QString tkn = variabler.tkn(t.varid);
        const double b = t.bvarde.toDouble();
        // A coefficient of 0, or an empty one, which reads as 0, goes against neither sign. With
        // "+" a bvarde of -0.4 does, and with "-" one of 0.4.
        const bool mot = (tkn == QLatin1String("+") && b < 0) || (tkn == QLatin1String("-") && b > 0);
        // kvadratfinns is asked only for terms already found to go against their sign; when it
        // answers true, the flag stays off.
        t.feltecken = mot && !kvadratfinns(dm, mlrid, t.varid);
    }
    return ut;
}

// Sorted by varid and not by id as the fill functions read their rows, so the two forms of a
// variable stand together and squares, with ids above 200, come after the plain variables.
QList<Test> testrader(const Tdm &dm)
{
    QList<Test> ut;
    const Variabler variabler(dm);
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, varid, proc FROM optvar ORDER BY varid, proc, id"));
    while (q.next())
        ut << Test{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), variabler.namn(q.value(1).toInt())};
    return ut;
}

} // namespace OptimeringListor
