/*
 * Runs verkligtspar once against a small seeded database and checks what it did to the lopp rows,
 * the figures it returned and the texts it sent. initTestCase seeds the tables and makes that run,
 * so the copying and reporting tests only read its outcome. The refusal test adds a race of its
 * own and makes a second run with a local panel, which leaves the stored result of the first
 * alone. The time and handicap helpers are called directly, without the database.
 */
#include "Progress.h"
#include "Tdm.h"
#include "TestDb.h"
#include "VerkligtSpar.h"

#include <QtTest>
#include <memory>

// The conversion test's time check and the copy of actual posts into past-race lines.
class TestVerkligtSpar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Attached to the database in m_t, so it is declared after it and reset before it.
    std::unique_ptr<Tdm> m_dm;
    VerkligtSparResultat m_res;
    QMap<int, QString> m_panel;

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("verkligtspar"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            const Db &db = m_t->db();
            db.exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt) VALUES "
                    "(1, '2025-05-01', 'S', 3, 'V'), (2, '2025-05-01', 'S', 4, 'A'), (3, '2025-07-01', 'J', 1, 'V')");
            // horse: 1 handicap 40 m, 2 handicap 120 m, 3 already agrees, 4 auto race, 5 outside, 6 no line, 7 unknown post
            db.exec("INSERT INTO prog (id, tvlid, horseid, spar, v43, verklspar) VALUES "
                    "(1, 1, 1, 5, 40, 3), (2, 1, 2, 6, 120, 4), (3, 1, 3, 7, 20, 2), (4, 2, 4, 2, 0, 1), "
                    "(5, 3, 5, 1, 0, 1), (6, 1, 6, 8, 0, 5), (7, 1, 7, 9, 60, NULL)");
            db.exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, verklspar, tillagg) VALUES "
                    "(11, 1, '2025-05-01', 'S', 3, 1, NULL, '0'), (12, 2, '2025-05-01', 'S', 3, 1, 9, '9'), "
                    "(13, 3, '2025-05-01', 'S', 3, 1, 2, '9'), (14, 4, '2025-05-01', 'S', 4, 1, 7, '9'), "
                    "(15, 5, '2025-07-01', 'J', 1, 1, 7, '9'), (16, 6, '2025-05-02', 'S', 3, 1, 7, '9'), "
                    "(17, 7, '2025-05-01', 'S', 3, 1, 6, '9')");
            NullProgress p;
            // The callback overwrites by index, so m_panel ends with the last text sent to each
            // panel.
            m_res = verkligtspar(*m_dm, "2025-01-01", "2025-06-30", p, [&](int i, const QString &t) { m_panel[i] = t; });
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    void checksATypedTime_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("valid");
        QTest::newRow("comma taken out") << "15,2" << "152" << true;
        // The comma that remains does not make the time invalid: provtidGiltig accepts 15,2 as it
        // stands.
        QTest::newRow("only the first comma") << "1,5,2" << "15,2" << true;
        QTest::newRow("two digits before the auto letter") << "15A" << "15A" << true;
        QTest::newRow("lower-case auto letter") << "15a" << "15a" << true;
        QTest::newRow("auto letter too early") << "1A5" << "1A5" << false;
        QTest::newRow("three digits") << "152" << "152" << true;
        QTest::newRow("letters") << "abc" << "abc" << false;
        QTest::newRow("empty") << "" << "" << false;
    }
    void checksATypedTime()
    {
        QFETCH(QString, typed);
        QFETCH(QString, read);
        QFETCH(bool, valid);
        QCOMPARE(provtidUtanKomma(typed), read);
        QCOMPARE(provtidGiltig(read), valid);
    }

    void handicapClass_data()
    {
        QTest::addColumn<int>("meter");
        QTest::addColumn<int>("klass");
        // The expected class is the metres divided by 20, so 100 m gives 5; 120 is past the range
        // and 30 is no multiple of 20, so both give 0.
        for (int m : {0, 20, 40, 60, 80, 100, 120, 30})
            QTest::newRow(qPrintable(QString::number(m))) << m << (m % 20 == 0 && m <= 100 ? m / 20 : 0);
    }
    void handicapClass()
    {
        QFETCH(int, meter);
        QFETCH(int, klass);
        QCOMPARE(tillaggsklass(meter), klass);
    }

    void copiesActualPosts_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("expected"); // spar, verklspar, tillagg
        QTest::newRow("handicap 40 m") << 11 << "5,3,2";
        QTest::newRow("handicap 120 m is class 0") << 12 << "6,4,0";
        // Spar stays 1 although the start has 7: verklspar is already 2 on both sides, and that
        // agreement keeps the whole line from being written.
        QTest::newRow("agreeing line left alone") << 13 << "1,2,9";
        QTest::newRow("auto race") << 14 << "1,7,9";
        QTest::newRow("outside the period") << 15 << "1,7,9";
        QTest::newRow("other date") << 16 << "1,7,9";
        // A start whose actual post is not known does not wipe the line's.
        QTest::newRow("start without actual post") << 17 << "1,6,9";
    }
    void copiesActualPosts()
    {
        QFETCH(int, id);
        QFETCH(QString, expected);
        // CONCAT gives NULL as soon as one argument is NULL, so a missing verklspar is spelled out
        // to keep the other two values visible.
        QCOMPARE(m_t->db()
                     .scalar("SELECT CONCAT(spar, ',', IFNULL(verklspar, 'NULL'), ',', tillagg) FROM lopp WHERE id = ?", {id})
                     .toString(),
                 expected);
    }
    // A store the server refuses ends the run with its reason: no line changed,
    // and the run never says it is done.
    void aRefusedStoreSaysSo()
    {
        const Db &db = m_t->db();
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt) VALUES (4, '2025-06-01', 'S', 1, 'V')");
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, v43, verklspar) VALUES (8, 4, 8, 3, 0, 2), (9, 4, 9, 4, 0, 3)");
        db.exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, verklspar, tillagg) VALUES "
                "(18, 8, '2025-06-01', 'S', 1, 1, NULL, '0'), (19, 9, '2025-06-01', 'S', 1, 1, NULL, '0')");
        db.execDirect("CREATE TRIGGER lopp_nekas BEFORE UPDATE ON lopp FOR EACH ROW "
                      "IF NEW.id = 19 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'lopp nekas'; END IF");
        QMap<int, QString> panel;
        QString fel;
        try {
            NullProgress p;
            verkligtspar(*m_dm, "2025-06-01", "2025-06-01", p, [&](int i, const QString &t) { panel[i] = t; });
        } catch (const DbError &e) {
            fel = e.text();
        }
        // Dropped before the checks, since a failing QVERIFY2 returns at once and would leave the
        // trigger on the table.
        db.execDirect("DROP TRIGGER lopp_nekas");
        QVERIFY2(fel.contains("lopp nekas"), qPrintable(fel));
        QCOMPARE(db.scalar("SELECT COUNT(*) FROM lopp WHERE id IN (18, 19) AND verklspar IS NULL").toInt(), 2);
        QVERIFY(!panel.value(3).contains(QStringLiteral("KLART")));
    }

    void reportsTheRun()
    {
        QCOMPARE(m_res.starter, 5);
        QCOMPARE(m_res.andrade, 2);
        QCOMPARE(m_panel.value(3), QStringLiteral(" KLART!"));
        QCOMPARE(m_panel.value(1), QStringLiteral(" 2025-05-01"));
    }
};

QTEST_MAIN(TestVerkligtSpar)
#include "tst_verkligtspar.moc"
