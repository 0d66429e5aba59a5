/*
 * Builds Kelly reports from hand-made rows, saves them as workbooks in a temporary folder and
 * checks what the cells hold. Each test first compares the grouped text of the list, then reads
 * the saved file back with workbookRows, where a cell is a pair of its text and whether it is a
 * number. The first test also passes its file through libreOfficeCsv, to see the amounts as a
 * spreadsheet program reads them.
 */
#include "KellyRapporter.h"
#include "SpreadsheetReadBack.h"
#include "report/ReportOutput.h"

#include <QTemporaryDir>
#include <QtTest>

// The Kelly lists saved as workbooks: amounts go in as numbers, whatever the
// list shows, so that a spreadsheet adds them up.
class TestKellyRapporter : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Only the post, the amounts and the payout vary between rows. The stake is derived as kr /
    // 100, so 1500 kr gives the 15 expected in column 11; a pay of nullopt stands for a bet
    // without payout.
    static Kelly::Rad rad(int spar, double kr, std::optional<double> pay, double kellycalc)
    {
        Kelly::Rad r;
        r.datum = QStringLiteral("2026-12-16");
        r.bana = QStringLiteral("S");
        r.typ = QStringLiteral("V75");
        r.lopp = 3;
        r.avd = 1;
        r.spar = spar;
        r.horse = QStringLiteral("Häst %1").arg(spar);
        r.rank = 1;
        r.plvodds = 30;
        r.odds = 40;
        r.stake = kr / 100;
        r.kr = kr;
        r.pay = pay;
        r.kellycalc = kellycalc;
        return r;
    }

private Q_SLOTS:
    void amountsAreNumbers()
    {
        const Tqrkelly1 rapport(QStringLiteral("2026-12-16"), QStringLiteral("Solvalla"), QStringLiteral("SHRank"),
                                {rad(1, 1500, 6000, 4500), rad(2, 325, std::nullopt, -1234.5)});
        // The list shows grouped amounts...
        QCOMPARE(rapport.rows().value(0, QStringLiteral("kr")), QStringLiteral("1 500"));
        const QString fil = m_dir.filePath(QStringLiteral("kelly.xml"));
        ReportOutput::saveSpreadsheet(rapport.report(), fil);

        // ...the workbook holds the numbers: two title lines, the heading, then the rows.
        QString fel;
        const auto rader = workbookRows(fil, fel);
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        // Guards the indexing below: rows 0 and 1 are titles, 2 the heading, 3 and 4 the two bets.
        // A failed QVERIFY returns from the test before a missing row is touched.
        QVERIFY(rader.size() >= 5);
        QCOMPARE(rader[2][12].first, QStringLiteral("Insats Kr"));
        QCOMPARE(rader[3][12], (std::pair<QString, bool>{QStringLiteral("1500"), true}));
        QCOMPARE(rader[4][12], (std::pair<QString, bool>{QStringLiteral("325"), true}));
        QCOMPARE(rader[3][13], (std::pair<QString, bool>{QStringLiteral("6000"), true}));
        QCOMPARE(rader[4][13], (std::pair<QString, bool>{QString(), false})); // no payout: an empty cell
        QCOMPARE(rader[3][11], (std::pair<QString, bool>{QStringLiteral("15"), true}));

        // A spreadsheet program reads them as numbers and adds them up to 1 825.
        const QList<QStringList> csv = libreOfficeCsv(fil, fel);
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        QVERIFY(csv.size() >= 5);
        QCOMPARE(csv[3][12], QStringLiteral("1500"));
        QCOMPARE(csv[4][12], QStringLiteral("325"));
        QCOMPARE(csv[3][12].toDouble() + csv[4][12].toDouble(), 1825.0);
    }

    void negativeAndFractionalAmounts()
    {
        Kelly::Utvardering u;
        u.spel = 2;
        u.vinster = 1;
        u.insatt = 1825;
        u.utbetalt = 590.5;
        // The last argument is the running result: -1500 after the first bet, then -1500 - 325.25
        // + 590.5 = -1234.75.
        u.rader = {rad(1, 1500, std::nullopt, -1500), rad(2, 325.25, 590.5, -1234.75)};
        const Tqrkellyutv rapport(QStringLiteral("261201"), QStringLiteral("261216"), QStringLiteral("Alla"), QStringLiteral("SHRank"), u);
        QCOMPARE(rapport.rows().value(1, QStringLiteral("kellycalc")), QStringLiteral("-1 235"));
        const QString fil = m_dir.filePath(QStringLiteral("utv.xml"));
        ReportOutput::saveSpreadsheet(rapport.report(), fil);
        QString fel;
        const auto rader = workbookRows(fil, fel);
        QVERIFY2(fel.isEmpty(), qPrintable(fel));
        QVERIFY(rader.size() >= 5);
        QCOMPARE(rader[2][14].first, QStringLiteral("Ack"));
        QCOMPARE(rader[3][14], (std::pair<QString, bool>{QStringLiteral("-1500"), true}));
        // The list rounds this amount to -1 235; the workbook must keep the decimals.
        QCOMPARE(rader[4][14], (std::pair<QString, bool>{QStringLiteral("-1234.75"), true}));
        QCOMPARE(rader[4][12], (std::pair<QString, bool>{QStringLiteral("325.25"), true}));
    }
};

QTEST_GUILESS_MAIN(TestKellyRapporter)
#include "tst_kellyrapporter.moc"
