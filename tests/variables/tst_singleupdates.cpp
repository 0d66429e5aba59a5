/*
 * Runs the date-range updates for points average, bet-count percent and earnings rank on small
 * hand-made races, then checks the written columns, the returned result and the last status texts.
 * Each case lays out its races with lopp(), starter() and tidigare(), calls an update for a period
 * and reads the columns back in post order. Refused writes are provoked with a database trigger
 * named stopp, and a user's stop with a progress object that says no. Before each case the
 * trigger, the rows and the collected status texts are cleared, since the database lives through
 * the whole run.
 */
#include "Clock.h"
#include "Progress.h"
#include "SingleUpdates.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QMap>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

// Says stop (as Escape does) once `efter` units have gone through.
class StoppProgress : public NullProgress
{
public:
    // With 1 the very first advance() already answers false; with 2 the first answers true and the
    // second false.
    explicit StoppProgress(int efter) : m_kvar(efter) {}
    // Counts calls and ignores the step size, so a unit here is one call whatever amount is
    // reported.
    bool advance(int) override { return --m_kvar > 0; }

private:
    int m_kvar;
};

// The single updates of the update window, on a test database.
class TestSingleUpdates : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};
    NullProgress m_progress;
    // Holds the latest text per panel, so the checks see how a run ended and not the texts in
    // between.
    QMap<int, QString> m_panel;
    // Captures this and writes to m_panel, so it may be used only while the test object lives.
    Statustext m_status = [this](int panel, const QString &text) { m_panel[panel] = text; };

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }

    void lopp(int id, const QString &datum, const QString &bana, int nr, int antilopp = 0)
    {
        // The leg columns start at 0, so a race belongs to no bet type until a test marks it.
        exec("INSERT INTO tvl (id, datum, bana, lopp, antilopp, v5, v75, v86) VALUES (?, ?, ?, ?, ?, 0, 0, 0)",
             {id, datum, bana, nr, antilopp});
    }
    // One start per value of `kolumn` on posts 1, 2, ...; "N" is an empty column.
    void starter(int tvlid, const char *kolumn, const QStringList &varden)
    {
        for (int i = 0; i < varden.size(); ++i) {
            const QVariant v = varden.at(i) == QLatin1String("N") ? QVariant() : QVariant(varden.at(i));
            // Horse 0 means these starts share no history with the numbered horses; a test that
            // needs horses sets horseid afterwards.
            exec(QStringLiteral("INSERT INTO prog (id, tvlid, spar, horseid, %1) VALUES (?, ?, ?, 0, ?)").arg(QLatin1String(kolumn)),
                 {tvlid * 100 + i + 1, tvlid, i + 1, v});
        }
    }
    // An earlier start of `horse` in race `tvlid`, with the opponents' v67 values alongside.
    void tidigare(int tvlid, const QString &bana, int antilopp, int horse, int v67, const QList<int> &motstandare)
    {
        // Every such race gets the same date, so what makes one earlier or later than another in
        // these tests is its id.
        lopp(tvlid, "2025-05-01", bana, 1, antilopp);
        // The horse itself has post 1 and the id race * 100 + 1; the opponents follow from post 2.
        exec("INSERT INTO prog (id, tvlid, spar, horseid, v67) VALUES (?, ?, 1, ?, ?)", {tvlid * 100 + 1, tvlid, horse, v67});
        for (int i = 0; i < motstandare.size(); ++i)
            exec("INSERT INTO prog (id, tvlid, spar, horseid, v67) VALUES (?, ?, ?, 0, ?)",
                 {tvlid * 100 + i + 2, tvlid, i + 2, motstandare.at(i)});
    }
    QString kolumn(const char *k, int tvlid) const
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM prog WHERE tvlid = ? ORDER BY spar").arg(QLatin1String(k)), {tvlid});
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("N") : q.value(0).toString());
        return out.join(QLatin1Char(','));
    }
    QString varde(const QString &sql, const QVariantList &values = {}) const
    {
        const QVariant v = db().scalar(sql, values);
        return v.isNull() ? QStringLiteral("N") : v.toString();
    }
    // The current race 500 at Solvalla with horses 1, 2, 3 on posts 1, 2, 3.
    void poangslopp(const QStringList &v93)
    {
        // The number of starters is left at 0 on purpose, so that the update has to count them and
        // write 3.
        lopp(500, "2025-06-07", "S", 1, 0);
        starter(500, "v93", v93);
        // Makes post n horse n, which is how the calls to tidigare() refer to them.
        exec("UPDATE prog SET horseid = spar WHERE tvlid = 500");
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("singleupdates"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }
    void init()
    {
        // The tests that create the trigger do not drop it themselves. Left in place it would
        // refuse the next test's updates, and a second CREATE TRIGGER with that name would fail.
        db().execDirect(QStringLiteral("DROP TRIGGER IF EXISTS stopp"));
        for (const char *t : {"tvldag", "tvl", "prog", "tvlsum"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        m_panel.clear();
    }

    // v94 is the mean of the opponents' v93 and v96 the place by lowest mean. For 10, 20, 30 the
    // first start gets (20 + 30) / 2 = 25 and place 3, the last (10 + 20) / 2 = 15 and place 1.
    void opponentsMeanAndPlace_data()
    {
        QTest::addColumn<QStringList>("v93");
        QTest::addColumn<QString>("v94");
        QTest::addColumn<QString>("v96");
        QTest::newRow("10 20 30") << QStringList{"10", "20", "30"} << "25,20,15" << "3,2,1";
        // Equal means keep the order of the posts.
        QTest::newRow("lika") << QStringList{"20", "20", "20"} << "20,20,20" << "1,2,3";
        // Whole-number division: (7 + 0) / 2.
        QTest::newRow("heltalsdivision") << QStringList{"0", "7", "0"} << "3,0,3" << "2,1,3";
    }
    void opponentsMeanAndPlace()
    {
        QFETCH(QStringList, v93);
        QFETCH(QString, v94);
        QFETCH(QString, v96);
        poangslopp(v93);
        // The empty string is the track choice and means no restriction on track.
        const Enskildresultat r = uppdaterapoangsnitt(dm(), "2025-06-07", "2025-06-07", "", m_progress, m_status);
        // The points themselves are input and must come out unchanged.
        QCOMPARE(kolumn("v93", 500), v93.join(','));
        QCOMPARE(kolumn("v94", 500), v94);
        QCOMPARE(kolumn("v96", 500), v96);
        QCOMPARE(varde("SELECT antilopp FROM tvl WHERE id = 500"), "3");
        QCOMPARE(r.behandlade, 1);
        QVERIFY(r.fel.isEmpty());
        // Panel 1 ends on the number of races done, panel 0 on the closing text.
        QCOMPARE(m_panel.value(1), "1");
        QCOMPARE(m_panel.value(0), "Klart!");
    }

    void earlierStartsDifficulty()
    {
        poangslopp({"10", "20", "30"});
        // Horse 1: opponents' means 25 and 16, 3.5 rounds to 4; a three-letter
        // track and a race without opponents add nothing.
        tidigare(11, "S", 3, 1, 10, {20, 30});
        // Two letters still count as a home track here, and a single opponent gives the mean 16
        // directly.
        tidigare(12, "ÅR", 2, 1, 5, {16});
        tidigare(13, "FRA", 2, 1, 0, {900});
        tidigare(14, "S", 1, 1, 40, {});
        tidigare(15, "S", 3, 1, 0, {3, 4});
        // Horse 2: six earlier races, only the five latest count: 60 + 50 + 40 + 30 + 20.
        for (int i = 1; i <= 6; ++i)
            tidigare(30 + i, "J", 2, 2, 0, {10 * i});
        // Horse 3 ran only after this race.
        tidigare(600, "S", 2, 3, 0, {500});

        // Horse 1 gets (25 + 16 + 4) / 3 = 15 and horse 2 gets 200 / 3 = 66, the fraction dropped.
        // Race 600 carries the same May date as the others but a higher id than 500, so it counts
        // as later and horse 3 gets 0.
        uppdaterapoangsnitt(dm(), "2025-06-07", "2025-06-07", "", m_progress, m_status);
        // The sums are divided by the number of starts of this race, 3.
        QCOMPARE(kolumn("v95", 500), "15,66,0");
    }

    void singleStartAndEmptyPoints()
    {
        lopp(500, "2025-06-07", "S", 1, 1);
        starter(500, "v93", {"40"});
        // Runs before race 501 exists, so only the lone start of race 500 carries the 7.
        exec("UPDATE prog SET v94 = 7");
        lopp(501, "2025-06-07", "S", 2, 2);
        starter(501, "v93", {"N", "30"});
        uppdaterapoangsnitt(dm(), "2025-06-07", "2025-06-07", "", m_progress, m_status);
        // Without opponents there is no mean to write; the one start is first.
        QCOMPARE(kolumn("v94", 500), "7");
        // Place and difficulty are written even where the mean is not.
        QCOMPARE(kolumn("v96", 500), "1");
        QCOMPARE(kolumn("v95", 500), "0");
        // A start without points is not written; it still counts as an opponent with 0.
        QCOMPARE(kolumn("v94", 501), "N,0");
        // The second start's only opponent has no points, so its mean is 0 / 1 = 0, and it takes
        // place 1 because the other start gets no place.
        QCOMPARE(kolumn("v96", 501), "N,1");
    }

    void tracksOutsideTheGradeSetAndTrackChoice()
    {
        lopp(500, "2025-06-07", "S", 1, 3);
        starter(500, "v93", {"10", "20", "30"});
        lopp(501, "2025-06-07", "CH", 1, 3);
        starter(501, "v93", {"10", "20", "30"});
        lopp(502, "2025-06-07", "J", 1, 3);
        starter(502, "v93", {"10", "20", "30"});
        // The spaces round the J must not matter, and the race at S on the same day stays
        // untouched.
        const Enskildresultat r = uppdaterapoangsnitt(dm(), "2025-06-07", "2025-06-07", " J ", m_progress, m_status);
        QCOMPARE(r.behandlade, 1);
        QCOMPARE(kolumn("v94", 502), "25,20,15");
        QCOMPARE(kolumn("v94", 500), "N,N,N");

        // Without a track choice S and J are done, but CH is still passed over although its points
        // are complete, so the count is 2.
        uppdaterapoangsnitt(dm(), "2025-06-07", "2025-06-07", "", m_progress, m_status);
        QCOMPARE(kolumn("v94", 500), "25,20,15");
        QCOMPARE(kolumn("v94", 501), "N,N,N");
        QCOMPARE(m_panel.value(1), "2");
    }

    void refusedStartAndRefusedRace()
    {
        poangslopp({"10", "20", "30"});
        // Horse 2's earlier opponents average below zero, which v95 cannot hold.
        tidigare(11, "S", 2, 2, 100, {-30});
        // The number 9 is wrong for two starts, so the run has to correct the race row, and that
        // update is what the trigger refuses.
        lopp(501, "2025-06-08", "S", 1, 9);
        starter(501, "v93", {"10", "20"});
        lopp(502, "2025-06-09", "S", 1, 2);
        starter(502, "v93", {"10", "20"});
        // Tied to race 501 alone, so race 500 before it can still have its number of starters
        // written.
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON tvl FOR EACH ROW "
             "IF NEW.id = 501 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'lopp 501 spärrat'; END IF");

        const Enskildresultat r = uppdaterapoangsnitt(dm(), "2025-06-07", "2025-06-09", "", m_progress, m_status);
        // The refused row is skipped whole, its v94 included, while the other two are written.
        // Their places 3 and 1 still leave room for the skipped start's 2.
        QCOMPARE(kolumn("v94", 500), "25,N,15");
        QCOMPARE(kolumn("v96", 500), "3,N,1");
        QCOMPARE(kolumn("v94", 501), "N,N");
        // The later races read the failed race's number of starts: the run stops
        // there and says from which day it is to be run again.
        QCOMPARE(kolumn("v94", 502), "N,N");
        // A race with a refused start counts as done; only the race that stopped the run counts as
        // failed.
        QCOMPARE(r.behandlade, 1);
        QCOMPARE(r.misslyckade, 1);
        // The race that failed is told with its error; the start passed over is named with its row and reason.
        QCOMPARE(r.fel.size(), 1);
        QVERIFY2(r.fel.at(0).startsWith("Uppdateringen av poängsnitt stannade vid lopp-id 501 (2025-06-08 S)")
                     && r.fel.at(0).contains(": lopp 501 sp") && r.fel.at(0).endsWith("Kör den igen från 2025-06-08."),
                 qPrintable(r.fel.at(0)));
        const QString start = varde("SELECT id FROM prog WHERE tvlid = 500 AND horseid = 2");
        QCOMPARE(r.avvisade.size(), 1);
        QVERIFY2(r.avvisade.at(0).startsWith("lopp-id 500: prog id " + start + ": ") && r.avvisade.at(0).contains("v95"),
                 qPrintable(r.avvisade.at(0)));
    }

    void secondRunWritesNothing()
    {
        poangslopp({"10", "20", "30"});
        tidigare(11, "S", 3, 1, 10, {20, 30});
        uppdaterapoangsnitt(dm(), "2025-06-07", "2025-06-07", "", m_progress, m_status);
        // A BEFORE UPDATE trigger fires for every row an UPDATE matches, even when the values are
        // the same, so the second run must not issue any update of prog at all.
        db().execDirect("CREATE TRIGGER stopp BEFORE UPDATE ON prog FOR EACH ROW "
             "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'skrev igen'");
        const Enskildresultat r = uppdaterapoangsnitt(dm(), "2025-06-07", "2025-06-07", "", m_progress, m_status);
        QVERIFY2(r.fel.isEmpty(), qPrintable(r.fel.join('\n')));
    }

    // Today is 10 June, so an end date of today or later is cut to 9 June, while an earlier one is
    // kept.
    void betCountToDate_data()
    {
        QTest::addColumn<QString>("tom");
        QTest::addColumn<QString>("justerad");
        QTest::newRow("idag") << "2025-06-10" << "2025-06-09";
        QTest::newRow("framtid") << "2025-06-20" << "2025-06-09";
        QTest::newRow("igår") << "2025-06-09" << "2025-06-09";
        QTest::newRow("tidigare") << "2025-06-08" << "2025-06-08";
    }
    void betCountToDate()
    {
        QFETCH(QString, tom);
        QFETCH(QString, justerad);
        // The tables are empty here; only the adjusted end date in the result is looked at.
        QCOMPARE(uppdateraantalstreckprocent(dm(), "2025-06-01", tom, m_progress).tom, justerad);
    }

    void betCountPercentAndWinnersShare()
    {
        // A leg race, a race that is no leg, and a leg race after the period.
        lopp(1, "2025-06-10", "S", 1);
        lopp(2, "2025-06-10", "S", 2);
        lopp(3, "2025-06-11", "S", 1);
        exec("UPDATE tvl SET v75 = 1 WHERE id IN (1, 3)");
        for (int id : {1, 2, 3}) {
            starter(id, "v76", {"30", "70"});
            // With the sum 100 the counts 30 and 70 are their own percentages.
            exec("INSERT INTO tvlsum (id, s76) VALUES (?, 100)", {id});
        }
        // Gives each race a winner on post 1, the non-leg race too, so a day share that took in
        // too many races would show.
        exec("UPDATE prog SET plac = '1', v40 = 2500 WHERE spar = 1");
        exec("INSERT INTO tvldag (id, datum, bana, typ, sh) VALUES (1, '2025-06-10', 'S', 'V75', 3), "
             "(2, '2025-06-11', 'S', 'V75', 3)");

        // Today is both ends of the period. Race 1 is still processed; only the end date in the
        // result is moved back to yesterday.
        const Antalstreckresultat r = uppdateraantalstreckprocent(dm(), "2025-06-10", "2025-06-10", m_progress);
        QCOMPARE(kolumn("v77", 1), "30,70");
        QCOMPARE(kolumn("v77", 2), "N,N");
        QCOMPARE(kolumn("v77", 3), "N,N");
        QCOMPARE(r.behandlade, 1);
        // The day pass keeps the period as given, today included.
        QCOMPARE(r.tom, "2025-06-09");
        QCOMPARE(r.dagar, 1);
        // The leg's winner has 2500, stored as 2500 / 100 = 25 in place of the old 3. Race 2's
        // winner is not added.
        QCOMPARE(varde("SELECT sh FROM tvldag WHERE id = 1"), "25");
        QCOMPARE(varde("SELECT sh FROM tvldag WHERE id = 2"), "3");
    }

    void earningsRank()
    {
        lopp(1, "2025-06-07", "S", 1);
        starter(1, "v12", {"300", "500", "100"});
        lopp(2, "2025-06-07", "S", 2);
        starter(2, "v12", {"50", "60"});
        lopp(3, "2025-06-08", "S", 1);
        starter(3, "v12", {"50", "60"});
        // The period opens on a day without races and closes before race 3, which must therefore
        // stay empty. Highest earnings give place 1.
        const Enskildresultat r = uppdateraintaktrank(dm(), "2025-06-06", "2025-06-07", m_progress, m_status);
        QCOMPARE(r.behandlade, 2);
        QCOMPARE(kolumn("v91", 1), "2,1,3");
        QCOMPARE(kolumn("v91", 2), "2,1");
        QCOMPARE(kolumn("v91", 3), "N,N");
        // Unlike the points run, this one leaves the date in panel 0 and the track with race
        // number in panel 1.
        QCOMPARE(m_panel.value(0), "2025-06-07");
        QCOMPARE(m_panel.value(1), "S 2");
    }

    // Escape stops each run after the race it is on: what went through stays,
    // the rest is not touched, and the run says it was stopped.
    void stoppedAfterOneRace_data()
    {
        QTest::addColumn<QString>("korning");
        QTest::newRow("earnings rank") << "intakt";
        QTest::newRow("points average") << "poang";
        QTest::newRow("bet-count percent") << "streck";
    }
    void stoppedAfterOneRace()
    {
        QFETCH(QString, korning);
        for (int id = 1; id <= 3; ++id) {
            lopp(id, "2025-06-07", "S", id, 0);
            // A leg number from 1 to 3 makes every race a leg, so the bet-count run has all three
            // to go through.
            exec("UPDATE tvl SET v75 = ? WHERE id = ?", {id, id});
            starter(id, "v12", {"300", "500", "100"});
            // Fills the input of all three runs, so whichever is chosen has something to write in
            // every race.
            exec("UPDATE prog SET horseid = spar, v93 = 1, v76 = spar * 10 WHERE tvlid = ?", {id});
            exec("INSERT INTO tvlsum (id, s76) VALUES (?, 60)", {id});
        }
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2025-06-07', 'S', 'V75')");
        StoppProgress stopp(1);
        bool avbruten = false;
        // Each run writes its own column; the branches below replace this one for the other two.
        const char *kolumnen = "v91";
        if (korning == u"intakt") {
            avbruten = uppdateraintaktrank(dm(), "2025-06-07", "2025-06-07", stopp, m_status).avbruten;
        } else if (korning == u"poang") {
            kolumnen = "v94";
            avbruten = uppdaterapoangsnitt(dm(), "2025-06-07", "2025-06-07", "", stopp, m_status).avbruten;
        } else {
            kolumnen = "v77";
            const Antalstreckresultat r = uppdateraantalstreckprocent(dm(), "2025-06-07", "2025-06-07", stopp);
            avbruten = r.avbruten;
            // The stop comes before the day pass, so no day is counted although tvldag has a
            // matching row, and the end date is left empty.
            QCOMPARE(r.dagar, 0);
            QCOMPARE(r.tom, QString());
        }
        QVERIFY(avbruten);
        // The three runs write different figures, so it is enough that the first race is no longer
        // empty.
        QVERIFY2(kolumn(kolumnen, 1) != "N,N,N", qPrintable(kolumn(kolumnen, 1)));
        QCOMPARE(kolumn(kolumnen, 2), "N,N,N");
        QCOMPARE(kolumn(kolumnen, 3), "N,N,N");
    }
};

QTEST_GUILESS_MAIN(TestSingleUpdates)
#include "tst_singleupdates.moc"
