/*
 * Runs mtidvinnare on a fixture where horse 1 beats horse 2 narrowly and then runs slower, and
 * checks the number of wins found and whether besta in mtid goes down. Each data row changes one
 * condition, either in the search arguments or by an SQL statement run on the finished fixture. A
 * second test lets the ranking callback throw, to show that the correction survives it. The
 * fixture is rebuilt at the start of each test or row, so rows do not affect one another.
 */
#include "MtidVinnare.h"
#include "Progress.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QtTest>
#include <memory>

// The correction of best-time references after narrow wins.
class TestMtidVinnare : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here ends the run: Qt Test skips the test functions when initTestCase fails.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("mtidvinnare"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The module is attached to the database, so it goes first.
        m_dm.reset();
        m_t.reset();
    }

    void corrects_data()
    {
        QTest::addColumn<QString>("andring"); // SQL run on the fixture first
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("lopp");
        QTest::addColumn<QString>("marginal");
        QTest::addColumn<int>("traffar");
        QTest::addColumn<bool>("sankt"); // besta lowered
        QTest::newRow("narrow win, slower next") << "" << "" << "" << "1,0" << 1 << true;
        QTest::newRow("track and date, every race") << "" << "S" << "" << "1,0" << 1 << true;
        // Both fixture races have number 1, so asking for number 2 on S finds nothing.
        QTest::newRow("race given") << "" << "S" << "2" << "1,0" << 0 << false;
        // The same number 2 without a track does not narrow the search, and the win in race 1 is
        // found.
        QTest::newRow("race ignored without track") << "" << "" << "2" << "1,0" << 1 << true;
        QTest::newRow("margin too wide") << "" << "" << "" << "0,1" << 0 << false;
        // v43 becomes 20 for the runner-up against 0 for the winner, and the pair no longer
        // counts.
        QTest::newRow("runner-up with other handicap") << "UPDATE prog SET v43 = 20 WHERE id = 2" << "" << "" << "1,0" << 0
                                                       << false;
        // Start 3 is the winner's next one. Its 150 equals the v21 of race 1, and equal is not
        // slower.
        QTest::newRow("next start not slower") << "UPDATE prog SET v21 = 150 WHERE id = 3" << "" << "" << "1,0" << 0
                                               << false;
        // The win is still counted but a besta of 0 stays 0: the return value counts wins found,
        // not rows changed.
        QTest::newRow("no reference") << "UPDATE mtid SET besta = 0" << "" << "" << "1,0" << 1 << false;
        QTest::newRow("no mtid row") << "DELETE FROM mtid" << "" << "" << "1,0" << 1 << false;
    }
    void corrects()
    {
        QFETCH(QString, andring);
        QFETCH(QString, bana);
        QFETCH(QString, lopp);
        QFETCH(QString, marginal);
        QFETCH(int, traffar);
        QFETCH(bool, sankt);
        const Db &db = m_t->db();
        fixtur(andring);
        // -1 stands for an empty table, so the case without an mtid row compares -1 before with -1
        // after.
        const double fore = db.scalar("SELECT IFNULL(MAX(besta), -1) FROM mtid").toDouble();
        NullProgress p;
        QList<int> rankade;
        MtidVinnareHandelser h;
        h.mtidrank = [&](int tvlid) { rankade << tvlid; };
        const int n = mtidvinnare(*m_dm, {"2025-05-01", "2025-05-31", bana, lopp, marginal}, p, h);
        QCOMPARE(n, traffar);
        const double efter = db.scalar("SELECT IFNULL(MAX(besta), -1) FROM mtid WHERE id = 1").toDouble();
        if (sankt) {
            QVERIFY2(efter < fore, qPrintable(QString::number(efter)));
        } else {
            QCOMPARE(db.scalar("SELECT COUNT(*) FROM mtid WHERE id = 1").toInt() == 0 ? -1.0 : efter, fore);
            // No ranking is asked for when besta was left as it was.
            QVERIFY(rankade.isEmpty());
        }
    }

    // A ranking that fails is passed over, and named with the race and the
    // server's reason; the correction stands.
    void aFailedRankingIsNamed()
    {
        fixtur(QString());
        NullProgress p;
        QStringList ejRankade;
        MtidVinnareHandelser h;
        // Refuses race 2 alone, the one the winner ran after its narrow win; other races would be
        // ranked without error.
        h.mtidrank = [](int tvlid) {
            if (tvlid == 2)
                throw DbError(QStringLiteral("rankningen nekas"));
        };
        h.ejRankat = [&](int tvlid, const QString &fel) { ejRankade << QStringLiteral("%1 %2").arg(tvlid).arg(fel); };
        // The error is not thrown on to the caller, and the win still counts as 1.
        QCOMPARE(mtidvinnare(*m_dm, {"2025-05-01", "2025-05-31", "", "", "1,0"}, p, h), 1);
        QVERIFY(!ejRankade.isEmpty());
        QCOMPARE(ejRankade.first(), QStringLiteral("2 rankningen nekas"));
        QVERIFY(m_t->db().scalar("SELECT besta FROM mtid WHERE id = 1").toDouble() < 150);
    }

private:
    // Horse 1 wins race 1 narrowly over horse 2 and runs race 2 slower; race 1 has its machine-time row.
    void fixtur(const QString &andring)
    {
        const Db &db = m_t->db();
        // A table name cannot be a bound parameter, so it is joined into the text; the names come
        // from this fixed list.
        for (const char *t : {"prog", "tvl", "mtid", "lopp"})
            db.execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        db.exec("INSERT INTO tvl (id, datum, bana, lopp, distans, startsatt) VALUES "
                "(1, '2025-05-01', 'S', 1, 'M', 'A'), (2, '2025-05-10', 'S', 1, 'M', 'A')");
        // The winner has v21 150 in race 1 and 155 in race 2, which makes the next start slower.
        // The runner-up is one behind, 151, with the same v43.
        db.exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, tid, v21, v43) VALUES "
                "(1, 1, 1, 1, '1', '152a', 150, 0), (2, 1, 2, 2, '2', '153a', 151, 0), "
                "(3, 2, 1, 1, '', '', 155, 0), (4, 2, 2, 2, '', '', 156, 0)");
        db.exec("INSERT INTO lopp (id, horseid, datum, bana, lopp, spar, distans, tid, placering) VALUES "
                "(1, 1, '2025-05-01', 'S', 1, 1, 'M', '152a', '1'), (2, 2, '2025-05-01', 'S', 1, 2, 'M', '153a', '2')");
        // Tied to race 1 by date, track and number rather than by its id; besta equals the
        // winner's 150.
        db.exec("INSERT INTO mtid (id, datum, bana, lopp, senaste, besta) VALUES (1, '2025-05-01', 'S', 1, 153, 150)");
        // Run last, so the statement can change or delete rows inserted above.
        if (!andring.isEmpty())
            db.exec(andring);
    }
};

QTEST_MAIN(TestMtidVinnare)
#include "tst_mtidvinnare.moc"
