/*
 * Runs the equation-editing functions against a scratch database and checks the rows they leave in
 * mlr, the equation heads, and mlrrad, their terms. The variable catalogue variab is filled once,
 * while init brings both equation tables back to a single head with id 1 before each data row, so
 * the ids of new heads can be foretold. A function ending in _data lists the cases and the test of
 * the same name reads them with QFETCH. The sign and band checks pass plain values and read no
 * table.
 */
#include "EquationEditing.h"
#include "EquationReportData.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

// What the regression window does to stored equations: terms added and
// removed, heads made, the significance bands and the race check's columns.
class TestEquationEditing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Made from m_t and declared after it, so it is also destroyed first if cleanupTestCase has
    // not released it.
    std::unique_ptr<Tdm> m_dm;

    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    // toInt turns a NULL result into 0, so a 0 from here does not tell an empty value from a real
    // zero.
    int antal(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v).toInt(); }

private Q_SLOTS:
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ekvredigering"));
            m_dm = m_t->attachDataModule();
            exec("DELETE FROM variab");
            // The tests lean on these exact rows. Variable 1 expects a plus, 2 a minus and 3 has
            // no expected sign, which decides what removingTerms keeps; 4 has a space and
            // backticks in its name and 12 is used both raw and squared, which checkColumns needs.
            exec("INSERT INTO variab (id, namn, tkn) VALUES (1, 'Startpoäng', '+'), (2, 'Seger%', '-'), (3, 'Streck', ''), "
                 "(4, 'Häst `nr` 1', '+'), (12, 'Intjänat', '+')");
        } catch (const DbError &e) {
            // A failure in initTestCase makes QtTest skip the test functions, so none of them runs
            // with an empty m_t or m_dm.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    void cleanupTestCase()
    {
        // The data module was attached to the test database and has to go before it.
        m_dm.reset();
        m_t.reset();
    }
    void init()
    {
        // These two match ekvgrp and typ of the head inserted below, and newHead expects a new
        // head to carry the same pair.
        m_dm->ekvgrp = 1;
        m_dm->beroende = 1;
        exec("DELETE FROM mlr");
        exec("DELETE FROM mlrrad");
        // Head 1 is the one existing equation in each case. An underscore in bortdivision means
        // that no classes are left out, the form nytthuvud also stores for an empty text.
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, bortdivision) VALUES "
             "(1, 1, 1, 'A', 'K', '1', 'S', '_')");
    }

    void addingTerms_data()
    {
        QTest::addColumn<QList<int>>("varid");
        QTest::addColumn<QList<bool>>("procent");
        QTest::addColumn<QList<bool>>("tillagd");
        QTest::addColumn<int>("rader"); // term rows afterwards, the constant row included
        // rader is one constant row plus the terms accepted. Variable 5 twice as a percentage
        // gives 1 + 1 = 2 rows, while raw and percentage forms differ and give 1 + 2 = 3. The
        // number 205 is the square of variable 5 and counts as a term of its own.
        QTest::newRow("samma i procentform två gånger") << QList<int>{5, 5} << QList<bool>{true, true}
                                                        << QList<bool>{true, false} << 2;
        QTest::newRow("rå och procentform är två termer") << QList<int>{5, 5} << QList<bool>{false, true}
                                                          << QList<bool>{true, true} << 3;
        QTest::newRow("samma råa två gånger") << QList<int>{5, 5} << QList<bool>{false, false}
                                              << QList<bool>{true, false} << 2;
        QTest::newRow("variabel och dess kvadrat") << QList<int>{5, 205} << QList<bool>{false, false}
                                                   << QList<bool>{true, true} << 3;
    }
    void addingTerms()
    {
        QFETCH(QList<int>, varid);
        QFETCH(QList<bool>, procent);
        QFETCH(QList<bool>, tillagd);
        QFETCH(int, rader);
        // The calls must run in order, since the second is judged against what the first one
        // stored.
        for (int i = 0; i < varid.size(); ++i)
            QCOMPARE(laggtillterm(*m_dm, 1, varid[i], procent[i]) == TermTillagg::Tillagd, tillagd[i]);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 1"), rader);
        // The constant row came with the first term, once.
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 1 AND varid = 0 AND proc = '_'"), 1);
        // Terms added this way are marked "A", not the "M" of a hand-entered one. The constant row
        // has varid 0 and falls outside the count, hence rader - 1.
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 1 AND varid > 0 AND manuell = 'A'"), rader - 1);
    }

    void newHead_data()
    {
        // An empty fel means that the head is accepted; the trailing space in the refusals is part
        // of the text compared. The last row repeats the keys of head 1 but leaves out other
        // classes, which is enough to make it a different equation.
        QTest::addColumn<QStringList>("nycklar");
        QTest::addColumn<QString>("bort");
        QTest::addColumn<QString>("fel");
        QTest::newRow("ny") << QStringList{"V", "M", "Z", "Z"} << "" << "";
        QTest::newRow("tom nyckel") << QStringList{"V", " ", "Z", "Z"} << "" << "Urvalsuppgifter måste anges ";
        QTest::newRow("finns redan") << QStringList{"A", "K", "1", "S"} << "" << "Ekvationen finns redan ";
        QTest::newRow("andra borttagna klasser") << QStringList{"A", "K", "1", "S"} << "u,v" << "";
    }
    void newHead()
    {
        QFETCH(QStringList, nycklar);
        QFETCH(QString, bort);
        QFETCH(QString, fel);
        // Starting at -1 shows that a refusal writes 0 to id and does not merely leave it alone.
        int id = -1;
        QCOMPARE(nytthuvud(*m_dm, nycklar[0], nycklar[1], nycklar[2], nycklar[3], bort, id), fel);
        // Head 1 from init is included, so an accepted head makes two and a refused one leaves
        // one.
        QCOMPARE(antal("SELECT COUNT(*) FROM mlr"), fel.isEmpty() ? 2 : 1);
        if (!fel.isEmpty()) {
            QCOMPARE(id, 0);
            return;
        }
        QCOMPARE(id, 2);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 2 AND varid = 0"), 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlr WHERE id = 2 AND ekvgrp = 1 AND typ = 1 AND dagensdatum = 1 "
                       "AND berakfromdatum = '1994-01-01'"),
                 1);
        // The class list is stored in upper case, "u,v" becoming "U,V".
        QCOMPARE(db().scalar("SELECT bortdivision FROM mlr WHERE id = 2").toString(), bort.isEmpty() ? "_" : "U,V");
    }

    void deletingHeadTakesItsTerms()
    {
        laggtillterm(*m_dm, 1, 1, false);
        taborthuvud(*m_dm, 1);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlr"), 0);
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad"), 0);
    }

    // A head the table will not let go keeps its terms: the two go together or not at all.
    void headRefusedKeepsItsTerms()
    {
        laggtillterm(*m_dm, 1, 1, false);
        // The trigger makes the delete of the head fail. If the terms were removed before that
        // point, taborthuvud has to bring them back.
        db().execDirect("CREATE TRIGGER nekas BEFORE DELETE ON mlr FOR EACH ROW "
                        "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'raden nekas'");
        QString fel;
        try {
            taborthuvud(*m_dm, 1);
        } catch (const DbError &e) {
            fel = e.text();
        }
        // The trigger is dropped before the first check, because a failing QVERIFY2 returns at
        // once and a trigger left behind would make the DELETE FROM mlr in init fail for the tests
        // that follow.
        db().execDirect("DROP TRIGGER nekas");
        QVERIFY2(fel.contains(QStringLiteral("raden nekas")), qPrintable(fel));
        QCOMPARE(antal("SELECT COUNT(*) FROM mlr"), 1);
        // Two rows are the constant and variable 1, both stored by the single laggtillterm call.
        QCOMPARE(antal("SELECT COUNT(*) FROM mlrrad WHERE mlrid = 1"), 2);
    }

    void termStays_data()
    {
        // The constant and hand-entered terms stay whatever their coefficient. Other terms stay
        // when the coefficient has the expected sign, so 0.5 with "+" stays and -0.5 goes; a zero
        // coefficient or a missing expected sign means removal. Text after the sign is ignored,
        // "+x" counting as a plus.
        QTest::addColumn<int>("varid");
        QTest::addColumn<QString>("manuell");
        QTest::addColumn<double>("bvarde");
        QTest::addColumn<QString>("tkn");
        QTest::addColumn<bool>("stannar");
        QTest::newRow("konstant") << 0 << "A" << -1.0 << "+" << true;
        QTest::newRow("plus, positiv") << 1 << "A" << 0.5 << "+" << true;
        QTest::newRow("plus, negativ") << 1 << "A" << -0.5 << "+" << false;
        QTest::newRow("minus, negativ") << 2 << "A" << -0.5 << "-" << true;
        QTest::newRow("minus, positiv") << 2 << "A" << 0.5 << "-" << false;
        QTest::newRow("handinmatad med fel tecken") << 1 << "M" << -0.5 << "+" << true;
        QTest::newRow("utan förväntat tecken") << 3 << "A" << 0.5 << "" << false;
        QTest::newRow("noll med plus") << 1 << "A" << 0.0 << "+" << false;
        QTest::newRow("tecken med text efter") << 1 << "A" << 0.5 << "+x" << true;
    }
    void termStays()
    {
        QFETCH(int, varid);
        QFETCH(QString, manuell);
        QFETCH(double, bvarde);
        QFETCH(QString, tkn);
        QFETCH(bool, stannar);
        QCOMPARE(termstannar(varid, manuell, bvarde, tkn), stannar);
    }

    void removingTerms_data()
    {
        QTest::addColumn<bool>("enbartFelTecken");
        QTest::addColumn<QList<int>>("kvar");
        QTest::newRow("Alla") << false << QList<int>{0};
        // 1 right sign, 202 squared term judged by variable 2's "-", 2 manual.
        QTest::newRow("Enbart med fel tecken") << true << QList<int>{0, 1, 2, 202};
    }
    void removingTerms()
    {
        QFETCH(bool, enbartFelTecken);
        QFETCH(QList<int>, kvar);
        // When just wrong signs are removed, 12 goes because -0.25 contradicts its plus, 201
        // because -3 is judged by the plus of variable 1, and 3 because it has no expected sign.
        // Removing all takes the manual row too and leaves the constant.
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, bvarde, manuell) VALUES "
             "(1, 1, 0, '_', NULL, 'A'), (2, 1, 1, '_', 0.25, 'A'), (3, 1, 12, '_', -0.25, 'A'), "
             "(4, 1, 2, '_', 0.5, 'M'), (5, 1, 3, '_', 0.5, 'A'), (6, 1, 202, 'P', -0.1, 'A'), (7, 1, 201, '_', -3, 'A')");
        tabortvariabler(*m_dm, 1, enbartFelTecken);
        QList<int> ut;
        QSqlQuery q = db().exec("SELECT varid FROM mlrrad WHERE mlrid = 1 ORDER BY varid");
        while (q.next())
            ut << q.value(0).toInt();
        QCOMPARE(ut, kvar);
    }

    void tBands_data()
    {
        // The bands go by the absolute value of t and their limits are exclusive: 3.1 is band 1
        // but exactly 3.09 is band 2, and -1.7 lands in band 3 just as 1.7 would.
        QTest::addColumn<double>("t");
        QTest::addColumn<int>("band");
        QTest::newRow("över 3,09") << 3.1 << 1;
        QTest::newRow("exakt 3,09") << 3.09 << 2;
        QTest::newRow("negativ stor") << -12.3 << 1;
        QTest::newRow("över 2,326") << 2.33 << 2;
        QTest::newRow("exakt 2,326") << 2.326 << 3;
        QTest::newRow("över 1,645") << -1.7 << 3;
        QTest::newRow("exakt 1,645") << 1.645 << 4;
        QTest::newRow("noll") << 0.0 << 4;
    }
    void tBands()
    {
        QFETCH(double, t);
        QFETCH(int, band);
        QCOMPARE(tband(t), band);
    }

    void contradictingSign_data()
    {
        // Unlike termstannar, a zero coefficient or a missing expected sign contradicts nothing
        // here, so both give false although such a term would be removed there.
        QTest::addColumn<double>("bvarde");
        QTest::addColumn<QString>("tkn");
        QTest::addColumn<bool>("motsager");
        QTest::newRow("plus negativ") << -0.1 << "+" << true;
        QTest::newRow("plus positiv") << 0.1 << "+" << false;
        QTest::newRow("minus positiv") << 0.1 << "-" << true;
        QTest::newRow("inget tecken") << -0.1 << "" << false;
        QTest::newRow("noll") << 0.0 << "+" << false;
    }
    void contradictingSign()
    {
        QFETCH(double, bvarde);
        QFETCH(QString, tkn);
        QFETCH(bool, motsager);
        QCOMPARE(motsagertecken(bvarde, tkn), motsager);
    }

    // The names are the catalogue's own text: quoted, they are names and
    // never a part of the statement, whatever they hold.
    void checkColumns()
    {
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, manuell) VALUES "
             "(1, 1, 0, '_', 'A'), (2, 1, 12, '_', 'A'), (3, 1, 212, 'P', 'A'), (4, 1, 4, '_', 'A'), (5, 1, 2, 'P', 'A')");
        const QList<MlrradRad> termer = mlrradrader(*m_dm, 1);
        const QString lista = kontrollkolumner(*m_dm, termer);
        // The constant gives no column. Term 212 reads the same v12 as term 12, and its alias ends
        // in 2 so that the two names differ. Backticks inside a name are doubled, and the columns
        // follow the order of the terms.
        QCOMPARE(lista, QStringLiteral("v12 as `Intjänat`,v12 as `Intjänat2`,v4 as `Häst ``nr`` 1`,v2 as `Seger%`"));
        QSqlQuery q;
        try {
            exec("DELETE FROM prog");
            // Three different values show which variable each column of the result was read from.
            exec("INSERT INTO prog (id, tvlid, spar, v2, v4, v12) VALUES (1, 1, 1, 7, 8, 9)");
            q = db().exec(QStringLiteral("SELECT ") + lista + QStringLiteral(" FROM prog"));
        } catch (const DbError &e) {
            QFAIL(qPrintable(e.text()));
        }
        QVERIFY(q.next());
        // Column 2 is v4. The doubled backticks come back as single ones, so the name survives the
        // quoting unchanged.
        QCOMPARE(q.record().fieldName(2), QStringLiteral("Häst `nr` 1"));
        QCOMPARE(q.value(2).toInt(), 8);
        QCOMPARE(q.value(3).toInt(), 7);
    }
};

QTEST_GUILESS_MAIN(TestEquationEditing)
#include "tst_equationediting.moc"
