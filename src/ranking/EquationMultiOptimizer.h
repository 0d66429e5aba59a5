#pragma once

#include "EquationOptimizer.h"

// What the "Multioptimering" dialog asks.
struct MultiVal
{
    int metod = 1; // 1 F-värde, 2 Snittranking, 3 Snittranktal, 4 Vinnare, 5 Plats
    int steg = 2;
    bool taBortFeltecken = false; // "Ta bort testvariabler" "med feltecken"
};

// One accepted step, as its optval row holds it.
struct MultiSteg
{
    int nr = 0;
    OptVariabel var;
    double varde = 0; // the step's figure by the method
    int vinnare = 0;
    double vinnarproc = 0;
    double fvarde = 0;
};

struct MultiResultat
{
    QList<MultiSteg> steg;
    double startvarde = 0;
    double lastbestvalue = 0;
    bool samre = false;       // stopped: a step was worse than the one before
    bool slutPaKandidater = false;
    // Stopped by the user: the step under way added nothing.
    bool avbruten = false;
};

// The multi-optimisation: step by step the best test variable by the chosen
// method joins the equation, which is refitted and evaluated, until the
// steps are done, a step is worse than the one before, or the user stops the
// run: a step whose test run was stopped chose from a part of the candidates
// only, so it changes nothing and the run ends there.
class EquationMultiOptimizer
{
public:
    EquationMultiOptimizer(Tdm &dm, Progress &progress, OptKalla kalla = snabbaObservationer);

    // `bas` gives the equation, its period and excluded classes.
    MultiResultat kor(const OptKorning &bas, const MultiVal &val);

    // The status texts of each refit's candidates (panel, text), by the chosen method.
    std::function<void(int, const QString &)> status;

    // The candidate of the last test run chosen by the method; prunes the
    // test list first. Its optres row is deleted.
    struct Val
    {
        bool finns = false;
        double varde = 0;
        OptVariabel var;
    };
    Val valjbasta(int mlrid, const MultiVal &val);

private:
    int termrader(int mlrid) const;
    void sparaoptval(int mlrid, int nr, const OptVariabel &var);

    Tdm &m_dm;
    Progress &m_progress;
    OptKalla m_kalla;
};
