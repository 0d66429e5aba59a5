/*
 * Tests the equation-group operations and the ranking-winners selection with Qt Test, against a
 * real test database. The database and the data module are set up once and shared by the tests,
 * while the group and equation tables are rewritten before each test, so expected ids can be
 * literal numbers. Most database tests call one operation and then compare table rows flattened to
 * text. The winners test fills its own race and start tables, and the remaining tests only check
 * how strings are parsed or built.
 */
#include "EquationGroups.h"
#include "Progress.h"
#include "RankingVinnare.h"
#include "Tdm.h"
#include "TestDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <memory>

namespace {
// Records what a copy reports, so a test can compare the announced total with the steps really
// taken.
class CountingProgress : public NullProgress
{
public:
    // Starts at -1 so that a start() that was not called differs from one announcing a total of 0.
    int total = -1;
    int steps = 0;
    bool finished = false;
    void start(const QString &, int t) override { total = t; }
    bool advance(int n) override
    {
        // Sums the amounts instead of counting calls, so one call with 3 and three calls with 1
        // give the same result.
        steps += n;
        return true;
    }
    void finish() override { finished = true; }
};
} // namespace

// Equation groups (activating, deleting, copying) and the ranking-winners selection.
class TestEquationGroups : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_t;
    // Declared after m_t, which creates it. Members are destroyed in reverse order, so the data
    // module goes before the database it is attached to.
    std::unique_ptr<Tdm> m_dm;

    // Dereferences m_t, so it and the helpers below work only once initTestCase has succeeded.
    const Db &db() const { return m_t->db(); }
    void exec(const QString &sql, const QVariantList &v = {}) const { db().exec(sql, v); }
    QVariant scalar(const QString &sql, const QVariantList &v = {}) const { return db().scalar(sql, v); }
    // Returns each row as one string with the columns joined by '|', so that a whole result can be
    // compared in one step. Numbers lose trailing zeros on the way: 12.0 is compared as "12".
    QStringList rader(const QString &sql, const QVariantList &v = {}) const
    {
        QStringList ut;
        QSqlQuery q = db().exec(sql, v);
        while (q.next()) {
            // NULL is spelled out because toString() would turn it into an empty string, and the
            // copy tests must tell NULL, '' and '_' apart.
            QStringList f;
            for (int i = 0; i < q.record().count(); ++i)
                f << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
            ut << f.join(QLatin1Char('|'));
        }
        return ut;
    }

    // Group 1: two placing equations and a time equation; group 2 already holds
    // one of them; group 3 is empty; group 4 holds an equation whose excluded
    // classes are empty.
    void fixture()
    {
        // A table name cannot be bound as a parameter, hence the concatenation with names from
        // this fixed list.
        for (const char *t : {"mlr", "mlrrad", "ekvgrp"})
            db().execDirect(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        // Group 3 has a row here but no equations below. The tests use it both as an empty source
        // and as an empty target.
        exec("INSERT INTO ekvgrp (id, namn) VALUES (1, 'Bas'), (2, 'Test'), (3, 'Tom'), (4, 'Fyra')");
        // Equations 10 and 20 agree in typ, startsatt, distans, division, bana and bortdivision
        // but differ in counts and dates, which must not stop them from being seen as the same
        // equation. The highest id, 40, decides the ids expected for copies, so a new row with a
        // higher id shifts them all.
        exec("INSERT INTO mlr (id, ekvgrp, typ, startsatt, distans, division, bana, antal, bortfall, fvarde, datum, "
             "berakfromdatum, bortdivision, bortutdelning, antlopp, snittodds, beraktomdatum, antplats, platsodds) VALUES "
             "(10, 1, 1, 'A', 'K', '1', 'S', 1200, 310, 12.5, '2024-05-01', '1994-01-01', 'U,V', 3, 980, 5.5, "
             "'2024-05-01', 600, 1.5), "
             "(11, 1, 1, 'V', 'M', 'Z', 'Z', 800, 7, 2.25, '2024-03-10', '2020-01-01', '', NULL, 5, 2.0, NULL, 1, 1.0), "
             "(12, 1, 2, 'Z', 'Z', 'Z', 'Z', 50, 1, 1.0, NULL, NULL, '_', NULL, 1, 1.0, NULL, 1, 1.0), "
             "(20, 2, 1, 'A', 'K', '1', 'S', 5, 5, 5.0, '2020-01-01', NULL, 'U,V', NULL, NULL, NULL, NULL, NULL, NULL), "
             "(40, 4, 1, 'V', 'M', 'Z', 'Z', 5, 5, 5.0, '2020-01-01', NULL, '', NULL, NULL, NULL, NULL, NULL, NULL)");
        // The rows with varid 0 are the constants of the equations. The sign values cover what a
        // copy has to tidy: NULL, blanks only, and a star surrounded by a space and a tab. The
        // highest id is 200, so copied terms start at 201.
        exec("INSERT INTO mlrrad (id, mlrid, varid, proc, medel, bvarde, varians, tvarde, sign, manuell) VALUES "
             "(100, 10, 0, '_', 4.5, 9.5, 1.5, 2.5, '_', 'A'), "
             "(101, 10, 12, '_', 1.25, -0.5, 0.25, -3.5, ' *\t', 'A'), "
             "(102, 10, 212, 'P', 3.5, 0.75, 0.125, 2.0, '  ', 'M'), "
             "(103, 11, 0, '_', 5.25, NULL, NULL, NULL, NULL, 'A'), "
             "(104, 11, 40, 'P', 12.0, 1.5, 0.5, 3.0, '**', 'A'), "
             "(105, 12, 0, '_', 3.0, NULL, NULL, NULL, '_', 'A'), "
             "(200, 20, 0, '_', 1.0, NULL, NULL, NULL, '_', 'A')");
    }

private Q_SLOTS:
    // Runs once before all tests. If it fails, Qt Test skips the test functions, so they can use
    // m_t and m_dm unchecked.
    void initTestCase()
    {
        try {
            m_t = std::make_unique<TestDb>(QStringLiteral("ekvgrupper"));
            m_dm = m_t->attachDataModule();
            QVERIFY(m_dm);
        } catch (const DbError &e) {
            // Turns the exception into an ordinary test failure with a readable text instead of
            // letting it escape into Qt Test.
            QFAIL(qPrintable(TestDb::setupFailure(e)));
        }
    }
    // Qt Test calls this before each test function and before each data row, so changes to the
    // three fixture tables do not leak between tests. The settings row and the fields of m_dm are
    // not reset.
    void init() { fixture(); }

    // The number is the text before the first blank, as in "12   Bas" giving 12. Without a blank,
    // or with a blank first, there is no such text and the result is 0, even for a plain "3".
    void gruppnummer_data()
    {
        QTest::addColumn<QString>("rad");
        QTest::addColumn<int>("nr");
        QTest::newRow("listrad") << "12   Bas" << 12;
        QTest::newRow("ett blanksteg") << "3 x" << 3;
        QTest::newRow("inskrivet tal utan blanksteg") << "3" << 0;
        QTest::newRow("tomt") << "" << 0;
        QTest::newRow("inget tal") << "x   y" << 0;
        QTest::newRow("blanksteg först") << " 3   Bas" << 0;
    }
    void gruppnummer()
    {
        QFETCH(QString, rad);
        QFETCH(int, nr);
        QCOMPARE(EquationGroups::gruppnummer(rad), nr);
    }

    // The column falt tells which input is at fault: 1 for the source, 2 for the target and 0 when
    // the choice is valid. The texts must match exactly.
    void kontroll_data()
    {
        QTest::addColumn<QString>("fran");
        QTest::addColumn<QString>("till");
        QTest::addColumn<QString>("fel");
        QTest::addColumn<int>("falt");
        QTest::newRow("ingen källa") << "" << "2   Test" << "Ekvationsgrupp måste väljas" << 1;
        QTest::newRow("källa utan blanksteg") << "1" << "2   Test" << "Ekvationsgrupp måste väljas" << 1;
        QTest::newRow("inget mål") << "1   Bas" << "" << "Ekvationsgrupp måste väljas" << 2;
        QTest::newRow("samma grupp") << "1   Bas" << "1   Bas" << "Olika ekvationsgrupper måste väljas" << 1;
        QTest::newRow("tom källa") << "3   Tom" << "1   Bas" << "Kopiering från tom grupp går ej" << 1;
        QTest::newRow("giltig") << "1   Bas" << "3   Tom" << "" << 0;
    }
    void kontroll()
    {
        QFETCH(QString, fran);
        QFETCH(QString, till);
        QFETCH(QString, fel);
        QFETCH(int, falt);
        const EquationGroups::Kontroll k = EquationGroups::kontrollera(*m_dm, fran, till);
        QCOMPARE(k.fel, fel);
        QCOMPARE(k.falt, falt);
    }

    void copyIntoGroup()
    {
        CountingProgress p;
        // The result counts the equations added, while the progress below counts all three in the
        // source, including the one skipped as a duplicate.
        QCOMPARE(EquationGroups::kopiera(*m_dm, 1, 2, p), 2);
        QCOMPARE(p.total, 3);
        QCOMPARE(p.steps, 3);
        QVERIFY(p.finished);
        // 10 is already there (20); 11 and 12 get 41 and 42, after the highest id.
        QCOMPARE(rader("SELECT id, typ, startsatt, distans, division, bana, antal, bortfall, fvarde, datum, "
                       "berakfromdatum, bortdivision, bortutdelning, antlopp, snittodds, beraktomdatum, antplats, "
                       "platsodds FROM mlr WHERE ekvgrp = 2 ORDER BY id"),
                 (QStringList{"20|1|A|K|1|S|5|5|5|2020-01-01|NULL|U,V|NULL|NULL|NULL|NULL|NULL|NULL",
                              "41|1|V|M|Z|Z|800|0|2.25|2024-02-09|2020-01-01|_|NULL|NULL|NULL|NULL|NULL|NULL",
                              "42|2|Z|Z|Z|Z|50|0|1|NULL|NULL|_|NULL|NULL|NULL|NULL|NULL|NULL"}));
        // The sign of term 103 was NULL and becomes '_', while '**' is kept. The new ids continue
        // after 200, and mlrid points at the new equations.
        QCOMPARE(rader("SELECT id, mlrid, varid, proc, medel, bvarde, varians, tvarde, sign, manuell FROM mlrrad "
                       "WHERE mlrid IN (41, 42) ORDER BY id"),
                 (QStringList{"201|41|0|_|5.25|NULL|NULL|NULL|_|A", "202|41|40|P|12|1.5|0.5|3|**|A",
                              "203|42|0|_|3|NULL|NULL|NULL|_|A"}));
        // The source is untouched.
        QCOMPARE(scalar("SELECT COUNT(*) FROM mlr WHERE ekvgrp = 1").toInt(), 3);
    }

    // Copies into an empty group, so equation 10 is copied too and its terms can be inspected.
    void copyCleansTermsAndConstant()
    {
        CountingProgress p;
        QCOMPARE(EquationGroups::kopiera(*m_dm, 1, 3, p), 3);
        const int ny = scalar("SELECT id FROM mlr WHERE ekvgrp = 3 AND typ = 1 AND startsatt = 'A'").toInt();
        QCOMPARE(ny, 41);
        // The constant keeps only its medel: bvarde 9.5, varians 1.5 and tvarde 2.5 become NULL.
        // The other terms keep their numbers, ' *\t' is trimmed to '*', and a sign of only blanks
        // becomes '_'.
        QCOMPARE(rader("SELECT varid, proc, medel, bvarde, varians, tvarde, sign, manuell FROM mlrrad WHERE mlrid = ? "
                       "ORDER BY id",
                       {ny}),
                 (QStringList{"0|_|4.5|NULL|NULL|NULL|_|A", "12|_|1.25|-0.5|0.25|-3.5|*|A",
                              "212|P|3.5|0.75|0.125|2|_|M"}));
        // The date is moved back 30 days, here from 1 May to 1 April. Equation 11 in copyIntoGroup
        // shows that it is not a calendar month: 10 March becomes 9 February.
        QCOMPARE(scalar("SELECT datum FROM mlr WHERE id = ?", {ny}).toDate(), QDate(2024, 4, 1));
    }

    void copyTwiceAddsNothing()
    {
        CountingProgress p;
        QCOMPARE(EquationGroups::kopiera(*m_dm, 1, 3, p), 3);
        // Snapshots of both whole tables, so that a changed column in an existing row would show
        // as well as an extra row.
        const QStringList mlr = rader("SELECT * FROM mlr ORDER BY id");
        const QStringList rad = rader("SELECT * FROM mlrrad ORDER BY id");
        CountingProgress p2;
        QCOMPARE(EquationGroups::kopiera(*m_dm, 1, 3, p2), 0);
        // Skipped equations also advance the progress, so it reaches its total although nothing
        // was added.
        QCOMPARE(p2.steps, 3);
        QCOMPARE(rader("SELECT * FROM mlr ORDER BY id"), mlr);
        QCOMPARE(rader("SELECT * FROM mlrrad ORDER BY id"), rad);
    }

    // Group 4's equation has empty excluded classes, the copy of 11 gets "_":
    // two equations that differ only there.
    void emptyAgainstUnderscoreIsCopied()
    {
        CountingProgress p;
        QCOMPARE(EquationGroups::kopiera(*m_dm, 1, 4, p), 3);
        // Equation 10 takes id 41, so the copy of 11 gets 42. It is compared with its '' already
        // turned into '_', which does not match the '' stored in 40.
        QCOMPARE(rader("SELECT id, bortdivision FROM mlr WHERE ekvgrp = 4 AND startsatt = 'V' ORDER BY id"),
                 (QStringList{"40|", "42|_"}));
    }

    void activating()
    {
        // Starts from another group, since m_dm is shared between tests and might already hold 2.
        m_dm->ekvgrp = 1;
        EquationGroups::aktivera(*m_dm, 2);
        QCOMPARE(m_dm->ekvgrp, 2);
        // Activating must change both the value in memory and the stored settings row.
        QCOMPARE(scalar("SELECT ekvgrp FROM installning WHERE id = 1").toInt(), 2);
        QCOMPARE(EquationGroups::statustext(*m_dm), QStringLiteral(" Ekvationsgrupp Test"));
    }

    // The active group cannot be deleted: the settings would point at a
    // group that is gone and every ranking would find no equation.
    void activeGroupIsNotDeleted()
    {
        // Only the value in memory is set here, and the answers are expected to follow it.
        m_dm->ekvgrp = 1;
        QVERIFY(!EquationGroups::kanTasBort(*m_dm, 1));
        QVERIFY(EquationGroups::kanTasBort(*m_dm, 2));
    }

    void deletingEquationsOfGroup()
    {
        EquationGroups::raderaEkvationer(*m_dm, 1);
        // Equations of the other groups stay, and the check below shows that the terms of 10, 11
        // and 12 go with their equations.
        QCOMPARE(rader("SELECT id FROM mlr ORDER BY id"), (QStringList{"20", "40"}));
        QCOMPARE(rader("SELECT id FROM mlrrad ORDER BY id"), QStringList{"200"});
        // A group without equations: nothing else goes.
        EquationGroups::raderaEkvationer(*m_dm, 3);
        QCOMPARE(rader("SELECT id FROM mlr ORDER BY id"), (QStringList{"20", "40"}));
    }

    // The code is startsatt, distans and division, then a fixed Z, then bana. That is why four
    // times Z gives five letters, and V, L, B, SO gives "VLBZSO".
    void urvalskod_data()
    {
        QTest::addColumn<QString>("startsatt");
        QTest::addColumn<QString>("distans");
        QTest::addColumn<QString>("division");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("kod");
        QTest::newRow("allt Z") << "Z" << "Z" << "Z" << "Z" << "ZZZZZ";
        QTest::newRow("auto, bana S") << "A" << "Z" << "Z" << "S" << "AZZZS";
        QTest::newRow("allt valt") << "V" << "L" << "B" << "SO" << "VLBZSO";
    }
    void urvalskod()
    {
        QFETCH(QString, startsatt);
        QFETCH(QString, distans);
        QFETCH(QString, division);
        QFETCH(QString, bana);
        RankingVinnare::Urval u;
        u.startsatt = startsatt;
        u.distans = distans;
        u.division = division;
        u.bana = bana;
        QFETCH(QString, kod);
        QCOMPARE(RankingVinnare::urvalskod(u), kod);
    }

    // With beroende 1 the placing rank decides and with 2 the time rank. A winner whose rank is 0
    // is left out, so S4 is missing for placing, and S2 and S5 for time. The expected order is
    // date, then bana, then lopp, which puts J1 before S3 although it was inserted later.
    void rankingWinners_data()
    {
        QTest::addColumn<int>("beroende");
        QTest::addColumn<QString>("startsatt");
        QTest::addColumn<QString>("bana");
        QTest::addColumn<QString>("bort");
        QTest::addColumn<QStringList>("lopp");
        // G1 and G2 have no division (NULL and empty): no letter left out is theirs.
        QTest::newRow("allt, placering") << 1 << "Z" << "Z" << "" << QStringList{"S1", "S2", "J1", "S3", "G1", "G2", "S5"};
        QTest::newRow("tid") << 2 << "Z" << "Z" << "" << QStringList{"S1", "J1", "S3", "G1", "G2", "S4"};
        QTest::newRow("ab utelämnar A och B") << 1 << "Z" << "Z" << "ab" << QStringList{"J1", "S3", "G1", "G2", "S5"};
        QTest::newRow("a b med blanksteg") << 1 << "Z" << "Z" << "a b" << QStringList{"J1", "S3", "G1", "G2", "S5"};
        QTest::newRow("a,b med komma") << 1 << "Z" << "Z" << "a,b" << QStringList{"J1", "S3", "G1", "G2", "S5"};
        QTest::newRow("auto på S") << 1 << "A" << "S" << "" << QStringList{"S1", "S3"};
        // The lower-case letter must match the stored 'Å', so upper-casing has to work beyond
        // ASCII. Only S5 disappears.
        QTest::newRow("versal å") << 1 << "Z" << "Z" << "å" << QStringList{"S1", "S2", "J1", "S3", "G1", "G2"};
    }
    void rankingWinners()
    {
        QFETCH(int, beroende);
        QFETCH(QString, startsatt);
        QFETCH(QString, bana);
        QFETCH(QString, bort);
        QFETCH(QStringList, lopp);
        // The fixture does not touch these two tables, so they are emptied here for each data row.
        db().execDirect("DELETE FROM prog");
        db().execDirect("DELETE FROM tvl");
        exec("INSERT INTO tvl (id, datum, bana, lopp, startsatt, distans, division) VALUES "
             "(1, '2024-01-01', 'S', 1, 'A', 'K', 'A'), (2, '2024-01-01', 'S', 2, 'V', 'K', 'B'), "
             "(3, '2024-01-02', 'S', 3, 'A', 'M', '1'), (4, '2024-01-02', 'J', 1, 'A', 'M', '1'), "
             "(5, '2024-01-03', 'S', 4, 'V', 'L', 'Z'), (6, '2024-01-03', 'S', 5, 'V', 'L', 'Å'), "
             "(7, '2023-12-31', 'S', 9, 'A', 'K', '1'), (8, '2024-01-04', 'S', 9, 'A', 'K', '1'), "
             "(9, '2024-01-03', 'G', 1, 'V', 'K', NULL), (10, '2024-01-03', 'G', 2, 'V', 'K', '')");
        // Winners with placing ranks and time ranks; a second placed start and
        // starts outside the period are never listed.
        exec("INSERT INTO prog (id, tvlid, horseid, spar, plac, `rank`, pvalue, ranktid, tidsrank, v25, atgkod) VALUES "
             "(1, 1, 11, 1, '1', 1, 1.5, 2, 2.5, 35, 'a1'), (2, 1, 12, 2, '2', 2, 2.5, 1, 1.5, 40, 'a2'), "
             "(3, 2, 13, 3, '1', 4, 4.5, 0, NULL, 50, 'a3'), (4, 3, 14, 4, '1', 2, 2.0, 3, 3.0, 60, 'a4'), "
             "(5, 4, 15, 5, '1', 3, 3.0, 1, 1.0, 70, 'a5'), (6, 5, 16, 6, '1', 0, NULL, 2, 2.0, 80, 'a6'), "
             "(7, 6, 17, 7, '1', 5, 5.0, 0, NULL, 90, 'a7'), (8, 7, 18, 1, '1', 1, 1.0, 1, 1.0, 10, 'a8'), "
             "(9, 8, 19, 1, '1', 1, 1.0, 1, 1.0, 10, 'a9'), (10, 9, 20, 1, '1', 2, 2.0, 2, 2.0, 20, 'b1'), "
             "(11, 10, 21, 1, '1', 3, 3.0, 3, 3.0, 30, 'b2')");
        RankingVinnare::Urval u;
        u.fran = QDate(2024, 1, 1);
        // Both end dates are included: races on 1 and 3 January are expected. Races 7 and 8 lie
        // one day outside on either side.
        u.till = QDate(2024, 1, 3);
        u.startsatt = startsatt;
        u.bana = bana;
        u.bortdivisioner = bort;
        const QList<RankingVinnare::Rad> r = RankingVinnare::vinnare(*m_dm, u, beroende);
        QStringList fick;
        for (const auto &x : r)
            fick << x.bana + QString::number(x.lopp);
        QCOMPARE(fick, lopp);
        // A failed QCOMPARE returns from the function, so first() is reached only when the list
        // equals the expected one, which has entries in each data row. The check for S1 skips the
        // rows where that race is filtered out.
        if (beroende == 2 && fick.first() == QLatin1String("S1")) {
            QCOMPARE(r.first().ranking, 2);
            // Ranking and prognos come from ranktid and tidsrank here, and from rank and pvalue in
            // the placing case below. The values differ for S1, so mixing up the pairs would show.
            QCOMPARE(r.first().prognos, 2.5);
        }
        if (beroende == 1 && fick.first() == QLatin1String("S1")) {
            QCOMPARE(r.first().ranking, 1);
            QCOMPARE(r.first().prognos, 1.5);
            QCOMPARE(r.first().odds, QStringLiteral("35"));
            QCOMPARE(r.first().atgkod, QStringLiteral("a1"));
        }
    }
};

// Creates a main() with a QCoreApplication, so no display is needed. The .moc file must be
// included after the class because Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestEquationGroups)
#include "tst_equationgroups.moc"
