/*
 * Checks the database that TestDb sets up against what the rest of the program expects of it:
 * column order, engine and collation, seed rows, text and date handling, and the classes the
 * stored procedure skapa_pvalue2 writes to prog. One database is made before the first test and
 * shared by them all, through db(). Rows a test inserts are not removed afterwards, so the tests
 * keep to separate ids and race numbers. Slots ending in _data supply the rows that Qt Test feeds,
 * one at a time, to the slot of the same name without the suffix.
 */
#include "Schema.h"
#include "TestDb.h"

#include <QtTest>
#include <memory>

// The race-day import writes these tables by position, so their column
// order is part of the member file format.
class TestSchema : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Valid only between initTestCase and cleanupTestCase, because m_t is null outside that span.
    const Db &db() const { return m_t->db(); }

    // Reads the names from the server's own catalogue in table order. A table that does not exist
    // gives an empty list, not an error, so the comparison in columnOrder is what reports it.
    QStringList columns(const QString &table) const
    {
        QStringList cols;
        QSqlQuery q = db().exec(QStringLiteral("SELECT COLUMN_NAME FROM information_schema.COLUMNS "
                                               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION"),
                                {table});
        while (q.next())
            cols << q.value(0).toString();
        return cols;
    }

    // Both ends are included: vars(57, 60) gives v57, v58, v59, v60. A range with from above to
    // gives an empty list.
    static QStringList vars(int from, int to)
    {
        QStringList l;
        for (int i = from; i <= to; ++i)
            l << QStringLiteral("v%1").arg(i);
        return l;
    }

    // Sorted by spar, so index i is the start inserted with spar i + 1. The values stay QVariants
    // because a NULL class must remain distinguishable from 0.
    QList<QVariant> pvalue2Of(int tvlid) const
    {
        QList<QVariant> out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT pvalue2 FROM prog WHERE tvlid = ? ORDER BY spar"), {tvlid});
        while (q.next())
            out << q.value(0);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("schema"));
        } catch (const DbError &e) {
            // A failure here makes Qt Test skip the test functions, so none of them reaches db()
            // with m_t still null.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase() { m_t.reset(); }

    void columnOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("expected");

        QStringList prog{"id", "tvlid", "horseid", "spar", "kusk", "pvalue", "tid", "verklspar", "plac", "rank",
                         "atgkod", "odds1"};
        // The numbered columns are not one unbroken run: other columns sit between them, and v67
        // stands alone between tranarnr and uppehall. Each of v1 to v99 must still appear exactly
        // once.
        prog << vars(1, 56)
             << QStringList{"stabilitet", "stabb", "bort", "pvalue2", "stid", "diff", "tidsrank", "tidsplac", "tidsrank2"}
             << vars(57, 60) << QStringList{"ranktid"} << vars(61, 62) << QStringList{"bana", "avdv75"} << vars(63, 66)
             << QStringList{"agarnr", "tranarnr", "v67", "uppehall"} << vars(68, 73) << QStringList{"antstreck"}
             << vars(74, 99);
        QTest::newRow("prog") << "prog" << prog;
        QTest::newRow("horse") << "horse"
                               << QStringList{"id", "namn", "intakt", "intaktii", "intaktperstart", "pliar1", "pliar2",
                                              "pliar3", "starteriar", "plfgar1", "plfgar2", "plfgar3", "starterfgar",
                                              "fodd", "sex", "hemmabana", "v75segrar", "v75starter", "v75proc",
                                              "hingstid", "morfarid", "tranarid", "agarid", "nyckel", "aktiverad"};
        QTest::newRow("lopp") << "lopp"
                              << QStringList{"id", "horseid", "datum", "bana", "lopp", "spar", "distans", "tillagg",
                                             "placering", "tid", "odds", "kusk", "verklspar"};
        QTest::newRow("kusk") << "kusk"
                              << QStringList{"nr", "namn", "atgkod", "segrar", "starter", "proc", "v75segrar",
                                             "v75starter", "v75proc", "licens", "kortnamn", "hembana"};
        QTest::newRow("tranare") << "tranare" << QStringList{"id", "namn", "segrar", "starter", "proc"};
        // Here starter comes before segrar, the reverse of tranare, so the two lists cannot share
        // one definition.
        QTest::newRow("agare") << "agare" << QStringList{"id", "namn", "starter", "segrar", "proc"};
        QTest::newRow("hingst") << "hingst"
                                << QStringList{"id", "namn", "starter", "segrar", "proc", "mstarter", "msegrar", "mproc"};
    }
    void columnOrder()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, expected);
        QCOMPARE(columns(table), expected);
    }

    void everyTableIsInnoDbSwedish()
    {
        QSqlQuery q = db().exec(QStringLiteral("SELECT TABLE_NAME, ENGINE, TABLE_COLLATION FROM information_schema.TABLES "
                                               "WHERE TABLE_SCHEMA = DATABASE()"));
        int n = 0;
        while (q.next()) {
            ++n;
            QCOMPARE(q.value(1).toString(), QStringLiteral("InnoDB"));
            QCOMPARE(q.value(2).toString(), QStringLiteral("utf8mb4_swedish_ci"));
        }
        // The count is held against both the program's list and a fixed number, so a table missing
        // from the schema and the list alike is still noticed. Adding or removing a table means
        // changing the number too. An empty database, which never enters the loop, also fails
        // here.
        QCOMPARE(n, Schema::tableNames().size());
        QCOMPARE(n, 108);
    }

    // Applies the schema to a database that already has it. This must neither throw nor add a
    // second parm row, hence the count over the whole table.
    void schemaCanBeAppliedTwice()
    {
        Schema::apply(db());
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM parm")).toInt(), 1);
    }

    void seedRows_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("expected");
        QTest::newRow("parm 1") << "SELECT COUNT(*) FROM parm WHERE id = 1" << 1;
        QTest::newRow("path 1") << "SELECT COUNT(*) FROM path WHERE id = 1" << 1;
        // BETWEEN includes both ends, so 1 to 11 is 11 rows, and color 0 to 5 below is 6.
        QTest::newRow("berakdatum 1..11") << "SELECT COUNT(*) FROM berakdatum WHERE id BETWEEN 1 AND 11" << 11;
        QTest::newRow("vinsttid 1") << "SELECT COUNT(*) FROM vinsttid WHERE id = 1" << 1;
        QTest::newRow("color 0..5") << "SELECT COUNT(*) FROM color WHERE id BETWEEN 0 AND 5" << 6;
        // The race card's marking colour comes with the database: a copy opening it need not add it.
        QTest::newRow("color 6") << "SELECT COUNT(*) FROM color WHERE (id, r, g, b) = (6, 251, 253, 200)" << 1;
        QTest::newRow("kommreg 1..20") << "SELECT COUNT(*) FROM kommreg WHERE nr BETWEEN 1 AND 20" << 20;
        // The tuples are compared whole: a row with the right id but another name or sign is not
        // counted, and the total falls below 4.
        QTest::newRow("variab named") << "SELECT COUNT(*) FROM variab WHERE (id, namn, tkn) IN "
                                         "((76,'Streckant','-'),(85,'Vinstchans','-'),(91,'IntaktRank','+'),(92,'VinstchansII','-'))"
                                      << 4;
        QTest::newRow("klass U") << "SELECT COUNT(*) FROM klass WHERE kod = 'U'" << 1;
    }
    void seedRows()
    {
        QFETCH(QString, sql);
        // QTEST compares with the "expected" column of the current data row, which is why only sql
        // is fetched.
        QTEST(db().scalar(sql).toInt(), "expected");
    }

    // Without strict mode the server would cut the text to fit and merely warn, and no DbError
    // would come.
    void strictModeRefusesTooLongText()
    {
        QVERIFY_THROWS_EXCEPTION(DbError, db().exec(QStringLiteral("INSERT INTO klass (kod, namn) VALUES ('XY', 'x')")));
    }

    void swedishLettersAndOrder()
    {
        // Bound values carry the apostrophe and the Swedish letters without any quoting in the
        // statement.
        db().exec(QStringLiteral("INSERT INTO horse (id, namn) VALUES (?, ?), (?, ?), (?, ?)"),
                  {9001, QStringLiteral("Örnfjäll"), 9002, QStringLiteral("Zorro"), 9003, QStringLiteral("Åsa O'Hara")});
        QCOMPARE(db().scalar(QStringLiteral("SELECT namn FROM horse WHERE id = 9003")).toString(),
                 QStringLiteral("Åsa O'Hara"));
        QSqlQuery q = db().exec(QStringLiteral("SELECT namn FROM horse WHERE id > 9000 ORDER BY namn"));
        QStringList order;
        while (q.next())
            order << q.value(0).toString();
        // Swedish order puts Å and Ö after Z. A collation treating them as A and O would give Åsa,
        // Örnfjäll, Zorro.
        QCOMPARE(order, (QStringList{"Zorro", "Åsa O'Hara", "Örnfjäll"}));
        // Names match case-insensitively, as the look-ups rely on.
        QCOMPARE(db().scalar(QStringLiteral("SELECT id FROM horse WHERE namn = ?"), {QStringLiteral("ÖRNFJÄLL")}).toInt(), 9001);
    }

    void dateTextComparesWithDateColumn()
    {
        db().exec(QStringLiteral("INSERT INTO tvldag (id, datum, bana) VALUES (1, '2014-10-16', 'S/Å')"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT id FROM tvldag WHERE datum = ? AND bana = ?"),
                             {QStringLiteral("2014-10-16"), QStringLiteral("S/Å")}).toInt(), 1);
    }

    // Each pvalues list is one race, a start per element in spar order, and classes holds the
    // expected pvalue2 at the same positions.
    void pvalue2_data()
    {
        QTest::addColumn<QVariantList>("pvalues");
        QTest::addColumn<QVariantList>("classes");
        const QVariant null;
        // A class depends on the whole race, not on the value alone: 3 gets class 7 here beside a
        // 5, but 11 in pvalue2OfRaceWithoutStarts, where it is the highest.
        QTest::newRow("1 3 5") << QVariantList{1, 3, 5} << QVariantList{1, 7, 13};
        QTest::newRow("1 8 16") << QVariantList{1, 8, 16} << QVariantList{1, 7, 15};
        QTest::newRow("1 20") << QVariantList{1, 20} << QVariantList{1, 16};
        QTest::newRow("all equal") << QVariantList{4.5, 4.5, 4.5} << QVariantList{1, 1, 1};
        QTest::newRow("one empty") << QVariantList{1, null, 5} << QVariantList{1, null, 13};
        QTest::newRow("all zero") << QVariantList{0, 0, 0} << QVariantList{1, 1, 1};
        // No ranking value at all: the formula gives no class, and the old ones go.
        QTest::newRow("all empty") << QVariantList{null, null} << QVariantList{null, null};
    }
    void pvalue2()
    {
        QFETCH(QVariantList, pvalues);
        QFETCH(QVariantList, classes);
        // Static, so it survives from one data row to the next and gives each its own race: the
        // first uses race 101 with prog ids from 10100. Ids stay unique as long as a race has at
        // most 100 starts.
        static int tvlid = 100;
        ++tvlid;
        // Every start holds an old class, which the procedure must replace.
        for (int i = 0; i < pvalues.size(); ++i)
            db().exec(QStringLiteral("INSERT INTO prog (id, tvlid, horseid, spar, pvalue, pvalue2) VALUES (?, ?, ?, ?, ?, 9)"),
                      {tvlid * 100 + i, tvlid, 1, i + 1, pvalues[i]});
        db().execDirect(QStringLiteral("CALL skapa_pvalue2(%1)").arg(tvlid));
        const QList<QVariant> got = pvalue2Of(tvlid);
        // Must come before the loop, which indexes both lists by the same i.
        QCOMPARE(got.size(), classes.size());
        for (int i = 0; i < got.size(); ++i) {
            QCOMPARE(got[i].isNull(), classes[i].isNull());
            if (!classes[i].isNull())
                QCOMPARE(got[i].toDouble(), classes[i].toDouble());
        }
    }

    // A race without starts has nothing to class, and the other races keep theirs.
    void pvalue2OfRaceWithoutStarts()
    {
        // The same number is written out in the INSERT below, so the two must be changed together.
        const int annat = 998;
        db().exec(QStringLiteral("INSERT INTO prog (id, tvlid, horseid, spar, pvalue, pvalue2) VALUES "
                                 "(99800, 998, 1, 1, 1, 9), (99801, 998, 1, 2, 3, 9), (99802, 998, 1, 3, NULL, 9)"));
        db().execDirect(QStringLiteral("CALL skapa_pvalue2(999999)"));
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM prog WHERE tvlid = 999999")).toInt(), 0);
        // Without this check an empty result would pass, since the loop below would have nothing
        // to compare.
        QCOMPARE(pvalue2Of(annat).size(), 3);
        for (const QVariant &klass : pvalue2Of(annat))
            QCOMPARE(klass.toDouble(), 9.0);
        // Classed for itself, the same race gets the formula's values.
        db().execDirect(QStringLiteral("CALL skapa_pvalue2(%1)").arg(annat));
        const QList<QVariant> klasser = pvalue2Of(annat);
        QCOMPARE(klasser.size(), 3);
        QCOMPARE(klasser[0].toDouble(), 1.0);
        QCOMPARE(klasser[1].toDouble(), 11.0);
        // The start without a pvalue loses its old 9 and ends with NULL, while the other two are
        // classed as if it were not there.
        QVERIFY(klasser[2].isNull());
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
