/*
 * Checks how the times of a race are turned into the columns stid, diff and tidsplac of its
 * starts. A race is written as a short text, stored by starter, worked through by setallstid and
 * read back by resultat in a similar short form. Two numbers on the shared data module steer the
 * scale and have to be set before the call. The later tests look at the writing itself: unchanged
 * starts are not sent again, and a start the server refuses does not stop the others.
 */
#include "Tdm.h"
#include "TestDb.h"
#include "Tidsplac.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// The time placings of a run race, as they are written to its starts.
class TestTidsplac : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;

    const Db &db() const { return m_t->db(); }

    // "plac/tid/v43" per start, separated by blanks; an empty part is an empty text.
    void starter(const QString &text)
    {
        // Clears the starts of all races, not just race 7, so the fixed id 100 below is free
        // again.
        db().execDirect("DELETE FROM prog");
        int id = 0;
        for (const QString &s : text.split(' ', Qt::SkipEmptyParts)) {
            // Empty parts are kept by this split: "0//0" gives "0", "" and "0". Each start needs
            // both slashes, since three parts are read.
            const QStringList f = s.split('/');
            ++id;
            // One running number serves as id, horse and start number. The order of the text is
            // therefore the order of resultat, and a test can point at the second start with id =
            // 2.
            db().exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, tid, v43) VALUES (?, 7, ?, ?, ?, ?, ?)",
                      {id, id, id, f.at(0), f.at(1), f.at(2).toInt()});
        }
        // Another race's start, which nothing may touch.
        db().exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, tid, v43) VALUES (100, 8, 1, 1, '1', '140', 0)");
    }

    // "plac:stid:diff:tidsplac" per start in start-number order; "-" for an empty column.
    QString resultat() const
    {
        QStringList ut;
        QSqlQuery q = db().exec("SELECT plac, stid, diff, tidsplac FROM prog WHERE tvlid = 7 ORDER BY spar");
        while (q.next()) {
            // NULL and an empty text are kept apart: a start without a placing that was not
            // written to reads ":-:-:-".
            auto v = [&q](int i) { return q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString(); };
            // Three decimals make the thirds comparable as text: 5 * 14 / 30 + 1 is shown as
            // 3.333.
            const QString tp = q.value(3).isNull() ? QStringLiteral("-") : QString::number(q.value(3).toDouble(), 'f', 3);
            ut << QStringLiteral("%1:%2:%3:%4").arg(v(0), v(1), v(2), tp);
        }
        return ut.join(' ');
    }

    // UPDATE statements sent on the connection so far.
    qlonglong skrivna() const
    {
        // The counter covers this connection and includes the UPDATEs of the tests themselves, so
        // only the difference between two readings says anything. The count stands in the second
        // column of the answer.
        QSqlQuery q = db().exec("SHOW SESSION STATUS LIKE 'Com_update'");
        return q.next() ? q.value(1).toLongLong() : -1;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tidsplac"));
            m_dm = m_t->attachDataModule();
            // The highest time placing, given to a start without a time. The best time gets 1,
            // which is where the 14 in the sums below comes from.
            m_dm->oplaceradtid = 15;
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    // In the rows with usable times, a is the slowest time plus tidstillagg and b the best; a
    // start gets diff * 14 / (a - b) + 1. When a equals b there is nothing to divide by, and all
    // get 1.
    void setallstid_data()
    {
        QTest::addColumn<QString>("starts");
        QTest::addColumn<int>("tidstillagg");
        QTest::addColumn<QString>("expected");
        // a = 150 + 20 = 170, b = 140: 5 * 14 / 30 + 1 and 10 * 14 / 30 + 1; no time gives a.
        QTest::newRow("three placed and one without time")
            << "1/140/0 2/145/0 3/150/0 0//0" << 20 << "1:140:0:1.000 2:145:5:3.333 3:150:10:5.667 0:170:30:15.000";
        QTest::newRow("a winner slower than the second still has the best time")
            << "1/145/0 2/140/0 3/150/0" << 20 << "1:140:0:1.000 2:140:0:1.000 3:150:10:5.667";
        // 130 with 40 m at distance M is 144, better than the 148 of the start placed 2.
        QTest::newRow("a handicap start is never better than the one placed before it")
            << "1/140/0 2/148/0 3/130/40" << 20 << "1:140:0:1.000 2:148:8:5.000 3:148:8:5.000";
        // Without a placing to hold it back the start keeps 144. With a = 148 + 20 = 168 and b =
        // 140 it gets 4 * 14 / 28 + 1 = 3.
        QTest::newRow("the same handicap start placed 0 keeps its own time")
            << "1/140/0 2/148/0 0/130/40" << 20 << "1:140:0:1.000 2:148:8:5.000 0:144:4:3.000";
        QTest::newRow("all the same time") << "1/140/0 2/140/0 3/140/0" << 20 << "1:140:0:1.000 2:140:0:1.000 3:140:0:1.000";
        // a = 145 - 5 = 140 = b.
        QTest::newRow("a equals b") << "1/140/0 2/145/0" << -5 << "1:140:0:1.000 2:145:5:1.000";
        // Text order: "1", "10", "2"; 131 with 40 m is 145, better than the 150 of "10" before it.
        QTest::newRow("placings in text order")
            << "1/140/0 10/150/0 2/131/40" << 20 << "1:140:0:1.000 10:150:10:5.667 2:150:10:5.667";
        // With no time to go by, the best time stays at 999. The winner is given that value, while
        // the others get 0, the difference 0 - 999 = -999 and the placing 15.
        QTest::newRow("no usable time in the race")
            << "1//0 2/abc/0 0/99a/0" << 20 << "1:999:0:1.000 2:0:-999:15.000 0:0:-999:15.000";
        QTest::newRow("a start without a placing is left alone, a letter code takes part")
            << "1/140/0 //0 d/150/0" << 20 << "1:140:0:1.000 :-:-:- d:150:10:5.667";
    }
    void setallstid()
    {
        QFETCH(QString, starts);
        QFETCH(int, tidstillagg);
        starter(starts);
        m_dm->tidstillagg = tidstillagg;
        // The return value is the number of starts that could not be written;
        // refusedStartIsPassedOver expects 1.
        QCOMPARE(::setallstid(*m_dm, "7", "M"), 0);
        QTEST(resultat(), "expected");
        // CONCAT_WS leaves out NULLs, so an empty text means that all three columns of the other
        // race are still unset.
        QCOMPARE(db().scalar("SELECT CONCAT_WS(':', stid, diff, tidsplac) FROM prog WHERE tvlid = 8").toString(), QString());
    }

    void unchangedRaceIsNotWrittenAgain()
    {
        starter("1/140/0 2/145/0 0//0");
        m_dm->tidstillagg = 20;
        ::setallstid(*m_dm, "7", "M");
        // Read after the first call, whose writes are expected.
        const qlonglong fore = skrivna();
        ::setallstid(*m_dm, "7", "M");
        QCOMPARE(skrivna() - fore, 0);
        // One start changed by hand is written again, and only that one.
        db().exec("UPDATE prog SET tidsplac = 2 WHERE id = 2");
        // Read anew, because the UPDATE made by hand just above is counted too.
        const qlonglong efter = skrivna();
        ::setallstid(*m_dm, "7", "M");
        QCOMPARE(skrivna() - efter, 1);
        // a = 145 + 20 = 165 and b = 140, so the second start returns to 5 * 14 / 25 + 1 = 3.8.
        QCOMPARE(resultat(), QString("1:140:0:1.000 2:145:5:3.800 0:165:25:15.000"));
    }

    void refusedStartIsPassedOver()
    {
        starter("1/140/0 2/145/0 3/150/0");
        m_dm->tidstillagg = 20;
        // Lets the server refuse the second start alone; the starts before and after it can still
        // be written.
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON prog FOR EACH ROW "
                        "IF NEW.id = 2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'stopp'; END IF");
        // A failing check returns from the function at once. The guard still drops the trigger
        // then, so it cannot disturb other updates.
        auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS stopp"); });
        QCOMPARE(::setallstid(*m_dm, "7", "M"), 1);
        // The refused start keeps its NULLs, yet its time has no bearing on the others: a = 150 +
        // 20 = 170 gives the third 10 * 14 / 30 + 1 = 5.667.
        QCOMPARE(resultat(), QString("1:140:0:1.000 2:-:-:- 3:150:10:5.667"));
    }
};

// No window is needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestTidsplac)
#include "tst_tidsplac.moc"
