/*
 * Scores a start by an equation and reads the race sums that percent terms need. RaceSumReader
 * works on the two sum data sets held by Tdm: forbered opens or widens them, then las fetches one
 * race's plain and squared sums. EquationScorer adds up its terms through termvarde, which scales
 * a single value by those sums.
 */
#include "EquationScorer.h"
#include "ClientDataSet.h"
#include "Tdm.h"
#include "Tmlrrads.h"

#include <algorithm>
#include <cmath>

void RaceSumReader::forbered(const QString &fromDatum, const QString &text, const std::function<void(const QString &)> &status)
{
    // The two sets are reloaded as a pair even if just one is closed. The cached column positions
    // belong to the old sets and are dropped with them.
    if (!m_dm.dstvlsum->isOpen() || !m_dm.dsTvlKva->isOpen()) {
        m_dm.dstvlsum->close();
        m_dm.dsTvlKva->close();
        m_dm.summadatum.clear();
        m_dm.laddasummor();
        m_summaIndex.clear();
        m_kvadratIndex.clear();
    }
    // Dates are compared as text, which follows time order for the yyyy-mm-dd form.
    if (fromDatum < m_dm.summadatum) {
        m_dm.vidgasummor(fromDatum, QStringLiteral("1990-01-01"), text, status);
        m_summaIndex.clear();
        m_kvadratIndex.clear();
    }
}

void RaceSumReader::lasRad(ClientDataSet *ds, int tvlid, bool &har, std::array<qint64, 100> &mal, QList<int> &index)
{
    har = false;
    mal.fill(0);
    if (!ds->isOpen())
        return;
    // Column positions are looked up once per set; a column that is not there keeps a negative
    // index and its sum stays 0.
    if (index.isEmpty()) {
        index.resize(100);
        for (int n = 1; n < 100; ++n)
            index[n] = ds->fieldIndex(QStringLiteral("s%1").arg(n));
    }
    if (!ds->locate(QStringLiteral("id"), {tvlid}))
        return;
    har = true;
    const int rad = ds->currentRow();
    for (int n = 1; n < 100; ++n)
        if (index[n] >= 0)
            mal[std::size_t(n)] = ds->value(rad, index[n]).toLongLong();
}

RaceSums RaceSumReader::las(int tvlid)
{
    RaceSums s;
    lasRad(m_dm.dstvlsum, tvlid, s.harSumma, s.summa, m_summaIndex);
    lasRad(m_dm.dsTvlKva, tvlid, s.harKvadrat, s.kvadrat, m_kvadratIndex);
    return s;
}

int EquationTerm::variabel() const
{
    // 214 gives 14, while 0, 200 and 300 give 0. The result can therefore index the 100-element
    // arrays.
    const int n = varid > 200 ? varid - 200 : varid;
    return n >= 1 && n <= 99 ? n : 0;
}

long double termvarde(const EquationTerm &term, qint64 varde, const RaceSums &sums, bool &skalbar)
{
    const int n = term.variabel();
    // The sign goes before squaring and scaling: -30 with a race sum of 600 gives 30 / 600 * 100 =
    // 5. Converting before negating avoids integer overflow.
    long double x = varde < 0 ? -(long double)varde : (long double)varde;
    if (term.kvadrat())
        x = x * x;
    skalbar = true;
    if (term.procent()) {
        const bool har = term.kvadrat() ? sums.harKvadrat : sums.harSumma;
        const qint64 s = term.kvadrat() ? sums.kvadrat[std::size_t(n)] : sums.summa[std::size_t(n)];
        if (har && s > 0)
            x = x / s * 100;
        else
            skalbar = false;
    }
    return x;
}

EquationScorer::EquationScorer(const QList<EquationTerm> &terms, Negativa negativa)
    : m_termer(terms)
    , m_negativa(negativa)
{
    samlaVariabler();
}

EquationScorer::EquationScorer(const Tmlrrads &terms)
{
    for (int i = 0; i < terms.Count(); ++i) {
        const Tmlrrad *r = terms.GetObject(i);
        m_termer << EquationTerm{r->varid, r->proc, r->medel, r->bvarde};
    }
    samlaVariabler();
}

void EquationScorer::samlaVariabler()
{
    for (const EquationTerm &t : m_termer) {
        const int n = t.variabel();
        // Terms 14 and 214 read the same variable, so 14 is listed once.
        if (n > 0 && !m_variabler.contains(n))
            m_variabler << n;
    }
    std::sort(m_variabler.begin(), m_variabler.end());
}

double EquationScorer::varde(const StartVariables &start, const RaceSums &sums) const
{
    long double v = 0;
    for (const EquationTerm &t : m_termer) {
        if (t.konstant()) {
            v += t.medel;
            continue;
        }
        const int n = t.variabel();
        if (n == 0)
            continue;
        const qint64 varde = start.v[std::size_t(n)];
        // v63 and v64 are negative exactly when they are estimates from the
        // best time: those count like a measured time.
        if (varde < 0 && m_negativa == Negativa::HoppaOver && n != 63 && n != 64)
            continue;
        bool skalbar = true;
        const long double x = termvarde(t, varde, sums, skalbar);
        // A skipped term adds nothing, not even its -medel * bvarde part. For a constant of 50 and
        // a term with x 5, medel 3 and bvarde 2, the result is 50 + 4 + 100 = 154.
        if (!skalbar)
            continue;
        v += (x - t.medel) * t.bvarde;
    }
    return double(v + 100);
}
