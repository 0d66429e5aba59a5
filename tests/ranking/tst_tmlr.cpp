#include "tmlr.h"
#include "tmlr_referens.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// Kinds of random tables the solver must fit exactly as the first solver did.
enum class Slag {
    Jamn,        // uneven values of mixed scales
    Heltal,      // small whole numbers, many ties
    Kollinear,   // terms that nearly repeat one another
    Forskjuten,  // terms far from zero with a small spread
    Utokad,      // values that no double holds (shares of a race's sum)
    Blandad,     // doubles first, then values that need the extended form
    Perfekt,     // y explained without residual
    Konstant,    // a constant term: a zero pivot
};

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

// `antal` rows of p terms after the dependent value.
QList<bvector> slumptabell(Slag slag, int p, int antal, std::uint64_t fro)
{
    Slump s{fro};
    QList<bvector> rader;
    for (int r = 0; r < antal; ++r) {
        bvector rad(std::size_t(p + 1));
        long double y = 0;
        for (int k = 1; k <= p; ++k) {
            long double x = 0;
            switch (slag) {
            case Slag::Jamn:
            case Slag::Perfekt:
                x = (s() - 0.3) * std::pow(10.0, (k * 7) % 9 - 4);
                break;
            case Slag::Heltal:
                x = std::floor(s() * 9);
                break;
            case Slag::Kollinear:
                x = k == 1 ? s() * 100 : rad[1] + s() * std::pow(10.0, -k);
                break;
            case Slag::Forskjuten:
                x = 1e7 * k + s() * 1e-3;
                break;
            case Slag::Utokad:
                x = (long double)std::floor(s() * 5000) / (long double)(1 + std::floor(s() * 90000)) * 100;
                break;
            case Slag::Blandad:
                x = r < antal / 2 ? s() * 50 : (long double)std::floor(s() * 5000) / 7 * 100;
                break;
            case Slag::Konstant:
                x = k == p ? 4.0 : s() * 10;
                break;
            }
            rad[std::size_t(k)] = x;
            y += x * (k % 2 ? 1.5L : -0.25L) * k;
        }
        rad[0] = slag == Slag::Perfekt ? y + 3 : y + (s() - 0.5) * 20;
        // Where every term is a double, so is y: such tables stay in the
        // solver's narrow form, the others widen at their first row.
        const bool smal = slag == Slag::Blandad ? r < antal / 2 : slag != Slag::Utokad && slag != Slag::Perfekt;
        if (smal)
            rad[0] = double(rad[0]);
        rader << rad;
    }
    return rader;
}

bool sammaBitar(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

} // namespace

// The least-squares solver on small tables whose answers are known.
class TestTmlr : public QObject
{
    Q_OBJECT

    using Rader = QList<QList<double>>;

    static const vector *passa(tmlr &m, int kolumner, const Rader &rader)
    {
        m.initiera(kolumner, int(rader.size()));
        for (const QList<double> &r : rader)
            m.ladda(bvector(r.begin(), r.end()));
        return m.regression();
    }

private Q_SLOTS:
    void refuses_data()
    {
        QTest::addColumn<int>("kolumner");
        QTest::addColumn<Rader>("rader");
        // Two terms need four rows: three are one short.
        QTest::newRow("p + 1 rader") << 3 << Rader{{1, 1, 2}, {2, 2, 1}, {4, 3, 5}};
        QTest::newRow("konstant kolumn") << 3 << Rader{{1, 1, 7}, {2, 2, 7}, {4, 3, 7}, {3, 5, 7}, {6, 6, 7}};
        QTest::newRow("två lika kolumner") << 3 << Rader{{1, 1, 1}, {2, 2, 2}, {4, 3, 3}, {3, 5, 5}, {6, 6, 6}};
        QTest::newRow("ingen term") << 1 << Rader{{1}, {2}, {3}};
    }
    void refuses()
    {
        QFETCH(int, kolumner);
        QFETCH(Rader, rader);
        tmlr m;
        QVERIFY(passa(m, kolumner, rader) == nullptr);
        QVERIFY(!m.gaussok);
        QCOMPARE(double(m.fvalue), 0.0);
    }

    void refusesWhenRowsAreMissing()
    {
        tmlr m;
        m.initiera(2, 4);
        m.ladda({1, 1});
        m.ladda({3, 2});
        m.ladda({2, 3});
        QVERIFY(m.regression() == nullptr);
        QVERIFY(!m.gaussok);
    }

    // One term, three rows (p + 2, one residual degree of freedom), worked by
    // hand: means 2 and 2, Sxx 2, Sxy 1, Syy 2, so b = 0.5, SSR = 0.5,
    // SSE = 1.5, F = 0.5 / 1.5, se = sqrt(1.5 / 2).
    void oneTermWithOneDegreeOfFreedom()
    {
        tmlr m;
        const vector *s = passa(m, 2, {{1, 1}, {3, 2}, {2, 3}});
        QVERIFY(s);
        QVERIFY(m.gaussok);
        QCOMPARE(double((*s)[0][1]), 0.5);
        QCOMPARE(double((*s)[1][0]), 2.0);
        QCOMPARE(double((*s)[1][1]), 2.0);
        QCOMPARE(double(m.fvalue), 1.0 / 3.0);
        QCOMPARE(double((*s)[2][1]), std::sqrt(0.75));
        QCOMPARE(double((*s)[3][1]), 0.5 / std::sqrt(0.75));
        // The model is centred: index 0 of the coefficient, error and t rows is 0.
        QCOMPARE(double((*s)[0][0]), 0.0);
        QCOMPARE(double((*s)[2][0]), 0.0);
        QCOMPARE(double((*s)[3][0]), 0.0);
        // The prediction is mean(y) + b * (x - mean(x)).
        const long double prediktion = (*s)[1][0] + (*s)[0][1] * (4 - (*s)[1][1]);
        QCOMPARE(double(prediktion), 3.0);
    }

    // y = 5 + 2 x1 - 3 x2 on eight rows: nothing is left unexplained.
    void perfectFit()
    {
        Rader rader;
        const int x1[] = {0, 1, 2, 3, 0, 1, 2, 3};
        const int x2[] = {0, 0, 1, 1, 2, 2, 3, 3};
        for (int i = 0; i < 8; ++i)
            rader << QList<double>{5.0 + 2 * x1[i] - 3 * x2[i], double(x1[i]), double(x2[i])};
        tmlr m;
        const vector *s = passa(m, 3, rader);
        QVERIFY(s);
        QCOMPARE(double((*s)[0][1]), 2.0);
        QCOMPARE(double((*s)[0][2]), -3.0);
        // SSR = b1 Sx1y + b2 Sx2y, and F stays SSR / p when MSE is 0.
        long double mx1 = 1.5, mx2 = 1.5, my = 0;
        for (const auto &r : rader)
            my += r[0];
        my /= 8;
        long double s1y = 0, s2y = 0;
        for (const auto &r : rader) {
            s1y += (r[1] - mx1) * (r[0] - my);
            s2y += (r[2] - mx2) * (r[0] - my);
        }
        const long double ssr = 2 * s1y - 3 * s2y;
        QCOMPARE(double(m.fvalue), double(ssr / 2));
        for (int i = 1; i <= 2; ++i) {
            QCOMPARE(double((*s)[2][i]), 0.0);
            QCOMPARE(double((*s)[3][i]), 0.0);
        }
    }

    // Coefficients given exactly are found again to twelve significant digits
    // over rows of uneven, non-integer values.
    void knownCoefficients()
    {
        const double c0 = 12.75, c[] = {0.3125, -4.2, 17.0001, 0.000731};
        tmlr m;
        const int n = 60;
        m.initiera(5, n);
        quint32 fro = 12345;
        auto nasta = [&] {
            fro = fro * 1103515245u + 12345u;
            return double((fro >> 8) % 100000) / 997.0;
        };
        for (int i = 0; i < n; ++i) {
            const double x[] = {nasta(), nasta() * 3.1, nasta() - 50.0, nasta() * 1000.0};
            long double y = c0;
            for (int k = 0; k < 4; ++k)
                y += (long double)c[k] * x[k];
            // The row is longer than the table: the extra value is ignored.
            m.ladda({y, x[0], x[1], x[2], x[3], 1.0e9});
        }
        const vector *s = m.regression();
        QVERIFY(s);
        for (int k = 0; k < 4; ++k) {
            const long double b = (*s)[0][std::size_t(k + 1)];
            QVERIFY2(std::fabs(double((b - c[k]) / c[k])) < 5e-12,
                     qPrintable(QStringLiteral("b%1 = %2").arg(k + 1).arg(double(b), 0, 'g', 17)));
        }
        // The constant is rebuilt from the means.
        long double konstant = (*s)[1][0];
        for (int k = 1; k <= 4; ++k)
            konstant -= (*s)[0][std::size_t(k)] * (*s)[1][std::size_t(k)];
        QVERIFY(std::fabs(double(konstant - c0) / c0) < 5e-12);
    }

    // The solver keeps its table in one block and its sums in another order
    // than the first solver did; every result must still be the first
    // solver's to the last bit, whichever way the rows were loaded.
    void matchesFirstSolver_data()
    {
        QTest::addColumn<int>("slag");
        QTest::addColumn<int>("p");
        QTest::addColumn<int>("antal");
        QTest::addColumn<QString>("satt");
        QTest::addColumn<quint64>("fro");
        const std::pair<Slag, const char *> slagen[] = {
            {Slag::Jamn, "jämn"},         {Slag::Heltal, "heltal"},   {Slag::Kollinear, "kollinjär"},
            {Slag::Forskjuten, "förskjuten"}, {Slag::Utokad, "utökad"}, {Slag::Blandad, "blandad"},
            {Slag::Perfekt, "perfekt"},   {Slag::Konstant, "konstant"},
        };
        const char *satten[] = {"ladda", "på plats", "växer"};
        quint64 fro = 1;
        for (const auto &[slag, namn] : slagen)
            for (int p : {1, 2, 5, 10})
                for (int antal : {p + 2, 57, 1500})
                    for (const char *satt : satten)
                        QTest::addRow("%s p=%d n=%d %s", namn, p, antal, satt)
                            << int(slag) << p << antal << QString::fromUtf8(satt) << fro++;
    }
    void matchesFirstSolver()
    {
        QFETCH(int, slag);
        QFETCH(int, p);
        QFETCH(int, antal);
        QFETCH(QString, satt);
        QFETCH(quint64, fro);
        const QList<bvector> rader = slumptabell(Slag(slag), p, antal, fro);

        tmlrReferens ref;
        ref.initiera(p + 1, antal);
        for (const bvector &r : rader)
            ref.ladda(r);
        const tmlrReferens::vector *vantat = ref.regression();
        QCOMPARE(vantat == nullptr, Slag(slag) == Slag::Konstant);

        tmlr m;
        if (satt == u"ladda") {
            m.initiera(p + 1, antal);
            for (const bvector &r : rader)
                m.ladda(r);
        } else {
            // "växer" announces two rows and lets the table grow; "på plats"
            // also fills rows that are then dropped, as the equation fit does.
            m.initiera(p + 1, satt == u"växer" ? 2 : antal);
            for (int i = 0; i < rader.size(); ++i) {
                if (satt == u"på plats" && i % 7 == 3) {
                    long double *slask = m.nastarad();
                    for (int k = 0; k <= p; ++k)
                        slask[k] = 1.0L / 3 + 1e30L * k;
                }
                long double *rad = m.nastarad();
                std::copy(rader[i].begin(), rader[i].end(), rad);
                m.behall();
            }
            QCOMPARE(m.laddat(), antal);
            m.setnrofobs(m.laddat());
        }
        const vector *svar = m.regression();

        QCOMPARE(svar == nullptr, vantat == nullptr);
        QCOMPARE(m.gaussok, ref.gaussok);
        QVERIFY(sammaBitar(m.fvalue, ref.fvalue));
        if (!svar)
            return;
        QCOMPARE(svar->size(), std::size_t(4));
        for (std::size_t i = 0; i < 4; ++i) {
            QCOMPARE((*svar)[i].size(), std::size_t(p + 1));
            for (std::size_t k = 0; k <= std::size_t(p); ++k)
                QVERIFY2(sammaBitar((*svar)[i][k], (*vantat)[i][k]),
                         qPrintable(QStringLiteral("rad %1 index %2: %3, väntat %4")
                                        .arg(i)
                                        .arg(k)
                                        .arg(double((*svar)[i][k]), 0, 'g', 17)
                                        .arg(double((*vantat)[i][k]), 0, 'g', 17)));
        }
    }

    // The public elimination gives the first solver's solution and leaves the
    // same reduced matrix, a refused system included.
    void gaussMatchesFirstSolver_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("nollpivot");
        for (int n : {1, 2, 4, 9})
            for (bool noll : {false, true})
                QTest::addRow("n=%d%s", n, noll ? " nollpivot" : "") << n << noll;
    }
    void gaussMatchesFirstSolver()
    {
        QFETCH(int, n);
        QFETCH(bool, nollpivot);
        Slump s{std::uint64_t(n * 31 + nollpivot)};
        const std::size_t sn = static_cast<std::size_t>(n);
        vector c(sn, bvector(sn));
        bvector b(sn);
        for (std::size_t i = 0; i < sn; ++i) {
            b[i] = s() * 10 - 5;
            for (std::size_t j = 0; j < sn; ++j)
                c[i][j] = (long double)(s() * 7 - 2) / 3;
        }
        if (nollpivot && n == 1) {
            c[0][0] = 0;
        } else if (nollpivot) {
            // The second row twice the first, in whole numbers: its pivot
            // becomes exactly 0 after the first step.
            for (std::size_t j = 0; j < sn; ++j) {
                c[0][j] = long(j % 5) - 2 + (j == 0 ? 3 : 0);
                c[1][j] = 2 * c[0][j];
            }
        }
        vector c2 = c;

        tmlrReferens ref;
        ref.initiera(2, n + 5);
        tmlr m;
        m.initiera(2, n + 5);
        const bvector vantat = ref.gauss(n, c2, b);
        const bvector x = m.gauss(n, c, b);
        QCOMPARE(m.gaussok, ref.gaussok);
        QCOMPARE(m.gaussok, !nollpivot);
        QCOMPARE(x.size(), vantat.size());
        for (std::size_t i = 0; i < x.size(); ++i)
            QVERIFY(sammaBitar(x[i], vantat[i]));
        for (std::size_t i = 0; i < sn; ++i)
            for (std::size_t j = 0; j < sn; ++j)
                QVERIFY(sammaBitar(c[i][j], c2[i][j]));
    }

    // Elimination takes the rows as they come: a zero pivot refuses the
    // system although exchanging the rows would solve it.
    void gaussDoesNotPivot()
    {
        tmlr m;
        m.initiera(3, 5);
        vector c{{0, 1}, {1, 0}};
        m.gauss(2, c, {1, 1});
        QVERIFY(!m.gaussok);

        vector d{{2, 1}, {1, 3}};
        const bvector x = m.gauss(2, d, {3, 5});
        QVERIFY(m.gaussok);
        QCOMPARE(double(x[0]), 0.8);
        QCOMPARE(double(x[1]), 1.4);
    }
};

QTEST_APPLESS_MAIN(TestTmlr)
#include "tst_tmlr.moc"
