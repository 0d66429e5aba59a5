#pragma once

#include <vector>

// The solver's arrays: every value in extended precision (long double, 80 bits here).
using bvector = std::vector<long double>;
using vector = std::vector<bvector>;

// Multiple linear regression on the centred model: y is explained as mean(y)
// plus, per term, a coefficient times the term's deviation from its own mean.
// No intercept is estimated; a caller rebuilds it from the means.
//
// One object serves one fit: create, initiera, ladda exactly antobs rows,
// regression, read gaussok, fvalue and the result. Result rows: 0 the
// coefficients, 1 the means (index 0: mean of y), 2 the standard errors,
// 3 the t values; index 0 of rows 0, 2 and 3 is 0.
class tmlr
{
public:
    tmlr() = default;

    // n columns (the dependent value in column 0, the terms after it) and ant rows.
    void initiera(int n, int ant);
    // Copies the first antvar values of `rad` into the next row; missing values count as 0.
    void ladda(bvector rad);
    // The fit. Null when it is refused (fewer than p + 2 rows, no term, not
    // every row loaded) or meets a zero pivot; gaussok then is false.
    const vector *regression();
    // Solves the n x n system c * x = b by elimination without pivoting; c is
    // reduced in place. A zero on the diagonal leaves gaussok false.
    bvector gauss(int n, vector &c, bvector b);
    void setnrofobs(int nrofobs) { antobs = nrofobs; }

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
