/*
 * Fits linear regressions on the starts of run races and stores the result with the equation, then
 * counts how often the fitted equation picks the winner. berakna, regression2 and beraknaalla lead
 * to nollaOchPassa, which holds one transaction around passa. passa loads the observations into
 * the solver, stores the coefficients and lets snittberak score each selected race through
 * ranktalberak. The races already counted as won are shared through m_vinnareFor and m_vinnare,
 * which must follow the table when a transaction goes back. winestalla takes a separate path: it
 * works from ranks already stored on the starts and turns them into win percentages and odds.
 */
#include "EquationFitter.h"
#include "SameSession.h"
#include "RaceRanking.h"
#include "Clock.h"
#include "DivisionExclusion.h"
#include "EquationLookups.h"
#include "Progress.h"
#include "SafeSave.h"
#include "SvenskaTal.h"
#include "TRanks.h"
#include "Tdm.h"
#include "UnansweredInsert.h"
#include "UnitLib.h"
#include "tmlr.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QTextStream>

#include <cfenv>
#include <cmath>
#include <vector>

namespace {

// Dates are kept as yyyy-MM-dd text, so comparing texts compares dates. A start date at or before
// this one sets no lower limit in the selections below, and a head stored without a start date
// gets this value.
const QString Tidigast = QStringLiteral("1994-01-01");

// One term row of an equation.
struct TermRad
{
    // Key of the row in mlrrad; the fit writes its figures back by it.
    int id = 0;
    EquationTerm term;
    // "A" marks a row the fit computes. A row with another value is left out of the regression,
    // but snittberak still scores with its stored coefficient.
    QString manuell;
};

// The order by id matters: passa lets a term's place in this list decide its column in the solver
// and in the answer. Empty numbers are read as 0.
QList<TermRad> lasTermer(const Db &db, int mlrid)
{
    QList<TermRad> out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT id, varid, proc, medel, bvarde, manuell FROM mlrrad WHERE mlrid = ? ORDER BY id"), {mlrid});
    while (q.next()) {
        TermRad r;
        r.id = q.value(0).toInt();
        r.term.varid = q.value(1).toInt();
        r.term.proc = q.value(2).toString();
        r.term.medel = q.value(3).toDouble();
        r.term.bvarde = q.value(4).toDouble();
        r.manuell = q.value(5).toString();
        out << r;
    }
    return out;
}

QString sparadesInte(const QString &nycklar, const DbError &e)
{
    return QStringLiteral("Ekvationen %1 sparades inte: %2").arg(nycklar, e.text());
}

// Rounds to the nearest integer with halves going to the even one: 2.5 gives 2 and 3.5 gives 4.
// nearbyint follows the thread's current rounding mode, so the mode is set for the call and put
// back afterwards.
int narmasteJamna(long double v)
{
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const long double r = std::nearbyint(v);
    if (mode != FE_TONEAREST)
        std::fesetround(mode);
    return int(r);
}

// The statement must give prog the alias p, or the column is not found.
QString kolumn(int n)
{
    // n is 1..99 (EquationTerm::variabel): the column comes from this fixed pattern only.
    return QStringLiteral("p.v%1").arg(n);
}

// Where the user gets the empty variables `tomma` ("v11") filled: the register
// figures of a run race come from the total statistics, as they stood before
// it; the horse's earnings only from an update before the race, since today's
// register holds the race's own prize.
QString varFylls(const QStringList &tomma)
{
    // A variable in neither list adds nothing to the text, so the result may be empty even when
    // `tomma` is not.
    static const QList<int> statistik{1, 2, 3, 4, 5, 6, 13, 14, 23, 24, 35, 36, 37, 38, 44, 45};
    static const QList<int> fore{10, 11, 12};
    QStringList avStatistik, baraFore;
    for (const QString &v : tomma) {
        // "v11" gives 11: the leading letter is cut before the number is read.
        const int n = QStringView(v).mid(1).toInt();
        if (statistik.contains(n))
            avStatistik << v;
        else if (fore.contains(n))
            baraFore << v;
    }
    QString text;
    if (!avStatistik.isEmpty())
        text += QStringLiteral(" %1 fylls för lopp med resultat av Underhåll → Totalstatistik; är perioden redan beräknad, "
                               "töm först dess datum i Underhåll → Beräkningsdatum.")
                    .arg(avStatistik.join(QStringLiteral(", ")));
    if (!baraFore.isEmpty())
        text += QStringLiteral(" %1 fylls bara av Underhåll → Uppdatering före loppet och kan inte räknas fram efteråt.")
                    .arg(baraFore.join(QStringLiteral(", ")));
    return text;
}

// The placing as the fit's dependent value.
double placvarde(const QString &plac, const Tdm &dm)
{
    // Text that is no number counts as unplaced, as does the number 0 further down. A "1" takes
    // the settings' value for a winner, and another number, such as "3", enters as it is.
    if (!numerisk(plac))
        return dm.oplacerad;
    const double v = texttilltal(plac);
    if (v == 1)
        return dm.placvinnare;
    if (v == 0)
        return dm.oplacerad;
    return v;
}

// A term as the user picked it in the variable list: its column, squared or
// as a share of the race's sum.
QString termnamn(const EquationTerm &t)
{
    // The square of variable 7 as a share gives "v7 i kvadrat i %".
    QString n = QStringLiteral("v%1").arg(t.variabel());
    if (t.kvadrat())
        n += QStringLiteral(" i kvadrat");
    if (t.procent())
        n += QStringLiteral(" i %");
    return n;
}

} // namespace

// "Z" in a key means that the key sets no condition, so four of them select on neither start
// method, distance, class nor track. passa chooses its date and placing conditions by this.
bool EquationSelection::total() const
{
    return startsatt == QLatin1String("Z") && distans == QLatin1String("Z") && division == QLatin1String("Z")
           && bana == QLatin1String("Z");
}

// Gives an empty text without conditions, so it can be appended to a statement as it is. The
// placeholders are positional: whoever adds to delar must add its values to varden in the same
// order.
QString EquationFitter::Villkor::where() const
{
    return delar.isEmpty() ? QString() : QStringLiteral(" WHERE ") + delar.join(QStringLiteral(" AND "));
}

EquationFitter::EquationFitter(Tdm &dm, Progress &progress)
    : m_dm(dm)
    , m_progress(progress)
{
}

// An empty text becomes "_", so "no classes left out" has one written form when heads are compared
// and stored.
QString EquationFitter::stadaBortdivision(const QString &text)
{
    const QString s = versaler(text.trimmed());
    return s.isEmpty() ? QStringLiteral("_") : s;
}

QString EquationFitter::idag() const
{
    return Clock::instance().today().toString(QStringLiteral("yyyy-MM-dd"));
}

// The flag for today wins over a stored end date, and an empty end date also means today.
QString EquationFitter::tomDatum(const EquationSelection &sel) const
{
    return sel.tomidag || sel.tom.isEmpty() ? idag() : sel.tom;
}

// Adds one condition per key that is not "Z", then one for the excluded classes. `tvl` is the
// alias of the race table and goes into the statement as text, so it must come from the code; the
// key values are bound. With startsatt "A" and the other keys "Z" the result is the single
// condition "t.startsatt = ?".
void EquationFitter::nycklarOchKlasser(Villkor &v, const EquationSelection &sel, const char *tvl) const
{
    const QString t = QString::fromLatin1(tvl);
    const std::pair<const char *, QString> nycklar[] = {
        {"startsatt", sel.startsatt}, {"distans", sel.distans}, {"division", sel.division}, {"bana", sel.bana}};
    for (const auto &[namn, varde] : nycklar) {
        if (varde == QLatin1String("Z"))
            continue;
        v.delar << QStringLiteral("%1.%2 = ?").arg(t, QLatin1String(namn));
        v.varden << varde;
    }
    // The classes left out ("_" stands for none); a race without a class stays an observation.
    const QStringList klasser = DivisionExclusion::letters(stadaBortdivision(sel.bortdivision));
    // The number of classes given to the condition and the number of values bound after it must
    // agree.
    if (!klasser.isEmpty()) {
        v.delar << DivisionExclusion::condition(t + QStringLiteral(".division"), klasser.size());
        for (const QString &k : klasser)
            v.varden << k;
    }
}

// Returns 0 when no head has these keys, and the lowest id when several do. The period is not part
// of the comparison, so a fit over another period reuses the same head. The excluded classes are
// bound twice because "_" must also find heads where the column is NULL or empty.
int EquationFitter::befintligtHuvud(const QString &typ, const EquationSelection &sel) const
{
    const QString bort = stadaBortdivision(sel.bortdivision);
    const QVariant id = m_dm.db().scalar(
        QStringLiteral("SELECT id FROM mlr WHERE ekvgrp = ? AND typ = ? AND startsatt = ? AND distans = ? AND division = ? "
                       "AND bana = ? AND (bortdivision = ? OR (? = '_' AND (bortdivision IS NULL OR bortdivision = ''))) "
                       "ORDER BY id LIMIT 1"),
        {m_dm.ekvgrp, typ.toInt(), sel.startsatt, sel.distans, sel.division, sel.bana, bort, bort});
    return id.isValid() ? id.toInt() : 0;
}

// Called inside the transaction of nollaOchPassa, so that a head does not remain when its fit
// cannot be stored. The end date written is the one in force, which is today when the period runs
// to today.
int EquationFitter::nyttHuvud(const QString &typ, const EquationSelection &sel)
{
    const int nytt = m_dm.getlastmlrid() + 1;
    m_dm.db().exec(QStringLiteral("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, "
                                  "berakfromdatum, beraktomdatum, dagensdatum) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                   {nytt, m_dm.ekvgrp, typ.toInt(), sel.startsatt, sel.distans, sel.division, sel.bana,
                    stadaBortdivision(sel.bortdivision), sel.from, tomDatum(sel), sel.tomidag ? 1 : 0});
    return nytt;
}

// Changes the caller's selection: the classes are cleaned, and a period that starts after its end
// is made to run to today. The caller sees the moved date in `sel` and in tomAndrad.
FitOutcome EquationFitter::berakna(EquationSelection &sel)
{
    sel.bortdivision = stadaBortdivision(sel.bortdivision);
    // Must be worked out before sel.tom is overwritten below, since nollaOchPassa needs to know
    // that the stored head has to change too.
    const bool flyttad = sel.from > tomDatum(sel);
    if (flyttad) {
        sel.tom = idag();
        sel.tomidag = true;
    }
    const QString typ = QString::number(m_dm.beroende);
    return nollaOchPassa(befintligtHuvud(typ, sel), sel, flyttad, typ);
}

// An mlrid of 0 asks for a new head, and `typ` is used in that case alone. DbError does not leave
// this method: it comes back as the status SparadesInte with a message, which lets beraknaalla go
// on with the next equation.
FitOutcome EquationFitter::nollaOchPassa(int mlrid, EquationSelection &sel, bool flyttad, const QString &typ, bool nolla)
{
    // The emptied list of races won belongs with the fit that fills it again:
    // a fit that cannot be stored leaves the old list beside the old figures.
    // A fit that ends early for want of observations keeps the emptied list.
    // A head made for the fit is stored with it, its constant and its figures,
    // or not at all.
    const Db &db = m_dm.db();
    FitOutcome o;
    // Remembered here because mlrid is overwritten with the new id, while the error paths still
    // need to know that the head was made by this fit.
    const bool nytt = mlrid == 0;
    UnansweredInsert fraga;
    try {
        // passa opens a Transaction of its own inside this one, and the result is kept for good
        // with the commit at the end of this block.
        Transaction tr(db);
        if (nytt)
            mlrid = nyttHuvud(typ, sel);
        // passa writes the end date for a completed fit but not the flag dagensdatum. Storing both
        // here keeps the head in step with `sel` also when the fit ends early.
        if (flyttad)
            db.exec(QStringLiteral("UPDATE mlr SET beraktomdatum = ?, dagensdatum = 1 WHERE id = ?"), {idag(), mlrid});
        if (nolla)
            db.exec(QStringLiteral("DELETE FROM vinnare WHERE mlrid = ?"), {mlrid});
        m_vinnareFor = mlrid;
        m_vinnare.clear();
        o = passa(mlrid, sel);
        // Returning without a commit takes back the new head and the emptied list. The id of a
        // head that no longer exists must not reach the caller, hence the 0.
        if (o.status == FitOutcome::SparadesInte) {
            if (nytt)
                o.mlrid = 0;
            return o;
        }
        // After a lost commit answer the server is asked whether it holds
        // what this fit wrote, so that a stored fit is not said to be lost.
        fraga.commit(tr, db, mlrid, harSparat(o, sel, nytt, nolla));
    } catch (const DbError &e) {
        // The list in memory may hold races whose rows went back. With 0 here sparavinnare reads
        // the table again the next time it is asked about an equation.
        m_vinnareFor = 0;
        m_vinnare.clear();
        o = FitOutcome{};
        // A new head's id is dropped when it is known not to be stored. While the commit is
        // unanswered the head may exist, so its id is kept.
        o.mlrid = nytt && !fraga.pending() ? 0 : mlrid;
        o.nycklar = sel.startsatt + sel.distans + sel.division + sel.bana;
        o.status = FitOutcome::SparadesInte;
        // Not known whether it was stored: the text says so, not that it was not.
        o.meddelande = fraga.pending() ? QStringLiteral("Ekvationen %1: %2").arg(o.nycklar, e.text())
                                       : sparadesInte(o.nycklar, e);
        m_progress.setText(QString());
        m_progress.finish();
        return o;
    }
    o.tomAndrad = flyttad;
    return o;
}

// Builds the question that tells a stored fit from a lost one. Everything it needs is copied in,
// and it reads through the Db it is handed, so it does not depend on this object's connection or
// on locals of the fit.
UnansweredInsert::Holds EquationFitter::harSparat(const FitOutcome &o, const EquationSelection &sel, bool nytt,
                                                  bool nolla) const
{
    const int ekvgrp = m_dm.ekvgrp;
    const QString dag = idag();
    return [o, sel, nytt, nolla, ekvgrp, dag](const Db &d, int mlrid) {
        // A head made by this fit: with its keys, not one another client made under the id since.
        if (nytt
            && d.scalar(QStringLiteral("SELECT COUNT(*) FROM mlr WHERE id = ? AND ekvgrp = ? AND startsatt = ? AND "
                                       "distans = ? AND division = ? AND bana = ?"),
                        {mlrid, ekvgrp, sel.startsatt, sel.distans, sel.division, sel.bana})
                       .toInt()
                   != 1)
            return false;
        // The F value is compared with a relative tolerance, since a stored floating-point number
        // need not come back bit for bit. For 25 the margin is 2.5e-8; below 1 it stays at 1e-9.
        if (o.status == FitOutcome::Klar)
            return d.scalar(QStringLiteral("SELECT COUNT(*) FROM mlr WHERE id = ? AND antal = ? AND datum = ? AND "
                                           "ABS(fvarde - ?) <= 1e-9 * GREATEST(1, ABS(fvarde))"),
                            {mlrid, o.antal, dag, o.fvarde})
                       .toInt()
                == 1;
        // A fit that ended early wrote the constant and emptied the races won.
        return d.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM mlrrad WHERE mlrid = ? AND varid = 0 AND proc = '_') "
                                       "AND (? = 0 OR NOT EXISTS (SELECT 1 FROM vinnare WHERE mlrid = ?))"),
                        {mlrid, nolla ? 1 : 0, mlrid})
                   .toInt()
            == 1;
    };
}

// Unlike berakna it takes the type from the caller, does not move a reversed period and does not
// delete the stored races won. The type decides which head is found or made; passa still chooses
// the dependent value by m_dm.beroende.
FitOutcome EquationFitter::regression2(const QString &typ, EquationSelection &sel)
{
    sel.bortdivision = stadaBortdivision(sel.bortdivision);
    return nollaOchPassa(befintligtHuvud(typ, sel), sel, false, typ, false);
}

// Runs inside the transaction of nollaOchPassa. It picks the terms, counts the observations, fills
// the solver, checks the answer and stores it. Every early end goes through avbryt; except for
// SparadesInte the caller commits what was written until then, such as the constant row.
FitOutcome EquationFitter::passa(int mlrid, EquationSelection &sel)
{
    const Db &db = m_dm.db();
    FitOutcome o;
    o.mlrid = mlrid;
    o.nycklar = sel.startsatt + sel.distans + sel.division + sel.bana;
    // Works on the outcome above by reference and returns a copy, so fields filled before the
    // call, such as konstantaTermer, go along. It also clears and closes the progress display,
    // which an early end would otherwise leave standing.
    auto avbryt = [&](FitOutcome::Status s, const QString &text) {
        o.status = s;
        o.meddelande = text;
        m_progress.setText(QString());
        m_progress.finish();
        return o;
    };

    // A fit on placings the settings cannot tell apart would be stored as if it meant something.
    if (const QString saknas = placeringSaknas(m_dm); !saknas.isEmpty())
        return avbryt(FitOutcome::PlaceringSaknas, saknas);

    if (!mlrradexist(m_dm, mlrid, 0, QStringLiteral("_")))
        db.exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, ?, 0, '_', 'A')"),
                {m_dm.getlastmlrradid() + 1, mlrid});

    // The fitted terms in row order; the constant row takes the mean of y.
    QList<TermRad> aktiva;
    // 0 means that no constant row is marked "A". With several such rows the one with the lowest
    // id gets the mean.
    int konstantId = 0;
    for (const TermRad &r : lasTermer(db, mlrid)) {
        if (r.manuell != QLatin1String("A"))
            continue;
        if (r.term.konstant()) {
            if (!konstantId)
                konstantId = r.id;
        } else if (r.term.variabel() > 0) {
            aktiva << r;
        }
    }
    if (aktiva.isEmpty())
        return avbryt(FitOutcome::IngaVariabler, QStringLiteral("Det finns inga variabler att beräkna"));

    // A variable and its square read the same column: varid 7 and 207 are two terms but give one
    // entry here. Columns of the statement therefore follow this list, and columns of the solver
    // follow aktiva.
    QList<int> kolumner; // distinct variables, in the order first met
    bool procent = false;
    for (const TermRad &r : aktiva) {
        if (!kolumner.contains(r.term.variabel()))
            kolumner << r.term.variabel();
        // One term in percent form is enough to need the sums of each race; otherwise the sum
        // register is not opened.
        procent = procent || r.term.procent();
    }

    Villkor v;
    nycklarOchKlasser(v, sel, "t");
    const bool harKlasser = stadaBortdivision(sel.bortdivision) != QLatin1String("_");
    // For the total equation with excluded classes the placing is tested row
    // by row, so the count shown includes starts without a placing.
    if (!(sel.total() && harKlasser))
        v.delar << QStringLiteral("p.plac <> ''");
    // Remembers where the conditions on the terms begin, so they can be lifted out again if the
    // selection is empty. They bind no values, so removing them leaves varden in step.
    const qsizetype forsteTerm = v.delar.size();
    for (int n : kolumner)
        v.delar << kolumn(n) + QStringLiteral(" IS NOT NULL");
    const QString tom = tomDatum(sel);
    // For a partial equation the two dates go together: when the start date sets no limit, the end
    // date is not tested either. The total equation tests each on its own and leaves out an end
    // date of today.
    if (!sel.total()) {
        if (sel.from > Tidigast) {
            v.delar << QStringLiteral("t.datum >= ?") << QStringLiteral("t.datum <= ?");
            v.varden << sel.from << tom;
        }
    } else {
        if (sel.from > Tidigast) {
            v.delar << QStringLiteral("t.datum >= ?");
            v.varden << sel.from;
        }
        if (tom != idag()) {
            v.delar << QStringLiteral("t.datum <= ?");
            v.varden << tom;
        }
    }

    m_progress.setText(QStringLiteral(" Öppnar tävlingsregister"));
    // Counted with the same conditions as the reading below, because the number decides how many
    // rows the solver gets room for.
    const int antal =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid") + v.where(), v.varden).toInt();
    if (antal == 0) {
        // Name the terms that leave the selection empty: a user who sees only
        // "Observationer saknas" cannot tell a wrong period from a variable no
        // update has filled.
        Villkor urval = v;
        // With three conditions before the terms and two variables, positions 3 and 4 go, while
        // the date conditions after them stay.
        urval.delar.remove(forsteTerm, kolumner.size());
        const QString fran = QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid");
        QString text = QStringLiteral("Observationer saknas");
        // Without a start even when the terms are ignored, the keys or the period are the cause,
        // and the short message is enough.
        if (db.scalar(fran + urval.where(), urval.varden).toInt() > 0) {
            QStringList tomma;
            // Each variable is tested alone against the selection, so every variable that is empty
            // throughout is named and not just the first.
            for (int n : kolumner) {
                Villkor en = urval;
                en.delar << kolumn(n) + QStringLiteral(" IS NOT NULL");
                if (db.scalar(fran + en.where(), en.varden).toInt() == 0)
                    tomma << QStringLiteral("v%1").arg(n);
            }
            // No variable empty on its own means that they have values in different starts, and no
            // start has them all.
            text += tomma.isEmpty()
                        ? QStringLiteral(": ingen start i urvalet har värden för alla termer samtidigt")
                        : QStringLiteral(": ingen start i urvalet har värde för ") + tomma.join(QStringLiteral(", ")) + u'.'
                              + varFylls(tomma);
        }
        return avbryt(FitOutcome::ObservationerSaknas, text);
    }
    // One step more than there are starts: it covers the solution and the storing, and finish
    // closes it.
    m_progress.start(QStringLiteral(" Antal i beräkn. %1").arg(antal), antal + 1);

    RaceSumReader summor(m_dm);
    if (procent)
        summor.forbered(sel.from, QStringLiteral(" Öppnar summaregister"),
                        [this](const QString &text) { m_progress.setText(text); });

    // These three take positions 0 to 2 in the result, so the variables begin at 3. A column added
    // here moves that offset in the loop below.
    QStringList valda{QStringLiteral("p.tvlid"), QStringLiteral("p.tidsplac"), QStringLiteral("p.plac")};
    for (int n : kolumner)
        valda << kolumn(n);
    // The order by race keeps the starts of a race together, which lets the loop read the sums
    // once per race.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM prog p JOIN tvl t ON t.id = p.tvlid").arg(valda.join(u','))
                              + v.where() + QStringLiteral(" ORDER BY p.tvlid, p.id"),
                          v.varden);

    const int k = int(aktiva.size());
    // The rows are written straight into the solver's table; the count
    // announces its size, and a start that is dropped leaves its row to the next.
    tmlr mlr;
    // One column for the dependent value and one per term.
    mlr.initiera(k + 1, antal);
    int forraLopp = -1;
    RaceSums sums;
    // A term with one value for every start kept explains nothing and leaves
    // the fit without an F value: kept apart, it can be named.
    std::vector<long double> forstaVarde(std::size_t(k), 0);
    std::vector<char> konstant(std::size_t(k), 1);
    bool forstaRad = true;
    // The sums of each race are read under the walk of the starts.
    const SameSession sessionen(db);
    while (sessionen.next(q)) {
        // Stands before the tests that drop a start, since the announced count includes those
        // starts.
        m_progress.advance();
        const int tvlid = q.value(0).toInt();
        // Starts of the same race share the sums read for its first start. forraLopp begins at -1
        // so that the first race is read too.
        if (procent && tvlid != forraLopp)
            sums = summor.las(tvlid);
        forraLopp = tvlid;
        const QString plac = q.value(2).toString().trimmed();
        // Reached when the placing was left out of the conditions, and for a placing of blanks
        // alone.
        if (plac.isEmpty())
            continue;
        long double *rad = mlr.nastarad();
        // Column 0 is the dependent value: the placing for type 1, otherwise the time placing.
        if (m_dm.beroende == 1) {
            rad[0] = placvarde(plac, m_dm);
        } else {
            // A placed start whose time placing was never worked out enters
            // as an empty number does: 0.
            rad[0] = q.value(1).isNull() ? 0.0 : q.value(1).toDouble();
        }
        bool med = true;
        for (int i = 0; i < k && med; ++i) {
            const EquationTerm &term = aktiva[i].term;
            // The term's column is found through its variable. With the variables 7 and 12
            // selected, both v12 and its square read position 4.
            const QVariant x = q.value(3 + int(kolumner.indexOf(term.variabel())));
            if (x.isNull()) {
                med = false;
                break;
            }
            // A square needs the sum of squares and a plain term the plain sum; a race may have
            // one without the other.
            if (term.procent() && !(term.kvadrat() ? sums.harKvadrat : sums.harSumma)) {
                // Without the race's sums the share cannot be formed: such a
                // start would enter with a value of another scale.
                med = false;
                break;
            }
            bool skalbar = true;
            rad[i + 1] = termvarde(term, x.toLongLong(), sums, skalbar);
        }
        // Just the starts that are kept are compared, since a value in a dropped start does not
        // reach the solver.
        if (med) {
            for (int i = 0; i < k; ++i) {
                if (forstaRad)
                    forstaVarde[std::size_t(i)] = rad[i + 1];
                else if (rad[i + 1] != forstaVarde[std::size_t(i)])
                    konstant[std::size_t(i)] = 0;
            }
            forstaRad = false;
            // Without this call the next start overwrites the row.
            mlr.behall();
        }
    }

    // May be lower than the count, as starts without a placing, a value or sums were dropped.
    const int n = mlr.laddat();
    // The fit estimates k coefficients and a constant, and one observation more is needed to leave
    // a degree of freedom for the residual. Three terms need at least 5 starts.
    if (n < k + 2)
        return avbryt(FitOutcome::ForFaObservationer,
                      QStringLiteral("För få obserbationer (%1) för regressionsberäkning").arg(n));

    // The table was sized for all starts counted; the solver must be told how many rows were
    // filled before it runs.
    mlr.setnrofobs(n);
    const vector *svar = mlr.regression();
    if (!svar || !mlr.gaussok || mlr.fvalue == 0) {
        QStringList namn;
        // Constant terms are collected both by row id, for the caller, and by name, for the
        // message.
        for (int i = 0; i < k; ++i)
            if (konstant[std::size_t(i)]) {
                o.konstantaTermer << aktiva[i].id;
                namn << QStringLiteral("%1 (alltid %2)")
                            .arg(termnamn(aktiva[i].term),
                                 SvenskaTal::varsiffror(double(forstaVarde[std::size_t(i)]), 6));
            }
        // No constant term was found, so the cause is not known here. Terms that depend linearly
        // on each other can give this as well.
        if (namn.isEmpty())
            return avbryt(FitOutcome::FvardeNoll, QStringLiteral("Fvärde = 0"));
        return avbryt(FitOutcome::FvardeNoll,
                      QStringLiteral("Fvärde = 0: %1 har samma värde för alla %2 starter i urvalet och förklarar "
                                     "ingenting. Ta bort %3 (\"Ta bort variabler\" → \"Markerad variabel\") eller "
                                     "välj ett annat urval.")
                          .arg(namn.join(QStringLiteral(", ")))
                          .arg(n)
                          .arg(namn.size() == 1 ? QStringLiteral("termen") : QStringLiteral("termerna")));
    }

    QList<int> ids;
    QList<long double> b, medel, se, t;
    // The answer's rows 0 to 3 are coefficient, mean, se and t. Index 0 in each row belongs to the
    // constant or the dependent value, so term i stands at i + 1.
    for (int i = 0; i < k; ++i) {
        ids << aktiva[i].id;
        b << (*svar)[0][std::size_t(i + 1)];
        medel << (*svar)[1][std::size_t(i + 1)];
        se << (*svar)[2][std::size_t(i + 1)];
        t << (*svar)[3][std::size_t(i + 1)];
    }
    // Coefficients, head figures and races won are kept together or not at
    // all: a window must never show an equation as fitted that was not stored.
    try {
        Transaction tr(db);
        sparakoefficienter(ids, b, medel, se, t, konstantId, (*svar)[1][0]);
        o.antal = n;
        o.fvarde = double(mlr.fvalue);
        // The end date stored is the one the fit used, so a period that runs to today shows the
        // day of the fit.
        db.exec(QStringLiteral("UPDATE mlr SET antal = ?, datum = ?, fvarde = ?, beraktomdatum = ? WHERE id = ?"),
                {n, idag(), o.fvarde, tom, mlrid});
        m_progress.finish();

        if (sel.beraknavinnare) {
            m_progress.setText(QStringLiteral(" Beräknar antal vinnare"));
            // Must come after sparakoefficienter: snittberak reads the terms from the table again
            // and would otherwise score with the coefficients of the previous fit.
            o.utvardering = snittberak(mlrid, sel);
            o.utvarderad = true;
            // The number of races won goes into the column bortfall, from which winproc forms its
            // percentage.
            db.exec(QStringLiteral("UPDATE mlr SET bortfall = ?, antal = ?, antlopp = ?, snittodds = ?, platsodds = ?, "
                                   "antplats = ? WHERE id = ?"),
                    {o.utvardering.sumvinnare, n, o.utvardering.antlopp, o.utvardering.snittodds,
                     o.utvardering.platsodds, o.utvardering.antplats, mlrid});
        }
        tr.commit();
    } catch (const DbError &e) {
        // The list of races won held in memory went back with the transaction.
        m_vinnareFor = 0;
        m_vinnare.clear();
        // avbryt returns the same outcome, so figures that went back with the transaction are
        // cleared first.
        o.antal = 0;
        o.fvarde = 0;
        o.utvarderad = false;
        o.utvardering = Evaluation{};
        return avbryt(FitOutcome::SparadesInte, sparadesInte(o.nycklar, e));
    }
    m_progress.setText(QString());
    return o;
}

// The lists run in parallel: position i in each belongs to the row id aktiva[i]. Significance is
// taken from the size of t without its sign. The constant row gets the mean of the dependent value
// and the sign "_", and its coefficient is left untouched.
void EquationFitter::sparakoefficienter(const QList<int> &aktiva, const QList<long double> &b,
                                        const QList<long double> &medel, const QList<long double> &se,
                                        const QList<long double> &t, int konstantId, long double medelY)
{
    const Db &db = m_dm.db();
    for (int i = 0; i < aktiva.size(); ++i)
        db.exec(QStringLiteral("UPDATE mlrrad SET bvarde = ?, medel = ?, varians = ?, tvarde = ?, sign = ? WHERE id = ?"),
                {double(b[i]), double(medel[i]), double(se[i]), double(t[i]), signifikans(double(std::fabs(t[i]))),
                 aktiva[i]});
    if (konstantId)
        db.exec(QStringLiteral("UPDATE mlrrad SET medel = ?, sign = '_' WHERE id = ?"), {double(medelY), konstantId});
}

// Returns true when the race is new in the equation's list, and false when it was already counted.
// The list is read once per equation and then kept in memory, so scoring many races does not ask
// the table each time.
bool EquationFitter::sparavinnare(int mlrid, int tvlid, int spar)
{
    if (m_vinnareFor != mlrid) {
        m_vinnareFor = mlrid;
        m_vinnare.clear();
        QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT tvlid FROM vinnare WHERE mlrid = ?"), {mlrid});
        while (q.next())
            m_vinnare.insert(q.value(0).toInt());
    }
    if (m_vinnare.contains(tvlid))
        return false;
    // A race counts as won only once its line in the list is written.
    m_dm.db().exec(QStringLiteral("INSERT INTO vinnare (mlrid, tvlid, spar) VALUES (?, ?, ?)"), {mlrid, tvlid, spar});
    m_vinnare.insert(tvlid);
    return true;
}

// Scores the starts of one race and tells whether the start ranked first won or was placed. No
// starts give an outcome of zeros. The score goes into pvalue or tidsrank by the dependent
// variable, the same choice that TRanks is constructed with.
RaceOutcome EquationFitter::ranktalberak(int mlrid, int tvlid, const EquationScorer &scorer,
                                         const QList<RaceStart> &starts, const RaceSums &sums)
{
    RaceOutcome o;
    if (starts.isEmpty())
        return o;
    const bool placering = m_dm.beroende == 1;
    TRanks ranks(m_dm.beroende);
    double lagsta = 0;
    for (const RaceStart &s : starts) {
        const double varde = scorer.varde(s.vars, sums);
        auto r = std::make_unique<TRank>();
        r->id = s.id;
        r->nr = qint16(s.spar);
        (placering ? r->pvalue : r->tidsrank) = varde;
        r->klar = 0;
        r->plac = s.plac.trimmed();
        r->odds = s.odds;
        r->platsodds = s.platsodds;
        // The first start sets the lowest value, whatever its sign, so the test must stand before
        // Add.
        if (ranks.Count() == 0 || varde < lagsta)
            lagsta = varde;
        ranks.Add(std::move(r));
    }
    // Moves the scores so that the lowest becomes 1 and the distances stay. Scores of -0.5, 0.2
    // and 1 become 1, 1.7 and 2.5. This needs a pass of its own, as the lowest is known once all
    // are scored.
    for (int i = 0; i < ranks.Count(); ++i) {
        TRank *r = ranks.GetObject(i);
        (placering ? r->pvalue : r->tidsrank) += 1 - lagsta;
    }
    auto vardet = [&](const TRank *r) { return placering ? r->pvalue : r->tidsrank; };

    for (int i = 0; i < ranks.Count(); ++i) {
        const TRank *r = ranks.GetObject(i);
        if (r->plac != QLatin1String("1") || ranks.vinnarrank(vardet(r)) != 1)
            continue;
        // In a dead heat with equal scores two winners can both rank first. The second call
        // returns false, so the race counts once, with the odds of the first.
        if (sparavinnare(mlrid, tvlid, r->nr)) {
            o.intvinnare = 1;
            o.intodds = r->odds;
        }
    }
    int platser = 0;
    int summa = 0;
    for (int i = 0; i < ranks.Count(); ++i) {
        const TRank *r = ranks.GetObject(i);
        // Placings are compared as text, so "1", "2" and "3" count and everything else does not.
        const bool placerad =
            r->plac == QLatin1String("1") || r->plac == QLatin1String("2") || r->plac == QLatin1String("3");
        if (!placerad || ranks.vinnarrank(vardet(r)) != 1)
            continue;
        o.intplats = 1;
        summa += r->platsodds;
        ++platser;
    }
    // Several placed starts sharing the first rank give the mean of their place odds in whole
    // numbers: 15 and 20 give 17.
    if (platser > 0)
        o.intplatsodds = summa / platser;
    return o;
}

// Scores every selected race with the stored coefficients and sums up the hits. The caller must
// have stored the terms first. Races are limited by the start date but not by sel.tom.
Evaluation EquationFitter::snittberak(int mlrid, const EquationSelection &sel)
{
    const Db &db = m_dm.db();
    Evaluation e;

    QList<EquationTerm> termer;
    bool procent = false;
    // Takes all term rows, including those not marked "A", because a coefficient entered by hand
    // belongs to the score even though it was not fitted.
    for (const TermRad &r : lasTermer(db, mlrid)) {
        termer << r.term;
        procent = procent || (r.term.procent() && r.term.variabel() > 0);
    }
    const EquationScorer scorer(termer, EquationScorer::Negativa::HoppaOver);
    RaceSumReader summor(m_dm);
    if (procent)
        summor.forbered(sel.from, QStringLiteral(" Öppnar summaregister"),
                        [this](const QString &text) { m_progress.setText(text); });

    Villkor v;
    nycklarOchKlasser(v, sel, "t");
    // One start with a placing is enough to select the race. The alias p2 keeps this test apart
    // from p, which reads all the starts.
    v.delar << QStringLiteral("p2.plac <> ''");
    if (sel.from > Tidigast) {
        v.delar << QStringLiteral("t.datum >= ?");
        v.varden << sel.from;
    }

    m_progress.setText(QStringLiteral(" Beräknar antal vinnare"));
    // Counts starts with a placing, so the loop below advances the display for those starts alone.
    const int antal =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog p2 JOIN tvl t ON t.id = p2.tvlid") + v.where(), v.varden)
            .toInt();
    m_progress.start(QStringLiteral(" Antal i beräkning %1").arg(antal), antal);

    // Six fixed columns come first, which is why the variables are read from position 6. v25 is
    // read as the win odds and v28 as the place odds.
    QStringList valda{QStringLiteral("p.id"), QStringLiteral("p.tvlid"), QStringLiteral("p.spar"),
                      QStringLiteral("p.plac"), QStringLiteral("p.v25"), QStringLiteral("p.v28")};
    for (int n : scorer.variabler())
        valda << kolumn(n);
    // Every start of each selected race is scored, with or without a placing.
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM prog p JOIN (SELECT DISTINCT p2.tvlid FROM prog p2 "
                                         "JOIN tvl t ON t.id = p2.tvlid%2) urval ON urval.tvlid = p.tvlid "
                                         "ORDER BY p.tvlid, p.id")
                              .arg(valda.join(u','), v.where()),
                          v.varden);

    int winodds = 0;
    int placeodds = 0;
    QList<RaceStart> lopp;
    int loppid = -1;
    // Scores the race collected so far and empties the list. It must run before loppid changes,
    // since it reads the sums by that id, and once more after the loop for the last race. The call
    // at the first row finds an empty list and does nothing.
    auto avsluta = [&] {
        if (lopp.isEmpty())
            return;
        const RaceSums sums = procent ? summor.las(loppid) : RaceSums();
        const RaceOutcome r = ranktalberak(mlrid, loppid, scorer, lopp, sums);
        ++e.antlopp;
        e.sumvinnare += r.intvinnare;
        e.antplats += r.intplats;
        placeodds += r.intplatsodds;
        // The winner's odds count just for races newly entered in the list, in step with
        // sumvinnare, which divides them below.
        if (r.intvinnare == 1)
            winodds += r.intodds;
        lopp.clear();
    };
    const QList<int> &variabler = scorer.variabler();
    while (q.next()) {
        const int tvlid = q.value(1).toInt();
        if (tvlid != loppid) {
            avsluta();
            loppid = tvlid;
        }
        RaceStart s;
        s.id = q.value(0).toInt();
        s.spar = q.value(2).toInt();
        s.plac = q.value(3).toString();
        s.odds = q.value(4).toInt();
        s.platsodds = q.value(5).toInt();
        for (int i = 0; i < variabler.size(); ++i) {
            const QVariant x = q.value(6 + i);
            // An empty column also reads as the number 0, so the flag is what tells the scorer a
            // missing value from a real 0.
            s.vars.tom[std::size_t(variabler[i])] = x.isNull();
            s.vars.v[std::size_t(variabler[i])] = x.toLongLong();
        }
        if (!s.plac.trimmed().isEmpty())
            m_progress.advance();
        lopp << s;
    }
    avsluta();

    // Mean odds per race won: wins at 30 and 50 give 40. Without a win the division is skipped.
    if (e.sumvinnare > 0)
        e.snittodds = double(winodds) / e.sumvinnare;
    if (e.antplats > 0)
        e.platsodds = double(placeodds) / e.antplats;
    m_progress.finish();
    return e;
}

// Reads all heads into a list before any of them is computed, so the walk does not depend on rows
// that the fits change. The setting for winners is read once and applies to the whole group.
QList<EquationFitter::Huvud> EquationFitter::gruppensHuvuden() const
{
    const Db &db = m_dm.db();
    QList<Huvud> huvuden;
    const bool vinnare = db.scalar(QStringLiteral("SELECT beraknavinnare FROM installning WHERE id = 1")).toInt() == 1;
    QSqlQuery q = db.exec(QStringLiteral("SELECT id, startsatt, distans, division, bana, bortdivision, "
                                         "berakfromdatum, beraktomdatum, dagensdatum FROM mlr "
                                         "WHERE ekvgrp = ? AND typ = ? ORDER BY id"),
                          {m_dm.ekvgrp, m_dm.beroende});
    while (q.next()) {
        Huvud h;
        h.id = q.value(0).toInt();
        h.sel.startsatt = q.value(1).toString();
        h.sel.distans = q.value(2).toString();
        h.sel.division = q.value(3).toString();
        h.sel.bana = q.value(4).toString();
        h.sel.bortdivision = q.value(5).toString();
        const QDate from = q.value(6).toDate();
        const QDate tom = q.value(7).toDate();
        h.sel.from = from.isValid() ? from.toString(QStringLiteral("yyyy-MM-dd")) : Tidigast;
        // A head without an end date is treated as running to today, even when its flag is not
        // set.
        h.sel.tomidag = q.value(8).toInt() == 1 || !tom.isValid();
        h.sel.tom = tom.isValid() ? tom.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        h.sel.beraknavinnare = vinnare;
        huvuden << h;
    }
    return huvuden;
}

// Each equation has its own transaction, so one that cannot be stored gives an outcome of its own
// and leaves the others. Heads outside the model mask give no outcome, so the list may be shorter
// than the group.
QList<FitOutcome> EquationFitter::beraknaalla(const QString &modell)
{
    QList<Huvud> huvuden = gruppensHuvuden();

    QList<FitOutcome> ut;
    for (Huvud &h : huvuden) {
        m_progress.setText(QStringLiteral(" Beräknar: ") + h.sel.startsatt + QLatin1Char(' ') + h.sel.distans
                           + QLatin1Char(' ') + h.sel.division + QLatin1Char(' ') + h.sel.bana);
        if (!passarmodell(modell, h.sel.startsatt, h.sel.distans, h.sel.division, h.sel.bana))
            continue;
        // The same correction of a reversed period as in berakna, here for a head that exists;
        // nollaOchPassa stores it.
        const bool flyttad = h.sel.from > tomDatum(h.sel);
        if (flyttad) {
            h.sel.tom = idag();
            h.sel.tomidag = true;
        }
        // The head exists, so no type is passed.
        ut << nollaOchPassa(h.id, h.sel, flyttad);
    }
    m_progress.setText(QString());
    return ut;
}

// Returns the number of equations computed. A DbError stops the run, and the equations before it
// keep their new rows since each is committed separately.
int EquationFitter::winestalla(const QString &modell, const QString &hemmapp)
{
    int antal = 0;
    for (const Huvud &h : gruppensHuvuden()) {
        if (!passarmodell(modell, h.sel.startsatt, h.sel.distans, h.sel.division, h.sel.bana))
            continue;
        m_progress.setText(QStringLiteral(" Vinstchans: ") + h.sel.startsatt + QLatin1Char(' ') + h.sel.distans
                           + QLatin1Char(' ') + h.sel.division + QLatin1Char(' ') + h.sel.bana);
        winestberak(h.id, h.sel, hemmapp);
        ++antal;
    }
    m_progress.setText(QString());
    return antal;
}

// Counts starts and winners for each stored rank, turns the win rates into shares of 100 and the
// shares into odds, and replaces the equation's rows in winest. The ranks must already stand on
// the starts. Returns the number of starts counted.
int EquationFitter::winestberak(int mlrid, const EquationSelection &sel, const QString &hemmapp)
{
    const Db &db = m_dm.db();
    // The type is taken from the head and not from the active setting. Type 1, or a head that is
    // not found, uses the placing rank; other types use the time rank.
    const QVariant typ = db.scalar(QStringLiteral("SELECT typ FROM mlr WHERE id = ?"), {mlrid});
    const QString rank = typ.isValid() && typ.toInt() != 1 ? QStringLiteral("p.ranktid") : QStringLiteral("p.rank");

    Villkor v;
    nycklarOchKlasser(v, sel, "t");
    v.delar << QStringLiteral("p.plac <> ''");
    if (sel.from > Tidigast) {
        v.delar << QStringLiteral("t.datum >= ?");
        v.varden << sel.from;
    }
    // Leaves out starts with rank 0 and starts without a rank, so they form no group of their own.
    v.delar << rank + QStringLiteral(" > 0");

    const int antal =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM prog p JOIN tvl t ON t.id = p.tvlid") + v.where(), v.varden).toInt();
    m_progress.start(QStringLiteral(" Antal i beräkning %1").arg(antal), antal);

    // Built once, so the trace shows the statement that is run.
    const QString sql =
        QStringLiteral("SELECT %1, p.plac FROM prog p JOIN tvl t ON t.id = p.tvlid").arg(rank) + v.where();
    {
        // A trace of the statement for the user; it is rewritten by every run. A trace that cannot be written
        // keeps the last one and does not stop the computation.
        QDir().mkpath(hemmapp);
        // The bound values follow the statement after "--", which makes them a comment if the text
        // is pasted into a database client.
        QStringList varden;
        for (const QVariant &x : v.varden)
            varden << x.toString();
        SafeSave::saveBytes(QDir(hemmapp).filePath(QStringLiteral("vinstchans.txt")),
                            (sql + (varden.isEmpty() ? QString() : QStringLiteral(" -- ") + varden.join(u',')))
                                    .toUtf8()
                                + '\n');
    }

    struct Rad
    {
        int ant = 0;
        int vinnare = 0;
        // Holds the rank's own win rate first and its share of the sum of all rates afterwards.
        long double procent = 0;
        int odds = 0;
    };
    QMap<int, Rad> rader;
    QSqlQuery q = db.exec(sql, v.varden);
    while (q.next()) {
        const int r = q.value(0).toInt();
        // A placing that is no number is replaced by a number other than 1, so the start counts as
        // run but not won.
        QString plac = q.value(1).toString().trimmed();
        if (!numerisk(plac))
            plac = QStringLiteral("9");
        // The first start of a rank creates its row with zeros. The map keeps the ranks in
        // ascending order for the insert.
        Rad &rad = rader[r];
        rad.ant += 1;
        if (texttilltal(plac) == 1)
            rad.vinnare += 1;
        m_progress.advance();
    }

    long double summa = 0;
    for (Rad &r : rader) {
        // Fewer than 10 starts say too little and give 0: 3 winners of 9 give 0, 3 of 10 give 30.
        r.procent = r.ant >= 10 ? (long double)r.vinnare * 100 / r.ant : 0;
        summa += r.procent;
    }
    int storsta = 0;
    for (Rad &r : rader) {
        // Scales the rates to a sum of 100: 40, 20 and 20 become 50, 25 and 25. Their odds are
        // then 20, 40 and 40, from 1000 divided by the share.
        if (r.procent > 0 && summa > 0)
            r.procent = r.procent * 100 / summa;
        // The division needs a share above 0, so a rank without one gets 999 for now.
        r.odds = r.procent != 0 ? narmasteJamna(1000 / r.procent) : 999;
        storsta = std::max(storsta, r.odds);
    }
    // Ranks without a share get the highest odds found, so they do not look better than a rank
    // that has won. A share of 0.5 gives 2000, and then they get 2000 instead of 999.
    for (Rad &r : rader)
        if (r.procent == 0)
            r.odds = storsta;

    // The equation's rows are replaced as a whole or not at all.
    Transaction tr(db);
    // Also clears ranks that no longer occur in the selection, which an update by rank would leave
    // behind.
    db.exec(QStringLiteral("DELETE FROM winest WHERE mlrid = ?"), {mlrid});
    for (auto it = rader.cbegin(); it != rader.cend(); ++it)
        db.exec(QStringLiteral("INSERT INTO winest (mlrid, rank, ant, vinnare, procent, odds) VALUES (?, ?, ?, ?, ?, ?)"),
                {mlrid, it.key(), it->ant, it->vinnare, double(it->procent), it->odds});
    tr.commit();
    m_progress.finish();
    return antal;
}
