/*
 * Table-driven checks of the rules behind a few dialogs, run on plain strings, numbers and lists
 * without opening a window. Each slot ending in _data fills a table, and the slot of the same name
 * then runs once per row, fetching the columns by the names declared there. Rejections are
 * compared word for word in Swedish, and an empty expected text means the input was accepted. The
 * rows share no state, so they can be added or reordered freely.
 */
#include "Dialogregler.h"
#include "Talfel.h"

#include <QtTest>

#include <stdexcept>

using Lista = QList<int>;

// What the betting windows' small dialogs accept and return.
class TestDialogregler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rankingLimit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fel");
        QTest::newRow("12,5 accepted") << "12,5" << "";
        QTest::newRow("12 accepted") << "12" << "";
        QTest::newRow("12.5 refused") << "12.5" << "Enbart siffror kan anges";
        QTest::newRow("letters refused") << "tolv" << "Enbart siffror kan anges";
        // Blanks get the same answer as no text at all, so emptiness has to be judged on trimmed
        // text and before the check for digits.
        QTest::newRow("empty") << "" << "Ranktal måste anges";
        QTest::newRow("blanks only") << "  " << "Ranktal måste anges";
        // Only digits and commas, so the character check lets it through; the conversion to a
        // number is what fails, and that message quotes the input.
        QTest::newRow("two commas") << "1,2,3" << "'1,2,3' är inget tal";
        QTest::newRow("a comma alone") << "," << "',' är inget tal";
    }
    void rankingLimit()
    {
        QFETCH(QString, text);
        QFETCH(QString, fel);
        QCOMPARE(ranktalFel(text), fel);
    }

    void frameDialogNumber_data()
    {
        QTest::addColumn<Lista>("nummer");
        QTest::addColumn<bool>("ny");
        QTest::addColumn<int>("vald");
        QTest::addColumn<int>("nr");
        QTest::newRow("new with frames 1, 2, 5: 6") << Lista{1, 2, 5} << true << 0 << 6;
        QTest::newRow("new without frames: 1") << Lista{} << true << -1 << 1;
        // A new frame gets the highest number plus one, wherever that number stands: 5 + 1 = 6.
        // Counting from the last entry would give 3, from the list's length 4, and both could
        // collide with a frame later on.
        QTest::newRow("new, list out of order") << Lista{5, 1, 2} << true << -1 << 6;
        QTest::newRow("chosen row") << Lista{1, 2, 5} << false << 2 << 5;
        // Frame 0 is a valid choice, so 0 cannot also mean that nothing was chosen; this is why
        // the answer is an optional.
        QTest::newRow("the frame builder's frame 0 chosen") << Lista{0, 1, 2} << false << 0 << 0;
        QTest::newRow("new after frame 0 alone: 1") << Lista{0} << true << 0 << 1;
        QTest::newRow("row past the list") << Lista{1, 2, 5} << false << 3 << -1;
        QTest::newRow("no row chosen") << Lista{1, 2, 5} << false << -1 << -1;
        QTest::newRow("no row chosen, frame 0 listed") << Lista{0, 1} << false << -1 << -1;
    }
    void frameDialogNumber()
    {
        QFETCH(Lista, nummer);
        QFETCH(bool, ny);
        QFETCH(int, vald);
        QFETCH(int, nr); // -1: nothing chosen
        const std::optional<int> svar = ramdialogNr(std::vector<int>(nummer.begin(), nummer.end()), ny, vald);
        QCOMPARE(svar.has_value(), nr >= 0);
        // Rows expecting -1 pass the comparison above with an empty optional, which must not be
        // dereferenced.
        if (svar)
            QCOMPARE(*svar, nr);
    }

    // The banker dialog's three fields per leg.
    void ownBankers_data()
    {
        QTest::addColumn<QStringList>("falt"); // "leg:first:second:third"
        QTest::addColumn<Lista>("spikar");     // legs 1..8
        QTest::addColumn<QString>("sparlopp"); // "leg:a,b,c ..."
        QTest::addColumn<int>("spikant");
        // One filled field makes a banker, two or more make a restricted leg. Leg 5 therefore
        // stays 0 among the bankers, and its unused third field is reported as 0.
        QTest::newRow("banker 4 in leg 2, restricted 3, 7 in leg 5")
            << QStringList{"2:4::", "5:3:7:"} << Lista{0, 4, 0, 0, 0, 0, 0, 0} << "5:3,7,0" << 1;
        QTest::newRow("three fields") << QStringList{"1:1:2:3"} << Lista{0, 0, 0, 0, 0, 0, 0, 0} << "1:1,2,3" << 0;
        // Without a first field the leg counts as neither banker nor restricted, and the 6 is
        // dropped without an error.
        QTest::newRow("only the second field: nothing") << QStringList{"4::6:"} << Lista{0, 0, 0, 0, 0, 0, 0, 0} << "" << 0;
        QTest::newRow("bankers in V86 legs") << QStringList{"1:7::", "8:12::"} << Lista{7, 0, 0, 0, 0, 0, 0, 12} << "" << 2;
    }
    void ownBankers()
    {
        QFETCH(QStringList, falt);
        QFETCH(Lista, spikar);
        QFETCH(QString, sparlopp);
        QFETCH(int, spikant);
        // Nine entries let legs 1 to 8 be used directly as indexes; entry 0 stays empty.
        std::array<std::array<QString, 3>, 9> f;
        for (const QString &s : falt) {
            // Empty parts are kept by the split, so "2:4::" gives "2", "4", "" and "". Every row
            // needs its three colons, or the loop below would index past the list.
            const QStringList d = s.split(u':');
            for (int k = 0; k < 3; ++k)
                f[std::size_t(d[0].toInt())][std::size_t(k)] = d[k + 1];
        }
        const EgnaSpikar e = lasEgna(f);
        Lista fick;
        QStringList sp;
        for (int leg = 1; leg <= 8; ++leg) {
            fick << e.spikar[std::size_t(leg)];
            const auto &s = e.sparlopp[std::size_t(leg)];
            // A first post above 0 marks a restricted leg; other legs are left out of the text,
            // which is empty when there are none.
            if (s[0] > 0)
                sp << QStringLiteral("%1:%2,%3,%4").arg(leg).arg(s[0]).arg(s[1]).arg(s[2]);
        }
        QCOMPARE(fick, spikar);
        QCOMPARE(sp.join(' '), sparlopp);
        QCOMPARE(e.spikant, spikant);
        // Restricted legs alone do not count as own bankers: the row with 1, 2, 3 in leg 1 expects
        // false here.
        QCOMPARE(e.egna, spikant > 0);
    }
    // A banker that is no post is refused as the restricted legs are, never taken as post 0.
    void aBankerThatIsNoNumberStops_data()
    {
        QTest::addColumn<QString>("spik");
        QTest::newRow("letters") << "x";
        QTest::newRow("decimal comma") << "1,5";
        QTest::newRow("a comma alone") << ",";
    }
    void aBankerThatIsNoNumberStops()
    {
        QFETCH(QString, spik);
        std::array<std::array<QString, 3>, 9> f;
        // With only the first field filled, the text takes the banker's path and not that of a
        // restricted leg.
        f[3][0] = spik;
        try {
            lasEgna(f);
            // Without this, a call that accepts the text would fall out of the try block and the
            // test would pass.
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString::fromUtf8(e.what()), inteheltal(spik));
        }
    }
    void aRestrictedLegThatIsNoNumberStops()
    {
        std::array<std::array<QString, 3>, 9> f;
        f[5] = {"3", "sju", ""};
        try {
            lasEgna(f);
            QFAIL("no error");
        } catch (const std::invalid_argument &e) {
            // Shown as it stands: in Swedish, as every other message.
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("'sju' är inget heltal"));
        }
    }

    void createSystemChecks_data()
    {
        QTest::addColumn<int>("antal");
        QTest::addColumn<int>("spiktyp");
        QTest::addColumn<bool>("egna");
        QTest::addColumn<QString>("insats");
        QTest::addColumn<QString>("systemnr");
        QTest::addColumn<QString>("fel");
        QTest::addColumn<int>("falt");
        // The enum is stored as an int so that the column needs no metatype of its own. It names
        // the field the message concerns.
        QTest::newRow("nothing filled") << 0 << 0 << false << "" << "" << "Inget ifyllt i dialogen" << int(Automatfel::Insats);
        QTest::newRow("two bankers, no source") << 2 << 0 << false << "" << "" << "Spiktyp måste anges"
                                                << int(Automatfel::Spiktyp);
        // Differs from the row above only in the own-bankers flag, which lifts the demand for a
        // banker source.
        QTest::newRow("own bankers need no source") << 2 << 0 << true << "" << "" << "" << int(Automatfel::Ingen);
        QTest::newRow("stake not numeric") << 0 << 0 << false << "100 kr" << "" << "'100 kr' är inget heltal"
                                           << int(Automatfel::Insats);
        QTest::newRow("system number not numeric") << 1 << 1 << false << "100" << "7a" << "'7a' är inget heltal"
                                                   << int(Automatfel::Systemnr);
        QTest::newRow("stake with a decimal comma") << 0 << 0 << false << "12,5" << "" << "'12,5' är inget heltal"
                                                    << int(Automatfel::Insats);
        QTest::newRow("stake beyond 32 bits") << 0 << 0 << false << "99999999999" << ""
                                              << "'99999999999' är ett för stort heltal: ett heltal här ligger mellan -2 147 483 648 och 2 147 483 647" << int(Automatfel::Insats);
        // A minus sign gets the digits message although -5 is an integer; text that does not
        // parse, such as "12,5", is quoted instead.
        QTest::newRow("negative stake") << 0 << 0 << false << "-5" << "" << "Enbart siffror kan anges"
                                        << int(Automatfel::Insats);
        QTest::newRow("stake with thousands apart") << 0 << 0 << false << "10 000" << "" << "" << int(Automatfel::Ingen);
        QTest::newRow("stake alone") << 0 << 0 << false << "1000" << "" << "" << int(Automatfel::Ingen);
    }
    void createSystemChecks()
    {
        QFETCH(int, antal);
        QFETCH(int, spiktyp);
        QFETCH(bool, egna);
        QFETCH(QString, insats);
        QFETCH(QString, systemnr);
        QFETCH(QString, fel);
        QFETCH(int, falt);
        const Automatfel f = automatspelFel(antal, spiktyp, egna, insats, systemnr);
        QCOMPARE(f.text, fel);
        QCOMPARE(int(f.falt), falt);
    }
};

// No application object is created, so the functions tested here must work without one.
QTEST_APPLESS_MAIN(TestDialogregler)
#include "tst_dialogregler.moc"
