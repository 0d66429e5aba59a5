#include "tmlr.h"

#include <QtTest>

#include <cmath>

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
