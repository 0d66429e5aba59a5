// The least-squares solver on a large table: 1 000 000 observations of 10
// terms (fixed seed), fitted
// - by the solver, its loading included (each row written straight into the
//   solver's table, as the equation fit does),
// - by the solver as it was first written (one allocation per row, kept as
//   the tests' reference), once, to show what was gained,
// - by numpy.linalg.lstsq (Debian's python3-numpy over its LAPACK) on the same
//   data with a column of ones for the constant, in the same run.
// Twice: on well-conditioned terms, where the coefficients must agree with
// LAPACK to 1e-9 (relative), and on ill-conditioned ones (nearly collinear
// terms, a large offset), where the solver must give the reference's results
// to the last bit; there both are also measured against the exact answer
// (quadruple precision). Prints the times (best of the repeats and every one), the
// largest relative difference of the coefficients and the constant, and
// whether every result value equals the reference's.
//
//   bench_solver [observations, default 1000000] [repeats, default 5]
//
// numpy runs under /usr/bin/python3 unless PEL_PYTHON names another.

#include "tmlr.h"
#include "tmlr_referens.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int Termer = 10;

using Klocka = std::chrono::steady_clock;
double sekunder(Klocka::time_point fran) { return std::chrono::duration<double>(Klocka::now() - fran).count(); }

struct Slump
{
    std::uint64_t s;
    double operator()() // uniform in [0, 1)
    {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        z ^= z >> 31;
        return double(z >> 11) * 0x1.0p-53;
    }
};

struct Data
{
    int n = 0;
    std::vector<double> x; // n rows of Termer values
    std::vector<double> y;
};

Data skapa(int n, bool illa)
{
    Data d;
    d.n = n;
    d.x.resize(std::size_t(n) * Termer);
    d.y.resize(std::size_t(n));
    Slump s{illa ? 20261215ULL : 19940101ULL};
    const double skala[Termer] = {1, 10, 100, 0.01, 5, 1000, 0.5, 50, 2, 20};
    const double c[Termer] = {0.75, -1.25, 0.031, 42.0, 0.5, 0.0007, -3.0, 0.02, 1.5, -0.1};
    for (int r = 0; r < n; ++r) {
        double *x = &d.x[std::size_t(r) * Termer];
        for (int k = 0; k < Termer; ++k)
            x[k] = skala[k] * s() + (k % 3 == 0 ? 0.0 : 7.0 * k);
        if (illa) {
            // Nearly the same column three times, a square of it and a column
            // far from zero: the centred cross products span about 12 orders
            // of magnitude.
            x[1] = x[0] + 1e-4 * s();
            x[2] = x[0] + 1e-3 * s();
            x[3] = x[0] * x[0];
            x[5] = 1e6 + s();
        }
        double y = 3.0;
        for (int k = 0; k < Termer; ++k)
            y += c[k] * x[k];
        d.y[std::size_t(r)] = y + 5.0 * (s() + s() + s() - 1.5);
    }
    return d;
}

struct Svar
{
    std::vector<long double> rader[4];
    long double f = 0;
    bool ok = false;
    long double konstant = 0;
};

template<class V>
Svar kopiera(const V *svar, long double f, bool ok)
{
    Svar s;
    s.f = f;
    s.ok = ok && svar;
    if (!s.ok)
        return s;
    for (int i = 0; i < 4; ++i)
        s.rader[i].assign((*svar)[std::size_t(i)].begin(), (*svar)[std::size_t(i)].begin() + Termer + 1);
    s.konstant = s.rader[1][0];
    for (int k = 1; k <= Termer; ++k)
        s.konstant -= s.rader[0][std::size_t(k)] * s.rader[1][std::size_t(k)];
    return s;
}

// The solver as the program drives it: every row written into its table.
// With `tredjedel` every term enters as a third of its value, worked out in
// extended precision as a share of a race's sum is: no double holds it, so
// the solver keeps its table in extended values, twice the memory.
Svar solver(const Data &d, double &tid, bool tredjedel = false)
{
    const auto t0 = Klocka::now();
    tmlr m;
    m.initiera(Termer + 1, d.n);
    for (int r = 0; r < d.n; ++r) {
        long double *rad = m.nastarad();
        rad[0] = d.y[std::size_t(r)];
        const double *x = &d.x[std::size_t(r) * Termer];
        for (int k = 0; k < Termer; ++k)
            rad[k + 1] = tredjedel ? x[k] / 3.0L : x[k];
        m.behall();
    }
    const vector *svar = m.regression();
    tid = sekunder(t0);
    return kopiera(svar, m.fvalue, m.gaussok);
}

// The first solver as its callers drove it: a row built, then handed over.
Svar referens(const Data &d, double &tid, bool tredjedel = false)
{
    const auto t0 = Klocka::now();
    std::vector<tmlrReferens::bvector> obs;
    obs.reserve(std::size_t(d.n));
    for (int r = 0; r < d.n; ++r) {
        tmlrReferens::bvector rad(Termer + 1);
        rad[0] = d.y[std::size_t(r)];
        for (int k = 0; k < Termer; ++k)
            rad[std::size_t(k + 1)] = d.x[std::size_t(r) * Termer + std::size_t(k)] / (tredjedel ? 3.0L : 1.0L);
        obs.push_back(std::move(rad));
    }
    tmlrReferens m;
    m.initiera(Termer + 1, d.n);
    for (auto &rad : obs)
        m.ladda(std::move(rad));
    obs.clear();
    const tmlrReferens::vector *svar = m.regression();
    tid = sekunder(t0);
    return kopiera(svar, m.fvalue, m.gaussok);
}

// The exact answer to about 30 digits: the centred normal equations in
// quadruple precision (every product of two doubles is exact in it), solved
// with row exchanges. Coefficients, then the constant last.
std::vector<__float128> fyrdubbel(const Data &d)
{
    using Q = __float128;
    const int q = Termer + 1;
    std::vector<Q> medel(std::size_t(q), 0);
    for (int r = 0; r < d.n; ++r) {
        medel[0] += d.y[std::size_t(r)];
        for (int k = 0; k < Termer; ++k)
            medel[std::size_t(k + 1)] += d.x[std::size_t(r) * Termer + std::size_t(k)];
    }
    for (Q &m : medel)
        m /= d.n;
    std::vector<Q> s(std::size_t(q) * q, 0);
    std::vector<Q> c(static_cast<std::size_t>(q));
    for (int r = 0; r < d.n; ++r) {
        c[0] = d.y[std::size_t(r)] - medel[0];
        for (int k = 0; k < Termer; ++k)
            c[std::size_t(k + 1)] = d.x[std::size_t(r) * Termer + std::size_t(k)] - medel[std::size_t(k + 1)];
        for (int i = 0; i < q; ++i)
            for (int j = i; j < q; ++j)
                s[std::size_t(i) * q + std::size_t(j)] += c[std::size_t(i)] * c[std::size_t(j)];
    }
    // A x = b with A the terms' block and b their products with y.
    const int p = Termer;
    std::vector<Q> a(std::size_t(p) * (p + 1));
    for (int i = 0; i < p; ++i) {
        for (int j = 0; j < p; ++j) {
            const int lo = std::min(i, j) + 1, hi = std::max(i, j) + 1;
            a[std::size_t(i) * (p + 1) + std::size_t(j)] = s[std::size_t(lo) * q + std::size_t(hi)];
        }
        a[std::size_t(i) * (p + 1) + p] = s[std::size_t(i + 1)];
    }
    auto at = [&](int i, int j) -> Q & { return a[std::size_t(i) * (p + 1) + std::size_t(j)]; };
    auto abs = [](Q v) { return v < 0 ? -v : v; };
    for (int k = 0; k < p; ++k) {
        int basta = k;
        for (int i = k + 1; i < p; ++i)
            if (abs(at(i, k)) > abs(at(basta, k)))
                basta = i;
        for (int j = 0; j <= p; ++j)
            std::swap(at(k, j), at(basta, j));
        for (int i = k + 1; i < p; ++i) {
            const Q f = at(i, k) / at(k, k);
            for (int j = k; j <= p; ++j)
                at(i, j) -= f * at(k, j);
        }
    }
    std::vector<Q> b(std::size_t(p) + 1);
    for (int i = p - 1; i >= 0; --i) {
        Q v = at(i, p);
        for (int j = i + 1; j < p; ++j)
            v -= at(i, j) * b[std::size_t(j)];
        b[std::size_t(i)] = v / at(i, i);
    }
    Q konstant = medel[0];
    for (int k = 0; k < p; ++k)
        konstant -= b[std::size_t(k)] * medel[std::size_t(k + 1)];
    b[std::size_t(p)] = konstant;
    return b;
}

// Correct significant digits of the worst coefficient (and of the constant).
std::pair<double, double> siffror(const std::vector<__float128> &exakt, const std::vector<double> &koef)
{
    double varst = 0;
    for (int k = 0; k < Termer; ++k) {
        const __float128 e = exakt[std::size_t(k)];
        const __float128 f = (koef[std::size_t(k)] - e) / e;
        varst = std::max(varst, std::fabs(double(f)));
    }
    const __float128 e = exakt[Termer];
    const double konst = std::fabs(double((koef[Termer] - e) / e));
    auto dig = [](double rel) { return rel > 0 ? std::min(19.0, -std::log10(rel)) : 19.0; };
    return {dig(varst), dig(konst)};
}

bool lika(const Svar &a, const Svar &b)
{
    if (a.ok != b.ok || std::memcmp(&a.f, &b.f, 10) != 0)
        return false;
    for (int i = 0; i < 4; ++i)
        for (std::size_t k = 0; k < a.rader[i].size(); ++k)
            if (std::memcmp(&a.rader[i][k], &b.rader[i][k], 10) != 0)
                return false;
    return true;
}

struct Lapack
{
    std::vector<double> tider, medBygge;
    std::vector<double> koef; // constant first
    double cond = 0;
    QString fel;
};

const char *Skript = R"(
import sys, time, numpy as np
n, k, upp = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
x = np.fromfile(sys.argv[1] + '/x', dtype=np.float64).reshape(n, k)
y = np.fromfile(sys.argv[1] + '/y', dtype=np.float64)
for _ in range(upp):
    t0 = time.perf_counter()
    a = np.empty((n, k + 1))
    a[:, 0] = 1.0
    a[:, 1:] = x
    t1 = time.perf_counter()
    c = np.linalg.lstsq(a, y, rcond=None)[0]
    t2 = time.perf_counter()
    print('tid', t2 - t1, t2 - t0)
print('koef', ' '.join(repr(float(v)) for v in c))
print('cond', np.linalg.cond(x - x.mean(axis=0)))
)";

Lapack lapack(const Data &d, int repeats)
{
    Lapack l;
    QTemporaryDir dir;
    auto skriv = [&](const QString &namn, const std::vector<double> &v) {
        FILE *f = std::fopen(qPrintable(dir.filePath(namn)), "wb");
        const bool ok = f && std::fwrite(v.data(), sizeof(double), v.size(), f) == v.size();
        if (f)
            std::fclose(f);
        return ok;
    };
    if (!skriv(QStringLiteral("x"), d.x) || !skriv(QStringLiteral("y"), d.y)) {
        l.fel = QStringLiteral("cannot write the data for numpy");
        return l;
    }
    const QString python = qEnvironmentVariableIsSet("PEL_PYTHON") ? qEnvironmentVariable("PEL_PYTHON")
                                                                   : QStringLiteral("/usr/bin/python3");
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(Skript), dir.path(), QString::number(d.n),
                     QString::number(Termer), QString::number(repeats)});
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        l.fel = QStringLiteral("numpy failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return l;
    }
    for (const QString &rad : QString::fromLatin1(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = rad.split(u' ', Qt::SkipEmptyParts);
        if (f.value(0) == u"tid") {
            l.tider.push_back(f.value(1).toDouble());
            l.medBygge.push_back(f.value(2).toDouble());
        } else if (f.value(0) == u"koef") {
            for (int i = 1; i < f.size(); ++i)
                l.koef.push_back(f[i].toDouble());
        } else if (f.value(0) == u"cond") {
            l.cond = f.value(1).toDouble();
        }
    }
    if (l.koef.size() != Termer + 1 || l.tider.empty())
        l.fel = QStringLiteral("numpy's answer could not be read");
    return l;
}

QString tider(const std::vector<double> &t)
{
    QStringList s;
    for (double v : t)
        s << QString::number(v, 'f', 3);
    return s.join(u' ');
}

double basta(const std::vector<double> &t) { return *std::min_element(t.begin(), t.end()); }

// Returns false when a goal is missed.
bool kor(const char *namn, const Data &d, int repeats, bool illa)
{
    std::printf("%s: %d observations of %d terms\n", namn, d.n, Termer);
    std::vector<double> t;
    Svar nytt;
    for (int i = 0; i < repeats; ++i) {
        double s = 0;
        nytt = solver(d, s);
        t.push_back(s);
    }
    double tidRef = 0;
    const Svar ref = referens(d, tidRef);
    const Lapack l = lapack(d, repeats);
    if (!l.fel.isEmpty()) {
        std::printf("  %s\n", qPrintable(l.fel));
        return false;
    }
    if (!nytt.ok) {
        std::printf("  the solver refused the fit\n");
        return false;
    }
    double storst = 0;
    for (int k = 1; k <= Termer; ++k)
        storst = std::max(storst, double(std::fabs((nytt.rader[0][std::size_t(k)] - l.koef[std::size_t(k)])
                                                   / l.koef[std::size_t(k)])));
    const double konst = double(std::fabs((nytt.konstant - l.koef[0]) / l.koef[0]));
    const bool sammaBitar = lika(nytt, ref);
    const double kvot = basta(t) / basta(l.tider);
    std::printf("  solver, loading included: best %.3f s (%s)\n", basta(t), qPrintable(tider(t)));
    std::printf("  first solver, loading included: %.3f s\n", tidRef);
    std::printf("  numpy.linalg.lstsq: best %.3f s (%s); with building its matrix: best %.3f s\n", basta(l.tider),
                qPrintable(tider(l.tider)), basta(l.medBygge));
    std::printf("  solver / lstsq: %.2f; first solver / lstsq: %.2f\n", kvot, tidRef / basta(l.tider));
    std::printf("  condition number of the centred terms: %.3g\n", l.cond);
    std::printf("  largest relative difference from lstsq: coefficients %.3g, constant %.3g\n", storst, konst);
    std::printf("  every result value (coefficients, means, errors, t values, F) equal to the first solver's, bit "
                "for bit: %s\n",
                sammaBitar ? "yes" : "NO");
    if (illa) {
        // Who is right: both against the exact answer.
        const auto t0 = Klocka::now();
        const std::vector<__float128> exakt = fyrdubbel(d);
        std::vector<double> solverns(Termer + 1), lapacks(Termer + 1);
        for (int k = 0; k < Termer; ++k) {
            solverns[std::size_t(k)] = double(nytt.rader[0][std::size_t(k + 1)]);
            lapacks[std::size_t(k)] = l.koef[std::size_t(k + 1)];
        }
        solverns[Termer] = double(nytt.konstant);
        lapacks[Termer] = l.koef[0];
        const auto [sk, sc] = siffror(exakt, solverns);
        const auto [lk, lc] = siffror(exakt, lapacks);
        std::printf("  correct digits against quadruple precision (%.1f s), worst coefficient / constant: solver "
                    "%.1f / %.1f, lstsq %.1f / %.1f\n",
                    sekunder(t0), sk, sc, lk, lc);
    }
    // The same terms in extended values, as an equation with shares of the
    // race's sums gives them (timed against the same lstsq).
    std::vector<double> tu;
    Svar utokad;
    for (int i = 0; i < repeats; ++i) {
        double s = 0;
        utokad = solver(d, s, true);
        tu.push_back(s);
    }
    double tidRefU = 0;
    const Svar refU = referens(d, tidRefU, true);
    const bool sammaU = lika(utokad, refU);
    std::printf("  terms as extended values (a third of each): solver best %.3f s (%s), first solver %.3f s, "
                "solver / lstsq %.2f, equal to the first solver bit for bit: %s\n",
                basta(tu), qPrintable(tider(tu)), tidRefU, basta(tu) / basta(l.tider), sammaU ? "yes" : "NO");
    bool ok = sammaBitar && sammaU && kvot <= 1.0 && basta(tu) <= basta(l.tider);
    if (!illa)
        ok = ok && storst <= 1e-9 && konst <= 1e-9;
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 1000000;
    const int repeats = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    const bool a = kor("well-conditioned", skapa(n, false), repeats, false);
    const bool b = kor("ill-conditioned", skapa(n, true), repeats, true);
    std::printf("goals (at most as slow as lstsq, coefficients to 1e-9, the first solver's results): %s\n",
                a && b ? "met" : "MISSED");
    return a && b ? 0 : 1;
}
