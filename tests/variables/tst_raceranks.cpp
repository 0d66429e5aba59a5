/*
 * Exercises the rank and win-chance routines by inserting a few starts, running one routine and
 * comparing the column it wrote with an expected string. Database and data module are built once
 * for the whole run; before each case, data rows included, the tables are emptied and two bare
 * races on one day are put back. The cases therefore share a connection but no rows. Expected
 * strings list the starts in post order with N for NULL, and columns are often filled with a stale
 * figure first, to show whether a routine overwrites it or leaves it. One case skips the database
 * and compares two in-memory forms of the driver ranking.
 */
#include "ClientDataSet.h"
#include "Clock.h"
#include "RaceRanks.h"
#include "Tdm.h"
#include "TestDb.h"
#include "WinChance.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// Ranks within a race and the win-chance steps, on a test database.
class TestRaceRanks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Obtained from m_t, so it is declared after it: members are destroyed in reverse order and
    // the data module goes first.
    std::unique_ptr<Tdm> m_dm;
    // Clock is given the address of this member, which is why cleanupTestCase takes it out again
    // before the object dies.
    FixedClock m_clock{QDateTime(QDate(2025, 6, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    Tdm &dm() { return *m_dm; }
    void exec(const QString &sql, const QVariantList &values = {}) const { db().exec(sql, values); }

    // Race 1 with one start per value, start n on post n; "N" is an empty column.
    void starter(const char *kolumn, const QStringList &varden, int tvlid = 1)
    {
        // Ids are race * 100 + post, so post 1 of race 2 is 201. Rows inserted by hand beside
        // these must keep clear of that series.
        for (int i = 0; i < varden.size(); ++i) {
            // A default QVariant binds as NULL. The other values are bound as text and converted
            // by the server to the column's type.
            const QVariant v = varden.at(i) == QLatin1String("N") ? QVariant() : QVariant(varden.at(i));
            // The column name is spliced into the text because a placeholder can stand for a value
            // but not for an identifier.
            exec(QStringLiteral("INSERT INTO prog (id, tvlid, spar, %1) VALUES (?, ?, ?, ?)").arg(QLatin1String(kolumn)),
                 {tvlid * 100 + i + 1, tvlid, i + 1, v});
        }
    }
    QString kolumn(const char *k, int tvlid = 1) const
    {
        QStringList out;
        // Ordered by post, so the nth item of the string belongs to the nth value given to
        // starter().
        QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM prog WHERE tvlid = ? ORDER BY spar").arg(QLatin1String(k)), {tvlid});
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("N") : q.value(0).toString());
        return out.join(QLatin1Char(','));
    }
    QString varde(const QString &sql) const
    {
        const QVariant v = db().scalar(sql);
        return v.isNull() ? QStringLiteral("N") : v.toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the database and data module are built, so a date read through Clock
        // during setup is already 10 June 2025.
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("raceranks"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            // A failure in initTestCase makes Qt Test skip the test functions, so none of them
            // runs with an empty m_t or m_dm.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes before the database it was attached to, and the clock is released
        // last, when neither is left to ask for the time.
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }
    void init()
    {
        for (const char *t : {"tvldag", "tvl", "prog", "tvlsum", "vpla", "winp2"})
            db().execDirect(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Both races have antilopp 0 and no starts; a case that needs a number of starters or a
        // leg sets it itself.
        exec("INSERT INTO tvl (id, datum, bana, lopp, antilopp) VALUES (1, '2025-06-07', 'S', 1, 0), (2, '2025-06-07', 'S', 2, 0)");
        dm().stangvarcacher();
    }

    // Lowest time first, and a place is 1 plus the number of strictly lower times: 150 gives 1,
    // both 152 give 2, and 160 gives 4 because three are lower. In the second row NULL and 0 tie
    // for 1, which puts both 150s at 3.
    void sharedRanks_data()
    {
        QTest::addColumn<QStringList>("tider");
        QTest::addColumn<QString>("platser");
        QTest::newRow("lika tider delar plats") << QStringList{"160", "152", "150", "152"} << "4,2,1,2";
        QTest::newRow("tom tid läses som 0") << QStringList{"150", "N", "0", "150"} << "3,1,1,3";
        QTest::newRow("en start") << QStringList{"500"} << "1";
    }
    void sharedRanks()
    {
        QFETCH(QStringList, tider);
        QFETCH(QString, platser);
        starter("v21", tider);
        // The same times stand in both columns, so one expected string serves both routines, whose
        // places land in v68 and v84.
        exec("UPDATE prog SET v81 = v21");
        skapamtidrank(dm(), "1");
        QCOMPARE(kolumn("v68"), platser);
        skapaspartidrank(dm(), "1");
        QCOMPARE(kolumn("v84"), platser);
    }

    void numberedRanks()
    {
        starter("v12", {"300", "500", "N", "500", "700"});
        // The old places 4 and 9 must be replaced on every start, the one with an empty value
        // included.
        exec("UPDATE prog SET v92 = v12, v91 = 4, v94 = 9");
        skapaintaktrank(dm(), "1");
        // Highest value first: 700 is 1, the two 500s on posts 2 and 4 become 2 and 3 in post
        // order, 300 is 4 and the empty one 5.
        skapapoengrank(dm(), "1");
        // Equal values get consecutive places; an empty one comes last.
        QCOMPARE(kolumn("v91"), "4,2,5,3,1");
        QCOMPARE(kolumn("v94"), "4,2,5,3,1");
    }

    // The sixth place in each string is driver 1's start in race 2. A driver counts once however
    // many starts he has: with wins 10, 7, 7, 3, 0 the two on 7 get place 2, not 3, although
    // driver 1's 10 stands on two rows.
    void driverRank_data()
    {
        QTest::addColumn<QString>("typ");
        QTest::addColumn<QString>("platser");
        // Drivers 1..5 with wins (v18) 10, 7, 7, 3, 0 and V75 wins (v20) 0, 1, 4, 4, 9.
        QTest::newRow("V64: alla segrar") << "V64" << "1,2,2,4,5,1";
        QTest::newRow("ingen spelform") << "" << "1,2,2,4,5,1";
        // Now v20 decides: 9 gives place 1, the two 4s share 2, 1 gives 4 and 0 gives 5, so driver
        // 1 drops from first to last in both his races.
        QTest::newRow("V75: V75-segrar") << "V75" << "5,4,2,2,1,5";
        QTest::newRow("GS75: V75-segrar") << "GS75" << "5,4,2,2,1,5";
    }
    void driverRank()
    {
        QFETCH(QString, typ);
        QFETCH(QString, platser);
        starter("kusk", {"1", "2", "3", "4", "5"});
        exec("UPDATE prog SET v18 = CASE kusk WHEN 1 THEN 10 WHEN 2 THEN 7 WHEN 3 THEN 7 WHEN 4 THEN 3 ELSE 0 END, "
             "v20 = CASE kusk WHEN 1 THEN 0 WHEN 2 THEN 1 WHEN 3 THEN 4 WHEN 4 THEN 4 ELSE 9 END");
        // Driver 1 drives in race 2 of the day too, with the same figures.
        exec("INSERT INTO prog (id, tvlid, spar, kusk, v18, v20) VALUES (201, 2, 1, 1, 10, 0)");
        // One call ranks both races together; ranked race by race, driver 1 would be first in race
        // 2 whatever the bet type.
        skapakuskrank(dm(), typ, 1, 2);
        QCOMPARE(kolumn("v72") + QLatin1Char(',') + kolumn("v72", 2), platser);
    }

    // The drivers' places equal those of the plain pairwise form on random
    // days: drivers with several figures, empty drivers and figures, repeats.
    void driverPlacesAsPairwise()
    {
        // The fixed seed gives the same 300 days on every run, so a mismatch can be reproduced.
        QRandomGenerator slump(72);
        for (int dag = 0; dag < 300; ++dag) {
            QList<std::pair<QVariant, QVariant>> starter;
            // Draws 0 to 39 starts, so a day without starts can come up as well.
            for (int n = int(slump.bounded(40)); n > 0; --n) {
                // About one driver in ten is a null that still carries the int type. Twelve
                // possible numbers over up to 39 starts make the same driver return, often with
                // different figures.
                const QVariant kusk = slump.bounded(10) == 0 ? QVariant(QMetaType::fromType<int>()) : QVariant(int(slump.bounded(12)));
                const int figur = int(slump.bounded(8));
                // The same number comes as int or as qlonglong, so a ranking that told figures
                // apart by variant type would part from the pairwise one.
                const QVariant tal = slump.bounded(2) ? QVariant(figur) : QVariant(qlonglong(figur));
                starter.append({kusk, slump.bounded(8) == 0 ? QVariant() : tal});
            }
            QCOMPARE(kuskplatser(starter), kuskplatserParvis(starter));
        }
    }

    void betCountPercent()
    {
        starter("v76", {"30", "10", "60", "0"});
        exec("UPDATE prog SET v77 = 77");
        skapaantalstreckprocent(dm(), "1");
        QCOMPARE(kolumn("v77"), "77,77,77,77"); // no sums row yet
        // With the sum 100 the percentages equal the counts. The start with count 0 is not written
        // and keeps its 77.
        exec("INSERT INTO tvlsum (id, s76) VALUES (1, 100)");
        skapaantalstreckprocent(dm(), "1");
        QCOMPARE(kolumn("v77"), "30,10,60,77");
        // A sum of 0 must neither divide nor write: the counts are now 50, yet the earlier
        // percentages stand.
        exec("UPDATE tvlsum SET s76 = 0");
        exec("UPDATE prog SET v76 = 50");
        skapaantalstreckprocent(dm(), "1");
        QCOMPARE(kolumn("v77"), "30,10,60,77");
    }

    // Shares are inversely proportional to pvalue: 1, 2 and 4 weigh 1, 0.5 and 0.25 of 1.75, which
    // rounds to 57, 29 and 14.
    void winChanceII_data()
    {
        QTest::addColumn<QStringList>("pvalue");
        QTest::addColumn<QString>("v92");
        QTest::newRow("1 2 4") << QStringList{"1", "2", "4"} << "57,29,14";
        QTest::newRow("lika") << QStringList{"1", "1"} << "50,50";
        // An unranked start has no share; the ranked ones share the whole.
        QTest::newRow("utan rankingvärde") << QStringList{"1", "0", "N", "1"} << "50,0,0,50";
        // With nothing to share out the race is left alone, so the old 9 stays instead of becoming
        // 0.
        QTest::newRow("ingen rankad") << QStringList{"0", "N"} << "9,9";
    }
    void winChanceII()
    {
        QFETCH(QStringList, pvalue);
        QFETCH(QString, v92);
        starter("pvalue", pvalue);
        exec("UPDATE prog SET v92 = 9");
        updvinstchansII(dm(), 1);
        QCOMPARE(kolumn("v92"), v92);
    }

    void pvalue2ThroughProcedure_data()
    {
        QTest::addColumn<QStringList>("pvalue");
        QTest::addColumn<QString>("pvalue2");
        QTest::newRow("1 3 5") << QStringList{"1", "3", "5"} << "1,7,13";
    }
    void pvalue2ThroughProcedure()
    {
        QFETCH(QStringList, pvalue);
        QFETCH(QString, pvalue2);
        starter("pvalue", pvalue);
        // A MySQL CALL also returns a status result, and the connection refuses new statements
        // until every result has been read. The count further down would fail if one were left.
        skapawinp2(dm(), "1");
        QCOMPARE(kolumn("pvalue2"), pvalue2);
        // The connection still serves the next statement after the call.
        QCOMPARE(varde("SELECT COUNT(*) FROM prog"), QString::number(pvalue.size()));
    }

    // The update run works the classes out from the starts it loaded and calls the
    // procedure only when they change: its answer must be the procedure's.
    void pvalue2FromLoadedStartsAsTheProcedure_data()
    {
        QTest::addColumn<QStringList>("pvalue");
        QTest::newRow("whole") << QStringList{"1", "3", "5"};
        QTest::newRow("fractions") << QStringList{"1", "1.7", "2.35", "4.9", "13.13"};
        QTest::newRow("an empty one") << QStringList{"1", "N", "2.2"};
        QTest::newRow("none above 0") << QStringList{"0", "-1.5", "N"};
        QTest::newRow("none") << QStringList{"N", "N"};
    }
    void pvalue2FromLoadedStartsAsTheProcedure()
    {
        QFETCH(QStringList, pvalue);
        starter("pvalue", pvalue);
        // Loads afresh on each call, because a data set opened before one of the UPDATE statements
        // below would still hold the old pvalue2.
        auto laddade = [this] {
            auto ds = std::make_unique<ClientDataSet>(db());
            ds->setProviderName(QStringLiteral("ProviderProg"));
            // Same post order as kolumn(), so the loaded rows can be compared with its string
            // position by position.
            ds->setCommandText(QStringLiteral("SELECT * FROM prog WHERE tvlid = 1 ORDER BY spar, id"));
            ds->open();
            return ds;
        };
        skapawinp2(dm(), "1");
        const QString procedurens = kolumn("pvalue2");
        // As the procedure left them: they stand, nothing is called.
        QVERIFY(!skapawinp2(dm(), *laddade(), 1));
        // Classed wrong, a start without a value too (a race without any value has
        // no class at all): the procedure's classes result, from the table's
        // routine and from the loaded starts' alike; the loaded rows hold them too
        // unless the caller is told to read them again.
        exec("UPDATE prog SET pvalue2 = 99");
        skapawinp2(dm(), "1");
        QCOMPARE(kolumn("pvalue2"), procedurens);
        // Spoiled again, so that the second route cannot pass on what the first one wrote.
        exec("UPDATE prog SET pvalue2 = 99");
        const std::unique_ptr<ClientDataSet> ds = laddade();
        // True means the loaded rows may be out of date and must be read again, so their contents
        // are checked only when it returns false.
        const bool lasIgen = skapawinp2(dm(), *ds, 1);
        QCOMPARE(kolumn("pvalue2"), procedurens);
        if (!lasIgen) {
            QStringList laddat;
            for (int rad = 0; rad < ds->recordCount(); ++rad) {
                const QVariant v = ds->value(rad, QStringLiteral("pvalue2"));
                laddat << (v.isNull() ? QStringLiteral("N") : v.toString());
            }
            QCOMPARE(laddat.join(QLatin1Char(',')), procedurens);
        }
    }

    void winChanceAndOwnOdds()
    {
        // Twelve starters while the race says thirteen.
        QStringList rank;
        for (int i = 1; i <= 12; ++i)
            rank << QString::number(i);
        starter("rank", rank);
        exec("UPDATE tvl SET antilopp = 13 WHERE id = 1");
        exec("UPDATE prog SET v85 = 1, v65 = 2");
        // The vpla id is the number of starters. Rank 2 has a row under 13 only, so post 2 must
        // keep its old 1 and 2 once the race is corrected to twelve starters.
        exec("INSERT INTO vpla (id, rank, proc, odds) VALUES (12, 3, 17.4, 55), (12, 1, 30.5, 31), (13, 2, 20, 40)");
        updvinstchans(dm(), 1);
        QCOMPARE(varde("SELECT antilopp FROM tvl WHERE id = 1"), "12");
        // The 30.5 is stored as 30, not 31, and 17.4 as 17. Posts 2 and 4 have no matching row and
        // are untouched.
        QCOMPARE(kolumn("v85").section(',', 0, 3), "30,1,17,1");
        QCOMPARE(kolumn("v65").section(',', 0, 3), "31,2,55,2");
    }

    void p2WinPercent()
    {
        starter("pvalue2", {"1", "2", "3"});
        exec("UPDATE prog SET v90 = 5");
        // Rank 3 is listed for V64 alone, so under V75 the third start keeps its 5, while 31.4 and
        // 12.6 round to 31 and 13. V5 has no rows and changes nothing.
        exec("INSERT INTO winp2 (typ, rank, procent) VALUES ('V75', 1, 31.4), ('V75', 2, 12.6), ('V64', 3, 8)");
        updv90(dm(), "V75", "1");
        QCOMPARE(kolumn("v90"), "31,13,5");
        updv90(dm(), "V5", "1");
        QCOMPARE(kolumn("v90"), "31,13,5");
    }

    void shValues()
    {
        starter("`rank`", {"1", "2", "3"});
        // Each figure of the second start is twice that of the first, so shares in inverse
        // proportion are two thirds and one third: 67 and 33.
        exec("UPDATE prog SET pvalue = `rank`, ranktid = `rank`, tidsrank = `rank`, v65 = 20 * `rank`");
        // The third start has no own odds: it gets 0 and the others still share 100.
        exec("UPDATE prog SET v65 = 0 WHERE spar = 3");
        skapaSHRank(dm(), "1");
        QCOMPARE(kolumn("v86"), "67,33,0");
        QCOMPARE(kolumn("v87"), "67,33,0");
        int s1 = 0;
        int s2 = 0;
        // The sums come back through the two reference arguments: 67 + 33 + 0 in both columns.
        gettvlsum8687(dm(), "1", s1, s2);
        QCOMPARE(s1, 100);
        QCOMPARE(s2, 100);
        // A race without own odds at all is left at 0, not failed.
        exec("UPDATE prog SET v65 = 0, v86 = 5");
        skapaSHRank(dm(), "1");
        QCOMPARE(kolumn("v86"), "0,0,0");
    }

    void winnersBetShareOfDay()
    {
        exec("INSERT INTO tvldag (id, datum, bana, typ, sh) VALUES (1, '2025-06-07', 'S', 'V75', 0.5)");
        // Races 3 and 4 are the V75 legs, while races 1 and 2 are marked in v5 instead.
        exec("INSERT INTO tvl (id, datum, bana, lopp, v75, v5) VALUES (3, '2025-06-07', 'S', 3, 1, 0), (4, '2025-06-07', 'S', 4, 2, 0)");
        exec("UPDATE tvl SET v75 = 0, v5 = 1 WHERE id IN (1, 2)");
        // Nobody has won yet, so the first call must leave the day's 0.5 as it is.
        exec("INSERT INTO prog (id, tvlid, spar, plac, v40) VALUES (1, 3, 1, '', 25), (2, 4, 1, '', 40), (3, 1, 1, '', 90)");
        skapavinstsannolikhet(dm(), 1, "2025-06-07", "S", "V75");
        QCOMPARE(varde("SELECT sh FROM tvldag WHERE id = 1"), "0.5");
        exec("UPDATE prog SET plac = '1'");
        // Each leg now has a winner: 25 + 40 is 65, stored as the fraction 0.65. Race 1's 90 is no
        // V75 leg and stays out.
        skapavinstsannolikhet(dm(), 1, "2025-06-07", "S", "V75");
        QCOMPARE(varde("SELECT sh FROM tvldag WHERE id = 1"), "0.65");
        // Asked for V64 the same day gives 0.9, which is race 1's 90 alone, so the legs marked in
        // v75 are not used here.
        skapavinstsannolikhet(dm(), 1, "2025-06-07", "S", "V64");
        QCOMPARE(varde("SELECT sh FROM tvldag WHERE id = 1"), "0.9");
    }
};

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestRaceRanks)
#include "tst_raceranks.moc"
