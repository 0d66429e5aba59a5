/*
 * Fits a linear regression by least squares to rows whose first value is the dependent one. The
 * calls go initiera, ladda once per row, then regression. ladda stores rows in m and sums their
 * columns in mv; regression makes means of the sums, builds centred cross products and lets gauss
 * solve for the coefficients and then for their standard errors. The order of the arithmetic is
 * part of the result, since long double rounding depends on it.
 */
#pragma once

// The solver as it was first written, one allocation per observation row and
// result rows as long as the table, kept word for word as the reference that
// the solver of src/ranking must match to the last bit. Tests and the solver
// benchmark include it; the program does not.

#include <cmath>
#include <vector>

class tmlrReferens
{
public:
    using bvector = std::vector<long double>;
    using vector = std::vector<bvector>;

    void initiera(int n, int ant);
    void ladda(bvector rad);
    const vector *regression();
    bvector gauss(int n, vector &c, bvector b);

    bool gaussok = false;
    long double fvalue = 0;

private:
    int antvar = 0;
    int antobs = 0;
    int laddade = 0;
    vector m;
    vector svar;
    bvector mv;
};

// n counts the dependent variable too: a fit on two predictors takes n = 3.
inline void tmlrReferens::initiera(int n, int ant)
{
    antvar = n;
    antobs = ant;
    if (n < 0 || ant < 0)
        return;
    m.resize(std::size_t(ant));
    for (bvector &rad : m)
        rad.resize(std::size_t(n));
    svar.resize(4);
    for (bvector &rad : svar)
        rad.resize(std::size_t(ant));
    mv.resize(std::size_t(n));
    laddade = 0;
}

inline void tmlrReferens::ladda(bvector rad)
{
    // Rows beyond the announced count are dropped. Below, a short row is filled up with zeros and
    // values past antvar are ignored.
    if (laddade >= antobs || laddade >= int(m.size()))
        return;
    bvector &mal = m[std::size_t(laddade)];
    for (int i = 0; i < antvar; ++i) {
        const long double v = i < int(rad.size()) ? rad[std::size_t(i)] : 0.0L;
        mal[std::size_t(i)] = v;
        mv[std::size_t(i)] += v;
    }
    ++laddade;
}

inline const tmlrReferens::vector *tmlrReferens::regression()
{
    gaussok = false;
    const int p = antvar - 1;
    // Leaves at least one degree of freedom: antvar = 3 needs 4 rows, so the division by df
    // further down cannot be by zero.
    if (antobs < antvar + 1)
        return nullptr;
    // The cross products run over every row while the means divide by the rows
    // loaded: a fit over rows never loaded would be meaningless.
    if (p < 1 || laddade != antobs)
        return nullptr;

    // The sums in mv become means in place.
    for (int i = 0; i <= p; ++i)
        mv[std::size_t(i)] /= laddade;

    long double syy = 0;
    bvector sxy(std::size_t(p), 0.0L);
    vector s(std::size_t(p), bvector(std::size_t(p), 0.0L));
    bvector d(static_cast<std::size_t>(p), 0.0L);
    for (int r = 0; r < antobs; ++r) {
        const bvector &rad = m[std::size_t(r)];
        // Deviations from the means take the intercept out of the system, so s is p by p and no
        // intercept is reported.
        const long double d0 = rad[0] - mv[0];
        syy += d0 * d0;
        for (int i = 0; i < p; ++i)
            d[std::size_t(i)] = rad[std::size_t(i + 1)] - mv[std::size_t(i + 1)];
        for (int i = 0; i < p; ++i) {
            const long double di = d[std::size_t(i)];
            sxy[std::size_t(i)] += di * d0;
            bvector &si = s[std::size_t(i)];
            for (int j = 0; j < p; ++j)
                si[std::size_t(j)] += di * d[std::size_t(j)];
        }
    }
    // gauss overwrites its matrix, and each standard error below needs the original again.
    const vector kopia = s;

    const bvector b = gauss(p, s, sxy);
    if (!gaussok)
        return nullptr;

    long double ssr = 0;
    for (int i = 0; i < p; ++i)
        ssr += b[std::size_t(i)] * sxy[std::size_t(i)];
    const long double sse = syy - ssr;
    const int df = antobs - antvar;
    const long double mse = sse / df;

    // When the residual variance is zero or rounds below it, fvalue stays at the mean square of
    // the regression, undivided.
    fvalue = ssr / p;
    if (mse > 0)
        fvalue = fvalue / mse;

    bvector se(std::size_t(p), 0.0L);
    bvector t(std::size_t(p), 0.0L);
    for (int r = 0; r < p; ++r) {
        s = kopia;
        bvector e(std::size_t(p), 0.0L);
        // Solving for a scaled unit vector gives column r of the inverse times 10000, which 0.0001
        // takes back. With an inverse diagonal of 0.02, z[r] is 200; an mse of 8 gives arg = 0.16
        // and a standard error of 0.4, so a coefficient of 1.2 has t = 3.
        e[std::size_t(r)] = 10000;
        const bvector z = gauss(p, s, e);
        if (!gaussok)
            return nullptr;
        const long double arg = z[std::size_t(r)] * mse * 0.0001L;
        // Rounding can push arg below zero, where the root would be NaN; such a term gets zeros
        // and the fit goes on.
        if (arg < 0 || std::isnan(arg)) {
            se[std::size_t(r)] = 0;
            t[std::size_t(r)] = 0;
            continue;
        }
        se[std::size_t(r)] = std::sqrt(arg);
        if (se[std::size_t(r)] > 0)
            t[std::size_t(r)] = b[std::size_t(r)] / se[std::size_t(r)];
    }

    // svar rows are sized to antobs, which is at least p + 2.
    for (bvector &rad : svar)
        std::fill(rad.begin(), rad.end(), 0.0L);
    // Column 0 belongs to the dependent variable and holds only its mean; the other three rows
    // keep zero there.
    svar[1][0] = mv[0];
    for (int i = 1; i <= p; ++i) {
        svar[0][std::size_t(i)] = b[std::size_t(i - 1)];
        svar[1][std::size_t(i)] = mv[std::size_t(i)];
        svar[2][std::size_t(i)] = se[std::size_t(i - 1)];
        svar[3][std::size_t(i)] = t[std::size_t(i - 1)];
    }
    gaussok = true;
    return &svar;
}

// Eliminates downwards without exchanging rows, then substitutes back. c is changed for the
// caller, b is a copy. For c = {{2, 4}, {4, 10}} and b = {6, 16}, the first row becomes {1, 2}
// with 3, the second {0, 2} with 4, giving x = {-1, 2}.
inline tmlrReferens::bvector tmlrReferens::gauss(int n, vector &c, bvector b)
{
    gaussok = true;
    bvector x(std::size_t(n > 0 ? n : 0), 0.0L);
    // Zeros are returned with gaussok still true; regression does not come here, as it has p >= 1
    // and antobs >= p + 2.
    if (antobs < n || n <= 0)
        return x;

    for (int k = 0; k < n - 1; ++k) {
        bvector &ck = c[std::size_t(k)];
        // Copied, because the division below turns the diagonal element itself into 1.
        const long double pivot = ck[std::size_t(k)];
        if (pivot == 0) {
            gaussok = false;
            return x;
        }
        for (int j = k; j < n; ++j)
            ck[std::size_t(j)] /= pivot;
        b[std::size_t(k)] /= pivot;
        for (int i = k + 1; i < n; ++i) {
            bvector &ci = c[std::size_t(i)];
            const long double f = ci[std::size_t(k)];
            for (int j = k; j < n; ++j)
                ci[std::size_t(j)] -= f * ck[std::size_t(j)];
            b[std::size_t(i)] -= f * b[std::size_t(k)];
        }
    }
    // The loop stops before the last row, so its pivot is tested and divided out here.
    const long double sista = c[std::size_t(n - 1)][std::size_t(n - 1)];
    if (sista == 0) {
        gaussok = false;
        return x;
    }
    x[std::size_t(n - 1)] = b[std::size_t(n - 1)] / sista;
    for (int i = n - 2; i >= 0; --i) {
        long double v = b[std::size_t(i)];
        // No division follows, since these rows already have 1 on the diagonal.
        for (int j = n - 1; j > i; --j)
            v -= c[std::size_t(i)][std::size_t(j)] * x[std::size_t(j)];
        x[std::size_t(i)] = v;
    }
    return x;
}
