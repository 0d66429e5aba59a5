/*
 * Checks the matching of horse names and the look-up of a bet type's leg column and leg count.
 * Names are compared in two ways: sameHorseName takes two single names, while horseNameText and
 * horseNameKey prepare a page and a name so that a plain substring search finds one in the other.
 */
#include "BetLegs.h"
#include "HorseNames.h"

#include <QtTest>

// How a horse's name from outside is matched to a start, and where a bet
// type keeps its legs: the one rule each check and look-up asks.
class TestHorseNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameHorse_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("samma");
        QTest::newRow("as stored") << "O'Neill Kronos" << "O'Neill Kronos" << true;
        QTest::newRow("acute accent") << "O'Neill Kronos" << "O´Neill Kronos" << true;
        QTest::newRow("grave accent") << "O'Neill Kronos" << "O`Neill Kronos" << true;
        QTest::newRow("left and right quotes") << "O‘Neill Kronos" << "O’Neill Kronos" << true;
        QTest::newRow("modifier apostrophe") << "O'Neill Kronos" << "Oʼ" "Neill Kronos" << true;
        QTest::newRow("country mark on one side") << "Kronos Boy (US)" << "Kronos Boy" << true;
        // The country mark is left out of the comparison, so names that differ in nothing else
        // count as the same horse.
        QTest::newRow("two country marks") << "Kronos Boy (US)" << "Kronos Boy (SE)" << true;
        QTest::newRow("case") << "ÖRNFJÄLL" << "örnfjäll" << true;
        QTest::newRow("blanks run together") << "  Kronos   Boy " << "Kronos Boy" << true;
        QTest::newRow("no-break space") << QStringLiteral("Kronos\u00A0Boy") << "Kronos Boy" << true;
        QTest::newRow("soft hyphen") << QStringLiteral("Örn\u00ADfjäll") << "Örnfjäll" << true;
        QTest::newRow("composed and decomposed") << QStringLiteral("O\u0308rnfja\u0308ll") << "Örnfjäll" << true;
        // Swedish collations sort ü as y, but here the two remain different letters.
        QTest::newRow("another letter") << "Müller" << "Myller" << false;
        QTest::newRow("another horse") << "O'Neill Kronos" << "O'Neill Kronos Jr" << false;
        // A run of blanks shrinks to one but is never dropped altogether.
        QTest::newRow("a blank is not nothing") << "Kronos Boy" << "KronosBoy" << false;
        // Two equal strings still give false here: without a name there is nothing to match.
        QTest::newRow("empty is no horse") << "" << "" << false;
        QTest::newRow("only a country mark is no horse") << "(US)" << "" << false;
    }
    void sameHorse()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, samma);
        QCOMPARE(sameHorseName(a, b), samma);
        // The answer must not depend on which side holds the outside name.
        QCOMPARE(sameHorseName(b, a), samma);
    }

    void nameInARunningText()
    {
        // The page differs from the key in accent, case, double blank and the missing country
        // mark, and the name is still found.
        const QString sida = horseNameText(QStringLiteral("Avd 1: 3 O´NEILL  Kronos, vann lätt"));
        QVERIFY(sida.contains(horseNameKey(QStringLiteral("O'Neill Kronos (US)"))));
        QVERIFY(!sida.contains(horseNameKey(QStringLiteral("Kronos Boy"))));
    }

    void legColumns_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("kolumn");
        QTest::addColumn<int>("legs");
        QTest::newRow("V86") << "V86" << "v86" << 8;
        QTest::newRow("V75") << "V75" << "v75" << 7;
        QTest::newRow("GS75") << "GS75" << "v75" << 7;
        // The column name does not give the number of legs: V65 has six but lies in v5, so both
        // look-ups are needed.
        QTest::newRow("V65: in v5, where the import stores it") << "V65" << "v5" << 6;
        QTest::newRow("V64") << "V64" << "v5" << 6;
        QTest::newRow("V5") << "V5" << "v5" << 5;
        QTest::newRow("V4") << "V4" << "v5" << 4;
        // A column comes back even for a type without legs; only the count of 0 tells the two
        // cases apart.
        QTest::newRow("a type without legs") << "TRI" << "v5" << 0;
    }
    void legColumns()
    {
        QFETCH(QString, typ);
        // QTEST fetches the expected value by its column name, which must match the one given to
        // addColumn.
        QTEST(betLegColumn(typ), "kolumn");
        QTEST(betLegs(typ), "legs");
    }
};

QTEST_GUILESS_MAIN(TestHorseNames)
#include "tst_horsenames.moc"
