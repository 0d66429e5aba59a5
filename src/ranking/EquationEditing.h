#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Tdm;
struct MlrradRad;

// What the regression window does to the stored equations of the active group
// and dependent variable: heads, terms, the clean-up of terms and the settings
// the window switches. Every statement binds its values.

// One equation head as the regression window shows it.
struct RegressionHuvud
{
    int id = 0;
    QString startsatt, distans, division, bana, bortdivision;
    int antal = 0, antlopp = 0, bortfall = 0, antplats = 0, bortutdelning = 0;
    double snittodds = 0, platsodds = 0, fvarde = 0;
    QDate datum, berakfromdatum, beraktomdatum;
    bool dagensdatum = false;
    // Winners and placings per race evaluated, in percent; 0 without races.
    double winproc() const { return antlopp > 0 ? bortfall * 100.0 / antlopp : 0; }
    double platsproc() const { return antlopp > 0 ? antplats * 100.0 / antlopp : 0; }
    // The four keys run together.
    QString nycklar() const { return startsatt + distans + division + bana; }
};

// One row of the variable catalogue.
struct Katalogvariabel
{
    int id = 0;
    QString namn;
    QString tkn; // expected sign: "+", "-" or empty
};

// The heads of the active group and dependent variable, by id. Throws DbError.
QList<RegressionHuvud> regressionshuvuden(Tdm &dm);
// The catalogue without the dependent row (id 0), by id. Throws DbError.
QList<Katalogvariabel> variabelkatalog(Tdm &dm);
// The class codes of table klass. Throws DbError.
QStringList klasskoder(Tdm &dm);

// The keys a user may choose in the "Bana" box, "Z" first.
QStringList banakoder();

// Creates a head of the active group and dependent variable with its constant
// row. Returns the empty text and the new id in `id`, or the message that
// refuses it: a key left empty, or an equation with the same keys and
// excluded classes. Throws DbError.
QString nytthuvud(Tdm &dm, const QString &startsatt, const QString &distans, const QString &division,
                  const QString &bana, const QString &bortdivision, int &id);
// Stores what the user may change on a head after it is made: the period and
// the excluded classes. Without `tom` (the period runs to today) the stored
// end date stays as the last fit wrote it. Throws DbError.
void sparahuvud(Tdm &dm, int id, const QString &bortdivision, int bortutdelning, const QDate &from,
                const std::optional<QDate> &tom, bool dagensdatum);
// Deletes the head and its terms. Throws DbError.
void taborthuvud(Tdm &dm, int id);

enum class TermTillagg { Tillagd, RedanVald };
// Adds the term `varid` (n, or n + 200 for the square) in percent form or
// raw, creating the constant row when missing. Throws DbError.
TermTillagg laggtillterm(Tdm &dm, int mlrid, int varid, bool procent);
// Deletes one term row (never the constant row). Throws DbError.
void tabortterm(Tdm &dm, int mlrid, int termid);

// Whether a term stays when the terms with a wrong sign go: the constant row,
// a term entered by hand, and a term whose coefficient has the variable's
// expected sign.
bool termstannar(int varid, const QString &manuell, double bvarde, const QString &tkn);
// Removes every term but the constant row, or only those that do not stay.
// Returns the number of rows removed. Throws DbError.
int tabortvariabler(Tdm &dm, int mlrid, bool enbartFelTecken);

// The colour band 1..4 of a term by its |t|: above 3.09, 2.326, 1.645, else 4.
int tband(double tvarde);
// The coefficient contradicts the expected sign.
bool motsagertecken(double bvarde, const QString &tkn);

// The extra columns of the race check window: for every term of a variable,
// "v" + its column + " as " + its name as a quoted identifier, joined by ",".
// The column number comes from the term's id only (1..99, squares by their
// plain variable); a term whose id names no column is left out.
QString kontrollkolumner(Tdm &dm, const QList<MlrradRad> &termer);
// A name as a quoted identifier of the database.
QString citeradIdentifierare(const QString &namn);

// The settings the window switches. Throws DbError when the settings row refuses them.
void sattberoende(Tdm &dm, int beroende);
void sattberaknavinnare(Tdm &dm, bool pa);
// The setting "Beräkna vinnare". Throws DbError.
bool lasberaknavinnare(Tdm &dm);

// One line of the report of the group's fitted equations.
struct BeraknadEkvation
{
    RegressionHuvud huvud;
    int antvariabler = 0; // term rows without the constant row
};
// The heads of the active group and dependent variable that fit the model
// mask, by id, each with its number of terms. Throws DbError.
QList<BeraknadEkvation> beraknadeekvationer(Tdm &dm, const QString &modell);
