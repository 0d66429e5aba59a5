#include "RegisterModel.h"
#include "Registers.h"
#include "TestDb.h"

#include <QtTest>

#include <memory>

// The registers' model: rows read as they are shown, the name search and its
// count, the orders, and each change one transaction that a refusal leaves on
// screen.
class TestRegisterModel : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;

    void reset()
    {
        const Db &db = m_t->db();
        db.exec("DELETE FROM tranare");
        db.exec("DELETE FROM ban");
        db.exec("DELETE FROM variab");
        db.exec("INSERT INTO tranare (id, namn, segrar, starter, proc) VALUES "
                "(1, 'ANDERSSON P', 5, 50, 10), (2, 'ANDERSSON K', 20, 50, 40), (3, 'BERG O', 9, 30, 30), "
                "(4, 'O''BRIEN', 1, 10, 10), (5, 'AND_CO', 0, 0, 0), (6, 'ÅSTRÖM', 2, 4, 50)");
        db.exec("INSERT INTO ban (id, bankod, bana, segrar, starter, proc) VALUES "
                "(7, 'S', 'Solvalla', 1, 2, 50), (3, 'J', 'Jägersro', 3, 4, 75), (9, 'Å', 'Åby', 0, 1, 0)");
        db.exec("INSERT INTO variab (id, namn) VALUES (4, 'v4')");
    }

private Q_SLOTS:
    void initTestCase() { PEL_OPEN_TEST_DB(m_t, QStringLiteral("registermodel")); }
    void init() { reset(); }
    void cleanupTestCase() { m_t.reset(); }

    void prefixSearchAndCount_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("namn");
        QTest::newRow("AND") << "AND" << QStringList{"AND_CO", "ANDERSSON K", "ANDERSSON P"};
        // "_" and "%" are letters of the name, not wildcards.
        QTest::newRow("underscore literal") << "AND_" << QStringList{"AND_CO"};
        QTest::newRow("percent literal") << "%" << QStringList{};
        QTest::newRow("quote") << "O'B" << QStringList{"O'BRIEN"};
        QTest::newRow("swedish letter") << "Å" << QStringList{"ÅSTRÖM"};
        QTest::newRow("nothing") << "X" << QStringList{};
        QTest::newRow("empty is all") << "" << QStringList{"AND_CO", "ANDERSSON K", "ANDERSSON P", "BERG O", "O'BRIEN", "ÅSTRÖM"};
    }
    void prefixSearchAndCount()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, namn);
        RegisterModel m(m_t->db(), tranareRegister());
        m.open();
        QCOMPARE(m.count(), 6);
        m.setFilter(prefix);
        QCOMPARE(m.count(), namn.size());
        QStringList fick;
        for (int r = 0; r < m.rowCount(); ++r)
            fick << m.value(r, "namn").toString();
        QCOMPARE(fick, namn);
        m.setFilter(QString());
        QCOMPARE(m.count(), 6);
    }

    void ordersByChoice_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("ban");
        QTest::addColumn<QStringList>("first");
        QTest::newRow("trainers Seger%") << 1 << false << QStringList{"ÅSTRÖM", "ANDERSSON K", "BERG O"};
        QTest::newRow("tracks Namn is the code") << 0 << true << QStringList{"J", "S", "Å"};
        QTest::newRow("tracks Seger%") << 1 << true << QStringList{"J", "S", "Å"};
    }
    void ordersByChoice()
    {
        QFETCH(int, order);
        QFETCH(bool, ban);
        QFETCH(QStringList, first);
        RegisterModel m(m_t->db(), ban ? banRegister() : tranareRegister());
        m.setOrder(order);
        QStringList fick;
        for (int r = 0; r < first.size(); ++r)
            fick << m.value(r, ban ? "bankod" : "namn").toString();
        QCOMPARE(fick, first);
    }

    // A register of thousands of rows reads its keys only; the rows come a
    // page at a time as they are asked for.
    void fetchesRowsAsShown()
    {
        const Db &db = m_t->db();
        db.exec("DELETE FROM tranare");
        db.exec("INSERT INTO tranare (id, namn) SELECT seq, CONCAT('T', LPAD(seq, 5, '0')) FROM seq_1_to_3000");
        RegisterModel m(db, tranareRegister());
        m.open();
        QCOMPARE(m.rowCount(), 3000);
        QCOMPARE(m.rowsFetched(), 0);
        QCOMPARE(m.data(m.index(2500, 0)).toString(), QStringLiteral("T02501"));
        QCOMPARE(m.rowsFetched(), RegisterModel::PageSize);
        QCOMPARE(m.data(m.index(2501, 0)).toString(), QStringLiteral("T02502"));
        QCOMPARE(m.rowsFetched(), RegisterModel::PageSize);
    }

    // Two new tracks in one window get consecutive ids above the highest.
    void newTracksGetConsecutiveIds()
    {
        RegisterModel m(m_t->db(), banRegister());
        m.open();
        const int a = m.appendRow();
        QVERIFY(m.setData(m.index(a, 0), "E"));
        QVERIFY(m.post(a));
        const int b = m.appendRow();
        QVERIFY(m.setData(m.index(b, 0), "F"));
        QVERIFY(m.post(b));
        QCOMPARE(m_t->db().scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM ban WHERE bankod IN ('E', 'F')").toString(),
                 QStringLiteral("10,11"));
        QCOMPARE(m.count(), 5);
    }

    void variableIdTypedOrNext()
    {
        RegisterModel m(m_t->db(), variabRegister());
        m.open();
        int r = m.appendRow();
        m.setData(m.index(r, 0), "40");
        m.setData(m.index(r, 1), "egen");
        QVERIFY(m.post(r));
        r = m.appendRow();
        m.setData(m.index(r, 1), "nasta");
        QVERIFY(m.post(r));
        QCOMPARE(m_t->db().scalar("SELECT GROUP_CONCAT(id, namn ORDER BY id) FROM variab").toString(),
                 QStringLiteral("4v4,40egen,41nasta"));
    }

    void editIsWrittenAtOnce()
    {
        RegisterModel m(m_t->db(), tranareRegister());
        m.open();
        const int r = m.rowOfKey(3);
        QVERIFY(m.setData(m.index(r, m.columnOfField("namn")), "BERG OLLE"));
        QCOMPARE(m_t->db().scalar("SELECT namn FROM tranare WHERE id = 3").toString(), QStringLiteral("BERG OLLE"));
        QVERIFY(m.refusalText(r).isEmpty());
    }

    // A value the server will not store stays on screen with its reason; the
    // stored row is untouched until the user cancels or types again.
    void refusedEditStaysWithReason()
    {
        RegisterModel m(m_t->db(), tranareRegister());
        m.open();
        QSignalSpy spy(&m, &RegisterModel::writeFailed);
        const int r = m.rowOfKey(3);
        const QModelIndex proc = m.index(r, m.columnOfField("proc"));
        QVERIFY(m.setData(proc, "70000"));
        QCOMPARE(spy.size(), 1);
        QVERIFY(!m.refusalText(r).isEmpty());
        QCOMPARE(m.data(proc, Qt::ToolTipRole).toString(), m.refusalText(r));
        QCOMPARE(m.data(proc).toString(), QStringLiteral("70000"));
        QCOMPARE(m_t->db().scalar("SELECT proc FROM tranare WHERE id = 3").toInt(), 30);
        m.cancel(r);
        QVERIFY(m.refusalText(r).isEmpty());
        QCOMPARE(m.data(proc).toInt(), 30);
    }

    void refusedInsertStays()
    {
        RegisterModel m(m_t->db(), variabRegister());
        m.open();
        const int r = m.appendRow();
        m.setData(m.index(r, 0), "4"); // taken
        QVERIFY(!m.post(r));
        QVERIFY(m.isNew(r));
        QVERIFY(m.refusalText(r).contains("Duplicate", Qt::CaseInsensitive));
        QCOMPARE(m_t->db().scalar("SELECT COUNT(*) FROM variab").toInt(), 1);
    }

    void deleteIsWrittenAtOnce()
    {
        RegisterModel m(m_t->db(), tranareRegister());
        m.open();
        QVERIFY(m.remove(m.rowOfKey(2)));
        QCOMPARE(m.count(), 5);
        QCOMPARE(m_t->db().scalar("SELECT COUNT(*) FROM tranare WHERE id = 2").toInt(), 0);
    }

    void horseListOfOneTrainer()
    {
        const Db &db = m_t->db();
        db.exec("DELETE FROM horse");
        db.exec("INSERT INTO horse (id, namn, fodd, tranarid, hingstid) VALUES (1, 'A', 2015, 3, 8), (2, 'B', 2019, 3, 0), (3, 'C', 2017, 4, 0)");
        RegisterModel m(db, hastarRegister(HastarAv::Tranare, 3));
        m.open();
        QCOMPARE(m.count(), 2);
        QCOMPARE(m.value(0, "namn").toString(), QStringLiteral("B"));
        RegisterModel tom(db, hastarRegister(HastarAv::Hingst, 99));
        tom.open();
        QCOMPARE(tom.count(), 0);
        QVERIFY(!(tom.flags(tom.index(0, 0)) & Qt::ItemIsEditable));
        QCOMPARE(tom.appendRow(), -1);
    }
};

QTEST_GUILESS_MAIN(TestRegisterModel)
#include "tst_registermodel.moc"
