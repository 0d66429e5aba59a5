/*
 * Maintains regression equations stored as a head row in mlr and term rows in mlrrad, where the
 * term with varid 0 is the constant. Listing and creating heads depend on dm.ekvgrp and
 * dm.beroende, so those must be set beforehand. A new head is stored together with its constant;
 * terms are then added, removed singly or pruned by the sign of their coefficient. Other functions
 * rate fitted values, build a column list for a query and keep two settings in the installning row
 * with id 1.
 */
#include "EquationEditing.h"
#include "EquationFitter.h"
#include "EquationLookups.h"
#include "EquationReportData.h"
#include "Tdm.h"
#include "Clock.h"
#include "Db.h"
#include "UnansweredInsert.h"

#include <QSqlQuery>
#include <cmath>

namespace {

const QString Datum = QStringLiteral("yyyy-MM-dd");

// Does nothing when the constant exists, so it can be called before any term is added. The new id
// is the highest one plus one.
void skapakonstant(Tdm &dm, int mlrid)
{
    if (!mlrradexist(dm, mlrid, 0, QStringLiteral("_")))
        dm.db().exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, ?, 0, '_', 'A')"),
                     {dm.getlastmlrradid() + 1, mlrid});
}

} // namespace

// The value positions below follow the order of the SELECT list, so a column added in the middle
// shifts the ones after it. A NULL datum, as in a head not yet fitted, becomes an invalid QDate.
QList<RegressionHuvud> regressionshuvuden(Tdm &dm)
{
    QList<RegressionHuvud> out;
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT id, startsatt, distans, division, bana, bortdivision, antal, antlopp, bortfall, antplats, "
                       "bortutdelning, snittodds, platsodds, fvarde, datum, berakfromdatum, beraktomdatum, dagensdatum "
                       "FROM mlr WHERE ekvgrp = ? AND typ = ? ORDER BY id"),
        {dm.ekvgrp, dm.beroende});
    while (q.next()) {
        RegressionHuvud h;
        h.id = q.value(0).toInt();
        h.startsatt = q.value(1).toString();
        h.distans = q.value(2).toString();
        h.division = q.value(3).toString();
        h.bana = q.value(4).toString();
        h.bortdivision = q.value(5).toString();
        h.antal = q.value(6).toInt();
        h.antlopp = q.value(7).toInt();
        h.bortfall = q.value(8).toInt();
        h.antplats = q.value(9).toInt();
        h.bortutdelning = q.value(10).toInt();
        h.snittodds = q.value(11).toDouble();
        h.platsodds = q.value(12).toDouble();
        h.fvarde = q.value(13).toDouble();
        h.datum = q.value(14).toDate();
        h.berakfromdatum = q.value(15).toDate();
        h.beraktomdatum = q.value(16).toDate();
        h.dagensdatum = q.value(17).toInt() == 1;
        out << h;
    }
    return out;
}

// Id 0 is left out because varid 0 denotes the constant, which is not for the user to choose.
QList<Katalogvariabel> variabelkatalog(Tdm &dm)
{
    QList<Katalogvariabel> out;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT id, namn, tkn FROM variab WHERE id <> 0 ORDER BY id"));
    while (q.next())
        out << Katalogvariabel{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
    return out;
}

// The query has no ORDER BY, so callers can't rely on the order of the codes.
QStringList klasskoder(Tdm &dm)
{
    QStringList out;
    QSqlQuery q = dm.db().exec(QStringLiteral("SELECT kod FROM klass"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList banakoder()
{
    return {"Z",  "S",  "Å",  "J",  "AX", "AR", "B",  "BO", "BS", "D",  "E",  "F",  "G",  "H",  "HD",
            "KR", "L",  "MP", "OV", "RO", "RÄ", "SK", "SÄ", "TI", "U",  "VI", "VG", "ÅR", "Ö",  "ÖS"};
}

// Returns an empty string on success, otherwise the message to show. On either refusal id stays 0
// and nothing is written.
QString nytthuvud(Tdm &dm, const QString &startsatt, const QString &distans, const QString &division,
                  const QString &bana, const QString &bortdivision, int &id)
{
    id = 0;
    if (startsatt.trimmed().isEmpty() || distans.trimmed().isEmpty() || division.trimmed().isEmpty()
        || bana.trimmed().isEmpty())
        return QStringLiteral("Urvalsuppgifter måste anges ");
    // The cleaned text serves both the duplicate check and the stored row, so later checks compare
    // like with like.
    const QString bort = EquationFitter::stadaBortdivision(bortdivision);
    if (mlrexist(dm, startsatt, distans, division, bana, bort))
        return QStringLiteral("Ekvationen finns redan ");
    const QString idag = Clock::instance().today().toString(Datum);
    // The head and its constant in one unit. A lost commit answer is asked
    // about at once; a head stored so is found by mlrexist at the next try.
    UnansweredInsert osvarad;
    const Db &db = dm.db();
    const int ekvgrp = dm.ekvgrp;
    // The first callback picks the id, the second writes the rows and the third tells whether they
    // were stored. The third compares the keys as well as the id, because another head may have
    // been given the same highest-plus-one number.
    id = osvarad.insert(
        db, [&dm] { return dm.getlastmlrid() + 1; },
        [&](int nytt) {
            // datum is the day of the last fit: none yet.
            db.exec(QStringLiteral("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, "
                                   "datum, berakfromdatum, beraktomdatum, dagensdatum) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, NULL, '1994-01-01', ?, 1)"),
                    {nytt, ekvgrp, dm.beroende, startsatt, distans, division, bana, bort, idag});
            skapakonstant(dm, nytt);
        },
        [ekvgrp, startsatt, distans, division, bana](const Db &d, int nytt) {
            return d.scalar(QStringLiteral("SELECT COUNT(*) FROM mlr WHERE id = ? AND ekvgrp = ? AND startsatt = ? AND "
                                           "distans = ? AND division = ? AND bana = ?"),
                            {nytt, ekvgrp, startsatt, distans, division, bana})
                       .toInt()
                == 1;
        });
    return QString();
}

// Without a tom date the stored beraktomdatum is left as it was; the other fields are written
// either way.
void sparahuvud(Tdm &dm, int id, const QString &bortdivision, int bortutdelning, const QDate &from,
                const std::optional<QDate> &tom, bool dagensdatum)
{
    if (!tom) {
        dm.db().exec(QStringLiteral("UPDATE mlr SET bortdivision = ?, bortutdelning = ?, berakfromdatum = ?, "
                                    "dagensdatum = ? WHERE id = ?"),
                     {EquationFitter::stadaBortdivision(bortdivision), bortutdelning, from.toString(Datum),
                      dagensdatum ? 1 : 0, id});
        return;
    }
    dm.db().exec(QStringLiteral("UPDATE mlr SET bortdivision = ?, bortutdelning = ?, berakfromdatum = ?, "
                                "beraktomdatum = ?, dagensdatum = ? WHERE id = ?"),
                 {EquationFitter::stadaBortdivision(bortdivision), bortutdelning, from.toString(Datum),
                  tom->toString(Datum), dagensdatum ? 1 : 0, id});
}

void taborthuvud(Tdm &dm, int id)
{
    // The head and its terms go together: a head left without its terms would
    // still be picked for ranking.
    const Db &db = dm.db();
    Transaction tr(db);
    db.exec(QStringLiteral("DELETE FROM mlrrad WHERE mlrid = ?"), {id});
    db.exec(QStringLiteral("DELETE FROM mlr WHERE id = ?"), {id});
    tr.commit();
}

// The constant is ensured first, even if the term then proves to be present. A variable may occur
// once in each form, so "P" and "_" for the same varid are two separate terms.
TermTillagg laggtillterm(Tdm &dm, int mlrid, int varid, bool procent)
{
    skapakonstant(dm, mlrid);
    const QString proc = procent ? QStringLiteral("P") : QStringLiteral("_");
    if (mlrradexist(dm, mlrid, varid, proc))
        return TermTillagg::RedanVald;
    dm.db().exec(QStringLiteral("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, ?, ?, ?, 'A')"),
                 {dm.getlastmlrradid() + 1, mlrid, varid, proc});
    return TermTillagg::Tillagd;
}

// The varid condition protects the constant, and the mlrid condition keeps a term id from another
// equation from being deleted.
void tabortterm(Tdm &dm, int mlrid, int termid)
{
    dm.db().exec(QStringLiteral("DELETE FROM mlrrad WHERE id = ? AND mlrid = ? AND varid <> 0"), {termid, mlrid});
}

// The constant and terms marked "M" stay whatever their value. Others need a coefficient strictly
// on the side of their sign: with "+", 0.4 stays while -0.4 and 0 go. A variable with no sign goes
// too.
bool termstannar(int varid, const QString &manuell, double bvarde, const QString &tkn)
{
    if (varid == 0 || manuell == QLatin1String("M"))
        return true;
    const QChar t = tkn.isEmpty() ? QChar() : tkn.at(0);
    return (t == QLatin1Char('+') && bvarde > 0) || (t == QLatin1Char('-') && bvarde < 0);
}

// With enbartFelTecken false every term but the constant is removed, including those marked "M".
// With it true, termstannar decides, and a missing coefficient counts as 0. Returns the number of
// terms removed.
int tabortvariabler(Tdm &dm, int mlrid, bool enbartFelTecken)
{
    const QList<MlrradRad> termer = mlrradrader(dm, mlrid);
    int bort = 0;
    for (const MlrradRad &r : termer) {
        if (r.varid == 0)
            continue;
        if (enbartFelTecken
            && termstannar(r.varid, r.manuell, r.bvarde.toDouble(), dm.getvariabeltkn(r.varid)))
            continue;
        dm.db().exec(QStringLiteral("DELETE FROM mlrrad WHERE id = ?"), {r.id});
        ++bort;
    }
    return bort;
}

// Only the size counts, so -2.5 gives band 2. The limits are exclusive: exactly 3.09 is also band
// 2. NaN fails each comparison and ends in band 4.
int tband(double tvarde)
{
    const double t = std::fabs(tvarde);
    if (t > 3.09)
        return 1;
    if (t > 2.326)
        return 2;
    if (t > 1.645)
        return 3;
    return 4;
}

// Not the opposite of termstannar: a coefficient of 0 or a variable without a sign contradicts
// nothing here, though termstannar would let such a term go.
bool motsagertecken(double bvarde, const QString &tkn)
{
    if (tkn.isEmpty())
        return false;
    return (tkn.at(0) == QLatin1Char('+') && bvarde < 0) || (tkn.at(0) == QLatin1Char('-') && bvarde > 0);
}

// Doubling the backticks keeps a name containing one from ending the identifier early: a`b becomes
// `a``b`.
QString citeradIdentifierare(const QString &namn)
{
    QString q = namn;
    q.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + q + QLatin1Char('`');
}

QString kontrollkolumner(Tdm &dm, const QList<MlrradRad> &termer)
{
    QStringList delar;
    for (const MlrradRad &r : termer) {
        // Ids above 200 share the columns of the ids 200 lower: 205 and 5 both read v5. The
        // constant, 100 to 200 and anything from 300 up fall outside 1 to 99 and are skipped.
        const int kolumn = r.varid > 200 ? r.varid - 200 : r.varid;
        if (kolumn < 1 || kolumn > 99)
            continue;
        QString namn = dm.getvariabelnamn(r.varid);
        // The fallback uses the full id, not the column, so an unnamed 205 becomes v5 as `v205`
        // and stays distinct from an unnamed 5.
        if (namn.isEmpty())
            namn = QStringLiteral("v%1").arg(r.varid);
        delar << QStringLiteral("v%1 as ").arg(kolumn) + citeradIdentifierare(namn);
    }
    return delar.join(QLatin1Char(','));
}

void sattberoende(Tdm &dm, int beroende)
{
    // Any value other than 2 is stored as 1. regressionshuvuden and nytthuvud read dm.beroende, so
    // the change affects their next call.
    dm.beroende = beroende == 2 ? 2 : 1;
    dm.db().exec(QStringLiteral("UPDATE installning SET beroende = ? WHERE id = 1"), {dm.beroende});
}

void sattberaknavinnare(Tdm &dm, bool pa)
{
    dm.db().exec(QStringLiteral("UPDATE installning SET beraknavinnare = ? WHERE id = 1"), {pa ? 1 : 0});
}

// A missing row or a NULL converts to 0 and so reads as off.
bool lasberaknavinnare(Tdm &dm)
{
    return dm.db().scalar(QStringLiteral("SELECT beraknavinnare FROM installning WHERE id = 1")).toInt() == 1;
}

QList<BeraknadEkvation> beraknadeekvationer(Tdm &dm, const QString &modell)
{
    QList<BeraknadEkvation> out;
    for (const RegressionHuvud &h : regressionshuvuden(dm)) {
        if (!passarmodell(modell, h.startsatt, h.distans, h.division, h.bana))
            continue;
        const int rader = dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM mlrrad WHERE mlrid = ?"), {h.id}).toInt();
        // The constant is not counted as a variable: five rows give 4. The lower bound keeps a
        // head without any terms at 0 instead of -1.
        out << BeraknadEkvation{h, std::max(0, rader - 1)};
    }
    return out;
}
