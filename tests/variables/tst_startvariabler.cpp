/*
 * Tests a catalogue of numbered variables in three ways: against the column metadata of a live
 * database, through its lookups by number, and through the write that updates one prog row. The
 * tests share one TestDb, which QtTest's set-up slot creates before the first test and its
 * clean-up slot releases after the last. Only the write test changes table contents, and it first
 * empties prog.
 */
#include "Startvariabler.h"
#include "TestDb.h"

#include <QSqlRecord>
#include <QtTest>
#include <memory>
#include <stdexcept>

// The catalogue of the per-start variables against the schema, and the write
// of a start's variables that holds only what changed.
class TestStartvariabler : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;

    const Db &db() const { return m_t->db(); }

    // Reads the row afresh on each call, so a comparison sees what the last write left. An id with
    // no row gives an empty record.
    QSqlRecord stored(int id) const
    {
        QSqlQuery q = db().exec("SELECT * FROM prog WHERE id = ?", {id});
        return q.next() ? q.record() : QSqlRecord();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // QFAIL records the failure and returns from the slot. QtTest then skips the test
        // functions, so db() is not called on an empty m_t.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("startvariabler"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase() { m_t.reset(); }

    // Every variable has its column and its two sums; the unsigned ones are those the schema made unsigned.
    void catalogueMatchesSchema()
    {
        // DATABASE() limits the search to the current schema, so tables of the same name elsewhere
        // on the server do not count.
        QSqlQuery q = db().exec("SELECT TABLE_NAME, COLUMN_NAME, COLUMN_TYPE FROM information_schema.COLUMNS "
                                "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME IN ('prog', 'tvlsum', 'tvlkva')");
        QHash<QString, QString> types;
        while (q.next())
            types.insert(q.value(0).toString() + '.' + q.value(1).toString(), q.value(2).toString());
        for (int n = 1; n <= Startvariabler::Antal; ++n) {
            const QString v = Startvariabler::kolumn(n);
            // This must come before the type check: a missing column yields an empty type, which
            // would pass as a signed one.
            QVERIFY2(types.contains("prog." + v), qPrintable(v));
            QCOMPARE(types.value("prog." + v).contains("unsigned"), Startvariabler::utanTecken(n));
            QVERIFY(types.contains("tvlsum." + Startvariabler::summakolumn(n)));
            QVERIFY(types.contains("tvlkva." + Startvariabler::summakolumn(n)));
            QCOMPARE(Startvariabler::variabel(n).nr, n);
        }
    }

    void names_data()
    {
        QTest::addColumn<int>("nr");
        QTest::addColumn<QString>("kolumn");
        QTest::addColumn<QString>("etikett");
        QTest::addColumn<bool>("fri");
        QTest::newRow("1") << 1 << "v1" << "AgareP" << false;
        QTest::newRow("13") << 13 << "v13" << "KönÅlderP" << false;
        QTest::newRow("59") << 59 << "v59" << "EgenI" << true;
        QTest::newRow("92") << 92 << "v92" << "VinstchansII" << false;
        QTest::newRow("93") << 93 << "v93" << "" << false;
        QTest::newRow("99") << 99 << "v99" << "" << true;
    }
    void names()
    {
        QFETCH(int, nr);
        // QTEST compares with the named column of the current data row.
        QTEST(Startvariabler::kolumn(nr), "kolumn");
        QTEST(Startvariabler::etikett(nr), "etikett");
        QTEST(Startvariabler::fri(nr), "fri");
    }

    void outsideTheCatalogue_data()
    {
        QTest::addColumn<int>("nr");
        // 0 and 100 lie just outside 1 and 99, the lowest and highest numbers looked up in
        // names().
        QTest::newRow("0") << 0;
        QTest::newRow("100") << 100;
        QTest::newRow("squared term") << 221;
    }
    void outsideTheCatalogue()
    {
        QFETCH(int, nr);
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Startvariabler::kolumn(nr));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Startvariabler::summakolumn(nr));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, Startvariabler::variabel(nr));
    }

    // A NULL column is written even when the new value is 0; an unchanged one is not.
    void onlyChangedOrEmptyColumns()
    {
        db().execDirect("DELETE FROM prog");
        db().exec("INSERT INTO prog (id, tvlid, spar, v21, v41, v42, v63) VALUES (1, 1, 1, NULL, 150, 152, -148)");
        const QMap<int, qint64> nya{{21, 0}, {41, 150}, {42, 155}, {63, -148}};
        // Two columns are written: v21 goes from NULL to 0 and v42 from 152 to 155, while v41 and
        // v63 already match.
        QCOMPARE(Startvariabler::spara(db(), 1, stored(1), nya), 2);
        QCOMPARE(db().scalar("SELECT CONCAT(v21, '|', v41, '|', v42, '|', v63) FROM prog").toString(),
                 QString("0|150|155|-148"));
        QCOMPARE(Startvariabler::spara(db(), 1, stored(1), nya), 0);
        // A column the caller did not read counts as changed.
        QCOMPARE(Startvariabler::spara(db(), 1, QSqlRecord(), {{21, 0}}), 1);
    }
};

QTEST_GUILESS_MAIN(TestStartvariabler)
#include "tst_startvariabler.moc"
