#pragma once

#include "EquationScorer.h"
#include "UnansweredInsert.h"

#include <QList>
#include <QSet>
#include <QString>

class Progress;
class Tdm;

// What the regression window's controls hold for one fit.
struct EquationSelection
{
    QString startsatt = QStringLiteral("Z");
    QString distans = QStringLiteral("Z");
    QString division = QStringLiteral("Z");
    QString bana = QStringLiteral("Z");
    QString bortdivision;  // the excluded-classes edit as typed
    QString from = QStringLiteral("1994-01-01"); // "yyyy-mm-dd"
    QString tom;           // "yyyy-mm-dd"; empty is today
    bool tomidag = false;  // "Tom idag"
    bool beraknavinnare = false; // "Beräkna vinnare"

    bool total() const;
};

// How an equation picked winners over its races.
struct Evaluation
{
    int sumvinnare = 0; // races won by the first rank
    int antlopp = 0;    // races evaluated
    int antplats = 0;   // races in which the first rank was placed
    double snittodds = 0;
    double platsodds = 0;
};

// One race scored with an equation.
struct RaceOutcome
{
    int intvinnare = 0;
    int intodds = 0;
    int intplats = 0;
    int intplatsodds = 0;
};

// One start as the evaluation reads it.
struct RaceStart
{
    int id = 0;
    int spar = 0;
    QString plac;
    int odds = 0;      // v25
    int platsodds = 0; // v28
    StartVariables vars;
};

struct FitOutcome
{
    // SparadesInte: the database refused the fit's results; none of them was kept.
    enum Status { Klar, IngaVariabler, ObservationerSaknas, ForFaObservationer, FvardeNoll, PlaceringSaknas, SparadesInte };
    Status status = Klar;
    QString meddelande; // the error box's text; empty when the fit is stored
    int mlrid = 0;
    int antal = 0;      // observations of the fit
    double fvarde = 0;
    bool tomAndrad = false; // "Tom" was later than "From" and became today
    bool utvarderad = false;
    Evaluation utvardering;
    QString nycklar;    // the four keys run together, for refit-all reports
    // FvardeNoll: the terms (mlrrad ids) with one value for every start of the fit.
    QList<int> konstantaTermer;
};

// Fits, evaluates and refits the equations of the regression window, and
// builds their win estimates. Reports in `progress` (the window's progress bar
// and status panel). A fit keeps all of its results or none: when the database
// refuses one, the fit ends as SparadesInte with the reason in Swedish; other
// database errors reach the caller as DbError.
class EquationFitter
{
public:
    EquationFitter(Tdm &dm, Progress &progress);

    // The compute button: moves "Tom" to today when it lies before "From",
    // empties the equation's list of races won, then fits (regression2).
    FitOutcome berakna(EquationSelection &sel);
    // Fits the equation of the selection's keys and excluded classes, creating
    // its head when there is none. `typ` is the dependent variable as text.
    // The excluded-classes text is tidied (trimmed, upper case) in `sel`.
    FitOutcome regression2(const QString &typ, EquationSelection &sel);
    // Scores every race of the equation's selection from "From" on.
    Evaluation snittberak(int mlrid, const EquationSelection &sel);
    // Scores one race: a lower value is better and the best ends at 1; records
    // the race as won when the strictly best start won.
    RaceOutcome ranktalberak(int mlrid, int tvlid, const EquationScorer &scorer, const QList<RaceStart> &starts,
                             const RaceSums &sums);
    // Adds the race to the equation's races won; false when it is there already.
    // A refused line reaches the caller as DbError: the race is not counted.
    bool sparavinnare(int mlrid, int tvlid, int spar);
    // Refits every head of the active group and dependent variable that fits
    // the model mask, in id order.
    QList<FitOutcome> beraknaalla(const QString &modell);
    // Rebuilds the equation's win estimate per rank number from the ranks
    // stored on past starts. The rank statement is traced to
    // `hemmapp`/vinstchans.txt. Returns the number of starts counted.
    int winestberak(int mlrid, const EquationSelection &sel, const QString &hemmapp);
    // The win estimate of every head of the active group and dependent
    // variable that fits the model mask, each over its own stored selection
    // (keys, excluded classes, "From"), in id order: what the own odds of the
    // ranking read. Returns the number of equations rebuilt.
    int winestalla(const QString &modell, const QString &hemmapp);

    // The excluded-classes text as stored: trimmed and upper case, "_" when empty.
    static QString stadaBortdivision(const QString &text);

private:
    struct Huvud
    {
        int id = 0;
        EquationSelection sel;
    };
    // The heads of the active group and dependent variable with their stored selections.
    QList<Huvud> gruppensHuvuden() const;
    struct Villkor
    {
        QStringList delar;
        QVariantList varden;
        QString where() const;
    };
    // The head of the selection's keys and excluded classes under `typ`, 0 for none.
    int befintligtHuvud(const QString &typ, const EquationSelection &sel) const;
    // Adds the head, its id the highest + 1; inside the fit's unit.
    int nyttHuvud(const QString &typ, const EquationSelection &sel);
    FitOutcome passa(int mlrid, EquationSelection &sel);
    // berakna and beraknaalla alike, in one unit: makes the head under `typ`
    // when `mlrid` is 0, stores the moved "Tom" date, empties the equation's
    // races won (`nolla`), then fits.
    FitOutcome nollaOchPassa(int mlrid, EquationSelection &sel, bool flyttad, const QString &typ = QString(),
                             bool nolla = true);
    // Whether the server holds what the fit `o` of the head wrote.
    UnansweredInsert::Holds harSparat(const FitOutcome &o, const EquationSelection &sel, bool nytt, bool nolla) const;
    void sparakoefficienter(const QList<int> &aktiva, const QList<long double> &b, const QList<long double> &medel,
                            const QList<long double> &se, const QList<long double> &t, int konstantId,
                            long double medelY);
    void nycklarOchKlasser(Villkor &v, const EquationSelection &sel, const char *tvl) const;
    QString idag() const;
    QString tomDatum(const EquationSelection &sel) const;

    Tdm &m_dm;
    Progress &m_progress;
    int m_vinnareFor = 0;
    QSet<int> m_vinnare; // races of equation m_vinnareFor recorded as won
};
