/*
 * Runs Ramlager against a test database and checks each save, fetch, overwrite and delete through
 * its own calls and through plain SQL on ramh, ram and ginst. The database and data module are
 * created once for the run, while init empties the tables and sets up two V75 days before each
 * test, so no test leans on rows left by another. Frames are built in memory by v75, and spara
 * writes the number and id it settled on back into them, which the tests then use to find the
 * stored rows.
 */
#include "DbError.h"
#include "Ramlager.h"
#include "SystemFixture.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Tfrmsystem2.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>
#include <stdexcept>

// Frames stored, fetched, overwritten and deleted, each as one unit of work.
class TestRamlager : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<SystemFixture> m_f;

    // Dereferences m_t, so it works only between a successful initTestCase and cleanupTestCase.
    const Db &db() const { return m_t->db(); }

    // The outer list counts from 0 and the legs from 1: ben[0] becomes leg 1. Horses keep the
    // order given, which the round-trip tests depend on.
    Spelram v75(int dag, const QList<QList<int>> &ben)
    {
        Spelram r("V75", dag);
        for (int leg = 1; leg <= ben.size(); ++leg)
            r.satt(leg, std::vector<int>(ben[leg - 1].begin(), ben[leg - 1].end()));
        return r;
    }
    // Keeps the order ramar returns, so comparing against a list checks the sorting as well as the
    // numbers.
    QList<int> nummer(int dag)
    {
        QList<int> n;
        for (const auto &h : Ramlager(*m_dm).ramar(dag))
            n << h.nr;
        return n;
    }
    // Gives -1 when the query has no row, but a NULL value turns into 0, so it cannot tell NULL
    // from a stored zero.
    int scalar(const QString &sql, const QVariantList &v)
    {
        QSqlQuery q = db().exec(sql, v);
        return q.next() ? q.value(0).toInt() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ramlager"));
            m_dm = m_t->attachDataModule();
            m_f = std::make_unique<SystemFixture>(db());
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The fixture and the data module were both made from the TestDb, so they are released
        // before it.
        m_f.reset();
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        m_f->tom();
        m_f->dag(1, "V75", 101);
        m_f->dag(2, "V75", 201, 12, "2026-12-13");
    }

    void firstSaveIsFrameOneAndFetchesBackInFrameOrder()
    {
        Ramlager lager(*m_dm);
        QCOMPARE(lager.antal(1), 0);
        Spelram r = v75(1, {{3, 1}, {2}, {7, 5, 6}, {1}, {1}, {2, 4}, {9}});
        lager.spara(r);
        QCOMPARE(r.nr, 1);
        QVERIFY(r.id > 0);
        QCOMPARE(nummer(1), QList<int>{1});
        // Row by row: row 1 of every leg first, so each leg keeps its order by id.
        QSqlQuery q = db().exec("SELECT avd, spar FROM ram WHERE ramid = ? ORDER BY id", {r.id});
        QStringList rader;
        while (q.next())
            rader << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        // Round one takes the first horse of all seven legs. Only legs 1, 3 and 6 have a second
        // horse (1:1 3:5 6:4), and only leg 3 a third (3:6).
        QCOMPARE(rader.join(' '), QString("1:3 2:2 3:7 4:1 5:1 6:2 7:9 1:1 3:5 6:4 3:6"));
        Spelram tillbaka;
        QVERIFY(lager.hamta(r.id, tillbaka));
        QVERIFY(tillbaka.sammaHastar(r));
        QCOMPARE(tillbaka.typ, QString("V75"));
        QCOMPARE(tillbaka.tvldag, 1);
        QCOMPARE(tillbaka.nr, 1);
        // No system was set, and the fetch reports that as 0, although such a head holds NULL in
        // the column.
        QCOMPARE(tillbaka.systemnr, 0);
        // The coupon builder reads the same frame.
        Systemram s;
        int systemnr = -1;
        QVERIFY(Tfrmsystem2(*m_dm).lasram(r.id, s, systemnr));
        QCOMPARE(s.hastar[3], (std::vector<int>{7, 5, 6}));
    }

    void numbersAfterDeletion_data()
    {
        QTest::addColumn<QList<int>>("befintliga");
        QTest::addColumn<int>("borttagen");
        QTest::addColumn<int>("nytt");
        QTest::newRow("frame 2 of 1-3 deleted: the new one is 4") << QList<int>{1, 2, 3} << 2 << 4;
        QTest::newRow("the highest deleted: its number comes back") << QList<int>{1, 2, 3} << 3 << 3;
        // The new number is the highest plus one, so the gap at 3 and 4 is not filled. A borttagen
        // of 0 means nothing is deleted.
        QTest::newRow("frames 1, 2, 5: 6") << QList<int>{1, 2, 5} << 0 << 6;
    }
    void numbersAfterDeletion()
    {
        QFETCH(QList<int>, befintliga);
        QFETCH(int, borttagen);
        QFETCH(int, nytt);
        Ramlager lager(*m_dm);
        for (int nr : befintliga) {
            Spelram r = v75(1, {{1}, {1}, {1}, {1}, {1}, {1}, {nr}});
            lager.spara(r, nr);
            Spelram annan = v75(2, {{2}, {2}, {2}, {2}, {2}, {2}, {nr}});
            // Both days get the same numbers, which shows that numbering and deletion keep to one
            // day.
            lager.spara(annan, nr);
        }
        if (borttagen > 0) {
            int id = 0;
            for (const auto &h : lager.ramar(1))
                if (h.nr == borttagen)
                    id = h.id;
            // A settings row tied to the frame, so that taBort has something besides the horses to
            // clear away.
            db().exec("INSERT INTO ginst (id, ramid) VALUES (1, ?)", {id});
            lager.taBort(id);
            QCOMPARE(scalar("SELECT COUNT(*) FROM ram WHERE ramid = ?", {id}), 0);
            QCOMPARE(scalar("SELECT COUNT(*) FROM ginst WHERE ramid = ?", {id}), 0);
        }
        // The other day keeps every frame, the one of the deleted number too.
        QCOMPARE(nummer(2), befintliga);
        QCOMPARE(lager.nyttNr(1), nytt);
        Spelram ny = v75(1, {{4}, {4}, {4}, {4}, {4}, {4}, {4}});
        lager.spara(ny);
        QCOMPARE(ny.nr, nytt);
    }

    // Frame 0, which the frame builder stores, is written over as frame 0; no
    // number given is what asks for a new one.
    void frameZeroIsWrittenOverAsZero()
    {
        Ramlager lager(*m_dm);
        db().exec("INSERT INTO ramh (id, tvldag, nr, systemnr) VALUES (1, 1, 0, 9)");
        db().exec("INSERT INTO ram (id, ramid, avd, spar) VALUES (1, 1, 1, 3)");
        Spelram r = v75(1, {{4}, {4}, {4}, {4}, {4}, {4}, {4}});
        lager.spara(r, 0);
        QCOMPARE(r.id, 1);
        QCOMPARE(r.nr, 0);
        QCOMPARE(nummer(1), QList<int>{0});
        Spelram tillbaka;
        QVERIFY(lager.hamta(1, tillbaka));
        QVERIFY(tillbaka.sammaHastar(r));
        QCOMPARE(tillbaka.systemnr, 9);
        Spelram ny = v75(1, {{5}, {5}, {5}, {5}, {5}, {5}, {5}});
        lager.spara(ny);
        QCOMPARE(ny.nr, 1);
        QCOMPARE(nummer(1), (QList<int>{0, 1}));
    }

    void overwritingKeepsHeadNumberAndSystem()
    {
        Ramlager lager(*m_dm);
        Spelram r = v75(1, {{1, 2}, {1}, {1}, {1}, {1}, {1}, {1}});
        lager.spara(r);
        const int id = r.id;
        lager.sattSystemnr(id, 17);
        Spelram annan = v75(1, {{5}, {6}, {7}, {1}, {2}, {3}, {4, 8}});
        annan.systemnr = 3; // the window's system of a frame fetched earlier does not replace it
        lager.spara(annan, 1);
        // annan was never given an id; the existing head is found by day and number, and its id is
        // written back.
        QCOMPARE(annan.id, id);
        QCOMPARE(lager.antal(1), 1);
        Spelram tillbaka;
        QVERIFY(lager.hamta(id, tillbaka));
        QVERIFY(tillbaka.sammaHastar(annan));
        QCOMPARE(tillbaka.systemnr, 17);
        // Two horses in leg 7 and one in each of the other six make 8. The old frame also had 8,
        // so leftover rows would give 16.
        QCOMPARE(scalar("SELECT COUNT(*) FROM ram WHERE ramid = ?", {id}), 8);
    }

    void aNewHeadTakesTheSystemOfTheFrameFetchedLast()
    {
        Ramlager lager(*m_dm);
        Spelram r = v75(1, {{1}, {1}, {1}, {1}, {1}, {1}, {1}});
        r.systemnr = 12;
        lager.spara(r);
        QCOMPARE(scalar("SELECT systemnr FROM ramh WHERE id = ?", {r.id}), 12);
        Spelram utan = v75(1, {{1}, {1}, {1}, {1}, {1}, {1}, {1}});
        lager.spara(utan);
        QVERIFY(db().exec("SELECT systemnr FROM ramh WHERE id = ?", {utan.id}).next());
        // Read directly because scalar would show NULL as 0.
        QSqlQuery q = db().exec("SELECT systemnr FROM ramh WHERE id = ?", {utan.id});
        QVERIFY(q.next());
        QVERIFY(q.value(0).isNull());
    }

    // A frame fetched on one day cannot be written over the frame of the same
    // number of another day.
    void aFrameOfAnotherDayIsRefused()
    {
        Ramlager lager(*m_dm);
        Spelram paDag1 = v75(1, {{1}, {1}, {1}, {1}, {1}, {1}, {1}});
        lager.spara(paDag1);
        Spelram paDag2 = v75(2, {{9}, {9}, {9}, {9}, {9}, {9}, {9}});
        lager.spara(paDag2);
        Spelram fel = paDag1;
        fel.tvldag = 2; // the old day's frame carried over to the new day
        // Both days have a frame 1, so the number alone would match day 2's frame; the id carried
        // over from day 1 is what gives the mismatch away.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, lager.spara(fel, fel.nr));
        Spelram tillbaka;
        QVERIFY(lager.hamta(paDag2.id, tillbaka));
        QVERIFY(tillbaka.sammaHastar(paDag2));
    }

    // A failure half way leaves nothing: no head without horses, no horses half written.
    void aFailedSaveLeavesNothing()
    {
        Ramlager lager(*m_dm);
        db().execDirect("CREATE TRIGGER stopp BEFORE INSERT ON ram FOR EACH ROW "
                        "BEGIN IF NEW.spar = 13 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF; END");
        // Horses are stored round by round, so 13 comes ninth, after seven first horses and one
        // second; the failure strikes in the middle of the frame.
        Spelram r = v75(1, {{1, 2, 13}, {1}, {1}, {1}, {1}, {1}, {1}});
        QVERIFY_THROWS_EXCEPTION(DbError, lager.spara(r));
        db().execDirect("DROP TRIGGER IF EXISTS stopp");
        QCOMPARE(scalar("SELECT COUNT(*) FROM ramh", {}), 0);
        QCOMPARE(scalar("SELECT COUNT(*) FROM ram", {}), 0);
        // The caller's frame must not keep the id of a head that was rolled back.
        QCOMPARE(r.id, 0);
    }
};

// Needs no GUI, only a core application. The moc file is included below because the Q_OBJECT class
// is defined in this source file.
QTEST_GUILESS_MAIN(TestRamlager)
#include "tst_ramlager.moc"
