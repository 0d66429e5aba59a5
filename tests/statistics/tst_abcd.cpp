/*
 * Seeds three races with seven starts in a test database, lets berakabcd group them into bands by
 * pvalue, and reads the stored rows back with laddaabcd. One database and one data module, made in
 * initTestCase, serve the whole run, and the band limits set there decide the expected counts. A
 * call of berakabcd replaces the rows of its own grouping letter, so the tests can follow one
 * another on the same table.
 */
#include "Abcd.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QtTest>

#include <memory>

// Winners and starts per ranking band A to D, by division, leg or equation key.
class TestAbcd : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    std::unique_ptr<Tdm> m_dm;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QStringList modeller(const char *typ) const
    {
        QStringList r;
        for (const AbcdRad &a : laddaabcd(db(), QLatin1Char(typ[0])))
            r << a.modell;
        return r;
    }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("abcd"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
            m_dm->beroende = 1;
            // The seeded pvalues fall clear of these limits: 1.0 and 1.5 land in A, 2.5 and 3.0 in
            // B, 5.0 in C and 7.0 in D. Moving a limit past one of them changes the counts
            // expected below.
            m_dm->lb1 = 0, m_dm->ub1 = 2, m_dm->lb2 = 2, m_dm->ub2 = 4, m_dm->lb3 = 4, m_dm->ub3 = 6, m_dm->lb4 = 6, m_dm->ub4 = 99;
            exec("INSERT INTO tvldag (id, datum, bana, typ) VALUES (1, '2024-03-02', 'S', 'V75'), (2, '2024-03-03', 'J', 'V65')");
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division, v75, v5) VALUES "
                 "(1, '2024-03-02', 'S', 1, 'A', 'K', 'B', 1, 0), (2, '2024-03-02', 'S', 2, 'V', 'M', 'G', 2, 0), "
                 "(3, '2024-03-03', 'J', 1, 'A', 'K', 'B', 0, 1)");
            // pvalue and rank; the winner first.
            const struct { int id, tvl; double pvalue; QVariant rank; const char *plac; } s[] = {
                {1, 1, 1.0, 1, "1"}, {2, 1, 3.0, 2, "2"}, {3, 1, 7.0, 3, "3"},
                {4, 2, 5.0, 10, "1"}, {5, 2, 1.5, 1, "2"},
                {6, 3, 2.5, QVariant(), "1"}, {7, 3, 1.0, 1, "4"}};
            for (const auto &x : s)
                exec("INSERT INTO prog (id, tvlid, spar, pvalue, `rank`, plac) VALUES (?, ?, 1, ?, ?, ?)",
                     {x.id, x.tvl, x.pvalue, x.rank, QString::fromLatin1(x.plac)});
        } catch (const DbError &e) {
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        m_dm.reset();
        m_t.reset();
    }

    void byDivision()
    {
        // A row of grouping A, which the run for D must leave alone; its id 40 also makes the
        // first new row 41.
        exec("INSERT INTO abcd (id, bongid, typ, modell) VALUES (40, 1, 'A', '9')");
        AbcdVal val;
        val.v75 = true;
        val.utanDatum = true;
        // Races 1 and 2 carry a v75 value and race 3 has 0, so divisions B and G give two rows.
        QCOMPARE(berakabcd(*m_dm, val), 2);
        const QList<AbcdRad> r = laddaabcd(db(), u'D');
        QCOMPARE(r.size(), 2);
        const AbcdRad &b = r.at(0);
        QCOMPARE(b.modell, QStringLiteral("B"));
        QCOMPARE(b.startera, 1);
        QCOMPARE(b.segrara, 1);
        QCOMPARE(b.starterb, 1);
        QCOMPARE(b.starterd, 1);
        // The one start in band A, pvalue 1.0, also won: 1 of 1 is 100.
        QCOMPARE(b.proca, 100);
        QCOMPARE(b.rank1, 1);
        QCOMPARE(b.id, 41); // after the highest id of the table
        const AbcdRad &g = r.at(1);
        QCOMPARE(g.segrarc, 1);
        QCOMPARE(g.rankovriga, 1); // ranked 10
        QCOMPARE(g.rank, 10);
        QCOMPARE(g.ranktal, 5);
        QCOMPARE(modeller("A"), QStringList{"9"}); // another grouping keeps its rows
        const QString forst = tableDigest(db(), {"abcd"});
        berakabcd(*m_dm, val);
        QCOMPARE(tableDigest(db(), {"abcd"}), forst);
    }

    void equationKeys_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("nycklar");
        // X keeps a position of the key and Z blanks it. Race 1 is A, K, B, S and gives AZBZ; race
        // 2 is V, M, G, S and gives VZGZ.
        QTest::newRow("XZXZ") << "XZXZ" << QStringList{"AZBZ", "VZGZ"};
        QTest::newRow("ZZZX") << "ZZZX" << QStringList{"ZZZS"};
    }
    void equationKeys()
    {
        QFETCH(QString, mask);
        QFETCH(QStringList, nycklar);
        AbcdVal val;
        val.typ = u'E';
        val.modell = mask;
        val.from = "2024-01-01";
        val.tom = "2024-12-31";
        berakabcd(*m_dm, val);
        QCOMPARE(modeller("E"), nycklar);
    }

    void v65AndV5Alone()
    {
        AbcdVal val;
        val.v75 = false;
        val.v65 = true;
        val.utanDatum = true;
        berakabcd(*m_dm, val);
        const QList<AbcdRad> r = laddaabcd(db(), u'D');
        QCOMPARE(r.size(), 1);
        // Race 3 alone is left, and its winner has pvalue 2.5, so band B.
        QCOMPARE(r.at(0).segrarb, 1);
        QCOMPARE(r.at(0).rank1 + r.at(0).rank2 + r.at(0).rankovriga, 0); // the winner has no rank
        val.v5 = true;
        QCOMPARE(berakabcd(*m_dm, val), 0);
    }

    void dependentVariableStored()
    {
        sparaberoende(*m_dm, 2);
        QCOMPARE(db().scalar("SELECT beroende FROM installning WHERE id = 1").toInt(), 2);
        QCOMPARE(m_dm->beroende, 2);
        // Puts back the 1 that initTestCase set.
        sparaberoende(*m_dm, 1);
    }
};

QTEST_GUILESS_MAIN(TestAbcd)
#include "tst_abcd.moc"
