#include "tmlr.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

// Rows centred at a time for the cross products: a tile of 64 rows of up to
// about 30 columns stays in the first-level cache while every pair of its
// columns is multiplied.
constexpr int Tile = 64;

// The centred cross products of the q columns of `rader` rows, added to the
// upper triangle of the q x q matrix `summa` (row-major). Every sum runs over
// the rows in table order, so the result is the same, bit for bit, as
// walking the table row by row; only the order of the independent sums
// differs, which keeps four of them in registers at a time.
template<class T>
void korsprodukter(const T *tabell, int q, int rader, const long double *medel, long double *summa)
{
    std::vector<long double> d(std::size_t(q) * Tile); // column c of the tile at d[c * Tile]
    for (int r0 = 0; r0 < rader; r0 += Tile) {
        const int nb = std::min(Tile, rader - r0);
        const T *rad = tabell + std::size_t(r0) * std::size_t(q);
        for (int r = 0; r < nb; ++r, rad += q)
            for (int c = 0; c < q; ++c)
                d[std::size_t(c) * Tile + std::size_t(r)] = static_cast<long double>(rad[c]) - medel[c];
        int i = 0;
        // Two rows of sums by two columns: four sums in registers fed by
        // four loads, where loading an extended value is the dearest step.
        // For j = i the sum below the diagonal is formed too and not used.
        for (; i + 2 <= q; i += 2) {
            const long double *di = &d[std::size_t(i) * Tile];
            const long double *dk = di + Tile;
            long double *si = summa + std::size_t(i) * std::size_t(q);
            long double *sk = si + q;
            int j = i;
            for (; j + 2 <= q; j += 2) {
                const long double *d0 = &d[std::size_t(j) * Tile];
                const long double *d1 = d0 + Tile;
                long double a0 = si[j], a1 = si[j + 1], b0 = sk[j], b1 = sk[j + 1];
                for (int r = 0; r < nb; ++r) {
                    const long double x = di[r], y = dk[r], u = d0[r], v = d1[r];
                    a0 += x * u;
                    a1 += x * v;
                    b0 += y * u;
                    b1 += y * v;
                }
                si[j] = a0;
                si[j + 1] = a1;
                sk[j] = b0;
                sk[j + 1] = b1;
            }
            if (j < q) {
                const long double *dj = &d[std::size_t(j) * Tile];
                long double a = si[j], b = sk[j];
                for (int r = 0; r < nb; ++r) {
                    a += di[r] * dj[r];
                    b += dk[r] * dj[r];
                }
                si[j] = a;
                sk[j] = b;
            }
        }
        if (i < q) {
            const long double *di = &d[std::size_t(i) * Tile];
            long double *si = summa + std::size_t(i) * std::size_t(q);
            long double a = si[i];
            for (int r = 0; r < nb; ++r)
                a += di[r] * di[r];
            si[i] = a;
        }
    }
}

// Elimination without pivoting of the n x n row-major matrix c (reduced in
// place) against b (overwritten); the solution goes to x, which must hold n
// zeros. False at a zero on the diagonal.
bool eliminera(int n, long double *c, long double *b, long double *x)
{
    const std::size_t sn = std::size_t(n);
    for (int k = 0; k < n - 1; ++k) {
        long double *ck = c + std::size_t(k) * sn;
        const long double pivot = ck[k];
        if (pivot == 0)
            return false;
        for (int j = k; j < n; ++j)
            ck[j] /= pivot;
        b[k] /= pivot;
        for (int i = k + 1; i < n; ++i) {
            long double *ci = c + std::size_t(i) * sn;
            const long double f = ci[k];
            for (int j = k; j < n; ++j)
                ci[j] -= f * ck[j];
            b[i] -= f * b[k];
        }
    }
    const long double sista = c[std::size_t(n - 1) * sn + std::size_t(n - 1)];
    if (sista == 0)
        return false;
    x[n - 1] = b[n - 1] / sista;
    for (int i = n - 2; i >= 0; --i) {
        const long double *ci = c + std::size_t(i) * sn;
        long double v = b[i];
        for (int j = n - 1; j > i; --j)
            v -= ci[j] * x[j];
        x[i] = v;
    }
    return true;
}

} // namespace

void tmlr::Frigor::operator()(void *p) const { std::free(p); }

void tmlr::initiera(int n, int ant)
{
    antvar = n;
    antobs = ant;
    if (n < 0 || ant < 0)
        return;
    laddade = 0;
    smal = true;
    rad.assign(std::size_t(n), 0.0L);
    utoka(std::size_t(ant));
    svar.resize(4);
    for (bvector &r : svar)
        r.resize(std::size_t(n));
    mv.resize(std::size_t(n));
}

// Room for at least `rader` rows, the rows loaded kept. A large table is
// asked for in huge pages: filling it a small page at a time would cost more
// than the fit itself.
void tmlr::utoka(std::size_t rader)
{
    const std::size_t byte = rader * bredd();
    if (byte <= rum)
        return;
    constexpr std::size_t Stor = std::size_t(2) << 20;
    void *ny = nullptr;
    if (byte >= 2 * Stor) {
        const std::size_t avrundat = (byte + Stor - 1) / Stor * Stor;
        ny = std::aligned_alloc(Stor, avrundat);
        if (ny)
            madvise(ny, avrundat, MADV_HUGEPAGE);
    } else {
        ny = std::malloc(byte);
    }
    if (!ny)
        throw std::bad_alloc();
    if (laddade > 0)
        std::memcpy(ny, m.get(), std::size_t(laddade) * bredd());
    m.reset(ny);
    rum = byte;
}

// From doubles to extended values, rows loaded included.
void tmlr::vidga()
{
    const std::size_t varden = std::size_t(laddade) * std::size_t(antvar);
    const double *gammal = static_cast<const double *>(m.get());
    std::vector<double> kvar(gammal, gammal + varden);
    smal = false;
    rum = 0;
    const int n = laddade;
    laddade = 0;
    utoka(std::max(std::size_t(antobs), std::size_t(n) + 1));
    laddade = n;
    long double *ny = static_cast<long double *>(m.get());
    for (std::size_t i = 0; i < varden; ++i)
        ny[i] = kvar[i];
}

void tmlr::ladda(const long double *r, std::size_t antal)
{
    if (laddade >= antobs || antvar <= 0)
        return;
    for (int i = 0; i < antvar; ++i)
        rad[std::size_t(i)] = std::size_t(i) < antal ? r[i] : 0.0L;
    behall();
}

long double *tmlr::nastarad()
{
    return antvar > 0 ? rad.data() : nullptr;
}

void tmlr::behall()
{
    if (antvar <= 0)
        return;
    if (smal)
        for (const long double v : rad)
            if (static_cast<long double>(static_cast<double>(v)) != v && !std::isnan(v)) {
                vidga();
                break;
            }
    if ((std::size_t(laddade) + 1) * bredd() > rum)
        utoka(std::max<std::size_t>(std::size_t(laddade) * 2, 64));
    const std::size_t forsta = std::size_t(laddade) * std::size_t(antvar);
    if (smal)
        std::copy(rad.begin(), rad.end(), static_cast<double *>(m.get()) + forsta);
    else
        std::copy(rad.begin(), rad.end(), static_cast<long double *>(m.get()) + forsta);
    for (int i = 0; i < antvar; ++i)
        mv[std::size_t(i)] += rad[std::size_t(i)];
    ++laddade;
}

const vector *tmlr::regression()
{
    gaussok = false;
    const int p = antvar - 1;
    if (antobs < antvar + 1)
        return nullptr;
    // The cross products run over every row while the means divide by the rows
    // loaded: a fit over rows never loaded would be meaningless.
    if (p < 1 || laddade != antobs)
        return nullptr;

    for (int i = 0; i <= p; ++i)
        mv[std::size_t(i)] /= laddade;

    // One (p + 1) x (p + 1) matrix of sums over the centred columns, the
    // dependent value first: Syy at [0][0], Sxy along row 0, S below it.
    const int q = p + 1;
    bvector summa(std::size_t(q) * std::size_t(q), 0.0L);
    if (smal)
        korsprodukter(static_cast<const double *>(m.get()), q, antobs, mv.data(), summa.data());
    else
        korsprodukter(static_cast<const long double *>(m.get()), q, antobs, mv.data(), summa.data());

    return los(summa.data());
}

const vector *tmlr::regressionAvSummor(int n, int ant, const long double *medel, const long double *summa)
{
    gaussok = false;
    fvalue = 0;
    antvar = n;
    antobs = ant;
    if (n < 2 || ant < n + 1)
        return nullptr;
    mv.assign(medel, medel + n);
    svar.resize(4);
    for (bvector &r : svar)
        r.resize(std::size_t(n));
    return los(summa);
}

const vector *tmlr::los(const long double *summa)
{
    const int p = antvar - 1;
    const int q = p + 1;
    const std::size_t sp = std::size_t(p);
    const long double syy = summa[0];
    bvector sxy(sp);
    bvector kopia(sp * sp);
    for (int i = 0; i < p; ++i) {
        sxy[std::size_t(i)] = summa[std::size_t(i + 1)];
        for (int j = i; j < p; ++j) {
            const long double v = summa[std::size_t(i + 1) * std::size_t(q) + std::size_t(j + 1)];
            kopia[std::size_t(i) * sp + std::size_t(j)] = v;
            kopia[std::size_t(j) * sp + std::size_t(i)] = v;
        }
    }

    bvector s = kopia;
    bvector hl = sxy;
    bvector b(sp, 0.0L);
    gaussok = eliminera(p, s.data(), hl.data(), b.data());
    if (!gaussok)
        return nullptr;

    long double ssr = 0;
    for (int i = 0; i < p; ++i)
        ssr += b[std::size_t(i)] * sxy[std::size_t(i)];
    const long double sse = syy - ssr;
    const int df = antobs - antvar;
    const long double mse = sse / df;

    fvalue = ssr / p;
    if (mse > 0)
        fvalue = fvalue / mse;

    bvector se(sp, 0.0L);
    bvector t(sp, 0.0L);
    bvector z(sp);
    for (int r = 0; r < p; ++r) {
        s = kopia;
        std::fill(hl.begin(), hl.end(), 0.0L);
        hl[std::size_t(r)] = 10000;
        std::fill(z.begin(), z.end(), 0.0L);
        gaussok = eliminera(p, s.data(), hl.data(), z.data());
        if (!gaussok)
            return nullptr;
        const long double arg = z[std::size_t(r)] * mse * 0.0001L;
        if (arg < 0 || std::isnan(arg)) {
            se[std::size_t(r)] = 0;
            t[std::size_t(r)] = 0;
            continue;
        }
        se[std::size_t(r)] = std::sqrt(arg);
        if (se[std::size_t(r)] > 0)
            t[std::size_t(r)] = b[std::size_t(r)] / se[std::size_t(r)];
    }

    for (bvector &rad : svar)
        std::fill(rad.begin(), rad.end(), 0.0L);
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

bvector tmlr::gauss(int n, vector &c, bvector b)
{
    gaussok = true;
    bvector x(std::size_t(n > 0 ? n : 0), 0.0L);
    if (antobs < n || n <= 0)
        return x;
    const std::size_t sn = std::size_t(n);
    bvector platt(sn * sn);
    for (std::size_t i = 0; i < sn; ++i)
        std::copy_n(c[i].begin(), sn, platt.begin() + std::ptrdiff_t(i * sn));
    gaussok = eliminera(n, platt.data(), b.data(), x.data());
    for (std::size_t i = 0; i < sn; ++i)
        std::copy_n(platt.begin() + std::ptrdiff_t(i * sn), sn, c[i].begin());
    if (!gaussok)
        std::fill(x.begin(), x.end(), 0.0L);
    return x;
}
