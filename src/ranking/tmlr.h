#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <vector>

// The solver's arrays: every value in extended precision (long double, 80 bits here).
using bvector = std::vector<long double>;
using vector = std::vector<bvector>;

// Multiple linear regression on the centred model: y is explained as mean(y)
// plus, per term, a coefficient times the term's deviation from its own mean.
// No intercept is estimated; a caller rebuilds it from the means.
//
// One object serves one fit: create, initiera, ladda exactly antobs rows,
// regression, read gaussok, fvalue and the result. Result rows (p + 1 values
// each, p the number of terms): 0 the coefficients, 1 the means (index 0:
// mean of y), 2 the standard errors, 3 the t values; index 0 of rows 0, 2
// and 3 is 0.
//
// The observation table is one block of antobs rows of antvar values. Fits
// are repeated many times over large tables, so nothing is allocated per row:
// a caller that builds its rows one value at a time fills the solver's own
// row (nastarad, then behall) instead of building a row to hand over.
class tmlr
{
public:
    tmlr() = default;

    // n columns (the dependent value in column 0, the terms after it) and ant rows.
    void initiera(int n, int ant);
    // Copies the first antvar values of `rad` (of `antal` values) into the
    // next row; missing values count as 0. Rows beyond antobs are ignored.
    void ladda(const long double *rad, std::size_t antal);
    void ladda(const bvector &rad) { ladda(rad.data(), rad.size()); }
    void ladda(std::initializer_list<long double> rad) { ladda(rad.begin(), rad.size()); }
    // The next row, antvar values for the caller to fill in place; behall()
    // keeps it as a loaded row. A row never kept is handed out again by the
    // next call. The table grows when more rows are kept than initiera
    // announced; setnrofobs(laddat()) then fits the count.
    long double *nastarad();
    void behall();
    int laddat() const { return laddade; }
    // The fit. Null when it is refused (fewer than p + 2 rows, no term, not
    // every row loaded) or meets a zero pivot; gaussok then is false.
    const vector *regression();
    // Solves the n x n system c * x = b by elimination without pivoting; c is
    // reduced in place. A zero on the diagonal leaves gaussok false.
    bvector gauss(int n, vector &c, bvector b);
    void setnrofobs(int nrofobs) { antobs = nrofobs; }
    // The same fit from sums a caller formed over `ant` rows of `n` columns
    // as regression() forms them: `medel` the n column means, `summa` the
    // centred cross products (upper triangle of an n x n row-major matrix,
    // the dependent value first). Lets many fits that share columns sum them
    // once; the elimination, F value and t values are regression()'s own.
    const vector *regressionAvSummor(int n, int ant, const long double *medel, const long double *summa);

    bool gaussok = false;
    long double fvalue = 0;

private:
    struct Frigor
    {
        void operator()(void *p) const;
    };
    const vector *los(const long double *summa);
    void utoka(std::size_t rader);
    void vidga();
    std::size_t bredd() const { return std::size_t(antvar) * (smal ? sizeof(double) : sizeof(long double)); }

    int antvar = 0;
    int antobs = 0;
    int laddade = 0;
    // The observation table, row after row, room for `rum` bytes, left
    // uninitialised (only loaded rows are read). Its values are held as
    // doubles while every value loaded is one exactly, which halves the
    // memory to fill, and as extended values from the first that is not.
    std::unique_ptr<void, Frigor> m;
    std::size_t rum = 0;
    bool smal = true;
    bvector rad; // the row being filled
    vector svar;
    bvector mv;
};
