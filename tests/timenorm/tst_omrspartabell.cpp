/*
 * Checks the link between the grids of the conversion window and the rows of omrspar.
 * omrspargridar describes the grids, omrsparkolumn turns a grid and column into type, distance and
 * field, Fyllomrspar loads the table into the grids and sparaomrspar writes changed cells back. A
 * grid keeps its rows in a map keyed by post, in the same grid order as the descriptions. The
 * tests find grids by tab name and columns by name or title, so most of them do not depend on
 * positions.
 */
#include "OmrSparTabell.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QtTest>
#include <memory>

// The conversion window's grids over omrspar: what each column holds, the fill and the save.
class TestOmrSparTabell : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;

    // Index of the grid with this tab text, or -1. The same index is valid in the vector
    // Fyllomrspar returns.
    static int gridAv(const QString &flik)
    {
        for (int g = 0; g < omrspargridar().size(); ++g)
            if (omrspargridar()[g].flik == flik)
                return g;
        return -1;
    }
    // The first column with that title, or -1. It cannot reach the later ones of a repeated title
    // such as "Seger%"; for those the tests search the column names in kolumner.
    static int kolumnAv(int g, const QString &titel)
    {
        return int(omrspargridar()[g].titlar.indexOf(titel));
    }
    QString cell(const QString &typ, int dist, int spar)
    {
        // CONCAT gives NULL as soon as one argument is NULL, so each is spelled out as text: a row
        // with just a varde of 1.234 reads "1.234;NULL;NULL".
        return m_t->db()
            .scalar("SELECT CONCAT(IFNULL(varde, 'NULL'), ';', IFNULL(tid, 'NULL'), ';', IFNULL(segerp, 'NULL')) "
                    "FROM omrspar WHERE typ = ? AND dist = ? AND spar = ?",
                    {typ, dist, spar})
            .toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("omrspartabell"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    void tenGrids()
    {
        QCOMPARE(omrspargridar().size(), 10);
        QCOMPARE(omrspargridar()[0].kolumner.size(), 24);
        // Eight columns share this title, which is why names and titles are separate lists.
        QCOMPARE(omrspargridar()[0].titlar.count(QStringLiteral("Seger%")), 8);
        // The names from index 14 on are these two, so the fourth grid has exactly 16 columns.
        QCOMPARE(omrspargridar()[3].kolumner.mid(14), (QStringList{"VS", "TidVS"}));
        QCOMPARE(omrspargridar()[6].titlar.first(), QStringLiteral("VK 20 m"));
        QCOMPARE(omrspargridar()[6].titlar.last(), QStringLiteral("VS 60 m"));
    }

    void columnHolds_data()
    {
        QTest::addColumn<QString>("flik");
        QTest::addColumn<QString>("kolumn"); // column title, or name where titles repeat
        QTest::addColumn<QString>("typ");
        QTest::addColumn<int>("dist");
        QTest::addColumn<int>("falt");
        // The letter in the column gives the distance: K is 1, M is 2, L is 3 and S is 4.
        QTest::newRow("auto 1640") << "Auto/Volt" << "AK" << "A" << 1 << int(OmrSparKolumn::Varde);
        QTest::newRow("volt time 3140") << "Auto/Volt" << "Tidvs" << "V" << 4 << int(OmrSparKolumn::Tid);
        QTest::newRow("volt win% 2640") << "Auto/Volt" << "SegerPV3" << "V" << 3 << int(OmrSparKolumn::Segerp);
        QTest::newRow("break auto 2640") << "Galopp" << "AL" << "AG" << 3 << int(OmrSparKolumn::Varde);
        QTest::newRow("slightly heavy + break, capital time") << "Något tung + Galopp" << "TidVk" << "VNG" << 1
                                                             << int(OmrSparKolumn::Tid);
        QTest::newRow("heavy + break 3140") << "Tung + Galopp" << "AS" << "ATG" << 4 << int(OmrSparKolumn::Varde);
        // The handicap is part of the type: 20 m gives V1, 40 m V2 and 60 m V3, followed by the
        // letters for track and break as in V3NG.
        QTest::newRow("handicap 20 m 2140") << "Tillägg" << "VM 20 m" << "V1" << 2 << int(OmrSparKolumn::Varde);
        QTest::newRow("VL 40 m on heavy") << "Tillägg + Ngt tung/Tung" << "VL 40 m" << "V2N" << 3
                                          << int(OmrSparKolumn::Varde);
        QTest::newRow("VS 60 m heavy + break") << "Tillägg + Ngt tung/Tung + Galopp" << "VS 60 m" << "V3NG" << 4
                                               << int(OmrSparKolumn::Varde);
    }
    void columnHolds()
    {
        QFETCH(QString, flik);
        QFETCH(QString, kolumn);
        QFETCH(QString, typ);
        QFETCH(int, dist);
        QFETCH(int, falt);
        const int g = gridAv(flik);
        QVERIFY(g >= 0);
        // The name is tried before the title. The match is exact, case included, so "TidVk" and
        // "Tidvs" must be written as the grid has them.
        int c = int(omrspargridar()[g].kolumner.indexOf(kolumn));
        if (c < 0)
            c = kolumnAv(g, kolumn);
        QVERIFY(c >= 0);
        const OmrSparKolumn k = omrsparkolumn(g, c);
        QCOMPARE(k.typ, typ);
        QCOMPARE(k.dist, dist);
        QCOMPARE(int(k.falt), falt);
    }

    void fillsAndSaves()
    {
        const Db &db = m_t->db();
        db.exec("DELETE FROM omrspar");
        // Rows 3 and 4 have the same type and post but different distances, so they belong to one
        // grid row. Row 4 has no values at all.
        db.exec("INSERT INTO omrspar (id, typ, dist, spar, varde, tid, segerp) VALUES "
                "(1, 'A', 2, 1, 1.0, 115.25, 12.5), (2, 'V', 3, 4, 1.04, 120, NULL), (3, 'V2N', 3, 3, 1.1, NULL, NULL), "
                "(4, 'V2N', 1, 3, NULL, NULL, NULL), (5, 'V1N', 1, 5, 1.2, NULL, NULL)");
        QVector<OmrSparRader> g = Fyllomrspar(*m_dm);
        const int av = gridAv("Auto/Volt");
        const int till = gridAv("Tillägg + Ngt tung/Tung");
        // Grid rows are keyed by post and exist just for posts with data: 1 from the auto row, 4
        // from the volt row.
        QCOMPARE(g[av].keys(), (QList<int>{1, 4}));
        QCOMPARE(g[av][1][kolumnAv(av, "AM")], 1.0);      // AM
        QCOMPARE(g[av][1][int(omrspargridar()[av].kolumner.indexOf("SegerPA2"))], 12.5);     // SegerPA2
        // Type V, distance 3, post 4 becomes column VL in row 4, and the tid of the same database
        // row becomes Tidvl.
        QCOMPARE(g[av][4][kolumnAv(av, "VL")], 1.04);
        QCOMPARE(g[av][4][kolumnAv(av, "Tidvl")], 120.0);
        QCOMPARE(g[till].keys(), (QList<int>{3, 5}));
        QVERIFY(g[gridAv("Galopp")].isEmpty());

        // Untouched grids write nothing, empty cells included.
        QCOMPARE(sparaomrspar(*m_dm, g), 0);
        QCOMPARE(cell("V2N", 1, 3), QStringLiteral("NULL;NULL;NULL"));

        // Three real changes follow, then two that must not be written.
        g[till][3][kolumnAv(till, "VL 40 m")] = 1.234;
        g[av][1][kolumnAv(av, "Tidam")] = 116.5;
        g[av][1][int(omrspargridar()[av].kolumner.indexOf("SegerPA2"))] = 14;                     // Seger% A 2140
        // A save updates existing rows only, so this value is dropped and the row count below
        // stays 5.
        g[av][4][kolumnAv(av, "VK")] = 0.99;      // no row (V, 1, 4): not added
        g[av][4][kolumnAv(av, "VL")] = 1.04;      // equal: not written
        // Cells are counted, not rows: Tidam and SegerPA2 lie in the same database row but count
        // as two.
        QCOMPARE(sparaomrspar(*m_dm, g), 3);
        QCOMPARE(cell("V2N", 3, 3), QStringLiteral("1.234;NULL;NULL"));
        QCOMPARE(cell("A", 2, 1), QStringLiteral("1;116.5;14"));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM omrspar").toInt(), 5);
    }
};

QTEST_MAIN(TestOmrSparTabell)
#include "tst_omrspartabell.moc"
