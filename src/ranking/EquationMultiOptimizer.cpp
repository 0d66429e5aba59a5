/*
 * Grows a stored equation by one test variable per step and measures whether it is worth going on.
 * kor drives the loop: EquationOptimizer tries the candidates in optvar and leaves its results in
 * optres, valjbasta thins optvar and picks one row of optres, and that variable goes into mlrrad.
 * The equation is then refitted, and sparaoptval copies the new head figures from mlr to optval.
 * The parts hand data over through these tables, so the test run must come before the choice and
 * the refit before sparaoptval.
 */
#include "EquationMultiOptimizer.h"
#include "Db.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnansweredInsert.h"

#include <QSqlQuery>

namespace {

// Methods 1, 4 and 5 look for the highest figure, 2 and 3 for the lowest. The worst score follows
// from this: 0 where high is good, 999 where low is good.
bool storreArBattre(int metod) { return metod == 1 || metod == 4 || metod == 5; }

} // namespace

EquationMultiOptimizer::EquationMultiOptimizer(Tdm &dm, Progress &progress, OptKalla kalla)
    : m_dm(dm)
    , m_progress(progress)
    , m_kalla(std::move(kalla))
{
}

// The row with varid 0 counts too, so a constant and three variables give 4. kor takes one off to
// get the number of variables.
int EquationMultiOptimizer::termrader(int mlrid) const
{
    return m_dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM mlrrad WHERE mlrid = ?"), {mlrid}).toInt();
}

EquationMultiOptimizer::Val EquationMultiOptimizer::valjbasta(int mlrid, const MultiVal &val)
{
    const Db &db = m_dm.db();
    // The method's order comes from this fixed list only.
    static const char *const ordning[] = {" fvarde desc", " rank", " ranktal", " antvinnare desc,fvarde desc",
                                          " antplats desc,fvarde desc"};
    const int metod = std::clamp(val.metod, 1, 5);
    struct Rad
    {
        int id;
        QString sign;
        OptVariabel var;
        double fvarde, figur, poang;
        bool felTecken, utanFigur;
    };
    const int bortfall = db.scalar(QStringLiteral("SELECT bortfall FROM mlr WHERE id = ?"), {mlrid}).toInt();
    QList<Rad> rader;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, sign, varid, proc, fvarde, rank, ranktal, antvinnare, antplats, "
                                         "antlopp FROM optres WHERE mlrid = ? ORDER BY")
                              + QLatin1String(ordning[metod - 1]),
                          {mlrid});
    while (q.next()) {
        Rad r;
        r.id = q.value(0).toInt();
        r.sign = q.value(1).toString();
        r.var.varid = q.value(2).toInt();
        r.var.proc = q.value(3).toString();
        r.fvarde = q.value(4).toDouble();
        const double figurer[] = {double(bortfall), q.value(5).toDouble(), q.value(6).toDouble(),
                                  q.value(7).toDouble(), q.value(8).toDouble()};
        // By method 1 the candidates share one figure, the equation's bortfall, so the choice
        // below falls back on fvarde.
        r.figur = figurer[metod - 1];
        // A candidate that was never evaluated has no figure to compete with:
        // read as 0 it would be the best mean rank of all.
        r.utanFigur = metod != 1 && q.value(9).isNull();
        rader << r;
    }
    // The signs are looked up once the candidates are read, so no query stays open under the look-ups.
    for (Rad &r : rader) {
        const QString tkn = m_dm.getvariabeltkn(r.var.varid);
        r.felTecken = !tkn.isEmpty() && tkn != r.sign;
        // A wrong sign or a missing figure takes the worst score, while figur keeps what was
        // stored. A variable without a listed sign is not judged by its sign here.
        r.poang = r.felTecken || r.utanFigur ? (storreArBattre(metod) ? 0 : 999) : r.figur;
    }
    if (rader.isEmpty())
        return {};

    const int termer = termrader(mlrid);
    // With steg 2, seven candidates or more lose the last two in the method's order; six lose
    // none. They leave optvar, so later test runs skip them, but they stay in rader and can still
    // be chosen now.
    if (rader.size() > val.steg + 4 && termer > 1)
        for (qsizetype i = rader.size() - 2; i < rader.size(); ++i)
            db.exec(QStringLiteral("DELETE FROM optvar WHERE varid = ? AND proc = ?"), {rader[i].var.varid, rader[i].var.proc});
    if (val.taBortFeltecken)
        for (const Rad &r : rader) {
            if (!r.felTecken)
                continue;
            // A square stays while the equation holds its plain variable: 207 is kept if 7 is a
            // term.
            if (r.var.varid > 200
                && db.scalar(QStringLiteral("SELECT COUNT(*) FROM mlrrad WHERE mlrid = ? AND varid = ?"),
                             {mlrid, r.var.varid - 200})
                           .toInt()
                       > 0)
                continue;
            db.exec(QStringLiteral("DELETE FROM optvar WHERE varid = ? AND proc = ?"), {r.var.varid, r.var.proc});
        }

    qsizetype bast = 0;
    // The rows come in the method's order, so the walk ends at the first row that has a real score
    // and does not beat the best so far. Rows with the worst score are passed over. By method 4,
    // scores of 0, 12 and 9 go like this: row 0 is passed, row 1 takes the lead, row 2 ends the
    // walk. Equal scores are settled by fvarde, the higher for methods 1, 4 and 5, the lower for 2
    // and 3.
    for (qsizetype i = 0; i < rader.size(); ++i) {
        const Rad &r = rader[i], &b = rader[bast];
        const bool battre = storreArBattre(metod) ? r.poang > b.poang || (r.poang == b.poang && r.fvarde > b.fvarde)
                                                 : r.poang < b.poang || (r.poang == b.poang && r.fvarde < b.fvarde);
        if (battre)
            bast = i;
        else if (r.poang != (storreArBattre(metod) ? 0 : 999))
            break;
    }
    const Rad &vald = rader[bast];
    db.exec(QStringLiteral("DELETE FROM optres WHERE id = ?"), {vald.id});
    return Val{true, vald.figur, vald.var};
}

// Takes its figures from the head in mlr, so it must run after the refit with the new term.
// Without a head row it writes nothing.
void EquationMultiOptimizer::sparaoptval(int mlrid, int nr, const OptVariabel &var)
{
    const Db &db = m_dm.db();
    const int c = db.scalar(QStringLiteral("SELECT COUNT(*) FROM optval WHERE mlrid = ?"), {mlrid}).toInt();
    // A number within the stored count moves to the end: with three rows, nr 2 becomes 4. If the
    // numbering has gaps, as in 1, 2 and 4, that row exists and is overwritten below.
    if (c >= nr)
        nr = c + 1;
    QSqlQuery h = db.exec(QStringLiteral("SELECT bortfall, antlopp, fvarde FROM mlr WHERE id = ?"), {mlrid});
    if (!h.next())
        return;
    const int vinnare = h.value(0).toInt();
    const int antlopp = h.value(1).toInt();
    const double proc = antlopp > 0 ? vinnare * 100.0 / antlopp : 0;
    const double f = h.value(2).toDouble();
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM optval WHERE mlrid = ? AND nr = ?"), {mlrid, nr}).toInt() == 0)
        db.exec(QStringLiteral("INSERT INTO optval (mlrid, nr, varid, proc, vinnare, vinnarproc, fvarde) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {mlrid, nr, var.varid, var.proc, vinnare, proc, f});
    else
        db.exec(QStringLiteral("UPDATE optval SET varid = ?, proc = ?, vinnare = ?, vinnarproc = ?, fvarde = ? "
                               "WHERE mlrid = ? AND nr = ?"),
                {var.varid, var.proc, vinnare, proc, f, mlrid, nr});
}

MultiResultat EquationMultiOptimizer::kor(const OptKorning &bas, const MultiVal &val)
{
    const Db &db = m_dm.db();
    MultiResultat res;
    const int mlrid = bas.mlrid;
    const int metod = std::clamp(val.metod, 1, 5);
    EquationOptimizer opt(m_dm, m_progress, m_kalla);
    opt.setStatus(metod, status);

    int optstartant = 0;
    const int termer = termrader(mlrid);
    if (termer > 1) {
        // New lines continue after the variables already there: with three of them the first step
        // gets nr 4.
        optstartant = termer - 1;
    } else {
        db.exec(QStringLiteral("DELETE FROM optval WHERE mlrid = ?"), {mlrid});
    }

    // sattstartvarde
    auto huvud = [&](const char *kolumn) {
        return db.scalar(QStringLiteral("SELECT %1 FROM mlr WHERE id = ?").arg(QLatin1String(kolumn)), {mlrid}).toDouble();
    };
    double lastbest = storreArBattre(metod) ? 0 : 999;
    // The refit brings bortfall and antplats in mlr up to date before they serve as the start
    // figure. Methods 2 and 3 keep 999.
    if (termer >= 2) {
        m_progress.setText(QStringLiteral(" Sätter startvärde"));
        OptKorning k = bas;
        k.enbartEkvation = true;
        k.snittvarden = true;
        opt.berakna(k);
        if (metod == 1 || metod == 4)
            lastbest = huvud("bortfall");
        else if (metod == 5)
            lastbest = huvud("antplats");
    }
    res.startvarde = lastbest;

    for (int steg = 1; steg <= val.steg; ++steg) {
        OptKorning test = bas;
        test.enbartEkvation = false;
        test.snittvarden = metod != 1;
        if (opt.testvariabler().isEmpty()) {
            // No candidate is left: the test run would have nothing to try.
            db.exec(QStringLiteral("DELETE FROM optres WHERE mlrid = ?"), {mlrid});
            res.slutPaKandidater = true;
            break;
        }
        if (opt.berakna(test).avbruten) {
            res.avbruten = true;
            break;
        }
        const Val v = valjbasta(mlrid, val);
        // berakna first drops from optvar what the equation already holds. If that empties the
        // list it just refits, optres stays empty and there is nothing to choose.
        if (!v.finns) {
            res.slutPaKandidater = true;
            break;
        }
        double e = v.varde;
        // Method 1 adds the last figure as a percentage of the races: bortfall 40, last figure 40
        // and 200 races give 40 + 20 = 60.
        if (metod == 1) {
            const double antlopp = huvud("antlopp");
            e = antlopp < 1 ? e + 2 : e + lastbest * 100 / antlopp;
        } else if (metod == 3) {
            e = lastbest;
        }
        // An equal figure passes. A worse one ends the run before the term is added, but the
        // pruning of optvar stays done.
        if (storreArBattre(metod) ? e < lastbest : e > lastbest) {
            res.samre = true;
            break;
        }
        // The step is one unit: the new term, the equation refitted with it
        // and its line in the optimisation order, or none of them.
        {
            // berakna opens a transaction of its own inside this one, so Transaction has to allow
            // nesting.
            Transaction steget(db);
            const int radid = m_dm.getlastmlrradid() + 1;
            // The 'A' in manuell lets the refit below write its coefficients to this row.
            db.exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, ?, ?, ?, 'A')"),
                    {radid, mlrid, v.var.varid, v.var.proc});
            OptKorning k = bas;
            k.enbartEkvation = true;
            k.snittvarden = true;
            opt.berakna(k);
            sparaoptval(mlrid, steg + optstartant, v.var);
            // A lost commit answer is asked about at once. A run started
            // again finds a stored term in the equation and tries it no more.
            UnansweredInsert fraga;
            fraga.commit(steget, db, radid, [mlrid, var = v.var](const Db &d, int id) {
                return d.scalar(QStringLiteral("SELECT COUNT(*) FROM mlrrad WHERE id = ? AND mlrid = ? AND varid = ? AND "
                                               "proc = ?"),
                                {id, mlrid, var.varid, var.proc})
                           .toInt()
                    == 1;
            });
        }
        lastbest = e;
        MultiSteg s;
        s.nr = steg + optstartant;
        s.var = v.var;
        s.varde = e;
        s.vinnare = int(huvud("bortfall"));
        const double antlopp = huvud("antlopp");
        s.vinnarproc = antlopp > 0 ? s.vinnare * 100.0 / antlopp : 0;
        s.fvarde = huvud("fvarde");
        res.steg << s;
    }
    res.lastbestvalue = lastbest;
    m_progress.setText(res.avbruten ? QStringLiteral(" Multioptimering avbruten") : QStringLiteral(" Multioptimering klar"));
    return res;
}
