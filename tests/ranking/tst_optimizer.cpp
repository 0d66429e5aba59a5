/*
 * Tests the equation optimiser from a single race's ranking up to whole multi-step runs. The small
 * tests build races in memory and check rank, averages and scores against worked figures. The
 * larger ones fill a test database from a seeded generator, store an equation and a list of test
 * variables, run the optimiser and read the result tables back. One database, data module and
 * fixed clock serve all the tests, so a test must lay its own rows first and put back any shared
 * setting it changes. The usual order is period, equation, test list, run, since creating a period
 * also empties the equation and result tables.
 */
#include "Clock.h"
#include "EquationMultiOptimizer.h"
#include "EquationOptimizer.h"
#include "OptimeringReferens.h"
#include "Progress.h"
#include "ServerFaults.h"
#include "TableCompare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>
#include <memory>

// A race of starts given as (placing, score); post = position.
struct LoppRad
{
    // Text, not a number, because the cases need placings such as "0", an empty string and "10" to
    // be told apart.
    QString plac;
    double poang;
    int odds = 0;
    int platsodds = 0;
};
// Makes QList<LoppRad> usable as a test data column. It has to stand at global scope, so the
// struct is kept out of the unnamed namespace below.
Q_DECLARE_METATYPE(LoppRad)

namespace {

// Turns the rows into a race and puts the scores in `poang`, index for index with the starts. The
// vector is cleared first, so one vector can be passed again for several races.
OptLopp lopp(int tvlid, const QList<LoppRad> &rader, std::vector<double> &poang)
{
    OptLopp l;
    l.tvlid = tvlid;
    poang.clear();
    // Start numbers follow the row order from 1, so the third row becomes spar 3.
    int spar = 0;
    for (const LoppRad &r : rader) {
        OptStart s;
        s.spar = ++spar;
        s.plac = r.plac;
        s.odds = r.odds;
        s.platsodds = r.platsodds;
        l.starter.push_back(s);
        poang.push_back(r.poang);
    }
    return l;
}

bool nara(long double a, long double b)
{
    const long double m = std::max(std::fabs(a), std::fabs(b));
    return m == 0 || std::fabs(a - b) <= 1e-9L * m;
}

} // namespace

// The optimiser: one race judged, averages over a selection, and the refit
// run with test variables against the plain refit of every candidate.
class TestOptimizer : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after the database so that it is destroyed before it, the same order as in
    // cleanupTestCase.
    std::unique_ptr<Tdm> m_dm;
    // Noon on 1 June 2024, later than all generated races; the longest period, 70 races, ends on
    // 11 March.
    FixedClock m_clock{QDateTime(QDate(2024, 6, 1), QTime(12, 0))};
    NullProgress m_progress;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v); }

    // A generated period: `lopp` races of 6..10 starts on consecutive days,
    // v1..v8 drawn; v3 negative now and then, v6 empty on one start in ten,
    // v7 on four in ten; v63 negative on one in five; some starts unplaced or
    // disqualified; one race without sums.
    void period(quint32 seed, int antalLopp)
    {
        // Clears the equations as well as the races, so an equation created before this call is
        // lost. The variab and installning tables are left alone, and changes to them last into
        // later tests.
        for (const char *t : {"tvl", "prog", "tvlsum", "tvlkva", "mlr", "mlrrad", "vinnare", "optvar", "optres", "optval"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // The data module outlives each period. Its two sum datasets are closed and its sum date
        // cleared, so that nothing held from the previous period is used with the new rows.
        m_dm->dstvlsum->close();
        m_dm->dsTvlKva->close();
        m_dm->summadatum.clear();
        // A fixed seed repeats the same period in each run. Adding, removing or moving a draw
        // shifts all later ones and so changes the data that the expected counts rest on.
        QRandomGenerator g(seed);
        int startid = 1;
        for (int l = 1; l <= antalLopp; ++l) {
            const QString div = QStringList{"1", "2", "X"}[g.bounded(3)];
            exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES (?, ?, 'S', 1, ?, 'M', ?)",
                 {l, QDate(2024, 1, 1).addDays(l).toString("yyyy-MM-dd"), g.bounded(2) ? "A" : "V", div});
            const int n = 6 + g.bounded(5);
            QList<int> plac;
            for (int i = 1; i <= n; ++i)
                plac << i;
            // Fisher-Yates shuffle: plac[i] ends up as the placing of start number i + 1, each
            // placing from 1 to n used once.
            for (int i = n - 1; i > 0; --i)
                plac.swapItemsAt(i, g.bounded(i + 1));
            for (int i = 0; i < n; ++i) {
                QString p = QString::number(plac[i]);
                // Only placings beyond 6 can turn into "0", so this step never removes a winner.
                // The next one can, as it marks any start in forty "d"; a race may then have no
                // start placed "1".
                if (plac[i] > 6 && g.bounded(3) == 0)
                    p = "0";
                if (g.bounded(40) == 0)
                    p = "d";
                // Strength from the drawn placing, 11 for the first down to 2 for the tenth. It
                // ties the variables to the result so the regression has something to find: v1 is
                // 55 to 84 for the winner and 10 to 39 for a tenth place. A start marked "0" or
                // "d" keeps the strength it was drawn with.
                const int kval = 12 - plac[i];
                // The values must follow the column order of the insert below. Both the braced
                // list and the chained << evaluate from left to right, which keeps the sequence of
                // draws well defined.
                QVariantList v{startid++, l, i + 1, p, g.bounded(200) + 10, g.bounded(60) + 10};
                v << kval * 5 + g.bounded(30) << g.bounded(90) + 1
                  << (g.bounded(12) == 0 ? -g.bounded(20) - 1 : kval * 3 + g.bounded(40)) << g.bounded(50) + kval
                  << g.bounded(70) << (g.bounded(10) == 0 ? QVariant() : QVariant(g.bounded(40) + kval * 2))
                  << (g.bounded(10) < 4 ? QVariant() : QVariant(g.bounded(30))) << g.bounded(25) + 1
                  << (g.bounded(5) == 0 ? -(g.bounded(300) + 1) : kval * 20 + g.bounded(100));
                exec("INSERT INTO prog (id, tvlid, spar, plac, v25, v28, v1, v2, v3, v4, v5, v6, v7, v8, v63) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                     v);
            }
            if (l != 5) {
                // Sums of absolute values, matching how a percent term takes its share in
                // procentUtanSumma, where -30 against a sum of 40 counts as 75 percent.
                exec("INSERT INTO tvlsum (id, s1, s4, s5, s8) SELECT tvlid, SUM(ABS(v1)), SUM(ABS(v4)), SUM(ABS(v5)), "
                     "SUM(ABS(v8)) FROM prog WHERE tvlid = ? GROUP BY tvlid",
                     {l});
                exec("INSERT INTO tvlkva (id, s1, s4, s5, s8) SELECT tvlid, SUM(v1 * v1), SUM(v4 * v4), SUM(v5 * v5), "
                     "SUM(v8 * v8) FROM prog WHERE tvlid = ? GROUP BY tvlid",
                     {l});
            }
        }
    }

    // Stores an equation and returns its id: a head, a constant row with varid 0, then the terms
    // in the order given. The head takes its typ from the module's current `beroende`, so that
    // must be set before the call.
    int ekvation(const QList<QPair<int, QString>> &termer, const QString &bort = "_")
    {
        const int id = m_dm->getlastmlrid() + 1;
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) "
             "VALUES (?, 1, ?, 'Z', 'Z', 'Z', 'Z', ?)",
             {id, m_dm->beroende, bort});
        // The last row id is asked for anew before each insert, because the insert before it has
        // just used up the previous number.
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, ?, 0, '_', 'A')",
             {m_dm->getlastmlrradid() + 1, id});
        for (const auto &[varid, proc] : termer)
            exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES (?, ?, ?, ?, 'A')",
                 {m_dm->getlastmlrradid() + 1, id, varid, proc});
        return id;
    }

    // Replaces the whole list of test variables, numbered from 1. A run may take variables out of
    // the list, so it has to be laid again before a second run that should see the same
    // candidates.
    void testlista(const QList<QPair<int, QString>> &lista)
    {
        exec("DELETE FROM optvar");
        int id = 0;
        for (const auto &[varid, proc] : lista)
            exec("INSERT INTO optvar (id, varid, proc) VALUES (?, ?, ?)", {++id, varid, proc});
    }

    // Gives each row as its values joined by "|", so whole tables can be compared as string lists.
    // An SQL null becomes "NULL" and is thereby kept apart from an empty string.
    QStringList tabell(const char *sql, const QVariantList &v = {}) const
    {
        QStringList ut;
        QSqlQuery q = db().exec(QLatin1String(sql), v);
        while (q.next()) {
            QStringList rad;
            for (int i = 0; i < q.record().count(); ++i)
                rad << (q.value(i).isNull() ? "NULL" : q.value(i).toString());
            ut << rad.join('|');
        }
        return ut;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Installed before the database and the module are created, so that they too are set up
        // under the fixed time.
        Clock::setInstance(&m_clock);
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("optimering"));
            exec("UPDATE installning SET beroende = 1, placvinnare = 1, plac = 9, ekvgrp = 1 WHERE id = 1");
            // The sign characters the tests count on: 3 and 4 expect a negative coefficient, 5 and
            // 8 a positive one, and 7 has an empty character.
            exec("UPDATE variab SET tkn = '+' WHERE id IN (1, 2, 5, 8)");
            exec("UPDATE variab SET tkn = '-' WHERE id IN (3, 4, 6, 63)");
            exec("UPDATE variab SET tkn = '' WHERE id = 7");
            m_dm = m_t->attachDataModule();
        } catch (const DbError &e) {
            // A database error becomes a failed initTestCase, upon which Qt Test runs none of the
            // test functions, so they never meet an unset module.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The module is attached to the database and goes first. The clock is taken out of use
        // last, since it is a member of this object and the global pointer must not outlive it.
        m_dm.reset();
        m_t.reset();
        Clock::setInstance(nullptr);
    }

    // A low score is a good one. The expected ranktal is the winner's distance to the best score
    // plus one, and for a candidate that is scaled by field size over the spread plus one: scores
    // 100, 103 and 105 with the winner at 103 give 4 * 3 / 6 = 2, while the stored kind keeps 4. A
    // winner level with the best has 1. The odds column is the winner's odds, whether or not it
    // was ranked first.
    void enLopp_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QList<LoppRad>>("rader");
        QTest::addColumn<double>("rank");
        QTest::addColumn<double>("ranktal");
        QTest::addColumn<int>("vinnare");
        QTest::addColumn<int>("odds");
        QTest::addColumn<int>("plats");
        QTest::addColumn<int>("platsodds");
        // Plain integers because the data column is an int; enLopp casts them back to the enum.
        const int K = int(OptUtvardering::Kandidat), L = int(OptUtvardering::Lagrad);
        QTest::newRow("best start won") << K << QList<LoppRad>{{"2", 104, 30, 12}, {"1", 101, 55, 14}, {"3", 109, 80, 20}}
                                        << 1.0 << 1.0 << 1 << 55 << 1 << 14;
        // A tie with the winner counts against it.
        QTest::newRow("two equal best, one won")
            << K << QList<LoppRad>{{"1", 101, 40, 11}, {"2", 101, 20, 13}, {"3", 107, 90, 30}} << 2.0 << 1.0 << 0 << 40
            << 0 << 0;
        QTest::newRow("no start placed first") << K << QList<LoppRad>{{"0", 101, 40, 11}, {"", 103, 20, 13}} << 0.0
                                               << 0.0 << 0 << 0 << 0 << 0;
        // The whole placing decides: a tenth place is no win and no place.
        QTest::newRow("tenth place ranked first")
            << K << QList<LoppRad>{{"10", 100, 40, 11}, {"2", 103, 20, 13}, {"1", 105, 70, 25}} << 3.0 << 6.0 / 6 * 3
            << 0 << 70 << 0 << 0;
        // A candidate's place is judged on its first rank alone: placed third it counts, with that
        // start's own place odds of 11.
        QTest::newRow("candidate: first rank third is a place")
            << K << QList<LoppRad>{{"3", 100, 40, 11}, {"1", 103, 20, 13}, {"2", 105, 70, 25}} << 2.0 << 4.0 * 3 / 6
            << 0 << 20 << 1 << 11;
        QTest::newRow("candidate: third rank second is none")
            << K << QList<LoppRad>{{"4", 100, 40, 11}, {"1", 103, 20, 13}, {"2", 105, 70, 25}} << 2.0 << 4.0 * 3 / 6
            << 0 << 20 << 0 << 0;
        // The stored kind looks at the first three ranks instead. Those placed "1" and "2" have
        // place odds 13 and 25, and their mean is the expected 19.
        QTest::newRow("stored: third rank second is a place")
            << L << QList<LoppRad>{{"4", 100, 40, 11}, {"1", 103, 20, 13}, {"2", 105, 70, 25}} << 2.0 << 4.0 << 0 << 20
            << 1 << 19;
        // The winner lies 10 above the best and is also the worst, so the scale gives 11 * 4 / 11
        // = 4, the number of starts.
        QTest::newRow("candidate: worst winner scores the field size")
            << K << QList<LoppRad>{{"2", 100, 40, 11}, {"3", 102, 20, 13}, {"5", 104, 30, 13}, {"1", 110, 70, 25}} << 4.0
            << 4.0 << 0 << 70 << 1 << 11;
    }
    void enLopp()
    {
        QFETCH(int, typ);
        QFETCH(QList<LoppRad>, rader);
        std::vector<double> poang;
        const OptLopp l = lopp(7, rader, poang);
        OptVinnare vunna;
        const OptLoppResultat r = ranktalberak(OptUtvardering(typ), poang, l, vunna);
        QTEST(r.dblrank, "rank");
        QTEST(r.dblranktal, "ranktal");
        QTEST(r.intvinnare, "vinnare");
        QTEST(r.intodds, "odds");
        QTEST(r.intplats, "plats");
        QTEST(r.intplatsodds, "platsodds");
        // The race must be entered in the collected wins exactly when the result says it was won;
        // 7 is the id given to the race above.
        QCOMPARE(vunna.lopp.contains(7), r.intvinnare == 1);
    }

    // Checks the averages over a list of race ids with one entry per start. The list 1, 1, 2, 2,
    // 1, 3, 3 falls into four runs of equal ids, so antlopp is 4 and race 1 enters the mean rank
    // twice, but it stands once among the wins.
    void snitt()
    {
        // Races 1 and 2 won by their first rank, race 3 not; race 1 is met
        // again after race 2 and counts once.
        std::vector<double> p;
        // The scores that lopp() writes to `p` are not used here, as snittberak works out its own
        // from the terms and the values set below.
        QHash<int, OptLopp> lopp_;
        lopp_[1] = lopp(1, {{"1", 100, 40, 12}, {"2", 104, 20, 10}}, p);
        lopp_[2] = lopp(2, {{"1", 100, 60, 14}, {"3", 102, 20, 10}}, p);
        lopp_[3] = lopp(3, {{"2", 100, 60, 14}, {"1", 102, 20, 10}}, p);
        lopp_[4] = lopp(4, {{"0", 100, 60, 14}, {"1", 102, 20, 10}}, p);
        // One term on v1 with coefficient 1 scores the starts by v1.
        OptKolumner kol;
        // -1 marks a variable without a column; variable 1 is read from index 0 of each start's
        // values.
        kol.fill(-1);
        kol[1] = 0;
        const QList<double> v1[] = {{0, 4}, {0, 2}, {0, 2}, {0, 2}};
        for (int i = 0; i < 4; ++i)
            for (std::size_t s = 0; s < lopp_[i + 1].starter.size(); ++s)
                lopp_[i + 1].starter[s].varden = {qint64(v1[i][qsizetype(s)])};
        const QList<EquationTerm> termer{{0, "_", 0, 0}, {1, "_", 0, 1}};
        // Hands out pointers into the hash. They stay valid because races 1 to 4 are all in place
        // and none is inserted during the calls.
        auto hamta = [&](int id) -> const OptLopp * { return &lopp_[id]; };

        OptVinnare vunna;
        const OptSnitt s = snittberak(OptUtvardering::Kandidat, {1, 1, 2, 2, 1, 3, 3}, termer, hamta, kol, vunna);
        QCOMPARE(s.antlopp, 4);
        QCOMPARE(s.sumvinnare, 2);
        // The mean over the two races won, (40 + 60) / 2. Race 1 counted twice would have given
        // 46.67.
        QCOMPARE(s.snittodds, 50.0);
        QCOMPARE(vunna.rader, (QList<QPair<int, int>>{{1, 1}, {2, 1}}));
        QCOMPARE(s.rank, (1 + 1 + 1 + 2) / 4.0);
        // The first rank is placed "1" in races 1 and 2 and "2" in race 3, so all four runs give a
        // place.
        QCOMPARE(s.antplats, 4);

        // Nothing won, nothing placed: both odds figures 0.
        OptVinnare inga;
        // In race 4 the first rank has placing "0" and the winner comes second. With nothing to
        // average, both odds must be 0 and not the result of a division by zero.
        const OptSnitt t = snittberak(OptUtvardering::Kandidat, {4}, termer, hamta, kol, inga);
        QCOMPARE(t.antlopp, 1);
        QCOMPARE(t.sumvinnare, 0);
        QCOMPARE(t.snittodds, 0.0);
        QCOMPARE(t.antplats, 0);
        QCOMPARE(t.platsodds, 0.0);
    }

    // Works through the score of a start. It is 100 plus the constant's 50, plus coefficient times
    // (value - mean) for each term, with the value taken without its sign: 100 + 50 + (10 - 1) =
    // 159 and 100 + 50 + (30 - 1) = 179.
    void procentUtanSumma()
    {
        OptKolumner kol;
        kol.fill(-1);
        kol[4] = 0;
        OptLopp l;
        l.starter.resize(2);
        l.starter[0].varden = {10};
        l.starter[1].varden = {-30};
        l.sums.harSumma = true;
        // The race has sums, but the one for variable 4 is zero. The percent term must then add
        // nothing, rather than divide by zero or count as 0 percent, which would add (0 - 20) * 2.
        l.sums.summa[4] = 0;
        const QList<EquationTerm> termer{{0, "_", 50, 0}, {4, "P", 20, 2}, {4, "_", 1, 1}};
        QCOMPARE(optpoang(termer, l, kol), (std::vector<double>{159, 179}));
        // With a sum of 40 the shares are 25 and 75 percent, which gives 169 and 289.
        l.sums.summa[4] = 40;
        QCOMPARE(optpoang(termer, l, kol), (std::vector<double>{159 + (25 - 20) * 2.0, 179 + (75 - 20) * 2.0}));
    }

    // The fast run and the plain refit of every candidate store the same rows.
    void motReferens_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QString>("bort");
        QTest::addColumn<int>("beroende");
        QTest::newRow("a") << 11u << "_" << 1;
        QTest::newRow("b, class X left out") << 12u << "x" << 1;
        QTest::newRow("c, time") << 13u << "_" << 2;
    }
    void motReferens()
    {
        QFETCH(quint32, seed);
        QFETCH(QString, bort);
        QFETCH(int, beroende);
        // Set before the equation is created, since ekvation() stores it in the head.
        m_dm->beroende = beroende;
        period(seed, 70);
        // Gives all starts a tidsplac from 1 to 9 by their id, unrelated to the drawn strength.
        exec("UPDATE prog SET tidsplac = id MOD 9 + 1");
        const int mlrid = ekvation({{1, "_"}, {202, "_"}, {4, "P"}, {63, "_"}}, bort);
        // A mix of plain and percent terms and of varids above 200. It includes variable 5 in both
        // forms and variable 1 in percent, although the equation already holds variable 1.
        const QList<QPair<int, QString>> lista{{1, "P"}, {3, "_"}, {5, "_"}, {5, "P"}, {6, "_"},
                                                {6, "P"}, {7, "_"}, {208, "_"}, {205, "P"}, {2, "P"}};
        OptKorning k;
        k.mlrid = mlrid;
        k.from = "2024-01-01";
        k.tom = "2024-12-31";
        k.bortdivision = bort;

        QList<OptResultat> res;
        QList<QStringList> optres, vinnare, optvar;
        for (const OptKalla &kalla : {OptKalla(snabbaObservationer), OptKalla(OptimeringReferens::skapa)}) {
            // Laid again for the second source, because the first run has already removed
            // candidates from the table.
            testlista(lista);
            EquationOptimizer opt(*m_dm, m_progress, kalla);
            res << opt.berakna(k);
            // Only texts and counts are read here, as they must agree exactly. The calculated
            // figures are compared further down with a tolerance, since the two sources reach them
            // by different routes.
            optres << tabell("SELECT id, varid, proc, sign, antvinnare, antlopp, antplats FROM optres ORDER BY id");
            vinnare << tabell("SELECT tvlid, spar FROM vinnare WHERE mlrid = ? ORDER BY tvlid", {mlrid});
            optvar << tabell("SELECT id, varid, proc FROM optvar ORDER BY id");
        }
        // Put back before the first comparison: a failing QCOMPARE returns at once and would leave
        // the shared module on the wrong value for the tests that follow.
        m_dm->beroende = 1;
        QCOMPARE(optres[0], optres[1]);
        QCOMPARE(vinnare[0], vinnare[1]);
        QCOMPARE(optvar[0], optvar[1]);
        const OptResultat &a = res[0], &b = res[1];
        QCOMPARE(a.totantal, b.totantal);
        // Must hold before the loop, which uses one index for both lists.
        QCOMPARE(a.kandidater.size(), b.kandidater.size());
        QCOMPARE(a.meddelanden, b.meddelanden);
        int utvarderade = 0, forFa = 0;
        for (int i = 0; i < a.kandidater.size(); ++i) {
            const OptKandidat &x = a.kandidater[i], &y = b.kandidater[i];
            QCOMPARE(x.var.varid, y.var.varid);
            QCOMPARE(x.antal, y.antal);
            QCOMPARE(x.forFa, y.forFa);
            QCOMPARE(x.fit.ok, y.fit.ok);
            QCOMPARE(x.sign, y.sign);
            // The figures of a fit are compared only where it succeeded; that both sources agree
            // on success is checked just above.
            if (x.fit.ok) {
                QVERIFY(nara(x.fit.fvalue, y.fit.fvalue));
                for (const auto &[u, v] : {std::pair{&x.fit.b, &y.fit.b}, {&x.fit.medel, &y.fit.medel},
                                            {&x.fit.se, &y.fit.se}, {&x.fit.t, &y.fit.t}})
                    for (std::size_t j = 0; j < u->size(); ++j)
                        QVERIFY2(nara((*u)[j], (*v)[j]), qPrintable(QString("candidate %1 column %2").arg(i).arg(j)));
            }
            QCOMPARE(x.utvarderad, y.utvarderad);
            utvarderade += x.utvarderad;
            forFa += x.forFa;
            // The tolerance is relative but never below 1e-9, so the zero averages of a candidate
            // that was not evaluated also compare well.
            QVERIFY(std::fabs(x.snitt.rank - y.snitt.rank) <= 1e-9 * std::max(1.0, y.snitt.rank));
            QVERIFY(std::fabs(x.snitt.ranktal - y.snitt.ranktal) <= 1e-9 * std::max(1.0, y.snitt.ranktal));
            QCOMPARE(x.snitt.snittodds, y.snitt.snittodds);
            QCOMPARE(x.snitt.platsodds, y.snitt.platsodds);
        }
        // The period has candidates of each kind: evaluated, too sparse, and
        // one (v1 in percent) dropped since the equation holds v1.
        QVERIFY(utvarderade > 0);
        QCOMPARE(forFa, 1);
        QVERIFY(!optvar[0].contains("1|1|P"));
    }

    // A variable with too few values is reported with its count and taken out of the test list,
    // and it leaves no result row. The other candidate goes through as usual.
    void forFaVarden()
    {
        period(21, 40);
        const int mlrid = ekvation({{1, "_"}, {4, "_"}});
        testlista({{7, "_"}, {5, "_"}});
        OptKorning k{mlrid, "2024-01-01", "2024-12-31", "_", false, true};
        EquationOptimizer opt(*m_dm, m_progress);
        const OptResultat r = opt.berakna(k);
        QCOMPARE(r.kandidater.size(), 2);
        // Variable 7 stands first in the test list but is expected second among the candidates,
        // after 5.
        const OptKandidat &sju = r.kandidater[1];
        QCOMPARE(sju.var.varid, 7);
        QVERIFY(sju.forFa);
        QVERIFY(r.meddelanden.contains(QStringLiteral(" 7 _ För få värden (%1)").arg(sju.antal)));
        QCOMPARE(tabell("SELECT varid FROM optvar"), QStringList{"5"});
        QCOMPARE(tabell("SELECT varid FROM optres WHERE mlrid = ?", {mlrid}), QStringList{"5"});
    }

    // The sign of a test variable against its sign character: "+" needs a
    // positive coefficient, any other (empty too) a negative one; a wrong
    // sign stores no averages.
    void tecken()
    {
        period(31, 60);
        const int mlrid = ekvation({{1, "_"}});
        // v4 falls with the placing's number, so its coefficient is negative.
        testlista({{4, "_"}});
        OptKorning k{mlrid, "2024-01-01", "2024-12-31", "_", false, true};
        for (const char *tkn : {"+", "-", ""}) {
            // The test list is not laid again between the rounds: the variable stays in it even
            // after the round where its sign is wrong.
            exec("UPDATE variab SET tkn = ? WHERE id = 4", {QString::fromLatin1(tkn)});
            EquationOptimizer opt(*m_dm, m_progress);
            const OptResultat r = opt.berakna(k);
            QCOMPARE(r.kandidater.size(), 1);
            const bool ratt = QByteArray(tkn) != "+";
            QCOMPARE(r.kandidater[0].sign, QStringLiteral("-"));
            QCOMPARE(r.kandidater[0].rattTecken, ratt);
            QCOMPARE(scalar("SELECT sign FROM optres WHERE mlrid = ?", {mlrid}).toString(), QStringLiteral("-"));
            // The result row is written in all three rounds, but with a wrong sign its antlopp is
            // null and no wins are stored.
            QCOMPARE(scalar("SELECT antlopp FROM optres WHERE mlrid = ?", {mlrid}).isNull(), !ratt);
            QCOMPARE(scalar("SELECT COUNT(*) FROM vinnare WHERE mlrid = ?", {mlrid}).toInt() > 0, ratt);
        }
        // The variab table is not reset by period(), so the character from initTestCase is
        // restored for later tests.
        exec("UPDATE variab SET tkn = '-' WHERE id = 4");
    }

    // The equation alone: its automatic rows take the fit's figures, a manual
    // row keeps its own, the head its F value and evaluation.
    void enbartEkvation()
    {
        period(41, 60);
        const int mlrid = ekvation({{1, "_"}, {5, "P"}});
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) VALUES (?, ?, 8, '_', 0.5, 'M')",
             {m_dm->getlastmlrradid() + 1, mlrid});
        // An empty test list is what makes the run refit and evaluate the equation itself.
        testlista({});
        OptKorning k{mlrid, "2024-01-01", "2024-12-31", "_", false, true};
        EquationOptimizer opt(*m_dm, m_progress);
        const OptResultat r = opt.berakna(k);
        QVERIFY(r.enbartEkvation);
        QCOMPARE(r.status, OptResultat::Klar);

        OptUrval u;
        u.from = k.from;
        u.tom = k.tom;
        // The same terms and dates are fitted independently by the reference, with no candidates
        // given; -1 asks for the fit of the equation alone.
        OptimeringReferens ref(*m_dm, u, opt.termer(mlrid), {});
        const OptFit f = ref.passa(-1);
        QVERIFY(f.ok);
        QCOMPARE(scalar("SELECT antal FROM mlr WHERE id = ?", {mlrid}).toInt(), f.antal);
        QVERIFY(nara(scalar("SELECT fvarde FROM mlr WHERE id = ?", {mlrid}).toDouble(), f.fvalue));
        // Index 0 of the fit is the constant and the terms follow in equation order, so variable 1
        // is at index 1 and variable 5 at index 2.
        QVERIFY(nara(scalar("SELECT bvarde FROM mlrrad WHERE mlrid = ? AND varid = 1", {mlrid}).toDouble(), f.b[1]));
        QVERIFY(nara(scalar("SELECT bvarde FROM mlrrad WHERE mlrid = ? AND varid = 5", {mlrid}).toDouble(), f.b[2]));
        QCOMPARE(scalar("SELECT bvarde FROM mlrrad WHERE mlrid = ? AND varid = 8", {mlrid}).toDouble(), 0.5);
        QVERIFY(nara(scalar("SELECT medel FROM mlrrad WHERE mlrid = ? AND varid = 0", {mlrid}).toDouble(), f.medel[0]));
        QCOMPARE(scalar("SELECT antlopp FROM mlr WHERE id = ?", {mlrid}).toInt(), r.snitt.antlopp);
        // The head's bortfall holds the number of races won, and the rows in vinnare must add up
        // to the same figure. The valjbasta cases below set this column themselves.
        QCOMPARE(scalar("SELECT bortfall FROM mlr WHERE id = ?", {mlrid}).toInt(), r.snitt.sumvinnare);
        QCOMPARE(scalar("SELECT COUNT(*) FROM vinnare WHERE mlrid = ?", {mlrid}).toInt(), r.snitt.sumvinnare);
        // Without this the equalities above could hold simply because nothing was evaluated.
        QVERIFY(r.snitt.antlopp > 0);
    }
    // The choice of a step from the rows of the last test run.
    void valjbasta_data()
    {
        QTest::addColumn<int>("metod");
        QTest::addColumn<int>("bortfall");
        QTest::addColumn<bool>("taBort");
        // varid|proc|sign|fvarde|rank|ranktal|antvinnare|antplats ("" = empty)
        QTest::addColumn<QStringList>("rader");
        QTest::addColumn<int>("vald");
        QTest::addColumn<QStringList>("kvar_"); // optvar afterwards, "varid|proc"
        // Variable 3 has the higher F value, but its sign "+" goes against its character "-", and
        // its figures are empty as after a run that did not evaluate it.
        const QStringList tva{"3|_|+|50|||||", "5|_|+|40|2.5|3|6|9"};
        QTest::newRow("F, no races won: the highest F even with a wrong sign")
            << 1 << 0 << false << tva << 3 << QStringList{"3|_", "5|_"};
        QTest::newRow("F: a wrong sign passed over") << 1 << 4 << false << tva << 5 << QStringList{"3|_", "5|_"};
        QTest::newRow("mean rank: rows without figures first, the first evaluated wins")
            << 2 << 4 << false << QStringList{"3|_|+|50|||||", "5|_|+|40|2.5|3|6|9", "8|_|+|30|2.1|3|6|9"} << 8
            << QStringList{"3|_", "5|_", "8|_"};
        // An empty sign character and a positive coefficient: right sign by
        // the character rule, yet never evaluated.
        QTest::newRow("mean rank: an unevaluated row is no best")
            << 2 << 4 << false << QStringList{"7|_|+|50|||||", "5|_|+|40|2.5|3|6|9"} << 5 << QStringList{"5|_", "7|_"};
        // Variables 5 and 8 both have 10 wins, so F decides, 60 against 40. Variable 1 has the
        // highest F of all, 70, but only 9 wins.
        QTest::newRow("winners: equal counts go by F")
            << 4 << 4 << false << QStringList{"5|_|+|40|2|3|10|9", "8|_|+|60|2|3|10|9", "1|_|+|70|2|3|9|9"} << 8
            << QStringList{"1|_", "5|_", "8|_"};
        QStringList atta;
        QStringList alla;
        for (int i = 0; i < 8; ++i) {
            const int varid = QList<int>{1, 2, 5, 8, 201, 202, 205, 208}[i];
            // Both figures fall along the list: variable 1 gets F 50 and 8 wins, 208 gets F 43 and
            // 1 win. The two last, 205 and 208, are therefore the weakest.
            atta << QStringLiteral("%1|_|+|%2|2|3|%3|9").arg(varid).arg(50 - i).arg(8 - i);
            alla << QStringLiteral("%1|_").arg(varid);
        }
        QStringList utanTva = alla;
        utanTva.removeAll("205|_");
        utanTva.removeAll("208|_");
        // The chosen variable is still in optvar afterwards; the choice itself removes only its
        // row in optres.
        QTest::newRow("eight candidates, two steps: the two weakest dropped") << 4 << 4 << false << atta << 1 << utanTva;
        // The equation in this test holds variable 4, so its square 204 stays in the list despite
        // the wrong sign, while 3 and 206 go. Even so 204 is not chosen: 5 wins with 7 races
        // against its 8.
        QTest::newRow("wrong signs dropped, but not the square of a term")
            << 4 << 4 << true << QStringList{"3|_|+|40|2|3|10|9", "206|_|+|40|2|3|9|9", "204|_|+|40|2|3|8|9", "5|_|+|40|2|3|7|9"}
            << 5 << QStringList{"204|_", "5|_"};
    }
    void valjbasta()
    {
        QFETCH(int, metod);
        QFETCH(int, bortfall);
        QFETCH(bool, taBort);
        QFETCH(QStringList, rader);
        for (const char *t : {"mlr", "mlrrad", "optvar", "optres"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        const int mlrid = ekvation({{4, "_"}});
        // Stands in for an earlier evaluation of the equation; 0 is the case where no races were
        // won.
        exec("UPDATE mlr SET bortfall = ? WHERE id = ?", {bortfall, mlrid});
        int id = 0;
        for (const QString &r : rader) {
            const QStringList f = r.split('|');
            // An empty field is stored as null, not 0, which is how a row that was never evaluated
            // is recognised.
            auto tal = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t.toDouble()); };
            ++id;
            exec("INSERT INTO optvar (id, varid, proc) VALUES (?, ?, ?)", {id, f[0].toInt(), f[1]});
            exec("INSERT INTO optres (id, mlrid, varid, proc, sign, fvarde, rank, ranktal, antvinnare, antplats, antlopp) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {id, mlrid, f[0].toInt(), f[1], f[2], tal(f[3]), tal(f[4]), tal(f[5]), tal(f[6]), tal(f[7]),
                  f[4].isEmpty() ? QVariant() : QVariant(20)});
        }
        EquationMultiOptimizer multi(*m_dm, m_progress);
        const EquationMultiOptimizer::Val v = multi.valjbasta(mlrid, MultiVal{metod, 2, taBort});
        QVERIFY(v.finns);
        QTEST(v.var.varid, "vald");
        QStringList kvar = tabell("SELECT varid, proc FROM optvar");
        QFETCH(QStringList, kvar_);
        // Both lists are sorted as text because the order of the rows in optvar is not part of
        // what is tested.
        kvar.sort();
        kvar_.sort();
        QCOMPARE(kvar, kvar_);
        QCOMPARE(scalar("SELECT COUNT(*) FROM optres WHERE mlrid = ? AND varid = ?", {mlrid, v.var.varid}).toInt(), 0);
    }

    // Whole runs: the mean score method never stops early; an equation of
    // only its constant numbers its steps from 1.
    void multioptimering_data()
    {
        QTest::addColumn<int>("metod");
        QTest::addColumn<bool>("baraKonstant");
        QTest::addColumn<int>("forstaNr");
        QTest::newRow("mean score, two steps") << 3 << false << 2;
        QTest::newRow("constant only, winners") << 4 << true << 1;
    }
    void multioptimering()
    {
        QFETCH(int, metod);
        QFETCH(bool, baraKonstant);
        period(51, 60);
        const int mlrid = baraKonstant ? ekvation({}) : ekvation({{1, "_"}});
        // A row left from earlier, with a number out of sequence. An equation with a term keeps
        // it, one with only its constant has it cleared, and in neither case may the numbering
        // continue from 9.
        exec("INSERT INTO optval (mlrid, nr, varid) VALUES (?, 9, 1)", {mlrid});
        testlista({{4, "_"}, {5, "_"}, {2, "_"}, {8, "P"}});
        OptKorning k{mlrid, "2024-01-01", "2024-12-31", "_", false, true};
        EquationMultiOptimizer multi(*m_dm, m_progress);
        MultiResultat r;
        try {
            r = multi.kor(k, MultiVal{metod, 2, false});
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        // With the other method the run may end before its second step, so for that one only a
        // first step is required.
        if (metod == 3) {
            QVERIFY(!r.samre);
            QCOMPARE(r.steg.size(), 2);
        }
        QVERIFY(!r.steg.isEmpty());
        QTEST(r.steg[0].nr, "forstaNr");
        // The constant, the term if there was one, and one row per step taken: two steps from
        // variable 1 give 2 + 2 = 4.
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlrrad WHERE mlrid = ?", {mlrid}).toInt(),
                 (baraKonstant ? 1 : 2) + int(r.steg.size()));
        QCOMPARE(scalar("SELECT COUNT(*) FROM optval WHERE mlrid = ?", {mlrid}).toInt(),
                 (baraKonstant ? 0 : 1) + int(r.steg.size()));
        const MultiSteg &s = r.steg.last();
        // The last step's row and the equation's head must tell of the same final equation, so
        // their counts of races won agree.
        QCOMPARE(scalar("SELECT vinnare FROM optval WHERE mlrid = ? AND nr = ?", {mlrid, s.nr}).toInt(),
                 scalar("SELECT bortfall FROM mlr WHERE id = ?", {mlrid}).toInt());
        QVERIFY(scalar("SELECT fvarde FROM mlr WHERE id = ?", {mlrid}).toDouble() > 0);
    }

    // Stopped by the user (the progress answers false from its `stopp`-th
    // advance, one per candidate tried; the first step tries four): the step
    // under way chose from a part of the candidates only, so it writes
    // nothing, and no later step runs. The steps done before stay.
    void multioptimeringStoppad_data()
    {
        QTest::addColumn<int>("stopp");
        QTest::addColumn<int>("steg");
        // The first step uses advances 1 to 4, so a stop at 5 falls on the second step's first
        // candidate and a stop at 6 on its next.
        QTest::newRow("in the first step") << 1 << 0;
        QTest::newRow("at the first candidate of the second step") << 5 << 1;
        QTest::newRow("in the middle of the second step") << 6 << 1;
    }
    void multioptimeringStoppad()
    {
        QFETCH(int, stopp);
        period(51, 60);
        const int mlrid = ekvation({{1, "_"}});
        testlista({{4, "_"}, {5, "_"}, {2, "_"}, {8, "P"}});
        OptKorning k{mlrid, "2024-01-01", "2024-12-31", "_", false, true};
        const auto tabeller = {"mlr", "mlrrad", "optval", "vinnare", "optvar", "optres"};
        QString vidStopp;
        // The digest of the six tables is taken at the very moment of the stop, so comparing it
        // after the run shows whether anything was written later.
        StopAt progress(stopp, [&] { vidStopp = tableDigest(db(), tabeller); });
        EquationMultiOptimizer multi(*m_dm, progress);
        MultiResultat r;
        try {
            // The mean score method never ends early by itself.
            r = multi.kor(k, MultiVal{3, 3, false});
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        QVERIFY(r.avbruten);
        // A stop by the user must not be reported as a worse result or as a lack of candidates.
        QVERIFY(!r.samre && !r.slutPaKandidater);
        QTEST(int(r.steg.size()), "steg");
        // No further candidate may be tried once the progress has answered false.
        QCOMPARE(progress.advanced(), stopp);
        // Makes sure the callback ran, so that the comparison below is against a real digest.
        QVERIFY(!vidStopp.isEmpty());
        QCOMPARE(tableDigest(db(), tabeller), vidStopp);
        // The constant and variable 1 from the start, plus one row for each finished step. No
        // optval row was planted here, so that table holds the finished steps alone.
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlrrad WHERE mlrid = ?", {mlrid}).toInt(), 2 + int(r.steg.size()));
        QCOMPARE(scalar("SELECT COUNT(*) FROM optval WHERE mlrid = ?", {mlrid}).toInt(), int(r.steg.size()));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestOptimizer)
#include "tst_optimizer.moc"
