/*
 * Fits a regression of the finishing result on an equation's terms and measures how well the
 * fitted equation ranks the starters of past races. berakna reads the equation's head, builds the
 * selection and has an OptObservationer load it. Then either enbart refits the equation alone and
 * stores its figures, or each test variable in optvar is fitted as an extra term and gets a row in
 * optres. passa gives a fit, while snittberak walks the races and calls optpoang and ranktalberak
 * for each. The order of the term list ties fitted columns to stored rows, so it must stay the
 * same through a run.
 */
#include "EquationOptimizer.h"
#include "SameSession.h"
#include "DivisionExclusion.h"
#include "Progress.h"
#include "Tdm.h"
#include "UnitLib.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Dates are compared as text, which works because year, month and day stand in that order with
// fixed widths.
const QString Tidigast = QStringLiteral("1994-01-01");

// Gives the column number behind a variable id: 7 and its square 207 both give 7. Ids that lead to
// no column, such as 0, 200 or 300, give 0, and the callers test for that before they build a
// column name or use an index.
int variabel(int varid)
{
    const int n = varid > 200 ? varid - 200 : varid;
    return n >= 1 && n <= 99 ? n : 0;
}

QString kolumn(const char *alias, int n)
{
    // n is 1..99: the column name comes from this pattern only.
    return QStringLiteral("%1.v%2").arg(QLatin1String(alias)).arg(n);
}

// The variables read by the terms and test variables, ascending, each once.
QList<int> lasta(const QList<OptVariabel> &a, const QList<OptVariabel> &b)
{
    // A variable and its square share one column, so 7 and 207 together add v7 once. The place in
    // this list is also the place of the value in the rows read.
    QList<int> ut;
    for (const QList<OptVariabel> *l : {&a, &b})
        for (const OptVariabel &v : *l)
            if (const int n = variabel(v.varid); n && !ut.contains(n))
                ut << n;
    std::sort(ut.begin(), ut.end());
    return ut;
}

// Decides whether the sums of the races are needed at all. They take extra reads per race, which a
// run without percentage terms avoids.
bool procentFinns(const QList<OptVariabel> &a, const QList<OptVariabel> &b)
{
    for (const QList<OptVariabel> *l : {&a, &b})
        for (const OptVariabel &v : *l)
            if (v.proc == QLatin1String("P"))
                return true;
    return false;
}

} // namespace

// Gives one score per starter, in the order of lopp.starter; a low score means a good predicted
// result. The score is the constant's mean plus the sum of (value - mean) * coefficient, plus 100.
// With a constant of 5 and one term with mean 10 and coefficient -0.2, a value of 15 gives 5 - 1 +
// 100 = 104.
std::vector<double> optpoang(const QList<EquationTerm> &termer, const OptLopp &lopp, const OptKolumner &kolumner)
{
    std::vector<double> ut;
    ut.reserve(lopp.starter.size());
    for (const OptStart &s : lopp.starter) {
        long double p = 0;
        for (const EquationTerm &t : termer) {
            if (t.varid == 0) {
                p += t.medel;
                continue;
            }
            const int n = variabel(t.varid);
            // A variable that was not read counts as value 0, so its term still adds -medel *
            // bvarde.
            const int pos = n ? kolumner[std::size_t(n)] : -1;
            const qint64 raw = pos >= 0 ? s.varden[std::size_t(pos)] : 0;
            // Negative values are scored by their size, for the equation's terms as well as for a
            // test variable.
            long double x = raw < 0 ? -(long double)raw : (long double)raw;
            if (t.varid > 200)
                x = x * x;
            if (t.proc == QLatin1String("P")) {
                const bool har = t.varid > 200 ? lopp.sums.harKvadrat : lopp.sums.harSumma;
                const qint64 summa = t.varid > 200 ? lopp.sums.kvadrat[std::size_t(n)] : lopp.sums.summa[std::size_t(n)];
                // Without a positive sum a percentage term adds nothing to the score. This differs
                // from optvarde, where the value then enters the regression unscaled.
                if (!har || summa <= 0)
                    continue;
                // The value becomes its share of the race's sum: 30 of 120 gives 25. For a square,
                // both the value and the sum are of squares.
                x = x / summa * 100;
            }
            p += (x - t.medel) * t.bvarde;
        }
        ut.push_back(double(p + 100));
    }
    return ut;
}

// Compares the predicted order in one race with the real one. poang is a copy, so shifting the
// scores here leaves the caller's untouched. vunna is shared by the races of a whole pass and
// collects the wins.
OptLoppResultat ranktalberak(OptUtvardering typ, std::vector<double> poang, const OptLopp &lopp, OptVinnare &vunna)
{
    OptLoppResultat r;
    const std::size_t n = std::min(poang.size(), lopp.starter.size());
    double lagsta = 1000;
    double hogsta = 0;
    for (std::size_t i = 0; i < n; ++i)
        lagsta = std::min(lagsta, poang[i]);
    for (std::size_t i = 0; i < n; ++i) {
        // The shift puts the lowest score at 1, as long as it is under the starting limit of 1000.
        // Scores of 103, 101 and 106 become 3, 1 and 6. Differences between starters are kept.
        poang[i] += 1 - lagsta;
        hogsta = std::max(hogsta, poang[i]);
    }
    // The rank is the number of starters with the same or a lower score. Starters that share the
    // lowest score therefore both get rank 2, and a race without a single best starter gives no
    // win.
    auto vinnarrank = [&](double varde) {
        int antal = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (poang[i] <= varde)
                ++antal;
        return antal;
    };
    // The whole placing is compared: taking only its first character would
    // make a tenth place a win and a twentieth a place.
    int traffar = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const OptStart &s = lopp.starter[i];
        const QString plac = s.plac.trimmed();
        const int rank = vinnarrank(poang[i]);
        if (plac == QLatin1String("1")) {
            r.dblrank = rank;
            r.dblranktal = poang[i];
            r.intodds = s.odds;
            // The set spans the pass, so a race that turns up again adds no second win and no
            // second row for vinnare.
            if (rank == 1 && !vunna.lopp.contains(lopp.tvlid)) {
                vunna.lopp.insert(lopp.tvlid);
                vunna.rader.append({lopp.tvlid, s.spar});
                r.intvinnare = 1;
            }
        }
        if (plac == QLatin1String("1") || plac == QLatin1String("2") || plac == QLatin1String("3")) {
            // A candidate scores a place when its top-ranked starter came among the first three.
            // For a stored equation, one of its three best ranks is enough.
            const bool traff = typ == OptUtvardering::Kandidat ? rank == 1 : rank >= 1 && rank <= 3;
            if (traff) {
                r.intplats = 1;
                r.intplatsodds += s.platsodds;
                ++traffar;
            }
        }
    }
    // intplats stays 1 however many starters hit, and the place odds are averaged over the hits:
    // 20 and 36 give 28.
    if (traffar > 0)
        r.intplatsodds /= traffar;
    // Rescales the winner's score so that the worst starter in the race would get n. With 10
    // starters, a highest score of 6 and a winner at 3, the result is 5. This makes races with
    // different spreads comparable. A winner that was ranked best keeps 1.
    if (typ == OptUtvardering::Kandidat && r.dblranktal > 1 && hogsta > 0)
        r.dblranktal = r.dblranktal * double(n) / hogsta;
    return r;
}

// Averages the race results over the selection. rader has one entry per observation, so the
// entries of a race must stand next to each other: a repeat is recognised by comparing with the
// previous id alone. Both queries that feed this sort by tvlid.
OptSnitt snittberak(OptUtvardering typ, const std::vector<int> &rader, const QList<EquationTerm> &termer,
                    const std::function<const OptLopp *(int)> &lopp, const OptKolumner &kolumner, OptVinnare &vunna)
{
    OptSnitt s;
    double ranksumma = 0, ranktalsumma = 0;
    qint64 oddssumma = 0, platsoddssumma = 0;
    // Start value below the ids in use, so that the first race is not taken for a repeat.
    int forra = std::numeric_limits<int>::min();
    for (const int tvlid : rader) {
        if (tvlid == forra)
            continue;
        forra = tvlid;
        OptLoppResultat r;
        // A race without loaded starters keeps the default result, yet it counts in antlopp below.
        if (const OptLopp *l = lopp(tvlid))
            r = ranktalberak(typ, optpoang(termer, *l, kolumner), *l, vunna);
        ranksumma += r.dblrank;
        ranktalsumma += r.dblranktal;
        s.sumvinnare += r.intvinnare;
        // Odds are summed for won races alone, so snittodds is the average odds of the wins and
        // not of the races.
        if (r.intvinnare == 1)
            oddssumma += r.intodds;
        platsoddssumma += r.intplatsodds;
        s.antplats += r.intplats;
        ++s.antlopp;
    }
    // With no races the averages keep their defaults. vinnare is a share here, 0.15 for 15 wins in
    // 100 races; berakna turns it into a percentage.
    if (s.antlopp > 0) {
        s.rank = ranksumma / s.antlopp;
        s.ranktal = ranktalsumma / s.antlopp;
        s.vinnare = double(s.sumvinnare) / s.antlopp;
    }
    s.snittodds = s.sumvinnare > 0 ? double(oddssumma) / s.sumvinnare : 0;
    s.platsodds = s.antplats > 0 ? double(platsoddssumma) / s.antplats : 0;
    return s;
}

// Builds the condition text and appends the values in the same order as their question marks, so a
// new part must add both together. The caller's query has to use the aliases p for prog and t for
// tvl. Starts without a placing are left out.
QString OptUrval::where(QVariantList &varden) const
{
    QStringList delar{QStringLiteral("p.plac <> ''")};
    const std::pair<const char *, const QString *> nycklar[] = {
        {"startsatt", &startsatt}, {"distans", &distans}, {"division", &division}, {"bana", &bana}};
    // An empty key or "Z" sets no limit. The column names come from this fixed list, and the
    // values are bound.
    for (const auto &[namn, varde] : nycklar) {
        if (varde->isEmpty() || *varde == QLatin1String("Z"))
            continue;
        delar << QStringLiteral("t.%1 = ?").arg(QLatin1String(namn));
        varden << *varde;
    }
    const QStringList klasser = DivisionExclusion::letters(bortdivision);
    if (!klasser.isEmpty()) {
        // The condition is built for the number of excluded classes, and the loop then binds one
        // value for each.
        delar << DivisionExclusion::condition(QStringLiteral("t.division"), klasser.size());
        for (const QString &k : klasser)
            varden << k;
    }
    if (!from.isEmpty()) {
        delar << QStringLiteral("t.datum >= ?");
        varden << from;
    }
    if (!tom.isEmpty()) {
        delar << QStringLiteral("t.datum <= ?");
        varden << tom;
    }
    return QStringLiteral(" WHERE ") + delar.join(QStringLiteral(" AND "));
}

// Turns a stored value into the figure used in the regression. False means the value can't be
// used, and ut is then left as it was: for a term the whole row is dropped, for a test variable
// the value is marked as empty.
bool optvarde(const OptVariabel &v, const QVariant &varde, const RaceSums &sums, bool test, long double &ut)
{
    const int n = variabel(v.varid);
    if (!n || varde.isNull())
        return false;
    long double x = varde.toDouble();
    // A test variable is taken by its size, as are 63 and 64 when they are terms. Other terms
    // reject a negative value. So -4 drops the row as term 7, but counts as 4 for test variable 7
    // and as 16 for 207.
    if (test || n == 63 || n == 64)
        x = std::fabs(x);
    if (x < 0)
        return false;
    const bool kvadrat = v.varid > 200;
    if (kvadrat)
        x = x * x;
    if (v.proc == QLatin1String("P")) {
        const bool har = kvadrat ? sums.harKvadrat : sums.harSumma;
        const qint64 summa = kvadrat ? sums.kvadrat[std::size_t(n)] : sums.summa[std::size_t(n)];
        // Without a positive sum the value enters unscaled.
        if (har && summa > 0)
            x = x / summa * 100;
    }
    ut = x;
    return true;
}

// Gives the value the regression explains. When beroende is 1 it is the placing: "1" becomes
// placvinnare, 0 or text that is no number becomes oplacerad, and other numbers stand as they are.
// Otherwise it is tidsplac, with 0 for an empty one.
double optberoende(const Tdm &dm, const QString &plac, const QVariant &tidsplac)
{
    if (dm.beroende != 1)
        return tidsplac.isNull() ? 0.0 : tidsplac.toDouble();
    const QString p = plac.trimmed();
    if (!numerisk(p))
        return dm.oplacerad;
    const double v = texttilltal(p);
    if (v == 1)
        return dm.placvinnare;
    if (v == 0)
        return dm.oplacerad;
    return v;
}

namespace {

// Every start of the races the selection touches, with the variables the run reads.
void lasLopp(Tdm &dm, const OptUrval &urval, const QList<int> &variabler, bool summor, OptKolumner &kolumner,
             QHash<int, OptLopp> &lopp)
{
    // kolumner maps a variable number to its place in OptStart::varden. The -1 tells optpoang that
    // the variable was not read.
    kolumner.fill(-1);
    QStringList valda{QStringLiteral("p.tvlid"), QStringLiteral("p.spar"), QStringLiteral("p.plac"),
                      QStringLiteral("p.v25"), QStringLiteral("p.v28")};
    for (int i = 0; i < variabler.size(); ++i) {
        kolumner[std::size_t(variabler[i])] = i;
        valda << kolumn("p", variabler[i]);
    }
    QVariantList varden;
    const QString where = urval.where(varden);
    // The inner query finds the races with at least one selected start, and the outer one reads
    // all their starts, including those without a placing. A rank means nothing unless the whole
    // field is there. The sort keeps a race's starts together for the loop below.
    QSqlQuery q = dm.db().exec(
        QStringLiteral("SELECT %1 FROM prog p JOIN (SELECT DISTINCT p.tvlid FROM prog p JOIN tvl t ON t.id = p.tvlid%2) "
                       "u ON u.tvlid = p.tvlid ORDER BY p.tvlid, p.id")
            .arg(valda.join(u','), where),
        varden);
    RaceSumReader las(dm);
    OptLopp *l = nullptr;
    // The sums of each race are read under the walk of the starts.
    const SameSession sessionen(dm.db());
    while (sessionen.next(q)) {
        const int tvlid = q.value(0).toInt();
        // A new id starts a new race. The pointer into the hash is fetched again at that moment,
        // and nothing is inserted while it is in use, so it stays valid for the race's starts.
        if (!l || l->tvlid != tvlid) {
            l = &lopp[tvlid];
            l->tvlid = tvlid;
            if (summor)
                l->sums = las.las(tvlid);
        }
        OptStart s;
        s.spar = q.value(1).toInt();
        s.plac = q.value(2).toString();
        s.odds = q.value(3).toInt();
        s.platsodds = q.value(4).toInt();
        s.varden.resize(std::size_t(variabler.size()));
        // The five fixed columns come first, which gives the offset. An empty value is read as 0
        // here, whereas the regression treats it as missing.
        for (int i = 0; i < variabler.size(); ++i)
            s.varden[std::size_t(i)] = q.value(5 + i).toLongLong();
        l->starter.push_back(std::move(s));
    }
}

// The selection read once: the kept rows' dependent and term values in one
// table, each test variable's values beside them (NaN when empty).
class SnabbaObservationer : public OptObservationer
{
public:
    // Reads the selection in one walk, so that later fits need no further queries. A row is kept
    // if the values of all terms can be used. Kept rows go to m_tabell and m_test in step, and row
    // i of one belongs to row i of the other.
    SnabbaObservationer(Tdm &dm, const OptUrval &urval, const QList<OptVariabel> &termer,
                        const QList<OptVariabel> &test)
        : m_dm(dm)
        , m_p(int(termer.size()))
        , m_r(int(test.size()))
    {
        const QList<int> variabler = lasta(termer, test);
        const bool summor = procentFinns(termer, test);
        RaceSumReader las(dm);
        // The sums are prepared from the start of the selection, or from the earliest date when
        // the selection has none.
        if (summor)
            las.forbered(urval.from.isEmpty() ? Tidigast : urval.from, QStringLiteral(" Öppnar summaregister"), {});

        QStringList valda{QStringLiteral("p.tvlid"), QStringLiteral("p.plac"), QStringLiteral("p.tidsplac")};
        for (int n : variabler)
            valda << kolumn("p", n);
        QVariantList varden;
        const QString where = urval.where(varden);
        QSqlQuery q = dm.db().exec(QStringLiteral("SELECT %1 FROM prog p JOIN tvl t ON t.id = p.tvlid")
                                       .arg(valda.join(u','))
                                       + where + QStringLiteral(" ORDER BY p.tvlid, p.id"),
                                   varden);
        std::vector<int> termpos, testpos;
        // The first variable column is number 3. An id without a column lands on position 2, but
        // optvarde turns it down before it looks at the value.
        for (const OptVariabel &v : termer)
            termpos.push_back(3 + int(variabler.indexOf(variabel(v.varid))));
        for (const OptVariabel &v : test)
            testpos.push_back(3 + int(variabler.indexOf(variabel(v.varid))));

        const std::size_t q1 = std::size_t(m_p + 1);
        std::vector<long double> rad(q1);
        RaceSums sums;
        int forra = -1;
        // The sums of each race are read under the walk of the starts.
        const SameSession sessionen(dm.db());
        while (sessionen.next(q)) {
            const int tvlid = q.value(0).toInt();
            // The race is noted before the row is checked. totantal therefore counts rows that are
            // dropped below, and the averages also cover races where no row was kept.
            m_rader.push_back(tvlid);
            if (summor && tvlid != forra)
                sums = las.las(tvlid);
            forra = tvlid;
            // Column 0 holds the dependent value and columns 1 to p the terms. The solver's answer
            // is read by the same numbering.
            rad[0] = optberoende(dm, q.value(1).toString(), q.value(2));
            bool med = true;
            for (int i = 0; i < m_p && med; ++i)
                med = optvarde(termer[i], q.value(termpos[std::size_t(i)]), sums, false, rad[std::size_t(i) + 1]);
            if (!med)
                continue;
            m_tabell.insert(m_tabell.end(), rad.begin(), rad.end());
            for (int k = 0; k < m_r; ++k) {
                long double x = 0;
                // NaN marks an empty value and keeps the rows of m_test equally long.
                m_test.push_back(optvarde(test[k], q.value(testpos[std::size_t(k)]), sums, true, x)
                                     ? x
                                     : std::numeric_limits<long double>::quiet_NaN());
            }
            ++m_n;
        }
        // A candidate with even one NaN can't use the shared sums, because its means cover fewer
        // rows.
        m_hel.assign(std::size_t(m_r), true);
        for (int k = 0; k < m_r; ++k)
            for (int i = 0; i < m_n && m_hel[std::size_t(k)]; ++i)
                if (std::isnan(m_test[std::size_t(i) * std::size_t(m_r) + std::size_t(k)]))
                    m_hel[std::size_t(k)] = false;
        lasLopp(dm, urval, variabler, summor, m_kolumner, m_lopp);
    }

    int totantal() override { return int(m_rader.size()); }
    std::vector<int> rader() override { return m_rader; }
    const OptLopp *lopp(int tvlid) override
    {
        const auto it = m_lopp.constFind(tvlid);
        return it == m_lopp.cend() ? nullptr : &*it;
    }
    const OptKolumner &kolumner() override { return m_kolumner; }

    // Fits the equation alone for a negative k, otherwise with candidate k as the last column.
    // Candidates with a value on every kept row share one set of sums, while the others are summed
    // on their own.
    OptFit passa(int k) override
    {
        if (k < 0)
            return ekvation();
        if (!m_hel[std::size_t(k)])
            return delmangd(k);
        gemensamma();
        const int q = m_p + 2;
        const std::size_t sq = std::size_t(q), q1 = std::size_t(m_p + 1);
        std::vector<long double> medel(sq), summa(sq * sq, 0.0L);
        std::copy(m_medel.begin(), m_medel.end(), medel.begin());
        medel[q1] = m_testmedel[std::size_t(k)];
        // Only the upper half is filled, j from i upwards. With three terms q is 5: columns 0 to 3
        // come from the shared sums and column 4 is the candidate.
        for (std::size_t i = 0; i < q1; ++i)
            for (std::size_t j = i; j < q1; ++j)
                summa[i * sq + j] = m_a[i * q1 + j];
        // The candidate's block in m_c holds its products with the q1 equation columns, followed
        // by the one with itself. Together they make up the last column.
        const long double *c = &m_c[std::size_t(k) * (q1 + 1)];
        for (std::size_t j = 0; j <= q1; ++j)
            summa[j * sq + q1] = c[j];
        return los(q, m_n, medel.data(), summa.data());
    }

private:
    // The fit of the candidate from the column means and centred cross
    // products, summed in row order as the solver sums its own table.
    OptFit los(int q, int n, const long double *medel, const long double *summa)
    {
        OptFit f;
        f.antal = n;
        tmlr mlr;
        const vector *svar = mlr.regressionAvSummor(q, n, medel, summa);
        // The vectors are filled only when the solve succeeded. Callers must check ok before they
        // index b, medel, se or t.
        f.ok = svar && mlr.gaussok;
        if (f.ok) {
            f.fvalue = mlr.fvalue;
            f.b = (*svar)[0];
            f.medel = (*svar)[1];
            f.se = (*svar)[2];
            f.t = (*svar)[3];
        }
        return f;
    }

    // The equation alone over every kept row.
    OptFit ekvation()
    {
        // Goes over the rows twice, since the means must be known before the deviations from them
        // can be multiplied.
        const int q = m_p + 1, n = m_n;
        if (n == 0)
            return OptFit{};
        const std::size_t sq = std::size_t(q);
        std::vector<long double> medel(sq, 0.0L), summa(sq * sq, 0.0L), d(sq);
        const std::size_t q1 = std::size_t(m_p + 1);
        for (int i = 0; i < m_n; ++i)
            for (std::size_t c = 0; c < sq; ++c)
                medel[c] += m_tabell[std::size_t(i) * q1 + c];
        for (long double &m : medel)
            m /= n;
        for (int i = 0; i < m_n; ++i) {
            for (std::size_t c = 0; c < sq; ++c)
                d[c] = m_tabell[std::size_t(i) * q1 + c] - medel[c];
            for (std::size_t a = 0; a < sq; ++a)
                for (std::size_t b = a; b < sq; ++b)
                    summa[a * sq + b] += d[a] * d[b];
        }
        return los(q, n, medel.data(), summa.data());
    }

    // A candidate empty on some kept rows: its own rows, summed directly.
    OptFit delmangd(int k)
    {
        // The means of the equation's columns are worked out again over the candidate's own rows.
        // n counts those rows and becomes the antal that berakna holds against the 75 percent
        // limit.
        const std::size_t q1 = std::size_t(m_p + 1), sq = q1 + 1, r = std::size_t(m_r);
        std::vector<long double> medel(sq, 0.0L), summa(sq * sq, 0.0L), d(sq);
        int n = 0;
        auto varde = [&](int i, std::size_t c) {
            return c < q1 ? m_tabell[std::size_t(i) * q1 + c] : m_test[std::size_t(i) * r + std::size_t(k)];
        };
        for (int i = 0; i < m_n; ++i) {
            if (std::isnan(m_test[std::size_t(i) * r + std::size_t(k)]))
                continue;
            for (std::size_t c = 0; c < sq; ++c)
                medel[c] += varde(i, c);
            ++n;
        }
        if (n == 0)
            return OptFit{};
        for (long double &m : medel)
            m /= n;
        for (int i = 0; i < m_n; ++i) {
            if (std::isnan(m_test[std::size_t(i) * r + std::size_t(k)]))
                continue;
            for (std::size_t c = 0; c < sq; ++c)
                d[c] = varde(i, c) - medel[c];
            for (std::size_t a = 0; a < sq; ++a)
                for (std::size_t b = a; b < sq; ++b)
                    summa[a * sq + b] += d[a] * d[b];
        }
        return los(int(sq), n, medel.data(), summa.data());
    }

    // One walk over the kept rows: the means of every column, the cross
    // products among the equation's columns and of each whole candidate with
    // them and itself.
    void gemensamma()
    {
        // The sums are made at the first call and reused, so a run that fits the equation alone
        // does not pay for them.
        if (m_summerat)
            return;
        m_summerat = true;
        const std::size_t q1 = std::size_t(m_p + 1), r = std::size_t(m_r);
        m_medel.assign(q1, 0.0L);
        m_testmedel.assign(r, 0.0L);
        for (int i = 0; i < m_n; ++i) {
            for (std::size_t c = 0; c < q1; ++c)
                m_medel[c] += m_tabell[std::size_t(i) * q1 + c];
            // Candidates with gaps are left out, as one NaN would spoil the sum. Their means stay
            // 0 and are not used, since passa sends them to delmangd.
            for (std::size_t k = 0; k < r; ++k)
                if (m_hel[k])
                    m_testmedel[k] += m_test[std::size_t(i) * r + k];
        }
        for (long double &m : m_medel)
            m /= m_n;
        for (long double &m : m_testmedel)
            m /= m_n;
        // Splitting the sums this way saves work. With 10 terms there are 11 columns and 66
        // products among them per row; these are summed once, and a candidate then adds just 12
        // more.
        m_a.assign(q1 * q1, 0.0L);
        m_c.assign(r * (q1 + 1), 0.0L);
        std::vector<std::size_t> hela;
        for (std::size_t k = 0; k < r; ++k)
            if (m_hel[k])
                hela.push_back(k);
        std::vector<long double> d(q1), e(r);
        for (int i = 0; i < m_n; ++i) {
            const long double *rad = &m_tabell[std::size_t(i) * q1];
            for (std::size_t c = 0; c < q1; ++c)
                d[c] = rad[c] - m_medel[c];
            for (std::size_t a = 0; a < q1; ++a) {
                long double *s = &m_a[a * q1];
                const long double da = d[a];
                for (std::size_t b = a; b < q1; ++b)
                    s[b] += da * d[b];
            }
            const long double *t = &m_test[std::size_t(i) * r];
            for (const std::size_t k : hela) {
                const long double dk = t[k] - m_testmedel[k];
                long double *c = &m_c[k * (q1 + 1)];
                for (std::size_t j = 0; j < q1; ++j)
                    c[j] += d[j] * dk;
                c[q1] += dk * dk;
            }
        }
    }

    Tdm &m_dm;
    int m_p = 0;
    int m_r = 0;
    int m_n = 0;
    std::vector<int> m_rader;
    std::vector<long double> m_tabell; // m_n rows of p + 1 values
    std::vector<long double> m_test;   // m_n rows of r values
    std::vector<bool> m_hel;           // the candidate holds a value on every kept row
    bool m_summerat = false;
    std::vector<long double> m_medel, m_testmedel, m_a, m_c;
    OptKolumner m_kolumner{};
    QHash<int, OptLopp> m_lopp;
};

} // namespace

std::unique_ptr<OptObservationer> snabbaObservationer(Tdm &dm, const OptUrval &urval, const QList<OptVariabel> &termer,
                                                      const QList<OptVariabel> &test)
{
    // The tables are read in the constructor, so changes made to them later do not show in these
    // observations.
    return std::make_unique<SnabbaObservationer>(dm, urval, termer, test);
}

EquationOptimizer::EquationOptimizer(Tdm &dm, Progress &progress, OptKalla kalla)
    : m_dm(dm)
    , m_progress(progress)
    , m_kalla(std::move(kalla))
{
}

// Expects the absolute t value; a negative one would give "_". The limits are strict and tested
// from the top: 2.5 gives "**", and exactly 1.645 gives "_".
QString EquationOptimizer::tecken(long double absT)
{
    if (absT > 3.09L)
        return QStringLiteral("***");
    if (absT > 2.326L)
        return QStringLiteral("**");
    if (absT > 1.645L)
        return QStringLiteral("*");
    return QStringLiteral("_");
}

// The constant, varid 0, is left out because the solver handles it as column 0. The sort fixes the
// columns: term i of the list is column i + 1 of the fit, and enbart writes the coefficients back
// by that rule.
QList<OptVariabel> EquationOptimizer::termer(int mlrid) const
{
    QList<OptVariabel> ut;
    QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT id, varid, proc, manuell FROM mlrrad WHERE mlrid = ? "
                                                "AND varid <> 0 ORDER BY varid, proc, id"),
                                 {mlrid});
    while (q.next())
        ut << OptVariabel{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
    return ut;
}

// optvar has no equation id in this query, so the candidates are one common list. What a run
// deletes is gone for the next equation too.
QList<OptVariabel> EquationOptimizer::testvariabler() const
{
    QList<OptVariabel> ut;
    QSqlQuery q = m_dm.db().exec(QStringLiteral("SELECT id, varid, proc FROM optvar ORDER BY varid, proc, id"));
    while (q.next())
        ut << OptVariabel{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), QString()};
    return ut;
}

// An empty v leaves the equation without any rows in vinnare. berakna calls this inside its own
// transaction, so the one below is nested.
void EquationOptimizer::sparavinnare(int mlrid, const OptVinnare &v)
{
    const Db &db = m_dm.db();
    // The equation's winners are replaced whole or stay as they were.
    Transaction tr(db);
    db.exec(QStringLiteral("DELETE FROM vinnare WHERE mlrid = ?"), {mlrid});
    for (const auto &[tvlid, spar] : v.rader)
        db.exec(QStringLiteral("INSERT INTO vinnare (mlrid, tvlid, spar) VALUES (?, ?, ?)"), {mlrid, tvlid, spar});
    tr.commit();
}

// Runs either a test of the candidates or a plain refit, and falls back to the refit when no
// candidate is left. An unknown equation returns before anything is written.
OptResultat EquationOptimizer::berakna(const OptKorning &k)
{
    const Db &db = m_dm.db();
    OptResultat res;
    ProgressScope scope(m_progress);

    QSqlQuery h = db.exec(QStringLiteral("SELECT startsatt, distans, division, bana FROM mlr WHERE id = ?"), {k.mlrid});
    if (!h.next()) {
        res.status = OptResultat::IngenEkvation;
        return res;
    }
    OptUrval urval;
    urval.startsatt = h.value(0).toString();
    urval.distans = h.value(1).toString();
    urval.division = h.value(2).toString();
    urval.bana = h.value(3).toString();
    urval.bortdivision = versaler(k.bortdivision.trimmed());
    urval.from = k.from;
    urval.tom = k.tom;
    // This is done before the run's transaction opens, so the new excluded classes stay on the
    // head even if that transaction is undone.
    db.exec(QStringLiteral("UPDATE mlr SET bortdivision = ? WHERE id = ?"), {urval.bortdivision, k.mlrid});

    const QList<OptVariabel> termlista = termer(k.mlrid);
    bool enbart = k.enbartEkvation;
    QList<OptVariabel> test;
    // The equation's results of the last test run are replaced by this run's:
    // a run the database stops leaves the old ones. A run the user stops keeps
    // the candidates it got through.
    Transaction tr(db);
    if (!enbart) {
        db.exec(QStringLiteral("DELETE FROM optres WHERE mlrid = ?"), {k.mlrid});
        // A variable the equation holds already, raw or in percent, is no candidate.
        for (const OptVariabel &t : termlista)
            db.exec(QStringLiteral("DELETE FROM optvar WHERE varid = ?"), {t.varid});
        // Must be read after the deletions above, or the equation's own variables would be tested
        // again. The deletion goes by the exact id: term 7 removes 7 in either form but leaves
        // 207.
        test = testvariabler();
        enbart = test.isEmpty();
    }
    res.enbartEkvation = enbart;
    if (enbart) {
        // The equation's figures, its terms' coefficients and its races won
        // are stored together or not at all.
        OptResultat r = this->enbart(k, urval, termlista);
        tr.commit();
        return r;
    }

    m_progress.setText(QStringLiteral(" Öppnar tävlingsregister"));
    std::unique_ptr<OptObservationer> obs = m_kalla(m_dm, urval, termlista, test);
    res.totantal = obs->totantal();
    // The commit keeps the emptied optres, so results from an earlier test run do not remain for a
    // selection without observations.
    if (res.totantal == 0) {
        res.status = OptResultat::IngaObservationer;
        res.meddelanden << QStringLiteral("Observationer saknas");
        tr.commit();
        return res;
    }
    m_progress.start(QStringLiteral(" Beräknar regression"), int(test.size()));
    const std::vector<int> rader = obs->rader();
    OptVinnare sista;
    OptStatus status(m_metod);
    const int p = int(termlista.size());
    for (int kand = 0; kand < test.size(); ++kand) {
        const OptVariabel &tv = test[kand];
        const QString namn = QStringLiteral(" %1 %2").arg(tv.varid).arg(tv.proc);
        m_progress.setText(QStringLiteral(" Beräknar regression ") + namn);
        OptVinnare vunna;
        OptKandidat c;
        c.var = tv;
        c.fit = obs->passa(kand);
        c.antal = c.fit.antal;
        // A candidate needs values on at least 75 percent of the selected rows: of 200 rows, 150
        // will do and 149 will not. One that falls short also leaves optvar and is not tried in
        // later runs. Rows lost to the equation's own terms count against it too.
        if (double(c.antal) / res.totantal < 0.75) {
            c.forFa = true;
            res.meddelanden << namn + QStringLiteral(" För få värden (%1)").arg(c.antal);
            db.exec(QStringLiteral("DELETE FROM optvar WHERE id = ?"), {tv.id});
        } else if (!c.fit.ok || c.fit.fvalue == 0) {
            // A failed fit gets no row in optres, but the variable stays in optvar for later runs.
            c.fel = true;
            res.meddelanden << QStringLiteral("Fel vid regressionsberäkning");
        } else {
            const long double b = c.fit.b[std::size_t(p + 1)];
            const QString tkn = m_dm.getvariabeltkn(tv.varid);
            // A listed "+" asks for a positive coefficient, and anything else for a negative one.
            // A coefficient of exactly 0 fits neither, although it is stored with the sign "+".
            c.rattTecken = tkn == QLatin1String("+") ? b > 0 : b < 0;
            c.sign = b >= 0 ? QStringLiteral("+") : QStringLiteral("-");
            // The next id is taken from the table, so the previous candidate's row must already be
            // inserted. These six values and the eight added below fill the fourteen columns.
            QVariantList rad{m_dm.getlastoptresid() + 1, k.mlrid, tv.varid, tv.proc, c.sign, double(c.fit.fvalue)};
            if (k.snittvarden && c.rattTecken) {
                m_progress.setText(QStringLiteral(" Snittvärden variabel") + namn);
                // The candidate's terms: the constant, the equation's terms and
                // the test variable with their refitted figures.
                QList<EquationTerm> e{EquationTerm{0, tv.proc, double(c.fit.medel[0]), 0}};
                // The averages use the coefficients of this trial fit. Those stored in mlrrad
                // belong to the equation without the candidate.
                for (int i = 0; i < p; ++i)
                    e << EquationTerm{termlista[i].varid, termlista[i].proc, double(c.fit.medel[std::size_t(i + 1)]),
                                      double(c.fit.b[std::size_t(i + 1)])};
                e << EquationTerm{tv.varid, tv.proc, double(c.fit.medel[std::size_t(p + 1)]), double(b)};
                c.snitt = snittberak(OptUtvardering::Kandidat, rader, e,
                                     [&](int tvlid) { return obs->lopp(tvlid); }, obs->kolumner(), vunna);
                c.utvarderad = true;
                rad << c.snitt.rank << c.snitt.ranktal << c.snitt.vinnare * 100 << c.snitt.sumvinnare
                    << c.snitt.antlopp << c.snitt.snittodds << c.snitt.antplats << c.snitt.platsodds;
            } else {
                // A candidate that was not evaluated gets NULL in the eight average columns.
                // valjbasta relies on an empty antlopp to tell it from one with a figure of 0.
                for (int i = 0; i < 8; ++i)
                    rad << QVariant();
            }
            db.exec(QStringLiteral("INSERT INTO optres (id, mlrid, varid, proc, sign, fvarde, rank, ranktal, vinnare, "
                                   "antvinnare, antlopp, snittodds, antplats, platsodds) "
                                   "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    rad);
        }
        // Each pass with averages replaces the equation's races won: what
        // stays is the last pass's.
        sista = vunna;
        res.kandidater << c;
        if (m_status && !c.forFa && !c.fel) {
            status.kandidat(c);
            if (!status.panel2.isEmpty())
                m_status(2, status.panel2);
            if (!status.panel3.isEmpty())
                m_status(3, status.panel3);
        }
        // The question of stopping comes after the row is stored, so a stop keeps the candidate
        // just finished.
        if (!m_progress.advance()) {
            res.avbruten = true;
            break;
        }
    }
    // A stopped run leaves the equation's earlier rows in vinnare as they were.
    if (k.snittvarden && !res.avbruten)
        sparavinnare(k.mlrid, sista);
    tr.commit();
    return res;
}

// Refits the equation and stores the result; berakna commits. The order matters: the coefficients
// are written first, then read back for the averages. Too few values or a failed fit return before
// anything is stored here.
OptResultat EquationOptimizer::enbart(const OptKorning &k, const OptUrval &urval, const QList<OptVariabel> &termlista)
{
    const Db &db = m_dm.db();
    OptResultat res;
    res.enbartEkvation = true;
    m_progress.setText(QStringLiteral(" Öppnar tävlingsregister"));
    std::unique_ptr<OptObservationer> obs = m_kalla(m_dm, urval, termlista, {});
    res.totantal = obs->totantal();
    if (res.totantal == 0) {
        res.status = OptResultat::IngaObservationer;
        res.meddelanden << QStringLiteral("Observationer saknas");
        return res;
    }
    const OptFit fit = obs->passa(-1);
    res.antal = fit.antal;
    // The same limit as for a candidate, but here it ends the run with a status.
    if (double(fit.antal) / res.totantal < 0.75) {
        res.status = OptResultat::ForFaVarden;
        res.meddelanden << QStringLiteral("  För få värden (%1)").arg(fit.antal);
        return res;
    }
    if (!fit.ok || fit.fvalue == 0) {
        res.status = OptResultat::Fel;
        res.meddelanden << QStringLiteral("Fel vid regressionsberäkning");
        return res;
    }
    res.fvarde = double(fit.fvalue);
    db.exec(QStringLiteral("UPDATE mlr SET antal = ?, fvarde = ?, beraktomdatum = ? WHERE id = ?"),
            {fit.antal, res.fvarde, k.tom, k.mlrid});
    // sparakoefficienter: each automatic row takes the figures of its own
    // column; a manual row keeps what was entered.
    for (int i = 0; i < termlista.size(); ++i) {
        if (termlista[i].manuell != QLatin1String("A"))
            continue;
        const std::size_t c = std::size_t(i + 1);
        db.exec(QStringLiteral("UPDATE mlrrad SET bvarde = ?, medel = ?, varians = ?, tvarde = ?, sign = ? WHERE id = ?"),
                {double(fit.b[c]), double(fit.medel[c]), double(fit.se[c]), double(fit.t[c]), tecken(std::fabs(fit.t[c])),
                 termlista[i].id});
    }
    // The constant's row takes the mean of the dependent value, which optpoang adds as the base of
    // the score.
    db.exec(QStringLiteral("UPDATE mlrrad SET medel = ?, sign = '_' WHERE mlrid = ? AND varid = 0 AND manuell = 'A'"),
            {double(fit.medel[0]), k.mlrid});

    if (k.snittvarden) {
        m_progress.setText(QStringLiteral(" Snittvärden beräknas "));
        // snittberakreg: the stored terms over a selection of its own, bounded
        // below only by a from-date after the earliest.
        QList<EquationTerm> e;
        // Reading the rows back brings in the figures of manual rows and the constant, neither of
        // which the fit alone would give.
        QSqlQuery t = db.exec(QStringLiteral("SELECT varid, proc, medel, bvarde FROM mlrrad WHERE mlrid = ? "
                                             "ORDER BY varid, proc, id"),
                              {k.mlrid});
        while (t.next())
            e << EquationTerm{t.value(0).toInt(), t.value(1).toString(), t.value(2).toDouble(), t.value(3).toDouble()};
        OptUrval reg = urval;
        // A from-date at or before the earliest is dropped, so the averages then have no lower
        // limit. "1994-01-01" is cleared, while "1995-06-01" stays.
        if (reg.from <= Tidigast)
            reg.from.clear();
        // When the limit did not change, the loaded observations are reused instead of being read
        // again. obs is empty after the move, so the code below must go through ut.
        std::unique_ptr<OptObservationer> ut = reg.from == urval.from ? std::move(obs) : m_kalla(m_dm, reg, termlista, {});
        OptVinnare vunna;
        res.snitt = snittberak(OptUtvardering::Lagrad, ut->rader(), e, [&](int tvlid) { return ut->lopp(tvlid); },
                               ut->kolumner(), vunna);
        sparavinnare(k.mlrid, vunna);
        // The number of wins goes into bortfall. The multi-optimisation reads it from there as
        // winners.
        db.exec(QStringLiteral("UPDATE mlr SET bortfall = ?, antal = ?, antlopp = ?, snittodds = ?, platsodds = ?, "
                               "antplats = ? WHERE id = ?"),
                {res.snitt.sumvinnare, fit.antal, res.snitt.antlopp, res.snitt.snittodds, res.snitt.platsodds,
                 res.snitt.antplats, k.mlrid});
    }
    return res;
}

namespace {
// "##0.00" and "##0.0": the user's decimal comma, no grouping.
QString statustal(double v, int decimaler) { return QString::number(v, 'f', decimaler).replace(QLatin1Char('.'), QLatin1Char(',')); }
} // namespace

// The best figure starts at the worst value, so that the first real one replaces it: 999 for
// methods 2 and 3, where low is good, otherwise 0.
OptStatus::OptStatus(int metod)
    : m_metod(metod)
    , m_basta(metod == 2 || metod == 3 ? 999 : 0)
{
}

// Makes the texts for one candidate and remembers the best so far, so the candidates of a run must
// go through the same object. A panel left empty means that there is nothing new, and berakna then
// makes no call for it.
void OptStatus::kandidat(const OptKandidat &c)
{
    panel2.clear();
    panel3.clear();
    const QString namn = QStringLiteral(" %1 %2").arg(c.var.varid).arg(c.var.proc);
    const double f = double(c.fit.fvalue);
    // Method 1 needs only the fit, so its texts are ready before any averages. By the other
    // methods, a wrong sign is all there is to say about a candidate that was not evaluated.
    if (m_metod == 1) {
        panel2 = namn + QStringLiteral("   ") + statustal(f, 2);
        if (!c.rattTecken)
            panel2 += QStringLiteral(" Fel tkn ");
        if (f > m_basta) {
            m_basta = f;
            panel3 = namn + QStringLiteral("   ") + QStringLiteral("   ") + statustal(f, 2);
        }
    } else if (!c.rattTecken) {
        panel2 = namn + QStringLiteral(" Fel tkn ") + c.sign;
    }
    if (!c.utvarderad)
        return;
    panel2 = namn;
    const OptSnitt &s = c.snitt;
    const int lopp = s.antlopp;
    if (lopp > 0) {
        if (m_metod == 2)
            panel2 += QStringLiteral("  ") + QStringLiteral("   ") + statustal(s.rank, 2);
        else if (m_metod == 3)
            panel2 += QStringLiteral("  ") + QStringLiteral("  ") + statustal(s.ranktal, 2);
        else if (m_metod == 4)
            panel2 += QStringLiteral("  %1   ").arg(s.sumvinnare) + statustal(s.sumvinnare * 100.0 / lopp, 1)
                      + QStringLiteral("%  F=") + statustal(f, 2);
        else if (m_metod == 5)
            panel2 += QStringLiteral("  %1   ").arg(s.antplats) + statustal(s.antplats * 100.0 / lopp, 2);
    }
    // Methods 2, 3 and 5 let an equal figure take over, so the later of two equals is shown.
    // Method 4 settles a tie by the F value: after 12 wins with F 8.1, another 12 with F 9.0 takes
    // over, but 12 with F 7.5 does not.
    bool basta = false;
    switch (m_metod) {
    case 2:
        basta = s.rank <= m_basta;
        if (basta)
            m_basta = s.rank;
        break;
    case 3:
        basta = s.ranktal <= m_basta;
        if (basta)
            m_basta = s.ranktal;
        break;
    case 4:
        basta = s.sumvinnare > m_basta || (s.sumvinnare == m_basta && f >= m_bastaF);
        if (basta) {
            m_basta = s.sumvinnare;
            m_bastaF = f;
        }
        break;
    case 5:
        basta = s.antplats >= m_basta;
        if (basta)
            m_basta = s.antplats;
        break;
    default:
        break;
    }
    if (!basta)
        return;
    // The best figure was just set from this candidate, so the percentage can use its races: 12 of
    // 80 gives "15,0%".
    panel3 = namn + QStringLiteral("    ");
    if (lopp > 0) {
        if (m_metod == 4 || m_metod == 5)
            panel3 += QString::number(int(m_basta)) + QStringLiteral("   ") + statustal(m_basta * 100.0 / lopp, 1)
                      + QStringLiteral("%  F=") + statustal(f, 2);
        else
            panel3 += QStringLiteral("   ") + statustal(m_basta, 2);
    }
}
