#pragma once

#include <QList>
#include <QString>

#include <array>
#include <functional>

class ClientDataSet;
class Tdm;
class Tmlrrads;

// The per-race sums of one race: s1..s99 of tvlsum (sums of |vN|) and of tvlkva
// (the sums the squared terms are scaled by).
struct RaceSums
{
    bool harSumma = false;
    bool harKvadrat = false;
    std::array<qint64, 100> summa{};
    std::array<qint64, 100> kvadrat{};
};

// Reads the sums of a race from the data module's cached sum tables.
class RaceSumReader
{
public:
    explicit RaceSumReader(Tdm &dm) : m_dm(dm) {}
    // Opens the caches when they are closed, and reopens them whole when
    // `fromDatum` lies before the date they start at. `text` goes to the
    // caller's `status` meanwhile.
    void forbered(const QString &fromDatum, const QString &text, const std::function<void(const QString &)> &status);
    RaceSums las(int tvlid);

private:
    void lasRad(ClientDataSet *ds, int tvlid, bool &har, std::array<qint64, 100> &mal, QList<int> &index);

    Tdm &m_dm;
    QList<int> m_summaIndex;
    QList<int> m_kvadratIndex;
};

// The variable values of one start, v1..v99 at their own index; an empty
// variable is held as 0 and flagged.
struct StartVariables
{
    std::array<qint64, 100> v{};
    std::array<bool, 100> tom{};
};

// One term of an equation as the fit and the score use it.
struct EquationTerm
{
    int varid = 0;
    QString proc;
    double medel = 0;
    double bvarde = 0;

    bool konstant() const { return varid == 0; }
    bool kvadrat() const { return varid > 200; }
    bool procent() const { return proc == QLatin1String("P"); }
    // The start column the term reads, 1..99; 0 for the constant or a term
    // whose id names no variable.
    int variabel() const;
};

// The value a term takes for a start. A negative variable counts by its
// absolute value, a squared term squares it, a percent term divides by the
// race's sum and multiplies by 100. `skalbar` is false when the race's sum is
// missing or not positive: the value then stays unscaled.
long double termvarde(const EquationTerm &term, qint64 varde, const RaceSums &sums, bool &skalbar);

// Scores starts with an equation: the constant row's mean, plus for each term
// (fitted or entered by hand) (x - medel) * bvarde with x as in the fit, plus
// 100. An empty variable counts as 0; a percent term of a race whose sum is
// missing or 0 adds nothing.
class EquationScorer
{
public:
    // How a negative variable value counts.
    enum class Negativa
    {
        Absoluta,   // by its absolute value, as the fit and the ranking take it
        HoppaOver,  // the term is passed over, except for the two best-time
                    // variables, whose negative value is an estimate (the
                    // regression window's evaluation)
    };

    explicit EquationScorer(const QList<EquationTerm> &terms, Negativa negativa = Negativa::Absoluta);
    explicit EquationScorer(const Tmlrrads &terms);

    // The variables the terms read, ascending, each once.
    const QList<int> &variabler() const { return m_variabler; }
    const QList<EquationTerm> &termer() const { return m_termer; }
    double varde(const StartVariables &start, const RaceSums &sums) const;

private:
    void samlaVariabler();

    QList<EquationTerm> m_termer;
    QList<int> m_variabler;
    Negativa m_negativa = Negativa::Absoluta;
};
