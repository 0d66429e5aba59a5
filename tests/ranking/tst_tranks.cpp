/*
 * Numbers small lists of TRank objects through TRanks, reads the written columns of prog back with
 * single-value queries, and then checks the rows a Trankings object builds from hand-filled
 * tables. The slots share one test database, one data module and a fixed clock, set up in
 * initTestCase and taken down in cleanupTestCase. What a slot needs in prog it puts there itself,
 * after emptying the table, so no slot depends on rows left by another. Two models run through the
 * checks: model 1 works on pvalue, rank and v88, model 2 on tidsrank, ranktid and v89.
 */
#include "Clock.h"
#include "TRanks.h"
#include "Tdm.h"
#include "TestDb.h"
#include "Trankings.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// Numbering the starts of a race and writing them, and the rows of the
// ranking window read back from the database.
class TestTRanks : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Comes from m_t and is declared after it, so it is also destroyed first if cleanupTestCase
    // has not already released it.
    std::unique_ptr<Tdm> m_dm;
    // Clock is handed a pointer to this member, so the pointer has to be taken back before the
    // test object goes away.
    FixedClock m_clock{QDateTime(QDate(2024, 5, 10), QTime(12, 0))};

    // Dereferences m_t, so it can be called from the end of a successful initTestCase until
    // cleanupTestCase. QtTest runs no slots after a failed initTestCase.
    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }

    // prog rows 1..n of race 10; rank, ranktid, pvalue, v88 and v89 empty.
    void starter(int n)
    {
        // The ids start again at 1 in each call, so the rows of the previous call have to go
        // first.
        exec("DELETE FROM prog");
        for (int i = 1; i <= n; ++i)
            exec("INSERT INTO prog (id, tvlid, spar) VALUES (?, 10, ?)", {i, i});
    }
    QVariant kolumn(int id, const QString &k) const
    {
        // A column name cannot be bound as a parameter, so it is put into the SQL text; the
        // callers pass fixed names. A column that was not written comes back as a null QVariant,
        // which is how the slots test for "not written".
        return db().scalar(QStringLiteral("SELECT %1 FROM prog WHERE id = ?").arg(k), {id});
    }
    // Leaving tidsrank at 0 matters: savedValues expects tidsrank and v89 to stay NULL for such a
    // start. The id is narrowed to qint16 for nr, so ids must stay small.
    static std::unique_ptr<TRank> rank(int id, double pvalue, double tidsrank = 0)
    {
        auto r = std::make_unique<TRank>();
        r->id = id;
        r->nr = qint16(id);
        r->pvalue = pvalue;
        r->tidsrank = tidsrank;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the database and the data module are made, so that a read of Clock
        // during their setup also gets the fixed time.
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("tranks"));
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            // QFAIL here makes QtTest skip the slots, which keeps them from using an m_t that was
            // not set.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module goes before the database it was attached to, and the clock is unhooked
        // while m_clock still exists.
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }

    void numbering_data()
    {
        // Element i of both lists belongs to the start with id i + 1.
        QTest::addColumn<QList<double>>("varden");
        QTest::addColumn<QList<int>>("nummer"); // 0: not written
        // 1.0 is lowest and gets 1; the two equal values get 2 and 3 in the order they were added,
        // not a shared number.
        QTest::newRow("lika värden i listordning") << QList<double>{3.2, 1.0, 3.2} << QList<int>{2, 1, 3};
        QTest::newRow("stigande") << QList<double>{1.0, 1.5, 2.0, 7.25} << QList<int>{1, 2, 3, 4};
        // The limit itself is included: 10000 is already too high to be numbered.
        QTest::newRow("alla från 10000") << QList<double>{10000, 12000.5} << QList<int>{0, 0};
        QTest::newRow("ett under 10000") << QList<double>{10000, 4.5, 20000} << QList<int>{0, 1, 0};
        QTest::newRow("tom lista") << QList<double>{} << QList<int>{};
    }
    void numbering()
    {
        QFETCH(QList<double>, varden);
        QFETCH(QList<int>, nummer);
        // The same values go through both models: first as pvalue with setrankingandsave, then as
        // tidsrank with setrankingandsavetid.
        for (const bool tid : {false, true}) {
            // One row more than the list holds, for the check of the untouched start at the end;
            // with an empty list that is the sole row.
            starter(int(varden.size()) + 1);
            TRanks ranks(tid ? 2 : 1);
            for (int i = 0; i < varden.size(); ++i)
                ranks.Add(tid ? rank(i + 1, 0, varden[i]) : rank(i + 1, varden[i]));
            if (tid)
                ranks.setrankingandsavetid(db(), 1);
            else
                ranks.setrankingandsave(db(), 1);
            for (int i = 0; i < nummer.size(); ++i) {
                const QVariant stored = kolumn(i + 1, tid ? "ranktid" : "rank");
                const QVariant annan = kolumn(i + 1, tid ? "rank" : "ranktid");
                // Numbering in one model must leave the number column of the other model NULL.
                QVERIFY(annan.isNull());
                if (nummer[i] == 0) {
                    QVERIFY2(stored.isNull(), qPrintable(QString::number(i)));
                    QVERIFY(kolumn(i + 1, tid ? "tidsrank" : "pvalue").isNull());
                } else {
                    QCOMPARE(stored.toInt(), nummer[i]);
                    // Index i still finds the start with id i + 1, so numbering must not reorder
                    // the list.
                    QCOMPARE((tid ? ranks.GetObject(i)->rankingtid : ranks.GetObject(i)->ranking), nummer[i]);
                }
            }
            // The start that was never in the list is untouched.
            QVERIFY(kolumn(int(varden.size()) + 1, tid ? "ranktid" : "rank").isNull());
        }
    }

    void savedValues_data()
    {
        QTest::addColumn<double>("pvalue");
        QTest::addColumn<double>("lagrat");
        QTest::addColumn<QVariant>("v88");
        // v88 is ten times pvalue, rounded with halves going to the even number: 2.25 gives 22.5
        // and 22, 2.75 gives 27.5 and 28. pvalue itself is stored with two decimals.
        QTest::newRow("1.0") << 1.0 << 1.0 << QVariant(10);
        QTest::newRow("2.25 till jämnt 22") << 2.25 << 2.25 << QVariant(22);
        QTest::newRow("2.75 till jämnt 28") << 2.75 << 2.75 << QVariant(28);
        QTest::newRow("två decimaler") << 1.23456 << 1.23 << QVariant(12);
        // 0.4 rounds to 0, and v88 is then expected to be NULL, while pvalue and rank are still
        // stored.
        QTest::newRow("nära noll skrivs inte") << 0.04 << 0.04 << QVariant();
    }
    void savedValues()
    {
        QFETCH(double, pvalue);
        QFETCH(double, lagrat);
        QFETCH(QVariant, v88);
        starter(1);
        TRanks ranks;
        ranks.Add(rank(1, pvalue, 0));
        ranks.setrankingandsave(db(), 1);
        QCOMPARE(kolumn(1, "pvalue").toDouble(), lagrat);
        QCOMPARE(kolumn(1, "rank").toInt(), 1);
        QCOMPARE(kolumn(1, "v88").isNull(), v88.isNull());
        if (!v88.isNull())
            QCOMPARE(kolumn(1, "v88").toInt(), v88.toInt());
        QVERIFY(kolumn(1, "v89").isNull());
        QVERIFY(kolumn(1, "tidsrank").isNull());
    }

    void savedTimeValue()
    {
        starter(2);
        TRanks ranks(2);
        ranks.Add(rank(1, 0, 3.456));
        ranks.Add(rank(2, 0, 1.25));
        ranks.setrankingandsavetid(db(), 1);
        // 3.456 is stored as 3.46, but v89 comes out as 35 from 34.56; 1.25 gives 12.5, which goes
        // to the even 12.
        QCOMPARE(kolumn(1, "tidsrank").toDouble(), 3.46);
        QCOMPARE(kolumn(1, "ranktid").toInt(), 2);
        QCOMPARE(kolumn(1, "v89").toInt(), 35);
        QCOMPARE(kolumn(2, "v89").toInt(), 12);
        QCOMPARE(kolumn(2, "ranktid").toInt(), 1);
        QVERIFY(kolumn(1, "v88").isNull());
        QVERIFY(kolumn(1, "pvalue").isNull());
    }

    // A start the server refuses (v89 far beyond the column) is passed over;
    // the others are numbered as if it had been written.
    void refusedStartDoesNotStopNumbering()
    {
        starter(3);
        TRanks ranks;
        ranks.Add(rank(1, 2.0));
        // This start has the lowest pvalue and would be first, so the others show whether its
        // number is left vacant: they get 2 and 3, not 1 and 2.
        ranks.Add(rank(2, 1.0, 1.0e12));
        ranks.Add(rank(3, 3.0));
        ranks.setrankingandsave(db(), 1);
        QVERIFY(kolumn(2, "rank").isNull());
        QCOMPARE(kolumn(1, "rank").toInt(), 2);
        QCOMPARE(kolumn(3, "rank").toInt(), 3);
        // The object in memory keeps number 1 although its row has none.
        QCOMPARE(ranks.GetObject(1)->ranking, qint16(1));
    }

    void vinnarrank_data()
    {
        QTest::addColumn<int>("beroende");
        QTest::addColumn<double>("varde");
        QTest::addColumn<int>("plats");
        // The expected place is the number of values at or below the one asked for: 1.0, 2.0 and
        // 2.0 make 3, and nothing lies below 0.5, which makes 0.
        QTest::newRow("delad andra plats") << 1 << 2.0 << 3;
        QTest::newRow("lägst") << 1 << 1.0 << 1;
        QTest::newRow("under alla") << 1 << 0.5 << 0;
        // Counting in tidsrank finds just 2.0 and gives 1; counting in pvalue would give 3, so the
        // row tells the two columns apart.
        QTest::newRow("tidsmodellen läser tidsrank") << 2 << 2.0 << 1;
    }
    void vinnarrank()
    {
        QFETCH(int, beroende);
        QFETCH(double, varde);
        QFETCH(int, plats);
        TRanks ranks(beroende);
        const double p[] = {1.0, 2.0, 2.0, 5.0};
        const double t[] = {9.0, 2.0, 3.0, 4.0};
        for (int i = 0; i < 4; ++i)
            ranks.Add(rank(i + 1, p[i], t[i]));
        QCOMPARE(ranks.vinnarrank(varde), plats);
    }

    void listOperations()
    {
        TRanks ranks;
        auto a = rank(1, 1.0);
        // Taken before the move, which leaves a empty. After SetObject has replaced the object, pa
        // serves merely as an address to search for and is not dereferenced.
        TRank *pa = a.get();
        QCOMPARE(ranks.Add(std::move(a)), 0);
        QCOMPARE(ranks.Add(rank(2, 2.0)), 1);
        QCOMPARE(ranks.IndexOf(pa), 0);
        ranks.SetObject(0, rank(3, 3.0));
        QCOMPARE(ranks.GetObject(0)->id, 3);
        QCOMPARE(ranks.IndexOf(pa), -1);
        // Remove returns the index the object had, here 1.
        QCOMPARE(ranks.Remove(ranks.GetObject(1)), 1);
        QCOMPARE(ranks.Count(), 1);
        QVERIFY(ranks.GetObject(5) == nullptr);
    }

    // ---- the ranking window's rows ----

    void fetchranking()
    {
        exec("DELETE FROM prog");
        exec("DELETE FROM tvl");
        exec("DELETE FROM tvlsum");
        exec("DELETE FROM horse");
        // Race 20 is leg 4 in V86 but 3 in V75, and race 21 is leg 4 in V75 but 5 in V86. Reading
        // the wrong column therefore gives a wrong avd.
        exec("INSERT INTO tvl (id, datum, bana, lopp, v5, v75, v86) VALUES "
             "(20, '2024-05-04', 'S', 5, 1, 3, 4), (21, '2024-05-04', 'S', 6, 2, 4, 5), (22, '2024-05-04', 'S', 7, 0, 0, 0)");
        exec("INSERT INTO horse (id, namn) VALUES (1, 'Örnfjällets Stjärnglans'), (2, 'Åsa')");
        exec("INSERT INTO prog (id, tvlid, horseid, spar, pvalue, tidsrank, rank, ranktid, v25, v28, v30, v39, v40, "
             "v43, v76, v85, plac, tid, atgkod, kusk, verklspar) VALUES "
             "(201, 20, 1, 1, 2.5, 1.0, 2, 1, 35, 12, 0, 2, 30, 20, 300, 18, '2', '14,5a', 'kihor', 7, 1), "
             "(202, 20, 2, 2, 1.0, 2.0, 1, 2, 1234567, 11, 1, 1, 55, 0, 700, 40, '1', '13,9', 'svaake', 8, 2), "
             "(211, 21, 1, 3, 1.0, 1.0, 1, 1, 20, 10, NULL, 1, 10, 0, 10, 5, NULL, NULL, NULL, NULL, 3)");
        // The sum for race 20 turns v76 into percent: 700 of 1000 is 70 and 300 of 1000 is 30.
        // Race 21 gets no sum row.
        exec("INSERT INTO tvlsum (id, s76) VALUES (20, 1000)");
        // Both notes concern horse 2, one of them in race 21, yet the row for race 20 is expected
        // to show 2.
        exec("INSERT INTO notering (id, horseid, tvlid, anm) VALUES (1, 2, 20, 'a'), (2, 2, 21, 'b')");
        // Closed after the inserts, so that the fetch does not start from datasets opened on the
        // old rows.
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->beroende = 1;

        Trankings r(*m_dm);
        // false is expected although two rows come back, so the return value does not tell whether
        // rows were found.
        QCOMPARE(r.fetchranking("2024-05-04", "S", "V86", 0, 0, 5), false);
        QCOMPARE(r.Count(), 2);
        const Tranking *forsta = r.GetObject(0);
        QCOMPARE(forsta->progid, 202); // best pvalue first
        QCOMPARE(forsta->avd, 4);
        QCOMPARE(forsta->horse, QStringLiteral("Åsa"));
        QCOMPARE(forsta->odds, QStringLiteral("1234")); // cut to its width
        QCOMPARE(forsta->rekord, QStringLiteral("Nej"));
        QCOMPARE(forsta->streckantp, 70);
        QCOMPARE(forsta->notering, 2);
        QCOMPARE(forsta->plac, QStringLiteral("1"));
        const Tranking *andra = r.GetObject(1);
        // Cut to 20 characters, with Ö and ä counted as one each.
        QCOMPARE(andra->horse, QStringLiteral("Örnfjällets Stjärngl"));
        QCOMPARE(andra->rekord, QStringLiteral("Ja"));
        QCOMPARE(andra->tillagg, QStringLiteral("20"));
        QCOMPARE(andra->tid, QStringLiteral("14,5a"));
        QCOMPARE(andra->streckantp, 30);

        // Another bet type reads another leg column; a race without sums gets 0.
        Trankings s(*m_dm);
        s.fetchranking("2024-05-04", "S", "V75", 0, 0, 6);
        QCOMPARE(s.Count(), 1);
        QCOMPARE(s.GetObject(0)->avd, 4);
        QCOMPARE(s.GetObject(0)->streckantp, 0);
        QCOMPARE(s.GetObject(0)->rekord, QStringLiteral("Ja"));

        Trankings tom(*m_dm);
        tom.fetchranking("2024-05-04", "S", "V75", 0, 0, 7);
        QCOMPARE(tom.Count(), 0);

        // The time model orders by tidsrank.
        m_dm->beroende = 2;
        // tidsrank puts 201 (1.0) before 202 (2.0), the reverse of the pvalue order checked above.
        Trankings t(*m_dm);
        t.fetchranking("2024-05-04", "S", "V86", 0, 0, 5);
        QCOMPARE(t.GetObject(0)->progid, 201);
        m_dm->beroende = 1;

        // Refreshing takes the new values by post; an empty placing keeps the old one.
        exec("UPDATE prog SET pvalue = 4.5, rank = 3, v25 = 99, v85 = 77, plac = '' WHERE id = 202");
        // r still holds the rows of the first fetch; they are refreshed in place and then looked
        // up by spar.
        r.uppdatera(20);
        QCOMPARE(r.getrankobjbyspar(2)->pvalue, 4.5);
        QCOMPARE(r.getrankobjbyspar(2)->rank, 3);
        QCOMPARE(r.getrankobjbyspar(2)->odds, QStringLiteral("99"));
        QCOMPARE(r.getrankobjbyspar(2)->vinstchans, 77);
        QCOMPARE(r.getrankobjbyspar(2)->plac, QStringLiteral("1"));
        QVERIFY(r.getrankobjbyspar(9) == nullptr);
    }
};

// The SQL drivers need an application object but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestTRanks)
#include "tst_tranks.moc"
