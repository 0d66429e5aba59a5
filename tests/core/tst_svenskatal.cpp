/*
 * Checks the texts SvenskaTal gives for numbers: a comma as decimal sign, a plain blank between
 * thousands when grouping is asked for, and digits instead of an exponent for very large or small
 * values. The table-driven tests send one value per row through tal(), or through exakt() and
 * exaktPunkt(); the remaining tests cover whole numbers and values that have no digits to show.
 * Texts are compared character by character, so rounding and sign are part of what is fixed here.
 */
#include "SvenskaTal.h"

#include <QtTest>

#include <limits>

class TestSvenskaTal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tal_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<int>("decimaler");
        QTest::addColumn<bool>("grupperat");
        QTest::addColumn<QString>("text");
        QTest::newRow("negativt") << -12.5 << 1 << false << "-12,5";
        QTest::newRow("negativt grupperat") << -1234567.891 << 2 << true << "-1 234 567,89";
        QTest::newRow("tusental") << 1500.0 << 0 << true << "1 500";
        QTest::newRow("under tusen") << 999.0 << 0 << true << "999";
        QTest::newRow("ogrupperat") << 1500.0 << 0 << false << "1500";
        QTest::newRow("stort") << 1e20 << 0 << false << "100000000000000000000";
        QTest::newRow("litet") << 0.00001 << 5 << false << "0,00001";
        // -0.001 rounds to zero at two decimals, and the minus sign must disappear with the digits
        // it belonged to.
        QTest::newRow("minus noll") << -0.001 << 2 << false << "0,00";
        QTest::newRow("avrundning") << 2.345 << 1 << false << "2,3";
    }
    void tal()
    {
        QFETCH(double, v);
        QFETCH(int, decimaler);
        QFETCH(bool, grupperat);
        QFETCH(QString, text);
        QCOMPARE(SvenskaTal::tal(v, decimaler, grupperat), text);
        for (const QChar c : text)
            QVERIFY2(c.unicode() < 0x80, "bara ASCII");
    }

    void heltal()
    {
        QCOMPARE(SvenskaTal::heltal(-1825, true), QStringLiteral("-1 825"));
        QCOMPARE(SvenskaTal::heltal(1825), QStringLiteral("1825"));
        QCOMPARE(SvenskaTal::heltal(0, true), QStringLiteral("0"));
    }

    void exakt_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<QString>("text");
        // Doubles of this size lie 2 apart, so the literal ending in 567 is held as the neighbour
        // ending in 568.
        QTest::newRow("stort med decimaler") << 12345678901234567.0 << "12345678901234568";
        QTest::newRow("litet") << 1e-05 << "0,00001";
        QTest::newRow("negativt") << -12.5 << "-12,5";
        QTest::newRow("heltal") << 3.0 << "3";
        QTest::newRow("tredjedel") << 1.0 / 3 << "0,3333333333333333";
        QTest::newRow("1e20") << 1e20 << "100000000000000000000";
        QTest::newRow("minus noll") << -0.0 << "0";
    }
    void exakt()
    {
        QFETCH(double, v);
        QFETCH(QString, text);
        QCOMPARE(SvenskaTal::exakt(v), text);
        // Read back it is the same double.
        QCOMPARE(QString(text).replace(u',', u'.').toDouble(), v);
        QCOMPARE(SvenskaTal::exaktPunkt(v), QString(text).replace(u',', u'.'));
    }

    void ickeTal()
    {
        // NaN and infinity have no digits, so an empty text is expected and not a word such as
        // "nan" or "inf".
        QVERIFY(SvenskaTal::exakt(std::numeric_limits<double>::quiet_NaN()).isEmpty());
        QVERIFY(SvenskaTal::tal(std::numeric_limits<double>::infinity(), 2).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestSvenskaTal)
#include "tst_svenskatal.moc"
