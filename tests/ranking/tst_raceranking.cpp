/*
 * Runs the ranking code against a test database and compares what it stores with figures worked
 * out by hand. Nearly every test starts from lopp(), which rebuilds race 10 with starts 101 to
 * 104, after which huvud() and term() add the equations and rankaLopp() or a look-up is called.
 * Results are read back from the tables with kolumn(), rankar() and varden(), and from fields such
 * as rankmin in the data module. Database and data module are created once and shared, so anything
 * the fixture does not reset carries over to the next test.
 */
#include "Clock.h"
#include "RaceRanking.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// Ranking one race with the stored equations: the choice of the equation, the
// scores, the numbering and what is stored, own odds and odds classes.
class TestRaceRanking : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after m_t, so that it is destroyed before the database object it was attached from.
    std::unique_ptr<Tdm> m_dm;
    // A fixed time six days after the race day of the fixture, so that the result cannot depend on
    // the day the tests run.
    FixedClock m_clock{QDateTime(QDate(2024, 5, 10), QTime(12, 0))};

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    // A column name cannot be bound as a parameter, so it is pasted into the statement; pass a
    // literal column name. The id is bound.
    QVariant kolumn(int id, const QString &k) const
    {
        return db().scalar(QStringLiteral("SELECT %1 FROM prog WHERE id = ?").arg(k), {id});
    }

    // Race 10 (auto start, middle distance, division K, track S) of the V75 day
    // 2024-05-04 with four starts; nothing ranked yet, no sums, no equations.
    void lopp()
    {
        // The table parm is left alone: its row 1 must exist already, since modell() only updates
        // it.
        for (const char *t : {"prog", "tvl", "tvldag", "tvlsum", "tvlkva", "mlr", "mlrrad", "winest", "vpla", "winp2"})
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // Two race days share the date and differ in track and type, so a look-up by date alone
        // could pick V5 instead of the V75 of track S.
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-05-04', 'S', 'V75'), (2, '2024-05-04', 'F', 'V5')");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v75) VALUES "
             "(10, '2024-05-04', 'S', 4, 'A', 'M', 'K', 1)");
        // The gaps are deliberate: v65 is NULL for 101 but 0 for 103, and v12 is NULL for 103. The
        // v91 values 2, 1, 4, 3 agree with v12 in falling order, with the NULL last.
        exec("INSERT INTO prog (id, tvlid, spar, v1, v5, v12, v25, v65, v91) VALUES "
             "(101, 10, 1, 10, -4, 1000, 35, NULL, 2), (102, 10, 2, 6, 3, 3000, 120, 80, 1), "
             "(103, 10, 3, 8, 0, NULL, 50, 0, 4), (104, 10, 4, 12, 7, 500, 400, 300, 3)");
        // The race has id 10 in each fixture, so sums still held from the previous one would match
        // the new race by id; the data sets are closed and their date cleared.
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        // The win-chance and P2 tables are read once and kept: each fixture fills them anew.
        m_dm->stangvarcacher();
        m_dm->ekvgrp = 1;
        m_dm->beroende = 1;
        m_dm->bortdivision.clear();
        modell("XXXX");
    }
    // Sets the mask that says which of the four keys of a race count when its equation is looked
    // up.
    void modell(const QString &m) { exec("UPDATE parm SET modell = ? WHERE id = 1", {m}); }
    // An equation head; its only term is a constant of `id`, so that the value
    // the race's best start is shifted by (rankmin = 1 - id) tells which one ranked it.
    void huvud(int id, const QString &nycklar, const QString &bortdiv = QString(), int grupp = 1, int typ = 1)
    {
        // The keys are one character each for start method, distance and division, and the rest is
        // the track: AMKSo gives A, M, K and So.
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {id, grupp, typ, nycklar.mid(0, 1), nycklar.mid(1, 1), nycklar.mid(2, 1), nycklar.mid(3), bortdiv});
        // With bvarde 0 the term comes out as medel, here the id. Row ids go in hundreds, so that
        // the rows term() numbers upwards from the highest id, such as 501 to 505 after equation
        // 5, do not meet the next head's 600 or 900.
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (?, ?, 0, '_', ?, 0)", {id * 100, id, double(id)});
    }
    // Adds (x - medel) * bvarde to the score, where x is the variable varid. A varid of 200 + n
    // means the square of vn, and proc P takes x as a percentage of the race's sum instead of the
    // value itself.
    void term(int mlrid, int varid, const QString &proc, double medel, double bvarde)
    {
        const int id = db().scalar("SELECT COALESCE(MAX(id), 0) + 1 FROM mlrrad").toInt();
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde) VALUES (?, ?, ?, ?, ?, ?)",
             {id, mlrid, varid, proc, medel, bvarde});
    }
    // The ranks in the order of the start ids, not of the placing. NULL is returned as 0, which
    // therefore means a start without a number.
    QList<int> rankar() const
    {
        QList<int> r;
        for (int id : {101, 102, 103, 104}) {
            const QVariant v = kolumn(id, "rank");
            r << (v.isNull() ? 0 : v.toInt());
        }
        return r;
    }
    // A NULL pvalue also comes out as 0.0 here, so the tests that must tell the two apart ask
    // kolumn() for isNull().
    QList<double> varden() const
    {
        QList<double> r;
        for (int id : {101, 102, 103, 104})
            r << kolumn(id, "pvalue").toDouble();
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        // A database that cannot be set up is reported as a failure of this slot with a readable
        // text, instead of an exception leaving it.
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("raceranking"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes first because it works on the database that m_t owns. Both resets
        // also do nothing on a null pointer, as after a failed setup.
        m_dm.reset();
        m_t.reset();
        // m_clock is a member and dies with this object, so the global pointer to it has to be
        // withdrawn.
        Clock::setInstance(nullptr);
    }

    // ---- the choice of the equation ----

    void equationChoice_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("bortdivision");
        QTest::addColumn<QStringList>("huvuden"); // "id:keys[:bortdivision[:group[:typ]]]"
        // The return value of rankaLopp(): 0 when an equation for the masked keys was used, 2 when
        // it fell back on the total equation ZZZZ, 3 when there was none.
        QTest::addColumn<int>("resultat");
        QTest::addColumn<int>("ekvation"); // 0: none

        QTest::newRow("egen ekvation") << "XXXX" << "" << QStringList{"1:AMKS", "9:ZZZZ"} << 0 << 1;
        // The mask turns the race's keys into ZZZZ, so equation 9 is an exact match and gives 0,
        // not the 2 of the fall-back.
        QTest::newRow("totalmasken tar ZZZZ som egen") << "ZZZZ" << "" << QStringList{"1:AMKS", "9:ZZZZ"} << 0 << 9;
        QTest::newRow("ingen passar: totalekvationen") << "XXXX" << "" << QStringList{"1:VMKS", "9:ZZZZ"} << 2 << 9;
        QTest::newRow("ingen alls") << "XXXX" << "" << QStringList{"1:VMKS"} << 3 << 0;
        QTest::newRow("bortdivision föredras") << "XXXX" << "T" << QStringList{"1:AMKS", "2:AMKS:T", "9:ZZZZ"} << 0 << 2;
        // A match on the keys weighs more than a match on bortdivision: equation 1 has the wrong
        // one (U) but the right keys, and it beats the total equation that carries the wanted T.
        QTest::newRow("bortdivision utan egen: annan används") << "XXXX" << "T" << QStringList{"1:AMKS:U", "9:ZZZZ:T"} << 0 << 1;
        QTest::newRow("bortdivision: totalekvation utan villkor") << "XXXX" << "T" << QStringList{"9:ZZZZ:U"} << 2 << 9;
        QTest::newRow("utan bortdivision: vilken som helst") << "XXXX" << "" << QStringList{"3:AMKS:U"} << 0 << 3;
        // X keeps a key and Z replaces it by Z, so AMKS is looked up as AZZS. Equation 1 has the
        // full keys and must not be taken.
        QTest::newRow("mask XZZX") << "XZZX" << "" << QStringList{"1:AMKS", "4:AZZS", "9:ZZZZ"} << 0 << 4;
        // Y in the last place keeps the track just as X does: the race is looked up as ZZZS.
        QTest::newRow("mask ZZZY: banan") << "ZZZY" << "" << QStringList{"1:AMKS", "5:ZZZS"} << 0 << 5;
        QTest::newRow("annan grupp räknas inte") << "XXXX" << "" << QStringList{"1:AMKS::2", "9:ZZZZ"} << 2 << 9;
        // Equation 1 has the right keys but typ 2, and the total equation belongs to group 2, so
        // both filters have to hold for the result to be 3.
        QTest::newRow("tidsekvation räknas inte") << "XXXX" << "" << QStringList{"1:AMKS::1:2", "9:ZZZZ::2:1"} << 3 << 0;
        // The higher id is inserted first, so the order of insertion cannot give the expected
        // answer by chance.
        QTest::newRow("lägsta id av två lika") << "XXXX" << "" << QStringList{"7:AMKS", "6:AMKS"} << 0 << 6;
        // The keys compare as the columns' collation compares them.
        QTest::newRow("gemener och blanksteg sist") << "XXXX" << "T" << QStringList{"1:amks :t ", "9:ZZZZ"} << 0 << 1;
        QTest::newRow("Ś som S, Å inte som A") << "XXXX" << "" << QStringList{"1:ÅMKS", "2:AMKŚ", "9:ZZZZ"} << 0 << 2;
    }
    void equationChoice()
    {
        QFETCH(QString, mask);
        QFETCH(QString, bortdivision);
        QFETCH(QStringList, huvuden);
        QFETCH(int, resultat);
        QFETCH(int, ekvation);
        lopp();
        // Sum rows are in place beforehand, so that these cases concern the choice of equation and
        // not the making of sums.
        exec("INSERT INTO tvlsum (id) VALUES (10)");
        exec("INSERT INTO tvlkva (id) VALUES (10)");
        modell(mask);
        m_dm->bortdivision = bortdivision;
        for (const QString &h : huvuden) {
            // Fields left out at the end fall back to no bortdivision, group 1 and typ 1. For
            // example 1:AMKS::1:2 has an empty bortdivision, group 1 and typ 2.
            const QStringList d = h.split(u':');
            huvud(d.at(0).toInt(), d.at(1), d.value(2), d.size() > 3 ? d.at(3).toInt() : 1, d.size() > 4 ? d.at(4).toInt() : 1);
        }
        // A value no equation here can produce, so that a rankmin left untouched is seen when
        // nothing was ranked.
        m_dm->rankmin = 12345;
        QCOMPARE(rankaLopp(*m_dm, 10), resultat);
        if (ekvation == 0) {
            QCOMPARE(m_dm->rankmin, 12345.0);
            QCOMPARE(rankar(), (QList<int>{0, 0, 0, 0}));
            QVERIFY(kolumn(101, "pvalue").isNull());
        } else {
            // The constant term gives all four starts the value 100 + id, and shifting that to 1
            // makes rankmin 1 - id: equation 9 gives -8.
            QCOMPARE(m_dm->rankmin, 1.0 - ekvation);
            // Equal values: numbered in the order of the posts.
            QCOMPARE(rankar(), (QList<int>{1, 2, 3, 4}));
            QCOMPARE(varden(), (QList<double>{1, 1, 1, 1}));
        }
    }

    // ---- one race ranked end to end ----

    // Scores by hand, S + 100 with the terms below (s12 = 4500, s1 of the squares = 344):
    //   101: 2 + 0.5 - 0.4 + 0.1388889 - 0.65 - 0.0186047 = 1.5702842 -> 101.5702842
    //   102: 2 - 1.5 - 1.1 - 0.7583333 + 0.20 - 0.3906977 = -2.874031 -> 97.1259690
    //   103: 2 - 0.5 - 2.0 + 1.25 - 0.50 - 0.2279070 = 0.0220930 -> 100.0220930
    //   104: 2 + 1.5 + 2.9 + 1.0277778 + 3.00 - 0.0976744 = 10.3316537 -> 110.3316537
    // The best (102) is shifted to 1: rankmin = 101 - 97.1259690 = 3.8740310.
    void rankedEndToEnd()
    {
        lopp();
        huvud(5, "AMKS");
        // Replaces the constant 5 from huvud() by 2, the first figure in the sums above.
        exec("UPDATE mlrrad SET medel = 2 WHERE mlrid = 5");
        // Start 101 traced through the terms: v1 gives (10 - 9) * 0.5 = 0.5, v5 squared (16 - 20)
        // * 0.1 = -0.4, v12 in percent (1000 / 4500 * 100 - 25) * -0.05 = 0.139, v25 (35 - 100) *
        // 0.01 = -0.65, and v1 squared in percent (100 / 344 * 100 - 30) * 0.02 = -0.019.
        term(5, 1, "_", 9, 0.5);
        term(5, 205, "_", 20, 0.1);
        term(5, 12, "P", 25, -0.05);
        term(5, 25, "_", 100, 0.01);
        term(5, 201, "P", 30, 0.02);
        // A total equation is present as well; if it were used, both the return value and rankmin
        // would differ.
        huvud(9, "ZZZZ");
        // Win chance by field size 4, P2 percentages of V75, the equation's win estimate (rank 3 without odds).
        exec("INSERT INTO vpla (id, `rank`, proc, odds) VALUES (4, 1, 40.4, 25), (4, 2, 25.4, 39), (4, 3, 20.6, 49), (4, 4, 13.6, 74)");
        // The V5 rows all hold 99, so reading the table for the wrong type of race day shows up in
        // v90. For V75 the percentage is 2.4 times the rank: rank 5 gives 12 and rank 15 gives 36.
        for (int r = 1; r <= 16; ++r)
            exec("INSERT INTO winp2 (typ, `rank`, procent) VALUES ('V75', ?, ?), ('V5', ?, 99)", {r, r * 2.4, r});
        // Rank 3 has odds 0, which counts as no estimate. Start 101, ranked third, therefore gets
        // v65 = 49 from the vpla row of rank 3, while the other starts get 21, 45 and 88 from
        // here.
        exec("INSERT INTO winest (mlrid, `rank`, odds) VALUES (5, 1, 21), (5, 2, 45), (5, 3, 0), (5, 4, 88), (5, 5, 120)");
        // lopp() emptied the kept tables before these rows existed, so they are emptied again now
        // that the rows are in place.
        m_dm->stangvarcacher();

        QCOMPARE(rankaLopp(*m_dm, 10), int(RankadEgenEkvation));
        QVERIFY(qAbs(m_dm->rankmin - 3.874031007751938) < 1e-9);

        struct Vantat
        {
            int id;
            double pvalue;
            int v88, rank, v85, v65, v92, pvalue2, v90;
        };
        // Stored values are the scores after the shift, to two decimals, and v88 is ten times that
        // as a whole number. For 104: 10.3317 + 3.8740 = 14.2057, so pvalue is 14.21 and v88 is
        // 142; rank 4 then gives v85 = 14 from 13.6 percent. The ranks follow pvalue from the
        // lowest up.
        const Vantat vantat[] = {
            {101, 5.44, 54, 3, 21, 49, 12, 5, 12},
            {102, 1.00, 10, 1, 40, 21, 66, 1, 2},
            {103, 3.90, 39, 2, 25, 45, 17, 4, 10},
            {104, 14.21, 142, 4, 14, 88, 5, 15, 36},
        };
        for (const Vantat &v : vantat) {
            const QByteArray id = QByteArray::number(v.id);
            QVERIFY2(qAbs(kolumn(v.id, "pvalue").toDouble() - v.pvalue) < 1e-9, id.constData());
            QCOMPARE(kolumn(v.id, "v88").toInt(), v.v88);
            QCOMPARE(kolumn(v.id, "rank").toInt(), v.rank);
            QCOMPARE(kolumn(v.id, "v85").toInt(), v.v85);
            QCOMPARE(kolumn(v.id, "v65").toInt(), v.v65);
            QCOMPARE(kolumn(v.id, "v92").toInt(), v.v92);
            QCOMPARE(kolumn(v.id, "pvalue2").toInt(), v.pvalue2);
            QCOMPARE(kolumn(v.id, "v90").toInt(), v.v90);
            // The time columns are not the placing model's.
            QVERIFY(kolumn(v.id, "tidsrank").isNull());
            QVERIFY(kolumn(v.id, "ranktid").isNull());
            QVERIFY(kolumn(v.id, "v89").isNull());
        }
        // The race's sums were missing: written, and held by the cache.
        QCOMPARE(db().scalar("SELECT s12 FROM tvlsum WHERE id = 10").toInt(), 4500);
        // The sum of the squares of v1: 100 + 36 + 64 + 144.
        QCOMPARE(db().scalar("SELECT s1 FROM tvlkva WHERE id = 10").toInt(), 344);
        QCOMPARE(db().scalar("SELECT antilopp FROM tvl WHERE id = 10").toInt(), 4);
        QVERIFY(!db().transactionOpen());

        // A second ranking stores nothing new.
        const TableRows prog = tableRows(db(), "prog");
        const TableRows summor = tableRows(db(), "tvlsum");
        QCOMPARE(rankaLopp(*m_dm, 10), int(RankadEgenEkvation));
        QCOMPARE(changedColumns(prog, tableRows(db(), "prog")), QSet<QString>());
        QCOMPARE(changedColumns(summor, tableRows(db(), "tvlsum")), QSet<QString>());

        // Under the time model the time columns are written and the placing ones stay.
        huvud(15, "AMKS", QString(), 1, 2);
        term(15, 1, "_", 9, -0.5);
        QCOMPARE(rankaLopp(*m_dm, 10, 2), int(RankadEgenEkvation));
        // The model was given for that one call only, and the setting in the data module must come
        // out of it unchanged.
        QCOMPARE(m_dm->beroende, 1);
        QCOMPARE(changedColumns(prog, tableRows(db(), "prog")),
                 (QSet<QString>{QStringLiteral("tidsrank"), QStringLiteral("ranktid"), QStringLiteral("v89")}));
        // v1 12, 10, 8, 6 -> -1.5, -0.5, 0.5, 1.5: 104 best.
        QCOMPARE(kolumn(104, "ranktid").toInt(), 1);
        QCOMPARE(kolumn(102, "ranktid").toInt(), 4);
        // Start 102 scores 1.5 against -1.5 for the best, three above it, which the shift to 1
        // turns into 4; v89 is ten times that. The constant 15 is the same for all and cancels
        // out.
        QCOMPARE(kolumn(102, "tidsrank").toDouble(), 4.0);
        QCOMPARE(kolumn(102, "v89").toInt(), 40);
    }

    // ---- one statement for the race: the same rows as step by step ----

    void storedAsStepByStep_data()
    {
        QTest::addColumn<QString>("andring"); // SQL run on the fixture first
        QTest::addColumn<int>("beroende");
        QTest::addColumn<bool>("summor");
        QTest::newRow("placering") << "" << 1 << true;
        QTest::newRow("tid") << "" << 2 << true;
        QTest::newRow("utan summor") << "" << 1 << false;
        QTest::newRow("utan intäktsrank") << "UPDATE prog SET v91 = NULL WHERE id = 102" << 1 << true;
        QTest::newRow("lika värden") << "UPDATE prog SET v1 = 7, v5 = 1, v12 = 10, v25 = 100" << 1 << true;
        QTest::newRow("gamla värden") << "UPDATE prog SET pvalue = 3, `rank` = 2, v65 = 99, v85 = 1, v92 = 7, v86 = 5, "
                                         "pvalue2 = 4, v90 = 3"
                                      << 1 << true;
        // The score of 104 is about 0.5 * 90000 = 45000, above the limit of 10000, so it gets no
        // number and three numbered starts remain.
        QTest::newRow("en start utan nummer") << "UPDATE prog SET v1 = 90000 WHERE id = 104" << 1 << true;
        QTest::newRow("ingen ekvation") << "DELETE FROM mlr" << 1 << true;
        QTest::newRow("utan starter") << "DELETE FROM prog" << 1 << true;
        // Starts 102 and 103 share a post, so the post alone does not settle the order of the
        // starts.
        QTest::newRow("lika spår") << "UPDATE prog SET spar = 2 WHERE id = 103" << 1 << true;
    }
    void storedAsStepByStep()
    {
        QFETCH(QString, andring);
        QFETCH(int, beroende);
        QFETCH(bool, summor);
        TableRows prog[2], tvl[2], sum[2];
        double rankmin[2] = {};
        // Pass 0 ranks with rankaLoppStegvis() as the reference, pass 1 with rankaLopp(). The
        // whole fixture is rebuilt for each, because the first pass changes columns such as v65
        // that the equation reads.
        for (int satt = 0; satt < 2; ++satt) {
            lopp();
            huvud(5, "AMKS");
            exec("UPDATE mlrrad SET medel = 2 WHERE mlrid = 5");
            term(5, 1, "_", 9, 0.5);
            term(5, 205, "_", 20, 0.1);
            term(5, 12, "P", 25, -0.05);
            term(5, 65, "_", 100, 0.01);
            // The terms on v65 and v91 read columns that the ranking may itself write or fill in,
            // so the order of reading and writing affects the outcome.
            term(5, 91, "_", 0, 0.3);
            huvud(6, "AMKS", QString(), 1, 2);
            term(6, 1, "_", 9, -0.5);
            // Figures for a field of three are there too, for the case in which only three starts
            // are numbered.
            exec("INSERT INTO vpla (id, `rank`, proc, odds) VALUES (4, 1, 40.4, 25), (4, 2, 25.4, 39), (4, 3, 20.6, 49), "
                 "(4, 4, 13.6, 74), (3, 1, 50, 20), (3, 2, 30, 33), (3, 3, 20, 50)");
            for (int r = 1; r <= 16; ++r)
                exec("INSERT INTO winp2 (typ, `rank`, procent) VALUES ('V75', ?, ?)", {r, r * 2.4});
            exec("INSERT INTO winest (mlrid, `rank`, odds) VALUES (5, 1, 21), (5, 2, 45), (5, 3, 0), (5, 4, 88), "
                 "(6, 1, 30), (6, 2, 31)");
            if (summor) {
                exec("INSERT INTO tvlsum (id, s12) VALUES (10, 4500)");
                exec("INSERT INTO tvlkva (id, s1) VALUES (10, 344)");
            }
            // Runs after all rows are in, so that a change such as DELETE FROM mlr also removes
            // the equations just added.
            if (!andring.isEmpty())
                exec(andring);
            m_dm->stangvarcacher();
            if (satt == 0)
                rankaLoppStegvis(*m_dm, 10, beroende);
            else
                rankaLopp(*m_dm, 10, beroende);
            prog[satt] = tableRows(db(), "prog");
            tvl[satt] = tableRows(db(), "tvl");
            sum[satt] = tableRows(db(), "tvlsum");
            rankmin[satt] = m_dm->rankmin;
        }
        // Pass 0 is the expected side, so a failure prints the rows of the single statement as the
        // actual ones.
        QCOMPARE(prog[1].rows, prog[0].rows);
        QCOMPARE(tvl[1].rows, tvl[0].rows);
        QCOMPARE(sum[1].rows, sum[0].rows);
        QCOMPARE(rankmin[1], rankmin[0]);
        // Also holds for the cases that end early, such as no equation or no starts.
        QVERIFY(!db().transactionOpen());
    }

    // ---- the scores ----

    void scores_data()
    {
        QTest::addColumn<QString>("variabler"); // SET clause for the starts
        // Two numbers with a comma between, stored as they are. The percent terms divide by these
        // stored sums even when they disagree with the starts, as with 0 although v12 adds up to
        // 4500.
        QTest::addColumn<QString>("summor");    // tvlsum s12, tvlkva s12
        // A flat list read in groups of four, one group for each term.
        QTest::addColumn<QList<double>>("termer"); // varid, proc ('P' = 1), medel, bvarde, ...
        QTest::addColumn<QList<double>>("pvalue");
        QTest::addColumn<QList<int>>("rank");

        // v1 10, 6, 8, 12 with bvarde 1: values 4, 0, 2, 6 above the best.
        QTest::newRow("vanlig term") << "" << "4500,0" << QList<double>{1, 0, 0, 1} << QList<double>{5, 1, 3, 7}
                                     << QList<int>{3, 1, 2, 4};
        // Equal scores do not share a rank; the numbers follow the order of the starts.
        QTest::newRow("lika värden: tidigare start först") << "v1 = 5" << "4500,0" << QList<double>{1, 0, 0, 1}
                                                           << QList<double>{1, 1, 1, 1} << QList<int>{1, 2, 3, 4};
        // Had the sign counted, -12 would be the lowest value and start 104 the best instead of
        // 102.
        QTest::newRow("negativa värden räknas absolut") << "v1 = -v1" << "4500,0" << QList<double>{1, 0, 0, 1}
                                                         << QList<double>{5, 1, 3, 7} << QList<int>{3, 1, 2, 4};
        // The squares 100, 36, 64 and 144 times 0.1 give 10, 3.6, 6.4 and 14.4; less the lowest
        // and plus 1 they are 7.4, 1, 3.8 and 11.8.
        QTest::newRow("kvadrat av absolutvärdet") << "v5 = -v1" << "4500,0" << QList<double>{205, 0, 0, 0.1}
                                                  << QList<double>{7.4, 1, 3.8, 11.8} << QList<int>{3, 1, 2, 4};
        // v12 1000, 3000, NULL, 500 of 4500: 22.2, 66.7, 0, 11.1 percent.
        QTest::newRow("procentterm") << "" << "4500,0" << QList<double>{12, 1, 0, 0.09}
                                     << QList<double>{3, 7, 1, 2} << QList<int>{3, 4, 1, 2};
        // With no sum to divide by, the percent term makes no difference between the starts: the
        // result is that of the v1 term alone. The same goes for a negative sum.
        QTest::newRow("procentterm med summa 0") << "" << "0,0" << QList<double>{1, 0, 0, 1, 12, 1, 0, 0.09}
                                                 << QList<double>{5, 1, 3, 7} << QList<int>{3, 1, 2, 4};
        QTest::newRow("procentterm med negativ summa") << "" << "-4500,0" << QList<double>{1, 0, 0, 1, 12, 1, 0, 0.09}
                                                       << QList<double>{5, 1, 3, 7} << QList<int>{3, 1, 2, 4};
        // A squared percent term reads the sums of the squares.
        QTest::newRow("kvadrerad procentterm läser kvadratsummor") << "" << "0,10000" << QList<double>{212, 1, 0, 0.0001}
                                                                   << QList<double>{2, 10, 1, 1.25} << QList<int>{3, 4, 1, 2};
        // v65 empty (101) takes v25 35; v65 = 0 (103) counts as 0: 35, 80, 0, 300.
        QTest::newRow("tomt v65 tar v25") << "" << "4500,0" << QList<double>{65, 0, 0, 0.1}
                                          << QList<double>{4.5, 9, 1, 31} << QList<int>{2, 3, 1, 4};
        // From 10000 a start gets no number and is not stored.
        QTest::newRow("från 10000 utan nummer") << "v1 = IF(id = 104, 20000, v1)" << "4500,0" << QList<double>{1, 0, 0, 1}
                                                << QList<double>{5, 1, 3, 0} << QList<int>{3, 1, 2, 0};
    }
    void scores()
    {
        QFETCH(QString, variabler);
        QFETCH(QString, summor);
        QFETCH(QList<double>, termer);
        QFETCH(QList<double>, pvalue);
        QFETCH(QList<int>, rank);
        lopp();
        if (!variabler.isEmpty())
            exec(QStringLiteral("UPDATE prog SET ") + variabler);
        const QStringList s = summor.split(u',');
        exec("INSERT INTO tvlsum (id, s12) VALUES (10, ?)", {s.at(0).toInt()});
        exec("INSERT INTO tvlkva (id, s12) VALUES (10, ?)", {s.at(1).toInt()});
        huvud(1, "AMKS");
        // The constant is cleared so that the listed terms alone make up the score.
        exec("UPDATE mlrrad SET medel = 0 WHERE mlrid = 1");
        for (int i = 0; i + 3 < termer.size(); i += 4)
            term(1, int(termer[i]), termer[i + 1] == 1 ? "P" : "_", termer[i + 2], termer[i + 3]);
        QCOMPARE(rankaLopp(*m_dm, 10), 0);
        const QList<int> r = rankar();
        QCOMPARE(r, rank);
        for (int i = 0; i < 4; ++i) {
            // Rank 0 stands for a start without a number: its pvalue must still be NULL and there
            // is no figure to compare.
            if (rank[i] == 0) {
                QVERIFY(kolumn(101 + i, "pvalue").isNull());
                continue;
            }
            // pvalue is stored to two decimals, which may move it by up to 0.005 from the exact
            // score.
            QVERIFY2(qAbs(kolumn(101 + i, "pvalue").toDouble() - pvalue[i]) < 0.006,
                     qPrintable(QStringLiteral("%1: %2").arg(101 + i).arg(kolumn(101 + i, "pvalue").toDouble())));
        }
    }

    // The race ranked with every value from 1000 on: the shift starts from 1000.
    void shiftStartsFrom1000()
    {
        lopp();
        exec("INSERT INTO tvlsum (id) VALUES (10)");
        exec("INSERT INTO tvlkva (id) VALUES (10)");
        huvud(1, "AMKS");
        // The search for the lowest score begins at 1000, so scores above that never become the
        // reference: rankmin is 101 - 1000 = -899 and the best start is stored as 107, not 1. The
        // ranks are not affected.
        exec("UPDATE mlrrad SET medel = 1000 WHERE mlrid = 1");
        term(1, 1, "_", 0, 1);
        QCOMPARE(rankaLopp(*m_dm, 10), 0);
        // 1100 + v1: 1110, 1106, 1108, 1112, each less 999.
        QCOMPARE(m_dm->rankmin, -899.0);
        QCOMPARE(varden(), (QList<double>{111, 107, 109, 113}));
        QCOMPARE(rankar(), (QList<int>{3, 1, 2, 4}));
    }

    void raceWithoutStarts()
    {
        lopp();
        exec("DELETE FROM prog");
        huvud(9, "ZZZZ");
        m_dm->rankmin = 5;
        // An equation is still looked up and reported when the race has no starts. No score lowers
        // the initial 1000, which leaves rankmin at -899 in place of the 5 set before.
        QCOMPARE(rankaLopp(*m_dm, 10), 2);
        QCOMPARE(m_dm->rankmin, -899.0);
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog").toInt(), 0);
    }

    // A start without its earnings rank: the ranks are made first, and the
    // equation reads them.
    void earningsRankFirst()
    {
        lopp();
        exec("INSERT INTO tvlsum (id) VALUES (10)");
        exec("INSERT INTO tvlkva (id) VALUES (10)");
        // One missing v91 has the ranks of the whole race made anew from v12, the highest value
        // first: 10, 40, 30, 20 give 4, 1, 2, 3. Start 101 thus goes from 2 to 4 although its own
        // rank was not missing.
        exec("UPDATE prog SET v91 = IF(id = 103, NULL, v91), v12 = CASE id WHEN 101 THEN 10 WHEN 102 THEN 40 "
             "WHEN 103 THEN 30 ELSE 20 END");
        huvud(1, "AMKS");
        exec("UPDATE mlrrad SET medel = 0 WHERE mlrid = 1");
        term(1, 91, "_", 0, 1);
        QCOMPARE(rankaLopp(*m_dm, 10), 0);
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(v91 ORDER BY id) FROM prog").toString(), QStringLiteral("4,1,2,3"));
        QCOMPARE(rankar(), (QList<int>{4, 1, 2, 3}));
        QCOMPARE(varden(), (QList<double>{4, 1, 2, 3}));
    }

    // A start the table refuses while the race is numbered: the race stays as it
    // was and the error reaches the caller.
    void failureWhileNumberingRollsBack()
    {
        lopp();
        exec("INSERT INTO tvlsum (id) VALUES (10)");
        exec("INSERT INTO tvlkva (id) VALUES (10)");
        huvud(1, "AMKS");
        term(1, 1, "_", 0, 1);
        // Known old values show whether anything was left behind. They are also needed for the
        // trigger: against a NULL pvalue its comparison would be NULL and it would never fire.
        exec("UPDATE prog SET pvalue = 9, `rank` = 9, v88 = 90");
        // Start 103 would go from 9 to 3, since v1 = 8 lies two above the best, so its update is
        // refused while the other starts would be accepted.
        db().execDirect("CREATE TRIGGER vagra_103 BEFORE UPDATE ON prog FOR EACH ROW "
                        "BEGIN IF NEW.id = 103 AND NEW.pvalue <> OLD.pvalue THEN "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'vagrad'; END IF; END");
        // Dropped on the way out even if a check fails and returns early; otherwise the trigger
        // would go on refusing updates of start 103 in later tests.
        const auto bort = qScopeGuard([this] { db().execDirect("DROP TRIGGER IF EXISTS vagra_103"); });
        bool kastat = false;
        try {
            rankaLopp(*m_dm, 10);
        } catch (const DbError &e) {
            kastat = true;
            QVERIFY2(e.text().contains(QStringLiteral("vagrad")), qPrintable(e.text()));
        }
        QVERIFY(kastat);
        QCOMPARE(rankar(), (QList<int>{9, 9, 9, 9}));
        QCOMPARE(varden(), (QList<double>{9, 9, 9, 9}));
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM prog WHERE v88 <> 90").toInt(), 0);
        QVERIFY(!db().transactionOpen());
    }

    // ---- look-ups ----

    void lookups()
    {
        lopp();
        // Equations 3 and 4 differ in bortdivision only, 5 matches just under a mask such as XZZZ,
        // 6 is a time equation, and 7 has a track of two letters. Each thus answers one of the
        // questions below.
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision, antal, "
             "berakfromdatum, datum, antlopp, bortfall, antplats) VALUES "
             "(3, 1, 1, 'A', 'M', 'K', 'S', '', 5000, '1994-01-01', '2019-08-11', 400, 90, 170), "
             "(4, 1, 1, 'A', 'M', 'K', 'S', 'T', 6000, NULL, NULL, 0, 0, 0), "
             "(5, 1, 1, 'A', 'Z', 'Z', 'Z', '', 7000, '2001-02-03', NULL, 3, 1, 2), "
             "(6, 1, 2, 'A', 'M', 'K', 'S', '', 1, NULL, NULL, 0, 0, 0), "
             "(7, 1, 1, 'A', 'M', 'K', 'So', '', 1, NULL, NULL, 0, 0, 0)");

        // getmlrid: the mask, two characters of each key, no fall-back.
        QCOMPARE(getmlrid(*m_dm, "A", "M", "K", "S"), QStringLiteral("3"));
        // Sol is cut to So before the comparison, which finds equation 7 and not the S of equation
        // 3.
        QCOMPARE(getmlrid(*m_dm, "A", "M", "K", "Sol"), QStringLiteral("7"));
        QCOMPARE(getmlrid(*m_dm, "V", "M", "K", "S"), QString());
        modell("XZZZ");
        QCOMPARE(getmlrid(*m_dm, "A", "M", "K", "S"), QStringLiteral("5"));
        modell("XXXX");
        m_dm->bortdivision = "T";
        QCOMPARE(getmlrid(*m_dm, "A", "M", "K", "S"), QStringLiteral("4"));
        m_dm->bortdivision = "U";
        // Unlike getEkvnr() below, this look-up does not try again without the bortdivision.
        QCOMPARE(getmlrid(*m_dm, "A", "M", "K", "S"), QString());

        // getEkvnr: the key text, preferring the bortdivision, then without it.
        m_dm->bortdivision = "T";
        QCOMPARE(getEkvnr(*m_dm, "AMKS"), 4);
        m_dm->bortdivision = "U";
        QCOMPARE(getEkvnr(*m_dm, "AMKS"), 3);
        QCOMPARE(getEkvnr(*m_dm, "AMKSo"), 7);
        // Two different misses: -1 for a complete key that no equation has, and 0 for a text too
        // short to be a key.
        QCOMPARE(getEkvnr(*m_dm, "VMKS"), -1);
        QCOMPARE(getEkvnr(*m_dm, "AMK"), 0);
        m_dm->bortdivision.clear();
        m_dm->beroende = 2;
        QCOMPARE(getEkvnr(*m_dm, "AMKS"), 6);
        m_dm->beroende = 1;

        // getekvationsinfo on the race's row.
        ClientDataSet tvl(db());
        tvl.setProviderName("ProviderTvl");
        tvl.setCommandText("SELECT * FROM tvl WHERE id = 10");
        tvl.open();
        // Each output starts with a marker, so that one left untouched can be told from one that
        // was emptied.
        QString ekv = "x", ant = "x", datum = "x", vinnare = "v", plats = "p", mlrid = "m";
        // An empty mask means the one stored in parm, here XXXX. The shares are percentages of
        // antlopp: 90 / 400 gives 22,50 and 170 / 400 gives 42,50, with a decimal comma.
        getekvationsinfo(*m_dm, tvl, QString(), ekv, ant, datum, vinnare, plats, mlrid);
        QCOMPARE(ekv, QStringLiteral("AMKS"));
        QCOMPARE(ant, QStringLiteral("5000"));
        QCOMPARE(datum, QStringLiteral("940101-190811"));
        QCOMPARE(vinnare, QStringLiteral("22,50"));
        QCOMPARE(plats, QStringLiteral("42,50"));
        QCOMPARE(mlrid, QStringLiteral("3"));

        // Another mask; no date of computation; few races.
        getekvationsinfo(*m_dm, tvl, "XZZZ", ekv, ant, datum, vinnare, plats, mlrid);
        QCOMPARE(ekv, QStringLiteral("AZZZ"));
        // Without an end date the first date stands alone, with no hyphen after it.
        QCOMPARE(datum, QStringLiteral("010203"));
        QCOMPARE(vinnare, QStringLiteral("33,33"));
        QCOMPARE(plats, QStringLiteral("66,67"));
        QCOMPARE(mlrid, QStringLiteral("5"));

        // No runs of the evaluation: the caller's figures stay; no equation: emptied.
        vinnare = "v";
        plats = "p";
        // Selects equation 4, whose antlopp is 0, so there is nothing to divide by when working
        // out the shares.
        m_dm->bortdivision = "T";
        getekvationsinfo(*m_dm, tvl, QString(), ekv, ant, datum, vinnare, plats, mlrid);
        QCOMPARE(mlrid, QStringLiteral("4"));
        QCOMPARE(datum, QString());
        QCOMPARE(vinnare, QStringLiteral("v"));
        m_dm->bortdivision = "U";
        getekvationsinfo(*m_dm, tvl, QString(), ekv, ant, datum, vinnare, plats, mlrid);
        // The masked key is returned even when no equation has it; the fields that would describe
        // the equation are emptied.
        QCOMPARE(ekv, QStringLiteral("AMKS"));
        QCOMPARE(ant, QString());
        QCOMPARE(datum, QString());
        QCOMPARE(mlrid, QString());
        QCOMPARE(vinnare, QStringLiteral("v"));
        QCOMPARE(plats, QStringLiteral("p"));
        m_dm->bortdivision.clear();

        // A three-letter mask: only ekv and ant are touched.
        mlrid = "m";
        datum = "d";
        getekvationsinfo(*m_dm, tvl, "XXX", ekv, ant, datum, vinnare, plats, mlrid);
        QCOMPARE(ekv, QString());
        QCOMPARE(ant, QStringLiteral("0"));
        QCOMPARE(mlrid, QStringLiteral("m"));
        QCOMPARE(datum, QStringLiteral("d"));
    }

    // ---- own odds ----

    void ownOdds()
    {
        lopp();
        exec("UPDATE prog SET `rank` = spar, v65 = 7");
        exec("UPDATE prog SET `rank` = 2 WHERE id = 104"); // two starts share rank 2
        // Twelve ranks, rank 3 without odds; rank 0 is a row too and takes one of the first four places.
        exec("INSERT INTO winest (mlrid, `rank`, odds) VALUES (5, 0, 99), (5, 1, 20), (5, 2, 45), (5, 3, 0), "
             "(5, 4, 80), (5, 5, 90), (5, 6, 100), (5, 7, 110), (5, 8, 120), (5, 9, 130), (5, 10, 140), (5, 11, 150), (5, 12, 160)");
        exec("INSERT INTO winest (mlrid, `rank`, odds) VALUES (6, 1, 11)");
        // Without an equation number nothing is written, and the 7 from above stays in all four
        // starts.
        skapaplvodds(*m_dm, "10", QString());
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(v65 ORDER BY id) FROM prog").toString(), QStringLiteral("7,7,7,7"));
        // Start 103 has rank 3, where the odds are 0, and keeps its 7 instead of having it
        // overwritten by 0.
        skapaplvodds(*m_dm, "10", "5");
        // Only the first four rows (ranks 0..3) are read: rank 4 has no odds here.
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(v65 ORDER BY id) FROM prog").toString(), QStringLiteral("20,45,7,45"));
        exec("UPDATE prog SET `rank` = 4 WHERE id = 104");
        // With rank 0 gone the first four rows are ranks 1 to 4, so start 104 at rank 4 now gets
        // its 80.
        exec("DELETE FROM winest WHERE `rank` = 0");
        skapaplvodds(*m_dm, "10", "5");
        QCOMPARE(db().scalar("SELECT GROUP_CONCAT(v65 ORDER BY id) FROM prog").toString(), QStringLiteral("20,45,7,80"));
    }

    void oddsClass_data()
    {
        QTest::addColumn<int>("odds");
        QTest::addColumn<int>("tidigare");
        QTest::addColumn<int>("klass");
        QTest::newRow("35, 0") << 35 << 0 << 1;
        // Odds above an earlier figure move the class up one step, from 1 to 2. An earlier figure
        // of 0, as in the case before, does not count as a rise.
        QTest::newRow("35, 30: drivit") << 35 << 30 << 2;
        QTest::newRow("35, 40") << 35 << 40 << 1;
        // Class 6 is the top one: the rise from 300 adds nothing to it.
        QTest::newRow("450, 300") << 450 << 300 << 6;
        // Odds below 10, including 0 and negative ones, fall in class 6 together with the highest,
        // not in class 1.
        QTest::newRow("5, 0") << 5 << 0 << 6;
        QTest::newRow("0, 20") << 0 << 20 << 6;
        QTest::newRow("10") << 10 << 0 << 1;
        QTest::newRow("50") << 50 << 0 << 2;
        QTest::newRow("199") << 199 << 0 << 3;
        QTest::newRow("200, 199") << 200 << 199 << 5;
        QTest::newRow("399, 100") << 399 << 100 << 6;
        QTest::newRow("400") << 400 << 0 << 6;
        QTest::newRow("negativ") << -30 << 0 << 6;
    }
    void oddsClass()
    {
        QFETCH(int, odds);
        QFETCH(int, tidigare);
        QFETCH(int, klass);
        QCOMPARE(getoddsanalys(odds, tidigare), klass);
    }

    void mainRaceDay_data()
    {
        QTest::addColumn<QStringList>("dagar"); // "bana:typ" in id order
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("typ");
        QTest::newRow("V5 och V64 på två banor") << QStringList{"F:V5", "S:V64"} << "S" << "V64";
        // A type that is not among those ranked leaves the track as the caller had it but empties
        // the type, just as a date without any race day does.
        QTest::newRow("bara GS75") << QStringList{"F:GS75"} << "oförändrad" << "";
        QTest::newRow("ingen dag") << QStringList{} << "oförändrad" << "";
        QTest::newRow("V75 före allt") << QStringList{"S:V75", "F:V86", "J:V64"} << "S" << "V75";
        QTest::newRow("V86 före V64 och V65") << QStringList{"J:V64", "F:V86", "S:V65"} << "F" << "V86";
        QTest::newRow("V65 före V5") << QStringList{"F:V5", "S:V65"} << "S" << "V65";
        // The tie rule depends on the type: of two V64 days the one with the highest id wins,
        // while between V5 and V4 below it is the lowest id.
        QTest::newRow("av två V64 den sista") << QStringList{"F:V64", "S:V64"} << "S" << "V64";
        QTest::newRow("av V5 och V4 den första") << QStringList{"F:V4", "S:V5"} << "F" << "V4";
    }
    void mainRaceDay()
    {
        QFETCH(QStringList, dagar);
        QFETCH(QString, bana);
        QFETCH(QString, typ);
        exec("DELETE FROM tvldag");
        int id = 1;
        for (const QString &d : dagar)
            exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (?, '2024-05-04', ?, ?)", {id++, d.section(u':', 0, 0), d.section(u':', 1)});
        // A V75 on the following day would beat most of the listed days if the date were not
        // respected.
        exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (99, '2024-05-05', 'X', 'V75')");
        // Both arguments go in with a marker, since a miss treats them differently: the track is
        // kept and the type is cleared.
        QString b = QStringLiteral("oförändrad");
        QString t = QStringLiteral("x");
        mostimportant(*m_dm, "2024-05-04", b, t);
        QCOMPARE(b, bana);
        QCOMPARE(t, typ);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc file has to be
// included below because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestRaceRanking)
#include "tst_raceranking.moc"
