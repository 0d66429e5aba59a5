/*
 * Runs the free function verklspar against a database and compares the verklspar and v32 values it
 * leaves in prog with expected ones. One TestDb and one data module are set up before the tests
 * and shared by them, so each test empties prog, inserts its own starts for race 7, calls the
 * function and reads the rows back. The table-driven test covers the placement rules; the others
 * cover NULL input, which rows get rewritten, and a row the database refuses to update.
 */
#include "Tdm.h"
#include "TestDb.h"
#include "Verklspar.h"

#include <QScopeGuard>
#include <QtTest>
#include <memory>

// Actual starting positions and the horses ahead in the formation, written to
// the race's starts. Every start begins with verklspar and v32 at 99, so a
// start the computation leaves alone shows "99:99".
class TestVerklspar : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after m_t so that it is destroyed first, the same order cleanupTestCase uses.
    std::unique_ptr<Tdm> m_dm;

    const Db &db() const { return m_t->db(); }

    // "1-12" or "1,2,4-8"; a start number may carry its handicap: "5:20".
    static QList<QPair<int, QVariant>> parse(const QString &starts)
    {
        // The handicap is split off before the range, so it applies to the whole range: "5-8:20"
        // gives 5, 6, 7 and 8, each with 20. Without a colon the handicap is 0, not NULL.
        QList<QPair<int, QVariant>> out;
        for (const QString &part : starts.split(',')) {
            const QStringList hc = part.split(':');
            const QVariant v43 = hc.size() > 1 ? QVariant(hc.at(1).toInt()) : QVariant(0);
            const QStringList range = hc.at(0).split('-');
            const int from = range.at(0).toInt();
            const int to = range.size() > 1 ? range.at(1).toInt() : from;
            for (int s = from; s <= to; ++s)
                out.append({s, v43});
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("verklspar"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    void verklspar_data()
    {
        QTest::addColumn<QString>("startsatt");
        QTest::addColumn<QString>("starts");
        QTest::addColumn<QString>("expected"); // start number:verklspar:v32
        QTest::newRow("auto, all present")
            << "A" << "1-12" << "1:1:0 2:2:0 3:3:0 4:4:0 5:5:0 6:6:0 7:7:0 8:8:0 9:9:8 10:10:8 11:11:8 12:12:8";
        // 4 to 8 each move in one post, while 9 to 12 keep theirs and have 7 ahead instead of 8.
        QTest::newRow("auto, 3 scratched")
            << "A" << "1,2,4-12" << "1:1:0 2:2:0 4:3:0 5:4:0 6:5:0 7:6:0 8:7:0 9:9:7 10:10:7 11:11:7 12:12:7";
        QTest::newRow("volt, all present")
            << "V" << "1-10" << "1:1:0 2:2:0 3:3:0 4:4:0 5:5:0 6:6:0 7:7:0 8:8:7 9:9:7 10:10:7";
        // Only 5 moves, into post 4; 6 and 7 stay where they are. Six horses remain in front of 8,
        // 9 and 10.
        QTest::newRow("volt, 4 scratched")
            << "V" << "1-3,5-10" << "1:1:0 2:2:0 3:3:0 5:4:0 6:6:0 7:7:0 8:8:6 9:9:6 10:10:6";
        QTest::newRow("volt, 8 scratched")
            << "V" << "1-7,9-10" << "1:1:0 2:2:0 3:3:0 4:4:0 5:5:0 6:6:0 7:7:0 9:8:0 10:10:0";
        // Posts restart at 1 in each handicap group, and v32 counts the horses in the groups
        // ahead: 4 for the 20 group, 4 + 4 = 8 for the 40 group.
        QTest::newRow("handicap groups")
            << "V" << "1-4,5-8:20,9-10:40" << "1:1:0 2:2:0 3:3:0 4:4:0 5:1:4 6:2:4 7:3:4 8:4:4 9:1:8 10:2:8";
        QTest::newRow("a handicap of 10 m moves nobody")
            << "V" << "1-2,3:10,4-5" << "1:1:0 2:2:0 3:99:99 4:3:0 5:4:0";
        // 14 and 15 get posts 9 and 10, with 15 having one horse ahead; 16 is left untouched.
        // Under volt, 16 alone gets post 1.
        QTest::newRow("auto start number above 15") << "A" << "14-16" << "14:9:0 15:10:1 16:99:99";
        QTest::newRow("volt start number above 15") << "V" << "16" << "16:1:0";
        QTest::newRow("no start method") << "" << "1-2" << "1:99:99 2:99:99";
    }
    // The slot has the same name as the function under test, so the call needs the leading :: to
    // reach the free function.
    void verklspar()
    {
        QFETCH(QString, startsatt);
        QFETCH(QString, starts);
        db().execDirect("DELETE FROM prog");
        int id = 0;
        // A braced list is evaluated left to right, so ++id takes effect before id is read and
        // both columns get the same number.
        for (const auto &[spar, v43] : parse(starts))
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v43, verklspar, v32) VALUES (?, 7, ?, ?, ?, 99, 99)",
                      {++id, id, spar, v43});
        // A start in another race, which must still read 99:99 afterwards: the update has to stay
        // within race 7.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, verklspar, v32) VALUES (1000, 8, 1, 1, 99, 99)");

        ::verklspar(*m_dm, 7, startsatt);

        QStringList got;
        QSqlQuery q = db().exec("SELECT spar, verklspar, v32 FROM prog WHERE tvlid = 7 ORDER BY spar");
        while (q.next())
            got << QStringLiteral("%1:%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        QTEST(got.join(' '), "expected");
        QCOMPARE(db().scalar("SELECT CONCAT(verklspar, ':', v32) FROM prog WHERE tvlid = 8").toString(), QString("99:99"));
    }

    // An empty handicap counts as none; a stored post that is already right is kept.
    void emptyHandicapAndStoredPost()
    {
        db().execDirect("DELETE FROM prog");
        // Start 9 has a stored post of 4 that must be replaced by 9, with the two starts in front
        // counted in v32.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v43, verklspar, v32) VALUES "
                  "(1, 7, 1, 1, NULL, 1, NULL), (2, 7, 2, 2, NULL, NULL, NULL), (3, 7, 3, 9, 0, 4, NULL)");
        ::verklspar(*m_dm, 7, "A");
        QStringList got;
        QSqlQuery q = db().exec("SELECT CONCAT(spar, ':', verklspar, ':', v32) FROM prog ORDER BY spar");
        while (q.next())
            got << q.value(0).toString();
        // CONCAT yields NULL if any argument is NULL, so a v32 left unset would blank its whole
        // entry here.
        QCOMPARE(got.join(' '), QString("1:1:0 2:2:0 9:9:2"));
    }

    // A race computed before is not written again; the starts that changed are written together.
    void secondRunWritesNothing()
    {
        db().execDirect("DELETE FROM prog");
        for (int spar = 1; spar <= 12; ++spar)
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v43) VALUES (?, 7, ?, ?, 0)", {spar, spar, spar});
        ::verklspar(*m_dm, 7, "A");
        // Com_update counts the UPDATE statements of the current session, so this works only while
        // the data module shares db()'s connection.
        auto uppdateringar = [this] {
            QSqlQuery q = db().exec("SHOW SESSION STATUS LIKE 'Com_update'");
            return q.next() ? q.value(1).toLongLong() : -1;
        };
        qlonglong fore = uppdateringar();
        ::verklspar(*m_dm, 7, "A");
        QCOMPARE(uppdateringar() - fore, 0);
        db().exec("UPDATE prog SET v32 = NULL WHERE spar = 10");
        db().exec("UPDATE prog SET verklspar = 1 WHERE spar = 3");
        // Read again because the two UPDATEs above raise the counter too. Two starts are now
        // wrong, yet a single statement must repair both.
        fore = uppdateringar();
        ::verklspar(*m_dm, 7, "A");
        QCOMPARE(uppdateringar() - fore, 1);
        QCOMPARE(db().scalar("SELECT CONCAT(verklspar, ':', v32) FROM prog WHERE spar = 10").toString(), QString("10:8"));
        QCOMPARE(db().scalar("SELECT CONCAT(verklspar, ':', v32) FROM prog WHERE spar = 3").toString(), QString("3:0"));
    }

    void refusedStartIsPassedOver()
    {
        db().execDirect("DELETE FROM prog");
        for (int spar = 1; spar <= 3; ++spar)
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar, v43) VALUES (?, 7, ?, ?, 0)", {spar, spar, spar});
        // The trigger makes any UPDATE touching id 2 fail, including one that covers several
        // starts. Starts 1 and 3 must still get their values.
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF");
        // A failing QCOMPARE returns from the function early; the guard drops the trigger on that
        // path as well.
        auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS stopp"); });
        ::verklspar(*m_dm, 7, "A");
        QStringList got;
        // CONCAT_WS skips NULL arguments, so the refused start shows as a bare "2".
        QSqlQuery q = db().exec("SELECT CONCAT_WS(':', spar, verklspar, v32) FROM prog ORDER BY spar");
        while (q.next())
            got << q.value(0).toString();
        QCOMPARE(got.join(' '), QString("1:1:0 2 3:3:0"));
    }
};

// Supplies a main without a GUI application, so the test needs no display.
QTEST_GUILESS_MAIN(TestVerklspar)
#include "tst_verklspar.moc"
