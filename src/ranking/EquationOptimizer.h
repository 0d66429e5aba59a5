#pragma once

#include "EquationScorer.h"
#include "tmlr.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class Progress;
class Tdm;

// A term or test variable: variable number (200 + n for the square of n) and
// "_" (raw value) or "P" (share of the race sum).
struct OptVariabel
{
    int id = 0; // optvar id of a test variable, mlrrad id of a term
    int varid = 0;
    QString proc;
    QString manuell; // terms only: "A" refitted, "M" left as entered
};

// One start of a race as the optimiser's evaluation reads it. The variable
// values sit at the positions of the race set's column map; an empty one is 0.
struct OptStart
{
    int spar = 0;
    QString plac;
    int odds = 0;      // v25
    int platsodds = 0; // v28
    std::vector<qint64> varden;
};

struct OptLopp
{
    int tvlid = 0;
    RaceSums sums;
    std::vector<OptStart> starter;
};

// Which position of OptStart::varden holds variable n (1..99); -1 none.
using OptKolumner = std::array<int, 100>;

// The two evaluations: a candidate (an equation with one test variable, its
// terms in memory) and the stored equation just refitted.
enum class OptUtvardering { Kandidat, Lagrad };

// The outcome of one race.
struct OptLoppResultat
{
    double dblrank = 0;    // the winner's rank
    double dblranktal = 0; // the winner's score
    int intvinnare = 0;    // 1: the first rank won and the race counted now
    int intodds = 0;
    int intplats = 0;
    int intplatsodds = 0;
};

// Averages over the races of a selection.
struct OptSnitt
{
    double rank = 0;
    double ranktal = 0;
    double vinnare = 0; // fraction 0..1
    double snittodds = 0;
    double platsodds = 0;
    int sumvinnare = 0;
    int antlopp = 0;
    int antplats = 0;
};

// The races won in one pass, by race id with the winner's post, in the order won.
struct OptVinnare
{
    QSet<int> lopp;
    QList<QPair<int, int>> rader;
};

// The scores of a race's starts: the constant row's mean plus, per term,
// (x - medel) * bvarde with x the absolute value, squared for a squared term,
// a share of the race sum for a percent term (no addition when that sum is
// not above 0), plus 100. An empty value counts as 0.
std::vector<double> optpoang(const QList<EquationTerm> &termer, const OptLopp &lopp, const OptKolumner &kolumner);

// The race's outcome from its scores (shifted here so the best is 1). A race
// first won in this pass is added to `vunna`.
OptLoppResultat ranktalberak(OptUtvardering typ, std::vector<double> poang, const OptLopp &lopp, OptVinnare &vunna);

// The averages over the selection rows `rader` (the race id of each row): a
// race is evaluated whenever the id differs from the previous row's.
OptSnitt snittberak(OptUtvardering typ, const std::vector<int> &rader, const QList<EquationTerm> &termer,
                    const std::function<const OptLopp *(int)> &lopp, const OptKolumner &kolumner, OptVinnare &vunna);

// The equation's keys and period the run selects its starts by.
struct OptUrval
{
    QString startsatt = QStringLiteral("Z");
    QString distans = QStringLiteral("Z");
    QString division = QStringLiteral("Z");
    QString bana = QStringLiteral("Z");
    QString bortdivision;
    QString from; // "yyyy-mm-dd"; empty: no lower bound
    QString tom;  // "yyyy-mm-dd"

    // " WHERE ..." over prog p JOIN tvl t, starts with a placing only.
    QString where(QVariantList &varden) const;
};

// One refit: the solver's figures by column (index 0 the dependent value).
struct OptFit
{
    bool ok = false;
    int antal = 0; // observations kept
    long double fvalue = 0;
    bvector b, medel, se, t;
};

// The observations of one refit run. The run asks for the equation alone
// (kandidat -1) or with test variable k; the fast source builds the sums once,
// the tests' reference reads and fits every candidate on its own.
class OptObservationer
{
public:
    virtual ~OptObservationer() = default;
    virtual int totantal() = 0;
    virtual OptFit passa(int kandidat) = 0;
    // The race id of every selection row, in selection order.
    virtual std::vector<int> rader() = 0;
    virtual const OptLopp *lopp(int tvlid) = 0;
    virtual const OptKolumner &kolumner() = 0;
};

// What builds the observations for a run: the data module, the selection,
// the terms in term order and the test list.
using OptKalla = std::function<std::unique_ptr<OptObservationer>(Tdm &, const OptUrval &, const QList<OptVariabel> &,
                                                                 const QList<OptVariabel> &)>;

// The dependent value and the term values of a start as the refit takes them.
// False when the value drops the row: empty, or (a term, not a test
// variable) negative other than v63 and v64.
bool optvarde(const OptVariabel &v, const QVariant &varde, const RaceSums &sums, bool test, long double &ut);
double optberoende(const Tdm &dm, const QString &plac, const QVariant &tidsplac);

// The fast observations: the selection read once, the sums of every column
// pair formed in one walk and each candidate solved from them.
std::unique_ptr<OptObservationer> snabbaObservationer(Tdm &dm, const OptUrval &urval, const QList<OptVariabel> &termer,
                                                      const QList<OptVariabel> &test);

struct OptKandidat
{
    OptVariabel var;
    int antal = 0;
    bool forFa = false; // below 75 % of the selection: dropped from the test list
    bool fel = false;   // the solver failed or gave F = 0
    OptFit fit;
    QString sign;
    bool rattTecken = false;
    bool utvarderad = false;
    OptSnitt snitt;
};

struct OptKorning
{
    int mlrid = 0;
    QString from; // "yyyy-mm-dd"
    QString tom;
    QString bortdivision;
    bool enbartEkvation = false;
    bool snittvarden = true;
};

struct OptResultat
{
    enum Status { Klar, IngenEkvation, IngaObservationer, ForFaVarden, Fel };
    Status status = Klar;
    bool enbartEkvation = false;
    int totantal = 0;
    int antal = 0;
    double fvarde = 0;
    OptSnitt snitt; // equation alone with averages
    QList<OptKandidat> kandidater;
    QStringList meddelanden; // the status texts of the passes, in order
    // The user stopped the test run: the candidates after the last one tried
    // were not, and the equation's races won were left as they were.
    bool avbruten = false;
};

// What the status bar says of each candidate of a test run, by the method of
// the multi-optimisation that set it (0 before any): the candidate's own line
// (panel 2) and, when it is the best so far by that method, the best line
// (panel 3). The best only informs; the choice is made from optres.
class OptStatus
{
public:
    explicit OptStatus(int metod = 0);
    void kandidat(const OptKandidat &c);
    QString panel2, panel3; // empty: the panel is left as it was

private:
    int m_metod;
    double m_basta;
    double m_bastaF = 0;
};

// The refit run of the optimiser: the equation refitted alone (its term rows
// and head rewritten) or with each test variable (one optres row each).
class EquationOptimizer
{
public:
    EquationOptimizer(Tdm &dm, Progress &progress, OptKalla kalla = snabbaObservationer);

    OptResultat berakna(const OptKorning &k);

    // The status texts of the passes (panel, text), as the window's
    // `metod` makes them.
    void setStatus(int metod, std::function<void(int, const QString &)> status)
    {
        m_metod = metod;
        m_status = std::move(status);
    }

    // The term rows of the equation in term order (variable number, then
    // proc), the constant row left out.
    QList<OptVariabel> termer(int mlrid) const;
    QList<OptVariabel> testvariabler() const;
    // The significance mark of an absolute t value.
    static QString tecken(long double absT);

private:
    OptResultat enbart(const OptKorning &k, const OptUrval &urval, const QList<OptVariabel> &termer);
    void sparavinnare(int mlrid, const OptVinnare &v);

    Tdm &m_dm;
    Progress &m_progress;
    OptKalla m_kalla;
    int m_metod = 0;
    std::function<void(int, const QString &)> m_status;
};
